// Heap held per edge while a range insertion builds dense and sparse segment arrangements with
// history, and the records that need no heap block of their own.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>
#include <support/allocation_counting.h>
#include <support/arrangement_validity.h>
#include <support/edit_scripts.h>
#include <support/generators.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>


namespace {

namespace heap = Ruvex::testing::heap;

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
typedef Arr::Curve_2 Segment;
typedef Arr::Point_2 Point;

// Short segments, one per cell of a square grid: few meet, nearly every edge is a hole of its own.
std::vector<Segment> sparse_segments(std::mt19937& rng, int n) { return Ruvex::test::grid_segments(rng, n, 0, 40); }

// Arrangements of the footprint tests stay alive until the end, so no case reuses another's freed blocks.
std::vector<std::unique_ptr<Arr>> kept_history;

struct Footprint_case {
  const char* name;
  bool dense;
  int n;
  double max_bytes_per_edge;
};

// The peak of the bytes in use while one range insertion runs, over the edges it makes; the input
// (built before) is not counted. The arrangements stay alive until the end, so no case reuses
// another's freed blocks.
TEST(RecordFootprint, PeakBytesPerEdgeOfARangeInsertion) {
  const Footprint_case cases[] = {
      {"dense crossings", true, 400, 460.0},
      {"sparse, nearly no crossings", false, 20000, 1330.0},
  };
  std::vector<std::unique_ptr<Arr>> kept;
  for (const Footprint_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(11);
    const std::vector<Segment> input =
        c.dense ? Ruvex::test::random_segments(rng, c.n, 1000) : sparse_segments(rng, c.n);
    kept.emplace_back(new Arr());
    Arr& arr = *kept.back();
    const std::size_t before = heap::restart_peak();
    arr.insert(input.begin(), input.end());
    const double per_edge = double(heap::peak_bytes - before) / double(arr.number_of_edges());
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
    if (c.dense)
      EXPECT_GT(arr.number_of_edges(), 10u * std::size_t(c.n));
    else
      EXPECT_LE(arr.number_of_edges(), std::size_t(c.n + c.n / 100));
    EXPECT_LE(per_edge, c.max_bytes_per_edge) << arr.number_of_edges() << " edges";
    // Every edge is induced by its curves, each edge once per curve.
    std::size_t induced = 0;
    for (auto ch = arr.curves_begin(); ch != arr.curves_end(); ++ch) induced += ch->number_of_induced_edges();
    std::size_t listed = 0;
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) listed += e->curve().data().size();
    EXPECT_EQ(listed, induced);
  }
}

// Segments far apart make one face with a hole per edge: the bytes the records of such an arrangement
// hold per edge once built, and the peak while it is built (both over the edges; the input is built
// before), plain by the free range insertion and with history.
TEST(RecordFootprint, BytesPerEdgeOfManyHoles) {
  typedef Ruvex::Arrangement_2<Ruvex::Arr_segment_traits_2> Plain;
  struct Case {
    const char* name;
    bool history;
    double max_held, max_peak;
  };
  const Case cases[] = {
      {"plain", false, 335.0, 705.0},
      {"history", true, 530.0, 895.0},
  };
  const int n = 20000;
  std::vector<std::unique_ptr<Plain>> plains;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A thread of its own starts with empty small-block lists, so the case takes every block anew
    // and nothing freed before (by other tests) hides what its records take.
    std::thread([&] {
      std::mt19937 rng(3);
    const std::vector<Segment> input = sparse_segments(rng, n);
    // Taken before the checks below, which read coordinates that points keep as doubles until read.
    std::size_t before = heap::restart_peak(), held_bytes = 0, built_peak = 0, edges = 0, holes = 0, faces = 0;
    if (c.history) {
      kept_history.emplace_back(new Arr());
      Arr& arr = *kept_history.back();
      arr.insert(input.begin(), input.end());
      held_bytes = heap::bytes_in_use;
      built_peak = heap::peak_bytes;
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
      edges = arr.number_of_edges();
      holes = arr.number_of_holes();
      faces = arr.number_of_faces();
      EXPECT_EQ(holes, arr.unbounded_face()->number_of_holes());
    } else {
      plains.emplace_back(new Plain());
      Plain& arr = *plains.back();
      Ruvex::insert_curves(arr, input.begin(), input.end());
      held_bytes = heap::bytes_in_use;
      built_peak = heap::peak_bytes;
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
      edges = arr.number_of_edges();
      holes = arr.number_of_holes();
      faces = arr.number_of_faces();
      EXPECT_EQ(holes, std::size_t(std::distance(arr.unbounded_face()->holes_begin(), arr.unbounded_face()->holes_end())));
    }
    const double held = double(held_bytes - before) / double(edges);
    const double peak = double(built_peak - before) / double(edges);
    // Nearly every segment is a hole of the one face.
    EXPECT_EQ(1u, faces);
    EXPECT_GE(holes, std::size_t(n - n / 50));
    EXPECT_LE(edges, std::size_t(n + n / 100));
    EXPECT_LE(held, c.max_held) << edges << " edges";
    EXPECT_LE(peak, c.max_peak) << edges << " edges";
    }).join();
  }
}

