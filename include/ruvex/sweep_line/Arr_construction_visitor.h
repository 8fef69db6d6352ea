// Arr_construction_visitor: builds an empty arrangement from the sweep's finished pieces without searching it.
#ifndef RUVEX_SWEEP_LINE_ARR_CONSTRUCTION_VISITOR_H
#define RUVEX_SWEEP_LINE_ARR_CONSTRUCTION_VISITOR_H

#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>
#include <ruvex/sweep_line/detail/Chunked_array.h>
#include <ruvex/sweep_line/detail/Handle_hash_map.h>
#include <ruvex/sweep_line/detail/Sweep_line_subcurve.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace Ruvex {

template <class Traits_, class Arrangement_,
          class Subcurve_ = Arr_construction_curve<Traits_, typename Arrangement_::Halfedge_handle>>
class Arr_construction_visitor : public Empty_visitor<Subcurve_, typename Subcurve_::Event> {
public:
  typedef Traits_ Traits;
  typedef Arrangement_ Arrangement;
  typedef Subcurve_ Subcurve;
  typedef typename Subcurve::Event Event;
  typedef typename Traits::Point_2 Point_2;
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement::Halfedge_handle Halfedge_handle;
  typedef typename Arrangement::Vertex_handle Vertex_handle;
  typedef typename Arrangement::Face_handle Face_handle;
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Subcurve::Status_line_iterator Status_line_iterator;
  // It only reads the events of pieces still to come (a piece's left event lives until the
  // piece's edge is in), so the sweep may give up the record of an event it has released.
  static constexpr bool event_records_given_back = true;
  // Nor does it read a subcurve after adding its last piece, so the sweep may give back the
  // records of subcurves that have ended.
  static constexpr bool subcurve_records_given_back = true;

  explicit Arr_construction_visitor(Arrangement* arr) : arrangement(arr), arrangement_access(arr) {}
  virtual ~Arr_construction_visitor() {}

  virtual Halfedge_handle insert_in_face_interior(const X_monotone_curve_2& cv, Subcurve* sc) {
    Halfedge_handle res = arrangement->insert_in_face_interior(cv, arrangement->unbounded_face());
    file_indices(res->twin(), sc);
    return res;
  }
  virtual Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1,
                                             Halfedge_handle prev2, Subcurve* sc, bool& new_face) {
    // prev1 ends at the right end: the new halfedge runs from the larger end to the smaller one.
    Halfedge_handle res = arrangement_access._insert_at_vertices(cv, prev1, prev2, LARGER, new_face);
    file_indices(res, sc);
    // Holes and isolated vertices both come by their indices, so a split never scans the old face.
    if (new_face) relocate_in_new_face(res);
    return res;
  }
  virtual Halfedge_handle insert_from_right_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve* sc) {
    Halfedge_handle res = arrangement->insert_from_right_vertex(cv, prev);
    file_indices(res, sc);
    return res;
  }
  virtual Halfedge_handle insert_from_left_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve* sc) {
    Halfedge_handle res = arrangement->insert_from_left_vertex(cv, prev);
    file_indices(res->twin(), sc);
    return res;
  }
  virtual Vertex_handle insert_isolated_vertex(const Point_2& p, Status_line_iterator) {
    Vertex_handle v = arrangement_access._create_vertex(p);
    arrangement_access._insert_isolated_vertex(arrangement->unbounded_face(), v);
    return v;
  }

  void before_handle_event(Event*) {}
  void merge_point_features(Point_2&, const Point_2&) {}
  void merge_curve_end_features(Point_2&, const Point_2&) {}
  void update_event(Event*, Subcurve*) {}
  void after_sweep() {}
  // The sweep reports every subcurve it puts on the status line and takes off it.
  void status_line_inserted(Subcurve*) {}
  void status_line_erased(Subcurve*) {}

  bool after_handle_event(Event* e, Status_line_iterator pos, bool) {
    if (!e->has_left_curves()) {
      if (!e->has_right_curves()) {
        // Only an input point stands alone; an event whose curves all went elsewhere leaves nothing.
        if (!(e->type & EVENT_ACTION)) return true;
        const Vertex_handle v = insert_isolated_vertex(e->point, pos);
        // Filed like a component's index on the curve above, for the face that closes below it.
        if (v != Vertex_handle() && pos != this->sweep->status_line_end()) {
          ++subcurve_counter;
          set_table_vertex(subcurve_counter, v);
          pos->object->push_halfedge_index(subcurve_counter);
        }
        return true;
      }
      ++subcurve_counter;
      e->right_curves.back()->index = subcurve_counter;
      if (pos != this->sweep->status_line_end()) pos->object->push_halfedge_index(subcurve_counter);
    }
    for (Subcurve* sc : e->left_curves) sc->last_event = e;
    if (!e->has_right_curves()) return true;
    e->right_curves_inserted.resize(e->right_curves.size());
    for (Subcurve* sc : e->right_curves) sc->last_event = e;
    return false;
  }

  void add_subcurve(const X_monotone_curve_2& cv, Subcurve* sc) {
    Event* L = sc->last_event;
    Event* P = this->sweep->current_event;
    Halfedge_handle r = L->halfedge;
    const Halfedge_handle p = P->halfedge;
    if (r == Halfedge_handle() && L->right_curves.size() == 1 && !L->has_left_curves()) {
      // sc alone leaves L, which has no edge yet (most edges of sparse input start so): there is
      // nothing to walk around L, only sc's mark to set, as the jump count would.
      if (L->right_curves_inserted.size() < 1) L->right_curves_inserted.resize(1);
      L->right_curves_inserted.set(0);
    } else {
      const int j = L->compute_halfedge_jump_count(sc);
      if (r != Halfedge_handle())
        for (int k = 0; k < j; ++k) r = r->next()->twin();
    }
    Halfedge_handle he;
    if (r == Halfedge_handle()) {
      if (p == Halfedge_handle())
        he = insert_in_face_interior(cv, sc);
      else
        he = insert_from_right_vertex(cv, p, sc)->twin();
    } else if (p == Halfedge_handle()) {
      he = insert_from_left_vertex(cv, r, sc);
    } else {
      bool new_face = false;
      he = insert_at_vertices(cv, p, r, sc, new_face)->twin();
    }
    if (!L->has_left_curves() && L->is_curve_largest(sc)) {
      L->halfedge = he->twin();
      if (sc->index != 0) set_table_halfedge(sc->index, he->twin());
    }
    P->halfedge = he;
    release_left_event(L);
    sc->halfedge_indices.clear();
  }

  unsigned number_of_indices() const { return subcurve_counter; }

