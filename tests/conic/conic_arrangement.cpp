// Conic arcs in the generic arrangement code: random circles and segments inserted with history,
// checked by Euler's formula, the validity checker and an independent count of their vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <support/arrangement_validity.h>

using namespace Ruvex;

namespace {
using namespace conic_test;
typedef Arr_consolidated_curve_data_traits_2<Traits, Arc*> Data_traits;
typedef Arrangement_with_history_2<Traits> Arr;
typedef Arr::Base_arrangement_2 Base_arr;

struct Circle {
  long cx, cy, r;
};
struct Seg {
  long x1, y1, x2, y2;
};

// Exact points, deduplicated by exact comparison among those whose approximations are close.
struct Point_set {
  std::vector<std::pair<double, Point>> pts;
  void add(const Expr& x, const Expr& y) { pts.push_back({to_double(x), Point(x, y)}); }
  std::size_t distinct() {
    std::sort(pts.begin(), pts.end(),
              [](const std::pair<double, Point>& a, const std::pair<double, Point>& b) { return a.first < b.first; });
    std::size_t n = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      bool dup = false;
      for (std::size_t j = i; j-- > 0 && pts[i].first - pts[j].first < 1e-6;)
        if (pts[j].second == pts[i].second) {
          dup = true;
          break;
        }
      if (!dup) ++n;
    }
    return n;
  }
};

// The points of the line a x + b y = c on the circle.
void line_circle(const Expr& a, const Expr& b, const Expr& c, const Circle& k, std::vector<std::pair<Expr, Expr>>& out) {
  const Expr cx(k.cx), cy(k.cy), r2(k.r * k.r);
  if (is_zero(a) && is_zero(b)) return;  // concentric circles
  if (!is_zero(b)) {
    // y = (c - a x) / b; (x - cx)^2 + (y - cy)^2 = r^2.
    const Expr A = Expr(1) + a * a / (b * b);
    const Expr B = Expr(-2) * cx - Expr(2) * a * (c / b - cy) / b;
    const Expr C = cx * cx + (c / b - cy) * (c / b - cy) - r2;
    const Expr D = B * B - Expr(4) * A * C;
    if (sign(D) == NEGATIVE) return;
    const int n = sign(D) == ZERO ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      const Expr x = (-B + (i == 0 ? sqrt(D) : -sqrt(D))) / (Expr(2) * A);
      out.push_back({x, (c - a * x) / b});
    }
  } else {
    const Expr x = c / a;
    const Expr D = r2 - (x - cx) * (x - cx);
    if (sign(D) == NEGATIVE) return;
    out.push_back({x, cy + sqrt(D)});
    if (sign(D) == POSITIVE) out.push_back({x, cy - sqrt(D)});
  }
}

bool on_segment(const Seg& s, const Expr& x, const Expr& y) {
  const Expr lo = Expr(std::min(s.x1, s.x2)), hi = Expr(std::max(s.x1, s.x2));
  const Expr ylo = Expr(std::min(s.y1, s.y2)), yhi = Expr(std::max(s.y1, s.y2));
  return x >= lo && x <= hi && y >= ylo && y <= yhi;
}

