// The segment traits' status-line key: compare_y_at_x through a key against the generic kernel over
// plain rationals, for points of every kind, points on and next to the line, and pieces of the segment.
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Cartesian.h>

#include <gtest/gtest.h>
#include <support/plain_rational.h>
#include <support/rational_text.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Cartesian<Gmpq> K;
typedef K::Point_2 Point;
typedef Arr_segment_traits_2 Traits;
typedef Traits::X_monotone_curve_2 Segment;

typedef test_support::Plain_rational Q;
typedef Cartesian<Q> R;

R::Point_2 reference(const Point& p) { return R::Point_2(Q(p.x()), Q(p.y())); }

// Above or below the line through l and r (l left of r), exactly.
Comparison_result reference_side(const Point& p, const Point& l, const Point& r) {
  return R::compare_y_at_x(reference(p), R::construct_line(reference(l), reference(r)));
}

bool is_double(const Gmpq& q) { return Gmpq(to_double(q)) == q; }
bool small_integer(const Gmpq& q) { return q.denominator() == Gmpz(1) && Gmpq(-2147483648.0) <= q && q <= Gmpq(2147483647); }
bool small_integers(const Point& p) { return small_integer(p.x()) && small_integer(p.y()); }

// Coordinates: small integers, integers at 2^53 and 2^54 (doubles and not), dyadics, non-doubles,
// and doubles outside the filters' range (huge, tiny, denormal).
std::vector<Gmpq> coordinates() {
  std::vector<Gmpq> c;
  for (const char* s : {"0", "1", "-1", "3", "-7", "1000000", "2147483647", "-2147483648", "2147483648", "9007199254740991", "9007199254740992",
                        "-9007199254740992", "9007199254740993", "18014398509481984", "18014398509481986",
                        "-18014398509481985", "1/2", "-3/8", "5/1024", "1/3", "-2/7"})
    c.push_back(test_support::rational_of(s));
  for (double d : {std::ldexp(1.0, 300), -std::ldexp(1.0, 300), std::ldexp(1.0, 198), std::ldexp(1.0, -198),
                   std::ldexp(1.0, -300), 1e-300, std::numeric_limits<double>::denorm_min(), 0.1})
    c.push_back(Gmpq(d));
  return c;
}

std::vector<Point> points() {
  const std::vector<Gmpq> c = coordinates();
  std::vector<Point> p;
  for (std::size_t i = 0; i < c.size(); ++i)
    for (std::size_t k : {0, 3, 7, 11}) p.push_back(Point(c[i], c[(i + k) % c.size()]));
  // Machine numbers, -0 among them, and a lazy crossing.
  p.push_back(Point(-0.0, -0.0));
  p.push_back(Point(0.5, -0.0));
  const Segment a(Point(0, 0), Point(3, 1)), b(Point(0, 1), Point(1, 0));
  std::vector<Object> x;
  Traits().intersect(a, b, std::back_inserter(x));
  if (const Traits::Intersection_point_2* ip = object_cast<Traits::Intersection_point_2>(&x.at(0))) p.push_back(ip->first);
  return p;
}

// Points on the line of l, r and next to it: the ends, the midpoint, beyond either end, and the
// midpoint moved by one unit in the last place of y (or by 1/2^60 when it is no double).
std::vector<Point> near_line(const Point& l, const Point& r) {
  const Point m = K::construct_midpoint(l, r);
  std::vector<Point> v{l, r, m, Point(2 * r.x() - l.x(), 2 * r.y() - l.y()), Point(2 * l.x() - r.x(), 2 * l.y() - r.y())};
  const Gmpq y = m.y();
  if (is_double(y)) {
    const double d = to_double(y);
    v.push_back(Point(m.x(), Gmpq(std::nextafter(d, std::numeric_limits<double>::infinity()))));
    v.push_back(Point(m.x(), Gmpq(std::nextafter(d, -std::numeric_limits<double>::infinity()))));
  } else {
    const Gmpq e = Gmpq(1) / Gmpq(1152921504606846976.0);  // 2^-60
    v.push_back(Point(m.x(), y + e));
    v.push_back(Point(m.x(), y - e));
  }
  return v;
}

