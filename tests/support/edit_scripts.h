// Random edit scripts: edge edits on a segment arrangement with curve data (insertions, splits, merges,
// removals), and whole-curve scripts on an arrangement with history checked against a fresh build
// (up to the splits that removals leave).
#ifndef RUVEX_TESTS_SUPPORT_EDIT_SCRIPTS_H
#define RUVEX_TESTS_SUPPORT_EDIT_SCRIPTS_H

#include <cstddef>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/history/Segment_arrangements.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_canonical.h>
#include <support/generators.h>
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

// ---- Whole curves on an arrangement with history ----

// Inserts (one by one or by range), removes and re-inserts the curves of a fixed list, by a script
// text such as "i0 i1 i2 r0 R0,2": iK inserts curve K alone, rK removes it, RK,L,... inserts those by
// one range insertion. log holds the steps done so far, to name a failure.
template <class Arr>
struct Curve_script {
  typedef typename Arr::Curve_2 Curve;
  typedef typename Arr::Curve_handle Curve_handle;

  Arr& arr;
  std::vector<Curve> curves;
  std::vector<bool> present;
  std::vector<Curve_handle> handles;
  std::string log;

  Curve_script(Arr& a, const std::vector<Curve>& c)
      : arr(a), curves(c), present(c.size(), false), handles(c.size()) {}

  void insert(std::size_t k) {
    handles[k] = insert_curve(arr, curves[k]);
    present[k] = true;
    log += " i" + std::to_string(k);
  }
  void remove(std::size_t k) {
    arr._remove_curve(handles[k]);
    present[k] = false;
    log += " r" + std::to_string(k);
  }
  // The new records are the last ones of the curve list, in range order.
  void insert_range(const std::vector<std::size_t>& ks) {
    std::vector<Curve> range;
    for (std::size_t k : ks) range.push_back(curves[k]);
    arr.insert(range.begin(), range.end());
    auto rec = arr.curves_end();
    for (std::size_t j = ks.size(); j-- > 0;) {
      --rec;
      handles[ks[j]] = rec;
      present[ks[j]] = true;
    }
    log += " R";
    for (std::size_t j = 0; j < ks.size(); ++j) log += (j ? "," : "") + std::to_string(ks[j]);
  }

  // Runs a script text; check() is called after every step and stops the run when it returns false.
  template <class Check>
  bool run(const std::string& script, Check check) {
    std::istringstream in(script);
    std::string op;
    while (in >> op) {
      std::vector<std::size_t> ks;
      std::istringstream args(op.substr(1));
      for (std::string k; std::getline(args, k, ',');) ks.push_back(std::stoul(k));
      if (op[0] == 'i') insert(ks.at(0));
      else if (op[0] == 'r') remove(ks.at(0));
      else insert_range(ks);
      if (!check()) return false;
    }
    return true;
  }

  std::vector<Curve> present_curves() const {
    std::vector<Curve> r;
    for (std::size_t k = 0; k < curves.size(); ++k)
      if (present[k]) r.push_back(curves[k]);
    return r;
  }

  // The canonical text of a fresh build of the curves present, and of the arrangement itself, both
  // up to the vertices between two edges of the same curves (removals merge nothing).
  std::string fresh_build_text() const {
    Arr fresh;
    for (const Curve& c : present_curves()) insert_curve(fresh, c);
    return Ruvex::testing::canonical_form_up_to_splits(fresh).text();
  }
  std::string text() const { return Ruvex::testing::canonical_form_up_to_splits(arr).text(); }
};

// Scripts over n curves: all in one by one, every third one out, those back by one range; the
// same starting from a range insertion; and a random mix of all three kinds of step.
inline std::string remove_every_third_script(std::size_t n, bool start_by_range) {
  std::string s, back = " R";
  if (start_by_range) s = "R";
  for (std::size_t k = 0; k < n; ++k)
    s += start_by_range ? (k ? "," : "") + std::to_string(k) : " i" + std::to_string(k);
  for (std::size_t k = 0; k < n; k += 3) {
    s += " r" + std::to_string(k);
    back += (k ? "," : "") + std::to_string(k);
  }
  return n ? s + back : s;
}

inline std::string random_curve_script(std::mt19937& rng, std::size_t n, int steps) {
  std::vector<bool> in(n, false);
  std::string s;
  for (int step = 0; step < steps; ++step) {
    std::vector<std::size_t> ins, outs;
    for (std::size_t k = 0; k < n; ++k) (in[k] ? ins : outs).push_back(k);
    const unsigned kind = rng() % 6;
    if (!ins.empty() && (kind < 2 || outs.empty())) {
      const std::size_t k = ins[rng() % ins.size()];
      s += " r" + std::to_string(k);
      in[k] = false;
    } else if (kind == 2 && outs.size() > 1) {
      std::string r;
      for (std::size_t k : outs)
        if (rng() % 2) {
          r += (r.empty() ? "" : ",") + std::to_string(k);
          in[k] = true;
        }
      if (!r.empty()) s += " R" + r;
    } else if (!outs.empty()) {
      const std::size_t k = outs[rng() % outs.size()];
      s += " i" + std::to_string(k);
      in[k] = true;
    }
  }
  return s;
}