std::size_t expected_vertices(const std::vector<Circle>& cs, const std::vector<Seg>& ss) {
  Point_set set;
  for (const Circle& c : cs) {
    set.add(Expr(c.cx - c.r), Expr(c.cy));
    set.add(Expr(c.cx + c.r), Expr(c.cy));
  }
  for (const Seg& s : ss) {
    set.add(Expr(s.x1), Expr(s.y1));
    set.add(Expr(s.x2), Expr(s.y2));
  }
  std::vector<std::pair<Expr, Expr>> hits;
  for (std::size_t i = 0; i < cs.size(); ++i)
    for (std::size_t j = i + 1; j < cs.size(); ++j) {
      const Circle &a = cs[i], &b = cs[j];
      // The radical line 2(bx - ax) x + 2(by - ay) y = ra^2 - rb^2 + bx^2 - ax^2 + by^2 - ay^2.
      line_circle(Expr(2 * (b.cx - a.cx)), Expr(2 * (b.cy - a.cy)),
                  Expr(a.r * a.r - b.r * b.r + b.cx * b.cx - a.cx * a.cx + b.cy * b.cy - a.cy * a.cy), a, hits);
    }
  for (const Circle& c : cs)
    for (const Seg& s : ss) {
      std::vector<std::pair<Expr, Expr>> h;
      line_circle(Expr(s.y2 - s.y1), Expr(s.x1 - s.x2), Expr(s.x1 * (s.y2 - s.y1) + s.y1 * (s.x1 - s.x2)), c, h);
      for (auto& p : h)
        if (on_segment(s, p.first, p.second)) hits.push_back(p);
    }
  for (std::size_t i = 0; i < ss.size(); ++i)
    for (std::size_t j = i + 1; j < ss.size(); ++j) {
      const Seg &s = ss[i], &t = ss[j];
      const long a1 = s.y2 - s.y1, b1 = s.x1 - s.x2, c1 = a1 * s.x1 + b1 * s.y1;
      const long a2 = t.y2 - t.y1, b2 = t.x1 - t.x2, c2 = a2 * t.x1 + b2 * t.y1;
      const long d = a1 * b2 - a2 * b1;
      if (d == 0) continue;  // parallel: collinear overlaps add no vertex beyond the endpoints
      const Expr x = Expr(c1 * b2 - c2 * b1) / Expr(d), y = Expr(a1 * c2 - a2 * c1) / Expr(d);
      if (on_segment(s, x, y) && on_segment(t, x, y)) hits.push_back({x, y});
    }
  for (auto& p : hits) set.add(p.first, p.second);
  return set.distinct();
}

std::size_t components(const Base_arr& arr) {
  std::map<const void*, const void*> parent;
  std::function<const void*(const void*)> find = [&](const void* v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) parent[v.ptr()] = v.ptr();
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e)
    parent[find(&*e->source())] = find(&*e->target());
  std::size_t n = 0;
  for (auto& kv : parent)
    if (find(kv.first) == kv.first) ++n;
  return n;
}

void check(Arr& arr, const std::vector<Circle>& cs, const std::vector<Seg>& ss) {
  Base_arr& base = arr;
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(base, opt));
  const long V = static_cast<long>(base.number_of_vertices()), E = static_cast<long>(base.number_of_edges()),
             F = static_cast<long>(base.number_of_faces());
  EXPECT_EQ(V - E + F, 1 + static_cast<long>(components(base)));
  EXPECT_EQ(static_cast<std::size_t>(V), expected_vertices(cs, ss));
}
}  // namespace

TEST(ConicArrangement, GenericCodeInstantiates) {
  Data_traits dt;
  Arc c(Rational_kernel::Circle_2(Rpoint(0, 0), BigRat(1)));
  std::vector<Object> parts;
  dt.make_x_monotone(Data_traits::Curve_2(c, &c), std::back_inserter(parts));
  EXPECT_EQ(parts.size(), 2u);
}

TEST(ConicArrangement, DegenerateFixture) {
  // Tangent circles (outside and inside), a circle and a line through its centre, a segment tangent
  // to a circle at its top and a segment ending on a circle.
  std::vector<Circle> cs = {{0, 0, 2}, {4, 0, 2}, {1, 0, 1}, {0, 4, 2}};
  std::vector<Seg> ss = {{-3, -3, 3, 3}, {-2, 2, 2, 2}, {0, 0, 0, -5}};
  Arr arr;
  for (const Circle& c : cs) insert_curve(arr, Arc(Rational_kernel::Circle_2(Rpoint(c.cx, c.cy), BigRat(c.r * c.r))));
  for (const Seg& s : ss) insert_curve(arr, Arc(Rational_kernel::Segment_2(Rpoint(s.x1, s.y1), Rpoint(s.x2, s.y2))));
  check(arr, cs, ss);
  EXPECT_EQ(arr.number_of_curves(), cs.size() + ss.size());
}

