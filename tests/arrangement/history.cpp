// Arrangement with history: the curve records, the observer that keeps their sets, removal, split and merge.
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/history_helpers.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/recording_observer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
using namespace hist;

// An edge's curve carries pointers to the records it comes from. They are copied in stored order,
// so comparing two results checks the order as well as the contents.
std::vector<Segment*> list_of(Hh e) {
  return std::vector<Segment*>(e->curve().data().begin(), e->curve().data().end());
}

// Asks from the record's side, where list_of asks from the edge's. The two links are stored
// separately and have to agree, so tests check both.
bool holds_edge(Ch c, Hh e) { return c->_contains_edge(e); }

TEST(History, ConstructionAttachesTheHistoryObserverFirst) {
  Arr arr;
  ASSERT_EQ(1u, arr.get_observers().size());
  EXPECT_EQ(&arr._history_observer(), arr.get_observers().front());
  Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec(arr);
  EXPECT_EQ(2u, arr.get_observers().size());
  EXPECT_EQ(0u, arr.number_of_curves());
}

TEST(History, SplitAndMergeByCurveKeepTheOriginLists) {
  Arr arr;
  // A record made this way has no edges yet. The edge below is inserted through the base function
  // with a piece that names both records, and the observer then enters it into their sets.
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(4, 0, 0, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a, b}), arr.unbounded_face());
  // Both handles are taken before the first pass. The second still holds after it, because the
  // split keeps the given halfedge pair and the merge keeps the pair of its first argument.
  for (Hh h : {e, Hh(e->twin())}) {  // both directions of the edge
    Hh r = arr.split_edge(h, P(1, 0));
    ASSERT_EQ(2u, arr.number_of_edges());
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(2u, a->number_of_induced_edges());
    EXPECT_EQ(2u, b->number_of_induced_edges());
    // r ends at the new vertex (1,0), so its successor is the other piece, which must have
    // inherited the same list.
    Hh n = r->next();
    EXPECT_EQ(list_of(r), list_of(n));
    EXPECT_EQ(2u, list_of(r).size());
    ASSERT_TRUE(arr.are_mergeable(r, n));
    Hh m = arr.merge_edge(r, n);
    ASSERT_EQ(1u, arr.number_of_edges());
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(1u, a->number_of_induced_edges());
    EXPECT_TRUE(holds_edge(a, m) && holds_edge(b, m));
    // The order a, b survives the round trip; splitting and merging neither reorder the list nor
    // enter a record twice.
    EXPECT_EQ((std::vector<Segment*>{static_cast<Segment*>(a.ptr()), static_cast<Segment*>(b.ptr())}),
              list_of(m));
    e = m;
  }
}

// Two collinear halves meeting at (2,0), with the lists given, and an optional third edge at (2,0).
struct Mergeable_case {
  const char* name;
  std::vector<int> left, right;  // record indices: 0 is A, 1 is B
  bool spur;                      // a third edge at the shared vertex
  bool touching;                  // the two edges share a vertex
  bool expected;
};

