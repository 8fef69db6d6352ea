// The rational kernel's staged predicates against their exact stage alone, on near-degenerate input:
// nearly collinear triples, points a few ulps apart, 2^60 coordinates, large denominators, and
// intersection points of nearly parallel lines.
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Cartesian.h>

#include <gtest/gtest.h>
#include <support/rational_text.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace Ruvex;
typedef Cartesian<Gmpq> K;
typedef K::Point_2 Point;
typedef K::Line_2 Line;
typedef detail::Exact_predicates Exact;

Gmpq big(const char* decimal) { return test_support::rational_of(decimal); }

Gmpq two_pow(int e) {
  Gmpq r(1);
  const Gmpq two(2);
  for (int i = 0; i < e; ++i) r *= two;
  return r;
}

// Coordinates of every kind the filters treat differently.
class Number_source {
public:
  explicit Number_source(unsigned seed) : rng(seed) {}

  Gmpq small_int() { return Gmpq(static_cast<int>(uniform(-1000, 1000))); }
  Gmpq any_double() {
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    return Gmpq(d(rng));
  }
  Gmpq near_2_60() { return two_pow(60) + Gmpq(static_cast<int>(uniform(-50, 50))); }
  Gmpq large_denominator() {
    // n / d with d a large odd number: never a double, interval one ulp wide.
    const Gmpq d = big("1000000000000000000000000000057") + Gmpq(static_cast<int>(uniform(0, 1000)) * 2);
    return Gmpq(static_cast<int>(uniform(-1000000, 1000000))) * big("1000000000000000000000000") / d;
  }
  Gmpq huge() { return two_pow(300) + Gmpq(static_cast<int>(uniform(-5, 5))); }  // beyond the filter range
  Gmpq any() {
    switch (uniform(0, 5)) {
      case 0: return small_int();
      case 1: return any_double();
      case 2: return near_2_60();
      case 3: return large_denominator();
      case 4: return huge();
      default: return Gmpq(static_cast<int>(uniform(-3, 3)), 1) / Gmpq(static_cast<int>(uniform(1, 4)));
    }
  }
  Point point() { return Point(any(), any()); }
  // Points of one kind, so that every stage sees inputs of its own.
  Point point_of(int kind) {
    switch (kind) {
      case 0: return Point(small_int(), small_int());
      case 1: return Point(any_double(), any_double());
      case 2: return Point(near_2_60(), near_2_60());
      case 3: return Point(large_denominator(), large_denominator());
      default: return point();
    }
  }
  long uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }
  std::mt19937& engine() { return rng; }

private:
  std::mt19937 rng;
};

// A point on the segment pq (exactly, at a rational parameter), or its coordinates
// rounded to doubles and then moved by a few ulps.
Point near_line(Number_source& src, const Point& p, const Point& q) {
  const Gmpq t = Gmpq(static_cast<int>(src.uniform(-7, 7))) / Gmpq(static_cast<int>(src.uniform(1, 9)));
  const Gmpq x = p.x() + t * (q.x() - p.x()), y = p.y() + t * (q.y() - p.y());
  if (src.uniform(0, 2) == 0) return Point(x, y);
  double dx = to_double(x), dy = to_double(y);
  for (long k = src.uniform(-3, 3); k != 0; k += k > 0 ? -1 : 1) dx = std::nextafter(dx, k > 0 ? 1e300 : -1e300);
  for (long k = src.uniform(-3, 3); k != 0; k += k > 0 ? -1 : 1) dy = std::nextafter(dy, k > 0 ? 1e300 : -1e300);
  return Point(Gmpq(dx), Gmpq(dy));
}

