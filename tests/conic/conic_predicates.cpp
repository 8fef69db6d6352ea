// X-monotone cutting, predicates, intersections, split and merge of conic arcs.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <list>
#include <random>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;

namespace {
using namespace conic_test;

std::vector<Object> meet(const Traits& tr, const Xarc& a, const Xarc& b) {
  std::vector<Object> out;
  tr.intersect(a, b, std::back_inserter(out));
  return out;
}

// Upper (ccw from right to left) and lower halves of the circle with centre (cx, 0), radius r.
Arc upper_half(int cx, int r) {
  return Arc(1, 1, 0, -2 * cx, 0, cx * cx - r * r, 1, Point(Expr(cx + r), Expr(0)), Point(Expr(cx - r), Expr(0)));
}
}  // namespace

TEST(ConicXMonotone, IdsAndFullCircle) {
  Traits tr;
  const unsigned before = detail::conic_id_counter;
  std::vector<Xarc> c = cut(tr, circle(0, 0, 1));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(detail::conic_id_counter, before + 1);
  EXPECT_EQ(c[0].conic_id(), before + 1);
  EXPECT_EQ(c[1].conic_id(), before + 1);
  EXPECT_EQ(c[0].source(), P("-1", "0"));
  EXPECT_EQ(c[0].target(), P("1", "0"));
  EXPECT_TRUE(c[0].is_facing_up());  // clockwise from the leftmost point: over the top
  EXPECT_TRUE(c[1].is_facing_down());
  EXPECT_EQ(c[0].orientation(), -1);
  for (const Xarc& x : c) {
    EXPECT_EQ(x.source().generating_conics().size(), 1u);
    EXPECT_EQ(x.target().generating_conics().size(), 1u);
  }
  cut(tr, Arc(Rsegment(RP("0", "0"), RP("1", "1"))));
  EXPECT_EQ(detail::conic_id_counter, before + 2);
}

TEST(ConicXMonotone, FlagsOfSegmentsAndArcs) {
  Traits tr;
  Xarc v = one(tr, Arc(Rsegment(RP("0", "1"), RP("0", "0"))));
  EXPECT_TRUE(v.is_vertical());
  EXPECT_FALSE(v.is_directed_right());
  EXPECT_TRUE(v.info() & Xarc::DEGREE_1);
  Xarc d = one(tr, Arc(Rsegment(RP("0", "0"), RP("1", "-1"))));
  EXPECT_FALSE(d.is_vertical());
  EXPECT_TRUE(d.is_directed_right());
  const Arc dot_arc(Rsegment(RP("1", "1"), RP("1", "1")));
  Xarc dot(dot_arc, 0);
  EXPECT_FALSE(dot.is_directed_right());
  // Cut, an arc of zero length is its point (an edge of zero length would corrupt an arrangement).
  Object o;
  tr.make_x_monotone(dot_arc, o);
  ASSERT_NE(object_cast<Point>(&o), nullptr);
  EXPECT_EQ(object_cast<Point>(o), P("1", "1"));

  Xarc up = one(tr, upper_half(0, 1));
  EXPECT_EQ(up.info(), 0xA1);

  Xarc s(P("0", "0"), P("0", "1"));
  EXPECT_EQ(s.info(), 0x21D);
  EXPECT_EQ(Xarc(P("1", "1"), P("1", "1")).info(), 0);
}

// Ellipses without extent pass the full-conic constructor; cut, they are a point or nothing.
TEST(ConicXMonotone, FullConicsWithoutExtent) {
  Traits tr;
  const Arc dot(1, 1, 0, -2, -2, 2);  // (x - 1)^2 + (y - 1)^2 = 0
  ASSERT_TRUE(dot.is_valid());
  std::vector<Object> out;
  tr.make_x_monotone(dot, std::back_inserter(out));
  ASSERT_EQ(out.size(), 1u);
  ASSERT_NE(object_cast<Point>(&out[0]), nullptr);
  EXPECT_EQ(object_cast<Point>(out[0]), P("1", "1"));
  const Arc empty(1, 1, 0, 0, 0, 1);
  ASSERT_TRUE(empty.is_valid());
  out.clear();
  tr.make_x_monotone(empty, std::back_inserter(out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(empty.bbox(), Bbox_2(0, 0, 0, 0));
}

TEST(ConicXMonotone, ThreePiecesInMeetingOrder) {
  Traits tr;
  Arc a(1, 1, 0, 0, 0, -1, 1, P("0", "1"), P("0.6", "0.8"));
  ASSERT_TRUE(a.is_valid());
  std::vector<Xarc> c = cut(tr, a);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].source(), P("0", "1"));
  EXPECT_EQ(c[0].target(), P("-1", "0"));
  EXPECT_EQ(c[1].target(), P("1", "0"));
  EXPECT_EQ(c[2].target(), P("0.6", "0.8"));
  // Clockwise the other way round.
  Arc b(1, 1, 0, 0, 0, -1, -1, P("0", "1"), P("-0.6", "0.8"));
  c = cut(tr, b);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].target(), P("1", "0"));
  EXPECT_EQ(c[1].target(), P("-1", "0"));
}

