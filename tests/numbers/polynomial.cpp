// Integer polynomials: true degree, Sturm counts, and their real roots as exact numbers.
#include <ruvex/numbers/Polynomial.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

using namespace Ruvex;

namespace {

Polynomial<BigInt> poly(std::vector<long> c) {
  std::vector<BigInt> b;
  for (long x : c) b.push_back(BigInt(x));
  return Polynomial<BigInt>(b);
}

Polynomial<BigInt> times(const Polynomial<BigInt>& p, const Polynomial<BigInt>& q) {
  std::vector<BigInt> c(p.degree() + q.degree() + 1, BigInt(0));
  for (int i = 0; i <= p.degree(); ++i)
    for (int j = 0; j <= q.degree(); ++j) c[i + j] += p.coeff(i) * q.coeff(j);
  return Polynomial<BigInt>(c);
}

Expr value_at(const Polynomial<BigInt>& p, const Expr& x) {
  Expr v(0);
  for (int i = p.degree(); i >= 0; --i) v = v * x + Expr(p.coeff(i));
  return v;
}

}  // namespace

TEST(Polynomial, LeadingZerosAreDropped) {
  BigInt c[] = {BigInt(-1), BigInt(0), BigInt(1), BigInt(0), BigInt(0)};
  Polynomial<BigInt> p(c, 4);
  EXPECT_EQ(p.degree(), 2);
  EXPECT_EQ(p.coeff(7), BigInt(0));
  EXPECT_EQ(poly({0, 0}).degree(), -1);
  std::vector<Expr> roots = real_roots(p);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], Expr(-1));
  EXPECT_EQ(roots[1], Expr(1));
}

// Sums, differences and products drop the leading terms that cancel; values agree with the
// product of the values.
TEST(Polynomial, ArithmeticKeepsTheTrueDegree) {
  const Polynomial<BigInt> p = poly({1, 2, 3}), q = poly({-1, 0, -3});
  EXPECT_EQ(p + q, poly({0, 2}));
  EXPECT_EQ((p + q).degree(), 1);
  EXPECT_EQ(p - p, Polynomial<BigInt>());
  EXPECT_EQ((p - p).degree(), -1);
  EXPECT_EQ(p * q, poly({-1, -2, -6, -6, -9}));
  EXPECT_EQ(p * Polynomial<BigInt>(), Polynomial<BigInt>());
  EXPECT_EQ(BigInt(-2) * p, poly({-2, -4, -6}));
  EXPECT_EQ(BigInt(0) * p, Polynomial<BigInt>());
  for (int x = -3; x <= 3; ++x) EXPECT_EQ((p * q).evaluate(BigInt(x)), p.evaluate(BigInt(x)) * q.evaluate(BigInt(x)));
  const Expr s2 = sqrt(Expr(2));
  EXPECT_EQ(evaluate_at(poly({-2, 0, 1}), s2), Expr(0));
  EXPECT_EQ(evaluate_at(p, s2), Expr(7) + Expr(2) * s2);
}

TEST(Polynomial, RootsOfTheDoneCases) {
  Expr s2 = sqrt(Expr(2));
  // (x^2 - 2)(x - 1)(x + 3) = x^4 + 2x^3 - 5x^2 - 4x + 6
  std::vector<Expr> r = real_roots(poly({6, -4, -5, 2, 1}));
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], Expr(-3));
  EXPECT_EQ(r[1], -s2);
  EXPECT_EQ(r[2], Expr(1));
  EXPECT_EQ(r[3], s2);
  EXPECT_TRUE(r[0].is_rational() && r[2].is_rational());
  EXPECT_TRUE(real_roots(poly({1, 0, 0, 0, 1})).empty());  // x^4 + 1
  EXPECT_EQ(number_of_real_roots(poly({1, 0, 0, 0, 1})), 0);
  // (x - 1)^2 (x + 1) = x^3 - x^2 - x + 1
  r = real_roots(poly({1, -1, -1, 1}));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Expr(-1));
  EXPECT_EQ(r[1], Expr(1));
  EXPECT_EQ(number_of_real_roots(poly({1, -1, -1, 1})), 2);
  EXPECT_TRUE(real_roots(poly({5})).empty());
  EXPECT_TRUE(real_roots(Polynomial<BigInt>()).empty());
  EXPECT_THROW(root_of(poly({1, -1, -1, 1}), 3), std::out_of_range);
  EXPECT_EQ(root_of(poly({1, -1, -1, 1}), 2), Expr(1));
}

