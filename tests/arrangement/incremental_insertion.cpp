// Incremental insertion by zone walking: a table of cases, notification sequences, differential tests.
#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>
#include <support/segment_oracle.h>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "zone_helpers.h"

using namespace zone;
typedef Ruvex::testing::Recording_observer<Arr> Rec;
typedef std::vector<std::string> Log;

namespace {

// Ends are whole numbers, so the same values go unrounded to both the arrangement and the oracle.
// Equal ends stand for a point.
struct Seg4 {
  long x1, y1, x2, y2;
};

struct Insertion_case {
  const char* name;
  std::vector<Seg4> segments;  // inserted in order; a segment with equal ends is a point
  // Expected totals after the last segment. v includes isolated vertices and f includes the
  // unbounded face: "point in a face" has 3 vertices, 1 edge, 1 face and 1 isolated vertex.
  std::size_t v, e, f, iso;
};

// Rows can be checked by hand. In "triangle crossed by a line", y = 1 cuts the two slanted sides:
// 3 corners + 2 line ends + 2 crossings give 7 vertices, 5 side pieces + 3 line pieces give 8
// edges, and Euler's formula for one connected component, V - E + F = 2, gives 3 faces.
const Insertion_case cases[] = {
    {"into the empty arrangement", {{0, 0, 2, 0}}, 2, 1, 1, 0},
    {"left end inside an edge", {{0, 0, 4, 0}, {2, 0, 3, 2}}, 4, 3, 1, 0},
    {"crossing", {{0, 0, 4, 4}, {0, 4, 4, 0}}, 5, 4, 1, 0},
    {"ending on a vertex", {{0, 0, 4, 0}, {2, 2, 4, 0}}, 3, 2, 1, 0},
    {"through an isolated vertex", {{2, 2, 2, 2}, {0, 0, 4, 4}}, 3, 2, 1, 0},
    {"inside a collinear edge", {{0, 0, 6, 0}, {2, 0, 4, 0}}, 4, 3, 1, 0},
    {"equal to an edge", {{0, 0, 4, 0}, {4, 0, 0, 0}}, 2, 1, 1, 0},
    {"partial overlap that leaves", {{0, 0, 4, 0}, {2, 0, 6, 0}}, 4, 3, 1, 0},
    {"overlap then a crossing", {{0, 0, 4, 0}, {5, -1, 5, 1}, {2, 0, 7, 0}}, 7, 6, 1, 0},
    {"point in a face", {{0, 0, 4, 0}, {1, 1, 1, 1}}, 3, 1, 1, 1},
    {"point inside an edge", {{0, 0, 4, 0}, {1, 0, 1, 0}}, 3, 2, 1, 0},
    {"point on a vertex", {{0, 0, 4, 0}, {4, 0, 4, 0}}, 2, 1, 1, 0},
    {"triangle", {{0, 0, 4, 0}, {4, 0, 2, 3}, {2, 3, 0, 0}}, 3, 3, 2, 0},
    {"triangle crossed by a line", {{0, 0, 4, 0}, {4, 0, 2, 3}, {2, 3, 0, 0}, {-1, 1, 5, 1}}, 7, 8, 3, 0},
    {"vertical through a vertex", {{0, 0, 4, 4}, {0, 4, 4, 0}, {2, -1, 2, 5}}, 7, 6, 1, 0},
    {"hole inside a face, then a bridge", {{0, 0, 6, 0}, {6, 0, 6, 6}, {6, 6, 0, 6}, {0, 6, 0, 0},
                                           {2, 2, 4, 2}, {0, 0, 2, 2}}, 6, 6, 2, 0},
    {"isolated vertex inside a closing square", {{3, 3, 3, 3}, {0, 0, 6, 0}, {6, 0, 6, 6}, {6, 6, 0, 6},
                                                 {0, 6, 0, 0}}, 5, 4, 2, 1},
    {"repeated crossing segments", {{0, 0, 4, 4}, {0, 4, 4, 0}, {0, 0, 4, 4}, {4, 0, 0, 4}}, 5, 4, 1, 0},
};

}  // namespace

