// Cartesian kernel over Gmpq: constructions, predicates, line intersection, boxes and text forms.
#include <ruvex/kernel/Cartesian.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

using namespace Ruvex;
typedef Cartesian<Gmpq> K;
typedef K::Point_2 Point;
typedef K::Line_2 Line;
typedef K::Segment_2 Segment;

// Both arguments are narrowed to int before they reach Gmpz, so n and d must fit an int even
// though the parameters are long.
Gmpq q(long n, long d = 1) { return Gmpq(Gmpz(static_cast<int>(n)), Gmpz(static_cast<int>(d))); }

// Compares the stored coefficients one by one, which is stricter than operator== on lines: (0, 2,
// -4) and (0, 1, -2) are equal as lines but would fail here.
void expect_line(const Line& l, int a, int b, int c) {
  EXPECT_EQ(l.a(), Gmpq(a));
  EXPECT_EQ(l.b(), Gmpq(b));
  EXPECT_EQ(l.c(), Gmpq(c));
}

TEST(Cartesian, HandlesShareAndCount) {
  Point p(q(1, 2), q(3));
  EXPECT_FALSE(p.is_shared());
  {
    Point r = p;
    EXPECT_TRUE(p.is_shared());
    EXPECT_TRUE(r.identical(p));
    Point s(q(7), q(8));
    s = p;
    // The handles p, r and s now hold one record, and s has let go of the (7, 8) it was built
    // with.
    EXPECT_EQ(p.refs(), 3u);
    s = s;  // self-assignment keeps the record alive
    EXPECT_EQ(s, Point(q(1, 2), q(3)));
  }
  // Leaving the block destroyed r and s, so their references must be gone again.
  EXPECT_FALSE(p.is_shared());
  Point d;
  EXPECT_EQ(d.x(), Gmpq(0));
  EXPECT_EQ(d.y(), Gmpq(0));
  // Coordinates that are not doubles are shared with the numbers the point was built from;
  // doubles are kept as such, and the numbers are made on first read.
  Gmpq x = q(5, 3);
  Point px(x, x);
  // 5/3 has no exact double, so x itself and the two coordinates of px hold the same number
  // record, which makes at least three.
  EXPECT_GE(x.refs(), 3u);
  Gmpq five(5);
  Point pf(five, five);
  EXPECT_EQ(five.refs(), 1u);
  EXPECT_EQ(pf.x(), five);
  // Two reads must give the same record, so the number made on the first read is kept and not
  // rebuilt.
  EXPECT_TRUE(pf.x().identical(pf.x()));
}

TEST(Cartesian, ConstructLineForms) {
  struct Case { int px, py, qx, qy, a, b, c; };
  // In general a = py - qy and b = qx - px: (1, 2) to (3, 6) gives a = 2 - 6 = -4, b = 3 - 1 = 2,
  // and c = 0 since -4 * 1 + 2 * 2 = 0. Vertical and horizontal lines are reduced to unit
  // coefficients, so (0, 0) to (0, -3) gives a = 1 and not 3. Two equal points give 0, 0, 0.
  const Case cases[] = {
      {0, 0, 1, 1, -1, 1, 0},  {1, 0, 0, 0, 0, -1, 0}, {0, 0, 0, 1, -1, 0, 0},
      {0, 0, 0, -3, 1, 0, 0},  {0, 0, 2, 0, 0, 1, 0},  {0, 0, -2, 0, 0, -1, 0},
      {3, 3, 3, 3, 0, 0, 0},   {2, 5, 2, 7, -1, 0, 2}, {1, 2, 3, 6, -4, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " -> " << c.qx << "," << c.qy);
    Point p(c.px, c.py), r(c.qx, c.qy);
    Line l = K::construct_line(p, r);
    expect_line(l, c.a, c.b, c.c);
    // Left of the direction is positive.
    if (!(p == r)) {
      // Adds the direction turned by 90 degrees counterclockwise to p. For (1, 2) to (3, 6) the
      // direction is (2, 4), so left is (-3, 4) and the line form gives 12 + 8 = 20. Equal points
      // have no direction, hence the guard.
      Point left(Gmpq(c.px) - (r.y() - p.y()), Gmpq(c.py) + (r.x() - p.x()));
      EXPECT_GT(sign(l.a() * left.x() + l.b() * left.y() + l.c()), 0);
    }
  }
}

