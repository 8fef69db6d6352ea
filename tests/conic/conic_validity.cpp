// Which arcs are accepted: one table over every letter of the conic curve file, and the arrangements
// that arcs on degenerate and unbounded conics make once accepted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <support/arrangement_validity.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;

namespace {
using namespace conic_test;
typedef Arrangement_with_history_2<Traits> Arr;
typedef Arr::Base_arrangement_2 Base_arr;

// An arc from one curve line, built as the curve file's letters say: A r s t u v w o x1 y1 x2 y2 (the
// end points as exact decimals), C x0 y0 q (squared radius), E a b x0 y0 (half-axes, centre), F six
// coefficients of a whole conic, Q five points, S a segment, T three points.
Arc arc_of(const std::string& line) {
  std::istringstream in(line);
  char letter = 0;
  in >> letter;
  std::vector<std::string> f;
  for (std::string tok; in >> tok;) f.push_back(tok);
  auto q = [&](int i) { return Q(f[i].c_str()); };
  auto rp = [&](int i) { return Rpoint(q(i), q(i + 1)); };
  switch (letter) {
    case 'A': {
      const int o = std::stoi(f[6]);
      return Arc(q(0), q(1), q(2), q(3), q(4), q(5), o > 0 ? 1 : (o < 0 ? -1 : 0),
                 Point(Expr(f[7]), Expr(f[8])), Point(Expr(f[9]), Expr(f[10])));
    }
    case 'C': return Arc(Rcircle(rp(0), q(2)));
    case 'E': {
      const BigRat a2 = q(0) * q(0), b2 = q(1) * q(1), x0 = q(2), y0 = q(3);
      return Arc(b2, a2, BigRat(0), BigRat(-2) * b2 * x0, BigRat(-2) * a2 * y0, b2 * x0 * x0 + a2 * y0 * y0 - a2 * b2);
    }
    case 'F': return Arc(q(0), q(1), q(2), q(3), q(4), q(5));
    case 'Q': return Arc(rp(0), rp(2), rp(4), rp(6), rp(8));
    case 'S': return Arc(Rsegment(rp(0), rp(2)));
    case 'T': return Arc(rp(0), rp(2), rp(4));
  }
  ADD_FAILURE() << "no such letter: " << line;
  return Arc();
}

void expect_valid_arrangement(const Base_arr& arr, std::size_t v, std::size_t e) {
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, opt));
  EXPECT_EQ(arr.number_of_vertices(), v);
  EXPECT_EQ(arr.number_of_edges(), e);
}

// The curves inserted one by one and in one sweep give the same valid arrangement.
void expect_arrangement(const std::vector<std::string>& lines, std::size_t v, std::size_t e) {
  std::vector<Arc> arcs;
  for (const std::string& l : lines) {
    arcs.push_back(arc_of(l));
    ASSERT_TRUE(arcs.back().is_valid()) << l;
  }
  Arr one_by_one, swept;
  for (const Arc& a : arcs) insert_curve(one_by_one, a);
  swept.insert(arcs.begin(), arcs.end());
  {
    SCOPED_TRACE("one by one");
    expect_valid_arrangement(one_by_one, v, e);
  }
  {
    SCOPED_TRACE("sweep");
    expect_valid_arrangement(swept, v, e);
  }
}
}  // namespace

