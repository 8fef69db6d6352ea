// Arr_basic_addition_visitor and Arr_addition_visitor: insert new pieces among existing edges, splitting edges the new curves meet.
#ifndef RUVEX_SWEEP_LINE_ARR_ADDITION_VISITOR_H
#define RUVEX_SWEEP_LINE_ARR_ADDITION_VISITOR_H

#include <ruvex/sweep_line/detail/Arr_addition_traits.h>
#include <ruvex/sweep_line/Arr_construction_visitor.h>
#include <ruvex/sweep_line/detail/Multiset.h>

#include <list>
#include <vector>

namespace Ruvex {

template <class Traits_, class Arrangement_>
class Arr_basic_addition_visitor : public Arr_construction_visitor<Traits_, Arrangement_> {
  typedef Arr_construction_visitor<Traits_, Arrangement_> Base;

public:
  typedef typename Base::Subcurve Subcurve;
  typedef typename Base::Event Event;
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Base::Halfedge_handle Halfedge_handle;
  typedef typename Base::Vertex_handle Vertex_handle;
  typedef typename Base::Status_line_iterator Status_line_iterator;
  // Subcurves' left events are compared with the current one, and the left events of an overlap's
  // pieces are written when an edge splits: event records stay until the sweep completes.
  static constexpr bool event_records_given_back = false;
  static constexpr bool subcurve_records_given_back = false;
  typedef typename Arrangement_::Face_handle Face_handle;

  Arr_basic_addition_visitor(Arrangement_* arr, const typename Traits_::Base_traits* base)
      : Base(arr), traits(base), edge_line(Point_above{&traits}) {}

  virtual Halfedge_handle split_edge(Halfedge_handle, Subcurve*, Event*) { return Halfedge_handle(); }
  virtual bool is_split_event(Subcurve*, Event*) { return false; }

  void merge_point_features(Point_2& event_point, const Point_2& input) {
    if (event_point.vertex() == Vertex_handle()) event_point.set_vertex(input.vertex());
  }

  // Gives the event the incoming halfedge that precedes its lowest new left curve.
  void before_handle_event(Event* e) {
    const Halfedge_handle null;
    e->right_curves_inserted.resize(e->right_curves.size());
    if (!e->has_right_curves()) {
      for (auto it = e->left_curves.rbegin(); it != e->left_curves.rend(); ++it)
        if ((*it)->curve.halfedge() != null) {
          e->halfedge = (*it)->curve.halfedge()->twin();
          return;
        }
    }
    if (!e->has_left_curves()) {
      std::size_t k = 0;
      for (auto it = e->right_curves.rbegin(); it != e->right_curves.rend(); ++it, ++k) {
        const Halfedge_handle h = (*it)->curve.halfedge();
        if (h == null) continue;
        e->right_curves_inserted.set(k);
        if (e->halfedge == null) e->halfedge = h;
      }
      return;
    }
    bool found = false;
    std::size_t k = 0;
    for (auto it = e->right_curves.rbegin(); it != e->right_curves.rend(); ++it, ++k) {
      Subcurve* sc = *it;
      const Halfedge_handle h = sc->curve.halfedge();
      if (h == null) continue;
      e->right_curves_inserted.set(k);
      found = true;
      if (is_split_event(sc, e)) {
        const Halfedge_handle res = split_edge(h, sc, e);
        e->halfedge = res;
        sc->curve.set_halfedge(res);
        return;
      }
      e->halfedge = h;
    }
    if (found) return;
    for (auto it = e->left_curves.rbegin(); it != e->left_curves.rend(); ++it)
      if ((*it)->curve.halfedge() != null) {
        e->halfedge = (*it)->curve.halfedge()->twin();
        return;
      }
  }

  // The pieces of existing edges on the status line, in its order, are kept in a line of their own:
  // the face a new piece lies in is found there by a search, not by walking up the status line.
  void status_line_inserted(Subcurve* sc) {
    if (sc->curve.halfedge() == Halfedge_handle()) return;
    Event* e = this->sweep->current_event;
    // The event's pieces come bottom to top, all at the place of the event's point: none of the
    // line's pieces passes through it (they were the event's left curves and have left).
    if (e != edge_line_event) {
      bool found = false;
      edge_line_insert_position = edge_line.find_lower(e->point, found);
      edge_line_event = e;
    }
    sc->edge_line_position = edge_line.insert_before(edge_line_insert_position, sc);
  }
  void status_line_erased(Subcurve* sc) {
    if (sc->edge_line_position == nullptr) return;
    // Erased nodes may be the remembered place of insertion; an erasure comes before any insertion
    // at an event, so the place is found anew.
    edge_line.erase(sc->edge_line_position);
    sc->edge_line_position = nullptr;
    edge_line_event = nullptr;
  }
  void after_sweep() {
    edge_line.clear();
    edge_line_event = nullptr;
    Base::after_sweep();
  }

  void add_subcurve(const X_monotone_curve_2& cv, Subcurve* sc) {
    if (cv.halfedge() == Halfedge_handle()) {
      Base::add_subcurve(cv, sc);
      return;
    }
    // A piece of an existing edge: already in place, passed over clockwise.
    Event* P = this->sweep->current_event;
    if (sc->is_overlap()) this->arrangement_access._modify_edge(P->halfedge->next()->twin(), cv);
    P->halfedge = P->halfedge->next()->twin();
    this->release_left_event(sc->last_event);
  }

