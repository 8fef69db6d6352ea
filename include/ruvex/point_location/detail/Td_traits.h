// Traits of the trapezoidal decomposition: the values at infinity and the trapezoid predicates.
#ifndef RUVEX_POINT_LOCATION_DETAIL_TD_TRAITS_H
#define RUVEX_POINT_LOCATION_DETAIL_TD_TRAITS_H

#include <cmath>
#include <type_traits>

#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Cartesian.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

namespace detail {
// Bits of an approximation: the doubles are valid; a point's x, or its y, is the double exactly.
enum { TD_VALID = 1, TD_X_EXACT = 2, TD_Y_EXACT = 4 };

// A double usable by the filters: within a relative 2^-51 of its coordinate (or exact), and small and large
// enough that the filters' products stay normal; false when it is not.
inline bool td_approximate(double d, double& out) {
  const double a = std::fabs(d);
  if (!(a == 0 || (a >= 0x1p-400 && a <= 0x1p400))) return false;
  out = d;
  return true;
}
// A coordinate from the interval [lo, hi] that the point keeps around it: lo, when the interval is
// at most a relative 2^-51 wide (so lo is within that of the coordinate) and in the range above; exact
// when the interval is the one double.
inline unsigned td_coordinate(double lo, double hi, double& out, unsigned exact_bit) {
  if (!td_approximate(lo, out) || !(hi - lo <= 0x1p-51 * std::fmax(std::fabs(lo), std::fabs(hi)))) return 0;
  return TD_VALID | (lo == hi ? exact_bit : 0);
}
// The bits above for p, with its doubles in xy; 0 when p has none.
inline unsigned td_approximate(const Point_2<Cartesian<Gmpq>>& p, double* xy) {
  const Bbox_2 b = p.bbox();
  const unsigned bx = td_coordinate(b.xmin(), b.xmax(), xy[0], TD_X_EXACT);
  const unsigned by = bx ? td_coordinate(b.ymin(), b.ymax(), xy[1], TD_Y_EXACT) : 0;
  return bx && by ? (bx | by) : 0;
}
template <class Point>
unsigned td_approximate(const Point&, double*) {
  return 0;
}
}  // namespace detail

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
  // Curves that are segments: a curve trapezoid's line runs through its curve's two ends.
  static constexpr bool straight = std::is_base_of<Arr_segment_2, X_curve_plus_>::value;

  // Point trapezoid: both points finite and equal. Curve trapezoid: both curves finite and equal,
  // and a point at infinity or two different points. Worked out once per change of the boundaries,
  // with the doubles of the filters below.
  template <class Trapezoid>
  int kind(const Trapezoid& t) const {
    int k = t.cached_kind();
    if (k >= 0) return k;
    double a[4];
    unsigned bits = 0;
    if (!t.is_left_unbounded() && !t.is_right_unbounded() && this->equal(t.left(), t.right())) {
      k = POINT_KIND;
      bits = detail::td_approximate(t.left(), a);
    } else if (!t.is_bottom_unbounded() && !t.is_top_unbounded() && this->equal(t.bottom(), t.top())) {
      k = CURVE_KIND;
      const bool valid = straight && detail::td_approximate(this->min_vertex(t.top()), a) &&
                         detail::td_approximate(this->max_vertex(t.top()), a + 2) && a[0] < a[2];
      bits = valid ? unsigned(detail::TD_VALID) : 0u;
    } else {
      k = PROPER;
    }
    t.cache_approximation(bits ? a : nullptr, bits);
    t.cache_kind(static_cast<signed char>(k));
    return k;
  }

  // compare_xy(p, vertex of the point trapezoid t). pa, pbits: p's doubles and their bits (see
  // `approximate`); a, abits: t's, as `kind` caches them (a null when none).
  template <class Trapezoid>
  Comparison_result compare_xy_filtered(const Point& p, const double* pa, unsigned pbits, const double* a,
                                        unsigned abits, const Trapezoid& t) const {
    if (pa && a) {
      const double d = pa[0] - a[0];
      const double bound = 0x1p-50 * (std::fabs(pa[0]) + std::fabs(a[0]));
      if (d > bound) return LARGER;
      if (d < -bound) return SMALLER;
      if (pbits & abits & detail::TD_X_EXACT) {
        // both x are their doubles: they decide exactly, and when equal the y do
        if (pa[0] != a[0]) return pa[0] < a[0] ? SMALLER : LARGER;
        const double dy = pa[1] - a[1];
        const double bound_y = 0x1p-50 * (std::fabs(pa[1]) + std::fabs(a[1]));
        if (dy > bound_y) return LARGER;
        if (dy < -bound_y) return SMALLER;
        if (pbits & abits & detail::TD_Y_EXACT) return pa[1] == a[1] ? EQUAL : (pa[1] < a[1] ? SMALLER : LARGER);
      }
    }
    return this->compare_xy(p, t.left());
  }

  // compare_y_at_x(p, curve of the curve trapezoid t), p in the curve's x-range: the side of the
  // line through a straight curve's ends, when the doubles decide it.
  template <class Trapezoid>
  Comparison_result compare_y_at_x_filtered(const Point& p, const double* pa, const double* a, const Trapezoid& t) const {
    if (pa && a) {
      const double d1 = a[2] - a[0], d2 = pa[1] - a[1], d3 = a[3] - a[1], d4 = pa[0] - a[0];
      const double det = d1 * d2 - d3 * d4;
      const double bound = 0x1p-46 * ((std::fabs(a[2]) + std::fabs(a[0])) * (std::fabs(pa[1]) + std::fabs(a[1])) +
                                      (std::fabs(a[3]) + std::fabs(a[1])) * (std::fabs(pa[0]) + std::fabs(a[0])));
      if (det > bound) return LARGER;
      if (det < -bound) return SMALLER;
    }
    return this->compare_y_at_x(p, t.top());
  }

  // Doubles near p with their bits (valid, x exact, y exact), or 0.
  static unsigned approximate(const Point& p, double* xy) { return detail::td_approximate(p, xy); }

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
