// Whole-curve edit scripts with every strategy attached: after each insertion, removal or range
// insertion, every strategy's locate and both rays agree with the naive scan, and the arrangement
// equals a fresh build of the curves present (vertices, edges, faces, isolated points, curve lists)
// up to the vertices between two edges of the same curves that removals leave.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <support/arrangement_validity.h>
#include <support/edit_scripts.h>
#include <support/generators.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Ruvex::Gmpq;
using Ruvex::Object;
using Ruvex::test::Curve_script;
using Ruvex::test::feature;
using Ruvex::test::same_feature;

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Seg_arr;
typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_polyline_traits_2<Ruvex::Arr_segment_traits_2>> Poly_arr;
typedef Ruvex::test::Pl_point Point;

// The strategies attached to one arrangement for a whole script; the naive scan is the reference.
template <class Arr>
struct Strategies {
  Ruvex::Arr_naive_point_location<Arr> naive;
  Ruvex::Arr_walk_along_line_point_location<Arr> walk;
  Ruvex::Arr_landmarks_point_location<Arr> landmarks;
  std::unique_ptr<Ruvex::Arr_trapezoid_ric_point_location<Arr>> trapezoid;

  Strategies(Arr& arr, bool with_trapezoid, unsigned random_seed) : naive(arr), walk(arr), landmarks(arr) {
    if (!with_trapezoid) return;
    if (random_seed == 0) {  // the runtime's own generator, as the application runs it
      trapezoid.reset(new Ruvex::Arr_trapezoid_ric_point_location<Arr>(arr));
      return;
    }
    auto gen = std::make_shared<std::mt19937>(random_seed);
    trapezoid.reset(new Ruvex::Arr_trapezoid_ric_point_location<Arr>(
        arr, Ruvex::Td_random([gen] { return unsigned((*gen)() & 0x7fff); })));
  }

  // The first query that some strategy answers otherwise than the naive scan, or "".
  std::string first_disagreement(const std::vector<Point>& queries) {
    for (const Point& p : queries) {
      const Object want[3] = {naive.locate(p), naive.ray_shoot_up(p), naive.ray_shoot_down(p)};
      std::vector<std::pair<std::string, Object>> got = {
          {"walk locate", walk.locate(p)},      {"walk up", walk.ray_shoot_up(p)},
          {"walk down", walk.ray_shoot_down(p)}, {"landmarks locate", landmarks.locate(p)}};
      if (trapezoid) {
        got.push_back({"trapezoid locate", trapezoid->locate(p)});
        got.push_back({"trapezoid up", trapezoid->ray_shoot_up(p)});
        got.push_back({"trapezoid down", trapezoid->ray_shoot_down(p)});
      }
      for (const auto& g : got) {
        const std::string& what = g.first;
        const int kind = what.find("locate") != std::string::npos ? 0 : what.find("up") != std::string::npos ? 1 : 2;
        if (!same_feature<Arr>(want[kind], g.second)) {
          std::ostringstream os;
          os << what << " at (" << p << "): " << feature<Arr>(g.second) << ", naive: " << feature<Arr>(want[kind]);
          return os.str();
        }
      }
    }
    return "";
  }
};

struct Run_options {
  bool with_trapezoid = false;
  unsigned random_seed = 1;  // of the trapezoid strategy's random source; 0 for the runtime's
  int grid = 5;
  Gmpq scale = Gmpq(1);
  int sample = 24;  // random half-grid queries per step
};

// Runs one script with the strategies attached from the start, checking after every step.
template <class Arr>
void run_script(const std::vector<typename Arr::Curve_2>& curves, const std::string& script, const Run_options& o,
                const std::string& name) {
  Arr arr;
  Strategies<Arr> s(arr, o.with_trapezoid, o.random_seed);
  Curve_script<Arr> cs(arr, curves);
  std::mt19937 rng(o.random_seed);
  const Ruvex::testing::Validity_options straight_only{false};
  auto check = [&]() -> bool {
    const std::string where = name + ", after" + cs.log;
    const std::string invalid = Ruvex::testing::arrangement_validity_error(arr, straight_only);
    if (!invalid.empty()) {
      ADD_FAILURE() << where << ": " << invalid;
      return false;
    }
    const std::string fresh = cs.fresh_build_text(), have = cs.text();
    if (fresh != have) {
      ADD_FAILURE() << where << ": differs from a fresh build\n--- fresh build\n" << fresh << "--- after the script\n" << have;
      return false;
    }
    if (s.trapezoid && s.trapezoid->decomposition().size_of_curves() != arr.number_of_edges()) {
      ADD_FAILURE() << where << ": the trapezoid map holds " << s.trapezoid->decomposition().size_of_curves()
                    << " curves for " << arr.number_of_edges() << " edges";
      return false;
    }
    const std::string d = s.first_disagreement(Ruvex::test::edit_queries(arr, rng, o.grid, o.scale, o.sample));
    if (!d.empty()) {
      ADD_FAILURE() << where << ": " << d;
      return false;
    }
    return true;
  };
  cs.run(script, check);
}

// Every script kind over the curves: every third out and back by range (from one-by-one and from
// range insertion), and a random mix of single insertions, removals and range insertions.
template <class Arr>
void run_all_scripts(const std::vector<typename Arr::Curve_2>& curves, const Run_options& o, const std::string& name) {
  std::mt19937 rng(o.random_seed * 7919u);
  const std::string scripts[] = {
      Ruvex::test::remove_every_third_script(curves.size(), false),
      Ruvex::test::remove_every_third_script(curves.size(), true),
      Ruvex::test::random_curve_script(rng, curves.size(), 3 * int(curves.size())),
  };
  for (const std::string& script : scripts) run_script<Arr>(curves, script, o, name + " [" + script + "]");
}

