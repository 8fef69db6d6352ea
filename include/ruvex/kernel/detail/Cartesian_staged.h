// Cartesian<Gmpq>'s predicates in stages: kept intervals decide every sign they can see, integer doubles below 2^53 decide ties, GMP decides the rest.
#ifndef RUVEX_KERNEL_DETAIL_CARTESIAN_STAGED_H
#define RUVEX_KERNEL_DETAIL_CARTESIAN_STAGED_H

#include <cmath>
#include <initializer_list>

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/detail/Interval.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

// ---- the rational kernel: predicates in stages ----
//
// Each predicate over Cartesian<Gmpq> is decided by the first stage that can:
//   1. doubles: the kept intervals of the coordinates (or coefficients), compared
//      directly or combined by outward-rounded interval arithmetic; where every input
//      is a double, orientation uses Shewchuk's error bound instead. Needs
//      FILTER_IN_RANGE on every input record (no overflow, no underflow).
//   2. integer doubles: where every input is an integer that is a double and every
//      intermediate value stays below 2^53, the plain double computation is exact and
//      decides ties (zero) too.
//   3. exact: GMP integers when every input is an integer, GMP rationals otherwise,
//      on scratch numbers (no new handles). Internal::Exact_predicates is this stage
//      alone, callable on its own for testing and comparison.
// Stages 1 and 2 never answer unless the answer is certain, so every result is the
// exact one.

namespace detail {
// A rational for intermediate results only; never shared.
struct Mpq_scratch {
  Mpq_scratch() { mpq_init(q); }
  ~Mpq_scratch() { mpq_clear(q); }
  Mpq_scratch(const Mpq_scratch&) = delete;
  Mpq_scratch& operator=(const Mpq_scratch&) = delete;
  mpq_t q;
};
inline Comparison_result mpq_compare(mpq_srcptr a, mpq_srcptr b) {
  const int c = mpq_cmp(a, b);
  return c < 0 ? SMALLER : (c > 0 ? LARGER : EQUAL);
}
inline Comparison_result as_comparison(int c) { return c < 0 ? SMALLER : (c > 0 ? LARGER : EQUAL); }

// Integer-valued inputs (the common case: integer input points and the lines
// through them) stay in integers, which skips the gcds of rational arithmetic.
inline bool mpq_all_integers(std::initializer_list<mpq_srcptr> qs) {
  for (mpq_srcptr q : qs)
    if (mpz_cmp_ui(mpq_denref(q), 1) != 0) return false;
  return true;
}
struct Mpz_scratch {
  Mpz_scratch() { mpz_init(z); }
  ~Mpz_scratch() { mpz_clear(z); }
  Mpz_scratch(const Mpz_scratch&) = delete;
  Mpz_scratch& operator=(const Mpz_scratch&) = delete;
  mpz_t z;
};
inline mpz_srcptr num(const Gmpq& q) { return mpq_numref(q.mpq()); }

// The exact stage of every rational predicate, without any filter.
struct Exact_predicates {
  typedef Cartesian<Gmpq> K;

  static Comparison_result compare_x(const K::Point_2& p, const K::Point_2& q) {
    return mpq_compare(p.x().mpq(), q.x().mpq());
  }
  static Comparison_result compare_y(const K::Point_2& p, const K::Point_2& q) {
    return mpq_compare(p.y().mpq(), q.y().mpq());
  }
  static Comparison_result compare_xy(const K::Point_2& p, const K::Point_2& q) {
    const Comparison_result r = compare_x(p, q);
    return r != EQUAL ? r : compare_y(p, q);
  }
  static bool equal(const K::Point_2& p, const K::Point_2& q) { return p.x() == q.x() && p.y() == q.y(); }