protected:
  void release_left_event(Event* L) {
    if (L->ref_count > 0 && --L->ref_count == 0) this->sweep->deallocate_event(L);
  }

  // The indices of the components below the new edge follow its right-to-left halfedge. Only a
  // closing face reads them, so they wait in filing order and are hashed when one first does: a
  // sweep that closes no face hashes nothing.
  void file_indices(Halfedge_handle right_to_left, Subcurve* sc) {
    if (sc->halfedge_indices.empty()) return;
    unfiled.push_back(Filing{right_to_left.ptr(), static_cast<unsigned>(index_pool.size()),
                             static_cast<unsigned>(sc->halfedge_indices.size())});
    // Mostly one index: pushed one by one, without the range insertion's set-up.
    for (unsigned i : sc->halfedge_indices) index_pool.push_back(i);
    sc->halfedge_indices.clear();
  }
  // In filing order, so a halfedge filed twice keeps its last range.
  // The filings stay where they are (a face may close between any two of them): only the mark
  // of those hashed moves on.
  void hash_unfiled() {
    for (; hashed < unfiled.size(); ++hashed) {
      const Filing& f = unfiled[hashed];
      index_map.access(Halfedge_handle(f.right_to_left)) = Index_range(f.first, f.count);
    }
  }

  void set_table_halfedge(unsigned index, Halfedge_handle h) { halfedge_table.set(index, h); }
  void set_table_vertex(unsigned index, Vertex_handle v) { vertex_table.set(index, v); }

  // Moves into the new face of h every component and isolated vertex recorded below its boundary,
  // and what is recorded below the moved components in turn. The walk keeps its own stack (chains
  // of components can be as long as the input) and visits in depth-first order.
  void relocate_in_new_face(Halfedge_handle h) {
    typedef typename Arrangement::Face Face;
    struct Frame {
      Halfedge* first;
      Halfedge* cur;
      std::vector<unsigned> indices;
      std::size_t next;
    };
    hash_unfiled();
    Face* F = h.ptr()->face();
    std::vector<Frame> stack;
    auto open = [&](Halfedge* g) {
      stack.push_back(Frame{g, g, std::vector<unsigned>(), 0});
      load(stack.back());
    };
    open(h.ptr());
    while (!stack.empty()) {
      Frame& fr = stack.back();
      if (fr.next < fr.indices.size()) {
        const unsigned i = fr.indices[fr.next++];
        if (const Vertex_handle vh = vertex_table.get(i); vh != Vertex_handle()) {
          auto* v = vh.ptr();
          if (v->is_isolated() && v->isolated_record()->face != F)
            arrangement_access._move_isolated_vertex(Face_handle(v->isolated_record()->face), Face_handle(F),
                                               v->isolated_record()->position);
          continue;
        }
        const Halfedge_handle hh = halfedge_table.get(i);
        if (hh == Halfedge_handle()) continue;
        Halfedge* t = hh->twin();
        if (t->face() == F || !t->is_on_hole()) continue;
        arrangement_access._move_hole(t->face(), F, t->hole()->position);
        open(t);  // fr may dangle now
        continue;
      }
      fr.cur = fr.cur->next();
      if (fr.cur == fr.first) {
        stack.pop_back();
        continue;
      }
      load(fr);
    }
  }
  // The indices filed under the frame's current halfedge, when it runs right to left.
  template <class Frame>
  void load(Frame& fr) {
    fr.indices.clear();
    fr.next = 0;
    if (fr.cur->direction()) return;
    if (const Index_range* r = index_map.find(Halfedge_handle(fr.cur)))
      index_pool.append_to(fr.indices, r->first, r->second);
  }

  Arrangement* arrangement;
  detail::Arr_accessor<Arrangement> arrangement_access;  // to the same arrangement
  unsigned subcurve_counter = 0;
  // Written once per index as the sweep goes, read only where a face closes: blocks that never
  // move, so sparse input, which closes none, pays for neither doubling nor copying.
  detail::Chunked_array<Halfedge_handle> halfedge_table;
  detail::Chunked_array<Vertex_handle> vertex_table;  // isolated vertices by their indices
  // (first, count) in index_pool: the indices filed under a halfedge, in filing order.
  typedef std::pair<unsigned, unsigned> Index_range;
  Handle_hash_map<Halfedge_handle, Index_range> index_map;
  struct Filing {
    Halfedge* right_to_left;
    unsigned first, count;
  };
  detail::Chunked_array<Filing> unfiled;  // from hashed on, not in index_map yet
  std::size_t hashed = 0;
  detail::Chunked_array<unsigned, 14> index_pool;
};

}  // namespace Ruvex

#endif
