// The landmark walk's segment tests read from end points agree with the segment traits' tests on
// the segments themselves: near-degenerate points (shared ends, verticals, collinear triples,
// thirds, huge coordinates) in every direction.
#include <ruvex/point_location/Arr_landmarks_point_location.h>

#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace Ruvex;
typedef detail::Segment_point_tests Tests;
typedef Arr_segment_traits_2::Point_2 Point;
typedef Arr_traits_basic_adaptor_2<Arr_segment_traits_2> Traits;

// Points on a 5 x 5 lattice, scaled by 1, 1/3 or 2^60 and shifted, so that many triples are
// collinear, many pairs vertical and the kernel's double stage cannot decide them all.
std::vector<Point> lattice(int scale_kind) {
  std::vector<Point> pts;
  Gmpq big(1);
  for (int k = 0; k < 60; ++k) big *= Gmpq(2);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      Gmpq x(i), y(j);
      if (scale_kind == 1) x /= Gmpq(3), y /= Gmpq(3);
      if (scale_kind == 2) x = x * big + Gmpq(1), y = y * big - Gmpq(j);
      pts.push_back(Point(x, y));
    }
  return pts;
}

TEST(LandmarkPointTests, AgreeWithTheSegmentTraits) {
  const Traits tr;
  std::mt19937 rng(77);
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<Point> pts = lattice(kind);
    auto any = [&]() -> const Point& { return pts[rng() % pts.size()]; };
    int checked = 0;
    for (int round = 0; round < 4000; ++round) {
      const Point &a = any(), &b = any(), &q = any(), &c = any();
      if (tr.equal(a, b)) continue;
      const bool ab = tr.compare_xy(a, b) == SMALLER;
      const Point& l = ab ? a : b;
      const Point& r = ab ? b : a;
      const Arr_segment_2 s(a, b);  // either direction
      EXPECT_EQ(Tests::y_at(q, l, r), tr.compare_y_at_x(q, s));
      EXPECT_EQ(Tests::in_x_range(l, r, q), tr.is_in_x_range(s, q));
      // Around a: the segments a b and a c, each stored in either direction.
      if (!tr.equal(a, c)) {
        const Arr_segment_2 t = rng() % 2 ? Arr_segment_2(a, c) : Arr_segment_2(c, a);
        const Arr_segment_2 u = rng() % 2 ? Arr_segment_2(a, b) : Arr_segment_2(b, a);
        EXPECT_EQ(Tests::cw(a, tr.compare_xy(a, b), b, tr.compare_xy(a, c), c),
                  tr.compare_cw_around_point(u, t, a, true));
        const Comparison_result sb = tr.compare_xy(a, b), sc = tr.compare_xy(a, c);
        if (sb == SMALLER && sc == SMALLER) {
          EXPECT_EQ(Tests::right_of_common_left(a, b, c), tr.compare_y_at_x_right(u, t, a));
        }
        if (sb == LARGER && sc == LARGER) {
          EXPECT_EQ(Tests::left_of_common_right(a, b, c), tr.compare_y_at_x_left(u, t, a));
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 3000);
  }
}

}  // namespace
