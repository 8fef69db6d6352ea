// Random edit scripts on arrangements with history with the trapezoid strategy attached: overlapping
// insertions, removals, re-insertion one by one and by range, splits and merges, checked after every step.
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/pl_helpers.h>
#include <support/td_checker.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Ruvex::Gmpq;
using Ruvex::Gmpz;
using Ruvex::Object;

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_polyline_traits_2<Seg_traits> Poly_traits;
typedef Seg_traits::Point_2 Point;

using Ruvex::test::H;
using Ruvex::test::P;

Point mid(const Point& a, const Point& b) { return Point((a.x() + b.x()) / Gmpq(2), (a.y() + b.y()) / Gmpq(2)); }

// The two families: how to draw a curve on the grid, and how to draw one over an edge's points.
struct Segments {
  typedef Ruvex::Arrangement_with_history_2<Seg_traits> Arr;
  typedef Seg_traits::Curve_2 Curve;
  static Curve make(const std::vector<Point>& pts) { return Curve(pts.front(), pts.back()); }
  static std::vector<Point> points(const Arr::X_monotone_curve_2& cv) { return {cv.source(), cv.target()}; }
};
struct Polylines {
  typedef Ruvex::Arrangement_with_history_2<Poly_traits> Arr;
  typedef Poly_traits::Curve_2 Curve;
  static Curve make(const std::vector<Point>& pts) { return Curve(pts.begin(), pts.end()); }
  static std::vector<Point> points(const Arr::X_monotone_curve_2& cv) { return std::vector<Point>(cv.begin(), cv.end()); }
};

// A source of 15-bit draws from its own engine, so a script repeats under one seed.
Ruvex::Td_random seeded(unsigned seed) {
  auto gen = std::make_shared<std::mt19937>(seed);
  return Ruvex::Td_random([gen] { return unsigned((*gen)() & 0x7fff); });
}

template <class Family>
struct Script {
  typedef typename Family::Arr Arr;
  typedef typename Family::Curve Curve;
  typedef Ruvex::Arr_trapezoid_ric_point_location<Arr> Strategy;

  Arr arr;
  Strategy pl;
  std::mt19937 rng;
  int grid;
  std::vector<Curve> removed;  // waiting to come back
  std::string log;             // the steps so far, for the failure message

  Script(unsigned seed, int g, const Ruvex::Td_random& source) : pl(arr, source), rng(seed), grid(g) {}

  long coord() { return long(rng() % (grid + 1)); }
  Point grid_point() { return P(coord(), coord()); }
  typename Arr::Halfedge_handle random_edge() {
    std::size_t k = rng() % arr.number_of_edges();
    auto e = arr.edges_begin();
    while (k--) ++e;
    return typename Arr::Halfedge_handle(e.ptr());
  }

