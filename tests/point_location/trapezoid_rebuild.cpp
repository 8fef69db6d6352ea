// The rebuild policy of the trapezoidal map: when the depth and size test runs, and where the map applies it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <support/td_checker.h>

namespace {

using namespace td_test;

// Disjoint unit segments, one per column, inserted in a fixed random order so
// that the DAG stays shallow without rebuilds.
void fill_with_columns(Map& m, int n) {
  std::vector<Seg> cols;
  for (int i = 0; i < n; ++i) cols.push_back(Seg(Pt(2 * i, i % 7), Pt(2 * i + 1, i % 5)));
  std::mt19937 gen(7);
  std::shuffle(cols.begin(), cols.end(), gen);
  for (const Seg& s : cols) m.td.insert(Curve(s, 1));
}

// With no curves 32767 / (0 + 1) admits every draw, and the depth test of the
// one-trapezoid map (threshold × ln 1 = 0 < depth 1) asks for a rebuild.
TEST(TrapezoidRebuild, NoCurvesTheTestAlwaysRuns) {
  for (unsigned r : {0u, 1u, 16383u, 16384u, 32766u, 32767u}) {
    Map m;
    int draws = 0;
    m.td.set_random(counted_draws(r, &draws));
    EXPECT_TRUE(m.td.needs_update()) << r;
    m.td.set_depth_threshold(1e9);
    m.td.set_size_threshold(1e9);
    EXPECT_TRUE(m.td.needs_update()) << r;
    EXPECT_EQ(draws, 2) << "one draw a test";
  }
}

// 32767 / (n + 1) is 1 up to n = 32766 and 0 from n = 32767 on: there only the draw 0 runs the test.
// Zero thresholds make a test that runs answer true, so the answer shows whether it ran.
TEST(TrapezoidRebuild, LargeMapsRunTheTestOnlyOnADrawOfZero) {
  Map m;
  fill_with_columns(m, 32766);
  ASSERT_EQ(m.td.size_of_curves(), 32766u);
  m.td.set_depth_threshold(0);
  m.td.set_size_threshold(0);
  struct Case {
    unsigned draw;
    bool runs_below, runs_at;  // at n = 32766 and at n = 32767
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {32767, false, false}};
  for (const Case& c : cases) {
    m.td.set_random(fixed_draws(c.draw));
    EXPECT_EQ(m.td.needs_update(), c.runs_below) << "n = 32766, draw " << c.draw;
  }
  m.td.insert(Curve(Seg(Pt(-4, 0), Pt(-3, 0)), 1));
  ASSERT_EQ(m.td.size_of_curves(), 32767u);
  for (const Case& c : cases) {
    m.td.set_random(fixed_draws(c.draw));
    EXPECT_EQ(m.td.needs_update(), c.runs_at) << "n = 32767, draw " << c.draw;
  }
  // a test that runs with the usual thresholds on a shallow map keeps it
  m.td.set_depth_threshold(1e9);
  m.td.set_size_threshold(1e9);
  m.td.set_random(fixed_draws(0));
  EXPECT_FALSE(m.td.needs_update());
}

// The updates' form of the test answers as the literal one on every map and bound: depth bounds just
// below, at and above the depth and the lengths of single paths, size bounds around the size. Small
// maps have a path down that is a longest one, larger ones mostly not.
TEST(TrapezoidRebuild, UpdatesDecideAsTheLiteralTest) {
  int quick = 0, full = 0, no = 0, walk_is_deepest = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    Map m;
    const int count = seed <= 12 ? static_cast<int>(seed) : 4 * static_cast<int>(seed);
    for (const Seg& s : random_non_crossing(seed, count, 12)) m.td.insert(Curve(s, 1));
    walk_is_deepest += m.td._longest_walk_down() == m.td.depth();
    const double n1 = m.td.size_of_curves() + 1.0;
    const std::uint64_t depth = m.td.depth(), size = m.td.size();
    for (double d = 0; d <= depth + 1.0; d += 0.5) {
      for (double sz : {0.0, size - 1.0, size + 0.0, size + 1.0}) {
        m.td.set_depth_threshold(d / std::log(n1));
        m.td.set_size_threshold(sz / n1);
        m.td.set_random(fixed_draws(0));
        const bool literal = m.td.needs_update();
        m.td.set_random(fixed_draws(0));
        ASSERT_EQ(m.td._rebuild_due(), literal) << "seed " << seed << " depth bound " << d << " size bound " << sz;
        if (!literal) ++no;
        else if (d < m.td._longest_walk_down()) ++quick;
        else ++full;
      }
    }
    // a draw that skips the test skips it in both
    m.td.set_depth_threshold(0);
    m.td.set_random(fixed_draws(32767));
    EXPECT_FALSE(m.td._rebuild_due());
  }
  // every way of answering was taken
  EXPECT_GT(quick, 100);
  EXPECT_GT(full, 100);
  EXPECT_GT(no, 100);
  EXPECT_GT(walk_is_deepest, 0);
}

// Insertion, removal, split and merge each apply the policy once at their start
// while auto_rebuild is on, and not at all while it is off.
TEST(TrapezoidRebuild, EveryUpdateDrawsOnceWhileAutoRebuildIsOn) {
  for (bool on : {true, false}) {
    Map m;
    m.add(Seg(Pt(0, 0), Pt(4, 0)));
    m.add(Seg(Pt(0, 3), Pt(4, 5)));
    int draws = 0;
    m.td.set_random(counted_draws(0x7fff, &draws));  // skips the test from n = 1 on
    m.td.set_auto_rebuild(on);
    const int per_update = on ? 1 : 0;
    m.add(Seg(Pt(6, 0), Pt(8, 2)));
    EXPECT_EQ(draws, per_update) << "insert";
    m.split(Seg(Pt(0, 0), Pt(4, 0)), Pt(2, 0));
    EXPECT_EQ(draws, 2 * per_update) << "split";
    m.merge(Seg(Pt(0, 0), Pt(2, 0)), Seg(Pt(2, 0), Pt(4, 0)));
    EXPECT_EQ(draws, 3 * per_update) << "merge";
    m.drop(Seg(Pt(0, 3), Pt(4, 5)));
    EXPECT_EQ(draws, 4 * per_update) << "remove";
    EXPECT_TRUE(check_td(m.td, m.segs)) << on;
    EXPECT_TRUE(check_locate(m.td, m.segs, -1, 9)) << on;
  }
}

// A policy that always says yes rebuilds before every update; the map stays right.
TEST(TrapezoidRebuild, RebuildingBeforeEveryUpdateKeepsTheMap) {
  Map m;
  m.td.set_auto_rebuild(true);
  m.td.set_random(fixed_draws(0));
  m.td.set_depth_threshold(0);
  const std::vector<Seg> segs = random_non_crossing(3, 25, 7);
  for (const Seg& s : segs) {
    m.add(s);
    ASSERT_TRUE(check_td(m.td, m.segs)) << str(s);
  }
  EXPECT_TRUE(check_locate(m.td, m.segs, -8, 8));
  for (std::size_t i = 0; i < segs.size(); i += 2) m.drop(segs[i]);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -8, 8));
}

}  // namespace