// Two edges can be merged when they share a vertex, no third edge ends there, and their lists name
// the same records in whatever order. Each row with a negative answer breaks one of these
// conditions.
TEST(History, AreMergeableTable) {
  const Mergeable_case cases[] = {
      {"(A) vs (A)", {0}, {0}, false, true, true},
      {"(A) vs (A,B)", {0}, {0, 1}, false, true, false},
      {"(A,B) vs (B,A)", {0, 1}, {1, 0}, false, true, true},
      {"degree 3", {0}, {0}, true, true, false},
      {"no shared vertex", {0}, {0}, false, false, false},
  };
  for (const Mergeable_case& c : cases) {
    SCOPED_TRACE(c.name);
    Arr arr;
    // Both records hold the same segment, so lists can differ only in which records they name, not
    // in geometry.
    Ch rec[2] = {arr._new_curve_record(S(0, 0, 4, 0)), arr._new_curve_record(S(0, 0, 4, 0))};
    auto records = [&](const std::vector<int>& idx) {
      std::vector<Ch> r;
      for (int i : idx) r.push_back(rec[i]);
      return r;
    };
    Hh l = arr.insert_in_face_interior(piece(S(0, 0, 2, 0), records(c.left)), arr.unbounded_face());
    // l ends at (2,0), so the touching piece grows from there. The other one starts at (3,0) and
    // leaves a gap of one unit.
    Hh r = c.touching ? arr.insert_from_left_vertex(piece(S(2, 0, 4, 0), records(c.right)), l)
                      : arr.insert_in_face_interior(piece(S(3, 0, 4, 0), records(c.right)), arr.unbounded_face());
    // The spur carries the same records as the left edge, so the number of edges at (2,0) is the
    // only thing that can forbid the merge.
    if (c.spur) arr.insert_from_left_vertex(piece(S(2, 0, 3, 3), records(c.left)), l);
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(c.expected, arr.are_mergeable(l, r));
    // The answer may depend neither on the order of the two edges nor on the halfedge that stands
    // for each.
    EXPECT_EQ(c.expected, arr.are_mergeable(Hh(r->twin()), Hh(l->twin())));
    if (c.expected) {
      Hh m = arr.merge_edge(l, r);
      // l can still be read after the merge because the first argument's pair is the one that
      // survives.
      EXPECT_EQ(list_of(l).size(), list_of(m).size());
      // The set held two edges before the merge; the right one must have been taken out, since its
      // halfedges no longer exist.
      EXPECT_EQ(1u, rec[0]->number_of_induced_edges());
      EXPECT_ARR_VALID(arr);
    }
  }
}

TEST(History, MergeOfEdgesThatAreNotMergeableIsRefused) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(0, 0, 4, 0));
  Hh l = arr.insert_in_face_interior(piece(S(0, 0, 2, 0), {a}), arr.unbounded_face());
  Hh r = arr.insert_from_left_vertex(piece(S(2, 0, 4, 0), {a, b}), l);
  // The edges meet end to end at a vertex with no third edge, so the lists {a} and {a, b} are the
  // only obstacle. Merging them would lose the fact that b covers just the right half.
  EXPECT_THROW(arr.merge_edge(l, r), std::invalid_argument);
  EXPECT_EQ(2u, arr.number_of_edges());
  EXPECT_ARR_VALID(arr);
}

// A path that names the twin as well must not put both halfedges of one edge into a set:
// removal would then reach the twin after the edge was freed.
TEST(History, SetHoldsOneHalfedgePerEdgeWhateverFillsIt) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a}), arr.unbounded_face());
  // Sends the notifications again by hand for the other halfedge, with no new edge behind them.
  // The set must see that it already holds this edge.
  Ruvex::detail::Arr_accessor(arr)._notify_after_create_edge(Hh(e->twin()));
  Ruvex::detail::Arr_accessor(arr)._notify_after_modify_edge(Hh(e->twin()));
  EXPECT_EQ(1u, a->number_of_induced_edges());
  // The result is the number of edges removed. A set holding both halfedges would try to remove
  // the edge a second time.
  EXPECT_EQ(1, arr._remove_curve(a));
  EXPECT_EQ(0u, arr.number_of_edges());
  EXPECT_ARR_VALID(arr);
}

TEST(History, ModifyAndRemoveEdgeThroughTheBaseKeepTheSets) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(0, 0, 4, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a}), arr.unbounded_face());
  // The new curve names b instead of a. The observer has to take the edge out of a's set while the
  // old list can still be read, then enter it into b's, even though the twin was passed.
  arr.modify_edge(Hh(e->twin()), piece(S(0, 0, 4, 0), {b}));
  EXPECT_EQ(0u, a->number_of_induced_edges());
  EXPECT_EQ(1u, b->number_of_induced_edges());
  arr.remove_edge(e);
  EXPECT_EQ(0u, b->number_of_induced_edges());
  // Removing an edge through the base empties the set but keeps the record; a curve without edges
  // is still counted.
  EXPECT_EQ(2u, arr.number_of_curves());
}

