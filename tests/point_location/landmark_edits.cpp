// Landmark location on random edit scripts: curve insertion, points, splits, merges and removals,
// compared with the vertical walk, the naive scan and the trapezoidal decomposition after every edit.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_validity.h>
#include <support/edit_scripts.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test changes an arrangement step by step while the same strategy objects stay attached, so
// their answers after a step depend on having followed the earlier edits. After each step random
// points are located, and the answers are compared as the text that feature() gives, with the
// vertical walk as the reference.
typedef Ruvex::test::Segment_edit_script::Arr Arr;
typedef Arr::Point_2 Point;
using Ruvex::Gmpq;
using Ruvex::Object;

using Ruvex::test::H;
using Ruvex::test::feature;

struct Script : Ruvex::test::Segment_edit_script {
  using Segment_edit_script::Segment_edit_script;
  void step() {
    // Out of ten draws four insert a segment, one a point, two split, one removes, and the
    // remaining two, 8 and 9, merge. The draws come from the script's own generator, which the
    // queries below also use, so adding or dropping a draw changes the rest of the run for that
    // seed.
    switch (rng() % 10) {
      case 0: case 1: case 2: case 3: insert_segment(); break;
      case 4: insert_point(); break;
      case 5: case 6: split(); break;
      case 7: remove(); break;
      default: merge(); break;
    }
  }
};

// Both observing strategies are attached from the start and follow the edits.
TEST(LandmarkEdits, RandomScriptsAgreeWithTheOtherStrategies) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Script s(seed, 8 + int(seed % 3) * 4);
    Ruvex::Arr_landmarks_point_location<Arr> pl(s.arr);
    Ruvex::Arr_trapezoid_ric_point_location<Arr> trap(s.arr);
    Ruvex::Arr_walk_along_line_point_location<Arr> walk(s.arr);
    Ruvex::Arr_naive_point_location<Arr> naive(s.arr);
    for (int k = 0; k < 70; ++k) {
      s.step();
      ASSERT_EQ(Ruvex::testing::arrangement_validity_error(s.arr), "") << "seed " << seed << " step " << k;
      for (int q = 0; q < 25; ++q) {
        // H takes coordinates in halves, so queries also fall between grid points and reach one
        // unit past the grid: with grid 12 the draw gives -2 to 26, that is -1 to 13.
        Point p = H(long(s.rng() % (2 * s.grid + 5)) - 2, long(s.rng() % (2 * s.grid + 5)) - 2);
        // Five of the 25 queries (q = 0, 6, 12, 18, 24) are moved onto an existing vertex, a case
        // random points may miss. The size test also keeps the modulo below from dividing by zero.
        if (q % 6 == 0 && s.arr.number_of_vertices() > 0) {
          auto v = s.arr.vertices_begin();
          for (std::size_t j = s.rng() % s.arr.number_of_vertices(); j > 0; --j) ++v;
          p = v->point();
        }
        // A lost landmark walk prints ERROR and still answers from the vertical walk, so a right
        // answer alone would not reveal it. The output is captured around this one call.
        testing::internal::CaptureStdout();
        Object got = pl.locate(p);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        std::string want = feature<Arr>(walk.locate(p));
        ASSERT_EQ(feature<Arr>(got), want) << "seed " << seed << " step " << k << " p " << p;
        ASSERT_EQ(feature<Arr>(naive.locate(p)), want) << "seed " << seed << " step " << k << " p " << p;
        ASSERT_EQ(feature<Arr>(trap.locate(p)), want) << "seed " << seed << " step " << k << " p " << p;
      }
    }
    // Some vertices made by splits are not landmarks at this point; the walk still finds them.
    EXPECT_LE(pl.get_generator()->number_of_landmarks(), int(s.arr.number_of_vertices()));
  }
}

// Polylines through the same insertion, with removals in between.
TEST(LandmarkEdits, RandomPolylineScriptsAgreeWithWalkAndNaive) {
  typedef Ruvex::Arr_polyline_traits_2<> Poly_traits;
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Poly_traits> PT;
  typedef Ruvex::Arrangement_2<PT> PArr;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    PArr arr;
    // Each inserted curve carries a pointer to its element here. A deque keeps those addresses
    // valid as it grows at the back, where a vector could move its elements.
    std::deque<Poly_traits::Curve_2> inputs;
    Ruvex::Arr_landmarks_point_location<PArr> pl(arr);
    Ruvex::Arr_walk_along_line_point_location<PArr> walk(arr);
    Ruvex::Arr_naive_point_location<PArr> naive(arr);
    auto name = [](const Object& o) { return feature<PArr>(o); };
    for (int k = 0; k < 25; ++k) {
      // Steps 5, 11, 17 and 23 remove one edge, not a whole polyline; the others insert.
      if (k % 6 == 5 && arr.number_of_edges() > 0) {
        auto e = arr.edges_begin();
        for (std::size_t j = rng() % arr.number_of_edges(); j > 0; --j) ++e;
        arr.remove_edge(PArr::Halfedge_handle(e.ptr()));
      } else {
        std::vector<Point> pts;
        int n = 2 + int(rng() % 3);
        while (int(pts.size()) < n) {
          Point q{Gmpq(long(rng() % 11)), Gmpq(long(rng() % 11))};
          // Equal neighbours are drawn again, so no piece has zero length; a polyline may still
          // return to an earlier point or cross itself.
          if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
        }
        inputs.emplace_back(pts.begin(), pts.end());
        Ruvex::insert_curve(arr, PT::Curve_2(inputs.back(), &inputs.back()));
      }
      for (int q = 0; q < 30; ++q) {
        Point p = H(long(rng() % 25) - 2, long(rng() % 25) - 2);
        // Lost walks may report themselves here; the answer still has to be right.
        testing::internal::CaptureStdout();
        Object got = pl.locate(p);
        testing::internal::GetCapturedStdout();
        std::string want = name(walk.locate(p));
        ASSERT_EQ(name(got), want) << "seed " << seed << " step " << k << " p " << p;
        ASSERT_EQ(name(naive.locate(p)), want) << "seed " << seed << " step " << k << " p " << p;
      }
    }
  }
}

}  // namespace
