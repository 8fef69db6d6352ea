// Expr: exact signs and comparisons, genuine zeros, correct rounding, and a randomized check
// against exact arithmetic in Q(sqrt p, sqrt q).
#include <ruvex/numbers/Expr.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

using namespace Ruvex;

namespace {
Expr r(long n, long d = 1) { return Expr(BigRat(BigInt(n), BigInt(d))); }
}  // namespace

TEST(Expr, SquareRootsMultiplyAndSquareExactly) {
  Expr s2 = sqrt(Expr(2)), s3 = sqrt(Expr(3)), s6 = sqrt(Expr(6));
  EXPECT_TRUE(s2 * s2 == Expr(2));
  EXPECT_EQ(sign(s2 * s2 - 2), ZERO);
  Expr sum = s2 + s3;
  EXPECT_TRUE(sum * sum == 5 + 2 * s6);
  EXPECT_EQ(compare(s2 * s3, s6), EQUAL);
  EXPECT_EQ(compare(s2 + s3, s6 + 1), SMALLER);  // 3.146... < 3.449...
  EXPECT_FALSE(s2.is_rational());
  EXPECT_TRUE(sqrt(r(9, 4)).is_rational());  // perfect squares stay rational
  EXPECT_EQ(sqrt(r(9, 4)).rational(), BigRat(BigInt(3), BigInt(2)));
}

TEST(Expr, DecimalTextIsExact) {
  Expr x("0.6"), y("0.8");
  EXPECT_TRUE(x * x + y * y - 1 == Expr(0));
  EXPECT_EQ(Expr("-1.25e1"), r(-25, 2));
  EXPECT_THROW(Expr("0.6.1"), std::invalid_argument);
  std::istringstream is("0.6 bad");
  Expr a, b(7);
  is >> a >> b;
  EXPECT_EQ(a, r(3, 5));
  EXPECT_TRUE(is.fail());
  EXPECT_EQ(b, Expr(7));
}

