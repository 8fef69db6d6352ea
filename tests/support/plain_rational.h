// A plain rational for the generic kernel: Cartesian<Plain_rational> has textbook predicates and
// constructions, with no intervals, filters or lazy forms, to check the filtered kernel against.
#ifndef RUVEX_TESTS_SUPPORT_PLAIN_RATIONAL_H
#define RUVEX_TESTS_SUPPORT_PLAIN_RATIONAL_H

#include <ruvex/numbers/Gmpq.h>

#include <ostream>
#include <utility>

namespace test_support {

struct Plain_rational {
  Ruvex::Gmpq v;
  Plain_rational(int i = 0) : v(i) {}
  Plain_rational(const Ruvex::Gmpq& g) : v(g) {}
};
inline Plain_rational operator+(const Plain_rational& a, const Plain_rational& b) { return a.v + b.v; }
inline Plain_rational operator-(const Plain_rational& a, const Plain_rational& b) { return a.v - b.v; }
inline Plain_rational operator*(const Plain_rational& a, const Plain_rational& b) { return a.v * b.v; }
inline Plain_rational operator/(const Plain_rational& a, const Plain_rational& b) { return a.v / b.v; }
inline Plain_rational operator-(const Plain_rational& a) { return -a.v; }
inline bool operator<(const Plain_rational& a, const Plain_rational& b) { return a.v < b.v; }
inline bool operator==(const Plain_rational& a, const Plain_rational& b) { return a.v == b.v; }
inline std::pair<double, double> to_interval(const Plain_rational& a) { return Ruvex::to_interval(a.v); }
inline std::ostream& operator<<(std::ostream& os, const Plain_rational& a) { return os << a.v; }

}  // namespace test_support

#endif