TEST(ConicPredicates, CompareYAtX) {
  Traits tr;
  Xarc v = one(tr, Arc(Rsegment(RP("0", "0"), RP("0", "2"))));
  EXPECT_EQ(tr.compare_y_at_x(P("0", "1"), v), EQUAL);
  EXPECT_EQ(tr.compare_y_at_x(P("0", "0"), v), EQUAL);
  EXPECT_EQ(tr.compare_y_at_x(P("0", "3"), v), LARGER);
  EXPECT_EQ(tr.compare_y_at_x(P("0", "-1"), v), SMALLER);

  std::vector<Xarc> c = cut(tr, circle(0, 0, 1));
  const Xarc& up = c[0];
  Point on = P("0.6", "0.8");
  EXPECT_EQ(tr.compare_y_at_x(on, up), EQUAL);
  EXPECT_EQ(on.generating_conics().size(), 1u);
  EXPECT_EQ(tr.compare_y_at_x(on, up), EQUAL);
  EXPECT_EQ(on.generating_conics().size(), 1u);
  EXPECT_EQ(tr.compare_y_at_x(P("0.6", "-0.8"), up), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x(P("-1", "5"), up), LARGER);
  EXPECT_EQ(tr.compare_y_at_x(P("0", "0"), up), SMALLER);
}

