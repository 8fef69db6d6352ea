// Polynomial, Sturm and the real roots of integer polynomials as exact algebraic numbers.
#ifndef RUVEX_NUMBERS_POLYNOMIAL_H
#define RUVEX_NUMBERS_POLYNOMIAL_H

#include <algorithm>
#include <utility>
#include <vector>

#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/Expr.h>

namespace Ruvex {

// c0 + c1 x + ... + cn x^n; zero leading coefficients are dropped, so degree() is the true
// degree (-1 for the zero polynomial).
template <class NT>
class Polynomial {
public:
  Polynomial() {}
  explicit Polynomial(std::vector<NT> c) : coeffs(std::move(c)) { trim(); }
  // From the n + 1 coefficients c[0] ... c[n].
  Polynomial(const NT* c, int n) : coeffs(c, c + (n < 0 ? 0 : n + 1)) { trim(); }

  int degree() const { return static_cast<int>(coeffs.size()) - 1; }
  bool is_zero() const { return coeffs.empty(); }
  // The coefficient of x^i, 0 beyond the degree.
  NT coeff(int i) const { return i >= 0 && i <= degree() ? coeffs[i] : NT(0); }
  const NT& lead() const { return coeffs.back(); }
  const std::vector<NT>& coefficients() const { return coeffs; }

  Polynomial derivative() const {
    std::vector<NT> d;
    for (int i = 1; i <= degree(); ++i) d.push_back(coeffs[i] * NT(i));
    return Polynomial(std::move(d));
  }
  NT evaluate(const NT& x) const {
    NT r(0);
    for (int i = degree(); i >= 0; --i) r = r * x + coeffs[i];
    return r;
  }

private:
  void trim() {
    while (!coeffs.empty() && Ruvex::is_zero(coeffs.back())) coeffs.pop_back();
  }
  std::vector<NT> coeffs;
};

template <class NT>
bool operator==(const Polynomial<NT>& p, const Polynomial<NT>& q) {
  return p.coefficients() == q.coefficients();
}

template <class NT>
Polynomial<NT> operator+(const Polynomial<NT>& p, const Polynomial<NT>& q) {
  std::vector<NT> c(std::max(p.degree(), q.degree()) + 1, NT(0));
  for (int i = 0; i <= p.degree(); ++i) c[i] = c[i] + p.coefficients()[i];
  for (int i = 0; i <= q.degree(); ++i) c[i] = c[i] + q.coefficients()[i];
  return Polynomial<NT>(std::move(c));
}
template <class NT>
Polynomial<NT> operator-(const Polynomial<NT>& p, const Polynomial<NT>& q) {
  std::vector<NT> c(std::max(p.degree(), q.degree()) + 1, NT(0));
  for (int i = 0; i <= p.degree(); ++i) c[i] = c[i] + p.coefficients()[i];
  for (int i = 0; i <= q.degree(); ++i) c[i] = c[i] - q.coefficients()[i];
  return Polynomial<NT>(std::move(c));
}
template <class NT>
Polynomial<NT> operator*(const Polynomial<NT>& p, const Polynomial<NT>& q) {
  if (p.is_zero() || q.is_zero()) return Polynomial<NT>();
  std::vector<NT> c(p.degree() + q.degree() + 1, NT(0));
  for (int i = 0; i <= p.degree(); ++i)
    for (int j = 0; j <= q.degree(); ++j) c[i + j] = c[i + j] + p.coefficients()[i] * q.coefficients()[j];
  return Polynomial<NT>(std::move(c));
}
template <class NT>
Polynomial<NT> operator*(const NT& k, const Polynomial<NT>& p) {
  std::vector<NT> c(p.coefficients());
  for (NT& x : c) x = k * x;
  return Polynomial<NT>(std::move(c));
}

// The value of p at x in a wider number type (an integer polynomial at an algebraic x).
template <class NT, class X>
X evaluate_at(const Polynomial<NT>& p, const X& x) {
  X v(0);
  for (int i = p.degree(); i >= 0; --i) v = v * x + X(p.coefficients()[i]);
  return v;
}

namespace detail {

// The remainder of a by b up to a positive factor (b not zero).
template <class NT>
Polynomial<NT> positive_pseudo_remainder(const Polynomial<NT>& a, const Polynomial<NT>& b) {
  std::vector<NT> r = a.coefficients();
  const int db = b.degree();
  const NT lb = b.lead();
  const bool flip = sign(lb) < 0 && (a.degree() - db + 1) % 2 != 0;
  for (int k = a.degree(); k >= db; --k) {
    NT f = r[k];
    for (int i = 0; i <= k; ++i) r[i] = r[i] * lb;
    for (int i = 0; i <= db; ++i) r[k - db + i] = r[k - db + i] - f * b.coefficients()[i];
  }
  // Multiplied by lb^(da - db + 1) in all; undo the sign of that factor.
  r.resize(db);
  if (flip)
    for (NT& c : r) c = -c;
  return Polynomial<NT>(std::move(r));
}

inline Polynomial<BigInt> primitive_part(const Polynomial<BigInt>& p) {
  BigInt g(0);
  for (const BigInt& c : p.coefficients()) g = gcd(g, c);
  if (is_zero(g) || g == BigInt(1)) return p;
  std::vector<BigInt> c;
  for (const BigInt& x : p.coefficients()) c.push_back(div_exact(x, g));
  return Polynomial<BigInt>(std::move(c));
}
template <class NT>
Polynomial<NT> primitive_part(const Polynomial<NT>& p) {
  return p;
}

}  // namespace detail

// The Sturm sequence p, p', -rem(p, p'), ... (each term up to a positive factor). It counts
// distinct real roots, also of polynomials with multiple roots.
template <class NT>
class Sturm {
public:
  explicit Sturm(const Polynomial<NT>& p) {
    if (p.degree() < 1) return;
    seq.push_back(detail::primitive_part(p));
    seq.push_back(detail::primitive_part(p.derivative()));
    while (seq.back().degree() > 0) {
      Polynomial<NT> r = detail::positive_pseudo_remainder(seq[seq.size() - 2], seq.back());
      if (r.is_zero()) break;
      std::vector<NT> neg;
      for (const NT& c : r.coefficients()) neg.push_back(-c);
      seq.push_back(detail::primitive_part(Polynomial<NT>(std::move(neg))));
    }
  }