// Feeds each row to the arrangement and to the oracle in step. Validity is checked after each
// segment, the counts only once the row is complete.
TEST(IncrementalInsertion, TableOfCases) {
  for (const Insertion_case& c : cases) {
    Inserter<> ins;
    Ruvex::testing::Segment_oracle oracle;
    for (const Seg4& s : c.segments) {
      ins.add(s.x1, s.y1, s.x2, s.y2);
      oracle.add(s.x1, s.y1, s.x2, s.y2);
      // Fatal on purpose: a later insertion would walk through a structure already known to be
      // broken.
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(ins.arr)) << c.name;
    }
    EXPECT_EQ(c.v, ins.arr.number_of_vertices()) << c.name;
    EXPECT_EQ(c.e, ins.arr.number_of_edges()) << c.name;
    EXPECT_EQ(c.f, ins.arr.number_of_faces()) << c.name;
    EXPECT_EQ(c.iso, ins.arr.number_of_isolated_vertices()) << c.name;
    // The oracle is compared with the table, not with the arrangement. A row with wrong expected
    // numbers thus fails here too, while a wrong insertion fails only the four checks above.
    Ruvex::testing::Oracle_counts o = oracle.counts();
    EXPECT_EQ(o.vertices, c.v) << c.name;
    EXPECT_EQ(o.edges, c.e) << c.name;
    EXPECT_EQ(o.faces, c.f) << c.name;
    EXPECT_EQ(o.isolated, c.iso) << c.name;
  }
}

// Pins the exact order of notifications: both vertices, left end first, then the edge, then its
// registration as a hole of the unbounded face U, all inside one global pair.
TEST(IncrementalInsertion, IntoTheEmptyArrangementSendsOneGlobalPair) {
  Inserter<> ins;
  Rec rec;
  rec.attach(ins.arr);
  // Drops whatever was recorded up to now, so the log compared below starts with the insertion
  // itself.
  rec.reset();
  ins.add(0, 0, 2, 0);
  EXPECT_EQ((Log{"before_global_change", "before_create_vertex (0,0)", "after_create_vertex (0,0)",
                 "before_create_vertex (2,0)", "after_create_vertex (2,0)",
                 "before_create_edge [(0,0)>(2,0)] (0,0) (2,0)", "after_create_edge [(0,0)>(2,0)]",
                 "before_add_hole U [(0,0)>(2,0)]", "after_add_hole [(0,0)>(2,0)]", "after_global_change"}),
            rec.log());
}

// The crossing at (2,2) splits both segments, and each contributes two edges to the shared vertex,
// hence degree 4.
TEST(IncrementalInsertion, CrossingMakesADegreeFourVertex) {
  Inserter<> ins;
  ins.add(0, 0, 4, 4);
  ins.add(0, 4, 4, 0);
  Vh x = vertex_at(ins.arr, P(2, 2));
  // Must be fatal, because the next line dereferences the handle.
  ASSERT_NE(Vh(), x);
  EXPECT_EQ(4u, x->degree());
}

// The vertex made by the point insertion has to be reused: it stops being isolated and joins the
// two halves of the diagonal, (0,0)-(2,2) and (2,2)-(4,4).
TEST(IncrementalInsertion, PassingThroughAnIsolatedVertexGivesItDegreeTwo) {
  Inserter<> ins;
  ins.add(2, 2, 2, 2);
  ins.add(0, 0, 4, 4);
  Vh v = vertex_at(ins.arr, P(2, 2));
  ASSERT_NE(Vh(), v);
  EXPECT_FALSE(v->is_isolated());
  EXPECT_EQ(2u, v->degree());
}

