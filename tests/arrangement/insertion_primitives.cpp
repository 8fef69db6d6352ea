// Insertion primitives: exact notification sequences, face splits, hole merges and relocation.
#include <gtest/gtest.h>

#include <stdexcept>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>

#include <string>
#include <vector>

#include <support/seg_helpers.h>

using namespace seg;
typedef Ruvex::testing::Recording_observer<Arr> Rec;
typedef std::vector<std::string> Log;

namespace {

// Triangle (0,0) (4,0) (2,3) built edge by edge; the closing edge is left to the test.
struct Open_triangle {
  Arr arr;
  Rec rec;
  Hh bottom, right;
  Open_triangle() {
    rec.attach(arr);
    bottom = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
    right = arr.insert_from_right_vertex(S(4, 0, 2, 3), bottom);  // (4,0) -> (2,3)
  }
  Hh close() { return arr.insert_at_vertices(S(0, 0, 2, 3), right, bottom->twin()); }
};

}  // namespace

TEST(InsertionPrimitives, OneSegmentIntoTheEmptyArrangement) {
  Arr arr;
  Rec rec;
  rec.attach(arr);
  rec.reset();
  Hh h = arr.insert_in_face_interior(S(1, 0, 0, 0), arr.unbounded_face());
  EXPECT_EQ((Log{"before_create_vertex (0,0)", "after_create_vertex (0,0)", "before_create_vertex (1,0)",
                 "after_create_vertex (1,0)", "before_create_edge [(0,0)>(1,0)] (0,0) (1,0)",
                 "after_create_edge [(0,0)>(1,0)]", "before_add_hole U [(0,0)>(1,0)]",
                 "after_add_hole [(0,0)>(1,0)]"}),
            rec.log());
  EXPECT_TRUE(h->direction());
  EXPECT_EQ(P(0, 0), h->source()->point());
  EXPECT_EQ(2u, arr.number_of_vertices());
  EXPECT_EQ(1u, arr.number_of_edges());
  ASSERT_EQ(1u, arr.unbounded_face()->number_of_holes());
  EXPECT_EQ(h.ptr(), *arr.unbounded_face()->holes_begin());
  EXPECT_ARR_VALID(arr);
}

TEST(InsertionPrimitives, ClosingATriangleSplitsTheHole) {
  Open_triangle t;
  t.rec.reset();
  Hh h = t.close();
  EXPECT_EQ((Log{"before_create_edge [(0,0)>(2,3)] (2,3) (0,0)", "before_split_face U [(0,0)>(2,3)]",
                 "after_split_face U F1 hole", "after_create_edge [(2,3)>(0,0)]"}),
            t.rec.log());
  ASSERT_EQ(2u, t.arr.number_of_faces());
  Fh inner = ++t.arr.faces_begin();
  // The new face's outer boundary is whichever of h and its twin runs counter-clockwise.
  EXPECT_TRUE(inner->outer_ccb() == h.ptr() || inner->outer_ccb() == h->twin());
  EXPECT_EQ(inner, h->face());
  ASSERT_EQ(1u, t.arr.unbounded_face()->number_of_holes());
  EXPECT_TRUE((*t.arr.unbounded_face()->holes_begin())->is_on_hole());
  EXPECT_ARR_VALID(t.arr);
}

TEST(InsertionPrimitives, SplitMovesOnlyTheHolesAndIsolatedVerticesInside) {
  Open_triangle t;
  t.arr.insert_in_face_interior(P(10, 10), t.arr.unbounded_face());
  t.arr.insert_in_face_interior(P(2, 2), t.arr.unbounded_face());
  t.arr.insert_in_face_interior(S(1, 1, 3, 1), t.arr.unbounded_face());
  t.arr.insert_in_face_interior(S(5, 0, 6, 0), t.arr.unbounded_face());
  t.rec.reset();
  t.close();
  EXPECT_EQ((Log{"before_create_edge [(0,0)>(2,3)] (2,3) (0,0)", "before_split_face U [(0,0)>(2,3)]",
                 "after_split_face U F1 hole", "after_create_edge [(2,3)>(0,0)]",
                 "before_move_hole U F1 [(1,1)>(3,1)]", "after_move_hole [(1,1)>(3,1)]",
                 "before_move_isolated_vertex U F1 (2,2)", "after_move_isolated_vertex (2,2)"}),
            t.rec.log());
  Fh inner = ++t.arr.faces_begin();
  EXPECT_EQ(1u, inner->number_of_holes());
  EXPECT_EQ(1u, inner->number_of_isolated_vertices());
  EXPECT_EQ(2u, t.arr.unbounded_face()->number_of_holes());
  EXPECT_EQ(1u, t.arr.unbounded_face()->number_of_isolated_vertices());
  EXPECT_ARR_VALID(t.arr);
}

