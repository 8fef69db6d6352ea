// Walk along a vertical line: locate and ray shooting, fixed cases and a brute-force cross-check.
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <gtest/gtest.h>
#include <support/arrangement_validity.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../arrangement/zone_helpers.h"

using namespace zone;
typedef Ruvex::Arr_walk_along_line_point_location<Arr> Walk;
typedef Arr::Vertex_const_handle Vch;
typedef Arr::Halfedge_const_handle Hch;
typedef Arr::Face_const_handle Fch;

namespace {

Point Q(long xn, long xd, long yn, long yd) {
  return Point(Ruvex::Gmpq(xn) / Ruvex::Gmpq(xd), Ruvex::Gmpq(yn) / Ruvex::Gmpq(yd));
}

template <class T>
T as(const Ruvex::Object& o) {
  T t;
  EXPECT_TRUE(Ruvex::assign(t, o)) << "result of another kind";
  return t;
}

bool is_face(const Ruvex::Object& o) { return Ruvex::object_cast<Fch>(&o) != nullptr; }

}  // namespace

TEST(WalkAlongLine, EmptyArrangementGivesTheUnboundedFace) {
  Arr arr;
  Walk w(arr);
  EXPECT_EQ(arr.unbounded_face(), as<Fch>(w.locate(P(1, 1))));
  EXPECT_EQ(arr.unbounded_face(), as<Fch>(w.ray_shoot_up(P(1, 1))));
  EXPECT_EQ(arr.unbounded_face(), as<Fch>(w.ray_shoot_down(P(1, 1))));
}

TEST(WalkAlongLine, OneSegment) {
  Inserter<> ins;
  ins.add(0, 0, 1, 0);
  Walk w(ins.arr);
  const Arr::Halfedge* stored = *ins.arr.unbounded_face()->holes_begin();
  EXPECT_EQ(stored, as<Hch>(w.locate(Q(1, 2, 0, 1))).ptr());
  EXPECT_EQ(P(0, 0), as<Vch>(w.locate(P(0, 0)))->point());
  EXPECT_EQ(stored, as<Hch>(w.ray_shoot_up(Q(1, 2, -1, 1))).ptr());
  EXPECT_EQ(P(0, 0), as<Vch>(w.ray_shoot_up(P(0, -1)))->point());
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.ray_shoot_up(P(2, -1))));
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.ray_shoot_down(Q(1, 2, -1, 1))));
  // Shooting from a point on a non-vertical edge passes over it.
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.ray_shoot_up(Q(1, 2, 0, 1))));
}

// A diamond touching x = 2 at its top vertex (2,4) versus a square crossing it, with vertical edges on the line.
TEST(WalkAlongLine, TouchingVersusCrossingTheVerticalLine) {
  Inserter<> ins;
  ins.add(0, 2, 2, 4);
  ins.add(2, 4, 4, 2);
  ins.add(4, 2, 2, 0);
  ins.add(2, 0, 0, 2);
  Walk w(ins.arr);
  Fh inside = halfedge_between(ins.arr, P(2, 0), P(4, 2))->face();
  ASSERT_FALSE(inside->is_unbounded());
  EXPECT_EQ(inside, as<Fch>(w.locate(P(2, 2))));
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.locate(P(2, 5))));
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.locate(P(2, -1))));
  EXPECT_EQ(P(2, 4), as<Vch>(w.ray_shoot_up(P(2, 2)))->point());
  EXPECT_EQ(P(2, 0), as<Vch>(w.ray_shoot_up(P(2, -3)))->point());
  // A region whose boundary runs along x = 6 on vertical edges and crosses it there.
  Inserter<> sq;
  sq.add(4, 0, 6, 0);
  sq.add(6, 0, 6, 2);
  sq.add(6, 2, 6, 4);
  sq.add(6, 4, 4, 4);
  sq.add(4, 4, 4, 0);
  sq.add(6, 0, 8, 2);
  sq.add(8, 2, 6, 4);
  Walk ws(sq.arr);
  Fh right = halfedge_between(sq.arr, P(6, 0), P(8, 2))->face();
  EXPECT_EQ(right, as<Fch>(ws.locate(P(7, 2))));
  EXPECT_EQ(sq.arr.unbounded_face(), as<Fch>(ws.locate(P(9, 2))));
  Hch on_vertical = as<Hch>(ws.locate(P(6, 1)));
  EXPECT_TRUE(on_vertical->curve().is_vertical());
  EXPECT_EQ(P(6, 2), as<Vch>(ws.locate(P(6, 2)))->point());
  EXPECT_ARR_VALID(sq.arr);
}

