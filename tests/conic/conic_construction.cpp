// Classification, number traits, points and construction of conic arcs.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;

namespace {
using namespace conic_test;

// Gives the six coefficients in the order r, s, t, u, v, w, so one comparison covers the whole
// equation r*x^2 + s*y^2 + t*xy + u*x + v*y + w = 0. They pass through double to int, which suits
// only small values like the ones used here.
std::vector<int> coeffs(const Arc& a) {
  auto i = [](const BigInt& b) { return static_cast<int>(to_double(Expr(b))); };
  return {i(a.r()), i(a.s()), i(a.t()), i(a.u()), i(a.v()), i(a.w())};
}
}  // namespace

TEST(ConicClassification, Table) {
  struct Case {
    int r, s, t, u, v, w;
    // The type agrees with the sign of 4rs - t^2: x^2 + y^2 - 1 gives 4 and type 1, x^2 - y^2 - 1
    // gives -4 and type -1, and a parabola or a line gives 0.
    int type, orientation;
    // The flags overlap. A conic without real points, such as x^2 + y^2 + 1 = 0, is also
    // degenerate, while x^2 + y^2 = 0 is degenerate but not empty, since it holds the origin. Only
    // the all-zero row is trivial, and it is not empty because every point satisfies it.
    bool empty, degenerate, trivial;
  } cases[] = {
      {1, 1, 0, 0, 0, -1, 1, -1, false, false, false},  {1, 1, 0, 0, 0, 1, 1, 1, true, true, false},
      {1, 1, 0, 0, 0, 0, 1, -1, false, true, false},    {1, -1, 0, 0, 0, -1, -1, 1, false, false, false},
      {1, -1, 0, 0, 0, 0, -1, 0, false, true, false},   {-1, 0, 0, 0, 1, 0, 0, -1, false, false, false},
      {1, 0, 0, 0, 0, -1, 0, 0, false, true, false},    {1, 0, 0, 0, 0, 1, 0, 1, true, true, false},
      {1, 0, 0, 0, 0, 0, 0, 1, false, true, false},     {0, 0, 0, 2, 3, -1, 0, 0, false, true, false},
      {0, 0, 0, 0, 0, 0, 0, 1, false, true, true},
  };
  for (const Case& c : cases) {
    Conic_2 k(c.r, c.s, c.t, c.u, c.v, c.w);
    SCOPED_TRACE(testing::Message() << c.r << " " << c.s << " " << c.t << " " << c.u << " " << c.v << " " << c.w);
    EXPECT_EQ(k.type(), c.type);
    EXPECT_EQ(k.orientation(), c.orientation);
    EXPECT_EQ(k.is_empty(), c.empty);
    EXPECT_EQ(k.is_degenerate(), c.degenerate);
    EXPECT_EQ(k.is_trivial(), c.trivial);
  }
}

TEST(ConicClassification, FivePointsOfTheUnitCircle) {
  Conic_2 c;
  // Five points fix the conic only up to a factor, and the last argument, the wanted orientation,
  // settles its sign. Counterclockwise means negative r and s here, so the checks below compare
  // signs and ratios, not values.
  c.set(RP("1", "0"), RP("0", "1"), RP("-1", "0"), RP("0", "-1"), RP("3/5", "4/5"), 1);
  EXPECT_EQ(c.orientation(), 1);
  EXPECT_LT(sign(c.r()), 0);
  EXPECT_EQ(c.r(), c.s());
  EXPECT_EQ(c.w(), -c.r());
  EXPECT_TRUE(is_zero(c.t()) && is_zero(c.u()) && is_zero(c.v()));
}

