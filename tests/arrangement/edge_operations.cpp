// Edge split, merge, modification and removal, with their notification sequences.
#include <gtest/gtest.h>

#include <stdexcept>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>

#include <string>
#include <vector>

#include <support/seg_helpers.h>

using namespace seg;
typedef Ruvex::testing::Recording_observer<Arr> Rec;
typedef std::vector<std::string> Log;

namespace {

// rec is declared after arr, so it is destroyed first, while the arrangement it is attached to
// still exists. Tests build their starting shape, call rec.reset() and then run the operations
// under test, so the compared log holds only what those send.
struct Recorded {
  Arr arr;
  Rec rec;
  Recorded() { rec.attach(arr); }
  const Log& log() const { return rec.log(); }
};

// A closed square (0,0)-(4,4) with its inner face.
Fh make_square(Arr& arr) {
  Hh a = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
  Hh b = arr.insert_from_left_vertex(S(4, 0, 4, 4), a);
  Hh c = arr.insert_from_right_vertex(S(0, 4, 4, 4), b);
  Hh d = arr.insert_at_vertices(S(0, 0, 0, 4), c, a->twin());
  // The last insertion closes the cycle. Which side of it d lies on is not assumed: of the two
  // faces at the closing edge, the bounded one is returned.
  return d->face()->is_unbounded() ? Fh(d->twin()->face()) : Fh(d->face());
}

}  // namespace

TEST(EdgeOperations, SplitOfAnIsolatedSegmentKeepsRecordsAndAppendsTheNewPair) {
  Recorded t;
  Hh e = t.arr.insert_in_face_interior(S(0, 0, 4, 0), t.arr.unbounded_face());
  // The hole's representative halfedge, taken before the split so that the later comparison shows
  // the split did not replace it.
  Arr::Halfedge* rep = *t.arr.unbounded_face()->holes_begin();
  t.rec.reset();
  Hh r = t.arr.split_edge(e, S(0, 0, 1, 0), S(1, 0, 4, 0));
  EXPECT_EQ((Log{"before_create_vertex (1,0)", "after_create_vertex (1,0)",
                 "before_split_edge [(0,0)>(4,0)] (1,0) [(0,0)>(1,0)] [(1,0)>(4,0)]",
                 "after_split_edge [(0,0)>(1,0)] [(1,0)>(4,0)]"}),
            t.log());
  // The given halfedge itself comes back, shortened: it keeps its record and now stands for the
  // left piece only.
  EXPECT_EQ(e, r);
  EXPECT_EQ(P(1, 0), e->target()->point());
  EXPECT_EQ(rep, *t.arr.unbounded_face()->holes_begin());
  // The new pair follows all others in the list.
  auto last = --t.arr.halfedges_end();
  // last already stands on the final halfedge, so this decrement reaches the third of the four:
  // e->next() must be the last but one.
  EXPECT_EQ(e->next(), (--last).ptr());
  EXPECT_ARR_VALID(t.arr);
}

TEST(EdgeOperations, SplitOfARightToLeftHalfedgeGivesItTheRightPiece) {
  Arr arr;
  Hh e = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face())->twin();
  ASSERT_FALSE(e->direction());
  arr.split_edge(e, S(1, 0, 4, 0), S(0, 0, 1, 0));  // given right piece first
  EXPECT_EQ(P(4, 0), e->source()->point());
  EXPECT_EQ(P(1, 0), e->target()->point());
  // The curve has to change along with the end points: e takes the piece that ends at its own
  // source (4,0), whichever argument carried it.
  EXPECT_EQ(P(4, 0), arr.get_traits()->max_vertex(e->curve()));
  EXPECT_FALSE(e->direction());
  EXPECT_ARR_VALID(arr);
}

TEST(EdgeOperations, MergeWithTheSecondEdgeFirstStillKeepsTheFirstPair) {
  Recorded t;
  Hh e = t.arr.insert_in_face_interior(S(0, 0, 4, 0), t.arr.unbounded_face());
  t.arr.split_edge(e, S(0, 0, 1, 0), S(1, 0, 4, 0));
  // e kept the left piece, so its successor past (1,0) is the right one.
  Hh right = e->next();
  t.rec.reset();
  Hh m = t.arr.merge_edge(right, e, S(0, 0, 4, 0));
  EXPECT_EQ((Log{"before_merge_edge [(1,0)>(4,0)] [(0,0)>(1,0)] [(0,0)>(4,0)]", "before_remove_vertex (1,0)",
                 "after_remove_vertex", "after_merge_edge [(4,0)>(0,0)]"}),
            t.log());
  // The surviving pair is that of the first argument, although its edge lies further right. e
  // belonged to the other pair and must not be used after the merge.
  EXPECT_TRUE(m == right || m == right->twin());
  EXPECT_EQ(2u, t.arr.number_of_vertices());
  EXPECT_EQ(1u, t.arr.number_of_edges());
  EXPECT_ARR_VALID(t.arr);
}

