// The trapezoid strategy kept up to date through curve replacement, removal and re-insertion: fixed cases.
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/pl_helpers.h>
#include <support/td_checker.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace {

using Ruvex::Object;

// Replays fixed edits on arrangements with history while a trapezoid strategy is attached, and
// checks that its answers still match the arrangement. The tests attach the strategy to an empty
// arrangement, so the map has to follow the insertions, removals and splits one at a time instead
// of being built from a finished arrangement. The strategy is declared after the arrangement it
// refers to and so is destroyed first. Answers are compared with the naive locator, and some tests
// also compare the number of curves in the map with the number of edges.
typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_polyline_traits_2<Seg_traits> Poly_traits;
typedef Ruvex::Arrangement_with_history_2<Seg_traits> Seg_arr;
typedef Ruvex::Arrangement_with_history_2<Poly_traits> Poly_arr;
typedef Seg_traits::Point_2 Point;
typedef Poly_traits::Curve_2 Poly;

using Ruvex::test::H;
using Ruvex::test::P;
using Ruvex::test::same_feature;

// True only for the unbounded face: a bounded face fails the pointer comparison, and a vertex or
// an edge fails the cast.
template <class Arr>
bool is_face(const Arr& arr, const Object& o) {
  auto f = Ruvex::object_cast<typename Arr::Face_const_handle>(&o);
  return f && f->ptr() == arr.unbounded_face().ptr();
}
// Arr cannot be deduced from the arguments, so callers name it. The cast gives null for an edge or
// a face, which makes the result false instead of a crash.
template <class Arr>
bool is_vertex_at(const Object& o, const Point& p) {
  auto v = Ruvex::object_cast<typename Arr::Vertex_const_handle>(&o);
  return v && (*v)->point() == p;
}

Poly poly(std::initializer_list<std::pair<long, long>> pts) { return Ruvex::test::polyline<Poly>(pts); }

// A polyline that covers a whole edge replaces the edge's curve by one with other vertices.
TEST(TrapezoidEdits, CurveReplacedByAnOverlapThenEdgeRemoved) {
  Poly_arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Poly_arr> pl(arr);
  Ruvex::insert_curve(arr, poly({{0, 0}, {2, 0}}));
  // The inner point (1, 0) belongs to the curve only and is not an arrangement vertex, so the edge
  // count stays at 1 while the edge's curve changes.
  Ruvex::insert_curve(arr, poly({{0, 0}, {1, 0}, {2, 0}}));
  ASSERT_EQ(arr.number_of_edges(), 1u);
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 3));
  arr.remove_edge(Poly_arr::Halfedge_handle(arr.edges_begin().ptr()), true, true);
  // The map first stored the curve without (1, 0) and must still find and drop it after the
  // replacement. A piece left behind would be counted here, or would answer the query at (1, 0)
  // with an edge.
  EXPECT_EQ(pl.decomposition().size_of_curves(), 0u);
  EXPECT_TRUE(is_face(arr, pl.locate(P(1, 0))));
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 3));
}

TEST(TrapezoidEdits, CurveReplacedByAnOverlapThenEdgeSplit) {
  Poly_arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Poly_arr> pl(arr);
  Ruvex::insert_curve(arr, poly({{0, 0}, {2, 0}}));
  Ruvex::insert_curve(arr, poly({{0, 0}, {1, 0}, {2, 0}}));
  // The split falls exactly on the inner point that the second polyline brought in, so (1, 0)
  // turns from a point inside the edge into a vertex between two edges.
  arr.split_edge(Poly_arr::Halfedge_handle(arr.edges_begin().ptr()), P(1, 0));
  ASSERT_EQ(arr.number_of_edges(), 2u);
  EXPECT_TRUE(is_vertex_at<Poly_arr>(pl.locate(P(1, 0)), P(1, 0)));
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 3));
}

// Overlapping polylines inserted one by one: the overlap replaces curves.
TEST(TrapezoidEdits, OverlappingPolylinesInsertedOneByOne) {
  Poly_arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Poly_arr> pl(arr);
  Ruvex::insert_curve(arr, poly({{0, 0}, {4, 0}}));
  Ruvex::insert_curve(arr, poly({{0, 0}, {2, 0}, {4, 0}}));
  // The vertical polyline crosses at (2, 0), the inner point added by the overlap, so the map has
  // to split a curve that was already replaced once.
  Ruvex::insert_curve(arr, poly({{2, -1}, {2, 1}}));
  for (const Point& p : {P(0, 0), P(2, -1), P(2, 0)}) EXPECT_TRUE(is_vertex_at<Poly_arr>(pl.locate(p), p)) << p;
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 5));
}

// Removal with history, then re-insertion of the removed curves one by one.
TEST(TrapezoidEdits, SegmentsRemovedAndInsertedAgain) {
  std::srand(1);  // the runtime generator as a fresh program finds it
  Seg_arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Seg_arr> pl(arr);
  const Seg_traits::Curve_2 segs[] = {{P(3, 5), P(6, 3)}, {P(3, 1), P(2, 0)}, {P(2, 4), P(4, 4)}, {P(5, 6), P(4, 2)}};
  std::vector<Seg_arr::Curve_handle> ch;
  for (const auto& s : segs) ch.push_back(Ruvex::insert_curve(arr, s));
  arr._remove_curve(ch[0]);
  arr._remove_curve(ch[3]);
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 7));
  // The handles of removed curves are no longer usable, so the curves come back from the segs
  // array.
  Ruvex::insert_curve(arr, segs[0]);
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 7));
  Ruvex::insert_curve(arr, segs[3]);
  // The map holds one curve per edge, 6 here: the first and last segments cross at (4.5, 4) and
  // give two edges each, the other two give one each.
  EXPECT_EQ(pl.decomposition().size_of_curves(), arr.number_of_edges());
  EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 7));
}

