// Trapezoidal map: build time, DAG depth and size, and query time against the naive scan and the walk.
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/point_location/detail/PL_X_curve_plus.h>
#include <ruvex/point_location/detail/Td_traits.h>
#include <ruvex/point_location/detail/Trapezoidal_decomposition_2.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>

#include <benchmark/benchmark.h>

#include "jittered_grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using Ruvex::Gmpq;
typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Seg_traits::Point_2 Point;
typedef Ruvex::Arr_segment_2 Segment;
typedef Ruvex::PL_X_curve_plus<Segment, const void*> Curve;
typedef Ruvex::Td_traits<Ruvex::Arr_traits_basic_adaptor_2<Seg_traits>, Curve> Td_traits;
typedef Ruvex::Trapezoidal_decomposition_2<Td_traits> Td;
typedef Ruvex::Arrangement_2<Seg_traits> Arr;

// n pairwise disjoint segments, one per cell of a square grid; sorted gives the sweep order.
std::vector<Segment> disjoint_segments(int n, bool sorted, unsigned seed = 7) {
  std::mt19937 rng(seed);
  const int side = int(std::ceil(std::sqrt(double(n))));
  std::vector<Segment> v;
  for (int i = 0; i < n; ++i) {
    const long cx = (i % side) * 16, cy = (i / side) * 16;
    Point a(Gmpq(cx + 1 + long(rng() % 6)), Gmpq(cy + 1 + long(rng() % 14)));
    Point b(Gmpq(cx + 8 + long(rng() % 7)), Gmpq(cy + 1 + long(rng() % 14)));
    v.emplace_back(a, b);
  }
  if (sorted)
    std::sort(v.begin(), v.end(), [](const Segment& s, const Segment& t) {
      return Seg_traits().compare_xy(s.left(), t.left()) == Ruvex::SMALLER;
    });
  else
    std::shuffle(v.begin(), v.end(), rng);
  return v;
}

std::vector<Point> query_points(int n, int count, unsigned seed = 11) {
  std::mt19937 rng(seed);
  const long span = long(std::ceil(std::sqrt(double(n)))) * 16;
  std::vector<Point> q;
  for (int i = 0; i < count; ++i) q.emplace_back(Gmpq(long(rng() % span)) + Gmpq(1) / Gmpq(3), Gmpq(long(rng() % span)));
  return q;
}

void build(benchmark::State& state, bool sorted, bool auto_rebuild = true) {
  const int n = int(state.range(0));
  const std::vector<Segment> segs = disjoint_segments(n, sorted);
  double depth = 0, size = 0, nodes = 0;
  for (auto _ : state) {
    Td_traits tr;
    Td td;
    td.set_traits(&tr);
    td.init();
    td.set_auto_rebuild(auto_rebuild);
    for (const Segment& s : segs) td.insert(Curve(s));
    state.PauseTiming();
    depth = double(td.depth());
    size = double(td.size());
    std::vector<Td::X_trapezoid> all;
    td.root().clear_visited();
    td.root().collect_matching(all, [](const Td::X_trapezoid&) { return true; });
    nodes = double(all.size());
    state.ResumeTiming();
  }
  state.counters["depth"] = depth;
  // size() counts a node once per path that reaches it; nodes counts each once
  state.counters["size_per_curve"] = size / n;
  state.counters["nodes_per_curve"] = nodes / n;
}
void BM_TdBuildRandom(benchmark::State& s) { build(s, false); }
void BM_TdBuildSorted(benchmark::State& s) { build(s, true); }
// The same random order without the rebuild policy: what the rebuilds add.
void BM_TdBuildRandomNoRebuild(benchmark::State& s) { build(s, false, false); }
BENCHMARK(BM_TdBuildRandom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TdBuildSorted)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TdBuildRandomNoRebuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One arrangement per n, kept for all query benchmarks.
Arr& arrangement(int n) {
  static std::map<int, std::unique_ptr<Arr>> cache;
  std::unique_ptr<Arr>& a = cache[n];
  if (!a) {
    a.reset(new Arr());
    for (const Segment& s : disjoint_segments(n, false)) a->insert_in_face_interior(s, a->unbounded_face());
  }
  return *a;
}