TEST(ConicPredicates, CompareAtCommonEndpointTable) {
  Traits tr;
  std::vector<Xarc> unit = cut(tr, circle(0, 0, 1));
  std::vector<Xarc> big = cut(tr, Arc(1, 1, 0, -2, 0, -3));  // centre (1, 0), radius 2
  const Point m1 = P("-1", "0"), p1 = P("1", "0");
  EXPECT_EQ(tr.compare_y_at_x_right(unit[0], unit[1], m1), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_left(unit[0], unit[1], p1), LARGER);
  Xarc chord = one(tr, Arc(Rsegment(RP("-1", "0"), RP("0", "1"))));
  EXPECT_EQ(tr.compare_y_at_x_right(unit[0], chord, m1), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(unit[0], big[0], m1), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_right(unit[1], big[1], m1), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(unit[0], big[1], m1), LARGER);

  // At the origin: y = x^2, y = x, y = 2x^2, x^2/2 + xy - y = 0 and y = x^2/2.
  Xarc par = one(tr, Arc(1, 0, 0, 0, -1, 0, 1, P("-1/2", "1/4"), P("1/2", "1/4")));
  Traits::Point_2 o = P("0", "0");
  std::vector<Xarc> par_parts;
  Xarc pl, pr;
  tr.split(par, o, pl, pr);
  Xarc line_l = one(tr, Arc(Rsegment(RP("-1/2", "-1/2"), RP("0", "0"))));
  Xarc line_r = one(tr, Arc(Rsegment(RP("0", "0"), RP("1/2", "1/2"))));
  EXPECT_EQ(tr.compare_y_at_x_right(pr, line_r, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(pl, line_l, o), LARGER);
  Xarc par2 = one(tr, Arc(2, 0, 0, 0, -1, 0, 1, P("-1/4", "1/8"), P("1/4", "1/8")));
  Xarc q2l, q2r;
  tr.split(par2, o, q2l, q2r);
  EXPECT_EQ(tr.compare_y_at_x_right(pr, q2r, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(pl, q2l, o), SMALLER);
  // x^2/2 + xy - y = 0 through (1/4, y): y = (1/32) / (3/4) = 1/24; through (-1/4): y = (1/32)/(5/4) = 1/40.
  Xarc cub = one(tr, Arc(1, 0, 2, 0, -2, 0, -1, P("-1/4", "1/40"), P("1/4", "1/24")));
  Xarc half = one(tr, Arc(1, 0, 0, 0, -2, 0, 1, P("-1/4", "1/32"), P("1/4", "1/32")));
  Xarc cl, cr, hl, hr;
  tr.split(cub, o, cl, cr);
  tr.split(half, o, hl, hr);
  EXPECT_EQ(tr.compare_y_at_x_right(cr, hr, o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_left(cl, hl, o), SMALLER);

  Xarc vseg = one(tr, Arc(Rsegment(RP("0", "0"), RP("0", "1"))));
  EXPECT_EQ(tr.compare_y_at_x_right(vseg, line_r, o), LARGER);
  EXPECT_EQ(tr.compare_y_at_x_right(line_r, vseg, o), SMALLER);
  Xarc vseg2 = one(tr, Arc(Rsegment(RP("0", "-1"), RP("0", "0"))));
  EXPECT_EQ(tr.compare_y_at_x_left(vseg2, line_l, o), SMALLER);
  EXPECT_EQ(tr.compare_y_at_x_left(vseg2, vseg2, o), EQUAL);
}

TEST(ConicPredicates, SameConicAndEquality) {
  Traits tr;
  std::vector<Xarc> a = cut(tr, circle(0, 0, 1));
  std::vector<Xarc> b = cut(tr, circle(0, 0, 1));
  EXPECT_NE(a[0].conic_id(), b[0].conic_id());
  EXPECT_TRUE(a[0].has_same_supporting_conic(b[1]));
  Xarc ccw = one(tr, upper_half(0, 1));  // stored negated
  EXPECT_TRUE(ccw.has_same_supporting_conic(a[0]));
  EXPECT_TRUE(ccw.equals(a[0]));  // same half, opposite orientation and direction
  EXPECT_FALSE(ccw.equals(a[1]));
  Xarc s1 = one(tr, Arc(Rsegment(RP("0", "0"), RP("1", "1"))));
  Xarc s2 = one(tr, Arc(Rsegment(RP("3", "3"), RP("2", "2"))));
  EXPECT_TRUE(s1.has_same_supporting_conic(s2));
  EXPECT_FALSE(s1.has_same_supporting_conic(ccw));
}

TEST(ConicIntersections, DegenerateTable) {
  Traits tr;
  std::vector<Xarc> u = cut(tr, circle(0, 0, 1));
  // Halves of one circle: the two common endpoints, multiplicity 0.
  std::vector<Object> r = meet(tr, u[0], u[1]);
  ASSERT_EQ(r.size(), 2u);
  for (const Object& o : r) {
    const Ipoint* ip = object_cast<Ipoint>(&o);
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->second, 0u);
  }
  // Tangent circles: one point of multiplicity 2.
  std::vector<Xarc> t = cut(tr, Arc(Rcircle(RP("2", "0"), Q("1"))));
  r = meet(tr, u[0], t[0]);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).first, P("1", "0"));
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 2u);
  // Internally tangent circles at a vertical tangency: also 2.
  std::vector<Xarc> in = cut(tr, Arc(Rcircle(RP("1/2", "0"), Q("1/4"))));
  r = meet(tr, u[1], in[1]);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 2u);
  // Crossing circles: two points, multiplicity 1 (one on each half).
  std::vector<Xarc> x = cut(tr, Arc(Rcircle(RP("1", "0"), Q("1"))));
  r = meet(tr, u[0], x[0]);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).first, Point(Expr(1) / Expr(2), sqrt(Expr(3)) / Expr(2)));
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 1u);
  // A circle and a line through its centre.
  Xarc diam = one(tr, Arc(Rsegment(RP("-2", "-2"), RP("2", "2"))));
  std::size_t n = meet(tr, u[0], diam).size() + meet(tr, diam, u[1]).size();
  EXPECT_EQ(n, 2u);
  r = meet(tr, u[0], diam);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).first, Point(sqrt(Expr(2)) / Expr(2), sqrt(Expr(2)) / Expr(2)));
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 1u);
  // Pieces of one conic meeting end to end give nothing.
  Xarc l, rr;
  tr.split(u[0], P("0", "1"), l, rr);
  EXPECT_TRUE(meet(tr, l, rr).empty());
  // Overlaps: an arc and a sub-arc, and the same circle inserted twice.
  r = meet(tr, u[0], l);
  ASSERT_EQ(r.size(), 1u);
  ASSERT_NE(object_cast<Xarc>(&r[0]), nullptr);
  EXPECT_TRUE(object_cast<Xarc>(r[0]).equals(l));
  std::vector<Xarc> again = cut(tr, circle(0, 0, 1));
  r = meet(tr, again[0], rr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(object_cast<Xarc>(r[0]).equals(rr));
  Xarc ccw = one(tr, upper_half(0, 1));
  r = meet(tr, u[0], ccw);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(object_cast<Xarc>(&r[0]), nullptr);
  // Partial overlap of two sub-arcs.
  Xarc a1, a2, b1, b2;
  tr.split(u[0], P("-0.6", "0.8"), a1, a2);  // a2: (-0.6,0.8) -> (1,0)
  tr.split(u[0], P("0.6", "0.8"), b1, b2);   // b1: (-1,0) -> (0.6,0.8)
  r = meet(tr, a2, b1);
  ASSERT_EQ(r.size(), 1u);
  const Xarc& ov = object_cast<Xarc>(r[0]);
  EXPECT_EQ(ov.left(), P("-0.6", "0.8"));
  EXPECT_EQ(ov.right(), P("0.6", "0.8"));
}

