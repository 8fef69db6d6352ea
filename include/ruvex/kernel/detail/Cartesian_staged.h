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
//   1. doubles: the kept intervals of the coordinates (or coefficients) compared
//      directly; or the polynomial computed once on their lower ends and its sign
//      taken where it exceeds a bound on the distance to the exact value (Shewchuk's
//      for orientation when every input is a double; see Interval.h). The bounds
//      need FILTER_IN_RANGE on every input record (lower ends near their values, no
//      overflow, no underflow); the width codes are never unpacked for them.
//   2. integer doubles: where every input is an integer that is a double and every
//      intermediate value stays below 2^53, the plain double computation is exact and
//      decides ties (zero) too.
//   3. exact: GMP integers when every input is an integer, GMP rationals otherwise,
//      on scratch numbers (no new handles). detail::Exact_predicates is this stage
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
    return slope_by([&](int i) { return mpq_sgn(c.v[i]->mpq()); },
                    [&](int i, int j, int k, int m) {
                      return compare_products(*c.v[i], *c.v[j], *c.v[k], *c.v[m], true);
                    });
  }
  static bool equal_lines(const K::Line_2& l1, const K::Line_2& l2) {
    const Line_pair c(l1, l2);
    return lines_equal_by([&](int i) { return mpq_sgn(c.v[i]->mpq()); },
                          [&](int i, int j, int k, int m) {
                            return compare_products(*c.v[i], *c.v[j], *c.v[k], *c.v[m], false) == EQUAL;
                          });
  }

  // The slope comparison's sign cases; sign(i) is the sign of v_i, abs_cmp(i, j, k, m)
  // compares |v_i v_j| with |v_k v_m| (indices as in Line_pair).
  template <class Sign_of, class Abs_compare>
  static Comparison_result slope_by(Sign_of sign, Abs_compare abs_cmp) {
    const int sa1 = sign(A1), sb1 = sign(B1);
    const int sa2 = sign(A2), sb2 = sign(B2);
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
  // Line equality's cases; sign as above, eq(i, j, k, m) tells whether v_i v_j equals
  // v_k v_m.
  template <class Sign_of, class Products_equal>
  static bool lines_equal_by(Sign_of sign, Products_equal eq) {
    if (!eq(A1, B2, A2, B1)) return false;
    const int sa1 = sign(A1);
    if (sa1 != 0) return sa1 == sign(A2) && eq(A1, C2, A2, C1);
    return sign(B1) == sign(B2) && eq(B1, C2, B2, C1);
  }
};

// The double stages of a*b against c*d (by value or by magnitude), on the lower ends
// of the numbers' kept intervals; F_UNCERTAIN when they cannot tell.
inline Filtered_sign filtered_compare_products(double a, double b, double c, double d, unsigned flags,
                                               bool by_abs) {
  if (!(flags & FILTER_IN_RANGE)) return F_UNCERTAIN;
  const double s = a * b, t = c * d;
  const double x = by_abs ? std::fabs(s) : s, y = by_abs ? std::fabs(t) : t, diff = x - y;
  const double bound = products_inexact_factor * (std::fabs(s) + std::fabs(t));
  if (diff > bound) return F_POSITIVE;
  if (-diff > bound) return F_NEGATIVE;
  if (!(flags & FILTER_INTEGER) || !all_below_exact_limit(s, t)) return F_UNCERTAIN;
  return x < y ? F_NEGATIVE : (y < x ? F_POSITIVE : F_ZERO);
}

