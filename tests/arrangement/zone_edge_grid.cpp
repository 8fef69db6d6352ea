// Zone walks that read edges through the arrangement's edge grid: the same arrangements as the sweep
// and as walks that read whole boundary cycles, and far fewer halfedges read across big components.
#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arrangement_with_history_2<Seg_traits> Hist_arr;
typedef Ruvex::Arrangement_2<Seg_traits> Plain_arr;
typedef Seg_traits::Curve_2 Segment;
typedef Seg_traits::Point_2 Point;

Point P(long x, long y) { return Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }
Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

// Sets when walks build the grid, and how full its cells may grow, for the scope's duration.
class Grid_policy_scope {
  typedef Ruvex::detail::Zone_grid_policy Policy;

public:
  Grid_policy_scope(std::size_t min_read, double per_halfedge, std::size_t min_entries = Policy::min_entries)
      : old_min(Policy::min_read), old_per(Policy::per_halfedge), old_entries(Policy::min_entries) {
    Policy::min_read = min_read;
    Policy::per_halfedge = per_halfedge;
    Policy::min_entries = min_entries;
  }
  ~Grid_policy_scope() {
    Policy::min_read = old_min;
    Policy::per_halfedge = old_per;
    Policy::min_entries = old_entries;
  }
  static Grid_policy_scope always() { return Grid_policy_scope(0, 0.0); }
  static Grid_policy_scope never() { return Grid_policy_scope(std::numeric_limits<std::size_t>::max(), 0.0); }

private:
  std::size_t old_min;
  double old_per;
  std::size_t old_entries;
};

struct Input {
  const char* name;
  std::vector<Segment> base;    // swept first
  std::vector<Segment> longs;   // then inserted one by one
};

// A dense cluster of short segments (big connected components) with long segments across it:
// random ones, one along a line that holds short edges, a vertical and a nearly vertical one, one
// from vertex to vertex, one ending inside the cluster, a repeated one and a point.
Input cluster() {
  Input in{"cluster", {}, {}};
  std::mt19937 rng(515);
  std::uniform_int_distribution<long> pos(0, 1000), off(-40, 40);
  while (in.base.size() < 500) {
    const long x = pos(rng), y = pos(rng), dx = off(rng), dy = off(rng);
    if (dx != 0 || dy != 0) in.base.push_back(S(x, y, x + dx, y + dy));
  }
  for (long x = 100; x < 900; x += 120) in.base.push_back(S(x, 500, x + 50, 500));
  for (int i = 0; i < 6; ++i) in.longs.push_back(S(pos(rng) - 100, pos(rng) - 100, pos(rng) + 100, pos(rng) + 100));
  in.longs.push_back(S(-50, 500, 1050, 500));
  in.longs.push_back(S(300, -50, 300, 1050));
  const long big = 1000000000000000L;
  in.longs.push_back(Segment(P(610, -50), Point(Ruvex::Gmpq(610) + Ruvex::Gmpq(1) / Ruvex::Gmpq(big), Ruvex::Gmpq(1050))));
  const Segment& a = in.base[3];
  const Segment& b = in.base[77];
  in.longs.push_back(Segment(a.source(), b.target()));
  in.longs.push_back(S(-50, -30, 480, 470));
  in.longs.push_back(in.longs[0]);
  in.longs.push_back(S(333, 444, 333, 444));
  in.longs.push_back(S(1050, 990, -50, 10));
  return in;
}

// A lattice of unit-step edges (one component of small faces) with diagonals through its vertices,
// lines along its edges, and segments that end at a vertex, inside an edge and inside a face.
Input lattice() {
  Input in{"lattice", {}, {}};
  const long n = 24, d = 10;
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j < n; ++j) {
      in.base.push_back(S(j * d, i * d, (j + 1) * d, i * d));
      in.base.push_back(S(i * d, j * d, i * d, (j + 1) * d));
    }
  in.longs = {S(-5, -5, 245, 245), S(-5, 245, 245, -5), S(50, -20, 50, 260), S(-20, 130, 260, 130),
              S(-7, 13, 251, 91),  S(-30, 3, 120, 120),  S(95, 5, 255, 166),  S(125, 135, 125, 135),
              S(0, 0, 240, 0)};
  return in;
}

// One component whose outer boundary holds every edge: a spine with teeth, crossed by segments
// that close a face at every tooth they pass.
Input comb() {
  Input in{"comb", {}, {}};
  const long teeth = 150;
  for (long i = 0; i < teeth; ++i) {
    in.base.push_back(S(2 * i, 0, 2 * i + 2, 0));
    in.base.push_back(S(2 * i + 1, 0, 2 * i + 1, -20 - (i % 3)));
  }
  in.longs = {S(-1, -5, 2 * teeth + 1, -5), S(-1, -21, 2 * teeth + 1, -19), S(3, -30, 2 * teeth - 3, 10),
              S(-1, -10, 2 * teeth + 1, -10)};
  return in;
}

// The sides of the box from (x0, y0) to (x1, y1), in edges of length step.
void add_box(std::vector<Segment>& out, long x0, long y0, long x1, long y1, long step) {
  for (long x = x0; x < x1; x += step) {
    out.push_back(S(x, y0, x + step, y0));
    out.push_back(S(x, y1, x + step, y1));
  }
  for (long y = y0; y < y1; y += step) {
    out.push_back(S(x0, y, x0, y + step));
    out.push_back(S(x1, y, x1, y + step));
  }
}

