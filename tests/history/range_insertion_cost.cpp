// What the history adds to a range insertion of isolated segments: heap blocks and peak bytes per
// curve, measured against the plain arrangement built from the same segments.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Every block of the program goes through here, its size in front of it, so the bytes in use, their
// peak and the number of blocks are known at any time (the small pool's slabs count whole). A block
// counts as the C library's allocator takes it: a word in front, 16-byte steps, 32 bytes at least.
namespace {
std::size_t live_bytes = 0, peak_bytes = 0, block_count = 0;
constexpr std::size_t header = 16;
std::size_t taken(std::size_t n) { return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15)); }
}  // namespace

void* operator new(std::size_t n) {
  void* b = std::malloc(n + header);
  if (!b) throw std::bad_alloc();
  n = taken(n);
  *static_cast<std::size_t*>(b) = n;
  live_bytes += n;
  ++block_count;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return static_cast<char*>(b) + header;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* b = static_cast<char*>(p) - header;
  live_bytes -= *reinterpret_cast<std::size_t*>(b);
  std::free(b);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

using namespace Ruvex;

typedef Arrangement_2<Arr_segment_traits_2> Plain;
typedef Arrangement_with_history_2<Arr_segment_traits_2> History;
typedef Arr_segment_traits_2::Curve_2 Segment;
typedef Arr_segment_traits_2::Point_2 Point;

// One short segment per cell of a square grid: none meets another, so each curve is one edge and
// one hole of the unbounded face, as in a sparse map.
std::vector<Segment> isolated_segments(std::mt19937& rng, int n) {
  std::vector<Segment> out;
  int cols = 1;
  while (cols * cols < n) ++cols;
  for (int i = 0; i < n; ++i) {
    // Inside [0, 90] x [0, 90] of its cell.
    const int x = (i % cols) * 100 + test::uniform_int(rng, 0, 40), y = (i / cols) * 100 + test::uniform_int(rng, 40, 50);
    out.push_back(Segment(Point(x, y), Point(x + test::uniform_int(rng, 1, 50), y + test::uniform_int(rng, -40, 40))));
  }
  return out;
}

struct Cost {
  std::size_t blocks;      // blocks taken while the insertion ran
  std::size_t peak_bytes;  // peak of the bytes in use then, over what was in use before
};

// Builds with build (into an arrangement that stays alive, so no later case reuses its blocks).
template <class Build>
Cost measure(Build build) {
  const std::size_t before = live_bytes, blocks = block_count;
  peak_bytes = live_bytes;
  build();
  return Cost{block_count - blocks, peak_bytes - before};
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
  // edge's curve, on each sweep curve and on each x-monotone piece waiting for the sweep.
  const double bytes_per_curve = (double(h.peak_bytes) - double(p.peak_bytes)) / n;
  EXPECT_LE(bytes_per_curve, 85.0) << h.peak_bytes << " peak bytes against " << p.peak_bytes;
}

}  // namespace
