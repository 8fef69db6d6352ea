// Trapezoidal-map test support: exact integer segment traits, a map fixture, random sources, a non-crossing generator and the structure checker.
#ifndef RUVEX_TESTS_SUPPORT_TD_CHECKER_H
#define RUVEX_TESTS_SUPPORT_TD_CHECKER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/detail/PL_X_curve_plus.h>
#include <ruvex/point_location/detail/Td_traits.h>
#include <ruvex/point_location/detail/Trapezoidal_decomposition_2.h>
#include <support/pl_helpers.h>

namespace td_test {

using Ruvex::Comparison_result;
using Ruvex::EQUAL;
using Ruvex::LARGER;
using Ruvex::SMALLER;

// Small integer coordinates keep every product exact in 64 bits.
struct Pt {
  long long x = 0, y = 0;
  Pt() = default;
  Pt(long long x_, long long y_) : x(x_), y(y_) {}
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Pt& o) const { return !(*this == o); }
  // Orders by x first and by y on equal x, the same order as compare_xy, so Seg ends, std::min and
  // the oracle's covering test agree with the traits.
  bool operator<(const Pt& o) const { return x < o.x || (x == o.x && y < o.y); }
};
inline std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << p.x << ' ' << p.y; }

// A segment stored from its xy-smaller end.
struct Seg {
  // The constructor keeps l before r in xy-order, so a vertical segment has its lower end in l.
  // The sign tests in the traits rely on this; code that writes the fields directly must preserve
  // it.
  Pt l, r;
  Seg() = default;
  Seg(const Pt& a, const Pt& b) : l(a < b ? a : b), r(a < b ? b : a) {}
};
inline std::ostream& operator<<(std::ostream& os, const Seg& s) { return os << s.l << ' ' << s.r; }

