// Landmark point location against an exact brute-force classifier and the other three strategies
// on random planar segment graphs.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_validity.h>

#include <gtest/gtest.h>

#include <iostream>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef Ruvex::Arr_segment_traits_2 Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Segment;
typedef Ruvex::Arr_landmarks_point_location<Arr> Landmarks;
typedef Ruvex::Arr_naive_point_location<Arr> Naive;
typedef Ruvex::Arr_walk_along_line_point_location<Arr> Walk;
typedef Ruvex::Arr_trapezoid_ric_point_location<Arr> Trapezoid;
using Ruvex::Gmpq;
using Ruvex::Gmpz;
using Ruvex::Object;

// Coordinates doubled, so that half-integer queries are integers here.
struct I2 {
  long x, y;
  bool operator==(const I2& o) const { return x == o.x && y == o.y; }
};
// Twice the signed area of the triangle: positive when c is left of the line from a to b, zero
// when the three are collinear.
long orient(I2 a, I2 b, I2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
int sgn(long v) { return (v > 0) - (v < 0); }
// Collinear and inside the bounding box of the ends, with the ends included.
bool on_closed_segment(I2 a, I2 b, I2 p) {
  return orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}
// Closed segments meet anywhere but at a shared endpoint.
bool bad_contact(I2 a, I2 b, I2 c, I2 d) {
  bool shared = a == c || a == d || b == c || b == d;
  long o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 == 0 && o2 == 0) {  // collinear: any overlap beyond one shared point is bad
    int touching = on_closed_segment(a, b, c) + on_closed_segment(a, b, d) + on_closed_segment(c, d, a) +
                   on_closed_segment(c, d, b);
    if (!shared) return touching > 0;
    // Segments that only meet end to end touch twice, as (0,0)-(2,0) and (2,0)-(4,0) do: the
    // shared point is counted once from either side. The overlapping pair (0,0)-(4,0) and
    // (0,0)-(2,0) gives 3.
    return touching > 2;
  }
  // Segments on different lines have one point in common at most, and here it is the shared
  // endpoint, which is allowed.
  if (shared) return false;
  // A proper crossing needs the ends of both segments strictly on opposite sides of the other. The
  // last test catches an end lying in the interior of the other segment.
  if (sgn(o1) * sgn(o2) < 0 && sgn(o3) * sgn(o4) < 0) return true;
  return on_closed_segment(a, b, c) || on_closed_segment(a, b, d) || on_closed_segment(c, d, a) ||
         on_closed_segment(c, d, b);
}

I2 to_i2(const Point& p) {
  Gmpq x = p.x() * Gmpq(2), y = p.y() * Gmpq(2);
  return I2{long(Ruvex::to_double(x)), long(Ruvex::to_double(y))};
}
Point to_point(I2 q) {
  return Point(Gmpq(Gmpz(q.x), Gmpz(2)), Gmpq(Gmpz(q.y), Gmpz(2)));
}

// Parity of a ray from p in direction (1009, 1): no grid vertex within reach lies on its line.
template <class Halfedge>
bool inside_cycle(const Halfedge* h0, I2 p) {
  // A point on this line has dx = 1009 dy from p, which on grids this small leaves only p itself.
  // check deals with points on vertices first, so no orientation below is zero.
  I2 far{p.x + 1009 * 4, p.y + 4};
  int count = 0;
  const Halfedge* h = h0;
  do {
    I2 a = to_i2(h->source()->point()), b = to_i2(h->target()->point());
    long oa = orient(p, far, a), ob = orient(p, far, b);
    if (sgn(oa) * sgn(ob) < 0) {
      // ab meets the ray's line at p + t d; it counts when t > 0.
      long num = (a.x - p.x) * (b.y - a.y) - (a.y - p.y) * (b.x - a.x);
      long den = 4 * (1009 * (b.y - a.y) - (b.x - a.x));
      if (sgn(num) * sgn(den) > 0) ++count;
    }
    h = h->next();
  } while (h != h0);
  // An edge with the same cycle on both sides is walked twice and cancels out, so dangling edges
  // and stray segments enclose nothing.
  return count % 2 == 1;
}

struct Random_graph {
  Arr arr;
  std::vector<I2> points;
  std::vector<std::pair<I2, I2>> segs;

