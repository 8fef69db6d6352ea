// Arr_landmarks_point_location: locate by walking from the nearest landmark vertex to the query point.
#ifndef RUVEX_POINT_LOCATION_ARR_LANDMARKS_POINT_LOCATION_H
#define RUVEX_POINT_LOCATION_ARR_LANDMARKS_POINT_LOCATION_H

#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/enum.h>
#include <ruvex/point_location/Arr_landmarks_vertices_generator.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/point_location/detail/Hole_boxes.h>

#include <iostream>
#include <unordered_set>

namespace Ruvex {

template <class Arrangement_, class Generator_ = Arr_landmarks_vertices_generator<Arrangement_>>
class Arr_landmarks_point_location {
public:
  typedef Arrangement_ Arrangement_2;
  typedef Generator_ Generator;
  typedef typename Arrangement_2::Traits_2 Traits_2;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement_2::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement_2::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Arrangement_2::Face_const_handle Face_const_handle;

  explicit Arr_landmarks_point_location(Arrangement_2& arr)
      : p_arr(&arr),
        traits(arr.get_traits()),
        generator(new Generator(arr)),
        owns_generator(true) {}
  Arr_landmarks_point_location(const Arr_landmarks_point_location&) = delete;
  Arr_landmarks_point_location& operator=(const Arr_landmarks_point_location&) = delete;
  ~Arr_landmarks_point_location() {
    if (owns_generator) delete generator;
  }

  // Const, so that it can serve as the locator of an insertion; the walk's scratch state is mutable.
  Object locate(const Point_2& p) const {
    if (p_arr->number_of_vertices() == 0) return make_object(Face_const_handle(p_arr->unbounded_face()));
    start_edge = nullptr;
    walk_failed = false;

    // A landmark set emptied behind the generator's back (a file read into the
    // arrangement) is retaken; while a global change runs, or once the generator
    // is detached, the vertical walk answers instead of searching an empty tree.
    if (!generator->has_landmarks()) {
      if (!generator->is_suspended() && generator->arrangement()) generator->rebuild();
      if (!generator->has_landmarks()) return _fallback(p);
    }

    Object lm;
    Point_2 s = generator->nearest_landmark(p, lm);
    if (lm.is_empty()) {
      std::cout << "lm_location_obj is empty" << std::endl;
      return Object();
    }
    Object res;
    if (const Vertex_const_handle* v = object_cast<Vertex_const_handle>(&lm))
      res = _walk_from_vertex(v->ptr(), p);
    else if (const Face_const_handle* f = object_cast<Face_const_handle>(&lm))
      res = _walk_from_face(f->ptr(), p, s);
    else if (const Halfedge_const_handle* e = object_cast<Halfedge_const_handle>(&lm))
      res = _walk_from_edge(e->ptr(), p, s);
    else {
      std::cout << "unknown object" << std::endl;
      return Object();
    }
    // A walk that lost its way has reported it; the vertical walk gives the answer.
    if (walk_failed) return _fallback(p);

    if (const Face_const_handle* f = object_cast<Face_const_handle>(&res)) {
      const Face* face = f->ptr();
      for (auto it = face->isolated_vertices_begin(); it != face->isolated_vertices_end(); ++it)
        if (traits->equal((*it)->point(), p)) return make_object(Vertex_const_handle(*it));
    }
    return res;
  }

  Generator* get_generator() const { return generator; }