TEST(History, ClearDestroysRecordsThenNotifiesAndDestructionDoesNotDetach) {
  std::vector<std::string> log;
  // Observer and log are declared outside the block, so they outlive the arrangement and can
  // record what its destructor sends.
  Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec("", &log);
  {
    Arr arr;
    rec.attach(arr);
    Ch a = arr._new_curve_record(S(0, 0, 4, 0));
    arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a}), arr.unbounded_face());
    log.clear();
    arr.clear();
    EXPECT_EQ(0u, arr.number_of_curves());
    EXPECT_EQ(0u, arr.number_of_edges());
    EXPECT_EQ(1u, arr.number_of_faces());
    EXPECT_EQ(2u, arr.get_observers().size());
    // Clearing sends this one pair only, with no message for the single edge that disappears.
    EXPECT_EQ((std::vector<std::string>{"before_clear", "after_clear U"}), log);
    // Gives the destructor a record to free, one that no edge refers to.
    arr._new_curve_record(S(0, 0, 1, 1));
    log.clear();
  }
  // Still attached, it hears the destructor's clear and its own detach; the history observer leaves silently.
  EXPECT_EQ((std::vector<std::string>{"before_clear", "after_clear U", "before_detach", "after_detach"}), log);
  // The detach has reset the observer's pointer, so it no longer refers to the destroyed
  // arrangement.
  EXPECT_EQ(nullptr, rec.arrangement());
}

}  // namespace

// ---- Through the zone insertion and the range insertion ----

