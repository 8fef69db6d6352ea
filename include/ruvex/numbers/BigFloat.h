// BigFloat: a binary floating-point value that carries an approximation of an Expr.
#ifndef RUVEX_NUMBERS_BIGFLOAT_H
#define RUVEX_NUMBERS_BIGFLOAT_H

#include <mpfr.h>

#include <iosfwd>

namespace Ruvex {

// Only a carrier: made by Expr::approx and read back as a double at once.
class BigFloat {
public:
  BigFloat() { mpfr_init2(f, 53); mpfr_set_zero(f, 1); }
  explicit BigFloat(double d) { mpfr_init2(f, 53); mpfr_set_d(f, d, MPFR_RNDN); }
  // A copy of m, at m's precision.
  explicit BigFloat(mpfr_srcptr m) { mpfr_init2(f, mpfr_get_prec(m)); mpfr_set(f, m, MPFR_RNDN); }
  BigFloat(const BigFloat& b) : BigFloat(static_cast<mpfr_srcptr>(b.f)) {}
  BigFloat& operator=(const BigFloat& b) {
    if (this != &b) {
      mpfr_set_prec(f, mpfr_get_prec(b.f));
      mpfr_set(f, b.f, MPFR_RNDN);
    }
    return *this;
  }
  ~BigFloat() { mpfr_clear(f); }

  mpfr_srcptr get_mp() const { return f; }
  long precision() const { return static_cast<long>(mpfr_get_prec(f)); }
  // The nearest double (ties to even).
  double to_double() const { return mpfr_get_d(f, MPFR_RNDN); }

private:
  mpfr_t f;
};

inline double to_double(const BigFloat& b) { return b.to_double(); }
std::ostream& operator<<(std::ostream& os, const BigFloat& b);

}  // namespace Ruvex

#endif
