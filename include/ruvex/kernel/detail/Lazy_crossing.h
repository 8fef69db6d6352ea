// Lazy crossings of rational lines: the point's tight intervals from doubles, its exact coordinates on first read.
#ifndef RUVEX_KERNEL_DETAIL_LAZY_CROSSING_H
#define RUVEX_KERNEL_DETAIL_LAZY_CROSSING_H

#include <cmath>
#include <memory>

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/kernel/detail/Cartesian_staged.h>
#include <ruvex/kernel/detail/Interval.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/detail/Small_pool.h>

namespace Ruvex {
namespace detail {

// The lines a lazy point is the crossing of; the point's record owns this block.
struct Crossing_lines {
  Cartesian<Gmpq>::Line_2 l1, l2;
  RUVEX_SMALL_POOL_OPERATORS
};

static_assert(sizeof(Point_fields<Gmpq>) == 40, "a rational point's record, count included, stays 40 bytes");

inline Point_fields<Gmpq>::~Point_fields() {
  if (is_lazy()) {
    delete lazy.exact.load(std::memory_order_acquire);
    delete lazy.lines;
  } else {
    own.~Own();
  }
}

inline const Exact_coordinates& Point_fields<Gmpq>::make_exact() const {
  // Only the lines' records are read (no count changes), so any thread may do this.
  const Exact_coordinates* mine;
  if (lazy.lines) {
    Mpq_scratch xq, yq;
    intersect_lines(lazy.lines->l1, lazy.lines->l2, xq.q, yq.q);
    mine = new Exact_coordinates{Gmpq::take(xq.q), Gmpq::take(yq.q)};
  } else {
    mine = new Exact_coordinates{rational_of_double(xlo), rational_of_double(ylo)};
  }
  const Exact_coordinates* first = nullptr;
  if (lazy.exact.compare_exchange_strong(first, mine, std::memory_order_acq_rel, std::memory_order_acquire))
    return *mine;
  delete mine;  // another thread was first; its equal numbers stay
  return *first;
}

inline bool same_crossing(const Point_fields<Gmpq>& f, const Point_fields<Gmpq>& g) {
  if (!f.is_crossing() || !g.is_crossing()) return false;
  const Crossing_lines &a = *f.lazy.lines, &b = *g.lazy.lines;
  return (a.l1.identical(b.l1) && a.l2.identical(b.l2)) || (a.l1.identical(b.l2) && a.l2.identical(b.l1));
}
inline bool crossing_on(const Point_fields<Gmpq>& f, const Cartesian<Gmpq>::Line_2& l) {
  return f.is_crossing() && (f.lazy.lines->l1.identical(l) || f.lazy.lines->l2.identical(l));
}

// The rounding error of the product p = fl(a * b): a * b == p + error exactly (no
// overflow or underflow assumed).
inline double product_error(double a, double b, double p) {
#ifdef __FMA__
  return std::fma(a, b, -p);
#else
  // Dekker's split into halves of at most 26 bits, whose products are exact.
  const double split = 134217729.0;  // 2^27 + 1
  const double ca = split * a, ah = ca - (ca - a), al = a - ah;
  const double cb = split * b, bh = cb - (cb - b), bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
#endif
}

// A crossing's coordinate (axis 0 for x, 1 for y) as n / d with d > 0, both integer
// doubles below 2^53, as the lazy construction computes them; false where the doubles
// cannot hold them exactly.
inline bool crossing_fraction(const Crossing_lines& c, int axis, double& n, double& d) {
  if (!(c.l1.filter_flags() & c.l2.filter_flags() & FILTER_INTEGER)) return false;
  const double a1 = c.l1.a_interval().lo, b1 = c.l1.b_interval().lo, c1 = c.l1.c_interval().lo;
  const double a2 = c.l2.a_interval().lo, b2 = c.l2.b_interval().lo, c2 = c.l2.c_interval().lo;
  const double t1 = a1 * b2, t2 = a2 * b1;
  const double u1 = axis == 0 ? b1 * c2 : a2 * c1, u2 = axis == 0 ? b2 * c1 : a1 * c2;
  d = t1 - t2;
  n = u1 - u2;
  if (!all_below_exact_limit(t1, t2, u1, u2, d, n) || d == 0) return false;
  if (d < 0) {
    d = -d;
    n = -n;
  }
  return true;
}

inline Filtered_sign compare_crossings(const Point_fields<Gmpq>& f, const Point_fields<Gmpq>& g, int axis) {
  double n1, d1, n2, d2;
  if (!f.is_crossing() || !g.is_crossing() || !crossing_fraction(*f.lazy.lines, axis, n1, d1) ||
      !crossing_fraction(*g.lazy.lines, axis, n2, d2))
    return F_UNCERTAIN;
  // n1 d2 against n2 d1, each product exactly as its rounded value and its error: rounding
  // is monotone, so the rounded values order the products unless they are equal.
  const double p1 = n1 * d2, p2 = n2 * d1;
  if (p1 != p2) return p1 < p2 ? F_NEGATIVE : F_POSITIVE;
  const double e1 = product_error(n1, d2, p1), e2 = product_error(n2, d1, p2);
  return e1 < e2 ? F_NEGATIVE : (e2 < e1 ? F_POSITIVE : F_ZERO);
}

// The enclosing interval of n / d for integer doubles n and d != 0 below 2^53 in
// magnitude: the quotient when it is a double, else its two neighbouring doubles,
// as rational_interval makes them. The rounded quotient q leaves a remainder n - q*d
// that the product's error term gives exactly (n - fl(q*d) is exact, the two being
// within a factor 2), and its sign tells on which side of q the value lies.
inline Rational_interval quotient_interval(double n, double d) {
  if (n == 0) return {{0, 0}, true, true, true};
  const double q = n / d;
  const double p = q * d;
  const double r = (n - p) - product_error(q, d, p);
  if (r == 0) return {{q, q}, true, true, std::trunc(q) == q};
  if ((r > 0) == (d > 0)) return {{q, next_up(q)}, true, false, false};
  return {{next_down(q), q}, true, false, false};
}

// The crossing of two lines whose coefficients are integer doubles and whose
// determinants stay below 2^53, as a lazy point; crosses() is false for any other
// pair (parallel ones too), which the exact construction then handles. The values are
// those of intersect_lines: x = (b1 c2 - b2 c1) / d, y = (a2 c1 - a1 c2) / d with
// d = a1 b2 - a2 b1, each computed exactly in doubles.
class Lazy_crossing {
public:
  typedef Cartesian<Gmpq>::Line_2 Line_2;
  typedef Cartesian<Gmpq>::Point_2 Point_2;

