// Polyline traits: construction, point iteration, cutting, locate, split, merge, intersect and text forms.
#include <ruvex/kernel/Arr_polyline_traits_2.h>

#include <gtest/gtest.h>
#include <support/generators.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Arr_polyline_traits_2<Arr_segment_traits_2> Traits;
typedef Traits::Point_2 Point;
typedef Traits::Curve_2 Polyline;
typedef Traits::X_monotone_curve_2 Xpoly;
// A pair: first is the point, second its multiplicity.
typedef Traits::Intersection_point_2 Ipoint;

// Shared by the tests and const, so every operation called through it must be a const member.
const Traits tr;

std::vector<Point> pts(std::initializer_list<std::pair<int, int>> l) {
  std::vector<Point> v;
  for (const auto& p : l) v.push_back(Point(p.first, p.second));
  return v;
}
Polyline poly(std::initializer_list<std::pair<int, int>> l) {
  std::vector<Point> v = pts(l);
  return Polyline(v.begin(), v.end());
}
Xpoly xpoly(std::initializer_list<std::pair<int, int>> l) {
  std::vector<Point> v = pts(l);
  return Xpoly(v.begin(), v.end());
}
// Goes through the point iterators, so comparisons made with it also test iteration.
std::vector<Point> points_of(const Polyline& cv) { return std::vector<Point>(cv.begin(), cv.end()); }

std::vector<Object> cut(const Polyline& cv) {
  std::vector<Object> out;
  tr.make_x_monotone(cv, std::back_inserter(out));
  return out;
}

TEST(PolylineTraits, ConstructionAndPointIteration) {
  Polyline cv = poly({{0, 0}, {2, 2}, {1, 3}});
  // Three points make two segments; size() counts segments and points() counts points.
  EXPECT_EQ(cv.size(), 2u);
  EXPECT_EQ(cv.points(), 3);
  EXPECT_EQ(points_of(cv), pts({{0, 0}, {2, 2}, {1, 3}}));
  EXPECT_EQ(cv[1].source(), Point(2, 2));
  Polyline::const_iterator e = cv.end();
  // The last point is the target of the last segment and the source of none, so stepping back from
  // the end has to handle it specially.
  --e;
  EXPECT_EQ(*e, Point(1, 3));

  Polyline empty;
  EXPECT_TRUE(empty.begin() == empty.end());
  EXPECT_EQ(empty.points(), 0);
  // One point gives no segment, so the curve is the empty one.
  std::vector<Point> one = pts({{4, 4}});
  EXPECT_TRUE(Polyline(one.begin(), one.end()).is_empty());

  // List iterators have no random access, so the constructor must manage without subtracting or
  // indexing them. The polyline's own iterators are then fed back in the same way.
  std::list<Point> lst(one.begin(), one.end());
  lst.push_back(Point(5, 6));
  Polyline from_list(lst.begin(), lst.end());
  Polyline from_iters(from_list.begin(), from_list.end());
  EXPECT_EQ(points_of(from_iters), points_of(from_list));

  EXPECT_EQ(cv.bbox(), Bbox_2(0, 0, 2, 3));
}

TEST(PolylineTraits, XMonotoneRunsLeftToRight) {
  // Given from right to left, the points are stored from left to right.
  Xpoly r = xpoly({{3, 0}, {1, 1}, {0, 5}});
  EXPECT_EQ(points_of(r), pts({{0, 5}, {1, 1}, {3, 0}}));
  EXPECT_EQ(tr.min_vertex(r), Point(0, 5));
  EXPECT_EQ(tr.max_vertex(r), Point(3, 0));
  // The segments are turned round as well as their order: the first now runs from (0, 5) to (1,
  // 1).
  EXPECT_TRUE(r[0].is_directed_right());
  // On a vertical curve the x values tie and y decides, so the lowest point comes first.
  Xpoly down = xpoly({{1, 4}, {1, 2}, {1, 0}});
  EXPECT_EQ(tr.min_vertex(down), Point(1, 0));
  EXPECT_TRUE(tr.is_vertical(down));
  // Equal first points: never reversed.
  Xpoly rep = xpoly({{2, 2}, {2, 2}, {0, 0}});
  EXPECT_EQ(*rep.begin(), Point(2, 2));
  Xpoly two = tr.construct_x_monotone_curve(Point(5, 1), Point(2, 7));
  EXPECT_EQ(points_of(two), pts({{2, 7}, {5, 1}}));
}

