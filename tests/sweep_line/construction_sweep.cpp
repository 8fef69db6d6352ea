// The construction sweep against curve-by-curve insertion and the brute-force oracle, on small fixtures and random input.
#include <support/sweep_helpers.h>

#include <support/segment_oracle.h>

#include <ruvex/arrangement/Arr_text_formatter.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/sweep_line/Arr_construction.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <functional>
#include <list>
#include <random>
#include <sstream>
#include <string>

using namespace sweep_test;

namespace {

struct Fixture_case {
  const char* name;
  std::vector<Segment> segments;
  std::size_t v, e, f;
};

TEST(ConstructionSweep, SmallFixtures) {
  const std::vector<Fixture_case> cases = {
      {"one segment", {S(0, 0, 2, 1)}, 2, 1, 1},
      {"crossing", {S(0, 0, 4, 4), S(0, 4, 4, 0)}, 5, 4, 1},
      {"shared left end", {S(0, 0, 4, 4), S(0, 0, 4, -4)}, 3, 2, 1},
      {"triangle", {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}, 3, 3, 2},
      {"triangle in triangle",
       {S(0, 0, 10, 0), S(10, 0, 5, 8), S(5, 8, 0, 0), S(4, 1, 6, 1), S(6, 1, 5, 3), S(5, 3, 4, 1)},
       6, 6, 3},
      {"T junction", {S(0, 0, 4, 0), S(2, 0, 2, 3)}, 4, 3, 1},
      {"overlap", {S(0, 0, 4, 0), S(2, 0, 6, 0)}, 4, 3, 1},
      {"three collinear", {S(0, 0, 10, 0), S(2, 0, 8, 0), S(4, 0, 12, 0)}, 6, 5, 1},
      {"duplicate", {S(0, 0, 3, 3), S(3, 3, 0, 0)}, 2, 1, 1},
      {"vertical through crossing", {S(0, 0, 4, 4), S(0, 4, 4, 0), S(2, -1, 2, 5)}, 7, 6, 1},
      {"isolated point", {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0), S(2, 1, 2, 1)}, 4, 3, 2},
      {"point on a segment", {S(0, 0, 4, 0), S(2, 0, 2, 0)}, 3, 2, 1},
      {"square with diagonals", {S(0, 0, 4, 0), S(4, 0, 4, 4), S(4, 4, 0, 4), S(0, 4, 0, 0), S(0, 0, 4, 4),
                                 S(0, 4, 4, 0)},
       5, 8, 5},
  };
  for (const Fixture_case& c : cases) {
    SCOPED_TRACE(c.name);
    Seg_arr arr;
    arr.insert(c.segments.begin(), c.segments.end());
    EXPECT_EQ(c.v, arr.number_of_vertices());
    EXPECT_EQ(c.e, arr.number_of_edges());
    EXPECT_EQ(c.f, arr.number_of_faces());
    expect_same_as_incremental(arr, c.segments);
  }
}

TEST(ConstructionSweep, OverlapPiecesNameBothCurves) {
  Seg_arr arr;
  const std::vector<Segment> in = {S(0, 0, 4, 0), S(2, 0, 6, 0)};
  arr.insert(in.begin(), in.end());
  std::size_t shared = 0;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e)
    if (e->curve().data().size() == 2) ++shared;
  EXPECT_EQ(1u, shared);
}

// Two polylines that come together at an interior vertex and run into a common right end.
TEST(ConstructionSweep, PolylineOverlapIntoCommonRightEnd) {
  std::vector<Ruvex::test::Gen_polyline> in;
  const std::vector<Point> a = {P(1, 4), P(4, 4)}, b = {P(2, 0), P(3, 4), P(4, 4)};
  in.push_back(Ruvex::test::Gen_polyline(a.begin(), a.end()));
  in.push_back(Ruvex::test::Gen_polyline(b.begin(), b.end()));
  Poly_arr arr;
  arr.insert(in.begin(), in.end());
  EXPECT_EQ(4u, arr.number_of_vertices());
  EXPECT_EQ(3u, arr.number_of_edges());
  expect_same_as_incremental(arr, in);
}

// Two polylines overlap from an interior vertex on; before the overlap is found, both have met a
// third curve further right, so stale stand-ins of them wait at later events.
TEST(ConstructionSweep, OverlapFoundAfterItsPiecesMetOthers) {
  auto pl = [](std::vector<Point> p) { return Ruvex::test::Gen_polyline(p.begin(), p.end()); };
  const std::vector<Ruvex::test::Gen_polyline> in = {
      pl({P(6, -2), P(-9, 2)}), pl({P(-9, -4), P(9, 1), P(0, 4), P(9, -10)}),
      pl({P(-5, 9), P(-3, -7), P(6, 2), P(2, -2), P(-4, 5)})};
  Poly_arr arr;
  arr.insert(in.begin(), in.end());
  expect_same_as_incremental(arr, in);
}