void check_segment(const Traits& tr, const Segment& s, const std::vector<Point>& pts) {
  const Traits::Sweep_key k = tr._sweep_key(s);
  const Point &l = s.left(), &r = s.right();
  // A key is usable exactly when the ends' coordinates are integers of 32 bits and the segment is
  // not vertical.
  ASSERT_EQ(k.usable(), small_integers(l) && small_integers(r) && !s.is_vertical());
  std::vector<Point> all = pts;
  for (const Point& p : near_line(l, r)) all.push_back(p);
  // The pieces of s on either side of its midpoint, compared through the key of s.
  Segment left_piece, right_piece;
  const Point m = K::construct_midpoint(l, r);
  tr.split(s, m, left_piece, right_piece);
  for (const Point& p : all) {
    SCOPED_TRACE(::testing::Message() << "point " << p);
    if (s.is_vertical()) {
      if (K::compare_x(p, l) != EQUAL) continue;
      ASSERT_EQ(tr._compare_y_at_x(p, k, s), tr.compare_y_at_x(p, s));
      continue;
    }
    const Comparison_result want = reference_side(p, l, r);
    ASSERT_EQ(tr._compare_y_at_x(p, k, s), want);
    ASSERT_EQ(tr._compare_y_at_x(p, k, left_piece), want);
    ASSERT_EQ(tr._compare_y_at_x(p, k, right_piece), want);
    ASSERT_EQ(tr._compare_y_at_x(p, tr._sweep_key(right_piece), right_piece), want);
  }
}

TEST(SweepKey, ComparisonsMatchTheGenericKernel) {
  const Traits tr;
  const std::vector<Point> pts = points();
  std::size_t usable = 0;
  for (std::size_t i = 0; i < pts.size(); i += 2)
    for (std::size_t j = 1; j < pts.size(); j += 3) {
      if (pts[i] == pts[j]) continue;
      SCOPED_TRACE(::testing::Message() << "segment " << pts[i] << " -> " << pts[j]);
      const Segment s(pts[i], pts[j]);
      usable += tr._sweep_key(s).usable();
      check_segment(tr, s, pts);
      if (HasFatalFailure()) return;
    }
  EXPECT_GT(usable, 30u);
}

// Integer segments of up to 32 bits and beyond, whose products pass 2^53 (the determinant is
// decided by the bound or exactly),
// and nearly collinear random points around them.
TEST(SweepKey, LargeIntegersAndNearlyCollinearPoints) {
  const Traits tr;
  std::mt19937_64 rng(11);
  const long long big = 1LL << 53;
  for (int round = 0; round < 300; ++round) {
    const long long range = round % 4 == 0 ? big : (round % 4 == 1 ? (1LL << 31) : (round % 4 == 2 ? (1LL << 27) : 1000));
    std::uniform_int_distribution<long long> d(-range, range);
    const Point l(d(rng), d(rng)), r(d(rng), d(rng));
    if (l == r) continue;
    const Segment s(l, r);
    std::vector<Point> pts;
    // Points at x = lx + t (rx - lx) on the line, then moved by dy: for t in quarters (doubles) and
    // in thirds (no doubles, moved by multiples of 2^-60 as well).
    const Gmpq tiny = Gmpq(1) / Gmpq(1152921504606846976.0);
    for (int den : {4, 3})
      for (int k = -3; k <= 3; ++k)
        for (int dy = -2; dy <= 2; ++dy) {
          const Gmpq t = Gmpq(k) / Gmpq(den);
          const Gmpq x = l.x() + t * (r.x() - l.x()), y = l.y() + t * (r.y() - l.y());
          pts.push_back(Point(x, y + Gmpq(dy)));
          if (den == 3) pts.push_back(Point(x, y + Gmpq(dy) * tiny));
        }
    // Points rounded to doubles near the line, within the segment's x-range and far beyond it, one
    // unit in the last place off: the products are large and the determinant small, so their
    // rounding decides.
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 24; ++i) {
      const double t = std::ldexp(unit(rng), 8 * (i % 5)) * (i % 2 ? -1 : 1);
      const double lx = to_double(l.x()), ly = to_double(l.y());
      const double x = lx + t * (to_double(r.x()) - lx), y = ly + t * (to_double(r.y()) - ly);
      pts.push_back(Point(x, std::nextafter(y, i % 3 ? 1e300 : -1e300)));
    }
    // Far along the line and one unit in the last place off it.
    for (int e : {8, 16, 24, 32, 40}) {
      const Gmpq t(std::ldexp(1.0, e));
      for (const Gmpq& u : {t, -t}) {
        const Gmpq x = l.x() + u * (r.x() - l.x()), y = l.y() + u * (r.y() - l.y());
        if (!is_double(x) || !is_double(y)) continue;
        const double yd = to_double(y);
        for (double off : {std::nextafter(yd, 1e300), std::nextafter(yd, -1e300)}) pts.push_back(Point(x, Gmpq(off)));
      }
    }
    SCOPED_TRACE(::testing::Message() << "segment " << l << " -> " << r);
    check_segment(tr, s, pts);
    if (HasFatalFailure()) return;
  }
}

