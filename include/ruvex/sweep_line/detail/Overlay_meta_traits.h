// Overlay_meta_traits: points and curves of the overlay sweep carry the red and blue input features they lie on.
#ifndef RUVEX_SWEEP_LINE_DETAIL_OVERLAY_META_TRAITS_H
#define RUVEX_SWEEP_LINE_DETAIL_OVERLAY_META_TRAITS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>

#include <iterator>
#include <utility>
#include <vector>

namespace Ruvex {

template <class Base_traits_, class Input_arrangement_>
class Overlay_meta_traits {
public:
  typedef Base_traits_ Base_traits;
  typedef typename Base_traits::Point_2 Base_point_2;
  typedef typename Base_traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef typename Input_arrangement_::Vertex_const_handle Vertex_const_handle;
  typedef typename Input_arrangement_::Halfedge_const_handle Halfedge_const_handle;

  // A point followed by the red and blue vertex or halfedge it lies on (empty Objects when none).
  class My_Point_2 : public Base_point_2 {
  public:
    My_Point_2() {}
    My_Point_2(const Base_point_2& p) : Base_point_2(p) {}
    My_Point_2(const Base_point_2& p, const Object& r, const Object& b) : Base_point_2(p), red(r), blue(b) {}
    const Base_point_2& base() const { return *this; }
    Object red, blue;
  };

  // A data curve followed by the right-to-left halfedges of the red and blue edges it runs along.
  class My_X_monotone_curve_2 : public Base_x_monotone_curve_2 {
  public:
    My_X_monotone_curve_2() {}
    My_X_monotone_curve_2(const Base_x_monotone_curve_2& c) : Base_x_monotone_curve_2(c) {}
    My_X_monotone_curve_2(const Base_x_monotone_curve_2& c, Halfedge_const_handle r, Halfedge_const_handle b)
        : Base_x_monotone_curve_2(c), red(r), blue(b) {}
    const Base_x_monotone_curve_2& base() const { return *this; }
    // 0 red only, 1 blue only, 2 both or neither.
    int color() const {
      const bool r = red != Halfedge_const_handle(), b = blue != Halfedge_const_handle();
      return r && !b ? 0 : (b && !r ? 1 : 2);
    }
    Halfedge_const_handle red, blue;
  };

  typedef My_Point_2 Point_2;
  typedef My_X_monotone_curve_2 X_monotone_curve_2;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  explicit Overlay_meta_traits(const Base_traits* b) : base_traits(b) {}

  // The sweep curve of an input edge: its right-to-left halfedge in the slot of its colour.
  static X_monotone_curve_2 curve_of(Halfedge_const_handle h, bool is_red) {
    const Halfedge_const_handle r = h->direction() ? Halfedge_const_handle(h->twin()) : h;
    return is_red ? X_monotone_curve_2(r->curve(), r, Halfedge_const_handle())
                  : X_monotone_curve_2(r->curve(), Halfedge_const_handle(), r);
  }

  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const {
    const Vertex_const_handle* pr = object_cast<Vertex_const_handle>(&p.red);
    const Vertex_const_handle* pb = object_cast<Vertex_const_handle>(&p.blue);
    const Vertex_const_handle* qr = object_cast<Vertex_const_handle>(&q.red);
    const Vertex_const_handle* qb = object_cast<Vertex_const_handle>(&q.blue);
    if ((pr && pb) || (qr && qb)) return base_traits->compare_xy(p.base(), q.base());
    if (pr && qr && *pr == *qr) return EQUAL;
    if (pb && qb && *pb == *qb) return EQUAL;
    return base_traits->compare_xy(p.base(), q.base());
  }
  Comparison_result compare_y_at_x(const Point_2& p, const X_monotone_curve_2& cv) const {
    return base_traits->compare_y_at_x(p.base(), cv.base());
  }
  Comparison_result compare_y_at_x_right(const X_monotone_curve_2& c1, const X_monotone_curve_2& c2,
                                         const Point_2& p) const {
    return base_traits->compare_y_at_x_right(c1.base(), c2.base(), p.base());
  }
  Point_2 min_vertex(const X_monotone_curve_2& cv) const {
    return Point_2(base_traits->min_vertex(cv.base()), end_vertex(cv.red, false), end_vertex(cv.blue, false));
  }
  Point_2 max_vertex(const X_monotone_curve_2& cv) const {
    return Point_2(base_traits->max_vertex(cv.base()), end_vertex(cv.red, true), end_vertex(cv.blue, true));
  }
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1, X_monotone_curve_2& c2) const {
    const Halfedge_const_handle r = cv.red, b = cv.blue;
    Base_x_monotone_curve_2 a, z;
    base_traits->split(cv.base(), p.base(), a, z);
    c1 = X_monotone_curve_2(a, r, b);
    c2 = X_monotone_curve_2(z, r, b);
  }
  // Only a red curve and a blue curve are intersected; the later left end goes first.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, OutputIterator out) const {
    const int c1 = cv1.color(), c2 = cv2.color();
    if (c1 == c2 || c1 == 2 || c2 == 2) return out;
    std::vector<Object> res;
    if (base_traits->compare_xy(base_traits->min_vertex(cv1.base()), base_traits->min_vertex(cv2.base())) == LARGER)
      base_traits->intersect(cv1.base(), cv2.base(), std::back_inserter(res));
    else
      base_traits->intersect(cv2.base(), cv1.base(), std::back_inserter(res));
    const Halfedge_const_handle red = c1 == 0 ? cv1.red : cv2.red;
    const Halfedge_const_handle blue = c1 == 1 ? cv1.blue : cv2.blue;
    typedef std::pair<Base_point_2, unsigned int> Base_ip;
    for (const Object& o : res) {
      if (const Base_x_monotone_curve_2* c = object_cast<Base_x_monotone_curve_2>(&o))
        *out = make_object(X_monotone_curve_2(*c, red, blue));
      else if (const Base_ip* ip = object_cast<Base_ip>(&o))
        *out = make_object(Intersection_point_2(Point_2(ip->first, make_object(red), make_object(blue)), ip->second));
      else
        continue;
      ++out;
    }
    return out;
  }

private:
  static Object end_vertex(Halfedge_const_handle h, bool right) {
    if (h == Halfedge_const_handle()) return Object();
    return make_object(Vertex_const_handle(right ? h->twin()->target() : h->target()));
  }

  const Base_traits* base_traits;
};

}  // namespace Ruvex

#endif