// A curve ending on two overlapping curves makes their overlap at its end first; the overlap found
// later further left hands its right end over to that one.
TEST(ConstructionSweep, OverlapMadeAheadOfItsStart) {
  auto pl = [](std::vector<Point> p) { return Ruvex::test::Gen_polyline(p.begin(), p.end()); };
  const std::vector<Ruvex::test::Gen_polyline> in = {pl({P(1, 0), P(2, 5), P(4, 5)}), pl({P(1, 5), P(4, 5)}),
                                                      pl({P(1, 1), P(3, 5)})};
  Poly_arr arr;
  arr.insert(in.begin(), in.end());
  expect_same_as_incremental(arr, in);
}

TEST(ConstructionSweep, RandomSegmentsAgainstIncrementalAndOracle) {
  std::mt19937 rng(20261221);
  for (int round = 0; round < 6; ++round) {
    const std::vector<Segment> in = Ruvex::test::random_segments(rng, 25, 50);
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
    Ruvex::testing::Segment_oracle oracle;
    for (const Segment& s : in)
      oracle.add(long(Ruvex::to_double(s.source().x())), long(Ruvex::to_double(s.source().y())),
                 long(Ruvex::to_double(s.target().x())), long(Ruvex::to_double(s.target().y())));
    const auto c = oracle.counts();
    EXPECT_EQ(c.vertices, arr.number_of_vertices());
    EXPECT_EQ(c.edges, arr.number_of_edges());
    EXPECT_EQ(c.faces, arr.number_of_faces());
  }
}

TEST(ConstructionSweep, DegenerateSegmentsAgainstIncremental) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + round % 4;
    const std::vector<Segment> in = Ruvex::test::degenerate_segments(rng, 6 + round % 10, mix);
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
  }
}

// Each face as its outer cycle, its holes' cycles and its isolated points, sorted: the same for two
// arrangements of one input, whatever the order of their records.
template <class Arr>
std::string faces_text(const Arr& arr) {
  namespace cd = Ruvex::testing::canonical_detail;
  std::vector<std::string> faces;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::vector<std::string> holes, points;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) holes.push_back(cd::cycle(*h));
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v) points.push_back(cd::str((*v)->point()));
    faces.push_back((f->is_unbounded() ? std::string("unbounded") : cd::cycle(f->outer_ccb())) + " holes " +
                    cd::sorted_join(holes, ", ") + " points " + cd::sorted_join(points, ", "));
  }
  return cd::sorted_join(faces, "\n");
}

// Mostly edges that stand alone (both ends new, a hole of their face by themselves), in the open and
// inside closed boxes, among a few that touch, cross, overlap or stand vertical and some single points:
// the sweep gives the arrangement of curve-by-curve insertion, with and without history, and every
// component is one hole or one isolated vertex (Euler's formula).
TEST(ConstructionSweep, LoneEdgesAmongBoxesAgainstIncremental) {
  std::mt19937 rng(20261227);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> in;
    const int boxes = round % 4;
    for (int b = 0; b < boxes; ++b) {
      const long x = 100 * b, y = 40 * (b % 2), w = 60 + 20 * (b % 3);
      in.push_back(S(x, y, x + w, y));
      in.push_back(S(x + w, y, x + w, y + w));
      in.push_back(S(x + w, y + w, x, y + w));
      in.push_back(S(x, y + w, x, y));
    }
    for (int i = 0; i < 40; ++i) {
      const long x = Ruvex::test::uniform_int(rng, -20, 420), y = Ruvex::test::uniform_int(rng, -20, 160);
      const int kind = Ruvex::test::uniform_int(rng, 0, 9);
      if (kind == 0) {
        in.push_back(S(x, y, x, y + Ruvex::test::uniform_int(rng, 1, 6)));  // vertical
      } else if (kind == 1 && !in.empty()) {
        const Segment& o = in[Ruvex::test::uniform_int(rng, 0, static_cast<int>(in.size()) - 1)];
        in.push_back(Segment(o.target(), P(x, y)));  // shares an end
      } else if (kind == 2) {
        in.push_back(S(x, y, x, y));  // a single point
      } else if (kind == 3 && !in.empty()) {
        in.push_back(in[Ruvex::test::uniform_int(rng, 0, static_cast<int>(in.size()) - 1)]);  // overlaps whole
      } else {
        in.push_back(S(x, y, x + Ruvex::test::uniform_int(rng, 1, 5), y + Ruvex::test::uniform_int(rng, -3, 3)));
      }
    }
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
    const long components = static_cast<long>(arr.number_of_holes() + arr.number_of_isolated_vertices());
    EXPECT_EQ(1 + components, static_cast<long>(arr.number_of_vertices()) - static_cast<long>(arr.number_of_edges()) +
                                  static_cast<long>(arr.number_of_faces()));
    Seg_arr inc;
    insert_one_by_one(inc, in);
    auto a = arr.curves_begin();
    for (auto b = inc.curves_begin(); b != inc.curves_end(); ++a, ++b)
      EXPECT_EQ(b->number_of_induced_edges(), a->number_of_induced_edges());

    Ruvex::Arrangement_2<Seg_traits> plain, plain_inc;
    Ruvex::insert_curves(plain, in.begin(), in.end());
    for (const Segment& s : in) Ruvex::insert_curve(plain_inc, s);
    expect_valid(plain);
    EXPECT_EQ(arr.number_of_holes(), plain.number_of_holes());
    EXPECT_EQ(faces_text(plain_inc), faces_text(plain));
    EXPECT_EQ(faces_text(arr), faces_text(plain));
  }
}

