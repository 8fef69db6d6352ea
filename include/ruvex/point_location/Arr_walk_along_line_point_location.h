// Arr_walk_along_line_point_location: point location and vertical ray shooting by walking down a vertical line.
#ifndef RUVEX_POINT_LOCATION_ARR_WALK_ALONG_LINE_POINT_LOCATION_H
#define RUVEX_POINT_LOCATION_ARR_WALK_ALONG_LINE_POINT_LOCATION_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/arrangement/detail/Hole_boxes.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Ruvex {

namespace detail {

// Of the halfedges into v (which has edges), the one a vertical ray meets first beyond v: shooting up,
// the lowest curve leaving v to the left, else the highest leaving it to the right; shooting down,
// the other way round.
template <class Traits, class Vertex>
const typename Vertex::Halfedge* ray_halfedge_at_vertex(const Traits& traits, const Vertex* v, bool shoot_up) {
  typedef typename Vertex::Halfedge Halfedge;
  const Halfedge* start = v->halfedge();
  const Halfedge* left = nullptr;
  const Halfedge* right = nullptr;
  const Halfedge* h = start;
  do {
    if (h->direction()) {
      if (!left || traits.compare_y_at_x_left(h->curve(), left->curve(), v->point()) == SMALLER) left = h;
    } else {
      if (!right || traits.compare_y_at_x_right(h->curve(), right->curve(), v->point()) == LARGER) right = h;
    }
    h = h->next()->twin();
  } while (h != start);
  if (shoot_up) return left ? left : right;
  return right ? right : left;
}

}  // namespace detail

// Keeps no structure: every call starts in the unbounded face and descends through the nesting of holes.
template <class Arrangement_>
class Arr_walk_along_line_point_location {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement_2::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Arrangement_2::Face_const_handle Face_const_handle;

  explicit Arr_walk_along_line_point_location(const Arrangement_2& a) : arr(&a), traits(a.get_traits()) {}

  // The vertex at p, else the halfedge whose curve holds p, else the face that contains p.
  Object locate(const Point_2& p) const {
    const Halfedge* closest = nullptr;
    bool on_edge = false;
    const Face* f = _descend(p, true, true, closest, on_edge);
    if (on_edge) return _boundary_result(closest, p);
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it)
      if (traits->equal((*it)->point(), p)) return make_object(Vertex_const_handle(*it));
    return make_object(Face_const_handle(f));
  }

  Object ray_shoot_up(const Point_2& p) const { return _shoot_vertical_ray(p, true); }
  Object ray_shoot_down(const Point_2& p) const { return _shoot_vertical_ray(p, false); }