  // sign(a*px + b*py + c).
  static Sign oriented_side(const K::Line_2& l, const K::Point_2& p) {
    const Gmpq &a = l.a(), &b = l.b(), &c = l.c(), &px = p.x(), &py = p.y();
    if (mpq_all_integers({a.mpq(), b.mpq(), c.mpq(), px.mpq(), py.mpq()})) {
      Mpz_scratch t;
      mpz_mul(t.z, num(a), num(px));
      mpz_addmul(t.z, num(b), num(py));
      mpz_add(t.z, t.z, num(c));
      return static_cast<Sign>(mpz_sgn(t.z));
    }
    Mpq_scratch t, u;
    mpq_mul(t.q, a.mpq(), px.mpq());
    mpq_mul(u.q, b.mpq(), py.mpq());
    mpq_add(t.q, t.q, u.q);
    mpq_add(t.q, t.q, c.mpq());
    return static_cast<Sign>(mpq_sgn(t.q));
  }
  static Comparison_result compare_y_at_x(const K::Point_2& p, const K::Line_2& l) {
    const int s1 = mpq_sgn(l.b().mpq());
    if (s1 == 0) return EQUAL;
    return static_cast<Comparison_result>(s1 * oriented_side(l, p));
  }

  // (qx - px)(ry - py) against (qy - py)(rx - px).
  static Orientation orientation(const K::Point_2& p, const K::Point_2& q, const K::Point_2& r) {
    const Gmpq &px = p.x(), &py = p.y(), &qx = q.x(), &qy = q.y(), &rx = r.x(), &ry = r.y();
    if (mpq_all_integers({px.mpq(), py.mpq(), qx.mpq(), qy.mpq(), rx.mpq(), ry.mpq()})) {
      Mpz_scratch a, b, c, d;
      mpz_sub(a.z, num(qx), num(px));
      mpz_sub(b.z, num(ry), num(py));
      mpz_mul(a.z, a.z, b.z);
      mpz_sub(c.z, num(qy), num(py));
      mpz_sub(d.z, num(rx), num(px));
      mpz_mul(c.z, c.z, d.z);
      return static_cast<Orientation>(as_comparison(mpz_cmp(a.z, c.z)));
    }
    Mpq_scratch a, b, c, d;
    mpq_sub(a.q, qx.mpq(), px.mpq());
    mpq_sub(b.q, ry.mpq(), py.mpq());
    mpq_mul(a.q, a.q, b.q);
    mpq_sub(c.q, qy.mpq(), py.mpq());
    mpq_sub(d.q, rx.mpq(), px.mpq());
    mpq_mul(c.q, c.q, d.q);
    return static_cast<Orientation>(mpq_compare(a.q, c.q));
  }

  // a*b against c*d, by value (by_abs false) or by magnitude (by_abs true).
  static Comparison_result compare_products(const Gmpq& a, const Gmpq& b, const Gmpq& c, const Gmpq& d,
                                            bool by_abs) {
    if (mpq_all_integers({a.mpq(), b.mpq(), c.mpq(), d.mpq()})) {
      Mpz_scratch s, t;
      mpz_mul(s.z, num(a), num(b));
      mpz_mul(t.z, num(c), num(d));
      return as_comparison(by_abs ? mpz_cmpabs(s.z, t.z) : mpz_cmp(s.z, t.z));
    }
    Mpq_scratch s, t;
    mpq_mul(s.q, a.mpq(), b.mpq());
    mpq_mul(t.q, c.mpq(), d.mpq());
    if (by_abs) {
      mpq_abs(s.q, s.q);
      mpq_abs(t.q, t.q);
    }
    return mpq_compare(s.q, t.q);
  }

  // The coefficients of two lines by index: a1 b1 c1 a2 b2 c2.
  struct Line_pair {
    Line_pair(const K::Line_2& l1, const K::Line_2& l2)
        : v{&l1.a(), &l1.b(), &l1.c(), &l2.a(), &l2.b(), &l2.c()} {}
    const Gmpq* v[6];
  };
  enum { A1, B1, C1, A2, B2, C2 };

