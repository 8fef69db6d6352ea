// Incremental insertion of random short segments: time per inserted edge, with the intersection count.
#include <arrangement/Arr_incremental_insertion.h>
#include <arrangement/Arrangement_2.h>
#include <kernel/Arr_consolidated_curve_data_traits_2.h>
#include <kernel/Arr_segment_traits_2.h>

#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <set>
#include <utility>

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