// Segment traits whose make_x_monotone is a derived class's own: their range insertion cuts the
// curves through Objects.
struct Segment_traits_cut_through_objects : Seg_traits {
  template <class OutputIterator>
  OutputIterator make_x_monotone(const Curve_2& cv, OutputIterator out) const {
    return Seg_traits::make_x_monotone(cv, out);
  }
};
static_assert(Ruvex::detail::Direct_x_monotone_parts<Seg_traits>::value, "");
static_assert(Ruvex::detail::Direct_x_monotone_parts<Ruvex::Arr_traits_basic_adaptor_2<Seg_traits>>::value, "");
static_assert(!Ruvex::detail::Direct_x_monotone_parts<Segment_traits_cut_through_objects>::value, "");
static_assert(!Ruvex::detail::Direct_x_monotone_parts<Seg_arr::Traits_2>::value, "");

// The parts handed straight to the lists are those the Objects carry: the same curves (sharing the
// input's points, in order and direction) and the same single points; and the plain arrangements
// built from either agree with curve-by-curve insertion.
TEST(ConstructionSweep, DirectPartsMatchThePartsThroughObjects) {
  std::mt19937 rng(5);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + round % 3;
    std::vector<Segment> in = Ruvex::test::degenerate_segments(rng, 10 + round, mix);
    in.push_back(S(2, 2, 2, 2));
    in.push_back(S(1, 0, 1, 3));
    in.push_back(S(3, 1, 0, 1));
    std::vector<Segment> direct, through;
    std::vector<Point> direct_points, through_points;
    Ruvex::make_x_monotone(in.begin(), in.end(), direct, direct_points, Ruvex::Arr_traits_basic_adaptor_2<Seg_traits>());
    Ruvex::make_x_monotone(in.begin(), in.end(), through, through_points, Segment_traits_cut_through_objects());
    ASSERT_EQ(through.size(), direct.size());
    ASSERT_EQ(through_points.size(), direct_points.size());
    EXPECT_EQ(in.size(), direct.size() + direct_points.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
      EXPECT_TRUE(direct[i].source().identical(through[i].source()));
      EXPECT_TRUE(direct[i].target().identical(through[i].target()));
      EXPECT_EQ(through[i].is_directed_right(), direct[i].is_directed_right());
      EXPECT_EQ(through[i].is_vertical(), direct[i].is_vertical());
      EXPECT_FALSE(direct[i].is_degenerate());
    }
    for (std::size_t i = 0; i < direct_points.size(); ++i) EXPECT_TRUE(direct_points[i].identical(through_points[i]));

    Ruvex::Arrangement_2<Seg_traits> plain, plain_inc;
    Ruvex::Arrangement_2<Segment_traits_cut_through_objects> cut;
    Ruvex::insert_curves(plain, in.begin(), in.end());
    Ruvex::insert_curves(cut, in.begin(), in.end());
    for (const Segment& s : in) Ruvex::insert_curve(plain_inc, s);
    expect_valid(plain);
    EXPECT_EQ(plain.number_of_isolated_vertices(), cut.number_of_isolated_vertices());
    EXPECT_EQ(faces_text(cut), faces_text(plain));
    EXPECT_EQ(faces_text(plain_inc), faces_text(plain));
  }
}

static_assert(Ruvex::detail::Sweep_in_place<Ruvex::Arrangement_2<Seg_traits>, std::vector<Segment>::const_iterator>::value, "");
static_assert(Ruvex::detail::Sweep_in_place<Ruvex::Arrangement_2<Seg_traits>, std::list<Segment>::iterator>::value, "");
static_assert(!Ruvex::detail::Sweep_in_place<Ruvex::Arrangement_2<Seg_traits>, std::move_iterator<std::vector<Segment>::iterator>>::value, "");
static_assert(!Ruvex::detail::Sweep_in_place<Ruvex::Arrangement_2<Seg_traits>, std::istream_iterator<Segment>>::value, "");
static_assert(!Ruvex::detail::Sweep_in_place<Ruvex::Arrangement_2<Segment_traits_cut_through_objects>, std::vector<Segment>::const_iterator>::value, "");