// A point a few ulps away from p, or p itself under another handle.
Point ulps_away(Number_source& src, const Point& p) {
  if (src.uniform(0, 3) == 0) return Point(p.x(), p.y());
  double x = to_double(p.x()), y = to_double(p.y());
  x = std::nextafter(x, src.uniform(0, 1) ? 1e300 : -1e300);
  if (src.uniform(0, 1)) y = std::nextafter(y, src.uniform(0, 1) ? 1e300 : -1e300);
  return Point(Gmpq(x), Gmpq(y));
}

// A line whose coefficients differ from l's by a positive or negative factor.
Line scaled(const Line& l, int f) { return Line(l.a() * Gmpq(f), l.b() * Gmpq(f), l.c() * Gmpq(f)); }

// The double stage's bounds take an in-range lower end to be within one step of its
// value: every in-range kept interval is a double or two neighbouring doubles.
bool narrow(const detail::Interval& i) { return detail::width_of(i) != detail::WIDTH_UNBOUNDED; }
void expect_narrow(const Point& p) {
  if (p.filter_flags() & detail::FILTER_IN_RANGE) {
    ASSERT_TRUE(narrow(p.x_interval()) && narrow(p.y_interval()));
  }
}
void expect_narrow(const Line& l) {
  if (l.filter_flags() & detail::FILTER_IN_RANGE) {
    ASSERT_TRUE(narrow(l.a_interval()) && narrow(l.b_interval()) && narrow(l.c_interval()));
  }
}

// Every predicate on one triple (p, q, r): filtered and exact must agree.
void check_triple(const Point& p, const Point& q, const Point& r, const std::string& what) {
  SCOPED_TRACE(what);
  for (const Point* x : {&p, &q, &r}) expect_narrow(*x);
  ASSERT_EQ(K::orientation(p, q, r), Exact::orientation(p, q, r));
  ASSERT_EQ(K::orientation(q, r, p), Exact::orientation(q, r, p));
  ASSERT_EQ(K::compare_x(p, r), Exact::compare_x(p, r));
  ASSERT_EQ(K::compare_y(p, r), Exact::compare_y(p, r));
  ASSERT_EQ(K::compare_xy(q, r), Exact::compare_xy(q, r));
  ASSERT_EQ(p == r, Exact::equal(p, r));
  ASSERT_EQ(q.equal_coordinates(r), Exact::equal(q, r));
  if (Exact::equal(p, q)) return;
  const Line l = K::construct_line(p, q);
  expect_narrow(l);
  ASSERT_EQ(K::oriented_side(l, r), Exact::oriented_side(l, r));
  ASSERT_EQ(K::compare_y_at_x(r, l), Exact::compare_y_at_x(r, l));
  if (Exact::equal(p, r) || Exact::equal(q, r)) return;
  const Line m = K::construct_line(p, r), n = K::construct_line(r, q);
  ASSERT_EQ(K::compare_slope(l, m), Exact::compare_slope(l, m));
  ASSERT_EQ(K::compare_slope(n, l), Exact::compare_slope(n, l));
  ASSERT_EQ(K::equal_lines(l, m), Exact::equal_lines(l, m));
  const Line s = scaled(m, 3), o = scaled(l, -2);
  ASSERT_EQ(K::equal_lines(l, s), Exact::equal_lines(l, s));
  ASSERT_EQ(K::equal_lines(o, l), Exact::equal_lines(o, l));
  ASSERT_EQ(l == o.opposite(), Exact::equal_lines(l, o.opposite()));
}

TEST(FilteredPredicates, AccessorsAreReferences) {
  static_assert(std::is_same<decltype(std::declval<Point>().x()), const Gmpq&>::value, "x() by reference");
  static_assert(std::is_same<decltype(std::declval<Line>().c()), const Gmpq&>::value, "c() by reference");
  const Point p(Gmpq(3), Gmpq(4));
  const unsigned before = p.x().refs();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(K::compare_x(p, p), EQUAL);
  EXPECT_EQ(p.x().refs(), before);
}

