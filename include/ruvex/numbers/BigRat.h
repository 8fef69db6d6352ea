// BigRat: an exact rational number as a counted handle over a GMP rational.
#ifndef RUVEX_NUMBERS_BIGRAT_H
#define RUVEX_NUMBERS_BIGRAT_H

#include <gmpxx.h>

#include <iosfwd>
#include <string>
#include <utility>

#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/detail/Counted.h>

namespace Ruvex {

class BigRat {
public:
  BigRat() : v() {}
  BigRat(int i) : v(std::in_place, static_cast<long>(i)) {}
  BigRat(long i) : v(std::in_place, i) {}
  BigRat(long long i) : v(std::in_place, static_cast<long>(i)) {}
  BigRat(const BigInt& i) : v(std::in_place, mpq_class(i.mpz())) {}
  // num / den in lowest terms; throws std::domain_error when den is 0.
  BigRat(const BigInt& num, const BigInt& den);
  // The exact value of d (0.1 is not 1/10); throws std::domain_error for infinity and NaN.
  explicit BigRat(double d);
  // Takes a canonical value (lowest terms, positive denominator).
  explicit BigRat(const mpq_class& q) : v(std::in_place, q) {}
  explicit BigRat(mpq_class&& q) : v(std::in_place, std::move(q)) {}
  explicit BigRat(const Gmpq& q) : v(std::in_place, mpq_class(q.mpq())) {}
  // "[sign]digits[/digits]", or a decimal "[sign]digits[.digits][e[sign]digits]" read
  // exactly ("0.6" is 3/5); throws std::invalid_argument or, for a zero denominator,
  // std::domain_error.
  explicit BigRat(const std::string& text);

  BigInt numerator() const { return BigInt(mpq().get_num()); }
  BigInt denominator() const { return BigInt(mpq().get_den()); }
  const mpq_class& mpq() const { return v.get(); }
  mpq_srcptr get_mp() const { return v.get().get_mpq_t(); }
  unsigned int refs() const { return v.refs(); }
  bool identical(const BigRat& b) const { return v.identical(b.v); }
  bool is_integer() const { return mpz_cmp_ui(mpq_denref(get_mp()), 1) == 0; }

  BigRat operator-() const { return BigRat(mpq_class(-mpq())); }
  BigRat& operator+=(const BigRat& b) { return *this = BigRat(mpq_class(mpq() + b.mpq())); }
  BigRat& operator-=(const BigRat& b) { return *this = BigRat(mpq_class(mpq() - b.mpq())); }
  BigRat& operator*=(const BigRat& b) { return *this = BigRat(mpq_class(mpq() * b.mpq())); }
  // Throws std::domain_error on division by zero.
  BigRat& operator/=(const BigRat& b);

private:
  detail::Counted<mpq_class> v;
};

inline BigRat operator+(const BigRat& a, const BigRat& b) { return BigRat(mpq_class(a.mpq() + b.mpq())); }
inline BigRat operator-(const BigRat& a, const BigRat& b) { return BigRat(mpq_class(a.mpq() - b.mpq())); }
inline BigRat operator*(const BigRat& a, const BigRat& b) { return BigRat(mpq_class(a.mpq() * b.mpq())); }
inline BigRat operator/(const BigRat& a, const BigRat& b) { BigRat r(a); return r /= b; }

inline Comparison_result compare(const BigRat& a, const BigRat& b) {
  int c = mpq_cmp(a.get_mp(), b.get_mp());
  return c < 0 ? SMALLER : (c > 0 ? LARGER : EQUAL);
}
inline bool operator==(const BigRat& a, const BigRat& b) { return mpq_equal(a.get_mp(), b.get_mp()) != 0; }
inline bool operator!=(const BigRat& a, const BigRat& b) { return !(a == b); }
inline bool operator<(const BigRat& a, const BigRat& b) { return mpq_cmp(a.get_mp(), b.get_mp()) < 0; }
inline bool operator>(const BigRat& a, const BigRat& b) { return b < a; }
inline bool operator<=(const BigRat& a, const BigRat& b) { return !(b < a); }
inline bool operator>=(const BigRat& a, const BigRat& b) { return !(a < b); }

inline Sign sign(const BigRat& a) { return static_cast<Sign>(mpq_sgn(a.get_mp())); }
inline bool is_zero(const BigRat& a) { return mpq_sgn(a.get_mp()) == 0; }
inline bool is_positive(const BigRat& a) { return mpq_sgn(a.get_mp()) > 0; }
inline bool is_negative(const BigRat& a) { return mpq_sgn(a.get_mp()) < 0; }
inline BigRat abs(const BigRat& a) { return is_negative(a) ? -a : a; }
// Rounded to the nearest double (ties to even); ±infinity beyond the double range.
double to_double(const BigRat& a);
inline Gmpq to_gmpq(const BigRat& a) {
  return Gmpq(Gmpz::from_mpz(mpq_numref(a.get_mp())), Gmpz::from_mpz(mpq_denref(a.get_mp())));
}
// (lo, hi) with lo <= a <= hi, each the nearest double in its direction.
inline std::pair<double, double> to_interval(const BigRat& a) { return to_interval(to_gmpq(a)); }

// Parses the forms of BigRat(const std::string&) into q; false (q untouched) when malformed
// or the denominator is 0.
bool parse_rational(const std::string& text, mpq_class& q);

// "n" for integers, else "n/d".
std::ostream& operator<<(std::ostream& os, const BigRat& a);
// Reads "[sign]digits[/digits]" after blanks; on a malformed text or a zero denominator
// sets failbit and leaves a unchanged.
std::istream& operator>>(std::istream& is, BigRat& a);

}  // namespace Ruvex

#endif
