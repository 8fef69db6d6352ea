// The demo's conic curve file: read, arcs built, range insertion, validity, comparison with incremental
// insertion, queries with every strategy.
#include "curve_files.h"

#include <algorithm>
#include <cmath>

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Demo_conic_traits> Arr;
typedef Arr::Base_arrangement_2 Base;
typedef Arr::Point_2 Point;

// The vertices and the points half a unit above and below them, and a few rational points around them.
std::vector<Point> conic_queries(const Base& arr, std::uint32_t h) {
  using Ruvex::Expr;
  std::vector<Point> q;
  const Expr half = Expr(1) / Expr(2);
  double lo = -2, hi = 2;
  std::size_t k = 0;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end() && k < 16; ++v, ++k) {
    const Point& p = v->point();
    q.push_back(p);
    q.push_back(Point(p.x(), p.y() + half));
    q.push_back(Point(p.x(), p.y() - half));
    for (double c : {Ruvex::to_double(p.x()), Ruvex::to_double(p.y())})
      if (std::fabs(c) < 1e4) lo = std::min(lo, std::floor(c) - 1), hi = std::max(hi, std::ceil(c) + 1);
  }
  const unsigned long span = static_cast<unsigned long>(4 * (hi - lo) + 1);
  for (int i = 0; i < 8; ++i) {
    h = h * 1103515245u + 12345u;
    const long x4 = long((h >> 8) % span) + long(4 * lo);
    h = h * 1103515245u + 12345u;
    const long y4 = long((h >> 8) % span) + long(4 * lo);
    q.push_back(Point(Expr(x4) / Expr(4), Expr(y4) / Expr(4)));
  }
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bounded work per input: short numbers, few arcs (exact algebraic numbers are costly).
  if (!fuzz::digits_within(data, size, 3)) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Ruvex::Curve_file<Ruvex::Conic_curve_record> records = Ruvex::read_conic_file(in);
  if (!records.ok()) {
    fuzz::require(records.curves.empty(), "a failed conic file kept records");
    return 0;
  }
  if (records.curves.size() > 6) return 0;
  fuzz::seed_runtime_random(fuzz::input_hash(data, size));
  Ruvex::Curve_file<Ruvex::Demo_conic_arc_2> f = Ruvex::build_conic_arcs(std::move(records));
  fuzz::require(f.ok(), "building arcs failed a file that read");
  for (const auto& a : f.curves) fuzz::require(a.is_valid(), "an invalid arc was kept");
  fuzz::load_and_use<Arr>(std::move(f), fuzz::input_hash(data, size), false, conic_queries);
  return 0;
}
