// Edits as a user makes them (insertions one by one and as a range, removal of curves and edges, splits,
// merges; strategies attached or not), then save and reopen: the reopened arrangement must equal the saved
// one, and both must pass the validity checker and answer every query as naive location does. Shared by
// the fuzz target and the corpus test.
#ifndef RUVEX_FUZZ_EDIT_SAVE_REOPEN_H
#define RUVEX_FUZZ_EDIT_SAVE_REOPEN_H

#include "curve_files.h"

#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/arrangement_canonical.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <type_traits>
#include <vector>

namespace fuzz {
namespace edit_save_reopen_detail {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Seg_arr;
typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_polyline_traits_2<Ruvex::Arr_segment_traits_2>> Poly_arr;
typedef Ruvex::Arr_segment_traits_2::Point_2 Point;

// The bytes as a script; reading past the end gives zeros.
struct Script {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool done() const { return at >= size; }
  unsigned next() { return at < size ? data[at++] : 0u; }
  Point point() {
    const unsigned b = next();
    return Point(Ruvex::Gmpq(long(b & 7)), Ruvex::Gmpq(long((b >> 3) & 7)));
  }
};

inline Seg_arr::Curve_2 make_curve(Script& s, const Seg_arr*) {
  const Point a = s.point();
  return Seg_arr::Curve_2(a, s.point());
}
// Two to four points; repeats are kept, as a file may hold them.
inline Poly_arr::Curve_2 make_curve(Script& s, const Poly_arr*) {
  std::vector<Point> p;
  const unsigned n = 2 + s.next() % 3;
  for (unsigned i = 0; i < n; ++i) p.push_back(s.point());
  return Poly_arr::Curve_2(p.begin(), p.end());
}

template <class It>
It nth(It it, std::size_t k) {
  while (k--) ++it;
  return it;
}

// A point inside the edge: the middle of its first segment.
template <class Curve>
Point inside(const Curve& cv) {
  const auto s = first_piece(cv);
  return Point((s.source().x() + s.target().x()) / Ruvex::Gmpq(2), (s.source().y() + s.target().y()) / Ruvex::Gmpq(2));
}

template <class Arr>
void run(Script& s, bool attach) {
  typedef typename Arr::Base_arrangement_2 Base;
  const bool straight = std::is_same<Arr, Seg_arr>::value;
  Arr arr;
  std::unique_ptr<Attached_strategies<Base>> attached;
  if (attach) attached.reset(new Attached_strategies<Base>(arr));
  for (int step = 0; step < 24 && !s.done() && arr.number_of_curves() < 24; ++step) {
    switch (s.next() % 8) {
      case 0: case 1: case 2:
        Ruvex::insert_curve(arr, make_curve(s, &arr));
        break;
      case 3:
        if (arr.number_of_edges() != 0)
          arr.remove_edge(typename Arr::Halfedge_handle(nth(arr.edges_begin(), s.next() % arr.number_of_edges()).ptr()));
        break;
      case 4:
        if (arr.number_of_curves() != 0) arr._remove_curve(nth(arr.curves_begin(), s.next() % arr.number_of_curves()));
        break;
      case 5:
        if (arr.number_of_edges() != 0) {
          typename Arr::Halfedge_handle e(nth(arr.edges_begin(), s.next() % arr.number_of_edges()).ptr());
          arr.split_edge(e, inside(e->curve()));
        }
        break;
      case 6:
        for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
          if (v->is_isolated() || v->degree() != 2) continue;
          typename Arr::Halfedge_handle e1(v->halfedge()), e2(v->halfedge()->next()->twin());
          if (e1 == e2 || e1->twin() == e2.ptr() || !arr.are_mergeable(e1, e2)) continue;
          arr.merge_edge(e1, e2);
          break;
        }
        break;
      default: {
        std::vector<typename Arr::Curve_2> range;
        for (unsigned k = 1 + s.next() % 4; k > 0; --k) range.push_back(make_curve(s, &arr));
        arr.insert(range.begin(), range.end());
        break;
      }
    }
    require_valid(arr, straight, "an edit");
  }
  Base& base = arr;
  query_all(base, linear_queries(base, unsigned(s.size)), "the edits", attached.get());

  std::ostringstream saved;
  saved << arr;
  Arr reopened;
  std::unique_ptr<Attached_strategies<Base>> attached_to_reopened;
  if (attach && !skipped("read_observers")) attached_to_reopened.reset(new Attached_strategies<Base>(reopened));
  std::istringstream in(saved.str());
  in >> reopened;
  require(!in.fail(), "the saved arrangement does not read back:\n" + saved.str());
  const auto a = Ruvex::testing::canonical_form(arr), b = Ruvex::testing::canonical_form(reopened);
  require(a == b, "reopened arrangement differs from the saved one:\n" + a.text() + "--- reopened:\n" + b.text());
  require_valid(reopened, straight, "reopening");
  Base& rbase = reopened;
  query_all(rbase, linear_queries(rbase, unsigned(s.size)), "reopening", attached_to_reopened.get());
}

}  // namespace edit_save_reopen_detail

// One input: its first byte picks the family and whether strategies stay attached, the rest is the
// edit script. A fault goes to fuzz::require.
inline void edit_save_reopen(const std::uint8_t* data, std::size_t size) {
  using namespace edit_save_reopen_detail;
  if (size == 0 || size > 256) return;
  seed_runtime_random(input_hash(data, size));
  Script s{data, size};
  const unsigned head = s.next();
  if (head & 1)
    run<Poly_arr>(s, head & 2);
  else
    run<Seg_arr>(s, head & 2);
}

}  // namespace fuzz

#endif
