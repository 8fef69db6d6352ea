// Landmark point location over the arrangements with history of segments and polylines.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>

#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace {

using Ruvex::Object;

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_polyline_traits_2<Seg_traits> Poly_traits;
typedef Seg_traits::Point_2 Point;

using Ruvex::test::P;
using Ruvex::test::same_feature;
using Ruvex::test::vertex_at;

template <class Arr>
void expect_like_naive(Arr& arr, Ruvex::Arr_landmarks_point_location<Arr>& pl, long lo, long hi) {
  Ruvex::Arr_naive_point_location<Arr> naive(arr);
  for (long x = 2 * lo; x <= 2 * hi; ++x)
    for (long y = 2 * lo; y <= 2 * hi; ++y) {
      const Point p = Ruvex::test::H(x, y);
      testing::internal::CaptureStdout();
      Object got = pl.locate(p);
      std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
      EXPECT_TRUE((same_feature<Arr>(got, naive.locate(p)))) << x << "/2, " << y << "/2";
    }
}

template <class Arr>
void expect_like_naive(Arr& arr, long lo, long hi) {
  Ruvex::Arr_landmarks_point_location<Arr> pl(arr);
  expect_like_naive(arr, pl, lo, hi);
}

typedef Ruvex::Arrangement_with_history_2<Seg_traits> Seg_arr;

void build_segments(Seg_arr& arr) {
  for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}, {2, 4}, {4, 1}}) Ruvex::test::add_point(arr, x, y);
  for (auto [a, b, c, d] : {std::array<long, 4>{0, 0, 6, 0}, {6, 0, 6, 6}, {6, 6, 0, 6}, {0, 6, 0, 0}, {3, 3, 2, 4},
                            {3, 3, 4, 1}, {0, 0, 3, 3}})
    Ruvex::test::link(arr, a, b, c, d);
}

TEST(LandmarkFamilies, SegmentsWithHistory) {
  Seg_arr arr;
  build_segments(arr);
  expect_like_naive(arr, -1, 7);
}

// The reader announces the read as an assignment, so the landmark set holds the vertices read.
TEST(LandmarkFamilies, ArrangementReadIntoAnObservedArrangement) {
  Seg_arr source;
  build_segments(source);
  std::stringstream file;
  file << source;
  Seg_arr arr;
  Ruvex::Arr_landmarks_point_location<Seg_arr> pl(arr);
  file >> arr;
  ASSERT_FALSE(file.fail());
  ASSERT_EQ(arr.number_of_vertices(), source.number_of_vertices());
  EXPECT_EQ(std::size_t(pl.get_generator()->number_of_landmarks()), arr.number_of_vertices());
  expect_like_naive(arr, pl, -1, 7);
  EXPECT_EQ(std::size_t(pl.get_generator()->number_of_landmarks()), arr.number_of_vertices());
}

TEST(LandmarkFamilies, PolylinesWithHistory) {
  typedef Ruvex::Arrangement_with_history_2<Poly_traits> Arr;
  typedef Arr::X_monotone_curve_2 Cv;
  typedef Poly_traits::X_monotone_curve_2 Xpoly;
  auto poly = [](std::initializer_list<std::pair<long, long>> l) { return Cv(Ruvex::test::polyline<Xpoly>(l)); };
  Arr arr;
  for (auto [x, y] : {std::pair{0, 0}, {8, 0}, {4, 9}, {4, -1}, {4, 0}}) arr.insert_in_face_interior(P(x, y), arr.unbounded_face());
  arr.insert_at_vertices(poly({{0, 0}, {2, 3}, {4, 2}, {6, 4}, {8, 0}}), vertex_at(arr, P(0, 0)), vertex_at(arr, P(8, 0)));
  arr.insert_at_vertices(poly({{0, 0}, {3, -3}, {5, -2}, {8, 0}}), vertex_at(arr, P(0, 0)), vertex_at(arr, P(8, 0)));
  arr.insert_from_left_vertex(poly({{8, 0}, {9, 3}, {10, 5}}), vertex_at(arr, P(8, 0)));
  expect_like_naive(arr, -1, 11);
}