TEST(Cartesian, CompareYAtXIgnoresOrientation) {
  Line right = K::construct_line(Point(0, 0), Point(1, 0));
  // Here b is -1, so the point (0, 1) above the line makes the line form negative. The result must
  // also take the sign of b into account to come out as LARGER.
  Line left = K::construct_line(Point(1, 0), Point(0, 0));
  EXPECT_EQ(K::compare_y_at_x(Point(0, 1), right), LARGER);
  EXPECT_EQ(K::compare_y_at_x(Point(0, 1), left), LARGER);
  EXPECT_EQ(K::compare_y_at_x(Point(5, -1), left), SMALLER);
  EXPECT_EQ(K::compare_y_at_x(Point(5, 0), left), EQUAL);
  Line slanted = K::construct_line(Point(2, 2), Point(0, 0));
  // The line is y = x with b = -2. At (1, 3/2) the form is 2 - 3 = -1, and times the sign of b
  // that is positive: the point lies above.
  EXPECT_EQ(compare_y_at_x(Point(q(1), q(3, 2)), slanted), LARGER);
  // Vertical: 0 whatever the point.
  EXPECT_EQ(K::compare_y_at_x(Point(7, 9), K::construct_line(Point(0, 0), Point(0, 1))), EQUAL);
}

TEST(Cartesian, CompareSlope) {
  // A vertical line ranks above every other slope in the table, and two vertical lines are equal
  // whatever their direction or offset.
  const Line horizontal(0, 1, 0), vertical(-1, 0, 0), vertical2(1, 0, 5);
  const Line slope2 = K::construct_line(Point(0, 0), Point(1, 2));
  // Built towards the origin, so b is negative while the slope is still 3. A comparison of a and b
  // that ignored the sign of b would get the order wrong.
  const Line slope3 = K::construct_line(Point(1, 3), Point(0, 0));
  const Line slope_m3 = K::construct_line(Point(0, 0), Point(1, -3));
  const Line slope_m2 = K::construct_line(Point(1, -2), Point(0, 0));
  struct Case { Line l1, l2; Comparison_result r; };
  const Case cases[] = {
      {horizontal, vertical, SMALLER}, {vertical, horizontal, LARGER}, {vertical, vertical2, EQUAL},
      {slope2, slope3, SMALLER},       {slope3, slope2, LARGER},       {slope_m3, slope_m2, SMALLER},
      {slope_m2, slope2, SMALLER},     {slope2, slope2.opposite(), EQUAL}, {horizontal, slope_m2, LARGER},
      {slope_m3, horizontal, SMALLER}, {vertical, slope3, LARGER},     {slope3, vertical2, SMALLER},
      {horizontal, horizontal.opposite(), EQUAL},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(compare_slope(c.l1, c.l2), c.r);
  }
}

TEST(Cartesian, LineEqualityIsOriented) {
  Line l(2, -3, 5);
  EXPECT_TRUE(l == l);
  // Lines are equal when one is a positive multiple of the other, here by 2. The factor -2 below
  // describes the same points but the opposite direction, so it must not match.
  EXPECT_TRUE(l == Line(4, -6, 10));
  EXPECT_FALSE(l == l.opposite());
  EXPECT_FALSE(l == Line(-4, 6, -10));
  EXPECT_FALSE(l == Line(2, -3, 6));
  // With a = 0 the common factor shows only in b and c: 2 / 1 and -4 / -2 both give 2.
  Line h(0, 2, -4);
  EXPECT_TRUE(h == Line(0, 1, -2));
  EXPECT_FALSE(h == h.opposite());
  expect_line(l.opposite(), -2, 3, -5);
  EXPECT_TRUE(Line(-1, 0, 3).is_vertical());
  EXPECT_FALSE(l.is_vertical());
}