// Boxes of many edges nested in one another with small triangles in every face (each a hole that
// touches nothing, its corners at the x of boundary vertices), a vertical wall hanging from a box's
// top; long segments split the faces, through hole corners, along and across vertical sides, from
// corner to corner.
Input nest() {
  Input in{"nest", {}, {}};
  add_box(in.base, 0, 0, 1200, 1200, 10);
  add_box(in.base, 300, 300, 900, 900, 20);
  add_box(in.base, 500, 500, 700, 700, 10);
  for (long x = 40; x < 1160; x += 60)
    for (long y = 40; y < 1160; y += 60) {
      const bool on_side = (x + 10 >= 300 && x <= 900 && (y + 8 >= 300 && y <= 300)) ||
                           (x + 10 >= 300 && x <= 900 && (y + 8 >= 900 && y <= 900)) ||
                           (y + 8 >= 300 && y <= 900 && (x + 10 >= 300 && x <= 300)) ||
                           (y + 8 >= 300 && y <= 900 && (x + 10 >= 900 && x <= 900));
      if (on_side) continue;
      in.base.push_back(S(x, y, x + 10, y));
      in.base.push_back(S(x + 10, y, x + 5, y + 8));
      in.base.push_back(S(x + 5, y + 8, x, y));
    }
  in.base.push_back(S(600, 1200, 600, 1000));
  in.longs = {S(-10, 601, 1210, 601), S(-10, 40, 1210, 40),    S(-5, -5, 1205, 1205), S(605, -10, 605, 1210),
              S(0, 0, 1200, 1200),    S(300, -10, 300, 1210),  S(-10, 1190, 1210, 10), S(45, 48, 1110, 1108),
              S(600, 1100, 620, 1210), S(450, 10, 450, 1190)};
  return in;
}

// The nested boxes with isolated points in their faces, and long segments that start on a box's
// corner, inside a box's side, in a face with holes, on an isolated point, inside a triangle below its
// apex; vertical ones from directly below a corner, below a wall's foot (then along it), below a
// triangle's corner, between holes and through an isolated point.
Input starts() {
  Input in = nest();
  in.name = "starts";
  for (long x = 155; x < 1160; x += 240)
    for (long y = 157; y < 1160; y += 300) in.base.push_back(S(x, y, x, y));
  in.base.push_back(S(615, 1100, 615, 1100));
  in.longs = {S(-20, -20, 1230, 1250),  S(300, 300, 1210, 650),  S(305, 300, 1100, 1150), S(150, 150, 1150, 1130),
              S(155, 157, 700, -10),    S(300, 299, 300, 1210),  S(600, 999, 600, 1150),  S(45, 47, 1000, 47),
              S(40, 39, 40, 1000),      S(455, 455, 455, 1190),  S(155, 20, 155, 1190),   S(615, 1000, 615, 1190),
              S(395, 757, 1100, 757),   S(635, 1099, 1000, 20)};
  return in;
}

// A comb of deep pockets with small triangles and isolated points strewn over it, crossed by slanted
// segments: each new face's box holds points and holes that lie outside the face, below its slant.
Input pockets() {
  Input in{"pockets", {}, {}};
  const long teeth = 12;
  for (long i = 0; i < teeth; ++i) {
    in.base.push_back(S(100 * i, 0, 100 * i + 100, 0));
    in.base.push_back(S(100 * i + 50, 0, 100 * i + 50, -600));
  }
  std::mt19937 rng(2027);
  std::uniform_int_distribution<long> px(0, 1200), py(-650, -10);
  for (int i = 0; i < 150; ++i) {
    const long x = px(rng), y = py(rng);
    in.base.push_back(S(x, y, x + 6, y));
    in.base.push_back(S(x + 6, y, x + 3, y + 5));
    in.base.push_back(S(x + 3, y + 5, x, y));
  }
  for (int i = 0; i < 80; ++i) {
    const long x = px(rng), y = py(rng);
    in.base.push_back(S(x, y, x, y));
  }
  in.longs = {S(-10, -50, 1210, -400), S(-10, -500, 1210, -100), S(-10, -300, 1210, -310), S(30, -620, 1180, -20),
              S(620, -700, 620, 50)};
  return in;
}

// Long edges side by side, each in a cell of every column.
Input parallel() {
  Input in{"parallel", {}, {}};
  for (long i = 0; i < 300; ++i) in.base.push_back(S(0, 2 * i, 1000000, 2 * i + (i % 2)));
  in.longs = {S(500000, -1, 500001, 601), S(-1, 7, 1000001, 7)};
  return in;
}

struct No_strategy {
  explicit No_strategy(Hist_arr&) {}
};

std::string swept(const Input& in) {
  Hist_arr arr;
  std::vector<Segment> all = in.base;
  all.insert(all.end(), in.longs.begin(), in.longs.end());
  arr.insert(all.begin(), all.end());
  return Ruvex::testing::canonical_form(arr).text();
}

template <class Strategy>
std::string inserted(const Input& in, bool& used_grid) {
  Hist_arr arr;
  arr.insert(in.base.begin(), in.base.end());
  Strategy pl(arr);
  for (const Segment& s : in.longs) {
    Ruvex::insert_curve(arr, s);
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << in.name;
  }
  typedef Hist_arr::Base_arrangement_2 Base;
  Base& base = arr;
  const Ruvex::detail::Edge_grid<Base>* grid = base._kept_edge_grid().get();
  used_grid = grid && grid->follows(base);
  return Ruvex::testing::canonical_form(arr).text();
}

