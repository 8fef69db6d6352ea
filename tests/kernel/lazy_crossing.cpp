// Crossings of rational lines: exact coordinates against an independent computation, tight enclosing
// intervals, equality with points built from the coordinates, no exact arithmetic until read, and
// concurrent first reads of one point.
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Cartesian.h>

#include <gtest/gtest.h>
#include <support/concurrent_reads.h>
#include <support/gmp_allocation_counter.h>
#include <support/rational_text.h>

#include <gmp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Cartesian<Gmpq> K;
typedef K::Point_2 Point;
typedef K::Line_2 Line;

Gmpq q_of(const char* s) { return test_support::rational_of(s); }

// The crossing by the textbook formula in Gmpq arithmetic (no scratch numbers, no shared code).
struct Reference {
  Gmpq x, y;
};
Reference reference(const Line& l1, const Line& l2) {
  const Gmpq d = l1.a() * l2.b() - l2.a() * l1.b();
  return {(l1.b() * l2.c() - l2.b() * l1.c()) / d, (l2.a() * l1.c() - l1.a() * l2.c()) / d};
}

Point crossing(const Line& l1, const Line& l2) {
  const Object o = K::intersection(l1, l2);
  const Point* p = object_cast<Point>(&o);
  EXPECT_NE(p, nullptr);
  return p ? *p : Point();
}

// GMP's own allocations are the exact constructions' scratch numbers.
using Ruvex::testing::Counting_gmp_allocations;
using Ruvex::testing::gmp_allocations;

