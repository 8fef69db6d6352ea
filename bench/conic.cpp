// Conic traits: intersecting random circle pairs (fresh and cached) and inserting n random circles.
#include <benchmark/benchmark.h>

#include <iterator>
#include <random>
#include <vector>

#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>

using namespace Ruvex;

namespace {
typedef Arr_conic_traits_2 Traits;
typedef Traits::Curve_2 Arc;
typedef Traits::X_monotone_curve_2 Xarc;
typedef Rational_kernel::Point_2 Rpoint;

std::vector<Arc> random_circles(std::mt19937& rng, int n, int range) {
  std::uniform_int_distribution<int> c(-range, range), r(1, range / 2 + 1);
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const int rr = r(rng);
    out.push_back(Arc(Rational_kernel::Circle_2(Rpoint(BigRat(c(rng)) / BigRat(7), BigRat(c(rng)) / BigRat(7)),
                                                BigRat(rr * rr))));
  }
  return out;
}

std::vector<std::vector<Xarc>> cut_all(const Traits& tr, const std::vector<Arc>& arcs) {
  std::vector<std::vector<Xarc>> out;
  for (const Arc& a : arcs) {
    std::vector<Object> o;
    tr.make_x_monotone(a, std::back_inserter(o));
    out.emplace_back();
    for (const Object& x : o) out.back().push_back(object_cast<Xarc>(x));
  }
  return out;
}

// Every pair of upper halves with a fresh traits object per pair: the resultant is computed each time.
void BM_intersect_circle_pairs_uncached(benchmark::State& state) {
  std::mt19937 rng(1);
  const Traits cutter;
  const std::vector<std::vector<Xarc>> c = cut_all(cutter, random_circles(rng, 64, 20));
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const Traits tr;
    const Xarc& a = c[i % c.size()][0];
    const Xarc& b = c[(i * 7 + 3) % c.size()][0];
    std::vector<Object> out;
    tr.intersect(a, b, std::back_inserter(out));
    found += out.size();
    ++i;
  }
  state.counters["points_per_pair"] = benchmark::Counter(double(found) / double(i));
}
BENCHMARK(BM_intersect_circle_pairs_uncached);

// The same pairs through one traits object: after the first round every pair hits the cache.
void BM_intersect_circle_pairs_cached(benchmark::State& state) {
  std::mt19937 rng(1);
  const Traits tr;
  const std::vector<std::vector<Xarc>> c = cut_all(tr, random_circles(rng, 64, 20));
  std::size_t i = 0;
  for (auto _ : state) {
    std::vector<Object> out;
    tr.intersect(c[i % c.size()][0], c[(i * 7 + 3) % c.size()][1], std::back_inserter(out));
    benchmark::DoNotOptimize(out.size());
    ++i;
  }
}
BENCHMARK(BM_intersect_circle_pairs_cached);

void BM_insert_random_circles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t v = 0;
  for (auto _ : state) {
    std::mt19937 rng(2);
    const std::vector<Arc> arcs = random_circles(rng, n, 4 * n);
    Arrangement_with_history_2<Traits> arr;
    for (const Arc& a : arcs) insert_curve(arr, a);
    v = arr.number_of_vertices();
  }
  state.counters["vertices"] = double(v);
}
BENCHMARK(BM_insert_random_circles)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
}  // namespace
