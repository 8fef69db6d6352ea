// The filtered paths that conic arcs far from the origin take (points found near a centre, anchors,
// end tests), each checked against exact comparisons and against the same configuration at the origin.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

using namespace Ruvex;
using namespace Ruvex::conic_test;

namespace {

struct Circle {
  long cx, cy, r;
};
struct Seg {
  long x1, y1, x2, y2;
};
// Small configurations with the cases that the filters cannot separate by themselves.
struct Config {
  const char* name;
  std::vector<Circle> circles;
  std::vector<Seg> segments;
};
const std::vector<Config>& configs() {
  static const std::vector<Config> c = {
      {"tangent circles", {{0, 0, 5}, {10, 0, 5}, {5, 12, 13}}, {}},
      // The second circle passes through the first one's rightmost point, an end of its arcs.
      {"meeting at a vertical tangency", {{0, 0, 5}, {8, 4, 5}}, {{5, -7, 5, 9}}},
      // Three circles and a vertical and a slanted segment through (3, 4).
      {"shared intersection point", {{0, 0, 5}, {6, 8, 5}, {3, 0, 4}}, {{3, -9, 3, 14}, {-1, 1, 7, 7}}},
  };
  return c;
}
const char* const offsets[] = {"0", "10000000000000000000000000000000000000000",
                               "340282366920938463463374607431768211453",  // 2^128 - 3
                               "10000000000000000000000000000000000000001/3"};

std::vector<Arc> arcs_of(const Config& c, const BigRat& d) {
  std::vector<Arc> out;
  for (const Circle& k : c.circles)
    out.push_back(Arc(Rcircle(Rpoint(BigRat(k.cx) + d, BigRat(k.cy) + d), BigRat(k.r * k.r))));
  for (const Seg& s : c.segments)
    out.push_back(Arc(Rsegment(Rpoint(BigRat(s.x1) + d, BigRat(s.y1) + d), Rpoint(BigRat(s.x2) + d, BigRat(s.y2) + d))));
  return out;
}

// Whether the anchor of p, if any, encloses p's offsets from it (checked exactly).
::testing::AssertionResult anchor_holds(const Point& p) {
  const detail::Conic_offsets::Anchor* a = p.anchor();
  if (!a) return ::testing::AssertionSuccess();
  const Expr dx = p.x() - Expr(BigInt(a->ax)), dy = p.y() - Expr(BigInt(a->ay));
  if (compare(dx, Expr(a->rx_lo)) == SMALLER || compare(dx, Expr(a->rx_hi)) == LARGER ||
      compare(dy, Expr(a->ry_lo)) == SMALLER || compare(dy, Expr(a->ry_hi)) == LARGER)
    return ::testing::AssertionFailure() << "anchor (" << a->ax << ", " << a->ay << ") does not hold";
  return ::testing::AssertionSuccess();
}

Point plain(const Point& p) { return Point(p.x(), p.y()); }

// Every answer the far paths give, in a fixed order, with the points met on the way; the filtered
// answers are checked against exact ones as they are collected.
struct Answers {
  std::vector<int> orders;
  std::vector<Point> points;
};
Answers answers(const Config& c, const BigRat& d, const std::string& what) {
  Answers out;
  const Traits tr;
  std::vector<Xarc> xs;
  for (const Arc& a : arcs_of(c, d))
    for (const Xarc& x : cut(tr, a)) xs.push_back(x);
  std::vector<Point> pts;
  for (const Xarc& x : xs) {
    pts.push_back(x.left());
    pts.push_back(x.right());
  }
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = i + 1; j < xs.size(); ++j) {
      std::vector<Object> o;
      tr.intersect(xs[i], xs[j], std::back_inserter(o));
      out.orders.push_back(int(o.size()));
      for (const Object& obj : o)
        if (const Ipoint* ip = object_cast<Ipoint>(&obj)) {
          out.orders.push_back(int(ip->second));
          pts.push_back(ip->first);
        }
    }
  const Traits exact;  // asked about points without conic ids or anchors
  for (const Point& p : pts) {
    EXPECT_TRUE(anchor_holds(p)) << what;
    out.points.push_back(p);
    for (const Point& q : pts) {
      const int c1 = tr.compare_xy(p, q), c2 = exact.compare_xy(plain(p), plain(q));
      EXPECT_EQ(c1, c2) << what;
      out.orders.push_back(c1);
    }
    for (const Xarc& x : xs) {
      for (const Point* end : {&x.left(), &x.right()}) {
        const bool same_x = p.x() == end->x();
        EXPECT_EQ(x._has_x_of_end(p, *end), same_x) << what;
        out.orders.push_back(same_x);
      }
      const Point* e = x._end_equal_to(p);
      EXPECT_EQ(e != nullptr, p == x.left() || p == x.right()) << what;
      if (e) {
        EXPECT_TRUE(*e == p) << what;
      }
      out.orders.push_back(e ? (e == &x.left() ? 1 : 2) : 0);
      if (tr.compare_x(p, x.left()) == SMALLER || tr.compare_x(p, x.right()) == LARGER) continue;
      const int y1 = tr.compare_y_at_x(p, x), y2 = exact.compare_y_at_x(plain(p), x);
      EXPECT_EQ(y1, y2) << what;
      out.orders.push_back(y1);
    }
  }
  return out;
}

