// Arrangement with history: the curve records, the observer that keeps their sets, removal, split and merge.
#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/history_helpers.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/recording_observer.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
using namespace hist;

std::vector<Segment*> list_of(Hh e) {
  return std::vector<Segment*>(e->curve().data().begin(), e->curve().data().end());
}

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
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(4, 0, 0, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a, b}), arr.unbounded_face());
  for (Hh h : {e, Hh(e->twin())}) {  // both directions of the edge
    Hh r = arr.split_edge(h, P(1, 0));
    ASSERT_EQ(2u, arr.number_of_edges());
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(2u, a->number_of_induced_edges());
    EXPECT_EQ(2u, b->number_of_induced_edges());
    Hh n = r->next();
    EXPECT_EQ(list_of(r), list_of(n));
    EXPECT_EQ(2u, list_of(r).size());
    ASSERT_TRUE(arr.are_mergeable(r, n));
    Hh m = arr.merge_edge(r, n);
    ASSERT_EQ(1u, arr.number_of_edges());
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(1u, a->number_of_induced_edges());
    EXPECT_TRUE(holds_edge(a, m) && holds_edge(b, m));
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
    Ch rec[2] = {arr._new_curve_record(S(0, 0, 4, 0)), arr._new_curve_record(S(0, 0, 4, 0))};
    auto records = [&](const std::vector<int>& idx) {
      std::vector<Ch> r;
      for (int i : idx) r.push_back(rec[i]);
      return r;
    };
    Hh l = arr.insert_in_face_interior(piece(S(0, 0, 2, 0), records(c.left)), arr.unbounded_face());
    Hh r = c.touching ? arr.insert_from_left_vertex(piece(S(2, 0, 4, 0), records(c.right)), l)
                      : arr.insert_in_face_interior(piece(S(3, 0, 4, 0), records(c.right)), arr.unbounded_face());
    if (c.spur) arr.insert_from_left_vertex(piece(S(2, 0, 3, 3), records(c.left)), l);
    EXPECT_ARR_VALID(arr);
    EXPECT_EQ(c.expected, arr.are_mergeable(l, r));
    EXPECT_EQ(c.expected, arr.are_mergeable(Hh(r->twin()), Hh(l->twin())));
    if (c.expected) {
      Hh m = arr.merge_edge(l, r);
      EXPECT_EQ(list_of(l).size(), list_of(m).size());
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
  arr._notify_after_create_edge(Hh(e->twin()));
  arr._notify_after_modify_edge(Hh(e->twin()));
  EXPECT_EQ(1u, a->number_of_induced_edges());
  EXPECT_EQ(1, arr._remove_curve(a));
  EXPECT_EQ(0u, arr.number_of_edges());
  EXPECT_ARR_VALID(arr);
}

TEST(History, ModifyAndRemoveEdgeThroughTheBaseKeepTheSets) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(0, 0, 4, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a}), arr.unbounded_face());
  arr.modify_edge(Hh(e->twin()), piece(S(0, 0, 4, 0), {b}));
  EXPECT_EQ(0u, a->number_of_induced_edges());
  EXPECT_EQ(1u, b->number_of_induced_edges());
  arr.remove_edge(e);
  EXPECT_EQ(0u, b->number_of_induced_edges());
  EXPECT_EQ(2u, arr.number_of_curves());
}

TEST(History, ClearDestroysRecordsThenNotifiesAndDestructionDoesNotDetach) {
  std::vector<std::string> log;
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
    EXPECT_EQ((std::vector<std::string>{"before_clear", "after_clear U"}), log);
    arr._new_curve_record(S(0, 0, 1, 1));
    log.clear();
  }
  // Still attached, it hears the destructor's clear and its own detach; the history observer leaves silently.
  EXPECT_EQ((std::vector<std::string>{"before_clear", "after_clear U", "before_detach", "after_detach"}), log);
  EXPECT_EQ(nullptr, rec.arrangement());
}

}  // namespace

// ---- Through the zone insertion and the range insertion ----

