// Segment and polyline traits throughput: intersect, compare_y_at_x and cutting on random integer input.
#include <benchmark/benchmark.h>

#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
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

typedef Arr_polyline_traits_2<Arr_segment_traits_2> Poly_traits;

std::vector<Poly_traits::X_monotone_curve_2> random_x_monotone_polylines(std::mt19937& rng, int n, int points) {
  const Poly_traits tr;
  std::vector<Poly_traits::X_monotone_curve_2> out;
  for (const auto& cv : test::random_polylines(rng, n, points, 1000)) {
    std::vector<Object> pieces;
    tr.make_x_monotone(cv, std::back_inserter(pieces));
    for (const Object& o : pieces)
      if (const auto* x = object_cast<Poly_traits::X_monotone_curve_2>(&o)) out.push_back(*x);
  }
  return out;
}

// Cutting random polylines of state.range(0) points into x-monotone pieces.
void BM_polyline_make_x_monotone(benchmark::State& state) {
  std::mt19937 rng(4);
  const auto curves = test::random_polylines(rng, 256, static_cast<int>(state.range(0)), 1000);
  const Poly_traits tr;
  std::vector<Object> out;
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    tr.make_x_monotone(curves[i++ % curves.size()], std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_polyline_make_x_monotone)->Arg(8)->Arg(64);

// Intersecting pairs of random x-monotone polylines.
void BM_polyline_intersect(benchmark::State& state) {
  std::mt19937 rng(5);
  const auto xs = random_x_monotone_polylines(rng, 512, 64);
  const Poly_traits tr;
  std::vector<Object> out;
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    tr.intersect(xs[i % xs.size()], xs[(i * 7 + 1) % xs.size()], std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_polyline_intersect);

}  // namespace
