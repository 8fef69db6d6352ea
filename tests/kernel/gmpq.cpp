/*
 * Checks exact rationals and integers through their printed text, their reader, their shared
 * records, arithmetic, double conversions and the mode slot of a stream. The small q and text
 * helpers carry much of the work: q builds a fraction through Gmpz, text turns a result into a
 * string, and so a printing error would also show in tests about arithmetic. The last test starts
 * from values around 2^64, then runs a long chain of operations beside a plain GMP rational and
 * compares them after every step.
 */
#include <gtest/gtest.h>

#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/Io_mode.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Ruvex;

namespace {
// The fraction need not be reduced or have a positive denominator: q(6, 4) is stored as 3/2 and
// q(3, -6) as -1/2.
Gmpq q(int n, int d) { return Gmpq(Gmpz(n), Gmpz(d)); }
std::string text(const Gmpq& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}
}  // namespace

TEST(Gmpq, WritesLowestTermsWithDenominator) {
  EXPECT_EQ(text(Gmpq()), "0/1");
  EXPECT_EQ(text(Gmpq(5)), "5/1");
  EXPECT_EQ(text(q(6, 4)), "3/2");
  EXPECT_EQ(text(q(-6, 4)), "-3/2");
  EXPECT_EQ(text(Gmpq(-0.5)), "-1/2");
  std::ostringstream os;
  // Honouring this width would pad the three characters of 7/1 to twenty.
  os.width(20);
  os << Gmpq(7);
  EXPECT_EQ(os.str(), "7/1");  // width ignored
}

// In the rows that fail, value is what the target held before the read, and rest is null because
// it is not looked at.
struct Read_case {
  const char* input;
  bool ok;
  const char* value;  // expected text of the target after the read
  const char* rest;   // what is left in the stream on success
};

TEST(Gmpq, ReaderTable) {
  const Read_case cases[] = {
      {"12/8", true, "3/2", ""},
      {"3/4", true, "3/4", ""},
      {"6/8", true, "3/4", ""},
      {"-0/5", true, "0/1", ""},
      {"3/-6", true, "-1/2", ""},
      {"- 3 / 4", true, "-3/4", ""},
      {"  -3 /4", true, "-3/4", ""},
      {"3/4x", true, "3/4", "x"},
      {"123456789012345678901234567890/3", true, "41152263004115226300411522630/1", ""},
      {"7 8", false, "11/13", nullptr},
      {"3", false, "11/13", nullptr},
      {"+3/4", false, "11/13", nullptr},
      {"3/0", false, "11/13", nullptr},
      {"3/-0", false, "11/13", nullptr},
      {"3/", false, "11/13", nullptr},
      {"/4", false, "11/13", nullptr},
      {"", false, "11/13", nullptr},
      {"x", false, "11/13", nullptr},
  };
  for (const Read_case& c : cases) {
    SCOPED_TRACE(c.input);
    std::istringstream is(c.input);
    // No input in the table reads as 11/13, so a failed read that touched its target would show.
    Gmpq v = q(11, 13);
    is >> v;
    EXPECT_EQ(!is.fail(), c.ok);
    EXPECT_EQ(text(v), c.value);
    if (c.ok) {
      // A number ending at the end of input can leave eofbit set, and getline extracts nothing
      // from such a stream. Clearing the state makes the check depend on the characters that
      // remain.
      is.clear();
      std::string rest;
      std::getline(is, rest);
      EXPECT_EQ(rest, c.rest);
    }
  }
}

TEST(Gmpq, ReadsLongDigitRuns) {
  // The denominator 1 leaves nothing to reduce, so the output must repeat the 200000 digits
  // unchanged.
  std::string digits(200000, '7');
  std::istringstream is(digits + "/1");
  Gmpq v;
  ASSERT_TRUE(is >> v);
  EXPECT_EQ(text(v), digits + "/1");
}

