// The construction sweep on random short segments at constant density, against curve-by-curve insertion.
#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
typedef Ruvex::Arr_segment_traits_2::Curve_2 Segment;
typedef Arr::Point_2 Point;

// Segments up to 300 long in a square of 2500 per 1000 segments' worth of area, so crossings grow
// linearly with n.
std::vector<Segment> random_segments(int n, unsigned seed) {
  std::mt19937 rng(seed);
  const long side = long(2500 * std::sqrt(n / 1000.0));
  std::uniform_int_distribution<long> pos(0, side), off(-150, 150);
  std::vector<Segment> segs;
  for (int i = 0; i < n; ++i) {
    const long x = pos(rng), y = pos(rng);
    long dx = off(rng), dy = off(rng);
    if (dx == 0 && dy == 0) dx = 1;
    segs.emplace_back(Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)), Point(Ruvex::Gmpq(x + dx), Ruvex::Gmpq(y + dy)));
  }
  return segs;
}

void report(benchmark::State& state, const Arr& arr) {
  state.counters["vertices"] = double(arr.number_of_vertices());
  state.counters["edges"] = double(arr.number_of_edges());
  state.counters["faces"] = double(arr.number_of_faces());
  state.counters["segments/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_construction_sweep(benchmark::State& state) {
  const std::vector<Segment> segs = random_segments(int(state.range(0)), 12345);
  for (auto _ : state) {
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_construction_sweep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_incremental_insertion(benchmark::State& state) {
  const std::vector<Segment> segs = random_segments(int(state.range(0)), 12345);
  for (auto _ : state) {
    Arr arr;
    for (const Segment& s : segs) Ruvex::insert_curve(arr, s);
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_incremental_insertion)->Arg(1000)->Unit(benchmark::kMillisecond);

// Half the segments by the construction sweep, the other half added by the addition sweep.
void BM_addition_sweep(benchmark::State& state) {
  const std::vector<Segment> segs = random_segments(int(state.range(0)), 12345);
  const auto mid = segs.begin() + long(segs.size() / 2);
  for (auto _ : state) {
    state.PauseTiming();
    Arr arr;
    arr.insert(segs.begin(), mid);
    state.ResumeTiming();
    arr.insert(mid, segs.end());
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_addition_sweep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