TEST(Expr, DoubleIsTakenExactly) {
  EXPECT_NE(Expr(0.1), r(1, 10));
  EXPECT_EQ(Expr(0.5), r(1, 2));
  EXPECT_THROW(Expr(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
}

TEST(Expr, ZeroDivisorsAndNegativeRootsAreReported) {
  EXPECT_THROW(Expr(1) / Expr(0), std::domain_error);
  EXPECT_THROW(sqrt(Expr(-2)), std::domain_error);
  Expr s2 = sqrt(Expr(2));
  Expr q = Expr(1) / (s2 * s2 - 2);  // found when evaluated
  EXPECT_THROW(q.sign(), std::domain_error);
  EXPECT_THROW(sign(sqrt(s2 - 2)), std::domain_error);
  EXPECT_THROW(sign(sqrt(s2 * s2 - 2 - r(1, 1000)) + 5), std::domain_error);
  // Too small for any ball: the argument's sign is still decided, not read as zero.
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
  Expr tiny = Expr(BigRat(BigInt(1), BigInt(big)));
  EXPECT_THROW(sign(sqrt(s2 * s2 - 2 - tiny) + 5), std::domain_error);
  EXPECT_EQ(sign(sqrt(s2 * s2 - 2 + tiny) - sqrt(tiny)), ZERO);
  EXPECT_EQ(sign(sqrt(s2 * s2 - 2) + 5), POSITIVE);
}

TEST(Expr, NonzeroValuesBeyondTheBallsAreStillDecided) {
  // sqrt(2) against a 300-digit rational approximation: differs near 1e-300, past every ball.
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, 600);
  n *= 2;
  mpz_sqrt(n.get_mpz_t(), n.get_mpz_t());  // floor(sqrt(2) * 10^300)
  mpz_class d;
  mpz_ui_pow_ui(d.get_mpz_t(), 10, 300);
  Expr approx{BigRat(BigInt(n), BigInt(d))};
  Expr s2 = sqrt(Expr(2));
  EXPECT_EQ(compare(s2, approx), LARGER);
  EXPECT_EQ(sign(approx - s2), NEGATIVE);
  EXPECT_EQ(sign((approx - s2) * (approx + s2)), NEGATIVE);
}

TEST(Expr, CountsAreShared) {
  Expr a = sqrt(Expr(5));
  Expr b = a;
  EXPECT_EQ(a.refs(), 2u);
  EXPECT_TRUE(a.identical(b));
  b = b;
  EXPECT_EQ(sign(b), POSITIVE);
  EXPECT_EQ(sign(-(-a)), POSITIVE);
}

TEST(Expr, LongChainsEvaluateAndDieWithoutRecursion) {
  Expr s = sqrt(Expr(2));
  Expr sum = s;
  for (int i = 0; i < 200000; ++i) sum = sum + s;
  EXPECT_EQ(sign(sum - 282844), POSITIVE);  // 200001 * 1.41421356... = 282844.13...
  EXPECT_EQ(sign(sum - 282845), NEGATIVE);
  Expr product = s;
  for (int i = 0; i < 200000; ++i) product = product * s;
  EXPECT_EQ(sign(product), POSITIVE);
  // A genuine zero over a long chain goes the exact way through every node.
  Expr chain = s;
  for (int i = 0; i < 2000; ++i) chain = chain + s;
  EXPECT_EQ(sign(chain - Expr(2001) * s), ZERO);
}

// Signs of products, quotients, negations and roots follow from their operands; over a genuine
// zero the balls never decide, and the walk down such a chain must not use the call stack.
TEST(Expr, SignOfADeepProductChainOverAZero) {
  const Expr r2 = sqrt(Expr(2)), r3 = sqrt(Expr(3));
  const Expr zero = r2 * r3 - sqrt(Expr(6));
  Expr chain = zero;
  for (int i = 0; i < 100000; ++i) {
    switch (i % 4) {
      case 0: chain = chain * r3; break;
      case 1: chain = -chain; break;
      case 2: chain = chain / r2; break;
      default: chain = r2 * chain; break;
    }
  }
  EXPECT_EQ(sign(chain), ZERO);
  EXPECT_EQ(sign(chain + r2), POSITIVE);
  // A square root over the zero chain, and a quotient by it.
  EXPECT_EQ(sign(sqrt(chain * chain)), ZERO);
  EXPECT_THROW(sign(r2 / chain), std::domain_error);
}

// Values built twice by the same construction compare equal without field arithmetic, and a
// quotient by zero built twice is still reported.
TEST(Expr, ValuesBuiltAlikeAreEqual) {
  const Expr x = (sqrt(Expr(2)) + sqrt(Expr(3))) / Expr(5);
  auto build = [&]() { return (sqrt(x * x * x + Expr(7)) - x) / (Expr(2) * x); };
  EXPECT_EQ(compare(build(), build()), EQUAL);
  EXPECT_EQ(sign(build() - build()), ZERO);
  const Expr zero = sqrt(Expr(2)) * sqrt(Expr(2)) - Expr(2);
  EXPECT_THROW(compare(Expr(1) / zero, Expr(1) / zero), std::domain_error);
}

TEST(Expr, ToDoubleIsCorrectlyRounded) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<long> n(1, 1000000000);
  for (int i = 0; i < 200; ++i) {
    long v = n(gen);
    EXPECT_EQ(to_double(sqrt(Expr(v))), std::sqrt(static_cast<double>(v))) << v;
  }
  // Rational values reached through square roots round from their exact form.
  mpq_class tie(1);
  mpq_class half_ulp;
  mpq_div_2exp(half_ulp.get_mpq_t(), mpq_class(1).get_mpq_t(), 53);
  tie += half_ulp;  // the midpoint of 1 and its successor
  Expr s2 = sqrt(Expr(2));
  Expr hidden_tie = s2 * s2 * Expr(BigRat(tie)) / 2;
  EXPECT_EQ(to_double(hidden_tie), 1.0);
  EXPECT_EQ(to_double(hidden_tie + s2 * Expr(1e-30)), std::nextafter(1.0, 2.0));
  EXPECT_EQ(to_double(s2 - s2 * s2 / s2), 0.0);
  EXPECT_EQ(to_double(-s2), -std::sqrt(2.0));
  EXPECT_EQ(to_double(s2 * Expr(std::ldexp(1.0, -1074)) / 2), std::ldexp(1.0, -1074));
  EXPECT_EQ(to_double(s2 * Expr(std::ldexp(1.0, 1023)) * 2), std::numeric_limits<double>::infinity());
  EXPECT_EQ(s2.approx(53, 1024).to_double(), std::sqrt(2.0));
  EXPECT_EQ(hidden_tie.approx(53, 1024).to_double(), 1.0);
  std::pair<double, double> box = to_interval(s2);
  EXPECT_LE(box.first, std::sqrt(2.0));
  EXPECT_GE(box.second, std::sqrt(2.0));
  EXPECT_LT(box.first, box.second);
  std::ostringstream os;
  os << s2;
  EXPECT_EQ(os.str(), "1.41421");
}

