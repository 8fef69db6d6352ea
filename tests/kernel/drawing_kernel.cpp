// The drawing side's float and double geometry: point-segment distance, segment-rectangle clipping, float kernel values.
#include <ruvex/kernel/Drawing_kernel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace Ruvex;

// Two kernels are under test: the float one serves the distance and value tests, the double one
// the rectangle and clipping tests.
typedef Cartesian<float> Fk;
typedef Fk::Point_2 Fp;
typedef Fk::Segment_2 Fs;
typedef Simple_cartesian<double> Dk;
typedef Dk::Point_2 Dp;
typedef Dk::Segment_2 Ds;
typedef Dk::Iso_rectangle_2 Rect;

TEST(DrawingKernel, SquaredDistanceToSegment) {
  struct Case {
    const char* name;
    Fp p;
    Fs s;
    float expected;
  };
  // Expected values are squared distances. For the diagonal row, (0, 2) projects onto (1, 1),
  // halfway along, giving 1 + 1 = 2. The degenerate row has squared length 0, so a projection
  // would divide 0 by 0; the answer must be the distance to the single point, 9 + 16 = 25.
  const Case cases[] = {
      {"nearest to the source", Fp(0, 0), Fs(Fp(1, 0), Fp(3, 0)), 1},
      {"nearest to the target", Fp(4, 0), Fs(Fp(1, 0), Fp(3, 0)), 1},
      {"nearest to the interior", Fp(2, 2), Fs(Fp(1, 0), Fp(3, 0)), 4},
      {"interior, reversed segment", Fp(2, 2), Fs(Fp(3, 0), Fp(1, 0)), 4},
      {"interior, vertical", Fp(-3, 1), Fs(Fp(0, 5), Fp(0, -5)), 9},
      {"interior, diagonal", Fp(0, 2), Fs(Fp(0, 0), Fp(2, 2)), 2},
      {"on the segment", Fp(1, 1), Fs(Fp(0, 0), Fp(2, 2)), 0},
      {"degenerate segment", Fp(3, 4), Fs(Fp(0, 0), Fp(0, 0)), 25},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.expected, squared_distance(c.p, c.s)) << c.name;
}

TEST(DrawingKernel, FloatKernelValues) {
  const Fp origin;
  EXPECT_EQ(0.0f, origin.x());  // a default point is the origin, never unset
  EXPECT_EQ(0.0f, origin.y());
  // Built separately from equal coordinates, so identical() must tell them apart while == must
  // not.
  const Fp a(1.5f, -2), b(1.5f, -2);
  EXPECT_FALSE(a.identical(b));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == Fp(1.5f, 2));
  // The vector runs from the first point to the second: (4 - 1, 0 - 2).
  const Fk::Vector_2 v = Fk::construct_vector(Fp(1, 2), Fp(4, 0));
  EXPECT_EQ(3.0f, v.x());
  EXPECT_EQ(-2.0f, v.y());

  // The second argument is the squared radius, so this circle has radius 2.
  Fk::Circle_2 c = Fk::construct_circle(Fp(1, 1), 4);
  const Fk::Circle_2 keep = c;
  c.set(Fp(2, 2), 9);  // shared: the copy keeps the old value
  EXPECT_EQ(4.0f, keep.squared_radius());
  EXPECT_EQ(9.0f, c.squared_radius());
  EXPECT_EQ(Fp(2, 2), c.center());
}

TEST(DrawingKernel, IsoRectangleNormalisesCorners) {
  // The corners given are lower right and upper left, so neither is the minimum or maximum; each
  // coordinate has to be sorted on its own.
  const Rect r = Dk::construct_iso_rectangle(Dp(3, -1), Dp(-2, 4));
  EXPECT_EQ(Dp(-2, -1), r.min());
  EXPECT_EQ(Dp(3, 4), r.max());
}

struct Clip_case {
  const char* name;
  Ds s;
  int kind;  // 0 empty, 1 point, 2 segment
  // Rows of kind 1 leave b unread and rows of kind 0 leave both unread; Dp() just fills the place.
  Dp a, b;   // the point, or the segment's ends
};