TEST(ConicArrangement, RandomCirclesAndSegments) {
  std::mt19937 rng(20261221);
  std::uniform_int_distribution<long> coord(-6, 6), rad(1, 4);
  for (int round = 0; round < 8; ++round) {
    std::vector<Circle> cs;
    std::vector<Seg> ss;
    while (cs.size() < 6) {
      Circle c{coord(rng), coord(rng), rad(rng)};
      bool dup = false;
      for (const Circle& d : cs) dup = dup || (d.cx == c.cx && d.cy == c.cy && d.r == c.r);
      if (!dup) cs.push_back(c);
    }
    while (ss.size() < 5) {
      Seg s{coord(rng), coord(rng), coord(rng), coord(rng)};
      if (s.x1 != s.x2 || s.y1 != s.y2) ss.push_back(s);
    }
    Arr arr;
    for (const Circle& c : cs)
      insert_curve(arr, Arc(Rational_kernel::Circle_2(Rpoint(c.cx, c.cy), BigRat(c.r * c.r))));
    for (const Seg& s : ss)
      insert_curve(arr, Arc(Rational_kernel::Segment_2(Rpoint(s.x1, s.y1), Rpoint(s.x2, s.y2))));
    SCOPED_TRACE(round);
    check(arr, cs, ss);

    // The walk and the naive strategy agree on random queries.
    Base_arr& base = arr;
    Arr_walk_along_line_point_location<Base_arr> walk(base);
    Arr_naive_point_location<Base_arr> naive(base);
    std::uniform_int_distribution<int> q(-80, 80);
    for (int k = 0; k < 20; ++k) {
      Point p(Expr(q(rng)) / Expr(10), Expr(q(rng)) / Expr(10));
      Object a = walk.locate(p), b = naive.locate(p);
      typedef Base_arr::Face_const_handle F;
      typedef Base_arr::Halfedge_const_handle H;
      typedef Base_arr::Vertex_const_handle Vx;
      F fa, fb;
      H ha, hb;
      Vx va, vb;
      if (assign(fa, a)) {
        ASSERT_TRUE(assign(fb, b));
        EXPECT_EQ(fa, fb);
      } else if (assign(ha, a)) {
        ASSERT_TRUE(assign(hb, b));
        EXPECT_TRUE(ha == hb || ha == hb->twin());
      } else {
        ASSERT_TRUE(assign(va, a));
        ASSERT_TRUE(assign(vb, b));
        EXPECT_EQ(va, vb);
      }
    }
  }
}

TEST(ConicArrangement, RangeInsertionMatchesIncremental) {
  std::vector<Circle> cs = {{0, 0, 2}, {3, 0, 2}, {1, 1, 1}, {0, 0, 1}};
  std::vector<Seg> ss = {{-3, 0, 4, 0}, {1, -3, 1, 3}};
  std::vector<Arc> arcs;
  for (const Circle& c : cs) arcs.push_back(Arc(Rational_kernel::Circle_2(Rpoint(c.cx, c.cy), BigRat(c.r * c.r))));
  for (const Seg& s : ss) arcs.push_back(Arc(Rational_kernel::Segment_2(Rpoint(s.x1, s.y1), Rpoint(s.x2, s.y2))));
  Arr arr;
  arr.insert(arcs.begin(), arcs.end());
  check(arr, cs, ss);
  EXPECT_EQ(arr.number_of_curves(), arcs.size());
}

