// Landmark point location: the walk from the nearest vertex, its diagnostics, and the rebuild rules.
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <support/arrangement_validity.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef Ruvex::Arr_segment_traits_2 Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Segment;
typedef Ruvex::Arr_landmarks_point_location<Arr> Landmarks;
typedef Arr::Vertex_handle Vh;
typedef Arr::Halfedge_handle Hh;
typedef Arr::Vertex_const_handle Vch;
typedef Arr::Halfedge_const_handle Hch;
typedef Arr::Face_const_handle Fch;
using Ruvex::Gmpq;
using Ruvex::Object;

using Ruvex::test::add_point;
using Ruvex::test::link;
using Ruvex::test::P;
using Ruvex::test::S;
using Ruvex::test::vertex_at;
// Builds the point (xn/xd, yn/yd), so Q(7, 2, 0, 1) is (3.5, 0).
Point Q(long xn, long xd, long yn, long yd) {
  return Point(Gmpq(Ruvex::Gmpz(xn), Ruvex::Gmpz(xd)), Gmpq(Ruvex::Gmpz(yn), Ruvex::Gmpz(yd)));
}

struct Located {
  Object obj;
  std::string out;  // what the walk wrote on the standard output
};
// The walk reports its diagnostics on standard output, so each query is captured by itself and its
// text belongs to that query alone.
Located locate(Landmarks& pl, const Point& p) {
  testing::internal::CaptureStdout();
  Located r;
  r.obj = pl.locate(p);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// The pointer form of object_cast gives null when the object holds another type, so a wrong kind
// of answer shows up as a null pointer that the tests can assert on.
const Arr::Vertex* as_vertex(const Object& o) {
  const Vch* v = Ruvex::object_cast<Vch>(&o);
  return v ? v->ptr() : nullptr;
}
const Arr::Halfedge* as_halfedge(const Object& o) {
  const Hch* h = Ruvex::object_cast<Hch>(&o);
  return h ? h->ptr() : nullptr;
}
const Arr::Face* as_face(const Object& o) {
  const Fch* f = Ruvex::object_cast<Fch>(&o);
  return f ? f->ptr() : nullptr;
}
// An edge is stored as two opposite halfedges and an answer may name either one, so both count as
// the same edge.
bool is_edge(const Object& o, Hh e) {
  const Arr::Halfedge* h = as_halfedge(o);
  return h && (h == e.ptr() || h == e->twin());
}

// A square (0,0)-(4,4) with a triangle hole and an isolated vertex inside, and a stray segment outside.
struct Square_fixture {
  Arr arr;
  Hh bottom, hole_edge, stray;
  Square_fixture() {
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {1, 2}, {8, 0}, {9, 3}})
      add_point(arr, x, y);
    bottom = link(arr, 0, 0, 4, 0);
    link(arr, 4, 0, 4, 4);
    link(arr, 4, 4, 0, 4);
    link(arr, 0, 4, 0, 0);
    hole_edge = link(arr, 1, 1, 2, 1);
    link(arr, 2, 1, 1, 2);
    link(arr, 1, 2, 1, 1);
    stray = link(arr, 8, 0, 9, 3);
    // This must come after the links: until the square is closed, both sides of bottom are the
    // unbounded face and square_face would return that.
    arr.insert_in_face_interior(P(3, 3), square_face());
  }
  // One side of bottom is the unbounded face, so the square is whichever side is not.
  Arr::Face* square_face() { return bottom->face() == arr.unbounded_face().ptr() ? bottom->twin()->face() : bottom->face(); }
  Arr::Face* triangle_face() {
    Arr::Halfedge* h = hole_edge.ptr();
    // The triangle is found relative to the square: hole_edge has the square on one side and the
    // triangle on the other.
    return h->face() == square_face() ? h->twin()->face() : h->face();
  }
};

TEST(LandmarkLocation, EmptyArrangementIsTheUnboundedFace) {
  Arr arr;
  Landmarks pl(arr);
  Located r = locate(pl, P(1, 1));
  EXPECT_EQ(as_face(r.obj), arr.unbounded_face().ptr());
  EXPECT_EQ(r.out, "");
}

