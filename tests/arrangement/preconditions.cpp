// Constant-time preconditions of the public operations hold in every build: a call that breaks one
// throws std::invalid_argument and changes nothing, and no observer hears of it.
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/history/Arrangement_with_history_2.h>

#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/history_helpers.h>
#include <support/recording_observer.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
using namespace hist;

// Linear scan that returns the first vertex whose point equals (x, y). It gives a null handle when
// there is none, so the coordinates in a case must name a vertex that build() makes.
Arr::Vertex_handle at(Arr& arr, long x, long y) {
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    if (v->point() == P(x, y)) return v;
  return Arr::Vertex_handle();
}

// The halfedge from (x1, y1) to (x2, y2).
Hh from_to(Arr& arr, long x1, long y1, long x2, long y2) {
  // The scan meets both halfedges of an edge, so the order of the end points picks the direction:
  // (0,0)-(2,0) and (2,0)-(0,0) give twins. A pair that no edge joins gives a null handle.
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
    if (h->source()->point() == P(x1, y1) && h->target()->point() == P(x2, y2)) return h;
  return Hh();
}

// An L from (2,0) through (0,0) to (0,2), a collinear pair (3,0)-(4,0)-(5,0), a star at (0,5) of
// degree 3, and an isolated vertex at (7,7).
void build(Arr& arr) {
  // The last segment starts and ends at (7,7), which is how the isolated vertex comes about. The
  // pair meeting at (4,0) goes in as two separate curves, so that vertex stays with degree 2 and
  // can be merged away.
  for (const Segment& s : {S(0, 0, 2, 0), S(0, 0, 0, 2), S(3, 0, 4, 0), S(4, 0, 5, 0), S(0, 5, 1, 5), S(0, 5, -1, 6),
                           S(0, 5, -1, 4), S(7, 7, 7, 7)})
    insert_curve(arr, s);
}

