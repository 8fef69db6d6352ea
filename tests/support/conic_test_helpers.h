// Shorthands of the conic tests: the traits' types, exact points from text, and cutting into pieces.
#ifndef RUVEX_TESTS_CONIC_TEST_HELPERS_H
#define RUVEX_TESTS_CONIC_TEST_HELPERS_H

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>

namespace Ruvex {
namespace conic_test {

typedef Arr_conic_traits_2 Traits;
typedef Traits::Curve_2 Arc;
typedef Traits::X_monotone_curve_2 Xarc;
typedef Traits::Point_2 Point;
typedef Traits::Intersection_point_2 Ipoint;
typedef Rational_kernel::Point_2 Rpoint;
typedef Rational_kernel::Segment_2 Rsegment;
typedef Rational_kernel::Circle_2 Rcircle;

inline BigRat Q(const char* s) { return BigRat(std::string(s)); }
inline Rpoint RP(const char* x, const char* y) { return Rpoint(Q(x), Q(y)); }
inline Point P(const char* x, const char* y) { return Point(Expr(x), Expr(y)); }

inline Arc circle(long cx, long cy, long r) { return Arc(Rcircle(Rpoint(cx, cy), BigRat(r * r))); }

// The x-monotone pieces of a, in the order make_x_monotone writes them.
inline std::vector<Xarc> cut(const Traits& tr, const Arc& a) {
  std::vector<Object> objs;
  tr.make_x_monotone(a, std::back_inserter(objs));
  std::vector<Xarc> out;
  for (const Object& o : objs) {
    const Xarc* x = object_cast<Xarc>(&o);
    EXPECT_NE(x, nullptr);
    if (x) out.push_back(*x);
  }
  return out;
}

// The single piece of an arc that make_x_monotone leaves whole.
inline Xarc one(const Traits& tr, const Arc& a) {
  std::vector<Xarc> v = cut(tr, a);
  EXPECT_EQ(v.size(), 1u);
  return v.empty() ? Xarc() : v.front();
}

}  // namespace conic_test
}  // namespace Ruvex

#endif