TEST(LandmarkLocation, FixtureIsValid) {
  Square_fixture f;
  EXPECT_EQ(Ruvex::testing::arrangement_validity_error(f.arr), "");
  // The unbounded face, the square and the triangle. The stray segment encloses nothing and adds
  // no face.
  EXPECT_EQ(f.arr.number_of_faces(), 3u);
}

TEST(LandmarkLocation, PointsAtVerticesEdgesAndFaces) {
  Square_fixture f;
  Landmarks pl(f.arr);
  struct Case {
    Point p;
    const char* what;
  };
  // The text selects the check below as well as labelling failures. (1.25, 1.25) is in the
  // triangle because its coordinates add up to 2.5, less than the 3 on the slanted side, and (8.5,
  // 1.5) is the middle of the stray segment.
  const Case cases[] = {
      {P(4, 4), "vertex"},         {P(3, 3), "isolated"},       {P(2, 0), "bottom"},
      {Q(1, 2, 0, 1), "bottom"},    {Q(7, 2, 0, 1), "bottom"},   {Q(3, 2, 1, 1), "hole edge"},
      {Q(5, 4, 5, 4), "triangle"}, {Q(5, 2, 5, 2), "square"},   {P(-1, 2), "unbounded"},
      {P(6, 2), "unbounded"},      {Q(17, 2, 3, 2), "stray"},   {P(9, 3), "vertex"},
      {P(100, -50), "unbounded"},  {Q(1, 3, 7, 2), "square"},
  };
  for (const Case& c : cases) {
    Located r = locate(pl, c.p);
    // All vertices existed when the landmarks were taken, so the walk has nothing to report.
    EXPECT_EQ(r.out, "") << c.what;
    std::string w = c.what;
    if (w == "vertex" || w == "isolated") {
      ASSERT_NE(as_vertex(r.obj), nullptr) << w;
      EXPECT_EQ(as_vertex(r.obj)->point(), c.p);
      EXPECT_EQ(as_vertex(r.obj)->is_isolated(), w == "isolated");
    } else if (w == "bottom") {
      EXPECT_TRUE(is_edge(r.obj, f.bottom)) << c.p;
    } else if (w == "hole edge") {
      EXPECT_TRUE(is_edge(r.obj, f.hole_edge)) << c.p;
    } else if (w == "stray") {
      EXPECT_TRUE(is_edge(r.obj, f.stray)) << c.p;
    } else if (w == "triangle") {
      EXPECT_EQ(as_face(r.obj), f.triangle_face()) << c.p;
    } else if (w == "square") {
      EXPECT_EQ(as_face(r.obj), f.square_face()) << c.p;
    } else {
      EXPECT_EQ(as_face(r.obj), f.arr.unbounded_face().ptr()) << c.p;
    }
  }
}

// An edge split after the last rebuild leaves its new vertex out of the landmarks; the
// segment from the old end runs along the edge past it.
TEST(LandmarkLocation, SegmentAlongAnEdgePastANewVertexWarnsAndRestarts) {
  Arr arr;
  // The ten far points bring the set to 12 landmarks. LocalChangeRule expects such a set to be
  // rebuilt at the third creation, so the one vertex made by the split leaves it as it was.
  for (int i = 0; i < 10; ++i) add_point(arr, 100 + i, 100);
  add_point(arr, 0, 0);
  add_point(arr, 12, 0);
  Hh e = link(arr, 0, 0, 12, 0);
  Landmarks pl(arr);
  ASSERT_EQ(pl.get_generator()->number_of_landmarks(), 12);
  Hh left = arr.split_edge(e, S(0, 0, 4, 0), S(4, 0, 12, 0));
  ASSERT_EQ(pl.get_generator()->number_of_landmarks(), 12);  // (4,0) is not a landmark yet
  // The new vertex joins just the two halves, so the halfedge after left is the half from (4,0) to
  // (12,0).
  Hh right = left->next();
  // The nearest landmark is (0,0) at distance 5, against 7 for (12,0). The walk from there passes
  // (4,0), which is at distance 1 but not in the set.
  Located r = locate(pl, P(5, 0));
  EXPECT_EQ(r.out, "WARNING 11: found closer vertex during new_find_face\n");
  EXPECT_TRUE(is_edge(r.obj, right));
  // p exactly at the new vertex: the walk ends at it.
  r = locate(pl, P(4, 0));
  EXPECT_EQ(r.out, "");
  ASSERT_NE(as_vertex(r.obj), nullptr);
  EXPECT_EQ(as_vertex(r.obj)->point(), P(4, 0));
}