  Random_graph(std::mt19937& rng, int grid, int npoints, int tries) {
    // Ends only if the grid has room for npoints distinct points. The smallest grid used has 49
    // and at most 32 are asked for.
    while (int(points.size()) < npoints) {
      I2 q{2 * long(rng() % (grid + 1)), 2 * long(rng() % (grid + 1))};
      bool dup = false;
      for (I2 o : points) dup |= o == q;
      if (!dup) points.push_back(q);
    }
    // All points go in as isolated vertices before the first edge, while the unbounded face is
    // still the only face and so the right one for each of them.
    for (I2 q : points) arr.insert_in_face_interior(to_point(q), arr.unbounded_face());
    for (int t = 0; t < tries; ++t) {
      I2 a = points[rng() % points.size()], b = points[rng() % points.size()];
      if (a == b) continue;
      bool ok = true;
      for (auto& s : segs) ok = ok && !bad_contact(a, b, s.first, s.second);
      // Every point is already a vertex, so a segment running through a third one is turned down.
      // Together with the contact test this keeps the edges disjoint except at shared ends.
      for (I2 q : points) ok = ok && (q == a || q == b || !on_closed_segment(a, b, q));
      if (!ok) continue;
      segs.push_back({a, b});
      arr.insert_at_vertices(Segment(to_point(a), to_point(b)), vertex_at(a), vertex_at(b));
    }
  }
  // A plain scan with exact comparison; the handle comes back empty when no vertex lies there.
  Arr::Vertex_handle vertex_at(I2 q) {
    Point p = to_point(q);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
      if (v->point() == p) return v;
    return Arr::Vertex_handle();
  }
  // Splits some edges at their grid midpoints (new vertices on no other feature).
  void split_some(std::mt19937& rng, int count) {
    for (int k = 0; k < count && !segs.empty(); ++k) {
      std::size_t i = rng() % segs.size();
      I2 a = segs[i].first, b = segs[i].second;
      // The midpoint must be a grid point, even in doubled coordinates, so both sums have to be
      // divisible by 4. (2,0) and (6,4) give (4,2), while (0,0) and (2,2) are skipped. A skipped
      // try still uses up one of the count.
      if ((a.x + b.x) % 4 != 0 || (a.y + b.y) % 4 != 0) continue;
      I2 m{(a.x + b.x) / 2, (a.y + b.y) / 2};
      Arr::Halfedge_handle e;
      // Both halfedges of the edge are visited. The one from a to b is taken so that its direction
      // matches the order of the two pieces passed to split_edge.
      for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
        if (to_i2(h->source()->point()) == a && to_i2(h->target()->point()) == b) e = h;
      ASSERT_TRUE(bool(e));
      arr.split_edge(e, Segment(to_point(a), to_point(m)), Segment(to_point(m), to_point(b)));
      // The lists must follow the arrangement: without m in points, check would expect an edge
      // where there is now a vertex.
      segs[i] = {a, m};
      segs.push_back({m, b});
      points.push_back(m);
    }
  }

  // Checks one answer of locate against the brute-force classification of p.
  void check(const Object& obj, I2 p) {
    for (I2 q : points) {
      if (q == p) {
        const Arr::Vertex_const_handle* v = Ruvex::object_cast<Arr::Vertex_const_handle>(&obj);
        ASSERT_NE(v, nullptr) << "expected a vertex at " << p.x << "," << p.y;
        EXPECT_TRUE(to_i2((*v)->point()) == p);
        return;
      }
    }
    for (auto& s : segs) {
      if (on_closed_segment(s.first, s.second, p)) {
        const Arr::Halfedge_const_handle* h = Ruvex::object_cast<Arr::Halfedge_const_handle>(&obj);
        ASSERT_NE(h, nullptr) << "expected an edge at " << p.x << "," << p.y;
        I2 a = to_i2((*h)->source()->point()), b = to_i2((*h)->target()->point());
        EXPECT_TRUE((a == s.first && b == s.second) || (a == s.second && b == s.first));
        return;
      }
    }
    const Arr::Face_const_handle* f = Ruvex::object_cast<Arr::Face_const_handle>(&obj);
    ASSERT_NE(f, nullptr) << "expected a face at " << p.x << "," << p.y;
    const Arr::Face* face = f->ptr();
    // A face without an outer boundary skips this test and is judged by its holes alone: p is in a
    // face when it is inside the outer cycle and outside each hole.
    if (face->outer_ccb()) {
      EXPECT_TRUE(inside_cycle(face->outer_ccb(), p)) << p.x << "," << p.y;
    }
    for (auto it = face->holes_begin(); it != face->holes_end(); ++it)
      EXPECT_FALSE(inside_cycle<Arr::Halfedge>(*it, p)) << p.x << "," << p.y;
  }
};