// A range of segments swept where it lies (no copy of the input) gives what the sweep over copies
// gives (a range without stable references), and curve-by-curve insertion: on mixes with single
// points, shared ends, vertical and overlapping segments, into an empty arrangement and into one
// that has edges already (the addition sweep then takes copies).
TEST(ConstructionSweep, SweepInPlaceMatchesTheSweepOverCopies) {
  std::mt19937 rng(31);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + round % 4;
    std::vector<Segment> in = Ruvex::test::degenerate_segments(rng, 8 + round, mix);
    in.push_back(S(1, 1, 1, 1));
    in.push_back(S(0, 2, 0, 5));
    in.push_back(in.front());
    const std::vector<Segment> before = {S(-3, -3, 9, 9), S(4, 4, 4, 4)};
    for (int filled = 0; filled < 2; ++filled) {
      SCOPED_TRACE(filled);
      typedef Ruvex::Arrangement_2<Seg_traits> Plain;
      Plain in_place, copied, inc;
      if (filled) {
        Ruvex::insert_curves(in_place, before.begin(), before.end());
        Ruvex::insert_curves(copied, before.begin(), before.end());
        for (const Segment& s : before) Ruvex::insert_curve(inc, s);
      }
      const std::list<Segment> listed(in.begin(), in.end());
      std::vector<Segment> moved = in;
      Ruvex::insert_curves(in_place, listed.begin(), listed.end());
      Ruvex::insert_curves(copied, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
      for (const Segment& s : in) Ruvex::insert_curve(inc, s);
      expect_valid(in_place);
      EXPECT_EQ(copied.number_of_vertices(), in_place.number_of_vertices());
      EXPECT_EQ(copied.number_of_edges(), in_place.number_of_edges());
      EXPECT_EQ(copied.number_of_isolated_vertices(), in_place.number_of_isolated_vertices());
      EXPECT_EQ(faces_text(copied), faces_text(in_place));
      EXPECT_EQ(faces_text(inc), faces_text(in_place));
      const long components = static_cast<long>(in_place.number_of_holes() + in_place.number_of_isolated_vertices());
      EXPECT_EQ(1 + components, static_cast<long>(in_place.number_of_vertices()) -
                                    static_cast<long>(in_place.number_of_edges()) +
                                    static_cast<long>(in_place.number_of_faces()));
      // The input is read, never changed.
      ASSERT_EQ(in.size(), listed.size());
      auto l = listed.begin();
      for (const Segment& s : in) {
        EXPECT_TRUE(l->source().identical(s.source()));
        EXPECT_TRUE(l->target().identical(s.target()));
        ++l;
      }
    }
  }
}

TEST(ConstructionSweep, PolylinesAgainstIncremental) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto in = round % 2 ? Ruvex::test::random_polylines(rng, 5, 6, 20)
                              : Ruvex::test::degenerate_polylines(rng, 5, 6, 4);
    Poly_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
  }
}

// A construction visitor that looks at the sweep after every event.
typedef Ruvex::Arrangement_2<Seg_traits> Plain_arr;
struct Watching_visitor : Ruvex::Arr_construction_visitor<Plain_arr::Traits_adaptor_2, Plain_arr> {
  typedef Ruvex::Arr_construction_visitor<Plain_arr::Traits_adaptor_2, Plain_arr> Base;
  using Base::Base;
  std::function<void()> at_event;
  bool after_handle_event(Event* e, Status_line_iterator pos, bool on_curve) {
    const bool done = Base::after_handle_event(e, pos, on_curve);
    at_event();
    return done;
  }
};
typedef Ruvex::Sweep_line_2<Plain_arr::Traits_adaptor_2, Watching_visitor, Watching_visitor::Subcurve,
                            Watching_visitor::Event>
    Watched_sweep;

// Segments one after the other in x, each overlapping the next in x but far below it: every
// neighbouring pair is tested, none meets. The sweep keeps no pair, and the records of the events
// it has passed go as it passes them: at its end it holds a small part of the events it made. The
// larger sizes take most event blocks from large regions, and one sweep object sweeps twice.
TEST(ConstructionSweep, PassedEventsAndPairsThatNeverMeetHoldNoStorage) {
  for (const int n : {4000, 40000, 70001}) {
    SCOPED_TRACE(n);
    std::list<Segment> in;
    for (long i = 0; i < n; ++i) in.push_back(S(10 * i, 3 * i, 10 * i + 25, 3 * i + 1));
    Plain_arr arr;
    Watching_visitor visitor(&arr);
    Watched_sweep sweep(arr.get_traits(), &visitor);
    for (int round = 0; round < (n > 4000 ? 2 : 1); ++round) {
      if (round) arr.clear();
      std::size_t events = 0, most_pairs = 0, held_at_end = 0;
      visitor.at_event = [&]() {
        ++events;
        most_pairs = std::max(most_pairs, sweep.number_of_kept_pairs());
        held_at_end = sweep.number_of_event_records_held();
      };
      sweep.sweep(in.begin(), in.end());
      EXPECT_EQ(std::size_t(2 * n), events);
      EXPECT_EQ(0u, most_pairs);
      EXPECT_LT(held_at_end, events / 4);
      EXPECT_EQ(std::size_t(2 * n), arr.number_of_vertices());
      EXPECT_EQ(std::size_t(n), arr.number_of_edges());
      EXPECT_EQ(1u, arr.number_of_faces());
      expect_valid(arr);
    }
  }
}

