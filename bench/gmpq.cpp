// Gmpq arithmetic, comparison and interval conversion.
#include <benchmark/benchmark.h>

#include <ruvex/numbers/Gmpq.h>

#include <random>
#include <vector>

using namespace Ruvex;

static std::vector<Gmpq> random_rationals(int n) {
  std::mt19937 rng(7);
  // Denominators start at 1, which rules out a zero denominator.
  std::uniform_int_distribution<int> num(-1000000, 1000000), den(1, 1000000);
  std::vector<Gmpq> v;
  for (int i = 0; i < n; ++i) v.emplace_back(Gmpz(num(rng)), Gmpz(den(rng)));
  return v;
}

static void BM_Gmpq_multiply_add(benchmark::State& state) {
  auto v = random_rationals(1024);
  size_t i = 0;
  for (auto _ : state) {
    // The indices wrap separately: at i = 1023 the operands are elements 1023, 0 and 1.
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

// ---- filtered against exact: the kept intervals of rational points ----

#include <ruvex/kernel/Cartesian.h>

typedef Cartesian<Gmpq>::Point_2 Point;

// Rationals of one kind: 0 small integers, 1 doubles, 2 integers near 2^60, 3 large denominators.
static Gmpq rational_of(std::mt19937& rng, int kind) {
  std::uniform_int_distribution<int> small(-1000000, 1000000);
  switch (kind) {
    case 0: return Gmpq(small(rng));
    case 1: return Gmpq(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
    case 2: {
      // The product is formed in Gmpq since 2^60 does not fit an int. Doubles from 2^60 up to 2^61
      // are 256 apart, so most of these integers have no exact double.
      Gmpq r(1 << 30);
      return r * Gmpq(1 << 30) + Gmpq(small(rng));
    }
    // The quotient equals a * b / (1000003 * 999983), a denominator near 10^12 before reduction.
    // Setting the low bit makes b odd and hence never zero: a drawn 0 becomes 1.
    default: return Gmpq(Gmpz(small(rng)), Gmpz(1000003)) / Gmpq(Gmpz(999983), Gmpz(small(rng) | 1));
  }
}

static std::vector<Point> random_points(int n, int kind) {
  std::mt19937 rng(11);
  std::vector<Point> v;
  for (int i = 0; i < n; ++i) {
    // Drawn even when the point below reuses the previous x, so each point consumes its random
    // values alike. The first reuse is at i = 3, when v already has a last element.
    const Gmpq x = rational_of(rng, kind);
    // One point in four shares its x with the previous one: compare_xy then reads y.
    v.emplace_back(i % 4 == 3 ? v.back().x() : x, rational_of(rng, kind));
  }
  return v;
}

// The interval kept by a point: the fast conversion (falls back to MPFR out of range).
static void BM_rational_interval_fast(benchmark::State& state) {
  std::mt19937 rng(3);
  std::vector<Gmpq> v;
  for (int i = 0; i < 1024; ++i) v.push_back(rational_of(rng, static_cast<int>(state.range(0))));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detail::filter_interval(v[i & 1023], detail::filter_max_exponent));
    ++i;
  }
}
BENCHMARK(BM_rational_interval_fast)->DenseRange(0, 3);

// Takes the same seed and kinds as the fast benchmark, so rows with equal arguments convert the
// same 1024 values and differ only in the conversion.
static void BM_rational_interval_mpfr(benchmark::State& state) {
  std::mt19937 rng(3);
  std::vector<Gmpq> v;
  for (int i = 0; i < 1024; ++i) v.push_back(rational_of(rng, static_cast<int>(state.range(0))));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(to_interval(v[i & 1023]));
    ++i;
  }
}
BENCHMARK(BM_rational_interval_mpfr)->DenseRange(0, 3);

// Filtered picks the predicate at compile time; both variants read the same points. Neighbours are
// compared, so the pairs whose second index is 3 modulo 4, such as points 2 and 3, share their x
// and need y.
template <bool Filtered>
static void BM_point_compare_xy(benchmark::State& state) {
  const std::vector<Point> v = random_points(1024, static_cast<int>(state.range(0)));
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    const Point &p = v[i & 1023], &q = v[(i + 1) & 1023];
    sum += Filtered ? Cartesian<Gmpq>::compare_xy(p, q) : detail::Exact_predicates::compare_xy(p, q);
    ++i;
  }
  // Using the sum after the loop keeps the comparisons from being discarded as unused, without a
  // barrier in each iteration.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK_TEMPLATE(BM_point_compare_xy, true)->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_point_compare_xy, false)->DenseRange(0, 3);

// Building a point: two counted coordinates and their intervals.
static void BM_point_construct(benchmark::State& state) {
  std::mt19937 rng(5);
  std::vector<Gmpq> v;
  for (int i = 0; i < 1024; ++i) v.push_back(rational_of(rng, static_cast<int>(state.range(0))));
  size_t i = 0;
  for (auto _ : state) {
    // The coordinates are made before the loop, so random generation is not timed; the point's
    // destruction at the end of each iteration is.
    Point p(v[i & 1023], v[(i + 1) & 1023]);
    benchmark::DoNotOptimize(p);
    ++i;
  }
}
BENCHMARK(BM_point_construct)->DenseRange(0, 3);