// sign(a*x + b*y + c) for a line and a point whose flags f include FILTER_IN_RANGE, on
// the lower ends of the kept intervals: by the error bound of the sum, then exactly
// for integers below 2^53; F_UNCERTAIN when neither tells.
inline Filtered_sign filtered_side(const Cartesian<Gmpq>::Line_2& l, const Cartesian<Gmpq>::Point_2& p,
                                   unsigned f) {
  const double a = l.a_interval().lo, b = l.b_interval().lo, c = l.c_interval().lo;
  const double t1 = a * p.x_interval().lo, t2 = b * p.y_interval().lo, s12 = t1 + t2, v = s12 + c;
  const double factor = (f & FILTER_EXACT) ? sum3_exact_factor : sum3_inexact_factor;
  const double bound = factor * (std::fabs(t1) + std::fabs(t2) + std::fabs(c));
  // One branch, almost always taken, then the sign without one: random sides do not
  // mispredict.
  const bool above = v > bound, below = -v > bound;
  if (above | below) return above ? F_POSITIVE : F_NEGATIVE;
  if ((f & FILTER_INTEGER) && all_below_exact_limit(t1, t2, s12, v))
    return v > 0 ? F_POSITIVE : (v < 0 ? F_NEGATIVE : F_ZERO);
  return F_UNCERTAIN;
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

// compare_x, compare_y: stage 1 (disjoint intervals, equal doubles, or a double against a
// number that is none), the same crossing reached twice, two crossings by their fractions in
// doubles, else exact.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_x(const Point_2& p, const Point_2& q) {
  const detail::Filtered_sign r = detail::compare_kept(p.x_interval(), q.x_interval());
  if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
  if (p.same_crossing(q)) return EQUAL;
  const detail::Filtered_sign c = p.compare_crossing(q, 0);
  if (c != detail::F_UNCERTAIN) return static_cast<Comparison_result>(c);
  return detail::compare_overlapping(p.x(), p.x_interval(), q.x(), q.x_interval());
}

template <>
inline Comparison_result Cartesian<Gmpq>::compare_y(const Point_2& p, const Point_2& q) {
  const detail::Filtered_sign r = detail::compare_kept(p.y_interval(), q.y_interval());
  if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
  if (p.same_crossing(q)) return EQUAL;
  const detail::Filtered_sign c = p.compare_crossing(q, 1);
  if (c != detail::F_UNCERTAIN) return static_cast<Comparison_result>(c);
  return detail::compare_overlapping(p.y(), p.y_interval(), q.y(), q.y_interval());
}

// compare_xy: a shared record is EQUAL; then x and y as compare_x and compare_y.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_xy(const Point_2& p, const Point_2& q) {
  if (p.identical(q)) return EQUAL;
  const Comparison_result r = compare_x(p, q);
  return r != EQUAL ? r : compare_y(p, q);
}

// oriented_side: stages 1 and 2 by filtered_side, a crossing of l itself, else exact.
template <>
inline Sign Cartesian<Gmpq>::oriented_side(const Line_2& l, const Point_2& p) {
  using namespace detail;
  const unsigned f = l.filter_flags() & p.filter_flags();
  if (f & FILTER_IN_RANGE) {
    const Filtered_sign s = filtered_side(l, p, f);
    if (s != F_UNCERTAIN) return static_cast<Sign>(s);
  }
  if (p.crossing_on(l)) return ZERO;
  return detail::Exact_predicates::oriented_side(l, p);
}

// compare_y_at_x: sign(b) turns the side into above or below; in range b's lower end
// has b's sign, so the numbers are read only when the doubles cannot tell.
template <>
inline Comparison_result Cartesian<Gmpq>::compare_y_at_x(const Point_2& p, const Line_2& l) {
  using namespace detail;
  const unsigned f = l.filter_flags() & p.filter_flags();
  int sb;
  if (f & FILTER_IN_RANGE) {
    const double b = l.b_interval().lo;
    if (b == 0) return EQUAL;
    const Filtered_sign s = filtered_side(l, p, f);
    if (s != F_UNCERTAIN) return static_cast<Comparison_result>(b > 0 ? int(s) : -int(s));
    sb = b > 0 ? 1 : -1;
  } else {
    sb = mpq_sgn(l.b().mpq());
    if (sb == 0) return EQUAL;
  }
  return static_cast<Comparison_result>(sb * oriented_side(l, p));
}