// The long edge is split at x = 2 and x = 4. The middle piece belongs to both inputs and lists a
// before b, in insertion order, while the outer pieces keep a alone.
TEST(IncrementalInsertion, SegmentInsideACollinearEdgeMergesTheLists) {
  Inserter<> ins;
  const Segment* a = ins.add(0, 0, 6, 0);
  const Segment* b = ins.add(2, 0, 4, 0);
  Hh mid = halfedge_between(ins.arr, P(2, 0), P(4, 0));
  ASSERT_NE(Hh(), mid);
  std::vector<const Segment*> list(mid->curve().data().begin(), mid->curve().data().end());
  EXPECT_EQ((std::vector<const Segment*>{a, b}), list);
  EXPECT_EQ(1u, halfedge_between(ins.arr, P(0, 0), P(2, 0))->curve().data().size());
  EXPECT_EQ(1u, halfedge_between(ins.arr, P(4, 0), P(6, 0))->curve().data().size());
}

// The second segment is the first one reversed, so the geometry is already there. No vertex or
// edge is created. The edge is modified, with the same curve printed before and after, since only
// its list of source segments grows from {a} to {a, b}.
TEST(IncrementalInsertion, EqualSegmentOnlyModifiesTheEdge) {
  Inserter<> ins;
  const Segment* a = ins.add(0, 0, 4, 0);
  Rec rec;
  rec.attach(ins.arr);
  rec.reset();
  const Segment* b = ins.add(4, 0, 0, 0);
  EXPECT_EQ((Log{"before_global_change", "before_modify_edge [(0,0)>(4,0)] [(0,0)>(4,0)]",
                 "after_modify_edge [(0,0)>(4,0)]", "after_global_change"}),
            rec.log());
  std::vector<const Segment*> list(ins.arr.edges_begin()->curve().data().begin(),
                                   ins.arr.edges_begin()->curve().data().end());
  EXPECT_EQ((std::vector<const Segment*>{a, b}), list);
}

// A point lands in a face, inside an edge or on a vertex, giving an isolated vertex, an edge split
// or a vertex modification. The log is reset before each insertion, so each expected sequence
// covers one point and shows its own global pair.
TEST(IncrementalInsertion, DegenerateSegmentsTakeTheThreePointCases) {
  Inserter<> ins;
  ins.add(0, 0, 4, 0);
  Rec rec;
  rec.attach(ins.arr);
  rec.reset();
  ins.add(1, 1, 1, 1);
  EXPECT_EQ((Log{"before_global_change", "before_create_vertex (1,1)", "after_create_vertex (1,1)",
                 "before_add_isolated_vertex U (1,1)", "after_add_isolated_vertex (1,1)", "after_global_change"}),
            rec.log());
  rec.reset();
  // The vertex is created before the split is announced, and the split names both halves,
  // (0,0)-(2,0) and (2,0)-(4,0).
  ins.add(2, 0, 2, 0);
  EXPECT_EQ((Log{"before_global_change", "before_create_vertex (2,0)", "after_create_vertex (2,0)",
                 "before_split_edge [(0,0)>(4,0)] (2,0) [(0,0)>(2,0)] [(2,0)>(4,0)]",
                 "after_split_edge [(0,0)>(2,0)] [(2,0)>(4,0)]", "after_global_change"}),
            rec.log());
  rec.reset();
  // The point equals an existing vertex, which is modified with its own position. Nothing is
  // created.
  ins.add(4, 0, 4, 0);
  EXPECT_EQ((Log{"before_global_change", "before_modify_vertex (4,0) (4,0)", "after_modify_vertex (4,0)",
                 "after_global_change"}),
            rec.log());
  EXPECT_ARR_VALID(ins.arr);
}