// Rotated ellipses and hyperbola arcs: the resultants have irrational roots of degree up to 4.
TEST(ConicArrangement, RandomEllipsesAndHyperbolaArcsStayValid) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> rs(1, 3), tt(-2, 2), uv(-6, 6), ww(-12, -1);
  for (int round = 0; round < 3; ++round) {
    Arr arr;
    int inserted = 0;
    while (inserted < 5) {
      const int r = rs(rng), s = rs(rng), t = tt(rng);
      if (4 * r * s - t * t <= 0) continue;
      Arc e(r, s, t, uv(rng), uv(rng), ww(rng));
      Algebraic_kernel::Point_2 vt[2];
      if (!e.is_valid() || e._conic_vertical_tangency_points(vt) != 2 || vt[0] == vt[1]) continue;
      insert_curve(arr, e);
      ++inserted;
    }
    // Arcs of x*y = k on the right branch between rational points, and of x*y = -k.
    for (int k = 1; k <= 2; ++k) {
      // The branch bulges toward the origin: clockwise from (4k, 1/4) to (1/4, 4k) on x*y = k,
      // counterclockwise from (-4k, 1/4) to (-1/4, 4k) on x*y = -k.
      const Arc h1(0, 0, 1, 0, 0, -k, -1, Traits::Point_2(Expr(4 * k), Expr(1) / Expr(4)),
                   Traits::Point_2(Expr(1) / Expr(4), Expr(4 * k)));
      const Arc h2(0, 0, 1, 0, 0, k, 1, Traits::Point_2(Expr(-4 * k), Expr(1) / Expr(4)),
                   Traits::Point_2(Expr(-1) / Expr(4), Expr(4 * k)));
      ASSERT_TRUE(h1.is_valid());
      ASSERT_TRUE(h2.is_valid());
      insert_curve(arr, h1);
      insert_curve(arr, h2);
    }
    Base_arr& base = arr;
    Ruvex::testing::Validity_options opt;
    opt.check_orientation = false;
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(base, opt)) << round;
    const long V = static_cast<long>(base.number_of_vertices()), E = static_cast<long>(base.number_of_edges()),
               F = static_cast<long>(base.number_of_faces());
    EXPECT_EQ(V - E + F, 1 + static_cast<long>(components(base))) << round;
    EXPECT_GT(V, 10);
  }
}

// One circle inserted twice and an arc of it: the overlaps are shared edges that know all their curves.
TEST(ConicArrangement, OverlappingCurvesOfOneConic) {
  Arr arr;
  const Arc circle(Rational_kernel::Circle_2(Rpoint(0, 0), BigRat(1)));
  insert_curve(arr, circle);
  insert_curve(arr, circle);
  insert_curve(arr, Arc(Rpoint(1, 0), Rpoint(BigRat(3) / BigRat(5), BigRat(4) / BigRat(5)), Rpoint(0, 1)));
  Base_arr& base = arr;
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(base, opt));
  EXPECT_EQ(base.number_of_vertices(), 3u);
  EXPECT_EQ(base.number_of_edges(), 3u);
  EXPECT_EQ(base.number_of_faces(), 2u);
  std::size_t with_three = 0;
  for (auto e = base.edges_begin(); e != base.edges_end(); ++e) {
    const std::size_t n = e->curve().data().size();
    EXPECT_GE(n, 2u);
    with_three += n == 3;
  }
  EXPECT_EQ(with_three, 1u);
}

// A segment from a point to itself, or an ellipse shrunk to a point, becomes an isolated vertex, not an
// edge of zero length.
TEST(ConicArrangement, ZeroLengthSegmentIsAnIsolatedVertex) {
  Arr arr;
  insert_curve(arr, Arc(Rsegment(Rpoint(-3, 1), Rpoint(3, -1))));
  insert_curve(arr, Arc(Rsegment(Rpoint(1, 1), Rpoint(1, 1))));
  insert_curve(arr, Arc(Rsegment(Rpoint(0, 0), Rpoint(0, 0))));  // on the first segment
  insert_curve(arr, Arc(1, 1, 0, -4, -4, 8));  // the single point (2, 2)
  insert_curve(arr, Arc(1, 1, 0, 0, 0, 1));    // no point at all
  Base_arr& base = arr;
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(base, opt));
  EXPECT_EQ(base.number_of_vertices(), 5u);
  EXPECT_EQ(base.number_of_edges(), 2u);
  EXPECT_EQ(base.number_of_isolated_vertices(), 2u);
}

