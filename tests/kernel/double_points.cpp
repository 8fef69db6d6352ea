// Rational points whose coordinates are doubles: every predicate and construction against the generic
// kernel over plain rationals, machine-number construction, no numbers made until read, and concurrent
// first reads.
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Cartesian.h>

#include <gtest/gtest.h>
#include <support/allocation_counting.h>
#include <support/concurrent_reads.h>
#include <support/gmp_allocation_counter.h>
#include <support/plain_rational.h>
#include <support/rational_text.h>

#include <gmp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Cartesian<Gmpq> K;
typedef K::Point_2 Point;
typedef K::Line_2 Line;

Gmpq q_of(const char* s) { return test_support::rational_of(s); }

typedef test_support::Plain_rational Q;
typedef Cartesian<Q> R;

// Each point with its reference twin over plain rationals.
struct Twin {
  std::string name;
  Point p;
  R::Point_2 r;
};
R::Point_2 reference_of(const Gmpq& x, const Gmpq& y) { return R::Point_2(Q(x), Q(y)); }

Point crossing(const Line& l1, const Line& l2) {
  const Object o = K::intersection(l1, l2);
  const Point* p = object_cast<Point>(&o);
  EXPECT_NE(p, nullptr);
  return p ? *p : Point();
}

template <class P>
std::string text(const P& p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

// Coordinates of every kind: integers near 2^53 and beyond, dyadic fractions, numbers that are no
// double, and magnitudes outside the filters' range.
const char* const coordinates[] = {
    "0", "1", "-1", "3", "-7", "1000000",
    "9007199254740991",   // 2^53 - 1
    "9007199254740992",   // 2^53
    "-9007199254740993",  // -(2^53 + 1): no double
    "18014398509481984",  // 2^54
    "18014398509481986",  // 2^54 + 2: a double
    "18014398509481985",  // 2^54 + 1: no double
    "1/2", "-3/8", "5/1024", "1/9007199254740992",
    "1/3", "-2/7", "9007199254740993/2",
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376",  // 2^300
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397377",  // + 1
};

std::vector<Twin> twins() {
  std::vector<Twin> t;
  const int n = static_cast<int>(sizeof coordinates / sizeof coordinates[0]);
  // Pairs of coordinates: each x with a few ys, so both, one or neither coordinate is a double.
  for (int i = 0; i < n; ++i)
    for (int k : {0, 7, 12, 16}) {
      const int j = (i + k) % n;
      const Gmpq x = q_of(coordinates[i]), y = q_of(coordinates[j]);
      t.push_back({std::string(coordinates[i]) + ", " + coordinates[j], Point(x, y), reference_of(x, y)});
    }
  // Machine numbers, negative zero among them.
  const double ds[][2] = {{-0.0, 0.0}, {-0.0, -0.0}, {0.5, -0.0}, {3.0, 9007199254740992.0}, {-1e300, 1e-300},
                          {4.9406564584124654e-324, 1.0}};
  for (const auto& d : ds)
    t.push_back({"doubles " + std::to_string(d[0]) + ", " + std::to_string(d[1]), Point(d[0], d[1]),
                 reference_of(Gmpq(d[0]), Gmpq(d[1]))});
  t.push_back({"ints", Point(-4, 5), reference_of(Gmpq(-4), Gmpq(5))});
  const long long beyond = (1LL << 53) + 1;
  t.push_back({"long longs beyond 2^53", Point(beyond, -beyond), reference_of(Gmpq(beyond), Gmpq(-beyond))});
  // Lazy crossings: a double, a dyadic and a non-double point, each equal to a point above.
  const struct {
    const char *name, *a1, *b1, *c1, *a2, *b2, *c2;
  } lines[] = {{"crossing at 3, -7", "1", "0", "-3", "0", "1", "7"},
               {"crossing at 1/2, -3/8", "2", "0", "-1", "0", "8", "3"},
               {"crossing at 1/3, -2/7", "3", "0", "-1", "0", "7", "2"},
               {"crossing at 1/3, 1", "3", "-3", "2", "0", "5", "-5"},
               // Within an ulp of 1/3: the intervals alone cannot tell it from the crossings above.
               {"crossing near 1/3, 1", "6755399441055745", "0", "-2251799813685248", "0", "1", "-1"}};
  for (const auto& c : lines) {
    const Line l1(q_of(c.a1), q_of(c.b1), q_of(c.c1)), l2(q_of(c.a2), q_of(c.b2), q_of(c.c2));
    const Gmpq d = l1.a() * l2.b() - l2.a() * l1.b();
    t.push_back({c.name, crossing(l1, l2),
                 reference_of((l1.b() * l2.c() - l2.b() * l1.c()) / d, (l2.a() * l1.c() - l1.a() * l2.c()) / d)});
  }
  return t;
}

bool same_interval(const detail::Interval& i, const std::pair<double, double>& j) {
  return i.lo == j.first && i.hi == j.second;
}

// Every predicate and construction on every pair (and on triples of a spread of points), before and
// after the coordinates are read, against the generic kernel.
TEST(DoublePoints, PredicatesAndConstructionsMatchTheGenericKernel) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before any read" : "after reading");
    const std::vector<Twin> t = twins();
    if (round == 1)
      for (const Twin& a : t) (void)a.p.y();
    for (const Twin& a : t) {
      SCOPED_TRACE(a.name);
      // The kept intervals and flags are those of the numbers.
      const detail::Rational_interval rx = detail::filter_interval(a.r.x().v, detail::filter_max_exponent);
      const detail::Rational_interval ry = detail::filter_interval(a.r.y().v, detail::filter_max_exponent);
      EXPECT_TRUE(same_interval(a.p.x_interval(), Ruvex::to_interval(a.r.x().v)));
      EXPECT_TRUE(same_interval(a.p.y_interval(), Ruvex::to_interval(a.r.y().v)));
      EXPECT_EQ(a.p.filter_flags(), detail::filter_flags_of({rx, ry}));
      const Bbox_2 b = a.p.bbox(), rb = a.r.bbox();
      EXPECT_TRUE(b.xmin() == rb.xmin() && b.xmax() == rb.xmax() && b.ymin() == rb.ymin() && b.ymax() == rb.ymax());
      for (const Twin& c : t) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(K::compare_x(a.p, c.p), R::compare_x(a.r, c.r));
        ASSERT_EQ(K::compare_y(a.p, c.p), R::compare_y(a.r, c.r));
        ASSERT_EQ(K::compare_xy(a.p, c.p), R::compare_xy(a.r, c.r));
        ASSERT_EQ(a.p == c.p, a.r == c.r);
        ASSERT_EQ(K::Segment_2(a.p, c.p).is_vertical(), R::Segment_2(a.r, c.r).is_vertical());
        ASSERT_EQ(K::Segment_2(a.p, c.p).is_horizontal(), R::Segment_2(a.r, c.r).is_horizontal());
        const Line l = K::construct_line(a.p, c.p);
        const R::Line_2 rl = R::construct_line(a.r, c.r);
        ASSERT_TRUE(l.a() == rl.a().v && l.b() == rl.b().v && l.c() == rl.c().v);
        ASSERT_EQ(l.filter_flags(), Line(rl.a().v, rl.b().v, rl.c().v).filter_flags());
      }
      EXPECT_EQ(a.p.x(), a.r.x().v);
      EXPECT_EQ(a.p.y(), a.r.y().v);
      EXPECT_EQ(text(a.p), text(a.r));
    }
    // Triples and point-line pairs over a spread of the points (mixed kinds in every position).
    for (std::size_t i = 0; i < t.size(); i += 3)
      for (std::size_t j = 1; j < t.size(); j += 4)
        for (std::size_t k = 2; k < t.size(); k += 5) {
          SCOPED_TRACE(t[i].name + " | " + t[j].name + " | " + t[k].name);
          ASSERT_EQ(K::orientation(t[i].p, t[j].p, t[k].p), R::orientation(t[i].r, t[j].r, t[k].r));
          const Line l = K::construct_line(t[i].p, t[j].p);
          const R::Line_2 rl = R::construct_line(t[i].r, t[j].r);
          ASSERT_EQ(K::oriented_side(l, t[k].p), R::oriented_side(rl, t[k].r));
          ASSERT_EQ(K::compare_y_at_x(t[k].p, l), R::compare_y_at_x(t[k].r, rl));
          const Line m = K::construct_line(t[k].p, t[j].p);
          const R::Line_2 rm = R::construct_line(t[k].r, t[j].r);
          ASSERT_EQ(K::compare_slope(l, m), R::compare_slope(rl, rm));
          const Object o = K::intersection(l, m), ro = R::intersection(rl, rm);
          const Point* p = object_cast<Point>(&o);
          const R::Point_2* rp = object_cast<R::Point_2>(&ro);
          ASSERT_EQ(p != nullptr, rp != nullptr);
          if (p) {
            ASSERT_EQ(K::compare_xy(*p, t[k].p), R::compare_xy(*rp, t[k].r));
            ASSERT_TRUE(p->x() == rp->x().v && p->y() == rp->y().v);
          }
        }
  }
}