  static Comparison_result compare_slope(const K::Line_2& l1, const K::Line_2& l2) {
    const Line_pair c(l1, l2);
    return slope_by(l1, l2, [&](int i, int j, int k, int m) {
      return compare_products(*c.v[i], *c.v[j], *c.v[k], *c.v[m], true);
    });
  }
  static bool equal_lines(const K::Line_2& l1, const K::Line_2& l2) {
    const Line_pair c(l1, l2);
    return lines_equal_by(l1, l2, [&](int i, int j, int k, int m) {
      return compare_products(*c.v[i], *c.v[j], *c.v[k], *c.v[m], false) == EQUAL;
    });
  }

  // The slope comparison's sign cases; abs_cmp(i, j, k, m) compares |v_i v_j| with
  // |v_k v_m| (indices as in Line_pair).
  template <class Abs_compare>
  static Comparison_result slope_by(const K::Line_2& l1, const K::Line_2& l2, Abs_compare abs_cmp) {
    const int sa1 = mpq_sgn(l1.a().mpq()), sb1 = mpq_sgn(l1.b().mpq());
    const int sa2 = mpq_sgn(l2.a().mpq()), sb2 = mpq_sgn(l2.b().mpq());
    // A vertical line is steeper than every other line.
    if (sa1 == 0) return sb2 == 0 ? SMALLER : Comparison_result(sa2 * sb2);
    if (sa2 == 0) return sb1 == 0 ? LARGER : Comparison_result(-(sa1 * sb1));
    if (sb1 == 0) return sb2 == 0 ? EQUAL : LARGER;
    if (sb2 == 0) return SMALLER;
    const int s1 = -(sa1 * sb1), s2 = -(sa2 * sb2);
    if (s1 < s2) return SMALLER;
    if (s1 > s2) return LARGER;
    // |a2 b1| against |a1 b2| is the opposite of |a1 b2| against |a2 b1|: one call
    // site, so a staged comparison is expanded once.
    const Comparison_result r = abs_cmp(A1, B2, A2, B1);
    return s1 > 0 ? r : Comparison_result(-r);
  }
  // Line equality's cases; eq(i, j, k, m) tells whether v_i v_j equals v_k v_m.
  template <class Products_equal>
  static bool lines_equal_by(const K::Line_2& l1, const K::Line_2& l2, Products_equal eq) {
    if (!eq(A1, B2, A2, B1)) return false;
    const int sa1 = mpq_sgn(l1.a().mpq());
    if (sa1 != 0) return sa1 == mpq_sgn(l2.a().mpq()) && eq(A1, C2, A2, C1);
    return mpq_sgn(l1.b().mpq()) == mpq_sgn(l2.b().mpq()) && eq(B1, C2, B2, C1);
  }
};

// The double stages of a*b against c*d (by value or by magnitude); F_UNCERTAIN
// when they cannot tell.
inline detail::Filtered_sign filtered_compare_products(const detail::Interval& a, const detail::Interval& b,
                                                      const detail::Interval& c, const detail::Interval& d,
                                                      unsigned flags, bool by_abs) {
  using namespace detail;
  if (!(flags & FILTER_IN_RANGE)) return F_UNCERTAIN;
  const Interval s = a * b, t = c * d;
  const Filtered_sign r = by_abs ? compare_of(abs(s), abs(t)) : compare_of(s, t);
  if (r != F_UNCERTAIN || !(flags & FILTER_INTEGER)) return r;
  const double u = a.lo * b.lo, v = c.lo * d.lo;
  if (!below_exact_limit(u) || !below_exact_limit(v)) return F_UNCERTAIN;
  const double x = by_abs ? std::fabs(u) : u, y = by_abs ? std::fabs(v) : v;
  return x < y ? F_NEGATIVE : (y < x ? F_POSITIVE : F_ZERO);
}

// The kinds of a line intersection.
enum Line_intersection_kind { LINES_DISJOINT, LINES_CROSS, LINES_COINCIDE };

// Intersects two rational lines exactly; for LINES_CROSS the point's coordinates are
// left in x and y (scratch numbers that Gmpq::take turns into coordinates). Integer
// coefficients stay in integers, with one canonicalisation per coordinate.
inline Line_intersection_kind intersect_lines(const Cartesian<Gmpq>::Line_2& l1,
                                              const Cartesian<Gmpq>::Line_2& l2, mpq_ptr x, mpq_ptr y) {
  const Gmpq &a1 = l1.a(), &b1 = l1.b(), &c1 = l1.c(), &a2 = l2.a(), &b2 = l2.b(), &c2 = l2.c();
  if (mpq_all_integers({a1.mpq(), b1.mpq(), c1.mpq(), a2.mpq(), b2.mpq(), c2.mpq()})) {
    Mpz_scratch d, t;
    mpz_mul(d.z, num(a1), num(b2));
    mpz_submul(d.z, num(a2), num(b1));
    if (mpz_sgn(d.z) == 0) {
      // Coincidence ignores orientation: opposite lines coincide as well.
      mpz_mul(t.z, num(a1), num(c2));
      mpz_submul(t.z, num(a2), num(c1));
      if (mpz_sgn(t.z) != 0) return LINES_DISJOINT;
      mpz_mul(t.z, num(b1), num(c2));
      mpz_submul(t.z, num(b2), num(c1));
      return mpz_sgn(t.z) == 0 ? LINES_COINCIDE : LINES_DISJOINT;
    }
    mpz_mul(mpq_numref(x), num(b1), num(c2));
    mpz_submul(mpq_numref(x), num(b2), num(c1));
    mpz_set(mpq_denref(x), d.z);
    mpq_canonicalize(x);
    mpz_mul(mpq_numref(y), num(a2), num(c1));
    mpz_submul(mpq_numref(y), num(a1), num(c2));
    mpz_swap(mpq_denref(y), d.z);
    mpq_canonicalize(y);
    return LINES_CROSS;
  }
  Mpq_scratch d, t, u;
  mpq_mul(d.q, a1.mpq(), b2.mpq());
  mpq_mul(t.q, a2.mpq(), b1.mpq());
  mpq_sub(d.q, d.q, t.q);
  if (mpq_sgn(d.q) == 0) {
    mpq_mul(t.q, a1.mpq(), c2.mpq());
    mpq_mul(u.q, a2.mpq(), c1.mpq());
    if (!mpq_equal(t.q, u.q)) return LINES_DISJOINT;
    mpq_mul(t.q, b1.mpq(), c2.mpq());
    mpq_mul(u.q, b2.mpq(), c1.mpq());
    return mpq_equal(t.q, u.q) ? LINES_COINCIDE : LINES_DISJOINT;
  }
  mpq_mul(t.q, b1.mpq(), c2.mpq());
  mpq_mul(u.q, b2.mpq(), c1.mpq());
  mpq_sub(t.q, t.q, u.q);
  mpq_div(x, t.q, d.q);
  mpq_mul(t.q, a2.mpq(), c1.mpq());
  mpq_mul(u.q, a1.mpq(), c2.mpq());
  mpq_sub(t.q, t.q, u.q);
  mpq_div(y, t.q, d.q);
  return LINES_CROSS;
}
}  // namespace detail