// Kept when the cells may hold that many entries; otherwise refused, and the walks read cycles.
TEST(ZoneEdgeGrid, ManyLongEdgesSideBySideAreReadWithOrWithoutAGrid) {
  const Input in = parallel();
  const std::string expected = swept(in);
  for (std::size_t min_entries : {std::size_t(1) << 24, std::size_t(1000), std::size_t(40000)}) {
    Grid_policy_scope p(0, 0.0, min_entries);
    bool used = false;
    EXPECT_EQ(expected, inserted<No_strategy>(in, used)) << min_entries;
    EXPECT_EQ(min_entries > 1000000, used) << min_entries;
  }
}

template <class Strategy>
void expect_as_swept(const char* strategy) {
  for (const Input& in : {cluster(), lattice(), comb(), nest(), starts(), pockets()}) {
    SCOPED_TRACE(std::string(in.name) + " with " + strategy);
    const std::string expected = swept(in);
    bool used = false;
    {
      Grid_policy_scope p = Grid_policy_scope::always();
      EXPECT_EQ(expected, inserted<Strategy>(in, used)) << "through the grid";
      EXPECT_TRUE(used);
    }
    {
      Grid_policy_scope p = Grid_policy_scope::never();
      EXPECT_EQ(expected, inserted<Strategy>(in, used)) << "reading whole cycles";
      EXPECT_FALSE(used);
    }
  }
}

}  // namespace

TEST(ZoneEdgeGrid, InsertionMatchesTheSweepWithNoStrategy) { expect_as_swept<No_strategy>("none"); }
TEST(ZoneEdgeGrid, InsertionMatchesTheSweepWithTheNaiveStrategy) {
  expect_as_swept<Ruvex::Arr_naive_point_location<Hist_arr>>("naive");
}
TEST(ZoneEdgeGrid, InsertionMatchesTheSweepWithTheWalkStrategy) {
  expect_as_swept<Ruvex::Arr_walk_along_line_point_location<Hist_arr>>("walk");
}
TEST(ZoneEdgeGrid, InsertionMatchesTheSweepWithTheTrapezoidStrategy) {
  expect_as_swept<Ruvex::Arr_trapezoid_ric_point_location<Hist_arr>>("trapezoid");
}
TEST(ZoneEdgeGrid, InsertionMatchesTheSweepWithTheLandmarksStrategy) {
  expect_as_swept<Ruvex::Arr_landmarks_point_location<Hist_arr>>("landmarks");
}

namespace {

// Edges by their ends, faces and isolated vertices: what two runs of one edit script must share.
std::string summary(const Plain_arr& arr) {
  std::vector<std::string> edges;
  for (auto it = arr.edges_begin(); it != arr.edges_end(); ++it) {
    std::ostringstream os;
    const Point& a = it->source()->point();
    const Point& b = it->target()->point();
    if (Ruvex::Cartesian<Ruvex::Gmpq>::compare_xy(a, b) == Ruvex::SMALLER)
      os << a << " " << b;
    else
      os << b << " " << a;
    edges.push_back(os.str());
  }
  std::sort(edges.begin(), edges.end());
  std::ostringstream os;
  os << "V " << arr.number_of_vertices() << " F " << arr.number_of_faces() << " iso "
     << arr.number_of_isolated_vertices() << "\n";
  for (const std::string& e : edges) os << e << "\n";
  return os.str();
}

// Random long and short segments in rounds, with random edges removed between the rounds (each
// removal leaves the kept grid dead until a walk builds it again); the summary after every round.
std::vector<std::string> edit_script(unsigned seed) {
  Plain_arr arr;
  Ruvex::Arr_trapezoid_ric_point_location<Plain_arr> pl(arr);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> pos(0, 400), off(-25, 25);
  std::vector<std::string> out;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 150; ++i) {
      const long x = pos(rng), y = pos(rng);
      Ruvex::insert_curve(arr, S(x, y, x + off(rng), y + off(rng)), pl);
    }
    for (int i = 0; i < 4; ++i) Ruvex::insert_curve(arr, S(pos(rng) - 50, pos(rng), pos(rng) + 50, pos(rng)), pl);
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << "round " << round;
    out.push_back(summary(arr));
    for (int i = 0; i < 40 && arr.number_of_edges() > 0; ++i) {
      std::size_t k = rng() % arr.number_of_halfedges();
      auto it = arr.halfedges_begin();
      while (k--) ++it;
      arr.remove_edge(it);
    }
  }
  return out;
}

}  // namespace

TEST(ZoneEdgeGrid, RemovalsBetweenInsertionsGiveWhatReadingCyclesGives) {
  for (unsigned seed : {3u, 17u}) {
    std::vector<std::string> with_grid, without;
    {
      Grid_policy_scope p = Grid_policy_scope::always();
      with_grid = edit_script(seed);
    }
    {
      Grid_policy_scope p = Grid_policy_scope::never();
      without = edit_script(seed);
    }
    ASSERT_EQ(without.size(), with_grid.size());
    for (std::size_t i = 0; i < without.size(); ++i) EXPECT_EQ(without[i], with_grid[i]) << "seed " << seed << " round " << i;
  }
}