// The text of an arrangement in its record order (vertices, edges, faces and their holes), which
// the order of the sweep's edge insertions decides.
std::string listing(const Plain_arr& arr) {
  std::ostringstream os;
  Ruvex::Arr_text_formatter<Plain_arr> f(os);
  Ruvex::Arrangement_2_writer<Plain_arr> w(arr);
  w(f);
  return os.str();
}

// Chains of short disjoint segments, given in shuffled order: the sweep takes blocks for the
// subcurves' records as it reaches them and gives them back as it passes them, so it never holds
// more than a small part of them.
TEST(ConstructionSweep, EndedSubcurvesGiveBackTheirRecords) {
  const int n = 40000;
  std::vector<Segment> in;
  for (long i = 0; i < n; ++i) in.push_back(S(10 * i, 3 * i, 10 * i + 25, 3 * i + 1));
  std::shuffle(in.begin(), in.end(), std::mt19937(5));
  Plain_arr arr;
  Watching_visitor visitor(&arr);
  Watched_sweep sweep(arr.get_traits(), &visitor);
  std::size_t events = 0, held_late = 0, held_most_past_first_half = 0;
  visitor.at_event = [&]() {
    const std::size_t held = sweep.number_of_subcurve_records_held();
    if (++events > std::size_t(n)) held_most_past_first_half = std::max(held_most_past_first_half, held);
    if (events == std::size_t(2 * n - 10)) held_late = held;
  };
  sweep.sweep(in.begin(), in.end());
  EXPECT_LT(held_most_past_first_half, std::size_t(n / 10));
  EXPECT_LT(held_late, std::size_t(n / 10));
  EXPECT_EQ(0u, sweep.number_of_subcurve_records_held());
  EXPECT_EQ(std::size_t(n), arr.number_of_edges());
  expect_valid(arr);
}

// Curves that an overlap stands for outlive their own ends while the overlap runs on; their
// neighbours' records are given back meanwhile. Long and short collinear runs, crossings, and
// more curves than one block holds, against curve-by-curve insertion.
TEST(ConstructionSweep, OverlapOriginsOutliveGivenBackNeighbours) {
  std::vector<Segment> in;
  for (long i = 0; i < 600; ++i) in.push_back(S(4 * i, 0, 4 * i + 3, 1));  // isolated, above the line
  in.push_back(S(0, -1, 2400, -1));                                          // the long one
  for (long i = 0; i < 300; ++i) in.push_back(S(8 * i, -1, 8 * i + 5, -1));  // pieces on it
  for (long i = 0; i < 50; ++i) in.push_back(S(48 * i + 1, -5, 48 * i + 3, 3));  // across it
  std::shuffle(in.begin(), in.end(), std::mt19937(9));
  Seg_arr arr;
  arr.insert(in.begin(), in.end());
  expect_same_as_incremental(arr, in);
}

struct Pushing_sweep : Watched_sweep {
  using Watched_sweep::Watched_sweep;
  using Watched_sweep::push_event;
};

// Sweeps the curves and points into bulk by the bulk set-up (window: the sorted ends it makes into
// events at a time, 0 for the sweep's own), and once more with a point pushed first, which makes
// the sweep push every end: both give the same records, in the same order.
void expect_bulk_set_up_as_pushed(const std::vector<Segment>& curves, const std::vector<Point>& points, Plain_arr& bulk,
                                  std::size_t window = 0) {
  Watching_visitor vb(&bulk);
  vb.at_event = [] {};
  Watched_sweep sb(bulk.get_traits(), &vb);
  if (window) sb.set_set_up_window(window);
  sb.sweep(curves.begin(), curves.end(), points.begin(), points.end());

  Plain_arr pushed;
  Watching_visitor vp(&pushed);
  vp.at_event = [] {};
  Pushing_sweep sp(pushed.get_traits(), &vp);
  sp.push_event(curves[0].left(), 0);
  sp.init_curves(curves.begin(), curves.end());
  sp.init_points(points.begin(), points.end(), Ruvex::EVENT_ACTION);
  sp.sweep_events();
  sp.complete_sweep();
  vp.after_sweep();

  expect_valid(bulk);
  EXPECT_EQ(listing(pushed), listing(bulk));
}

