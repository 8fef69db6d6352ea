// Arrangement_2_writer and Arr_with_history_2_writer: an arrangement, then its curve records, in the text format.
#ifndef RUVEX_HISTORY_ARRANGEMENT_2_WRITER_H
#define RUVEX_HISTORY_ARRANGEMENT_2_WRITER_H

#include <ruvex/arrangement/Arr_text_formatter.h>
#include <ruvex/history/Arrangement_with_history_2.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <vector>

namespace Ruvex {

// Writes an arrangement as labelled text in which vertices and halfedges are named by number
// instead of address. The constructor walks both lists once and stores each element's position,
// and the edge, face and curve sections then look those numbers up. Vertices are written in the
// order they were numbered, so a vertex's place in its section is its index. The derived writer
// runs the base pass first and appends the input curves, naming their induced edges by the same
// halfedge numbers. The arrangement must not change between construction and writing, since the
// numbers are not refreshed.
template <class Arrangement_>
class Arrangement_2_writer {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;

  // Numbers the halfedges and the vertices by their list positions.
  explicit Arrangement_2_writer(const Arrangement_2& a) : arr(a) {
    std::size_t i = 0;
    for (auto it = arr.halfedges_begin(); it != arr.halfedges_end(); ++it) h_index[it.ptr()] = i++;
    i = 0;
    for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it) v_index[it.ptr()] = i++;
  }
  virtual ~Arrangement_2_writer() {}

  template <class Formatter>
  void operator()(Formatter& f) const {
    f.write_arrangement_begin();
    f.write_size("number_of_vertices", arr.number_of_vertices());
    // Halfedges come in twin pairs: a lone triangle has 6, so 3 is written.
    f.write_size("number_of_edges", arr.number_of_halfedges() >> 1);
    f.write_size("number_of_faces", arr.number_of_faces());

    f.write_label("BEGIN VERTICES");
    for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it) {
      f.write_point(it->point());
      f.write_vertex_data(*it);
    }
    f.write_label("END VERTICES");

    f.write_label("BEGIN EDGES");
    for (auto it = arr.edges_begin(); it != arr.edges_end(); ++it) {
      const Halfedge* h = it.ptr();
      // The vertex numbers follow h from source to target, and the flag is 0 when direction() is
      // true, otherwise 1. at() throws std::out_of_range for a vertex that was not numbered, where
      // operator[] could not be used on a const map.
      f.out_stream() << v_index.at(h->source()) << ' ' << v_index.at(h->target()) << ' '
                     << (h->direction() ? 0 : 1) << ' ';
      f.write_x_monotone_curve(h->curve());
      f.write_halfedge_data(*h);
      // The twin's data comes second, so the order of the two data records depends on which
      // halfedge the edge iterator yields.
      f.write_halfedge_data(*h->twin());
    }
    f.write_label("END EDGES");

    f.write_label("BEGIN FACES");
    for (auto it = arr.faces_begin(); it != arr.faces_end(); ++it) _write_face(f, *it);
    f.write_label("END FACES");
    f.write_arrangement_end();
  }

  std::size_t _index(const Halfedge* h) const { return h_index.at(h); }

private:
  template <class Formatter>
  void _write_face(Formatter& f, const Face& face) const {
    f.write_label("BEGIN FACE");
    std::vector<std::size_t> ccb;
    if (face.is_unbounded()) {
      // An unbounded face gets a count of 0 and no index line, unlike the isolated vertices below,
      // whose index line is written even for an empty list.
      f.write_size("halfedges_on_outer_CCB", 0);
    } else {
      _cycle(face.outer_ccb(), ccb);
      f.write_size("halfedges_on_outer_CCB", ccb.size());
      f.write_index_line(ccb.begin(), ccb.end());
    }
    f.write_size("number_of_holes", face.number_of_holes());
    for (auto hit = face.holes_begin(); hit != face.holes_end(); ++hit) {
      _cycle(*hit, ccb);
      f.write_size("halfedges_on_inner_CCB", ccb.size());
      f.write_index_line(ccb.begin(), ccb.end());
    }
    std::vector<std::size_t> iso;
    for (auto vit = face.isolated_vertices_begin(); vit != face.isolated_vertices_end(); ++vit)
      iso.push_back(v_index.at(*vit));
    f.write_size("number_of_isolated_vertices", iso.size());
    f.write_index_line(iso.begin(), iso.end());
    f.write_face_data(face);
    f.write_label("END FACE");
  }

  // Follows next() until it is back at first, so first must be non-null and lie on a closed cycle.
  // The test comes last because h equals first at the start. Clearing out lets one vector serve
  // every boundary of a face.
  void _cycle(const Halfedge* first, std::vector<std::size_t>& out) const {
    out.clear();
    const Halfedge* h = first;
    do {
      out.push_back(h_index.at(h));
      h = h->next();
    } while (h != first);
  }

  const Arrangement_2& arr;
  std::map<const Halfedge*, std::size_t> h_index;
  std::map<const Vertex*, std::size_t> v_index;
};

// The arrangement, then the curve section in the stream's own mode.
template <class Arrangement_>
class Arr_with_history_2_writer : public Arrangement_2_writer<Arrangement_> {
public:
  typedef Arrangement_2_writer<Arrangement_> Base;
  typedef Arrangement_ Arrangement_2;

  explicit Arr_with_history_2_writer(const Arrangement_2& a) : Base(a), arr(a) {}

  template <class Formatter>
  void operator()(Formatter& f) const {
    // This operator hides the base's, which is not virtual, so the call is qualified.
    Base::operator()(f);
    std::ostream& os = f.out_stream();
    f.write_label("BEGIN CURVES");
    f.write_size("number_of_curves", arr.number_of_curves());
    std::vector<std::size_t> induced;
    for (auto it = arr.curves_begin(); it != arr.curves_end(); ++it) {
      os << it->curve() << '\n';
      induced.clear();
      // induced_edges_begin() first sorts in any halfedges still filed, so a record's set may be
      // rearranged here although arr is const. Numbers 7, 2, 4 are written as 2 4 7.
      for (auto h = it->induced_edges_begin(); h != it->induced_edges_end(); ++h)
        induced.push_back(this->_index(h->ptr()));
      // In file order rather than the set's address order, so that one arrangement gives one text.
      std::sort(induced.begin(), induced.end());
      f.write_size("induced_edges", induced.size());
      f.write_index_line(induced.begin(), induced.end());
    }
    f.write_label("END CURVES");
  }

private:
  const Arrangement_2& arr;
};

template <class Traits, class Dcel>
std::ostream& operator<<(std::ostream& os, const Arrangement_with_history_2<Traits, Dcel>& arr) {
  typedef Arrangement_with_history_2<Traits, Dcel> Arr;
  Arr_with_history_text_formatter<Arr_text_formatter<Arr>> formatter(os);
  Arr_with_history_2_writer<Arr> writer(arr);
  writer(formatter);
  return os;
}

}  // namespace Ruvex

#endif