TEST(Preconditions, BrokenPreconditionsThrowAndChangeNothing) {
  struct Case {
    const char* name;
    // Each call looks up its own handles, because it runs on an arrangement that does not exist
    // yet when the table is filled.
    std::function<void(Arr&)> call;
  } cases[] = {
      {"no predecessor: the curve overlaps an edge at the vertex",
       [](Arr& a) { a.insert_from_left_vertex(piece(S(0, 0, 1, 0), {}), at(a, 0, 0)); }},
      {"no predecessor at the second vertex",
       [](Arr& a) { a.insert_at_vertices(piece(S(0, 2, 0, 0), {}), at(a, 0, 2), at(a, 0, 0)); }},
      {"null predecessor", [](Arr& a) { a.insert_from_left_vertex(piece(S(0, 0, 1, 1), {}), Hh()); }},
      {"null predecessor between vertices",
       [](Arr& a) { a.insert_at_vertices(piece(S(2, 0, 7, 7), {}), Hh(), at(a, 7, 7)); }},
      {"curve that does not start at the vertex",
       [](Arr& a) { a.insert_from_left_vertex(piece(S(1, 1, 2, 2), {}), at(a, 0, 0)); }},
      {"curve that does not end at the vertex",
       [](Arr& a) { a.insert_from_right_vertex(piece(S(-3, 0, -1, 0), {}), at(a, 0, 0)); }},
      {"curve that does not join the two vertices",
       [](Arr& a) { a.insert_at_vertices(piece(S(2, 0, 6, 6), {}), at(a, 2, 0), at(a, 7, 7)); }},
      {"merge of an edge with itself",
       [](Arr& a) { Hh e = from_to(a, 3, 0, 4, 0); a.merge_edge(e, e, piece(S(3, 0, 4, 0), {})); }},
      {"merge of an edge with its twin",
       [](Arr& a) { Hh e = from_to(a, 3, 0, 4, 0); a.merge_edge(e, e->twin(), piece(S(3, 0, 4, 0), {})); }},
      {"merge at a vertex of degree 3",
       [](Arr& a) {
         // The curve joins the outer ends (1,5) and (-1,6), so its end points fit; the third edge
         // at (0,5), to (-1,4), is what rules the merge out.
         a.Arr::Base_arrangement_2::merge_edge(from_to(a, 1, 5, 0, 5), from_to(a, 0, 5, -1, 6), piece(S(1, 5, -1, 6), {}));
       }},
      {"merge with a curve that does not span the two edges",
       [](Arr& a) {
         // The two edges span (3,0) to (5,0), but the curve runs on to (6,0).
         a.Arr::Base_arrangement_2::merge_edge(from_to(a, 3, 0, 4, 0), from_to(a, 4, 0, 5, 0), piece(S(3, 0, 6, 0), {}));
       }},
      {"history merge of edges that are not mergeable",
       [](Arr& a) { a.merge_edge(from_to(a, 2, 0, 0, 0), from_to(a, 0, 0, 0, 2)); }},
      {"split into curves that do not meet",
       [](Arr& a) {
         // The first piece ends at (1,0) and the second starts at (3,0), so there is no common
         // point to split at.
         a.Arr::Base_arrangement_2::split_edge(from_to(a, 0, 0, 2, 0), piece(S(0, 0, 1, 0), {}), piece(S(3, 0, 4, 0), {}));
       }},
      {"split into curves that do not reach the edge's ends",
       [](Arr& a) {
         // These pieces do meet, at (1,0), but the second ends at (3,0), past the edge's end at
         // (2,0).
         a.Arr::Base_arrangement_2::split_edge(from_to(a, 0, 0, 2, 0), piece(S(0, 0, 1, 0), {}), piece(S(1, 0, 3, 0), {}));
       }},
      {"split at a vertex that is already in place",
       [](Arr& a) { Ruvex::detail::Arr_accessor(a)._split_edge(from_to(a, 0, 0, 2, 0), at(a, 7, 7), piece(S(0, 0, 1, 0), {}), piece(S(1, 0, 2, 0), {})); }},
      {"a curve for an edge it does not fit",
       [](Arr& a) { a.modify_edge(from_to(a, 0, 0, 2, 0), piece(S(0, 0, 3, 0), {})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new arrangement for each case keeps one failing case from disturbing the next.
    Arr arr;
    build(arr);
    const Ruvex::testing::Arrangement_canonical before = Ruvex::testing::canonical_form(arr);
    // Attached only after build(), and construction sends no notification, so anything in the log
    // comes from the call under test.
    Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec(arr);
    EXPECT_THROW(c.call(arr), std::invalid_argument);
    // Even a lone "before" notification would fail here, so a precondition has to be checked ahead
    // of the first notice.
    EXPECT_TRUE(rec.log().empty());
    EXPECT_EQ(before.text(), Ruvex::testing::canonical_form(arr).text());
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  }
}

// The counterpart of the table above, showing that the same helpers and pieces work when the
// conditions are met. The steps share one arrangement and build on each other.
TEST(Preconditions, TheSameOperationsSucceedWhenTheyHold) {
  Arr arr;
  build(arr);
  // Leaves a single edge from (3,0) to (5,0), which the last merge below looks up by those end
  // points.
  EXPECT_NE(Hh(), arr.Arr::Base_arrangement_2::merge_edge(from_to(arr, 3, 0, 4, 0), from_to(arr, 4, 0, 5, 0),
                                                          piece(S(3, 0, 5, 0), {})));
  EXPECT_NE(Hh(), arr.insert_at_vertices(piece(S(2, 0, 7, 7), {}), at(arr, 2, 0), at(arr, 7, 7)));
  // The curve is given from (2,0) to (0,0) for the halfedge running the other way: the fit does
  // not depend on the direction in which the curve is written.
  EXPECT_NE(Hh(), arr.modify_edge(from_to(arr, 0, 0, 2, 0), piece(S(2, 0, 0, 0), {})));
  // Edges that share no vertex still give a null handle without a throw.
  EXPECT_EQ(Hh(), arr.Arr::Base_arrangement_2::merge_edge(from_to(arr, 0, 0, 0, 2), from_to(arr, 3, 0, 5, 0),
                                                          piece(S(0, 0, 0, 2), {})));
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
}

}  // namespace