// A walk segment that runs along the last piece of a boundary polyline: the boundary's far
// end lies beyond the segment's x-range, where the polyline traits have no segment to compare
// with. The crossing test compares the segment's own end with the boundary instead.
TEST(LandmarkFamilies, CrossingTestOnOverlappingPolylines) {
  typedef Ruvex::Arrangement_with_history_2<Poly_traits> Arr;
  typedef Arr::X_monotone_curve_2 Cv;
  typedef Poly_traits::X_monotone_curve_2 Xpoly;
  auto poly = [](std::initializer_list<std::pair<long, long>> l) { return Cv(Ruvex::test::polyline<Xpoly>(l)); };
  Arr arr;
  Ruvex::Arr_landmarks_point_location<Arr> pl(arr);
  struct Case {
    Cv c1, c2;
    bool crosses;
  } cases[] = {
      {poly({{2, 0}, {4, 0}}), poly({{0, 3}, {1, 0}, {4, 0}}), true},  // common right end
      {poly({{0, 0}, {2, 0}}), poly({{0, 0}, {3, 0}, {4, 3}}), true},  // common left end
  };
  for (const Case& c : cases) {
    bool crosses = !c.crosses;
    EXPECT_TRUE(pl.check_approximate_intersection(c.c1, c.c2, crosses));
    EXPECT_EQ(crosses, c.crosses);
  }
}

// A walk segment from the landmark (17,23) to p on the line x + y = 40 runs along the last piece of
// a polyline and leaves it at the bend (15,25), before the polyline's far vertex (5,5): the walk
// must go on in the face on the side it leaves to. With the lens closed by a segment the first
// wedge at the landmark may lie inside the lens, which p is not in. Mirrored and inserted in
// several orders, to meet the edges in several orders around the landmark.
TEST(LandmarkFamilies, WalkAlongAPolylineThatTurnsAway) {
  typedef Ruvex::Arrangement_with_history_2<Poly_traits> Arr;
  for (long sx : {1, -1})
    for (long sy : {1, -1})
      for (int order : {0, 1, 2, 3}) {
        auto poly = [&](std::initializer_list<std::pair<long, long>> l) {
          std::vector<Point> m;
          for (auto [x, y] : l) m.push_back(P(sx * x, sy * y));
          return Arr::Curve_2(m.begin(), m.end());
        };
        // 0: the polyline alone; 1: then the segment that closes the lens; 2, 3: the segment first
        // (and edges right of the landmark), so that the ring at the landmark meets it first.
        std::vector<Arr::Curve_2> curves{poly({{5, 5}, {15, 25}, {17, 23}})};
        if (order >= 1) curves.push_back(poly({{5, 5}, {17, 23}}));
        if (order >= 2) std::swap(curves[0], curves[1]);
        if (order == 3) curves.insert(curves.begin() + 1, {poly({{17, 23}, {22, 30}}), poly({{17, 23}, {22, 18}})});
        Arr arr;
        for (const auto& c : curves) Ruvex::insert_curve(arr, c);
        Ruvex::Arr_landmarks_point_location<Arr> pl(arr);
        Ruvex::Arr_naive_point_location<Arr> naive(arr);
        for (long t = 1; t <= 12; ++t) {  // p = (17,23) + t/2 (-1, 1)
          const Point p = Ruvex::test::H(sx * (34 - t), sy * (46 + t));
          testing::internal::CaptureStdout();
          const Object got = pl.locate(p);
          const std::string out = testing::internal::GetCapturedStdout();
          EXPECT_EQ(out, "") << "mirror " << sx << ", " << sy << ", order " << order << ", t = " << t;
          EXPECT_TRUE((same_feature<Arr>(got, naive.locate(p)))) << sx << ", " << sy << ", t = " << t;
        }
        expect_like_naive(arr, pl, -20, 20);
      }
}

}  // namespace
