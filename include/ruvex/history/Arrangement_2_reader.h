// Arrangement_2_reader and Arr_with_history_2_reader: rebuild an arrangement and its curve records from the text format.
#ifndef RUVEX_HISTORY_ARRANGEMENT_2_READER_H
#define RUVEX_HISTORY_ARRANGEMENT_2_READER_H

#include <ruvex/arrangement/Arr_text_formatter.h>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/arrangement/detail/Arr_reader_geometry.h>
#include <ruvex/history/Arrangement_with_history_2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <utility>
#include <vector>

namespace Ruvex {

// The file is trusted in nothing: every read is checked, every index is checked against the records
// read so far, every index line holds exactly as many indices as its count and every point, edge and
// curve line nothing after its last item, tables grow only as records arrive, and the result is
// validated, as a structure and as geometry, before it is kept. On any failure the stream is failed, its caller mode restored and
// the arrangement left empty. The observers hear the clear, then the read as one assignment: after
// it they rebuild whatever they keep from the arrangement that was read (or the empty one).
template <class Arrangement_>
class Arrangement_2_reader {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::Dcel Dcel;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;
  typedef typename Arrangement_2::Hole_record Hole_record;
  typedef typename Arrangement_2::Isolated_vertex_record Isolated_vertex_record;
  typedef typename detail::Base_x_monotone_curve_of<typename Arrangement_2::Traits_2>::type
      Base_x_monotone_curve_2;

  explicit Arrangement_2_reader(Arrangement_2& a) : arr(a) {}
  virtual ~Arrangement_2_reader() {}

  template <class Formatter>
  void operator()(Formatter& f) {
    _begin();
    _end(f, _read_arrangement(f));
  }

protected:
  typedef detail::Arr_reader_geometry<Arrangement_2> Geometry;
  typedef typename Geometry::Cycle Cycle;

  void _begin() {
    arr.clear();
    access()._notify_before_assign(arr);
  }
  template <class Formatter>
  void _end(Formatter& f, bool ok) {
    vertices = std::vector<Vertex*>();
    halfedges = std::vector<Halfedge*>();
    assigned = std::vector<bool>();
    cycles = std::vector<Cycle>();
    if (!ok) _abandon(f);
    access()._notify_after_assign();
  }

  // Reads the arrangement part and validates it; the caller mode is back afterwards.
  template <class Formatter>
  bool _read_arrangement(Formatter& f) {
    Dcel& dcel = access()._dcel();
    std::uint64_t n_vertices = 0, n_edges = 0, n_faces = 0;
    f.read_arrangement_begin();
    f.skip_comments();
    if (!f.read_count(n_vertices)) return false;
    f.skip_comments();
    if (!f.read_count(n_edges)) return false;
    f.skip_comments();
    if (!f.read_count(n_faces)) return false;

    f.skip_comments();
    for (std::uint64_t i = 0; i < n_vertices; ++i) {
      f.read_point(point);
      if (!f.in_stream()) return false;
      Vertex* v = dcel.new_vertex();
      v->set_point(point);
      f.read_vertex_data(*v);
      vertices.push_back(v);
    }

    f.skip_comments();
    f.skip_comments();
    for (std::uint64_t k = 0; k < n_edges; ++k) {
      std::uint64_t s = 0, t = 0, dir = 0;
      if (!f.read_unsigned(s) || !f.read_index(t) || !f.read_index(dir)) return false;
      if (s >= vertices.size() || t >= vertices.size()) return f.fail();
      f.read_x_monotone_curve(curve);
      if (!f.in_stream() || !detail::is_well_formed_x_monotone_curve(curve)) return f.fail();
      Halfedge* h = access()._new_edge(std::move(curve)).ptr();
      Halfedge* tw = h->twin();
      h->set_target(vertices[t]);
      vertices[t]->set_halfedge(h);
      tw->set_target(vertices[s]);
      vertices[s]->set_halfedge(tw);
      h->set_flag(dir == 0);
      tw->set_flag(dir != 0);
      f.read_halfedge_data(*h);
      f.read_halfedge_data(*tw);
      halfedges.push_back(h);
      halfedges.push_back(tw);
      assigned.push_back(false);
      assigned.push_back(false);
    }

    f.skip_comments();
    f.skip_comments();
    for (std::uint64_t i = 0; i < n_faces; ++i)
      if (!_read_face(f)) return false;
    f.skip_comments();
    f.skip_comments();
    f.read_arrangement_end();
    if (!f.in_stream()) return false;
    return (_is_valid() && Geometry(arr, vertices, halfedges, cycles).holds()) || f.fail();
  }