// Keys that tell two curves apart: only for curves that do not meet, pieces cut from them included.
// All segments among the points of a small grid (shared ends, vertical and horizontal ones, collinear
// overlaps, boxes touching at a side or a corner), also moved to the far ends of 32 bits.
TEST(SweepKey, KeysApartOnlyForCurvesThatDoNotMeet) {
  const Traits tr;
  for (const long long scale : {1LL, 1LL << 29}) {
    const long long shift = scale == 1 ? 0 : -(1LL << 31);
    std::vector<Point> grid;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) grid.push_back(Point(Gmpq(x * scale + shift), Gmpq(y * scale + shift)));
    // Each segment, with its pieces left and right of its midpoint, and its key.
    struct Entry {
      Segment whole, left, right;
      Traits::Sweep_key key;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < grid.size(); ++i)
      for (std::size_t j = 0; j < grid.size(); ++j) {
        if (i == j) continue;
        Entry e;
        e.whole = Segment(grid[i], grid[j]);
        tr.split(e.whole, K::construct_midpoint(grid[i], grid[j]), e.left, e.right);
        e.key = tr._sweep_key(e.whole);
        ASSERT_EQ(e.key.usable(), !e.whole.is_vertical());
        entries.push_back(e);
      }
    std::size_t apart = 0, pairs = 0;
    for (const Entry& a : entries)
      for (const Entry& b : entries) {
        ++pairs;
        if (!Traits::_sweep_keys_apart(a.key, b.key)) continue;
        ++apart;
        ASSERT_TRUE(Traits::_sweep_keys_apart(b.key, a.key));
        for (const Segment* u : {&a.whole, &a.left, &a.right})
          for (const Segment* v : {&b.whole, &b.left, &b.right}) {
            std::vector<Object> x;
            tr.intersect(*u, *v, std::back_inserter(x));
            ASSERT_TRUE(x.empty()) << *u << " and " << *v << " meet, yet their keys lie apart";
          }
      }
    // Most pairs of a grid's segments share some x or y range; still a good part lies apart.
    EXPECT_GT(apart, pairs / 10);
  }
}