namespace detail {
// v_i v_j against v_k v_m over the coefficients of two lines (indices as in
// Exact_predicates::Line_pair), by stages 1 and 2, else exact.
class Staged_line_products {
public:
  Staged_line_products(const Cartesian<Gmpq>::Line_2& l1, const Cartesian<Gmpq>::Line_2& l2, bool abs)
      : l{&l1, &l2}, flags(l1.filter_flags() & l2.filter_flags()), by_abs(abs) {}
  Comparison_result operator()(int i, int j, int k, int m) const {
    const detail::Filtered_sign r = filtered_compare_products(lo(i), lo(j), lo(k), lo(m), flags, by_abs);
    if (r != detail::F_UNCERTAIN) return static_cast<Comparison_result>(r);
    return Exact_predicates::compare_products(number(i), number(j), number(k), number(m), by_abs);
  }
  // In range a lower end has its number's sign.
  int sign(int i) const {
    if (!(flags & FILTER_IN_RANGE)) return mpq_sgn(number(i).mpq());
    const double v = lo(i);
    return (v > 0) - (v < 0);
  }

private:
  // Only the lower ends are read, of the numbers a comparison needs.
  double lo(int i) const {
    const Cartesian<Gmpq>::Line_2& line = *l[i / 3];
    switch (i % 3) {
      case 0: return line.a_interval().lo;
      case 1: return line.b_interval().lo;
      default: return line.c_interval().lo;
    }
  }
  const Gmpq& number(int i) const {
    const Cartesian<Gmpq>::Line_2& line = *l[i / 3];
    switch (i % 3) {
      case 0: return line.a();
      case 1: return line.b();
      default: return line.c();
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
  const detail::Staged_line_products products(l1, l2, true);
  return detail::Exact_predicates::slope_by([&](int i) { return products.sign(i); }, products);
}

// equal_lines: each product equality by stages 1 and 2 (the bound tells most unequal
// lines apart at once), else exact.
template <>
inline bool Cartesian<Gmpq>::equal_lines(const Line_2& l1, const Line_2& l2) {
  const detail::Staged_line_products products(l1, l2, false);
  return detail::Exact_predicates::lines_equal_by([&](int i) { return products.sign(i); },
                                                  [&](int i, int j, int k, int m) {
                                                    return products(i, j, k, m) == EQUAL;
                                                  });
}

namespace detail {
// Stages 1 and 2 of orientation on doubles (the lower ends of kept intervals): 1 for a left turn,
// -1 for a right turn, 0 for collinear points, 2 where only the numbers can tell. Stage 1 is
// Shewchuk's bound when all six coordinates are doubles exactly (exact), a bound that follows each
// lower end's distance to its value through the determinant otherwise; stage 2 decides integer
// points (integer) whose products stay below 2^53. The coordinates must be in the filters' range.
RUVEX_FILTER_INLINE int orientation_on_doubles(double px, double py, double qx, double qy, double rx, double ry,
                                               bool exact, bool integer) {
  const double dqx = qx - px, dry = ry - py, dqy = qy - py, drx = rx - px;
  const double left = dqx * dry, right = dqy * drx, det = left - right;
  double bound;
  if (exact) {
    bound = det2_error_factor * (std::fabs(left) + std::fabs(right));
  } else {
    // Each difference is within e of its computed value, each product within
    // |x| e_y + |y| e_x + e_x e_y + u |xy| of its own.
    const double apx = std::fabs(px), apy = std::fabs(py);
    const double adqx = std::fabs(dqx), adry = std::fabs(dry), adqy = std::fabs(dqy), adrx = std::fabs(drx);
    const double eqx = lower_end_error * (std::fabs(qx) + apx) + unit_roundoff * adqx;
    const double ery = lower_end_error * (std::fabs(ry) + apy) + unit_roundoff * adry;
    const double eqy = lower_end_error * (std::fabs(qy) + apy) + unit_roundoff * adqy;
    const double erx = lower_end_error * (std::fabs(rx) + apx) + unit_roundoff * adrx;
    const double el = (adqx * ery + adry * eqx + eqx * ery) + unit_roundoff * std::fabs(left);
    const double er = (adqy * erx + adrx * eqy + eqy * erx) + unit_roundoff * std::fabs(right);
    bound = ((el + er) + unit_roundoff * std::fabs(det)) * bound_rounding_margin;
  }
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (integer && all_below_exact_limit(dqx, dry, dqy, drx, left, right)) return left < right ? -1 : (right < left ? 1 : 0);
  return 2;
}
}  // namespace detail

// orientation: stages 1 and 2 on the lower ends of the kept intervals; else exact.
template <>
inline Orientation Cartesian<Gmpq>::orientation(const Point_2& p, const Point_2& q, const Point_2& r) {
  using namespace detail;
  const unsigned f = p.filter_flags() & q.filter_flags() & r.filter_flags();
  if (f & FILTER_IN_RANGE) {
    const int o = orientation_on_doubles(p.x_interval().lo, p.y_interval().lo, q.x_interval().lo, q.y_interval().lo,
                                         r.x_interval().lo, r.y_interval().lo, (f & FILTER_EXACT) != 0,
                                         (f & FILTER_INTEGER) != 0);
    if (o != 2) return o > 0 ? COUNTERCLOCKWISE : (o < 0 ? CLOCKWISE : COLLINEAR);
  }
  return detail::Exact_predicates::orientation(p, q, r);
}

namespace detail {
// The generic formula's coefficients for integer points whose products stay below 2^53,
// in doubles (exact there); false for any other points.
inline bool integer_line_coefficients(const Cartesian<Gmpq>::Point_2& p, const Cartesian<Gmpq>::Point_2& q,
                                      double& a, double& b, double& c) {
  if (!(p.filter_flags() & q.filter_flags() & FILTER_INTEGER)) return false;
  const double px = p.x_interval().lo, py = p.y_interval().lo, qx = q.x_interval().lo, qy = q.y_interval().lo;
  a = py - qy;
  b = qx - px;
  const double t = px * a, u = py * b, s = t + u;
  c = -s;
  return all_below_exact_limit(a, b, t, u, s);
}
inline Gmpq integer_of(double v) { return Gmpq(static_cast<long>(v)); }
// A coordinate, negated or not, as a line's coefficient; one that is a double is taken
// from it, which leaves a lazy point's coordinates unmade.
inline Gmpq coefficient_of(const Interval& i, const Gmpq& (*read)(const Cartesian<Gmpq>::Point_2&),
                           const Cartesian<Gmpq>::Point_2& p, bool negate) {
  if (i.is_point()) return rational_of_double(negate ? -i.lo : i.lo);
  return negate ? -read(p) : read(p);
}
inline const Gmpq& x_of(const Cartesian<Gmpq>::Point_2& p) { return p.x(); }
inline const Gmpq& y_of(const Cartesian<Gmpq>::Point_2& p) { return p.y(); }
}  // namespace detail

// construct_line: the same coefficients as the generic formula, computed in doubles where
// they are exact there, else in scratch numbers (integers for integer points).
template <>
inline Cartesian<Gmpq>::Line_2 Cartesian<Gmpq>::construct_line(const Point_2& p, const Point_2& q) {
  const Comparison_result cy = compare_y(p, q);
  if (cy == EQUAL) {
    switch (compare_x(p, q)) {
      case SMALLER: return Line_2(Gmpq(0), Gmpq(1), detail::coefficient_of(p.y_interval(), detail::y_of, p, true));
      case LARGER: return Line_2(Gmpq(0), Gmpq(-1), detail::coefficient_of(p.y_interval(), detail::y_of, p, false));
      default: return Line_2(Gmpq(0), Gmpq(0), Gmpq(0));
    }
  }
  if (compare_x(p, q) == EQUAL) {
    if (cy == SMALLER) return Line_2(Gmpq(-1), Gmpq(0), detail::coefficient_of(p.x_interval(), detail::x_of, p, false));
    return Line_2(Gmpq(1), Gmpq(0), detail::coefficient_of(p.x_interval(), detail::x_of, p, true));
  }
  double da, db, dc;
  if (detail::integer_line_coefficients(p, q, da, db, dc))
    return Line_2(detail::integer_of(da), detail::integer_of(db), detail::integer_of(dc));
  const Gmpq &px = p.x(), &py = p.y(), &qx = q.x(), &qy = q.y();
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
