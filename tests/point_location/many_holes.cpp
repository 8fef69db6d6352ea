// Faces with many holes: the four strategies agree on locate and (where offered) both vertical rays, on
// lattices of small holes (nested ones inside bounded faces, verticals on the query's line, holes whose boxes
// touch or overlap while their curves stay apart), also after curves are inserted and removed.
#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <support/arrangement_validity.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Arrangement_with_history_2<Arr_segment_traits_2> Arr;
typedef Arr::Point_2 Point;
typedef Arr::Curve_2 Segment;
using test::feature;

Point P(long x, long y) { return Point(Gmpq(x), Gmpq(y)); }
// (xn / 2, yn / 2).
Point H(long xn, long yn) { return Point(Gmpq(Gmpz(xn), Gmpz(2)), Gmpq(Gmpz(yn), Gmpz(2))); }
Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

void square(std::vector<Segment>& out, long x0, long y0, long x1, long y1) {
  out.push_back(S(x0, y0, x1, y0));
  out.push_back(S(x1, y0, x1, y1));
  out.push_back(S(x1, y1, x0, y1));
  out.push_back(S(x0, y1, x0, y0));
}

// One small feature per cell of pitch 20 (most of them holes of the unbounded face); the isolated
// points go to points.
void lattice(std::mt19937& rng, int k, std::vector<Segment>& segs, std::vector<Point>& points) {
  for (int c = 0; c < k * k; ++c) {
    const long x = 20 * (c % k), y = 20 * (c / k);
    switch (rng() % 7) {
      case 0:  // a short segment
        segs.push_back(S(x + long(rng() % 5), y + long(rng() % 9), x + 5 + long(rng() % 5), y + long(rng() % 9)));
        break;
      case 1:  // a vertical, on the line of the next cell's left end when that one is a segment
        segs.push_back(S(x + 20, y + 1, x + 20, y + 1 + long(rng() % 6)));
        break;
      case 2:  // two holes whose boxes touch at a corner, a third with its box inside the first's
        segs.push_back(S(x, y, x + 4, y + 4));
        segs.push_back(S(x + 4, y - 3, x + 7, y));
        segs.push_back(S(x + 2, y, x + 4, y + 2));
        break;
      case 3: {  // a square holding a nested square, a segment and a point
        square(segs, x, y, x + 12, y + 12);
        square(segs, x + 2, y + 2, x + 6, y + 6);
        segs.push_back(S(x + 7, y + 8, x + 11, y + 10));
        points.push_back(P(x + 9, y + 3));
        break;
      }
      case 4:  // a triangle whose vertical side lies on the line of another hole's end
        segs.push_back(S(x + 3, y, x + 9, y + 4));
        segs.push_back(S(x + 9, y + 4, x + 3, y + 8));
        segs.push_back(S(x + 3, y + 8, x + 3, y));
        segs.push_back(S(x + 3, y + 10, x + 8, y + 12));
        break;
      case 5:
        points.push_back(P(x + long(rng() % 10), y + long(rng() % 10)));
        break;
      default:
        break;
    }
  }
}

struct Locators {
  explicit Locators(Arr& a) : arr(a), naive(a), walk(a), trap(a), marks(a) {}
  Arr& arr;
  Arr_naive_point_location<Arr> naive;
  Arr_walk_along_line_point_location<Arr> walk;
  Arr_trapezoid_ric_point_location<Arr> trap;
  Arr_landmarks_point_location<Arr> marks;

  void check(const Point& p, const std::string& where) {
    const std::string want = feature<Arr>(naive.locate(p));
    ASSERT_EQ(feature<Arr>(walk.locate(p)), want) << where << " walk locate " << p;
    ASSERT_EQ(feature<Arr>(trap.locate(p)), want) << where << " trapezoid locate " << p;
    ASSERT_EQ(feature<Arr>(marks.locate(p)), want) << where << " landmarks locate " << p;
    const std::string up = feature<Arr>(naive.ray_shoot_up(p));
    ASSERT_EQ(feature<Arr>(walk.ray_shoot_up(p)), up) << where << " walk up " << p;
    ASSERT_EQ(feature<Arr>(trap.ray_shoot_up(p)), up) << where << " trapezoid up " << p;
    const std::string down = feature<Arr>(naive.ray_shoot_down(p));
    ASSERT_EQ(feature<Arr>(walk.ray_shoot_down(p)), down) << where << " walk down " << p;
    ASSERT_EQ(feature<Arr>(trap.ray_shoot_down(p)), down) << where << " trapezoid down " << p;
  }