// The cases at the edges of the boxes, by name.
TEST(SweepKey, KeysApartAtTheEdgesOfTheirBoxes) {
  const Traits tr;
  auto key = [&](int ax, int ay, int bx, int by) { return tr._sweep_key(Segment(Point(ax, ay), Point(bx, by))); };
  struct Case {
    const char* what;
    Traits::Sweep_key a, b;
    bool apart;
  };
  const Case cases[] = {
      {"one box left of the other", key(0, 0, 2, 2), key(3, 0, 5, 2), true},
      {"a common end (x ranges touch)", key(0, 0, 2, 2), key(2, 2, 5, 0), false},
      {"x ranges touch, ends at other heights", key(0, 0, 2, 2), key(2, 5, 5, -1), false},
      {"falling segment below a rising one", key(0, 3, 4, 1), key(1, 4, 3, 6), true},
      {"y ranges touch: horizontal on horizontal", key(0, 2, 4, 2), key(1, 2, 3, 2), false},
      {"y ranges touch at one height only", key(0, 0, 4, 2), key(1, 2, 3, 5), false},
      {"crossing", key(0, 0, 4, 4), key(0, 4, 4, 0), false},
      {"boxes overlap, segments apart", key(0, 0, 4, 3), key(0, 2, 1, 4), false},
      {"extremes of 32 bits", key(-2147483647 - 1, -2147483647 - 1, 0, 0), key(1, 1, 2147483647, 2147483647), true},
      {"vertical: no key", key(1, 0, 1, 5), key(3, 0, 4, 1), false},
      {"a point: no key", tr._sweep_key(Segment(Point(9, 9), Point(9, 9))), key(0, 0, 1, 1), false},
      {"ends beyond 32 bits: no key", tr._sweep_key(Segment(Point(Gmpq(1LL << 40), Gmpq(0)), Point(Gmpq((1LL << 40) + 1), Gmpq(1)))), key(0, 0, 1, 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.apart, Traits::_sweep_keys_apart(c.a, c.b)) << c.what;
    EXPECT_EQ(c.apart, Traits::_sweep_keys_apart(c.b, c.a)) << c.what << " (swapped)";
  }
}

// Integer points of 32 bits against keys of 32 bits, where the products of differences need more
// than 64 bits: segments between the corners of the 32-bit box and near them, points on their lines
// (integer steps along the direction), one unit off them, at the extremes, and just beyond 32 bits.
TEST(SweepKey, IntegerPointsAtTheEndsOfThirtyTwoBits) {
  const Traits tr;
  const long long lo = -2147483648LL, hi = 2147483647LL;
  const std::vector<std::pair<long long, long long>> ends = {
      {lo, lo}, {hi, hi}, {lo, hi}, {hi, lo}, {lo + 1, lo}, {hi, hi - 1}, {0, 0}, {1, -1}, {lo, 0}, {hi, 0}, {-3, hi}, {5, lo}};
  auto gcd = [](long long a, long long b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b) {
      const long long t = a % b;
      a = b;
      b = t;
    }
    return a;
  };
  auto in32 = [&](long long v) { return lo <= v && v <= hi; };
  std::size_t checked = 0;
  for (const auto& a : ends)
    for (const auto& b : ends) {
      if (a.first >= b.first) continue;  // left to right, never vertical
      const Point l(Gmpq(a.first), Gmpq(a.second)), r(Gmpq(b.first), Gmpq(b.second));
      const Segment s(l, r);
      const Traits::Sweep_key k = tr._sweep_key(s);
      ASSERT_TRUE(k.usable());
      const long long dx = b.first - a.first, dy = b.second - a.second, g = gcd(dx, dy);
      std::vector<Point> pts;
      for (long long t : {0LL, 1LL, 2LL, 3LL}) {
        // Integer points on the line near either end, and one unit above and below them.
        for (const auto& base : {a, b}) {
          const long long sign = &base == &a ? 1 : -1;
          const long long x = base.first + sign * t * (dx / g), y = base.second + sign * t * (dy / g);
          for (long long off : {-1LL, 0LL, 1LL})
            if (in32(x) && in32(y + off)) pts.push_back(Point(Gmpq(x), Gmpq(y + off)));
        }
      }
      for (long long x : {lo, hi, 0LL, a.first, b.first})
        for (long long y : {lo, hi, 0LL, a.second, b.second, hi + 1, lo - 1}) pts.push_back(Point(Gmpq(x), Gmpq(y)));
      pts.push_back(Point(Gmpq(hi + 1), Gmpq(0)));
      pts.push_back(Point(-0.0, 0.0));
      pts.push_back(Point(0.5, 2147483647.0));
      for (const Point& p : pts) {
        SCOPED_TRACE(::testing::Message() << "segment " << l << " -> " << r << ", point " << p);
        const Comparison_result want = reference_side(p, l, r);
        ASSERT_EQ(tr._compare_y_at_x(p, k, s), want);
        ASSERT_EQ(tr._compare_y_at_x(Traits::_sweep_point(p), k, s), want);
        ASSERT_EQ(tr.compare_y_at_x(p, s), want);
        ++checked;
      }
    }
  EXPECT_GT(checked, 1000u);
}

}  // namespace