// A point made from machine numbers, and one made from the same numbers as rationals, agree on
// intervals, flags, coordinates and text, over random bit patterns (every exponent) and integers
// around 2^53; NaN and infinity are refused as Gmpq refuses them.
TEST(DoublePoints, MachineNumbersAgreeWithTheirRationals) {
  std::mt19937_64 rng(3);
  std::vector<double> ds = {0.0, -0.0, 1.0, -2.5, 9007199254740992.0, 9007199254740994.0, 1e300, -1e-300,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                            std::ldexp(1.0, 198), std::ldexp(1.0, 199), std::ldexp(1.0, -198), std::ldexp(1.0, -199)};
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) ds.push_back(d);
    ds.push_back(std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() >> 11)), static_cast<int>(rng() % 80) - 40));
  }
  for (std::size_t i = 0; i + 1 < ds.size(); ++i) {
    const Point p(ds[i], ds[i + 1]), r(Gmpq(ds[i]), Gmpq(ds[i + 1]));
    ASSERT_EQ(p.x_interval().lo, r.x_interval().lo) << ds[i];
    ASSERT_EQ(p.x_interval().hi, r.x_interval().hi) << ds[i];
    ASSERT_EQ(p.y_interval().lo, r.y_interval().lo) << ds[i + 1];
    ASSERT_EQ(p.filter_flags(), r.filter_flags()) << ds[i] << ", " << ds[i + 1];
    ASSERT_TRUE(p == r);
    ASSERT_EQ(p.x(), Gmpq(ds[i]));
    ASSERT_EQ(r.y(), Gmpq(ds[i + 1]));
  }
  const long long limit = 1LL << 53;
  for (long long v : {limit - 1, limit, limit + 1, -limit - 1, limit + 2, 1LL << 62, -(1LL << 62) - 1}) {
    const Point p(v, 1), r(Gmpq(v), Gmpq(1));
    EXPECT_EQ(p.x(), Gmpq(v)) << v;
    EXPECT_EQ(p.filter_flags(), r.filter_flags()) << v;
    EXPECT_EQ(text(p), text(r)) << v;
  }
  EXPECT_EQ(Point(4294967295u, 7u).x(), q_of("4294967295"));
  EXPECT_THROW(Point(std::nan(""), 1.0), std::domain_error);
  EXPECT_THROW(Point(1.0, std::numeric_limits<double>::infinity()), std::domain_error);
}

