// Gmpq and Gmpz: exact rationals and integers as counted handles over GMP values.
#ifndef RUVEX_NUMBERS_GMPQ_H
#define RUVEX_NUMBERS_GMPQ_H

#include <gmp.h>

#include <iosfwd>
#include <utility>

#include <ruvex/numbers/enum.h>

namespace Ruvex {

class Gmpz {
public:
  Gmpz();
  Gmpz(int i);
  Gmpz(const Gmpz& z) : rep(z.rep) { ++rep->count; }
  Gmpz& operator=(const Gmpz& z);
  ~Gmpz() { release(); }

  mpz_srcptr mpz() const { return rep->z; }
  int sign() const { return mpz_sgn(rep->z); }
  unsigned int refs() const { return rep->count; }

  // A new integer holding a copy of z.
  static Gmpz from_mpz(mpz_srcptr z);

private:
  struct Rep {
    mpz_t z;
    unsigned int count;
  };
  explicit Gmpz(Rep* r) : rep(r) {}
  static Rep* new_rep();
  void release();
  Rep* rep;
};

bool operator==(const Gmpz& a, const Gmpz& b);
inline bool operator!=(const Gmpz& a, const Gmpz& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Gmpz& z);
std::istream& operator>>(std::istream& is, Gmpz& z);

class Gmpq {
public:
  Gmpq();
  Gmpq(int i);
  Gmpq(long i);
  Gmpq(long long i);
  // The exact value of d; throws std::domain_error for infinity and NaN.
  explicit Gmpq(double d);
  // n/d in lowest terms; throws std::domain_error when d is zero.
  Gmpq(const Gmpz& n, const Gmpz& d);
  Gmpq(const Gmpq& q) : rep(q.rep) { ++count_of(rep); }
  Gmpq& operator=(const Gmpq& q);
  ~Gmpq() { release(); }

  // A new number that takes over the value of q, leaving q at 0 and initialised:
  // a result computed in scratch rationals becomes a number in one allocation, and
  // the scratch keeps its limbs for the next result.
  static Gmpq take(mpq_ptr q);

  Gmpz numerator() const;
  Gmpz denominator() const;
  mpq_srcptr mpq() const { return rep->q; }
  unsigned int refs() const { return static_cast<unsigned int>(count_of(rep)); }
  bool identical(const Gmpq& q) const { return rep == q.rep; }

  Gmpq operator-() const;
  Gmpq& operator+=(const Gmpq& q);
  Gmpq& operator-=(const Gmpq& q);
  Gmpq& operator*=(const Gmpq& q);
  // Throws std::domain_error on division by zero.
  Gmpq& operator/=(const Gmpq& q);

private:
  // One allocation holds a number: its GMP rational, read-only over the limbs that
  // follow it in the same block (an integer's denominator reads a shared limb 1), so a
  // one-limb integer takes 40 bytes and a one-limb fraction 48. No value is written
  // after its record is made, and GMP reads a number's allocation field only when it
  // writes to that number, so the numerator's field holds the count.
  struct Rep {
    mpq_t q;
  };
  static int& count_of(Rep* r) { return r->q[0]._mp_num._mp_alloc; }
  explicit Gmpq(Rep* r) : rep(r) {}
  // A record holding the value v (v is left as it was, or at 0 when steal is set).
  static Rep* rep_of(mpq_ptr v, bool steal);
  static Rep* rep_of_integer(long i);
  void release();
  void replace(Rep* r) {
    release();
    rep = r;
  }
  Rep* rep;
};

inline Gmpq operator+(const Gmpq& a, const Gmpq& b) { Gmpq r(a); return r += b; }
inline Gmpq operator-(const Gmpq& a, const Gmpq& b) { Gmpq r(a); return r -= b; }
inline Gmpq operator*(const Gmpq& a, const Gmpq& b) { Gmpq r(a); return r *= b; }
inline Gmpq operator/(const Gmpq& a, const Gmpq& b) { Gmpq r(a); return r /= b; }

inline Comparison_result compare(const Gmpq& a, const Gmpq& b) {
  int c = mpq_cmp(a.mpq(), b.mpq());
  return c < 0 ? SMALLER : (c > 0 ? LARGER : EQUAL);
}
inline bool operator==(const Gmpq& a, const Gmpq& b) { return mpq_equal(a.mpq(), b.mpq()) != 0; }
inline bool operator!=(const Gmpq& a, const Gmpq& b) { return !(a == b); }
inline bool operator<(const Gmpq& a, const Gmpq& b) { return mpq_cmp(a.mpq(), b.mpq()) < 0; }
inline bool operator>(const Gmpq& a, const Gmpq& b) { return b < a; }
inline bool operator<=(const Gmpq& a, const Gmpq& b) { return !(b < a); }
inline bool operator>=(const Gmpq& a, const Gmpq& b) { return !(a < b); }

inline Sign sign(const Gmpq& q) { return static_cast<Sign>(mpq_sgn(q.mpq())); }
inline bool is_zero(const Gmpq& q) { return mpq_cmp_si(q.mpq(), 0, 1) == 0; }
inline bool is_positive(const Gmpq& q) { return mpq_sgn(q.mpq()) > 0; }
inline bool is_negative(const Gmpq& q) { return mpq_sgn(q.mpq()) < 0; }
inline Gmpq abs(const Gmpq& q) { return sign(q) < 0 ? -q : q; }
// Rounded to the nearest double (ties to even), as every exact number type of the library;
// ±infinity beyond the double range.
double to_double(const Gmpq& q);
// (lo, hi) with lo <= q <= hi, each the nearest double in its direction.
std::pair<double, double> to_interval(const Gmpq& q);

std::ostream& operator<<(std::ostream& os, const Gmpq& q);
std::istream& operator>>(std::istream& is, Gmpq& q);

}  // namespace Ruvex

#endif