TEST(Gmpz, ReaderEndsAtEndOfInputWithoutFailing) {
  // A blank is allowed between sign and digits. Looking for a further digit after 12 meets the end
  // of input, which sets eofbit but must not turn into a failure.
  std::istringstream is("- 12");
  Gmpz z(5);
  is >> z;
  EXPECT_FALSE(is.fail());
  EXPECT_TRUE(is.eof());
  EXPECT_EQ(z, Gmpz(-12));
}

TEST(Gmpq, CountedSharingAndValueSemantics) {
  Gmpq a = q(1, 3);
  Gmpq b = a;
  EXPECT_TRUE(a.identical(b));
  EXPECT_EQ(a.refs(), 2u);
  // The sum gets a record of its own and b lets go of the shared one, so a keeps 1/3 and its count
  // falls from 2 to 1.
  b += Gmpq(1);  // never changed in place
  EXPECT_EQ(text(a), "1/3");
  EXPECT_EQ(text(b), "4/3");
  EXPECT_EQ(a.refs(), 1u);
  Gmpq& self = a;
  // The record has a single owner here; releasing it before taking the new reference would free it
  // while still in use.
  a = self;
  EXPECT_EQ(a.refs(), 1u);
  EXPECT_EQ(text(a), "1/3");
}

TEST(Gmpq, ArithmeticAndComparison) {
  EXPECT_EQ(q(1, 2) + q(1, 3), q(5, 6));
  EXPECT_EQ(q(1, 2) - q(1, 3), q(1, 6));
  EXPECT_EQ(q(2, 3) * q(3, 4), q(1, 2));
  EXPECT_EQ(q(2, 3) / q(4, 3), q(1, 2));
  EXPECT_EQ(-q(2, 3), q(-2, 3));
  EXPECT_EQ(compare(q(1, 3), q(1, 3)), 0);
  EXPECT_EQ(compare(q(1, 3), q(1, 2)), -1);
  EXPECT_EQ(compare(q(1, 2), q(1, 3)), 1);
  EXPECT_EQ(sign(q(-1, 7)), NEGATIVE);
  EXPECT_EQ(sign(Gmpq()), ZERO);
  EXPECT_TRUE(is_zero(q(0, 5)));
  EXPECT_EQ(q(3, 6).numerator(), Gmpz(1));
  // 3/-6 becomes -1/2: the sign moves to the numerator and the denominator stays positive.
  EXPECT_EQ(q(3, -6).denominator(), Gmpz(2));
  EXPECT_THROW(q(1, 2) / Gmpq(), std::domain_error);
  EXPECT_THROW(Gmpq(Gmpz(1), Gmpz(0)), std::domain_error);
}

TEST(Gmpq, DoubleConversions) {
  EXPECT_NE(Gmpq(0.1), q(1, 10));  // exact value of the double
  EXPECT_EQ(to_double(q(1, 4)), 0.25);
  EXPECT_THROW(Gmpq(std::numeric_limits<double>::infinity()), std::domain_error);
  EXPECT_THROW(Gmpq(std::nan("")), std::domain_error);

  // 1/3 is not a double, so the interval runs between the two neighbouring doubles around it. The
  // bounds are converted back to Gmpq exactly, which makes the strict comparisons below
  // meaningful.
  auto third = to_interval(q(1, 3));
  EXPECT_LT(third.first, third.second);
  EXPECT_EQ(std::nextafter(third.first, 1.0), third.second);
  EXPECT_LT(Gmpq(third.first), q(1, 3));
  EXPECT_GT(Gmpq(third.second), q(1, 3));
  // 1/2 is a double, so both ends coincide.
  auto half = to_interval(q(1, 2));
  EXPECT_EQ(half.first, 0.5);
  EXPECT_EQ(half.second, 0.5);
  auto neg = to_interval(q(-1, 3));
  // Negation mirrors the interval: the lower bound of -1/3 is the negated upper bound of 1/3.
  EXPECT_EQ(neg.first, -third.second);
}

