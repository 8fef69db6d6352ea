// BigInt and BigRat: exact arithmetic, text forms and the exact reading of doubles and decimals.
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/BigRat.h>
#include <ruvex/numbers/Expr.h>

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>

using namespace Ruvex;

TEST(BigInt, ArithmeticGcdAndExactDivision) {
  BigInt a("-123456789012345678901234567890"), b(10);
  EXPECT_EQ(a * b / b, a);
  EXPECT_EQ(gcd(BigInt(-12), BigInt(18)), BigInt(6));
  EXPECT_EQ(gcd(BigInt(0), BigInt(0)), BigInt(0));
  EXPECT_EQ(lcm(BigInt(4), BigInt(-6)), BigInt(12));
  EXPECT_THROW(BigInt(7) / BigInt(2), std::domain_error);
  EXPECT_THROW(BigInt(7) / BigInt(0), std::domain_error);
  EXPECT_EQ(sign(a), NEGATIVE);
  EXPECT_EQ(compare(BigInt(2), BigInt(3)), SMALLER);
  EXPECT_THROW(BigInt("12a"), std::invalid_argument);
}

TEST(BigInt, CopiesShareOneCountedValue) {
  BigInt a(5);
  BigInt b(a);
  EXPECT_EQ(a.refs(), 2u);
  EXPECT_TRUE(a.identical(b));
  b = b;  // self-assignment keeps the value alive
  EXPECT_EQ(b, BigInt(5));
  b += BigInt(1);  // never changed in place
  EXPECT_EQ(a, BigInt(5));
  EXPECT_EQ(a.refs(), 1u);
}

TEST(BigRat, SignZeroAndPositive) {
  EXPECT_EQ(sign(BigRat(BigInt(-3), BigInt(4))), NEGATIVE);
  EXPECT_EQ(sign(BigRat(0)), ZERO);
  EXPECT_TRUE(is_zero(BigRat()));
  EXPECT_TRUE(is_positive(BigRat(BigInt(-1), BigInt(-2))));
  EXPECT_THROW(BigRat(BigInt(1), BigInt(0)), std::domain_error);
  EXPECT_THROW(BigRat(1) / BigRat(0), std::domain_error);
}

TEST(BigRat, NumeratorDenominatorInLowestTerms) {
  BigRat q(BigInt(6), BigInt(-4));
  EXPECT_EQ(q.numerator(), BigInt(-3));
  EXPECT_EQ(q.denominator(), BigInt(2));
}

TEST(BigRat, ReadsTextsExactly) {
  struct Case {
    const char* text;
    long num, den;
  } cases[] = {{"0.6", 3, 5},   {"-0.8", -4, 5},  {"1.5e-3", 3, 2000}, {"+12", 12, 1},
               {"-6/4", -3, 2}, {"2.50E2", 250, 1}, {"7.", 7, 1},       {".25", 1, 4}};
  for (const Case& c : cases) EXPECT_EQ(BigRat(c.text), BigRat(BigInt(c.num), BigInt(c.den))) << c.text;
  for (const char* bad : {"", "-", "1.2.3", "e5", "1e", "1/-2", "1/", "/2", "0x10", "1 ", "1e999999"})
    EXPECT_THROW(BigRat{std::string(bad)}, std::invalid_argument) << bad;
  EXPECT_THROW(BigRat{std::string("3/0")}, std::domain_error);
}

// A decimal whose exponent is out of range is refused as such, not as a malformed number.
TEST(BigRat, ExponentBeyondTheLimitIsReportedAsTooLarge) {
  for (const char* text : {"1e100001", "-2.5E+100002", "1e-100001", "0.5e-100000", "7e99999999999999999999"}) {
    try {
      BigRat q{std::string(text)};
      ADD_FAILURE() << text << " was read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("exponent too large"), std::string::npos) << text << ": " << e.what();
    }
  }
  EXPECT_EQ(BigRat("1e100000"), BigRat("1e50000") * BigRat("1e50000"));  // the limit itself is read
  EXPECT_EQ(BigRat("-2.5E+100001"), BigRat("-25e100000"));  // the limit holds for the scaled value
  try {
    BigRat q{std::string("1e100001x")};  // malformed first
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("not a rational"), std::string::npos) << e.what();
  }
}

