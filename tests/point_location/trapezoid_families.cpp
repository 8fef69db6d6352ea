// The trapezoid strategy over arrangements with history: segments and polylines, whole curves inserted and removed.
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Ruvex::Object;

// Compares the trapezoid strategy with the naive locator on arrangements whose curves are whole
// segments or polylines, first after insertion and then after removal through the curve handles.
// The strategy is attached before the first insertion, so the map is built by following changes.
// The tests check the curve count first, then run the query comparison over a square that reaches
// one unit past coordinates 0 to 8.
typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_polyline_traits_2<Seg_traits> Poly_traits;
typedef Seg_traits::Point_2 Point;

using Ruvex::test::P;
using Ruvex::test::same_feature;

// Locate and both rays at every half-integer point of a square, against the naive scan.
template <class Arr>
::testing::AssertionResult like_naive(Arr& arr, const Ruvex::Arr_trapezoid_ric_point_location<Arr>& pl, long lo, long hi) {
  Ruvex::Arr_naive_point_location<Arr> naive(arr);
  // The counters run over doubled coordinates: lo = -1 and hi = 9 give -2 to 18, which is 21
  // values a side and 441 points. Whole and half steps reach vertices and edge interiors as well
  // as faces.
  for (long x = 2 * lo; x <= 2 * hi; ++x)
    for (long y = 2 * lo; y <= 2 * hi; ++y) {
      const Point p = Ruvex::test::H(x, y);
      // The first mismatch ends the scan, and the message names the query and the point.
      if (!same_feature<Arr>(pl.locate(p), naive.locate(p))) return ::testing::AssertionFailure() << "locate " << p;
      if (!same_feature<Arr>(pl.ray_shoot_up(p), naive.ray_shoot_up(p))) return ::testing::AssertionFailure() << "up " << p;
      if (!same_feature<Arr>(pl.ray_shoot_down(p), naive.ray_shoot_down(p)))
        return ::testing::AssertionFailure() << "down " << p;
    }
  return ::testing::AssertionSuccess();
}

TEST(TrapezoidFamilies, SegmentCurvesInsertedAndRemoved) {
  typedef Ruvex::Arrangement_with_history_2<Seg_traits> Arr;
  Arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(arr);
  std::mt19937 rng(5);
  std::vector<Arr::Curve_handle> curves;
  for (int i = 0; i < 14; ++i) {
    Point a = P(long(rng() % 9), long(rng() % 9)), b = P(long(rng() % 9), long(rng() % 9));
    // Curves 0, 4, 8 and 12 start at (0, 0), so a vertex with several curves round it arises.
    if (i % 4 == 0) a = P(0, 0);
    // Equal ends are skipped, so there may be fewer than 14 handles.
    if (a == b) continue;
    curves.push_back(Ruvex::insert_curve(arr, Seg_traits::Curve_2(a, b)));
    // Two segments that cross make four edges, and the map must then hold four curves.
    ASSERT_EQ(pl.decomposition().size_of_curves(), arr.number_of_edges());
  }
  ASSERT_TRUE(like_naive(arr, pl, -1, 9));
  // Every other curve goes, so the handles still waiting must survive the removals before them.
  for (std::size_t i = 0; i < curves.size(); i += 2) {
    arr._remove_curve(curves[i]);
    ASSERT_EQ(pl.decomposition().size_of_curves(), arr.number_of_edges());
    ASSERT_TRUE(like_naive(arr, pl, -1, 9)) << "after removing curve " << i;
  }
}

TEST(TrapezoidFamilies, Polylines) {
  typedef Ruvex::Arrangement_with_history_2<Poly_traits> Arr;
  typedef Poly_traits::Curve_2 Poly;
  Arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(arr);
  auto poly = Ruvex::test::polyline<Poly>;
  Ruvex::insert_curve(arr, poly({{0, 0}, {2, 3}, {4, 2}, {6, 4}, {8, 0}}));
  Ruvex::insert_curve(arr, poly({{0, 0}, {3, -3}, {5, -2}, {8, 0}}));
  // This V crosses each of the two chains twice. Cut at the crossings, the chains give 3 edges
  // each, the V gives 5 and the vertical piece 1, so both counts below are 12.
  auto third = Ruvex::insert_curve(arr, poly({{1, 5}, {4, -4}, {7, 5}}));
  Ruvex::insert_curve(arr, poly({{4, 6}, {4, 8}}));
  ASSERT_EQ(pl.decomposition().size_of_curves(), arr.number_of_edges());
  EXPECT_TRUE(like_naive(arr, pl, -1, 9));
  // Removing the V takes away all four crossings, on both chains at once.
  arr._remove_curve(third);
  ASSERT_EQ(pl.decomposition().size_of_curves(), arr.number_of_edges());
  EXPECT_TRUE(like_naive(arr, pl, -1, 9));
}

}  // namespace