TEST(WalkAlongLine, IsolatedVertexBetweenThePointAndTheEdgeAbove) {
  Inserter<> ins;
  ins.add(0, 4, 4, 4);
  ins.add(2, 2, 2, 2);
  Walk w(ins.arr);
  EXPECT_EQ(P(2, 2), as<Vch>(w.ray_shoot_up(P(2, 0)))->point());
  EXPECT_EQ(P(2, 2), as<Vch>(w.locate(P(2, 2)))->point());
  // From the isolated vertex itself the ray goes on to the edge.
  EXPECT_EQ(P(0, 4), as<Hch>(w.ray_shoot_up(P(2, 2)))->curve().left());
  EXPECT_EQ(P(2, 2), as<Vch>(w.ray_shoot_down(P(2, 3)))->point());
}

TEST(WalkAlongLine, VerticalEdgesWhileShooting) {
  Inserter<> ins;
  ins.add(0, 0, 4, 0);
  ins.add(4, 0, 4, 4);
  ins.add(4, 4, 0, 0);
  Walk w(ins.arr);
  // Strictly inside a vertical edge: that halfedge.
  Hch h = as<Hch>(w.ray_shoot_up(P(4, 1)));
  EXPECT_TRUE(h->curve().is_vertical());
  // Below a vertical edge: its lower end is met first.
  EXPECT_EQ(P(4, 0), as<Vch>(w.ray_shoot_up(P(4, -1)))->point());
  EXPECT_EQ(P(4, 4), as<Vch>(w.ray_shoot_down(P(4, 9)))->point());
}

// A vertical antenna whose top vertex has no other edge, met after other halfedges of its cycle:
// shooting up from its lower end must report the antenna, not skip it together with its top vertex.
TEST(WalkAlongLine, VerticalAntennaFromItsLowerEnd) {
  Inserter<> ins;
  ins.add(0, 0, 4, 0);
  ins.add(2, 0, 2, 3);
  Walk w(ins.arr);
  Ruvex::Object up = w.ray_shoot_up(P(2, 0));
  Hch h;
  Vch v;
  if (Ruvex::assign(h, up)) {
    EXPECT_TRUE(h->curve().is_vertical());
  } else if (Ruvex::assign(v, up)) {
    EXPECT_EQ(P(2, 3), v->point());
  } else {
    ADD_FAILURE() << "the ray met nothing";
  }
}

TEST(WalkAlongLine, HoleOfVerticalEdgesOnlyIsNeverEntered) {
  Inserter<> ins;
  ins.add(1, 0, 1, 4);
  Walk w(ins.arr);
  EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(w.locate(P(2, 2))));
  EXPECT_TRUE(as<Hch>(w.locate(P(1, 2)))->curve().is_vertical());
}

// Brute force: the first edge or vertex strictly above p; locate's face must be the face just below it.
TEST(WalkAlongLine, RandomQueriesAgreeWithBruteForce) {
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    Inserter<> ins;
    for (int i = 0; i < 8; ++i) ins.add(rng() % 9, rng() % 9, rng() % 9, rng() % 9);
    Walk w(ins.arr);
    Arr::Traits_adaptor_2 tr;
    for (int q = 0; q < 60; ++q) {
      Point p = Q(long(rng() % 37) - 2, 4, long(rng() % 37) - 2, 4);
      // Brute-force upward hit among edges and vertices.
      const Arr::Vertex* on_vertex = nullptr;
      const Arr::Halfedge* on_edge = nullptr;
      const Arr::Halfedge* best = nullptr;
      const Arr::Halfedge* best_below = nullptr;
      for (auto v = ins.arr.vertices_begin(); v != ins.arr.vertices_end(); ++v)
        if (v->point() == p) on_vertex = v.ptr();
      for (auto e = ins.arr.edges_begin(); e != ins.arr.edges_end(); ++e) {
        const Arr::Halfedge* h = e.ptr();
        if (!tr.is_in_x_range(h->curve(), p)) continue;
        Ruvex::Comparison_result r = tr.compare_y_at_x(p, h->curve());
        if (r == Ruvex::EQUAL) on_edge = h;
        if (h->curve().is_vertical()) continue;
        if (r == Ruvex::LARGER &&
            (!best_below || tr.compare_y_position(h->curve(), best_below->curve()) == Ruvex::LARGER))
          best_below = h;
        if (r != Ruvex::SMALLER) continue;
        if (!best || tr.compare_y_position(h->curve(), best->curve()) == Ruvex::SMALLER) best = h;
      }
      // Downward rays that meet an edge interior report that edge.
      if (best_below && !on_edge && tr.compare_x(best_below->source()->point(), p) != Ruvex::EQUAL &&
          tr.compare_x(best_below->target()->point(), p) != Ruvex::EQUAL) {
        Ruvex::Object down = w.ray_shoot_down(p);
        Hch hit;
        if (Ruvex::assign(hit, down)) {
          EXPECT_TRUE(hit.ptr() == best_below || hit.ptr() == best_below->twin());
        }
      }
      Ruvex::Object loc = w.locate(p);
      if (on_vertex) {
        EXPECT_EQ(on_vertex, as<Vch>(loc).ptr());
        continue;
      }
      if (on_edge) {
        Hch h = as<Hch>(loc);
        EXPECT_TRUE(h.ptr() == on_edge || h.ptr() == on_edge->twin());
        continue;
      }
      ASSERT_TRUE(is_face(loc) || Ruvex::object_cast<Vch>(&loc));
      if (!is_face(loc)) continue;  // an isolated vertex at p
      if (!best) {
        EXPECT_EQ(ins.arr.unbounded_face(), as<Fch>(loc));
        continue;
      }
      // When the ray meets best in its interior, p's face is the face below best.
      if (tr.compare_x(best->source()->point(), p) == Ruvex::EQUAL ||
          tr.compare_x(best->target()->point(), p) == Ruvex::EQUAL)
        continue;
      const Arr::Halfedge* below = best->direction() ? best->twin() : best;
      EXPECT_EQ(below->face(), as<Fch>(loc).ptr()) << "round " << round;
      Ruvex::Object up = w.ray_shoot_up(p);
      Hch hit;
      if (Ruvex::assign(hit, up)) {
        EXPECT_TRUE(hit.ptr() == best || hit.ptr() == best->twin());
      }
    }
  }
}