// ---- randomized check against exact arithmetic in Q(sqrt p, sqrt q) ----

namespace {

// a + b sqrt(p) with rationals a, b.
struct Quad {
  mpq_class a, b;
};
int sgn_quad(const Quad& x, long p) {
  int sa = sgn(x.a), sb = sgn(x.b);
  if (sb == 0) return sa;
  if (sa == 0 || sa == sb) return sb;
  // Opposite signs: compare a^2 with b^2 p.
  int c = cmp(x.a * x.a, x.b * x.b * p);
  return c == 0 ? 0 : (c > 0 ? sa : sb);
}
Quad mul(const Quad& x, const Quad& y, long p) { return {x.a * y.a + x.b * y.b * p, x.a * y.b + x.b * y.a}; }
Quad add(const Quad& x, const Quad& y) { return {x.a + y.a, x.b + y.b}; }
Quad neg(const Quad& x) { return {-x.a, -x.b}; }

// u + v sqrt(q) with u, v in Q(sqrt p): the element c[0] + c[1] sp + c[2] sq + c[3] sp sq.
struct Value {
  std::array<mpq_class, 4> c;
  Quad u() const { return {c[0], c[1]}; }
  Quad v() const { return {c[2], c[3]}; }
};
Value make(const Quad& u, const Quad& v) { return {{u.a, u.b, v.a, v.b}}; }
Value operator+(const Value& x, const Value& y) { return make(add(x.u(), y.u()), add(x.v(), y.v())); }
Value operator-(const Value& x) { return make(neg(x.u()), neg(x.v())); }
Value times(const Value& x, const Value& y, long p, long q) {
  Quad vv = mul(x.v(), y.v(), p);
  Quad u = add(mul(x.u(), y.u(), p), {vv.a * q, vv.b * q});
  Quad v = add(mul(x.u(), y.v(), p), mul(x.v(), y.u(), p));
  return make(u, v);
}
int sgn_value(const Value& x, long p, long q) {
  int su = sgn_quad(x.u(), p), sv = sgn_quad(x.v(), p);
  if (sv == 0) return su;
  if (su == 0 || su == sv) return sv;
  Quad vv = mul(x.v(), x.v(), p);
  Quad d = add(mul(x.u(), x.u(), p), {-vv.a * q, -vv.b * q});  // u^2 - v^2 q
  int sd = sgn_quad(d, p);
  return sd == 0 ? 0 : (sd > 0 ? su : sv);
}

struct Both {
  Expr e;
  Value v;
};

}  // namespace

