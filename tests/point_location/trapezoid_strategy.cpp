// The trapezoid strategy on arrangements: fixed cases and random edit scripts against the naive scan and the walk.
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_validity.h>
#include <support/edit_scripts.h>
#include <support/pl_helpers.h>
#include <support/td_checker.h>

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>
#include <string>

namespace {

typedef Ruvex::test::Segment_edit_script::Arr Arr;
typedef Arr::Point_2 Point;
typedef Ruvex::Arr_segment_2 Segment;
typedef Ruvex::Arr_trapezoid_ric_point_location<Arr> Trap_pl;
using Ruvex::Gmpq;
using Ruvex::Gmpz;
using Ruvex::Object;

using Ruvex::test::H;
using Ruvex::test::P;

std::string feature(const Object& o) { return Ruvex::test::feature<Arr>(o); }

// Segments that are vertical now and then and start at the origin now and then.
struct Script : Ruvex::test::Segment_edit_script {
  static Options mix() {
    Options o;
    o.y_first = true;
    o.vertical_one_in = 5;
    o.origin_one_in = 7;
    return o;
  }
  Script(unsigned seed, int g) : Segment_edit_script(seed, g, mix()) {}
  void step() {
    switch (rng() % 20) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: insert_segment(); break;
      case 8: case 9: insert_point(); break;
      case 10: case 11: case 12: split(); break;
      case 13: case 14: remove(); break;
      case 19: if (rng() % 3 == 0) arr.clear(); break;
      default: merge(); break;
    }
  }
};

