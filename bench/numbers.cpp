// Expr signs on points of circle-circle intersections: the ball filter and the exact proof of zeros.
#include <benchmark/benchmark.h>

#include <ruvex/kernel/Cartesian_algebraic.h>
#include <ruvex/numbers/Polynomial.h>

#include <cstdlib>
#include <vector>

using namespace Ruvex;

namespace {

typedef Algebraic_kernel::Point_2 Point;

// (x - a)^2 + (y - b)^2 = r2, integers.
struct Circle {
  long a, b, r2;
  // x^2 + y^2 + d x + e y + f = 0
  long d() const { return -2 * a; }
  long e() const { return -2 * b; }
  long f() const { return a * a + b * b - r2; }
};

// The intersection point of c1 with the conic c1 + lambda (c2 - c1) (a circle of the pencil,
// the same points for every lambda != 0) taking the root chosen by plus.
Point intersection(const Circle& c1, const Circle& c2, long lambda, bool plus) {
  // Radical line u x + v y = w, scaled by lambda.
  long u = lambda * (c1.d() - c2.d()), v = lambda * (c1.e() - c2.e()), w = lambda * (c2.f() - c1.f());
  // Substituting y = (w - u x) / v into circle 1, times v^2.
  BigInt A = BigInt(v * v + u * u);
  BigInt B = BigInt(c1.d() * v * v) - BigInt(2 * u * w) - BigInt(c1.e() * u * v);
  BigInt C = BigInt(v * v) * BigInt(c1.f()) + BigInt(w * w) + BigInt(c1.e() * v * w);
  Expr root = sqrt(Expr(B * B - BigInt(4) * A * C));
  Expr x = plus ? (root - Expr(B)) / Expr(A * BigInt(2)) : -(Expr(B) + root) / Expr(A * BigInt(2));
  Expr y = (Expr(w) - Expr(u) * x) / Expr(v);
  return Point(x, y);
}

const Circle c1{0, 0, 25}, c2{3, 1, 17}, c3{-2, 4, 19};

}  // namespace

