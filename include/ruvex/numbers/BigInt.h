// BigInt: an exact integer as a counted handle over a GMP integer.
#ifndef RUVEX_NUMBERS_BIGINT_H
#define RUVEX_NUMBERS_BIGINT_H

#include <gmpxx.h>

#include <iosfwd>
#include <string>

#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/detail/Counted.h>

namespace Ruvex {

class BigInt {
public:
  BigInt() : v() {}
  BigInt(int i) : v(std::in_place, static_cast<long>(i)) {}
  BigInt(long i) : v(std::in_place, i) {}
  BigInt(long long i) : v(std::in_place, static_cast<long>(i)) {}
  explicit BigInt(const mpz_class& z) : v(std::in_place, z) {}
  explicit BigInt(mpz_class&& z) : v(std::in_place, std::move(z)) {}
  // "[sign]digits"; throws std::invalid_argument on anything else.
  explicit BigInt(const std::string& text);

  const mpz_class& mpz() const { return v.get(); }
  mpz_srcptr get_mp() const { return v.get().get_mpz_t(); }
  unsigned int refs() const { return v.refs(); }
  bool identical(const BigInt& b) const { return v.identical(b.v); }

  BigInt operator-() const { return BigInt(mpz_class(-mpz())); }
  BigInt& operator+=(const BigInt& b) { return *this = BigInt(mpz_class(mpz() + b.mpz())); }
  BigInt& operator-=(const BigInt& b) { return *this = BigInt(mpz_class(mpz() - b.mpz())); }
  BigInt& operator*=(const BigInt& b) { return *this = BigInt(mpz_class(mpz() * b.mpz())); }
  // Exact division: throws std::domain_error when b is 0 or does not divide.
  BigInt& operator/=(const BigInt& b);

private:
  detail::Counted<mpz_class> v;
};

inline BigInt operator+(const BigInt& a, const BigInt& b) { return BigInt(mpz_class(a.mpz() + b.mpz())); }
inline BigInt operator-(const BigInt& a, const BigInt& b) { return BigInt(mpz_class(a.mpz() - b.mpz())); }
inline BigInt operator*(const BigInt& a, const BigInt& b) { return BigInt(mpz_class(a.mpz() * b.mpz())); }
inline BigInt operator/(const BigInt& a, const BigInt& b) { BigInt r(a); return r /= b; }

// a / b when b divides a (not checked); the caller knows the quotient is exact.
BigInt div_exact(const BigInt& a, const BigInt& b);
// Non-negative; gcd(0, 0) = 0.
BigInt gcd(const BigInt& a, const BigInt& b);
// Non-negative; 0 when either is 0.
BigInt lcm(const BigInt& a, const BigInt& b);

inline Comparison_result compare(const BigInt& a, const BigInt& b) {
  int c = mpz_cmp(a.get_mp(), b.get_mp());
  return c < 0 ? SMALLER : (c > 0 ? LARGER : EQUAL);
}
inline bool operator==(const BigInt& a, const BigInt& b) { return mpz_cmp(a.get_mp(), b.get_mp()) == 0; }
inline bool operator!=(const BigInt& a, const BigInt& b) { return !(a == b); }
inline bool operator<(const BigInt& a, const BigInt& b) { return mpz_cmp(a.get_mp(), b.get_mp()) < 0; }
inline bool operator>(const BigInt& a, const BigInt& b) { return b < a; }
inline bool operator<=(const BigInt& a, const BigInt& b) { return !(b < a); }
inline bool operator>=(const BigInt& a, const BigInt& b) { return !(a < b); }

inline Sign sign(const BigInt& a) { return static_cast<Sign>(mpz_sgn(a.get_mp())); }
inline bool is_zero(const BigInt& a) { return mpz_sgn(a.get_mp()) == 0; }
inline bool is_positive(const BigInt& a) { return mpz_sgn(a.get_mp()) > 0; }
inline bool is_negative(const BigInt& a) { return mpz_sgn(a.get_mp()) < 0; }
inline BigInt abs(const BigInt& a) { return is_negative(a) ? -a : a; }
// Rounded to the nearest double (ties to even); ±infinity beyond the double range.
double to_double(const BigInt& a);

std::ostream& operator<<(std::ostream& os, const BigInt& a);
// Reads "[sign]digits" after blanks; on a malformed text sets failbit and leaves a unchanged.
std::istream& operator>>(std::istream& is, BigInt& a);

}  // namespace Ruvex

#endif
