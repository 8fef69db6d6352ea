// Segment traits: flags, comparisons, cutting, splitting, intersection, merging and text forms.
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <gtest/gtest.h>
#include <support/generators.h>

#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

using namespace Ruvex;
typedef Arr_segment_traits_2 Traits;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Seg;
typedef Traits::Intersection_point_2 Ipoint;

// One const instance serves all tests, so only operations declared const can be called through it.
const Traits tr;

// The default denominator makes whole numbers short to write: q(-3) is -3/1 and q(1, 3) is exactly
// one third.
Gmpq q(int n, int d = 1) { return Gmpq(Gmpz(n), Gmpz(d)); }
Seg seg(int x1, int y1, int x2, int y2) { return Seg(Point(x1, y1), Point(x2, y2)); }

// Gathers results through the output-iterator form of intersect. An empty vector therefore means
// that nothing was written, which the callers read as "do not meet".
std::vector<Object> intersect(const Seg& a, const Seg& b) {
  std::vector<Object> out;
  tr.intersect(a, b, std::back_inserter(out));
  return out;
}

TEST(SegmentTraits, FlagsOfEveryConstructor) {
  struct Case { Seg s; bool right, vertical, degenerate; };
  const Point o(0, 0);
  // Directed right means that the source is the lexicographically smaller end, so a vertical
  // segment going up counts as right: (1,0) to (1,5) is true and the reverse is false. Single
  // points, the default-constructed one included, are neither right nor vertical. The last three
  // rows repeat the checks through the constructor that takes a Segment_2.
  const Case cases[] = {
      {seg(0, 0, 2, 1), true, false, false},
      {seg(2, 1, 0, 0), false, false, false},
      {seg(1, 0, 1, 5), true, true, false},
      {seg(1, 5, 1, 0), false, true, false},
      {seg(3, 3, 3, 3), false, false, true},
      {Seg(), false, false, true},
      {Seg(Seg::Segment_2(Point(1, 1), Point(1, 1))), false, false, true},
      {Seg(Seg::Segment_2(Point(1, 4), Point(1, 1))), false, true, false},
      {Seg(Seg::Segment_2(Point(0, 4), Point(1, 1))), true, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The row index is attached to failure messages, since the rows have no names.
    SCOPED_TRACE(i++);
    EXPECT_EQ(c.s.is_directed_right(), c.right);
    EXPECT_EQ(c.s.is_vertical(), c.vertical);
    EXPECT_EQ(c.s.is_degenerate(), c.degenerate);
    // A single point keeps the all-zero line.
    if (c.degenerate) {
      EXPECT_TRUE(c.s.line().is_degenerate());
    }
  }
}

TEST(SegmentTraits, EndpointsKeepTheirOrder) {
  // The segment runs leftwards, so its source (4,1) is the max vertex and its target (0,3) the min
  // vertex. Swapping the ends on construction would pass the vertex checks but fail the source and
  // text checks.
  Seg s = seg(4, 1, 0, 3);
  EXPECT_EQ(tr.min_vertex(s), Point(0, 3));
  EXPECT_EQ(tr.max_vertex(s), Point(4, 1));
  EXPECT_EQ(s.source(), Point(4, 1));
  std::ostringstream os;
  os << s;
  // The text form writes source before target, and whole numbers keep their denominator of 1.
  EXPECT_EQ(os.str(), "4/1 1/1 0/1 3/1");
  // equal compares the segments as point sets, so the opposite direction still matches, while
  // moving one end from y 1 to y 2 does not.
  EXPECT_TRUE(tr.equal(s, seg(0, 3, 4, 1)));
  EXPECT_FALSE(tr.equal(s, seg(0, 3, 4, 2)));
  // Both ends have x = 2, so y breaks the tie and the lower end (2,-1) is the min vertex.
  Seg v = seg(2, 7, 2, -1);
  EXPECT_EQ(tr.min_vertex(v), Point(2, -1));
  EXPECT_TRUE(tr.is_vertical(v));
}

TEST(SegmentTraits, CompareYAtX) {
  const Seg v = seg(2, 5, 2, 1);
  struct Case { Seg s; Point p; Comparison_result r; };
  // The result places the point relative to the segment. On the vertical v any y from 1 to 5 is
  // EQUAL, ends included, and only y = 0 or y = 6 falls outside. On the segment between (0,0) and
  // (4,2) the height at x = 1 is 1/2, so (1,0) is SMALLER. The last row needs exact arithmetic, as
  // 1/3 has no finite binary form.
  const Case cases[] = {
      {v, Point(2, 1), EQUAL},  {v, Point(2, 5), EQUAL},      {v, Point(2, 3), EQUAL},
      {v, Point(2, 0), SMALLER}, {v, Point(2, 6), LARGER},
      {seg(0, 0, 4, 2), Point(2, 1), EQUAL}, {seg(4, 2, 0, 0), Point(2, 2), LARGER},
      {seg(4, 2, 0, 0), Point(1, 0), SMALLER}, {seg(0, 0, 3, 1), Point(q(1), q(1, 3)), EQUAL},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(tr.compare_y_at_x(c.p, c.s), c.r);
  }
}

TEST(SegmentTraits, CompareNearACommonPoint) {
  const Point p(0, 0);
  // steep is stored with the common point as its target, so the comparisons must look at the
  // geometry around p and not at which end is the source.
  const Seg up = seg(0, 0, 0, 3), flat = seg(0, 0, 5, 0), steep = seg(5, 10, 0, 0), down = seg(0, 0, 1, -1);
  // Just right of p a vertical segment going up ranks above every non-vertical one, and swapping
  // the arguments must flip the answer.
  EXPECT_EQ(tr.compare_y_at_x_right(up, flat, p), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(flat, up, p), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(steep, flat, p), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(down, flat, p), SMALLER);
  // Pieces that leave p along the same line compare EQUAL whatever their lengths and directions: 3
  // against 9 upwards, 5 against 7 along the x axis.
  EXPECT_EQ(tr.compare_y_at_x_right(up, seg(0, 0, 0, 9), p), EQUAL);
  EXPECT_EQ(tr.compare_y_at_x_right(flat, seg(7, 0, 0, 0), p), EQUAL);
  // From the left: a vertical piece coming from below is the lowest.
  const Point r(5, 5);
  const Seg from_below = seg(5, 0, 5, 5), left_flat = seg(0, 5, 5, 5), left_rising = seg(0, 0, 5, 5);
  EXPECT_EQ(tr.compare_y_at_x_left(from_below, left_flat, r), SMALLER);
  // At x = 4, just left of r, the rising segment has height 4 and the flat one 5, so the rising
  // one is lower. In the next check the falling segment has height 6 there and lies above the flat
  // one.
  EXPECT_EQ(tr.compare_y_at_x_left(left_rising, left_flat, r), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(left_flat, seg(5, 5, 0, 10), r), SMALLER);
}

TEST(SegmentTraits, MakeXMonotone) {
  // A degenerate segment comes out as a Point and a proper one as a curve that keeps its
  // direction, both through the same iterator in call order.
  std::vector<Object> out;
  tr.make_x_monotone(seg(1, 1, 1, 1), std::back_inserter(out));
  tr.make_x_monotone(seg(3, 1, 0, 0), std::back_inserter(out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(object_cast<Point>(out[0]), Point(1, 1));
  EXPECT_EQ(object_cast<Seg>(out[1]).source(), Point(3, 1));
  // This overload writes into one Object instead of an iterator. The pointer form of object_cast
  // yields null when the held type differs, so it tests the type.
  Object single;
  tr.make_x_monotone(seg(0, 0, 1, 0), single);
  EXPECT_NE(object_cast<Seg>(&single), nullptr);
}

TEST(SegmentTraits, SplitKeepsDirection) {
  // The point (2,2) lies inside all four inputs: the diagonal in both directions and the vertical
  // in both directions.
  for (const Seg& s : {seg(0, 0, 4, 4), seg(4, 4, 0, 0), seg(2, 0, 2, 4), seg(2, 4, 2, 0)}) {
    const Point mid(2, 2);
    Seg c1, c2;
    tr.split(s, mid, c1, c2);
    // c1 is the left or lower piece whatever the direction of s. For (4,4) to (0,0), c1 runs (2,2)
    // to (0,0) and c2 runs (4,4) to (2,2).
    EXPECT_EQ(tr.max_vertex(c1), mid);
    EXPECT_EQ(tr.min_vertex(c2), mid);
    EXPECT_EQ(tr.min_vertex(c1), tr.min_vertex(s));
    EXPECT_EQ(tr.max_vertex(c2), tr.max_vertex(s));
    EXPECT_EQ(c1.is_directed_right(), s.is_directed_right());
    // identical asks for the same shared representation, which is stricter than an equal line.
    EXPECT_TRUE(c2.line().identical(s.line()));
    Seg m;
    ASSERT_TRUE(tr.are_mergeable(c1, c2));
    // The pieces go in with the right one first, so merge has to find out by itself which is on
    // the left and still restore the source of s.
    tr.merge(c2, c1, m);
    EXPECT_TRUE(tr.equal(m, s));
    EXPECT_EQ(m.source(), s.source());
  }
}

// Expected results: points with multiplicity, or overlaps by source and target.
struct Expect {
  // Selects which fields count: a point uses a and mult, an overlap uses a as source and b as
  // target and leaves mult unread.
  bool is_point;
  Point a, b;
  unsigned int mult;
};
Expect pt(int x, int y, unsigned m) { return {true, Point(x, y), Point(), m}; }
Expect ov(int x1, int y1, int x2, int y2) { return {false, Point(x1, y1), Point(x2, y2), 0}; }

TEST(SegmentTraits, IntersectCases) {
  struct Case { const char* name; Seg a, b; std::vector<Expect> want; };
  // Segments on different lines meet with multiplicity 1, even when they only share an endpoint;
  // collinear ones that touch give multiplicity 0. An overlap runs left only if both inputs do,
  // otherwise right, or up when vertical. In "lines cross outside" the lines y = x and x + y = 3
  // meet at (3/2, 3/2), which lies on neither segment. The row with a fractional height spells out
  // its Expect because pt takes integers.
  const Case cases[] = {
      {"crossing", seg(0, 0, 4, 4), seg(0, 4, 4, 0), {pt(2, 2, 1)}},
      {"shared endpoint, two lines", seg(0, 0, 2, 2), seg(2, 2, 4, 0), {pt(2, 2, 1)}},
      {"touch inside", seg(0, 0, 4, 0), seg(2, 0, 2, 5), {pt(2, 0, 1)}},
      {"vertical crossing", seg(1, -3, 1, 3), seg(0, 0, 4, 2), {{true, Point(q(1), q(1, 2)), Point(), 1}}},
      {"collinear touch", seg(0, 0, 1, 1), seg(2, 2, 1, 1), {pt(1, 1, 0)}},
      {"collinear vertical touch", seg(0, 0, 0, 1), seg(0, 1, 0, 3), {pt(0, 1, 0)}},
      {"overlap right-right", seg(0, 0, 4, 0), seg(2, 0, 6, 0), {ov(2, 0, 4, 0)}},
      {"overlap left-left", seg(4, 0, 0, 0), seg(6, 0, 2, 0), {ov(4, 0, 2, 0)}},
      {"overlap right-left", seg(0, 0, 4, 0), seg(6, 0, 2, 0), {ov(2, 0, 4, 0)}},
      {"overlap left-right", seg(4, 0, 0, 0), seg(2, 0, 6, 0), {ov(2, 0, 4, 0)}},
      {"contained vertical", seg(0, 0, 0, 9), seg(0, 5, 0, 2), {ov(0, 2, 0, 5)}},
      {"parallel", seg(0, 0, 4, 4), seg(0, 1, 4, 5), {}},
      {"collinear disjoint", seg(0, 0, 1, 1), seg(2, 2, 3, 3), {}},
      {"lines cross outside", seg(0, 0, 1, 1), seg(3, 0, 2, 1), {}},
      {"vertical misses", seg(1, 2, 1, 5), seg(0, 0, 4, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Object> got = intersect(c.a, c.b);
    // A wrong count has to end the test here, because the loop below indexes want by the positions
    // in got.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.want[i].is_point) {
        const Ipoint* p = object_cast<Ipoint>(&got[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->first, c.want[i].a);
        EXPECT_EQ(p->second, c.want[i].mult);
      } else {
        const Seg* s = object_cast<Seg>(&got[i]);
        ASSERT_NE(s, nullptr);
        // The direction is checked on the endpoints. In "overlap left-right" the result runs right
        // although a runs left, yet it still carries the line of a.
        EXPECT_EQ(s->source(), c.want[i].a);
        EXPECT_EQ(s->target(), c.want[i].b);
        EXPECT_FALSE(s->is_degenerate());
        EXPECT_EQ(s->is_vertical(), c.a.is_vertical());
        // The overlap lies on cv1's line.
        EXPECT_TRUE(s->line().identical(c.a.line()));
      }
    }
  }
}

TEST(SegmentTraits, SingleObjectFormKeepsLastWrite) {
  // Starting from an int makes an untouched object recognisable: an empty intersection must leave
  // the 42 in place, and later calls replace it with a value of another type.
  Object o = make_object(42);
  tr.intersect(seg(0, 0, 1, 1), seg(2, 2, 3, 3), o);
  EXPECT_EQ(object_cast<int>(o), 42);  // nothing written
  tr.intersect(seg(0, 0, 4, 4), seg(0, 4, 4, 0), o);
  EXPECT_EQ(object_cast<Ipoint>(o).first, Point(2, 2));
  tr.intersect(seg(0, 0, 4, 0), seg(2, 0, 6, 0), o);
  EXPECT_NE(object_cast<Seg>(&o), nullptr);
}

TEST(SegmentTraits, Mergeability) {
  // The pieces point in opposite directions and meet at (1,1). The left piece a points right, so
  // the merged curve does too, and passing the arguments the other way round changes nothing.
  Seg a = seg(0, 0, 1, 1), b = seg(2, 2, 1, 1);
  ASSERT_TRUE(tr.are_mergeable(a, b));
  Seg m;
  tr.merge(a, b, m);
  EXPECT_EQ(m.source(), Point(0, 0));
  EXPECT_EQ(m.target(), Point(2, 2));
  EXPECT_TRUE(m.is_directed_right());
  tr.merge(b, a, m);
  EXPECT_EQ(m.source(), Point(0, 0));
  EXPECT_EQ(m.target(), Point(2, 2));

  Seg c = seg(3, 0, 1, 0), d = seg(1, 0, 0, 0);
  ASSERT_TRUE(tr.are_mergeable(c, d));
  tr.merge(c, d, m);  // the left piece d decides: directed left
  EXPECT_EQ(m.source(), Point(3, 0));
  EXPECT_EQ(m.target(), Point(0, 0));
  // Aliasing the output with an input.
  tr.merge(c, d, c);
  // c was both input and output, so merge must read what it needs before overwriting it. The
  // result runs from x = 3 to x = 0, and equal accepts it because direction is ignored.
  EXPECT_TRUE(tr.equal(c, seg(0, 0, 3, 0)));

  EXPECT_FALSE(tr.are_mergeable(seg(0, 0, 1, 1), seg(1, 1, 2, 3)));   // bend
  EXPECT_FALSE(tr.are_mergeable(seg(0, 0, 1, 1), seg(2, 2, 3, 3)));   // gap
  EXPECT_TRUE(tr.are_mergeable(seg(0, 0, 0, 1), seg(0, 2, 0, 1)));
}

TEST(SegmentTraits, TextRoundTripAndFailedRead) {
  // Fractional and negative coordinates make sure that numerators, denominators and signs all
  // survive the text form.
  Seg s(Point(q(1, 2), q(-3)), Point(q(7, 5), q(2)));
  std::stringstream ss;
  ss << s;
  Seg r;
  ss >> r;
  ASSERT_FALSE(ss.fail());
  EXPECT_EQ(r.source(), s.source());
  EXPECT_EQ(r.target(), s.target());
  // The line is compared by value, since a segment read back from text was built separately from
  // s.
  EXPECT_TRUE(r.line() == s.line());

  // The fourth coordinate is missing. A failed read must not leave the old value (5,5)-(6,6) or a
  // half-read one: t ends up as the single point at the origin, like a default-constructed
  // segment.
  std::istringstream bad("1/1 2/1 3/1");
  Seg t = seg(5, 5, 6, 6);
  bad >> t;
  EXPECT_TRUE(bad.fail());
  EXPECT_TRUE(t.is_degenerate());
  EXPECT_EQ(t.source(), Point(0, 0));

  Seg::Segment_2 k = static_cast<Seg::Segment_2>(s);
  EXPECT_EQ(k.target(), s.target());
  EXPECT_EQ(s.bbox(), k.bbox());
}

TEST(SegmentTraits, CopiesShareRepresentations) {
  Seg s = seg(0, 0, 3, 1);
  Seg c = s;
  EXPECT_TRUE(c.line().identical(s.line()));
  EXPECT_TRUE(c.source().identical(s.source()));
  Seg c1, c2;
  // The cut point lies on the segment, as the height at x = 3/2 is 1/2. The outer ends of the
  // pieces must reuse the points of s, not equal copies.
  tr.split(s, Point(q(3, 2), q(1, 2)), c1, c2);
  EXPECT_TRUE(c1.source().identical(s.source()));
  EXPECT_TRUE(c2.target().identical(s.target()));
  EXPECT_EQ(tr.construct_x_monotone_curve(Point(1, 1), Point(0, 0)).source(), Point(1, 1));
}

// ---- random property tests against independent computations ----

typedef Seg::Kernel K;

// Whether the closed segments a and b meet, by orientation tests alone.
bool oracle_meet(const Seg& a, const Seg& b) {
  const Point &p1 = a.source(), &p2 = a.target(), &q1 = b.source(), &q2 = b.target();
  // Tests that r lies in the bounding box of p and q, choosing the larger and the smaller
  // coordinate on each axis so that the order of p and q does not matter. For p = (4,0), q =
  // (0,0), r = (2,0) must not exceed 4 nor fall below 0. The y half is needed for vertical
  // segments, where x says nothing.
  auto on = [](const Point& p, const Point& q, const Point& r) {  // r on pq, given collinear
    return K::compare_x(r, K::compare_x(p, q) == LARGER ? p : q) != LARGER &&
           K::compare_x(K::compare_x(p, q) == LARGER ? q : p, r) != LARGER &&
           K::compare_y(r, K::compare_y(p, q) == LARGER ? p : q) != LARGER &&
           K::compare_y(K::compare_y(p, q) == LARGER ? q : p, r) != LARGER;
  };
  // Held as int so that signs can be multiplied: a negative product means that two points lie
  // strictly on opposite sides of a line.
  const int o1 = K::orientation(p1, p2, q1), o2 = K::orientation(p1, p2, q2);
  const int o3 = K::orientation(q1, q2, p1), o4 = K::orientation(q1, q2, p2);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  // Without a proper crossing the segments can meet only if an endpoint of one lies on the other.
  // The zero orientation is tested first because the box test means something only for collinear
  // points.
  return (o1 == 0 && on(p1, p2, q1)) || (o2 == 0 && on(p1, p2, q2)) || (o3 == 0 && on(q1, q2, p1)) ||
         (o4 == 0 && on(q1, q2, p2));
}

// Height of a non-vertical segment at x, by interpolation between its endpoints.
Gmpq oracle_y_at(const Seg& s, const Gmpq& x) {
  // A vertical segment would divide by zero here, so callers must rule it out. For (0,0) to (4,2)
  // at x = 1 this gives 0 + 1 * 2 / 4 = 1/2.
  const Point &l = s.left(), &r = s.right();
  return l.y() + (x - l.x()) * (r.y() - l.y()) / (r.x() - l.x());
}

bool on_segment(const Point& p, const Seg& s) {
  // The lexicographic range check comes first, so the height comparison runs only for points whose
  // x lies within the segment.
  return K::compare_xy(s.left(), p) != LARGER && K::compare_xy(p, s.right()) != LARGER &&
         tr.compare_y_at_x(p, s) == EQUAL;
}

// A fixed seed gives the same segments on each run, so a failure can be repeated. Random segments
// are mixed with degenerate configurations, both drawn from one generator in this order.
std::vector<Seg> property_inputs(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Seg> v = test::random_segments(rng, 40, 50);
  test::Degenerate_mix mix;
  // Single points are left out because they do not count as vertical, so the interpolation in
  // oracle_y_at would divide by zero for them.
  mix.allow_points = false;
  std::vector<Seg> d = test::degenerate_segments(rng, 60, mix);
  v.insert(v.end(), d.begin(), d.end());
  return v;
}

TEST(SegmentTraitsProperty, IntersectAgreesWithOrientationOracle) {
  const std::vector<Seg> segs = property_inputs(12345);
  int points = 0, overlaps = 0;
  // Every ordered pair is tried, including each segment against itself, which must come out as an
  // overlap.
  for (size_t i = 0; i < segs.size(); ++i) {
    for (size_t j = 0; j < segs.size(); ++j) {
      const Seg &a = segs[i], &b = segs[j];
      std::vector<Object> got = intersect(a, b);
      ASSERT_LE(got.size(), 1u);
      ASSERT_EQ(!got.empty(), oracle_meet(a, b)) << a << " | " << b;
      if (got.empty()) continue;
      if (const Ipoint* p = object_cast<Ipoint>(&got[0])) {
        ++points;
        EXPECT_TRUE(on_segment(p->first, a) && on_segment(p->first, b));
        // Collinear segments that touch are the only multiplicity-0 points.
        EXPECT_EQ(p->second == 0u, a.line() == b.line() || a.line() == b.line().opposite());
      } else {
        const Seg& o = object_cast<Seg>(got[0]);
        ++overlaps;
        EXPECT_TRUE(on_segment(o.source(), a) && on_segment(o.source(), b));
        EXPECT_TRUE(on_segment(o.target(), a) && on_segment(o.target(), b));
        EXPECT_FALSE(o.is_degenerate());
      }
      // The same set either way round.
      std::vector<Object> back = intersect(b, a);
      ASSERT_EQ(back.size(), 1u);
      if (const Ipoint* p = object_cast<Ipoint>(&got[0]))
        EXPECT_EQ(object_cast<Ipoint>(back[0]).first, p->first);
      else
        EXPECT_TRUE(tr.equal(object_cast<Seg>(back[0]), object_cast<Seg>(got[0])));
    }
  }
  // Guards against a run that passes without testing much, as when nearly all pairs miss each
  // other.
  EXPECT_GT(points, 100);
  EXPECT_GT(overlaps, 20);
}

TEST(SegmentTraitsProperty, CompareYAtXAgreesWithInterpolation) {
  const std::vector<Seg> segs = property_inputs(777);
  std::mt19937 rng(99);
  for (const Seg& s : segs) {
    for (int k = 0; k < 10; ++k) {
      // A point with x in the segment's range: an endpoint, or a mix of both.
      const int t = test::uniform_int(rng, 0, 4);
      // t = 0 gives the left end and t = 4 the right; between x = 0 and x = 8, t = 1 gives 2. On a
      // vertical segment the width is zero, so x is the segment's own x.
      const Gmpq x = s.left().x() + Gmpq(Gmpz(t), Gmpz(4)) * (s.right().x() - s.left().x());
      const Gmpq y = Gmpq(test::uniform_int(rng, -60, 60)) / Gmpq(test::uniform_int(rng, 1, 3));
      const Point p(x, y);
      // For a vertical segment, equal answers against both ends mean that p is beyond them and
      // give the result; differing answers mean it is on the segment. With ends at y = 1 and 5, y
      // = 6 is LARGER twice, while y = 1 is EQUAL and SMALLER, hence EQUAL.
      Comparison_result want;
      if (s.is_vertical())
        want = K::compare_y(p, s.left()) == K::compare_y(p, s.right()) ? K::compare_y(p, s.left()) : EQUAL;
      else
        want = static_cast<Comparison_result>(compare(y, oracle_y_at(s, x)));
      EXPECT_EQ(tr.compare_y_at_x(p, s), want) << p << " vs " << s;
      if (!s.is_vertical()) {
        // A random y need not hit the segment, so the exact height is tried as well.
        EXPECT_EQ(tr.compare_y_at_x(Point(x, oracle_y_at(s, x)), s), EQUAL);
      }
    }
  }
}

TEST(SegmentTraitsProperty, OrderRightOfCommonPointAgreesWithOrientation) {
  std::mt19937 rng(4242);
  const Point p(0, 0);
  for (int k = 0; k < 500; ++k) {
    // Two segments leaving the origin to the right (or upwards).
    auto leaving = [&]() {
      // Redraws until the point is lexicographically greater than the origin: (0,3) is kept, while
      // (0,-3), the origin and anything to the left are rejected. The origin is thus the left end
      // of each segment, and right() is the far end.
      Point r;
      do r = test::random_point(rng, -5, 5);
      while (K::compare_xy(r, p) != LARGER);
      return test::uniform_int(rng, 0, 1) ? Seg(p, r) : Seg(r, p);
    };
    const Seg a = leaving(), b = leaving();
    // A left turn from b's far end to a's, seen from the origin, means that a is above b: far ends
    // (1,0) for b and (1,1) for a give LARGER. The cast relies on both enumerations using the same
    // signs. Verticals are handled apart because they rank by rule, and two of them are EQUAL.
    Comparison_result want;
    if (a.is_vertical() || b.is_vertical())
      want = a.is_vertical() == b.is_vertical() ? EQUAL : (a.is_vertical() ? LARGER : SMALLER);
    else
      want = static_cast<Comparison_result>(K::orientation(p, b.right(), a.right()));
    EXPECT_EQ(tr.compare_y_at_x_right(a, b, p), want) << a << " | " << b;
    // Mirrored through the origin, the same pair arrives from the left, the order flipped.
    const Seg ma(Point(-a.source().x(), -a.source().y()), Point(-a.target().x(), -a.target().y()));
    const Seg mb(Point(-b.source().x(), -b.source().y()), Point(-b.target().x(), -b.target().y()));
    // With a of slope 1 and b flat, a is above on the right, but mirrored it passes (-1,-1), below
    // b's (-1,0).
    EXPECT_EQ(tr.compare_y_at_x_left(ma, mb, p), opposite(want));
  }
}

TEST(SegmentTraitsProperty, SplitThenMergeGivesBackTheCurve) {
  const std::vector<Seg> segs = property_inputs(31337);
  std::mt19937 rng(5);
  for (const Seg& s : segs) {
    // t ranges from 1/7 to 6/7, so the cut is strictly inside and neither piece shrinks to a
    // point. Exact fractions put mid precisely on the segment, which rounded coordinates would
    // not.
    const Gmpq t = Gmpq(test::uniform_int(rng, 1, 6)) / Gmpq(7);
    const Point mid(s.source().x() + t * (s.target().x() - s.source().x()),
                    s.source().y() + t * (s.target().y() - s.source().y()));
    Seg c1, c2, m;
    tr.split(s, mid, c1, c2);
    EXPECT_TRUE(on_segment(mid, s));
    EXPECT_EQ(tr.compare_xy(tr.max_vertex(c1), tr.min_vertex(c2)), EQUAL);
    ASSERT_TRUE(tr.are_mergeable(c1, c2));
    ASSERT_TRUE(tr.are_mergeable(c2, c1));
    tr.merge(c1, c2, m);
    EXPECT_EQ(m.source(), s.source());
    EXPECT_EQ(m.target(), s.target());
    // The pieces are collinear and share only mid, so they must meet in one point of multiplicity
    // 0 and not in an overlap.
    std::vector<Object> x = intersect(c1, c2);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(object_cast<Ipoint>(x[0]).second, 0u);
  }
}

}  // namespace