namespace detail {
// The exact comparison of two numbers whose intervals overlap. Equal intervals are
// most often equal numbers (the same intersection coordinate reached twice), which
// equality of the lowest terms tells without cross-multiplying.
inline Comparison_result compare_overlapping(const Gmpq& a, const detail::Interval& ia, const Gmpq& b,
                                             const detail::Interval& ib) {
  if (ia.lo == ib.lo && ia.hi == ib.hi && mpq_equal(a.mpq(), b.mpq())) return EQUAL;
  return mpq_compare(a.mpq(), b.mpq());
}
}  // namespace detail

// compare_x, compare_y: stage 1 (disjoint intervals, or equal doubles), the same crossing
// reached twice, else exact.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_x(const Point_2& p, const Point_2& q) {
  const detail::Filtered_sign r = detail::compare_of(p.x_interval(), q.x_interval());
  if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
  if (p.same_crossing(q)) return EQUAL;
  return detail::compare_overlapping(p.x(), p.x_interval(), q.x(), q.x_interval());
}

template <>
inline Comparison_result Cartesian<Gmpq>::compare_y(const Point_2& p, const Point_2& q) {
  const detail::Filtered_sign r = detail::compare_of(p.y_interval(), q.y_interval());
  if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
  if (p.same_crossing(q)) return EQUAL;
  return detail::compare_overlapping(p.y(), p.y_interval(), q.y(), q.y_interval());
}

