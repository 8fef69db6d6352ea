// The kernel over Expr and BigRat: lines, positions, orientation, equality, midpoints, text.
#include <ruvex/kernel/Cartesian_algebraic.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace Ruvex;

namespace {
typedef Algebraic_kernel K;
typedef K::Point_2 Point;
typedef K::Line_2 Line;
typedef Rational_kernel Q;

// Coefficients are compared one by one, so a proportional line such as (0, 2, 0) does not pass for
// (0, 1, 0): the table below pins scale and sign too.
void expect_line(const Line& l, int a, int b, int c) {
  EXPECT_EQ(l.a(), Expr(a));
  EXPECT_EQ(l.b(), Expr(b));
  EXPECT_EQ(l.c(), Expr(c));
}
}  // namespace

// Each row gives a second point and the coefficients expected for the line from the origin to it.
// Reversing the direction flips the signs, axis-parallel lines come out with a unit coefficient
// whatever the distance, as (2, 0) gives (0, 1, 0), and two coinciding points give (0, 0, 0)
// rather than an error.
TEST(Cartesian_algebraic, ConstructLineTable) {
  Point o(0, 0);
  struct Case {
    int qx, qy, a, b, c;
  } cases[] = {{2, 0, 0, 1, 0},  {-2, 0, 0, -1, 0}, {0, 3, -1, 0, 0},
               {0, -3, 1, 0, 0}, {1, 1, -1, 1, 0},  {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Labels a failure with one number per row: (-2, 0) gives -20 and (1, 1) gives 11.
    SCOPED_TRACE(c.qx * 10 + c.qy);
    expect_line(K::construct_line(o, Point(c.qx, c.qy)), c.a, c.b, c.c);
  }
}

TEST(Cartesian_algebraic, IrrationalPointsAndLines) {
  Expr s2 = sqrt(Expr(2));
  Point p(s2, s2), q(s2 * 2, s2 * 2), r(s2 * s2, Expr(2));  // r is (2, 2) reached through roots
  // Both points have equal coordinates, so this is the line y = x with irrational input; (2, 2)
  // lies on it and (0, 1) above it.
  Line l = K::construct_line(p, q);
  EXPECT_EQ(K::compare_y_at_x(r, l), EQUAL);
  EXPECT_EQ(K::orientation(p, q, r), COLLINEAR);
  EXPECT_EQ(K::compare_y_at_x(Point(Expr(0), Expr(1)), l), LARGER);
  EXPECT_TRUE(K::equal(Point(Expr(2), Expr(2)), r));
  EXPECT_EQ(K::compare_xy(p, r), SMALLER);
  EXPECT_EQ(sign_of_determinant(s2, Expr(1), Expr(2), s2), ZERO);  // 2 - 2
  EXPECT_EQ(sign_of_determinant(s2, Expr(1), Expr(1), s2), POSITIVE);
}

TEST(Cartesian_algebraic, PositionsAndTurns) {
  Point x1(1, 0), o(0, 0), y1(0, 1);
  // The x-axis in both directions. At (0, 1) the second line's a*x + b*y + c is -1, yet the answer
  // stays LARGER: the result means above the line, not on its positive side.
  EXPECT_EQ(K::compare_y_at_x(y1, Line(Expr(0), Expr(1), Expr(0))), LARGER);
  EXPECT_EQ(K::compare_y_at_x(y1, Line(Expr(0), Expr(-1), Expr(0))), LARGER);
  EXPECT_EQ(K::orientation(o, x1, y1), LEFT_TURN);
  EXPECT_EQ(K::orientation(o, y1, x1), RIGHT_TURN);
  EXPECT_EQ(K::orientation(o, x1, Point(5, 0)), COLLINEAR);
  Q::Point_2 a(BigRat(0), BigRat(0)), b(BigRat(1), BigRat(0)), c(BigRat(0), BigRat(1));
  EXPECT_EQ(Q::orientation(a, b, c), LEFT_TURN);
  // 1 * 4 - 2 * 3 = -2.
  EXPECT_EQ(sign_of_determinant(BigRat(1), BigRat(2), BigRat(3), BigRat(4)), NEGATIVE);
}

TEST(Cartesian_algebraic, EqualityAndMidpoint) {
  Point p(Expr("0.5"), Expr(3)), q(Expr(1) / 2, Expr(3));
  // Equal coordinates built separately live in different records, so identity is false where exact
  // equality holds.
  EXPECT_FALSE(p.identical(q));
  EXPECT_TRUE(K::equal(p, q));
  Point m = K::construct_midpoint(Point(0, 0), Point(1, 1));
  EXPECT_EQ(m.x(), Expr(BigRat(BigInt(1), BigInt(2))));
  EXPECT_TRUE(m.x().is_rational());
  Point copy = p;
  EXPECT_TRUE(copy.is_shared());
  EXPECT_TRUE(K::equal(copy, p));
}

TEST(Cartesian_algebraic, RationalSegmentsAndCircles) {
  Q::Point_2 c = Q::construct_point(BigRat(1), BigRat(BigInt(1), BigInt(2)));
  Q::Circle_2 circle = Q::construct_circle(c, BigRat(4), CLOCKWISE);
  EXPECT_EQ(circle.squared_radius(), BigRat(4));
  EXPECT_EQ(circle.orientation(), CLOCKWISE);
  Q::Circle_2 other = circle;
  other.set(c, BigRat(9));  // shared: the copy moves to a fresh record
  EXPECT_EQ(circle.squared_radius(), BigRat(4));
  // Setting without an orientation gives COUNTERCLOCKWISE; the earlier CLOCKWISE is not kept.
  EXPECT_EQ(other.orientation(), COUNTERCLOCKWISE);
  Q::Segment_2 s(c, Q::Point_2(BigRat(3), BigRat(4)));
  EXPECT_TRUE(s.source().identical(c));
  Bbox_2 box = s.bbox();
  // Exact comparison works because the corner coordinates 1 and 4 are representable as doubles.
  EXPECT_EQ(box.xmin(), 1.0);
  EXPECT_EQ(box.ymax(), 4.0);
  EXPECT_EQ(sign(BigRat(BigInt(-3), BigInt(4))), NEGATIVE);
  EXPECT_EQ(sign(BigInt(0)), ZERO);
}

TEST(Cartesian_algebraic, PointWriterFollowsTheStreamMode) {
  Point p(Expr(BigRat(BigInt(1), BigInt(2))), Expr(BigRat(BigInt(3), BigInt(4))));
  std::ostringstream ascii, pretty, binary;
  set_mode(ascii, IO::ASCII);
  set_mode(pretty, IO::PRETTY);
  set_mode(binary, IO::BINARY);
  ascii << p;
  pretty << p;
  binary << p;
  EXPECT_EQ(ascii.str(), "0.5 0.75");
  EXPECT_EQ(pretty.str(), "PointC2(0.5, 0.75)");
  // Binary mode puts no separator between the coordinates: 0.5 and 0.75 run together.
  EXPECT_EQ(binary.str(), "0.50.75");
}