  // Whether c1 (the walk's segment) crosses c2, from endpoint comparisons alone;
  // false when the comparisons cannot tell.
  bool check_approximate_intersection(const X_monotone_curve_2& c1, const X_monotone_curve_2& c2,
                                      bool& crosses) const {
    crosses = false;
    const Point_2& L1 = traits->min_vertex(c1);
    const Point_2& R1 = traits->max_vertex(c1);
    const Point_2& L2 = traits->min_vertex(c2);
    const Point_2& R2 = traits->max_vertex(c2);
    Comparison_result a = traits->compare_xy(L1, L2);
    Comparison_result b = traits->compare_xy(R1, R2);
    auto y = [this](const Point_2& q, const X_monotone_curve_2& cv) { return traits->compare_y_at_x(q, cv); };
    // The curves coincide next to a common end. An end of c2 beyond c1's x-range cannot be
    // compared with c1 (a polyline has no segment there), so the matching end of c1 is
    // compared with c2 instead; for segments, which overlap along a line, both read the same.
    auto overlap_rule = [&]() {
      bool left_on = traits->is_in_x_range(c1, L2) ? y(L2, c1) == EQUAL : y(L1, c2) == EQUAL;
      if (left_on) {
        crosses = true;
        return true;
      }
      return traits->is_in_x_range(c1, R2) ? y(R2, c1) == EQUAL : y(R1, c2) == EQUAL;
    };

    if (a == EQUAL) {
      Comparison_result m = traits->compare_y_at_x_right(c1, c2, L1);
      if (m == EQUAL) return overlap_rule();
      if (b == SMALLER) {
        Comparison_result o = y(R1, c2);
        if (o == EQUAL) return false;
        crosses = o != m;
        return true;
      }
      if (b == LARGER) {
        Comparison_result o = y(R2, c1);
        crosses = o != EQUAL && o == m;
        return true;
      }
      return false;
    }
    if (b == EQUAL) {
      Comparison_result m = traits->compare_y_at_x_left(c1, c2, R1);
      if (m == EQUAL) return overlap_rule();
      if (a == SMALLER) {
        Comparison_result o = y(L2, c1);
        crosses = o == EQUAL || o == m;
        return true;
      }
      Comparison_result o = y(L1, c2);
      if (o == EQUAL) return false;
      crosses = o != m;
      return true;
    }
    if (a == SMALLER && b == SMALLER) {
      Comparison_result u = y(L2, c1), w = y(R1, c2);
      if (u != EQUAL && w != EQUAL) {
        crosses = u == w;
        return true;
      }
      if (traits->equal(R1, L2)) return true;
      if (u != EQUAL) return false;
      crosses = true;
      return true;
    }
    if (a == LARGER && b == LARGER) {
      Comparison_result u = y(L1, c2), w = y(R2, c1);
      if (u != EQUAL && w != EQUAL) {
        crosses = u == w;
        return true;
      }
      if (traits->equal(L1, R2)) return true;
      if (w == EQUAL) {
        crosses = true;
        return true;
      }
      return false;
    }
    if (a == LARGER) {  // c1 within c2's x-range
      Comparison_result u = y(L1, c2), w = y(R1, c2);
      crosses = u != EQUAL && w != EQUAL && u != w;
      return true;
    }
    // c2 within c1's x-range
    Comparison_result u = y(L2, c1), w = y(R2, c1);
    crosses = w != EQUAL && (u == EQUAL || u != w);
    return true;
  }

private:
  typedef typename Vertex_const_handle::value_type Vertex;
  typedef typename Halfedge_const_handle::value_type Halfedge;
  typedef typename Face_const_handle::value_type Face;

  Object vertex_object(const Vertex* v) const { return make_object(Vertex_const_handle(v)); }
  Object halfedge_object(const Halfedge* h) const { return make_object(Halfedge_const_handle(h)); }
  Object face_object(const Face* f) const { return make_object(Face_const_handle(f)); }

  Object _fallback(const Point_2& p) const {
    Arr_walk_along_line_point_location<Arrangement_2> walk(*p_arr);
    return walk.locate(p);
  }

  // ---- Around a vertex v: the halfedges with target v, clockwise. ----

  static const Halfedge* cw_next(const Halfedge* h) { return h->next()->twin(); }
  // Which side of v the edge lies on: compare_xy(v, other end).
  static Comparison_result side(const Halfedge* h) { return h->twin()->direction() ? SMALLER : LARGER; }
  Comparison_result cw(const X_monotone_curve_2& a, const X_monotone_curve_2& b, const Point_2& vp) const {
    return traits->compare_cw_around_point(a, b, vp, true);
  }
  Comparison_result cw(const X_monotone_curve_2& a, const Halfedge* b, const Point_2& vp) const {
    return cw(a, b->curve(), vp);
  }
  // The halfedge after which the clockwise-from-top order starts again.
  const Halfedge* last_before_wrap(const Halfedge* h, const Point_2& vp) const {
    const Halfedge* cur = h;
    while (cw_next(cur) != h && cw(cw_next(cur)->curve(), cur, vp) == LARGER) cur = cw_next(cur);
    return cur;
  }

