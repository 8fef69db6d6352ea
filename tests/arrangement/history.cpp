// Arrangement with history: the curve records, the observer that keeps their sets, removal, split and merge.
#include <arrangement/Arrangement_with_history_2.h>
#include <kernel/Arr_segment_traits_2.h>

#include <arrangement/history_helpers.h>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>

#include <gtest/gtest.h>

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

TEST(History, ObserverFillsTheSetsOfEveryListedCurve) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(0, 0, 4, 0));
  Hh e = arr.insert_in_face_interior(piece(S(0, 0, 4, 0), {a, b}), arr.unbounded_face());
  ASSERT_EQ(1u, a->number_of_induced_edges());
  EXPECT_EQ(e, *a->induced_edges_begin());  // the halfedge the notification names: left to right
  EXPECT_TRUE(e->direction());
  EXPECT_TRUE(holds_edge(b, e));

  // Removing the first curve keeps the edge; the second one's removal takes it.
  EXPECT_EQ(0, arr._remove_curve(a));
  EXPECT_EQ(1u, arr.number_of_edges());
  EXPECT_EQ(std::vector<Segment*>{static_cast<Segment*>(b.ptr())}, list_of(e));
  EXPECT_EQ(1, arr._remove_curve(b));
  EXPECT_EQ(0u, arr.number_of_edges());
  EXPECT_EQ(0u, arr.number_of_vertices());
  EXPECT_EQ(0u, arr.number_of_curves());
  EXPECT_ARR_VALID(arr);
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

#ifndef NDEBUG
TEST(HistoryDeathTest, MergeOfEdgesThatAreNotMergeableAsserts) {
  Arr arr;
  Ch a = arr._new_curve_record(S(0, 0, 4, 0));
  Ch b = arr._new_curve_record(S(0, 0, 4, 0));
  Hh l = arr.insert_in_face_interior(piece(S(0, 0, 2, 0), {a}), arr.unbounded_face());
  Hh r = arr.insert_from_left_vertex(piece(S(2, 0, 4, 0), {a, b}), l);
  EXPECT_DEATH(arr.merge_edge(l, r), "not mergeable");
}
#endif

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