// Each configuration moved by each offset gives the answers it gives at the origin, its points are
// the origin's moved by d, and every filtered answer agrees with the exact one.
TEST(ConicFarFilters, FilteredAnswersAreTheExactOnesAndTheOrigins) {
  for (const Config& c : configs()) {
    const Answers at_origin = answers(c, BigRat(0), c.name);
    ASSERT_GT(at_origin.points.size(), 10u) << c.name;
    ASSERT_GT(at_origin.orders.size(), 200u) << c.name;
    for (const char* off : offsets) {
      const BigRat d{std::string(off)};
      const std::string what = std::string(c.name) + " moved by " + off;
      const Answers moved = answers(c, d, what);
      EXPECT_EQ(moved.orders, at_origin.orders) << what;
      ASSERT_EQ(moved.points.size(), at_origin.points.size()) << what;
      for (std::size_t i = 0; i < moved.points.size(); ++i) {
        EXPECT_EQ(moved.points[i].x(), at_origin.points[i].x() + Expr(d)) << what << " point " << i;
        EXPECT_EQ(moved.points[i].y(), at_origin.points[i].y() + Expr(d)) << what << " point " << i;
      }
    }
  }
}

// Far from the origin the pieces of a curve and the points where curves meet carry anchors from the
// start, so that they are ordered in doubles; near the origin nothing is kept on them.
TEST(ConicFarFilters, FarPointsAreAnchoredFromTheStart) {
  for (const char* off : offsets) {
    const BigRat d{std::string(off)};
    const bool far = !is_zero(d);
    const Traits tr;
    const std::vector<Arc> arcs = arcs_of(configs()[2], d);
    std::vector<Xarc> xs;
    for (const Arc& a : arcs)
      for (const Xarc& x : cut(tr, a)) xs.push_back(x);
    for (const Xarc& x : xs) {
      if (x.orientation() == 0) continue;  // segments keep their input points
      EXPECT_EQ(x.left().anchor() != nullptr, far) << off;
      EXPECT_EQ(x.right().anchor() != nullptr, far) << off;
    }
    std::size_t met = 0;
    for (std::size_t i = 0; i < xs.size(); ++i)
      for (std::size_t j = i + 1; j < xs.size(); ++j) {
        if (xs[i].orientation() == 0 || xs[j].orientation() == 0) continue;
        std::vector<Object> o;
        tr.intersect(xs[i], xs[j], std::back_inserter(o));
        for (const Object& obj : o)
          if (const Ipoint* ip = object_cast<Ipoint>(&obj)) {
            ++met;
            EXPECT_EQ(ip->first.anchor() != nullptr, far) << off;
          }
      }
    EXPECT_GT(met, 4u) << off;
  }
}

}  // namespace