// A long segment across a comb closes a face at every tooth, and the unbounded face keeps the rest of
// the comb on its boundary: reading that boundary at every tooth reads about teeth^2 halfedges.
TEST(ZoneEdgeGrid, CrossingABigComponentReadsAboutWhatItMeets) {
  typedef Ruvex::Arr_zone_insertion_visitor<Plain_arr> Visitor;
  const long teeth = 600;
  Plain_arr arr;
  std::vector<Segment> base;
  for (long i = 0; i < teeth; ++i) {
    base.push_back(S(2 * i, 0, 2 * i + 2, 0));
    base.push_back(S(2 * i + 1, 0, 2 * i + 1, -20));
  }
  for (const Segment& s : base) Ruvex::insert_curve(arr, s);
  const std::size_t halfedges_before = arr.number_of_halfedges();

  Visitor visitor;
  Ruvex::Arr_zone_walker<Plain_arr, Visitor> walker(arr, visitor);
  Ruvex::Arr_walk_along_line_point_location<Plain_arr> pl(arr);
  walker.prepare(Seg_traits::X_monotone_curve_2(P(-1, -5), P(2 * teeth + 1, -5)), pl);
  {
    Ruvex::detail::Global_change_scope<Plain_arr> scope(arr);
    walker.walk();
  }
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  EXPECT_EQ(std::size_t(teeth), arr.number_of_faces());  // a new face between every two teeth
  // What reading the arrangement once to decide on the grid costs, and a few edges per crossing.
  EXPECT_LT(walker.halfedges_scanned(),
            Ruvex::detail::Zone_grid_policy::min_read + 2 * halfedges_before + 40 * std::size_t(teeth));
  EXPECT_TRUE(walker.uses_edge_grid());
}

// A face of long boundary split with many holes in it: which holes move is read from the boundary's
// edges over each hole, not from its whole boundary for every hole.
TEST(ZoneEdgeGrid, SplittingAFaceWithManyHolesReadsTheBoundaryNearEachHole) {
  Hist_arr arr;
  std::vector<Segment> base;
  add_box(base, 0, 0, 2000, 2000, 2);
  std::size_t holes = 0;
  for (long x = 10; x < 1990; x += 40)
    for (long y = 10; y < 1990; y += 40, ++holes) {
      base.push_back(S(x, y, x + 8, y));
      base.push_back(S(x + 8, y, x + 4, y + 6));
      base.push_back(S(x + 4, y + 6, x, y));
    }
  arr.insert(base.begin(), base.end());
  Grid_policy_scope p = Grid_policy_scope::always();
  const std::size_t before = Ruvex::detail::point_in_cycle_reads;
  Ruvex::insert_curve(arr, S(-1, 1001, 2001, 1001));
  const std::size_t read = Ruvex::detail::point_in_cycle_reads - before;
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  std::size_t inner_holes = 0;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f)
    if (!f->is_unbounded()) inner_holes += std::size_t(std::distance(f->holes_begin(), f->holes_end()));
  EXPECT_EQ(holes, inner_holes);
  EXPECT_EQ(std::size_t(3), arr.number_of_faces() - holes);
  // Reading the new face's boundary (about 4000 edges) per hole would be about 2500 * 4000.
  EXPECT_LT(read, 200 * holes);
}

namespace {

// Whether two answers name the same vertex, the same edge (by either halfedge) or the same face.
bool same_feature(const Ruvex::Object& a, const Ruvex::Object& b) {
  Plain_arr::Vertex_const_handle va, vb;
  Plain_arr::Halfedge_const_handle ha, hb;
  Plain_arr::Face_const_handle fa, fb;
  if (assign(va, a)) return assign(vb, b) && va == vb;
  if (assign(ha, a)) return assign(hb, b) && (ha == hb || ha == hb->twin());
  if (assign(fa, a)) return assign(fb, b) && fa == fb;
  return false;
}

std::string describe(const Ruvex::Object& o) {
  Plain_arr::Vertex_const_handle v;
  Plain_arr::Halfedge_const_handle h;
  std::ostringstream os;
  if (assign(v, o))
    os << "vertex " << v->point();
  else if (assign(h, o))
    os << "edge " << h->source()->point() << " " << h->target()->point();
  else
    os << "a face";
  return os.str();
}

}  // namespace