// Building the two points alone, to tell construction from comparison below.
static void BM_construct_two_circle_points(benchmark::State& state) {
  for (auto _ : state) {
    Point p = intersection(c1, c2, 1, true), q = intersection(c1, c3, 1, true);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_construct_two_circle_points);

// Two fresh points of different circle pairs, compared lexicographically (balls decide).
static void BM_filter_compare_xy_of_circle_points(benchmark::State& state) {
  for (auto _ : state) {
    Point p = intersection(c1, c2, 1, true), q = intersection(c1, c3, 1, true);
    benchmark::DoNotOptimize(Algebraic_kernel::compare_xy(p, q));
  }
}
BENCHMARK(BM_filter_compare_xy_of_circle_points);

// The same point of two circles reached through two different circles of their pencil:
// both coordinates compare EQUAL, which the balls cannot show.
static void BM_exact_equal_circle_points(benchmark::State& state) {
  for (auto _ : state) {
    Point p = intersection(c1, c2, 1, true), q = intersection(c1, c2, 3, true);
    if (Algebraic_kernel::compare_xy(p, q) != EQUAL) std::abort();
  }
}
BENCHMARK(BM_exact_equal_circle_points);

namespace {
Polynomial<BigInt> poly(std::vector<long> c) {
  std::vector<BigInt> b(c.begin(), c.end());
  return Polynomial<BigInt>(b);
}
}  // namespace

// Isolating the real roots of an irreducible quartic, as a resultant of two conics gives.
static void BM_quartic_real_roots(benchmark::State& state) {
  Polynomial<BigInt> p = poly({1, 0, -10, 0, 1});
  for (auto _ : state) benchmark::DoNotOptimize(real_roots(p));
}
BENCHMARK(BM_quartic_real_roots);

// A quartic root against the same number reached through a shifted quartic: exact zero.
static void BM_exact_equal_quartic_roots(benchmark::State& state) {
  std::vector<Expr> r = real_roots(poly({1, 0, -10, 0, 1}));
  std::vector<Expr> s = real_roots(poly({-8, -16, -4, 4, 1}));  // p(x + 1)
  for (auto _ : state) {
    Expr shifted = s[3] + 1;  // fresh node: nothing is known of it yet
    if (compare(shifted, r[3]) != EQUAL) std::abort();
  }
}
BENCHMARK(BM_exact_equal_quartic_roots);

// A mixed field: a circle coordinate (degree 2) times a quartic root (degree 4), against
// the same product formed from other representations of both factors (degree 8 exactly).
static void BM_exact_equal_mixed_field_products(benchmark::State& state) {
  std::vector<Expr> r = real_roots(poly({1, 0, -10, 0, 1}));
  std::vector<Expr> s = real_roots(poly({-8, -16, -4, 4, 1}));
  for (auto _ : state) {
    Expr a = intersection(c1, c2, 1, true).x() * r[3];
    Expr b = intersection(c1, c2, 5, true).x() * (s[3] + 1);
    if (compare(a, b) != EQUAL) std::abort();
  }
}
BENCHMARK(BM_exact_equal_mixed_field_products);

// The same product against a nearby different one: the balls decide.
static void BM_filter_mixed_field_products(benchmark::State& state) {
  std::vector<Expr> r = real_roots(poly({1, 0, -10, 0, 1}));
  for (auto _ : state) {
    Expr a = intersection(c1, c2, 1, true).x() * r[3];
    Expr b = intersection(c1, c3, 1, true).x() * r[2];
    benchmark::DoNotOptimize(compare(a, b));
  }
}
BENCHMARK(BM_filter_mixed_field_products);

// Roots of two unrelated quartics: a sum formed in two ways is a zero in a field of degree 16.
static void BM_exact_zero_degree_16(benchmark::State& state) {
  Expr a = root_of(poly({-2, 0, 0, 0, 1}), 2), b = root_of(poly({-1, -1, 0, 0, 1}), 2);
  for (auto _ : state) {
    if (compare((a + 1) + (b - 1), b + a) != EQUAL) std::abort();
  }
}
BENCHMARK(BM_exact_zero_degree_16)->Unit(benchmark::kMicrosecond);

namespace {
const long primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};

// sqrt 2 + sqrt 3 + ... over the first n primes, from the first or from the last, roots built anew.
Expr sum_of_roots(int n, bool reversed) {
  Expr s = 0;
  for (int i = 0; i < n; ++i) s = s + sqrt(Expr(primes[reversed ? n - 1 - i : i]));
  return s;
}
}  // namespace

// Sums of the same roots in opposite orders, built and compared afresh: an exact zero of
// degree 2^n that the terms show.
static void BM_exact_zero_sums_in_opposite_orders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (sign(sum_of_roots(n, false) - sum_of_roots(n, true)) != ZERO) std::abort();
  }
}
BENCHMARK(BM_exact_zero_sums_in_opposite_orders)->DenseRange(7, 10)->Unit(benchmark::kMicrosecond);

// (sqrt p_1 + ... + sqrt p_n)^2 against its expansion: a zero the terms do not show, proved by
// balls at the precision of the separation bound.
static void BM_exact_zero_square_of_a_sum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<Expr> r;
    for (int i = 0; i < n; ++i) r.push_back(sqrt(Expr(primes[i])));
    Expr sum = 0, expanded = 0;
    for (int i = 0; i < n; ++i) {
      sum = sum + r[i];
      expanded = expanded + Expr(primes[i]);
      for (int j = i + 1; j < n; ++j) expanded = expanded + 2 * r[i] * r[j];
    }
    if (sign(sum * sum - expanded) != ZERO) std::abort();
  }
}
BENCHMARK(BM_exact_zero_square_of_a_sum)->DenseRange(4, 10, 2)->Unit(benchmark::kMicrosecond);

// 2^(2^-600) against 1 (positive by 2^-600: balls of 1024 bits) and its square against the
// 599-fold root (zero at degree 2^600), built afresh.
static void BM_nested_roots_600(benchmark::State& state) {
  for (auto _ : state) {
    Expr a = 2, b = 2;
    for (int i = 0; i < 600; ++i) b = a, a = sqrt(a);
    if (sign(a - 1) != POSITIVE || sign(a * a - b) != ZERO) std::abort();
  }
}
BENCHMARK(BM_nested_roots_600)->Unit(benchmark::kMillisecond);
