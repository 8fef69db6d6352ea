// Interval and the double stages of the rational kernel's predicates: outward-rounded
// interval arithmetic, the enclosing interval of a GMP rational, and the exactness test
// for integer-valued double computations.
#ifndef RUVEX_KERNEL_DETAIL_INTERVAL_H
#define RUVEX_KERNEL_DETAIL_INTERVAL_H

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Ruvex {
namespace detail {

#if defined(__GNUC__)
#define RUVEX_RARELY(c) __builtin_expect(!!(c), 0)
#else
#define RUVEX_RARELY(c) (c)
#endif

// The neighbouring doubles, by stepping the bit pattern: exact, no rounding-mode
// change, and no branch on the sign, which mixed input would mispredict (x + 0 turns
// -0 into +0, whose step up is the least denormal); +infinity and NaN pass through.
inline double next_up(double x) {
  if (RUVEX_RARELY(!(x < std::numeric_limits<double>::infinity()))) return x;
  const double z = x + 0.0;
  std::uint64_t b;
  std::memcpy(&b, &z, sizeof b);
  const std::uint64_t neg = 0 - (b >> 63);  // all ones for a negative x
  b += (1u ^ neg) - neg;                    // +1, or -1 towards zero for a negative x
  double up;
  std::memcpy(&up, &b, sizeof b);
  return up;
}
inline double next_down(double x) { return -next_up(-x); }

// A closed interval [lo, hi] that holds an exact value. Every operation rounds to
// nearest and then steps one double outwards, so the result holds the exact result
// of the operation on any values of the operands; the caller keeps magnitudes far from
// overflow, so no infinity or NaN arises (underflow needs no care: the outward step
// covers it).
struct Interval {
  double lo, hi;
  bool is_point() const { return lo == hi; }
};

inline Interval operator+(const Interval& a, const Interval& b) {
  return {next_down(a.lo + b.lo), next_up(a.hi + b.hi)};
}
inline Interval operator-(const Interval& a, const Interval& b) {
  return {next_down(a.lo - b.hi), next_up(a.hi - b.lo)};
}
inline Interval operator-(const Interval& a) { return {-a.hi, -a.lo}; }
inline Interval operator*(const Interval& a, const Interval& b) {
  if (a.is_point() && b.is_point()) {
    const double p = a.lo * b.lo;
    return {next_down(p), next_up(p)};
  }
  const double p1 = a.lo * b.lo, p2 = a.lo * b.hi, p3 = a.hi * b.lo, p4 = a.hi * b.hi;
  double lo = p1, hi = p1;
  if (p2 < lo) lo = p2;
  if (p3 < lo) lo = p3;
  if (p4 < lo) lo = p4;
  if (p2 > hi) hi = p2;
  if (p3 > hi) hi = p3;
  if (p4 > hi) hi = p4;
  return {next_down(lo), next_up(hi)};
}
// a / b for b.lo > 0.
inline Interval divide_positive(const Interval& a, const Interval& b) {
  const double q1 = a.lo / b.lo, q2 = a.lo / b.hi, q3 = a.hi / b.lo, q4 = a.hi / b.hi;
  return {next_down(std::fmin(std::fmin(q1, q2), std::fmin(q3, q4))),
          next_up(std::fmax(std::fmax(q1, q2), std::fmax(q3, q4)))};
}
inline Interval abs(const Interval& a) {
  if (a.lo >= 0) return a;
  if (a.hi <= 0) return -a;
  return {0, -a.lo > a.hi ? -a.lo : a.hi};
}

// A kept interval packed into its lower end and a two-bit width code: every interval
// that the conversions below and to_interval make is a double or two neighbouring
// doubles, so the upper end is implied; the code for an upper end +infinity only keeps
// the packing sound for any other interval. Unpacking runs in every filtered predicate,
// so it takes no branch: the codes read as two-bit signed numbers are the step from
// lo's bit pattern to hi's (0; +1, the next double up of a positive lo; -1, that of a
// negative one), and a pair gets a step code only when that step gives back its upper
// end exactly.
enum Interval_width : unsigned {
  WIDTH_POINT = 0u,
  WIDTH_STEP_UP = 1u,
  WIDTH_UNBOUNDED = 2u,
  WIDTH_STEP_DOWN = 3u,
  WIDTH_MASK = 3u
};
inline double bits_stepped(double x, std::int64_t step) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b += static_cast<std::uint64_t>(step);
  std::memcpy(&x, &b, sizeof b);
  return x;
}
inline unsigned width_of(const Interval& i) {
  if (i.hi == i.lo) return WIDTH_POINT;
  if (i.hi == bits_stepped(i.lo, 1)) return WIDTH_STEP_UP;
  if (i.hi == bits_stepped(i.lo, -1)) return WIDTH_STEP_DOWN;
  return WIDTH_UNBOUNDED;
}
inline Interval unpack_interval(double lo, unsigned width) {
  const std::int64_t step = std::int64_t(width & 1u) - std::int64_t(width & 2u);  // 0, 1, -2 or -1
  const double hi = bits_stepped(lo, step);
  return {lo, width == WIDTH_UNBOUNDED ? std::numeric_limits<double>::infinity() : hi};
}

// The sign when the interval excludes 0 or is the point 0; Uncertain otherwise.
enum Filtered_sign { F_NEGATIVE = -1, F_ZERO = 0, F_POSITIVE = 1, F_UNCERTAIN = 2 };
inline Filtered_sign sign_of(const Interval& a) {
  if (a.lo > 0) return F_POSITIVE;
  if (a.hi < 0) return F_NEGATIVE;
  if (a.lo == 0 && a.hi == 0) return F_ZERO;
  return F_UNCERTAIN;
}
// a against b when their intervals decide it.
inline Filtered_sign compare_of(const Interval& a, const Interval& b) {
  if (a.hi < b.lo) return F_NEGATIVE;
  if (a.lo > b.hi) return F_POSITIVE;
  if (a.is_point() && b.is_point()) return F_ZERO;  // then a.lo == b.lo
  return F_UNCERTAIN;
}

// What a record's numbers allow its predicates to do in doubles.
enum Filter_flags : unsigned {
  // Every interval is finite and small enough that the kernel's polynomials (degree
  // at most 4 in these numbers) cannot overflow, and nonzero values are large enough
  // that the products of Shewchuk's bound cannot underflow. Each interval is then a
  // double or two neighbouring doubles, so its lower end lo is nonzero exactly when
  // the value is, has its sign, and is within 2^-52 |lo| of it.
  FILTER_IN_RANGE = 1u,
  // Every number is a double (its interval is a point).
  FILTER_EXACT = 2u,
  // Every number is an integer that is a double.
  FILTER_INTEGER = 4u
};

// Magnitude limits of FILTER_IN_RANGE, as binary exponents.
const long filter_max_exponent = 200;

// The enclosing interval of q: the two neighbouring doubles around q, or the point q
// when q is a double. in_range reports whether |q| lies in the filter range
// (0, or between 2^-max_exp and 2^max_exp); out of range the interval is left to the
// caller (who takes it from MPFR), and false is returned.
struct Rational_interval {
  Interval i;
  bool in_range;
  bool exact;
  bool integer;
};
inline Rational_interval rational_interval(mpq_srcptr q, long max_exp = filter_max_exponent) {
  mpz_srcptr num = mpq_numref(q), den = mpq_denref(q);
  if (mpz_sgn(num) == 0) return {{0, 0}, true, true, true};
  const long nbits = static_cast<long>(mpz_sizeinbase(num, 2));
  const bool den_one = mpz_cmp_ui(den, 1) == 0;
  if (den_one && nbits <= 53) {
    const double d = mpz_get_d(num);  // exact: at most 53 bits
    return {{d, d}, nbits <= max_exp, true, true};
  }
  const long dbits = den_one ? 1 : static_cast<long>(mpz_sizeinbase(den, 2));
  const long e = nbits - dbits;  // 2^(e-1) < |q| < 2^(e+1)
  if (e > max_exp - 2 || e < 2 - max_exp) return {{0, 0}, false, false, false};
  // A double is m * 2^k with m odd of at most 53 bits; in lowest terms that is an
  // integer of at most 53 significant bits, or an odd numerator of at most 53 bits
  // over a power of two.
  bool exact;
  if (den_one)
    exact = nbits - static_cast<long>(mpz_scan1(num, 0)) <= 53;
  else
    exact = nbits <= 53 && static_cast<long>(mpz_scan1(den, 0)) == dbits - 1;
  // mpz_get_d and mpq_get_d truncate towards zero; a double over a power of two
  // is its numerator scaled, exactly (the range keeps it normal).
  const double d = den_one ? mpz_get_d(num) : exact ? std::ldexp(mpz_get_d(num), static_cast<int>(1 - dbits))
                                                    : mpq_get_d(q);
  if (exact) return {{d, d}, true, true, den_one};
  if (d > 0) return {{d, next_up(d)}, true, false, false};
  return {{next_down(d), d}, true, false, false};
}

// Integer-valued doubles: a sum, difference or product of integer-valued doubles
// whose computed magnitude is below 2^53 was computed exactly (rounding is monotone,
// so a true magnitude of 2^53 or more never rounds below 2^53).
const double exact_integer_limit = 9007199254740992.0;  // 2^53
inline bool below_exact_limit(double v) { return v < exact_integer_limit && -v < exact_integer_limit; }
// The same for several values at once, by their largest magnitude: one branch.
inline double largest_magnitude(double v) { return std::fabs(v); }
template <class... More>
inline double largest_magnitude(double v, More... more) {
  const double a = std::fabs(v), m = largest_magnitude(more...);
  return a > m ? a : m;
}
template <class... More>
inline bool all_below_exact_limit(double v, More... more) {
  return largest_magnitude(v, more...) < exact_integer_limit;
}

// Shewchuk's bound for the 2x2 determinant ad - bc of doubles (his ccwerrboundA):
// when |fl(ad - bc)| exceeds it, the computed sign is the exact sign, provided no
// product underflowed or overflowed (FILTER_IN_RANGE guarantees that).
const double unit_roundoff = 1.1102230246251565e-16;  // 2^-53
const double det2_error_factor = (3.0 + 16.0 * unit_roundoff) * unit_roundoff;

// The double stage on the lower ends of in-range intervals, each within
// lower_end_error |lo| of its value. (u = 2^-53; each rounded operation is within
// u |result| of its exact result.)
const double lower_end_error = 2.0 * unit_roundoff;
// A bound computed in doubles from nonnegative terms, at most ten operations deep,
// is at least (1 - u)^10 of its exact value; this factor makes up for that.
const double bound_rounding_margin = 1.0 + 0x1p-40;
// a*x + b*y + c, computed as (a x + b y) + c from the lower ends: within
// 7 u (|a x| + |b y|) + 3 u |c| of its value to first order, and within
// 3 u (|a x| + |b y|) + u |c| when every number is a double; a computed sum beyond
// the factor below times (|a x| + |b y| + |c|) has the value's sign, the spare u
// covering the higher orders and the bound's own rounding.
const double sum3_inexact_factor = 8.0 * unit_roundoff;
const double sum3_exact_factor = 4.0 * unit_roundoff;
// a*b - c*d, or |a*b| - |c*d|, from the lower ends: within 5 u (|a b| + |c d|) to
// first order, plus u of the computed difference; one beyond 6 u (|a b| + |c d|) has
// the value's sign.
const double products_inexact_factor = 6.0 * unit_roundoff;

}  // namespace detail
}  // namespace Ruvex

#endif
