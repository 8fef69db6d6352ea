// Landmark structures: kd-tree build and nearest-landmark query.
#include <point_location/Arr_landmarks_nearest_neighbor.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct Bench_point {
  Ruvex::Gmpq px, py;
  Bench_point() {}
  Bench_point(int a, int b) : px(a), py(b) {}
  const Ruvex::Gmpq& x() const { return px; }
  const Ruvex::Gmpq& y() const { return py; }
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

}  // namespace