std::string text(const Point& p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

bool encloses(const detail::Interval& i, const Gmpq& v) {
  return std::isfinite(i.lo) && std::isfinite(i.hi) && Gmpq(i.lo) <= v && v <= Gmpq(i.hi);
}

// Lines by two points each, or by coefficients.
struct Case {
  const char* name;
  Line l1, l2;
};
Line through(const char* px, const char* py, const char* qx, const char* qy) {
  return K::construct_line(Point(q_of(px), q_of(py)), Point(q_of(qx), q_of(qy)));
}
Line coefficients(const char* a, const char* b, const char* c) { return Line(q_of(a), q_of(b), q_of(c)); }

std::vector<Case> cases() {
  return {
      {"integer point", through("0", "0", "4", "4"), through("0", "4", "4", "0")},
      {"dyadic point", through("0", "0", "1", "1"), through("0", "1", "1", "0")},
      {"thirds", through("0", "0", "3", "1"), through("0", "1", "1", "0")},
      {"negative thirds", through("0", "0", "-3", "-1"), through("0", "-1", "-1", "0")},
      {"on the y axis", through("0", "-5", "0", "7"), through("-3", "1", "2", "4")},
      {"at the origin", through("-2", "-3", "2", "3"), through("-5", "7", "5", "-7")},
      {"horizontal and vertical", through("-9", "3", "9", "3"), through("-1", "-9", "-1", "9")},
      {"near parallel", through("0", "0", "1000000", "1000001"), through("0", "1", "1000001", "1000002")},
      {"near parallel, large", through("-33554431", "1", "33554431", "2"), through("-33554431", "0", "33554431", "3")},
      {"near parallel, dense range", through("-100000", "-99999", "100000", "100000"),
       through("-100000", "-100000", "100000", "99998")},
      {"2^26 coordinates", through("67108863", "-67108863", "-67108863", "67108861"),
       through("67108861", "67108863", "-67108863", "-67108862")},
      // Beyond what the doubles carry exactly: the exact construction.
      {"2^40 coordinates", through("1099511627775", "3", "-1099511627775", "-7"), through("5", "1099511627775", "-3", "-1099511627771")},
      {"huge coefficients", coefficients("123456789012345678901234567890", "1", "-7"), coefficients("1", "-98765432109876543210", "3")},
      {"tiny coefficients", coefficients("1/1000000000000000000000000000000", "3", "-1"),
       coefficients("2", "-1/3000000000000000000000000000000", "5/7")},
      {"fractional lines", through("1/3", "2/7", "5/11", "-13/17"), through("-1/2", "1/5", "7/9", "3/4")},
      // x = n / d and y = m for coefficients at the edge of the doubles' integers.
      {"n/d near 2^53", coefficients("4503599627370495", "0", "-9007199254740991"), coefficients("0", "1", "-3")},
      {"n/d exact large", coefficients("4194304", "0", "-9007199254740990"), coefficients("0", "-1", "-1")},
      {"n/d below one", coefficients("9007199254740991", "0", "-1"), coefficients("0", "7", "3")},
      {"n/d beyond doubles' integers", coefficients("9007199254740993", "0", "-1"), coefficients("0", "7", "3")},
  };
}

TEST(LazyCrossing, CoordinatesIntervalsAndComparisonsMatchIndependentPoints) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Reference r = reference(c.l1, c.l2);
    const Point p = crossing(c.l1, c.l2), q = crossing(c.l1, c.l2);
    const Point built(r.x, r.y);
    // The same intervals and filter flags as a point built from the coordinates.
    EXPECT_TRUE(encloses(p.x_interval(), r.x));
    EXPECT_TRUE(encloses(p.y_interval(), r.y));
    EXPECT_EQ(p.x_interval().lo, built.x_interval().lo);
    EXPECT_EQ(p.x_interval().hi, built.x_interval().hi);
    EXPECT_EQ(p.y_interval().lo, built.y_interval().lo);
    EXPECT_EQ(p.y_interval().hi, built.y_interval().hi);
    EXPECT_EQ(p.filter_flags(), built.filter_flags());
    // Comparisons before any coordinate is read, then after.
    const Gmpq tiny = q_of("1/100000000000000000000000000000000000000000");
    const Point right(r.x + tiny, r.y), above(r.x, r.y + tiny), left(r.x - tiny, r.y + tiny);
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(p == built);
      EXPECT_TRUE(p == q);
      EXPECT_EQ(K::compare_xy(p, built), EQUAL);
      EXPECT_EQ(K::compare_xy(built, q), EQUAL);
      EXPECT_EQ(K::compare_xy(p, right), SMALLER);
      EXPECT_EQ(K::compare_xy(above, p), LARGER);
      EXPECT_EQ(K::compare_xy(p, left), LARGER);
      EXPECT_FALSE(p == right || p == above || p == left);
      EXPECT_EQ(K::oriented_side(c.l1, p), ZERO);
      EXPECT_EQ(K::oriented_side(c.l2, q), ZERO);
      EXPECT_EQ(p.x(), r.x);
      EXPECT_EQ(p.y(), r.y);
    }
    EXPECT_EQ(q.y(), r.y);  // y first
    EXPECT_EQ(q.x(), r.x);
    EXPECT_EQ(text(p), text(built));
    EXPECT_EQ(to_double(p.x()), to_double(r.x));
    const Bbox_2 b = p.bbox(), bb = built.bbox();
    EXPECT_TRUE(b.xmin() == bb.xmin() && b.xmax() == bb.xmax() && b.ymin() == bb.ymin() && b.ymax() == bb.ymax());
  }
}

// x = n / d over random integer doubles, including ones near 2^53: the interval is to_interval's.
TEST(LazyCrossing, QuotientIntervalsAreTheNeighbouringDoubles) {
  std::mt19937_64 rng(5);
  const std::int64_t limit = (std::int64_t(1) << 53) - 1;
  for (int i = 0; i < 3000; ++i) {
    const int bits_n = 1 + static_cast<int>(rng() % 53), bits_d = 1 + static_cast<int>(rng() % 53);
    std::int64_t n = static_cast<std::int64_t>(rng() >> (64 - bits_n));
    std::int64_t d = static_cast<std::int64_t>(rng() >> (64 - bits_d)) | 1;
    if (i % 7 == 0) n = limit - static_cast<std::int64_t>(rng() % 5);
    if (rng() % 2) n = -n;
    if (rng() % 2) d = -d;
    const Line l1(Gmpq(static_cast<long>(d)), Gmpq(0), Gmpq(static_cast<long>(-n)));
    const Line l2(Gmpq(0), Gmpq(1), Gmpq(-2));
    const Point p = crossing(l1, l2);
    const Gmpq v = Gmpq(static_cast<long>(n)) / Gmpq(static_cast<long>(d));
    const std::pair<double, double> want = to_interval(v);
    ASSERT_EQ(p.x_interval().lo, want.first) << n << " / " << d;
    ASSERT_EQ(p.x_interval().hi, want.second) << n << " / " << d;
    ASSERT_EQ(p.filter_flags(), Point(v, Gmpq(2)).filter_flags()) << n << " / " << d;
    ASSERT_EQ(p.x(), v);
  }
}

