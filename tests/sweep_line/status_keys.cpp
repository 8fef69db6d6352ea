// The sweep's status line compared through the segment traits' keys against the same sweep comparing
// the curves' points: equal arrangements on degenerate and random inputs.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace Ruvex;

// Counts the status-line comparisons that go through a key.
struct Counting_traits : Arr_segment_traits_2 {
  static std::size_t keyed;
  Comparison_result _compare_y_at_x(const Point_2& p, const Sweep_key& k, const X_monotone_curve_2& cv) const {
    ++keyed;
    return Arr_segment_traits_2::_compare_y_at_x(p, k, cv);
  }
};
std::size_t Counting_traits::keyed = 0;

// Never makes a usable key: every comparison reads the curve's points.
struct Keyless_traits : Arr_segment_traits_2 {
  Sweep_key _sweep_key(const X_monotone_curve_2&) const { return Sweep_key(); }
};

typedef std::vector<test::Gen_segment> Input;

Input scaled(const Input& in, const Gmpq& f, const Gmpq& shift) {
  Input out;
  for (const test::Gen_segment& s : in)
    out.push_back(test::Gen_segment(Arr_segment_2::Point_2(s.source().x() * f + shift, s.source().y() * f - shift),
                                    Arr_segment_2::Point_2(s.target().x() * f + shift, s.target().y() * f - shift)));
  return out;
}

// Degenerate and random inputs, at small and large integers and with fractional ends.
std::vector<Input> inputs() {
  std::mt19937 rng(5);
  std::vector<Input> inputs;
  for (int grid : {2, 4, 9}) {
    test::Degenerate_mix mix;
    mix.grid = grid;
    for (int i = 0; i < 6; ++i) inputs.push_back(test::degenerate_segments(rng, 12 + 6 * i, mix));
  }
  for (int i = 0; i < 4; ++i) inputs.push_back(test::random_segments(rng, 40, 50));
  inputs.push_back(test::grid_segments(rng, 64, 0, 40));
  // Large 32-bit integers (products beyond 2^53), near 2^53 and with fractional ends: keys decided by
  // the bound, and keys that cannot be made.
  const std::size_t base = inputs.size();
  for (std::size_t i = 0; i < base; i += 3) {
    inputs.push_back(scaled(inputs[i], Gmpq(1LL << 26), Gmpq(-(1LL << 30))));
    inputs.push_back(scaled(inputs[i], Gmpq(1LL << 50), Gmpq(1LL << 52)));
    inputs.push_back(scaled(inputs[i], Gmpq(1) / Gmpq(3), Gmpq(1) / Gmpq(7)));
  }
  return inputs;
}

// Sweeps the input with Traits and with the traits that never key, into arrangements with and
// without history, and checks that they build the same.
template <class Traits>
void expect_builds_as_keyless(const Input& input) {
  Arrangement_with_history_2<Traits> keyed;
  Arrangement_with_history_2<Keyless_traits> plain;
  keyed.insert(input.begin(), input.end());
  plain.insert(input.begin(), input.end());
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(keyed));
  ASSERT_EQ(Ruvex::testing::canonical_form(plain).text(), Ruvex::testing::canonical_form(keyed).text());
  Arrangement_2<Traits> keyed_plain;
  Arrangement_2<Keyless_traits> plain_plain;
  insert_curves(keyed_plain, input.begin(), input.end());
  insert_curves(plain_plain, input.begin(), input.end());
  ASSERT_EQ(plain_plain.number_of_vertices(), keyed_plain.number_of_vertices());
  ASSERT_EQ(plain_plain.number_of_edges(), keyed_plain.number_of_edges());
  ASSERT_EQ(plain_plain.number_of_faces(), keyed_plain.number_of_faces());
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(keyed_plain));
}

TEST(StatusKeys, KeyedSweepsBuildWhatPointSweepsBuild) {
  const std::vector<Input> inputs = ::inputs();
  Counting_traits::keyed = 0;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "input " << n);
    ASSERT_NO_FATAL_FAILURE(expect_builds_as_keyless<Counting_traits>(inputs[n]));
  }
  EXPECT_GT(Counting_traits::keyed, 1000u);
}

// The traits as they are: each search reads the event's point once, and neighbours whose keys lie
// apart are not intersected.
TEST(StatusKeys, SearchesReadingThePointOnceBuildWhatPointSweepsBuild) {
  const std::vector<Input> inputs = ::inputs();
  static_assert(detail::Reads_point_once<Arr_segment_traits_2, Arr_segment_traits_2::Point_2>::value, "");
  static_assert(!detail::Reads_point_once<Counting_traits, Arr_segment_traits_2::Point_2>::value, "");
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "input " << n);
    ASSERT_NO_FATAL_FAILURE(expect_builds_as_keyless<Arr_segment_traits_2>(inputs[n]));
  }
}

// Many curves on the status line at once, as on large sparse inputs, with the degenerate cases among
// them: short pieces snapped to a grid (shared ends, verticals, overlaps, equal x, touching), under
// long curves through grid points (crossings at other curves' ends), on coarse and fine grids.
Input long_status_line(std::mt19937& rng, int grid, int pieces, int long_curves) {
  Input out;
  auto coord = [&](int v) { return std::max(0, std::min(grid, v)); };
  for (int i = 0; i < pieces; ++i) {
    const int x = int(rng() % unsigned(grid + 1)), y = int(rng() % unsigned(grid + 1));
    const int dx = int(rng() % 4), dy = int(rng() % 7) - 3;
    out.push_back(test::Gen_segment(Arr_segment_2::Point_2(x, y), Arr_segment_2::Point_2(coord(x + dx), coord(y + dy))));
  }
  for (int i = 0; i < long_curves; ++i) {
    const int y0 = int(rng() % unsigned(grid + 1)), y1 = int(rng() % unsigned(grid + 1));
    out.push_back(test::Gen_segment(Arr_segment_2::Point_2(0, y0), Arr_segment_2::Point_2(grid, y1)));
  }
  return out;
}

TEST(StatusKeys, LongStatusLinesBuildWhatPointSweepsBuild) {
  std::mt19937 rng(17);
  struct Row {
    int grid, pieces, long_curves;
  };
  std::vector<Input> inputs;
  for (const Row& r : {Row{8, 150, 6}, Row{30, 300, 20}, Row{120, 400, 40}, Row{1000, 500, 60}})
    for (int k = 0; k < 2; ++k) inputs.push_back(long_status_line(rng, r.grid, r.pieces, r.long_curves));
  test::Degenerate_mix mix;
  mix.grid = 16;
  inputs.push_back(test::degenerate_segments(rng, 250, mix));
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "input " << n);
    ASSERT_NO_FATAL_FAILURE(expect_builds_as_keyless<Arr_segment_traits_2>(inputs[n]));
  }
}

}  // namespace