  Lazy_crossing(const Line_2& l1, const Line_2& l2) : lines{&l1, &l2}, ok(false) {
    if (!(l1.filter_flags() & l2.filter_flags() & FILTER_INTEGER)) return;
    const double a1 = l1.a_interval().lo, b1 = l1.b_interval().lo, c1 = l1.c_interval().lo;
    const double a2 = l2.a_interval().lo, b2 = l2.b_interval().lo, c2 = l2.c_interval().lo;
    const double t1 = a1 * b2, t2 = a2 * b1, u1 = b1 * c2, u2 = b2 * c1, v1 = a2 * c1, v2 = a1 * c2;
    const double d = t1 - t2, nx = u1 - u2, ny = v1 - v2;
    if (!(below_exact_limit(t1) && below_exact_limit(t2) && below_exact_limit(u1) && below_exact_limit(u2) &&
          below_exact_limit(v1) && below_exact_limit(v2) && below_exact_limit(d) && below_exact_limit(nx) &&
          below_exact_limit(ny)))
      return;
    if (d == 0) return;
    rx = quotient_interval(nx, d);
    ry = quotient_interval(ny, d);
    ok = true;
  }
  bool crosses() const { return ok; }
  // For crosses(): the point, sharing both lines' records.
  Point_2 point() const {
    std::unique_ptr<Crossing_lines> owned(new Crossing_lines{*lines[0], *lines[1]});
    Point_2 p(Fields_tag(), owned.get(), rx, ry);
    owned.release();  // the record owns it now
    return p;
  }

private:
  const Line_2* lines[2];
  Rational_interval rx, ry;
  bool ok;
};

}  // namespace detail

// intersection: a lazy point where the doubles allow it, else exact, on scratch
// numbers (only the point's coordinates are new).
template <>
inline Object Cartesian<Gmpq>::intersection(const Line_2& l1, const Line_2& l2) {
  const detail::Lazy_crossing lazy(l1, l2);
  if (lazy.crosses()) return make_object(lazy.point());
  detail::Mpq_scratch x, y;
  switch (detail::intersect_lines(l1, l2, x.q, y.q)) {
    case detail::LINES_CROSS: return make_object(Point_2(Gmpq::take(x.q), Gmpq::take(y.q)));
    case detail::LINES_COINCIDE: return make_object(l1);
    default: return Object();
  }
}

}  // namespace Ruvex

#endif
