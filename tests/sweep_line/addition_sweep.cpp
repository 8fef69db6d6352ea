// The addition sweep: curves added to a non-empty arrangement agree with curve-by-curve insertion of everything.
#include "sweep_helpers.h"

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
