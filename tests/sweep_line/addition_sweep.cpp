// The addition sweep: curves added to a non-empty arrangement agree with curve-by-curve insertion of everything.
#include <support/sweep_helpers.h>

#include <random>

using namespace sweep_test;

namespace {

// First part by one range insertion, the rest by a second one (the addition sweep).
template <class Arr, class Curve>
void expect_two_ranges_match(const std::vector<Curve>& first, const std::vector<Curve>& second) {
  Arr arr;
  arr.insert(first.begin(), first.end());
  arr.insert(second.begin(), second.end());
  std::vector<Curve> all(first);
  all.insert(all.end(), second.begin(), second.end());
  expect_same_as_incremental(arr, all);
}

struct Addition_case {
  const char* name;
  std::vector<Segment> existing, added;
  std::size_t v, e, f;
};

TEST(AdditionSweep, SmallFixtures) {
  const std::vector<Addition_case> cases = {
      {"crosses an edge", {S(0, 0, 4, 4)}, {S(0, 4, 4, 0)}, 5, 4, 1},
      {"starts inside an edge", {S(0, 0, 4, 0)}, {S(2, 0, 2, 3)}, 4, 3, 1},
      {"overlaps part of an edge", {S(0, 0, 4, 0)}, {S(2, 0, 6, 0)}, 4, 3, 1},
      {"ends at a vertex with edges", {S(0, 0, 4, 0), S(0, 0, 0, 4)}, {S(0, 0, 3, 3)}, 4, 3, 1},
      {"closes a face", {S(0, 0, 4, 0), S(4, 0, 2, 3)}, {S(2, 3, 0, 0)}, 3, 3, 2},
      {"through an isolated vertex", {S(2, 2, 2, 2)}, {S(0, 0, 4, 4)}, 3, 2, 1},
      {"ends at an isolated vertex", {S(2, 2, 2, 2)}, {S(0, 0, 2, 2)}, 2, 1, 1},
      {"point inside a face", {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}, {S(2, 1, 2, 1)}, 4, 3, 2},
      {"point on a vertex", {S(0, 0, 4, 0)}, {S(0, 0, 0, 0)}, 2, 1, 1},
      {"face closed around an existing point", {S(2, 1, 2, 1)}, {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}, 4, 3, 2},
      {"nothing new", {S(0, 0, 4, 0), S(1, -1, 1, 1)}, {}, 5, 4, 1},
      {"duplicate of an edge", {S(0, 0, 4, 0)}, {S(4, 0, 0, 0)}, 2, 1, 1},
      // The existing edge's left event is released before the edge is split twice further right.
      {"two splits of one edge", {S(18, -5, 20, -34)}, {S(22, -18, 4, 30), S(15, -15, 28, 19)}, 9, 9, 2},
      // The edge is split under an overlap subcurve: its left event's halfedge must follow the split.
      {"overlap from inside an edge, then a curve from its end", {S(1, 0, 1, 2)}, {S(1, 1, 1, 2), S(1, 0, 4, 0)}, 4, 3, 1},
      {"triangle around an existing triangle", {S(4, 1, 6, 1), S(6, 1, 5, 3), S(5, 3, 4, 1)},
       {S(0, 0, 10, 0), S(10, 0, 5, 8), S(5, 8, 0, 0)}, 6, 6, 3},
  };
  for (const Addition_case& c : cases) {
    SCOPED_TRACE(c.name);
    Seg_arr arr;
    arr.insert(c.existing.begin(), c.existing.end());
    arr.insert(c.added.begin(), c.added.end());
    EXPECT_EQ(c.v, arr.number_of_vertices());
    EXPECT_EQ(c.e, arr.number_of_edges());
    EXPECT_EQ(c.f, arr.number_of_faces());
    std::vector<Segment> all(c.existing);
    all.insert(all.end(), c.added.begin(), c.added.end());
    expect_same_as_incremental(arr, all);
  }
}

TEST(AdditionSweep, OverlapKeepsOneEdgeNamingBothCurves) {
  Seg_arr arr;
  const std::vector<Segment> a = {S(0, 0, 4, 0)}, b = {S(2, 0, 6, 0)};
  arr.insert(a.begin(), a.end());
  arr.insert(b.begin(), b.end());
  std::size_t shared = 0;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e)
    if (e->curve().data().size() == 2) ++shared;
  EXPECT_EQ(1u, shared);
}

