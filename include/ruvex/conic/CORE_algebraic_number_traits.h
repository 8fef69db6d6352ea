// CORE_algebraic_number_traits: the number types of conic arcs and their root finding.
#ifndef RUVEX_CONIC_CORE_ALGEBRAIC_NUMBER_TRAITS_H
#define RUVEX_CONIC_CORE_ALGEBRAIC_NUMBER_TRAITS_H

#include <vector>

#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/BigRat.h>
#include <ruvex/numbers/Expr.h>
#include <ruvex/numbers/Polynomial.h>

namespace Ruvex {

// Stateless: any instance serves.
class CORE_algebraic_number_traits {
public:
  typedef BigInt Integer;
  typedef BigRat Rational;
  typedef Expr Algebraic;
  typedef Ruvex::Polynomial<BigInt> Polynomial;

  // Roots in the fixed order -(b + sqrt D) / 2a, (sqrt D - b) / 2a (ascending only for a > 0);
  // returns their number; x1, x2 untouched when there is none.
  int solve_quadratic_equation(const Expr& a, const Expr& b, const Expr& c, Expr& x1, Expr& x2) const {
    if (is_zero(a)) {
      if (is_zero(b)) return 0;
      x1 = x2 = -c / b;
      return 1;
    }
    const Expr D = b * b - (Expr(4) * a) * c;
    const Sign sd = sign(D);
    if (sd == NEGATIVE) return 0;
    if (sd == ZERO) {
      x1 = x2 = -b / (Expr(2) * a);
      return 1;
    }
    const Expr sq = sqrt(D);
    x1 = -(b + sq) / (Expr(2) * a);
    x2 = (sq - b) / (Expr(2) * a);
    return 2;
  }

  // Distinct real roots written in ascending order; the discriminant is an exact integer.
  template <class Out>
  Out solve_quadratic_equation(const BigInt& a, const BigInt& b, const BigInt& c, Out out) const {
    if (is_zero(a)) {
      if (!is_zero(b)) *out++ = -Expr(c) / Expr(b);
      return out;
    }
    const BigInt D = b * b - BigInt(4) * a * c;
    return _write_roots(Expr(a), Expr(b), sign(D), Expr(D), sign(a), out);
  }

  template <class Out>
  Out solve_quadratic_equation(const Expr& a, const Expr& b, const Expr& c, Out out) const {
    if (is_zero(a)) {
      if (!is_zero(b)) *out++ = -c / b;
      return out;
    }
    const Expr D = b * b - (Expr(4) * a) * c;
    return _write_roots(a, b, sign(D), D, sign(a), out);
  }

  Polynomial construct_polynomial(const BigInt* c, int n) const { return Polynomial(c, n); }

  template <class Out>
  Out compute_polynomial_roots(const Polynomial& p, Out out) const {
    const int d = p.degree();
    if (d <= 0) return out;
    if (d == 1) return solve_quadratic_equation(BigInt(0), p.coeff(1), p.coeff(0), out);
    if (d == 2) return solve_quadratic_equation(p.coeff(2), p.coeff(1), p.coeff(0), out);
    return real_roots(p, out);
  }

  // Integer coefficients of the same curve without a common factor. Returns false (and writes
  // zeros) when every coefficient is 0: there is no curve to scale.
  template <class InputIterator, class Out>
  bool convert_coefficients(InputIterator first, InputIterator last, Out out) const {
    std::vector<BigRat> q(first, last);
    if (q.empty()) return false;
    BigInt L = q[0].denominator();
    BigInt G = q[0].numerator();
    for (std::size_t i = 1; i < q.size(); ++i) {
      if (is_zero(q[i])) continue;
      const BigInt den = q[i].denominator();
      L = L * den / gcd(L, den);
      G = gcd(G, q[i].numerator());
    }
    if (is_zero(G)) {
      for (std::size_t i = 0; i < q.size(); ++i) *out++ = BigInt(0);
      return false;
    }
    for (const BigRat& x : q) *out++ = (x.numerator() * L) / (G * x.denominator());
    return true;
  }

private:
  template <class Out>
  Out _write_roots(const Expr& a, const Expr& b, Sign sd, const Expr& D, Sign sa, Out out) const {
    if (sd == NEGATIVE) return out;
    if (sd == ZERO) {
      *out++ = -b / (Expr(2) * a);
      return out;
    }
    const Expr sq = sqrt(D);
    const Expr lo = -(b + sq) / (Expr(2) * a);
    const Expr hi = (sq - b) / (Expr(2) * a);
    if (sa == POSITIVE) {
      *out++ = lo;
      *out++ = hi;
    } else {
      *out++ = hi;
      *out++ = lo;
    }
    return out;
  }
};

}  // namespace Ruvex

#endif