  Object _walk_from_vertex(const Vertex* v, const Point_2& p) const {
    if (v->is_isolated()) return _walk_from_face(v->face(), p, v->point());
    for (;;) {
      clear_crossed();
      bool new_start = false;
      Object obj = new_find_face(p, v, new_start);
      if (new_start) {
        v = object_cast<Vertex_const_handle>(obj).ptr();
        continue;
      }
      if (obj.is_empty()) {
        std::cout << "object is empty" << std::endl;
        walk_failed = true;  // the vertical walk answers instead
        return obj;
      }
      if (object_cast<Halfedge_const_handle>(&obj) || object_cast<Vertex_const_handle>(&obj)) return obj;
      if (const Face_const_handle* f = object_cast<Face_const_handle>(&obj))
        return _walk_from_face(f->ptr(), p, v->point());
      return Object();
    }
  }

  // Where the segment from v towards p leaves v.
  Object new_find_face(const Point_2& p, const Vertex* v, bool& new_start) const {
    new_start = false;
    const Point_2& vp = v->point();
    if (traits->equal(vp, p)) return vertex_object(v);
    X_monotone_curve_2 seg = traits->construct_x_monotone_curve(vp, p);
    Comparison_result dir = traits->compare_xy(vp, p);
    const Halfedge* R = v->halfedge();

    const Halfedge* h = R;
    while (side(h) != dir) {
      h = cw_next(h);
      if (h == R) return face_object(last_before_wrap(R, vp)->face());
    }

    Comparison_result r = cw(seg, h, vp);
    if (r == EQUAL) {
      const Vertex* w = h->source();
      if (traits->equal(p, w->point())) return vertex_object(w);
      if (traits->is_in_x_range(h->curve(), p) && traits->compare_y_at_x(p, h->curve()) == EQUAL)
        return halfedge_object(h);
      std::cout << "WARNING 11: found closer vertex during new_find_face" << std::endl;
      new_start = true;
      return vertex_object(w);
    }

    const Halfedge* cur = h;
    if (r == LARGER) {
      for (;;) {
        const Halfedge* n = cw_next(cur);
        if (side(n) != dir || cw(seg, n, vp) != LARGER) break;
        if (n == R) {
          cur = last_before_wrap(R, vp);
          break;
        }
        cur = n;
      }
      return face_object(cur->face());
    }

    do cur = cw_next(cur);
    while (cur != R && side(cur) == dir);
    if (cur == R && side(R) == dir) {
      // Every edge lies on p's side.
      const Halfedge* f = cw_next(last_before_wrap(R, vp));
      if (cw(seg, f, vp) == SMALLER) return face_object(f->twin()->face());
      cur = f;
      for (;;) {
        const Halfedge* n = cw_next(cur);
        if (cw(seg, n, vp) != LARGER || n == f) break;
        cur = n;
      }
      return face_object(cur->face());
    }
    while (side(cw_next(cur)) != dir) cur = cw_next(cur);
    for (;;) {
      const Halfedge* n = cw_next(cur);
      if (side(n) != dir || cw(seg, n, vp) != LARGER) break;
      cur = n;
    }
    return face_object(cur->face());
  }

  Object _walk_from_face(const Face* f, const Point_2& p, const Point_2& s) const {
    clear_crossed();
    for (;;) {
      bool on_edge, on_vertex;
      const Halfedge* found = nullptr;
      if (const Halfedge* outer = f->outer_ccb()) {
        bool inside = _is_in_ccb(p, outer, on_edge, on_vertex, found);
        if (on_vertex) return vertex_object(found->target());
        if (on_edge) return halfedge_object(found);
        if (!inside) {
          if (!_find_crossed_halfedge(p, s, outer, found)) {
            std::cout << "ERROR 9:  intersection not found" << std::endl;
            walk_failed = true;
            return face_object(p_arr->unbounded_face().ptr());
          }
          f = found->twin()->face();
          continue;
        }
      }
      bool moved = false;
      // p outside a hole's box is on none of its curves and outside it.
      Bbox_2 pb, hb;
      const bool boxed = internal::point_bbox_for<Halfedge>(p, pb);
      const bool listed = boxed && hole_boxes.candidates(*p_arr, f, pb, near_holes);
      internal::Hole_cursor<Face, Halfedge> holes(f, listed ? &near_holes : nullptr);
      while (const Halfedge* hole = holes.next()) {
        if (!holes.from_list() && boxed && internal::ccb_bbox(hole, hb) && !do_overlap(hb, pb)) continue;
        bool inside = _is_in_ccb(p, hole, on_edge, on_vertex, found);
        if (on_vertex) return vertex_object(found->target());
        if (on_edge) return halfedge_object(found);
        if (inside) {
          if (!_find_crossed_halfedge(p, s, hole, found)) {
            std::cout << "ERROR 10:  intersection not found" << std::endl;
            walk_failed = true;
            return face_object(p_arr->unbounded_face().ptr());
          }
          f = found->twin()->face();
          moved = true;
          break;
        }
      }
      if (!moved) return face_object(f);
    }
  }

