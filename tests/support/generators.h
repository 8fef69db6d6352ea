// Random input generators for tests: integer segments and polylines, uniform or degenerate-heavy on a small grid.
#ifndef RUVEX_TESTS_SUPPORT_GENERATORS_H
#define RUVEX_TESTS_SUPPORT_GENERATORS_H

#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <random>
#include <vector>

namespace Ruvex {
namespace test {

typedef Arr_segment_traits_2::Point_2 Gen_point;
typedef Arr_segment_traits_2::Curve_2 Gen_segment;
typedef Arr_polyline_traits_2<Arr_segment_traits_2>::Curve_2 Gen_polyline;

// Every generator takes the caller's engine, so a fixed seed repeats the input.

inline int uniform_int(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A point with integer coordinates in [lo, hi].
inline Gen_point random_point(std::mt19937& rng, int lo, int hi) {
  const int x = uniform_int(rng, lo, hi);
  const int y = uniform_int(rng, lo, hi);
  return Gen_point(x, y);
}

// n segments with integer endpoints in [-range, range]; never degenerate.
inline std::vector<Gen_segment> random_segments(std::mt19937& rng, int n, int range = 1000) {
  std::vector<Gen_segment> out;
  while (static_cast<int>(out.size()) < n) {
    const Gen_point p = random_point(rng, -range, range), q = random_point(rng, -range, range);
    if (!(p == q)) out.push_back(Gen_segment(p, q));
  }
  return out;
}

// One short segment per cell of a square grid of 100-unit cells (a sparse map): its source at
// [0, 40] x [y_lo, y_hi] in the cell, then dx in [1, 50] and dy in [-40, 40].
inline std::vector<Gen_segment> grid_segments(std::mt19937& rng, int n, int y_lo, int y_hi) {
  std::vector<Gen_segment> out;
  int cols = 1;
  while (cols * cols < n) ++cols;
  for (int i = 0; i < n; ++i) {
    const int x = (i % cols) * 100 + uniform_int(rng, 0, 40), y = (i / cols) * 100 + uniform_int(rng, y_lo, y_hi);
    out.push_back(Gen_segment(Gen_point(x, y), Gen_point(x + uniform_int(rng, 1, 50), y + uniform_int(rng, -40, 40))));
  }
  return out;
}

// Options of the degenerate-heavy generators: which kinds of trouble to mix in.
struct Degenerate_mix {
  int grid = 4;                   // coordinates in [0, grid]
  bool allow_points = true;       // degenerate segments (source = target)
  bool allow_duplicates = true;   // exact copies and reversed copies
  bool allow_rational = true;     // collinear pieces with half-integer ends
};

// A named row of a table of generated inputs: the grid, how many curves, whether single points come.
struct Degenerate_case {
  const char* name;
  int grid;
  int curves;
  bool points;
  Degenerate_mix mix() const {
    Degenerate_mix m;
    m.grid = grid;
    m.allow_points = points;
    return m;
  }
};

// n segments on a small grid: shared endpoints, verticals, horizontals, collinear
// overlaps, duplicates and (when allowed) single points, in random proportions.
inline std::vector<Gen_segment> degenerate_segments(std::mt19937& rng, int n,
                                                    const Degenerate_mix& mix = Degenerate_mix()) {
  std::vector<Gen_segment> out;
  std::vector<Gen_point> used;
  auto point = [&]() {
    // Often reuse an endpoint, so that curves meet at vertices.
    if (!used.empty() && uniform_int(rng, 0, 2) == 0) return used[uniform_int(rng, 0, static_cast<int>(used.size()) - 1)];
    return random_point(rng, 0, mix.grid);
  };
  while (static_cast<int>(out.size()) < n) {
    const int kind = uniform_int(rng, 0, 9);
    Gen_point p = point(), q = point();
    if (kind == 0) {  // vertical
      q = Gen_point(p.x(), Gmpq(uniform_int(rng, 0, mix.grid)));
    } else if (kind == 1) {  // horizontal
      q = Gen_point(Gmpq(uniform_int(rng, 0, mix.grid)), p.y());
    } else if (kind == 2 && !out.empty()) {  // collinear with an earlier segment
      const Gen_segment& s = out[uniform_int(rng, 0, static_cast<int>(out.size()) - 1)];
      if (!s.is_degenerate()) {
        const int den = mix.allow_rational ? 2 : 1;
        auto along = [&](int t) {
          const Gmpq f = Gmpq(t) / Gmpq(den);
          return Gen_point(s.source().x() + f * (s.target().x() - s.source().x()),
                           s.source().y() + f * (s.target().y() - s.source().y()));
        };
        p = along(uniform_int(rng, -den, 2 * den));
        q = along(uniform_int(rng, -den, 2 * den));
      }
    } else if (kind == 3 && mix.allow_duplicates && !out.empty()) {
      const Gen_segment s = out[uniform_int(rng, 0, static_cast<int>(out.size()) - 1)];
      p = s.source();
      q = s.target();
      if (uniform_int(rng, 0, 1)) std::swap(p, q);
    } else if (kind == 4 && mix.allow_points) {
      q = p;
    }
    if (p == q && !mix.allow_points) continue;
    used.push_back(p);
    used.push_back(q);
    out.push_back(Gen_segment(p, q));
  }
  return out;
}

// n polylines of 2 to max_points integer points in [-range, range].
inline std::vector<Gen_polyline> random_polylines(std::mt19937& rng, int n, int max_points = 8,
                                                  int range = 1000) {
  std::vector<Gen_polyline> out;
  for (int k = 0; k < n; ++k) {
    std::vector<Gen_point> pts;
    const int m = uniform_int(rng, 2, max_points);
    while (static_cast<int>(pts.size()) < m) {
      const Gen_point p = random_point(rng, -range, range);
      if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    }
    out.push_back(Gen_polyline(pts.begin(), pts.end()));
  }
  return out;
}

// n polylines on a small grid with repeated points, vertical runs, turns back,
// and points shared with earlier polylines.
inline std::vector<Gen_polyline> degenerate_polylines(std::mt19937& rng, int n, int max_points = 8,
                                                      int grid = 4) {
  std::vector<Gen_polyline> out;
  std::vector<Gen_point> used;
  for (int k = 0; k < n; ++k) {
    std::vector<Gen_point> pts;
    const int m = uniform_int(rng, 2, max_points);
    while (static_cast<int>(pts.size()) < m) {
      const int kind = uniform_int(rng, 0, 5);
      Gen_point p = random_point(rng, 0, grid);
      if (kind == 0 && !pts.empty()) p = pts.back();  // repeat
      else if (kind == 1 && !pts.empty()) p = Gen_point(pts.back().x(), Gmpq(uniform_int(rng, 0, grid)));
      else if (kind == 2 && !used.empty()) p = used[uniform_int(rng, 0, static_cast<int>(used.size()) - 1)];
      pts.push_back(p);
    }
    used.insert(used.end(), pts.begin(), pts.end());
    out.push_back(Gen_polyline(pts.begin(), pts.end()));
  }
  return out;
}

}  // namespace test
}  // namespace Ruvex

#endif