TEST(ConicIntersections, CacheAndSingleObjectOutput) {
  Traits tr;
  std::vector<Xarc> u = cut(tr, circle(0, 0, 1));
  std::vector<Xarc> x = cut(tr, Arc(Rcircle(RP("1", "0"), Q("1"))));
  EXPECT_TRUE(tr.intersection_map().empty());
  meet(tr, u[0], x[0]);
  ASSERT_EQ(tr.intersection_map().size(), 1u);
  EXPECT_EQ(tr.intersection_map().begin()->second.size(), 2u);
  meet(tr, x[1], u[1]);
  EXPECT_EQ(tr.intersection_map().size(), 1u);
  Traits other;
  EXPECT_TRUE(other.intersection_map().empty());
  // A line crossing the upper half twice: the single-Object form keeps the second point.
  Xarc h = one(tr, Arc(Rsegment(RP("-2", "1/2"), RP("2", "1/2"))));
  Object last;
  tr.intersect(u[0], h, last);
  ASSERT_NE(object_cast<Ipoint>(&last), nullptr);
  EXPECT_EQ(compare(object_cast<Ipoint>(last).first.x(), Expr(0)), LARGER);
}

// A point reached again, from another pair of conics or as an arc's end point, comes out with the
// numbers it already has.
TEST(ConicIntersections, PointsMetAgainShareTheirNumbers) {
  Traits tr;
  // Three circles through (-sqrt 2, 1) and (sqrt 2, 1): x^2 + y^2 = 3, x^2 + y^2 + 2y = 5,
  // x^2 + y^2 - 4y = -1; the point lies on the upper halves of the first two, the lower half of
  // the third.
  std::vector<Xarc> c1 = cut(tr, Arc(1, 1, 0, 0, 0, -3)), c2 = cut(tr, Arc(1, 1, 0, 0, 2, -5)),
                    c3 = cut(tr, Arc(1, 1, 0, 0, -4, 1));
  auto upper = [](const std::vector<Xarc>& c) { return c[0].is_facing_up() ? c[0] : c[1]; };
  auto lower = [](const std::vector<Xarc>& c) { return c[0].is_facing_up() ? c[1] : c[0]; };
  const Point right_point(sqrt(Expr(2)), Expr(1));
  auto right_of = [&](const Xarc& a, const Xarc& b) {
    std::vector<Object> res;
    tr.intersect(a, b, std::back_inserter(res));
    EXPECT_EQ(res.size(), 2u);
    for (const Object& o : res)
      if (object_cast<Ipoint>(o).first == right_point) return object_cast<Ipoint>(o).first;
    ADD_FAILURE();
    return Point();
  };
  const Point p12 = right_of(upper(c1), upper(c2)), p13 = right_of(upper(c1), lower(c3)),
              p23 = right_of(upper(c2), lower(c3));
  EXPECT_TRUE(p12.identical(p13));
  EXPECT_TRUE(p12.identical(p23));
  // The x-axis through the end points (+-sqrt 2, 0) of the halves of x^2 + y^2 = 2.
  std::vector<Xarc> c = cut(tr, Arc(1, 1, 0, 0, 0, -2));
  const Xarc axis = one(tr, Arc(Rsegment(RP("-3", "0"), RP("3", "0"))));
  std::vector<Object> res;
  tr.intersect(c[0], axis, std::back_inserter(res));
  ASSERT_EQ(res.size(), 2u);
  for (const Object& o : res) {
    const Point& p = object_cast<Ipoint>(o).first;
    EXPECT_TRUE(p.identical(c[0].left()) || p.identical(c[0].right()));
    EXPECT_TRUE(p.is_generating_conic(c[0].conic_id()) && p.is_generating_conic(axis.conic_id()));
  }
}

