// Per-segment cost of the drawing geometry: clipping to the window and the picking distance.
#include <benchmark/benchmark.h>

#include <ruvex/kernel/Drawing_kernel.h>

#include <random>
#include <vector>

using namespace Ruvex;

typedef Simple_cartesian<double> Dk;

// Segments that cross the window's boundary, the only ones the widget clips.
static std::vector<Dk::Segment_2> crossing_segments(int n) {
  // The fixed seed gives every run the same segments, so timings from separate runs can be
  // compared.
  std::mt19937 rng(11);
  // One end falls in the 100 x 100 window that the clipping benchmark uses; the other is drawn
  // from a box seven times as wide.
  std::uniform_real_distribution<double> in(0, 100), out(-300, 400);
  std::vector<Dk::Segment_2> v;
  for (int i = 0; i < n; ++i) v.emplace_back(Dk::Point_2(in(rng), in(rng)), Dk::Point_2(out(rng), out(rng)));
  return v;
}

static void BM_clip_segment_to_window(benchmark::State& state) {
  const std::vector<Dk::Segment_2> segs = crossing_segments(1024);
  const Dk::Iso_rectangle_2 window = Dk::construct_iso_rectangle(Dk::Point_2(0, 0), Dk::Point_2(100, 100));
  size_t i = 0;
  for (auto _ : state) {
    // The mask stands in for a modulo and relies on the 1024 segments built above: index 1024
    // wraps to 0.
    Object o = intersection(segs[i++ & 1023], window);
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(BM_clip_segment_to_window);

static void BM_float_point_segment_distance(benchmark::State& state) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> c(-100, 100);
  std::vector<Cartesian<float>::Segment_2> segs;
  std::vector<Cartesian<float>::Point_2> pts;
  for (int i = 0; i < 1024; ++i) {
    segs.emplace_back(Cartesian<float>::Point_2(c(rng), c(rng)), Cartesian<float>::Point_2(c(rng), c(rng)));
    pts.emplace_back(c(rng), c(rng));
  }
  size_t i = 0;
  for (auto _ : state) {
    // As 7 is odd, i * 7 modulo 1024 still visits every segment, but in another order than the
    // points: point 200 meets segment 1400 & 1023 = 376.
    float d = squared_distance(pts[i & 1023], segs[(i * 7) & 1023]);
    benchmark::DoNotOptimize(d);
    ++i;
  }
}
BENCHMARK(BM_float_point_segment_distance);
