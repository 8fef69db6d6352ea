// A jittered m x m lattice of vertices joined into quadrilateral cells, built row by row with the
// insertion primitives (no locator needed): about 2 m^2 edges. Shared by the point-location benchmarks.
#ifndef RUVEX_BENCH_JITTERED_GRID_H
#define RUVEX_BENCH_JITTERED_GRID_H

#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <cstddef>
#include <random>
#include <vector>

// Vertex (i, j) lies within jitter of (pitch i, pitch j); pts receives the points, row by row.
template <class Arr>
void build_jittered_grid(Arr& arr, int m, long pitch, long jitter, unsigned seed,
                         std::vector<typename Arr::Point_2>& pts) {
  typedef typename Arr::Point_2 Point;
  typedef typename Arr::X_monotone_curve_2 Curve;
  std::mt19937 rng(seed);
  auto at = [m](int i, int j) { return std::size_t(j) * m + i; };
  pts.assign(std::size_t(m) * m, Point());
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const long x = pitch * i + long(rng() % unsigned(2 * jitter + 1)) - jitter;
      const long y = pitch * j + long(rng() % unsigned(2 * jitter + 1)) - jitter;
      pts[at(i, j)] = Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y));
    }
  std::vector<typename Arr::Vertex_handle> vh(pts.size());
  auto curve = [&](std::size_t a, std::size_t b) { return Curve(Ruvex::Arr_segment_2(pts[a], pts[b])); };
  // A new edge from the existing vertex `from` to a new vertex at `to`.
  auto grow = [&](std::size_t from, std::size_t to) {
    const bool from_is_left = Ruvex::Arr_segment_traits_2().compare_xy(pts[from], pts[to]) == Ruvex::SMALLER;
    vh[to] = (from_is_left ? arr.insert_from_left_vertex(curve(from, to), vh[from])
                           : arr.insert_from_right_vertex(curve(from, to), vh[from]))
                 ->target();
  };
  const auto h = arr.insert_in_face_interior(curve(at(0, 0), at(1, 0)), arr.unbounded_face());
  vh[at(0, 0)] = h->source();
  vh[at(1, 0)] = h->target();
  for (int i = 1; i + 1 < m; ++i) grow(at(i, 0), at(i + 1, 0));
  for (int j = 1; j < m; ++j) {
    grow(at(0, j - 1), at(0, j));
    for (int i = 1; i < m; ++i) {
      grow(at(i, j - 1), at(i, j));
      arr.insert_at_vertices(curve(at(i - 1, j), at(i, j)), vh[at(i - 1, j)], vh[at(i, j)]);
    }
  }
}

#endif