namespace {

// Keeps the names that contain global_change, both before and after, in the order they were sent.
std::vector<std::string> global_changes(const std::vector<std::string>& names) {
  std::vector<std::string> r;
  for (const std::string& n : names)
    if (n.find("global_change") != std::string::npos) r.push_back(n);
  return r;
}

TEST(HistoryInsertion, OneSegmentGivesOneRecordWithTheLeftToRightHalfedge) {
  Arr arr;
  // The segment is given from right to left, yet the halfedge kept in the set must run from left
  // to right.
  Ch c = insert_curve(arr, S(3, 1, 0, 0));
  EXPECT_EQ(Ch(arr.curves_begin()), c);
  ASSERT_EQ(1u, c->number_of_induced_edges());
  Hh h = *c->induced_edges_begin();
  EXPECT_TRUE(h->direction());
  EXPECT_EQ(P(0, 0), h->source()->point());
  EXPECT_EQ(P(3, 1), h->target()->point());
}

TEST(HistoryInsertion, SameSegmentTwiceThenRemoved) {
  Arr arr;
  Ch a = insert_curve(arr, S(0, 0, 4, 0));
  // The second segment is the first one reversed. It overlaps the existing edge completely, so no
  // edge is added and the new record is appended to that edge's list.
  Ch b = insert_curve(arr, S(4, 0, 0, 0));
  ASSERT_EQ(1u, arr.number_of_edges());
  Hh e = arr.halfedges_begin();
  EXPECT_EQ((std::vector<Segment*>{static_cast<Segment*>(a.ptr()), static_cast<Segment*>(b.ptr())}), list_of(e));
  EXPECT_TRUE(holds_edge(a, e) && holds_edge(b, e));
  // Zero edges removed: b still needs the edge, so only a's entry leaves the list. Removing b
  // below takes away the last entry, and the edge goes with both its end vertices.
  EXPECT_EQ(0, arr._remove_curve(a));
  EXPECT_EQ(1u, arr.number_of_edges());
  EXPECT_EQ(std::vector<Segment*>{static_cast<Segment*>(b.ptr())}, list_of(e));
  EXPECT_EQ(1, arr._remove_curve(b));
  EXPECT_EQ(0u, arr.number_of_edges());
  EXPECT_EQ(0u, arr.number_of_vertices());
  EXPECT_ARR_VALID(arr);
}

TEST(HistoryInsertion, RemovingOneOfTwoCrossingSegmentsRemovesTwoEdges) {
  Arr arr;
  Ch a = insert_curve(arr, S(0, 0, 4, 4));
  Ch b = insert_curve(arr, S(0, 4, 4, 0));
  // The crossing at (2,2) cuts each segment in two, which gives four edges and five vertices.
  // Removing a takes two edges and its two outer ends, leaving 5 - 2 = 3 vertices.
  EXPECT_EQ(4u, arr.number_of_edges());
  EXPECT_EQ(2u, a->number_of_induced_edges());
  EXPECT_EQ(2u, b->number_of_induced_edges());
  EXPECT_EQ(2, arr._remove_curve(a));
  EXPECT_ARR_VALID(arr);
  EXPECT_EQ(2u, arr.number_of_edges());
  EXPECT_EQ(3u, arr.number_of_vertices());  // the other one stays split at the crossing
  EXPECT_EQ(2u, b->number_of_induced_edges());
  EXPECT_EQ(1u, arr.number_of_curves());
}

TEST(HistoryInsertion, SplitAndMergeGrowAndShrinkTheSet) {
  Arr arr;
  Ch a = insert_curve(arr, S(0, 0, 4, 2));
  Hh e = *a->induced_edges_begin();
  Hh r = arr.split_edge(e, P(2, 1));
  EXPECT_EQ(2u, a->number_of_induced_edges());
  // r ends at the split point, so r->next() is the second half. Both halves name the same record,
  // which is what permits the merge.
  arr.merge_edge(r, r->next());
  EXPECT_EQ(1u, a->number_of_induced_edges());
  EXPECT_ARR_VALID(arr);
}

TEST(HistoryInsertion, RangeInsertionSendsOneGlobalChangePair) {
  const std::vector<Segment> none;
  // Two diagonals and a vertical that all pass through (2,2), and a segment of equal ends that is
  // a single point. An empty range must send the pair as well.
  const std::vector<Segment> some = {S(0, 0, 4, 4), S(0, 4, 4, 0), S(2, -1, 2, 5), S(7, 7, 7, 7)};
  for (bool start_empty : {true, false}) {
    for (const std::vector<Segment>* range : {&none, &some}) {
      SCOPED_TRACE(std::string(start_empty ? "empty" : "non-empty") + " arrangement, " +
                   std::to_string(range->size()) + " curves");
      Arr arr;
      if (!start_empty) insert_curve(arr, S(-5, 3, 9, 3));
      // Attached only after the first curve is in, so the log holds nothing but the range
      // insertion.
      Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec(arr);
      arr.insert(range->begin(), range->end());
      EXPECT_EQ((std::vector<std::string>{"before_global_change", "after_global_change"}),
                global_changes(rec.names()));
      EXPECT_EQ("before_global_change", rec.names().front());
      EXPECT_EQ("after_global_change", rec.names().back());
      // Each curve of the range gets a record, the single point included: four for the longer
      // range, and one more when the arrangement was not empty.
      EXPECT_EQ(range->size() + (start_empty ? 0 : 1), arr.number_of_curves());
      EXPECT_ARR_VALID(arr);
    }
  }
}

TEST(HistoryInsertion, RangeInsertionInducesWhatOneByOneInsertionDoes) {
  // The fixed seed gives the same curves on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, 25);
  Arr one, many;
  for (const Segment& s : curves) insert_curve(one, s);
  many.insert(curves.begin(), curves.end());
  EXPECT_EQ(one.number_of_vertices(), many.number_of_vertices());
  EXPECT_EQ(one.number_of_edges(), many.number_of_edges());
  EXPECT_EQ(one.number_of_faces(), many.number_of_faces());
  // Each record names the same edges (by their end points), one halfedge each.
  auto edges_of = [](const Arr::Curve_halfedges& rec) {
    std::vector<std::string> out;
    for (auto h = rec.induced_edges_begin(); h != rec.induced_edges_end(); ++h) {
      std::ostringstream a, b;
      a << (*h)->source()->point();
      b << (*h)->target()->point();
      out.push_back(std::min(a.str(), b.str()) + "|" + std::max(a.str(), b.str()));
    }
    std::sort(out.begin(), out.end());
    EXPECT_TRUE(std::adjacent_find(out.begin(), out.end()) == out.end());
    return out;
  };
  auto c1 = one.curves_begin();
  auto c2 = many.curves_begin();
  // The records are compared pairwise in list order, which relies on both ways of inserting to
  // create them in the order of the input.
  for (; c1 != one.curves_end(); ++c1, ++c2) EXPECT_EQ(edges_of(*c1), edges_of(*c2));
}

// Removing every curve in random order ends with one empty face, single points included; the
// structure and the record invariant hold after each step.
TEST(HistoryInsertion, RemovingEveryCurveInRandomOrderEmptiesTheArrangement) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Ruvex::test::Degenerate_mix mix;
    // Seeds 1 to 4 leave out single points and 5 to 8 allow them. Odd seeds insert one by one and
    // even seeds by range, so both ways run with and without points.
    mix.allow_points = seed > 4;
    const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, 18, mix);
    Arr arr;
    std::vector<Ch> handles;
    if (seed % 2)
      for (const Segment& s : curves) handles.push_back(insert_curve(arr, s));
    else {
      arr.insert(curves.begin(), curves.end());
      // The range insertion hands back no handles, so they are collected from the record list.
      for (auto it = arr.curves_begin(); it != arr.curves_end(); ++it) handles.push_back(it);
    }
    ASSERT_ARR_VALID(arr);
    std::shuffle(handles.begin(), handles.end(), rng);
    // The handles are gathered up front, so removing one record must leave the handles to the
    // others valid.
    for (Ch c : handles) {
      arr._remove_curve(c);
      ASSERT_ARR_VALID(arr);
      // Every edge's list names live records, each of which holds the edge.
      for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
        for (Segment* s : e->curve().data()) {
          // The list stores a pointer to the curve part of a record, so the cast leads back to the
          // whole record. It holds only while each entry points into a live record of this
          // arrangement.
          Ch owner(static_cast<Arr::Curve_halfedges*>(s));
          ASSERT_TRUE(owner->_contains_edge(Hh(e.ptr())));
        }
      }
    }
    EXPECT_EQ(0u, arr.number_of_curves());
    EXPECT_EQ(0u, arr.number_of_vertices());
    EXPECT_EQ(0u, arr.number_of_edges());
    EXPECT_EQ(1u, arr.number_of_faces());
  }
}