// The kept intervals are those of to_interval wherever the filter may use them.
TEST(FilteredPredicates, KeptIntervalsAreTheEnclosingIntervals) {
  Number_source src(11);
  for (int i = 0; i < 4000; ++i) {
    const Gmpq v = i % 7 == 0 ? src.near_2_60() / two_pow(static_cast<int>(src.uniform(0, 70))) : src.any();
    const Point p(v, -v);
    const std::pair<double, double> iv = to_interval(v);
    const std::pair<double, double> niv = to_interval(-v);
    if (p.filter_flags() & detail::FILTER_IN_RANGE) {
      ASSERT_EQ(p.x_interval().lo, iv.first) << v;
      ASSERT_EQ(p.x_interval().hi, iv.second) << v;
      ASSERT_EQ(p.y_interval().lo, niv.first) << v;
      ASSERT_EQ(p.y_interval().hi, niv.second) << v;
      ASSERT_EQ((p.filter_flags() & detail::FILTER_EXACT) != 0, iv.first == iv.second) << v;
    }
    ASSERT_TRUE(Gmpq(p.x_interval().lo) <= v || std::isinf(p.x_interval().lo)) << v;
    ASSERT_TRUE(v <= Gmpq(p.x_interval().hi) || std::isinf(p.x_interval().hi)) << v;
    ASSERT_EQ(p.bbox(), Bbox_2(iv.first, niv.first, iv.second, niv.second)) << v;
  }
}

// The outward steps of the interval arithmetic are the neighbouring doubles, and a
// packed interval unpacks to the interval that was packed (or, for an interval that is
// not a double or two neighbours, to one that holds it).
TEST(FilteredPredicates, StepsAndPackedIntervals) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min(), least = std::numeric_limits<double>::min();
  const double big = std::numeric_limits<double>::max();
  std::vector<double> xs = {0.0, -0.0, tiny, -tiny, least, -least, 1.0, -1.0, 0.75, -0.75, 0x1p-200, -0x1p-200,
                            0x1p60, -0x1p60, 0x1p60 + 256, big, -big, std::nextafter(1.0, 0.0)};
  std::mt19937 rng(12);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t b = (std::uint64_t(rng()) << 32) | rng();
    double x;
    std::memcpy(&x, &b, sizeof x);
    if (std::isfinite(x)) xs.push_back(x);
  }
  for (const double x : xs) {
    ASSERT_EQ(detail::next_up(x), std::nextafter(x, inf)) << x;
    ASSERT_EQ(detail::next_down(x), std::nextafter(x, -inf)) << x;
    std::vector<detail::Interval> is = {{x, x}, {x, std::nextafter(x, inf)}, {std::nextafter(x, -inf), x}};
    if (x < big / 4) is.push_back({x, x * 2 + 1});  // wider than one step
    for (const detail::Interval& i : is) {
      const unsigned w = detail::width_of(i);
      const detail::Interval u = detail::unpack_interval(i.lo, w);
      ASSERT_EQ(u.lo, i.lo) << x;
      if (w == detail::WIDTH_UNBOUNDED)
        ASSERT_EQ(u.hi, inf) << x;
      else
        ASSERT_EQ(u.hi, i.hi) << x;
    }
  }
  EXPECT_EQ(detail::next_down(-big), -inf);
  EXPECT_EQ(detail::next_up(big), inf);
  EXPECT_EQ(detail::next_up(inf), inf);  // boxes of unbounded intervals stay unbounded
  EXPECT_EQ(detail::next_down(-inf), -inf);
  EXPECT_TRUE(std::isnan(detail::next_up(std::numeric_limits<double>::quiet_NaN())));
}

