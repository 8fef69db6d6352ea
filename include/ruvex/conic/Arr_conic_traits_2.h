// Arr_conic_traits_2: the traits of conic arcs for the generic arrangement code.
#ifndef RUVEX_CONIC_ARR_CONIC_TRAITS_2_H
#define RUVEX_CONIC_ARR_CONIC_TRAITS_2_H

#include <iterator>
#include <list>

#include <ruvex/conic/CORE_algebraic_number_traits.h>
#include <ruvex/conic/Conic_arc_2.h>
#include <ruvex/conic/Conic_x_monotone_arc_2.h>
#include <ruvex/conic/detail/Conic_id_counter.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Cartesian_algebraic.h>
#include <ruvex/kernel/Object.h>

namespace Ruvex {

template <class Rat_kernel_ = Rational_kernel, class Alg_kernel_ = Algebraic_kernel,
          class Nt_traits_ = CORE_algebraic_number_traits>
class Arr_conic_traits_2_base {
public:
  typedef Rat_kernel_ Rat_kernel;
  typedef Alg_kernel_ Alg_kernel;
  typedef Nt_traits_ Nt_traits;
  typedef _Conic_arc_2<Rat_kernel, Alg_kernel, Nt_traits> Curve_2;
  typedef _Conic_x_monotone_arc_2<Curve_2> X_monotone_curve_2;
  typedef typename Curve_2::Point_2 Point_2;
  typedef typename X_monotone_curve_2::Intersection_point_2 Intersection_point_2;
  typedef typename X_monotone_curve_2::Intersection_map Intersection_map;
  typedef BigRat Rational;
  typedef BigInt Integer;
  typedef Expr Algebraic;

