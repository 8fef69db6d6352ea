// The Cartesian kernel over the conic number types: Cartesian<Expr> and Cartesian<BigRat>.
#ifndef RUVEX_KERNEL_CARTESIAN_ALGEBRAIC_H
#define RUVEX_KERNEL_CARTESIAN_ALGEBRAIC_H

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/BigRat.h>
#include <ruvex/numbers/Expr.h>

namespace Ruvex {

// Algebraic points and lines of conic arcs, and their rational input.
typedef Cartesian<Expr> Algebraic_kernel;
typedef Cartesian<BigRat> Rational_kernel;

// The sign of a*d - b*c, found by comparing the two products; the difference is never formed.
inline Sign sign_of_determinant(const Expr& a, const Expr& b, const Expr& c, const Expr& d) {
  return static_cast<Sign>(compare(a * d, b * c));
}
inline Sign sign_of_determinant(const BigRat& a, const BigRat& b, const BigRat& c, const BigRat& d) {
  return static_cast<Sign>(compare(a * d, b * c));
}

}  // namespace Ruvex

#endif