TEST(Expr, RandomExpressionsAgreeWithExactFieldArithmetic) {
  std::mt19937 gen(20261221);
  const long primes[][2] = {{2, 3}, {2, 5}, {3, 7}, {5, 11}};
  int zeros = 0;
  for (int round = 0; round < 300; ++round) {
    long p = primes[round % 4][0], q = primes[round % 4][1];
    std::uniform_int_distribution<int> small(-6, 6), pick(0, 9);
    auto rational = [&]() {
      int d = small(gen);
      return mpq_class(small(gen), d == 0 ? 1 : std::abs(d));
    };
    auto leaf = [&]() {
      mpq_class k = rational();
      int which = pick(gen) % 4;
      Value v{{0, 0, 0, 0}};
      v.c[which] = k;
      Expr basis = which == 0   ? Expr(1)
                   : which == 1 ? sqrt(Expr(p))
                   : which == 2 ? sqrt(Expr(q))
                                : sqrt(Expr(p)) * sqrt(Expr(q));
      return Both{Expr(BigRat(k)) * basis, v};
    };
    std::vector<Both> pool;
    for (int i = 0; i < 4; ++i) pool.push_back(leaf());
    for (int step = 0; step < 6; ++step) {
      std::uniform_int_distribution<std::size_t> any(0, pool.size() - 1);
      const Both& x = pool[any(gen)];
      const Both& y = pool[any(gen)];
      switch (pick(gen) % 3) {
        case 0: pool.push_back({x.e + y.e, x.v + y.v}); break;
        case 1: pool.push_back({x.e - y.e, x.v + -y.v}); break;
        default: pool.push_back({x.e * y.e, times(x.v, y.v, p, q)}); break;
      }
    }
    for (const Both& b : pool) {
      int expected = sgn_value(b.v, p, q);
      zeros += expected == 0;
      ASSERT_EQ(static_cast<int>(sign(b.e)), expected) << "round " << round;
    }
    for (std::size_t i = 1; i < pool.size(); ++i) {
      const Both& x = pool[i - 1];
      const Both& y = pool[i];
      ASSERT_EQ(static_cast<int>(compare(x.e, y.e)), sgn_value(x.v + -y.v, p, q)) << "round " << round;
    }
    // Quotients and square roots of irrational operands, checked by identities.
    const Both& x = pool[pool.size() - 2];
    const Both& y = pool.back();
    if (sgn_value(y.v, p, q) != 0) {
      ASSERT_EQ(compare((x.e * y.e) / y.e, x.e), EQUAL) << "round " << round;
      ASSERT_EQ(static_cast<int>(sign(x.e / y.e)), sgn_value(x.v, p, q) * sgn_value(y.v, p, q));
    }
    ASSERT_EQ(compare(sqrt(x.e * x.e), abs(x.e)), EQUAL) << "round " << round;
    // The same value written in the canonical basis must compare equal, exactly.
    const Both& last = pool.back();
    Expr sp = sqrt(Expr(p)), sq = sqrt(Expr(q));
    Expr canonical = Expr(BigRat(last.v.c[0])) + Expr(BigRat(last.v.c[1])) * sp +
                     Expr(BigRat(last.v.c[2])) * sq + Expr(BigRat(last.v.c[3])) * sp * sq;
    ASSERT_EQ(compare(last.e, canonical), EQUAL) << "round " << round;
    ASSERT_EQ(sign(last.e - canonical), ZERO) << "round " << round;
  }
  EXPECT_GT(zeros, 10);  // the test must exercise genuine zeros, not only the filter
}

// ---- signs the balls alone cannot give ----

namespace {

// 2^(2^-k) and its square, the (k-1)-fold root of 2.
std::pair<Expr, Expr> nested_roots(int k) {
  Expr a = 2, b = 2;
  for (int i = 0; i < k; ++i) {
    b = a;
    a = sqrt(a);
  }
  return {a, b};
}

// 2^-bits.
Expr power_of_half(unsigned long bits) {
  mpz_class d;
  mpz_ui_pow_ui(d.get_mpz_t(), 2, bits);
  return Expr(BigRat(BigInt(1), BigInt(d)));
}

long peak_resident_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

const long first_primes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47,
                             53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127};

// sqrt(p_0) + ... + sqrt(p_{n-1}), from the first term or from the last, each root built anew.
Expr sum_of_roots(int n, bool reversed) {
  Expr s = 0;
  for (int i = 0; i < n; ++i) s = s + sqrt(Expr(first_primes[reversed ? n - 1 - i : i]));
  return s;
}

}  // namespace

// 2^(2^-k) - 1 is positive but below 2^-k: it needs balls of more than k bits; a*a - b is zero
// at a degree of 2^k that no exact algebraic step can reach.
TEST(Expr, DeepNestsOfRootsGetTheirSigns) {
  for (int k : {1, 20, 64, 200, 505, 600}) {
    auto [a, b] = nested_roots(k);
    EXPECT_EQ(sign(a - 1), POSITIVE) << k;
    EXPECT_EQ(compare(a, Expr(1)), LARGER) << k;
    EXPECT_EQ(sign(a - b), NEGATIVE) << k;  // a = sqrt(b) and b > 1
    EXPECT_EQ(sign(a * a - b), ZERO) << k;
    EXPECT_EQ(compare(a * a, b), EQUAL) << k;
    EXPECT_EQ(sign((a * a) * (a * a) - b * b), ZERO) << k;
    EXPECT_EQ(sign(a * a - b + Expr(BigRat(BigInt(1), BigInt(1000)))), POSITIVE) << k;
    EXPECT_EQ(to_double(a * a - b), 0.0) << k;
  }
  EXPECT_LT(peak_resident_kib(), 512L * 1024) << "KiB";
}