// The end keys are sorted in bulk, yet the curves are filed at their events as if their ends were
// pushed one curve after the other in input order: the records come out in the same order as when
// a point pushed first makes the sweep take that path. Many curves share end points (fans, stars,
// duplicates) and come in shuffled order.
TEST(ConstructionSweep, BulkSetUpFilesCurvesInInputOrder) {
  std::mt19937 rng(21);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> in;
    const long m = 5 + round;
    for (long i = 0; i < m; ++i) {
      in.push_back(S(0, 0, 20, i - m / 2));
      in.push_back(S(-20, i - m / 2, 0, 0));
      in.push_back(S(20, i - m / 2, 40, 0));
      in.push_back(S(3 * i, 30, 3 * i + 2, 31));  // separate holes
    }
    in.push_back(S(-10, -20, 30, 20));
    in.push_back(S(30, 20, -10, -20));
    in.push_back(S(-30, -1, 50, -1));
    std::shuffle(in.begin(), in.end(), rng);

    Plain_arr bulk;
    expect_bulk_set_up_as_pushed(in, std::vector<Point>(), bulk);
    Seg_arr inc;
    insert_one_by_one(inc, in);
    EXPECT_EQ(inc.number_of_edges(), bulk.number_of_edges());
    EXPECT_EQ(inc.number_of_faces(), bulk.number_of_faces());
  }
}

// Crowded grids, large enough that the ends are sorted by buckets: curves share end points and x,
// verticals, overlaps and single points, and crossings fall on ends the sweep has not passed yet.
// The bulk set-up builds the same records as a sweep whose ends are all pushed, and both agree
// with curve-by-curve insertion.
TEST(ConstructionSweep, BulkSetUpMatchesPushedEndsOnCrowdedGrids) {
  std::mt19937 rng(2027);
  for (int round = 0; round < 14; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> in;
    if (round == 0) {
      // Two curves cross at (10, 10), where a fan starts and verticals end.
      in.push_back(S(0, 0, 20, 20));
      in.push_back(S(0, 20, 20, 0));
      for (long i = 0; i < 40; ++i) in.push_back(S(10, 10, 30, i - 20));
      for (long i = 0; i < 10; ++i) in.push_back(S(10, 10 + i, 10, 30 + i));
      in.push_back(S(10, 10, 10, 10));
    } else {
      Ruvex::test::Degenerate_mix mix;
      mix.grid = 3 + 2 * (round % 5);
      mix.allow_rational = round % 2 == 0;
      in = Ruvex::test::degenerate_segments(rng, 40 + 12 * round, mix);
    }
    std::vector<Segment> curves;
    std::vector<Point> points;
    for (const Segment& s : in)
      if (s.is_degenerate())
        points.push_back(s.source());
      else
        curves.push_back(s);

    Plain_arr bulk;
    expect_bulk_set_up_as_pushed(curves, points, bulk);
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
    EXPECT_EQ(arr.number_of_edges(), bulk.number_of_edges());
    EXPECT_EQ(arr.number_of_vertices(), bulk.number_of_vertices());
  }
}

// Enough ends that the bulk set-up spreads them into buckets (through scratch that it lays in the
// subcurves' blocks): separate curves over a wide range, verticals, fans from one point with a curve
// ending there, points on curves, equal x at many places, crowds of curves on a small grid (shared
// ends, overlaps, crossings at ends) and duplicates at both ends of the range; then all ends on a
// few x, and a far outlier that leaves the other ends crowded in a few buckets. The records are
// those of a sweep whose ends are all pushed.
TEST(ConstructionSweep, BucketedSetUpMatchesPushedEnds) {
  std::mt19937 rng(8191);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> curves;
    std::vector<Point> points;
    const long range = round == 1 ? 40 : 1000000;
    std::uniform_int_distribution<long> at(-range, range), len(0, 40);
    for (int i = 0; i < 2200; ++i) {
      const long x = at(rng), y = round == 1 ? at(rng) * 1000 : at(rng);
      switch (i % 5) {
        case 0:
          curves.push_back(S(x, y, x + 1 + len(rng), y + len(rng) - 20));
          break;
        case 1:
          curves.push_back(S(x, y, x, y + 1 + len(rng)));
          break;
        case 2:
          curves.push_back(S(x, y, x + 10, y + 3));
          curves.push_back(S(x, y, x + 10, y - 3));
          curves.push_back(S(x - 5, y, x, y));
          break;
        case 3:
          points.push_back(P(x, y));
          curves.push_back(S(x - 3, y - 3, x + 3, y + 3));
          break;
        default:
          curves.push_back(S(x, y + 50, x + len(rng), y + 60));
          curves.push_back(S(x, y - 60, x + 1, y - 50));
      }
    }
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 8;
    mix.allow_rational = false;
    for (const Segment& s : Ruvex::test::degenerate_segments(rng, 150, mix))
      if (s.is_degenerate())
        points.push_back(s.source());
      else
        curves.push_back(s);
    for (int k = 0; k < 20; ++k) {
      curves.push_back(S(-range - 1, k, -range, k + 1));
      curves.push_back(S(range, k, range + 1, k));
    }
    if (round == 2) curves.push_back(S(1000000000000L, 0, 1000000000001L, 1));
    std::shuffle(curves.begin(), curves.end(), rng);
    ASSERT_GE(curves.size(), 4096u / 2);

    Plain_arr bulk;
    expect_bulk_set_up_as_pushed(curves, points, bulk);
  }
}