// Crossings of integer lines cost no exact arithmetic until something reads a coordinate; the same
// crossing reached twice, and its lines, are told without it.
TEST(LazyCrossing, NoExactArithmeticUntilRead) {
  const Line l1 = through("0", "0", "3", "1"), l2 = through("0", "1", "1", "0");
  Arr_segment_traits_2 traits;
  const Arr_segment_2 s1(Point(0, 0), Point(3, 1)), s2(Point(0, 1), Point(1, 0));
  // A segment makes its supporting line on first use; that is the input's, not the crossing's.
  s1.line();
  s2.line();
  std::vector<Point> points;
  {
    const Counting_gmp_allocations counter;
    const Point p = crossing(l1, l2), q = crossing(l2, l1);
    std::vector<Object> out;
    traits.intersect(s1, s2, std::back_inserter(out));
    traits.intersect(s2, s1, std::back_inserter(out));
    ASSERT_EQ(out.size(), 2u);
    const auto* a = object_cast<Arr_segment_traits_2::Intersection_point_2>(&out[0]);
    const auto* b = object_cast<Arr_segment_traits_2::Intersection_point_2>(&out[1]);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(p.same_crossing(q));
    EXPECT_TRUE(a->first.same_crossing(b->first));
    EXPECT_FALSE(p.same_crossing(a->first));  // other line records
    EXPECT_TRUE(p == q);
    EXPECT_EQ(K::compare_xy(p, q), EQUAL);
    EXPECT_EQ(K::compare_xy(a->first, b->first), EQUAL);
    EXPECT_TRUE(p.crossing_on(l1) && p.crossing_on(l2) && !p.crossing_on(s1.line()));
    EXPECT_EQ(K::oriented_side(l1, p), ZERO);
    EXPECT_EQ(traits.compare_y_at_x(a->first, s1), EQUAL);
    EXPECT_EQ(traits.compare_y_at_x(b->first, s2), EQUAL);
    EXPECT_EQ(gmp_allocations, 0);
    points = {p, q, a->first, b->first};
    EXPECT_EQ(p.x(), q_of("3/4"));
    EXPECT_GT(gmp_allocations, 0);
  }
  for (const Point& p : points) {
    EXPECT_EQ(p.x(), q_of("3/4"));
    EXPECT_EQ(p.y(), q_of("1/4"));
  }
}

// Two threads read the coordinates of the same never-read crossings at once: both see the same
// record per coordinate, the exact one (run under the sanitizers too).
TEST(LazyCrossing, ConcurrentFirstReadsAgree) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coordinate(-100000, 100000);
  const int n = 4000;
  std::vector<Line> lines;
  for (int i = 0; i < 2 * n; ++i)
    lines.push_back(K::construct_line(Point(coordinate(rng), coordinate(rng)), Point(coordinate(rng), coordinate(rng))));
  std::vector<Point> points;
  std::vector<Reference> refs;
  for (int i = 0; i < n; ++i) {
    const Object o = K::intersection(lines[2 * i], lines[2 * i + 1]);
    if (const Point* p = object_cast<Point>(&o)) {
      points.push_back(*p);
      refs.push_back(reference(lines[2 * i], lines[2 * i + 1]));
    }
  }
  ASSERT_GT(points.size(), 3000u);
  Ruvex::testing::expect_concurrent_first_reads_agree(points, [&](std::size_t i, const Gmpq& x, const Gmpq& y) {
    return mpq_equal(x.mpq(), refs[i].x.mpq()) && mpq_equal(y.mpq(), refs[i].y.mpq());
  });
}

}  // namespace