// All four queries start from the landmark (0,0), so the walk must choose by direction around that
// vertex: along one of the edges, or into the face between them.
TEST(LandmarkLocation, PointOnAnEdgeAtTheLandmark) {
  Arr arr;
  add_point(arr, 0, 0);
  add_point(arr, 10, 10);
  add_point(arr, 10, -10);
  Hh a = link(arr, 0, 0, 10, 10);
  Hh b = link(arr, 0, 0, 10, -10);
  Landmarks pl(arr);
  EXPECT_TRUE(is_edge(locate(pl, P(1, 1)).obj, a));
  EXPECT_TRUE(is_edge(locate(pl, P(1, -1)).obj, b));
  // (1,0) lies between the two edges and (-1,0) behind them. The edges close no cycle, so both
  // points are in the unbounded face.
  EXPECT_EQ(as_face(locate(pl, P(1, 0)).obj), arr.unbounded_face().ptr());
  EXPECT_EQ(as_face(locate(pl, P(-1, 0)).obj), arr.unbounded_face().ptr());
}

// The walk's crossing test decides from endpoint comparisons; c1 is the walk's segment.
TEST(LandmarkLocation, CrossingTestFromEndpointComparisons) {
  Arr arr;
  Landmarks pl(arr);
  // The table fixes which contacts count. A boundary whose left end lies on the segment crosses,
  // as (2,0)-(3,5) does with (0,0)-(4,0), while one whose right end lies on it, as (3,20)-(6,0)
  // does, does not cross.
  struct Case {
    Segment c1, c2;
    bool answered, crosses;
    const char* what;
  } cases[] = {
      {S(0, 0, 4, 2), S(0, 0, 3, -1), true, false, "only a common left end"},
      {S(0, 0, 4, 0), S(2, 0, 3, 5), true, true, "boundary starts inside the segment"},
      {S(0, 0, 4, 4), S(0, 4, 4, 0), true, true, "proper crossing"},
      {S(0, 0, 1, 0), S(0, 1, 1, 1), true, false, "parallel apart"},
      {S(1, 2, 3, 1), S(0, 0, 4, 4), true, true, "segment within the boundary's x-range, crossing"},
      {S(1, 1, 2, 1), S(0, 0, 4, 4), true, false, "segment starting on the boundary"},
      {S(1, 0, 2, 0), S(0, 5, 4, 4), true, false, "segment within the boundary's x-range, below"},
      {S(0, 0, 10, 0), S(3, 20, 6, 0), true, false, "boundary ends on the segment"},
      {S(0, 0, 4, 0), S(0, 0, 4, 0), true, true, "overlap"},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves the output untouched
    // fails the check.
    bool crosses = !c.crosses;
    EXPECT_EQ(pl.check_approximate_intersection(c.c1, c.c2, crosses), c.answered) << c.what;
    EXPECT_EQ(crosses, c.crosses) << c.what;
  }
}

// Which vertex creation (1-based, after a rebuild of n landmarks) rebuilds the set.
int creation_that_rebuilds(int n) {
  Arr arr;
  for (int i = 0; i < n; ++i) add_point(arr, i, 0);
  Landmarks pl(arr);
  auto* gen = pl.get_generator();
  long before = gen->number_of_rebuilds();
  for (int k = 1; k <= 50; ++k) {
    // The new points lie on y = 7 and the first n on y = 0, so every call makes a vertex of its
    // own.
    add_point(arr, k, 7);
    if (gen->number_of_rebuilds() != before) {
      // The count includes the vertex just added, which shows that the set is retaken after the
      // creation and not before it.
      EXPECT_EQ(gen->number_of_landmarks(), n + k);
      return k;
    }
    EXPECT_EQ(gen->get_changes_since_rebuild(), k);
  }
  // Reached when 50 creations cause no rebuild, a result that matches none of the expected values.
  return -1;
}