  void insert(const Curve& c) {
    log += "i ";
    Ruvex::insert_curve(arr, c);
  }
  // A fresh curve of 2 to 4 points, now and then through existing vertices or vertical.
  void insert_new() {
    std::vector<Point> pts;
    const int n = 2 + int(rng() % 3);
    while (int(pts.size()) < n) {
      Point q = grid_point();
      if (arr.number_of_vertices() && rng() % 3 == 0) {
        std::size_t k = rng() % arr.number_of_vertices();
        auto v = arr.vertices_begin();
        while (k--) ++v;
        q = v->point();
      }
      if (!pts.empty() && rng() % 5 == 0) q = Point(pts.back().x(), q.y());
      if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
    }
    insert(Family::make(pts));
  }
  // A curve over a whole edge: the same points with a vertex added (a replacement of the edge's curve),
  // reversed, or running on past either end.
  void insert_overlap() {
    if (!arr.number_of_edges()) return insert_new();
    std::vector<Point> pts = Family::points(random_edge()->curve());
    switch (rng() % 4) {
      case 0: pts.insert(pts.begin() + 1, mid(pts[0], pts[1])); break;
      case 1: std::reverse(pts.begin(), pts.end()); break;
      case 2: pts.push_back(Point(2 * pts.back().x() - pts[pts.size() - 2].x(), 2 * pts.back().y() - pts[pts.size() - 2].y())); break;
      default: pts.insert(pts.begin(), Point(2 * pts[0].x() - pts[1].x(), 2 * pts[0].y() - pts[1].y())); break;
    }
    insert(Family::make(pts));
  }
  void remove_curve() {
    if (!arr.number_of_curves()) return;
    std::size_t k = rng() % arr.number_of_curves();
    auto c = arr.curves_begin();
    while (k--) ++c;
    removed.push_back(c->curve());
    log += "r ";
    arr._remove_curve(c);
  }
  void remove_edge() {
    if (!arr.number_of_edges()) return;
    log += "e ";
    arr.remove_edge(random_edge(), rng() % 2 == 0, rng() % 2 == 0);
  }
  void reinsert_one() {
    if (removed.empty()) return;
    const Curve c = removed.back();
    removed.pop_back();
    insert(c);
  }
  void reinsert_all() {
    if (removed.empty()) return;
    log += "R ";
    arr.insert(removed.begin(), removed.end());
    removed.clear();
  }
  void split() {
    if (!arr.number_of_edges()) return;
    typename Arr::Halfedge_handle e = random_edge();
    const std::vector<Point> pts = Family::points(e->curve());
    log += "s ";
    arr.split_edge(e, mid(pts[0], pts[1]));
  }
  void merge() {
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (v->is_isolated() || v->degree() != 2) continue;
      typename Arr::Halfedge_handle h1(v->halfedge()), h2(v->halfedge()->next()->twin());
      if (!arr.are_mergeable(h1, h2)) continue;
      log += "m ";
      arr.merge_edge(h1, h2);
      return;
    }
  }
  void step() {
    switch (rng() % 12) {
      case 0: case 1: case 2: insert_new(); break;
      case 3: case 4: insert_overlap(); break;
      case 5: case 6: remove_curve(); break;
      case 7: remove_edge(); break;
      case 8: reinsert_one(); break;
      case 9: reinsert_all(); break;
      case 10: split(); break;
      default: merge(); break;
    }
  }
};

// Scripts over many seeds of the strategy's random source; with zero thresholds every change
// rebuilds first, so the rebuilt map is followed through the same changes.
template <class Family>
void run_scripts(unsigned seeds, int steps) {
  Ruvex::testing::Validity_options straight_only;
  straight_only.check_orientation = false;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    const bool eager = seed % 5 == 0;
    Script<Family> s(seed, 3 + int(seed % 4), eager ? td_test::fixed_draws(0) : seeded(seed));
    if (eager) {
      s.pl.decomposition().set_depth_threshold(0);
      s.pl.decomposition().set_size_threshold(0);
    }
    for (int k = 0; k < steps; ++k) {
      s.step();
      ASSERT_EQ(Ruvex::testing::arrangement_validity_error(s.arr, straight_only), "") << "seed " << seed << ": " << s.log;
      ASSERT_TRUE(td_test::agrees_with_naive(s.arr, s.pl, 0, s.grid)) << "seed " << seed << ": " << s.log;
    }
  }
}

TEST(TrapezoidEditScripts, Segments) { run_scripts<Segments>(60, 30); }

TEST(TrapezoidEditScripts, Polylines) { run_scripts<Polylines>(60, 30); }

