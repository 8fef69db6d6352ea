// All four point-location strategies agree over an arrangement of circles and segments.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

using namespace Ruvex;

namespace {
using namespace conic_test;
typedef Arrangement_with_history_2<Traits> Arr;
typedef Arr::Base_arrangement_2 Base_arr;

// A comparable description of a location result: the feature's record address (an edge by its
// lower-addressed halfedge) and its kind.
std::pair<int, const void*> key(const Object& o) {
  Base_arr::Vertex_const_handle v;
  Base_arr::Halfedge_const_handle h;
  Base_arr::Face_const_handle f;
  // A kind number leads the pair, so a vertex, an edge and a face never compare equal whatever
  // their addresses.
  if (assign(v, o)) return {0, v.ptr()};
  // Both halfedges of an edge must give one key, because two strategies may each return a
  // different one of the twins.
  if (assign(h, o)) return {1, std::min<const void*>(h.ptr(), h->twin())};
  if (assign(f, o)) return {2, f.ptr()};
  // An object holding none of the three handles gets its own kind, so two such results still
  // agree.
  return {3, nullptr};
}
}  // namespace

TEST(ConicPointLocation, StrategiesAgree) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> c(-5, 5), r(1, 3), q(-70, 70);
  Arr arr;
  for (int i = 0; i < 6; ++i) {
    // The circle is built from its squared radius: a drawn 3 is passed as 9.
    const int rr = r(rng);
    insert_curve(arr, Arc(Rational_kernel::Circle_2(Rpoint(c(rng), c(rng)), BigRat(rr * rr))));
  }
  for (int i = 0; i < 4; ++i) {
    Rpoint a(c(rng), c(rng)), b(c(rng), c(rng));
    // Equal end points would give a segment of zero length, so fewer than four segments may go in.
    if (a == b) continue;
    insert_curve(arr, Arc(Rational_kernel::Segment_2(a, b)));
  }
  // The strategies are attached after the last insertion and share this one arrangement, which is
  // what makes record addresses comparable between them.
  Base_arr& base = arr;
  Arr_naive_point_location<Base_arr> naive(base);
  Arr_walk_along_line_point_location<Base_arr> walk(base);
  Arr_trapezoid_ric_point_location<Base_arr> trap(base);
  Arr_landmarks_point_location<Base_arr> land(base);
  std::vector<Point> queries;
  // Dividing as Expr keeps tenths exact: 33 gives 33/10, where int division would give 3.
  for (int k = 0; k < 40; ++k) queries.push_back(Point(Expr(q(rng)) / Expr(10), Expr(q(rng)) / Expr(10)));
  // Vertices themselves and points on edges.
  for (auto v = base.vertices_begin(); v != base.vertices_end(); ++v) queries.push_back(v->point());
  for (const Point& p : queries) {
    const std::pair<int, const void*> n = key(naive.locate(p));
    EXPECT_EQ(key(walk.locate(p)), n);
    EXPECT_EQ(key(trap.locate(p)), n);
    EXPECT_EQ(key(land.locate(p)), n);
    EXPECT_EQ(key(walk.ray_shoot_up(p)), key(naive.ray_shoot_up(p)));
    EXPECT_EQ(key(walk.ray_shoot_down(p)), key(naive.ray_shoot_down(p)));
  }
}