template <class Strategy>
void query(benchmark::State& state, const Strategy& pl) {
  const std::vector<Point> q = query_points(int(state.range(0)), 512);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pl.locate(q[i]));
    i = (i + 1) % q.size();
  }
}

void BM_TrapezoidLocate(benchmark::State& state) {
  Arr& arr = arrangement(int(state.range(0)));
  Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(arr);
  query(state, pl);
  state.counters["depth"] = double(pl.decomposition().depth());
}
void BM_NaiveLocate(benchmark::State& state) {
  Ruvex::Arr_naive_point_location<Arr> pl(arrangement(int(state.range(0))));
  query(state, pl);
}
void BM_WalkLocate(benchmark::State& state) {
  Ruvex::Arr_walk_along_line_point_location<Arr> pl(arrangement(int(state.range(0))));
  query(state, pl);
}
BENCHMARK(BM_TrapezoidLocate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveLocate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkLocate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A jittered m x m lattice of vertices joined into quadrilateral cells by the insertion
// primitives: about 2 m^2 edges, one connected component (the dense case).
struct Lattice {
  Arr arr;
  explicit Lattice(int m) {
    std::vector<Point> pts;
    build_jittered_grid(arr, m, 16, 4, 5, pts);
  }
};

// One lattice of about n edges per n, kept for all benchmarks.
Arr& lattice(int n) {
  static std::map<int, std::unique_ptr<Lattice>> cache;
  std::unique_ptr<Lattice>& g = cache[n];
  if (!g) g.reset(new Lattice(int(std::lround(std::sqrt(n / 2.0))) + 1));
  return g->arr;
}

// The strategy's own build over an existing arrangement: every edge inserted once in random order.
void strategy_build(benchmark::State& state, Arr& arr) {
  double depth = 0;
  for (auto _ : state) {
    std::unique_ptr<Ruvex::Arr_trapezoid_ric_point_location<Arr>> pl(new Ruvex::Arr_trapezoid_ric_point_location<Arr>(arr));
    state.PauseTiming();
    depth = double(pl->decomposition().depth());
    pl.reset();  // the teardown is not part of the build
    state.ResumeTiming();
  }
  state.counters["depth"] = depth;
  state.counters["edges"] = double(arr.number_of_edges());
}
void BM_StrategyBuildSparse(benchmark::State& s) { strategy_build(s, arrangement(int(s.range(0)))); }
void BM_StrategyBuildDense(benchmark::State& s) { strategy_build(s, lattice(int(s.range(0)))); }
BENCHMARK(BM_StrategyBuildSparse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StrategyBuildDense)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Locate on the lattice, at points inside its cells, on its edges' lines and at its vertices' x.
void BM_TrapezoidLocateDense(benchmark::State& state) {
  Arr& arr = lattice(int(state.range(0)));
  Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(arr);
  std::mt19937 rng(13);
  const long span = long(std::lround(std::sqrt(state.range(0) / 2.0)) + 1) * 16;
  std::vector<Point> q;
  for (int i = 0; i < 512; ++i) q.emplace_back(Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4)), Gmpq(Ruvex::Gmpz(long(rng() % (4 * span))), Ruvex::Gmpz(4)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pl.locate(q[i]));
    i = (i + 1) % q.size();
  }
  state.counters["edges"] = double(arr.number_of_edges());
}
BENCHMARK(BM_TrapezoidLocateDense)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The strategy attached before a sorted load follows each new edge, rebuilding as its policy says.
void BM_StrategySortedLoad(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<Segment> segs = disjoint_segments(n, true);
  double depth = 0;
  for (auto _ : state) {
    Arr arr;
    Ruvex::Arr_trapezoid_ric_point_location<Arr> pl(arr);
    for (const Segment& s : segs) arr.insert_in_face_interior(s, arr.unbounded_face());
    state.PauseTiming();
    depth = double(pl.decomposition().depth());
    state.ResumeTiming();
  }
  state.counters["depth"] = depth;
}
BENCHMARK(BM_StrategySortedLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