// The set-up makes the sorted ends into events a window at a time; with windows of a few ends, the
// sweep crosses many of them: crossings and overlap ends fall exactly on ends not made yet, long
// curves end many windows ahead (some of them at one point, some meeting there), isolated points
// lie on curves and at ends. Each window gives the records a sweep whose ends are all pushed gives.
TEST(ConstructionSweep, WindowedSetUpMatchesPushedEnds) {
  std::mt19937 rng(4099);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> curves;
    std::vector<Point> points;
    if (round < 4) {
      // Long curves across the whole range, two of them meeting at their common right end; short
      // curves that start or end on them and on their crossings; collinear pieces on them.
      const long w = 40 + 10 * round;
      curves.push_back(S(0, 0, w, w));
      curves.push_back(S(0, w, w, 0));
      curves.push_back(S(0, w / 2, w, w));
      curves.push_back(S(0, 1, w, 1));
      for (long x = 2; x < w; x += 3) {
        curves.push_back(S(x, x, x + 1, x - 5));            // from a point of the diagonal
        curves.push_back(S(x - 2, 1, x, 1));                // on the horizontal one
        if (x % 2) curves.push_back(S(x, 1, x, x));         // vertical, between two long curves
        if (x % 5 == 0) points.push_back(P(x, w - x));     // on the anti-diagonal
        if (x % 7 == 0) points.push_back(P(x + 1, x - 5));  // at a short curve's end
      }
      curves.push_back(S(w / 2, w / 2, w + 5, w / 2));     // starts at the crossing of the diagonals
      curves.push_back(S(w / 4, w / 4, 3 * w / 4, 3 * w / 4));  // overlaps the diagonal
      std::shuffle(curves.begin(), curves.end(), rng);
    } else {
      Ruvex::test::Degenerate_mix mix;
      mix.grid = 3 + 2 * (round % 5);
      mix.allow_rational = round % 2 == 0;
      for (const Segment& s : Ruvex::test::degenerate_segments(rng, 30 + 10 * round, mix))
        if (s.is_degenerate())
          points.push_back(s.source());
        else
          curves.push_back(s);
    }
    std::vector<Segment> all = curves;
    for (const Point& p : points) all.push_back(Segment(p, p));
    Seg_arr inc;
    insert_one_by_one(inc, all);
    for (const std::size_t window : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(window);
      Plain_arr bulk;
      expect_bulk_set_up_as_pushed(curves, points, bulk, window);
      EXPECT_EQ(inc.number_of_vertices(), bulk.number_of_vertices());
      EXPECT_EQ(inc.number_of_edges(), bulk.number_of_edges());
      EXPECT_EQ(inc.number_of_faces(), bulk.number_of_faces());
      EXPECT_EQ(inc.number_of_isolated_vertices(), bulk.number_of_isolated_vertices());
    }
  }
}

// The set-up finds the curves of one array by their numbers and any others through a table of
// their addresses: curves given in a vector, in a deque (in chunks, so not one array) and in a list
// make the same records, in the same order, with windows of any size. Degenerate input: shared
// ends, verticals, overlaps, single points, crossings at other curves' ends, rational ends.
template <class Container>
std::string swept_listing(const std::vector<Segment>& curves, std::size_t window) {
  const Container in(curves.begin(), curves.end());
  Plain_arr arr;
  Watching_visitor v(&arr);
  v.at_event = [] {};
  Watched_sweep sweep(arr.get_traits(), &v);
  if (window) sweep.set_set_up_window(window);
  sweep.sweep(in.begin(), in.end());
  expect_valid(arr);
  return listing(arr);
}

TEST(ConstructionSweep, CurvesInOneArraySetUpAsCurvesFoundByAddress) {
  std::mt19937 rng(6151);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + 2 * (round % 5);
    mix.allow_rational = round % 2 == 1;
    // Past a deque's first chunk from the second round on.
    const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, round == 0 ? 12 : 40 + 30 * round, mix);
    for (const std::size_t window : {1, 3, 64, 0}) {
      SCOPED_TRACE(window);
      const std::string in_array = swept_listing<std::vector<Segment>>(curves, window);
      EXPECT_EQ(swept_listing<std::list<Segment>>(curves, window), in_array);
      EXPECT_EQ(swept_listing<std::deque<Segment>>(curves, window), in_array);
    }
  }
}