TEST(AlgebraicNumberTraits, Quadratics) {
  CORE_algebraic_number_traits nt;
  Expr r[4];
  // The result is the end of the written range, so the root count is e - r.
  Expr* e = nt.solve_quadratic_equation(BigInt(1), BigInt(0), BigInt(-1), r);
  ASSERT_EQ(e - r, 2);
  EXPECT_EQ(r[0], Expr(-1));
  EXPECT_EQ(r[1], Expr(1));
  // Negating the equation must not change the order: this overload writes its roots ascending.
  e = nt.solve_quadratic_equation(BigInt(-1), BigInt(0), BigInt(1), r);
  ASSERT_EQ(e - r, 2);
  EXPECT_EQ(r[0], Expr(-1));
  Expr x1, x2;
  // This overload does not sort. With the leading coefficient -1 the larger root lands in x1, so
  // callers must not take x1 as the smaller one.
  ASSERT_EQ(nt.solve_quadratic_equation(Expr(-1), Expr(0), Expr(1), x1, x2), 2);
  EXPECT_EQ(x1, Expr(1));
  EXPECT_EQ(x2, Expr(-1));
  // A zero discriminant, here 4 - 4, gives the double root once.
  EXPECT_EQ(nt.solve_quadratic_equation(Expr(1), Expr(-2), Expr(1), x1, x2), 1);
  EXPECT_EQ(x1, Expr(1));
  EXPECT_EQ(nt.solve_quadratic_equation(BigInt(1), BigInt(-2), BigInt(1), r) - r, 1);
  // A zero leading coefficient falls back to the linear equation 2x - 4 = 0.
  e = nt.solve_quadratic_equation(Expr(0), Expr(2), Expr(-4), r);
  ASSERT_EQ(e - r, 1);
  EXPECT_EQ(r[0], Expr(2));
  EXPECT_EQ(nt.solve_quadratic_equation(BigInt(0), BigInt(0), BigInt(5), r) - r, 0);
  EXPECT_EQ(nt.solve_quadratic_equation(BigInt(1), BigInt(0), BigInt(1), r) - r, 0);
}

TEST(AlgebraicNumberTraits, PolynomialRoots) {
  CORE_algebraic_number_traits nt;
  Expr r[4];
  // (x^2 - 2)(x - 1)(x + 3) = x^4 + 2x^3 - 5x^2 - 4x + 6
  BigInt c[5] = {6, -4, -5, 2, 1};
  // Coefficients go in from the constant term upwards, so c[0] = 6 is the constant and c[4] = 1
  // belongs to x^4.
  Expr* e = nt.compute_polynomial_roots(nt.construct_polynomial(c, 4), r);
  ASSERT_EQ(e - r, 4);
  EXPECT_EQ(r[0], Expr(-3));
  EXPECT_EQ(r[1], -sqrt(Expr(2)));
  EXPECT_EQ(r[2], Expr(1));
  EXPECT_EQ(r[3], sqrt(Expr(2)));
  // The nominal degree is 4 but the top two coefficients are zero, so this is x^2 - 1 and must
  // still give its two roots.
  BigInt q[5] = {-1, 0, 1, 0, 0};
  EXPECT_EQ(nt.compute_polynomial_roots(nt.construct_polynomial(q, 4), r) - r, 2);
  BigInt none[5] = {1, 0, 0, 0, 1};
  EXPECT_EQ(nt.compute_polynomial_roots(nt.construct_polynomial(none, 4), r) - r, 0);
  BigInt dbl[4] = {1, -1, -1, 1};  // (x - 1)^2 (x + 1)
  // The double root at 1 is reported once, so three roots counted with multiplicity become two
  // entries.
  e = nt.compute_polynomial_roots(nt.construct_polynomial(dbl, 3), r);
  ASSERT_EQ(e - r, 2);
  EXPECT_EQ(r[0], Expr(-1));
  EXPECT_EQ(r[1], Expr(1));
}

TEST(AlgebraicNumberTraits, ConvertCoefficientsAllZeroIsRejected) {
  CORE_algebraic_number_traits nt;
  BigRat q[6] = {0, 0, 0, 0, 0, 0};
  BigInt out[6];
  EXPECT_FALSE(nt.convert_coefficients(q, q + 6, out));
  // The common denominator is 6, so 1/2, 1/3 and -5/6 become 3, 2 and -5.
  BigRat h[6] = {Q("1/2"), Q("1/3"), 0, 0, 0, Q("-5/6")};
  ASSERT_TRUE(nt.convert_coefficients(h, h + 6, out));
  EXPECT_EQ(out[0], BigInt(3));
  EXPECT_EQ(out[1], BigInt(2));
  EXPECT_EQ(out[5], BigInt(-5));
  // Common factors are divided out as well, which turns a lone 7 into 1.
  BigRat only[6] = {7, 0, 0, 0, 0, 0};
  ASSERT_TRUE(nt.convert_coefficients(only, only + 6, out));
  EXPECT_EQ(out[0], BigInt(1));
  BigRat neg[6] = {-7, 0, 0, 0, 0, 0};
  ASSERT_TRUE(nt.convert_coefficients(neg, neg + 6, out));
  EXPECT_EQ(out[0], BigInt(1));
}

