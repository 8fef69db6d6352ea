// Gmpq arithmetic, comparison and interval conversion.
#include <benchmark/benchmark.h>

#include <ruvex/kernel/Gmpq.h>

#include <random>
#include <vector>

using namespace Ruvex;

static std::vector<Gmpq> random_rationals(int n) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> num(-1000000, 1000000), den(1, 1000000);
  std::vector<Gmpq> v;
  for (int i = 0; i < n; ++i) v.emplace_back(Gmpz(num(rng)), Gmpz(den(rng)));
  return v;
}

static void BM_Gmpq_multiply_add(benchmark::State& state) {
  auto v = random_rationals(1024);
  size_t i = 0;
  for (auto _ : state) {
    Gmpq r = v[i & 1023] * v[(i + 1) & 1023] + v[(i + 2) & 1023];
    benchmark::DoNotOptimize(r);
    ++i;
  }
}
BENCHMARK(BM_Gmpq_multiply_add);

static void BM_Gmpq_compare(benchmark::State& state) {
  auto v = random_rationals(1024);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(v[i & 1023], v[(i + 7) & 1023]));
    ++i;
  }
}
BENCHMARK(BM_Gmpq_compare);

static void BM_Gmpq_to_interval(benchmark::State& state) {
  auto v = random_rationals(1024);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(to_interval(v[i & 1023]));
    ++i;
  }
}
BENCHMARK(BM_Gmpq_to_interval);
