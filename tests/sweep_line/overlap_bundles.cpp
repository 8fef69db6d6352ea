// Many curves over one stretch: every sweep (construction, addition after a split, overlay) against
// curve-by-curve insertion, and the bound on the copies of curve lists that overlaps cost.
#include <support/sweep_helpers.h>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/sweep_line/Arr_construction.h>
#include <support/conic_test_helpers.h>

#include <cmath>

using namespace sweep_test;

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_conic_traits_2> Conic_arr;
typedef Ruvex::conic_test::Arc Arc;
typedef Ruvex::conic_test::Rpoint Rpoint;
typedef Ruvex::test::Gen_polyline Polyline;

// Both directions, so that left and right ends alternate between the two points given.
Segment D(long i, long x1, long y1, long x2, long y2) { return i % 2 ? S(x1, y1, x2, y2) : S(x2, y2, x1, y1); }

struct Segment_case {
  const char* name;
  std::vector<Segment> segments;
};

std::vector<Segment_case> segment_cases() {
  const long n = 24;
  std::vector<Segment_case> c;
  c.push_back({"identical", {}});
  for (long i = 0; i < n; ++i) c.back().segments.push_back(D(i, 0, 0, 7, 3));
  c.push_back({"pairwise overlapping chain", {}});
  for (long i = 0; i < n; ++i) c.back().segments.push_back(D(i, i, 0, i + n, 0));
  c.push_back({"nested", {}});
  for (long i = 0; i < n; ++i) c.back().segments.push_back(D(i, i, 0, 2 * n - i, 0));
  c.push_back({"sliding window", {}});
  for (long i = 0; i < 3 * n; ++i) c.back().segments.push_back(D(i, i, 0, i + 5, 0));
  // Groups that start and end at the same points, and groups that share only one end.
  c.push_back({"common starts and ends", {}});
  for (long i = 0; i < n; ++i) {
    const long a = 2 * (i % 3), b = 12 - 2 * (i % 4);
    c.back().segments.push_back(D(i, a, a, b, b));
  }
  c.push_back({"vertical bundles", {}});
  for (long i = 0; i < n; ++i) c.back().segments.push_back(D(i, 3, i % 5, 3, 6 + i % 7));
  // A chain crossed by verticals through its ends, between them, and by diagonals.
  c.push_back({"bundle crossed by other curves", {}});
  for (long i = 0; i < n; ++i) c.back().segments.push_back(D(i, 2 * i, 0, 2 * i + 2 * n, 0));
  for (long x = -1; x < 4 * n + 2; x += 3) c.back().segments.push_back(S(x, -2, x, 3));
  c.back().segments.push_back(S(-3, -5, 4 * n + 3, 5));
  c.back().segments.push_back(S(-3, 5, 4 * n + 3, -5));
  c.back().segments.push_back(S(0, 0, 5, 5));
  // Shifted collinear copies on a slant, some reversed, some repeated.
  c.push_back({"slanted shifted copies", {}});
  for (long i = 0; i < n; ++i) {
    const long s = i % 6;
    c.back().segments.push_back(D(i, 2 * s, s, 2 * s + 10, s + 5));
  }
  return c;
}

TEST(OverlapBundles, Segments) {
  for (const Segment_case& c : segment_cases()) {
    SCOPED_TRACE(c.name);
    for (std::size_t split : {std::size_t(1), c.segments.size() / 2, c.segments.size() - 1}) {
      SCOPED_TRACE("split " + std::to_string(split));
      expect_sweeps_match_incremental<Seg_arr>(c.segments, split);
    }
  }
}

// The counts of the pairwise chain: 2n vertices, 2n - 1 edges, edge [j, j + 1] under min(j, 2n - 2 - j) + 1 segments.
TEST(OverlapBundles, PairwiseChainCounts) {
  const long n = 30;
  std::vector<Segment> in;
  for (long i = 0; i < n; ++i) in.push_back(S(i, 0, i + n, 0));
  Seg_arr arr;
  arr.insert(in.begin(), in.end());
  EXPECT_EQ(std::size_t(2 * n), arr.number_of_vertices());
  EXPECT_EQ(std::size_t(2 * n - 1), arr.number_of_edges());
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const long j = std::lround(std::min(Ruvex::to_double(e->source()->point().x()), Ruvex::to_double(e->target()->point().x())));
    EXPECT_EQ(std::size_t(std::min(j, 2 * n - 2 - j) + 1), e->curve().data().size()) << j;
  }
}

struct Polyline_case {
  const char* name;
  std::vector<std::vector<long>> polylines;
};

