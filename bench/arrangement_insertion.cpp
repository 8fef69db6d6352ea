// Incremental insertion: random short segments, chords on a long chain, far-apart segments, and long
// segments across many components; time per inserted edge.
#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

typedef Ruvex::Arr_consolidated_curve_data_traits_2<Ruvex::Arr_segment_traits_2> Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;

// Segments of length up to 300 in a 10000 square: the crossings grow about linearly with n.
std::deque<Ruvex::Arr_segment_2> random_segments(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> pos(0, 10000), off(-150, 150);
  std::deque<Ruvex::Arr_segment_2> segs;
  for (int i = 0; i < n; ++i) {
    long x = pos(rng), y = pos(rng);
    long dx = off(rng), dy = off(rng);
    if (dx == 0 && dy == 0) dx = 1;
    segs.emplace_back(Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)), Point(Ruvex::Gmpq(x + dx), Ruvex::Gmpq(y + dy)));
  }
  return segs;
}

void BM_incremental_insertion(benchmark::State& state) {
  const int n = int(state.range(0));
  std::deque<Ruvex::Arr_segment_2> segs = random_segments(n, 12345);
  std::size_t edges = 0, vertices = 0, faces = 0;
  for (auto _ : state) {
    Arr arr;
    for (Ruvex::Arr_segment_2& s : segs) Ruvex::insert_curve(arr, Traits::Curve_2(s, &s));
    edges = arr.number_of_edges();
    vertices = arr.number_of_vertices();
    faces = arr.number_of_faces();
    benchmark::DoNotOptimize(edges);
  }
  std::set<std::pair<double, double>> ends;
  for (const Ruvex::Arr_segment_2& s : segs) {
    ends.insert({Ruvex::to_double(s.source().x()), Ruvex::to_double(s.source().y())});
    ends.insert({Ruvex::to_double(s.target().x()), Ruvex::to_double(s.target().y())});
  }
  state.counters["edges"] = double(edges);
  state.counters["vertices"] = double(vertices);
  state.counters["faces"] = double(faces);
  state.counters["intersections"] = double(vertices - ends.size());
  state.counters["per_edge"] =
      benchmark::Counter(double(edges) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}

BENCHMARK(BM_incremental_insertion)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arrangement_2<Seg_traits> Seg_arr;
typedef Seg_traits::Point_2 Seg_point;

Seg_point pt(long x, long y) { return Seg_point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }

// A zig-zag chain of n edges (one hole of the unbounded face, 2n halfedges long), isolated points above
// it, then short chords that each close a triangle at the chain's foot: every chord splits a face whose
// cycle is long while the new face is small.
void BM_chords_on_a_long_chain(benchmark::State& state) {
  const long n = state.range(0);
  const long chords = 1000, points = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    Seg_arr arr;
    std::vector<Seg_arr::Vertex_handle> foot;
    Seg_arr::Halfedge_handle h =
        arr.insert_in_face_interior(Seg_traits::X_monotone_curve_2(pt(0, 0), pt(1, 1)), arr.unbounded_face());
    foot.push_back(h->source());
    for (long i = 1; i < n; ++i) {
      h = arr.insert_from_left_vertex(Seg_traits::X_monotone_curve_2(pt(i, i % 2), pt(i + 1, (i + 1) % 2)), h);
      if (i % 2 == 1) foot.push_back(h->target());
    }
    for (long k = 0; k < points; ++k) arr.insert_in_face_interior(pt(3 * k, 5 + k % 7), arr.unbounded_face());
    state.ResumeTiming();
    for (long k = 0; k < chords && k + 1 < long(foot.size()); ++k)
      arr.insert_at_vertices(Seg_traits::X_monotone_curve_2(foot[k]->point(), foot[k + 1]->point()), foot[k],
                             foot[k + 1]);
    benchmark::DoNotOptimize(arr.number_of_faces());
    state.PauseTiming();
    arr.clear();
    state.ResumeTiming();
  }
  state.counters["per_chord"] = benchmark::Counter(double(chords) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_chords_on_a_long_chain)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// n far-apart segments, one per lattice cell, inserted one by one: every insertion lands in the
// unbounded face, which holds all the earlier ones as holes.
std::deque<Ruvex::Arr_segment_2> far_apart_segments(long n) {
  const long k = long(std::ceil(std::sqrt(double(n))));
  std::mt19937 rng(11);
  std::deque<Ruvex::Arr_segment_2> segs;
  for (long c = 0; c < n; ++c) {
    const long x = 100 * (c % k) + long(rng() % 40), y = 100 * (c / k) + long(rng() % 40);
    const long dx = long(rng() % 50) - 10, dy = long(rng() % 50) - 25;
    segs.emplace_back(Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)), Point(Ruvex::Gmpq(x + 11 + dx), Ruvex::Gmpq(y + dy)));
  }
  std::shuffle(segs.begin(), segs.end(), rng);
  return segs;
}

