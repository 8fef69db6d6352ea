// Arr_landmarks_point_location: locate by walking from the nearest landmark vertex to the query point.
#ifndef RUVEX_POINT_LOCATION_ARR_LANDMARKS_POINT_LOCATION_H
#define RUVEX_POINT_LOCATION_ARR_LANDMARKS_POINT_LOCATION_H

#include <ruvex/kernel/Object.h>
#include <ruvex/arrangement/detail/Point_in_cycle.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/point_location/detail/Arr_landmarks_vertices_generator.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/arrangement/detail/Hole_boxes.h>

#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/detail/Family_traits.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace Ruvex {

namespace detail {

// The landmark walk's tests on segments, read from their end points by orientations (exact; the
// kernel decides most in doubles). Each gives the sign that the segment traits give for segments
// with these ends, since a segment's line passes through its ends, without building a line.
struct Segment_point_tests {
  typedef Arr_segment_traits_2::Kernel Kernel;
  typedef Kernel::Point_2 Point_2;

  // orientation(a, b, c) read as a comparison: LARGER for a left turn.
  static Comparison_result turn(const Point_2& a, const Point_2& b, const Point_2& c) {
    return static_cast<Comparison_result>(static_cast<int>(Kernel::orientation(a, b, c)));
  }
  // compare_y_at_x(q, segment l r), l its xy-smaller end.
  static Comparison_result y_at(const Point_2& q, const Point_2& l, const Point_2& r) {
    if (Kernel::compare_x(l, r) != EQUAL) return turn(l, r, q);
    const Comparison_result r1 = Kernel::compare_y(q, l), r2 = Kernel::compare_y(q, r);
    return r1 == r2 ? r1 : EQUAL;
  }
  // is_in_x_range(segment l r, q): l.x <= q.x <= r.x.
  static bool in_x_range(const Point_2& l, const Point_2& r, const Point_2& q) {
    const Comparison_result c = Kernel::compare_x(q, l);
    if (c == SMALLER) return false;
    if (c == EQUAL) return true;
    return Kernel::compare_x(q, r) != LARGER;
  }
  // compare_y_at_x_right of segments l r1 and l r2 (their common left end l): the slopes.
  static Comparison_result right_of_common_left(const Point_2& l, const Point_2& r1, const Point_2& r2) {
    return opposite(turn(l, r1, r2));
  }
  // compare_y_at_x_left of segments l1 r and l2 r (their common right end r): the reversed slopes.
  static Comparison_result left_of_common_right(const Point_2& r, const Point_2& l1, const Point_2& l2) {
    return turn(r, l1, l2);
  }
  // compare_cw_around_point(segment v a, segment v b, v, from the top), where sa and sb are
  // compare_xy(v, a) and compare_xy(v, b): curves to the right of v first (the upper one first),
  // then those to the left (the lower one first); on one side that is the turn from a to b.
  static Comparison_result cw(const Point_2& v, Comparison_result sa, const Point_2& a, Comparison_result sb,
                              const Point_2& b) {
    const bool ra = sa == SMALLER, rb = sb == SMALLER;
    if (ra && !rb) return SMALLER;
    if (!ra && rb) return LARGER;
    return turn(v, a, b);
  }
};

}  // namespace detail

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

    // Read in place: the record stays valid for this walk, which changes nothing.
    const auto* landmark = generator->nearest_landmark_record(p);
    if (!landmark) return _fallback(p);  // the vertices went behind the generator's back
    const Object& lm = landmark->object;
    const Point_2& s = landmark->point;
    Found res;
    // Landmarks are vertices: that test comes first (an empty Object is none of the three).
    if (const Vertex_const_handle* v = object_cast<Vertex_const_handle>(&lm))
      res = _walk_from_vertex(v->ptr(), p);
    else if (lm.is_empty()) {
      std::cout << "lm_location_obj is empty" << std::endl;
      return Object();
    } else if (const Face_const_handle* f = object_cast<Face_const_handle>(&lm))
      res = _walk_from_face(f->ptr(), p, s);
    else if (const Halfedge_const_handle* e = object_cast<Halfedge_const_handle>(&lm))
      res = _walk_from_edge(e->ptr(), p, s);
    else {
      std::cout << "unknown object" << std::endl;
      return Object();
    }
    // A walk that lost its way has reported it; the vertical walk gives the answer.
    if (walk_failed) return _fallback(p);

    if (res.face) {
      for (auto it = res.face->isolated_vertices_begin(); it != res.face->isolated_vertices_end(); ++it)
        if (traits->equal((*it)->point(), p)) return make_object(Vertex_const_handle(*it));
    }
    return res.object();
  }

  Generator* get_generator() const { return generator; }

  // Whether c1 (the walk's segment) crosses c2, from endpoint comparisons alone;
  // false when the comparisons cannot tell.
  bool check_approximate_intersection(const X_monotone_curve_2& c1, const X_monotone_curve_2& c2,
                                      bool& crosses) const {
    return _approximate_intersection(Curve_tests(traits, c1, c2), crosses);
  }

