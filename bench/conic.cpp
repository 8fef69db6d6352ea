// Conic traits: intersection of circle pairs, arrangements of random circles and of ellipses with
// large coefficients (each beside the former way of pairing candidate coordinates), and single
// point-location queries on an arrangement of rotated ellipses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

using namespace Ruvex;

namespace {
typedef Arr_conic_traits_2 Traits;
typedef Traits::Curve_2 Arc;
typedef Traits::X_monotone_curve_2 Xarc;
typedef Traits::Point_2 Point;
typedef Rational_kernel::Point_2 Rpoint;

// The former intersection of two supporting conics: x-candidates and y-candidates from two
// resultants, every pair proved on both curves by exact evaluation. Kept here to measure against.
class Pairing_traits : public Traits {
public:
  template <class Out>
  Out intersect(const Xarc& cv1, const Xarc& cv2, Out out) const {
    typedef Xarc::Intersection_point_2 Ip;
    if (cv1.has_same_supporting_conic(cv2)) return Traits::intersect(cv1, cv2, out);
    std::list<Ip> list;
    const Xarc::Conic_id_pair key(std::min(cv1.conic_id(), cv2.conic_id()), std::max(cv1.conic_id(), cv2.conic_id()));
    auto it = cache.find(key);
    if (it != cache.end()) {
      list = it->second;
    } else {
      pairing(cv1, cv2, list);
      cache[key] = list;
    }
    for (const Ip& ip : list)
      if (cv1._is_between_endpoints(ip.first) && cv2._is_between_endpoints(ip.first)) *out++ = make_object(ip);
    return out;
  }
  Object& intersect(const Xarc& cv1, const Xarc& cv2, Object& out) const {
    intersect(cv1, cv2, detail::Object_overwriter(out));
    return out;
  }

private:
  static int degree(const Xarc& c) { return (c.info() & (Arc::DEGREE_1 | Arc::DEGREE_2)) == Arc::DEGREE_1 ? 1 : 2; }
  // Curves of the benchmarks only: circles and ellipses (no special segments).
  static void pairing(const Xarc& a, const Xarc& b, std::list<Xarc::Intersection_point_2>& list) {
    std::vector<Expr> xs, ys;
    const int d1 = degree(a), d2 = degree(b);
    Xarc::_resultant_roots(a.r(), a.s(), a.t(), a.u(), a.v(), a.w(), d1, b.r(), b.s(), b.t(), b.u(), b.v(), b.w(), d2, xs);
    Xarc::_resultant_roots(a.s(), a.r(), a.t(), a.v(), a.u(), a.w(), d1, b.s(), b.r(), b.t(), b.v(), b.u(), b.w(), d2, ys);
    for (const Expr& x : xs)
      for (const Expr& y : ys) {
        if (!a._is_on_supporting_conic(x, y) || !b._is_on_supporting_conic(x, y)) continue;
        Point p(x, y);
        p.set_generating_conic(a.conic_id());
        p.set_generating_conic(b.conic_id());
        list.push_back(Xarc::Intersection_point_2(p, a._intersection_multiplicity(b, p)));
      }
  }
  mutable Xarc::Intersection_map cache;
};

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

// n circles with integer centres in a 1000 x 1000 box and integer radii 50 ... 200.
std::vector<Arc> box_circles(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> c(0, 1000), r(50, 200);
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const int x = c(rng), y = c(rng), rr = r(rng);
    out.push_back(Arc(Rational_kernel::Circle_2(Rpoint(x, y), BigRat(rr * rr))));
  }
  return out;
}

// A random 20-digit integer in [10^19, 2 10^19).
BigInt big(std::mt19937_64& rng) {
  std::string digits = "1";
  for (int i = 0; i < 19; ++i) digits += char('0' + rng() % 10);
  return BigInt(digits);
}