std::vector<std::vector<Point>> pieces(const Polyline& cv) {
  std::vector<std::vector<Point>> r;
  for (const Object& o : cut(cv)) {
    const Xpoly* x = object_cast<Xpoly>(&o);
    // ASSERT_NE returns without a value and cannot be used in a function that returns one, hence
    // the check followed by an if.
    EXPECT_NE(x, nullptr);
    if (x) r.push_back(points_of(*x));
  }
  return r;
}

TEST(PolylineTraits, MakeXMonotoneCutsAtTurns) {
  // x rises to 2, falls to 1 and rises again, which gives three pieces. The middle one is
  // travelled from (2, 2) to (1, 3) but comes out from left to right.
  EXPECT_EQ(pieces(poly({{0, 0}, {2, 2}, {1, 3}, {3, 4}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {2, 2}}), pts({{1, 3}, {2, 2}}),
                                             pts({{1, 3}, {3, 4}})}));
  // A vertical step cannot share a piece with segments that advance in x, so it stands alone.
  EXPECT_EQ(pieces(poly({{0, 0}, {1, 0}, {1, 1}, {2, 1}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {1, 0}}), pts({{1, 0}, {1, 1}}),
                                             pts({{1, 1}, {2, 1}})}));
  // Turns in y do not cut; x rises throughout, so one piece remains.
  EXPECT_EQ(pieces(poly({{0, 0}, {1, 1}, {2, 0}, {3, 5}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {1, 1}, {2, 0}, {3, 5}})}));
  // The two downward steps join into one piece, stored from the bottom up. The turn at (0, 0)
  // starts another, even though it covers part of the same line.
  EXPECT_EQ(pieces(poly({{0, 3}, {0, 1}, {0, 0}, {0, 2}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {0, 1}, {0, 3}}), pts({{0, 0}, {0, 2}})}));
  EXPECT_TRUE(cut(Polyline()).empty());
}

TEST(PolylineTraits, RepeatedPointsAreDroppedBeforeCutting) {
  // A repeat would otherwise make a zero-length piece: one vertex as both ends of an edge.
  EXPECT_EQ(pieces(poly({{0, 0}, {1, 0}, {1, 0}, {2, 0}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {1, 0}, {2, 0}})}));
  // Without the repeats the points are (0, 0), (3, 1), (1, 2), with one turn in x at (3, 1).
  EXPECT_EQ(pieces(poly({{0, 0}, {0, 0}, {3, 1}, {3, 1}, {1, 2}})),
            (std::vector<std::vector<Point>>{pts({{0, 0}, {3, 1}}), pts({{1, 2}, {3, 1}})}));
  // One distinct point gives nothing, as a polyline of one point (the empty polyline) does.
  EXPECT_TRUE(cut(poly({{2, 2}, {2, 2}, {2, 2}})).empty());
  EXPECT_TRUE(cut(poly({{2, 2}, {2, 2}})).empty());
  EXPECT_TRUE(cut(poly({{2, 2}})).empty());
  Object last;
  // Given an Object in place of an output iterator, the call leaves the last piece there: the one
  // from (2, 2) to (1, 3), stored from the left.
  tr.make_x_monotone(poly({{0, 0}, {2, 2}, {1, 3}}), last);
  EXPECT_EQ(points_of(object_cast<Xpoly>(last)), pts({{1, 3}, {2, 2}}));
}

