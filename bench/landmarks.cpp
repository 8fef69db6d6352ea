// Landmark structures: kd-tree build and query, locate time of the strategies side by side, rebuild cost.
#include <ruvex/point_location/detail/Arr_landmarks_nearest_neighbor.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <benchmark/benchmark.h>

#include "jittered_grid.h"

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using Ruvex::Gmpq;

// ---- kd-tree alone ----

struct Bench_point {
  Gmpq px, py;
  Bench_point() {}
  Bench_point(int a, int b) : px(a), py(b) {}
  const Gmpq& x() const { return px; }
  const Gmpq& y() const { return py; }
};
struct Bench_traits {
  typedef Bench_point Point_2;
};
typedef Ruvex::Arr_landmarks_nearest_neighbor<Bench_traits> NN;

std::vector<NN::Landmark_point> random_records(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<NN::Landmark_point> v;
  for (int i = 0; i < n; ++i)
    v.emplace_back(Bench_point(int(rng() % 100000), int(rng() % 100000)), Ruvex::make_object(i));
  return v;
}

void BM_kd_build(benchmark::State& state) {
  auto v = random_records(int(state.range(0)), 7);
  for (auto _ : state) {
    NN nn;
    nn.init(v.begin(), v.end());
    Ruvex::Object o;
    nn.query_nearest(Bench_point(5, 5), o);  // the first query builds
    benchmark::DoNotOptimize(o);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_kd_build)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_kd_query(benchmark::State& state) {
  auto v = random_records(int(state.range(0)), 7);
  NN nn;
  nn.init(v.begin(), v.end());
  std::vector<Bench_point> qs;
  std::mt19937 rng(11);
  for (int i = 0; i < 1024; ++i) qs.emplace_back(int(rng() % 100000), int(rng() % 100000));
  Ruvex::Object o;
  nn.query_nearest(qs[0], o);
  std::size_t i = 0;
  for (auto _ : state) {
    nn.query_nearest(qs[i++ & 1023], o);
    benchmark::DoNotOptimize(o);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_kd_query)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// ---- strategies on one arrangement ----

typedef Ruvex::Arr_consolidated_curve_data_traits_2<Ruvex::Arr_segment_traits_2> Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Segment;
typedef Ruvex::Arr_segment_2 Input_segment;

Point P(long x, long y) { return Point(Gmpq(x), Gmpq(y)); }

// An m x m grid of jittered vertices joined into quadrilateral cells, built row by row with
// the insertion primitives (no locator needed): about 2 m^2 edges.
struct Grid {
  Arr arr;
  int m;
  std::vector<Point> pts;

  explicit Grid(int m_) : m(m_) { build_jittered_grid(arr, m, 10, 3, 3, pts); }
  // Query points inside the grid's box, fixed for every strategy.
  std::vector<Point> queries(int n) const {
    std::mt19937 rng(17);
    std::vector<Point> q;
    long span = 10 * m;
    for (int k = 0; k < n; ++k)
      q.push_back(Point(Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4)),
                        Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4))));
    return q;
  }
};

// Built once per size and shared by the strategies.
Grid& grid_with_edges(long n) {
  static std::map<long, std::unique_ptr<Grid>> grids;
  auto& g = grids[n];
  if (!g) g.reset(new Grid(int(std::lround(std::sqrt(double(n) / 2))) + 1));
  return *g;
}

template <class Strategy>
void run_locate(benchmark::State& state, Strategy& pl, Grid& g) {
  std::vector<Point> qs = g.queries(256);
  // A structure built at the first query is ready before the clock runs.
  benchmark::DoNotOptimize(pl.locate(qs[0]));
  std::size_t i = 0;
  for (auto _ : state) {
    Ruvex::Object o = pl.locate(qs[i++ & 255]);
    benchmark::DoNotOptimize(o);
  }
  state.counters["edges"] = double(g.arr.number_of_edges());
}