  const std::vector<Polynomial<NT>>& sequence() const { return seq; }

  // Sign variations at -infinity minus those at +infinity; 0 for an empty sequence.
  int number_of_roots() const { return variations(true) - variations(false); }

private:
  int variations(bool at_minus_infinity) const {
    int count = 0, last = 0;
    for (const Polynomial<NT>& q : seq) {
      int s = sign(q.lead());
      if (at_minus_infinity && q.degree() % 2 != 0) s = -s;
      if (s != 0 && last != 0 && s != last) ++count;
      if (s != 0) last = s;
    }
    return count;
  }
  std::vector<Polynomial<NT>> seq;
};

// The number of distinct real roots of p, by its Sturm sequence.
int number_of_real_roots(const Polynomial<BigInt>& p);

// The distinct real roots of p in ascending order; none for constants and the zero
// polynomial. p is factored first: rational roots come out as rationals and roots of
// quadratic factors as closed forms with one square root.
std::vector<Expr> real_roots(const Polynomial<BigInt>& p);

template <class Out>
Out real_roots(const Polynomial<BigInt>& p, Out out) {
  for (Expr& r : real_roots(p)) *out++ = std::move(r);
  return out;
}

// A real root of an integer polynomial with what its factoring tells: how often it is a root
// and the degree of its minimal polynomial (1: the root is a rational leaf).
struct Real_root {
  Expr x;
  int multiplicity;
  int degree;
};

// The distinct real roots of p in ascending order, as real_roots gives them, with their
// multiplicities and degrees.
std::vector<Real_root> real_roots_with_multiplicities(const Polynomial<BigInt>& p);

// The j-th smallest distinct real root of p (j from 1); throws std::out_of_range when p has
// fewer than j.
Expr root_of(const Polynomial<BigInt>& p, int j);

}  // namespace Ruvex

#endif