  // Points far from the origin that carry anchors are ordered from them where they decide.
  Comparison_result compare_x(const Point_2& p, const Point_2& q) const {
    const detail::Filtered_sign f = X_monotone_curve_2::_anchored_order(p, q, true);
    if (f == detail::F_NEGATIVE || f == detail::F_POSITIVE) return static_cast<Comparison_result>(f);
    return compare(p.x(), q.x());
  }
  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const {
    const detail::Filtered_sign f = X_monotone_curve_2::_anchored_order(p, q, false);
    if (f == detail::F_NEGATIVE || f == detail::F_POSITIVE) return static_cast<Comparison_result>(f);
    return Alg_kernel::compare_xy(p, q);
  }
  bool equal(const Point_2& p, const Point_2& q) const { return p == q; }
  bool equal(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const { return cv1.equals(cv2); }

  const Point_2& min_vertex(const X_monotone_curve_2& cv) const { return cv.left(); }
  const Point_2& max_vertex(const X_monotone_curve_2& cv) const { return cv.right(); }
  bool is_vertical(const X_monotone_curve_2& cv) const { return cv.is_vertical(); }

  Comparison_result compare_y_at_x(const Point_2& p, const X_monotone_curve_2& cv) const {
    if (cv.is_vertical()) {
      const Comparison_result c1 = compare(p.y(), cv.left().y());
      const Comparison_result c2 = compare(p.y(), cv.right().y());
      return c1 == c2 ? c1 : EQUAL;
    }
    // A point known to lie on the arc's conic needs no evaluation.
    if (p.is_generating_conic(cv.conic_id()) && cv._is_between_endpoints(p)) return EQUAL;
    if (cv._has_x_of_end(p, cv.left())) return compare(p.y(), cv.left().y());
    if (cv._has_x_of_end(p, cv.right())) return compare(p.y(), cv.right().y());
    // Strictly inside the x-range the arc has one point, so p lies on the arc exactly when its y
    // is that point's: no separate test of p against the conic's equation.
    const Comparison_result c = cv.compare_y_at_inner_x(p);
    if (c == EQUAL) p.set_generating_conic(cv.conic_id());
    return c;
  }

  Comparison_result compare_y_at_x_right(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                         const Point_2& p) const {
    if (cv1.is_vertical()) return cv2.is_vertical() ? EQUAL : LARGER;
    if (cv2.is_vertical()) return SMALLER;
    return static_cast<Comparison_result>(cv1.compare_to_right(cv2, p));
  }

  Comparison_result compare_y_at_x_left(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                        const Point_2& p) const {
    if (cv1.is_vertical()) return cv2.is_vertical() ? EQUAL : SMALLER;
    if (cv2.is_vertical()) return LARGER;
    return static_cast<Comparison_result>(cv1.compare_to_left(cv2, p));
  }

  // Cuts at the points of vertical tangency; every call stamps its pieces with a fresh conic id.
  // Writes x-monotone arcs, or a single Point_2 for an arc of zero length.
  template <class OutputIterator>
  OutputIterator make_x_monotone(const Curve_2& cv, OutputIterator out) const {
    const unsigned id = detail::next_conic_id();
    // An arc that starts where it ends (a segment from a point to itself) is that point: as an edge
    // it would have zero length.
    if (!cv.is_full_conic() && cv.source() == cv.target()) {
      *out++ = make_object(cv.source());
      return out;
    }
    typename Alg_kernel::Point_2 vt[2];
    const int n = cv.vertical_tangency_points(vt);
    const Point_2 t0 = n > 0 ? Point_2(vt[0]) : Point_2(), t1 = n > 1 ? Point_2(vt[1]) : Point_2();
    if (cv.is_full_conic() && n < 2) {
      // A "full conic" that passed as an ellipse but has no extent: a single point or no point.
      if (n == 1) *out++ = make_object(t0);
      return out;
    }
    if (n == 0) {
      *out++ = make_object(X_monotone_curve_2(cv, id));
    } else if (cv.is_full_conic()) {
      *out++ = make_object(X_monotone_curve_2(cv, t0, t1, id));
      *out++ = make_object(X_monotone_curve_2(cv, t1, t0, id));
    } else if (n == 1) {
      *out++ = make_object(X_monotone_curve_2(cv, cv.source(), t0, id));
      *out++ = make_object(X_monotone_curve_2(cv, t0, cv.target(), id));
    } else {
      const typename Alg_kernel::Line_2 L = Alg_kernel::construct_line(t0, t1);
      const int cs = static_cast<int>(Alg_kernel::compare_y_at_x(cv.source(), L));
      const int cx = static_cast<int>(compare(t0.x(), t1.x()));
      const bool swap = (cv.orientation() == 1 && cs == cx) || (cv.orientation() == -1 && cs != cx);
      const Point_2& first = swap ? t1 : t0;
      const Point_2& second = swap ? t0 : t1;
      *out++ = make_object(X_monotone_curve_2(cv, cv.source(), first, id));
      *out++ = make_object(X_monotone_curve_2(cv, first, second, id));
      *out++ = make_object(X_monotone_curve_2(cv, second, cv.target(), id));
    }
    return out;
  }

  Object& make_x_monotone(const Curve_2& cv, Object& out) const {
    make_x_monotone(cv, detail::Object_overwriter(out));
    return out;
  }

  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1, X_monotone_curve_2& c2) const {
    cv.split(p, c1, c2);
  }

  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, OutputIterator out) const {
    return cv1.intersect(cv2, inter_map, out);
  }
  Object& intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, Object& out) const {
    cv1.intersect(cv2, inter_map, detail::Object_overwriter(out));
    return out;
  }

  bool are_mergeable(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    return cv1.can_merge_with(cv2);
  }
  void merge(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, X_monotone_curve_2& m) const {
    m = cv1;
    m.merge(cv2);
  }

  X_monotone_curve_2 construct_segment(const Point_2& p, const Point_2& q) const { return X_monotone_curve_2(p, q); }
  X_monotone_curve_2 construct_x_monotone_curve(const Point_2& p, const Point_2& q) const {
    return construct_segment(p, q);
  }

  const Intersection_map& intersection_map() const { return inter_map; }

private:
  // The cache is filled by const queries; it never changes an answer.
  mutable Intersection_map inter_map;
};

// The conic traits over the system's number types.
class Arr_conic_traits_2 : public Arr_conic_traits_2_base<> {};

}  // namespace Ruvex

// The conic family's instances, which the library compiles once.
#include <ruvex/conic/Conic_arrangements.h>

#endif