// n rotated ellipses whose six integer coefficients have about 20 digits and no common factor:
// Q(x - cx, y - cy) = K with a positive definite quadratic form Q of 20-digit entries.
std::vector<Arc> big_ellipses(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> c(0, 100), k(20, 60);
  const BigInt e19("10000000000000000000");
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const BigInt r = big(rng), s = big(rng);
    BigInt t = big(rng) - e19 - e19 / BigInt(2);
    const BigInt cx(c(rng)), cy(c(rng)), K = r * BigInt(k(rng) * k(rng)) + big(rng);
    const BigInt u = BigInt(-2) * r * cx - t * cy, v = BigInt(-2) * s * cy - t * cx;
    const BigInt w = r * cx * cx + t * cx * cy + s * cy * cy - K;
    out.push_back(Arc(BigRat(r), BigRat(s), BigRat(t), BigRat(u), BigRat(v), BigRat(w)));
  }
  return out;
}

// Five ellipses turned by various angles about nearby centres.
std::vector<Arc> rotated_ellipses() {
  const int e[5][6] = {{5, 3, 2, -10, 0, -40}, {3, 4, -3, 6, -8, -50}, {4, 4, 5, 0, 12, -45},
                       {2, 5, 1, -6, -4, -30}, {6, 2, -4, 8, 2, -35}};
  std::vector<Arc> out;
  for (const auto& c : e) out.push_back(Arc(BigRat(c[0]), BigRat(c[1]), BigRat(c[2]), BigRat(c[3]), BigRat(c[4]), BigRat(c[5])));
  return out;
}

template <class Tr>
void arrangement_of(benchmark::State& state, const std::vector<Arc>& arcs) {
  std::size_t v = 0, points = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Processor time of this (single-threaded) program, so that other programs' load counts less.
    const std::clock_t start = std::clock();
    Arrangement_with_history_2<Tr> arr;
    arr.insert(arcs.begin(), arcs.end());
    seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
    v = arr.number_of_vertices();
    // Vertices that are not ends of the curves' x-monotone pieces: the intersection points.
    points = v - 2 * arcs.size();
  }
  state.counters["vertices"] = double(v);
  state.counters["us_per_point"] = seconds * 1e6 / double(state.iterations()) / double(points);
}

void BM_circles_in_a_box(benchmark::State& state) { arrangement_of<Traits>(state, box_circles(int(state.range(0)), 7)); }
void BM_circles_in_a_box_by_pairing(benchmark::State& state) {
  arrangement_of<Pairing_traits>(state, box_circles(int(state.range(0)), 7));
}
BENCHMARK(BM_circles_in_a_box)->Arg(200)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_circles_in_a_box_by_pairing)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// n circles with integer centres in [0, 100]^2 moved by (offset, offset) and integer radii 80 ... 120:
// the same circles wherever offset puts them.
std::vector<Arc> moved_circles(int n, unsigned seed, const BigInt& offset) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> c(0, 100), r(80, 120);
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const int x = c(rng), y = c(rng), rr = r(rng);
    out.push_back(Arc(Rational_kernel::Circle_2(Rpoint(BigRat(BigInt(x) + offset), BigRat(BigInt(y) + offset)),
                                                BigRat(rr * rr))));
  }
  return out;
}

// The same circles at the origin and moved by 10^40, built in turn in one run: far from the origin
// every coordinate needs more than a double to be told apart, and nothing else should change. Three
// rounds in turn; the times are their medians (on a shared machine one round alone varies by a
// third), and first_far_over_origin is the first round's ratio alone.
void BM_circles_at_origin_and_far(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<Arc> near = moved_circles(n, 5, BigInt(0));
  const std::vector<Arc> far = moved_circles(n, 5, BigInt("10000000000000000000000000000000000000000"));
  const int rounds = 3;
  std::vector<double> s_near, s_far;
  std::size_t v_near = 0, v_far = 0;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i)
      for (int k = 0; k < 2; ++k) {
        const std::clock_t start = std::clock();
        Arrangement_with_history_2<Traits> arr;
        arr.insert((k ? far : near).begin(), (k ? far : near).end());
        (k ? s_far : s_near).push_back(double(std::clock() - start) / CLOCKS_PER_SEC);
        (k ? v_far : v_near) = arr.number_of_vertices();
      }
  }
  const double first = s_far[0] / s_near[0];
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double m_near = median(s_near), m_far = median(s_far);
  state.counters["origin_s"] = m_near;
  state.counters["far_s"] = m_far;
  state.counters["far_over_origin"] = m_far / m_near;
  state.counters["first_far_over_origin"] = first;
  state.counters["vertices"] = double(v_near);
  state.counters["same_vertices"] = v_near == v_far ? 1 : 0;
}
BENCHMARK(BM_circles_at_origin_and_far)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_big_coefficient_ellipses(benchmark::State& state) {
  arrangement_of<Traits>(state, big_ellipses(int(state.range(0)), 11));
}
void BM_big_coefficient_ellipses_by_pairing(benchmark::State& state) {
  arrangement_of<Pairing_traits>(state, big_ellipses(int(state.range(0)), 11));
}
BENCHMARK(BM_big_coefficient_ellipses)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_big_coefficient_ellipses_by_pairing)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