TEST(ConicPoint, IdList) {
  Point p = P("1", "2");
  // Id 0 stands for no conic: it is neither stored nor found.
  p.set_generating_conic(0);
  EXPECT_TRUE(p.generating_conics().empty());
  p.set_generating_conic(5);
  // Repeated ids are kept, so the list has two entries, not one.
  p.set_generating_conic(5);
  EXPECT_EQ(p.generating_conics().size(), 2u);
  EXPECT_TRUE(p.is_generating_conic(5));
  EXPECT_FALSE(p.is_generating_conic(0));
  // A copy is identical to its source until one of them changes; adding id 7 to q must leave p's
  // list alone.
  Point q(p);
  EXPECT_TRUE(q.identical(p));
  q.set_generating_conic(7);
  EXPECT_FALSE(p.is_generating_conic(7));
  p = p;
  EXPECT_EQ(p.generating_conics().size(), 2u);
}

TEST(ConicArc, Constructors) {
  // The line x = 1/2 is stored with integer coefficients as 2x - 1 = 0. An info of 1 marks a valid
  // arc with end points, 3 a valid full conic, and 0 an invalid arc.
  Arc seg(Rsegment(RP("1/2", "0"), RP("1/2", "3")));
  EXPECT_EQ(seg.info(), 1);
  EXPECT_EQ(coeffs(seg), (std::vector<int>{0, 0, 0, 2, 0, -1}));
  Arc dot(Rsegment(RP("1", "1"), RP("1", "1")));
  EXPECT_EQ(dot.info(), 1);

  // The second circle argument is the squared radius: (x - 1/2)^2 + y^2 = 1/4 reduces to x^2 + y^2
  // - x = 0.
  Arc circ(Rcircle(RP("1/2", "0"), Q("1/4")));
  EXPECT_EQ(circ.info(), 3);
  EXPECT_EQ(circ.orientation(), -1);
  EXPECT_EQ(coeffs(circ), (std::vector<int>{1, 1, 0, -1, 0, 0}));

  // Hyperbolas and parabolas are unbounded, so neither can serve as a full conic.
  EXPECT_EQ(Arc(1, -1, 0, 0, 0, -1).info(), 0);
  EXPECT_EQ(Arc(1, 0, 0, 0, -1, 0).info(), 0);
  EXPECT_EQ(Arc(1, 1, 0, 0, 0, 1).info(), 3);
  EXPECT_EQ(Arc(0, 0, 0, 0, 0, 0).info(), 0);
  // Both end points satisfy the all-zero equation, as any point would, yet the arc is refused.
  EXPECT_EQ(Arc(0, 0, 0, 0, 0, 0, 1, P("0", "0"), P("1", "1")).info(), 0);

  // The requested orientation is opposite to that of the given coefficients, so all six are
  // negated. The clockwise arc below keeps them as given.
  Arc ccw(1, 1, 0, 0, 0, -1, 1, P("1", "0"), P("-1", "0"));
  EXPECT_EQ(ccw.info(), 1);
  EXPECT_EQ(coeffs(ccw), (std::vector<int>{-1, -1, 0, 0, 0, 1}));
  Arc cw(1, 1, 0, 0, 0, -1, -1, P("1", "0"), P("-1", "0"));
  EXPECT_EQ(coeffs(cw), (std::vector<int>{1, 1, 0, 0, 0, -1}));
  // The target is off the circle: 1/4 + 0 - 1 is not zero.
  EXPECT_EQ(Arc(1, 1, 0, 0, 0, -1, 1, P("1", "0"), P("1/2", "0")).info(), 0);

  // Collinear points make no circular arc, but the target has been set all the same, so a stored
  // target says nothing about validity.
  Arc col(RP("0", "0"), RP("1", "1"), RP("2", "2"));
  EXPECT_EQ(col.info(), 0);
  EXPECT_EQ(col.target(), P("2", "2"));
  Arc three(RP("1", "0"), RP("0", "1"), RP("-1", "0"));
  EXPECT_EQ(three.info(), 1);
  EXPECT_EQ(three.orientation(), 1);
  EXPECT_EQ(coeffs(three), (std::vector<int>{-1, -1, 0, 0, 0, 1}));

  // Here the invalid arc does not take the fifth point (5, 1) as its target, unlike the
  // three-point form above.
  Arc five_col(RP("0", "0"), RP("1", "1"), RP("2", "2"), RP("0", "1"), RP("5", "1"));
  EXPECT_EQ(five_col.info(), 0);
  EXPECT_EQ(five_col.target(), P("0", "0"));
  Arc five(RP("1", "0"), RP("3/5", "4/5"), RP("0", "1"), RP("-1", "0"), RP("0", "-1"));
  EXPECT_EQ(five.info(), 1);
  EXPECT_EQ(five.orientation(), 1);
  // (0, -1) is not on the counterclockwise arc from (1, 0) through (0, 1) to (-3/5, 4/5).
  Arc five_bad(RP("1", "0"), RP("0", "1"), RP("0", "-1"), RP("-1", "0"), RP("-3/5", "4/5"));
  EXPECT_EQ(five_bad.info(), 0);
}

