// BigInt, BigRat and BigFloat: exact division, parsing, rounding to double and text forms.
#include <ruvex/numbers/BigFloat.h>
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/BigRat.h>

#include "Expr_node.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Ruvex {

namespace {

// Takes an int so that the result of peek() can be passed directly: end of file lies outside '0'
// to '9' and simply ends a digit run.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Decimal exponents beyond this are refused: the exact value would be enormous.
const long max_decimal_exponent = 100000;

// The two failures are kept apart so that the BigRat constructor can word its errors differently;
// parse_rational folds both into false.
enum class Rational_text { ok, malformed, exponent_too_large };
Rational_text read_rational(const std::string& s, mpq_class& q);

// Accepts an optional sign and at least one digit, with nothing before or after. On false, z keeps
// its old value.
bool parse_integer(const std::string& s, mpz_class& z) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (std::size_t j = i; j < s.size(); ++j)
    if (!is_digit(s[j])) return false;
  // The sign is cut off first because GMP's set_str does not accept a leading '+'.
  z.set_str(s.substr(i), 10);
  if (s[0] == '-') z = -z;
  return true;
}

// Reads [sign]digits from the stream into text; false when no digit came.
bool read_integer_text(std::istream& is, std::string& text) {
  // A sign is consumed even if no digit follows it. The first character after the digits stays in
  // the stream.
  int c = is.peek();
  if (c == '+' || c == '-') text.push_back(static_cast<char>(is.get()));
  bool any = false;
  while (is_digit(is.peek())) {
    text.push_back(static_cast<char>(is.get()));
    any = true;
  }
  return any;
}

}  // namespace

// ---- BigInt ----

BigInt::BigInt(const std::string& text) : v() {
  mpz_class z;
  if (!parse_integer(text, z)) throw std::invalid_argument("BigInt: not an integer: " + text);
  *this = BigInt(std::move(z));
}

BigInt& BigInt::operator/=(const BigInt& b) {
  // This must come before the divisibility test, since GMP counts 0 as divisible by 0.
  if (is_zero(b)) throw std::domain_error("BigInt: division by zero");
  // 6 / 2 passes and gives 3, while 7 / 2 throws and leaves the value unchanged.
  if (!mpz_divisible_p(get_mp(), b.get_mp())) throw std::domain_error("BigInt: inexact division");
  return *this = div_exact(*this, b);
}

// Precondition: b is nonzero and divides a. Nothing is checked here, and mpz_divexact gives a
// meaningful result only then; operator/= tests both before calling.
BigInt div_exact(const BigInt& a, const BigInt& b) {
  mpz_class q;
  mpz_divexact(q.get_mpz_t(), a.get_mp(), b.get_mp());
  return BigInt(std::move(q));
}

// Never negative, whatever the signs of the operands; gcd(0, 0) is 0.
BigInt gcd(const BigInt& a, const BigInt& b) {
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), a.get_mp(), b.get_mp());
  return BigInt(std::move(g));
}

BigInt lcm(const BigInt& a, const BigInt& b) {
  mpz_class l;
  mpz_lcm(l.get_mpz_t(), a.get_mp(), b.get_mp());
  return BigInt(std::move(l));
}

double to_double(const BigInt& a) {
  // The integer becomes a fraction over 1, so it shares its rounding routine with BigRat.
  mpq_class q(a.mpz());
  return detail::mpq_to_double(q.get_mpq_t());
}

std::ostream& operator<<(std::ostream& os, const BigInt& a) { return os << a.mpz().get_str(10); }

std::istream& operator>>(std::istream& is, BigInt& a) {
  std::istream::sentry ok(is);
  if (!ok) return is;
  std::string text;
  if (!read_integer_text(is, text)) {
    is.setstate(std::ios::failbit);
    return is;
  }
  mpz_class z;
  // The result can be ignored: read_integer_text has already ensured a sign and digits only.
  parse_integer(text, z);
  a = BigInt(std::move(z));
  return is;
}

// ---- BigRat ----

BigRat::BigRat(const BigInt& num, const BigInt& den) : v() {
  if (is_zero(den)) throw std::domain_error("BigRat: zero denominator");
  mpq_class q(num.mpz(), den.mpz());
  // GMP's rational arithmetic and comparison expect lowest terms and a positive denominator: 6/-4
  // becomes -3/2.
  q.canonicalize();
  *this = BigRat(std::move(q));
}

BigRat::BigRat(double d) : v() {
  if (!std::isfinite(d)) throw std::domain_error("BigRat: not a finite double");
  mpq_class q;
  mpq_set_d(q.get_mpq_t(), d);  // exact: every finite double is a dyadic rational
  *this = BigRat(std::move(q));
}

