// A curve file as the demo loads it: read, range insertion, then everything a user can do with the result.
#ifndef RUVEX_FUZZ_CURVE_FILES_H
#define RUVEX_FUZZ_CURVE_FILES_H

#include "harness.h"

#include <Curve_readers.h>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>
#include <ruvex/kernel/Bbox_2.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz {

// A point inside an edge's curve: the middle of its first segment.
inline Ruvex::Arr_segment_2 first_piece(const Ruvex::Arr_segment_2& s) { return s; }
template <class ST>
typename ST::X_monotone_curve_2 first_piece(const Ruvex::_X_monotone_polyline_2<ST>& cv) {
  return cv[0];
}

// Query points of a segment or polyline arrangement: the vertices and the points just above and below
// them, a point inside each edge and one above it, and a few half-integer points around everything.
template <class Arr>
std::vector<typename Arr::Point_2> linear_queries(const Arr& arr, std::uint32_t h, std::size_t max_features = 20) {
  typedef typename Arr::Point_2 Point;
  typedef Ruvex::Gmpq Q;
  std::vector<Point> q;
  const Q half = Q(1) / Q(2), third = Q(1) / Q(3);
  std::size_t k = 0;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end() && k < max_features; ++v, ++k) {
    const Point& p = v->point();
    q.push_back(p);
    q.push_back(Point(p.x(), p.y() + half));
    q.push_back(Point(p.x(), p.y() - half));
  }
  k = 0;
  for (auto e = arr.edges_begin(); e != arr.edges_end() && k < max_features; ++e, ++k) {
    const auto s = first_piece(e->curve());
    const Point m((s.source().x() + s.target().x()) / Q(2), (s.source().y() + s.target().y()) / Q(2));
    q.push_back(m);
    q.push_back(Point(m.x(), m.y() + third));
  }
  // Half-integer points over the vertices' span, spread by the hash.
  long lo = -2, hi = 2;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    const double x = Ruvex::to_double(v->point().x()), y = Ruvex::to_double(v->point().y());
    for (double c : {x, y})
      if (std::fabs(c) < 1e6) lo = std::min(lo, long(std::floor(c)) - 1), hi = std::max(hi, long(std::ceil(c)) + 1);
  }
  // On a small grid every integer point, so that no vertex, edge or face is missed.
  if (hi - lo <= 6)
    for (long x = lo; x <= hi; ++x)
      for (long y = lo; y <= hi; ++y) q.push_back(Point(Q(x), Q(y)));
  const unsigned long span = static_cast<unsigned long>(2 * (hi - lo) + 1);
  for (int i = 0; i < 16; ++i) {
    h = h * 1103515245u + 12345u;
    const long x2 = long((h >> 8) % span) + 2 * lo;
    h = h * 1103515245u + 12345u;
    const long y2 = long((h >> 8) % span) + 2 * lo;
    q.push_back(Point(Q(x2) / Q(2), Q(y2) / Q(2)));
  }
  return q;
}

// Every edge lists exactly the input curves that pass through a point inside it (segments and polylines).
template <class Arr>
void require_exact_curve_lists(const Arr& arr, const char* after) {
  typedef typename Arr::Base_traits_2 Traits;
  typedef typename Traits::X_monotone_curve_2 Piece;
  typedef typename Arr::Point_2 Point;
  typedef typename Arr::Curve_2 Curve;
  Ruvex::Arr_traits_basic_adaptor_2<Traits> tr;
  std::vector<std::pair<const Curve*, std::vector<Piece>>> pieces;
  for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c) {
    std::vector<Ruvex::Object> objs;
    tr.make_x_monotone(c->curve(), std::back_inserter(objs));
    std::vector<Piece> v;
    for (const Ruvex::Object& o : objs)
      if (const Piece* p = Ruvex::object_cast<Piece>(&o)) v.push_back(*p);
    pieces.emplace_back(&*c, v);
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const auto s = first_piece(e->curve());
    const Point m((s.source().x() + s.target().x()) / Ruvex::Gmpq(2), (s.source().y() + s.target().y()) / Ruvex::Gmpq(2));
    std::size_t covering = 0;
    for (const auto& c : pieces) {
      bool on = false;
      for (const Piece& p : c.second)
        if (tr.is_in_x_range(p, m) && tr.compare_y_at_x(m, p) == Ruvex::EQUAL) on = true;
      if (!on) continue;
      ++covering;
      bool listed = false;
      for (const Curve* d : e->curve().data()) listed = listed || d == c.first;
      require(listed, std::string("an edge does not list a curve that covers it after ") + after);
    }
    require(covering == e->curve().data().size(),
            std::string("an edge lists a curve that does not cover it after ") + after);
  }
}
inline void require_exact_curve_lists(const Ruvex::Arrangement_with_history_2<Ruvex::Demo_conic_traits>&, const char*) {}

// Inserts as the demo does (strategies attached or not), checks the result, compares it with
// curve-by-curve insertion, and queries it with every strategy: once into an empty arrangement (the
// construction sweep), once half of the curves first and the rest added, as a file merged into a tab
// (the addition sweep).
template <class Arr, class File, class Queries>
void load_and_use(File&& f, std::uint32_t h, bool straight, Queries queries) {
  typedef typename Arr::Base_arrangement_2 Base;
  typedef typename Arr::Curve_2 Curve;
  const std::vector<Curve> curves = std::move(f.curves);
  std::unique_ptr<Arr> one_by_one;
  if (!skipped("incremental")) {
    one_by_one.reset(new Arr);
    for (const Curve& c : curves) Ruvex::insert_curve(*one_by_one, c);
    require_valid(*one_by_one, straight, "curve-by-curve insertion");
  }
  for (int split = 0; split < (curves.size() >= 2 ? 2 : 1); ++split) {
    const char* how = split ? "the range insertion in two ranges" : "the range insertion";
    std::vector<Curve> in = curves;
    Arr arr;
    std::unique_ptr<Attached_strategies<Base>> attached;
    if ((h >> split) & 1) attached.reset(new Attached_strategies<Base>(arr));
    auto middle = in.begin() + (split ? std::ptrdiff_t(in.size() / 2) : 0);
    arr.insert(std::make_move_iterator(in.begin()), std::make_move_iterator(middle));
    arr.insert(std::make_move_iterator(middle), std::make_move_iterator(in.end()));
    require(arr.number_of_curves() == curves.size(), std::string("lost curve records in ") + how);
    require_valid(arr, straight, how);
    require_exact_curve_lists(arr, how);
    if (one_by_one)
      require(shape(arr) == shape(*one_by_one),
              std::string(how) + " gives " + shape(arr) + ", curve-by-curve insertion " + shape(*one_by_one));
    Base& base = arr;
    query_all(base, queries(base, h), how, attached.get());
  }
}

}  // namespace fuzz

#endif