// Shows that the unit of insertion is the x-monotone piece, not the whole polyline: each piece
// gets its own global pair.
TEST(IncrementalInsertion, PolylineIsInsertedPieceByPiece) {
  typedef Ruvex::Arr_polyline_traits_2<> Poly_traits;
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Poly_traits> PT;
  typedef Ruvex::Arrangement_2<PT> PArr;
  PArr arr;
  Ruvex::testing::Recording_observer<PArr> rec;
  rec.attach(arr);
  rec.reset();
  // A zigzag that turns back twice: three x-monotone pieces.
  std::vector<Point> pts{P(0, 0), P(4, 2), P(1, 4), P(5, 6)};
  Poly_traits::Curve_2 pl(pts.begin(), pts.end());
  Ruvex::insert_curve(arr, PT::Curve_2(pl, &pl));
  std::size_t pairs = 0;
  // The comparison yields 0 or 1, so this counts the global changes that were opened.
  for (const std::string& n : rec.names()) pairs += n == "before_global_change";
  EXPECT_EQ(3u, pairs);
  EXPECT_EQ(4u, arr.number_of_vertices());
  EXPECT_EQ(3u, arr.number_of_edges());
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt));
  // A vertical polyline crossing all three pieces.
  std::vector<Point> q{P(2, -1), P(2, 7)};
  // The line x = 2 meets the pieces at y = 1, 10/3 and 4.5. That gives 4 + 2 + 3 = 9 vertices and
  // 6 zigzag pieces + 4 line pieces = 10 edges. With one connected component, 9 - 10 + F = 2, so
  // there are 3 faces.
  Poly_traits::Curve_2 pl2(q.begin(), q.end());
  Ruvex::insert_curve(arr, PT::Curve_2(pl2, &pl2));
  EXPECT_EQ(9u, arr.number_of_vertices());
  EXPECT_EQ(10u, arr.number_of_edges());
  EXPECT_EQ(3u, arr.number_of_faces());
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt));
}

namespace {

// Throws from intersect once armed, to check that observers are released.
struct Throwing_traits : Traits {
  // Static, so the test can arm it without reaching the traits object the arrangement uses. It
  // affects all instances at once and must be cleared again after use.
  static bool armed;
  // Hides the base version rather than overriding it. It takes effect because the arrangement is
  // instantiated with Throwing_traits itself.
  template <class Out>
  Out intersect(const X_monotone_curve_2& a, const X_monotone_curve_2& b, Out out) const {
    if (armed) throw std::runtime_error("intersect failed");
    return Traits::intersect(a, b, out);
  }
};
bool Throwing_traits::armed = false;

}  // namespace

// The expected log holds the closing notification but no creation in between: the exception leaves
// before any vertex or edge is made, and observers still see the global change end.
TEST(IncrementalInsertion, AThrowingTraitsOperationStillEndsTheGlobalChange) {
  typedef Ruvex::Arrangement_2<Throwing_traits> TArr;
  Inserter<TArr> ins;
  ins.add(0, 0, 4, 0);
  Ruvex::testing::Recording_observer<TArr> rec;
  rec.attach(ins.arr);
  rec.reset();
  Throwing_traits::armed = true;
  // This vertical segment crosses the existing edge at (2,0), so the insertion has to call
  // intersect.
  EXPECT_THROW(ins.add(2, -2, 2, 2), std::runtime_error);
  // EXPECT_THROW does not leave the test on failure, so the flag is cleared in either case.
  Throwing_traits::armed = false;
  EXPECT_EQ((Log{"before_global_change", "after_global_change"}), rec.log());
}