// ---- Removal leaves a fresh build of the remaining curves, split where the curve was ----

template <class A>
void build(A& arr, const std::vector<typename A::Curve_2>& curves, bool by_range) {
  // Callers must use the same way of inserting for both arrangements they compare, so that a
  // difference can come only from the removal.
  if (by_range)
    arr.insert(curves.begin(), curves.end());
  else
    for (const auto& c : curves) insert_curve(arr, c);
}
// Returns the canonical form by value, since the arrangement itself is gone when the function
// ends.
template <class A>
Ruvex::testing::Arrangement_canonical built(const std::vector<typename A::Curve_2>& curves, bool by_range) {
  A arr;
  build(arr, curves, by_range);
  return Ruvex::testing::canonical_form(arr);
}

// Inserts the curves, removes curve k and compares with a fresh build of the others (up to the
// vertices between two edges of the same curves that the removal leaves), each way of inserting;
// returns the canonical text of the result itself.
template <class A>
std::string remove_and_compare(const std::vector<typename A::Curve_2>& curves, std::size_t k, bool by_range) {
  A arr;
  std::vector<typename A::Curve_handle> handles;
  if (by_range) {
    arr.insert(curves.begin(), curves.end());
    // Records stand in insertion order, so handles[k] belongs to curves[k] in both branches. The
    // choice of the curve to leave out of the fresh build depends on this.
    for (auto it = arr.curves_begin(); it != arr.curves_end(); ++it) handles.push_back(it);
  } else {
    for (const auto& c : curves) handles.push_back(insert_curve(arr, c));
  }
  arr._remove_curve(handles[k]);
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, Ruvex::testing::Validity_options{false}));
  std::vector<typename A::Curve_2> rest = curves;
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
  A fresh;
  build(fresh, rest, by_range);
  // Vertices left by the removed curve would make the plain forms differ, so both sides are
  // compared with such splits ignored. The caller can still see them in the text returned below,
  // which is the plain form.
  EXPECT_EQ(Ruvex::testing::canonical_form_up_to_splits(fresh).text(),
            Ruvex::testing::canonical_form_up_to_splits(arr).text());
  return Ruvex::testing::canonical_form(arr).text();
}

