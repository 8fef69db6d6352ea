// The rounding of exact rationals to doubles shared by Gmpq, BigInt, BigRat and Expr.
#include <ruvex/numbers/detail/Rounding.h>

#include <mpfr.h>

namespace Ruvex {
namespace detail {

double mpq_to_double(mpq_srcptr q) {
  // An integer of at most 53 bits is a double: GMP's conversion is exact there.
  if (mpz_cmp_ui(mpq_denref(q), 1) == 0 && mpz_sizeinbase(mpq_numref(q), 2) <= 53) return mpz_get_d(mpq_numref(q));
  mpfr_t f;
  mpfr_init2(f, 53);
  // MPFR's double exponent range, so that subnormal results round once.
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  int t = mpfr_set_q(f, q, MPFR_RNDN);
  t = mpfr_subnormalize(f, t, MPFR_RNDN);
  double d = mpfr_get_d(f, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clear(f);
  return d;
}

}  // namespace detail
}  // namespace Ruvex