template <class Strategy>
void run_far_apart(benchmark::State& state) {
  std::deque<Ruvex::Arr_segment_2> segs = far_apart_segments(state.range(0));
  for (auto _ : state) {
    Arr arr;
    Strategy pl(arr);
    for (Ruvex::Arr_segment_2& s : segs) Ruvex::insert_curve(arr, Traits::Curve_2(s, &s), pl);
    benchmark::DoNotOptimize(arr.number_of_edges());
    state.counters["edges"] = double(arr.number_of_edges());
  }
}
void BM_far_apart_insertion_trapezoid(benchmark::State& s) {
  run_far_apart<Ruvex::Arr_trapezoid_ric_point_location<Arr>>(s);
}
void BM_far_apart_insertion_walk(benchmark::State& s) {
  run_far_apart<Ruvex::Arr_walk_along_line_point_location<Arr>>(s);
}
BENCHMARK(BM_far_apart_insertion_trapezoid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_far_apart_insertion_walk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Long segments inserted one by one after a sweep of many short random ones: the unbounded face holds
// thousands of components as holes, and each long segment crosses hundreds of them. The time per new
// edge should not grow with the number of holes, with or without a strategy following the arrangement.
namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Hist_arr;

std::vector<Ruvex::Arr_segment_2> short_random_segments(long n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> pos(0, 1000000), off(-10000, 10000);
  std::vector<Ruvex::Arr_segment_2> segs;
  while (long(segs.size()) < n) {
    const long x = pos(rng), y = pos(rng), dx = off(rng), dy = off(rng);
    if (dx == 0 && dy == 0) continue;
    segs.emplace_back(pt(x, y), pt(x + dx, y + dy));
  }
  return segs;
}

// Segments at least half the range long, across the same square.
std::vector<Ruvex::Arr_segment_2> long_random_segments(long n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> pos(0, 1000000);
  std::vector<Ruvex::Arr_segment_2> segs;
  while (long(segs.size()) < n) {
    const long x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
    const double len = std::hypot(double(x2 - x1), double(y2 - y1));
    if (len >= 500000) segs.emplace_back(pt(x1, y1), pt(x2, y2));
  }
  return segs;
}

Ruvex::Bbox_2 longs_box() {
  Ruvex::Bbox_2 b;
  bool first = true;
  for (const Ruvex::Arr_segment_2& s : long_random_segments(20, 77)) {
    b = first ? s.bbox() : b + s.bbox();
    first = false;
  }
  return b;
}

struct No_strategy {
  explicit No_strategy(Hist_arr&) {}
};

template <class Strategy>
void run_long_across_components(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<Ruvex::Arr_segment_2> shorts = short_random_segments(n, 2024);
  const std::vector<Ruvex::Arr_segment_2> longs = long_random_segments(20, 77);
  std::size_t new_edges = 0, holes = 0, edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Hist_arr arr;
      arr.insert(shorts.begin(), shorts.end());
      holes = arr.unbounded_face()->number_of_holes();
      const std::size_t before = arr.number_of_edges();
      {
        Strategy pl(arr);
        state.ResumeTiming();
        for (const Ruvex::Arr_segment_2& s : longs) Ruvex::insert_curve(arr, s);
        state.PauseTiming();
      }
      edges = arr.number_of_edges();
      new_edges += edges - before;
    }  // taken down untimed: that is no part of inserting
    state.ResumeTiming();
  }
  state.counters["holes"] = double(holes);
  state.counters["edges"] = double(edges);
  state.counters["per_new_edge"] =
      benchmark::Counter(double(new_edges), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_long_across_components_none(benchmark::State& s) { run_long_across_components<No_strategy>(s); }
void BM_long_across_components_naive(benchmark::State& s) {
  run_long_across_components<Ruvex::Arr_naive_point_location<Hist_arr>>(s);
}
void BM_long_across_components_walk(benchmark::State& s) {
  run_long_across_components<Ruvex::Arr_walk_along_line_point_location<Hist_arr>>(s);
}
void BM_long_across_components_trapezoid(benchmark::State& s) {
  run_long_across_components<Ruvex::Arr_trapezoid_ric_point_location<Hist_arr>>(s);
}
void BM_long_across_components_landmarks(benchmark::State& s) {
  run_long_across_components<Ruvex::Arr_landmarks_point_location<Hist_arr>>(s);
}
// The edge grid that one-by-one insertion builds over an arrangement made by a sweep: one pass over
// every edge, which the first insertion pays.
void BM_kept_grid_build(benchmark::State& state) {
  const std::vector<Ruvex::Arr_segment_2> shorts = short_random_segments(state.range(0), 2024);
  const Ruvex::Bbox_2 also = longs_box();
  std::size_t edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Hist_arr arr;
      arr.insert(shorts.begin(), shorts.end());
      edges = arr.number_of_edges();
      Hist_arr::Base_arrangement_2& base = arr;
      state.ResumeTiming();
      benchmark::DoNotOptimize(Ruvex::detail::build_kept_edge_grid(base, also));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["edges"] = double(edges);
  state.counters["per_edge"] = benchmark::Counter(double(edges) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_kept_grid_build)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(3);

#define RUVEX_LONG_ACROSS(name) \
  BENCHMARK(name)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1)
RUVEX_LONG_ACROSS(BM_long_across_components_none);
RUVEX_LONG_ACROSS(BM_long_across_components_naive);
RUVEX_LONG_ACROSS(BM_long_across_components_walk);
RUVEX_LONG_ACROSS(BM_long_across_components_trapezoid);
RUVEX_LONG_ACROSS(BM_long_across_components_landmarks);
#undef RUVEX_LONG_ACROSS

}  // namespace