TEST(InsertionPrimitives, ProbeOnTheBoundaryCountsOutside) {
  Open_triangle t;
  Hh h = t.close();
  Hh in = h->face() == t.arr.unbounded_face() ? Hh(h->twin()) : h;
  struct Probe { Point p; bool inside; };
  const Probe probes[] = {{P(2, 1), true}, {P(2, 0), false}, {P(1, 0), false}, {P(3, 2), false},
                          {P(10, 10), false}, {P(2, 3), false}, {P(-1, 0), false}};
  for (const Probe& pr : probes)
    EXPECT_EQ(pr.inside, Ruvex::detail::Arr_accessor(t.arr)._point_is_in(pr.p, nullptr, in.ptr())) << Rec::point(pr.p);
  // A probe whose vertex is on the boundary is never inside.
  EXPECT_FALSE(Ruvex::detail::Arr_accessor(t.arr)._point_is_in(P(0, 0), vertex_at(t.arr, P(0, 0)).ptr(), in.ptr()));
}

TEST(InsertionPrimitives, HoleJoinedToTheOuterBoundary) {
  Open_triangle t;
  t.close();
  Fh inner = ++t.arr.faces_begin();
  t.arr.insert_in_face_interior(S(1, 1, 3, 1), inner);
  t.rec.reset();
  t.arr.insert_at_vertices(S(0, 0, 1, 1), vertex_at(t.arr, P(0, 0)), vertex_at(t.arr, P(1, 1)));
  ASSERT_EQ(4u, t.rec.log().size());
  EXPECT_EQ("before_create_edge [(0,0)>(1,1)] (0,0) (1,1)", t.rec.log()[0]);
  EXPECT_EQ("before_remove_hole F1", t.rec.log()[1].substr(0, 21));
  EXPECT_EQ("after_remove_hole F1", t.rec.log()[2]);
  EXPECT_EQ("after_create_edge [(0,0)>(1,1)]", t.rec.log()[3]);
  EXPECT_EQ(0u, inner->number_of_holes());
  EXPECT_EQ(2u, t.arr.number_of_faces());
  EXPECT_ARR_VALID(t.arr);
}

TEST(InsertionPrimitives, TwoHolesMergeIntoTheFirstPredecessorsRecord) {
  Arr arr;
  Rec rec;
  rec.attach(arr);
  Hh a = arr.insert_in_face_interior(S(0, 0, 1, 0), arr.unbounded_face());
  Hh b = arr.insert_in_face_interior(S(3, 0, 4, 0), arr.unbounded_face());
  auto* record_a = a->hole();
  rec.reset();
  Hh h = arr.insert_at_vertices(S(1, 0, 3, 0), vertex_at(arr, P(1, 0)), vertex_at(arr, P(3, 0)));
  EXPECT_EQ((Log{"before_create_edge [(1,0)>(3,0)] (1,0) (3,0)",
                 "before_merge_hole U [(0,0)>(1,0)] [(4,0)>(3,0)] [(3,0)>(1,0)]",
                 "after_merge_hole U [(3,0)>(1,0)]", "after_create_edge [(1,0)>(3,0)]"}),
            rec.log());
  EXPECT_EQ(record_a, h->hole());
  EXPECT_EQ(record_a, b->hole());
  EXPECT_EQ(1u, arr.number_of_holes());
  EXPECT_ARR_VALID(arr);
}