// The set-up makes events only as the sweep nears them: on disjoint segments, with a few long
// curves whose right ends lie at the far end, the event records held at any time are bounded by a
// few blocks, whatever the size of the input. A sweep whose ends are all pushed makes every record
// up front (its blocks come from large regions) and still gives them back as it passes them.
TEST(ConstructionSweep, EventRecordsHeldStayFewWhateverTheInputSize) {
  for (const int n : {20000, 80000}) {
    SCOPED_TRACE(n);
    std::vector<Segment> in;
    for (long i = 0; i < n; ++i) in.push_back(S(10 * i, 3 * i, 10 * i + 25, 3 * i + 1));
    for (long k = 0; k < 4; ++k) in.push_back(S(-5, -10 - k, 10 * n + 50, -20 - 3 * k));
    std::shuffle(in.begin(), in.end(), std::mt19937(n));
    for (const bool pushed : {false, true}) {
      SCOPED_TRACE(pushed);
      Plain_arr arr;
      Watching_visitor visitor(&arr);
      Pushing_sweep sweep(arr.get_traits(), &visitor);
      std::size_t events = 0, most_held = 0, held_at_end = 0;
      visitor.at_event = [&]() {
        ++events;
        most_held = std::max(most_held, sweep.number_of_event_records_held());
        held_at_end = sweep.number_of_event_records_held();
      };
      if (pushed) sweep.push_event(in[0].left(), 0);
      sweep.init_curves(in.begin(), in.end());
      sweep.sweep_events();
      sweep.complete_sweep();
      visitor.after_sweep();
      EXPECT_EQ(std::size_t(2 * n + 8), events);
      if (pushed) {
        EXPECT_GE(most_held, std::size_t(2 * n));
        EXPECT_LT(held_at_end, events / 4);
      } else {
        EXPECT_LT(most_held, std::size_t(8000));
      }
      EXPECT_EQ(std::size_t(n + 4), arr.number_of_edges());
      EXPECT_EQ(1u, arr.number_of_faces());
      expect_valid(arr);
    }
  }
}

// More than a word's worth of curves on each side of one point (the flags of the inserted right
// curves outgrow one word), and fans whose curves also cross one another.
TEST(ConstructionSweep, WideFansAgainstIncremental) {
  for (int k : {63, 64, 65, 70, 130}) {
    SCOPED_TRACE(k);
    std::vector<Segment> in;
    for (long i = 0; i < k; ++i) {
      in.push_back(S(0, 0, 100, i - k / 2));
      in.push_back(S(-100, i - k / 2, 0, 0));
    }
    in.push_back(S(-50, 200, 50, -200));
    in.push_back(S(-50, -200, 50, 200));
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
    // The addition sweep finds the first half's edges among the right curves at the point.
    Seg_arr added;
    added.insert(in.begin(), in.begin() + long(in.size() / 2));
    added.insert(in.begin() + long(in.size() / 2), in.end());
    expect_same_as_incremental(added, in);
  }
}

// Frames that close faces at their right sides, late in the sweep, around loose segments and points
// whose places below other curves were noted long before: the closing faces must take in exactly
// what lies inside them, also what lies inside components that move in with them.
TEST(ConstructionSweep, LateClosingFacesTakeWhatLiesInside) {
  std::mt19937 rng(20261227);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::vector<Segment> in;
    const int frames = 2 + round % 7;
    for (int i = 0; i < frames; ++i) {
      // Nested frames on even rounds, anywhere (crossing or apart) on odd ones.
      long x0, y0, x1, y1;
      if (round % 2 == 0) {
        x0 = y0 = 4 * i;
        x1 = y1 = 60 - 4 * i;
      } else {
        x0 = Ruvex::test::uniform_int(rng, 0, 50), y0 = Ruvex::test::uniform_int(rng, 0, 50);
        x1 = x0 + Ruvex::test::uniform_int(rng, 2, 20), y1 = y0 + Ruvex::test::uniform_int(rng, 2, 20);
      }
      in.push_back(S(x0, y0, x1, y0));
      in.push_back(S(x0, y1, x1, y1));
      in.push_back(S(x0, y0, x0, y1));
      in.push_back(S(x1, y0, x1, y1));
    }
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 8;
    for (int k = 0; k < 5; ++k) {
      const long dx = Ruvex::test::uniform_int(rng, 0, 52), dy = Ruvex::test::uniform_int(rng, 0, 52);
      for (const Segment& t : Ruvex::test::degenerate_segments(rng, 8, mix))
        in.push_back(Segment(Point(t.source().x() + dx, t.source().y() + dy),
                             Point(t.target().x() + dx, t.target().y() + dy)));
    }
    Seg_arr arr;
    arr.insert(in.begin(), in.end());
    expect_same_as_incremental(arr, in);
  }
}

}  // namespace
