// Sweep_meta_traits: what the sweep's meta-traits share: base points and curves with something carried along, and the base traits' answers for them.
#ifndef RUVEX_SWEEP_LINE_DETAIL_SWEEP_META_TRAITS_H
#define RUVEX_SWEEP_LINE_DETAIL_SWEEP_META_TRAITS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>

#include <utility>
#include <vector>

namespace Ruvex {
namespace detail {

// A point or curve of the base traits followed by what a sweep carries with it.
template <class Base_>
class Carrying : public Base_ {
public:
  Carrying() : Base_() {}
  Carrying(const Base_& b) : Base_(b) {}
  const Base_& base() const { return *this; }
};

// Point_ and Curve_ derive from Carrying; a curve's carrying(c) is base curve c with what the curve
// carries. The geometric answers are the base traits' on the base objects.
template <class Base_traits_, class Point_, class Curve_>
class Sweep_meta_traits {
public:
  typedef Base_traits_ Base_traits;
  typedef typename Base_traits::Point_2 Base_point_2;
  typedef typename Base_traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef Point_ Point_2;
  typedef Curve_ X_monotone_curve_2;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  explicit Sweep_meta_traits(const Base_traits* b) : base_traits(b) {}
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
  // Both parts carry what cv carries.
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1, X_monotone_curve_2& c2) const {
    Base_x_monotone_curve_2 a, b;
    base_traits->split(cv.base(), p.base(), a, b);
    X_monotone_curve_2 left = cv.carrying(a), right = cv.carrying(b);  // c1 or c2 may be cv
    c1 = std::move(left);
    c2 = std::move(right);
  }

protected:
  // The base traits' intersection results as this traits' objects: an overlap through
  // curve(base curve), an intersection point through point(base point); anything else is dropped.
  template <class OutputIterator, class Make_curve, class Make_point>
  static OutputIterator carried_results(const std::vector<Object>& res, OutputIterator out, Make_curve curve,
                                        Make_point point) {
    typedef std::pair<Base_point_2, unsigned int> Base_ip;
    for (const Object& o : res) {
      if (const Base_x_monotone_curve_2* c = object_cast<Base_x_monotone_curve_2>(&o))
        *out = make_object(curve(*c));
      else if (const Base_ip* ip = object_cast<Base_ip>(&o))
        *out = make_object(Intersection_point_2(point(ip->first), ip->second));
      else
        continue;
      ++out;
    }
    return out;
  }

  const Base_traits* base_traits;
};

}  // namespace detail
}  // namespace Ruvex

#endif
