// Traits of the trapezoidal decomposition: the values at infinity and the trapezoid predicates.
#ifndef RUVEX_POINT_LOCATION_TD_TRAITS_H
#define RUVEX_POINT_LOCATION_TD_TRAITS_H

#include <ruvex/kernel/enum.h>

namespace Ruvex {

// Base_traits is the family's traits with the derived predicates of the
// adaptor (compare_cw_around_point, is_in_x_range).
template <class Base_traits, class X_curve_plus_>
class Td_traits : public Base_traits {
public:
  typedef Base_traits Base;
  typedef typename Base_traits::Point_2 Point;
  typedef X_curve_plus_ X_curve;
  typedef X_curve_plus_ X_curve_plus;

  Td_traits() : Base_traits() {}
  explicit Td_traits(const Base_traits& t) : Base_traits(t) {}
  Td_traits(const Td_traits& t) : Base_traits(t) {}
  Td_traits& operator=(const Td_traits&) = default;

  // One set of values at infinity per family, shared by every decomposition
  // of that family; whichever traits object dies first resets them.
  ~Td_traits() {
    delete left_storage();
    left_storage() = nullptr;
    delete right_storage();
    right_storage() = nullptr;
    delete curve_storage();
    curve_storage() = nullptr;
  }

  static const Point& point_at_left_infinity() {
    if (!left_storage()) left_storage() = new Point();
    return *left_storage();
  }
  static const Point& point_at_right_infinity() {
    if (!right_storage()) right_storage() = new Point();
    return *right_storage();
  }
  static const X_curve& curve_at_infinity() {
    if (!curve_storage()) curve_storage() = new X_curve();
    return *curve_storage();
  }

  enum Kind { PROPER = 0, POINT_KIND = 1, CURVE_KIND = 2 };

  // Point trapezoid: both points finite and equal. Curve trapezoid: both curves finite and equal,
  // and a point at infinity or two different points. Worked out once per change of the boundaries.
  template <class Trapezoid>
  int kind(const Trapezoid& t) const {
    int k = t.cached_kind();
    if (k >= 0) return k;
    if (!t.is_left_unbounded() && !t.is_right_unbounded() && this->equal(t.left(), t.right()))
      k = POINT_KIND;
    else if (!t.is_bottom_unbounded() && !t.is_top_unbounded() && this->equal(t.bottom(), t.top()))
      k = CURVE_KIND;
    else
      k = PROPER;
    t.cache_kind(static_cast<signed char>(k));
    return k;
  }

  template <class Trapezoid>
  bool is_degenerate_point(const Trapezoid& t) const { return kind(t) == POINT_KIND; }

  template <class Trapezoid>
  bool is_degenerate_curve(const Trapezoid& t) const { return kind(t) == CURVE_KIND; }

  // A point or a curve trapezoid.
  template <class Trapezoid>
  bool is_degenerate(const Trapezoid& t) const { return kind(t) != PROPER; }

  template <class Trapezoid>
  bool is_strictly_inside(const Trapezoid& t, const Point& p) const {
    return (t.is_left_unbounded() || this->compare_xy(t.left(), p) == SMALLER) &&
           (t.is_right_unbounded() || this->compare_xy(t.right(), p) == LARGER) &&
           (t.is_bottom_unbounded() || this->compare_y_at_x(p, t.bottom()) == LARGER) &&
           (t.is_top_unbounded() || this->compare_y_at_x(p, t.top()) == SMALLER);
  }

  template <class Trapezoid>
  bool same_bottom(const Trapezoid& a, const Trapezoid& b) const {
    if (a.is_bottom_unbounded()) return b.is_bottom_unbounded();
    if (b.is_bottom_unbounded()) return false;
    return this->equal(a.bottom(), b.bottom());
  }

  template <class Trapezoid>
  bool same_top(const Trapezoid& a, const Trapezoid& b) const {
    if (a.is_top_unbounded()) return b.is_top_unbounded();
    if (b.is_top_unbounded()) return false;
    return this->equal(a.top(), b.top());
  }

private:
  static Point*& left_storage() { static Point* p = nullptr; return p; }
  static Point*& right_storage() { static Point* p = nullptr; return p; }
  static X_curve*& curve_storage() { static X_curve* c = nullptr; return c; }
};

}  // namespace Ruvex

#endif