// compare_xy: a shared record is EQUAL; then x and y as compare_x and compare_y.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_xy(const Point_2& p, const Point_2& q) {
  if (p.identical(q)) return EQUAL;
  const Comparison_result r = compare_x(p, q);
  return r != EQUAL ? r : compare_y(p, q);
}

// oriented_side: stage 1 by intervals (decides every nonzero sign that the doubles
// can see), stage 2 for integer lines and points, a crossing of l itself, else exact.
template <>
inline Sign Cartesian<Gmpq>::oriented_side(const Line_2& l, const Point_2& p) {
  using namespace detail;
  const unsigned f = l.filter_flags() & p.filter_flags();
  if (f & FILTER_IN_RANGE) {
    const Filtered_sign s =
        sign_of(l.a_interval() * p.x_interval() + l.b_interval() * p.y_interval() + l.c_interval());
    if (s != F_UNCERTAIN) return static_cast<Sign>(s);
    if (f & FILTER_INTEGER) {
      const double t1 = l.a_interval().lo * p.x_interval().lo, t2 = l.b_interval().lo * p.y_interval().lo;
      const double s12 = t1 + t2, v = s12 + l.c_interval().lo;
      if (below_exact_limit(t1) && below_exact_limit(t2) && below_exact_limit(s12) && below_exact_limit(v))
        return v > 0 ? POSITIVE : (v < 0 ? NEGATIVE : ZERO);
    }
  }
  if (p.crossing_on(l)) return ZERO;
  return detail::Exact_predicates::oriented_side(l, p);
}

namespace detail {
// v_i v_j against v_k v_m over the coefficients of two lines (indices as in
// Exact_predicates::Line_pair), by stages 1 and 2, else exact.
class Staged_line_products {
public:
  Staged_line_products(const Cartesian<Gmpq>::Line_2& l1, const Cartesian<Gmpq>::Line_2& l2, bool abs)
      : l{&l1, &l2}, flags(l1.filter_flags() & l2.filter_flags()), by_abs(abs) {}
  Comparison_result operator()(int i, int j, int k, int m) const {
    const detail::Filtered_sign r =
        filtered_compare_products(interval(i), interval(j), interval(k), interval(m), flags, by_abs);
    if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
    const Exact_predicates::Line_pair c(*l[0], *l[1]);
    return Exact_predicates::compare_products(*c.v[i], *c.v[j], *c.v[k], *c.v[m], by_abs);
  }

private:
  // Only the four intervals that a comparison reads are unpacked.
  detail::Interval interval(int i) const {
    const Cartesian<Gmpq>::Line_2& line = *l[i / 3];
    switch (i % 3) {
      case 0: return line.a_interval();
      case 1: return line.b_interval();
      default: return line.c_interval();
    }
  }

  const Cartesian<Gmpq>::Line_2* l[2];
  unsigned flags;
  bool by_abs;
};
}  // namespace detail

// compare_slope: the sign cases read the numbers' signs (no arithmetic); the final
// comparison of |a1*b2| and |a2*b1| by stages 1 and 2, else exact.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_slope(const Line_2& l1, const Line_2& l2) {
  return detail::Exact_predicates::slope_by(l1, l2, detail::Staged_line_products(l1, l2, true));
}

// equal_lines: each product equality by stages 1 and 2 (disjoint intervals tell most
// unequal lines apart at once), else exact.
template <>
inline bool Cartesian<Gmpq>::equal_lines(const Line_2& l1, const Line_2& l2) {
  const detail::Staged_line_products products(l1, l2, false);
  return detail::Exact_predicates::lines_equal_by(
      l1, l2, [&](int i, int j, int k, int m) { return products(i, j, k, m) == EQUAL; });
}

