// Naive point location: the first halfedge of each edge, vertices before edges, isolated vertices on rays.
#include <ruvex/point_location/Arr_naive_point_location.h>

#include <support/seg_helpers.h>
#include <support/arrangement_validity.h>

#include <gtest/gtest.h>

namespace {

using namespace seg;
typedef Ruvex::Arr_naive_point_location<Arr> Naive;
typedef Arr::Vertex_const_handle Vch;
typedef Arr::Halfedge_const_handle Hch;
typedef Arr::Face_const_handle Fch;

Point Q(long xn, long xd, long yn, long yd) {
  return Point(Ruvex::Gmpq(xn) / Ruvex::Gmpq(xd), Ruvex::Gmpq(yn) / Ruvex::Gmpq(yd));
}

template <class T>
T as(const Ruvex::Object& o) {
  const T* t = Ruvex::object_cast<T>(&o);
  EXPECT_TRUE(t != nullptr) << "the result holds another kind";
  return t ? *t : T();
}

TEST(NaivePointLocation, EmptyArrangementGivesTheUnboundedFace) {
  Arr arr;
  Naive pl(arr);
  EXPECT_EQ(Fch(arr.unbounded_face()), as<Fch>(pl.locate(P(3, 4))));
  EXPECT_EQ(Fch(arr.unbounded_face()), as<Fch>(pl.ray_shoot_up(P(3, 4))));
  EXPECT_EQ(Fch(arr.unbounded_face()), as<Fch>(pl.ray_shoot_down(P(3, 4))));
}

TEST(NaivePointLocation, OneSegmentReportsTheFirstHalfedgeOfTheList) {
  Arr arr;
  arr.insert_in_face_interior(S(0, 0, 1, 0), arr.unbounded_face());
  Naive pl(arr);
  Hch first = arr.halfedges_begin();
  ASSERT_EQ(P(1, 0), first->source()->point());
  ASSERT_EQ(P(0, 0), first->target()->point());
  const Fch u = arr.unbounded_face();
  EXPECT_EQ(first, as<Hch>(pl.locate(Q(1, 2, 0, 1))));
  EXPECT_EQ(u, as<Fch>(pl.locate(Q(1, 2, -1, 1))));
  EXPECT_EQ(u, as<Fch>(pl.locate(Q(1, 2, 1, 1))));
  EXPECT_EQ(P(0, 0), as<Vch>(pl.locate(P(0, 0)))->point());
  EXPECT_EQ(first, as<Hch>(pl.ray_shoot_up(Q(1, 2, -1, 1))));
  EXPECT_EQ(P(0, 0), as<Vch>(pl.ray_shoot_up(P(0, -1)))->point());
  EXPECT_EQ(u, as<Fch>(pl.ray_shoot_down(Q(1, 2, -1, 1))));
  EXPECT_EQ(u, as<Fch>(pl.ray_shoot_up(P(2, -1))));
  // Shooting from a point on a non-vertical edge passes over that edge.
  EXPECT_EQ(u, as<Fch>(pl.ray_shoot_up(Q(1, 2, 0, 1))));
}

TEST(NaivePointLocation, IsolatedVertexIsFoundBeforeTheFace) {
  Arr arr;
  Hh e = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
  Hh f = arr.insert_from_right_vertex(S(2, 4, 4, 0), e);
  arr.insert_at_vertices(S(0, 0, 2, 4), Vh(e->source()), Vh(f->target()));
  ASSERT_EQ(2u, arr.number_of_faces());
  Fch inner;
  for (auto it = arr.faces_begin(); it != arr.faces_end(); ++it)
    if (!it->is_unbounded()) inner = it;
  Vh iso = arr.insert_in_face_interior(P(2, 1), Fh(const_cast<Arr::Face*>(inner.ptr())));
  EXPECT_ARR_VALID(arr);
  Naive pl(arr);
  EXPECT_EQ(Vch(iso), as<Vch>(pl.locate(P(2, 1))));
  EXPECT_EQ(inner, as<Fch>(pl.locate(P(2, 2))));
  EXPECT_EQ(inner, as<Fch>(pl.locate(Q(1, 1, 1, 2))));
  EXPECT_EQ(Fch(arr.unbounded_face()), as<Fch>(pl.locate(P(2, 5))));
  EXPECT_EQ(Fch(arr.unbounded_face()), as<Fch>(pl.locate(P(2, -1))));
  // The isolated vertex lies above (2,1/2) and below the nearest edge; not above (2,2).
  EXPECT_EQ(Vch(iso), as<Vch>(pl.ray_shoot_up(Q(2, 1, 1, 2))));
  EXPECT_EQ(Hch(arr.halfedges_begin()), as<Hch>(pl.ray_shoot_up(P(2, -3))));  // the edge below comes first
  EXPECT_EQ(P(2, 4), as<Vch>(pl.ray_shoot_up(P(2, 2)))->point());
  EXPECT_EQ(Vch(iso), as<Vch>(pl.ray_shoot_down(P(2, 2))));
  EXPECT_EQ(P(2, 4), as<Vch>(pl.ray_shoot_down(P(2, 7)))->point());
}

TEST(NaivePointLocation, TwoEdgesLeavingOneVertexToTheRight) {
  Arr arr;
  Hh low = arr.insert_in_face_interior(S(0, 0, 4, 1), arr.unbounded_face());
  Hh high = arr.insert_from_left_vertex(S(0, 0, 4, 4), Hh(low->twin()));
  EXPECT_ARR_VALID(arr);
  Naive pl(arr);
  // The lower one just right of the vertex is reported.
  Hch r = as<Hch>(pl.ray_shoot_up(P(2, -5)));
  EXPECT_EQ(Hch(arr.halfedges_begin()), r);  // the lower edge was made first: its first halfedge
  // With the vertex's x, the vertex itself.
  EXPECT_EQ(P(0, 0), as<Vch>(pl.ray_shoot_up(P(0, -5)))->point());
  EXPECT_EQ(P(0, 0), as<Vch>(pl.ray_shoot_down(P(0, 5)))->point());
  // Between the two edges shooting down: the lower edge; from above both: the higher one.
  Hch d = as<Hch>(pl.ray_shoot_down(P(3, 2)));
  EXPECT_EQ(P(4, 1), (d->direction() ? d->target() : d->source())->point());
  EXPECT_EQ(P(4, 1), as<Vch>(pl.ray_shoot_down(P(4, 2)))->point());
  Hch u = as<Hch>(pl.ray_shoot_down(P(2, 9)));
  EXPECT_EQ(P(4, 4), (u->direction() ? u->target() : u->source())->point());
  (void)high;
}

TEST(NaivePointLocation, PointInsideAVerticalEdgeGivesThatEdge) {
  Arr arr;
  Hh below = arr.insert_in_face_interior(S(-2, -5, 2, -5), arr.unbounded_face());
  Hh vert = arr.insert_in_face_interior(S(0, 0, 0, 4), arr.unbounded_face());
  Naive pl(arr);
  const Hch first_of_vertical = Hch(vert->twin());  // made first by the interior insertion
  EXPECT_EQ(first_of_vertical, as<Hch>(pl.ray_shoot_up(P(0, 2))));
  EXPECT_EQ(first_of_vertical, as<Hch>(pl.ray_shoot_down(P(0, 2))));
  EXPECT_EQ(first_of_vertical, as<Hch>(pl.locate(P(0, 2))));
  // Below the vertical edge: its lower end; at its lower end shooting up: the edge itself.
  EXPECT_EQ(P(0, 0), as<Vch>(pl.ray_shoot_up(P(0, -1)))->point());
  EXPECT_EQ(first_of_vertical, as<Hch>(pl.ray_shoot_up(P(0, 0))));
  // At its lower end shooting down: the curve extends away from the ray, so the edge below is met.
  Hch d = as<Hch>(pl.ray_shoot_down(P(0, 0)));
  EXPECT_TRUE(d == Hch(below) || d == Hch(below->twin()));
  EXPECT_EQ(P(0, 4), as<Vch>(pl.ray_shoot_down(P(0, 9)))->point());
}

// The edge scan meets the slanted edge first; the vertical edge below it shares only the slanted
// edge's left end, so the two are equally high over their common x-range and the order of curves
// alone would keep the slanted one, reporting its end (3,1) instead of the nearer (3,0).
TEST(NaivePointLocation, VerticalEdgeBelowAnEdgeThatLeavesItsTop) {
  Arr arr;
  Hh slanted = arr.insert_in_face_interior(S(3, 1, 5, 2), arr.unbounded_face());
  arr.insert_from_right_vertex(S(3, 0, 3, 1), Hh(slanted->twin()));
  Hh high = arr.insert_in_face_interior(S(2, 5, 4, 5), arr.unbounded_face());
  EXPECT_ARR_VALID(arr);
  Naive pl(arr);
  EXPECT_EQ(P(3, 0), as<Vch>(pl.ray_shoot_up(P(3, -1)))->point());
  EXPECT_EQ(P(3, 0), as<Vch>(pl.ray_shoot_up(P(3, -9)))->point());
  // From the other side the vertical edge is met at its top, which the slanted edge shares.
  EXPECT_EQ(P(3, 1), as<Vch>(pl.ray_shoot_down(P(3, 4)))->point());
  // A vertical edge beyond an edge: the edge is nearer.
  Hch h = as<Hch>(pl.ray_shoot_down(P(3, 7)));
  EXPECT_TRUE(h == Hch(high) || h == Hch(high->twin()));
}

}  // namespace