TEST(ConicArc, HyperbolaAndLinePairFiniteness) {
  // x*y = 1
  EXPECT_EQ(Arc(0, 0, 1, 0, 0, -1, 1, P("1", "1"), P("-1", "-1")).info(), 0);
  Arc good(0, 0, 1, 0, 0, -1, 1, P("1", "1"), P("2", "1/2"));
  EXPECT_EQ(good.info(), 1);
  ASSERT_NE(good.extra_data(), nullptr);
  // The stored side is the sign at a point of the arc's own branch, here its source. It must be
  // nonzero, or it could not tell the two branches apart.
  EXPECT_EQ(good.extra_data()->side, good._sign_of_extra_data(Expr(1), Expr(1)));
  EXPECT_NE(good.extra_data()->side, 0);
  // The same end points in the other orientation would send the arc off to infinity.
  EXPECT_EQ(Arc(0, 0, 1, 0, 0, -1, -1, P("1", "1"), P("2", "1/2")).info(), 0);
  Arc lp(1, -1, 0, 0, 0, 0, 0, P("0", "0"), P("1", "1"));
  EXPECT_EQ(lp.info(), 1);
  ASSERT_NE(lp.extra_data(), nullptr);
  // The supporting line a*x + b*y + c = 0 through (0, 0) and (1, 1) is x - y = 0.
  EXPECT_EQ(lp.extra_data()->a, Expr(1));
  EXPECT_EQ(lp.extra_data()->b, Expr(-1));
  EXPECT_EQ(lp.extra_data()->c, Expr(0));
  // The ends lie on different lines of the pair, and the straight arc between them would leave the
  // conic: its midpoint (1, 0) gives 1, not 0.
  EXPECT_EQ(Arc(1, -1, 0, 0, 0, 0, 0, P("1", "1"), P("1", "-1")).info(), 0);
}

TEST(ConicArc, BetweenEndpoints) {
  Arc full(Rcircle(RP("0", "0"), Q("1")));
  EXPECT_TRUE(full._is_strictly_between_endpoints(P("0", "1")));
  Arc seg(Rsegment(RP("0", "0"), RP("2", "2")));
  EXPECT_FALSE(seg._is_strictly_between_endpoints(P("0", "0")));
  EXPECT_TRUE(seg._is_strictly_between_endpoints(P("1", "1")));
  EXPECT_TRUE(seg._is_between_endpoints(P("2", "2")));
}