std::vector<Seg_arr::Curve_2> segments_for_seed(unsigned seed, Run_options& o) {
  std::mt19937 rng(seed);
  o.grid = 4 + int(seed % 3);
  o.scale = seed % 5 == 0 ? Gmpq(static_cast<long long>(1) << 60) : Gmpq(1);  // far apart, exactness only
  return Ruvex::test::edit_segments(rng, 8 + int(seed % 4), o.grid, o.scale);
}

std::vector<Poly_arr::Curve_2> polylines_for_seed(unsigned seed, Run_options& o) {
  std::mt19937 rng(seed);
  o.grid = 4 + int(seed % 2);
  return Ruvex::test::edit_polylines(rng, 6 + int(seed % 3), o.grid);
}

// All script kinds over the curves that make(seed, options) gives, seed after seed.
template <class Arr, class Make>
void scripts_over_seeds(const char* family, unsigned seeds, bool with_trapezoid, Make make) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    Run_options o;
    o.with_trapezoid = with_trapezoid;
    o.random_seed = seed;
    const auto curves = make(seed, o);
    run_all_scripts<Arr>(curves, o, std::string(family) + ", seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;  // one failing seed says enough
  }
}

void segment_scripts(bool with_trapezoid) { scripts_over_seeds<Seg_arr>("segments", 100, with_trapezoid, segments_for_seed); }
void polyline_scripts(bool with_trapezoid) {
  scripts_over_seeds<Poly_arr>("polylines", 40, with_trapezoid, polylines_for_seed);
}

TEST(EditScriptsAll, SegmentsWithNaiveWalkAndLandmarks) { segment_scripts(false); }
TEST(EditScriptsAll, PolylinesWithNaiveWalkAndLandmarks) { polyline_scripts(false); }
TEST(EditScriptsAll, SegmentsWithAllFourStrategies) { segment_scripts(true); }
TEST(EditScriptsAll, PolylinesWithAllFourStrategies) { polyline_scripts(true); }

// Hand-made scripts that once went wrong: each runs with and without the trapezoid strategy.
struct Fixed_segment_script {
  const char* name;
  std::vector<std::vector<long>> segments;  // x1 y1 x2 y2
  const char* script;
};

const Fixed_segment_script fixed_scripts[] = {
    {"walk after a removal leaves a vertical antenna",
     {{5, 7, 3, 0}, {2, 1, 2, 5}, {6, 3, 1, 8}, {4, 6, 4, 4}, {0, 5, 7, 2}, {3, 0, 1, 8}, {2, 1, 2, 8}},
     "i0 i1 i2 i3 i4 i5 i6 r6 i6 r1 R1"},
    {"a point on a segment outlives the segment", {{0, 0, 2, 0}, {1, 0, 1, 0}}, "i0 i1 r0 i0 r1 R1 r0 r1"},
    {"re-insertion after removal", {{3, 5, 6, 3}, {3, 1, 2, 0}, {2, 4, 4, 4}, {5, 6, 4, 2}},
     "i0 i1 i2 i3 r0 r3 i0 i3"},
    {"removal of every third curve",
     {{0, 3, 3, 2}, {0, 2, 0, 2}, {4, 0, 3, 2}, {2, 2, 2, 4}, {4, 3, 4, 3}, {0, 0, 2, 4}, {1, 3, 3, 2}, {4, 4, 2, 3},
      {2, 1, 2, 1}},
     "R0,1,2,3,4,5,6,7,8 r0 r3 r6 R0,3,6"},
};

void fixed_segment_scripts(bool with_trapezoid) {
  for (const Fixed_segment_script& f : fixed_scripts) {
    std::vector<Seg_arr::Curve_2> curves;
    for (const auto& c : f.segments) curves.push_back(Seg_arr::Curve_2(Ruvex::test::P(c[0], c[1]), Ruvex::test::P(c[2], c[3])));
    for (unsigned seed = with_trapezoid ? 0 : 1; seed <= (with_trapezoid ? 12u : 1u); ++seed) {
      Run_options o;
      o.with_trapezoid = with_trapezoid;
      o.random_seed = seed;
      o.grid = 8;
      o.sample = 60;
      run_script<Seg_arr>(curves, f.script, o, std::string(f.name) + ", seed " + std::to_string(seed));
    }
  }
}

TEST(EditScriptsAll, FixedSegmentScriptsWithNaiveWalkAndLandmarks) { fixed_segment_scripts(false); }
TEST(EditScriptsAll, FixedSegmentScriptsWithAllFourStrategies) {
  fixed_segment_scripts(true);
}

// Overlapping polylines inserted one by one, then taken out and put back.
TEST(EditScriptsAll, FixedPolylineScriptsWithAllFourStrategies) {
  auto poly = Ruvex::test::polyline<Poly_arr::Curve_2>;
  const std::vector<Poly_arr::Curve_2> curves = {poly({{0, 0}, {4, 0}}), poly({{0, 0}, {2, 0}, {4, 0}}),
                                                 poly({{2, -1}, {2, 1}})};
  for (unsigned seed = 0; seed <= 12; ++seed) {
    Run_options o;
    o.with_trapezoid = true;
    o.random_seed = seed;
    o.sample = 60;
    run_script<Poly_arr>(curves, "i0 i1 i2 r1 i1 r0 r2 R0,2", o, "overlapping polylines, seed " + std::to_string(seed));
  }
}

}  // namespace