// Zeros of either sign in products and sums, values at the edge of the filter range
// and denormals beyond it: the steps around 0 and the range flags keep every answer
// exact.
TEST(FilteredPredicates, ZerosAndRangeEdges) {
  const std::vector<Gmpq> vs = {Gmpq(0),          Gmpq(-0.0),       Gmpq(1),
                                Gmpq(-1),         Gmpq(0x1p-190),   Gmpq(-0x1p-190),
                                Gmpq(0x1p-199),   Gmpq(0x1p-300),   Gmpq(std::numeric_limits<double>::denorm_min()),
                                Gmpq(1) / Gmpq(3), Gmpq(-1) / Gmpq(3), two_pow(60) + Gmpq(1)};
  int n = 0;
  for (const Gmpq& a : vs)
    for (const Gmpq& b : vs)
      for (const Gmpq& c : vs) {
        const Point p(a, b), q(b, c), r(c, a);
        check_triple(p, q, r, "zeros #" + std::to_string(n++));
        check_triple(Point(a, a), Point(b, b), Point(c, -c), "zeros' #" + std::to_string(n++));
      }
}

TEST(FilteredPredicates, NearlyCollinearTriples) {
  Number_source src(1);
  for (int i = 0; i < 20000; ++i) {
    const int kind = static_cast<int>(src.uniform(0, 4));
    const Point p = src.point_of(kind), q = src.point_of(kind);
    const Point r = near_line(src, p, q);
    check_triple(p, q, r, "collinear kind " + std::to_string(kind) + " #" + std::to_string(i));
  }
}

TEST(FilteredPredicates, PointsAFewUlpsApart) {
  Number_source src(2);
  for (int i = 0; i < 20000; ++i) {
    const Point p = src.point_of(static_cast<int>(src.uniform(0, 4)));
    const Point q = ulps_away(src, p);
    const Point r = src.uniform(0, 1) ? ulps_away(src, q) : near_line(src, p, q);
    check_triple(p, q, r, "ulps #" + std::to_string(i));
  }
}

TEST(FilteredPredicates, LatticeTriples) {
  // Small integers: the exact integer double stage decides the ties.
  Number_source src(3);
  for (int i = 0; i < 20000; ++i) {
    const long s = i % 2 ? 4 : (1L << 24);
    auto c = [&] { return Gmpq(static_cast<long long>(src.uniform(-s, s))); };
    const Point p(c(), c()), q(c(), c());
    const Point r = src.uniform(0, 1) ? Point(c(), c()) : near_line(src, p, q);
    check_triple(p, q, r, "lattice #" + std::to_string(i));
  }
}

// Intersection points of nearly parallel lines lie a few ulps from each other and
// from the lines; the predicates on them must still be exact.
TEST(FilteredPredicates, IntersectionPointsOfNearlyParallelLines) {
  Number_source src(4);
  int crossings = 0;
  for (int i = 0; i < 4000; ++i) {
    const int kind = static_cast<int>(src.uniform(0, 4));
    const Point p = src.point_of(kind), q = src.point_of(kind);
    if (Exact::equal(p, q)) continue;
    const Point p2 = ulps_away(src, p), q2 = ulps_away(src, q), q3 = near_line(src, p, q);
    if (Exact::equal(p2, q2) || Exact::equal(p, q3)) continue;
    const Line l = K::construct_line(p, q), m = K::construct_line(p2, q2), n = K::construct_line(p, q3);
    const Object a = K::intersection(l, m), b = K::intersection(m, n);
    const Point* x = object_cast<Point>(&a);
    const Point* y = object_cast<Point>(&b);
    if (!x || !y) continue;
    ++crossings;
    check_triple(*x, *y, p, "crossings #" + std::to_string(i));
    check_triple(*y, *x, q2, "crossings' #" + std::to_string(i));
    ASSERT_EQ(K::compare_y_at_x(*y, l), Exact::compare_y_at_x(*y, l));
    ASSERT_EQ(K::compare_y_at_x(*x, n), Exact::compare_y_at_x(*x, n));
  }
  EXPECT_GT(crossings, 1000);
}