inline Comparison_result cmp(long long a, long long b) { return a < b ? SMALLER : (b < a ? LARGER : EQUAL); }
// Positive when b lies left of the direction from o to a, zero when the three are collinear. For o
// (0,0), a (4,0), b (1,2) it gives 4*2 - 0*1 = 8, and b is above the line.
inline long long cross(const Pt& o, const Pt& a, const Pt& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The base traits plus the adaptor predicates the decomposition asks for.
class Int_segment_traits {
public:
  typedef Pt Point_2;
  typedef Seg X_monotone_curve_2;
  typedef Seg Curve_2;

  Comparison_result compare_x(const Pt& p, const Pt& q) const { return cmp(p.x, q.x); }
  Comparison_result compare_xy(const Pt& p, const Pt& q) const {
    return p.x != q.x ? cmp(p.x, q.x) : cmp(p.y, q.y);
  }
  bool equal(const Pt& p, const Pt& q) const { return p == q; }
  bool equal(const Seg& a, const Seg& b) const { return a.l == b.l && a.r == b.r; }
  const Pt& min_vertex(const Seg& s) const { return s.l; }
  const Pt& max_vertex(const Seg& s) const { return s.r; }
  bool is_vertical(const Seg& s) const { return s.l.x == s.r.x; }
  // On a vertical segment every height between the ends counts as EQUAL, and p.x is not looked at.
  // Otherwise the sign of cross decides, which means above or below because s.l.x < s.r.x. The
  // x-range is not checked: outside it the answer is for the supporting line.
  Comparison_result compare_y_at_x(const Pt& p, const Seg& s) const {
    if (is_vertical(s)) return p.y < s.l.y ? SMALLER : (p.y > s.r.y ? LARGER : EQUAL);
    const long long c = cross(s.l, s.r, p);
    return c > 0 ? LARGER : (c < 0 ? SMALLER : EQUAL);
  }
  // Just right of a common left end: the steeper rises higher; vertical is highest.
  Comparison_result compare_y_at_x_right(const Seg& a, const Seg& b, const Pt&) const {
    const bool va = is_vertical(a), vb = is_vertical(b);
    if (va || vb) return va && vb ? EQUAL : (va ? LARGER : SMALLER);
    // Compares the slopes by cross-multiplying, which keeps the order because both widths are
    // positive once verticals are gone. Slopes 1/2 and 2/3 become 1*3 = 3 against 2*2 = 4, so
    // SMALLER.
    return cmp((a.r.y - a.l.y) * (b.r.x - b.l.x), (b.r.y - b.l.y) * (a.r.x - a.l.x));
  }
  // Just left of a common right end: the steeper lies lower; vertical is lowest.
  Comparison_result compare_y_at_x_left(const Seg& a, const Seg& b, const Pt&) const {
    const bool va = is_vertical(a), vb = is_vertical(b);
    if (va || vb) return va && vb ? EQUAL : (va ? SMALLER : LARGER);
    // The products are swapped against the right-hand version, since going left the larger slope
    // drops faster. Slopes 1 and 0 over equal widths compare as 0 against 1, so the first is
    // SMALLER.
    return cmp((b.r.y - b.l.y) * (a.r.x - a.l.x), (a.r.y - a.l.y) * (b.r.x - b.l.x));
  }
  // SMALLER means c1 is met first when turning clockwise around p from straight up, or from
  // straight down if from_top is false. p must be an end of both curves. A curve with l == p
  // leaves to the right, and the turn from the top meets those first, the turn from the bottom
  // last.
  Comparison_result compare_cw_around_point(const Seg& c1, const Seg& c2, const Pt& p, bool from_top) const {
    const bool r1 = c1.l == p, r2 = c2.l == p;
    if (r1 && !r2) return from_top ? SMALLER : LARGER;
    if (!r1 && r2) return from_top ? LARGER : SMALLER;
    // Clockwise runs downwards on the right side and upwards on the left, hence the swapped
    // arguments here and the plain order in the next return.
    if (r1) return compare_y_at_x_right(c2, c1, p);
    return compare_y_at_x_left(c1, c2, p);
  }
  // Two collinear segments that meet end to end.
  bool are_mergeable(const Seg& a, const Seg& b) const {
    // Meeting end to end in xy-order already rules out overlap, so the cross products only have to
    // reject a bend. (0,0)-(2,2) and (2,2)-(5,5) pass; ending the second at (5,4) fails.
    return (a.r == b.l || b.r == a.l) && cross(a.l, a.r, b.l) == 0 && cross(a.l, a.r, b.r) == 0;
  }
  bool is_in_x_range(const Seg& s, const Pt& p) const { return s.l.x <= p.x && p.x <= s.r.x; }
};

// The second template argument is a plain long that labels a curve. check_locate identifies curves
// by their ends and does not read the label.
typedef Ruvex::PL_X_curve_plus<Seg, long> Curve;
typedef Ruvex::Td_traits<Int_segment_traits, Curve> Traits;
typedef Ruvex::Trapezoidal_decomposition_2<Traits> Td;
typedef Td::X_trapezoid X_trapezoid;

// Proper intersection or touching, other than at a shared endpoint.
inline bool on_segment(const Seg& s, const Pt& p) {
  // A zero cross product holds along the whole supporting line, so the bounding box limits it to
  // the segment, ends included. The y part is what bounds a vertical segment.
  return cross(s.l, s.r, p) == 0 && std::min(s.l.x, s.r.x) <= p.x && p.x <= std::max(s.l.x, s.r.x) &&
         std::min(s.l.y, s.r.y) <= p.y && p.y <= std::max(s.l.y, s.r.y);
}
inline bool conflicts(const Seg& a, const Seg& b) {
  if ((a.l == b.l && a.r == b.r)) return true;
  // Catches an end of one segment inside the other, including collinear pairs that share one end
  // and overlap: for (0,0)-(2,0) and (0,0)-(4,0), the point (2,0) lies on the longer one. The
  // later shared-end exits rely on this having run first.
  for (const Pt& p : {a.l, a.r})
    if (p != b.l && p != b.r && on_segment(b, p)) return true;
  for (const Pt& p : {b.l, b.r})
    if (p != a.l && p != a.r && on_segment(a, p)) return true;
  const long long d1 = cross(a.l, a.r, b.l), d2 = cross(a.l, a.r, b.r);
  const long long d3 = cross(b.l, b.r, a.l), d4 = cross(b.l, b.r, a.r);
  if (d1 == 0 && d2 == 0) {
    // collinear: overlapping unless they only share an endpoint
    const bool shared = a.l == b.r || a.r == b.l;
    if (shared) return false;
    return !(a.r < b.l || b.r < a.l);
  }
  const bool share = a.l == b.l || a.l == b.r || a.r == b.l || a.r == b.r;
  // The lines differ here, and two different lines meet at most once, so the shared end is the
  // whole intersection.
  if (share) return false;
  // Each segment must have its ends strictly on both sides of the other. For (0,0)-(4,4) and
  // (0,4)-(4,0), d1 = 16, d2 = -16, d3 = -16 and d4 = 16, a crossing. Zeros need no case, as
  // touching was handled above.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Random segments on a grid that meet only at shared endpoints; the origin is
// always a vertex (the points at infinity sit there too).
inline std::vector<Seg> random_non_crossing(unsigned seed, int count, int grid, int max_len = 0) {
  // All draws come from this one generator, so adding, removing or reordering a draw changes the
  // segments that follow for a given seed.
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> coord(-grid, grid);
  std::vector<Seg> out;
  int attempts = 0;
  // The cap ends the search when a small or crowded grid has no room left, so the result may hold
  // fewer than count segments.
  while (static_cast<int>(out.size()) < count && attempts < count * 200) {
    ++attempts;
    Pt a(coord(gen), coord(gen));
    // Until a segment is accepted each attempt starts at the origin, so a non-empty result has it
    // as an end. Later attempts return there every seventh time, and otherwise every third one
    // starts at an existing end, which builds vertices of higher degree.
    if (out.empty() || attempts % 7 == 0) a = Pt(0, 0);
    else if (attempts % 3 == 0) a = (gen() % 2) ? out[gen() % out.size()].l : out[gen() % out.size()].r;
    Pt b(coord(gen), coord(gen));
    // The remainder keeps the sign of the draw, so each offset lies in -max_len..max_len: with
    // max_len 3, a draw of -7 gives -7 % 4 = -3. The new end may fall outside the grid.
    if (max_len > 0) b = Pt(a.x + coord(gen) % (max_len + 1), a.y + coord(gen) % (max_len + 1));
    // Applied after the length limit, so it overrides the x offset. It can make b equal to a,
    // which the next line discards at the cost of one attempt.
    if (attempts % 11 == 0) b = Pt(a.x, b.y);  // vertical ones too
    if (a == b) continue;
    Seg s(a, b);
    bool ok = true;
    for (const Seg& o : out)
      if (conflicts(s, o)) {
        ok = false;
        break;
      }
    if (ok) out.push_back(s);
  }
  return out;
}

// Brute-force answer for a point: the curve directly above and below, in the
// symbolic sense of the map (a segment covers p when its ends are xy-around p).
struct Oracle {
  // A reference, so the vector must outlive the oracle, and the Seg pointers it hands out last
  // only while that vector is unchanged.
  const std::vector<Seg>& segs;
  Int_segment_traits tr;
  explicit Oracle(const std::vector<Seg>& s) : segs(s) {}

  bool is_vertex(const Pt& p) const {
    for (const Seg& s : segs)
      if (s.l == p || s.r == p) return true;
    return false;
  }
  const Seg* containing(const Pt& p) const {
    // The strict xy-test leaves out both ends. It also forces p.x onto a vertical segment's own x,
    // which compare_y_at_x does not check.
    for (const Seg& s : segs)
      if (s.l < p && p < s.r && tr.compare_y_at_x(p, s) == EQUAL) return &s;
    return nullptr;
  }
  // Lower of two curves above p that cover p.x; they can only tie at a shared right end.
  bool lower(const Seg& a, const Seg& b, const Pt& p) const {
    // A tie arises when p is directly below a common right end. With a (0,0)-(4,4), b (0,2)-(4,4)
    // and p (4,1), both reach height 4 at x = 4; left of there the steeper a is lower, so a is the
    // curve above p.
    const Comparison_result c = compare_at(a, b, p.x);
    if (c != EQUAL) return c == SMALLER;
    return tr.compare_y_at_x_left(a, b, a.r) == SMALLER;
  }
  bool higher(const Seg& a, const Seg& b, const Pt& p) const {
    // The mirror case: a tie comes from a common left end directly below p, and the order just
    // right of that end settles it.
    const Comparison_result c = compare_at(a, b, p.x);
    if (c != EQUAL) return c == LARGER;
    return tr.compare_y_at_x_right(a, b, a.l) == LARGER;
  }
  // y of a at x against y of b at x, exactly: a.y(x) = a.l.y + (x - a.l.x) * da.y / da.x.
  static Comparison_result compare_at(const Seg& a, const Seg& b, long long x) {
    // Each height is scaled by its own width and then by the other's, so no division occurs; both
    // widths must be positive, hence no verticals. For (0,0)-(2,1) and (0,1)-(4,1) at x = 1: ya =
    // 1, yb = 4, and 1*4 < 4*2 gives SMALLER. The 128-bit type holds the triple products.
    const long long adx = a.r.x - a.l.x, bdx = b.r.x - b.l.x;
    const __int128 ya = static_cast<__int128>(a.l.y) * adx + static_cast<__int128>(x - a.l.x) * (a.r.y - a.l.y);
    const __int128 yb = static_cast<__int128>(b.l.y) * bdx + static_cast<__int128>(x - b.l.x) * (b.r.y - b.l.y);
    const __int128 lhs = ya * bdx, rhs = yb * adx;
    return lhs < rhs ? SMALLER : (rhs < lhs ? LARGER : EQUAL);
  }
  void above_below(const Pt& p, const Seg*& above, const Seg*& below) const {
    // A null result means no curve on that side, which check_locate matches with an unbounded top
    // or bottom.
    above = below = nullptr;
    for (const Seg& s : segs) {
      // Verticals bound nothing above or below and would give compare_at a zero width. In the
      // column of a vertex, the xy-test makes a point below it see the curves ending there and a
      // point above it see those starting there.
      if (s.l.x == s.r.x || !(s.l < p && p < s.r)) continue;
      const Comparison_result c = tr.compare_y_at_x(p, s);
      if (c == SMALLER && (!above || lower(s, *above, p))) above = &s;
      if (c == LARGER && (!below || higher(s, *below, p))) below = &s;
    }
  }
};

inline std::string str(const Seg& s) {
  std::ostringstream os;
  os << '[' << s.l.x << ',' << s.l.y << " - " << s.r.x << ',' << s.r.y << ']';
  return os.str();
}

// A map over the integer traits and the curves it should hold; rebuilds stay
// off so that tests see the structure their own edits made.
struct Map {
  // Declared before td, which receives its address, so it is built first and destroyed last.
  Traits traits;
  Td td;
  std::vector<Seg> segs;
  Map() {
    td.set_traits(&traits);
    td.set_auto_rebuild(false);
    td.init();
  }
  // Inserts s; a curve the map takes joins segs.
  X_trapezoid insert(const Seg& s) {
    X_trapezoid r = td.insert(Curve(s, static_cast<long>(segs.size() + 1)));
    // An unbounded result is taken as a refusal, and segs then stays as it was, so the list keeps
    // matching the map.
    if (!r.is_unbounded()) segs.push_back(s);
    return r;
  }
  // Inserts a curve the map must take.
  void add(const Seg& s) { ASSERT_FALSE(insert(s).is_unbounded()) << str(s); }
  // Changes the list only; drop, split and merge pair it with the map edit. s must be present,
  // since erasing the end iterator is undefined.
  void erase(const Seg& s) {
    segs.erase(std::find_if(segs.begin(), segs.end(), [&](const Seg& o) { return o.l == s.l && o.r == s.r; }));
  }
  void drop(const Seg& s) {
    td.remove(Curve(s, 1));
    erase(s);
  }
  // m should lie strictly inside s. The map is edited first, then one entry is replaced by two:
  // splitting (0,0)-(4,4) at (2,2) leaves (0,0)-(2,2) and (2,2)-(4,4).
  void split(const Seg& s, const Pt& m) {
    td.split_edge(Curve(s), Curve(Seg(s.l, m), 2), Curve(Seg(m, s.r), 3));
    erase(s);
    segs.push_back(Seg(s.l, m));
    segs.push_back(Seg(m, s.r));
  }
  void merge(const Seg& a, const Seg& b) {
    // Taking the smaller left and the larger right end lets a and b come in either order:
    // (2,2)-(5,5) with (0,0)-(2,2) gives (0,0)-(5,5).
    const Seg u(std::min(a.l, b.l), std::max(a.r, b.r));
    td.merge_edge(Curve(a), Curve(b), Curve(u, 4));
    erase(a);
    erase(b);
    segs.push_back(u);
  }
  Td::Locate_type kind(const Pt& p) {
    Td::Locate_type k;
    td.locate(p, k);
    return k;
  }
  Td::Locate_type search(const Pt& p, Comparison_result up) const {
    // search_dag moves the handle it is given down to the node it finds, so the walk starts from a
    // local copy of the root.
    Td::Search_structure n(td.root());
    return td.search_dag(n, p, nullptr, up);
  }
  X_trapezoid& point_trapezoid(const Pt& p) {
    Td::Locate_type k;
    X_trapezoid& t = td.locate(p, k);
    // A failed EXPECT does not return, so on a mismatch the caller still gets a reference to
    // whatever locate found.
    EXPECT_EQ(k, Td::POINT);
    return t;
  }
  std::size_t active_proper() const {
    std::vector<X_trapezoid> v;
    td.root().clear_visited();
    // The structure also holds inactive trapezoids, so the filter asks for active ones as well as
    // for proper ones.
    td.root().collect_matching(v, [&](const X_trapezoid& t) { return t.is_active() && !traits.is_degenerate(t); });
    return v.size();
  }
};

// Random sources for the rebuild policy: one value for ever, optionally counting the draws.
inline Ruvex::Td_random fixed_draws(unsigned value) { return Ruvex::Td_random([value] { return value; }); }
// The closure keeps the pointer, so the counter must outlive the source. Draws are added to its
// present value; nothing here resets it.
inline Ruvex::Td_random counted_draws(unsigned value, int* count) {
  return Ruvex::Td_random([value, count] {
    ++*count;
    return value;
  });
}

// Checks the map's invariants over any family; `expected` are the curves that should be in it.
template <class Td_, class Curve_>
::testing::AssertionResult check_structure(const Td_& td, const std::vector<Curve_>& expected) {
  typedef typename Td_::X_trapezoid Trap;
  typedef typename Td_::Point Point;
  typedef typename Td_::Traits Tr;
  const Tr& tr = *td.traits();
  auto fail = [] { return ::testing::AssertionFailure(); };
  struct Xy_less {
    const Tr* tr;
    bool operator()(const Point& a, const Point& b) const { return tr->compare_xy(a, b) == SMALLER; }
  };
  // Holds copies. Links are compared by address, so the loop below goes from each copy to the
  // trapezoid stored in its node and works with that one.
  std::vector<Trap> all;
  td.root().clear_visited();
  td.root().collect_matching(all, [](const Trap& t) { return t.is_active(); });
  std::set<const Trap*> active;
  std::vector<Trap*> proper, curves, points;
  std::set<const void*> bodies;  // a vertex's point trapezoid may sit in several nodes
  for (Trap& t : all) {
    Trap* held = &t.dag_node()->data;
    if (!held->same_body(t)) return fail() << "trapezoid not held by its node";
    active.insert(held);
    // The address is recorded in active before this skip, so each node counts as a valid link
    // target while each body enters the three lists once.
    if (!bodies.insert(held->body()).second) continue;
    if (tr.is_degenerate_point(*held)) points.push_back(held);
    else if (tr.is_degenerate_curve(*held)) curves.push_back(held);
    else proper.push_back(held);
  }
  // Neighbour links of proper trapezoids are symmetric and lead to active proper trapezoids.
  for (Trap* x : proper) {
    // Each link is paired with the one that should lead back: lb with rb and lt with rt. Following
    // a link and then its partner must return to x.
    struct L { Trap* to; Trap* back; } links[4] = {
        {x->lb(), x->lb() ? x->lb()->rb() : nullptr}, {x->lt(), x->lt() ? x->lt()->rt() : nullptr},
        {x->rb(), x->rb() ? x->rb()->lb() : nullptr}, {x->rt(), x->rt() ? x->rt()->lt() : nullptr}};
    for (const L& l : links) {
      if (!l.to) continue;
      if (!active.count(l.to)) return fail() << "link to an inactive trapezoid";
      if (tr.is_degenerate(*l.to)) return fail() << "proper trapezoid linked to a degenerate one";
      if (l.back != x) return fail() << "asymmetric neighbour link";
    }
  }
  // Curve pieces: grouped by curve, chained left to right, one chain end each.
  std::vector<std::vector<Trap*>> by_curve(expected.size());
  for (Trap* c : curves) {
    // Takes the first match, so a curve listed twice in expected leaves its second entry without
    // pieces and is reported as missing.
    std::size_t i = 0;
    while (i < expected.size() && !tr.equal(c->top(), expected[i])) ++i;
    if (i == expected.size()) return fail() << "a curve in the map that the arrangement lacks: " << c->top();
    by_curve[i].push_back(c);
  }
  if (td.size_of_curves() != expected.size())
    return fail() << "number_of_curves " << td.size_of_curves() << ", expected " << expected.size();
  std::vector<Trap*> leftmost(expected.size()), rightmost(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::vector<Trap*>& pieces = by_curve[i];
    if (pieces.empty()) return fail() << "missing curve " << expected[i];
    // Collects each piece that another piece points to through rb; the piece left out of this set
    // is where the chain starts.
    std::set<Trap*> successors;
    int ends = 0;
    for (Trap* c : pieces) {
      if (c->rb()) {
        if (std::find(pieces.begin(), pieces.end(), c->rb()) == pieces.end())
          return fail() << "chain of " << expected[i] << " leaves the curve";
        successors.insert(c->rb());
      } else {
        ++ends;
        rightmost[i] = c;
      }
    }
    // This alone does not prove one chain: two linked pieces beside a separate loop of two also
    // have one end. The walk below counts 2 of 4 there and fails.
    if (ends != 1) return fail() << expected[i] << " has " << ends << " chain ends";
    Trap* first = nullptr;
    for (Trap* c : pieces)
      if (!successors.count(c)) first = c;
    std::size_t n = 0;
    // The bound stops a walk caught in a loop; it then leaves n one above the number of pieces,
    // which the next check rejects.
    for (Trap* c = first; c && n <= pieces.size(); c = c->rb()) ++n;
    if (!first || n != pieces.size()) return fail() << "broken chain of " << expected[i];
    leftmost[i] = first;
  }
  // Rings: one member per incident curve, in clockwise order from the top.
  std::set<Point, Xy_less> vertices(Xy_less{&tr});
  for (const Curve_& s : expected) {
    vertices.insert(tr.min_vertex(s));
    vertices.insert(tr.max_vertex(s));
  }
  std::map<Point, Trap*, Xy_less> point_of(Xy_less{&tr});
  for (Trap* p : points) {
    // Bodies were already reduced to one entry each, so a second hit means two distinct point
    // trapezoids at one vertex.
    if (point_of.count(p->left())) return fail() << "vertex " << p->left() << " twice";
    point_of[p->left()] = p;
  }
  for (const Point& v : vertices) {
    auto pit = point_of.find(v);
    if (pit == point_of.end()) return fail() << "vertex " << v << " missing";
    Trap* P = pit->second;
    // A curve starting at v is represented by its leftmost piece and one ending there by its
    // rightmost, since those are the pieces that touch v.
    std::vector<Trap*> members;  // in clockwise order from the top
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (tr.equal(tr.min_vertex(expected[i]), v)) members.push_back(leftmost[i]);
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (tr.equal(tr.max_vertex(expected[i]), v)) members.push_back(rightmost[i]);
    std::sort(members.begin(), members.end(), [&](Trap* a, Trap* b) {
      return tr.compare_cw_around_point(a->top(), b->top(), v, true) == SMALLER;
    });
    // Either entry will do for walking the ring; the left one serves a vertex where no curve goes
    // right.
    Trap* start = P->rt() ? P->rt() : P->lb();
    if (!start) return fail() << "vertex " << v << " has no ring entry";
    typename Td_::Vertex_ring ring(&tr, start, &v);
    std::vector<Trap*> seen;
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Advances before recording, so start is the last element seen if the ring closes after
      // exactly members.size() steps.
      ++ring;
      seen.push_back(ring.current());
    }
    if (ring.current() != start) return fail() << "ring of " << v << " does not close";
    // seen is a rotation of members
    auto at = std::find(seen.begin(), seen.end(), members.front());
    if (at == seen.end()) return fail() << "ring of " << v << " lacks its first curve";
    std::rotate(seen.begin(), at, seen.end());
    // Closing alone is not enough: a ring of two closes after four steps as well, but seen then
    // repeats itself and differs from members. For a sound ring of A, B, C entered at A, seen is
    // B, C, A and the rotation restores A, B, C.
    if (seen != members) return fail() << "ring of " << v << " out of order";
    // Clockwise from the top puts right-going curves first and left-going ones last, so the first
    // and last members tell whether each side has a curve.
    const bool any_right = tr.equal(tr.min_vertex(members.front()->top()), v);
    const bool any_left = tr.equal(tr.max_vertex(members.back()->top()), v);
    if (any_right != (P->rt() != nullptr)) return fail() << "right entry of " << v;
    if (any_left != (P->lb() != nullptr)) return fail() << "left entry of " << v;
    // The entry is not the top curve itself but the member just before it in the ring, so one step
    // must arrive there.
    if (any_right && typename Td_::Vertex_ring(&tr, P->rt(), &v).next() != members.front())
      return fail() << "right entry of " << v << " misses the top curve";
    if (any_left) {
      // Left-going curves are met from the lowest upwards, so the first member that ends at v is
      // the lowest of them.
      Trap* lowest = nullptr;
      for (Trap* m : members)
        if (tr.equal(tr.max_vertex(m->top()), v)) {
          lowest = m;
          break;
        }
      if (typename Td_::Vertex_ring(&tr, P->lb(), &v).next() != lowest)
        return fail() << "left entry of " << v << " misses the lowest curve";
    }
    if (P->is_top_unbounded() || !tr.equal(P->top(), members.front()->top())) return fail() << "top curve of " << v;
    // The first curve met clockwise from straight down. When all curves lie on one side of v, this
    // is the same curve as the top one.
    Trap* first_bottom = *std::min_element(members.begin(), members.end(), [&](Trap* a, Trap* b) {
      return tr.compare_cw_around_point(a->top(), b->top(), v, false) == SMALLER;
    });
    if (P->is_bottom_unbounded() || !tr.equal(P->bottom(), first_bottom->top()))
      return fail() << "bottom curve of " << v;
  }
  // Each expected vertex was found above, so a different size can only come from extra points in
  // the map.
  if (point_of.size() != vertices.size()) return fail() << "stray vertices";
  // Walls stand only on vertices.
  for (Trap* x : proper)
    for (const Point* w : {x->left_or_null(), x->right_or_null()})
      if (w && !vertices.count(*w)) return fail() << "a wall through " << *w << ", which is no vertex";
  return ::testing::AssertionSuccess();
}

// Heights of the exact families, for sample points inside trapezoids.
inline Ruvex::Gmpq y_at(const Ruvex::Arr_segment_2& s, const Ruvex::Gmpq& x) {
  // Exact, but s must not be vertical because of the division by its width. For (0,0)-(4,2) at x =
  // 1 it gives 0 + 1*2/4 = 1/2.
  const auto& l = s.left();
  const auto& r = s.right();
  return l.y() + (x - l.x()) * (r.y() - l.y()) / (r.x() - l.x());
}
template <class Segment_traits>
Ruvex::Gmpq y_at(const Ruvex::_X_monotone_polyline_2<Segment_traits>& cv, const Ruvex::Gmpq& x) {
  // Stops at the first piece whose right end reaches x, so at a joint the left piece answers;
  // beyond the last joint the last piece does.
  std::size_t k = 0;
  while (k + 1 < cv.size() && cv[k].right().x() < x) ++k;
  return y_at(cv[k], x);
}

// Every active proper trapezoid of positive width is where the search takes a point inside it:
// two active trapezoids over one place, or one the search cannot reach, fail.
template <class Td_>
::testing::AssertionResult check_coverage(const Td_& td) {
  typedef typename Td_::X_trapezoid Trap;
  typedef typename Td_::Point Point;
  const auto& tr = *td.traits();
  std::vector<Trap> all;
  td.root().clear_visited();
  td.root().collect_matching(all, [&](const Trap& t) { return t.is_active() && !tr.is_degenerate(t); });
  for (const Trap& t : all) {
    // Samples at 1/8, 3/8, 5/8 and 7/8 of the width, strictly between the walls. If a side is
    // open, i is instead used as a whole distance from the wall that exists, or as x itself when
    // neither does.
    for (int i = 1; i < 8; i += 2) {
      const Ruvex::Gmpq f(Ruvex::Gmpz(i), Ruvex::Gmpz(8));
      Ruvex::Gmpq x;
      if (t.is_left_unbounded() && t.is_right_unbounded()) x = Ruvex::Gmpq(i);
      else if (t.is_left_unbounded()) x = t.right().x() - Ruvex::Gmpq(i);
      else if (t.is_right_unbounded()) x = t.left().x() + Ruvex::Gmpq(i);
      else if (t.left().x() < t.right().x()) x = t.left().x() + f * (t.right().x() - t.left().x());
      else break;  // zero width: between two points on one vertical line
      // Three heights per x: quarters of the gap between bottom and top, or whole distances from
      // the one bounding curve, so the sample stays off both curves.
      for (int j = 1; j < 4; ++j) {
        Ruvex::Gmpq y;
        if (t.is_bottom_unbounded() && t.is_top_unbounded()) y = Ruvex::Gmpq(j);
        else if (t.is_bottom_unbounded()) y = y_at(t.top(), x) - Ruvex::Gmpq(j);
        else if (t.is_top_unbounded()) y = y_at(t.bottom(), x) + Ruvex::Gmpq(j);
        else y = y_at(t.bottom(), x) + Ruvex::Gmpq(Ruvex::Gmpz(j), Ruvex::Gmpz(4)) * (y_at(t.top(), x) - y_at(t.bottom(), x));
        const Point p(x, y);
        typename Td_::Search_structure n(td.root());
        td.search_dag(n, p, nullptr, EQUAL);
        // Compares identity, not shape: landing in another trapezoid that covers the same place
        // also fails.
        if (!n->same_body(t))
          return ::testing::AssertionFailure() << "the search takes " << p << " out of the trapezoid [" << t.left()
                                               << " | " << t.right() << "] that holds it";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A trapezoid strategy's map against its arrangement: exactly the edges' curves, each piece naming a live
// halfedge of its own edge.
template <class Arr, class Strategy>
::testing::AssertionResult check_strategy(const Arr& arr, const Strategy& pl) {
  typedef typename Strategy::Family_curve_2 Curve;
  typedef typename Strategy::X_trapezoid Trap;
  const auto& td = pl.decomposition();
  std::vector<Curve> expected;
  std::set<const void*> live;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    expected.push_back(Curve(e->curve()));
    // Both halfedges are recorded because a piece may name either side of its edge.
    live.insert(&*e);
    live.insert(&*e->twin());
  }
  ::testing::AssertionResult r = check_structure(td, expected);
  if (!r) return r;
  r = check_coverage(td);
  if (!r) return r;
  std::vector<Trap> all;
  td.root().clear_visited();
  td.root().collect_matching(all, [&](const Trap& t) { return t.is_active() && td.traits()->is_degenerate_curve(t); });
  for (const Trap& t : all) {
    const auto* h = t.top().halfedge().ptr();
    // Membership compares addresses only, so a handle to a removed halfedge is rejected before the
    // next check reads its curve.
    if (!h || !live.count(h)) return ::testing::AssertionFailure() << "piece of " << t.top() << " names no live halfedge";
    if (!td.traits()->equal(Curve(h->curve()), t.top()))
      return ::testing::AssertionFailure() << "piece of " << t.top() << " names the edge of " << Curve(h->curve());
  }
  return ::testing::AssertionSuccess();
}

// check_strategy, then locate and both rays against the naive scan at every vertex and at the
// half-integer points of [lo, hi]^2, all times scale.
template <class Arr, class Strategy>
::testing::AssertionResult agrees_with_naive(const Arr& arr, const Strategy& pl, long lo, long hi,
                                             const Ruvex::Gmpq& scale = Ruvex::Gmpq(1)) {
  typedef typename Arr::Point_2 Point;
  ::testing::AssertionResult held = check_strategy(arr, pl);
  if (!held) return held;
  Ruvex::Arr_naive_point_location<Arr> naive(arr);
  std::vector<Point> pts;
  // Runs over doubled coordinates and halves them exactly: lo 0 and hi 2 give 0, 1/2, 1, 3/2 and 2
  // on each axis, 25 points.
  for (long x = 2 * lo; x <= 2 * hi; ++x)
    for (long y = 2 * lo; y <= 2 * hi; ++y)
      pts.push_back(Point(Ruvex::Gmpq(Ruvex::Gmpz(x), Ruvex::Gmpz(2)) * scale, Ruvex::Gmpq(Ruvex::Gmpz(y), Ruvex::Gmpz(2)) * scale));
  // Vertices are added separately since they may lie off the half-integer grid or outside the
  // square.
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) pts.push_back(v->point());
  const char* names[3] = {"locate", "up", "down"};
  for (const Point& p : pts) {
    const Ruvex::Object answers[3][2] = {{pl.locate(p), naive.locate(p)},
                                         {pl.ray_shoot_up(p), naive.ray_shoot_up(p)},
                                         {pl.ray_shoot_down(p), naive.ray_shoot_down(p)}};
    for (int q = 0; q < 3; ++q)
      if (!Ruvex::test::same_feature<Arr>(answers[q][0], answers[q][1]))
        return ::testing::AssertionFailure() << names[q] << " from " << p << ": "
                                             << Ruvex::test::feature<Arr>(answers[q][0]) << " vs "
                                             << Ruvex::test::feature<Arr>(answers[q][1]);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult check_td(const Td& td, const std::vector<Seg>& expected) {
  // Seg carries no label, so the map's curves are matched to expected by geometry.
  return check_structure(td, expected);
}

// Locates every grid point (twice as fine as the curve grid) and compares with the oracle.
inline ::testing::AssertionResult check_locate(Td& td, const std::vector<Seg>& segs, int lo, int hi, int step = 1) {
  // Points are integers from lo to hi in steps of step, which must be positive. They are finer
  // than the curve grid only if the curves use multiples of a larger unit, such as even
  // coordinates.
  Oracle oracle(segs);
  for (long long x = lo; x <= hi; x += step)
    for (long long y = lo; y <= hi; y += step) {
      const Pt p(x, y);
      Td::Locate_type kind;
      const X_trapezoid& t = td.locate(p, kind);
      // The order of the cases matters: vertices come first, then points inside a curve, and
      // above_below is asked only about points that are neither.
      if (oracle.is_vertex(p)) {
        if (kind != Td::POINT || t.left() != p)
          return ::testing::AssertionFailure() << "vertex " << p << " located as kind " << kind;
        continue;
      }
      if (const Seg* s = oracle.containing(p)) {
        if (kind != Td::CURVE || !(t.top().l == s->l && t.top().r == s->r))
          return ::testing::AssertionFailure() << "point " << p << " on " << str(*s) << " located as kind " << kind;
        continue;
      }
      const Seg *above, *below;
      oracle.above_below(p, above, below);
      if (kind != Td::TRAPEZOID && kind != Td::UNBOUNDED_TRAPEZOID)
        return ::testing::AssertionFailure() << "point " << p << " in a face located as kind " << kind;
      const bool top_ok = above ? (!t.is_top_unbounded() && t.top().l == above->l && t.top().r == above->r)
                                : t.is_top_unbounded();
      const bool bottom_ok = below ? (!t.is_bottom_unbounded() && t.bottom().l == below->l && t.bottom().r == below->r)
                                   : t.is_bottom_unbounded();
      if (!top_ok || !bottom_ok)
        return ::testing::AssertionFailure() << "point " << p << ": wrong trapezoid (top "
                                             << (above ? str(*above) : "none") << ", bottom "
                                             << (below ? str(*below) : "none") << " expected)";
      if ((kind == Td::UNBOUNDED_TRAPEZOID) != t.is_unbounded())
        return ::testing::AssertionFailure() << "point " << p << ": kind does not match the flags";
    }
  return ::testing::AssertionSuccess();
}

// The level-by-level depth rule, run literally along every path on a mirror of the depth fields.
// Heights may be memoised only while the structure does not change between the rule's steps.
template <class Node>
struct Literal_depth_rule {
  explicit Literal_depth_rule(bool memoise_heights = false) : memoise(memoise_heights) {}
  // A separate record of depths, so the rule runs without writing to the nodes. A node that was
  // never given a depth has no entry.
  std::map<const Node*, std::uint64_t> field;
  static bool inner(const Node* n) { return n && !n->left_child.is_null() && !n->right_child.is_null(); }
  // Counts levels downwards: null is 0, a leaf 1. Without memoising, a shared node is computed
  // again for each path that reaches it, so the cost can grow quickly on a structure with much
  // sharing.
  std::uint64_t height(const Node* n) {
    if (!n) return 0;
    if (memoise) {
      const auto it = heights.find(n);
      if (it != heights.end()) return it->second;
    }
    const std::uint64_t l = height(n->left_child.get_node()), r = height(n->right_child.get_node());
    const std::uint64_t h = 1 + std::max(l, r);
    if (memoise) heights[n] = h;
    return h;
  }
  // Recurses into the left child and loops on the right one. For a node with two leaves, height is
  // 2, so d is 3 and both leaves get 3. A node reached along several paths keeps the value written
  // last.
  void raise(const Node* n) {
    while (inner(n)) {
      const std::uint64_t d = height(n) + 1;
      const Node* l = n->left_child.get_node();
      const Node* r = n->right_child.get_node();
      if (height(l) < d) {
        field[l] = d;
        raise(l);
      }
      if (height(r) >= d) break;
      field[r] = d;
      n = r;
    }
  }
  // To be called after c is hung under n, since n's height must already include it. A null child
  // is ignored; otherwise c is treated first and its descendants follow through raise.
  void linked(const Node* n, const Node* c) {
    if (!c) return;
    if (height(c) < height(n) + 1) field[c] = height(n) + 1;
    raise(c);
  }

private:
  bool memoise;
  // Never cleared, so after a structural change a memoising object would return old heights; use a
  // new one.
  std::map<const Node*, std::uint64_t> heights;
};

}  // namespace td_test

#endif
