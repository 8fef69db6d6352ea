// Arr_naive_point_location: point location and vertical ray shooting by scanning every vertex and edge.
#ifndef RUVEX_POINT_LOCATION_ARR_NAIVE_POINT_LOCATION_H
#define RUVEX_POINT_LOCATION_ARR_NAIVE_POINT_LOCATION_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

// Of the two halfedges of an edge this reports the first one in the halfedge list.
template <class Arrangement_>
class Arr_naive_point_location {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement_2::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Arrangement_2::Face_const_handle Face_const_handle;

  explicit Arr_naive_point_location(const Arrangement_2& arr) : p_arr(&arr), traits(arr.get_traits()) {}

  Object locate(const Point_2& p) const {
    for (auto v = p_arr->vertices_begin(); v != p_arr->vertices_end(); ++v)
      if (traits->equal(v->point(), p)) return make_object(Vertex_const_handle(v));
    for (auto e = p_arr->edges_begin(); e != p_arr->edges_end(); ++e)
      if (traits->is_in_x_range(e->curve(), p) && traits->compare_y_at_x(p, e->curve()) == EQUAL)
        return make_object(Halfedge_const_handle(e.ptr()));

    const Object res = _shoot_ray_at_edges(p, true);
    if (res.is_empty()) return make_object(p_arr->unbounded_face());
    if (const Halfedge_const_handle* h = object_cast<Halfedge_const_handle>(&res)) {
      // The halfedge running right to left has the face below the curve.
      const Halfedge* below = (*h)->direction() ? (*h)->twin() : h->ptr();
      return make_object(Face_const_handle(below->face()));
    }
    const Vertex_const_handle v = object_cast<Vertex_const_handle>(res);
    return make_object(Face_const_handle(_halfedge_below_vertex(v.ptr())->face()));
  }

  Object ray_shoot_up(const Point_2& p) const { return _shoot_vertical_ray(p, true); }
  Object ray_shoot_down(const Point_2& p) const { return _shoot_vertical_ray(p, false); }

  // A vertex or halfedge, or an empty Object when no edge lies beyond p.
  Object _shoot_ray_at_edges(const Point_2& p, bool shoot_up) const {
    const Comparison_result ray_side = shoot_up ? SMALLER : LARGER;
    const Comparison_result far_side = opposite(ray_side);
    const Halfedge* best = nullptr;
    for (auto e = p_arr->edges_begin(); e != p_arr->edges_end(); ++e) {
      const Halfedge* h = e.ptr();
      const X_monotone_curve_2& cv = h->curve();
      if (!traits->is_in_x_range(cv, p)) continue;
      const Comparison_result r = traits->compare_y_at_x(p, cv);
      if (r == ray_side) {
        if (!best || _lies_beyond(best, h, far_side)) best = h;
      } else if (r == EQUAL && traits->is_vertical(cv)) {
        const Comparison_result s = traits->compare_xy(p, h->source()->point());
        const Comparison_result t = traits->compare_xy(p, h->target()->point());
        // At an end from which the curve extends away from the ray it is passed over.
        if (!((s == EQUAL && t == far_side) || (s == far_side && t == EQUAL)))
          return make_object(Halfedge_const_handle(h));
      }
    }
    if (!best) return Object();
    if (traits->is_vertical(best->curve())) {
      const Vertex* near = (shoot_up == best->direction()) ? best->source() : best->target();
      return make_object(Vertex_const_handle(near));
    }
    if (traits->compare_x(best->source()->point(), p) == EQUAL)
      return make_object(Vertex_const_handle(best->source()));
    if (traits->compare_x(best->target()->point(), p) == EQUAL)
      return make_object(Vertex_const_handle(best->target()));
    return make_object(Halfedge_const_handle(best));
  }

