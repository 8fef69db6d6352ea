// Inputs on which the sweeps once crashed, hung or went wrong: each family's sweeps against curve-by-curve insertion.
#include <support/sweep_helpers.h>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/sweep_line/detail/Open_hash.h>
#include <support/conic_test_helpers.h>

#include <pthread.h>

using namespace sweep_test;

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_conic_traits_2> Conic_arr;
typedef Ruvex::conic_test::Arc Arc;
typedef Ruvex::conic_test::Rpoint Rpoint;
typedef Ruvex::BigRat BigRat;

Arc circle(long x, long y, long r2) { return Arc(Ruvex::conic_test::Rcircle(Rpoint(x, y), BigRat(r2), Ruvex::COUNTERCLOCKWISE)); }
Arc conic_segment(long x1, long y1, long x2, long y2) {
  return Arc(Ruvex::conic_test::Rsegment(Rpoint(x1, y1), Rpoint(x2, y2)));
}
// The arc of a conic through five points, from the first to the last; the cases use valid arcs only.
Arc five_points_any(const std::vector<Rpoint>& p) { return Arc(p[0], p[1], p[2], p[3], p[4]); }
Arc five_points(const std::vector<Rpoint>& p) {
  Arc a = five_points_any(p);
  EXPECT_TRUE(a.is_valid());
  return a;
}
using Ruvex::conic_test::RP;
// The full conic r x^2 + s y^2 + t xy + u x + v y + w = 0.
Arc full(long r, long s, long t, long u, long v, long w) {
  return Arc(BigRat(r), BigRat(s), BigRat(t), BigRat(u), BigRat(v), BigRat(w));
}
// The axis-parallel ellipse with half-axes a, b and centre (x0, y0).
Arc ellipse(long a, long b, long x0, long y0) {
  return full(b * b, a * a, 0, -2 * b * b * x0, -2 * a * a * y0, b * b * x0 * x0 + a * a * y0 * y0 - a * a * b * b);
}

template <class Arr, class Curve>
void expect_every_split_matches(const std::vector<Curve>& in) {
  for (std::size_t k = 1; k < in.size(); ++k) {
    SCOPED_TRACE("split " + std::to_string(k));
    expect_sweeps_match_incremental<Arr>(in, k);
  }
}

struct Polyline_case {
  const char* name;
  std::vector<std::vector<long>> polylines;
};

TEST(SweepRegressions, Polylines) {
  const std::vector<Polyline_case> cases = {
      {"doubles back over itself", {{0, 0, 1, 4, 2, 2, 24, 2, 2, 2, 1, 1}, {4, 2, 2, 2}}},
      {"pieces begin to overlap at a bend", {{0, 1, 1, 0, 4, 0}, {0, -1, 1, 0, 4, 0}, {1, 0, 2, 0}}},
      {"bend on a piece that turns back", {{0, 2, 1, 0, 4, 0, 0, 0}, {1, 0, 2, 0, 0, 4}}},
      {"overlaps ending at bends",
       {{5, 2, 0, 1}, {4, 1, 3, 5}, {3, 3, 4, 3}, {4, 3, 2, 3, 0, 8}, {0, 4, 6, 2}, {5, 3, 1, 3}}},
      {"edge through a crossing on an overlap",
       {{4, 1, -5, 12}, {4, 3, 2, 3, 0, 8}, {1, 1, 3, 4}, {0, 4, 6, 2}, {2, 1, 2, 3}, {5, 3, 1, 3}}},
      {"three curves over one edge", {{0, 5, 3, 3, 4, 3}, {4, 3, 2, 3, 0, 8}, {5, 3, 1, 3}}},
      {"crossing right of a common point", {{0, 0, 10, 0}, {1, -1, 10, 0, 12, 1, 14, -1}, {1, 1, 10, 0, 12, -1, 14, 1}}},
  };
  for (const Polyline_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ruvex::test::Gen_polyline> in;
    for (const auto& xy : c.polylines) in.push_back(PL(xy));
    expect_every_split_matches<Poly_arr>(in);
  }
}

TEST(SweepRegressions, PolylineCounts) {
  {
    const std::vector<Ruvex::test::Gen_polyline> in = {PL({0, 0, 10, 0}), PL({1, -1, 10, 0, 12, 1, 14, -1}),
                                                       PL({1, 1, 10, 0, 12, -1, 14, 1})};
    Poly_arr arr;
    arr.insert(in.begin(), in.end());
    EXPECT_EQ(7u, arr.number_of_vertices());
    EXPECT_EQ(7u, arr.number_of_edges());
    EXPECT_EQ(2u, arr.number_of_faces());
  }
}

// Removing curves 0 and 2 keeps every edge that curve 1 also covers: what is left is curve 1 alone,
// split where the others met it.
TEST(SweepRegressions, EdgeKeepsEveryCoveringCurve) {
  const std::vector<Ruvex::test::Gen_polyline> in = {PL({0, 5, 3, 3, 4, 3}), PL({4, 3, 2, 3, 0, 8}), PL({5, 3, 1, 3})};
  Poly_arr arr;
  arr.insert(in.begin(), in.end());
  auto c0 = arr.curves_begin(), c1 = std::next(c0), c2 = std::next(c1);
  const std::size_t of_curve_1 = c1->number_of_induced_edges();
  Poly_arr inc;
  insert_one_by_one(inc, in);
  EXPECT_EQ(std::next(inc.curves_begin())->number_of_induced_edges(), of_curve_1);
  arr._remove_curve(c0);
  arr._remove_curve(c2);
  expect_incremental_up_to_splits(arr, std::vector<Ruvex::test::Gen_polyline>{in[1]});
  EXPECT_EQ(of_curve_1, c1->number_of_induced_edges());  // split where the others met it, nothing merged
}