namespace {

// What the keyed comparison reads a point as when it is read from its kept doubles one by one: both
// coordinates exact doubles that are integers of 32 bits.
bool read_as_small(const Point& p) {
  auto small = [](double d) { return d >= -2147483648.0 && d <= 2147483647.0 && std::trunc(d) == d; };
  return (p.filter_flags() & detail::FILTER_EXACT) && small(p.x_interval().lo) && small(p.y_interval().lo);
}

// Segments among the points of a small grid (shared ends, vertical and horizontal ones, collinear
// overlaps) near 0 and near the far end of 32 bits, and their crossings, many of which are ends of
// other segments: the keyed comparison, read once or not, of a curve and of its pieces, against the
// exact side for every point of the grid, the crossings and points just off the grid.
TEST(SweepKey, GridSegmentsAndTheirCrossings) {
  const Traits tr;
  for (const long long shift : {0LL, 2147483647LL - 2}) {
    std::vector<Point> pts;
    for (int x = -2; x <= 2; ++x)
      for (int y = -2; y <= 2; ++y) pts.push_back(Point(Gmpq(x + shift), Gmpq(y + shift)));
    std::vector<Segment> segs;
    for (std::size_t i = 0; i < pts.size(); i += 2)
      for (std::size_t j = i + 1; j < pts.size(); j += 3) segs.push_back(Segment(pts[i], pts[j]));
    const std::size_t grid = pts.size();
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = i + 1; j < segs.size(); j += 2) {
        std::vector<Object> x;
        tr.intersect(segs[i], segs[j], std::back_inserter(x));
        for (const Object& o : x)
          if (const Traits::Intersection_point_2* ip = object_cast<Traits::Intersection_point_2>(&o)) pts.push_back(ip->first);
      }
    ASSERT_GT(pts.size(), grid + 50);
    // Beyond 32 bits, and half a unit off the grid.
    pts.push_back(Point(Gmpq(2147483648LL), Gmpq(shift)));
    pts.push_back(Point(Gmpq(shift), Gmpq(-2147483649LL)));
    pts.push_back(Point(Gmpq(1) / Gmpq(2) + Gmpq(shift), Gmpq(shift)));
    // Segments from crossings to grid points too: their ends are no input points.
    for (std::size_t i = grid; i < pts.size(); i += 9) segs.push_back(Segment(pts[i], pts[i % grid]));
    for (const Point& p : pts) ASSERT_EQ(Traits::_sweep_point(p).small, read_as_small(p)) << p;
    for (const Segment& s : segs) {
      if (s.is_degenerate()) continue;
      const Traits::Sweep_key k = tr._sweep_key(s);
      ASSERT_EQ(k.usable(), read_as_small(s.left()) && read_as_small(s.right()) && !s.is_vertical()) << s;
      Segment lp, rp;
      tr.split(s, K::construct_midpoint(s.left(), s.right()), lp, rp);
      for (const Point& p : pts) {
        SCOPED_TRACE(::testing::Message() << "segment " << s << ", point " << p);
        if (s.is_vertical()) {
          if (K::compare_x(p, s.left()) != EQUAL) continue;
          const Comparison_result want = tr.compare_y_at_x(p, s);
          ASSERT_EQ(tr._compare_y_at_x(p, k, s), want);
          ASSERT_EQ(tr._compare_y_at_x(Traits::_sweep_point(p), k, s), want);
          if (Traits::_sweep_point(p).small) {
            ASSERT_EQ(tr._compare_y_at_x_small(Traits::_sweep_point(p), k, s), want);
          }
          continue;
        }
        const Comparison_result want = reference_side(p, s.left(), s.right());
        const Traits::Sweep_point sp = Traits::_sweep_point(p);
        ASSERT_EQ(tr._compare_y_at_x(p, k, s), want);
        ASSERT_EQ(tr._compare_y_at_x(sp, k, lp), want);
        ASSERT_EQ(tr._compare_y_at_x(sp, k, rp), want);
        // The form that the status-line search of a small point inlines.
        if (sp.small) {
          ASSERT_EQ(tr._compare_y_at_x_small(sp, k, rp), want);
        }
      }
    }
  }
}

}  // namespace