TEST(BigRat, DoubleIsTakenExactly) {
  BigRat tenth(0.1);
  EXPECT_NE(tenth, BigRat(BigInt(1), BigInt(10)));
  EXPECT_EQ(tenth, BigRat(BigInt(3602879701896397LL), BigInt(36028797018963968LL)));
  EXPECT_EQ(to_double(tenth), 0.1);
  EXPECT_THROW(BigRat(std::numeric_limits<double>::infinity()), std::domain_error);
  EXPECT_THROW(BigRat(std::nan("")), std::domain_error);
}

TEST(BigRat, ToDoubleRoundsToNearestEven) {
  const double ulp1 = std::ldexp(1.0, -52);
  mpq_class half_ulp(1, 1), three_halves(1, 1), tiny, tiny_tie;
  mpq_div_2exp(half_ulp.get_mpq_t(), mpq_class(1).get_mpq_t(), 53);
  three_halves = 1 + 3 * half_ulp;
  half_ulp += 1;
  mpq_div_2exp(tiny.get_mpq_t(), mpq_class(3).get_mpq_t(), 1076);      // 0.75 * 2^-1074
  mpq_div_2exp(tiny_tie.get_mpq_t(), mpq_class(1).get_mpq_t(), 1075);  // half the least subnormal
  EXPECT_EQ(to_double(BigRat(half_ulp)), 1.0);
  EXPECT_EQ(to_double(BigRat(three_halves)), 1.0 + 2 * ulp1);
  EXPECT_EQ(to_double(BigRat(BigInt(1), BigInt(3))), 1.0 / 3.0);
  EXPECT_EQ(to_double(BigRat(BigInt(-2), BigInt(3))), -2.0 / 3.0);
  EXPECT_EQ(to_double(BigRat(tiny)), std::ldexp(1.0, -1074));
  EXPECT_EQ(to_double(BigRat(tiny_tie)), 0.0);
  mpz_class huge;
  mpz_ui_pow_ui(huge.get_mpz_t(), 2, 1024);
  EXPECT_EQ(to_double(BigInt(huge)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(to_double(BigInt(9007199254740993LL)), 9007199254740992.0);  // 2^53 + 1, a tie
}

// Gmpq, BigRat and Expr give a rational the same double and compare with the same result type.
// BigRat and Expr round to nearest, ties to even; Gmpq converts as GMP does, toward zero.
static double toward_zero(const BigRat& r) {
  mpfr_t f;
  mpfr_init2(f, 53);
  mpfr_set_q(f, r.get_mp(), MPFR_RNDZ);
  const double d = mpfr_get_d(f, MPFR_RNDZ);
  mpfr_clear(f);
  return d;
}

TEST(Rounding, BigRatAndExprToNearestGmpqTowardZero) {
  static_assert(std::is_same<decltype(compare(Gmpq(), Gmpq())), Comparison_result>::value, "");
  static_assert(std::is_same<decltype(compare(BigRat(), BigRat())), Comparison_result>::value, "");
  const double ulp1 = std::ldexp(1.0, -52), least = std::ldexp(1.0, -1074);
  const double max = std::numeric_limits<double>::max(), inf = std::numeric_limits<double>::infinity();
  // m * 2^e, and the double it rounds to.
  struct Case {
    long m;
    int e;
    double to;
  } cases[] = {
      {(1L << 53) + 1, -53, 1.0},                  // 1 + ulp/2: a tie, to the even 1
      {(1L << 53) + 3, -53, 1.0 + 2 * ulp1},       // 1 + 3 ulp/2: a tie, to the even 1 + 2 ulp
      {(1L << 54) + 3, -54, 1.0 + ulp1},           // just above 1 + ulp/2: up
      {(1L << 54) - 1, -54, 1.0},                  // just below 1: up to 1
      {-((1L << 53) + 3), -53, -(1.0 + 2 * ulp1)}, // negative ties, by magnitude
      {-((1L << 54) + 3), -54, -(1.0 + ulp1)},
      {3, -1076, least},                           // 3/4 of the least subnormal: up to it
      {1, -1075, 0.0},                             // half of it: a tie, to the even 0
      {-3, -1076, -least},
      {3, -1075, 2 * least},                       // 3/2 of it: a tie, to the even 2
      {(1L << 53) - 1, 971, max},                  // the largest double itself
      {(1L << 54) - 1, 970, inf},                  // beyond it by half an ulp: a tie, to the even 2^1024
      {-((1L << 54) - 1), 970, -inf},
      {1, 1024, inf},
  };
  for (const Case& c : cases) {
    mpq_class q(c.m);
    if (c.e > 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), c.e);
    else mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), -c.e);
    const BigRat r(q);
    const Gmpq g = to_gmpq(r);
    SCOPED_TRACE(testing::Message() << c.m << " * 2^" << c.e);
    if (std::isfinite(c.to) && std::fabs(c.to) != max) {
      EXPECT_EQ(to_double(g), toward_zero(r)) << c.m;
    }
    EXPECT_EQ(to_double(r), c.to);
    EXPECT_EQ(to_double(Expr(r)), c.to);
  }
  // Values that are not dyadic, and integers beyond 2^53.
  const char* texts[] = {"1/3", "-2/3", "1/10", "-7/10", "123456789012345678901/1000", "9007199254740993",
                         "-9007199254740995", "1/1000000000000000000000000000000000000000"};
  for (const char* t : texts) {
    const BigRat r{std::string(t)};
    const Gmpq g = to_gmpq(r);
    mpfr_t f;
    mpfr_init2(f, 53);
    mpfr_set_q(f, r.get_mp(), MPFR_RNDN);
    const double nearest = mpfr_get_d(f, MPFR_RNDN);
    mpfr_clear(f);
    EXPECT_EQ(to_double(g), toward_zero(r)) << t;
    EXPECT_EQ(to_double(r), nearest) << t;
  }
  // The comparisons agree as well.
  const BigRat a{std::string("-1/3")}, b{std::string("1/3")};
  const Comparison_result ab[] = {compare(a, b), compare(b, a), compare(a, a)};
  const Comparison_result gab[] = {compare(to_gmpq(a), to_gmpq(b)), compare(to_gmpq(b), to_gmpq(a)),
                                   compare(to_gmpq(a), to_gmpq(a))};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ab[i], gab[i]) << i;
  EXPECT_EQ(ab[0], SMALLER);
  EXPECT_EQ(ab[1], LARGER);
  EXPECT_EQ(ab[2], EQUAL);
}