TEST(LandmarkGenerator, LocalChangeRule) {
  EXPECT_EQ(creation_that_rebuilds(0), 1);
  EXPECT_EQ(creation_that_rebuilds(9), 1);
  // From ten landmarks on, the expected counts match the rounded square root of the set's size:
  // 3.46 for 12 gives 3, 3.61 for 13 gives 4, and 100 gives 10. The smaller sets above, of 0 and
  // 9, are retaken at the first creation.
  EXPECT_EQ(creation_that_rebuilds(10), 3);
  EXPECT_EQ(creation_that_rebuilds(12), 3);
  EXPECT_EQ(creation_that_rebuilds(13), 4);
  EXPECT_EQ(creation_that_rebuilds(100), 10);
}

TEST(LandmarkGenerator, VertexRemovalRebuildsUnlessInsideAGlobalChange) {
  Arr arr;
  for (int i = 0; i < 12; ++i) add_point(arr, i, 5);
  add_point(arr, 0, 0);
  add_point(arr, 3, 0);
  Hh e = link(arr, 0, 0, 3, 0);
  Landmarks pl(arr);
  auto* gen = pl.get_generator();
  long before = gen->number_of_rebuilds();
  arr.remove_edge(e);  // removes both ends, each removal rebuilding at once
  EXPECT_EQ(gen->number_of_rebuilds(), before + 2);
  // Of the 14 vertices, the two ends at (0,0) and (3,0) are gone.
  EXPECT_EQ(gen->number_of_landmarks(), 12);

  Hh g = link(arr, 0, 5, 1, 5);
  before = gen->number_of_rebuilds();
  // The notice drops the landmarks and suspends the generator, so the edits that follow must not
  // cause a rebuild until the matching notice arrives.
  Ruvex::detail::Arr_accessor(arr)._notify_before_global_change();
  EXPECT_TRUE(gen->is_suspended());
  EXPECT_EQ(gen->number_of_landmarks(), 0);
  // A query while the set is gone still answers (from the vertical walk when there is one).
  arr.remove_edge(g);
  add_point(arr, 50, 50);
  EXPECT_EQ(gen->number_of_rebuilds(), before);
  Ruvex::detail::Arr_accessor(arr)._notify_after_global_change();
  EXPECT_EQ(gen->number_of_rebuilds(), before + 1);
  // Twelve vertices, less the two ends of g, plus (50,50) make 11, all picked up by a single
  // rebuild.
  EXPECT_EQ(gen->number_of_landmarks(), 11);
  EXPECT_FALSE(gen->is_suspended());
  // (50,50) was created during the suspension, so finding it shows that the rebuild read the
  // arrangement itself and did not depend on the creation notice.
  Located r = locate(pl, P(50, 50));
  ASSERT_NE(as_vertex(r.obj), nullptr);
  EXPECT_EQ(r.out, "");
}

// As after an arrangement file is read: vertices that the generator never heard of.
TEST(LandmarkLocation, EmptyLandmarkSetIsRetakenBeforeTheSearch) {
  Square_fixture f;
  Landmarks pl(f.arr);
  // Empties the set while the arrangement keeps its ten vertices. The next query must notice the
  // mismatch and take the landmarks again before it searches.
  pl.get_generator()->clear_landmarks();
  Located r = locate(pl, P(4, 4));
  ASSERT_NE(as_vertex(r.obj), nullptr);
  EXPECT_EQ(as_vertex(r.obj)->point(), P(4, 4));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::size_t(pl.get_generator()->number_of_landmarks()), f.arr.number_of_vertices());
}

TEST(LandmarkGenerator, ClearRebuildsEmptyAndDetachOnArrangementDestruction) {
  // Allocated on the heap so that it can be destroyed while pl is still alive.
  auto* arr = new Arr;
  add_point(*arr, 1, 1);
  Landmarks pl(*arr);
  EXPECT_EQ(pl.get_generator()->number_of_landmarks(), 1);
  arr->clear();
  EXPECT_EQ(pl.get_generator()->number_of_landmarks(), 0);
  EXPECT_EQ(as_face(locate(pl, P(0, 0)).obj), arr->unbounded_face().ptr());
  add_point(*arr, 2, 2);
  delete arr;  // detaches the generator, which the strategy still deletes safely
  // After the delete only the generator is asked; a null arrangement shows that it let go of the
  // destroyed object.
  EXPECT_EQ(pl.get_generator()->arrangement(), nullptr);
}

}  // namespace