// Files of segments of one of five kinds: a small grid with overlaps, duplicates and points; a star;
// T-junctions; collinear overlapping runs; the small grid at 2^60.
std::vector<Segments::Curve> segment_file(unsigned k, std::mt19937& rng, Gmpq& scale) {
  typedef Segments::Curve S;
  std::vector<S> out;
  scale = Gmpq(1);
  const int n = 5 + int(rng() % 8);
  switch (k % 5) {
    case 1:  // a star: every segment through the centre, some ending there
      for (int i = 0; i < n; ++i) {
        const long dx = long(rng() % 5) - 2, dy = long(rng() % 5) - 2;
        if (dx || dy) out.push_back(i % 2 ? S(P(3 - dx, 3 - dy), P(3 + dx, 3 + dy)) : S(P(3, 3), P(3 + dx, 3 + dy)));
      }
      break;
    case 2:  // T-junctions: each segment starts inside an earlier one
      out.push_back(S(P(0, 2), P(6, 2)));
      for (int i = 1; i < n; ++i) {
        const S& o = out[rng() % out.size()];
        const Point m = mid(o.source(), o.target());
        out.push_back(S(m, P(long(rng() % 7), long(rng() % 7))));
      }
      break;
    case 3:  // collinear runs on a few lines
      for (int i = 0; i < n; ++i) {
        const long a = long(rng() % 7), b = long(rng() % 7), c = long(rng() % 3);
        out.push_back(i % 2 ? S(P(a, c), P(b, c)) : S(P(a, a), P(b, b)));
      }
      break;
    default: {
      Ruvex::test::Degenerate_mix mix;
      mix.grid = 5;
      for (const S& s : Ruvex::test::degenerate_segments(rng, n, mix)) out.push_back(s);
      if (k % 5 == 4) {
        scale = Gmpq(long(1) << 60);
        for (S& s : out)
          s = S(Point(s.source().x() * scale, s.source().y() * scale), Point(s.target().x() * scale, s.target().y() * scale));
      }
    }
  }
  return out;
}

// Insert a file (one by one or by range), remove every third curve with history, then put them back
// by range insertion; every step checked, over many seeds of the random source.
TEST(TrapezoidEditScripts, SegmentFilesRemovedAndRangeReinserted) {
  for (unsigned k = 0; k < 210; ++k) {
    std::mt19937 rng(k);
    Gmpq scale;
    const std::vector<Segments::Curve> file = segment_file(k, rng, scale);
    Segments::Arr arr;
    Ruvex::Arr_trapezoid_ric_point_location<Segments::Arr> pl(arr, seeded(k));
    if (k % 2)
      arr.insert(file.begin(), file.end());
    else
      for (const auto& c : file) Ruvex::insert_curve(arr, c);
    ASSERT_TRUE(td_test::agrees_with_naive(arr, pl, 0, 7, scale)) << "file " << k << " inserted";
    std::vector<Segments::Curve> removed;
    std::vector<Segments::Arr::Curve_handle> doomed;
    int i = 0;
    for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c, ++i)
      if (i % 3 == 0) doomed.push_back(c);
    for (auto c : doomed) {
      removed.push_back(c->curve());
      arr._remove_curve(c);
      ASSERT_TRUE(td_test::agrees_with_naive(arr, pl, 0, 7, scale)) << "file " << k << " removal";
    }
    arr.insert(removed.begin(), removed.end());
    ASSERT_TRUE(td_test::agrees_with_naive(arr, pl, 0, 7, scale)) << "file " << k << " put back";
  }
}

// Polylines that overlap, double back and share points, inserted one by one with the strategy attached.
TEST(TrapezoidEditScripts, OverlappingPolylineFilesInsertedOneByOne) {
  for (unsigned k = 0; k < 102; ++k) {
    std::mt19937 rng(k);
    std::vector<Polylines::Curve> file = Ruvex::test::degenerate_polylines(rng, 4 + int(k % 5), 5, 4);
    // and copies of earlier ones with a vertex added on a segment, which overlap them exactly
    for (std::size_t j = 0; j + 1 < file.size(); j += 2) {
      std::vector<Point> pts(file[j].begin(), file[j].end());
      if (pts.size() >= 2 && !(pts[0] == pts[1])) pts.insert(pts.begin() + 1, mid(pts[0], pts[1]));
      file.push_back(Polylines::make(pts));
    }
    Polylines::Arr arr;
    Ruvex::Arr_trapezoid_ric_point_location<Polylines::Arr> pl(arr, seeded(k));
    for (const auto& c : file) {
      Ruvex::insert_curve(arr, c);
      ASSERT_TRUE(td_test::agrees_with_naive(arr, pl, 0, 4)) << "file " << k;
    }
  }
}

}  // namespace