// Segments that meet on purpose: the degenerate mix (shared ends, verticals, horizontals, overlaps,
// duplicates, points) with stars through one centre and T-junctions at midpoints of earlier segments,
// all coordinates multiplied by scale.
inline std::vector<Gen_segment> edit_segments(std::mt19937& rng, int n, int grid, const Gmpq& scale) {
  Degenerate_mix mix;
  mix.grid = grid;
  std::vector<Gen_segment> out = degenerate_segments(rng, n - n / 3, mix);
  const Gen_point centre = random_point(rng, 0, grid);
  while (static_cast<int>(out.size()) < n) {
    const Gen_segment& s = out[uniform_int(rng, 0, static_cast<int>(out.size()) - 1)];
    if (uniform_int(rng, 0, 1) == 0 || s.is_degenerate()) {
      const Gen_point q = random_point(rng, 0, grid);
      if (!(q == centre)) out.push_back(Gen_segment(centre, q));
    } else {
      const Gen_point m((s.source().x() + s.target().x()) / Gmpq(2), (s.source().y() + s.target().y()) / Gmpq(2));
      const Gen_point q = random_point(rng, 0, grid);
      if (!(q == m)) out.push_back(Gen_segment(m, q));
    }
  }
  for (Gen_segment& s : out)
    s = Gen_segment(Gen_point(s.source().x() * scale, s.source().y() * scale),
                    Gen_point(s.target().x() * scale, s.target().y() * scale));
  return out;
}

// Polylines with repeated points, vertical runs and turns, points shared with earlier ones, some
// that double back along themselves, and ones of a single distinct point.
inline std::vector<Gen_polyline> edit_polylines(std::mt19937& rng, int n, int grid) {
  std::vector<Gen_polyline> out = degenerate_polylines(rng, n - n / 4, 6, grid);
  while (static_cast<int>(out.size()) < n) {
    const Gen_point a = random_point(rng, 0, grid), b = random_point(rng, 0, grid);
    std::vector<Gen_point> pts = {a, b};
    if (uniform_int(rng, 0, 3) == 0) {
      pts = {a};  // a single point, or the same point twice
      if (uniform_int(rng, 0, 1)) pts.push_back(a);
    } else {
      pts.push_back(Gen_point((a.x() + b.x()) / Gmpq(2), (a.y() + b.y()) / Gmpq(2)));  // back half way
      if (uniform_int(rng, 0, 1)) pts.push_back(random_point(rng, 0, grid));
    }
    out.push_back(Gen_polyline(pts.begin(), pts.end()));
  }
  return out;
}

// A point inside an edge's curve: the middle of its first segment.
inline Pl_point point_inside(const Arr_segment_2& s) {
  return Pl_point((s.source().x() + s.target().x()) / Gmpq(2), (s.source().y() + s.target().y()) / Gmpq(2));
}
template <class Segment_traits>
Pl_point point_inside(const _X_monotone_polyline_2<Segment_traits>& cv) {
  return point_inside(cv[0]);
}

// Queries that reach the degenerate spots: every vertex and points straight above and below it,
// a point inside every edge and one just above it, and a sample of the half-integer grid
// [-1, grid + 1] (times scale).
template <class Arr>
std::vector<Pl_point> edit_queries(const Arr& arr, std::mt19937& rng, int grid, const Gmpq& scale, int sample) {
  std::vector<Pl_point> q;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    const Pl_point& p = v->point();
    q.push_back(p);
    for (const Gmpq& d : {Gmpq(1) / Gmpq(2), Gmpq(1) / Gmpq(5)}) {
      q.push_back(Pl_point(p.x(), p.y() + d * scale));
      q.push_back(Pl_point(p.x(), p.y() - d * scale));
    }
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const Pl_point m = point_inside(e->curve());
    q.push_back(m);
    q.push_back(Pl_point(m.x(), m.y() + scale / Gmpq(3)));
  }
  for (int k = 0; k < sample; ++k) {
    const Pl_point h = H(long(rng() % unsigned(2 * grid + 5)) - 2, long(rng() % unsigned(2 * grid + 5)) - 2);
    q.push_back(Pl_point(h.x() * scale, h.y() * scale));
  }
  return q;
}

}  // namespace test
}  // namespace Ruvex

#endif