TEST(ConicArcValidity, EveryLetterOfTheCurveFile) {
  struct Case {
    const char* line;
    bool valid;
    int orientation;  // kept by a valid arc
  } cases[] = {
      // Circles, ellipses and whole conics.
      {"C 0 0 4", true, -1},
      {"C 1/2 0 1/4", true, -1},
      {"E 3 2 1 1", true, -1},
      {"F 1 1 0 0 0 -1", true, -1},
      {"F 1 -1 0 0 0 -1", false, 0},  // a hyperbola is no whole closed conic
      {"F 0 0 0 1 1 0", false, 0},
      // Segments and circular arcs.
      {"S 0 0 1 0", true, 0},
      {"S -1 -1 1 1", true, 0},
      {"T 1 0 0 1 -1 0", true, 1},
      {"T -1 0 0 1 1 0", true, -1},
      {"T 0 0 1 1 2 2", false, 0},
      // Five points: on one ellipse in order, out of order, and across both branches of x y = 1.
      {"Q 2 0 0 1 -2 0 0 -1 6/5 -4/5", true, 1},
      {"Q 2 0 0 1 8/5 -3/5 0 -1 6/5 -4/5", false, 0},
      {"Q 1 1 2 1/2 3 1/3 4 1/4 -2 -1/2", false, 0},
      // A hyperbola whose fifth point (0, 11) lies on the other branch (no point has x in
      // (0.40, 0.94)), and one whose middle points are not between the ends on either piece.
      {"Q 5 0 1 0 2 2 1 2 0 11", false, 0},
      {"Q 0 0 1 5 2 1 0 8 1 0", false, 0},
      // y = x^2 from (-1, 1) to (2, 4): the bounded piece turns counterclockwise, the clockwise
      // "arc" is the two tails through infinity.
      {"A 1 0 0 0 -1 0 1 -1 1 2 4", true, 1},
      {"A 1 0 0 0 -1 0 -1 -1 1 2 4", false, 0},
      // x = y^2 from (4, -2) to (4, 2), through its vertex (0, 0) only clockwise.
      {"A 0 1 0 -1 0 0 -1 4 -2 4 2", true, -1},
      {"A 0 1 0 -1 0 0 1 4 -2 4 2", false, 0},
      // x^2 - y^2 = 1 around its vertex (1, 0), and across its branches.
      {"A 1 -1 0 0 0 -1 -1 1.25 -0.75 1.25 0.75", true, -1},
      {"A 1 -1 0 0 0 -1 1 1.25 -0.75 1.25 0.75", false, 0},
      {"A 1 -1 0 0 0 -1 1 1 0 -1 0", false, 0},
      {"A 1 -1 0 0 0 -1 -1 1 0 -1 0", false, 0},
      // x y = 1 on one branch, through infinity on it, and across both.
      {"A 0 0 1 0 0 -1 1 1 1 2 0.5", true, 1},
      {"A 0 0 1 0 0 -1 -1 1 1 2 0.5", false, 0},
      {"A 0 0 1 0 0 -1 1 1 1 -1 -1", false, 0},
      {"A 0 0 1 0 0 -1 -1 1 1 -1 -1", false, 0},
      // A line has no orientation: the one given is dropped.
      {"A 0 0 0 0 1 0 1 -1 0 1 0", true, 0},
      {"A 0 0 0 1 0 -2 -1 2 -1 2 3", true, 0},
      // The line pair x^2 - y^2 = 0: straight arcs on one of its lines, and no curved arc.
      {"A 1 -1 0 0 0 0 0 0 0 1 1", true, 0},
      {"A 1 -1 0 0 0 0 0 -1 1 1 -1", true, 0},
      {"A 1 -1 0 0 0 0 0 1 1 1 -1", false, 0},
      {"A 1 -1 0 0 0 0 1 1 1 1 -1", false, 0},
      // The line pair x y = 0 and the point x^2 + y^2 = 0: curved arcs have no curve to follow.
      {"A 0 0 1 0 0 0 -1 1 0 0 1", false, 0},
      {"A 0 0 1 0 0 0 1 1 0 0 1", false, 0},
      {"A 0 0 1 0 0 0 0 1 0 3 0", true, 0},
      {"A 1 1 0 0 0 0 1 0 0 0 0", false, 0},
      // An end point off the conic.
      {"A 1 1 0 0 0 -1 1 1 0 0 0.5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Arc a = arc_of(c.line);
    EXPECT_EQ(a.is_valid(), c.valid);
    if (c.valid) {
      EXPECT_EQ(a.orientation(), c.orientation);
    }
  }
}

// At the crossing of a line pair its gradient vanishes; the straight arcs still leave it along their
// own lines.
TEST(ConicArcValidity, StraightArcsOfALinePairCompareByTheirLines) {
  Traits tr;
  const Xarc up = one(tr, arc_of("A 1 -1 0 0 0 0 0 0 0 1 1"));
  const Xarc down = one(tr, arc_of("A 1 -1 0 0 0 0 0 0 0 1 -1"));
  const Xarc flat = one(tr, arc_of("S 0 0 1 0"));
  const Point o = P("0", "0");
  EXPECT_EQ(tr.compare_y_at_x_right(up, down, o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(down, up, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(up, flat, o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(down, flat, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(flat, down, o), LARGER);
  const Xarc left_up = one(tr, arc_of("A 1 -1 0 0 0 0 0 -1 1 0 0"));
  const Xarc left_down = one(tr, arc_of("A 1 -1 0 0 0 0 0 -1 -1 0 0"));
  EXPECT_EQ(tr.compare_y_at_x_left(left_up, left_down, o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_left(left_down, flat, o), SMALLER);
}

TEST(ConicArcValidity, ArrangementsOfStraightArcsOfALinePair) {
  // Sharing an end point with a segment.
  expect_arrangement({"A 1 -1 0 0 0 0 0 0 0 1 1", "A 1 -1 0 0 0 0 0 0 0 1 -1", "S 0 0 1 0"}, 4, 3);
  // Both diagonals through the crossing, and a segment through it too.
  expect_arrangement({"A 1 -1 0 0 0 0 0 -1 -1 1 1", "A 1 -1 0 0 0 0 0 -1 1 1 -1", "S -1 0 1 0"}, 7, 6);
  // A diagonal crossed by a circle and by the other line pair x y = 0's axis.
  expect_arrangement({"A 1 -1 0 0 0 0 0 -2 -2 2 2", "C 0 0 2", "A 0 0 1 0 0 0 0 -3 0 3 0"}, 9, 12);
}

// Lines given an orientation, and bounded arcs of unbounded conics, make the arrangements they should.
TEST(ConicArcValidity, ArrangementsOfLinesAndUnboundedConics) {
  expect_arrangement({"A 0 0 0 0 1 0 1 -1 0 1 0", "S 0 -1 0 1"}, 5, 4);
  // y = x^2 (counterclockwise, the bounded piece) and the line y = 2, which it meets at x = sqrt 2.
  expect_arrangement({"A 1 0 0 0 -1 0 1 -1 1 2 4", "S -3 2 3 2"}, 5, 4);
  // x = y^2 through its vertex, touched there by the circle about (2, 0) and crossed at (3, +-sqrt 3).
  expect_arrangement({"A 0 1 0 -1 0 0 -1 4 -2 4 2", "C 2 0 4"}, 6, 8);
  // x^2 - y^2 = 1 around (1, 0), and the segment x = 9/8 across it.
  expect_arrangement({"A 1 -1 0 0 0 -1 -1 1.25 -0.75 1.25 0.75", "S 9/8 -1 9/8 1"}, 7, 7);
}
