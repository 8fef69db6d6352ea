// The overlay of two arrangements against inserting both inputs' curves into one, and the faces handed to the face functor.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/sweep_line/Overlay_2.h>

#include <support/sweep_helpers.h>

#include <support/pl_helpers.h>
#include <support/recording_observer.h>

#include <map>
#include <random>
#include <string>
#include <utility>

using namespace sweep_test;

namespace {

// Overlays a red and a blue arrangement into a third and compares the result with one that takes
// the curves of both, duplicates included. A functor notes for each new face which red and blue
// face it was made from, and the tests look these pairs up by the new face's handle. The stored
// handles refer to all three arrangements, so these must stay alive and unchanged while the map is
// read.
typedef Seg_arr::Base_arrangement_2 Base;

// Remembers the red and blue faces of every face it is told about.
struct Recording_functor {
  std::map<Base::Face_const_handle, std::pair<Base::Face_const_handle, Base::Face_const_handle>> faces;
  int calls = 0;
  void create_face(Base::Face_const_handle r, Base::Face_const_handle b, Base::Face_handle f) {
    // A second call for the same face would overwrite its entry but still raise calls, so the
    // count also reveals repeated calls that the map would hide.
    faces[Base::Face_const_handle(f)] = std::make_pair(r, b);
    ++calls;
  }
};

template <class Arr, class Curve>
void expect_overlay_matches(const std::vector<Curve>& red_in, const std::vector<Curve>& blue_in) {
  Arr red, blue, result;
  red.insert(red_in.begin(), red_in.end());
  blue.insert(blue_in.begin(), blue_in.end());
  Recording_functor f;
  Ruvex::overlay_with_history(red, blue, result, f);
  // The curves are joined as lists, not as sets: a segment in both inputs stays in twice, as the
  // overlay must keep one record for each.
  std::vector<Curve> all(red_in);
  all.insert(all.end(), blue_in.begin(), blue_in.end());
  expect_same_as_incremental(result, all);
  // One call per bounded face, then one for the unbounded faces.
  EXPECT_EQ(int(result.number_of_faces()), f.calls);
}

TEST(Overlay, FixturesMatchInsertingBoth) {
  struct Row {
    const char* name;
    std::vector<Segment> red, blue;
  };
  // A segment with equal ends is a single point. S(2, 0, 2, 0) falls in the middle of the blue
  // edge from 0 to 4, while S(2, 1, 2, 1) lies inside the blue triangle and touches no edge.
  const std::vector<Row> rows = {
      {"crossing", {S(0, 0, 4, 4)}, {S(0, 4, 4, 0)}},
      {"shared edge", {S(0, 0, 4, 0)}, {S(0, 0, 4, 0)}},
      {"overlap", {S(0, 0, 4, 0)}, {S(2, 0, 6, 0)}},
      {"empty blue", {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}, {}},
      {"isolated on an edge", {S(2, 0, 2, 0)}, {S(0, 0, 4, 0)}},
      {"isolated in a face", {S(2, 1, 2, 1)}, {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}},
      {"vertex on an edge", {S(0, 0, 2, 0), S(2, 0, 2, 2)}, {S(-1, 0, 5, 0)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_overlay_matches<Seg_arr>(r.red, r.blue);
  }
}

TEST(Overlay, RedSquareInBlueSquareGetsBothBoundedFaces) {
  const std::vector<Segment> red_in = {S(2, 2, 4, 2), S(4, 2, 4, 4), S(4, 4, 2, 4), S(2, 4, 2, 2)};
  const std::vector<Segment> blue_in = {S(0, 0, 6, 0), S(6, 0, 6, 6), S(6, 6, 0, 6), S(0, 6, 0, 0)};
  Seg_arr red, blue, result;
  red.insert(red_in.begin(), red_in.end());
  blue.insert(blue_in.begin(), blue_in.end());
  Recording_functor f;
  Ruvex::overlay_with_history(red, blue, result, f);
  // The three are the outside, the ring between the squares and the inner square. The ring is
  // bounded only in blue, and the inner square, from 2 to 4, is bounded in both.
  ASSERT_EQ(3u, result.number_of_faces());
  int both_bounded = 0, blue_only = 0;
  for (auto fit = result.faces_begin(); fit != result.faces_end(); ++fit) {
    if (fit->is_unbounded()) continue;
    // The lookup with at throws if the functor was never told of this face, so a missed call fails
    // the test.
    const auto rb = f.faces.at(Base::Face_const_handle(fit));
    if (!rb.first->is_unbounded() && !rb.second->is_unbounded()) ++both_bounded;
    if (rb.first->is_unbounded() && !rb.second->is_unbounded()) ++blue_only;
  }
  EXPECT_EQ(1, both_bounded);
  EXPECT_EQ(1, blue_only);
}

TEST(Overlay, SharedEdgeNamesBothRecordsAndObserverIsLast) {
  Seg_arr red, blue, result;
  const std::vector<Segment> s = {S(0, 0, 4, 0)};
  red.insert(s.begin(), s.end());
  blue.insert(s.begin(), s.end());
  std::vector<std::string> log;
  Ruvex::testing::Recording_observer<Base> tab(result, "T", &log);
  Recording_functor f;
  result.overlay(red, blue, f);  // the member form of the overlay with history
  // Built aside, the result arrives as a clear and then an assignment.
  EXPECT_EQ((std::vector<std::string>{"T:before_clear", "T:after_clear U", "T:before_assign", "T:after_assign"}), log);
  ASSERT_EQ(1u, result.number_of_edges());
  // The two equal segments share one edge, whose data lists both; each curve record in turn has
  // just this edge.
  EXPECT_EQ(2u, result.edges_begin()->curve().data().size());
  EXPECT_EQ(2u, result.number_of_curves());
  for (auto c = result.curves_begin(); c != result.curves_end(); ++c) EXPECT_EQ(1u, c->number_of_induced_edges());
  // The two are tab and the arrangement's own history observer, which must stand at the back
  // although the result was replaced while tab was attached.
  ASSERT_EQ(2u, result.get_observers().size());
  EXPECT_EQ(&result._history_observer(), result.get_observers().back());
  // The history observer follows later changes again.
  const std::vector<Segment> more = {S(2, -1, 2, 1)};
  result.insert(more.begin(), more.end());
  // The first segment is listed twice because red and blue each brought a copy.
  std::vector<Segment> all = {S(0, 0, 4, 0), S(0, 0, 4, 0), S(2, -1, 2, 1)};
  expect_same_as_incremental(result, all);
}

// A point just left of the middle of a boundary edge of f that is not an antenna: inside f.
Point inside_face(Base::Face_const_handle f) {
  // Needs a bounded face, as the walk starts on its outer boundary. An antenna has f on both
  // sides, so a step to its left or right would not tell f from another face; the outer boundary
  // of a bounded face has at least one other edge, which ends the loop.
  auto h = f->outer_ccb();
  while (h->twin()->face() == h->face()) h = h->next();
  const Point& a = h->source()->point();
  const Point& b = h->target()->point();
  // The step is the edge's direction turned left, times eps, since a face lies to the left of its
  // halfedges. From (0, 0) to (4, 0) the middle is (2, 0) and the point becomes (2, 4/1000000000).
  // Rational numbers keep so small a step exact.
  const Ruvex::Gmpq eps(1, 1000000000);
  const Ruvex::Gmpq mx = (a.x() + b.x()) / 2, my = (a.y() + b.y()) / 2;
  return Point(mx - eps * (b.y() - a.y()), my + eps * (b.x() - a.x()));
}

// Every bounded face gets the red and blue faces that contain it, found again by locating a point inside it.
TEST(Overlay, FunctorFacesContainTheNewFace) {
  std::mt19937 rng(31);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const auto r = Ruvex::test::random_segments(rng, 8, 12);
    const auto b = Ruvex::test::random_segments(rng, 8, 12);
    Seg_arr red, blue, result;
    red.insert(r.begin(), r.end());
    blue.insert(b.begin(), b.end());
    Recording_functor f;
    Ruvex::overlay_with_history(red, blue, result, f);
    Ruvex::Arr_naive_point_location<Base> red_pl(red), blue_pl(blue);
    for (auto fit = result.faces_begin(); fit != result.faces_end(); ++fit) {
      const auto rb = f.faces.at(Base::Face_const_handle(fit));
      // The unbounded face has no outer boundary for inside_face to walk, so its pair is checked
      // directly.
      if (fit->is_unbounded()) {
        EXPECT_TRUE(rb.first->is_unbounded() && rb.second->is_unbounded());
        continue;
      }
      const Point p = inside_face(Base::Face_const_handle(fit));
      Base::Face_const_handle rf, bf;
      // The assignment succeeds only if the point was located in a face; on an edge or vertex it
      // fails, and ASSERT stops before rf is compared.
      ASSERT_TRUE(Ruvex::assign(rf, red_pl.locate(p)));
      ASSERT_TRUE(Ruvex::assign(bf, blue_pl.locate(p)));
      // Handles are compared, so the functor must have received the faces of red and blue
      // themselves, not equal faces of a copy.
      EXPECT_EQ(rf, rb.first);
      EXPECT_EQ(bf, rb.second);
    }
  }
}

TEST(Overlay, RandomSegmentsAndPolylines) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    // Only even rounds use mix, so the grids that take effect are 3 and 5, in turn.
    mix.grid = 3 + round % 4;
    const auto r = round % 2 ? Ruvex::test::random_segments(rng, 12, 20) : Ruvex::test::degenerate_segments(rng, 10, mix);
    const auto b = round % 2 ? Ruvex::test::random_segments(rng, 12, 20) : Ruvex::test::degenerate_segments(rng, 10, mix);
    expect_overlay_matches<Seg_arr>(r, b);
  }
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const auto r = Ruvex::test::degenerate_polylines(rng, 3, 5, 4);
    const auto b = Ruvex::test::random_polylines(rng, 3, 5, 6);
    Poly_arr red, blue, result;
    red.insert(r.begin(), r.end());
    blue.insert(b.begin(), b.end());
    // Recording_functor takes the face handles of the segment arrangement, so polylines need a
    // functor of their own. It records nothing, and this loop checks only the resulting
    // arrangement.
    struct Nothing {
      void create_face(Poly_arr::Face_const_handle, Poly_arr::Face_const_handle, Poly_arr::Face_handle) {}
    } f;
    Ruvex::overlay_with_history(red, blue, result, f);
    std::vector<Ruvex::test::Gen_polyline> all(r);
    all.insert(all.end(), b.begin(), b.end());
    expect_same_as_incremental(result, all);
  }
}

}  // namespace