// The aggregated insertion (into an empty arrangement, and added to a non-empty one) gives the same
// counts as inserting the curves one by one.
TEST(ConicArrangement, RandomRangeInsertionMatchesIncremental) {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> c(-3, 3), r(1, 3);
  for (int round = 0; round < 6; ++round) {
    std::vector<Arc> arcs;
    for (int i = 0; i < 6; ++i) arcs.push_back(circle(c(rng), c(rng), r(rng)));
    for (int i = 0; i < 4; ++i) {
      const Rpoint a(c(rng), c(rng)), b(c(rng), c(rng));
      if (!(a == b)) arcs.push_back(Arc(Rsegment(a, b)));
    }
    Arr one_by_one, range, added;
    for (const Arc& x : arcs) insert_curve(one_by_one, x);
    range.insert(arcs.begin(), arcs.end());
    for (std::size_t i = 0; i < 3; ++i) insert_curve(added, arcs[i]);
    added.insert(arcs.begin() + 3, arcs.end());
    Ruvex::testing::Validity_options opt;
    opt.check_orientation = false;
    for (Arr* a : {&range, &added}) {
      Base_arr& b = *a;
      const Base_arr& ref = one_by_one;
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(b, opt)) << round;
      EXPECT_EQ(b.number_of_vertices(), ref.number_of_vertices()) << round;
      EXPECT_EQ(b.number_of_edges(), ref.number_of_edges()) << round;
      EXPECT_EQ(b.number_of_faces(), ref.number_of_faces()) << round;
    }
  }
}

// The same circles and segments moved by 10^40 make the same arrangement: coordinates that no
// double tells apart are still ordered and matched exactly (tangent circles, three circles
// through one point and a segment through a crossing among them).
TEST(ConicArrangement, FarFromTheOriginLikeAtIt) {
  std::mt19937 rng(40);
  std::uniform_int_distribution<int> c(0, 12), r(3, 7);
  std::vector<Circle> cs = {{0, 0, 5}, {10, 0, 5}, {6, 8, 10}, {8, 0, 10}, {0, 6, 10}};
  while (cs.size() < 12) cs.push_back({c(rng), c(rng), r(rng)});
  const std::vector<Seg> ss = {{-6, 0, 16, 0}, {3, -9, 3, 14}, {-4, -3, 9, 10}};
  const BigInt far("10000000000000000000000000000000000000000");
  auto build = [&](Arr& arr, const BigInt& d) {
    std::vector<Arc> arcs;
    for (const Circle& k : cs)
      arcs.push_back(Arc(Rcircle(Rpoint(BigRat(BigInt(k.cx) + d), BigRat(BigInt(k.cy) + d)), BigRat(k.r * k.r))));
    for (const Seg& s : ss)
      arcs.push_back(Arc(Rsegment(Rpoint(BigRat(BigInt(s.x1) + d), BigRat(BigInt(s.y1) + d)),
                                  Rpoint(BigRat(BigInt(s.x2) + d), BigRat(BigInt(s.y2) + d)))));
    arr.insert(arcs.begin(), arcs.end());
  };
  Arr near_arr, far_arr;
  build(near_arr, BigInt(0));
  build(far_arr, far);
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = false;
  const Base_arr &a = near_arr, &b = far_arr;
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(a, opt));
  ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(b, opt));
  EXPECT_EQ(a.number_of_vertices(), expected_vertices(cs, ss));
  EXPECT_EQ(b.number_of_vertices(), a.number_of_vertices());
  EXPECT_EQ(b.number_of_edges(), a.number_of_edges());
  EXPECT_EQ(b.number_of_faces(), a.number_of_faces());
  EXPECT_EQ(b.number_of_isolated_vertices(), a.number_of_isolated_vertices());
}