TEST(Io_mode, SlotPerStream) {
  std::stringstream s1, s2;
  EXPECT_EQ(get_mode(s1), IO::ASCII);
  // Setting a mode returns the one it replaces, and the change on s1 must not reach s2.
  EXPECT_EQ(set_mode(s1, IO::PRETTY), IO::ASCII);
  EXPECT_EQ(get_mode(s2), IO::ASCII);
  EXPECT_EQ(set_ascii_mode(s1), IO::PRETTY);
  EXPECT_EQ(get_mode(s1), IO::ASCII);
  set_mode(s2, IO::BINARY);
  EXPECT_TRUE(is_binary(s2));
}

// Values that fit in one limb each live in their record; arithmetic crosses between that
// form and the ordinary one in both directions without changing any value.
TEST(Gmpq, ValuesAtTheLimbBoundary) {
  // 18446744073709551615 is 2^64 - 1, the largest value of a 64-bit limb; adding one needs a
  // second limb. The last fraction has consecutive integers above and below, so it cannot be
  // reduced.
  std::istringstream in("18446744073709551615/1 18446744073709551616/1 -18446744073709551615/1 "
                        "1/18446744073709551615 18446744073709551615/18446744073709551616");
  Gmpq a, b, c, d, e;
  in >> a >> b >> c >> d >> e;
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(text(a), "18446744073709551615/1");
  EXPECT_EQ(text(b - Gmpq(1)), "18446744073709551615/1");
  EXPECT_EQ(text(a + Gmpq(1)), "18446744073709551616/1");
  EXPECT_EQ(text(-c), text(a));
  EXPECT_EQ(text(c + a), "0/1");
  EXPECT_EQ(text(a * d), "1/1");
  // (2^64 - 1) / 2^64 times 2^64 cancels the large denominator and comes back to one limb.
  EXPECT_EQ(text(e * b), text(a));
  EXPECT_EQ(text(b / b), "1/1");
  // The magnitude 2^63 does not fit in a long, so negating the argument as a long would overflow.
  EXPECT_EQ(text(Gmpq(std::numeric_limits<long>::min())), "-9223372036854775808/1");
  EXPECT_EQ(text(Gmpq(std::numeric_limits<long>::max())), "9223372036854775807/1");
  EXPECT_EQ(text(Gmpq(-0.375)), "-3/8");
  EXPECT_EQ(text(Gmpq(std::ldexp(1.0, 100))), "1267650600228229401496703205376/1");
  EXPECT_LT(compare(c, d), 0);
  EXPECT_GT(compare(b, a), 0);
  // A chain of operations through both forms against one GMP rational.
  mpq_t ref;
  mpq_init(ref);
  // mpq_set_si does not reduce its fraction, and GMP arithmetic expects reduced operands; 7/3 and
  // the later i/1 already are.
  mpq_set_si(ref, 7, 3);
  Gmpq v(Gmpz(7), Gmpz(3));
  for (int i = 0; i < 200; ++i) {
    // The numerator is never zero, so the divisions below are defined. At i = 0 the factor is
    // -999983 and 7/3 becomes -6999881/3.
    const Gmpq f(Gmpz(i % 2 ? 1000003 : -999983), Gmpz(i % 3 + 1));
    mpq_t g;
    mpq_init(g);
    mpq_set(g, f.mpq());
    if (i % 4 < 2) {
      v *= f;
      mpq_mul(ref, ref, g);
    } else {
      v /= f;
      mpq_div(ref, ref, g);
    }
    v = v + Gmpq(i);
    mpq_set_si(g, i, 1);
    mpq_add(ref, ref, g);
    mpq_clear(g);
    // Comparing after every step names the first i at which the two values part, before later
    // steps can hide it.
    ASSERT_TRUE(mpq_equal(v.mpq(), ref)) << i;
  }
  mpq_clear(ref);
}
