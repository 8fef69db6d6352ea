// Arr_basic_addition_traits: points and curves of the addition sweep carry the vertex or halfedge they already have.
#ifndef RUVEX_SWEEP_LINE_DETAIL_ARR_ADDITION_TRAITS_H
#define RUVEX_SWEEP_LINE_DETAIL_ARR_ADDITION_TRAITS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>

#include <iterator>
#include <utility>
#include <vector>

namespace Ruvex {

template <class Base_traits_, class Arrangement_>
class Arr_basic_addition_traits {
public:
  typedef Base_traits_ Base_traits;
  typedef typename Base_traits::Point_2 Base_point_2;
  typedef typename Base_traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef typename Arrangement_::Vertex_handle Vertex_handle;
  typedef typename Arrangement_::Halfedge_handle Halfedge_handle;

  // A point followed by the arrangement's vertex there (null when none is known).
  class Ex_point_2 : public Base_point_2 {
  public:
    Ex_point_2() : Base_point_2(), v() {}
    Ex_point_2(const Base_point_2& p) : Base_point_2(p), v() {}
    Ex_point_2(const Base_point_2& p, Vertex_handle vh) : Base_point_2(p), v(vh) {}
    const Base_point_2& base() const { return *this; }
    Vertex_handle vertex() const { return v; }
    void set_vertex(Vertex_handle vh) { v = vh; }

  private:
    Vertex_handle v;
  };

  // A data curve followed by its existing edge's right-to-left halfedge (null for a new piece).
  class Ex_x_monotone_curve_2 : public Base_x_monotone_curve_2 {
  public:
    Ex_x_monotone_curve_2() : Base_x_monotone_curve_2(), he() {}
    Ex_x_monotone_curve_2(const Base_x_monotone_curve_2& c) : Base_x_monotone_curve_2(c), he() {}
    Ex_x_monotone_curve_2(const Base_x_monotone_curve_2& c, Halfedge_handle h) : Base_x_monotone_curve_2(c), he(h) {}
    const Base_x_monotone_curve_2& base() const { return *this; }
    Halfedge_handle halfedge() const { return he; }
    void set_halfedge(Halfedge_handle h) { he = h; }

  private:
    Halfedge_handle he;
  };

  typedef Ex_point_2 Point_2;
  typedef Ex_x_monotone_curve_2 X_monotone_curve_2;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  explicit Arr_basic_addition_traits(const Base_traits* b) : base_traits(b) {}
  const Base_traits* base() const { return base_traits; }

  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const {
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
    const Halfedge_handle h = cv.halfedge();
    return Point_2(base_traits->min_vertex(cv.base()), h != Halfedge_handle() ? Vertex_handle(h->target()) : Vertex_handle());
  }
  Point_2 max_vertex(const X_monotone_curve_2& cv) const {
    const Halfedge_handle h = cv.halfedge();
    return Point_2(base_traits->max_vertex(cv.base()),
                   h != Halfedge_handle() ? Vertex_handle(h->twin()->target()) : Vertex_handle());
  }
  // Both parts keep the list of originating curves and the halfedge.
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1, X_monotone_curve_2& c2) const {
    const Halfedge_handle h = cv.halfedge();
    Base_x_monotone_curve_2 a, b;
    base_traits->split(cv.base(), p.base(), a, b);
    c1 = X_monotone_curve_2(a, h);
    c2 = X_monotone_curve_2(b, h);
  }
  // Two existing edges never cross, so they are not intersected.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, OutputIterator out) const {
    if (cv1.halfedge() != Halfedge_handle() && cv2.halfedge() != Halfedge_handle()) return out;
    std::vector<Object> res;
    base_traits->intersect(cv1.base(), cv2.base(), std::back_inserter(res));
    const Halfedge_handle h = cv1.halfedge() != Halfedge_handle() ? cv1.halfedge() : cv2.halfedge();
    typedef std::pair<Base_point_2, unsigned int> Base_ip;
    for (const Object& o : res) {
      if (const Base_x_monotone_curve_2* c = object_cast<Base_x_monotone_curve_2>(&o))
        *out = make_object(X_monotone_curve_2(*c, h));
      else if (const Base_ip* ip = object_cast<Base_ip>(&o))
        *out = make_object(Intersection_point_2(Point_2(ip->first), ip->second));
      else
        continue;
      ++out;
    }
    return out;
  }

private:
  const Base_traits* base_traits;
};

}  // namespace Ruvex

#endif