void BM_locate_naive(benchmark::State& state) {
  Grid& g = grid_with_edges(state.range(0));
  Ruvex::Arr_naive_point_location<Arr> pl(g.arr);
  run_locate(state, pl, g);
}
void BM_locate_walk(benchmark::State& state) {
  Grid& g = grid_with_edges(state.range(0));
  Ruvex::Arr_walk_along_line_point_location<Arr> pl(g.arr);
  run_locate(state, pl, g);
}
void BM_locate_landmarks(benchmark::State& state) {
  Grid& g = grid_with_edges(state.range(0));
  Ruvex::Arr_landmarks_point_location<Arr> pl(g.arr);
  run_locate(state, pl, g);
}
void BM_locate_trapezoid(benchmark::State& state) {
  Grid& g = grid_with_edges(state.range(0));
  Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(g.arr);
  run_locate(state, pl, g);
}
BENCHMARK(BM_locate_naive)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_locate_trapezoid)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_locate_walk)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_locate_landmarks)->Arg(1000)->Arg(10000)->Arg(100000);

// ---- many holes: far-apart segments, each its own hole of the unbounded face ----

// n short segments, one in each cell of a k x k lattice of pitch 100, inserted by the
// primitives (they are disjoint): n edges, n holes of the unbounded face.
struct Sparse {
  Arr arr;
  long span;
  std::deque<Input_segment> inputs;
  explicit Sparse(long n) {
    const long k = long(std::ceil(std::sqrt(double(n))));
    span = 100 * k;
    std::mt19937 rng(11);
    for (long c = 0; c < n; ++c) {
      const long x = 100 * (c % k) + long(rng() % 40), y = 100 * (c / k) + long(rng() % 40);
      const long dx = long(rng() % 50) - 10, dy = long(rng() % 50) - 25;
      inputs.emplace_back(P(x, y), P(x + 11 + dx, y + dy));
      arr.insert_in_face_interior(Segment(inputs.back()), arr.unbounded_face());
    }
  }
  std::vector<Point> queries(int n) const {
    std::mt19937 rng(17);
    std::vector<Point> q;
    for (int i = 0; i < n; ++i)
      q.push_back(Point(Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4)),
                        Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4))));
    return q;
  }
};

Sparse& sparse_with_edges(long n) {
  static std::map<long, std::unique_ptr<Sparse>> all;
  auto& s = all[n];
  if (!s) s.reset(new Sparse(n));
  return *s;
}

template <class Strategy>
void run_sparse_locate(benchmark::State& state) {
  Sparse& sp = sparse_with_edges(state.range(0));
  Strategy pl(sp.arr);
  std::vector<Point> qs = sp.queries(256);
  benchmark::DoNotOptimize(pl.locate(qs[0]));
  std::size_t i = 0;
  for (auto _ : state) {
    Ruvex::Object o = pl.locate(qs[i++ & 255]);
    benchmark::DoNotOptimize(o);
  }
  state.counters["edges"] = double(sp.arr.number_of_edges());
}
void BM_sparse_locate_walk(benchmark::State& s) { run_sparse_locate<Ruvex::Arr_walk_along_line_point_location<Arr>>(s); }
void BM_sparse_locate_landmarks(benchmark::State& s) { run_sparse_locate<Ruvex::Arr_landmarks_point_location<Arr>>(s); }
void BM_sparse_locate_trapezoid(benchmark::State& s) { run_sparse_locate<Ruvex::Arr_trapezoid_ric_point_location<Arr>>(s); }
BENCHMARK(BM_sparse_locate_trapezoid)->Arg(10000)->Arg(100000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_sparse_locate_walk)->Arg(10000)->Arg(100000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_sparse_locate_landmarks)->Arg(10000)->Arg(100000)->Repetitions(3)->ReportAggregatesOnly(true);

// ---- the rebuild rule under a stream of single vertex creations ----

// Splits 200 edges one at a time (a vertex creation outside any global change each, so the
// local-change rule decides when the landmark set is taken again), locating one point after
// each split as a redraw would. The walk needs no upkeep and is the yardstick.
template <class S>
long rebuild_count(const S&) { return -1; }
long rebuild_count(const Ruvex::Arr_landmarks_point_location<Arr>& pl) {
  return pl.get_generator()->number_of_rebuilds();
}

