// Derived predicates of the traits adaptor over the segment traits, with an exact-angle oracle.
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace Ruvex;
// The predicates under test are called on this adaptor. With plain segments as curves, the
// direction in which a curve leaves a point follows from its ends alone, so the right answers can
// be worked out by hand or with integers.
typedef Arr_traits_basic_adaptor_2<Arr_segment_traits_2> Adaptor;
typedef Adaptor::Point_2 Point;
typedef Adaptor::X_monotone_curve_2 Seg;

Point P(int x, int y) { return Point(x, y); }
Seg S(int x1, int y1, int x2, int y2) { return Seg(P(x1, y1), P(x2, y2)); }
// A segment from the origin in direction (dx, dy).
Seg ray(int dx, int dy) { return S(0, 0, dx, dy); }

// Shared by the tests that run over segments; the polyline test builds its own adaptor. Being
// const, it can be used only through const methods.
const Adaptor tr;

// One call of is_between_cw around the origin: cv, cv1 and cv2 are directions (dx, dy) that ray()
// turns into segments. between says whether the clockwise turn from cv1 to cv2 passes strictly
// over cv; eq1 and eq2 say whether cv has the direction of cv1 or cv2. In a row where either is
// set, between is false. Example: turning from (1, 1) down to (1, -1) passes (1, 0) but not (1,
// 2).
struct Between_case {
  const char* name;
  int cv[2], cv1[2], cv2[2];
  bool between, eq1, eq2;
};

// Slope configurations around the origin, one row per branch of the decision.
const Between_case between_cases[] = {
    {"right-right, cv1 above, cv inside", {1, 0}, {1, 1}, {1, -1}, true, false, false},
    {"right-right, cv1 above, cv above cv1", {1, 2}, {1, 1}, {1, -1}, false, false, false},
    {"right-right, cv1 above, cv left", {-1, 0}, {1, 1}, {1, -1}, false, false, false},
    {"right-right, cv1 below, cv inside", {1, 0}, {1, -1}, {1, 1}, false, false, false},
    {"right-right, cv1 below, cv above both", {1, 3}, {1, -1}, {1, 1}, true, false, false},
    {"right-right, cv1 below, cv left", {-1, 0}, {1, -1}, {1, 1}, true, false, false},
    {"right-right, cv equals cv1", {2, 2}, {1, 1}, {1, -1}, false, true, false},
    {"right-right, cv equals cv2", {3, -3}, {1, 1}, {1, -1}, false, false, true},
    {"right-right, cv1 = cv2, cv other", {1, 0}, {1, 1}, {2, 2}, true, false, false},
    {"right-right, cv1 = cv2, cv left", {-1, 5}, {1, 1}, {2, 2}, true, false, false},
    {"right-right, cv1 = cv2 = cv", {3, 3}, {1, 1}, {2, 2}, false, true, true},
    {"right-left, cv right below cv1", {1, 0}, {1, 1}, {-1, 0}, true, false, false},
    {"right-left, cv right above cv1", {0, 1}, {1, 1}, {-1, 0}, false, false, false},
    {"right-left, cv right equals cv1", {2, 2}, {1, 1}, {-1, 0}, false, true, false},
    {"right-left, cv left below cv2", {-1, -1}, {1, 1}, {-1, 0}, true, false, false},
    {"right-left, cv left above cv2", {-1, 1}, {1, 1}, {-1, 0}, false, false, false},
    {"right-left, cv left equals cv2", {-2, 0}, {1, 1}, {-1, 0}, false, false, true},
    {"left-right, cv right above cv2", {1, 0}, {-1, 0}, {1, -1}, true, false, false},
    {"left-right, cv right below cv2", {0, -1}, {-1, 0}, {1, -1}, false, false, false},
    {"left-right, cv right equals cv2", {2, -2}, {-1, 0}, {1, -1}, false, false, true},
    {"left-right, cv left above cv1", {-1, 1}, {-1, 0}, {1, -1}, true, false, false},
    {"left-right, cv left below cv1", {0, -1}, {-1, 0}, {1, -1}, false, false, false},
    {"left-right, cv left equals cv1", {-3, 0}, {-1, 0}, {1, -1}, false, true, false},
    {"left-left, cv1 above, cv right", {1, 0}, {-1, 1}, {-1, -1}, true, false, false},
    {"left-left, cv1 above, cv below both", {-1, -3}, {-1, 1}, {-1, -1}, true, false, false},
    {"left-left, cv1 above, cv inside", {-1, 0}, {-1, 1}, {-1, -1}, false, false, false},
    {"left-left, cv1 below, cv right", {1, 0}, {-1, -1}, {-1, 1}, false, false, false},
    {"left-left, cv1 below, cv inside", {-1, 0}, {-1, -1}, {-1, 1}, true, false, false},
    {"left-left, cv1 below, cv equals cv2", {-2, 2}, {-1, -1}, {-1, 1}, false, false, true},
    {"left-left, cv1 = cv2, cv right", {1, 0}, {-1, 1}, {-2, 2}, true, false, false},
    {"left-left, cv1 = cv2, cv other", {-1, 0}, {-1, 1}, {-2, 2}, true, false, false},
    {"left-left, cv1 = cv2 = cv", {-3, 3}, {-1, 1}, {-2, 2}, false, true, true},
    {"vertical up is the top", {1, 5}, {0, 1}, {1, 0}, true, false, false},
    {"vertical down is the bottom", {-1, -5}, {-1, 0}, {0, -1}, false, false, false},
};

