// Brute-force exact oracle for segment arrangements: V, E, F and isolated-vertex counts from all pairwise intersections.
#ifndef RUVEX_TESTS_SUPPORT_SEGMENT_ORACLE_H
#define RUVEX_TESTS_SUPPORT_SEGMENT_ORACLE_H

#include <ruvex/numbers/Gmpq.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace Ruvex {
namespace testing {

// Works on its own rational pairs, not on the kernel, so that it shares no predicate with the code under test.
struct Oracle_point {
  Gmpq x, y;
  // Orders by x, then y. The point set relies on this, and so does counts(): along any straight
  // segment this order runs steadily from one end to the other.
  bool operator<(const Oracle_point& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const Oracle_point& o) const { return x == o.x && y == o.y; }
};

struct Oracle_counts {
  std::size_t vertices = 0, edges = 0, faces = 0, isolated = 0;
};

class Segment_oracle {
public:
  void add(long x1, long y1, long x2, long y2) {
    segs.push_back({Oracle_point{Gmpq(x1), Gmpq(y1)}, Oracle_point{Gmpq(x2), Gmpq(y2)}});
  }

  Oracle_counts counts() const {
    std::vector<Seg> real;
    std::set<Oracle_point> points;
    for (const Seg& s : segs) {
      points.insert(s.first);
      points.insert(s.second);
      // A segment of zero length adds its point but no curve, so the point counts as isolated
      // unless a real segment passes through it.
      if (!(s.first == s.second)) real.push_back(s);
    }
    for (std::size_t i = 0; i < real.size(); ++i)
      for (std::size_t j = i + 1; j < real.size(); ++j) {
        Oracle_point p;
        if (crossing(real[i], real[j], p)) points.insert(p);
      }
    std::vector<Oracle_point> pts(points.begin(), points.end());
    std::set<std::pair<std::size_t, std::size_t>> edges;
    std::vector<bool> on_curve(pts.size(), false);
    for (const Seg& s : real) {
      std::vector<std::size_t> on;
      for (std::size_t k = 0; k < pts.size(); ++k)
        if (on_segment(pts[k], s)) on.push_back(k);  // pts is sorted, so `on` is in order along s
      for (std::size_t k : on) on_curve[k] = true;
      // Neighbouring points on a segment bound one edge. The indices ascend, so overlapping
      // segments give equal pairs and the set keeps one. (0,0)-(4,0) with (2,0)-(6,0) gives {0,1},
      // {1,2}, {1,2}, {2,3}: three edges.
      for (std::size_t k = 0; k + 1 < on.size(); ++k) edges.insert({on[k], on[k + 1]});
    }
    std::vector<std::size_t> parent(pts.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Union-find lookup that shortens the path as it climbs; a root is its own parent.
    auto find = [&](std::size_t a) {
      while (parent[a] != a) a = parent[a] = parent[parent[a]];
      return a;
    };
    for (const auto& e : edges) parent[find(e.first)] = find(e.second);
    std::size_t components = 0;
    for (std::size_t k = 0; k < pts.size(); ++k)
      if (find(k) == k) ++components;
    Oracle_counts c;
    c.vertices = pts.size();
    c.edges = edges.size();
    // From V - E + F = 1 + C, where an isolated point is a component of its own. A triangle has 1
    // + 1 + 3 - 3 = 2 faces. Adding before subtracting keeps the unsigned value from wrapping.
    c.faces = 1 + components + c.edges - c.vertices;  // Euler
    for (std::size_t k = 0; k < pts.size(); ++k)
      if (!on_curve[k]) ++c.isolated;
    return c;
  }

private:
  typedef std::pair<Oracle_point, Oracle_point> Seg;

  static Gmpq cross(const Oracle_point& o, const Oracle_point& a, const Oracle_point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }
  // Accepts the bounds in either order and includes both.
  static bool within(const Gmpq& v, const Gmpq& a, const Gmpq& b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
  }
  static bool on_segment(const Oracle_point& p, const Seg& s) {
    // A zero cross product puts p on the line; the two range checks keep it between the ends.
    return cross(s.first, s.second, p) == Gmpq(0) && within(p.x, s.first.x, s.second.x) &&
           within(p.y, s.first.y, s.second.y);
  }
  // The single crossing point of two non-parallel segments; collinear overlaps add no new point.
  static bool crossing(const Seg& a, const Seg& b, Oracle_point& p) {
    Gmpq dx1 = a.second.x - a.first.x, dy1 = a.second.y - a.first.y;
    Gmpq dx2 = b.second.x - b.first.x, dy2 = b.second.y - b.first.y;
    Gmpq den = dx1 * dy2 - dy1 * dx2;
    if (den == Gmpq(0)) return false;
    // t and u are the positions along a and b, from 0 to 1. For (0,0)-(2,2) and (0,2)-(2,0), den
    // is -8 and both are -4/-8 = 1/2, giving (1,1).
    Gmpq t = ((b.first.x - a.first.x) * dy2 - (b.first.y - a.first.y) * dx2) / den;
    Gmpq u = ((b.first.x - a.first.x) * dy1 - (b.first.y - a.first.y) * dx1) / den;
    // Both ends count, so segments that merely touch report the shared point, which the set then
    // holds once.
    if (t < Gmpq(0) || t > Gmpq(1) || u < Gmpq(0) || u > Gmpq(1)) return false;
    p = Oracle_point{a.first.x + t * dx1, a.first.y + t * dy1};
    return true;
  }

  std::vector<Seg> segs;
};

}  // namespace testing
}  // namespace Ruvex

#endif