TEST(Cartesian, LineIntersectionKinds) {
  // These are y = 0 and y = 1. Parallel lines without a common point give an empty Object.
  Object none = intersection(Line(0, 1, 0), Line(0, 1, -1));
  EXPECT_TRUE(none.is_empty());

  Line l1(0, 1, 0);
  Object same = intersection(l1, Line(0, 2, 0));
  const Line* got = object_cast<Line>(&same);
  ASSERT_NE(got, nullptr);
  // The result holds the record of the first argument, neither a new line nor the second one with
  // its b of 2.
  EXPECT_TRUE(got->identical(l1));
  // Opposite orientation still coincides, and hands back l1.
  Object opp = intersection(l1, l1.opposite());
  ASSERT_NE(object_cast<Line>(&opp), nullptr);
  EXPECT_TRUE(object_cast<Line>(opp).identical(l1));

  // x + y = 2 and x = y: the determinant is 1 * -1 - 1 * 1 = -2, and x = (1 * 0 - (-1) * (-2)) /
  // -2 = 1.
  Object pt = intersection(Line(1, 1, -2), Line(1, -1, 0));
  ASSERT_NE(object_cast<Point>(&pt), nullptr);
  EXPECT_EQ(object_cast<Point>(pt), Point(1, 1));

  Object frac = intersection(K::construct_line(Point(0, 0), Point(3, 1)), Line(-1, 0, 1));
  EXPECT_EQ(object_cast<Point>(frac), Point(q(1), q(1, 3)));
}

TEST(Cartesian, SegmentVerticesAndLine) {
  Segment s(Point(1, 2), Point(3, 4));
  EXPECT_EQ(s.vertex(0), s.source());
  EXPECT_EQ(s.vertex(2), s.source());
  // Only the parity of the index counts. In C++ -1 % 2 is -1, so a test for a remainder of 1 would
  // miss the negative odd indices.
  EXPECT_EQ(s.vertex(-2), s.source());
  EXPECT_EQ(s.vertex(1), s.target());
  EXPECT_EQ(s.vertex(-1), s.target());
  EXPECT_TRUE(s.supporting_line() == K::construct_line(Point(1, 2), Point(3, 4)));
  Segment d;
  EXPECT_TRUE(d.is_degenerate());
  EXPECT_EQ(d.source(), Point(0, 0));
  // The segment runs from right to left, which shows that min and max follow the order of the
  // points and not the direction.
  Segment r(Point(3, 4), Point(1, 2));
  EXPECT_EQ(r.min(), Point(1, 2));
  EXPECT_EQ(r.max(), Point(3, 4));
}

TEST(Cartesian, BoundingBoxes) {
  Segment s(Point(q(1, 3), q(0)), Point(1, 1));
  Bbox_2 b = s.bbox();
  EXPECT_LE(b.xmin(), 1.0 / 3.0);
  // The bound is converted back to a rational because 1/3 has no exact double. Only an exact
  // comparison shows that it was rounded outwards.
  EXPECT_LT(Gmpq(b.xmin()), q(1, 3));
  EXPECT_EQ(b.xmax(), 1.0);
  EXPECT_EQ(b.ymin(), 0.0);
  EXPECT_EQ(b.ymax(), 1.0);
  // The interval of 1/3 itself encloses it on both sides.
  Bbox_2 pb = Point(q(1, 3), q(-1, 3)).bbox();
  EXPECT_LT(Gmpq(pb.xmin()), q(1, 3));
  EXPECT_GT(Gmpq(pb.xmax()), q(1, 3));
  EXPECT_LT(Gmpq(pb.ymin()), q(-1, 3));

  // The arguments are xmin, ymin, xmax, ymax, and the sum takes the smaller minimum and the larger
  // maximum on each axis.
  Bbox_2 u = Bbox_2(0, 1, 2, 3) + Bbox_2(-1, 2, 1, 5);
  EXPECT_EQ(u, Bbox_2(-1, 1, 2, 5));
  // The boxes are closed, so sharing just the corner (1, 1) is an overlap.
  EXPECT_TRUE(do_overlap(Bbox_2(0, 0, 1, 1), Bbox_2(1, 1, 2, 2)));
  EXPECT_FALSE(do_overlap(Bbox_2(0, 0, 1, 1), Bbox_2(1.5, 0, 2, 2)));
}

