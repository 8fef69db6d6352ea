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
  // The fixed seed gives the same segments on each run, so timings of two builds compare like with
  // like.
  std::mt19937 rng(1);
  const std::vector<Traits::X_monotone_curve_2> segs =
      test::random_segments(rng, 1024, static_cast<int>(state.range(0)));
  const Traits tr;
  std::vector<Object> out;
  // clear() keeps the capacity, so with this reserve the vector has no need to grow inside the
  // timed loop while a pair yields at most four objects.
  out.reserve(4);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    out.clear();
    // The second index steps by an odd multiplier, so 1024 successive iterations visit each
    // segment once in either role. A segment never meets itself: 7i + 3 = i modulo 1024 would need
    // 6i = -3, and an even number cannot equal an odd one modulo 1024.
    tr.intersect(segs[i % 1024], segs[(i * 7 + 3) % 1024], std::back_inserter(out));
    found += out.size();
    ++i;
  }
  // Objects reported per call, not the share of pairs that meet: a call that yields two objects
  // counts twice. The fallback to 1 avoids dividing by zero when the loop has not run.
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
    // As above, no segment is paired with itself, since 12i = -5 has no solution modulo 1024.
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
  // Each point takes the x of its own segment's left end, the border of the x-range, and a random
  // y. Point i therefore belongs to segment i, and the loop below must use the same index for
  // both.
  for (const auto& s : segs)
    pts.push_back(Traits::Point_2(s.left().x(), Gmpq(test::uniform_int(rng, -range, range))));
  const Traits tr;
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    sum += tr.compare_y_at_x(pts[i % 1024], segs[i % 1024]);
    ++i;
  }
  // Using the sum once after the loop keeps the compiler from dropping the comparisons, without a
  // barrier in each iteration.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_compare_y_at_x)->Arg(1000)->Arg(1 << 30);

typedef Arr_polyline_traits_2<Arr_segment_traits_2> Poly_traits;