TEST(ConicArc, TangenciesAndBbox) {
  typedef Algebraic_kernel::Point_2 Apoint;
  Arc circle(Rcircle(RP("0", "0"), Q("1")));
  Apoint t[2];
  ASSERT_EQ(circle._conic_vertical_tangency_points(t), 2);
  EXPECT_EQ(t[0], P("-1", "0"));
  EXPECT_EQ(t[1], P("1", "0"));
  ASSERT_EQ(circle._conic_horizontal_tangency_points(t), 2);
  EXPECT_EQ(t[0], P("0", "-1"));
  EXPECT_EQ(t[1], P("0", "1"));
  Arc parabola(1, 0, 0, 0, -1, 0, 1, P("-1", "1"), P("1", "1"));
  EXPECT_EQ(parabola._conic_vertical_tangency_points(t), 0);
  ASSERT_EQ(parabola._conic_horizontal_tangency_points(t), 1);
  EXPECT_EQ(t[0], P("0", "0"));
  Arc line(Rsegment(RP("0", "0"), RP("1", "2")));
  EXPECT_EQ(line._conic_vertical_tangency_points(t) + line._conic_horizontal_tangency_points(t), 0);

  EXPECT_EQ(circle.bbox(), Bbox_2(-1, -1, 1, 1));
  // The lower tangency point (0, -1) is not on this half, so the box's lower edge comes from the
  // end points at y = 0.
  Arc upper(1, 1, 0, 0, 0, -1, 1, P("1", "0"), P("-1", "0"));
  EXPECT_EQ(upper.bbox(), Bbox_2(-1, 0, 1, 1));
  // The circle's vertical tangency points (-1, 0) and (1, 0) are the ends of this arc, and ends
  // are not counted.
  EXPECT_EQ(upper.vertical_tangency_points(t), 0);

  Apoint at[2];
  // The line x = 0 meets the circle at (0, 1) and (0, -1), but only the first lies on the arc.
  ASSERT_EQ(upper.get_points_at_x(P("0", "0"), at), 1);
  EXPECT_EQ(at[0], P("0", "1"));
  // The order of the two points follows the sign of the coefficients: the negated circle gives (0,
  // 1) first, the clockwise one (0, -1).
  Arc ccw_full(-1, -1, 0, 0, 0, 1);
  ASSERT_EQ(ccw_full.get_points_at_x(P("0", "0"), at), 2);
  EXPECT_EQ(at[0], P("0", "1"));
  ASSERT_EQ(circle.get_points_at_x(P("0", "0"), at), 2);
  EXPECT_EQ(at[0], P("0", "-1"));
  EXPECT_EQ(circle.get_points_at_x(P("2", "0"), at), 0);
}

TEST(ConicArc, TextForm) {
  Arc circle(Rcircle(RP("0", "0"), Q("1")));
  std::ostringstream os;
  os << circle;
  // A full conic prints (0,0) for both ends, although that point is not on the circle. The arrow
  // text comes from the orientation, with l for straight arcs.
  EXPECT_EQ(os.str(), "{1*x^2 + 1*y^2 + 0*xy + 0*x + 0*y + -1} : (0,0) --cw--> (0,0)");
  std::ostringstream ol;
  ol << Arc(Rsegment(RP("0", "0"), RP("1", "2")));
  EXPECT_EQ(ol.str(), "{0*x^2 + 0*y^2 + 0*xy + 2*x + -1*y + 0} : (0,0) --l--> (1,2)");
}

// The only test of this program that cuts arcs, so the program-wide counter starts at 0 here.
TEST(ConicIds, CountCallsNotPieces) {
  ASSERT_EQ(detail::conic_id_counter, 0u);
  Traits tr;
  std::vector<Object> out;
  // Counterclockwise from (0, 1) to (0.6, 0.8) is nearly the whole circle. It passes (-1, 0) and
  // (1, 0) and is cut at both, giving three pieces that share the id of the one call.
  tr.make_x_monotone(Arc(1, 1, 0, 0, 0, -1, 1, P("0", "1"), P("0.6", "0.8")), std::back_inserter(out));
  ASSERT_EQ(out.size(), 3u);
  for (const Object& o : out) EXPECT_EQ(object_cast<Xarc>(o).conic_id(), 1u);
  Object last;
  tr.make_x_monotone(Arc(Rsegment(RP("0", "0"), RP("1", "0"))), last);
  EXPECT_EQ(object_cast<Xarc>(last).conic_id(), 2u);
  // Invalid arcs take an id as well, and their pieces come out valid: validity is read before cutting.
  Arc bad(RP("0", "0"), RP("1", "1"), RP("2", "2"));
  ASSERT_FALSE(bad.is_valid());
  tr.make_x_monotone(bad, last);
  EXPECT_EQ(detail::conic_id_counter, 3u);
  EXPECT_TRUE(object_cast<Xarc>(last).is_valid());
}