TEST(PolylineTraits, LocateAndLocateSide) {
  Xpoly cv = xpoly({{0, 0}, {1, 2}, {3, 1}, {4, 4}, {6, 0}});
  // A vertex belongs to the segments on both sides of it, so ok lists every index that locate may
  // return.
  struct Case { Point p; std::vector<int> ok; };
  // On a curve that is not vertical the x coordinate decides: (6, 9) lies far above the curve and
  // is still found in segment 3. Outside the x range the answer is -1.
  const Case cases[] = {
      {Point(0, 0), {0}}, {Point(6, 9), {3}}, {Point(1, 2), {0, 1}}, {Point(3, 1), {1, 2}},
      {Point(2, 0), {1}}, {Point(5, 5), {3}}, {Point(-1, 0), {-1}}, {Point(7, 0), {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p);
    const int i = tr.locate(cv, c.p);
    EXPECT_NE(std::find(c.ok.begin(), c.ok.end(), i), c.ok.end()) << i;
  }
  // True asks for the segment to the right of the point and false for the one to its left. Vertex
  // (1, 2) joins segments 0 and 1.
  EXPECT_EQ(tr.locate_side(cv, Point(1, 2), true), 1);
  EXPECT_EQ(tr.locate_side(cv, Point(1, 2), false), 0);
  EXPECT_EQ(tr.locate_side(cv, Point(3, 1), true), 2);
  EXPECT_EQ(tr.locate_side(cv, Point(3, 1), false), 1);
  // Nothing lies left of the left end or right of the right end, which gives -1.
  EXPECT_EQ(tr.locate_side(cv, Point(0, 0), false), -1);
  EXPECT_EQ(tr.locate_side(cv, Point(6, 0), true), -1);
  // x = 2 is strictly inside segment 1, which spans x from 1 to 3, so there is no vertex to choose
  // sides at.
  EXPECT_EQ(tr.locate_side(cv, Point(2, Gmpq(3) / Gmpq(2)), true), 1);

  // The x values are equal along this curve, so y picks the segment: 3 falls between 2 and 5,
  // which is segment 1.
  Xpoly v = xpoly({{1, 0}, {1, 2}, {1, 5}});
  EXPECT_EQ(tr.locate(v, Point(1, 0)), 0);
  EXPECT_EQ(tr.locate(v, Point(1, 5)), 1);
  EXPECT_EQ(tr.locate(v, Point(1, 3)), 1);
  EXPECT_EQ(tr.locate(v, Point(2, 3)), -1);
  EXPECT_EQ(tr.locate_side(v, Point(1, 2), true), 1);
}

TEST(PolylineTraits, Comparisons) {
  Xpoly a = xpoly({{0, 0}, {2, 2}, {4, 0}});
  EXPECT_EQ(tr.compare_y_at_x(Point(2, 3), a), LARGER);
  EXPECT_EQ(tr.compare_y_at_x(Point(3, 1), a), EQUAL);
  // At x = 3 the curve has come down from (2, 2) to height 1, so a point at height 0 is below it.
  EXPECT_EQ(tr.compare_y_at_x(Point(3, 0), a), SMALLER);
  Xpoly b = xpoly({{0, 2}, {2, 2}, {4, 4}});
  // At their common vertex (2,2): right of it a goes down and b up.
  EXPECT_EQ(tr.compare_y_at_x_right(a, b, Point(2, 2)), SMALLER);
  // Left of the vertex a climbs from (0, 0) while b is level at 2, so a is below. Swapping the
  // curves swaps the answer.
  EXPECT_EQ(tr.compare_y_at_x_left(a, b, Point(2, 2)), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(b, a, Point(2, 2)), LARGER);
  // The direction in which the points were given does not count, since both curves are stored from
  // left to right.
  EXPECT_TRUE(tr.equal(a, xpoly({{4, 0}, {2, 2}, {0, 0}})));
  EXPECT_FALSE(tr.equal(a, xpoly({{0, 0}, {4, 0}})));
}

TEST(PolylineTraits, SplitAtVertexAndInside) {
  Xpoly cv = xpoly({{0, 0}, {2, 2}, {4, 0}, {6, 2}});
  Xpoly c1, c2;
  // Splitting at a vertex adds no point; the vertex ends one half and starts the other.
  tr.split(cv, Point(2, 2), c1, c2);
  EXPECT_EQ(points_of(c1), pts({{0, 0}, {2, 2}}));
  EXPECT_EQ(points_of(c2), pts({{2, 2}, {4, 0}, {6, 2}}));
  // (3, 1) is inside the segment from (2, 2) to (4, 0), so that segment is divided and the point
  // appears in both halves.
  tr.split(cv, Point(3, 1), c1, c2);
  EXPECT_EQ(points_of(c1), pts({{0, 0}, {2, 2}, {3, 1}}));
  EXPECT_EQ(points_of(c2), pts({{3, 1}, {4, 0}, {6, 2}}));
  // Output aliasing the input.
  tr.split(cv, Point(4, 0), cv, c2);
  EXPECT_EQ(points_of(cv), pts({{0, 0}, {2, 2}, {4, 0}}));
  EXPECT_EQ(points_of(c2), pts({{4, 0}, {6, 2}}));
}

TEST(PolylineTraits, Merge) {
  Xpoly m;
  Xpoly a = xpoly({{0, 0}, {1, 1}}), b = xpoly({{1, 1}, {2, 2}}), c = xpoly({{1, 1}, {2, 0}});
  ASSERT_TRUE(tr.are_mergeable(a, b));
  // The joint (1, 1) lies on the straight line from (0, 0) to (2, 2), so the two segments become
  // one.
  tr.merge(a, b, m);
  EXPECT_EQ(points_of(m), pts({{0, 0}, {2, 2}}));
  // The right-hand curve comes first here, so merge has to find the order itself. The curve bends
  // at (1, 1), and that vertex stays.
  tr.merge(c, a, m);
  EXPECT_EQ(points_of(m), pts({{0, 0}, {1, 1}, {2, 0}}));
  EXPECT_FALSE(tr.are_mergeable(a, xpoly({{2, 2}, {3, 3}})));
  EXPECT_FALSE(tr.are_mergeable(xpoly({{1, 1}, {1, 3}}), a));  // vertical with non-vertical
  Xpoly v1 = xpoly({{0, 0}, {0, 1}}), v2 = xpoly({{0, 1}, {0, 4}});
  ASSERT_TRUE(tr.are_mergeable(v2, v1));
  // The output is also an input, and the upper piece is passed first.
  tr.merge(v2, v1, v2);
  EXPECT_EQ(points_of(v2), pts({{0, 0}, {0, 4}}));
}

// mult is compared for points only; rows with an overlap carry a 0 that is not read.
struct Expect {
  bool is_point;
  std::vector<Point> p;  // the point, or the overlap's points
  unsigned int mult;
};

std::vector<Object> intersect(const Xpoly& a, const Xpoly& b) {
  std::vector<Object> out;
  tr.intersect(a, b, std::back_inserter(out));
  return out;
}

TEST(PolylineTraits, IntersectCases) {
  struct Case { const char* name; Xpoly a, b; std::vector<Expect> want; };
  // Contact at a vertex or an end has multiplicity 0, whether the curves cross there or just
  // touch; a crossing inside two segments has 1. An overlap absorbs its end points, so they are
  // not listed again. It also runs on across vertices of either curve: in "overlap across
  // vertices" the part from 1 to 4 is a single result that keeps the vertices at 2 and 3.
  const Case cases[] = {
      {"shared segment", xpoly({{0, 0}, {1, 1}, {2, 1}, {3, 3}}), xpoly({{0, 2}, {1, 1}, {2, 1}, {3, 0}}),
       {{false, pts({{1, 1}, {2, 1}}), 0}}},
      {"crossing at a shared vertex", xpoly({{0, 0}, {2, 2}, {4, 0}}), xpoly({{0, 4}, {2, 2}, {4, 4}}),
       {{true, pts({{2, 2}}), 0}}},
      {"starts at the other's right end", xpoly({{0, 0}, {2, 2}}), xpoly({{2, 2}, {4, 0}}),
       {{true, pts({{2, 2}}), 0}}},
      {"ends at the other's left end", xpoly({{2, 2}, {4, 0}}), xpoly({{0, 0}, {2, 2}}),
       {{true, pts({{2, 2}}), 0}}},
      {"interior crossing", xpoly({{0, 0}, {4, 4}}), xpoly({{0, 4}, {4, 0}}), {{true, pts({{2, 2}}), 1}}},
      {"two crossings", xpoly({{0, 0}, {2, 4}, {4, 0}}), xpoly({{0, 2}, {4, 2}}),
       {{true, pts({{1, 2}}), 1}, {true, pts({{3, 2}}), 1}}},
      {"overlap then crossing", xpoly({{0, 0}, {2, 0}, {4, 2}}), xpoly({{1, 0}, {3, 0}, {4, -4}}),
       {{false, pts({{1, 0}, {2, 0}}), 0}}},
      {"overlap across vertices", xpoly({{0, 0}, {2, 0}, {5, 0}}), xpoly({{1, 0}, {3, 0}, {4, 0}, {6, 1}}),
       {{false, pts({{1, 0}, {2, 0}, {3, 0}, {4, 0}}), 0}}},
      {"disjoint ranges", xpoly({{0, 0}, {1, 1}}), xpoly({{2, 0}, {3, 1}}), {}},
      {"vertical through an end", xpoly({{0, 0}, {5, 0}}), xpoly({{5, -3}, {5, 3}}),
       {{true, pts({{5, 0}}), 0}}},
      {"vertical above an end", xpoly({{0, 0}, {5, 0}}), xpoly({{5, 1}, {5, 3}}), {}},
      {"touch at a vertex", xpoly({{0, 0}, {2, 2}, {4, 0}}), xpoly({{0, 4}, {2, 2}, {4, 5}}),
       {{true, pts({{2, 2}}), 0}}},
      {"no contact", xpoly({{0, 0}, {4, 0}}), xpoly({{0, 1}, {2, 3}, {4, 1}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Object> got = intersect(c.a, c.b);
    // The loop indexes want by the position in got, so the sizes must agree before it starts.
    // Results are matched in order.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.want[i].is_point) {
        const Ipoint* p = object_cast<Ipoint>(&got[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->first, c.want[i].p[0]);
        EXPECT_EQ(p->second, c.want[i].mult);
      } else {
        const Xpoly* x = object_cast<Xpoly>(&got[i]);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(points_of(*x), c.want[i].p);
      }
    }
  }
  Object last;
  // The curves cross at (1, 2) and (3, 2); the form that takes an Object leaves the last,
  // rightmost result in it.
  tr.intersect(xpoly({{0, 0}, {2, 4}, {4, 0}}), xpoly({{0, 2}, {4, 2}}), last);
  EXPECT_EQ(object_cast<Ipoint>(last).first, Point(3, 2));
}

std::string write(const Polyline& cv) {
  std::ostringstream os;
  os << cv;
  return os.str();
}

TEST(PolylineTraits, TextForms) {
  EXPECT_EQ(write(Polyline()), "0");
  // The leading number counts points, not segments.
  EXPECT_EQ(write(poly({{0, 0}, {1, 2}})), "2  0/1 0/1  1/1 2/1");

  struct Case { const char* text; bool ok; int points; };
  // "1 5/1 5/1" reads well, but one point makes no segment, so the curve is empty. The row with a
  // count of two billion must fail on running out of input; a reader that reserved room for the
  // stated count first could exhaust memory.
  const Case cases[] = {
      {"2  0/1 0/1  1/1 2/1", true, 2}, {"0", true, 0},       {"1 5/1 5/1", true, 0},
      {"3 0/1 0/1 1/1 1/1", false, -1}, {"-2 0/1 0/1", false, -1}, {"x", false, -1},
      {"2 0/1 0/1 junk 1/1", false, -1}, {"2000000000 1/1 2/1", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    // No successful row has three points, so a count of 3 afterwards means the target was left
    // untouched.
    Polyline cv = poly({{7, 7}, {8, 8}, {9, 9}});
    is >> cv;
    EXPECT_EQ(!is.fail(), c.ok);
    // A failed read leaves the curve as it was.
    EXPECT_EQ(cv.points(), c.ok ? c.points : 3);
  }
  std::stringstream ss;
  Polyline p = poly({{0, 0}, {3, 1}, {1, 4}});
  ss << p;
  Xpoly back;
  Polyline read;
  ss >> read;
  EXPECT_EQ(points_of(read), points_of(p));
  // The points come from right to left, and the reader must put them in order as the constructor
  // does.
  std::istringstream xs("3 5/1 0/1 3/1 1/1 0/1 2/1");
  xs >> back;
  EXPECT_EQ(points_of(back), pts({{0, 2}, {3, 1}, {5, 0}}));
}

// Declared here because the reader test below uses it before its definition.
bool is_x_monotone(const Xpoly& x);

TEST(PolylineTraits, XMonotoneReaderRejectsWhatCannotBeAnEdge) {
  struct Case { const char* text; bool ok; };
  // Accepted rows may be vertical or run from right to left. The rejected ones have too few
  // points, turn back in x, repeat a point, or go from vertical to slanted.
  const Case cases[] = {
      {"2 0/1 0/1 1/1 1/1", true},          {"3 0/1 0/1 0/1 1/1 0/1 5/1", true},
      {"3 4/1 0/1 2/1 1/1 0/1 0/1", true},  {"0", false},
      {"1 0/1 0/1", false},                 {"3 0/1 0/1 2/1 2/1 1/1 3/1", false},
      {"3 0/1 0/1 1/1 1/1 1/1 1/1", false}, {"3 0/1 0/1 0/1 2/1 1/1 3/1", false},
      {"2 1/1 1/1 1/1 1/1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    Xpoly cv = xpoly({{7, 7}, {8, 8}});
    is >> cv;
    EXPECT_EQ(!is.fail(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(points_of(cv), pts({{7, 7}, {8, 8}}));
    } else {
      EXPECT_TRUE(is_x_monotone(cv));
    }
  }
  // An empty curve has no point to start a box from, so it must give the default box.
  EXPECT_EQ(Polyline().bbox(), Bbox_2());
}

// ---- random property tests ----

typedef Arr_segment_traits_2 Seg_traits;
typedef Seg_traits::X_monotone_curve_2 Seg;
// Works on single segments and serves as the independent reference for the polyline intersections
// below.
const Seg_traits st;

std::vector<Polyline> property_inputs(unsigned seed) {
  // One engine feeds both generators in turn, so changing the first call also changes the curves
  // made by the second for the same seed.
  std::mt19937 rng(seed);
  std::vector<Polyline> v = test::random_polylines(rng, 30, 8, 20);
  std::vector<Polyline> d = test::degenerate_polylines(rng, 50, 8, 4);
  v.insert(v.end(), d.begin(), d.end());
  return v;
}

std::vector<Xpoly> all_pieces(const std::vector<Polyline>& curves) {
  std::vector<Xpoly> out;
  for (const Polyline& cv : curves)
    for (const Object& o : cut(cv))
      if (const Xpoly* x = object_cast<Xpoly>(&o)) out.push_back(*x);
  return out;
}

// Consecutive points strictly increase, all vertical or all rising in x.
bool is_x_monotone(const Xpoly& x) {
  // Must come first, because the next line reads segment 0.
  if (x.is_empty()) return false;
  // The first segment decides which kind the whole curve has to be.
  const bool vertical = x[0].is_vertical();
  for (size_t k = 0; k < x.size(); ++k) {
    if (!x[k].is_directed_right() || x[k].is_degenerate() || x[k].is_vertical() != vertical) return false;
    // Neighbouring segments must share their joint exactly; good directions alone would still
    // allow gaps.
    if (k > 0 && !(x[k].source() == x[k - 1].target())) return false;
  }
  return true;
}

TEST(PolylineTraitsProperty, PiecesAreXMonotoneAndChainEndToEnd) {
  for (const Polyline& cv : property_inputs(2024)) {
    // The input without consecutive repeats, which is the sequence the pieces have to retrace.
    std::vector<Point> want;
    for (const Point& p : cv)
      if (want.empty() || !(want.back() == p)) want.push_back(p);
    std::vector<Object> out = cut(cv);
    if (want.size() == 1) {  // one distinct point: nothing, as for a polyline of one point
      EXPECT_TRUE(out.empty());
      continue;
    }
    // Walking the pieces in order, each one forwards or backwards, retraces the polyline.
    size_t at = 0;
    for (const Object& o : out) {
      const Xpoly* x = object_cast<Xpoly>(&o);
      ASSERT_NE(x, nullptr);
      EXPECT_TRUE(is_x_monotone(*x)) << *x;
      std::vector<Point> ps = points_of(*x);
      // Pieces are stored from left to right even where the polyline runs to the left. If the
      // front is not the next expected point, the piece has to be walked backwards.
      if (!(ps.front() == want[at])) std::reverse(ps.begin(), ps.end());
      // std::equal below reads as many elements of want as ps holds, so this must stop the test
      // before it runs past the end.
      ASSERT_LE(at + ps.size(), want.size());
      EXPECT_TRUE(std::equal(ps.begin(), ps.end(), want.begin() + static_cast<long>(at))) << *x;
      // The last point of a piece is the first of the next, so the step is one less than its size.
      // For (0, 0), (2, 2), (1, 3) the position goes 0, 1, 2 and ends at the last point.
      at += ps.size() - 1;
    }
    EXPECT_EQ(at, want.size() - 1);
  }
}

// Drops vertices where the polyline goes straight on, so merged joints compare equal.
std::vector<Point> shape(const Xpoly& x) {
  std::vector<Point> r;
  for (const Point& p : x) {
    // With (0, 0) and (1, 1) kept, the point (2, 2) is collinear and replaces (1, 1). Two kept
    // points are needed before there is a direction to compare with.
    if (r.size() >= 2 && Seg_traits::Kernel::orientation(r[r.size() - 2], r.back(), p) == COLLINEAR)
      r.back() = p;
    else
      r.push_back(p);
  }
  return r;
}

TEST(PolylineTraitsProperty, SplitThenMergeGivesBackTheCurve) {
  std::mt19937 rng(8);
  for (const Xpoly& x : all_pieces(property_inputs(77))) {
    // A point inside a segment, or an interior vertex.
    const size_t k = static_cast<size_t>(test::uniform_int(rng, 0, static_cast<int>(x.size()) - 1));
    Point p;
    // k = 0 is left out because its source is the left end of the curve, where there is nothing to
    // split off.
    if (k > 0 && test::uniform_int(rng, 0, 1)) {
      p = x[k].source();
    } else {
      // t is between 1/5 and 4/5, so the point is strictly inside the segment. Exact arithmetic
      // puts it on the line without rounding: on (0, 0) to (5, 10), t = 2/5 gives (2, 4).
      const Gmpq t = Gmpq(test::uniform_int(rng, 1, 4)) / Gmpq(5);
      p = Point(x[k].source().x() + t * (x[k].target().x() - x[k].source().x()),
                x[k].source().y() + t * (x[k].target().y() - x[k].source().y()));
    }
    Xpoly c1, c2, m;
    tr.split(x, p, c1, c2);
    EXPECT_EQ(tr.max_vertex(c1), p);
    EXPECT_EQ(tr.min_vertex(c2), p);
    EXPECT_TRUE(is_x_monotone(c1) && is_x_monotone(c2));
    EXPECT_EQ(tr.compare_y_at_x(p, x), EQUAL);
    // The right half goes first, so merging must also work against the left-to-right order.
    ASSERT_TRUE(tr.are_mergeable(c2, c1));
    tr.merge(c2, c1, m);
    // Merging can drop a straight joint that x had as a vertex, so the outlines are compared
    // instead of the raw points.
    EXPECT_EQ(shape(m), shape(x)) << x << " at " << p;
  }
}

bool on_polyline(const Point& p, const Xpoly& x) {
  // The order matters: && stops at a failed locate, so compare_y_at_x is not asked about an x
  // outside the curve. The comparisons with both ends also bound y on a vertical curve, where x
  // alone would not.
  return tr.locate(x, p) >= 0 && tr.compare_xy(tr.min_vertex(x), p) != LARGER &&
         tr.compare_xy(p, tr.max_vertex(x)) != LARGER && tr.compare_y_at_x(p, x) == EQUAL;
}

// Against a brute-force oracle: the segment traits on every pair of segments.
TEST(PolylineTraitsProperty, IntersectAgreesWithSegmentPairs) {
  std::vector<Xpoly> xs = all_pieces(property_inputs(555));
  // The loops below take every ordered pair, including a curve with itself, so 70 curves already
  // mean 4900 intersections.
  xs.resize(std::min<size_t>(xs.size(), 70));
  int reported = 0;
  for (const Xpoly& a : xs) {
    for (const Xpoly& b : xs) {
      std::vector<Point> pts_got;
      std::vector<Xpoly> ovl_got;
      for (const Object& o : intersect(a, b)) {
        if (const Ipoint* p = object_cast<Ipoint>(&o)) pts_got.push_back(p->first);
        else ovl_got.push_back(object_cast<Xpoly>(o));
      }
      reported += static_cast<int>(pts_got.size() + ovl_got.size());
      // Left to right, and every result on both curves.
      for (const Point& p : pts_got) EXPECT_TRUE(on_polyline(p, a) && on_polyline(p, b)) << p;
      for (const Xpoly& o : ovl_got)
        for (const Point& p : o) EXPECT_TRUE(on_polyline(p, a) && on_polyline(p, b)) << p;
      // Accepts a point on any one of the reported overlaps.
      auto on_overlap = [&](const Point& p) {
        for (const Xpoly& o : ovl_got)
          if (on_polyline(p, o)) return true;
        return false;
      };
      std::vector<Point> oracle_pts;
      for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
          std::vector<Object> r;
          st.intersect(a[i], b[j], std::back_inserter(r));
          for (const Object& o : r) {
            if (const Ipoint* p = object_cast<Ipoint>(&o)) {
              oracle_pts.push_back(p->first);
            } else {
              const Seg& s = object_cast<Seg>(o);
              // The middle is tested along with the ends, because two separate overlaps could
              // cover both ends and leave a gap between them.
              Point mid = midpoint(s.source(), s.target());
              EXPECT_TRUE(on_overlap(s.source()) && on_overlap(s.target()) && on_overlap(mid))
                  << "missed overlap " << s << " of " << a << " | " << b;
            }
          }
        }
      }
      for (const Point& p : oracle_pts) {
        // Segment pairs also meet at the ends of an overlap. If curves share (1, 0) to (2, 0) and
        // one then turns off, its next segment touches the other at (2, 0); the polyline result
        // has that point inside the overlap and does not list it separately.
        if (on_overlap(p)) continue;
        EXPECT_NE(std::find(pts_got.begin(), pts_got.end(), p), pts_got.end())
            << "missed " << p << " of " << a << " | " << b;
      }
      // The opposite direction: a reported point that no segment pair produces is an error too.
      for (const Point& p : pts_got)
        EXPECT_NE(std::find(oracle_pts.begin(), oracle_pts.end(), p), oracle_pts.end()) << p;
      // Strictly increasing order also rules out repeats. At a vertex common to both curves up to
      // four segment pairs give the same point, yet it must be reported once.
      for (size_t k = 1; k < pts_got.size(); ++k) EXPECT_EQ(tr.compare_xy(pts_got[k - 1], pts_got[k]), SMALLER);
    }
  }
  // Guards against an empty success: with hardly any intersections among the inputs, the checks
  // above would pass without testing much.
  EXPECT_GT(reported, 500);
}

}  // namespace