// The exact answer, from the exact stage alone: do the closed segments meet?
bool segments_meet(const Point& p1, const Point& q1, const Point& p2, const Point& q2) {
  auto on = [](const Point& a, const Point& b, const Point& c) {  // c on the collinear segment ab
    return Exact::compare_xy(a, c) != Exact::compare_xy(b, c) || Exact::equal(a, c) || Exact::equal(b, c);
  };
  const int o1 = Exact::orientation(p1, q1, p2), o2 = Exact::orientation(p1, q1, q2);
  const int o3 = Exact::orientation(p2, q2, p1), o4 = Exact::orientation(p2, q2, q1);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && on(p1, q1, p2)) || (o2 == 0 && on(p1, q1, q2)) || (o3 == 0 && on(p2, q2, p1)) ||
         (o4 == 0 && on(p2, q2, q1));
}

// The segment traits' rejections (boxes, sides) never lose a contact.
TEST(FilteredPredicates, SegmentIntersectionAgainstExactContact) {
  Number_source src(5);
  const Arr_segment_traits_2 tr;
  int met = 0;
  for (int i = 0; i < 8000; ++i) {
    const int kind = static_cast<int>(src.uniform(0, 4));
    const Point p1 = src.point_of(kind), q1 = src.point_of(kind);
    Point p2 = near_line(src, p1, q1), q2 = src.point_of(kind);
    switch (src.uniform(0, 3)) {
      case 0: q2 = ulps_away(src, q1); break;            // ends a few ulps apart
      case 1: q2 = near_line(src, p1, q1); break;        // nearly or truly collinear
      case 2: p2 = Point(q1.x(), q1.y()); break;         // a common end point
      default: break;
    }
    if (Exact::equal(p1, q1) || Exact::equal(p2, q2)) continue;
    const Arr_segment_2 s1(p1, q1), s2(p2, q2);
    std::vector<Object> out;
    tr.intersect(s1, s2, std::back_inserter(out));
    const bool meet = segments_meet(p1, q1, p2, q2);
    met += meet;
    ASSERT_EQ(!out.empty(), meet) << "#" << i;
    for (const Object& o : out) {
      if (const auto* x = object_cast<Arr_segment_traits_2::Intersection_point_2>(&o)) {
        ASSERT_EQ(Exact::orientation(p1, q1, x->first), COLLINEAR);
        ASSERT_EQ(Exact::orientation(p2, q2, x->first), COLLINEAR);
        ASSERT_EQ(tr.compare_y_at_x(x->first, s1), EQUAL);
        ASSERT_EQ(tr.compare_y_at_x(x->first, s2), EQUAL);
      }
    }
  }
  EXPECT_GT(met, 1000);
}

// 2^e for any e.
Gmpq power_of_two(int e) { return e >= 0 ? two_pow(e) : Gmpq(1) / two_pow(-e); }

// sign * (2^e + f ulps) for f in [0, 1): the value whose lower end lies the furthest
// (relative to it) from it, where the filters' bounds are tightest: just above 2^e for
// f near 1 and sign +1, for f near 0 and sign -1.
Gmpq above_power(int e, int sign, int f_thousandths) {
  return Gmpq(sign) * (power_of_two(e) + power_of_two(e - 52) * Gmpq(f_thousandths) / Gmpq(1000));
}