TEST(TraitsAdaptor, IsBetweenCwTable) {
  for (const Between_case& c : between_cases) {
    // Both flags start as true, so a row that expects false also shows that the call writes them.
    bool e1 = true, e2 = true;
    const bool b = tr.is_between_cw(ray(c.cv[0], c.cv[1]), ray(c.cv1[0], c.cv1[1]),
                                    ray(c.cv2[0], c.cv2[1]), P(0, 0), e1, e2);
    EXPECT_EQ(c.between, b) << c.name;
    EXPECT_EQ(c.eq1, e1) << c.name;
    EXPECT_EQ(c.eq2, e2) << c.name;
  }
}

TEST(TraitsAdaptor, IsBetweenCwSwappedFanAndSameCurve) {
  bool e1, e2;
  // Three rays to the right, in clockwise order from the top: slopes 1, 0 and -1.
  const Seg up = ray(1, 1), mid = ray(1, 0), down = ray(1, -1);
  EXPECT_TRUE(tr.is_between_cw(mid, up, down, P(0, 0), e1, e2));
  // Swapping cv1 and cv2 asks for the rest of the full turn: from down it goes through the bottom,
  // the left side and the top to up. That leaves mid out and takes in the ray (-1, 2) of the next
  // check.
  EXPECT_FALSE(tr.is_between_cw(mid, down, up, P(0, 0), e1, e2));
  EXPECT_TRUE(tr.is_between_cw(ray(-1, 2), down, up, P(0, 0), e1, e2));
  // The very same curve object as cv1.
  EXPECT_FALSE(tr.is_between_cw(up, up, down, P(0, 0), e1, e2));
  // The flags hold the result of the last call, since each call gets the same two variables.
  EXPECT_TRUE(e1);
  EXPECT_FALSE(e2);
}

// ---- exact-angle oracle: clockwise order of directions starting at the top ----