// Counts GMP's own allocations and the bytes taken from the global allocator (the small pool's
// slabs, and every record under the address sanitizer) while alive.
struct Counting_allocations {
  Ruvex::testing::Counting_gmp_allocations gmp;
  Ruvex::testing::heap::Counting_new_bytes heap;
};
using Ruvex::testing::gmp_allocations;
long new_bytes() { return Ruvex::testing::heap::counted_bytes; }

// Integer points (from ints and from rationals) take one record each and make no numbers while the
// filtered predicates, the segments' lines and their crossings work on them; reading makes them.
TEST(DoublePoints, IntegerPointsMakeNoNumbersUntilRead) {
  const int n = 20000;
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> coordinate(-100000, 100000);  // crossings within the doubles
  std::vector<int> xs(n), ys(n);
  for (int i = 0; i < n; ++i) xs[i] = coordinate(rng), ys[i] = coordinate(rng);
  std::vector<Gmpq> gx, gy;
  for (int i = 0; i < n; ++i) gx.push_back(Gmpq(xs[i])), gy.push_back(Gmpq(ys[i]));
  std::vector<Point> points;
  points.reserve(2 * n);
  long build_bytes;
  {
    const Counting_allocations counter;
    for (int i = 0; i < n; ++i) points.push_back(Point(xs[i], ys[i]));
    for (int i = 0; i < n; ++i) points.push_back(Point(gx[i], gy[i]));
    build_bytes = new_bytes();
    EXPECT_EQ(gmp_allocations, 0);
  }
  // A 40-byte record per point, with the pool's slab ends to spare; three records if the numbers stayed.
  EXPECT_LE(build_bytes, 2 * n * 48 + (1 << 17));
  // The rationals given are not kept.
  int kept = 0;
  for (int i = 0; i < n; ++i) kept += gx[i].refs() != 1u;
  EXPECT_EQ(kept, 0);

  const Arr_segment_traits_2 traits;
  std::vector<Arr_segment_2> segments;
  for (int i = 0; i + 1 < 2 * n; i += 2) segments.push_back(Arr_segment_2(points[i], points[i + 1]));
  std::vector<K::Segment_2> kernel_segments;
  for (int i = 0; i + 1 < 2 * n; ++i) kernel_segments.push_back(K::Segment_2(points[i], points[i + 1]));
  int sum = 0;
  {
    const Counting_allocations counter;
    for (int i = 0; i + 2 < 2 * n; ++i) {
      const Point &p = points[i], &q = points[i + 1], &r = points[i + 2];
      sum += K::compare_xy(p, q) + K::compare_x(p, r) + K::compare_y(q, r) + K::orientation(p, q, r);
      sum += (p == q) + (points[i % n] == points[i % n + n]) + kernel_segments[i].is_vertical();
      sum += static_cast<int>(p.bbox().xmin() > 0);
    }
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
      sum += traits.compare_y_at_x(segments[i + 1].left(), segments[i]);
    EXPECT_EQ(new_bytes(), 0);
    EXPECT_EQ(gmp_allocations, 0);
  }
  {
    // Lines and crossings make their own records, but no coordinates and no exact arithmetic.
    const Counting_allocations counter;
    std::vector<Object> crossings;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
      sum += traits.compare_y_at_x(segments[i + 1].left(), segments[i]);
      sum += K::compare_y_at_x(segments[i].right(), segments[i + 1].line());
      traits.intersect(segments[i], segments[i + 1], std::back_inserter(crossings));
    }
    EXPECT_EQ(gmp_allocations, 0);
    EXPECT_GT(crossings.size(), 0u);
  }
  EXPECT_NE(sum, std::numeric_limits<int>::min());  // keeps the calls
  {
    const Counting_allocations counter;
    for (const Point& p : points) sum += mpq_sgn(p.x().mpq());
    EXPECT_GT(new_bytes(), 2 * n * 40);  // the counter sees what reading makes
  }
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(points[i].x(), gx[i]);
    ASSERT_EQ(points[i + n].y(), gy[i]);
    ASSERT_TRUE(points[i].x().identical(points[i].x()));
  }
}

