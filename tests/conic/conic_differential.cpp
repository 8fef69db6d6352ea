// Random small conic arcs of every kind, made to share points and to touch on purpose: the
// construction sweep, the addition sweep and the overlay against curve-by-curve insertion, each
// result through the validity checker.
#include <support/sweep_helpers.h>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <support/conic_test_helpers.h>
#include <support/pl_helpers.h>

#include <cstdlib>
#include <random>

using namespace sweep_test;

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_conic_traits_2> Conic_arr;
using Ruvex::BigRat;
using Ruvex::conic_test::Arc;
using Ruvex::conic_test::Point;
using Ruvex::conic_test::Rpoint;
using Ruvex::test::uniform_int;

Point AP(long x, long y) { return Point(Ruvex::Expr(x), Ruvex::Expr(y)); }

// One random arc; every kind of curve the file can give, through the hub (0, 0) or the points
// (+-1, +-1), (+-2, 0) often, so that curves cross, touch and share end points.
Arc random_arc(std::mt19937& rng) {
  const int kind = uniform_int(rng, 0, 9);
  switch (kind) {
    case 0: {  // a circle through (0, 0) or (2, 0), or any
      const long cx = uniform_int(rng, -2, 2), cy = uniform_int(rng, -2, 2);
      const long hx = uniform_int(rng, 0, 1) * 2;
      long r2 = (cx - hx) * (cx - hx) + cy * cy;
      if (uniform_int(rng, 0, 3) == 0) r2 = uniform_int(rng, 1, 9);
      if (r2 == 0) r2 = 1;
      return Arc(Ruvex::conic_test::Rcircle(Rpoint(cx, cy), BigRat(r2), Ruvex::COUNTERCLOCKWISE));
    }
    case 1: {  // an axis-parallel ellipse a, b about a small centre
      const long a = uniform_int(rng, 1, 3), b = uniform_int(rng, 1, 3);
      const long x0 = uniform_int(rng, -1, 1), y0 = uniform_int(rng, -1, 1);
      return Arc(BigRat(b * b), BigRat(a * a), BigRat(0), BigRat(-2 * b * b * x0), BigRat(-2 * a * a * y0),
                 BigRat(b * b * x0 * x0 + a * a * y0 * y0 - a * a * b * b));
    }
    case 2: {  // a segment between small grid points
      const long x1 = uniform_int(rng, -3, 3), y1 = uniform_int(rng, -3, 3);
      long x2 = uniform_int(rng, -3, 3), y2 = uniform_int(rng, -3, 3);
      if (x1 == x2 && y1 == y2) x2 += 1;
      return Arc(Ruvex::conic_test::Rsegment(Rpoint(x1, y1), Rpoint(x2, y2)));
    }
    case 3: {  // a circular arc through three grid points
      return Arc(Rpoint(uniform_int(rng, -2, 2), uniform_int(rng, -2, 2)),
                 Rpoint(uniform_int(rng, -2, 2), uniform_int(rng, -2, 2)),
                 Rpoint(uniform_int(rng, -2, 2), uniform_int(rng, -2, 2)));
    }
    case 4: {  // an arc of the parabola y = k x^2 + c between two of its points, either way round
      const long k = uniform_int(rng, 0, 1) ? 1 : -1, c = uniform_int(rng, -1, 1);
      const long a = uniform_int(rng, -2, 1), b = uniform_int(rng, a + 1, 2);
      const int o = uniform_int(rng, 0, 1) ? 1 : -1;
      return Arc(BigRat(k), 0, 0, 0, -1, BigRat(c), o, AP(a, k * a * a + c), AP(b, k * b * b + c));
    }
    case 5: {  // an arc of x y = k, or of x^2 - y^2 = k, on one branch
      const long k = uniform_int(rng, 1, 2);
      const int o = uniform_int(rng, 0, 1) ? 1 : -1;
      if (uniform_int(rng, 0, 1)) {
        const long sg = uniform_int(rng, 0, 1) ? 1 : -1;
        return Arc(0, 0, 1, 0, 0, BigRat(-k), o, Point(Ruvex::Expr(sg), Ruvex::Expr(sg * k)),
                   Point(Ruvex::Expr(sg * k), Ruvex::Expr(sg)));
      }
      // x^2 - y^2 = 1 from (x, -y) to (x, y) with x^2 - y^2 = 1: (5/4, 3/4), (5/3, 4/3).
      const bool far = uniform_int(rng, 0, 1);
      const Ruvex::Expr x = far ? Ruvex::Expr(5) / Ruvex::Expr(3) : Ruvex::Expr(5) / Ruvex::Expr(4);
      const Ruvex::Expr y = far ? Ruvex::Expr(4) / Ruvex::Expr(3) : Ruvex::Expr(3) / Ruvex::Expr(4);
      const Ruvex::Expr sx = uniform_int(rng, 0, 1) ? x : -x;
      return Arc(1, -1, 0, 0, 0, -1, o, Point(sx, -y), Point(sx, y));
    }
    case 6: {  // five points in order on y = x^2 + c, or on x y = 1
      std::vector<long> xs = {-2, -1, 0, 1, 2, 3};
      xs.erase(xs.begin() + uniform_int(rng, 0, 5));
      if (uniform_int(rng, 0, 1)) {
        const long c = uniform_int(rng, -1, 0);
        return Arc(Rpoint(xs[0], xs[0] * xs[0] + c), Rpoint(xs[1], xs[1] * xs[1] + c), Rpoint(xs[2], xs[2] * xs[2] + c),
                   Rpoint(xs[3], xs[3] * xs[3] + c), Rpoint(xs[4], xs[4] * xs[4] + c));
      }
      auto h = [](long i) { return Rpoint(BigRat(i), BigRat(1, i)); };
      return Arc(h(1), h(2), h(3), h(4), h(5));
    }
    case 7: {  // a straight arc of the line pair x^2 - y^2 = 0, through its crossing or not
      const long a = uniform_int(rng, -2, 1), b = uniform_int(rng, a + 1, 2);
      const long sg = uniform_int(rng, 0, 1) ? 1 : -1;
      return Arc(1, -1, 0, 0, 0, 0, 0, AP(a, sg * a), AP(b, sg * b));
    }
    case 9: {  // an arc of x^2 + y^2 = 25 through three of its twelve integer points, in order:
      // arcs of one circle that overlap, nest, or meet end to end
      static const long pts[12][2] = {{5, 0}, {4, 3}, {3, 4}, {0, 5}, {-3, 4}, {-4, 3},
                                      {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
      const int i = uniform_int(rng, 0, 11), len = uniform_int(rng, 2, 10), mid = uniform_int(rng, 1, len - 1);
      const int sg = uniform_int(rng, 0, 1) ? 1 : -1;
      auto at = [&](int k) {
        const int j = ((i + sg * k) % 12 + 12) % 12;
        return Rpoint(pts[j][0], pts[j][1]);
      };
      return Arc(at(0), at(mid), at(len));
    }
    default: {  // a rotated ellipse x^2 + x y + y^2 = k about the origin
      const long k = uniform_int(rng, 1, 3);
      return Arc(1, 1, 1, 0, 0, BigRat(-k));
    }
  }
}

// The four strategies answer alike at every vertex, half a unit above and below it, and at random
// quarter points: locate and (but for landmarks) both vertical rays.
void expect_locators_agree(std::mt19937& rng, const std::vector<Arc>& in) {
  typedef Conic_arr::Base_arrangement_2 Base;
  Conic_arr arr;
  insert_one_by_one(arr, in);
  Base& base = arr;
  Ruvex::Arr_naive_point_location<Base> naive(base);
  Ruvex::Arr_walk_along_line_point_location<Base> walk(base);
  Ruvex::Arr_trapezoid_ric_point_location<Base> trap(base);
  Ruvex::Arr_landmarks_point_location<Base> land(base);
  const Ruvex::Expr half = Ruvex::Expr(1) / Ruvex::Expr(2);
  std::vector<Point> q;
  for (auto v = base.vertices_begin(); v != base.vertices_end(); ++v) {
    q.push_back(v->point());
    q.push_back(Point(v->point().x(), v->point().y() + half));
    q.push_back(Point(v->point().x(), v->point().y() - half));
  }
  for (int i = 0; i < 12; ++i)
    q.push_back(Point(Ruvex::Expr(uniform_int(rng, -16, 16)) / Ruvex::Expr(4),
                      Ruvex::Expr(uniform_int(rng, -16, 16)) / Ruvex::Expr(4)));
  using Ruvex::test::feature;
  using Ruvex::test::same_feature;
  for (const Point& p : q) {
    std::ostringstream os;
    os << "query " << p;
    SCOPED_TRACE(os.str());
    const Ruvex::Object loc = naive.locate(p), up = naive.ray_shoot_up(p), down = naive.ray_shoot_down(p);
    EXPECT_TRUE(same_feature<Base>(loc, walk.locate(p))) << feature<Base>(loc) << " walk " << feature<Base>(walk.locate(p));
    EXPECT_TRUE(same_feature<Base>(loc, trap.locate(p))) << feature<Base>(loc) << " trapezoid " << feature<Base>(trap.locate(p));
    EXPECT_TRUE(same_feature<Base>(loc, land.locate(p))) << feature<Base>(loc) << " landmarks " << feature<Base>(land.locate(p));
    EXPECT_TRUE(same_feature<Base>(up, walk.ray_shoot_up(p))) << "walk up";
    EXPECT_TRUE(same_feature<Base>(down, walk.ray_shoot_down(p))) << "walk down";
    EXPECT_TRUE(same_feature<Base>(up, trap.ray_shoot_up(p))) << "trapezoid up";
    EXPECT_TRUE(same_feature<Base>(down, trap.ray_shoot_down(p))) << "trapezoid down";
  }
}

std::vector<Arc> random_arcs(std::mt19937& rng, int n) {
  std::vector<Arc> out;
  while (int(out.size()) < n) {
    Arc a = random_arc(rng);
    if (a.is_valid()) out.push_back(a);
  }
  return out;
}

TEST(ConicDifferential, EveryKindOfArcAgainstIncrementalInsertion) {
  const char* env = std::getenv("RUVEX_CONIC_DIFF_ROUNDS");
  const int rounds = env ? std::atoi(env) : 60;
  const char* seed_env = std::getenv("RUVEX_CONIC_DIFF_SEED");
  std::mt19937 rng(seed_env ? unsigned(std::atoi(seed_env)) : 1807u);
  for (int round = 0; round < rounds; ++round) {
    const std::vector<Arc> in = random_arcs(rng, uniform_int(rng, 2, 5));
    std::ostringstream os;
    for (const Arc& a : in) os << a << "; ";
    SCOPED_TRACE("round " + std::to_string(round) + ": " + os.str());
    expect_sweeps_match_incremental<Conic_arr>(in, std::size_t(uniform_int(rng, 1, int(in.size()) - 1)));
    expect_locators_agree(rng, in);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace

namespace {
// Two arcs of one conic (or of one line) where one ends where the other begins.
TEST(ConicDifferential, ArcsOfOneConicMeetingEndToStart) {
  using Ruvex::conic_test::RP;
  using Ruvex::conic_test::Rsegment;
  const std::vector<std::vector<Arc>> cases = {
      {Arc(Rsegment(Rpoint(0, 0), Rpoint(1, 1))), Arc(Rsegment(Rpoint(1, 1), Rpoint(2, 2)))},
      {Arc(Rsegment(Rpoint(1, 1), Rpoint(2, 2))), Arc(Rsegment(Rpoint(0, 0), Rpoint(1, 1)))},
      {Arc(1, -1, 0, 0, 0, 0, 0, AP(1, 1), AP(2, 2)), Arc(1, -1, 0, 0, 0, 0, 0, AP(-1, -1), AP(1, 1))},
      {Arc(RP("1", "0"), RP("3/5", "4/5"), RP("0", "1")), Arc(RP("0", "1"), RP("-3/5", "4/5"), RP("-1", "0"))},
      {Arc(RP("0", "1"), RP("-3/5", "4/5"), RP("-1", "0")), Arc(RP("1", "0"), RP("3/5", "4/5"), RP("0", "1"))},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    for (const Arc& a : cases[i]) ASSERT_TRUE(a.is_valid());
    // The traits give the common point, with multiplicity 0, in either order.
    Ruvex::conic_test::Traits tr;
    const Ruvex::conic_test::Xarc a = Ruvex::conic_test::one(tr, cases[i][0]), b = Ruvex::conic_test::one(tr, cases[i][1]);
    for (int k = 0; k < 2; ++k) {
      std::vector<Ruvex::Object> out;
      tr.intersect(k ? b : a, k ? a : b, std::back_inserter(out));
      ASSERT_EQ(1u, out.size());
      const Ruvex::conic_test::Ipoint* ip = Ruvex::object_cast<Ruvex::conic_test::Ipoint>(&out[0]);
      ASSERT_NE(nullptr, ip);
      EXPECT_EQ(0u, ip->second);
      EXPECT_TRUE(ip->first == a.left() || ip->first == a.right());
    }
    Conic_arr inc;
    insert_one_by_one(inc, cases[i]);
    EXPECT_EQ(3u, inc.number_of_vertices());
    expect_sweeps_match_incremental<Conic_arr>(cases[i], 1);
  }
}
}  // namespace

namespace {
// Valid five-point arcs on the two hyperbolas of inputs the sweep once got wrong (the five points
// given there make no valid arc: one lies on the other branch, or the middle points are not between
// the ends): with a circle, every intersection lies on both pieces, every vertex in a piece's x-range
// compares without error, and the sweeps match curve-by-curve insertion (one vertex at the
// hyperbola's vertical tangency point (2, 1)).
TEST(ConicDifferential, FivePointArcsOfHyperbolasWithACircle) {
  using Ruvex::conic_test::Xarc;
  const std::vector<std::vector<Arc>> cases = {
      {Arc(1, 1, 0, 2, 0, -2), Arc(Rpoint(5, 0), Rpoint(1, 0), Rpoint(2, 2), Rpoint(1, 2), Rpoint(BigRat(2), BigRat(-297, 23)))},
      {Arc(1, 1, 0, 0, 0, -4), Arc(Rpoint(0, 0), Rpoint(1, 5), Rpoint(2, 1), Rpoint(1, 0), Rpoint(0, 8))},
      {Arc(Ruvex::conic_test::Rcircle(Rpoint(0, 0), BigRat(1), Ruvex::COUNTERCLOCKWISE)),
       Arc(Rpoint(5, 0), Rpoint(1, 0), Rpoint(2, 2), Rpoint(1, 2), Rpoint(BigRat(2), BigRat(-297, 23)))},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    for (const Arc& a : cases[i]) ASSERT_TRUE(a.is_valid());
    Ruvex::conic_test::Traits tr;
    std::vector<Xarc> pieces;
    for (const Arc& a : cases[i])
      for (const Xarc& x : Ruvex::conic_test::cut(tr, a)) pieces.push_back(x);
    for (const Xarc& a : pieces)
      for (const Xarc& b : pieces) {
        std::vector<Ruvex::Object> out;
        tr.intersect(a, b, std::back_inserter(out));
        for (const Ruvex::Object& o : out)
          if (const Ruvex::conic_test::Ipoint* ip = Ruvex::object_cast<Ruvex::conic_test::Ipoint>(&o)) {
            EXPECT_TRUE(a.contains_point(ip->first));
            EXPECT_TRUE(b.contains_point(ip->first));
          }
      }
    Conic_arr inc;
    insert_one_by_one(inc, cases[i]);
    const Conic_arr::Base_arrangement_2& base = inc;
    for (auto v = base.vertices_begin(); v != base.vertices_end(); ++v)
      for (const Xarc& a : pieces)
        if (tr.compare_x(v->point(), a.left()) != Ruvex::SMALLER && tr.compare_x(v->point(), a.right()) != Ruvex::LARGER) {
          EXPECT_NO_THROW(tr.compare_y_at_x(v->point(), a));
        }
    expect_sweeps_match_incremental<Conic_arr>(cases[i], 1);
  }
  Conic_arr arr;
  arr.insert(cases[1].begin(), cases[1].end());
  std::size_t at_tangency = 0;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) at_tangency += v->point() == AP(2, 1);
  EXPECT_EQ(1u, at_tangency);
}
}  // namespace

// A vertical segment through two vertices of an ellipse, inside a larger ellipse: the walk's rays
// from points on the vertical edge, and from its top vertex, end where naive location ends.
TEST(ConicDifferential, WalkRaysAlongAVerticalEdgeBetweenEllipses) {
  std::mt19937 rng(5);
  expect_locators_agree(rng, {Arc(Ruvex::conic_test::Rsegment(Rpoint(-1, -2), Rpoint(-1, 1))), Arc(1, 1, 1, 0, 0, BigRat(-3)),
                              Arc(1, 1, 1, 0, 0, BigRat(-1))});
}