template <class Strategy>
void run_split_stream(benchmark::State& state) {
  long rebuilds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Grid> g(new Grid(int(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1));
    std::vector<Point> qs = g->queries(200);
    std::vector<Arr::Halfedge_handle> edges;
    for (auto e = g->arr.edges_begin(); e != g->arr.edges_end(); ++e) edges.push_back(e);
    std::unique_ptr<Strategy> pl(new Strategy(g->arr));
    benchmark::DoNotOptimize(pl->locate(qs[0]));  // a structure built at the first query is ready
    long before = rebuild_count(*pl);
    state.ResumeTiming();
    for (std::size_t k = 0; k < 200 && k < edges.size(); ++k) {
      Arr::Halfedge_handle e = edges[k];
      const Point& a = e->source()->point();
      const Point& b = e->target()->point();
      Point mid((a.x() + b.x()) / Gmpq(2), (a.y() + b.y()) / Gmpq(2));
      Segment c1, c2;
      g->arr.get_traits()->split(e->curve(), mid, c1, c2);
      g->arr.split_edge(e, c1, c2);
      Ruvex::Object o = pl->locate(qs[k]);
      benchmark::DoNotOptimize(o);
    }
    rebuilds = before < 0 ? -1 : rebuild_count(*pl) - before;
    state.PauseTiming();
    pl.reset();
    g.reset();
    state.ResumeTiming();
  }
  if (rebuilds >= 0) state.counters["rebuilds"] = double(rebuilds);
}

// Inserts 50 short segments one at a time through the incremental insertion (one global change
// each, so the landmark set is taken again after every one), locating one point after each.
template <class Strategy>
void run_insert_stream(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Grid> g(new Grid(int(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1));
    std::vector<Point> qs = g->queries(50);
    std::mt19937 rng(5);
    std::deque<Input_segment> inputs;
    long span = 10 * g->m;
    for (int k = 0; k < 50; ++k) {
      long x = long(rng() % span), y = long(rng() % span);
      inputs.emplace_back(Point(Gmpq(x) + Gmpq(Ruvex::Gmpz(1), Ruvex::Gmpz(3)), Gmpq(y)),
                          Point(Gmpq(x + 17), Gmpq(y) + Gmpq(Ruvex::Gmpz(41), Ruvex::Gmpz(7))));
    }
    std::unique_ptr<Strategy> pl(new Strategy(g->arr));
    benchmark::DoNotOptimize(pl->locate(qs[0]));
    state.ResumeTiming();
    for (int k = 0; k < 50; ++k) {
      Ruvex::insert_curve(g->arr, Traits::Curve_2(inputs[k], &inputs[k]));
      Ruvex::Object o = pl->locate(qs[k]);
      benchmark::DoNotOptimize(o);
    }
    state.PauseTiming();
    pl.reset();
    g.reset();
    state.ResumeTiming();
  }
}

typedef Ruvex::Arr_landmarks_point_location<Arr> Landmarks;
typedef Ruvex::Arr_walk_along_line_point_location<Arr> Walk;
typedef Ruvex::Arr_trapezoid_ric_point_location<Arr> Trapezoid;

void BM_split_and_locate_landmarks(benchmark::State& s) { run_split_stream<Landmarks>(s); }
void BM_split_and_locate_trapezoid(benchmark::State& s) { run_split_stream<Trapezoid>(s); }
void BM_split_and_locate_walk(benchmark::State& s) { run_split_stream<Walk>(s); }
void BM_insert_and_locate_landmarks(benchmark::State& s) { run_insert_stream<Landmarks>(s); }
void BM_insert_and_locate_trapezoid(benchmark::State& s) { run_insert_stream<Trapezoid>(s); }
void BM_insert_and_locate_walk(benchmark::State& s) { run_insert_stream<Walk>(s); }
BENCHMARK(BM_split_and_locate_landmarks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_and_locate_trapezoid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_and_locate_walk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_insert_and_locate_landmarks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_insert_and_locate_trapezoid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_insert_and_locate_walk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