  template <class Formatter>
  void _abandon(Formatter& f) {
    f.restore_in_mode();
    arr.clear();
    f.fail();
  }

  // A halfedge of the file by its index, or null when out of range.
  Halfedge* _halfedge(std::uint64_t i) const { return i < halfedges.size() ? halfedges[i] : nullptr; }

  detail::Arr_accessor<Arrangement_2> access() const { return detail::Arr_accessor<Arrangement_2>(arr); }

  Arrangement_2& arr;
  Point_2 point;
  std::vector<Vertex*> vertices;
  Base_x_monotone_curve_2 curve;
  std::vector<Halfedge*> halfedges;
  std::vector<bool> assigned;  // the halfedge lies on a cycle read already
  std::vector<Cycle> cycles;

private:
  template <class Formatter>
  bool _read_face(Formatter& f) {
    Dcel& dcel = access()._dcel();
    f.skip_comments();
    f.skip_comments();
    std::uint64_t n = 0;
    if (!f.read_count(n)) return false;
    Face* face = arr.unbounded_face().ptr();  // outer count 0: more of the unbounded face
    if (n != 0) {
      face = dcel.new_face();
      Halfedge* first = _read_cycle(f, n, reinterpret_cast<std::uintptr_t>(face));
      if (!first) return false;
      face->set_outer_ccb(first);
      cycles.push_back(Cycle{first, true});
    }

    f.skip_comments();
    std::uint64_t n_holes = 0;
    if (!f.read_count(n_holes)) return false;
    for (std::uint64_t i = 0; i < n_holes; ++i) {
      f.skip_comments();
      std::uint64_t m = 0;
      if (!f.read_count(m)) return false;
      if (m == 0) return f.fail();  // a hole has a boundary
      Hole_record* rec = dcel.new_hole_record();
      rec->face = face;
      Halfedge* first = _read_cycle(f, m, reinterpret_cast<std::uintptr_t>(rec) | 1u);
      if (!first) return false;
      face->add_hole(rec, first);
      cycles.push_back(Cycle{first, false});
    }

    f.skip_comments();
    std::uint64_t n_isolated = 0;
    if (!f.read_count(n_isolated)) return false;
    for (std::uint64_t i = 0; i < n_isolated; ++i) {
      std::uint64_t j = 0;
      if (!f.read_index(j)) return false;
      if (j >= vertices.size()) return f.fail();
      Vertex* v = vertices[j];
      if (v->is_isolated() || v->halfedge()) return f.fail();  // listed twice, or has edges
      Isolated_vertex_record* rec = dcel.new_isolated_vertex_record();
      rec->face = face;
      rec->position = face->add_isolated_vertex(v);
      v->set_isolated_record(rec);
    }
    if (!f.end_line()) return false;
    f.read_face_data(*face);
    f.skip_comments();
    return static_cast<bool>(f.in_stream());
  }

  // Links n halfedges by next in file order, each given the face word; returns the first or null.
  template <class Formatter>
  Halfedge* _read_cycle(Formatter& f, std::uint64_t n, std::uintptr_t face_word) {
    if (n > halfedges.size()) {
      f.fail();  // a halfedge lies on one cycle only
      return nullptr;
    }
    std::vector<Halfedge*> cycle;
    for (std::uint64_t i = 0; i < n; ++i) {
      std::uint64_t j = 0;
      if (!f.read_index(j)) return nullptr;
      if (j >= halfedges.size() || assigned[j]) {
        f.fail();
        return nullptr;
      }
      assigned[j] = true;
      cycle.push_back(halfedges[j]);
    }
    if (!f.end_line()) return nullptr;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      cycle[i]->set_face_word(face_word);
      cycle[i]->set_next(cycle[(i + 1) % cycle.size()]);
    }
    return cycle.front();
  }

  // The structure the other operations rely on: closed, consistent cycles through every halfedge,
  // one rotation around each vertex, and curves whose ends are their edges' distinct vertices.
  bool _is_valid() const {
    typename Arrangement_2::Traits_adaptor_2* tr = arr.get_traits();
    for (std::size_t i = 0; i < halfedges.size(); ++i) {
      if (!assigned[i]) return false;
      const Halfedge* h = halfedges[i];
      if (h->next()->source() != h->target()) return false;
    }
    for (const Vertex* v : vertices)
      if (!v->is_isolated() && !v->halfedge()) return false;  // neither an edge nor a face
    // Each vertex's rotation must reach all its halfedges: the orbits cover every halfedge once.
    std::size_t total_degree = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const Vertex* v = vertices[i];
      if (v->is_isolated()) continue;
      const Halfedge* first = v->halfedge();
      const Halfedge* h = first;
      std::size_t n = 0;
      do {
        if (h->target() != v || ++n > halfedges.size()) return false;
        h = h->next()->twin();
      } while (h != first);
      total_degree += n;
    }
    if (total_degree != halfedges.size()) return false;  // some rotation splits into several