  // A halfedge whose incident face is the face just below v; v has incident edges.
  const Halfedge* _halfedge_below_vertex(const Vertex* v) const {
    const Halfedge* first = v->halfedge();
    const Halfedge* low_left = nullptr;
    const Halfedge* high_right = nullptr;
    const Halfedge* h = first;
    do {
      const X_monotone_curve_2& cv = h->curve();
      if (h->direction()) {
        // A vertical curve from below is the lowest one on the left.
        if (!low_left || (!traits->is_vertical(low_left->curve()) &&
                          (traits->is_vertical(cv) ||
                           traits->compare_y_at_x_left(cv, low_left->curve(), v->point()) == SMALLER)))
          low_left = h;
      } else {
        // A vertical curve going up is the highest one on the right; of two the first stays.
        if (!high_right || (!traits->is_vertical(high_right->curve()) &&
                            (traits->is_vertical(cv) ||
                             traits->compare_y_at_x_right(cv, high_right->curve(), v->point()) == LARGER)))
          high_right = h;
      }
      h = h->next()->twin();
    } while (h != first);
    return low_left ? low_left->twin() : high_right->twin();
  }

  Object _shoot_vertical_ray(const Point_2& p, bool shoot_up) const {
    const Comparison_result ray_side = shoot_up ? SMALLER : LARGER;
    const Object res = _shoot_ray_at_edges(p, shoot_up);
    const Vertex* vertex = nullptr;
    const Halfedge* edge = nullptr;
    if (const Vertex_const_handle* v = object_cast<Vertex_const_handle>(&res)) vertex = v->ptr();
    if (const Halfedge_const_handle* h = object_cast<Halfedge_const_handle>(&res)) edge = h->ptr();
    bool changed = false;
    for (auto it = p_arr->vertices_begin(); it != p_arr->vertices_end(); ++it) {
      if (!it->is_isolated()) continue;
      const Point_2& q = it->point();
      if (traits->compare_x(q, p) != EQUAL || traits->compare_xy(p, q) != ray_side) continue;
      if ((!vertex && !edge) || (vertex && traits->compare_xy(q, vertex->point()) == ray_side) ||
          (edge && traits->compare_y_at_x(q, edge->curve()) == ray_side)) {
        vertex = it.ptr();
        edge = nullptr;
        changed = true;
      }
    }
    if (!changed && !res.is_empty()) return res;
    if (vertex) return make_object(Vertex_const_handle(vertex));
    if (edge) return make_object(Halfedge_const_handle(edge));
    return make_object(p_arr->unbounded_face());
  }

private:
  // Whether best lies beyond h along the ray. A vertical curve lies on p's line wholly beyond p, so it is
  // compared by its ends; the order of curves over their common x-range would call a vertical curve and
  // one that leaves its far end equally near.
  bool _lies_beyond(const Halfedge* best, const Halfedge* h, Comparison_result far_side) const {
    const Comparison_result ray_side = opposite(far_side);
    if (traits->is_vertical(h->curve()))
      return traits->compare_y_at_x(h->source()->point(), best->curve()) == ray_side ||
             traits->compare_y_at_x(h->target()->point(), best->curve()) == ray_side;
    if (traits->is_vertical(best->curve())) {
      const Point_2& near = ray_side == SMALLER ? traits->min_vertex(best->curve()) : traits->max_vertex(best->curve());
      return traits->compare_y_at_x(near, h->curve()) == far_side;
    }
    const bool same_flags = best->direction() == h->direction();
    const Vertex* bs = best->source();
    const Vertex* bt = best->target();
    const Vertex* hs = h->source();
    const Vertex* ht = h->target();
    // The shared end: source-source, source-target, target-source, target-target.
    const Vertex* pairs[4][2] = {{bs, hs}, {bs, ht}, {bt, hs}, {bt, ht}};
    const bool same_end[4] = {same_flags, !same_flags, !same_flags, same_flags};
    for (int k = 0; k < 4; ++k) {
      if (pairs[k][0] != pairs[k][1] || !same_end[k]) continue;
      const Vertex* v = pairs[k][0];
      // best's source is its xy-smaller end exactly when its flag is set.
      const bool v_is_min = (v == bs) == best->direction();
      const Comparison_result c =
          v_is_min ? traits->compare_y_at_x_right(best->curve(), h->curve(), v->point())
                   : traits->compare_y_at_x_left(best->curve(), h->curve(), v->point());
      return c == far_side;
    }
    return traits->compare_y_position(best->curve(), h->curve()) == far_side;
  }

  const Arrangement_2* p_arr;
  const Traits_adaptor_2* traits;
};

}  // namespace Ruvex

#endif