TEST(InsertionPrimitives, FromAnIsolatedVertexSilentlyDropsItsRecord) {
  Arr arr;
  Rec rec;
  rec.attach(arr);
  Vh v = arr.insert_in_face_interior(P(0, 0), arr.unbounded_face());
  rec.reset();
  Hh h = arr.insert_from_left_vertex(S(0, 0, 2, 1), v);
  EXPECT_EQ((Log{"before_create_vertex (2,1)", "after_create_vertex (2,1)",
                 "before_create_edge [(0,0)>(2,1)] (0,0) (2,1)", "after_create_edge [(0,0)>(2,1)]",
                 "before_add_hole U [(0,0)>(2,1)]", "after_add_hole [(0,0)>(2,1)]"}),
            rec.log());
  EXPECT_EQ(v, h->source());
  EXPECT_EQ(0u, arr.number_of_isolated_vertices());
  EXPECT_ARR_VALID(arr);
  // Right-vertex form from an isolated vertex: the result runs from it to the new left end.
  Vh w = arr.insert_in_face_interior(P(10, 0), arr.unbounded_face());
  Hh g = arr.insert_from_right_vertex(S(8, 1, 10, 0), w);
  EXPECT_EQ(w, g->source());
  EXPECT_EQ(P(8, 1), g->target()->point());
  EXPECT_ARR_VALID(arr);
}

// All three insert_at_vertices forms with isolated ends, and the antenna forms around a vertex.
TEST(InsertionPrimitives, VertexFormsPlaceCurvesAroundVertices) {
  Arr arr;
  Vh c = arr.insert_in_face_interior(P(0, 0), arr.unbounded_face());
  Vh e = arr.insert_in_face_interior(P(2, 0), arr.unbounded_face());
  Hh h = arr.insert_at_vertices(S(2, 0, 0, 0), e, c);  // both isolated
  EXPECT_EQ(e, h->source());
  EXPECT_EQ(c, h->target());
  Vh n = arr.insert_in_face_interior(P(0, 2), arr.unbounded_face());
  Hh g = arr.insert_at_vertices(S(0, 2, 0, 0), n, c);  // isolated, connected
  EXPECT_EQ(n, g->source());
  Vh w = arr.insert_in_face_interior(P(-2, 0), arr.unbounded_face());
  Hh k = arr.insert_at_vertices(S(0, 0, -2, 0), c, w);  // connected, isolated
  EXPECT_EQ(c, k->source());
  arr.insert_from_left_vertex(S(0, 0, 1, -2), c);
  arr.insert_from_right_vertex(S(-1, -2, 0, 0), c);
  EXPECT_EQ(5u, c->degree());
  EXPECT_ARR_VALID(arr);
  // Closing (2,0)-(0,2) around connected vertices splits the unbounded face's hole.
  Hh s = arr.insert_at_vertices(S(2, 0, 0, 2), e, n);
  EXPECT_EQ(2u, arr.number_of_faces());
  EXPECT_NE(s->face(), s->twin()->face());
  EXPECT_ARR_VALID(arr);
}

// Splitting an outer boundary: the side with the shorter boundary path becomes the new face.
TEST(InsertionPrimitives, SplittingAnOuterBoundaryKeepsBothFacesValid) {
  Arr arr;
  Hh a = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
  Hh b = arr.insert_from_left_vertex(S(4, 0, 4, 4), a);
  Hh c = arr.insert_from_right_vertex(S(0, 4, 4, 4), b);
  arr.insert_at_vertices(S(0, 0, 0, 4), c, a->twin());
  ASSERT_EQ(2u, arr.number_of_faces());
  Rec rec;
  rec.attach(arr);
  rec.reset();
  Hh d = arr.insert_at_vertices(S(0, 0, 4, 4), vertex_at(arr, P(0, 0)), vertex_at(arr, P(4, 4)));
  EXPECT_EQ(3u, arr.number_of_faces());
  EXPECT_EQ("after_split_face F1 F2 outer", rec.log()[2]);
  EXPECT_NE(d->face(), d->twin()->face());
  EXPECT_FALSE(d->face()->is_unbounded());
  EXPECT_FALSE(d->twin()->face()->is_unbounded());
  EXPECT_ARR_VALID(arr);
}

// A curve that overlaps an edge at the vertex has no predecessor there: refused in every build, not
// dereferenced, and nothing is made.
TEST(InsertionPrimitives, MissingPredecessorIsRefused) {
  Arr arr;
  Hh e = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
  arr.insert_from_left_vertex(S(0, 0, 0, 3), e->source());
  EXPECT_THROW(arr.insert_from_left_vertex(S(0, 0, 2, 0), e->source()), std::invalid_argument);
  EXPECT_EQ(3u, arr.number_of_vertices());
  EXPECT_ARR_VALID(arr);
}