// Random integer segments with many collinear overlaps, shared endpoints, verticals, repeats and points;
// the arrangement stays valid after every insertion and its counts match the brute-force oracle.
// Then random edge removals keep it valid.
TEST(IncrementalInsertion, RandomSegmentsMatchTheOracle) {
  // With a fixed seed, the round and step printed by a failure can be reached again.
  std::mt19937 rng(20261221);
  for (int round = 0; round < 60; ++round) {
    Inserter<> ins;
    Ruvex::testing::Segment_oracle oracle;
    std::vector<Seg4> made;
    // Between 6 and 25 segments, growing with the round and starting over every 20 rounds.
    const int n = 6 + round % 20;
    for (int i = 0; i < n; ++i) {
      Seg4 s;
      // Values 4 and 5 go to the default branch, so unconstrained segments are the most frequent
      // kind. Coordinates stay on a tiny grid, which makes shared ends, overlaps and single points
      // common.
      switch (rng() % 6) {
        case 0:  // on one of a few lines: collinear overlaps
          s = {long(rng() % 7), 0, long(rng() % 7), 0};
          break;
        case 1: {  // on the diagonal
          long a = rng() % 7, b = rng() % 7;
          s = {a, a, b, b};
          break;
        }
        case 2: {  // vertical
          long x = rng() % 4 + 1;
          // The cast comes before the subtraction because the generator's results are unsigned: 0
          // - 1 would wrap instead of giving -1. The y values run from -1 to 5.
          s = {x, long(rng() % 7) - 1, x, long(rng() % 7) - 1};
          break;
        }
        case 3:  // repeat or reverse an earlier one
          // The first step of a round has nothing to repeat and falls through to a free segment.
          if (!made.empty()) {
            Seg4 o = made[rng() % made.size()];
            s = rng() % 2 ? o : Seg4{o.x2, o.y2, o.x1, o.y1};
            break;
          }
          [[fallthrough]];
        default:
          s = {long(rng() % 7), long(rng() % 7), long(rng() % 7), long(rng() % 7)};
      }
      made.push_back(s);
      ins.add(s.x1, s.y1, s.x2, s.y2);
      oracle.add(s.x1, s.y1, s.x2, s.y2);
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(ins.arr)) << "round " << round << " step " << i;
    }
    Ruvex::testing::Oracle_counts o = oracle.counts();
    EXPECT_EQ(o.vertices, ins.arr.number_of_vertices()) << "round " << round;
    EXPECT_EQ(o.edges, ins.arr.number_of_edges()) << "round " << round;
    EXPECT_EQ(o.faces, ins.arr.number_of_faces()) << "round " << round;
    EXPECT_EQ(o.isolated, ins.arr.number_of_isolated_vertices()) << "round " << round;

    // Picks a halfedge by position, so an edge can be removed through either of its two sides. The
    // loop condition keeps the modulus above zero. Both flags are drawn at random to vary the way
    // of removal.
    while (ins.arr.number_of_edges() > 0) {
      std::size_t k = rng() % ins.arr.number_of_halfedges();
      auto it = ins.arr.halfedges_begin();
      while (k--) ++it;
      ins.arr.remove_edge(it, rng() % 2, rng() % 2);
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(ins.arr)) << "removal, round " << round;
    }
    // Without edges nothing bounds a second face, so only the unbounded one may remain. The vertex
    // count is left unchecked.
    EXPECT_EQ(1u, ins.arr.number_of_faces());
  }
}

// Random polylines: valid after every insertion, and their faces and isolated vertices match the oracle run on
// their segments (bends that are not crossings are no vertices, so only F and the isolated count compare).
TEST(IncrementalInsertion, RandomPolylinesMatchTheOraclesFaces) {
  typedef Ruvex::Arr_polyline_traits_2<> Poly_traits;
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Poly_traits> PT;
  typedef Ruvex::Arrangement_2<PT> PArr;
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  std::mt19937 rng(4242);
  for (int round = 0; round < 30; ++round) {
    PArr arr;
    // The address of each stored polyline is handed over as curve data. A deque keeps references
    // to its elements valid when it grows at the end, which a vector would not.
    std::deque<Poly_traits::Curve_2> inputs;
    Ruvex::testing::Segment_oracle oracle;
    for (int i = 0; i < 4 + round % 5; ++i) {
      std::vector<Point> pts;
      const int k = 2 + int(rng() % 4);
      for (int j = 0; j < k; ++j) {
        Point p = P(long(rng() % 7), long(rng() % 7));
        // Skips a point equal to the one before it, so no piece has zero length. The polyline may
        // therefore end up shorter than k points.
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
      }
      // When all the drawn points were equal, nothing is left to insert, and the oracle is not
      // told of this curve either.
      if (pts.size() < 2) continue;
      // The oracle works on whole numbers. The points were built from integers 0 to 6, so going
      // through double loses nothing.
      for (std::size_t j = 0; j + 1 < pts.size(); ++j)
        oracle.add(long(Ruvex::to_double(pts[j].x())), long(Ruvex::to_double(pts[j].y())),
                   long(Ruvex::to_double(pts[j + 1].x())), long(Ruvex::to_double(pts[j + 1].y())));
      inputs.emplace_back(pts.begin(), pts.end());
      Ruvex::insert_curve(arr, PT::Curve_2(inputs.back(), &inputs.back()));
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt)) << "round " << round << " curve " << i;
    }
    Ruvex::testing::Oracle_counts o = oracle.counts();
    EXPECT_EQ(o.faces, arr.number_of_faces()) << "round " << round;
    EXPECT_EQ(o.isolated, arr.number_of_isolated_vertices()) << "round " << round;
  }
}