// Compares every query of one strategy with the naive scan at a grid of points and at every vertex.
::testing::AssertionResult agrees(Arr& arr, const Trap_pl& pl, int grid, std::mt19937& rng, int queries) {
  Ruvex::Arr_naive_point_location<Arr> naive(arr);
  Ruvex::Arr_walk_along_line_point_location<Arr> walk(arr);
  std::vector<Point> pts;
  for (int q = 0; q < queries; ++q) pts.push_back(H(long(rng() % (2 * grid + 5)) - 2, long(rng() % (2 * grid + 5)) - 2));
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    pts.push_back(v->point());
    pts.push_back(Point(v->point().x(), v->point().y() - Gmpq(Gmpz(1), Gmpz(4))));  // straight below a vertex
  }
  for (const Point& p : pts) {
    const std::string want = feature(naive.locate(p));
    const std::string got = feature(pl.locate(p));
    if (got != want) return ::testing::AssertionFailure() << "locate " << p << ": " << got << " vs " << want;
    if (feature(walk.locate(p)) != want) return ::testing::AssertionFailure() << "walk disagrees at " << p;
    for (bool up : {true, false}) {
      const std::string w = feature(up ? naive.ray_shoot_up(p) : naive.ray_shoot_down(p));
      const std::string g = feature(up ? pl.ray_shoot_up(p) : pl.ray_shoot_down(p));
      if (g != w) return ::testing::AssertionFailure() << (up ? "up" : "down") << " from " << p << ": " << g << " vs " << w;
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares the map with a strategy freshly built on the same arrangement.
::testing::AssertionResult same_as_fresh(Arr& arr, const Trap_pl& pl, int grid) {
  Trap_pl fresh(arr);
  for (long x = -2; x <= 2 * grid + 2; x += 3)
    for (long y = -2; y <= 2 * grid + 2; y += 3) {
      const Point p = H(x, y);
      if (feature(fresh.locate(p)) != feature(pl.locate(p))) return ::testing::AssertionFailure() << "fresh disagrees at " << p;
    }
  return ::testing::AssertionSuccess();
}

TEST(TrapezoidStrategy, EmptyArrangementIsTheUnboundedFace) {
  Arr arr;
  Trap_pl pl(arr);
  EXPECT_EQ(feature(pl.locate(P(0, 0))), feature(Ruvex::make_object(Arr::Face_const_handle(arr.unbounded_face()))));
  Ruvex::insert_point(arr, P(0, 0));
  EXPECT_EQ(feature(pl.locate(P(0, 0))).substr(0, 1), "V");
  EXPECT_EQ(feature(pl.locate(P(0, 1))).substr(0, 1), "F");
  EXPECT_EQ(feature(pl.ray_shoot_up(P(0, -3))).substr(0, 1), "V");
  EXPECT_EQ(feature(pl.ray_shoot_down(P(0, -3))).substr(0, 1), "F");
}

TEST(TrapezoidStrategy, VertexEdgeFaceAndIsolatedVertex) {
  Script s(1, 8);
  Trap_pl pl(s.arr);
  s.add(P(0, 0), P(4, 0));
  s.add(P(4, 0), P(2, 4));
  s.add(P(2, 4), P(0, 0));
  Ruvex::insert_point(s.arr, P(2, 1));
  auto v = Ruvex::object_cast<Arr::Vertex_const_handle>(pl.locate(P(0, 0)));
  EXPECT_EQ(v->point(), P(0, 0));
  auto h = Ruvex::object_cast<Arr::Halfedge_const_handle>(pl.locate(P(2, 0)));
  EXPECT_TRUE(h->curve().source() == P(0, 0) || h->curve().source() == P(4, 0));
  auto f = Ruvex::object_cast<Arr::Face_const_handle>(pl.locate(P(2, 2)));
  EXPECT_NE(f.ptr(), s.arr.unbounded_face().ptr());
  auto iso = Ruvex::object_cast<Arr::Vertex_const_handle>(pl.locate(P(2, 1)));
  EXPECT_TRUE(iso->is_isolated());
  // the ray up from below the bottom edge meets it, running right to left; down from inside, left to right
  auto up = Ruvex::object_cast<Arr::Halfedge_const_handle>(pl.ray_shoot_up(P(1, -2)));
  EXPECT_FALSE(up->direction());
  auto down = Ruvex::object_cast<Arr::Halfedge_const_handle>(pl.ray_shoot_down(P(3, 1)));
  EXPECT_TRUE(down->direction());
  // an isolated vertex between the point and the edge is met first
  auto first = Ruvex::object_cast<Arr::Vertex_const_handle>(pl.ray_shoot_up(H(4, 1)));
  EXPECT_EQ(first->point(), P(2, 1));
  auto below = Ruvex::object_cast<Arr::Halfedge_const_handle>(pl.ray_shoot_up(P(2, -5)));
  EXPECT_FALSE(below->direction());
  // from a vertex with nothing straight above it but an edge
  s.add(P(-1, 6), P(6, 6));
  auto from_vertex = Ruvex::object_cast<Arr::Halfedge_const_handle>(pl.ray_shoot_up(P(0, 0)));
  EXPECT_FALSE(from_vertex->direction());
  EXPECT_EQ(from_vertex->curve().left(), P(-1, 6));
  EXPECT_TRUE(agrees(s.arr, pl, 8, s.rng, 60));
}

TEST(TrapezoidStrategy, ClearEmptiesAndRebuilds) {
  Script s(2, 8);
  Trap_pl pl(s.arr);
  for (int i = 0; i < 10; ++i) s.insert_segment();
  EXPECT_GT(pl.decomposition().size_of_curves(), 0u);
  s.arr.clear();
  EXPECT_EQ(pl.decomposition().size_of_curves(), 0u);
  EXPECT_EQ(feature(pl.locate(P(3, 3))), feature(Ruvex::make_object(Arr::Face_const_handle(s.arr.unbounded_face()))));
}

TEST(TrapezoidStrategy, TwoStrategiesOfOneFamily) {
  Script s(3, 8);
  for (int i = 0; i < 12; ++i) s.insert_segment();
  Trap_pl a(s.arr);
  {
    Trap_pl b(s.arr);
    EXPECT_TRUE(agrees(s.arr, b, 8, s.rng, 30));
  }  // resets the shared values at infinity
  for (int i = 0; i < 6; ++i) s.insert_segment();
  EXPECT_TRUE(agrees(s.arr, a, 8, s.rng, 40));
}

TEST(TrapezoidStrategy, RebuildPolicy) {
  typedef Trap_pl::Trapezoidal_decomposition Td;
  Trap_pl::Td_traits_2 tr;
  Td td;
  td.set_traits(&tr);
  td.init();
  // n = 0: the test always runs; with zero thresholds it says yes
  td.set_random(td_test::fixed_draws(0x7fff));
  td.set_depth_threshold(0);
  EXPECT_TRUE(td.needs_update());
  // n = 1: a draw above 32767 / 2 skips the test
  td.set_auto_rebuild(false);
  td.insert(Trap_pl::X_curve_plus(Segment(P(0, 0), P(1, 1))));
  EXPECT_FALSE(td.needs_update());
  td.set_random(td_test::fixed_draws(0));
  EXPECT_TRUE(td.needs_update());
  td.set_depth_threshold(1000);
  td.set_size_threshold(1000);
  EXPECT_FALSE(td.needs_update());
}

// The strategy's build inserts every edge with the policy off: the only draws are the shuffle's,
// one per edge but the last. Updates after the build apply the policy again: with a zero depth
// threshold and a draw of 0 the next insertion tests, rebuilds (one shuffle draw per curve) and inserts.
TEST(TrapezoidStrategy, BuildRunsNoPolicyAndLaterUpdatesDo) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Script s(seed, 9);
    for (int i = 0; i < 14; ++i) s.insert_segment();
    const int edges = int(s.arr.number_of_edges());
    ASSERT_GT(edges, 2);
    int draws = 0;
    Trap_pl pl(s.arr, td_test::counted_draws(0, &draws));
    EXPECT_EQ(draws, edges - 1) << "seed " << seed;
    EXPECT_TRUE(pl.decomposition().get_auto_rebuild());
    EXPECT_TRUE(agrees(s.arr, pl, s.grid, s.rng, 20)) << "seed " << seed;
    pl.decomposition().set_depth_threshold(0);
    const int curves = int(pl.decomposition().size_of_curves());
    draws = 0;
    s.add(P(-40, -40), P(-39, -41));
    EXPECT_EQ(draws, 1 + (curves - 1)) << "seed " << seed;
    EXPECT_EQ(pl.decomposition().size_of_curves(), s.arr.number_of_edges());
    EXPECT_TRUE(agrees(s.arr, pl, s.grid, s.rng, 20)) << "seed " << seed;
  }
}

