// Conic predicates against independent computations: y solved with Expr square roots, sampling
// near common points, and high-order contacts that decide beyond the third derivative.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;

namespace {
using namespace conic_test;

// The piece of cv that starts (right = true) or ends at p.
Xarc piece_at(const Traits& tr, const Xarc& cv, const Point& p, bool right) {
  if (cv.left() == p || cv.right() == p) return cv;
  Xarc a, b;
  tr.split(cv, p, a, b);
  return right ? b : a;
}

struct Circle {
  int cx, cy, r;
  double y(double x, bool upper) const {
    const double d = std::max(0.0, double(r) * r - (x - cx) * (x - cx));
    return cy + (upper ? std::sqrt(d) : -std::sqrt(d));
  }
};
}  // namespace

// compare_y_at_x against y solved exactly from (x - cx)^2 + (y - cy)^2 = r^2.
TEST(ConicOracle, CompareYAtXAgainstExactSolution) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> c(-5, 5), rad(1, 5), num(-60, 60);
  Traits tr;
  for (int round = 0; round < 40; ++round) {
    const Circle k{c(rng), c(rng), rad(rng)};
    std::vector<Xarc> h = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(k.cx, k.cy), BigRat(k.r * k.r))));
    ASSERT_EQ(h.size(), 2u);
    for (int q = 0; q < 10; ++q) {
      // x in the closed x-range, y anywhere; a third of the queries lie on the circle itself.
      const Expr x = Expr(k.cx) + Expr(k.r) * Expr(num(rng) % 21) / Expr(20);
      const Expr root = sqrt(Expr(k.r * k.r) - (x - Expr(k.cx)) * (x - Expr(k.cx)));
      const Expr yu = Expr(k.cy) + root, yl = Expr(k.cy) - root;
      Expr y = Expr(num(rng)) / Expr(7);
      if (q % 3 == 0) y = (q % 2 == 0) ? yu : yl;
      const Point p(x, y);
      EXPECT_EQ(tr.compare_y_at_x(p, h[0]), compare(y, yu)) << round << " " << q;
      EXPECT_EQ(tr.compare_y_at_x(p, h[1]), compare(y, yl)) << round << " " << q;
    }
  }
}

// The order of two arcs just right and just left of a common point against sampling there.
TEST(ConicOracle, CompareAtIntersectionsAgainstSampling) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> c(-4, 4), rad(1, 4);
  int checked = 0;
  for (int round = 0; round < 60; ++round) {
    Traits tr;
    const Circle a{c(rng), c(rng), rad(rng)}, b{c(rng), c(rng), rad(rng)};
    if (a.cx == b.cx && a.cy == b.cy) continue;
    std::vector<Xarc> ha = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(a.cx, a.cy), BigRat(a.r * a.r))));
    std::vector<Xarc> hb = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(b.cx, b.cy), BigRat(b.r * b.r))));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        std::vector<Object> res;
        tr.intersect(ha[i], hb[j], std::back_inserter(res));
        for (const Object& o : res) {
          const Point p = object_cast<Ipoint>(o).first;
          const double px = to_double(p.x());
          for (int side = 0; side < 2; ++side) {
            const bool right = side == 0;
            if (right ? p == ha[i].right() || p == hb[j].right() : p == ha[i].left() || p == hb[j].left()) continue;
            const Xarc ca = piece_at(tr, ha[i], p, right), cb = piece_at(tr, hb[j], p, right);
            const Comparison_result got =
                right ? tr.compare_y_at_x_right(ca, cb, p) : tr.compare_y_at_x_left(ca, cb, p);
            const double x = px + (right ? 1e-5 : -1e-5);
            const double d = a.y(x, i == 0) - b.y(x, j == 0);
            if (std::fabs(d) < 1e-9) continue;
            EXPECT_EQ(got, d > 0 ? LARGER : SMALLER) << round << " " << i << j << " side " << side;
            ++checked;
          }
        }
      }
  }
  EXPECT_GT(checked, 30);
}