// The observer and the locator write to one shared log, so their relative order can be compared.
// The second lookup comes after the first piece's change has ended, when that piece is already in
// the arrangement.
TEST(IncrementalInsertion, EachPieceIsLocatedBeforeItsGlobalChangeBegins) {
  typedef Ruvex::Arr_polyline_traits_2<> Poly_traits;
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Poly_traits> PT;
  typedef Ruvex::Arrangement_2<PT> PArr;
  PArr arr;
  Log log;
  Ruvex::testing::Recording_observer<PArr> rec("", &log);
  rec.attach(arr);
  log.clear();
  // Forwards to the real walk and notes each call. locate is const, yet it can still append,
  // because it writes through a pointer.
  struct Locator {
    Ruvex::Arr_walk_along_line_point_location<PArr> walk;
    Log* log;
    Ruvex::Object locate(const Point& p) const {
      log->push_back("locate");
      return walk.locate(p);
    }
  } pl{Ruvex::Arr_walk_along_line_point_location<PArr>(arr), &log};
  // x goes 0, 4, 1, so there is one turn and two pieces, hence two rounds in the expected marks.
  std::vector<Point> pts{P(0, 0), P(4, 2), P(1, 4)};
  Poly_traits::Curve_2 pl_curve(pts.begin(), pts.end());
  Ruvex::insert_curve(arr, PT::Curve_2(pl_curve, &pl_curve), pl);
  std::vector<std::string> marks;
  // Keeps only the three kinds of marks and drops the vertex, edge and hole events between them.
  for (const std::string& s : log)
    if (s == "locate" || s == "before_global_change" || s == "after_global_change") marks.push_back(s);
  EXPECT_EQ((Log{"locate", "before_global_change", "after_global_change", "locate", "before_global_change",
                 "after_global_change"}),
            marks);
}

// A locator that answers nothing must not send the insertion to a null record: the result is that of
// the walk, for curves that start in a face, on an edge, at a vertex and at an isolated vertex, and
// for points.
TEST(IncrementalInsertion, AnEmptyLocatorAnswerFallsBackToTheWalk) {
  struct Mute {
    Ruvex::Object locate(const Point&) const { return Ruvex::Object(); }
  } mute;
  Inserter<> with_walk, with_mute;
  std::deque<Segment> inputs;
  // Order matters, as later entries start on what earlier ones made: the second starts inside the
  // first edge, the third at its left vertex, and the fifth at the isolated vertex (5,5) made by
  // the fourth.
  const long segs[][4] = {{0, 0, 4, 0}, {2, 0, 2, 3}, {0, 0, 1, 2}, {5, 5, 5, 5}, {5, 5, 7, 6}, {1, -1, 3, 1}, {3, 3, 3, 3}};
  for (const auto& c : segs) {
    with_walk.add(c[0], c[1], c[2], c[3]);
    inputs.emplace_back(P(c[0], c[1]), P(c[2], c[3]));
    Ruvex::insert_curve(with_mute.arr, Traits::Curve_2(inputs.back(), &inputs.back()), mute);
  }
  // The edge was split at (2,0) earlier, so (1,0) lies inside its left piece and takes the edge
  // case for points.
  Ruvex::insert_point(with_mute.arr, P(1, 0), mute);
  Ruvex::insert_point(with_walk.arr, P(1, 0));
  EXPECT_EQ(with_walk.arr.number_of_vertices(), with_mute.arr.number_of_vertices());
  EXPECT_EQ(with_walk.arr.number_of_edges(), with_mute.arr.number_of_edges());
  EXPECT_EQ(with_walk.arr.number_of_faces(), with_mute.arr.number_of_faces());
  EXPECT_EQ(with_walk.arr.number_of_isolated_vertices(), with_mute.arr.number_of_isolated_vertices());
  EXPECT_ARR_VALID(with_mute.arr);
}