// A rotated ellipse and circles moved by (d, d) for a table of d (both signs, across a multiple of
// 2^64 and by a fraction): the same arrangement, each vertex moved by d, and the same answers from
// intersect, compare_y_at_x and the orders just right and left of each vertex, asked both of the
// arrangement's own points and of fresh ones, as at the origin.
TEST(ConicArrangement, MovedFarTheSameOrders) {
  const long e[][6] = {{5, 3, 2, -10, 0, -40}, {1, 1, 0, -4, -2, -20}, {1, 1, 0, 2, 0, -15}, {1, 1, 0, -2, 6, -6}};
  // F(x - d, y - d): the conic moved by (d, d).
  auto conics = [&](const BigRat& d) {
    std::vector<Arc> out;
    for (const auto& c : e) {
      const BigRat r(c[0]), s(c[1]), t(c[2]), u(c[3]), v(c[4]), w(c[5]);
      out.push_back(Arc(r, s, t, u - (BigRat(2) * r + t) * d, v - (BigRat(2) * s + t) * d,
                        (r + s + t) * d * d - (u + v) * d + w));
    }
    return out;
  };
  struct Case {
    const char* d;
  };
  const Case cases[] = {{"10000000000000000000000000000000000000000"},
                        {"-10000000000000000000000000000000000000000"},
                        {"340282366920938463463374607431768211453"},  // 2^128 - 3
                        {"10000000000000000000000000000000000000001/3"}};
  struct Answers {
    std::size_t v = 0, e = 0, f = 0;
    std::vector<Point> vertices;
    std::vector<int> orders;
  };
  auto answers = [](const std::vector<Arc>& arcs) {
    Answers a;
    Arr arr;
    arr.insert(arcs.begin(), arcs.end());
    const Base_arr& b = arr;
    Ruvex::testing::Validity_options opt;
    opt.check_orientation = false;
    EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(b, opt));
    a.v = b.number_of_vertices(), a.e = b.number_of_edges(), a.f = b.number_of_faces();
    for (auto v = b.vertices_begin(); v != b.vertices_end(); ++v) a.vertices.push_back(v->point());
    const Traits order;
    std::sort(a.vertices.begin(), a.vertices.end(),
              [&](const Point& p, const Point& q) { return order.compare_xy(p, q) == SMALLER; });
    Traits tr;
    std::vector<Xarc> xs;
    for (const Arc& c : arcs)
      for (const Xarc& x : cut(tr, c)) xs.push_back(x);
    for (std::size_t i = 0; i < xs.size(); ++i)
      for (std::size_t j = i + 1; j < xs.size(); ++j) {
        std::vector<Object> out;
        tr.intersect(xs[i], xs[j], std::back_inserter(out));
        a.orders.push_back(int(out.size()));
        for (const Object& o : out)
          if (const Ipoint* ip = object_cast<Ipoint>(&o)) a.orders.push_back(int(ip->second));
      }
    for (const Point& own : a.vertices) {
      const Point fresh(own.x(), own.y());
      for (const Point* p : {&own, &fresh})
        for (const Xarc& x : xs) {
          if (tr.compare_x(*p, x.left()) == SMALLER || tr.compare_x(*p, x.right()) == LARGER) continue;
          a.orders.push_back(tr.compare_y_at_x(*p, x));
        }
      // Pairs of pieces through the vertex, just right and just left of it.
      std::vector<const Xarc*> through;
      for (const Xarc& x : xs)
        if (tr.compare_x(own, x.left()) != SMALLER && tr.compare_x(own, x.right()) != LARGER &&
            tr.compare_y_at_x(fresh, x) == EQUAL)
          through.push_back(&x);
      for (const Xarc* x : through)
        for (const Xarc* y : through) {
          if (x == y) continue;
          if (tr.compare_x(own, x->right()) == SMALLER && tr.compare_x(own, y->right()) == SMALLER)
            a.orders.push_back(10 + tr.compare_y_at_x_right(*x, *y, fresh));
          if (tr.compare_x(own, x->left()) == LARGER && tr.compare_x(own, y->left()) == LARGER)
            a.orders.push_back(20 + tr.compare_y_at_x_left(*x, *y, fresh));
        }
    }
    return a;
  };
  const Answers at_origin = answers(conics(BigRat(0)));
  ASSERT_GT(at_origin.v, 15u);
  ASSERT_GT(at_origin.orders.size(), 200u);
  for (const Case& c : cases) {
    const BigRat d(std::string(c.d));
    const Answers moved = answers(conics(d));
    EXPECT_EQ(moved.v, at_origin.v) << c.d;
    EXPECT_EQ(moved.e, at_origin.e) << c.d;
    EXPECT_EQ(moved.f, at_origin.f) << c.d;
    ASSERT_EQ(moved.vertices.size(), at_origin.vertices.size()) << c.d;
    for (std::size_t i = 0; i < moved.vertices.size(); ++i) {
      EXPECT_EQ(moved.vertices[i].x(), at_origin.vertices[i].x() + Expr(d)) << c.d << " vertex " << i;
      EXPECT_EQ(moved.vertices[i].y(), at_origin.vertices[i].y() + Expr(d)) << c.d << " vertex " << i;
    }
    EXPECT_EQ(moved.orders, at_origin.orders) << c.d;
  }
}