struct Removal_case {
  const char* name;
  std::vector<Segment> curves;
  std::size_t removed;
  std::size_t vertices, edges;  // expected after the removal
};

// Points that other curves still make stay, and an isolated point goes with its curve; nothing is
// merged: where the removed curve crossed, touched or overlapped another, that one stays split.
TEST(HistoryRemoval, LeavesAFreshBuildSplitWhereTheCurveWas) {
  // For the overlap that covers the other, the segment from 0 to 6 is cut at 2 and 4. With the
  // inner segment gone the cuts stay, leaving vertices at 0, 2, 4 and 6 and three edges.
  const Removal_case cases[] = {
      {"segment under a point on it", {S(0, 0, 2, 0), S(1, 0, 1, 0)}, 0, 1, 0},
      {"point on a segment", {S(0, 0, 2, 0), S(1, 0, 1, 0)}, 1, 3, 2},
      {"point on a segment's end", {S(0, 0, 2, 0), S(0, 0, 0, 0)}, 0, 1, 0},
      {"isolated point", {S(3, 3, 3, 3), S(0, 0, 2, 0)}, 0, 2, 1},
      {"one of two equal points", {S(1, 1, 1, 1), S(1, 1, 1, 1)}, 0, 1, 0},
      {"crossing segment", {S(0, 0, 4, 4), S(0, 4, 4, 0)}, 1, 3, 2},
      {"overlapping segment", {S(0, 0, 4, 0), S(2, 0, 6, 0)}, 1, 3, 2},
      {"overlap that covers the other", {S(0, 0, 6, 0), S(2, 0, 4, 0)}, 1, 4, 3},
      {"end to end", {S(0, 0, 2, 0), S(2, 0, 4, 0)}, 1, 2, 1},
      {"T-junction stem", {S(0, 0, 4, 0), S(2, 0, 2, 3)}, 1, 3, 2},
      {"T-junction bar", {S(0, 0, 4, 0), S(2, 0, 2, 3)}, 0, 2, 1},
      {"vertical through a point", {S(2, -1, 2, 3), S(2, 1, 2, 1), S(0, 1, 4, 1)}, 2, 3, 2},
      {"crossing segment, the third one through the crossing", {S(0, 0, 4, 4), S(0, 4, 4, 0), S(2, 0, 2, 4)}, 1, 5, 4},
  };
  for (const Removal_case& c : cases) {
    for (bool by_range : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (by_range ? ", by range" : ", one by one"));
      const std::string got = remove_and_compare<Arr>(c.curves, c.removed, by_range);
      // Position 0 means that the text starts with these counts. The trailing space keeps an
      // expected 1 from matching a 10.
      EXPECT_EQ(0u, got.find("V " + std::to_string(c.vertices) + " E " + std::to_string(c.edges) + " ")) << got;
    }
  }
}

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_polyline_traits_2<Ruvex::Arr_segment_traits_2>> Poly_arr;
typedef Poly_arr::Curve_2 Polyline;