// The points built on both conics (x from the resultant, y from x) against the candidate pairs of
// two resultants proved by exact evaluation, with multiplicities from the derivatives, over random
// small conics: many share points, touch, are symmetric alike or have equal quadratic parts.
TEST(ConicIntersections, BuiltPointsMatchProvedPairs) {
  std::mt19937 rng(20261226);
  std::uniform_int_distribution<int> q(-2, 2);
  typedef std::array<int, 6> C;
  auto random_conic = [&]() {
    C c;
    for (int& x : c) x = q(rng);
    if (rng() % 3 == 0) c[0] = c[1], c[2] = 0;  // a circle, or nothing
    if (rng() % 4 == 0) c[2] = 0, c[3] = 0;     // symmetric about the y-axis
    return c;
  };
  // a + L M for two random lines: L = M touches a wherever L meets it.
  auto through_lines = [&](const C& a, bool square) {
    const int l[3] = {q(rng), q(rng), q(rng)};
    int m[3] = {q(rng), q(rng), q(rng)};
    if (square) m[0] = l[0], m[1] = l[1], m[2] = l[2];
    return C{a[0] + l[0] * m[0], a[1] + l[1] * m[1], a[2] + l[0] * m[1] + l[1] * m[0],
             a[3] + l[0] * m[2] + l[2] * m[0], a[4] + l[1] * m[2] + l[2] * m[1], a[5] + l[2] * m[2]};
  };
  auto usable = [](const C& c) {
    return !Conic_2(c[0], c[1], c[2], c[3], c[4], c[5]).is_degenerate() && (c[0] != 0 || c[1] != 0 || c[2] != 0);
  };
  // The end points do not matter here: only the coefficients and the degree are read.
  auto xarc = [](const C& c, unsigned id) {
    return Xarc(Arc(c[0], c[1], c[2], c[3], c[4], c[5], 1, P("0", "0"), P("1", "0")), id);
  };
  int pairs = 0, points = 0, touching = 0;
  while (pairs < 200) {
    const C ca = random_conic();
    const int kind = static_cast<int>(rng() % 3);
    const C cb = kind == 2 ? random_conic() : through_lines(ca, kind == 0);
    if (!usable(ca) || !usable(cb)) continue;
    const Xarc a = xarc(ca, 1), b = xarc(cb, 2);
    if (a.has_same_supporting_conic(b)) continue;
    ++pairs;
    Xarc::Intersection_point_list built;
    a._intersect_supporting_conics(b, built);
    std::vector<Expr> xs, ys;
    Xarc::_resultant_roots(a.r(), a.s(), a.t(), a.u(), a.v(), a.w(), 2, b.r(), b.s(), b.t(), b.u(), b.v(), b.w(), 2, xs);
    Xarc::_resultant_roots(a.s(), a.r(), a.t(), a.v(), a.u(), a.w(), 2, b.s(), b.r(), b.t(), b.v(), b.u(), b.w(), 2, ys);
    std::vector<std::pair<Point, unsigned>> proved;
    for (const Expr& x : xs)
      for (const Expr& y : ys)
        if (a._is_on_supporting_conic(x, y) && b._is_on_supporting_conic(x, y))
          proved.push_back({Point(x, y), a._intersection_multiplicity(b, Point(x, y))});
    SCOPED_TRACE(testing::Message() << a.r() << " " << a.s() << " " << a.t() << " " << a.u() << " " << a.v() << " "
                                    << a.w() << " / " << b.r() << " " << b.s() << " " << b.t() << " " << b.u() << " "
                                    << b.v() << " " << b.w());
    ASSERT_EQ(built.size(), proved.size());
    std::size_t i = 0;
    for (const Ipoint& ip : built) {
      EXPECT_EQ(ip.first, proved[i].first);
      EXPECT_EQ(ip.second, proved[i].second);
      EXPECT_TRUE(a._is_on_supporting_conic(ip.first.x(), ip.first.y()));
      EXPECT_TRUE(b._is_on_supporting_conic(ip.first.x(), ip.first.y()));
      touching += ip.second > 1;
      ++i;
    }
    points += static_cast<int>(built.size());
  }
  // The generator meets its purpose: many points, and tangencies among them.
  EXPECT_GT(points, 200);
  EXPECT_GT(touching, 30);
}