// Removal with history, under the runtime generator seeded as a user would.
TEST(TrapezoidEdits, RayAfterRemovalMeetsTheVertex) {
  // Each row is x1, y1, x2, y2, and a row with equal ends, such as {2, 1, 2, 1}, is a single
  // point.
  const long c[][4] = {{0, 3, 3, 2}, {0, 2, 0, 2}, {4, 0, 3, 2}, {2, 2, 2, 4}, {4, 3, 4, 3},
                       {0, 0, 2, 4}, {1, 3, 3, 2}, {4, 4, 2, 3}, {2, 1, 2, 1}};
  for (bool by_range : {false, true}) {
    // Seeding inside the loop starts both ways of inserting from the same generator state.
    std::srand(3);
    Seg_arr arr;
    Ruvex::Arr_trapezoid_ric_point_location<Seg_arr> pl(arr);
    std::vector<Seg_traits::Curve_2> segs;
    for (const auto& s : c) segs.push_back(Seg_traits::Curve_2(P(s[0], s[1]), P(s[2], s[3])));
    if (by_range)
      arr.insert(segs.begin(), segs.end());
    else
      for (const auto& s : segs) Ruvex::insert_curve(arr, s);
    std::vector<Seg_arr::Curve_handle> ch;
    // Handles are gathered before the first removal, so the walk over the curve list is not
    // disturbed by erasing from it.
    for (auto it = arr.curves_begin(); it != arr.curves_end(); ++it) ch.push_back(it);
    for (int k : {0, 3, 6}) arr._remove_curve(ch[k]);
    Ruvex::Arr_naive_point_location<Seg_arr> naive(arr);
    // With rows 0, 3 and 6 gone, the nearest thing above (2, 1) is (2, 3), the left end of {4, 4,
    // 2, 3}. The removed rows met x = 2 lower down, at 7/3, from 2 up, and at 5/2.
    EXPECT_TRUE(same_feature<Seg_arr>(pl.ray_shoot_up(P(2, 1)), naive.ray_shoot_up(P(2, 1))))
        << (by_range ? "range" : "one by one") << ": " << Ruvex::test::feature<Seg_arr>(pl.ray_shoot_up(P(2, 1)));
    EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 5)) << (by_range ? "range" : "one by one");
  }
}

// Coordinates closer than doubles resolve, and points a hair off a segment's line: the search's
// double filters must pass these to the exact comparisons.
TEST(TrapezoidEdits, CloseCoordinatesAreDecidedExactly) {
  // e is 2^-60, far below the 2^-52 spacing of doubles just above 1, so 1 and 1 + e become the
  // same double.
  const Ruvex::Gmpq e = Ruvex::Gmpq(Ruvex::Gmpz(1), Ruvex::Gmpz(1)) / Ruvex::Gmpq(long(1) << 60);
  auto Q = [](const Ruvex::Gmpq& x, const Ruvex::Gmpq& y) { return Point(x, y); };
  const Ruvex::Gmpq one(1), two(2), three(3);
  const Seg_traits::Curve_2 segs[] = {{Q(0, 0), Q(one, one)},          {Q(one + e, one), Q(two, 0)},
                                      {Q(0, three), Q(three, three + e)}, {Q(one, two), Q(one + e, two - e)},
                                      {Q(one, -one), Q(one, one - e)}};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::srand(seed);
    Seg_arr arr;
    Ruvex::Arr_trapezoid_ric_point_location<Seg_arr> pl(arr);
    for (const auto& s : segs) Ruvex::insert_curve(arr, s);
    EXPECT_TRUE(td_test::agrees_with_naive(arr, pl, -1, 4));
    Ruvex::Arr_naive_point_location<Seg_arr> naive(arr);
    // At x = 2 the nearly flat segment has y = 3 + 2e/3, so 3 + e/2 lies below it and 3 + e above,
    // though all three round to 3. Likewise (1, 1 - e/2) sits in the gap between the vertical
    // segment's top and the vertex (1, 1).
    for (const Point& p : {Q(one + e / 2, one), Q(one + e / 2, 0), Q(two, three + e / 2), Q(two, three + e),
                           Q(one + e / 2, two - e / 2), Q(one, one - e / 2), Q(one, one - e - e), Q(one - e, one)}) {
      EXPECT_TRUE(same_feature<Seg_arr>(pl.locate(p), naive.locate(p))) << p;
      EXPECT_TRUE(same_feature<Seg_arr>(pl.ray_shoot_up(p), naive.ray_shoot_up(p))) << p;
      EXPECT_TRUE(same_feature<Seg_arr>(pl.ray_shoot_down(p), naive.ray_shoot_down(p))) << p;
    }
  }
}

}  // namespace