struct Dir {
  long dx, dy;
};
// 0: the right side including straight up; 1: the left side including straight down.
int half(const Dir& d) { return (d.dx > 0 || (d.dx == 0 && d.dy > 0)) ? 0 : 1; }
// Positive when v lies counter-clockwise of u, negative when clockwise: (1, 1) and (1, 0) give 1 *
// 0 - 1 * 1 = -1. It is also 0 for opposite directions, so alone it cannot tell them from equal
// ones.
long cross(const Dir& u, const Dir& v) { return u.dx * v.dy - u.dy * v.dx; }
// Clockwise order from the top; 0 for the same direction.
int cw_cmp(const Dir& u, const Dir& v) {
  // The halves must be compared before the cross product. Each half holds just one of the two
  // vertical directions, so two directions in the same half are never opposite, and there a zero
  // cross product means the same direction.
  const int hu = half(u), hv = half(v);
  if (hu != hv) return hu < hv ? -1 : 1;
  const long c = cross(u, v);  // v clockwise of u within one half: c < 0
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
// Position on the clockwise turn that starts just after a and ends at a.
std::pair<int, int> pos_from(const Dir& a, const Dir& w) {
  // The first number is 0 when w is reached before the turn passes the top and 1 after it; the
  // second marks w equal to a, the very end of the turn. For a = (1, -1) and w = (1, 1), cross is
  // 2, so cw_cmp gives 1 and the result is {1, 0}: w comes after the top.
  const int c = cw_cmp(a, w);
  if (c < 0) return {0, 0};  // ranked among directions after a before the wrap
  return {1, c == 0 ? 1 : 0};
}
// Reference answer from integer directions, without the adaptor. For cv1 = (1, -1), cv2 = (1, 1),
// cv = (-1, 0), the turn meets cv before the top and cv2 after it, so pc.first is 0, p2.first is 1
// and the answer is true.
bool oracle_between(const Dir& cv, const Dir& cv1, const Dir& cv2) {
  // Betweenness is strict, so both borders are ruled out first. After this, pc.second is always 0.
  if (cw_cmp(cv, cv1) == 0 || cw_cmp(cv, cv2) == 0) return false;
  const std::pair<int, int> pc = pos_from(cv1, cv), p2 = pos_from(cv1, cv2);
  if (pc.first != p2.first) return pc.first < p2.first;
  if (p2.second == 1) return true;  // cv2 equals cv1: a full turn
  // Here cv and cv2 lie on the same side of the wrap, where plain clockwise order from the top
  // decides.
  return cw_cmp(cv, cv2) < 0;
}

// p is the first end given, so for d.dx < 0 it is the right end of the segment. A positive k
// changes the length and keeps the direction.
Seg seg_of(const Point& p, const Dir& d, long k) {
  return Seg(p, Point(p.x() + Gmpq(d.dx * k), p.y() + Gmpq(d.dy * k)));
}

TEST(TraitsAdaptor, RandomFansAgreeWithExactAngles) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other values with another one.
  std::mt19937 gen(20261221);
  // The small range makes vertical and repeated directions frequent, which are the cases where the
  // equality flags matter.
  std::uniform_int_distribution<int> coord(-4, 4), len(1, 3);
  const Point p(Gmpq(7, 3), Gmpq(-5, 2));
  for (int round = 0; round < 60; ++round) {
    std::vector<Dir> dirs;
    std::vector<Seg> segs;
    while (dirs.size() < 7) {
      Dir d{coord(gen), coord(gen)};
      // A zero vector has no direction, and its segment would be a single point.
      if (d.dx == 0 && d.dy == 0) continue;
      dirs.push_back(d);
      segs.push_back(seg_of(p, d, len(gen)));  // lengths differ, so equal directions are distinct curves
    }
    for (size_t i = 0; i < dirs.size(); ++i)
      for (size_t j = 0; j < dirs.size(); ++j) {
        // The three indices run independently, so the same curve object also appears in two or all
        // three roles, besides distinct curves of equal direction.
        for (size_t k = 0; k < dirs.size(); ++k) {
          // Starting from false, opposite to the table test, shows that the call also sets the
          // flags to true.
          bool e1 = false, e2 = false;
          const bool b = tr.is_between_cw(segs[k], segs[i], segs[j], p, e1, e2);
          ASSERT_EQ(oracle_between(dirs[k], dirs[i], dirs[j]), b) << round << ' ' << i << j << k;
          ASSERT_EQ(cw_cmp(dirs[k], dirs[i]) == 0, e1);
          ASSERT_EQ(cw_cmp(dirs[k], dirs[j]) == 0, e2);
        }
        const int top = cw_cmp(dirs[i], dirs[j]);
        // The cast relies on SMALLER, EQUAL and LARGER being -1, 0 and 1, the values cw_cmp
        // returns.
        ASSERT_EQ(top, static_cast<int>(tr.compare_cw_around_point(segs[i], segs[j], p, true)));
        // From the bottom: the left side comes first.
        const int hi = half(dirs[i]), hj = half(dirs[j]);
        // Starting at the bottom swaps the two halves but keeps the clockwise order inside each.
        // For (2, 1) and (-2, 1), top is -1 and bottom is 1.
        const int bottom = hi != hj ? (hi > hj ? -1 : 1) : top;
        ASSERT_EQ(bottom, static_cast<int>(tr.compare_cw_around_point(segs[i], segs[j], p, false)));
      }
  }
}