  // Parity of the cycle's edges above p; reports p on a vertex or an edge of the cycle.
  bool _is_in_ccb(const Point_2& p, const Halfedge* h0, bool& on_edge, bool& on_vertex,
                  const Halfedge*& found) const {
    on_edge = on_vertex = false;
    int count = 0;
    const Halfedge* h = h0;
    do {
      const Point_2& src = h->source()->point();
      const Point_2& tgt = h->target()->point();
      if (traits->equal(p, src)) {
        on_vertex = true;
        found = h->twin();
        return true;
      }
      if (traits->equal(p, tgt)) {
        on_vertex = true;
        found = h;
        return true;
      }
      if (traits->compare_xy(p, src) != traits->compare_xy(p, tgt)) {
        // p lies strictly between the ends in xy order, so a vertical curve holds it.
        Comparison_result r = traits->is_vertical(h->curve()) ? EQUAL : traits->compare_y_at_x(p, h->curve());
        if (r == SMALLER) ++count;
        else if (r == EQUAL) {
          on_edge = true;
          found = h;
          return true;
        }
      }
      h = h->next();
    } while (h != h0);
    return count % 2 == 1;
  }

  void clear_crossed() const { crossed_edges.clear(); }

  bool is_passed(const Halfedge* h) const {
    return crossed_edges.count(h) || crossed_edges.count(h->twin()) ||
           (start_edge && (h == start_edge || h->twin() == start_edge));
  }

  bool _find_crossed_halfedge(const Point_2& p, const Point_2& s, const Halfedge* h0, const Halfedge*& found) const {
    X_monotone_curve_2 seg = traits->construct_x_monotone_curve(s, p);
    const Halfedge* h = h0;
    do {
      if (!is_passed(h)) {
        const X_monotone_curve_2& cv = h->curve();
        if (traits->is_in_x_range(cv, p) || traits->is_in_x_range(cv, s) ||
            traits->is_in_x_range(seg, h->source()->point()) || traits->is_in_x_range(seg, h->target()->point())) {
          bool crosses = false;
          if (!check_approximate_intersection(seg, cv, crosses)) {
            std::cout << "ERROR 12: check_approximate_intersection "
                      << "did not return an answer." << std::endl;
          } else if (crosses) {
            crossed_edges.insert(h);
            found = h;
            return true;
          }
        }
      }
      h = h->next();
    } while (h != h0);
    return false;
  }

  Object _walk_from_edge(const Halfedge* e, const Point_2& p, const Point_2& s) const {
    const Vertex* src = e->source();
    const Vertex* tgt = e->target();
    if (traits->equal(p, src->point())) return vertex_object(src);
    if (traits->equal(p, tgt->point())) return vertex_object(tgt);
    start_edge = e;
    if (traits->is_in_x_range(e->curve(), p)) {
      Comparison_result r = traits->compare_y_at_x(p, e->curve());
      if (r == EQUAL) return halfedge_object(e);
      if (traits->compare_x(src->point(), tgt->point()) == r) e = e->twin();
      return _walk_from_face(e->face(), p, s);
    }
    const Vertex* v;
    if (e->direction())
      v = traits->compare_xy(p, src->point()) == SMALLER ? src : tgt;
    else
      v = traits->compare_xy(p, src->point()) == LARGER ? src : tgt;
    return _walk_from_vertex(v, p);
  }

  Arrangement_2* p_arr;
  const Traits_adaptor_2* traits;
  Generator* generator;
  // The halfedges this face walk has crossed; only membership is ever asked.
  mutable std::unordered_set<const Halfedge*> crossed_edges;
  mutable const Halfedge* start_edge = nullptr;
  bool owns_generator;
  mutable bool walk_failed = false;
  internal::Hole_boxes<Arrangement_2> hole_boxes;
  mutable std::vector<const Halfedge*> near_holes;
};

}  // namespace Ruvex

#endif