namespace {

// A square (-2,-2)-(6,6) with one inner polygon given by its corners.
void square_with_hole(Inserter<>& ins, const std::vector<Point>& hole) {
  ins.add(-2, -2, 6, -2);
  ins.add(6, -2, 6, 6);
  ins.add(6, 6, -2, 6);
  ins.add(-2, 6, -2, -2);
  for (std::size_t i = 0; i < hole.size(); ++i) {
    const Point& a = hole[i];
    const Point& b = hole[(i + 1) % hole.size()];
    ins.add(long(Ruvex::to_double(a.x())), long(Ruvex::to_double(a.y())), long(Ruvex::to_double(b.x())),
            long(Ruvex::to_double(b.y())));
  }
}

}  // namespace

// The inner triangle touches x = 2 at (2,2) and turns back: no crossing, p stays in the square's face.
TEST(WalkAlongLine, CycleTouchingTheLineAtAVertexAddsNoCrossing) {
  Inserter<> ins;
  square_with_hole(ins, {P(0, 0), P(2, 2), P(0, 4)});
  Walk w(ins.arr);
  Fh square = halfedge_between(ins.arr, P(-2, -2), P(6, -2))->face();
  Fh triangle = halfedge_between(ins.arr, P(0, 0), P(2, 2))->face();
  ASSERT_NE(square, triangle);
  EXPECT_EQ(square, as<Fch>(w.locate(P(2, 1))));
  EXPECT_EQ(square, as<Fch>(w.locate(P(2, 3))));
  EXPECT_EQ(triangle, as<Fch>(w.locate(P(1, 2))));
  EXPECT_EQ(P(2, 2), as<Vch>(w.ray_shoot_up(P(2, 1)))->point());
  EXPECT_EQ(P(2, 2), as<Vch>(w.ray_shoot_down(P(2, 3)))->point());
}

// The inner polygon passes through x = 2 along a vertical edge: one crossing there.
TEST(WalkAlongLine, CycleCrossingTheLineAlongAVerticalEdgeAddsOneCrossing) {
  Inserter<> ins;
  square_with_hole(ins, {P(0, 0), P(2, 1), P(2, 3), P(4, 4), P(0, 4)});
  Walk w(ins.arr);
  Fh square = halfedge_between(ins.arr, P(-2, -2), P(6, -2))->face();
  Fh inner = halfedge_between(ins.arr, P(0, 0), P(2, 1))->face();
  ASSERT_NE(square, inner);
  EXPECT_EQ(square, as<Fch>(w.locate(P(2, 0))));
  EXPECT_EQ(inner, as<Fch>(w.locate(Q(2, 1, 7, 2))));
  EXPECT_EQ(inner, as<Fch>(w.locate(P(1, 2))));
  EXPECT_EQ(square, as<Fch>(w.locate(P(3, 2))));
  EXPECT_EQ(P(2, 1), as<Vch>(w.ray_shoot_up(P(2, 0)))->point());
  // On an edge between the outside and the inside: the halfedge of the cycle examined first, the outer side.
  Hch mid = as<Hch>(w.locate(Q(1, 1, 1, 2)));
  EXPECT_EQ(square, mid->face());
}

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <support/pl_helpers.h>