TEST(DrawingKernel, ClipSegmentToRectangle) {
  const Rect r(Dp(0, 0), Dp(2, 2));
  // Expected ends run from source to target, hence the separate downwards row. For the touched
  // corner, x >= 0 needs t >= 0.5 and y <= 2 needs t <= 0.5, leaving the one point (0, 2). For the
  // missed corner the second bound becomes t <= 0, so nothing is left.
  const Clip_case cases[] = {
      {"vertical through", Ds(Dp(1, -5), Dp(1, 5)), 2, Dp(1, 0), Dp(1, 2)},
      {"vertical downwards", Ds(Dp(1, 5), Dp(1, -5)), 2, Dp(1, 2), Dp(1, 0)},
      {"horizontal through", Ds(Dp(-4, 1), Dp(4, 1)), 2, Dp(0, 1), Dp(2, 1)},
      {"diagonal through", Ds(Dp(-1, -1), Dp(3, 3)), 2, Dp(0, 0), Dp(2, 2)},
      {"one end inside", Ds(Dp(1, 1), Dp(5, 1)), 2, Dp(1, 1), Dp(2, 1)},
      {"touches a corner", Ds(Dp(-1, 1), Dp(1, 3)), 1, Dp(0, 2), Dp()},
      {"ends on the boundary", Ds(Dp(-3, 1), Dp(0, 1)), 1, Dp(0, 1), Dp()},
      {"along an edge", Ds(Dp(-1, 2), Dp(3, 2)), 2, Dp(0, 2), Dp(2, 2)},
      {"above", Ds(Dp(-1, 3), Dp(3, 3)), 0, Dp(), Dp()},
      {"left, vertical", Ds(Dp(-1, -3), Dp(-1, 3)), 0, Dp(), Dp()},
      {"misses a corner", Ds(Dp(-1, 2), Dp(1, 4)), 0, Dp(), Dp()},
      {"single point inside", Ds(Dp(1, 1), Dp(1, 1)), 1, Dp(1, 1), Dp()},
      {"single point on the boundary", Ds(Dp(2, 0.5), Dp(2, 0.5)), 1, Dp(2, 0.5), Dp()},
      {"single point outside", Ds(Dp(5, 1), Dp(5, 1)), 0, Dp(), Dp()},
  };
  for (const Clip_case& c : cases) {
    const Object o = intersection(c.s, r);
    const Dp* p = object_cast<Dp>(&o);
    const Ds* s = object_cast<Ds>(&o);
    switch (c.kind) {
      case 0:
        EXPECT_TRUE(o.is_empty()) << c.name;
        break;
      case 1:
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(nullptr, p) << c.name;
        EXPECT_EQ(c.a, *p) << c.name;
        break;
      default:
        ASSERT_NE(nullptr, s) << c.name;
        EXPECT_EQ(Ds(c.a, c.b), *s) << c.name;
    }
  }
  // The overload with the arguments swapped must find the contact too.
  EXPECT_FALSE(intersection(r, Ds(Dp(1, -5), Dp(1, 5))).is_empty());
}

TEST(DrawingKernel, PairAnswersOnlyItsKind) {
  typedef detail::Segment_2_iso_rectangle_2_pair<Dk> Pair;
  const Pair pair(Ds(Dp(1, -5), Dp(1, 5)), Rect(Dp(0, 0), Dp(2, 2)));
  // A marker outside the rectangle, so a write by the refused point query below would show.
  Dp p(7, 7);
  Ds s;
  EXPECT_EQ(Pair::SEGMENT, pair.intersection_type());
  EXPECT_FALSE(pair.intersection(p));
  EXPECT_EQ(Dp(7, 7), p);
  EXPECT_TRUE(pair.intersection(s));
  EXPECT_EQ(Pair::SEGMENT, pair.intersection_type());  // asking again changes nothing
  EXPECT_EQ(Ds(Dp(1, 0), Dp(1, 2)), s);
}

// Random segments against sampling: a sample well inside the rectangle lies on the
// clipped part, a sample well outside does not, and the clipped ends lie in the rectangle.
TEST(DrawingKernel, ClippingAgreesWithSampling) {
  std::mt19937 gen(1109);
  std::uniform_real_distribution<double> coord(-10, 10);
  const Rect r(Dp(-3, -2), Dp(4, 5));
  const double eps = 1e-9, margin = 1e-6;
  // A positive m shrinks the rectangle and a negative one grows it. Samples between the two
  // margins are not checked, since rounding could put them on either side.
  auto inside = [&](const Dp& q, double m) {
    return q.x() >= r.xmin() + m && q.x() <= r.xmax() - m && q.y() >= r.ymin() + m && q.y() <= r.ymax() - m;
  };
  for (int round = 0; round < 500; ++round) {
    const Ds seg(Dp(coord(gen), coord(gen)), Dp(coord(gen), coord(gen)));
    const Object o = intersection(seg, r);
    const Ds* clipped = object_cast<Ds>(&o);
    // With t0 > t1, an empty result fails the test as soon as one sample is well inside.
    double t0 = 1, t1 = 0;  // parameters of the clipped part along seg (empty by default)
    const double dx = seg.target().x() - seg.source().x(), dy = seg.target().y() - seg.source().y();
    auto param = [&](const Dp& q) {
      // Dividing by the larger extent keeps axis-parallel segments from dividing by zero.
      return std::abs(dx) > std::abs(dy) ? (q.x() - seg.source().x()) / dx : (q.y() - seg.source().y()) / dy;
    };
    if (clipped) {
      ASSERT_TRUE(inside(clipped->source(), -eps) && inside(clipped->target(), -eps)) << round;
      t0 = param(clipped->source());
      t1 = param(clipped->target());
      ASSERT_LE(t0, t1) << round;  // the clipped part keeps the direction
    } else if (const Dp* pt = object_cast<Dp>(&o)) {
      ASSERT_TRUE(inside(*pt, -eps)) << round;
      t0 = t1 = param(*pt);
    }
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0;
      const Dp q(seg.source().x() + dx * t, seg.source().y() + dy * t);
      if (inside(q, margin)) {
        // The range is widened by eps here and narrowed below, so samples at the clipped ends pass
        // both checks. From (-10, 0) to (10, 0) the range is 0.35 to 0.7: t = 0.5 gives x = 0,
        // inside, and t = 0.3 gives x = -4, outside.
        ASSERT_TRUE(t >= t0 - eps && t <= t1 + eps) << round << ' ' << t;
      }
      if (!inside(q, -margin)) {
        ASSERT_FALSE(t > t0 + eps && t < t1 - eps) << round << ' ' << t;
      }
    }
  }
}

}  // namespace
