// Arr_traits_basic_adaptor_2: derived predicates (clockwise order around a point, y-position, x-range) over any curve traits.
#ifndef RUVEX_KERNEL_ARR_TRAITS_BASIC_ADAPTOR_2_H
#define RUVEX_KERNEL_ARR_TRAITS_BASIC_ADAPTOR_2_H

#include <ruvex/numbers/enum.h>

namespace Ruvex {

// Every predicate here is built only from the base operations, so one decision
// rule serves every curve family (and the curve-data decorator over it).
template <class Traits_>
class Arr_traits_basic_adaptor_2 : public Traits_ {
public:
  typedef Traits_ Base;
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::Curve_2 Curve_2;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;

  Arr_traits_basic_adaptor_2() : Base() {}
  explicit Arr_traits_basic_adaptor_2(const Base& b) : Base(b) {}

  // cv is strictly between cv1 and cv2 when turning clockwise around p from cv1
  // to cv2; the flags tell that cv coincides with cv1 / cv2 near p.
  bool is_between_cw(const X_monotone_curve_2& cv, const X_monotone_curve_2& cv1,
                     const X_monotone_curve_2& cv2, const Point_2& p, bool& cv_equal_cv1,
                     bool& cv_equal_cv2) const {
    cv_equal_cv1 = false;
    cv_equal_cv2 = false;
    const bool r = is_right_of(cv, p);
    const bool r1 = is_right_of(cv1, p);
    const bool r2 = is_right_of(cv2, p);

    if (r1 && r2) {
      const Comparison_result o = cr(cv1, cv2, p);
      if (!r) return o != LARGER;  // the left side is swept unless cv1 is above cv2
      const Comparison_result a = cr(cv1, cv, p);
      if (a == EQUAL) cv_equal_cv1 = true;
      if (o == EQUAL) {
        if (a != EQUAL) return true;
        cv_equal_cv2 = true;  // cv coincides with both
        return false;
      }
      const Comparison_result b = cr(cv2, cv, p);
      if (b == EQUAL) cv_equal_cv2 = true;
      if (o == LARGER) return a == LARGER && b == SMALLER;
      return a == LARGER || b == SMALLER;
    }

    if (r1 && !r2) {
      if (r) {
        const Comparison_result s = cr(cv1, cv, p);
        if (s == EQUAL) cv_equal_cv1 = true;
        return s == LARGER;
      }
      const Comparison_result s = cl(cv2, cv, p);
      if (s == EQUAL) cv_equal_cv2 = true;
      return s == LARGER;
    }

    if (!r1 && r2) {
      if (r) {
        const Comparison_result s = cr(cv2, cv, p);
        if (s == EQUAL) cv_equal_cv2 = true;
        return s == SMALLER;
      }
      const Comparison_result s = cl(cv1, cv, p);
      if (s == EQUAL) cv_equal_cv1 = true;
      return s == SMALLER;
    }

    // Both cv1 and cv2 reach p from the left.
    const Comparison_result o = cl(cv1, cv2, p);
    if (r) return o != SMALLER;  // the right side is swept unless cv1 is below cv2
    const Comparison_result a = cl(cv1, cv, p);
    if (a == EQUAL) cv_equal_cv1 = true;
    if (o == EQUAL) {
      if (a != EQUAL) return true;
      cv_equal_cv2 = true;
      return false;
    }
    const Comparison_result b = cl(cv2, cv, p);
    if (b == EQUAL) cv_equal_cv2 = true;
    if (o == LARGER) return a == SMALLER || b == LARGER;
    return a == SMALLER && b == LARGER;
  }

  // SMALLER when cv1 comes first clockwise around p, starting at the top
  // (from_top) or at the bottom.
  Comparison_result compare_cw_around_point(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                            const Point_2& p, bool from_top = true) const {
    const bool r1 = is_right_of(cv1, p);
    const bool r2 = is_right_of(cv2, p);
    if (r1 && !r2) return from_top ? SMALLER : LARGER;
    if (!r1 && r2) return from_top ? LARGER : SMALLER;
    if (r1) return cr(cv2, cv1, p);  // the upper one first
    return cl(cv1, cv2, p);          // the lower one first
  }

  // LARGER when cv1 lies above cv2 over their common x-range.
  Comparison_result compare_y_position(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    const Point_2& l1 = this->min_vertex(cv1);
    const Point_2& l2 = this->min_vertex(cv2);
    const Comparison_result r = this->compare_xy(l1, l2);
    if (r == SMALLER) return opposite(this->compare_y_at_x(l2, cv1));
    const Comparison_result s = this->compare_y_at_x(l1, cv2);
    if (s == EQUAL && r == EQUAL) return this->compare_y_at_x_right(cv1, cv2, l1);
    return s;
  }

  // left.x <= p.x <= right.x.
  bool is_in_x_range(const X_monotone_curve_2& cv, const Point_2& p) const {
    const Comparison_result r = this->compare_x(p, this->min_vertex(cv));
    if (r == SMALLER) return false;
    if (r == EQUAL) return true;
    return this->compare_x(p, this->max_vertex(cv)) != LARGER;
  }

  // The x-ranges share at least one x (touching ranges count).
  bool is_in_x_range(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    const Point_2& a1 = this->min_vertex(cv1);
    const Point_2& a2 = this->min_vertex(cv2);
    const Point_2& left = this->compare_x(a1, a2) == LARGER ? a1 : a2;
    const Point_2& b1 = this->max_vertex(cv1);
    const Point_2& b2 = this->max_vertex(cv2);
    const Point_2& right = this->compare_x(b1, b2) == SMALLER ? b1 : b2;
    return this->compare_x(left, right) != LARGER;
  }

private:
  // Callers pass curves with p as an endpoint: the curve leaves p to the right
  // exactly when p is its left end.
  bool is_right_of(const X_monotone_curve_2& cv, const Point_2& p) const {
    return this->equal(this->min_vertex(cv), p);
  }
  Comparison_result cr(const X_monotone_curve_2& a, const X_monotone_curve_2& b, const Point_2& p) const {
    return this->compare_y_at_x_right(a, b, p);
  }
  Comparison_result cl(const X_monotone_curve_2& a, const X_monotone_curve_2& b, const Point_2& p) const {
    return this->compare_y_at_x_left(a, b, p);
  }
};

}  // namespace Ruvex

#endif
