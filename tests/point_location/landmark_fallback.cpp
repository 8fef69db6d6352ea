// Landmark walks that lose their way (ERROR 9, ERROR 10) answer from the vertical walk.
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_validity.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <string>

namespace {

typedef Ruvex::Arr_segment_traits_2 Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Segment;
typedef Ruvex::Arr_landmarks_point_location<Arr> Landmarks;
typedef Ruvex::Arr_walk_along_line_point_location<Arr> Walk;
using Ruvex::Gmpq;
using Ruvex::Object;

using Ruvex::test::P;
using Ruvex::test::S;
using Ruvex::test::add_point;
using Ruvex::test::link;
using Ruvex::test::vertex_at;
const Arr::Face* as_face(const Object& o) {
  const Arr::Face_const_handle* f = Ruvex::object_cast<Arr::Face_const_handle>(&o);
  return f ? f->ptr() : nullptr;
}

// A pentagon whose rightmost vertex W = (6,0) is made after the last rebuild, so it is no
// landmark. The segment from the landmark s to p runs through W, where both boundary edges
// lie left of W: the endpoint rules see no crossing there.
struct Pentagon {
  Arr arr;
  std::unique_ptr<Landmarks> pl;
  Pentagon(long sx, bool with_square) {
    for (int i = 0; i < 10; ++i) add_point(arr, 100 + i, 100);
    for (auto [x, y] : {std::pair{-2, 30}, {-2, -30}, {3, -20}, {3, 20}}) add_point(arr, x, y);
    add_point(arr, sx, 0);
    if (with_square) {
      for (auto [x, y] : {std::pair{-50, -50}, {200, -50}, {200, 200}, {-50, 200}}) add_point(arr, x, y);
      link(arr, -50, -50, 200, -50);
      link(arr, 200, -50, 200, 200);
      link(arr, 200, 200, -50, 200);
      link(arr, -50, 200, -50, -50);
    }
    link(arr, 3, -20, -2, -30);
    link(arr, -2, -30, -2, 30);
    link(arr, -2, 30, 3, 20);
    pl.reset(new Landmarks(arr));
    arr.insert_from_left_vertex(S(3, 20, 6, 0), vertex_at(arr, P(3, 20)));  // makes W
    link(arr, 3, -20, 6, 0);
  }
};

TEST(LandmarkFallback, LostWalksAnswerFromTheVerticalWalk) {
  struct Case {
    long sx, px;
    bool square;
    const char* message;
  } cases[] = {
      {0, 10, true, "ERROR 9:  intersection not found\n"},    // leaving the pentagon through W
      {10, 0, false, "ERROR 10:  intersection not found\n"},  // entering the pentagon hole through W
  };
  for (const Case& c : cases) {
    Pentagon g(c.sx, c.square);
    ASSERT_EQ(Ruvex::testing::arrangement_validity_error(g.arr), "");
    ASSERT_EQ(vertex_at(g.arr, P(6, 0))->is_isolated(), false);
    ASSERT_LT(g.pl->get_generator()->number_of_landmarks(), int(g.arr.number_of_vertices()));
    testing::internal::CaptureStdout();
    Object got = g.pl->locate(P(c.px, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    Object want = Walk(g.arr).locate(P(c.px, 0));
    ASSERT_NE(as_face(want), nullptr);
    EXPECT_NE(as_face(want), g.arr.unbounded_face().ptr());
    EXPECT_EQ(as_face(got), as_face(want));
  }
}

// While a global change runs the landmark set is gone: the vertical walk answers.
TEST(LandmarkFallback, QueryInsideAGlobalChange) {
  Pentagon g(0, true);
  Ruvex::detail::Arr_accessor(g.arr)._notify_before_global_change();
  Object got = g.pl->locate(P(1, 1));
  Object want = Walk(g.arr).locate(P(1, 1));
  ASSERT_NE(as_face(want), nullptr);
  EXPECT_EQ(as_face(got), as_face(want));
  Ruvex::detail::Arr_accessor(g.arr)._notify_after_global_change();
}

}  // namespace