TEST(Polynomial, EqualRootsOfDifferentQuarticsCompareEqual) {
  // x^4 - 10x^2 + 1 has the roots ±sqrt2 ±sqrt3 and is irreducible.
  Polynomial<BigInt> p = poly({1, 0, -10, 0, 1});
  std::vector<Expr> r = real_roots(p);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3], sqrt(Expr(2)) + sqrt(Expr(3)));
  EXPECT_EQ(r[0], -sqrt(Expr(2)) - sqrt(Expr(3)));
  // p(x + 1) = x^4 + 4x^3 - 4x^2 - 16x - 8: its roots are those of p minus 1.
  std::vector<Expr> shifted = real_roots(poly({-8, -16, -4, 4, 1}));
  ASSERT_EQ(shifted.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(compare(shifted[i] + 1, r[i]), EQUAL) << i;
  // The fourth root of 2, squared, is the root of x^2 - 2.
  Expr w = root_of(poly({-2, 0, 0, 0, 1}), 2);
  EXPECT_EQ(w * w, sqrt(Expr(2)));
  EXPECT_EQ(sign(w * w * w * w - 2), ZERO);
  // A zero in a field of degree 16: roots of two unrelated quartics, summed two ways.
  Expr a = root_of(poly({-2, 0, 0, 0, 1}), 2), b = root_of(poly({-1, -1, 0, 0, 1}), 2);
  EXPECT_EQ(sign((a + b) * (a - b) - (a * a - b * b)), ZERO);
  EXPECT_EQ(compare((a + 1) + (b - 1), b + a), EQUAL);
  // A cubic root against a quartic root that differs.
  Expr c = root_of(poly({-2, 0, 0, 1}), 1);  // cube root of 2, 1.2599...
  EXPECT_EQ(compare(c, w), LARGER);          // 2^(1/4) = 1.1892...
}

TEST(Polynomial, SturmCountsAndFactoredRootsAgreeOnRandomPolynomials) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<long> coef(-5, 5), deg(1, 3), reps(1, 3);
  for (int round = 0; round < 60; ++round) {
    // Products of small factors, some repeated, so that multiple roots occur.
    Polynomial<BigInt> p = poly({1});
    for (int k = reps(gen); k > 0; --k) {
      std::vector<long> c(deg(gen) + 1);
      for (long& x : c) x = coef(gen);
      if (c.back() == 0) c.back() = 1;
      Polynomial<BigInt> f = poly(c);
      p = times(p, f);
      if (coef(gen) > 2) p = times(p, f);
    }
    std::vector<Expr> roots = real_roots(p);
    ASSERT_EQ(static_cast<int>(roots.size()), number_of_real_roots(p)) << "round " << round;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      EXPECT_EQ(sign(value_at(p, roots[i])), ZERO) << "round " << round;
      if (i > 0) {
        EXPECT_EQ(compare(roots[i - 1], roots[i]), SMALLER) << "round " << round;
      }
    }
  }
}

TEST(Polynomial, SturmSequenceOfASquarefreeCubic) {
  // x^3 - 3x has three real roots; x^3 + x one.
  EXPECT_EQ(Sturm<BigInt>(poly({0, -3, 0, 1})).number_of_roots(), 3);
  EXPECT_EQ(Sturm<BigInt>(poly({0, 1, 0, 1})).number_of_roots(), 1);
  EXPECT_EQ(Sturm<BigInt>(poly({4})).number_of_roots(), 0);
  EXPECT_EQ(Sturm<BigInt>(poly({1, -1})).number_of_roots(), 1);
  // -(x - 2)^3 (x + 1): leading coefficient negative, triple root.
  EXPECT_EQ(number_of_real_roots(times(poly({-8, 12, -6, 1}), poly({-1, -1}))), 2);
}