TEST(AdditionSweep, RandomSegmentsInTwoHalves) {
  std::mt19937 rng(99);
  for (int round = 0; round < 6; ++round) {
    const auto in = Ruvex::test::random_segments(rng, 24, 40);
    const std::vector<Segment> a(in.begin(), in.begin() + 12), b(in.begin() + 12, in.end());
    expect_two_ranges_match<Seg_arr>(a, b);
  }
}

TEST(AdditionSweep, DegenerateSegmentsInTwoHalves) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + round % 4;
    const auto in = Ruvex::test::degenerate_segments(rng, 4 + round % 12, mix);
    const std::size_t half = in.size() / 2;
    const std::vector<Segment> a(in.begin(), in.begin() + half), b(in.begin() + half, in.end());
    expect_two_ranges_match<Seg_arr>(a, b);
  }
}

TEST(AdditionSweep, PolylinesInTwoHalves) {
  std::mt19937 rng(13);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto in = round % 2 ? Ruvex::test::random_polylines(rng, 6, 6, 20)
                              : Ruvex::test::degenerate_polylines(rng, 6, 6, 4);
    typedef Ruvex::test::Gen_polyline Polyline;
    const std::vector<Polyline> a(in.begin(), in.begin() + 3), b(in.begin() + 3, in.end());
    expect_two_ranges_match<Poly_arr>(a, b);
  }
}

std::vector<Segment> box(long x0, long y0, long x1, long y1) {
  return {S(x0, y0, x1, y0), S(x1, y0, x1, y1), S(x1, y1, x0, y1), S(x0, y1, x0, y0)};
}

// A new piece without vertices at its ends, or a new point, lies in the face below the nearest
// existing edge above it: existing edges that start, end or are split while the piece is on the
// status line must all be seen.
TEST(AdditionSweep, NewPiecesFindTheExistingEdgeAbove) {
  std::vector<Segment> nested = box(0, 0, 20, 20);
  for (const Segment& s : box(5, 5, 15, 15)) nested.push_back(s);
  nested.push_back(S(8, 10, 12, 10));
  nested.push_back(S(10, 13, 10, 13));
  const std::vector<std::vector<Segment>> added = {
      // Below the inner box, with existing edges starting and ending above it.
      {S(1, 2, 19, 2), S(-5, 25, 25, 25), S(3, 10, 3, 10), S(30, 30, 30, 30), S(10, 17, 10, 17)},
      // Inside the inner box, above and below the existing edge that starts and ends inside it.
      {S(6, 12, 14, 12), S(9, 7, 11, 7), S(10, 11, 10, 11), S(7, 14, 13, 14)},
      // A crossing splits the inner box's left side before the pieces right of it are placed.
      {S(2, 8, 7, 8), S(6, 9, 6, 9), S(6, 6, 7, 6), S(16, 9, 17, 9), S(14, 9, 14, 9)},
      // Many stacked pieces and points in every face, some starting left of the boxes.
      {},
  };
  for (std::size_t k = 0; k < added.size(); ++k) {
    SCOPED_TRACE(k);
    std::vector<Segment> more = added[k];
    if (more.empty())
      for (long y = -2; y <= 22; ++y) {
        more.push_back(S(-3 + y % 3, y, 3 + 2 * (y % 5), y));
        more.push_back(S(16 + y % 2, y, 18 + y % 3, y));
        more.push_back(S(7 + y % 4, y, 7 + y % 4, y));
      }
    expect_two_ranges_match<Seg_arr>(nested, more);
  }
}

// Curves added one range after another, several times over.
TEST(AdditionSweep, ManySmallRanges) {
  std::mt19937 rng(3);
  Ruvex::test::Degenerate_mix mix;
  mix.grid = 5;
  const auto in = Ruvex::test::degenerate_segments(rng, 30, mix);
  Seg_arr arr;
  for (std::size_t k = 0; k < in.size(); k += 3) {
    const std::size_t end = std::min(in.size(), k + 3);
    arr.insert(in.begin() + long(k), in.begin() + long(end));
    expect_valid(arr);
  }
  expect_same_as_incremental(arr, in);
}

}  // namespace
