// Random edit scripts on a segment arrangement with curve data: insertions, splits, merges, removals.
#ifndef RUVEX_TESTS_SUPPORT_EDIT_SCRIPTS_H
#define RUVEX_TESTS_SUPPORT_EDIT_SCRIPTS_H

#include <cstddef>
#include <deque>
#include <random>

#include <ruvex/arrangement/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/pl_helpers.h>

namespace Ruvex {
namespace test {

// How a script draws a new segment; the defaults draw each point's x before its y.
struct Segment_edit_options {
  bool y_first = false;     // draw a point's y before its x
  int vertical_one_in = 0;  // make about one segment in k vertical (0: never)
  int origin_one_in = 0;    // start about one segment in k at the origin (0: never)
};

// The edits one step may make; each test mixes them in its own step().
struct Segment_edit_script {
  typedef Arr_consolidated_curve_data_traits_2<Arr_segment_traits_2> Traits;
  typedef Arrangement_2<Traits> Arr;
  typedef Traits::Point_2 Point;
  typedef Traits::X_monotone_curve_2 Cv;
  typedef Arr_segment_2 Segment;

  typedef Segment_edit_options Options;

  Arr arr;
  std::deque<Segment> inputs;  // the edges' lists point at these
  std::mt19937 rng;
  int grid;
  Options options;

  Segment_edit_script(unsigned seed, int g, const Options& o = Options()) : rng(seed), grid(g), options(o) {}

  long coord() { return long(rng() % (grid + 1)); }
  Point grid_point() {
    const long first = coord(), second = coord();
    return options.y_first ? P(second, first) : P(first, second);
  }
  void add(const Point& a, const Point& b) {
    inputs.emplace_back(a, b);
    insert_curve(arr, Traits::Curve_2(inputs.back(), &inputs.back()));
  }
  void insert_segment() {
    Point a = grid_point(), b = grid_point();
    if (options.vertical_one_in && rng() % options.vertical_one_in == 0) b = Point(a.x(), b.y());
    if (options.origin_one_in && rng() % options.origin_one_in == 0) a = P(0, 0);
    if (a == b) return;
    add(a, b);
  }
  // An isolated point or a new vertex on a half-integer grid.
  void insert_point() {
    const long y2 = long(rng() % (2 * grid + 1));
    const long x2 = long(rng() % (2 * grid + 1));
    Ruvex::insert_point(arr, H(x2, y2));
  }
  Arr::Halfedge_handle random_edge() {
    std::size_t k = rng() % arr.number_of_edges();
    auto e = arr.edges_begin();
    while (k--) ++e;
    return Arr::Halfedge_handle(e.ptr());
  }
  // Splits a random edge at its midpoint.
  void split() {
    if (arr.number_of_edges() == 0) return;
    Arr::Halfedge_handle e = random_edge();
    const Point& a = e->source()->point();
    const Point& b = e->target()->point();
    Point m((a.x() + b.x()) / Gmpq(2), (a.y() + b.y()) / Gmpq(2));
    Cv c1, c2;
    arr.get_traits()->split(e->curve(), m, c1, c2);
    arr.split_edge(e, c1, c2);
  }
  void remove() {
    if (arr.number_of_edges() == 0) return;
    arr.remove_edge(random_edge());
  }
  // Merges the two edges at the first vertex of degree 2 whose curves allow it.
  void merge() {
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (v->is_isolated() || v->degree() != 2) continue;
      Arr::Halfedge* h1 = v->halfedge();
      Arr::Halfedge* h2 = h1->next()->twin();
      if (h1->twin() == h2 || !arr.get_traits()->are_mergeable(h1->curve(), h2->curve())) continue;
      Cv m;
      arr.get_traits()->merge(h1->curve(), h2->curve(), m);
      arr.merge_edge(Arr::Halfedge_handle(h1), Arr::Halfedge_handle(h2), m);
      return;
    }
  }
};

}  // namespace test
}  // namespace Ruvex

#endif