TEST(BigRat, StreamForms) {
  std::ostringstream os;
  os << BigRat(BigInt(-3), BigInt(4)) << ' ' << BigRat(5) << ' ' << BigInt(-7);
  EXPECT_EQ(os.str(), "-3/4 5 -7");
  std::istringstream is("  -3/4 12 x");
  BigRat a, b, c(9);
  is >> a >> b;
  EXPECT_EQ(a, BigRat(BigInt(-3), BigInt(4)));
  EXPECT_EQ(b, BigRat(12));
  is >> c;
  EXPECT_TRUE(is.fail());
  EXPECT_EQ(c, BigRat(9));
  std::istringstream zero("1/0");
  zero >> c;
  EXPECT_TRUE(zero.fail());
  EXPECT_EQ(c, BigRat(9));
  std::istringstream ints("42 -");
  BigInt i, j(3);
  ints >> i >> j;
  EXPECT_EQ(i, BigInt(42));
  EXPECT_TRUE(ints.fail());
  EXPECT_EQ(j, BigInt(3));
}

TEST(BigRat, ConvertsToAndFromGmpq) {
  BigRat q(BigInt(-5), BigInt(7));
  Gmpq g = to_gmpq(q);
  EXPECT_EQ(g, Gmpq(Gmpz(-5), Gmpz(7)));
  EXPECT_EQ(BigRat(g), q);
  std::pair<double, double> third = to_interval(BigRat(BigInt(1), BigInt(3)));
  EXPECT_EQ(third.second, std::nextafter(third.first, 1.0));
  EXPECT_LT(BigRat(third.first), BigRat(BigInt(1), BigInt(3)));
  EXPECT_GT(BigRat(third.second), BigRat(BigInt(1), BigInt(3)));
}