TEST(TraitsAdaptor, CompareCwAroundPointSides) {
  // left ends at the origin instead of starting there. Its direction must still be taken away from
  // the point, as (-2, 1), whichever way the segment was built.
  const Seg right = S(0, 0, 2, 1), left = S(-2, 1, 0, 0);
  EXPECT_EQ(SMALLER, tr.compare_cw_around_point(right, left, P(0, 0), true));
  EXPECT_EQ(LARGER, tr.compare_cw_around_point(right, left, P(0, 0), false));
  EXPECT_EQ(LARGER, tr.compare_cw_around_point(left, right, P(0, 0), true));
}

TEST(TraitsAdaptor, CompareYPosition) {
  struct Case {
    const char* name;
    Seg a, b;
    Comparison_result expected;
  };
  // The curves are compared at the x where the later one starts: in the first row, at x = 2, a has
  // y = 0 and b has y = 1. A start on the other curve gives EQUAL even if the curves part
  // afterwards, while from a common left end the steeper one is larger and a vertical one lies
  // above.
  const Case cases[] = {
      {"a starts left, b above it", S(0, 0, 10, 0), S(2, 1, 5, 3), SMALLER},
      {"a starts left, b below it", S(0, 0, 10, 0), S(2, -1, 5, -3), LARGER},
      {"b starts left, a above it", S(2, 1, 5, 3), S(0, 0, 10, 0), LARGER},
      {"b starts on a", S(0, 0, 10, 0), S(3, 0, 5, 2), EQUAL},
      {"common left end, a steeper", S(0, 0, 4, 4), S(0, 0, 4, 1), LARGER},
      {"common left end, a flatter", S(0, 0, 4, 1), S(0, 0, 4, 4), SMALLER},
      {"common left end, b vertical", S(0, 0, 4, 1), S(0, 0, 0, 3), SMALLER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, tr.compare_y_position(c.a, c.b)) << c.name;
}

TEST(TraitsAdaptor, IsInXRange) {
  // Its x-range is the single value 3; the y of a query point plays no part, so (3, 100) is
  // inside.
  const Seg vertical = S(3, -1, 3, 4);
  EXPECT_TRUE(tr.is_in_x_range(vertical, P(3, 100)));
  EXPECT_FALSE(tr.is_in_x_range(vertical, P(4, 0)));
  const Seg s = S(5, 0, 1, 2);  // directed to the left
  // The range is closed: both ends count, in whichever order the segment was given.
  EXPECT_TRUE(tr.is_in_x_range(s, P(1, 9)));
  EXPECT_TRUE(tr.is_in_x_range(s, P(5, 9)));
  EXPECT_TRUE(tr.is_in_x_range(s, P(3, 9)));
  EXPECT_FALSE(tr.is_in_x_range(s, P(0, 0)));
  EXPECT_FALSE(tr.is_in_x_range(s, P(6, 0)));

  EXPECT_TRUE(tr.is_in_x_range(S(0, 0, 2, 0), S(2, 5, 4, 5)));   // meet at x = 2
  EXPECT_TRUE(tr.is_in_x_range(S(2, 5, 4, 5), S(0, 0, 2, 0)));
  EXPECT_FALSE(tr.is_in_x_range(S(0, 0, 2, 0), S(3, 5, 4, 5)));
  EXPECT_TRUE(tr.is_in_x_range(S(0, 0, 10, 0), S(3, 5, 4, 5)));  // nested
  // The vertical segment touches the range from 3 to 7 at its left end, which is enough.
  EXPECT_TRUE(tr.is_in_x_range(vertical, S(3, 9, 7, 9)));
}

// The arrangement's configuration: the adaptor over decorated polylines. Each
// curve leaves p along a direction and then bends; only the first leg matters.
TEST(TraitsAdaptor, DecoratedPolylineFansAgreeWithExactAngles) {
  typedef Arr_traits_basic_adaptor_2<Arr_consolidated_curve_data_traits_2<Arr_polyline_traits_2<>>> Poly_adaptor;
  typedef Poly_adaptor::X_monotone_curve_2 Xpoly;
  typedef Poly_adaptor::Base_x_monotone_curve_2 Plain;
  const Poly_adaptor pt;
  std::mt19937 gen(777);
  std::uniform_int_distribution<int> coord(-3, 3), bend(-2, 2);
  // This is the segment adaptor's point type, used here to build polylines, so both adaptors have
  // to work with the same points.
  const Point p(1, 1);
  for (int round = 0; round < 25; ++round) {
    std::vector<Dir> dirs;
    std::vector<Xpoly> curves;
    while (dirs.size() < 6) {
      Dir d{coord(gen), coord(gen)};
      if (d.dx == 0 && d.dy == 0) continue;
      std::vector<Point> pts{p, Point(p.x() + Gmpq(d.dx), p.y() + Gmpq(d.dy))};
      // A second leg going on in the same x-direction (up or down for a vertical first leg).
      const long sx = d.dx > 0 ? 1 : (d.dx < 0 ? -1 : 0);
      // For d = (-2, 1) the points are (1, 1), (-1, 2) and (-2, 2 + bend). A first leg straight up
      // or down goes on the same way by one unit, so the chain never turns back in x; bend is not
      // drawn then.
      pts.push_back(Point(pts[1].x() + Gmpq(sx), pts[1].y() + Gmpq(sx == 0 ? (d.dy > 0 ? 1 : -1) : bend(gen))));
      dirs.push_back(d);
      curves.push_back(Xpoly(Plain(pts.begin(), pts.end())));
    }
    for (size_t i = 0; i < dirs.size(); ++i)
      for (size_t j = 0; j < dirs.size(); ++j) {
        for (size_t k = 0; k < dirs.size(); ++k) {
          bool e1 = false, e2 = false;
          // Curves with equal first directions, such as (1, 1) and (2, 2), can differ in leg
          // length and bend, yet must count as equal around p.
          ASSERT_EQ(oracle_between(dirs[k], dirs[i], dirs[j]),
                    pt.is_between_cw(curves[k], curves[i], curves[j], p, e1, e2));
          ASSERT_EQ(cw_cmp(dirs[k], dirs[i]) == 0, e1);
          ASSERT_EQ(cw_cmp(dirs[k], dirs[j]) == 0, e2);
        }
        // The last argument is left out, and the expected order shows that the default start is
        // the top.
        ASSERT_EQ(cw_cmp(dirs[i], dirs[j]), static_cast<int>(pt.compare_cw_around_point(curves[i], curves[j], p)));
      }
  }
}

}  // namespace