TEST(OverlapBundles, Polylines) {
  const std::vector<Polyline_case> cases = {
      {"share a run, part at a bend and meet again",
       {{0, 0, 4, 0, 6, 2, 8, 0, 12, 0}, {0, 0, 4, 0, 6, -2, 8, 0, 12, 0}, {2, 0, 10, 0}, {0, 0, 4, 0, 6, 2, 8, 0, 12, 0},
        {12, 0, 8, 0, 6, 2, 4, 0, 1, 0}}},
      {"copies that turn back over themselves",
       {{0, 0, 6, 0, 3, 0, 3, 3}, {0, 0, 6, 0, 3, 0, 3, 3}, {1, 0, 5, 0}, {6, 0, 0, 0, 3, 0}}},
      {"staggered zigzags over one run",
       {{0, 0, 2, 2, 4, 0, 6, 2, 8, 0}, {2, 2, 4, 0, 6, 2, 8, 0, 10, 2}, {4, 0, 6, 2, 8, 0, 10, 2, 12, 0},
        {1, 1, 2, 2, 4, 0, 5, 1}, {3, 1, 4, 0, 6, 2, 7, 1}}},
      {"bundle crossed at its bends", {{0, 0, 3, 3, 6, 0}, {0, 0, 3, 3, 6, 0}, {1, 1, 3, 3, 5, 1}, {0, 3, 6, 3}, {3, 0, 3, 6}}},
  };
  for (const Polyline_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Polyline> in;
    for (const auto& xy : c.polylines) in.push_back(PL(xy));
    for (std::size_t split = 1; split < in.size(); ++split) {
      SCOPED_TRACE("split " + std::to_string(split));
      expect_sweeps_match_incremental<Poly_arr>(in, split);
    }
  }
}

// Arcs of one circle through its integer points, the full circle twice, and collinear conic segments.
TEST(OverlapBundles, ArcsOfOneConic) {
  const std::vector<Arc> arcs = {
      Arc(Rpoint(-5, 0), Rpoint(-3, 4), Rpoint(0, 5)), Arc(Rpoint(-4, 3), Rpoint(0, 5), Rpoint(3, 4)),
      Arc(Rpoint(-3, 4), Rpoint(0, 5), Rpoint(4, 3)),  Arc(Rpoint(5, 0), Rpoint(4, 3), Rpoint(0, 5)),
      Ruvex::conic_test::circle(0, 0, 5),              Ruvex::conic_test::circle(0, 0, 5),
      Arc(Ruvex::conic_test::Rsegment(Rpoint(-6, 4), Rpoint(6, 4)))};
  for (std::size_t split : {std::size_t(2), std::size_t(5)}) {
    SCOPED_TRACE("split " + std::to_string(split));
    expect_sweeps_match_incremental<Conic_arr>(arcs, split);
  }
  {
    // The stretch from (-3, 4) to (0, 5) lies under three arcs and both circles.
    Conic_arr arr;
    arr.insert(arcs.begin(), arcs.end());
    std::size_t most = 0;
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) most = std::max(most, e->curve().data().size());
    EXPECT_EQ(5u, most);
  }
  std::vector<Arc> collinear;
  for (long i = 0; i < 8; ++i)
    collinear.push_back(Arc(Ruvex::conic_test::Rsegment(Rpoint(i % 3, 0), Rpoint(4 + i % 5, 0))));
  expect_sweeps_match_incremental<Conic_arr>(collinear, 4);
}

// The lists that the overlap subcurves receive add up to O(k log k) per overlapped stretch (plus the
// lists they hand over), not to one growing copy per curve.
std::pair<std::size_t, std::size_t> overlap_costs(const std::vector<Segment>& in) {
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Seg_traits, Segment*> Data_traits;
  typedef Ruvex::Arrangement_2<Data_traits> Arr;
  typedef Ruvex::Arr_construction<Arr> Construction;
  std::vector<Segment> keep(in);
  std::vector<Data_traits::Curve_2> curves;
  for (Segment& s : keep) curves.push_back(Data_traits::Curve_2(s, &s));
  Arr arr;
  Construction::Visitor visitor(&arr);
  Construction::Sweep sweep(arr.get_traits(), &visitor);
  std::list<Construction::Traits::X_monotone_curve_2> xcurves;
  std::list<Construction::Traits::Point_2> points;
  Ruvex::make_x_monotone(curves.begin(), curves.end(), xcurves, points, *arr.get_traits());
  sweep.sweep(xcurves.begin(), xcurves.end(), points.begin(), points.end());
  std::size_t output = 0;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) output += e->curve().data().size();
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, Ruvex::testing::Validity_options()));
  return std::make_pair(sweep.number_of_overlap_list_entries(), output);
}

TEST(OverlapBundles, ListCopiesStayNearLinear) {
  const long k = 64;
  const double log_k = std::log2(double(k));
  std::vector<Segment> copies, chain;
  for (long i = 0; i < k; ++i) copies.push_back(D(i, 0, 0, 7, 3));
  for (long i = 0; i < k; ++i) chain.push_back(S(i, 0, i + k, 0));
  for (const auto* in : {&copies, &chain}) {
    const std::pair<std::size_t, std::size_t> c = overlap_costs(*in);
    EXPECT_LE(double(c.first), double(c.second + std::size_t(k)) * (log_k + 1)) << c.second;
  }
}

}  // namespace
