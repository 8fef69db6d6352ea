// The construction sweep on random short segments at constant density and on segments far apart, the sort of its end keys alone, against curve-by-curve insertion; the construction rows also give their peak heap per edge.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Heap bytes in use and their peak, for the construction rows' memory figure (the benchmarks run on
// one thread).
namespace heap {
std::size_t in_use = 0, peak = 0;
inline void* took(void* p) {
  if (!p) throw std::bad_alloc();
  in_use += malloc_usable_size(p);
  peak = std::max(peak, in_use);
  return p;
}
inline void gave(void* p) {
  if (!p) return;
  in_use -= malloc_usable_size(p);
  std::free(p);
}
inline std::size_t rounded(std::size_t n, std::size_t a) { return (n + a - 1) / a * a; }
}  // namespace heap

void* operator new(std::size_t n) { return heap::took(std::malloc(n ? n : 1)); }
void* operator new(std::size_t n, std::align_val_t a) {
  return heap::took(std::aligned_alloc(std::size_t(a), heap::rounded(n ? n : 1, std::size_t(a))));
}
void operator delete(void* p) noexcept { heap::gave(p); }
void operator delete(void* p, std::size_t) noexcept { heap::gave(p); }
void operator delete(void* p, std::align_val_t) noexcept { heap::gave(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { heap::gave(p); }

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

void report(benchmark::State& state, const Arr& arr, double segments = -1) {
  state.counters["vertices"] = double(arr.number_of_vertices());
  state.counters["edges"] = double(arr.number_of_edges());
  state.counters["faces"] = double(arr.number_of_faces());
  state.counters["segments/s"] = benchmark::Counter(segments < 0 ? double(state.range(0)) : segments,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// One range insertion into an empty arrangement, with the peak of the heap bytes it took beyond
// what was in use before, per edge made.
void construct(benchmark::State& state, const std::vector<Segment>& segs) {
  for (auto _ : state) {
    const std::size_t before = heap::in_use;
    heap::peak = before;
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr);
    state.counters["heap_peak_B/edge"] = double(heap::peak - before) / double(std::max<std::size_t>(1, arr.number_of_edges()));
    state.ResumeTiming();
  }
}

void BM_construction_sweep(benchmark::State& state) {
  construct(state, random_segments(int(state.range(0)), 12345));
}
BENCHMARK(BM_construction_sweep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// n short segments, one per cell of a square grid, so that no two meet: the sweep's cost is its
// queue and its records, not its geometry.
void BM_construction_sweep_sparse(benchmark::State& state) {
  const int n = int(state.range(0));
  const int cols = std::max(1, int(std::sqrt(double(n))));
  std::mt19937 rng(777);
  std::uniform_int_distribution<long> at(0, 40), dx(1, 50), dy(-40, 40);
  std::vector<Segment> segs;
  for (int i = 0; i < n; ++i) {
    const long x = long(i % cols) * 100 + at(rng), y = long(i / cols) * 100 + at(rng);
    segs.emplace_back(Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)), Point(Ruvex::Gmpq(x + dx(rng)), Ruvex::Gmpq(y + dy(rng))));
  }
  construct(state, segs);
}
BENCHMARK(BM_construction_sweep_sparse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The sort of the sweep's end keys alone: the ends of n segments, one per cell of a square grid
// listed row by row (so that x order jumps between rows), as the sparse construction makes them.
void BM_exact_key_sort(benchmark::State& state) {
  const int n = int(state.range(0));
  const int cols = std::max(1, int(std::sqrt(double(n))));
  std::mt19937 rng(777);
  std::uniform_int_distribution<long> at(0, 40), dx(1, 50), dy(-40, 40);
  std::vector<Ruvex::detail::Exact_key> keys;
  for (int i = 0; i < n; ++i) {
    const long x = long(i % cols) * 100 + at(rng), y = long(i / cols) * 100 + at(rng);
    keys.push_back(Ruvex::detail::Exact_key{double(x + dx(rng)), double(y + dy(rng)), unsigned(2 * i), false, 0});
    keys.push_back(Ruvex::detail::Exact_key{double(x), double(y), unsigned(2 * i + 1), false, 0});
  }
  std::vector<Ruvex::detail::Exact_key> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = keys;
    state.ResumeTiming();
    Ruvex::detail::sort_exact_keys(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["keys/s"] = benchmark::Counter(double(keys.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_exact_key_sort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

Segment seg(long x1, long y1, long x2, long y2) {
  return Segment(Point(Ruvex::Gmpq(x1), Ruvex::Gmpq(y1)), Point(Ruvex::Gmpq(x2), Ruvex::Gmpq(y2)));
}

// A box around n segments (i, -i)-(2n + i, -i), each directly below the one before: closing the box
// moves a chain of n components into it.
void BM_staircase_in_a_box(benchmark::State& state) {
  const long n = long(state.range(0));
  std::vector<Segment> segs = {seg(-1, 1, 3 * n + 1, 1), seg(3 * n + 1, 1, 3 * n + 1, -n - 1),
                               seg(3 * n + 1, -n - 1, -1, -n - 1), seg(-1, -n - 1, -1, 1)};
  for (long i = 0; i < n; ++i) segs.push_back(seg(i, -i, 2 * n + i, -i));
  for (auto _ : state) {
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr, double(segs.size()));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_staircase_in_a_box)->Arg(100000)->Unit(benchmark::kMillisecond);

// 20,000 disjoint triangles and P isolated points (one-point segments) scattered among them.
void BM_triangles_and_points(benchmark::State& state) {
  const long t = 20000, p = long(state.range(0));
  std::vector<Segment> segs;
  for (long i = 0; i < t; ++i) {
    const long x = 10 * (i % 200), y = 10 * (i / 200);
    segs.push_back(seg(x, y, x + 6, y));
    segs.push_back(seg(x + 6, y, x + 3, y + 6));
    segs.push_back(seg(x + 3, y + 6, x, y));
  }
  for (long i = 0; i < p; ++i) {
    const long x = 10 * (i % 200) + 3 + (i / 4000) % 2 * 5, y = 10 * ((i / 200) % 100) + 2;
    segs.push_back(seg(x, y, x, y));
  }
  for (auto _ : state) {
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr, double(segs.size()));
    state.counters["isolated"] = double(arr.number_of_isolated_vertices());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_triangles_and_points)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

// n collinear segments (i, 0)-(i + n, 0): every two overlap.
void BM_pairwise_overlapping(benchmark::State& state) {
  const long n = long(state.range(0));
  std::vector<Segment> segs;
  for (long i = 0; i < n; ++i) segs.push_back(seg(i, 0, i + n, 0));
  for (auto _ : state) {
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_pairwise_overlapping)->Arg(200)->Arg(400)->Arg(800)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same into an arrangement whose edges carry their lists of curves but keep no per-curve sets of
// edges: the sweep's own share of the time above.
void BM_pairwise_overlapping_lists_only(benchmark::State& state) {
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Ruvex::Arr_segment_traits_2, Segment*> Data_traits;
  const long n = long(state.range(0));
  std::vector<Segment> segs;
  for (long i = 0; i < n; ++i) segs.push_back(seg(i, 0, i + n, 0));
  std::vector<Data_traits::Curve_2> curves;
  for (Segment& s : segs) curves.push_back(Data_traits::Curve_2(s, &s));
  for (auto _ : state) {
    Ruvex::Arrangement_2<Data_traits> arr;
    Ruvex::insert_curves(arr, curves.begin(), curves.end());
    state.PauseTiming();
    state.counters["edges"] = double(arr.number_of_edges());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_pairwise_overlapping_lists_only)->Arg(2000)->Unit(benchmark::kMillisecond);

// n copies of one segment.
void BM_identical_segments(benchmark::State& state) {
  const std::vector<Segment> segs(std::size_t(state.range(0)), seg(0, 0, 7, 3));
  for (auto _ : state) {
    Arr arr;
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_identical_segments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// n stacked horizontal segments, added to an arrangement that holds one curve above them (range 1)
// or built from scratch (range 0).
void BM_stacked_segments(benchmark::State& state) {
  const long n = long(state.range(0));
  const bool add = state.range(1) != 0;
  std::vector<Segment> segs;
  for (long i = 0; i < n; ++i) segs.push_back(seg(0, i, 10, i));
  const std::vector<Segment> first = {seg(-5, n + 5, 15, n + 5)};
  for (auto _ : state) {
    state.PauseTiming();
    Arr arr;
    if (add) arr.insert(first.begin(), first.end());
    state.ResumeTiming();
    arr.insert(segs.begin(), segs.end());
    state.PauseTiming();
    report(state, arr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_stacked_segments)
    ->Args({32000, 0})->Args({32000, 1})->Args({128000, 0})->Args({128000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