// Single point-location queries at every vertex, at a point of every edge (at a rational x inside
// its x-range) and at points in faces, with each of the four strategies, on an arrangement of five
// rotated ellipses (built by either way of intersecting). Reported: the slowest single query.
template <class Tr>
struct Located {
  typedef Arrangement_with_history_2<Tr> Arr;
  Arr arr;
  std::vector<Point> at_vertex, on_edge, on_edge_mid, in_face;
  Located() {
    const std::vector<Arc> arcs = rotated_ellipses();
    arr.insert(arcs.begin(), arcs.end());
    const typename Arr::Base_arrangement_2& base = arr;
    for (auto v = base.vertices_begin(); v != base.vertices_end(); ++v) at_vertex.push_back(Point(v->point()));
    for (auto e = base.edges_begin(); e != base.edges_end(); ++e) {
      const Xarc& c = e->curve();
      if (c.is_vertical()) continue;
      const double xl = to_double(c.left().x()), xr = to_double(c.right().x());
      const Expr x(BigRat(long((xl * 2 + xr) / 3 * 1024)) / BigRat(1024));
      if (!(compare(x, c.left().x()) == LARGER && compare(x, c.right().x()) == SMALLER)) continue;
      on_edge.push_back(Point(c.point_at_x(Point(x, Expr(0)))));
      on_edge_mid.push_back(Point(c.point_at_x(Point((c.left().x() + c.right().x()) / Expr(2), Expr(0)))));
    }
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> q(-8000, 8000);
    for (int i = 0; i < 64; ++i) in_face.push_back(Point(Expr(BigRat(q(rng), 1000)), Expr(BigRat(q(rng), 1000))));
  }
};

template <class Tr>
Located<Tr>& located() {
  static Located<Tr> l;
  return l;
}

template <class Tr, template <class> class Pl>
void locate_in(benchmark::State& state) {
  typedef typename Arrangement_with_history_2<Tr>::Base_arrangement_2 Base;
  Located<Tr>& l = located<Tr>();
  Base& base = l.arr;
  Pl<Base> pl(base);
  const std::vector<Point>& qs =
      state.range(0) == 0 ? l.at_vertex : (state.range(0) == 1 ? l.on_edge : (state.range(0) == 2 ? l.in_face : l.on_edge_mid));
  double worst = 0;
  for (auto _ : state) {
    for (const Point& q : qs) {
      // A fresh point: no conic id that an earlier query recorded helps.
      const Point p(q.x(), q.y());
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(pl.locate(p));
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["queries"] = double(qs.size());
  state.counters["slowest_ms"] = worst * 1e3;
  static const char* const where[] = {"vertex", "edge", "face", "edge, between its end points' x"};
  state.SetLabel(where[state.range(0)]);
}
#define RUVEX_LOCATE(PL)                                                                                   \
  BENCHMARK_TEMPLATE(locate_in, Traits, PL)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
RUVEX_LOCATE(Arr_naive_point_location)
RUVEX_LOCATE(Arr_walk_along_line_point_location)
RUVEX_LOCATE(Arr_trapezoid_ric_point_location)
RUVEX_LOCATE(Arr_landmarks_point_location)
}  // namespace