std::string write(IO::Mode mode, const Point& p) {
  std::ostringstream os;
  // The mode is kept on the stream, so it must be set before the point is written.
  set_mode(os, mode);
  os << p;
  return os.str();
}

TEST(Cartesian, TextOutputModes) {
  Point p(q(1, 2), q(3, 4));
  EXPECT_EQ(write(IO::ASCII, p), "1/2 3/4");
  EXPECT_EQ(write(IO::PRETTY, p), "PointC2(1/2, 3/4)");
  // This mode puts nothing between the coordinates, so 1/2 and 3/4 run together. The value 7 below
  // names no mode used here and gives the pretty form.
  EXPECT_EQ(write(IO::BINARY, p), "1/23/4");
  EXPECT_EQ(write(static_cast<IO::Mode>(7), p), "PointC2(1/2, 3/4)");

  Segment s(p, Point(-1, 0));
  std::ostringstream a, pr, bi;
  set_mode(pr, IO::PRETTY);
  set_mode(bi, IO::BINARY);
  // No mode was set on this stream, so the expected text also fixes ASCII as the default.
  a << s;
  pr << s;
  bi << s;
  EXPECT_EQ(a.str(), "1/2 3/4 -1/1 0/1");
  EXPECT_EQ(pr.str(), "SegmentC2(PointC2(1/2, 3/4), PointC2(-1/1, 0/1))");
  EXPECT_EQ(bi.str(), "1/23/4-1/10/1");
}

TEST(Cartesian, TextReading) {
  struct Case { const char* text; bool ok; };
  // Any white space may separate the numbers and 5/10 need not be in lowest terms, but the
  // denominator is required: "1 2" fails.
  const Case cases[] = {
      {"1/2 -3/1", true}, {"  5/10\n7/1 ", true}, {"1/2", false}, {"1/2 ", false},
      {"1 2", false},     {"", false},            {"x/1 2/1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    // A recognisable start value shows whether a failed read wrote anything. For "1/2" the x can
    // be read, yet p must not change.
    Point p(9, 9);
    is >> p;
    EXPECT_EQ(!is.fail(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(p, Point(9, 9));
    }
  }
  std::istringstream is("1/2 -3/1");
  Point p;
  is >> p;
  EXPECT_EQ(p, Point(q(1, 2), q(-3)));

  std::istringstream seg("0/1 0/1 4/2 1/3");
  Segment s;
  seg >> s;
  ASSERT_FALSE(seg.fail());
  EXPECT_EQ(s.target(), Point(q(2), q(1, 3)));
  // The source is complete but the target lacks its y. The segment must then keep both old ends
  // and not take over just the new source.
  std::istringstream half("0/1 0/1 4/2");
  Segment keep(Point(1, 1), Point(2, 2));
  half >> keep;
  EXPECT_TRUE(half.fail());
  EXPECT_EQ(keep.source(), Point(1, 1));
}

TEST(Cartesian, PrettyModeIsRefusedOnInput) {
  std::istringstream is("1/2 3/4");
  set_mode(is, IO::PRETTY);
  Point p(5, 6);
  // Capturing has to start before the read, because the refusal prints its message during the
  // extraction.
  testing::internal::CaptureStderr();
  is >> p;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\nStream must be in ascii or binary mode\n");
  EXPECT_TRUE(is.fail());
  EXPECT_EQ(p, Point(5, 6));
}

TEST(Cartesian, OrientationMidpointAndRoundTrip) {
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 0), Point(0, 1)), LEFT_TURN);
  EXPECT_EQ(orientation(Point(0, 0), Point(0, 1), Point(1, 0)), RIGHT_TURN);
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 1), Point(3, 3)), COLLINEAR);
  EXPECT_EQ(midpoint(Point(0, 0), Point(1, 1)), Point(q(1, 2), q(1, 2)));
  EXPECT_EQ(compare_xy(Point(1, 2), Point(1, 3)), SMALLER);
  // x decides first, so 2 against 1 gives LARGER although y is smaller; y is looked at only when
  // the x are equal, as in the line above.
  EXPECT_EQ(compare_xy(Point(2, 0), Point(1, 3)), LARGER);
  EXPECT_EQ(compare_x(Point(1, 5), Point(1, 3)), EQUAL);

  Point p(q(-7, 3), q(11, 13));
  std::stringstream ss;
  ss << p;
  Point r;
  ss >> r;
  EXPECT_EQ(r, p);
}