// Holes keep their boxes between insertions: a hole that grows (a curve replaced by a wider one, an
// edge added at one of its vertices) must be searched again by later insertions.
TEST(IncrementalInsertion, AGrownHoleIsStillCrossed) {
  typedef Ruvex::Arr_polyline_traits_2<> Poly_traits;
  typedef Ruvex::Arr_consolidated_curve_data_traits_2<Poly_traits> PT;
  typedef Ruvex::Arrangement_2<PT> PArr;
  typedef Poly_traits::Curve_2 Poly;
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  std::vector<Poly> keep;
  // Curve data points into this vector, so it must never reallocate. The two blocks below store
  // eight polylines in total, and the reserved capacity has to stay above that number if more are
  // added.
  keep.reserve(16);
  auto poly = [&](std::vector<Point> pts) -> Poly& {
    keep.emplace_back(pts.begin(), pts.end());
    return keep.back();
  };
  auto insert = [&](PArr& arr, std::vector<Point> pts) {
    Poly& p = poly(pts);
    Ruvex::insert_curve(arr, PT::Curve_2(p, &p));
  };
  {
    PArr arr;
    insert(arr, {P(0, 0), P(5, 1), P(10, 0)});
    insert(arr, {P(100, 0), P(101, 0)});  // the first hole's box is kept now
    // Finds the edge of the first polyline by looking for the end (0,0). If the first halfedge
    // belongs to the far segment, the other edge starts two halfedges further on, since halfedges
    // come in twin pairs.
    PArr::Halfedge_handle e = arr.halfedges_begin();
    std::vector<Point> tent{P(0, 0), P(5, 20), P(10, 0)};
    if (!arr.get_traits()->equal(e->source()->point(), tent.front()) &&
        !arr.get_traits()->equal(e->target()->point(), tent.front()))
      e = std::next(arr.halfedges_begin(), 2);
    const Poly& t = poly(tent);
    // The tent has the same ends as the curve it replaces, but its top rises from y = 1 to y = 20.
    // The edge keeps its data list.
    arr.modify_edge(e, PT::X_monotone_curve_2(Poly_traits::X_monotone_curve_2(t.begin(), t.end()),
                                              e->curve().data()));
    // At y = 10 this passes above the old box and cuts the tent at x = 2.5 and x = 7.5. With a
    // stale box both crossings would be lost. Found, they give 2 + 2 + 2 + 2 = 8 vertices and 3 +
    // 3 + 1 = 7 edges.
    insert(arr, {P(0, 10), P(10, 10)});
    EXPECT_EQ(8u, arr.number_of_vertices());
    EXPECT_EQ(7u, arr.number_of_edges());
    EXPECT_EQ(2u, arr.number_of_faces());
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt));
  }
  {
    PArr arr;
    insert(arr, {P(0, 0), P(10, 0)});
    insert(arr, {P(100, 0), P(101, 0)});
    insert(arr, {P(10, 0), P(10, 20)});  // grows the first hole from its vertex
    // Crosses the added vertical edge at (10,10), well above the original flat hole. Both segments
    // are split there, giving 2 + 2 + 1 + 1 = 6 edges.
    insert(arr, {P(5, 10), P(15, 10)});
    EXPECT_EQ(8u, arr.number_of_vertices());
    EXPECT_EQ(6u, arr.number_of_edges());
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt));
  }
}