TEST(ConicIntersections, SpecialSegments) {
  Traits tr;
  std::vector<Xarc> u = cut(tr, circle(0, 0, 1));
  Xarc s = tr.construct_segment(P("-2", "0"), Point(Expr(2), sqrt(Expr(2))));
  std::size_t n = meet(tr, u[0], s).size() + meet(tr, s, u[1]).size();
  EXPECT_EQ(n, 2u);
  // A special segment tangent to the circle at its top: multiplicity 2.
  Xarc top = tr.construct_segment(Point(-sqrt(Expr(2)), Expr(1)), Point(sqrt(Expr(2)), Expr(1)));
  std::vector<Object> r = meet(tr, u[0], top);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 2u);
  // A line parallel to a parabola's axis crosses it once, transversally.
  Xarc par = one(tr, Arc(1, 0, 0, 0, -1, 0, 1, P("-2", "4"), P("2", "4")));
  Xarc vert = tr.construct_segment(Point(sqrt(Expr(2)) / Expr(2), Expr(-1)), Point(sqrt(Expr(2)) / Expr(2), Expr(5)));
  r = meet(tr, par, vert);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).second, 1u);
  // Special segments carry id 0 and are never cached.
  EXPECT_TRUE(tr.intersection_map().empty());
  Xarc p1 = tr.construct_segment(P("0", "0"), P("1", "1"));
  Xarc p2 = tr.construct_segment(P("0", "1"), P("1", "2"));
  EXPECT_TRUE(meet(tr, p1, p2).empty());
  // Collinear special segments lie on one line, so their common part is found as an overlap.
  Xarc p3 = tr.construct_segment(P("2", "2"), P("1/2", "1/2"));
  r = meet(tr, p1, p3);
  ASSERT_EQ(r.size(), 1u);
  ASSERT_NE(object_cast<Xarc>(&r[0]), nullptr);
  EXPECT_EQ(object_cast<Xarc>(r[0]).left(), P("1/2", "1/2"));
  EXPECT_EQ(object_cast<Xarc>(r[0]).right(), P("1", "1"));
  Xarc cr = tr.construct_segment(P("0", "1"), P("1", "0"));
  r = meet(tr, p1, cr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(object_cast<Ipoint>(r[0]).first, P("0.5", "0.5"));
}

// The x-coordinates of a curve (algebraic coefficients r s t u v w, degree 1 or 2) on a line
// a x + b y + c = 0, ascending: checked against the points themselves on both curves.
TEST(ConicIntersections, ResultantRootsWithLine) {
  const Expr s2 = sqrt(Expr(2));
  struct Case {
    Expr r, s, t, u, v, w;
    int deg;
    Expr a, b, c;
    std::vector<Expr> xs;
  } cases[] = {
      // x^2 + y^2 = 25 and y = x: x = -5/sqrt(2), 5/sqrt(2).
      {1, 1, 0, 0, 0, -25, 2, 1, -1, 0, {-Expr(5) / s2, Expr(5) / s2}},
      // the same circle and the vertical line x = 3: one x.
      {1, 1, 0, 0, 0, -25, 2, 1, 0, -3, {3}},
      // the circle and the tangent y = 5: one double root, x = 0.
      {1, 1, 0, 0, 0, -25, 2, 0, 1, -5, {0}},
      // the circle and a line that misses it.
      {1, 1, 0, 0, 0, -25, 2, 0, 1, -6, {}},
      // the parabola y = x^2 and the line y = sqrt(2) x (algebraic coefficients).
      {1, 0, 0, 0, -1, 0, 2, s2, -1, 0, {0, s2}},
      // the line x + y = 2 (degree 1: u x + v y + w) and the line x - y = 0.
      {0, 0, 0, 1, 1, -2, 1, 1, -1, 0, {1}},
      // two parallel lines: none.
      {0, 0, 0, 1, 1, -2, 1, 2, 2, 1, {}},
  };
  for (const Case& k : cases) {
    std::vector<Expr> xs{Expr(7)};  // written after what is there
    const int n = Xarc::_resultant_roots_with_line(k.r, k.s, k.t, k.u, k.v, k.w, k.deg, k.a, k.b, k.c, xs);
    ASSERT_EQ(n, static_cast<int>(k.xs.size()));
    ASSERT_EQ(xs.size(), k.xs.size() + 1);
    EXPECT_EQ(xs[0], Expr(7));
    for (std::size_t i = 0; i < k.xs.size(); ++i) EXPECT_EQ(xs[i + 1], k.xs[i]) << i;
    for (std::size_t i = 2; i < xs.size(); ++i) EXPECT_EQ(compare(xs[i - 1], xs[i]), SMALLER);
  }
}