private:
  typedef typename Vertex_const_handle::value_type Vertex;
  typedef typename Halfedge_const_handle::value_type Halfedge;
  typedef typename Face_const_handle::value_type Face;

  // Segments: every test of the walk is an orientation of points (exact; the kernel decides most
  // in doubles). It gives the signs that the slope and line tests of the curves give, since each
  // curve's line passes through its end vertices, and it reads neither the curves nor a line of
  // the walk's segment. Other families ask their traits about the curves.
  static constexpr bool by_points =
      std::is_same<typename detail::Family_traits_of<Traits_2>::type, Arr_segment_traits_2>::value;

  // What a walk found: a vertex, a halfedge, a face, or nothing.
  struct Found {
    const Vertex* vertex = nullptr;
    const Halfedge* halfedge = nullptr;
    const Face* face = nullptr;
    Object object() const {
      if (vertex) return make_object(Vertex_const_handle(vertex));
      if (halfedge) return make_object(Halfedge_const_handle(halfedge));
      if (face) return make_object(Face_const_handle(face));
      return Object();
    }
  };
  static Found at_vertex(const Vertex* v) { Found r; r.vertex = v; return r; }
  static Found at_halfedge(const Halfedge* h) { Found r; r.halfedge = h; return r; }
  static Found in_face(const Face* f) { Found r; r.face = f; return r; }

  Object _fallback(const Point_2& p) const {
    Arr_walk_along_line_point_location<Arrangement_2> walk(*p_arr);
    return walk.locate(p);
  }

  typedef detail::Segment_point_tests By_points;

  // The straight segment from a walk's start s to the query point p.
  class Query_segment {
  public:
    Query_segment(const Traits_adaptor_2* t, const Point_2& s_, const Point_2& p_)
        : tr(t), s(&s_), p(&p_), dir(t->compare_xy(s_, p_)) {}
    const Point_2& start() const { return *s; }
    const Point_2& end() const { return *p; }
    // compare_xy(s, p)
    Comparison_result direction() const { return dir; }
    const Point_2& left() const {
      if constexpr (by_points) return dir == LARGER ? *p : *s;
      else return tr->min_vertex(curve());
    }
    const Point_2& right() const {
      if constexpr (by_points) return dir == LARGER ? *s : *p;
      else return tr->max_vertex(curve());
    }
    // Built once, at the first test that needs it.
    const X_monotone_curve_2& curve() const {
      if (!cv) cv.emplace(tr->construct_x_monotone_curve(*s, *p));
      return *cv;
    }

  private:
    const Traits_adaptor_2* tr;
    const Point_2* s;
    const Point_2* p;
    Comparison_result dir;
    mutable std::optional<X_monotone_curve_2> cv;
  };

  // The tests of check_approximate_intersection on curves c1 and c2, through the traits.
  class Curve_tests {
  public:
    Curve_tests(const Traits_adaptor_2* t, const X_monotone_curve_2& a, const X_monotone_curve_2& b)
        : tr(t), c1(a), c2(b) {}
    const Traits_adaptor_2* traits() const { return tr; }
    const Point_2& L1() const { return tr->min_vertex(c1); }
    const Point_2& R1() const { return tr->max_vertex(c1); }
    const Point_2& L2() const { return tr->min_vertex(c2); }
    const Point_2& R2() const { return tr->max_vertex(c2); }
    Comparison_result y1(const Point_2& q) const { return tr->compare_y_at_x(q, c1); }
    Comparison_result y2(const Point_2& q) const { return tr->compare_y_at_x(q, c2); }
    bool in_range1(const Point_2& q) const { return tr->is_in_x_range(c1, q); }
    Comparison_result cr() const { return tr->compare_y_at_x_right(c1, c2, L1()); }
    Comparison_result cl() const { return tr->compare_y_at_x_left(c1, c2, R1()); }

  private:
    const Traits_adaptor_2* tr;
    const X_monotone_curve_2& c1;
    const X_monotone_curve_2& c2;
  };

  // The same tests for two segments given by their ends (l1, r1) and (l2, r2).
  class Point_tests {
  public:
    Point_tests(const Traits_adaptor_2* t, const Point_2& l1, const Point_2& r1, const Point_2& l2,
                const Point_2& r2)
        : tr(t), a(l1), b(r1), c(l2), d(r2) {}
    const Traits_adaptor_2* traits() const { return tr; }
    const Point_2& L1() const { return a; }
    const Point_2& R1() const { return b; }
    const Point_2& L2() const { return c; }
    const Point_2& R2() const { return d; }
    Comparison_result y1(const Point_2& q) const { return By_points::y_at(q, a, b); }
    Comparison_result y2(const Point_2& q) const { return By_points::y_at(q, c, d); }
    bool in_range1(const Point_2& q) const { return By_points::in_x_range(a, b, q); }
    Comparison_result cr() const { return By_points::right_of_common_left(a, b, d); }
    Comparison_result cl() const { return By_points::left_of_common_right(b, a, c); }

  private:
    const Traits_adaptor_2* tr;
    const Point_2 &a, &b, &c, &d;
  };

  template <class Tests>
  static bool _approximate_intersection(const Tests& t, bool& crosses) {
    const Traits_adaptor_2* tr = t.traits();
    crosses = false;
    const Point_2& L1 = t.L1();
    const Point_2& R1 = t.R1();
    const Point_2& L2 = t.L2();
    const Point_2& R2 = t.R2();
    Comparison_result a = tr->compare_xy(L1, L2);
    Comparison_result b = tr->compare_xy(R1, R2);
    // The curves coincide next to a common end. An end of c2 beyond c1's x-range cannot be
    // compared with c1 (a polyline has no segment there), so the matching end of c1 is
    // compared with c2 instead; for segments, which overlap along a line, both read the same.
    auto overlap_rule = [&]() {
      bool left_on = t.in_range1(L2) ? t.y1(L2) == EQUAL : t.y2(L1) == EQUAL;
      if (left_on) {
        crosses = true;
        return true;
      }
      return t.in_range1(R2) ? t.y1(R2) == EQUAL : t.y2(R1) == EQUAL;
    };

    if (a == EQUAL) {
      Comparison_result m = t.cr();
      if (m == EQUAL) return overlap_rule();
      if (b == SMALLER) {
        Comparison_result o = t.y2(R1);
        if (o == EQUAL) return false;
        crosses = o != m;
        return true;
      }
      if (b == LARGER) {
        Comparison_result o = t.y1(R2);
        crosses = o != EQUAL && o == m;
        return true;
      }
      return false;
    }
    if (b == EQUAL) {
      Comparison_result m = t.cl();
      if (m == EQUAL) return overlap_rule();
      if (a == SMALLER) {
        Comparison_result o = t.y1(L2);
        crosses = o == EQUAL || o == m;
        return true;
      }
      Comparison_result o = t.y2(L1);
      if (o == EQUAL) return false;
      crosses = o != m;
      return true;
    }
    if (a == SMALLER && b == SMALLER) {
      Comparison_result u = t.y1(L2), w = t.y2(R1);
      if (u != EQUAL && w != EQUAL) {
        crosses = u == w;
        return true;
      }
      if (tr->equal(R1, L2)) return true;
      if (u != EQUAL) return false;
      crosses = true;
      return true;
    }
    if (a == LARGER && b == LARGER) {
      Comparison_result u = t.y2(L1), w = t.y1(R2);
      if (u != EQUAL && w != EQUAL) {
        crosses = u == w;
        return true;
      }
      if (tr->equal(L1, R2)) return true;
      if (w == EQUAL) {
        crosses = true;
        return true;
      }
      return false;
    }
    if (a == LARGER) {  // c1 within c2's x-range
      Comparison_result u = t.y2(L1), w = t.y2(R1);
      crosses = u != EQUAL && w != EQUAL && u != w;
      return true;
    }
    // c2 within c1's x-range
    Comparison_result u = t.y1(L2), w = t.y1(R2);
    crosses = w != EQUAL && (u == EQUAL || u != w);
    return true;
  }

  // ---- Around a vertex v: the halfedges with target v, clockwise. ----

  static const Halfedge* cw_next(const Halfedge* h) { return h->next()->twin(); }
  // Which side of v the edge lies on: compare_xy(v, other end).
  static Comparison_result side(const Halfedge* h) { return h->twin()->direction() ? SMALLER : LARGER; }
  // cw(curve of a, curve of b) for two halfedges around v.
  Comparison_result cw(const Halfedge* a, const Halfedge* b, const Point_2& vp) const {
    if constexpr (by_points)
      return By_points::cw(vp, side(a), a->source()->point(), side(b), b->source()->point());
    else
      return traits->compare_cw_around_point(a->curve(), b->curve(), vp, true);
  }
  // cw(the walk's segment, curve of b).
  Comparison_result cw(const Query_segment& seg, const Halfedge* b, const Point_2& vp) const {
    if constexpr (by_points)
      return By_points::cw(vp, seg.direction(), seg.end(), side(b), b->source()->point());
    else
      return traits->compare_cw_around_point(seg.curve(), b->curve(), vp, true);
  }
  // The halfedge after which the clockwise-from-top order starts again.
  const Halfedge* last_before_wrap(const Halfedge* h, const Point_2& vp) const {
    const Halfedge* cur = h;
    while (cw_next(cur) != h && cw(cw_next(cur), cur, vp) == LARGER) cur = cw_next(cur);
    return cur;
  }

  Found _walk_from_vertex(const Vertex* v, const Point_2& p) const {
    if (v->is_isolated()) return _walk_from_face(v->face(), p, v->point());
    for (;;) {
      clear_crossed();
      bool new_start = false;
      const Point_2& vp = v->point();
      if (traits->equal(vp, p)) return at_vertex(v);
      Query_segment seg(traits, vp, p);
      Found r = new_find_face(seg, v, new_start);
      if (new_start) {
        v = r.vertex;
        continue;
      }
      if (r.face) return _walk_from_face(r.face, seg);
      return r;
    }
  }

  // Where the segment from v towards p leaves v (v's point is not p).
  Found new_find_face(const Query_segment& seg, const Vertex* v, bool& new_start) const {
    new_start = false;
    const Point_2& vp = v->point();
    const Point_2& p = seg.end();
    const Comparison_result dir = seg.direction();
    const Halfedge* R = v->halfedge();

    const Halfedge* h = R;
    while (side(h) != dir) {
      h = cw_next(h);
      if (h == R) return in_face(last_before_wrap(R, vp)->face());
    }

    Comparison_result r = cw(seg, h, vp);
    if (r == EQUAL) {
      const Vertex* w = h->source();
      if (traits->equal(p, w->point())) return at_vertex(w);
      if (traits->is_in_x_range(h->curve(), p) && traits->compare_y_at_x(p, h->curve()) == EQUAL)
        return at_halfedge(h);
      if (const Face* f = departure_face(seg, h)) return in_face(f);
      std::cout << "WARNING 11: found closer vertex during new_find_face" << std::endl;
      new_start = true;
      return at_vertex(w);
    }
    // Another edge on p's side may run along the segment too. Where it reaches p or its far vertex
    // lies on the segment, the wedge loops below and the face walk find p or cross it; where it
    // turns away first, only the side it turns from tells the face.
    if constexpr (!by_points) {
      for (const Halfedge* n = cw_next(h); n != h; n = cw_next(n)) {
        if (side(n) != dir || cw(seg, n, vp) != EQUAL) continue;
        if (!traits->equal(p, n->source()->point()) &&
            !(traits->is_in_x_range(n->curve(), p) && traits->compare_y_at_x(p, n->curve()) == EQUAL))
          if (const Face* f = departure_face(seg, n)) return in_face(f);
        break;
      }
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
      return in_face(cur->face());
    }

    do cur = cw_next(cur);
    while (cur != R && side(cur) == dir);
    if (cur == R && side(R) == dir) {
      // Every edge lies on p's side.
      const Halfedge* f = cw_next(last_before_wrap(R, vp));
      if (cw(seg, f, vp) == SMALLER) return in_face(f->twin()->face());
      cur = f;
      for (;;) {
        const Halfedge* n = cw_next(cur);
        if (cw(seg, n, vp) != LARGER || n == f) break;
        cur = n;
      }
      return in_face(cur->face());
    }
    while (side(cw_next(cur)) != dir) cur = cw_next(cur);
    for (;;) {
      const Halfedge* n = cw_next(cur);
      if (side(n) != dir || cw(seg, n, vp) != LARGER) break;
      cur = n;
    }
    return in_face(cur->face());
  }

  // The segment runs along h's edge from h's target and p is not on the edge. A segment edge
  // then ends on the segment, before p (null: restart there). A bent curve may turn away at
  // a point b inside the edge instead; the segment then goes on into the face on the side it
  // leaves to, and the walk starts there with the edge passed over, as it only touches it.
  const Face* departure_face(const Query_segment& seg, const Halfedge* h) const {
    if constexpr (by_points) {
      return nullptr;
    } else {
      const Point_2& vp = h->target()->point();
      const Point_2& w = h->source()->point();
      const X_monotone_curve_2& sc = seg.curve();
      if (traits->is_in_x_range(sc, w) && traits->compare_y_at_x(w, sc) == EQUAL) return nullptr;
      std::vector<Object> parts;
      traits->intersect(sc, h->curve(), std::back_inserter(parts));
      for (const Object& o : parts) {
        const X_monotone_curve_2* piece = object_cast<X_monotone_curve_2>(&o);
        if (!piece) continue;
        const Point_2& lo = traits->min_vertex(*piece);
        const Point_2& hi = traits->max_vertex(*piece);
        const bool from_left = traits->equal(lo, vp);
        if (!from_left && !traits->equal(hi, vp)) continue;
        const Point_2& b = from_left ? hi : lo;
        // Beyond b both curves go on: b is neither p (p is off the edge) nor w (off the segment).
        const Comparison_result above = from_left ? traits->compare_y_at_x_right(sc, h->curve(), b)
                                                  : traits->compare_y_at_x_left(sc, h->curve(), b);
        if (above == EQUAL) return nullptr;
        // A halfedge directed to the right has the face above the curve on its left.
        const Halfedge* on_side = (above == LARGER) == h->direction() ? h : h->twin();
        start_edge = h;
        return on_side->face();
      }
      return nullptr;
    }
  }

  Found _walk_from_face(const Face* f, const Point_2& p, const Point_2& s) const {
    Query_segment seg(traits, s, p);
    return _walk_from_face(f, seg);
  }

  Found _walk_from_face(const Face* f, const Query_segment& seg) const {
    const Point_2& p = seg.end();
    clear_crossed();
    // p's box, for skipping holes whose boxes it misses: p is on none of their curves, outside them.
    Bbox_2 pb, hb;
    const bool boxed = detail::point_bbox_for<Halfedge>(p, pb);
    for (;;) {
      bool on_edge, on_vertex;
      const Halfedge* found = nullptr;
      if (const Halfedge* outer = f->outer_ccb()) {
        bool inside = _is_in_ccb(p, outer, on_edge, on_vertex, found);
        if (on_vertex) return at_vertex(found->target());
        if (on_edge) return at_halfedge(found);
        if (!inside) {
          if (!_find_crossed_halfedge(seg, outer, found)) {
            std::cout << "ERROR 9:  intersection not found" << std::endl;
            walk_failed = true;
            return in_face(p_arr->unbounded_face().ptr());
          }
          f = found->twin()->face();
          continue;
        }
      }
      if (f->number_of_holes() == 0) return in_face(f);
      bool moved = false;
      const bool listed = boxed && hole_boxes.candidates(*p_arr, f, pb, near_holes);
      detail::Hole_cursor<Face, Halfedge> holes(f, listed ? &near_holes : nullptr);
      while (const Halfedge* hole = holes.next()) {
        if (!holes.from_list() && boxed && detail::ccb_bbox(hole, hb) && !do_overlap(hb, pb)) continue;
        bool inside = _is_in_ccb(p, hole, on_edge, on_vertex, found);
        if (on_vertex) return at_vertex(found->target());
        if (on_edge) return at_halfedge(found);
        if (inside) {
          if (!_find_crossed_halfedge(seg, hole, found)) {
            std::cout << "ERROR 10:  intersection not found" << std::endl;
            walk_failed = true;
            return in_face(p_arr->unbounded_face().ptr());
          }
          f = found->twin()->face();
          moved = true;
          break;
        }
      }
      if (!moved) return in_face(f);
    }
  }

  // The whole cycle is the boundary; p on one of its vertices or curves is reported with the
  // halfedge that has it (a vertex as the halfedge's target).
  struct Ccb_boundary {
    const Traits_adaptor_2* traits;
    bool hit_edge = false, hit_vertex = false;
    const Halfedge* found = nullptr;

    bool counts(const Halfedge*) const { return true; }
    Comparison_result side(const Point_2& p, const Halfedge* h) const {
      if constexpr (by_points) {
        // On the line through the ends (a vertical one included) exactly when collinear.
        const Point_2& src = h->source()->point();
        const Point_2& tgt = h->target()->point();
        return h->direction() ? By_points::turn(src, tgt, p) : By_points::turn(tgt, src, p);
      } else {
        // p lies strictly between the ends in xy order, so a vertical curve holds it.
        return traits->is_vertical(h->curve()) ? EQUAL : traits->compare_y_at_x(p, h->curve());
      }
    }
    bool on_vertex(const Halfedge* h) {
      hit_vertex = true;
      found = h;
      return true;
    }
    bool on_curve(const Halfedge* h) {
      hit_edge = true;
      found = h;
      return true;
    }
  };

  // Parity of the cycle's edges above p; reports p on a vertex or an edge of the cycle.
  bool _is_in_ccb(const Point_2& p, const Halfedge* h0, bool& on_edge, bool& on_vertex,
                  const Halfedge*& found) const {
    Ccb_boundary b{traits};
    const bool inside = detail::point_in_cycle(*traits, p, h0, b);
    on_edge = b.hit_edge;
    on_vertex = b.hit_vertex;
    if (b.found) found = b.found;
    return inside;
  }

  // The halfedges this face walk has crossed, each kept as the lower of its pair's addresses.
  // Only membership is asked; a walk crosses few edges, so a short list is searched until it grows.
  class Crossed_edges {
  public:
    void clear() {
      few.clear();
      many.clear();
    }
    void insert(const Halfedge* h) {
      const Halfedge* e = key(h);
      if (!many.empty()) many.insert(e);
      else if (few.size() < few_limit) few.push_back(e);
      else {
        many.insert(few.begin(), few.end());
        many.insert(e);
        few.clear();
      }
    }
    // h or its twin was crossed.
    bool contains_edge(const Halfedge* h) const {
      const Halfedge* e = key(h);
      if (!many.empty()) return many.count(e) != 0;
      for (const Halfedge* x : few)
        if (x == e) return true;
      return false;
    }

  private:
    static const std::size_t few_limit = 16;
    static const Halfedge* key(const Halfedge* h) {
      const Halfedge* t = h->twin();
      return std::less<const Halfedge*>()(t, h) ? t : h;
    }
    std::vector<const Halfedge*> few;
    std::unordered_set<const Halfedge*> many;
  };

  void clear_crossed() const { crossed_edges.clear(); }

  bool is_passed(const Halfedge* h) const {
    return crossed_edges.contains_edge(h) || (start_edge && (h == start_edge || h->twin() == start_edge));
  }

  bool _find_crossed_halfedge(const Query_segment& seg, const Halfedge* h0, const Halfedge*& found) const {
    const Point_2& p = seg.end();
    const Point_2& s = seg.start();
    const Halfedge* h = h0;
    do {
      if (!is_passed(h)) {
        bool answered = false, crosses = false, tested = false;
        if constexpr (by_points) {
          // The curve's ends are its vertices' points.
          const Point_2& src = h->source()->point();
          const Point_2& tgt = h->target()->point();
          const Point_2& l2 = h->direction() ? src : tgt;
          const Point_2& r2 = h->direction() ? tgt : src;
          const Point_2 &l1 = seg.left(), &r1 = seg.right();
          if (By_points::in_x_range(l2, r2, p) || By_points::in_x_range(l2, r2, s) ||
              By_points::in_x_range(l1, r1, src) || By_points::in_x_range(l1, r1, tgt)) {
            tested = true;
            answered = _approximate_intersection(Point_tests(traits, l1, r1, l2, r2), crosses);
          }
        } else {
          const X_monotone_curve_2& cv = h->curve();
          if (traits->is_in_x_range(cv, p) || traits->is_in_x_range(cv, s) ||
              traits->is_in_x_range(seg.curve(), h->source()->point()) ||
              traits->is_in_x_range(seg.curve(), h->target()->point())) {
            tested = true;
            answered = _approximate_intersection(Curve_tests(traits, seg.curve(), cv), crosses);
          }
        }
        if (tested) {
          if (!answered) {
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

  Found _walk_from_edge(const Halfedge* e, const Point_2& p, const Point_2& s) const {
    const Vertex* src = e->source();
    const Vertex* tgt = e->target();
    if (traits->equal(p, src->point())) return at_vertex(src);
    if (traits->equal(p, tgt->point())) return at_vertex(tgt);
    start_edge = e;
    if (traits->is_in_x_range(e->curve(), p)) {
      Comparison_result r = traits->compare_y_at_x(p, e->curve());
      if (r == EQUAL) return at_halfedge(e);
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
  mutable Crossed_edges crossed_edges;
  mutable const Halfedge* start_edge = nullptr;
  bool owns_generator;
  mutable bool walk_failed = false;
  detail::Hole_boxes<Arrangement_2> hole_boxes;
  mutable std::vector<const Halfedge*> near_holes;
};

}  // namespace Ruvex

#endif