// Crossings of other lines at one coordinate, or within an ulp of each other, are told apart or
// found equal in doubles, as are unequal ones beside integer points.
TEST(DoublePoints, CrossingsCompareWithoutMakingNumbers) {
  const Line horizontal(Gmpq(0), Gmpq(1), Gmpq(-1)), other_horizontal(Gmpq(0), Gmpq(2), Gmpq(-2));
  const Line third(Gmpq(3), Gmpq(0), Gmpq(-1)), other_third(Gmpq(-6), Gmpq(0), Gmpq(2));
  const Line near_third(q_of("6755399441055745"), Gmpq(0), q_of("-2251799813685248"));
  const Line slanted(Gmpq(3), Gmpq(-3), Gmpq(2));  // crosses y = 1 at x = 1/3
  const Point a = crossing(third, horizontal), b = crossing(other_third, other_horizontal);
  const Point c = crossing(slanted, horizontal), d = crossing(near_third, horizontal);
  const Point e = crossing(third, Line(Gmpq(0), Gmpq(3), Gmpq(-4)));  // (1/3, 4/3)
  const Point integer(0, 1), dyadic(0.5, 1.0);
  {
    const Counting_allocations counter;
    EXPECT_TRUE(a == b && a == c && b == c);
    EXPECT_FALSE(a == d || a == e || d == integer || a == dyadic);
    EXPECT_EQ(K::compare_xy(a, b), EQUAL);
    EXPECT_EQ(K::compare_xy(c, a), EQUAL);
    EXPECT_EQ(K::compare_x(d, a), SMALLER);
    EXPECT_EQ(K::compare_x(c, d), LARGER);
    EXPECT_EQ(K::compare_xy(a, e), SMALLER);
    EXPECT_EQ(K::compare_y(e, c), LARGER);
    EXPECT_EQ(K::compare_xy(integer, d), SMALLER);
    EXPECT_EQ(K::compare_xy(dyadic, a), LARGER);
    EXPECT_EQ(gmp_allocations, 0);
  }
  EXPECT_EQ(d.x(), q_of("2251799813685248/6755399441055745"));
  EXPECT_EQ(c.x(), q_of("1/3"));
}

// Two threads read the coordinates of the same never-read points at once: both see the same record
// per coordinate, of the right value (run under the sanitizers too).
TEST(DoublePoints, ConcurrentFirstReadsAgree) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> coordinate(-1000000000, 1000000000);
  const int n = 5000;
  std::vector<Point> points;
  std::vector<Gmpq> want;
  for (int i = 0; i < n; ++i) {
    const int x = coordinate(rng), y = coordinate(rng);
    const double fx = std::ldexp(x, -20);  // dyadic fractions too
    points.push_back(i % 2 ? Point(x, y) : Point(fx, static_cast<double>(y)));
    want.push_back(i % 2 ? Gmpq(x) : Gmpq(fx));
    want.push_back(Gmpq(y));
  }
  Ruvex::testing::expect_concurrent_first_reads_agree(points, [&](std::size_t i, const Gmpq& x, const Gmpq& y) {
    return mpq_equal(x.mpq(), want[2 * i].mpq()) && mpq_equal(y.mpq(), want[2 * i + 1].mpq());
  });
}

}  // namespace