TEST(EdgeOperations, MergeWithoutACommonVertexReturnsNullAndSendsNothing) {
  Recorded t;
  Hh a = t.arr.insert_in_face_interior(S(0, 0, 1, 0), t.arr.unbounded_face());
  Hh b = t.arr.insert_in_face_interior(S(3, 0, 4, 0), t.arr.unbounded_face());
  t.rec.reset();
  // The segments leave a gap from x = 1 to x = 3, so there is no vertex to merge at. The result is
  // a null handle, not an exception.
  EXPECT_EQ(Hh(), t.arr.merge_edge(a, b, S(0, 0, 4, 0)));
  EXPECT_TRUE(t.log().empty());
  EXPECT_EQ(2u, t.arr.number_of_edges());
  EXPECT_ARR_VALID(t.arr);
}

TEST(EdgeOperations, ModifyEdgeAndVertex) {
  Recorded t;
  Hh e = t.arr.insert_in_face_interior(S(0, 0, 4, 0), t.arr.unbounded_face());
  t.rec.reset();
  // The same segment with its ends swapped. The log still prints the new curve as (0,0)>(4,0),
  // left to right.
  EXPECT_EQ(e, t.arr.modify_edge(e, S(4, 0, 0, 0)));
  Vh v = e->source();
  t.arr.modify_vertex(v, P(0, 0));
  EXPECT_EQ((Log{"before_modify_edge [(0,0)>(4,0)] [(0,0)>(4,0)]", "after_modify_edge [(0,0)>(4,0)]",
                 "before_modify_vertex (0,0) (0,0)", "after_modify_vertex (0,0)"}),
            t.log());
}

TEST(EdgeOperations, RemovingAnIsolatedSegmentWithEitherFlagSetting) {
  for (bool remove : {false, true}) {
    Recorded t;
    Hh e = t.arr.insert_in_face_interior(S(0, 0, 4, 0), t.arr.unbounded_face());
    t.rec.reset();
    // With true an end vertex left without edges is deleted, with false it stays as an isolated
    // vertex of the face.
    Fh f = t.arr.remove_edge(e, remove, remove);
    EXPECT_EQ(t.arr.unbounded_face(), f);
    // The segment is a whole hole by itself, so the hole is taken out of the face before its ends
    // are dealt with, the target (4,0) ahead of the source (0,0).
    Log expected = remove ? Log{"before_remove_edge [(0,0)>(4,0)]", "before_remove_hole U [(0,0)>(4,0)]",
                                "after_remove_hole U", "before_remove_vertex (4,0)", "after_remove_vertex",
                                "before_remove_vertex (0,0)", "after_remove_vertex", "after_remove_edge"}
                          : Log{"before_remove_edge [(0,0)>(4,0)]", "before_remove_hole U [(0,0)>(4,0)]",
                                "after_remove_hole U", "before_add_isolated_vertex U (4,0)",
                                "after_add_isolated_vertex (4,0)", "before_add_isolated_vertex U (0,0)",
                                "after_add_isolated_vertex (0,0)", "after_remove_edge"};
    EXPECT_EQ(expected, t.log());
    EXPECT_EQ(0u, t.arr.number_of_holes());
    EXPECT_EQ(remove ? 0u : 2u, t.arr.number_of_isolated_vertices());
    EXPECT_ARR_VALID(t.arr);
  }
}

TEST(EdgeOperations, RemovingAnAntennaMovesTheRepresentativeAndKeepsTheEnd) {
  Recorded t;
  Fh sq = make_square(t.arr);
  // Antenna from (4,4) into the square, with the face's outer_ccb pointing into it.
  Hh ant = t.arr.insert_from_right_vertex(S(2, 2, 4, 4), halfedge_between(t.arr, P(4, 0), P(4, 4)));
  ASSERT_EQ(sq, ant->face());
  // The halfedge that must take over as representative; it is read now because ant is gone after
  // the removal.
  Hh before = ant->prev();
  // Forces the case under test: the face's boundary is now known only through the edge about to be
  // removed, so the removal has to find another halfedge for it.
  sq->set_outer_ccb(ant.ptr());
  t.rec.reset();
  t.arr.remove_edge(ant, false, false);
  EXPECT_EQ((Log{"before_remove_edge [(4,4)>(2,2)]", "before_add_isolated_vertex F1 (2,2)",
                 "after_add_isolated_vertex (2,2)", "after_remove_edge"}),
            t.log());
  EXPECT_EQ(before.ptr(), sq->outer_ccb());
  EXPECT_EQ(1u, sq->number_of_isolated_vertices());
  EXPECT_ARR_VALID(t.arr);
}

