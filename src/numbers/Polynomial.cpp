// Real roots of integer polynomials: FLINT factoring, closed forms for degrees 1 and 2,
// isolated algebraic numbers for the rest.
#include <ruvex/numbers/Polynomial.h>

#include "Expr_node.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <algorithm>
#include <stdexcept>

namespace Ruvex {

namespace {

// Copies the polynomial into FLINT, factors it over the integers, gathers each factor's real roots
// as Expr values tagged with exponent and degree, and sorts them by value. real_roots drops the
// tags, and root_of picks from that ascending list. number_of_real_roots goes through Sturm
// instead and builds no roots.
BigInt to_bigint(const fmpz_t c) {
  mpz_class z;
  fmpz_get_mpz(z.get_mpz_t(), c);
  return BigInt(std::move(z));
}

// The real roots of the irreducible primitive factor f, in any order.
void roots_of_factor(const fmpz_poly_t f, std::vector<Expr>& out) {
  const slong d = fmpz_poly_degree(f);
  if (d == 1) {
    // a1 x + a0 = 0 gives -a0 / a1, so 2x - 3 yields 3/2.
    out.push_back(Expr(BigRat(-to_bigint(fmpz_poly_get_coeff_ptr(f, 0)),
                              to_bigint(fmpz_poly_get_coeff_ptr(f, 1)))));
    return;
  }
  if (d == 2) {
    BigInt c = to_bigint(fmpz_poly_get_coeff_ptr(f, 0));
    BigInt b = to_bigint(fmpz_poly_get_coeff_ptr(f, 1));
    BigInt a = to_bigint(fmpz_poly_get_coeff_ptr(f, 2));
    BigInt disc = b * b - BigInt(4) * a * c;
    // A negative discriminant means a complex pair: x^2 + 1 gives -4 and adds nothing.
    if (!is_positive(disc)) return;  // irreducible: never a double root
    Expr root = sqrt(Expr(disc)), two_a(a * BigInt(2)), minus_b(-b);
    out.push_back((minus_b - root) / two_a);
    out.push_back((minus_b + root) / two_a);
    return;
  }
  qqbar_ptr roots = _qqbar_vec_init(d);
  // The irreducible flag spares a second factoring and holds only because f is already a factor;
  // the order is left to the caller's sort.
  qqbar_roots_fmpz_poly(roots, f, QQBAR_ROOTS_IRREDUCIBLE | QQBAR_ROOTS_UNSORTED);
  for (slong i = 0; i < d; ++i)
    if (qqbar_is_real(roots + i)) out.push_back(detail::make_root_leaf(roots + i));
  _qqbar_vec_clear(roots, d);
}

}  // namespace

int number_of_real_roots(const Polynomial<BigInt>& p) { return Sturm<BigInt>(p).number_of_roots(); }

std::vector<Real_root> real_roots_with_multiplicities(const Polynomial<BigInt>& p) {
  std::vector<Real_root> roots;
  // Constants stop here, so the factoring below sees degree 1 or more.
  if (p.degree() < 1) return roots;
  fmpz_poly_t f;
  fmpz_poly_init2(f, p.degree() + 1);
  for (int i = 0; i <= p.degree(); ++i) {
    fmpz_t c;
    fmpz_init(c);
    fmpz_set_mpz(c, p.coeff(i).get_mp());
    fmpz_poly_set_coeff_fmpz(f, i, c);
    fmpz_clear(c);
  }
  fmpz_poly_factor_t factors;
  fmpz_poly_factor_init(factors);
  // The constant content is split off and never read, since it moves no root. 2(x - 1)^2(x^2 - 2)
  // gives x - 1 with exponent 2 and x^2 - 2 with exponent 1, hence three entries.
  fmpz_poly_factor(factors, f);
  std::vector<Expr> of_factor;
  for (slong i = 0; i < factors->num; ++i) {
    of_factor.clear();
    roots_of_factor(factors->p + i, of_factor);
    const int degree = static_cast<int>(fmpz_poly_degree(factors->p + i));
    for (Expr& x : of_factor) roots.push_back(Real_root{std::move(x), static_cast<int>(factors->exp[i]), degree});
  }
  fmpz_poly_factor_clear(factors);
  fmpz_poly_clear(f);
  // Distinct irreducible factors share no root, so every comparison here ends.
  std::sort(roots.begin(), roots.end(), [](const Real_root& a, const Real_root& b) { return a.x < b.x; });
  return roots;
}

std::vector<Expr> real_roots(const Polynomial<BigInt>& p) {
  std::vector<Expr> roots;
  for (Real_root& r : real_roots_with_multiplicities(p)) roots.push_back(std::move(r.x));
  return roots;
}

Expr root_of(const Polynomial<BigInt>& p, int j) {
  std::vector<Expr> roots = real_roots(p);
  // j counts distinct roots from 1, smallest first: for (x - 1)^2(x - 3), j = 2 is 3 and j = 3
  // throws.
  if (j < 1 || j > static_cast<int>(roots.size()))
    throw std::out_of_range("root_of: the polynomial has no such real root");
  return roots[j - 1];
}

}  // namespace Ruvex