BigRat::BigRat(const std::string& text) : v() {
  mpq_class q;
  const Rational_text r = read_rational(text, q);
  if (r == Rational_text::exponent_too_large)
    throw std::invalid_argument("BigRat: decimal exponent too large (at most " +
                                std::to_string(max_decimal_exponent) + " in magnitude): " + text);
  if (r != Rational_text::ok) {
    // read_rational reports a zero denominator as malformed, so the denominator is parsed again
    // here: "1/0" raises domain_error, "1/x" invalid_argument.
    std::size_t slash = text.find('/');
    mpz_class d;
    if (slash != std::string::npos && parse_integer(text.substr(slash + 1), d) && d == 0)
      throw std::domain_error("BigRat: zero denominator: " + text);
    throw std::invalid_argument("BigRat: not a rational number: " + text);
  }
  *this = BigRat(std::move(q));
}

BigRat& BigRat::operator/=(const BigRat& b) {
  if (is_zero(b)) throw std::domain_error("BigRat: division by zero");
  return *this = BigRat(mpq_class(mpq() / b.mpq()));
}

namespace {

// Takes either integer/integer or a decimal with an optional exponent, never a mix: "1.5/2" is
// malformed. q is written only when the result is ok.
Rational_text read_rational(const std::string& s, mpq_class& q) {
  std::size_t slash = s.find('/');
  if (slash != std::string::npos) {
    mpz_class n, d;
    std::string den = s.substr(slash + 1);
    if (den.empty() || den[0] == '+' || den[0] == '-') return Rational_text::malformed;
    if (!parse_integer(s.substr(0, slash), n) || !parse_integer(den, d) || d == 0) return Rational_text::malformed;
    q = mpq_class(n, d);
    q.canonicalize();
    return Rational_text::ok;
  }
  // [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;
  // The power of ten that multiplies the collected digits. "1.25e1" gives digits "125" and scale
  // -2 + 1 = -1, hence 125/10, reduced to 25/2.
  long scale = 0;
  while (i < s.size() && is_digit(s[i])) digits.push_back(s[i++]);
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) {
      digits.push_back(s[i++]);
      --scale;
    }
  }
  // "5." and ".5" pass, but "." alone does not.
  if (digits.empty()) return Rational_text::malformed;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i == s.size()) return Rational_text::malformed;
    long e = 0;
    while (i < s.size() && is_digit(s[i])) {
      e = e * 10 + (s[i++] - '0');
      if (e > 2 * max_decimal_exponent) e = 2 * max_decimal_exponent;  // saturates: out of range anyway
    }
    scale += eneg ? -e : e;
  }
  if (i != s.size()) return Rational_text::malformed;
  // The limit applies to the exponent after the fraction digits are counted: "1.5e100001" has
  // scale 100000 and is still accepted.
  if (scale > max_decimal_exponent || scale < -max_decimal_exponent) return Rational_text::exponent_too_large;
  mpz_class m(digits, 10), p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  q = scale < 0 ? mpq_class(m, p) : mpq_class(m * p);
  q.canonicalize();
  // The sign goes on last because digits holds none.
  if (negative) q = -q;
  return Rational_text::ok;
}

}  // namespace

bool parse_rational(const std::string& s, mpq_class& q) { return read_rational(s, q) == Rational_text::ok; }

double to_double(const BigRat& a) { return detail::mpq_to_double(a.get_mp()); }

std::ostream& operator<<(std::ostream& os, const BigRat& a) { return os << a.mpq().get_str(10); }

// Reads only the integer or fraction form, so "1.5" yields 1 and leaves ".5" in the stream. On
// failure a is unchanged.
std::istream& operator>>(std::istream& is, BigRat& a) {
  std::istream::sentry ok(is);
  if (!ok) return is;
  std::string text;
  bool good = read_integer_text(is, text);
  if (good && is.peek() == '/') {
    text.push_back(static_cast<char>(is.get()));
    // Testing for a digit first refuses a signed denominator: "3/-4" fails with "-4" still unread.
    good = is_digit(is.peek()) && read_integer_text(is, text);
  }
  mpq_class q;
  // A zero denominator such as "3/0" is caught by parse_rational and sets failbit, unlike the
  // string constructor, which throws domain_error.
  if (!good || !parse_rational(text, q)) {
    is.setstate(std::ios::failbit);
    return is;
  }
  a = BigRat(std::move(q));
  return is;
}

// ---- BigFloat ----

std::ostream& operator<<(std::ostream& os, const BigFloat& b) { return os << b.to_double(); }

}  // namespace Ruvex