// orientation: stage 1 by Shewchuk's bound when all six coordinates are doubles, by
// intervals otherwise; stage 2 for integer points; else exact.
template <>
inline Orientation Cartesian<Gmpq>::orientation(const Point_2& p, const Point_2& q, const Point_2& r) {
  using namespace detail;
  const unsigned f = p.filter_flags() & q.filter_flags() & r.filter_flags();
  if (f & FILTER_EXACT) {
    const double px = p.x_interval().lo, py = p.y_interval().lo;
    const double dqx = q.x_interval().lo - px, dry = r.y_interval().lo - py;
    const double dqy = q.y_interval().lo - py, drx = r.x_interval().lo - px;
    const double left = dqx * dry, right = dqy * drx, det = left - right;
    const double bound = det2_error_factor * (std::fabs(left) + std::fabs(right));
    if (det > bound) return COUNTERCLOCKWISE;
    if (-det > bound) return CLOCKWISE;
    if ((f & FILTER_INTEGER) && below_exact_limit(dqx) && below_exact_limit(dry) && below_exact_limit(dqy) &&
        below_exact_limit(drx) && below_exact_limit(left) && below_exact_limit(right))
      return left < right ? CLOCKWISE : (right < left ? COUNTERCLOCKWISE : COLLINEAR);
  } else if (f & FILTER_IN_RANGE) {
    const Interval &ipx = p.x_interval(), &ipy = p.y_interval();
    const Filtered_sign s = compare_of((q.x_interval() - ipx) * (r.y_interval() - ipy),
                                       (q.y_interval() - ipy) * (r.x_interval() - ipx));
    if (s != F_UNCERTAIN) return static_cast<Orientation>(s);
  }
  return detail::Exact_predicates::orientation(p, q, r);
}

// construct_line: the same coefficients as the generic formula, computed in scratch
// numbers (integers for integer points).
template <>
inline Cartesian<Gmpq>::Line_2 Cartesian<Gmpq>::construct_line(const Point_2& p, const Point_2& q) {
  const Gmpq &px = p.x(), &py = p.y(), &qx = q.x(), &qy = q.y();
  if (py == qy) {
    switch (compare_x(p, q)) {
      case SMALLER: return Line_2(Gmpq(0), Gmpq(1), -py);
      case LARGER: return Line_2(Gmpq(0), Gmpq(-1), py);
      default: return Line_2(Gmpq(0), Gmpq(0), Gmpq(0));
    }
  }
  if (px == qx) {
    if (compare_y(p, q) == SMALLER) return Line_2(Gmpq(-1), Gmpq(0), px);
    return Line_2(Gmpq(1), Gmpq(0), -px);
  }
  detail::Mpq_scratch a, b, c;
  if (detail::mpq_all_integers({px.mpq(), py.mpq(), qx.mpq(), qy.mpq()})) {
    using detail::num;
    mpz_sub(mpq_numref(a.q), num(py), num(qy));
    mpz_sub(mpq_numref(b.q), num(qx), num(px));
    mpz_mul(mpq_numref(c.q), num(px), mpq_numref(a.q));
    mpz_addmul(mpq_numref(c.q), num(py), mpq_numref(b.q));
    mpz_neg(mpq_numref(c.q), mpq_numref(c.q));
  } else {
    detail::Mpq_scratch t;
    mpq_sub(a.q, py.mpq(), qy.mpq());
    mpq_sub(b.q, qx.mpq(), px.mpq());
    mpq_mul(c.q, px.mpq(), a.q);
    mpq_mul(t.q, py.mpq(), b.q);
    mpq_add(c.q, c.q, t.q);
    mpq_neg(c.q, c.q);
  }
  return Line_2(Gmpq::take(a.q), Gmpq::take(b.q), Gmpq::take(c.q));
}

}  // namespace Ruvex

#endif
