// The double filters of the trapezoidal search give the exact comparisons' answers, on near-degenerate input.
#include <ruvex/point_location/detail/PL_X_curve_plus.h>
#include <ruvex/point_location/detail/Td_X_trapezoid.h>
#include <ruvex/point_location/detail/Td_traits.h>

#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Ruvex::Gmpq;
using Ruvex::Gmpz;
typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Seg_traits::Point_2 Point;
typedef Ruvex::Arr_segment_2 Segment;
typedef Ruvex::PL_X_curve_plus<Segment, const void*> Curve;
typedef Ruvex::Td_traits<Ruvex::Arr_traits_basic_adaptor_2<Seg_traits>, Curve> Traits;
typedef Ruvex::Td_X_trapezoid<Traits> X_trapezoid;

Gmpq pow2(int e) {
  Gmpq r(1);
  for (int i = 0; i < (e < 0 ? -e : e); ++i) r = e < 0 ? r / Gmpq(2) : r * Gmpq(2);
  return r;
}

// Coordinates that tie, nearly tie, and sit at the edges of what a double holds.
std::vector<Gmpq> coordinates() {
  std::vector<Gmpq> v = {Gmpq(0), Gmpq(1), Gmpq(-1), Gmpq(3), Gmpq(1) / Gmpq(3), Gmpq(2) / Gmpq(6), Gmpq(1) / Gmpq(4)};
  const Gmpq big = pow2(60), tiny = pow2(-60), deep = pow2(-2000);
  for (const Gmpq& base : {Gmpq(1), big, tiny}) {
    v.push_back(base);
    v.push_back(base + tiny * tiny);  // a few ulps (or far less) apart
    v.push_back(base - pow2(-52) * base);
    v.push_back(base + Gmpq(1));
    v.push_back(base + Gmpq(1) / Gmpq(3));
  }
  v.push_back(deep);  // its double is 0
  v.push_back(-deep);
  v.push_back(deep * Gmpq(3));
  v.push_back(big * big);
  v.push_back(big * big + Gmpq(1));
  return v;
}

X_trapezoid point_trapezoid(const Point& p) {
  const Curve c(Segment(p, Point(p.x() + Gmpq(1), p.y())));
  return X_trapezoid(&p, &p, &c, &c);
}

TEST(TrapezoidFilters, PointComparisonsAreExact) {
  const Traits tr;
  const std::vector<Gmpq> cs = coordinates();
  std::vector<Point> pts;
  for (const Gmpq& x : cs)
    for (const Gmpq& y : cs) pts.emplace_back(x, y);
  int decided = 0;
  for (const Point& v : pts) {
    const X_trapezoid t = point_trapezoid(v);
    ASSERT_EQ(tr.kind(t), Traits::POINT_KIND);
    const double* a = t.approximation();
    for (const Point& q : pts) {
      double qa[2];
      const unsigned qbits = Traits::approximate(q, qa);
      const auto filtered = tr.compare_xy_filtered(q, qbits ? qa : nullptr, qbits, a, t.approximation_bits(), t);
      ASSERT_EQ(filtered, tr.compare_xy(q, v)) << q << " against " << v;
      decided += qbits && a;
    }
  }
  EXPECT_GT(decided, 0);
}

// Segments and points on their lines, and points a hair off them, inside the segments' x-ranges.
TEST(TrapezoidFilters, SideOfASegmentIsExact) {
  const Traits tr;
  std::mt19937 rng(5);
  const Gmpq big = pow2(60), tiny = pow2(-60);
  for (int round = 0; round < 300; ++round) {
    const Gmpq scale = round % 3 == 0 ? big : (round % 3 == 1 ? Gmpq(1) : tiny);
    auto coord = [&] { return scale * Gmpq(long(rng() % 2001) - 1000) / Gmpq(long(rng() % 7) + 1); };
    Point a(coord(), coord()), b(coord(), coord());
    if (Seg_traits().compare_x(a, b) == Ruvex::EQUAL) continue;
    if (Seg_traits().compare_x(a, b) == Ruvex::LARGER) std::swap(a, b);
    const Curve c(Segment(a, b));
    const X_trapezoid t(&a, &b, &c, &c);
    ASSERT_EQ(tr.kind(t), Traits::CURVE_KIND);
    for (int k = 0; k < 20; ++k) {
      // a point of the segment at parameter s, then nudged up or down by nothing or by very little
      const Gmpq s = Gmpq(long(rng() % 1001)) / Gmpq(1000);
      const Gmpq x = a.x() + s * (b.x() - a.x());
      Gmpq y = a.y() + s * (b.y() - a.y());
      const int nudge = int(rng() % 5);
      const Gmpq eps = nudge == 0 ? Gmpq(0) : (nudge < 3 ? tiny * tiny * scale : pow2(-50) * scale);
      y = (nudge % 2) ? y + eps : y - eps;
      const Point q(x, y);
      double qa[2];
      const unsigned qbits = Traits::approximate(q, qa);
      ASSERT_EQ(tr.compare_y_at_x_filtered(q, qbits ? qa : nullptr, t.approximation(), t), tr.compare_y_at_x(q, c))
          << q << " against " << a << " " << b;
    }
  }
}

}  // namespace