// The feature an answer names: a vertex by its point, an edge by its two ends, a face by its record.
std::string feature(const Object& o) {
  std::ostringstream s;
  if (auto v = Ruvex::object_cast<Arr::Vertex_const_handle>(&o)) {
    I2 q = to_i2((*v)->point());
    s << "V" << q.x << "," << q.y;
  } else if (auto h = Ruvex::object_cast<Arr::Halfedge_const_handle>(&o)) {
    I2 a = to_i2((*h)->source()->point()), b = to_i2((*h)->target()->point());
    // The smaller end is written first, so two strategies that return opposite halfedges of one
    // edge still give the same text.
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    s << "E" << a.x << "," << a.y << "-" << b.x << "," << b.y;
  } else if (auto f = Ruvex::object_cast<Arr::Face_const_handle>(&o)) {
    // The address identifies the face, so these texts can be compared only among answers from the
    // same arrangement.
    s << "F" << static_cast<const void*>(f->ptr());
  } else {
    s << "none";
  }
  return s.str();
}

// The naive and walk strategies are made anew for each call, while pl and trap are passed in, so
// the second call tests how those two followed the splits.
void run_queries(Random_graph& g, Landmarks& pl, Trapezoid& trap, std::mt19937& rng, int grid, int n) {
  Naive naive(g.arr);
  Walk walk(g.arr);
  for (int k = 0; k < n; ++k) {
    // Doubled coordinates run from -2 to 2 * grid + 2, one grid step beyond each side, and the odd
    // values are half-integer queries.
    I2 p{long(rng() % (2 * grid + 5)) - 2, long(rng() % (2 * grid + 5)) - 2};
    // Random points seldom hit a vertex, so every fifth query is placed on one.
    if (k % 5 == 0) p = g.points[rng() % g.points.size()];
    testing::internal::CaptureStdout();
    Object obj = pl.locate(to_point(p));
    std::string out = testing::internal::GetCapturedStdout();
    // Warnings are accepted, since a split may leave vertices out of the landmark set, but text
    // containing ERROR fails the test.
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    g.check(obj, p);
    std::string want = feature(obj);
    EXPECT_EQ(feature(naive.locate(to_point(p))), want) << p.x << "," << p.y;
    EXPECT_EQ(feature(walk.locate(to_point(p))), want) << p.x << "," << p.y;
    EXPECT_EQ(feature(trap.locate(to_point(p))), want) << p.x << "," << p.y;
  }
}

TEST(LandmarkOracle, RandomSegmentGraphs) {
  // The fixed seed repeats the same graphs and queries on every run, so a failing round can be
  // reproduced.
  std::mt19937 rng(20261221);
  for (int round = 0; round < 25; ++round) {
    int grid = 6 + round % 10;
    Random_graph g(rng, grid, 8 + int(rng() % 25), 40 + int(rng() % 60));
    ASSERT_EQ(Ruvex::testing::arrangement_validity_error(g.arr), "") << "round " << round;
    // Both strategies are attached before the splits, so they have to keep up with the changed
    // arrangement without being created again.
    Landmarks pl(g.arr);
    Trapezoid trap(g.arr);
    run_queries(g, pl, trap, rng, grid, 120);
    // New vertices that may not be landmarks yet.
    g.split_some(rng, 4);
    // Checked again before the second batch, so that a damaged arrangement is not mistaken for a
    // wrong answer by one of the strategies.
    ASSERT_EQ(Ruvex::testing::arrangement_validity_error(g.arr), "");
    run_queries(g, pl, trap, rng, grid, 120);
  }
}

}  // namespace