namespace {

// A zig-zag chain of k segments from (x0, y0) to the right (2k halfedges around it), with a triangle
// closed at its left end when asked (3 more on its outer cycle, so odd cycles come up too).
void add_chain(Arr& arr, Fh f, long x0, long y0, long k, bool triangle) {
  arr.insert_in_face_interior(S(x0, y0, x0 + 1, y0 + 1), f);
  for (long i = 1; i < k; ++i)
    arr.insert_from_left_vertex(S(x0 + i, y0 + i % 2, x0 + i + 1, y0 + (i + 1) % 2), vertex_at(arr, P(x0 + i, y0 + i % 2)));
  if (!triangle) return;
  arr.insert_from_right_vertex(S(x0 - 2, y0 - 1, x0, y0), vertex_at(arr, P(x0, y0)));
  arr.insert_from_right_vertex(S(x0 - 2, y0 + 1, x0, y0), vertex_at(arr, P(x0, y0)));
  arr.insert_at_vertices(S(x0 - 2, y0 - 1, x0 - 2, y0 + 1), vertex_at(arr, P(x0 - 2, y0 - 1)),
                         vertex_at(arr, P(x0 - 2, y0 + 1)));
}

std::size_t cycle_length(Hh h0) {
  std::size_t n = 0;
  Hh h = h0;
  do {
    ++n;
    h = h->next();
  } while (h != h0);
  return n;
}

}  // namespace

// Joining two holes relabels one of them and joining a hole to the outer boundary relabels the hole:
// every halfedge of the joined cycle, odd or even, short or long, on either side, and with the face's
// hole index in use or not, ends up with the same record (or face), which the checker reads.
TEST(InsertionPrimitives, JoinedCyclesAreRelabelledWhole) {
  for (long ka : {1, 2, 3, 6})
    for (long kb : {1, 2, 3, 5})
      for (int shapes = 0; shapes < 4; ++shapes)
        for (bool indexed : {false, true}) {
          const bool tri_a = (shapes & 1) != 0, tri_b = (shapes & 2) != 0;
          SCOPED_TRACE(testing::Message() << ka << " " << kb << " " << tri_a << tri_b << " indexed " << indexed);
          Arr arr;
          Fh u = arr.unbounded_face();
          if (indexed)
            for (long i = 0; i < 40; ++i) arr.insert_in_face_interior(S(3 * i, 100, 3 * i + 1, 101), u);
          // Two holes of the unbounded face, one below the other, joined at their right ends.
          add_chain(arr, u, 0, 0, ka, tri_a);
          add_chain(arr, u, 0, -10, kb, tri_b);
          if (indexed) {
            ASSERT_TRUE(u->hole_index() != nullptr);
          }
          const std::size_t holes = u->number_of_holes();
          const std::size_t la = cycle_length(halfedge_between(arr, P(0, 0), P(1, 1)));
          const std::size_t lb = cycle_length(halfedge_between(arr, P(0, -10), P(1, -9)));
          Hh h = arr.insert_at_vertices(S(ka, ka % 2, kb, -10 + kb % 2), vertex_at(arr, P(ka, ka % 2)),
                                        vertex_at(arr, P(kb, -10 + kb % 2)));
          ASSERT_ARR_VALID(arr);
          EXPECT_EQ(indexed, u->has_hole_index());
          EXPECT_EQ(holes - 1, u->number_of_holes());
          EXPECT_EQ(la + lb + 2, cycle_length(h));
          // The same cycle closed into a bounded face's outer boundary: the hole inside a square
          // joins the square's boundary.
          Arr sq;
          Hh b = sq.insert_in_face_interior(S(-10, -10, 30, -10), sq.unbounded_face());
          Hh r = sq.insert_from_left_vertex(S(30, -10, 30, 20), b);
          Hh t = sq.insert_from_right_vertex(S(-10, 20, 30, 20), r);
          sq.insert_at_vertices(S(-10, -10, -10, 20), vertex_at(sq, P(-10, -10)), vertex_at(sq, P(-10, 20)));
          (void)t;
          Fh inner = halfedge_between(sq, P(-10, -10), P(30, -10))->face();
          if (inner->is_unbounded()) inner = halfedge_between(sq, P(30, -10), P(-10, -10))->face();
          add_chain(sq, inner, 0, 0, ka, tri_a);
          ASSERT_EQ(1u, inner->number_of_holes());
          sq.insert_at_vertices(S(ka, ka % 2, 30, 20), vertex_at(sq, P(ka, ka % 2)), vertex_at(sq, P(30, 20)));
          ASSERT_ARR_VALID(sq);
          EXPECT_EQ(0u, inner->number_of_holes());
        }
}
