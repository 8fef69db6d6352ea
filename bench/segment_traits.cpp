// Segment traits throughput: intersect and compare_y_at_x on random integer segments.
#include <benchmark/benchmark.h>

#include <kernel/Arr_segment_traits_2.h>
#include <support/generators.h>

#include <iterator>
#include <random>
#include <vector>

namespace {

using namespace Ruvex;
typedef Arr_segment_traits_2 Traits;

// Pairs of random segments, most of them crossing, with coordinates up to range.
void BM_intersect_random(benchmark::State& state) {
  std::mt19937 rng(1);
  const std::vector<Traits::X_monotone_curve_2> segs =
      test::random_segments(rng, 1024, static_cast<int>(state.range(0)));
  const Traits tr;
  std::vector<Object> out;
  out.reserve(4);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    out.clear();
    tr.intersect(segs[i % 1024], segs[(i * 7 + 3) % 1024], std::back_inserter(out));
    found += out.size();
    ++i;
  }
  state.counters["hit_rate"] = static_cast<double>(found) / static_cast<double>(i ? i : 1);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_intersect_random)->Arg(1000)->Arg(1 << 30);

// Collinear overlapping pairs on a small grid: the overlap branch.
void BM_intersect_degenerate(benchmark::State& state) {
  std::mt19937 rng(2);
  test::Degenerate_mix mix;
  mix.allow_points = false;
  const std::vector<Traits::X_monotone_curve_2> segs = test::degenerate_segments(rng, 1024, mix);
  const Traits tr;
  std::vector<Object> out;
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    tr.intersect(segs[i % 1024], segs[(i * 13 + 5) % 1024], std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_intersect_degenerate);

// A point with x inside each segment's range against that segment.
void BM_compare_y_at_x(benchmark::State& state) {
  std::mt19937 rng(3);
  const int range = static_cast<int>(state.range(0));
  const std::vector<Traits::X_monotone_curve_2> segs = test::random_segments(rng, 1024, range);
  std::vector<Traits::Point_2> pts;
  for (const auto& s : segs)
    pts.push_back(Traits::Point_2(s.left().x(), Gmpq(test::uniform_int(rng, -range, range))));
  const Traits tr;
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    sum += tr.compare_y_at_x(pts[i % 1024], segs[i % 1024]);
    ++i;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_compare_y_at_x)->Arg(1000)->Arg(1 << 30);

}  // namespace