// Near-degenerate cases the double stage must leave to the exact one: points exactly on a
// line, lines exactly parallel or equal, and the same nudged by far less than an ulp, with
// every number just above a power of two (near 1, near 2^53, tiny, near the range's top
// edge) and its lower end up to a whole ulp below it, in the signs that add the errors up.
TEST(FilteredPredicates, LowerEndsAFullUlpBelowTheirValues) {
  const int scales[] = {0, 52, 53, -150, 95};  // point coordinates; the lines' c is of twice the scale
  // Every choice of fractions near 0, 1/2 and 1 ulp, so some add their errors up.
  std::vector<std::array<int, 4>> fractions;
  for (int i = 0; i < 81; ++i)
    fractions.push_back({{1 + 499 * (i % 3), 1 + 499 * (i / 3 % 3), 1 + 499 * (i / 9 % 3), 1 + 499 * (i / 27)}});
  int cases = 0, exact_ties = 0;
  for (const int e : scales)
    for (const auto& f : fractions)
      for (int nudge = -1; nudge <= 1; ++nudge) {
        SCOPED_TRACE("scale " + std::to_string(e) + " fractions " + std::to_string(f[0]) + " " +
                     std::to_string(f[1]) + " nudge " + std::to_string(nudge));
        // q = (-, +) and r = t q with t < 0 on the line through the origin, then moved
        // with the origin to p; or r nudged off the line by 2^-100 of its scale.
        const Point q0(above_power(e, -1, f[0]), above_power(e, 1, f[1]));
        const Gmpq t = -(Gmpq(1) + power_of_two(-52) * Gmpq(f[2]) / Gmpq(1000));
        const Gmpq off = Gmpq(nudge) * power_of_two(e - 100);
        for (const Gmpq& shift : {Gmpq(0), above_power(e + 1, 1, f[3]), above_power(e - 1, -1, f[3])}) {
          const Point p(shift, -shift), q(q0.x() + shift, q0.y() - shift);
          const Point r(t * q0.x() + shift + off, t * q0.y() - shift);
          const Point on(p.x() + Gmpq(3) * (q.x() - p.x()), p.y() + Gmpq(3) * (q.y() - p.y()) + off);
          for (const Point& s : {r, on}) {
            ++cases;
            exact_ties += Exact::orientation(p, q, s) == COLLINEAR;
            check_triple(p, q, s, "triple");
            check_triple(s, p, q, "rotated");
            ASSERT_EQ(K::orientation(q, p, s), Exact::orientation(q, p, s));
          }
        }
        // Lines whose coefficients sit just above powers of two: the point (x, y) on
        // a x + b y + c = 0 (or nudged off it), and parallel or equal lines by scaling
        // with a factor just above a power of two.
        const Gmpq a = above_power(e, -1, f[0]), b = above_power(e, 1, f[1]);
        const Gmpq x = above_power(e, 1, f[2]), y = above_power(e, -1, f[3]);
        const Gmpq c = -(a * x + b * y);
        const Line l(a, b, c);
        const Point on_l(x + off, y);
        ++cases;
        exact_ties += Exact::oriented_side(l, on_l) == ZERO;
        ASSERT_EQ(K::oriented_side(l, on_l), Exact::oriented_side(l, on_l));
        ASSERT_EQ(K::compare_y_at_x(on_l, l), Exact::compare_y_at_x(on_l, l));
        ASSERT_EQ(K::oriented_side(l.opposite(), on_l), Exact::oriented_side(l.opposite(), on_l));
        for (const Gmpq& k : {above_power(3, 1, f[2]), above_power(-3, -1, f[3]), Gmpq(-1)}) {
          const Line m(a * k, b * k + off * power_of_two(-e), c * k);  // parallel and equal unless nudged
          const Line n(a * k, b * k, (c + off * power_of_two(e)) * k);  // parallel, equal unless nudged
          for (const Line& o : {m, n}) {
            ++cases;
            exact_ties += Exact::compare_slope(l, o) == EQUAL;
            ASSERT_EQ(K::compare_slope(l, o), Exact::compare_slope(l, o));
            ASSERT_EQ(K::compare_slope(o, l), Exact::compare_slope(o, l));
            ASSERT_EQ(K::equal_lines(l, o), Exact::equal_lines(l, o));
            ASSERT_EQ(K::equal_lines(o, l), Exact::equal_lines(o, l));
          }
        }
      }
  // Both the ties and the nudged cases are there.
  EXPECT_GT(exact_ties, cases / 4);
  EXPECT_LT(exact_ties, cases * 3 / 4);
}

}  // namespace