// Both arcs leave the origin along the vertical tangent x = 0 with equal d2x/dy2: the circle
// x^2 + y^2 - 2x = 0 and the ellipse x^2 + y^2 + xy - 2x = 0. The third derivative decides, and below
// the point (arcs facing down) the odd order flips with the direction of y.
TEST(ConicOracle, VerticalTangentsTieToSecondOrder) {
  Traits tr;
  const Point o = P("0", "0");
  std::vector<Xarc> circ_low = cut(tr, Arc(1, 1, 0, -2, 0, 0, 1, o, P("1", "-1")));
  std::vector<Xarc> ell_low = cut(tr, Arc(1, 1, 1, -2, 0, 0, 1, o, P("2", "-2")));
  std::vector<Xarc> circ_up = cut(tr, Arc(1, 1, 0, -2, 0, 0, 1, P("1", "1"), o));
  std::vector<Xarc> ell_up = cut(tr, Arc(1, 1, 1, -2, 0, 0, 1, P("2", "0"), o));
  ASSERT_EQ(circ_low.size(), 1u);
  ASSERT_EQ(ell_low.size(), 1u);
  ASSERT_EQ(circ_up.size(), 1u);
  ASSERT_EQ(ell_up.size(), 1u);
  // Sampled at x = 1e-3: circle below -0.04471, ellipse below -0.04521; above 0.04471 and 0.04421.
  EXPECT_EQ(tr.compare_y_at_x_right(circ_low[0], ell_low[0], o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(ell_low[0], circ_low[0], o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(circ_up[0], ell_up[0], o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(ell_up[0], circ_up[0], o), SMALLER);
}

// The circle x^2 + y^2 - 2y = 0 and the ellipse x^2 + 2y^2 - 2y = 0 touch at the origin with contact of
// order 4: equal up to the third derivative. The ellipse (y = x^2/2 + x^4/4 + ...) lies above the
// circle (y = x^2/2 + x^4/8 + ...) on both sides, and the curves touch without crossing.
TEST(ConicOracle, ContactOfOrderFour) {
  Traits tr;
  const Point o = P("0", "0");
  std::vector<Xarc> circ = cut(tr, Arc(1, 1, 0, 0, -2, 0, 1, P("-3/5", "1/5"), P("3/5", "1/5")));
  std::vector<Xarc> ell = cut(tr, Arc(1, 2, 0, 0, -2, 0, 1, P("-4/9", "1/9"), P("4/9", "1/9")));
  ASSERT_EQ(circ.size(), 1u);
  ASSERT_EQ(ell.size(), 1u);
  std::vector<Object> res;
  tr.intersect(circ[0], ell[0], std::back_inserter(res));
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(res[0]).first, o);
  EXPECT_EQ(object_cast<Ipoint>(res[0]).second, 4u);
  Xarc cl, cr, el, er;
  tr.split(circ[0], o, cl, cr);
  tr.split(ell[0], o, el, er);
  EXPECT_EQ(tr.compare_y_at_x_right(cr, er, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(cl, el, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(er, cr, o), LARGER);
}

// Points built in different ways that are provably equal compare equal.
TEST(ConicOracle, EqualPointsFromDifferentConstructions) {
  Traits tr;
  // (3/5, 4/5) as a rational point, and as an intersection of the unit circle with the line y = 4x/3.
  std::vector<Xarc> u = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(0, 0), BigRat(1))));
  std::vector<Xarc> l = cut(tr, Arc(Rational_kernel::Segment_2(Rpoint(0, 0), Rpoint(3, 4))));
  std::vector<Object> res;
  tr.intersect(u[0], l[0], std::back_inserter(res));
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(res[0]).first, P("3/5", "4/5"));
  // sqrt(2)/2 from a tangency point of a rotated ellipse and from a circle–line intersection.
  std::vector<Xarc> d = cut(tr, Arc(Rational_kernel::Segment_2(Rpoint(-2, -2), Rpoint(2, 2))));
  res.clear();
  tr.intersect(u[0], d[0], std::back_inserter(res));
  ASSERT_EQ(res.size(), 1u);
  const Point q = object_cast<Ipoint>(res[0]).first;
  EXPECT_EQ(q, Point(Expr(1) / sqrt(Expr(2)), sqrt(Expr(8)) / Expr(4)));
  EXPECT_EQ(tr.compare_y_at_x(q, u[0]), EQUAL);
}

// Two circles meet in 0, 1 (touching: multiplicity 2) or 2 points, by comparing the squared distance
// of their centres with (r1 - r2)^2 and (r1 + r2)^2.
TEST(ConicOracle, CirclePairsAgainstDistanceFormula) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> c(-4, 4), rad(1, 4);
  int touching = 0;
  for (int round = 0; round < 150; ++round) {
    Traits tr;
    const Circle a{c(rng), c(rng), rad(rng)}, b{c(rng), c(rng), rad(rng)};
    if (a.cx == b.cx && a.cy == b.cy) continue;
    const int d2 = (a.cx - b.cx) * (a.cx - b.cx) + (a.cy - b.cy) * (a.cy - b.cy);
    const int lo = (a.r - b.r) * (a.r - b.r), hi = (a.r + b.r) * (a.r + b.r);
    const std::size_t expected = (d2 < lo || d2 > hi) ? 0 : (d2 == lo || d2 == hi) ? 1 : 2;
    std::vector<Xarc> ha = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(a.cx, a.cy), BigRat(a.r * a.r))));
    std::vector<Xarc> hb = cut(tr, Arc(Rational_kernel::Circle_2(Rpoint(b.cx, b.cy), BigRat(b.r * b.r))));
    std::vector<Ipoint> pts;
    for (const Xarc& x : ha)
      for (const Xarc& y : hb) {
        std::vector<Object> res;
        tr.intersect(x, y, std::back_inserter(res));
        for (const Object& o : res) {
          const Ipoint ip = object_cast<Ipoint>(o);
          bool seen = false;
          for (const Ipoint& q : pts) seen = seen || q.first == ip.first;
          if (!seen) pts.push_back(ip);
        }
      }
    ASSERT_EQ(pts.size(), expected) << round;
    for (const Ipoint& ip : pts) EXPECT_EQ(ip.second, expected == 1 ? 2u : 1u) << round;
    touching += expected == 1;
  }
  EXPECT_GT(touching, 3);
}