namespace {

// Compares the kept grid's answers with the vertical walk's on every vertex, inside and at the middle
// of every edge, directly below and above every vertex, and at random points; the grid must answer.
template <class Arr>
void expect_grid_locates_as_walk(const Arr& arr) {
  typedef Ruvex::detail::Kept_grid_point_location<Arr> Grid_locator;
  std::vector<Point> queries;
  const Ruvex::Gmpq half = Ruvex::Gmpq(1) / Ruvex::Gmpq(2), third = Ruvex::Gmpq(1) / Ruvex::Gmpq(3);
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    const Point& p = v->point();
    for (const Ruvex::Gmpq& d : {Ruvex::Gmpq(0), half, -half, Ruvex::Gmpq(-3), Ruvex::Gmpq(7)})
      queries.push_back(Point(p.x(), p.y() + d));
    queries.push_back(Point(p.x() + third, p.y() - third));
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const Point& a = e->source()->point();
    const Point& b = e->target()->point();
    queries.push_back(Point((a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
    queries.push_back(Point((a.x() + b.x()) / 2, (a.y() + b.y()) / 2 - third));
  }
  std::mt19937 rng(99);
  std::uniform_int_distribution<long> pos(-100, 1300);
  for (int i = 0; i < 300; ++i) queries.push_back(Point(Ruvex::Gmpq(pos(rng)) + third, Ruvex::Gmpq(pos(rng))));
  const Grid_locator grid_pl(arr);
  const Ruvex::Arr_walk_along_line_point_location<Arr> walk_pl(arr);
  const std::size_t read_before = Grid_locator::edges_read;
  std::size_t wrong = 0;
  for (const Point& q : queries) {
    const Ruvex::Object expected = walk_pl.locate(q);
    const Ruvex::Object got = grid_pl.locate(q);
    if (!same_feature(expected, got) && ++wrong < 5)
      ADD_FAILURE() << "at " << q << ": the walk finds " << describe(expected) << ", the grid " << describe(got);
  }
  EXPECT_EQ(0u, wrong);
  // The grid answered (the walk reads no grid cells).
  EXPECT_GT(Grid_locator::edges_read, read_before);
}

// Sets how many edges the grid's box is first taken from, for the scope's duration.
class Grid_sample_scope {
  typedef Ruvex::detail::Edge_grid<Plain_arr> Grid;

public:
  explicit Grid_sample_scope(std::size_t n) : old(Grid::sampled_edges) { Grid::sampled_edges = n; }
  ~Grid_sample_scope() { Grid::sampled_edges = old; }

private:
  std::size_t old;
};

}  // namespace

// Through the grid's column the start of a curve is found where the vertical walk finds it: on every
// vertex, inside and at the middle of every edge, directly below and above every vertex, and at
// points inside faces with holes and isolated vertices.
TEST(ZoneEdgeGrid, LocatingThroughTheGridAnswersAsTheWalk) {
  for (const Input& in : {starts(), cluster(), lattice(), comb()}) {
    SCOPED_TRACE(in.name);
    Plain_arr arr;
    std::vector<Segment> all = in.base;
    all.insert(all.end(), in.longs.begin(), in.longs.end());
    Ruvex::insert_curves(arr, all.begin(), all.end());
    ASSERT_TRUE(Ruvex::detail::build_kept_edge_grid(arr, Ruvex::Bbox_2()));
    expect_grid_locates_as_walk(arr);
  }
}

// The same once the grid has followed insertions (their edges filed after the build, in cells that
// already hold edges), and when its box was taken from a few edges only, so that many edges lie
// beyond it (filed in the outer cells, or filed again over the whole box).
TEST(ZoneEdgeGrid, LocatingThroughAGridThatFollowedInsertionsOrASampledBoxAnswersAsTheWalk) {
  for (std::size_t sample : {std::size_t(4096), std::size_t(40), std::size_t(2)}) {
    Grid_sample_scope scope(sample);
    for (const Input& in : {starts(), cluster(), comb()}) {
      SCOPED_TRACE(std::string(in.name) + " sampling " + std::to_string(sample));
      Plain_arr arr;
      Ruvex::insert_curves(arr, in.base.begin(), in.base.end());
      ASSERT_TRUE(Ruvex::detail::build_kept_edge_grid(arr, Ruvex::Bbox_2()));
      for (const Segment& s : in.longs) Ruvex::insert_curve(arr, s);
      EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
      ASSERT_TRUE(arr._kept_edge_grid()->follows(arr));
      expect_grid_locates_as_walk(arr);
    }
  }
}

// Building the grid gives every hole its kept box on the way: each encloses the hole's curves and
// counts its halfedges, as reading the cycle gives.
TEST(ZoneEdgeGrid, BuildingTheGridBoxesEveryHole) {
  for (const Input& in : {cluster(), nest(), starts()}) {
    SCOPED_TRACE(in.name);
    Plain_arr arr;
    Ruvex::insert_curves(arr, in.base.begin(), in.base.end());
    ASSERT_TRUE(Ruvex::detail::build_kept_edge_grid(arr, Ruvex::Bbox_2()));
    std::size_t holes = 0;
    for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f)
      for (auto h = f->holes_begin(); h != f->holes_end(); ++h, ++holes) {
        const Plain_arr::Halfedge* h0 = *h;
        Ruvex::Bbox_2 fresh = h0->curve().bbox();
        std::size_t length = 1;
        for (const Plain_arr::Halfedge* g = h0->next(); g != h0; g = g->next(), ++length) fresh += g->curve().bbox();
        const auto* r = h0->hole();
        ASSERT_TRUE(r->box_known) << "hole " << holes;
        EXPECT_TRUE(Ruvex::detail::encloses(r->box.bbox(), fresh)) << "hole " << holes;
        EXPECT_EQ(length, std::size_t(r->box_edges)) << "hole " << holes;
      }
    EXPECT_GT(holes, 3u);
  }
}

// A long segment inserted into an arrangement of many components reads about the edges it meets and
// no more: the grid is there before the first walk, and the start is found through it.
TEST(ZoneEdgeGrid, TheFirstInsertionIntoABigArrangementReadsAboutWhatItMeets) {
  typedef Ruvex::Arr_zone_insertion_visitor<Plain_arr> Visitor;
  std::vector<Segment> base;
  std::mt19937 rng(404);
  std::uniform_int_distribution<long> pos(0, 100000), off(-2000, 2000);
  while (base.size() < 4000) {
    const long x = pos(rng), y = pos(rng), dx = off(rng), dy = off(rng);
    if (dx != 0 || dy != 0) base.push_back(S(x, y, x + dx, y + dy));
  }
  Plain_arr arr;
  Ruvex::insert_curves(arr, base.begin(), base.end());
  const std::size_t halfedges = arr.number_of_halfedges(), edges_before = arr.number_of_edges();
  ASSERT_GT(halfedges, 4 * Ruvex::detail::Zone_grid_policy::min_read);
  Visitor visitor;
  Ruvex::Arr_zone_walker<Plain_arr, Visitor> walker(arr, visitor);
  Ruvex::detail::Kept_grid_point_location<Plain_arr> pl(arr);
  walker.prepare(Seg_traits::X_monotone_curve_2(P(-10, 50017), P(100010, 49999)), pl);
  {
    Ruvex::detail::Global_change_scope<Plain_arr> scope(arr);
    walker.walk();
  }
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  const std::size_t new_edges = arr.number_of_edges() - edges_before;
  EXPECT_GT(new_edges, 50u);
  EXPECT_EQ(0u, pl.halfedges_walked());
  EXPECT_TRUE(walker.uses_edge_grid());
  // Reading the unbounded face's holes before building the grid would be more than all halfedges.
  EXPECT_LT(walker.halfedges_scanned(), std::min(halfedges / 4, 40 * new_edges));
}

namespace {

// Segment traits that count the point-curve comparisons the arrangement's searches make.
struct Counting_traits : Seg_traits {
  static inline std::size_t tests = 0;
  Ruvex::Comparison_result compare_x(const Point& p, const Point& q) const {
    ++tests;
    return Seg_traits::compare_x(p, q);
  }
  Ruvex::Comparison_result compare_y_at_x(const Point& p, const X_monotone_curve_2& c) const {
    ++tests;
    return Seg_traits::compare_y_at_x(p, c);
  }
};
typedef Ruvex::Arrangement_2<Counting_traits> Counting_arr;

}  // namespace

// Points beside a big component, located once the arrangement keeps its grid: each costs about the
// edges of its column, not the component's whole boundary as a walk down from the unbounded face reads.
TEST(ZoneEdgeGrid, LocatingBesideABigComponentReadsItsColumnNotItsBoundary) {
  const long teeth = 600;
  Counting_arr arr;
  std::vector<Segment> base;
  for (long i = 0; i < teeth; ++i) {
    base.push_back(S(2 * i, 0, 2 * i + 2, 0));
    base.push_back(S(2 * i + 1, 0, 2 * i + 1, -20));
  }
  Ruvex::insert_curves(arr, base.begin(), base.end());
  {
    Grid_policy_scope p = Grid_policy_scope::always();
    Ruvex::insert_curve(arr, S(-10, 5, 2 * teeth + 10, 5));  // builds the grid
  }
  ASSERT_NE(nullptr, arr._kept_edge_grid().get());
  struct Case {
    long x2, y2;  // twice the point's coordinates
    std::size_t new_vertices, new_edges, new_isolated;
    const char* where;
  };
  const Case cases[] = {
      {401, -10, 1, 0, 1, "between two teeth"},       {1201, 0, 1, 1, 0, "inside the spine"},
      {800, 0, 0, 0, 0, "on the spine's vertex"},     {1202, -20, 1, 1, 0, "inside a tooth"},
      {1202, -41, 1, 0, 1, "directly below a tooth"}, {1001, 5, 1, 0, 1, "between the comb and the line"},
      {1203, -50, 1, 0, 1, "below the comb"},         {1202, -40, 0, 0, 0, "on a tooth's end"}};
  const std::size_t halfedges = arr.number_of_halfedges();
  for (const Case& c : cases) {
    const Point q(Ruvex::Gmpq(c.x2) / Ruvex::Gmpq(2), Ruvex::Gmpq(c.y2) / Ruvex::Gmpq(2));
    const std::size_t vertices = arr.number_of_vertices(), edges = arr.number_of_edges();
    const std::size_t isolated = arr.number_of_isolated_vertices();
    const std::size_t before = Counting_traits::tests;
    const Counting_arr::Vertex_handle v = Ruvex::insert_point(arr, q);
    const std::size_t tests = Counting_traits::tests - before;
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << c.where;
    EXPECT_TRUE(v->point() == q) << c.where;
    EXPECT_EQ(vertices + c.new_vertices, arr.number_of_vertices()) << c.where;
    EXPECT_EQ(edges + c.new_edges, arr.number_of_edges()) << c.where;
    EXPECT_EQ(isolated + c.new_isolated, arr.number_of_isolated_vertices()) << c.where;
    // The comb's boundary alone is about 2400 halfedges, each read with a comparison or two.
    EXPECT_LT(tests, halfedges / 20) << c.where;
  }
}

// A vertical curve up through a tall stack of holes reads the rows of its column one by one, as far as
// its next hit, not the whole rest of its column at every crossing.
TEST(ZoneEdgeGrid, AVerticalCurveReadsItsColumnRowByRow) {
  typedef Ruvex::Arr_zone_insertion_visitor<Plain_arr> Visitor;
  const long rungs = 400;
  Plain_arr arr;
  std::vector<Segment> base;
  for (long i = 0; i < rungs; ++i) base.push_back(S(0, 4 * i, 12, 4 * i + (i % 3)));
  Ruvex::insert_curves(arr, base.begin(), base.end());
  Grid_policy_scope p = Grid_policy_scope::always();
  Visitor visitor;
  Ruvex::Arr_zone_walker<Plain_arr, Visitor> walker(arr, visitor);
  Ruvex::Arr_walk_along_line_point_location<Plain_arr> pl(arr);
  walker.prepare(Seg_traits::X_monotone_curve_2(P(6, -3), P(6, 4 * rungs + 3)), pl);
  {
    Ruvex::detail::Global_change_scope<Plain_arr> scope(arr);
    walker.walk();
  }
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  EXPECT_EQ(std::size_t(3 * rungs + 1), arr.number_of_edges());
  EXPECT_TRUE(walker.uses_edge_grid());
  // Reading the rest of the column at each rung would be about rungs^2 / 2 halfedges.
  EXPECT_LT(walker.halfedges_scanned(), 40 * std::size_t(rungs));
}

// A chord closing a face under a long chain: the holes and isolated points of the old face are sorted
// by the new face's box and the grid's column over each, not by comparing every vertex of its
// boundary with each of them (nor twice over, once for the holes and once for the points).
TEST(ZoneEdgeGrid, ClosingAFaceUnderALongChainReadsTheColumnsOverWhatItMayHold) {
  typedef Counting_traits::X_monotone_curve_2 Curve;
  const long n = 2000;
  Counting_arr arr;
  Counting_arr::Halfedge_handle h = arr.insert_in_face_interior(Curve(P(0, 0), P(10, 20)), arr.unbounded_face());
  const Counting_arr::Vertex_handle first = h->source();
  for (long i = 2; i <= n; ++i)
    h = arr.insert_from_left_vertex(Curve(h->target()->point(), i == n ? P(10 * n, 0) : P(10 * i, 10 + 10 * (i % 2))), h);
  const Counting_arr::Vertex_handle last = h->target();
  // Under the chain (where 0 < y < 10 is inside), in its box but above it, and far from it.
  struct Spot {
    long x, y;
    bool inside;
  };
  const Spot points[] = {{5005, 5, true}, {5091, 12, true}, {5011, 19, false}, {700, 500, false}, {9000, 90, false}};
  const Spot triangles[] = {{3002, 2, true}, {3102, 300, false}, {15002, 400, false}};
  {
    Grid_policy_scope p = Grid_policy_scope::always();
    for (const Spot& s : points) Ruvex::insert_point(arr, P(s.x, s.y));
    for (long x = 0; x < 20000; x += 500) Ruvex::insert_point(arr, P(x, 300));
    for (const Spot& t : triangles) {
      Ruvex::insert_curve(arr, S(t.x, t.y, t.x + 4, t.y));
      Ruvex::insert_curve(arr, S(t.x + 4, t.y, t.x + 2, t.y + 3));
      Ruvex::insert_curve(arr, S(t.x + 2, t.y + 3, t.x, t.y));
    }
  }
  ASSERT_NE(nullptr, arr._kept_edge_grid().get());
  ASSERT_TRUE(arr._kept_edge_grid()->follows(arr));
  const std::size_t tests_before = Counting_traits::tests, reads_before = Ruvex::detail::point_in_cycle_reads;
  const Counting_arr::Halfedge_handle chord = arr.insert_at_vertices(Curve(first->point(), last->point()), first, last);
  const std::size_t tests = Counting_traits::tests - tests_before;
  const std::size_t reads = Ruvex::detail::point_in_cycle_reads - reads_before;
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  const Counting_arr::Face_handle inner = chord->face()->is_unbounded() ? chord->twin()->face() : chord->face();
  ASSERT_FALSE(inner->is_unbounded());
  for (const Spot& s : points) {
    const Counting_arr::Vertex_handle v = Ruvex::insert_point(arr, P(s.x, s.y));  // finds the vertex
    EXPECT_EQ(s.inside, v->face() == inner) << s.x << " " << s.y;
  }
  std::size_t inner_holes = 0;
  for (auto it = inner->holes_begin(); it != inner->holes_end(); ++it, ++inner_holes)
    EXPECT_TRUE((*it)->target()->point().x() < Ruvex::Gmpq(3010));
  EXPECT_EQ(1u, inner_holes);
  EXPECT_EQ(std::size_t(3), arr.unbounded_face()->number_of_holes());
  // Comparing the boundary's 2000 vertices with the probes (or x-extent) would be thousands.
  EXPECT_LT(tests, 300u);
  EXPECT_LT(reads, 300u);
}

namespace {

// k rows of k horizontal edges, each a third long: over the box from
// (0, 0) to (k / 3, k / 3) the grid takes k columns and k rows, so every vertex lies on a border
// between cells, at coordinates that no double holds. The long segments run along column and row
// borders, through the vertices, and end on borders and inside cells.
Input thirds(long k) {
  Input in{"thirds", {}, {}};
  const Ruvex::Gmpq third = Ruvex::Gmpq(1) / Ruvex::Gmpq(3);
  auto at = [&](long i, long j) { return Point(Ruvex::Gmpq(i) * third, Ruvex::Gmpq(j) * third); };
  for (long j = 0; j < k; ++j)
    for (long i = 0; i < k; ++i) in.base.push_back(Segment(at(i, j), at(i + 1, j)));
  in.longs = {Segment(at(0, 0), at(k, k)),         Segment(at(5, -1), at(5, k + 1)),
              Segment(at(-1, 4), at(k + 1, 4)),    Segment(at(0, k - 1), at(k - 1, 0)),
              Segment(at(3, 3), at(3, 9)),          Segment(at(-2, 1), at(k + 2, 2)),
              Segment(at(1, 0), at(k - 1, k)),      Segment(Point(Ruvex::Gmpq(7) * third + third / 2, Ruvex::Gmpq(0)),
                                                            Point(Ruvex::Gmpq(7) * third + third / 2, Ruvex::Gmpq(k)))};
  for (long i = 2; i < k; i += 7) in.longs.push_back(Segment(at(i, 1), at(i, k - 2)));
  return in;
}

}  // namespace

// Points on the borders between cells are filed and read through the same cell arithmetic: a grid
// whose borders run through every vertex answers as the walk, built over the sweep's edges and after
// following insertions, and the insertions give what the sweep gives.
TEST(ZoneEdgeGrid, AGridWhoseCellBordersRunThroughTheVerticesAnswersAsTheWalk) {
  for (long k : {30L, 41L}) {
    const Input in = thirds(k);
    SCOPED_TRACE(std::to_string(k) + " rows");
    const Ruvex::Bbox_2 box(0, 0, double(k) / 3, double(k) / 3);
    Plain_arr arr;
    Ruvex::insert_curves(arr, in.base.begin(), in.base.end());
    ASSERT_TRUE(Ruvex::detail::build_kept_edge_grid(arr, box));
    expect_grid_locates_as_walk(arr);
    for (const Segment& s : in.longs) Ruvex::insert_curve(arr, s);
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
    ASSERT_TRUE(arr._kept_edge_grid()->follows(arr));
    expect_grid_locates_as_walk(arr);
    // Built afresh over what the insertions made.
    ASSERT_TRUE(Ruvex::detail::build_kept_edge_grid(arr, box));
    expect_grid_locates_as_walk(arr);
    Plain_arr all;
    std::vector<Segment> segs = in.base;
    segs.insert(segs.end(), in.longs.begin(), in.longs.end());
    Ruvex::insert_curves(all, segs.begin(), segs.end());
    EXPECT_EQ(summary(all), summary(arr));
  }
}

// Closing a face whose box is tall over its holes: each hole is placed by the grid's column from it
// to the nearer end of the box, not read up through a spike of the face's own boundary over it; the
// holes end where the sweep puts them (below and above the spike's foot, inside and outside the face).
TEST(ZoneEdgeGrid, ClosingATallFacePlacesEachHoleByTheNearerPartOfItsColumn) {
  // The face: a foot from x = 0 to 100 under y = 10, and a spike between zig-zag walls at x = 59..60
  // and x = 63..64 up to y = 990. The closing edge is the foot's bottom.
  std::vector<Segment> walls = {S(100, 0, 100, 10), S(100, 10, 64, 10), S(59, 10, 0, 10), S(0, 10, 0, 0),
                                S(64, 990, 59, 990)};
  for (long y = 10; y < 990; y += 10) {
    walls.push_back(S(64 - (y / 10 + 1) % 2, y, 64 - (y / 10) % 2, y + 10));
    walls.push_back(S(59 + (y / 10 + 1) % 2, y, 59 + (y / 10) % 2, y + 10));
  }
  const Segment closing = S(0, 0, 100, 0);
  struct Hole {
    long x, y;
    bool inside;
  };
  const Hole holes[] = {{61, 3, true}, {80, 4, true}, {61, 700, true}, {80, 300, false}, {120, 5, false},
                        {30, 500, false}};
  std::vector<Segment> triangles;
  for (const Hole& h : holes) {
    triangles.push_back(S(3 * h.x, 3 * h.y, 3 * h.x + 2, 3 * h.y));
    triangles.push_back(S(3 * h.x + 2, 3 * h.y, 3 * h.x + 1, 3 * h.y + 2));
    triangles.push_back(S(3 * h.x + 1, 3 * h.y + 2, 3 * h.x, 3 * h.y));
  }
  // Coordinates in thirds of the walls' units, so the triangles fit between the walls.
  auto scaled = [](const Segment& s) {
    return Segment(Point(s.source().x() * 3, s.source().y() * 3), Point(s.target().x() * 3, s.target().y() * 3));
  };
  Plain_arr arr;
  std::size_t reads = 0;
  {
    Grid_policy_scope p = Grid_policy_scope::always();
    for (const Segment& s : walls) Ruvex::insert_curve(arr, scaled(s));
    for (const Segment& s : triangles) Ruvex::insert_curve(arr, s);
    ASSERT_NE(nullptr, arr._kept_edge_grid().get());
    ASSERT_TRUE(arr._kept_edge_grid()->follows(arr));
    const std::size_t before = Ruvex::detail::point_in_cycle_reads;
    Ruvex::insert_curve(arr, scaled(closing));
    reads = Ruvex::detail::point_in_cycle_reads - before;
  }
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  for (const Hole& h : holes) {
    const Plain_arr::Vertex_handle v = Ruvex::insert_point(arr, P(3 * h.x, 3 * h.y));  // finds the corner
    Plain_arr::Halfedge_handle g = v->halfedge();
    if (!g->is_on_hole()) g = g->twin();  // the triangle's outer side
    ASSERT_TRUE(g->is_on_hole());
    EXPECT_EQ(h.inside, !g->face()->is_unbounded()) << h.x << " " << h.y;
  }
  Plain_arr swept_arr;
  std::vector<Segment> all;
  for (const Segment& s : walls) all.push_back(scaled(s));
  all.insert(all.end(), triangles.begin(), triangles.end());
  all.push_back(scaled(closing));
  Ruvex::insert_curves(swept_arr, all.begin(), all.end());
  EXPECT_EQ(summary(swept_arr), summary(arr));
  // Up from the holes in the foot the column holds both walls of the spike, 196 edges.
  EXPECT_LT(reads, 120u) << reads;
}