TEST(EdgeOperations, RemovingABridgeFromEitherHalfedgeMakesTheInnerPartAHole) {
  for (int side = 0; side < 2; ++side) {
    Recorded t;
    Fh sq = make_square(t.arr);
    // Inner triangle (1,1) (3,1) (2,3) joined to the square's corner (0,0) by a bridge.
    Hh a = t.arr.insert_in_face_interior(S(1, 1, 3, 1), sq);
    Hh b = t.arr.insert_from_right_vertex(S(3, 1, 2, 3), a);
    t.arr.insert_at_vertices(S(1, 1, 2, 3), b, a->twin());
    // The bridge joins the triangle to the outer boundary. The triangle stops being a hole of sq,
    // and both halfedges of the bridge lie on that one boundary.
    Hh bridge = t.arr.insert_at_vertices(S(0, 0, 1, 1), vertex_at(t.arr, P(0, 0)), vertex_at(t.arr, P(1, 1)));
    ASSERT_EQ(sq, bridge->face());
    ASSERT_EQ(sq, bridge->twin()->face());
    ASSERT_EQ(0u, sq->number_of_holes());
    t.rec.reset();
    t.arr.remove_edge(side ? Hh(bridge->twin()) : bridge, true, true);
    ASSERT_EQ(4u, t.log().size());
    // Only the first 18 characters are compared, which leaves open the halfedge that the message
    // names after the face.
    EXPECT_EQ("before_add_hole F1", t.log()[1].substr(0, 18));
    EXPECT_EQ(1u, sq->number_of_holes());
    // Four corners and three triangle vertices: both flags are true, but each end of the bridge
    // still has other edges, so nothing is deleted.
    EXPECT_EQ(7u, t.arr.number_of_vertices());
    EXPECT_ARR_VALID(t.arr);
  }
}

TEST(EdgeOperations, RemovingABoundedFacesEdgeMovesItsContentsOut) {
  Recorded t;
  Fh sq = make_square(t.arr);
  t.arr.insert_in_face_interior(S(1, 1, 2, 1), sq);
  t.arr.insert_in_face_interior(P(3, 3), sq);
  t.rec.reset();
  // Opening the bottom side merges F1 into the unbounded face, so sq must not be used afterwards.
  Fh f = t.arr.remove_edge(halfedge_between(t.arr, P(0, 0), P(4, 0)), false, false);
  EXPECT_EQ(t.arr.unbounded_face(), f);
  EXPECT_EQ((Log{"before_remove_edge [(0,0)>(4,0)]", "before_merge_face F1 U [(0,0)>(4,0)]",
                 "before_move_hole F1 U [(1,1)>(2,1)]", "after_move_hole [(1,1)>(2,1)]",
                 "before_move_isolated_vertex F1 U (3,3)", "after_move_isolated_vertex (3,3)",
                 "after_merge_face U", "after_remove_edge"}),
            t.log());
  EXPECT_EQ(1u, t.arr.number_of_faces());
  // One hole is the segment moved out of the square, the other is what remains of the square, its
  // three open sides.
  EXPECT_EQ(2u, t.arr.unbounded_face()->number_of_holes());
  EXPECT_EQ(1u, t.arr.unbounded_face()->number_of_isolated_vertices());
  EXPECT_ARR_VALID(t.arr);
}

// Removing the edge between two bounded faces merges them; the unbounded face is untouched.
TEST(EdgeOperations, RemovingTheEdgeBetweenTwoBoundedFaces) {
  Arr arr;
  Fh sq = make_square(arr);
  arr.insert_at_vertices(S(0, 0, 4, 4), vertex_at(arr, P(0, 0)), vertex_at(arr, P(4, 4)));
  ASSERT_EQ(3u, arr.number_of_faces());
  (void)sq;
  // The returned face is checked rather than sq, because the test does not fix which of the two
  // merged faces keeps its record.
  Fh f = arr.remove_edge(halfedge_between(arr, P(0, 0), P(4, 4)));
  EXPECT_FALSE(f->is_unbounded());
  EXPECT_EQ(2u, arr.number_of_faces());
  EXPECT_ARR_VALID(arr);
}

// Both halfedges of one edge share both vertices, so the shared-vertex test alone would let the edge be
// merged with itself and free its own records: refused in every build instead.
TEST(EdgeOperations, MergingAnEdgeWithItselfIsRefused) {
  Arr arr;
  Hh a = arr.insert_in_face_interior(S(0, 0, 2, 0), arr.unbounded_face());
  arr.insert_from_left_vertex(S(2, 0, 4, 0), a);
  EXPECT_THROW(arr.merge_edge(a, a->twin(), S(0, 0, 2, 0)), std::invalid_argument);
  EXPECT_THROW(arr.merge_edge(a, a, S(0, 0, 2, 0)), std::invalid_argument);
  // Both edges are still there, so the refusal comes before anything is changed.
  EXPECT_EQ(2u, arr.number_of_edges());
  EXPECT_ARR_VALID(arr);
}