TEST(ConicTraits, SplitAndMerge) {
  Traits tr;
  Xarc up = one(tr, upper_half(0, 1));
  Point top = P("0", "1");
  top.set_generating_conic(up.conic_id());
  Xarc c1, c2;
  tr.split(up, top, c1, c2);
  EXPECT_EQ(c1.source(), top);
  EXPECT_EQ(c1.target(), P("-1", "0"));
  EXPECT_EQ(c2.source(), P("1", "0"));
  EXPECT_EQ(c2.target(), top);
  EXPECT_EQ(c1.source().generating_conics().size(), 1u);
  EXPECT_EQ(c1.info(), up.info());
  // A split point that does not know the conic yet: both new endpoints learn it, the point does not.
  Point fresh = P("0.6", "0.8");
  Xarc d1, d2;
  tr.split(up, fresh, d1, d2);
  EXPECT_TRUE(fresh.generating_conics().empty());
  EXPECT_EQ(d1.source().generating_conics().size(), 1u);
  EXPECT_EQ(d2.target().generating_conics().size(), 1u);
  Xarc m;
  ASSERT_TRUE(tr.are_mergeable(c1, c2));
  tr.merge(c1, c2, m);
  EXPECT_TRUE(m.equals(up));
  EXPECT_EQ(m.source(), P("1", "0"));
  tr.merge(c2, c1, m);
  EXPECT_EQ(m.source(), P("1", "0"));
  EXPECT_EQ(m.target(), P("-1", "0"));
  std::vector<Xarc> halves = cut(tr, circle(0, 0, 1));
  EXPECT_FALSE(tr.are_mergeable(halves[0], halves[1]));
  std::vector<Xarc> other = cut(tr, Arc(Rcircle(RP("2", "0"), Q("1"))));
  EXPECT_FALSE(tr.are_mergeable(halves[0], other[0]));
  Xarc sa = one(tr, Arc(Rsegment(RP("0", "0"), RP("1", "1"))));
  Xarc sb = one(tr, Arc(Rsegment(RP("2", "2"), RP("1", "1"))));
  ASSERT_TRUE(tr.are_mergeable(sa, sb));
  tr.merge(sa, sb, m);
  EXPECT_TRUE(m.is_directed_right());
  EXPECT_EQ(m.right(), P("2", "2"));
}

TEST(ConicSampling, PointsLeftToRight) {
  Traits tr;
  Xarc s = one(tr, Arc(Rsegment(RP("0", "0"), RP("3", "1"))));
  std::pair<double, double> buf[101];
  EXPECT_EQ(s.sample_points(100, buf) - buf, 2);
  Xarc up = one(tr, upper_half(0, 1));
  ASSERT_EQ(up.sample_points(4, buf) - buf, 5);
  EXPECT_EQ(buf[0], std::make_pair(-1.0, 0.0));
  EXPECT_NEAR(buf[1].second, 0.8660254, 1e-6);
  EXPECT_DOUBLE_EQ(buf[2].second, 1.0);
  EXPECT_EQ(buf[4], std::make_pair(1.0, 0.0));
  std::vector<Xarc> c = cut(tr, Arc(Rcircle(RP("0", "0"), Q("2"))));
  std::pair<double, double>* e = c[1].sample_points(50, buf);
  for (std::pair<double, double>* p = buf; p != e; ++p) EXPECT_FALSE(std::isnan(p->second));
}