private:
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;

  static Comparison_result _ray_side(bool shoot_up) { return shoot_up ? SMALLER : LARGER; }

  // h's target is the end that the ray meets first.
  static bool _runs_against_ray(const Halfedge* h, bool shoot_up) { return shoot_up ? !h->direction() : h->direction(); }

  // Steps down the vertical line: the face that contains p, or stops with on_edge set.
  const Face* _descend(const Point_2& p, bool shoot_up, bool inclusive, const Halfedge*& closest,
                       bool& on_edge) const {
    const Face* f = arr->unbounded_face().ptr();
    bool at_target = false;
    bool descended = true;
    // Each step tests a face lower on the line than the last, so no face is tested twice; a walk
    // that exceeds twice the faces makes no progress and stops rather than hang.
    std::size_t steps_left = 2 * arr->number_of_faces() + 2;
    Bbox_2 pb;
    const bool boxed = detail::point_bbox_for<Halfedge>(p, pb);
    // Reach of the holes that can matter: p's vertical line, on p's side and the ray's.
    const double inf = std::numeric_limits<double>::infinity();
    const Bbox_2 reach(pb.xmin(), shoot_up ? pb.ymin() : -inf, pb.xmax(), shoot_up ? inf : pb.ymax());
    while (descended) {
      descended = false;
      const bool listed = boxed && hole_boxes.candidates(*arr, f, reach, near_holes);
      detail::Hole_cursor<Face, Halfedge> holes(f, listed ? &near_holes : nullptr);
      while (const Halfedge* hole = holes.next()) {
        if (!holes.from_list() && boxed && _out_of_reach(hole, pb, shoot_up)) continue;
        bool inside = _point_in_ccb(p, hole, shoot_up, inclusive, closest, on_edge, at_target);
        if (on_edge) return f;
        if (!inside) continue;
        if (at_target) closest = _ray_halfedge_at_vertex(closest->target(), shoot_up);
        if (!_follow_verticals(p, shoot_up, inclusive, closest, on_edge)) return f;
        for (;;) {
          const Face* g = closest->twin()->face();
          if (steps_left-- == 0) {
            assert(!"the walk along the vertical line makes no progress");
            return g;
          }
          inside = _point_in_ccb(p, g->outer_ccb(), shoot_up, inclusive, closest, on_edge, at_target);
          if (on_edge) return g;
          if (inside) {
            f = g;
            descended = true;
            break;
          }
          if (at_target) closest = _ray_halfedge_at_vertex(closest->target(), shoot_up);
          if (!_follow_verticals(p, shoot_up, inclusive, closest, on_edge)) return g;
        }
        break;
      }
    }
    return f;
  }

  // The halfedge chosen into a vertex met by the ray is vertical when the ray reaches the vertex along
  // that curve (both its sides are one face, so crossing it makes no progress): go to its other end,
  // nearer p, and choose again there. p on such a curve ends the walk on it (false, on_edge set).
  bool _follow_verticals(const Point_2& p, bool shoot_up, bool inclusive, const Halfedge*& closest,
                         bool& on_edge) const {
    const Comparison_result ray = _ray_side(shoot_up);
    while (traits->is_vertical(closest->curve())) {
      const bool on = inclusive ? traits->compare_y_at_x(p, closest->curve()) == EQUAL
                                : _on_vertical_along_ray(p, closest, shoot_up);
      if (on) {
        on_edge = true;
        return false;
      }
      const Vertex* u = closest->source();
      if (traits->compare_xy(p, u->point()) != ray) break;
      const Halfedge* next = _ray_halfedge_at_vertex(u, shoot_up);
      if (next == closest->twin()) break;  // nothing else meets u: keep the curve
      closest = next;
    }
    return true;
  }

  // A hole wholly off p's vertical line, or wholly behind p against the ray, meets neither p nor the
  // ray: its inside test would change nothing.
  static bool _out_of_reach(const Halfedge* hole, const Bbox_2& pb, bool shoot_up) {
    Bbox_2 b;
    if (!detail::ccb_bbox(hole, b)) return false;
    return b.xmax() < pb.xmin() || pb.xmax() < b.xmin() || (shoot_up ? b.ymax() < pb.ymin() : pb.ymax() < b.ymin());
  }

  Object _boundary_result(const Halfedge* closest, const Point_2& p) const {
    if (traits->equal(closest->source()->point(), p)) return make_object(Vertex_const_handle(closest->source()));
    if (traits->equal(closest->target()->point(), p)) return make_object(Vertex_const_handle(closest->target()));
    return make_object(Halfedge_const_handle(closest));
  }

  // A vertical curve through p: whether p lies on it in a way that the ray runs along it (or, inclusively,
  // anywhere on it). p at the end from which the curve extends away from the ray does not count.
  bool _on_vertical_along_ray(const Point_2& p, const Halfedge* h, bool shoot_up) const {
    Comparison_result far_side = opposite(_ray_side(shoot_up));
    Comparison_result s = traits->compare_xy(p, h->source()->point());
    Comparison_result t = traits->compare_xy(p, h->target()->point());
    if (s == t) return false;
    return !((s == EQUAL && t == far_side) || (s == far_side && t == EQUAL));
  }

  // The ray meets a vertical curve at its near end, so the walk goes on from that vertex and never
  // across the curve: both sides of a vertical antenna are one face, and crossing it would lead back
  // into the face just searched.
  static void _take_vertical(const Halfedge* h, bool shoot_up, const Halfedge*& closest, bool& at_target) {
    closest = _runs_against_ray(h, shoot_up) ? h : h->twin();
    at_target = true;
  }

  // Whether h should replace closest, a vertical h lying wholly beyond p along the ray.
  bool _vertical_nearer(const Halfedge* h, const Halfedge* closest, Comparison_result ray) const {
    return traits->compare_y_at_x(h->source()->point(), closest->curve()) == ray ||
           traits->compare_y_at_x(h->target()->point(), closest->curve()) == ray;
  }

  // Inside test of the cycle through h0 by the parity of ray crossings; updates closest.
  bool _point_in_ccb(const Point_2& p, const Halfedge* h0, bool shoot_up, bool inclusive, const Halfedge*& closest,
                     bool& on_edge, bool& at_target) const {
    on_edge = false;
    at_target = false;
    const Comparison_result ray = _ray_side(shoot_up);
    const Comparison_result far_side = opposite(ray);

    // Leading vertical halfedges.
    const Halfedge* h = h0;
    while (traits->is_vertical(h->curve())) {
      if (traits->compare_x(h->source()->point(), p) == EQUAL) {
        if (inclusive) {
          if (traits->compare_y_at_x(p, h->curve()) == EQUAL) {
            closest = h;
            on_edge = true;
            return true;
          }
        } else {
          Comparison_result s = traits->compare_xy(p, h->source()->point());
          Comparison_result t = traits->compare_xy(p, h->target()->point());
          if (s == t) {
            if (s == ray) {
              bool become = !closest || (closest != h->twin() && _vertical_nearer(h, closest, ray));
              if (become) _take_vertical(h, shoot_up, closest, at_target);
            }
          } else if (_on_vertical_along_ray(p, h, shoot_up)) {
            closest = h;
            on_edge = true;
            return true;
          }
        }
      }
      h = h->next();
      if (h == h0) return false;  // a cycle of vertical curves only encloses nothing
    }

    const Halfedge* h1 = h;
    bool same_face = closest && closest->face() == h0->face();
    Comparison_result x_prev = traits->compare_x(h1->source()->point(), p);
    unsigned count = 0;
    h = h1;
    do {
      Comparison_result x_cur = traits->compare_x(h->target()->point(), p);
      if (!(x_prev == x_cur && x_cur != EQUAL)) {
        Comparison_result r = traits->compare_y_at_x(p, h->curve());
        const bool vertical = traits->is_vertical(h->curve());
        if (r == EQUAL) {
          // The same endpoint rule as for the leading verticals, so that a vertical edge met later
          // in the cycle is not passed over together with its top vertex.
          if (inclusive || (vertical && _on_vertical_along_ray(p, h, shoot_up))) {
            closest = h;
            on_edge = true;
            return true;
          }
        } else if (r == ray) {
          if (vertical) {
            bool become = !closest || (!same_face && closest == h->twin()) || _vertical_nearer(h, closest, ray);
            if (become) {
              _take_vertical(h, shoot_up, closest, at_target);
              same_face = true;
            }
          } else if (x_prev != EQUAL) {
            if (_candidate_nearer(h, closest, same_face, far_side)) {
              closest = h;
              at_target = x_cur == EQUAL;
              same_face = true;
            }
            if (x_cur != EQUAL) {
              ++count;
            } else {
              // h ends on the line: a crossing only when the cycle passes through it there.
              const Halfedge* g = h->next();
              while (traits->is_vertical(g->curve())) g = g->next();
              Comparison_result x_next = traits->compare_x(g->target()->point(), p);
              if (x_next != x_prev) ++count;
              x_cur = x_next;
            }
          }
        }
      }
      x_prev = x_cur;
      h = h->next();
    } while (h != h1);
    return count % 2 == 1;
  }

  bool _candidate_nearer(const Halfedge* h, const Halfedge* closest, bool same_face,
                         Comparison_result far_side) const {
    if (!closest) return true;
    if (!same_face && closest == h->twin()) return true;
    const bool same_flags = closest->direction() == h->direction();
    const Vertex* cs = closest->source();
    const Vertex* ct = closest->target();
    const Vertex* hs = h->source();
    const Vertex* ht = h->target();
    const Vertex* v = nullptr;
    if (cs == hs && same_flags) v = cs;
    else if (cs == ht && !same_flags) v = cs;
    else if (ct == hs && !same_flags) v = ct;
    else if (ct == ht && same_flags) v = ct;
    if (v) {
      // v is the xy-smaller end of closest (hence of both) when closest leaves it left to right.
      const bool left_end = (v == cs) == closest->direction();
      Comparison_result c = left_end ? traits->compare_y_at_x_right(closest->curve(), h->curve(), v->point())
                                     : traits->compare_y_at_x_left(closest->curve(), h->curve(), v->point());
      return c == far_side;
    }
    return traits->compare_y_position(closest->curve(), h->curve()) == far_side;
  }

  // The halfedge into v through which the walk continues beyond v against the ray.
  const Halfedge* _ray_halfedge_at_vertex(const Vertex* v, bool shoot_up) const {
    return detail::ray_halfedge_at_vertex(*traits, v, shoot_up);
  }

  Object _shoot_vertical_ray(const Point_2& p, bool shoot_up) const {
    const Comparison_result ray = _ray_side(shoot_up);
    const Halfedge* closest = nullptr;
    bool on_edge = false;
    const Face* f = _descend(p, shoot_up, false, closest, on_edge);
    if (on_edge) return make_object(Halfedge_const_handle(closest));

    const Vertex* taken = nullptr;
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it) {
      const Vertex* v = *it;
      if (traits->compare_x(v->point(), p) != EQUAL || traits->compare_xy(p, v->point()) != ray) continue;
      if (!taken) {
        if (!closest || traits->compare_y_at_x(v->point(), closest->curve()) == ray) taken = v;
      } else if (traits->compare_xy(v->point(), taken->point()) == ray) {
        taken = v;
      }
    }
    if (taken) return make_object(Vertex_const_handle(taken));
    if (!closest) return make_object(arr->unbounded_face());
    if (traits->is_vertical(closest->curve())) {
      const bool source_nearer = shoot_up == closest->direction();
      return make_object(Vertex_const_handle(source_nearer ? closest->source() : closest->target()));
    }
    if (traits->compare_x(closest->source()->point(), p) == EQUAL)
      return make_object(Vertex_const_handle(closest->source()));
    if (traits->compare_x(closest->target()->point(), p) == EQUAL)
      return make_object(Vertex_const_handle(closest->target()));
    return make_object(Halfedge_const_handle(closest));
  }

  const Arrangement_2* arr;
  const Traits_adaptor_2* traits;
  detail::Hole_boxes<Arrangement_2> hole_boxes;
  mutable std::vector<const Halfedge*> near_holes;
};

}  // namespace Ruvex

#endif