// Puts std::cerr back even when an assertion leaves the test early.
struct Error_stream_capture {
  std::ostringstream text;
  std::streambuf* old;
  Error_stream_capture() : old(std::cerr.rdbuf(text.rdbuf())) {}
  ~Error_stream_capture() { std::cerr.rdbuf(old); }
};

// Every curve the strategy puts in its map carries its edge, so through the
// arrangement a curve answer always lies on its curve. Only a curve put into the
// map by hand, without an edge, reaches the diagnostic.
TEST(TrapezoidStrategy, CurveWithoutAnEdgeIsReportedOnTheErrorStream) {
  Script s(5, 8);
  Trap_pl pl(s.arr);
  s.add(P(0, 0), P(4, 0));
  {
    Error_stream_capture err;
    for (long x = -1; x <= 9; ++x) {
      pl.locate(H(x, 0));
      pl.locate(H(x, 1));
    }
    EXPECT_EQ(err.text.str(), "");
  }
  const auto curves = pl.decomposition().size_of_curves();
  pl.decomposition().insert(Trap_pl::X_curve_plus(Segment(P(0, 2), P(4, 4))));
  Error_stream_capture err;
  const Object on = pl.locate(P(2, 3));
  EXPECT_TRUE(on.is_empty());
  EXPECT_EQ(err.text.str(), "curve is: 0/1 2/1 4/1 4/1 point is: 2/1 3/1\n");
  // at its end there is no vertex to answer either; nothing is written
  err.text.str("");
  EXPECT_TRUE(pl.locate(P(0, 2)).is_empty());
  EXPECT_EQ(err.text.str(), "");
  EXPECT_EQ(pl.decomposition().size_of_curves(), curves + 1);
  EXPECT_EQ(feature(pl.locate(P(2, 0))).substr(0, 1), "E");
}

TEST(TrapezoidStrategy, SplitThenMergeAndRemoveTheOnlyCurve) {
  Script s(4, 8);
  Trap_pl pl(s.arr);
  s.add(P(0, 0), P(4, 2));
  const auto size = pl.decomposition().size_of_curves();
  s.split();
  EXPECT_EQ(pl.decomposition().size_of_curves(), size + 1);
  EXPECT_EQ(feature(pl.locate(P(2, 1))).substr(0, 1), "V");
  s.merge();
  EXPECT_EQ(pl.decomposition().size_of_curves(), size);
  EXPECT_EQ(feature(pl.locate(P(2, 1))).substr(0, 1), "E");
  s.remove();
  EXPECT_EQ(pl.decomposition().size_of_curves(), 0u);
  std::vector<Trap_pl::X_trapezoid> active;
  pl.decomposition().root().clear_visited();
  pl.decomposition().root().collect_matching(active, [](const Trap_pl::X_trapezoid& t) { return t.is_active(); });
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].boundary_type(), 15);
}

// Random edit scripts with the strategy attached, under several random sources.
TEST(TrapezoidStrategy, RandomEditScriptsAgreeWithNaive) {
  struct Source { const char* name; std::function<Ruvex::Td_random(unsigned)> make; double threshold; };
  const Source sources[] = {
      {"always rebuild", [](unsigned) { return td_test::fixed_draws(0); }, 0.0},
      {"never rebuild", [](unsigned) { return td_test::fixed_draws(0x7fff); }, 2.0},
      {"seeded", [](unsigned seed) {
         auto gen = std::make_shared<std::mt19937>(seed);
         return Ruvex::Td_random([gen] { return unsigned((*gen)() & 0x7fff); });
       }, 2.0},
  };
  for (const Source& src : sources) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      Script s(seed, 6 + int(seed % 3) * 3);
      Trap_pl pl(s.arr, src.make(seed));
      pl.decomposition().set_depth_threshold(src.threshold);
      pl.decomposition().set_size_threshold(src.threshold);
      for (int k = 0; k < 40; ++k) {
        s.step();
        ASSERT_EQ(Ruvex::testing::arrangement_validity_error(s.arr), "");
        ASSERT_EQ(pl.decomposition().size_of_curves(), s.arr.number_of_edges())
            << src.name << " seed " << seed << " step " << k;
        ASSERT_TRUE(agrees(s.arr, pl, s.grid, s.rng, 12)) << src.name << " seed " << seed << " step " << k;
      }
      ASSERT_TRUE(same_as_fresh(s.arr, pl, s.grid)) << src.name << " seed " << seed;
    }
  }
}

}  // namespace