// Deeper nests: the sign is right or, past the precision limit, refused; never wrong.
TEST(Expr, DeeperNestsAreRightOrRefused) {
  for (int k : {1000, 10000, 100000}) {
    auto [a, b] = nested_roots(k);
    try {
      EXPECT_EQ(sign(a - 1), POSITIVE) << k;
    } catch (const Undecided_sign& e) {
      EXPECT_NE(std::string(e.what()).find("cannot decide"), std::string::npos) << e.what();
    }
    EXPECT_EQ(sign(a * a - b), ZERO) << k;
  }
  EXPECT_LT(peak_resident_kib(), 512L * 1024) << "KiB";
}

// A zero of degree 2^30 hidden from every structural rule: (sum of 30 roots)^2 against its
// expansion. Neither the balls within their limit nor exact arithmetic can settle it.
TEST(Expr, AZeroBeyondEveryLimitIsRefusedNotGuessed) {
  const int n = 30;
  std::vector<Expr> r;
  for (int i = 0; i < n; ++i) r.push_back(sqrt(Expr(first_primes[i])));
  Expr sum = 0, expanded = 0;
  for (int i = 0; i < n; ++i) {
    sum = sum + r[i];
    expanded = expanded + Expr(first_primes[i]);
    for (int j = i + 1; j < n; ++j) expanded = expanded + 2 * r[i] * r[j];
  }
  EXPECT_THROW(sign(sum * sum - expanded), Undecided_sign);
  EXPECT_THROW(compare(sum * sum, expanded), Undecided_sign);
  // Nonzero neighbours are still decided by the balls.
  EXPECT_EQ(sign(sum * sum - expanded + power_of_half(100)), POSITIVE);
}

// Sums of the same roots in opposite orders are equal; the terms cancel as a multiset.
TEST(Expr, SumsOfTheSameTermsInAnyOrderAreEqual) {
  for (int n : {2, 5, 7, 9, 10, 20, 30}) {
    Expr a = sum_of_roots(n, false), b = sum_of_roots(n, true);
    EXPECT_EQ(sign(a - b), ZERO) << n;
    EXPECT_EQ(compare(a, b), EQUAL) << n;
    EXPECT_EQ(sign(2 * a - b - b), ZERO) << n;
    EXPECT_EQ(sign(a - b / 2 - b * Expr(BigRat(BigInt(1), BigInt(2)))), ZERO) << n;
    // One term changed: a genuine difference, of either sign.
    Expr c = b - sqrt(Expr(first_primes[n - 1])) + sqrt(Expr(first_primes[n]));
    EXPECT_EQ(sign(c - a), POSITIVE) << n;
    EXPECT_EQ(compare(a, c), SMALLER) << n;
  }
}

// Zeros that the terms do not show, (sum of n roots)^2 against its expansion: the separation
// bound gives a finite precision at which the balls prove them.
TEST(Expr, ZerosBehindProductsOfSumsAreProvedWithinTheBound) {
  for (int n : {2, 4, 6, 8, 10}) {
    std::vector<Expr> r;
    for (int i = 0; i < n; ++i) r.push_back(sqrt(Expr(first_primes[i])));
    Expr sum = 0, expanded = 0;
    for (int i = 0; i < n; ++i) {
      sum = sum + r[i];
      expanded = expanded + Expr(first_primes[i]);
      for (int j = i + 1; j < n; ++j) expanded = expanded + 2 * r[i] * r[j];
    }
    EXPECT_EQ(sign(sum * sum - expanded), ZERO) << n;
    EXPECT_EQ(compare(expanded, sum * sum), EQUAL) << n;
    EXPECT_EQ(sign(sum * sum - expanded - r[0] * power_of_half(2000)), NEGATIVE) << n;
  }
}
