// The rule by which BigInt, BigRat and Expr become doubles: to nearest, ties to even. (Gmpq keeps
// GMP's truncating conversion.)
#ifndef RUVEX_NUMBERS_DETAIL_ROUNDING_H
#define RUVEX_NUMBERS_DETAIL_ROUNDING_H

#include <gmp.h>

namespace Ruvex {
namespace detail {

// q rounded to the nearest double (ties to even), subnormals rounded once; ±infinity beyond
// the double range.
double mpq_to_double(mpq_srcptr q);

}  // namespace detail
}  // namespace Ruvex

#endif
