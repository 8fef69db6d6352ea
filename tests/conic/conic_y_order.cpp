// The vertical order of points against conic arcs, checked against the arc's own point at the same x.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;
using namespace conic_test;

namespace {
// Full conics with both signs of s, rotated ones, hyperbolas, and circles far from the origin.
std::vector<Arc> conics() {
  const BigRat far("10000000000000000000000000000000000000000");
  std::vector<Arc> out;
  out.push_back(circle(0, 0, 5));
  out.push_back(Arc(BigRat(-1), BigRat(-1), BigRat(0), BigRat(0), BigRat(0), BigRat(25)));  // the same circle with negated coefficients
  out.push_back(Arc(BigRat(5), BigRat(3), BigRat(2), BigRat(-10), BigRat(0), BigRat(-40)));
  out.push_back(Arc(BigRat(-4), BigRat(-4), BigRat(-5), BigRat(0), BigRat(-12), BigRat(45)));
  out.push_back(Arc(Rcircle(Rpoint(far + BigRat(3), far - BigRat(2)), BigRat(25))));
  return out;
}
}  // namespace

// Points on the arc (both roots at each x are tried, so the other branch is met too), just above
// and below it, and far off: each ordered as the arc's point at that x orders it.
TEST(ConicYOrder, AgreesWithThePointAtX) {
  Traits tr;
  int checked = 0, equal = 0;
  for (const Arc& a : conics()) {
    for (const Xarc& xa : cut(tr, a)) {
      if (xa.is_vertical()) continue;
      for (int k = 1; k < 8; ++k) {
        // x strictly inside the arc's x-range.
        const Expr x = xa.left().x() + (xa.right().x() - xa.left().x()) * Expr(BigRat(k, 8));
        const Expr y = xa.point_at_x(Point(x, Expr(0))).y();
        Expr ys[2];
        const int n = xa._conic_get_y_coordinates(x, ys);
        std::vector<Expr> cand = {y, y + Expr(BigRat(1, 1000000)), y - Expr(BigRat(1, 1000000)), y + Expr(100),
                                  y - Expr(100)};
        for (int i = 0; i < n; ++i) cand.push_back(ys[i]);
        for (const Expr& c : cand) {
          const Point p(x, c);
          const Comparison_result want = compare(c, y);
          EXPECT_EQ(tr.compare_y_at_x(p, xa), want) << "arc " << xa << " k " << k;
          ++checked;
          if (want == EQUAL) ++equal;
        }
      }
    }
  }
  EXPECT_GT(checked, 400);
  EXPECT_GT(equal, 50);
}