namespace {

std::vector<std::string> global_changes(const std::vector<std::string>& names) {
  std::vector<std::string> r;
  for (const std::string& n : names)
    if (n.find("global_change") != std::string::npos) r.push_back(n);
  return r;
}

TEST(HistoryInsertion, OneSegmentGivesOneRecordWithTheLeftToRightHalfedge) {
  Arr arr;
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
  Ch b = insert_curve(arr, S(4, 0, 0, 0));
  ASSERT_EQ(1u, arr.number_of_edges());
  Hh e = arr.halfedges_begin();
  EXPECT_EQ((std::vector<Segment*>{static_cast<Segment*>(a.ptr()), static_cast<Segment*>(b.ptr())}), list_of(e));
  EXPECT_TRUE(holds_edge(a, e) && holds_edge(b, e));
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
  arr.merge_edge(r, r->next());
  EXPECT_EQ(1u, a->number_of_induced_edges());
  EXPECT_ARR_VALID(arr);
}

TEST(HistoryInsertion, RangeInsertionSendsOneGlobalChangePair) {
  const std::vector<Segment> none;
  const std::vector<Segment> some = {S(0, 0, 4, 4), S(0, 4, 4, 0), S(2, -1, 2, 5), S(7, 7, 7, 7)};
  for (bool start_empty : {true, false}) {
    for (const std::vector<Segment>* range : {&none, &some}) {
      SCOPED_TRACE(std::string(start_empty ? "empty" : "non-empty") + " arrangement, " +
                   std::to_string(range->size()) + " curves");
      Arr arr;
      if (!start_empty) insert_curve(arr, S(-5, 3, 9, 3));
      Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec(arr);
      arr.insert(range->begin(), range->end());
      EXPECT_EQ((std::vector<std::string>{"before_global_change", "after_global_change"}),
                global_changes(rec.names()));
      EXPECT_EQ("before_global_change", rec.names().front());
      EXPECT_EQ("after_global_change", rec.names().back());
      EXPECT_EQ(range->size() + (start_empty ? 0 : 1), arr.number_of_curves());
      EXPECT_ARR_VALID(arr);
    }
  }
}

TEST(HistoryInsertion, RangeInsertionInducesWhatOneByOneInsertionDoes) {
  std::mt19937 rng(7);
  const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, 25);
  Arr one, many;
  for (const Segment& s : curves) insert_curve(one, s);
  many.insert(curves.begin(), curves.end());
  EXPECT_EQ(one.number_of_vertices(), many.number_of_vertices());
  EXPECT_EQ(one.number_of_edges(), many.number_of_edges());
  EXPECT_EQ(one.number_of_faces(), many.number_of_faces());
  auto c1 = one.curves_begin();
  auto c2 = many.curves_begin();
  for (; c1 != one.curves_end(); ++c1, ++c2) EXPECT_EQ(c1->number_of_induced_edges(), c2->number_of_induced_edges());
}

// Removing every curve in random order ends with one empty face; the structure and the
// record invariant hold after each step. Single points induce no edge, so their isolated
// vertices are all that stays when they are mixed in.
TEST(HistoryInsertion, RemovingEveryCurveInRandomOrderEmptiesTheArrangement) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Ruvex::test::Degenerate_mix mix;
    mix.allow_points = seed > 4;
    const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, 18, mix);
    Arr arr;
    std::vector<Ch> handles;
    if (seed % 2)
      for (const Segment& s : curves) handles.push_back(insert_curve(arr, s));
    else {
      arr.insert(curves.begin(), curves.end());
      for (auto it = arr.curves_begin(); it != arr.curves_end(); ++it) handles.push_back(it);
    }
    ASSERT_ARR_VALID(arr);
    std::shuffle(handles.begin(), handles.end(), rng);
    for (Ch c : handles) {
      arr._remove_curve(c);
      ASSERT_ARR_VALID(arr);
      // Every edge's list names live records, each of which holds the edge.
      for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
        for (Segment* s : e->curve().data()) {
          Ch owner(static_cast<Arr::Curve_halfedges*>(s));
          ASSERT_TRUE(owner->_contains_edge(Hh(e.ptr())));
        }
      }
    }
    EXPECT_EQ(0u, arr.number_of_curves());
    EXPECT_EQ(mix.allow_points ? arr.number_of_isolated_vertices() : 0u, arr.number_of_vertices());
    EXPECT_EQ(0u, arr.number_of_edges());
    EXPECT_EQ(1u, arr.number_of_faces());
  }
}

}  // namespace