// Long segments across a few hundred short ones (far more holes in the unbounded face than the face
// starts indexing at), one by one with each strategy following the arrangement, then removed again:
// valid at every step and equal to a sweep of the same curves. The index sees holes added, merged,
// grown, moved into the faces the long segments close and, on removal, split and moved back.
template <class Strategy>
void long_segments_across_many_holes() {
  typedef Ruvex::Arrangement_with_history_2<Seg_traits> Hist;
  std::mt19937 rng(4242);
  std::vector<Seg_traits::Curve_2> shorts, longs;
  for (int i = 0; i < 400; ++i) {
    const long x = long(rng() % 10000), y = long(rng() % 10000);
    const long dx = long(rng() % 401) - 200, dy = long(rng() % 401) - 200;
    // Zero offsets would make points instead of segments, so slightly fewer than 400 curves may
    // result.
    if (dx != 0 || dy != 0) shorts.emplace_back(P(x, y), P(x + dx, y + dy));
  }
  // One along a short one and a vertical one, besides the random ones.
  longs.emplace_back(shorts[0].source(), shorts[0].target());
  longs.emplace_back(P(5000, -10), P(5000, 10010));
  // Each runs from x below 2000 to x of at least 8000, so it spans most of the field.
  for (int i = 0; i < 8; ++i)
    longs.emplace_back(P(long(rng() % 2000), long(rng() % 10000)), P(8000 + long(rng() % 2000), long(rng() % 10000)));
  Hist arr;
  arr.insert(shorts.begin(), shorts.end());
  // Guards the setup: if the short segments formed too few separate holes, the rest would pass
  // without exercising the hole index.
  ASSERT_GE(arr.unbounded_face()->number_of_holes(), 64u);
  // Not passed to insert_curve. It is there to be alive while the arrangement changes. Declared
  // after arr, it is destroyed before it.
  Strategy pl(arr);
  std::vector<Hist::Curve_handle> added;
  std::vector<Seg_traits::Curve_2> all = shorts;
  for (const Seg_traits::Curve_2& c : longs) {
    added.push_back(Ruvex::insert_curve(arr, c));
    all.push_back(c);
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
    // Rebuilds the expected result from scratch for each long segment, so the first one that
    // differs is caught. The printed size tells which one it was.
    Hist swept;
    swept.insert(all.begin(), all.end());
    ASSERT_TRUE(Ruvex::testing::canonical_form(swept) == Ruvex::testing::canonical_form(arr)) << all.size();
  }
  // The first curve removed is a copy of shorts[0], so its edges must survive for the short
  // segment that still uses them.
  for (std::size_t k = 0; k < added.size(); ++k) {
    arr._remove_curve(added[k]);
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  }
  // Removal merges nothing: the former crossings stay as vertices between edges of one curve.
  Hist swept;
  swept.insert(shorts.begin(), shorts.end());
  EXPECT_TRUE(Ruvex::testing::canonical_form_up_to_splits(swept) == Ruvex::testing::canonical_form_up_to_splits(arr));
  // And once more into the arrangement the removals left.
  for (const Seg_traits::Curve_2& c : longs) Ruvex::insert_curve(arr, c);
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  Hist again;
  again.insert(all.begin(), all.end());
  EXPECT_TRUE(Ruvex::testing::canonical_form(again) == Ruvex::testing::canonical_form(arr));
}

// Accepts an arrangement and ignores it, giving a baseline run with no point location attached.
struct No_strategy {
  template <class A>
  explicit No_strategy(A&) {}
};

// The helper seeds its own generator, so all five runs use the same curves and differ only in the
// strategy. A fatal assertion inside it ends that run alone, and the remaining strategies are
// still tried.
TEST(IncrementalInsertion, LongSegmentsAcrossManyHoles) {
  typedef Ruvex::Arrangement_with_history_2<Seg_traits> Hist;
  long_segments_across_many_holes<No_strategy>();
  long_segments_across_many_holes<Ruvex::Arr_naive_point_location<Hist>>();
  long_segments_across_many_holes<Ruvex::Arr_walk_along_line_point_location<Hist>>();
  long_segments_across_many_holes<Ruvex::Arr_trapezoid_ric_point_location<Hist>>();
  long_segments_across_many_holes<Ruvex::Arr_landmarks_point_location<Hist>>();
}