    for (std::size_t i = 0; i < halfedges.size(); i += 2) {
      const Halfedge* h = halfedges[i];
      const Point_2& s = h->source()->point();
      const Point_2& t = h->target()->point();
      const Comparison_result c = tr->compare_xy(s, t);
      if (c == EQUAL || (c == SMALLER) != h->direction()) return false;
      const Point_2& lo = c == SMALLER ? s : t;
      const Point_2& hi = c == SMALLER ? t : s;
      if (!tr->equal(lo, tr->min_vertex(h->curve())) || !tr->equal(hi, tr->max_vertex(h->curve()))) return false;
    }
    return true;
  }
};

// The arrangement part, then the curve records with the halfedges that each one induced.
template <class Arrangement_>
class Arr_with_history_2_reader : public Arrangement_2_reader<Arrangement_> {
public:
  typedef Arrangement_2_reader<Arrangement_> Base;
  typedef Arrangement_ Arr_with_history_2;
  typedef typename Arr_with_history_2::Curve_2 Curve_2;
  typedef typename Arr_with_history_2::Curve_handle Curve_handle;
  typedef typename Base::Halfedge Halfedge;

  explicit Arr_with_history_2_reader(Arr_with_history_2& a) : Base(a), arr(a) {}

  template <class Formatter>
  void operator()(Formatter& f) {
    this->_begin();
    this->_end(f, this->_read_arrangement(f) && _read_curves(f));
  }

private:
  template <class Formatter>
  bool _read_curves(Formatter& f) {
    std::istream& is = f.in_stream();
    f.skip_comments();
    f.skip_comments();
    std::uint64_t n_curves = 0;
    if (!f.read_count(n_curves)) return false;
    for (std::uint64_t i = 0; i < n_curves; ++i) {
      is >> in_curve;
      if (!is || !f.end_line()) return false;
      Curve_handle ch = arr._new_curve_record(in_curve);
      typename Arr_with_history_2::Base_curve_2* key = static_cast<typename Arr_with_history_2::Base_curve_2*>(ch.ptr());
      f.skip_comments();
      std::uint64_t n = 0;
      if (!f.read_count(n)) return false;
      std::vector<typename Arr_with_history_2::Halfedge_handle> induced;
      for (std::uint64_t k = 0; k < n; ++k) {
        std::uint64_t j = 0;
        if (!f.read_index(j)) return false;
        Halfedge* h = this->_halfedge(j);
        if (!h) return f.fail();
        induced.push_back(h);
        h->curve_ptr()->data().insert_unique(key);
      }
      // Both halfedges of one edge for one curve would break the one-per-edge sets; the same
      // halfedge twice counts once.
      if (!ch->_insert_all(std::move(induced))) return f.fail();
      if (!f.end_line()) return false;
      if (!_contains_its_edges(ch)) return f.fail();
    }
    f.skip_comments();
    return static_cast<bool>(is);
  }

  // Every edge the record lists lies on its curve, so removing the curve removes only what it
  // covers; a record may list less than its whole curve (edges removed on their own).
  bool _contains_its_edges(Curve_handle ch) const {
    std::vector<const Halfedge*> edges;
    edges.reserve(ch->number_of_induced_edges());
    for (auto it = ch->induced_edges_begin(); it != ch->induced_edges_end(); ++it)
      edges.push_back((*it)->direction() ? it->ptr() : (*it)->twin());
    typename Base::Geometry::Family_traits fam;
    return detail::curve_contains_edges(fam, *arr.get_traits(), ch->curve(), edges);
  }

  Arr_with_history_2& arr;
  Curve_2 in_curve;
};

template <class Traits, class Dcel>
std::istream& operator>>(std::istream& is, Arrangement_with_history_2<Traits, Dcel>& arr) {
  typedef Arrangement_with_history_2<Traits, Dcel> Arr;
  Arr_with_history_text_formatter<Arr_text_formatter<Arr>> formatter(is);
  Arr_with_history_2_reader<Arr> reader(arr);
  reader(formatter);
  return is;
}

}  // namespace Ruvex

#endif
