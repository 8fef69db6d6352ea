// Expr: an exact real algebraic number, a counted handle to a lazily evaluated expression graph.
#ifndef RUVEX_NUMBERS_EXPR_H
#define RUVEX_NUMBERS_EXPR_H

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>

#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/BigFloat.h>
#include <ruvex/numbers/BigInt.h>
#include <ruvex/numbers/BigRat.h>

namespace Ruvex {

namespace detail {
struct Expr_node;
}

// Thrown when a value is too near zero for every method within its limits (the balls' precision,
// the separation bound, the degree of exact arithmetic): no sign is given rather than a guessed one.
class Undecided_sign : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Rational values stay single rational leaves (operations on two of them are done at once);
// anything else becomes a node over its operands. Signs are decided by ball arithmetic at
// rising precision; a zero is recognised from the terms of a sum, from a separation bound
// (a nonzero value is at least that far from zero) or, at small degree, exactly.
class Expr {
public:
  Expr();
  Expr(int i);
  Expr(long i);
  Expr(long long i);
  Expr(unsigned int i);
  Expr(unsigned long i);
  // The exact value of d (0.1 is not 1/10); throws std::domain_error for infinity and NaN.
  Expr(double d);
  Expr(const BigInt& i);
  Expr(const BigRat& q);
  // A rational text, read exactly: "n", "n/d" or a decimal such as "-0.6" or "1.5e-3";
  // throws std::invalid_argument (std::domain_error for a zero denominator).
  explicit Expr(const std::string& text);
  explicit Expr(const char* text) : Expr(std::string(text)) {}
  Expr(const Expr& e);
  Expr& operator=(const Expr& e);
  Expr(Expr&& e) noexcept : n(e.n) { e.n = nullptr; }
  Expr& operator=(Expr&& e) noexcept {
    std::swap(n, e.n);
    return *this;
  }
  ~Expr();

  Expr operator-() const;
  Expr& operator+=(const Expr& e);
  Expr& operator-=(const Expr& e);
  Expr& operator*=(const Expr& e);
  // Division by an exact zero throws std::domain_error, for a rational divisor at once,
  // otherwise when the quotient is first evaluated.
  Expr& operator/=(const Expr& e);

  // The exact sign; throws std::domain_error when the expression divides by zero or takes
  // the square root of a negative number, Undecided_sign when no method decides within its limits.
  Sign sign() const;
  // True when the value is held as a rational leaf (not whether an expression happens to be
  // rational: sqrt(2) * sqrt(2) is not a leaf).
  bool is_rational() const;
  // The leaf's value; precondition is_rational().
  BigRat rational() const;
  // The value rounded to nearest at rel bits; being correctly rounded it also meets any
  // absolute bound abs (kept for the callers' habit of stating both).
  BigFloat approx(long rel, long abs) const;

  unsigned int refs() const;
  bool identical(const Expr& e) const { return n == e.n; }

  explicit Expr(detail::Expr_node* node) : n(node) {}  // takes over one reference
  detail::Expr_node* node() const { return n; }

private:
  detail::Expr_node* n;
};

Expr operator+(const Expr& a, const Expr& b);
Expr operator-(const Expr& a, const Expr& b);
Expr operator*(const Expr& a, const Expr& b);
Expr operator/(const Expr& a, const Expr& b);
// The non-negative square root; the argument must not be negative (std::domain_error when it
// is found to be, at the latest when the result is evaluated).
Expr sqrt(const Expr& a);

inline Sign sign(const Expr& a) { return a.sign(); }
inline bool is_zero(const Expr& a) { return a.sign() == ZERO; }
inline bool is_positive(const Expr& a) { return a.sign() == POSITIVE; }
inline bool is_negative(const Expr& a) { return a.sign() == NEGATIVE; }
inline Expr abs(const Expr& a) { return a.sign() == NEGATIVE ? -a : a; }

// The exact comparison; equal values always end with EQUAL.
Comparison_result compare(const Expr& a, const Expr& b);
inline bool operator==(const Expr& a, const Expr& b) { return compare(a, b) == EQUAL; }
inline bool operator!=(const Expr& a, const Expr& b) { return compare(a, b) != EQUAL; }
inline bool operator<(const Expr& a, const Expr& b) { return compare(a, b) == SMALLER; }
inline bool operator>(const Expr& a, const Expr& b) { return compare(a, b) == LARGER; }
inline bool operator<=(const Expr& a, const Expr& b) { return compare(a, b) != LARGER; }
inline bool operator>=(const Expr& a, const Expr& b) { return compare(a, b) != SMALLER; }

// The nearest double (ties to even), ±infinity beyond the double range.
double to_double(const Expr& a);
// (lo, hi) with lo <= a <= hi, both doubles.
std::pair<double, double> to_interval(const Expr& a);

// A decimal approximation (the nearest double in the stream's format); diagnostics only.
std::ostream& operator<<(std::ostream& os, const Expr& a);
// Reads one blank-delimited token in the forms of Expr(const std::string&); on a malformed
// token sets failbit and leaves a unchanged.
std::istream& operator>>(std::istream& is, Expr& a);

}  // namespace Ruvex

#endif
