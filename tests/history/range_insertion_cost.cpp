// What the history adds to a range insertion of isolated segments: heap blocks and peak bytes per
// curve, measured against the plain arrangement built from the same segments.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>
// Blocks count as the C library takes them, so that many small ones weigh what they cost.
#define RUVEX_COUNT_CHUNK_SIZES 1
#include <support/allocation_counting.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>


namespace {

using namespace Ruvex;

typedef Arrangement_2<Arr_segment_traits_2> Plain;
typedef Arrangement_with_history_2<Arr_segment_traits_2> History;
typedef Arr_segment_traits_2::Curve_2 Segment;
typedef Arr_segment_traits_2::Point_2 Point;

// One short segment per cell of a square grid, inside [0, 90] x [0, 90] of its cell: none meets
// another, so each curve is one edge and one hole of the unbounded face, as in a sparse map.
std::vector<Segment> isolated_segments(std::mt19937& rng, int n) { return test::grid_segments(rng, n, 40, 50); }

struct Cost {
  std::size_t blocks;      // blocks taken while the insertion ran
  std::size_t peak_bytes;  // peak of the bytes in use then, over what was in use before
};

// Builds with build (into an arrangement that stays alive, so no later case reuses its blocks).
template <class Build>
Cost measure(Build build) {
  const std::size_t blocks = Ruvex::testing::heap::blocks, before = Ruvex::testing::heap::restart_peak();
  build();
  return Cost{Ruvex::testing::heap::blocks - blocks, Ruvex::testing::heap::peak_bytes - before};
}

TEST(HistoryCost, RangeInsertionOfIsolatedSegmentsAddsLittlePerCurve) {
  const int n = 30000;
  std::mt19937 rng(17);
  const std::vector<Segment> input = isolated_segments(rng, n);
  Plain plain;
  History history;
  const Cost p = measure([&] { insert_curves(plain, input.begin(), input.end()); });
  const Cost h = measure([&] { history.insert(input.begin(), input.end()); });

  ASSERT_EQ(std::size_t(n), plain.number_of_edges());
  ASSERT_EQ(plain.number_of_edges(), history.number_of_edges());
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(history));
  ASSERT_EQ(std::size_t(n), history.number_of_curves());
  for (auto c = history.curves_begin(); c != history.curves_end(); ++c) ASSERT_EQ(1u, c->number_of_induced_edges());

  // The records, their sets of one halfedge and the one-curve lists of edges and sweep curves take
  // no block of their own: only slabs of the small pool, a few per thousand curves. Where the pool
  // hands every block to the global allocator (sanitized builds) each record counts, and so does the
  // base family's piece that the data traits decorate.
  const double blocks_per_curve = (double(h.blocks) - double(p.blocks)) / n;
  EXPECT_LE(blocks_per_curve, detail::pools_watched ? 2.02 : 0.02) << h.blocks << " blocks against " << p.blocks;
  // A record (the curve, its links and its set: 56 bytes for a segment) and a list word on each
  // edge's curve, on each sweep curve and on each x-monotone piece waiting for the sweep. Where every
  // pooled record is a block of its own (sanitized builds), each also pays the C library's chunk rounding.
  const double bytes_per_curve = (double(h.peak_bytes) - double(p.peak_bytes)) / n;
  EXPECT_LE(bytes_per_curve, detail::pools_watched ? 120.0 : 85.0) << h.peak_bytes << " peak bytes against " << p.peak_bytes;
}

}  // namespace