// Every face's list of holes (threaded through the hole records) against the halfedges' own view:
// each boundary cycle on a hole is listed exactly once, by the face its halfedges name, and the count
// agrees with the list. Empty when all agree.
template <class A>
std::string hole_list_error(const A& arr) {
  std::size_t listed = 0;
  std::set<const void*> records;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::size_t n = 0;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h, ++n) {
      if (!(*h)->is_on_hole() || (*h)->face() != f.ptr()) return "a listed hole names another face";
      if (!records.insert((*h)->hole()).second) return "a hole listed twice";
      auto c = *h;
      do {
        if (c->hole() != (*h)->hole()) return "a hole's cycle has two records";
        c = c->next();
      } while (c != *h);
    }
    if (n != f->number_of_holes()) return "a face's hole count differs from its list";
    listed += n;
  }
  if (listed != arr.number_of_holes()) return "the holes of the faces are not all the holes";
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
    if (h->is_on_hole() && !records.count(h->hole())) return "a hole in no face's list";
  return "";
}

// Holes that merge (a bridge joins two), split (the bridge goes) and vanish (a curve goes) keep every
// face's hole list right, and the arrangement equals a fresh build of the curves left.
TEST(RecordFootprint, HoleListsThroughMergesSplitsAndRemovals) {
  std::mt19937 rng(21);
  std::vector<Segment> curves = sparse_segments(rng, 36);
  // Bridges from each segment's source to the next one's: each joins two holes, or closes a face.
  for (std::size_t i = 0; i + 1 < 36; i += 2) curves.push_back(Segment(curves[i].source(), curves[i + 1].source()));
  for (std::size_t i = 0; i + 6 < 36; i += 5) curves.push_back(Segment(curves[i].target(), curves[i + 6].target()));
  const std::size_t n = curves.size();
  const std::string scripts[] = {
      Ruvex::test::remove_every_third_script(n, false),
      Ruvex::test::remove_every_third_script(n, true),
      Ruvex::test::random_curve_script(rng, n, 120),
  };
  for (const std::string& script : scripts) {
    Arr arr;
    Ruvex::test::Curve_script<Arr> cs(arr, curves);
    cs.run(script, [&] {
      EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << cs.log;
      EXPECT_EQ("", hole_list_error(arr)) << cs.log;
      EXPECT_EQ(cs.fresh_build_text(), cs.text()) << cs.log;
      return !::testing::Test::HasFailure();
    });
  }
}

// An edge's list of one input curve, a vertex's point and a segment copied before its line is made
// take no block of their own.
TEST(RecordFootprint, SmallRecordsTakeNoBlockOfTheirOwn) {
  typedef Arr::X_monotone_curve_2 Curve;
  Segment s(Point(0, 0), Point(3, 1));
  Curve one(s);
  one.data().push_back(&s);

  std::size_t blocks = heap::blocks;
  Curve copy(one);
  Segment seg_copy(s);
  EXPECT_EQ(blocks, heap::blocks.load());
  EXPECT_EQ(1u, copy.data().size());
  EXPECT_EQ(&s, copy.data().front());
  // The line made on one copy serves them all.
  EXPECT_TRUE(seg_copy.line().identical(s.line()));
  EXPECT_TRUE(copy.line().identical(s.line()));

  Arr arr;
  arr.insert_in_face_interior(Point(1, 1), arr.unbounded_face());
  Arr::Vertex_handle v = arr.insert_in_face_interior(Point(2, 2), arr.unbounded_face());
  // The point sits inside the vertex record.
  const char* record = reinterpret_cast<const char*>(&*v);
  const char* point = reinterpret_cast<const char*>(v->point_ptr());
  EXPECT_TRUE(point >= record && point + sizeof(Point) <= record + sizeof(Arr::Vertex));
  EXPECT_EQ(Point(2, 2), v->point());
  arr.modify_vertex(v, Point(5, 5));
  EXPECT_EQ(Point(5, 5), v->point());
}

// A record's set of halfedges filled in any order, twins mixed in, holds the first halfedge given for
// each edge, sorted by address, as the filing of a global change does.
TEST(RecordFootprint, InducedSetsFilledInAnyOrder) {
  std::mt19937 rng(5);
  const std::vector<Segment> input = Ruvex::test::random_segments(rng, 40, 100);
  Arr arr;
  arr.insert(input.begin(), input.end());
  std::vector<Arr::Halfedge_handle> all;
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) all.push_back(h);
  const auto by_address = [](Arr::Halfedge_handle a, Arr::Halfedge_handle b) {
    return std::less<const Arr::Halfedge*>()(a.ptr(), b.ptr());
  };
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    std::vector<Arr::Halfedge_handle> given = all;
    if (order == 0) std::sort(given.begin(), given.end(), by_address);
    if (order == 1) std::sort(given.rbegin(), given.rend(), by_address);
    if (order == 2) std::shuffle(given.begin(), given.end(), rng);
    Arr::Curve_handle rec = arr._new_curve_record(input.front());
    std::vector<Arr::Halfedge_handle> expected;
    for (Arr::Halfedge_handle h : given) {
      rec->_insert(h);
      if (std::find(expected.begin(), expected.end(), Arr::Halfedge_handle(h->twin())) == expected.end()) expected.push_back(h);
    }
    std::sort(expected.begin(), expected.end(), by_address);
    EXPECT_EQ(expected, std::vector<Arr::Halfedge_handle>(rec->induced_edges_begin(), rec->induced_edges_end()));
    EXPECT_EQ(arr.number_of_edges(), rec->number_of_induced_edges());
    for (Arr::Halfedge_handle h : given) EXPECT_TRUE(rec->_contains_edge(h));
  }
}

}  // namespace