// Here n counts the polylines generated, not the pieces returned: each polyline adds as many
// entries as it has x-monotone pieces.
std::vector<Poly_traits::X_monotone_curve_2> random_x_monotone_polylines(std::mt19937& rng, int n, int points) {
  const Poly_traits tr;
  std::vector<Poly_traits::X_monotone_curve_2> out;
  for (const auto& cv : test::random_polylines(rng, n, points, 1000)) {
    std::vector<Object> pieces;
    tr.make_x_monotone(cv, std::back_inserter(pieces));
    // The pieces arrive as type-erased objects; one that does not hold an x-monotone curve fails
    // the cast and is skipped.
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
  // An item is one whole polyline, so the rates for 8 and 64 points are not rates per point.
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
    // The indices wrap at xs.size() because the number of pieces is known only after cutting.
    tr.intersect(xs[i % xs.size()], xs[(i * 7 + 1) % xs.size()], std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_polyline_intersect);

}  // namespace

// ---- the kernel's staged predicates against their exact stage alone ----

namespace {

typedef Cartesian<Gmpq> K;
typedef detail::Exact_predicates Exact;

// Coordinates of one kind: 0 integers up to 10^6, 1 doubles, 2 integers near 2^60,
// 3 rationals with large denominators.
Gmpq coordinate(std::mt19937& rng, int kind) {
  std::uniform_int_distribution<int> small(-1000000, 1000000);
  switch (kind) {
    case 0: return Gmpq(small(rng));
    case 1: return Gmpq(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
    // The product is formed in Gmpq because 2^60 would overflow int. Doubles just above 2^60 are
    // 256 apart, so most of these sums have no exact double.
    case 2: return Gmpq(1 << 30) * Gmpq(1 << 30) + Gmpq(small(rng));
    // Equals a * b / (1000003 * 999983) for two draws a and b. The | 1 makes b odd and so never
    // zero, as a denominator must be: 0 becomes 1 and -2 becomes -1.
    default: return Gmpq(Gmpz(small(rng)), Gmpz(1000003)) / Gmpq(Gmpz(999983), Gmpz(small(rng) | 1));
  }
}

// Triples (p, q, r); with degenerate set r lies exactly on pq, so no filter decides.
struct Triples {
  Triples(int kind, bool degenerate) {
    std::mt19937 rng(9);
    for (int i = 0; i < 1024; ++i) {
      const K::Point_2 p(coordinate(rng, kind), coordinate(rng, kind));
      const K::Point_2 q(coordinate(rng, kind), coordinate(rng, kind));
      // Drawn even when it is replaced below, so the generator advances equally and p and q are
      // the same in both modes.
      K::Point_2 r(coordinate(rng, kind), coordinate(rng, kind));
      // Steps three times the vector from p to q in exact arithmetic: p = (0, 0) and q = (1, 2)
      // give r = (3, 6), on the line but beyond q.
      if (degenerate) r = K::Point_2(p.x() + (q.x() - p.x()) * Gmpq(3), p.y() + (q.y() - p.y()) * Gmpq(3));
      pts.push_back({p, q, r});
      lines.push_back(K::construct_line(p, q));
      other.push_back(K::construct_line(p, r));
    }
  }
  struct T { K::Point_2 p, q, r; };
  std::vector<T> pts;
  // Parallel to pts: lines[k] passes through p and q of triple k, other[k] through its p and r.
  std::vector<K::Line_2> lines, other;
};

// Arguments: (kind, degenerate).
template <bool Filtered>
void BM_kernel_orientation(benchmark::State& state) {
  // Triples has a fixed seed, so the true and false instantiations time the same inputs.
  const Triples t(static_cast<int>(state.range(0)), state.range(1) != 0);
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    // The mask wraps the index like % 1024, which works only for a power of two and must match the
    // number of triples built.
    const Triples::T& x = t.pts[i++ & 1023];
    sum += Filtered ? K::orientation(x.p, x.q, x.r) : Exact::orientation(x.p, x.q, x.r);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK_TEMPLATE(BM_kernel_orientation, true)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
BENCHMARK_TEMPLATE(BM_kernel_orientation, false)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

template <bool Filtered>
void BM_kernel_compare_y_at_x(benchmark::State& state) {
  const Triples t(static_cast<int>(state.range(0)), state.range(1) != 0);
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    // In the degenerate case r is on the line, so the answer is a tie.
    sum += Filtered ? K::compare_y_at_x(t.pts[k].r, t.lines[k]) : Exact::compare_y_at_x(t.pts[k].r, t.lines[k]);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK_TEMPLATE(BM_kernel_compare_y_at_x, true)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
BENCHMARK_TEMPLATE(BM_kernel_compare_y_at_x, false)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

template <bool Filtered>
void BM_kernel_compare_slope(benchmark::State& state) {
  const Triples t(static_cast<int>(state.range(0)), state.range(1) != 0);
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    // Degenerate triples give equal slopes: with p = (0, 0), q = (1, 2) and r = (3, 6) both are 2.
    sum += Filtered ? K::compare_slope(t.lines[k], t.other[k]) : Exact::compare_slope(t.lines[k], t.other[k]);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK_TEMPLATE(BM_kernel_compare_slope, true)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
BENCHMARK_TEMPLATE(BM_kernel_compare_slope, false)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

// The line through two points (coefficients and their intervals).
void BM_kernel_construct_line(benchmark::State& state) {
  // Only p and q are used here, and they do not depend on the degenerate flag, so one setting is
  // enough.
  const Triples t(static_cast<int>(state.range(0)), false);
  size_t i = 0;
  for (auto _ : state) {
    const Triples::T& x = t.pts[i++ & 1023];
    benchmark::DoNotOptimize(K::construct_line(x.p, x.q));
  }
}
BENCHMARK(BM_kernel_construct_line)->DenseRange(0, 3);

}  // namespace