  // Every vertex, points straight above and below it (on the vertical line through the ends of other
  // holes), edge middles (on hole boundaries), and random half-integer points.
  void check_all(std::mt19937& rng, long span, const std::string& where) {
    std::vector<Point> qs;
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      const Point& p = v->point();
      qs.push_back(p);
      for (long d : {1, 7, 40}) {
        qs.push_back(Point(p.x(), p.y() + Gmpq(Gmpz(d), Gmpz(2))));
        qs.push_back(Point(p.x(), p.y() - Gmpq(Gmpz(d), Gmpz(2))));
      }
      qs.push_back(Point(p.x() + Gmpq(Gmpz(1), Gmpz(3)), p.y()));
    }
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
      const Point& a = e->source()->point();
      const Point& b = e->target()->point();
      qs.push_back(Point((a.x() + b.x()) / Gmpq(2), (a.y() + b.y()) / Gmpq(2)));
    }
    for (int i = 0; i < 300; ++i) qs.push_back(H(long(rng() % (2 * span + 20)) - 10, long(rng() % (2 * span + 20)) - 10));
    ::testing::internal::CaptureStdout();
    for (const Point& p : qs) {
      check(p, where);
      if (::testing::Test::HasFatalFailure()) break;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << where << ": " << out;
  }
};

TEST(ManyHoles, StrategiesAgreeOnLatticesOfHoles) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    const int k = 6 + int(seed);
    std::vector<Segment> segs;
    std::vector<Point> points;
    lattice(rng, k, segs, points);
    Arr arr;
    for (const Segment& s : segs) insert_curve(arr, s);
    for (const Point& p : points) insert_point(arr, p);
    ASSERT_EQ(Ruvex::testing::arrangement_validity_error(arr), "") << "seed " << seed;
    ASSERT_GT(arr.unbounded_face()->number_of_holes(), std::size_t(k));
    Locators loc(arr);
    loc.check_all(rng, 20 * k, "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
}

// The locators stay attached while curves come and go: holes are created, merged into each other,
// split apart again and moved into new faces.
TEST(ManyHoles, StrategiesAgreeAfterInsertionsAndRemovals) {
  for (unsigned seed = 11; seed <= 13; ++seed) {
    std::mt19937 rng(seed);
    const int k = 7;
    std::vector<Segment> segs;
    std::vector<Point> points;
    lattice(rng, k, segs, points);
    Arr arr;
    Locators loc(arr);
    std::vector<Arr::Curve_handle> curves;
    for (const Segment& s : segs) curves.push_back(insert_curve(arr, s));
    for (int step = 0; step < 12; ++step) {
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      if (step % 3 == 2 && !curves.empty()) {
        const std::size_t i = rng() % curves.size();
        arr._remove_curve(curves[i]);
        curves.erase(curves.begin() + long(i));
      } else {
        // Long curves across several cells join holes; a box around cells moves holes into a new face.
        const long x = 20 * long(rng() % k), y = 20 * long(rng() % k);
        if (step % 3 == 0) {
          curves.push_back(insert_curve(arr, S(x - 3, y + 5, x + 45, y + 9)));
        } else {
          std::vector<Segment> box;
          square(box, x - 1, y - 5, x + 31, y + 27);
          for (const Segment& s : box) curves.push_back(insert_curve(arr, s));
        }
      }
      ASSERT_EQ(Ruvex::testing::arrangement_validity_error(arr), "") << where;
      loc.check_all(rng, 20 * k, where);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