TEST(Cartesian, CircleSetCopiesOnWriteWhenShared) {
  typedef K::Circle_2 Circle;
  Circle c(Point(1, 1), q(4));
  EXPECT_EQ(c.orientation(), COUNTERCLOCKWISE);
  Circle shared = c;
  // The record is shared at this point, so set must give c a record of its own; otherwise the copy
  // would change from 4 to 9 as well.
  c.set(Point(0, 0), q(9), CLOCKWISE);
  EXPECT_EQ(shared.squared_radius(), q(4));
  EXPECT_EQ(c.squared_radius(), q(9));
  EXPECT_EQ(c.orientation(), CLOCKWISE);
  EXPECT_FALSE(c.is_shared());
  c.set(Point(2, 2), q(1));  // unshared: in place
  EXPECT_EQ(c.center(), Point(2, 2));
}

// The same templates serve a float kernel.
TEST(Cartesian, FloatInstance) {
  typedef Cartesian<float> F;
  F::Point_2 p(1.5f, 2.0f), r(3.5f, 2.0f);
  EXPECT_TRUE(p == F::Point_2(1.5f, 2.0f));
  F::Vector_2 v(p, r);
  EXPECT_EQ(v.x(), 2.0f);
  // The product of two vectors is the scalar product: (2, 0) with itself gives 4.
  EXPECT_EQ(v * v, 4.0f);
  F::Segment_2 s(p, r);
  EXPECT_EQ(s.bbox(), Bbox_2(1.5, 2.0, 3.5, 2.0));
  F::Circle_2 c(p, 4.0f);
  EXPECT_EQ(c.center(), p);
  EXPECT_EQ(F::construct_line(p, r).b(), 1.0f);
}

// The integer and rational fast paths against the plain formulas in Gmpq arithmetic.
TEST(Cartesian, PredicatesAgreeWithPlainFormulas) {
  std::mt19937 rng(11);
  // The small range makes collinear triples, points on the line and lines with b = 0 frequent, so
  // the zero results are tested too. The fixed seed repeats the same cases in each run.
  std::uniform_int_distribution<int> coord(-6, 6), den(1, 3);
  auto number = [&](bool integral) { return integral ? q(coord(rng)) : q(coord(rng), den(rng)); };
  for (int k = 0; k < 3000; ++k) {
    // Even rounds use integers and odd rounds fractions with denominators up to 3, so that both
    // paths are reached.
    const bool integral = k % 2 == 0;
    const Point p(number(integral), number(integral)), r(number(integral), number(integral)),
        s(number(integral), number(integral));
    const Gmpq det = (r.x() - p.x()) * (s.y() - p.y()) - (r.y() - p.y()) * (s.x() - p.x());
    EXPECT_EQ(static_cast<int>(orientation(p, r, s)), static_cast<int>(sign(det)));
    const Line l(number(integral), number(integral), number(integral));
    const Gmpq v = l.a() * s.x() + l.b() * s.y() + l.c();
    EXPECT_EQ(static_cast<int>(K::oriented_side(l, s)), static_cast<int>(sign(v)));
    // Multiplying by the sign of b cancels the orientation of the line, and b = 0 gives the 0
    // expected for vertical lines.
    EXPECT_EQ(static_cast<int>(K::compare_y_at_x(s, l)), static_cast<int>(sign(l.b())) * sign(v));
  }
}

}  // namespace