// After a removal a face's outer boundary may start at a vertical antenna that stands on the line
// through the query; the ray meets the antenna at its foot, and the walk must go on from that vertex
// instead of across the antenna, whose two sides are the face it has just searched.
TEST(WalkAlongLine, VerticalAntennaLeftByACurveRemovalEndsTheWalk) {
  typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Harr;
  using Ruvex::test::P;
  using Ruvex::test::H;
  Harr arr;
  const long c[][4] = {{5, 7, 3, 0}, {2, 1, 2, 5}, {6, 3, 1, 8}, {4, 6, 4, 4}, {0, 5, 7, 2}, {3, 0, 1, 8}, {2, 1, 2, 8}};
  Harr::Curve_handle last;
  for (const auto& s : c) last = insert_curve(arr, Harr::Curve_2(P(s[0], s[1]), P(s[2], s[3])));
  // The last curve's removal by its edges alone, left to right, so that what it leaves depends
  // neither on record addresses nor on how the history tidies up afterwards.
  std::vector<Harr::Halfedge_handle> edges(last->induced_edges_begin(), last->induced_edges_end());
  Harr::Traits_adaptor_2 tr;
  auto left_end = [](Harr::Halfedge_handle e) { return e->direction() ? e->source()->point() : e->target()->point(); };
  std::sort(edges.begin(), edges.end(), [&](Harr::Halfedge_handle a, Harr::Halfedge_handle b) {
    return tr.compare_xy(left_end(a), left_end(b)) == Ruvex::SMALLER;
  });
  for (Harr::Halfedge_handle e : edges) {
    if (e->curve().data().size() == 1)
      arr.remove_edge(e, true, true);
    else
      e->curve_ptr()->data().erase(static_cast<Harr::Curve_2*>(last.ptr()));
  }
  ASSERT_ARR_VALID(arr);
  Ruvex::Arr_walk_along_line_point_location<Harr> walk(arr);
  Ruvex::Arr_naive_point_location<Harr> naive(arr);
  using Ruvex::test::feature;
  EXPECT_EQ(feature<Harr>(naive.ray_shoot_up(P(2, 4))), feature<Harr>(walk.ray_shoot_up(P(2, 4))));
  for (long x = -1; x <= 17; ++x)
    for (long y = -1; y <= 19; ++y) {
      const Point p = H(x, y);
      SCOPED_TRACE(testing::Message() << p);
      EXPECT_EQ(feature<Harr>(naive.locate(p)), feature<Harr>(walk.locate(p)));
      EXPECT_EQ(feature<Harr>(naive.ray_shoot_up(p)), feature<Harr>(walk.ray_shoot_up(p)));
      EXPECT_EQ(feature<Harr>(naive.ray_shoot_down(p)), feature<Harr>(walk.ray_shoot_down(p)));
    }
}

// A vertical curve hangs from a polygon's vertex down to the box around it, and a vertical chord
// continues it inside the polygon: a ray reaching the box's vertex comes along the curve, so the walk
// follows the verticals towards the query instead of crossing a curve whose sides are one face.
TEST(WalkAlongLine, RayArrivingAlongAChainOfVerticals) {
  typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Harr;
  using Ruvex::test::P;
  using Ruvex::test::H;
  Harr arr;
  const long c[][4] = {{-4, -2, 3, -2}, {3, -2, 3, 4}, {3, 4, -4, 4}, {-4, 4, -4, -2}, {-1, 0, 1, 0},
                       {1, 0, 1, 1},    {1, 1, -1, 1}, {-1, -3, -1, 1}};
  for (const auto& s : c) insert_curve(arr, Harr::Curve_2(P(s[0], s[1]), P(s[2], s[3])));
  insert_curve(arr, Harr::Curve_2(P(-1, 1), Point(Ruvex::Gmpq(-2), Ruvex::Gmpq(Ruvex::Gmpz(1), Ruvex::Gmpz(2)))));
  insert_curve(arr, Harr::Curve_2(Point(Ruvex::Gmpq(-2), Ruvex::Gmpq(Ruvex::Gmpz(1), Ruvex::Gmpz(2))), P(-1, 0)));
  ASSERT_ARR_VALID(arr);
  Ruvex::Arr_walk_along_line_point_location<Harr> walk(arr);
  Ruvex::Arr_naive_point_location<Harr> naive(arr);
  using Ruvex::test::feature;
  for (long x = -10; x <= 8; ++x)
    for (long y = -8; y <= 10; ++y) {
      const Point p = H(x, y);
      SCOPED_TRACE(testing::Message() << p);
      EXPECT_EQ(feature<Harr>(naive.locate(p)), feature<Harr>(walk.locate(p)));
      EXPECT_EQ(feature<Harr>(naive.ray_shoot_up(p)), feature<Harr>(walk.ray_shoot_up(p)));
      EXPECT_EQ(feature<Harr>(naive.ray_shoot_down(p)), feature<Harr>(walk.ray_shoot_down(p)));
    }
}