struct Conic_case {
  const char* name;
  std::vector<Arc> arcs;
  std::size_t v, e, f;  // 0: not checked
};

void expect_conic_cases(const std::vector<Conic_case>& cases) {
  for (const Conic_case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.v) {
      Conic_arr arr;
      arr.insert(c.arcs.begin(), c.arcs.end());
      EXPECT_EQ(c.v, arr.number_of_vertices());
      EXPECT_EQ(c.e, arr.number_of_edges());
      EXPECT_EQ(c.f, arr.number_of_faces());
    }
    expect_every_split_matches<Conic_arr>(c.arcs);
  }
}

// The five-point lines of the first reports join points on two branches of a hyperbola (or leave the
// bounded piece they name), so no bounded arc runs through them: they are invalid and a file reader
// skips them. The arcs below run along the same hyperbolas through the same points, validly.
TEST(SweepRegressions, FivePointArcsAcrossBranchesAreInvalid) {
  EXPECT_FALSE(five_points_any({Rpoint(5, 0), Rpoint(1, 0), Rpoint(2, 2), Rpoint(1, 2), Rpoint(0, 11)}).is_valid());
  EXPECT_FALSE(five_points_any({Rpoint(0, 0), Rpoint(1, 5), Rpoint(2, 1), Rpoint(0, 8), Rpoint(1, 0)}).is_valid());
}

TEST(SweepRegressions, Conics) {
  const Arc right_branch = five_points({Rpoint(5, 0), Rpoint(1, 0), Rpoint(2, 2), Rpoint(1, 2), RP("2", "-297/23")});
  const Arc along_branch = five_points({Rpoint(0, 0), Rpoint(1, 5), Rpoint(2, 1), Rpoint(1, 0), Rpoint(0, 8)});
  expect_conic_cases({
      {"circle and a five-point conic", {circle(0, 0, 1), right_branch}, 0, 0, 0},
      {"full conic and a five-point conic", {full(1, 1, 0, 2, 0, -2), right_branch}, 0, 0, 0},
      {"ellipse and a five-point conic", {ellipse(2, 2, 0, 0), along_branch}, 0, 0, 0},
      {"crossing right of a common point", {conic_segment(-1, 0, 0, 0), circle(1, 1, 2), circle(1, -1, 2)}, 7, 9, 4},
      {"touching and crossing at one point", {circle(6, 0, 25), circle(0, 8, 25), circle(6, 8, 25)}, 9, 13, 6},
  });
}

// n segments that overlap pairwise, and n copies of one segment: every edge lists exactly the
// segments over it.
TEST(SweepRegressions, ManyOverlaps) {
  const long n = 40;
  std::vector<Segment> staggered, copies;
  for (long i = 0; i < n; ++i) staggered.push_back(S(i, 0, i + n, 0));
  for (long i = 0; i < n; ++i) copies.push_back(i % 2 ? S(0, 0, 5, 3) : S(5, 3, 0, 0));
  for (const auto* in : {&staggered, &copies}) expect_sweeps_match_incremental<Seg_arr>(*in, in->size() / 2);
}

// A box around a staircase of segments, each directly below the one before: closing the box moves
// every step into it. Run on a small stack so that a walk that recurses per step overflows it.
struct Staircase_run {
  long n;
  std::size_t faces = 0, holes = 0;
};
void* run_staircase(void* arg) {
  Staircase_run* r = static_cast<Staircase_run*>(arg);
  const long n = r->n;
  std::vector<Segment> in = {S(-1, 1, 3 * n + 1, 1), S(3 * n + 1, 1, 3 * n + 1, -n - 1),
                             S(3 * n + 1, -n - 1, -1, -n - 1), S(-1, -n - 1, -1, 1)};
  for (long i = 0; i < n; ++i) in.push_back(S(i, -i, 2 * n + i, -i));
  Seg_arr arr;
  arr.insert(in.begin(), in.end());
  r->faces = arr.number_of_faces();
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f)
    if (!f->is_unbounded()) r->holes = std::size_t(std::distance(f->holes_begin(), f->holes_end()));
  return nullptr;
}

TEST(SweepRegressions, StaircaseOnASmallStack) {
  Staircase_run r{20000};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(0, pthread_create(&t, &attr, run_staircase, &r));
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(2u, r.faces);
  EXPECT_EQ(std::size_t(r.n), r.holes);
}

TEST(SweepRegressions, OpenHashAfterResizeToZero) {
  typedef Ruvex::Curves_pair<int> Pair;
  Ruvex::Open_hash<Pair, Ruvex::Curves_pair_hash_functor, Ruvex::Curves_pair_equal_functor> set;
  set.resize(0);
  int a = 0, b = 0;
  EXPECT_TRUE(set.insert(Pair(&a, &b)).second);
  EXPECT_FALSE(set.insert(Pair(&a, &b)).second);
  EXPECT_EQ(1u, set.size());
}

}  // namespace