  Halfedge_handle insert_in_face_interior(const X_monotone_curve_2& cv, Subcurve* sc) override {
    const Vertex_handle p = this->sweep->current_event->point.vertex();
    const Vertex_handle q = sc->last_event->point.vertex();
    const Vertex_handle null;
    if (q != null && p != null) return this->arrangement->insert_at_vertices(cv, q, p);
    if (q != null) return this->arrangement->insert_from_left_vertex(cv, q);
    if (p != null) return this->arrangement->insert_from_right_vertex(cv, p)->twin();
    const Halfedge_handle h = find_halfedge_above(this->sweep->current_event->point);
    return this->arrangement->insert_in_face_interior(
        cv, h != Halfedge_handle() ? Face_handle(h->face()) : this->arrangement->unbounded_face());
  }
  Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1, Halfedge_handle prev2,
                                     Subcurve*, bool&) override {
    return this->arrangement->insert_at_vertices(cv, prev1, prev2);
  }
  Halfedge_handle insert_from_right_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve* sc) override {
    const Vertex_handle q = sc->last_event->point.vertex();
    if (q != Vertex_handle()) return this->arrangement->insert_at_vertices(cv, prev, q);
    return this->arrangement->insert_from_right_vertex(cv, prev);
  }
  Halfedge_handle insert_from_left_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve*) override {
    const Vertex_handle p = this->sweep->current_event->point.vertex();
    if (p != Vertex_handle()) return this->arrangement->insert_at_vertices(cv, prev, p);
    return this->arrangement->insert_from_left_vertex(cv, prev);
  }
  Vertex_handle insert_isolated_vertex(const Point_2& pt, Status_line_iterator pos) override {
    if (pt.vertex() != Vertex_handle()) return Vertex_handle();
    (void)pos;
    const Halfedge_handle h = find_halfedge_above(pt);
    const Vertex_handle v = this->arrangement_access._create_vertex(pt);
    this->arrangement_access._insert_isolated_vertex(
        h != Halfedge_handle() ? Face_handle(h->face()) : this->arrangement->unbounded_face(), v);
    return v;
  }

protected:
  struct Point_above {
    const Traits_* traits;
    int operator()(const Point_2& p, const Subcurve* s) const {
      return static_cast<int>(traits->compare_y_at_x(p, s->curve));
    }
  };
  typedef Multiset<Subcurve*, Point_above> Edge_line;

  // The right-to-left halfedge of the nearest existing edge above a point that no existing edge on
  // the status line passes through (a new piece's end without a vertex, or a new isolated point).
  Halfedge_handle find_halfedge_above(const Point_2& p) {
    bool found = false;
    const typename Edge_line::iterator it = edge_line.find_lower(p, found);
    return it != edge_line.end() ? it->object->curve.halfedge() : Halfedge_handle();
  }

  Traits_ traits;
  Edge_line edge_line;
  Event* edge_line_event = nullptr;
  typename Edge_line::iterator edge_line_insert_position = nullptr;
  X_monotone_curve_2 sub_cv1, sub_cv2;
};

template <class Traits_, class Arrangement_>
class Arr_addition_visitor : public Arr_basic_addition_visitor<Traits_, Arrangement_> {
  typedef Arr_basic_addition_visitor<Traits_, Arrangement_> Base;

public:
  typedef typename Base::Subcurve Subcurve;
  typedef typename Base::Event Event;
  typedef typename Base::Halfedge_handle Halfedge_handle;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;

  Arr_addition_visitor(Arrangement_* arr, const typename Traits_::Base_traits* base)
      : Base(arr, base), base_traits(base) {}

  bool is_split_event(Subcurve* sc, Event*) override {
    // An overlap subcurve asks its leaves (the pieces of existing edges carry the halfedges).
    if (sc->is_overlap()) {
      std::vector<const Subcurve*> leaves;
      sc->leaves_into(leaves);
      for (const Subcurve* l : leaves)
        if (l->curve.halfedge() != Halfedge_handle() && this->sweep->current_event != l->left_event) return true;
      return false;
    }
    if (sc->curve.halfedge() == Halfedge_handle()) return false;
    return this->sweep->current_event != sc->left_event;
  }

  // he keeps the right part and ends at the new vertex; next(he) carries the left part.
  Halfedge_handle split_edge(Halfedge_handle he, Subcurve* sc, Event* e) override {
    typename Traits_::Base_x_monotone_curve_2 left, right;
    const typename Traits_::Base_x_monotone_curve_2 copy = he->curve();
    base_traits->split(copy, e->point.base(), left, right);
    this->sub_cv1 = X_monotone_curve_2(right);
    this->sub_cv2 = X_monotone_curve_2(left);
    const typename Base::Vertex_handle v = this->arrangement_access._create_vertex(e->point);
    const Halfedge_handle res = this->arrangement_access._split_edge(he, v, this->sub_cv1, this->sub_cv2);
    // The event at the edge's left end held he, which now ends at v. With an overlap subcurve that
    // event belongs to the origin carrying the edge, not to sc.
    std::vector<const Subcurve*> leaves;
    sc->leaves_into(leaves);
    leaves.push_back(sc);
    for (const Subcurve* l : leaves)
      if (l->last_event && l->last_event->halfedge == he) l->last_event->halfedge = res->next();
    return res;
  }

private:
  const typename Traits_::Base_traits* base_traits;
};

}  // namespace Ruvex

#endif