Polyline poly(std::initializer_list<std::pair<long, long>> l) {
  std::vector<Point> v;
  for (const auto& q : l) v.push_back(P(q.first, q.second));
  return Polyline(v.begin(), v.end());
}

// A polyline that turns back along itself keeps the turning point; the others stay split where a
// removed one crossed them.
TEST(HistoryRemoval, PolylinesLeaveAFreshBuildSplitWhereTheCurveWas) {
  // The first curve runs to (4,0) and back to (2,0), covering that stretch twice. The second
  // crosses it at (2,0), the third at (1,0) and (3,0), and the last has two equal points at (3,0).
  const std::vector<Polyline> curves = {poly({{0, 0}, {4, 0}, {2, 0}}), poly({{2, -1}, {2, 1}}),
                                        poly({{1, -1}, {1, 1}, {3, 1}, {3, -1}}), poly({{3, 0}, {3, 0}})};
  for (bool by_range : {false, true})
    for (std::size_t k = 0; k < curves.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "curve " << k << (by_range ? ", by range" : ", one by one"));
      // The comparison happens inside the call; the returned text is not needed, as this test
      // fixes no counts.
      remove_and_compare<Poly_arr>(curves, k, by_range);
    }
}

// A polyline of one point is empty; one of two equal points is no more than that.
TEST(HistoryRemoval, PolylineOfOneDistinctPointMakesNothing) {
  const std::vector<Polyline> curves = {poly({{1, 1}}), poly({{2, 2}, {2, 2}}), poly({{3, 3}, {3, 3}, {3, 3}})};
  for (bool by_range : {false, true}) {
    SCOPED_TRACE(by_range ? "by range" : "one by one");
    const Ruvex::testing::Arrangement_canonical c = built<Poly_arr>(curves, by_range);
    // The curves keep their records even though none of them induces a vertex or an edge.
    EXPECT_EQ(3u, c.curves);
    EXPECT_EQ(0u, c.vertices);
    EXPECT_EQ(1u, c.faces);
  }
}

// Curves handed over by move land in their records unchanged.
TEST(HistoryInsertion, CurvesCanBeHandedOverByMove) {
  Poly_arr arr;
  Polyline cv = poly({{0, 0}, {2, 2}, {4, 0}});
  Poly_arr::Curve_handle h = insert_curve(arr, std::move(cv));
  EXPECT_EQ(2u, h->curve().size());
  // Two segments but one edge: the polyline rises to (2,2) and falls to (4,0) while x keeps
  // growing, so it is not cut at the bend.
  EXPECT_EQ(1u, h->number_of_induced_edges());
  Poly_arr::Curve_handle r = arr._new_curve_record(poly({{5, 5}, {6, 6}}));
  EXPECT_EQ(1u, r->curve().size());
  // Creating a record does not insert its curve, so no edges are induced.
  EXPECT_EQ(0u, r->number_of_induced_edges());
  std::vector<Polyline> range = {poly({{0, 4}, {4, 4}}), poly({{2, 3}, {2, 5}, {3, 5}})};
  arr.insert(std::make_move_iterator(range.begin()), std::make_move_iterator(range.end()));
  ASSERT_EQ(4u, arr.number_of_curves());
  EXPECT_EQ(2u, (--arr.curves_end())->curve().size());
  // The upright part from (2,3) to (2,5) is cut at (2,4) by the horizontal polyline, which gives
  // two edges; the part from (2,5) to (3,5) adds the third.
  EXPECT_EQ(3u, (--arr.curves_end())->number_of_induced_edges());  // the vertical piece is crossed
}

}  // namespace
