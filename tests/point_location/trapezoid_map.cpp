// The trapezoidal map: search rules, DAG shape, insertion cases and random structure checks.
#include <gtest/gtest.h>

#include <support/td_checker.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace td_test;
using Ruvex::Comparison_result;
using Ruvex::EQUAL;
using Ruvex::LARGER;
using Ruvex::SMALLER;

// Tests the trapezoidal map and its search DAG directly, with no arrangement around them. Segments
// go in through a Map fixture, whose insert returns the trapezoid of the new curve, or an
// unbounded one when the curve is refused. The tests then follow child nodes and ring links by
// hand, while check_td examines the structure and check_locate the queries. Other tests build DAG
// nodes without a map to check the size, depth and level rules. Visited marks are cleared before a
// DAG is walked or a hand-built one is measured.
bool is_leaf(const Td::Search_structure& n) { return n.left_child().is_null() && n.right_child().is_null(); }

TEST(TrapezoidMap, EmptyMapIsOneUnboundedTrapezoid) {
  Map m;
  for (const Pt& p : {Pt(0, 0), Pt(5, -3), Pt(-7, 2)}) {
    Td::Locate_type k;
    const X_trapezoid& t = m.td.locate(p, k);
    EXPECT_EQ(k, Td::UNBOUNDED_TRAPEZOID);
    EXPECT_EQ(t.boundary_type(), 15);
  }
  // A lone leaf counts as size 1 and depth 1; a null structure has depth 0, as a later test shows.
  EXPECT_EQ(m.td.size(), 1u);
  EXPECT_EQ(m.td.depth(), 1u);
  EXPECT_TRUE(check_td(m.td, {}));
}

// The expected DAG tests the left end, then the right end, then the curve. For (2, 1) the search
// goes right at (0, 0), left at (4, 2) and stops on the curve node.
TEST(TrapezoidMap, FirstCurveGivesTheExactDagAndRings) {
  Map m;
  const Seg s(Pt(0, 0), Pt(4, 2));
  m.insert(s);
  const Td::Search_structure& root = m.td.root();
  const Traits& tr = m.traits;
  ASSERT_TRUE(tr.is_degenerate_point(*root));
  EXPECT_EQ(root->left(), Pt(0, 0));
  ASSERT_TRUE(is_leaf(root.left_child()));
  EXPECT_TRUE(root.left_child()->is_unbounded());
  const Td::Search_structure& p2 = root.right_child();
  ASSERT_TRUE(tr.is_degenerate_point(*p2));
  EXPECT_EQ(p2->left(), Pt(4, 2));
  const Td::Search_structure& cn = p2.left_child();
  ASSERT_TRUE(tr.is_degenerate_curve(*cn));
  ASSERT_TRUE(is_leaf(cn.left_child()));
  ASSERT_TRUE(is_leaf(cn.right_child()));
  EXPECT_TRUE(tr.equal(cn.left_child()->top(), s));   // part below
  EXPECT_TRUE(tr.equal(cn.right_child()->bottom(), s));  // part above
  ASSERT_TRUE(is_leaf(p2.right_child()));
  // one ring member at each end, the entry links at it
  X_trapezoid* sep = &cn.get_node()->data;
  EXPECT_EQ(root->rt(), sep);
  EXPECT_EQ(root->lb(), nullptr);
  EXPECT_EQ(p2->lb(), sep);
  EXPECT_EQ(p2->rt(), nullptr);
  // With one curve at each end, the ring round either vertex has a single member, so the curve
  // links back to itself on both sides.
  EXPECT_EQ(sep->lb(), sep);
  EXPECT_EQ(sep->rt(), sep);
  EXPECT_EQ(sep->rb(), nullptr);
  EXPECT_EQ(m.td.size_of_curves(), 1u);
  std::vector<X_trapezoid> proper;
  root.clear_visited();
  root.collect_matching(proper, [&](const X_trapezoid& t) { return t.is_active() && !tr.is_degenerate(t); });
  // The four are the parts left of (0, 0), right of (4, 2), below the curve and above it.
  EXPECT_EQ(proper.size(), 4u);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_EQ(m.kind(Pt(0, 0)), Td::POINT);
  EXPECT_EQ(m.kind(Pt(2, 1)), Td::CURVE);
  EXPECT_EQ(m.kind(Pt(2, 5)), Td::UNBOUNDED_TRAPEZOID);
  EXPECT_EQ(m.kind(Pt(-2, 5)), Td::UNBOUNDED_TRAPEZOID);
}

// Only EQUAL stops at the vertex. With SMALLER or LARGER the search treats the query as lying to
// one side and goes on past the point node.
TEST(TrapezoidMap, SearchDirectionAtAVertex) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(4, 2)));
  EXPECT_EQ(m.search(Pt(0, 0), EQUAL), Td::POINT);
  EXPECT_NE(m.search(Pt(0, 0), LARGER), Td::POINT);
  EXPECT_NE(m.search(Pt(4, 2), LARGER), Td::POINT);
  EXPECT_NE(m.search(Pt(0, 0), SMALLER), Td::POINT);
}

// The direction settles ties with vertices only, so it must not change the answer inside a curve.
// The points (0, 7) and (0, -1) share the curve's x but lie beyond its ends, so they must not
// count as on it.
TEST(TrapezoidMap, VerticalCurveInteriorIsCurveForEveryDirection) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(0, 6)));
  for (Comparison_result up : {SMALLER, EQUAL, LARGER}) EXPECT_EQ(m.search(Pt(0, 3), up), Td::CURVE) << up;
  EXPECT_EQ(m.search(Pt(0, 7), EQUAL), Td::UNBOUNDED_TRAPEZOID);
  EXPECT_EQ(m.search(Pt(0, -1), EQUAL), Td::UNBOUNDED_TRAPEZOID);
  EXPECT_TRUE(check_td(m.td, m.segs));
}

TEST(TrapezoidMap, SecondCurveBelowTheFirstAtASharedPoint) {
  Map m;
  const Seg upper(Pt(0, 0), Pt(4, 4)), lower(Pt(0, 0), Pt(4, -1));
  m.insert(upper);
  X_trapezoid r = m.insert(lower);
  // The point trapezoid keeps the uppermost right-going curve as top and bottom, while the ring's
  // entry is the lowest one. A new curve below therefore moves the entry and leaves top and bottom
  // alone.
  X_trapezoid& P = m.point_trapezoid(Pt(0, 0));
  EXPECT_TRUE(m.traits.equal(P.top(), upper));
  EXPECT_TRUE(m.traits.equal(P.bottom(), upper));
  // the entry moved to the new, lower curve; its successor is the upper one
  ASSERT_NE(P.rt(), nullptr);
  EXPECT_TRUE(m.traits.equal(P.rt()->top(), lower));
  EXPECT_TRUE(m.traits.equal(P.rt()->lb()->top(), upper));
  EXPECT_TRUE(m.traits.equal(r.top(), lower));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -2, 6));
}

TEST(TrapezoidMap, SecondCurveAboveTheFirstAtASharedPoint) {
  Map m;
  const Seg first(Pt(0, 0), Pt(4, -1)), above(Pt(0, 0), Pt(4, 4));
  m.insert(first);
  // Taken before the second insertion and compared by address afterwards: a curve added above must
  // leave the entry at the same trapezoid object and change only top and bottom.
  X_trapezoid* entry_before = m.point_trapezoid(Pt(0, 0)).rt();
  m.insert(above);
  X_trapezoid& P = m.point_trapezoid(Pt(0, 0));
  EXPECT_TRUE(m.traits.equal(P.top(), above));
  EXPECT_TRUE(m.traits.equal(P.bottom(), above));
  EXPECT_EQ(P.rt(), entry_before);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -2, 6));
}

TEST(TrapezoidMap, CurveReachingAVertexWithOnlyRightGoingCurves) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(4, 3)));
  m.insert(Seg(Pt(0, 0), Pt(4, -3)));
  // Saved before the third insertion, because the link read here holds the incoming curve
  // afterwards and r moves to the other link.
  X_trapezoid* r = m.point_trapezoid(Pt(0, 0)).rt();
  X_trapezoid in = m.insert(Seg(Pt(-4, 1), Pt(0, 0)));
  X_trapezoid& P = m.point_trapezoid(Pt(0, 0));
  EXPECT_EQ(P.lb(), r);
  ASSERT_NE(P.rt(), nullptr);
  EXPECT_TRUE(in.same_body(*P.rt()));
  Td::Vertex_ring ring(&m.traits, r, &P.left());
  // Clockwise round (0, 0) come the curves to (4, 3), (4, -3) and (-4, 1). The entry r was the
  // lower right-going curve, so one step from it must reach the new one.
  EXPECT_TRUE(in.same_body(*ring.next()));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -5, 5));
}

// Both ends have x = 0, so the walk between them must finish inside one trapezoid and not move on
// to a neighbour; a second piece would show up in the count.
TEST(TrapezoidMap, VerticalSegmentCrossesOneZeroWidthTrapezoid) {
  Map m;
  const Seg v(Pt(0, 0), Pt(0, 5));
  X_trapezoid r = m.insert(v);
  EXPECT_EQ(r.rb(), nullptr);
  // exactly one curve trapezoid for the vertical curve
  std::vector<X_trapezoid> pieces;
  m.td.root().clear_visited();
  m.td.root().collect_matching(pieces, [&](const X_trapezoid& t) { return t.is_active() && m.traits.is_degenerate_curve(t); });
  EXPECT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -2, 7));
}

TEST(TrapezoidMap, WallFromAPointAboveIsMergedBelowTheCurve) {
  Map m;
  m.insert(Seg(Pt(2, 5), Pt(3, 6)));  // its left wall crosses y = 0 at x = 2
  // The walls at x = 2 and x = 3 cut the long curve's path into three stretches: 0 to 2, 2 to 3
  // and 3 to 6. Below the curve nothing supports those walls any more, so the three lower parts
  // must become one.
  const Seg long_one(Pt(0, 0), Pt(6, 0));
  m.insert(long_one);
  // below the long curve one trapezoid spans from x 0 to 6
  Td::Locate_type k;
  const X_trapezoid& a = m.td.locate(Pt(1, -1), k);
  const X_trapezoid& b = m.td.locate(Pt(5, -1), k);
  EXPECT_TRUE(a.same_body(b));
  EXPECT_EQ(a.left(), Pt(0, 0));
  EXPECT_EQ(a.right(), Pt(6, 0));
  // above it the walls of (2,5) and (3,6) remain
  EXPECT_FALSE(m.td.locate(Pt(1, 1), k).same_body(m.td.locate(Pt(5, 1), k)));
  // both curve nodes of the long curve lead to the merged node
  std::vector<X_trapezoid> pieces;
  m.td.root().clear_visited();
  m.td.root().collect_matching(pieces, [&](const X_trapezoid& t) {
    return t.is_active() && m.traits.is_degenerate_curve(t) && m.traits.equal(t.top(), long_one);
  });
  ASSERT_GE(pieces.size(), 2u);
  // The left child of a curve node is the part below. If one piece still led to an unmerged part,
  // queries under the curve would reach different trapezoids depending on x.
  for (const X_trapezoid& p : pieces) EXPECT_TRUE(p.dag_node()->left_child->same_body(a));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 7));
}

// Insertion deals with the left end before the right, so what a refused curve leaves behind
// depends on where it fails: nothing at the left end, a lone vertex at the right.
TEST(TrapezoidMap, EarlyExitsLeaveTheMapValid) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(6, 0)));
  // left end inside a curve: nothing changes
  X_trapezoid r1 = m.insert(Seg(Pt(2, 0), Pt(4, 3)));
  EXPECT_EQ(r1.boundary_type(), 15);
  EXPECT_TRUE(check_td(m.td, m.segs));
  // right end inside a curve: the left end stays a vertex
  X_trapezoid r2 = m.insert(Seg(Pt(-2, 3), Pt(3, 0)));
  EXPECT_EQ(r2.boundary_type(), 15);
  EXPECT_EQ(m.kind(Pt(-2, 3)), Td::POINT);
  EXPECT_EQ(m.td.size_of_curves(), 1u);
  // the same curve again
  X_trapezoid r3 = m.insert(Seg(Pt(0, 0), Pt(6, 0)));
  // Both ends already exist here, so the refusal comes from meeting the same curve, and the count
  // must not grow.
  EXPECT_EQ(r3.boundary_type(), 15);
  EXPECT_EQ(m.td.size_of_curves(), 1u);
  EXPECT_EQ(m.kind(Pt(3, 0)), Td::CURVE);
  EXPECT_EQ(m.kind(Pt(3, 1)), Td::UNBOUNDED_TRAPEZOID);
}

TEST(TrapezoidMap, CachedLocateSkipsTheSearch) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(6, 0)));
  m.insert(Seg(Pt(0, 4), Pt(6, 4)));
  Td::Locate_type k;
  X_trapezoid& t = m.td.locate(Pt(3, 2), k);
  ASSERT_EQ(k, Td::TRAPEZOID);
  const auto before = m.td.number_of_searches();
  // Starts as null, so the answer below can only come from the trapezoid the map remembered from
  // the previous locate. (1, 1) and (3, 2) both lie between the lines y = 0 and y = 4.
  X_trapezoid* hit = nullptr;
  m.td.locate_cached(Pt(1, 1), hit, k);
  EXPECT_EQ(m.td.number_of_searches(), before);
  EXPECT_EQ(hit, &t);
  EXPECT_EQ(k, Td::TRAPEZOID);
  // a vertex whose point trapezoid is cached
  m.td.locate(Pt(0, 0), k);
  // Read after the plain locate, which counts as a search itself; only the cached call must leave
  // the number unchanged.
  const auto before2 = m.td.number_of_searches();
  m.td.locate_cached(Pt(0, 0), hit, k);
  EXPECT_EQ(m.td.number_of_searches(), before2);
  EXPECT_EQ(k, Td::POINT);
  // a point on the cached trapezoid's boundary is searched
  m.td.locate_cached(Pt(3, 0), hit, k);
  EXPECT_EQ(k, Td::CURVE);
}

TEST(TrapezoidMap, DepthAndSizeCountPaths) {
  Traits tr;
  X_trapezoid leaf;
  Td::Search_structure shared(leaf);
  Td::Search_structure a(leaf, shared, shared);
  a.clear_visited();
  EXPECT_EQ(a.size(), 3u);  // the shared leaf twice
  EXPECT_EQ(a.depth(), 2u);
  EXPECT_EQ(shared.depth(), 1u);
  EXPECT_EQ(Td::Search_structure().depth(), 0u);
  // a long ladder of shared nodes: path counts saturate instead of wrapping
  Td::Search_structure top = shared;
  // Each level doubles the paths: after n levels there are 2^(n+1) - 1, so 80 levels give 2^81 -
  // 1, beyond 64 bits. Only 81 nodes exist, and a plain walk along every path would not finish, so
  // results for shared nodes must be reused.
  for (int i = 0; i < 80; ++i) top = Td::Search_structure(leaf, top, top);
  top.clear_visited();
  EXPECT_EQ(top.depth(), 81u);
  EXPECT_EQ(top.size(), std::numeric_limits<std::uint64_t>::max());
}

// A node reaches itself, so the caller also refuses to link a node to itself. Shared nodes are
// walked once per path, which is acceptable only because these DAGs are small.
bool reaches(const Td::Dag_node* from, const Td::Dag_node* to) {
  if (!from) return false;
  if (from == to) return true;
  return reaches(from->left_child.get_node(), to) || reaches(from->right_child.get_node(), to);
}

// Random small DAGs with shared nodes, made by the two-child constructor and relinked by set_left_child
// and set_right_child: every node's depth field is what the rule run along every path gives.
TEST(TrapezoidMap, DepthFieldsFollowTheLevelRule) {
  Traits tr;
  X_trapezoid leaf;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    // Keeps a handle to every node, so nodes stay alive and the raw pointers used as keys in
    // rule.field cannot be taken over by another node.
    std::vector<Td::Search_structure> pool;
    Literal_depth_rule<Td::Dag_node> rule;
    for (int step = 0; step < 60; ++step) {
      // The first three steps make leaves, so later steps have nodes to join. After that, 0 adds a
      // leaf, 1 joins two nodes under a new one, and 2 and 3 replace a child.
      const unsigned op = pool.size() < 3 ? 0 : rng() % 4;
      if (op == 0) {
        pool.push_back(Td::Search_structure(leaf));
      } else if (op == 1) {
        const Td::Search_structure& a = pool[rng() % pool.size()];
        const Td::Search_structure& b = pool[rng() % pool.size()];
        pool.push_back(Td::Search_structure(leaf, a, b));
        // The model is updated straight after the real node, so the comparison below sees both at
        // the same step.
        rule.raise(pool.back().get_node());
      } else {
        Td::Search_structure& n = pool[rng() % pool.size()];
        const Td::Search_structure& c = pool[rng() % pool.size()];
        // If the new child already leads to n, the link would make a loop and the recursive walks
        // would never end.
        if (reaches(c.get_node(), n.get_node())) continue;  // would close a cycle
        if (op == 2)
          n.set_left_child(c);
        else
          n.set_right_child(c);
        rule.linked(n.get_node(), c.get_node());
      }
      for (const Td::Search_structure& d : pool) {
        // A leaf that was never linked has no entry in the model, and its depth field must be 0.
        const auto it = rule.field.find(d.get_node());
        ASSERT_EQ(d.get_node()->depth, it == rule.field.end() ? 0u : it->second) << "seed " << seed << " step " << step;
      }
    }
  }
}

TEST(TrapezoidMap, ValuesAtInfinityOutliveOneTraitsObject) {
  Map m;
  m.insert(Seg(Pt(0, 0), Pt(3, 1)));
  {
    // Declared before td2, so it outlives the map that holds its address. The traits are set
    // before init, and init runs before the first insertion.
    Traits other;
    Td td2;
    td2.set_traits(&other);
    td2.init();
    td2.insert(Curve(Seg(Pt(0, 0), Pt(1, 5)), 1));
  }  // resets the shared values
  // Runs after the other map and traits are gone, so the first map must still find usable values
  // at infinity.
  m.insert(Seg(Pt(0, 0), Pt(-3, 2)));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -4, 4));
}

TEST(TrapezoidMap, RandomNonCrossingSetsStayValid) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::vector<Seg> segs = random_non_crossing(seed, 40, 8);
    Map m;
    for (const Seg& s : segs) {
      X_trapezoid r = m.insert(s);
      // No two segments of a set cross, so an unbounded result would mean a valid curve was
      // refused.
      ASSERT_FALSE(r.is_unbounded()) << "seed " << seed << ' ' << str(s);
      // Checked after each insertion, so a failure names the segment that caused it; the wider
      // query check waits until the set is complete.
      ASSERT_TRUE(check_td(m.td, m.segs)) << "seed " << seed << " after " << str(s);
    }
    ASSERT_TRUE(check_locate(m.td, m.segs, -9, 9)) << "seed " << seed;
  }
}

TEST(TrapezoidMap, ShortSegmentsOnAFinerGrid) {
  for (unsigned seed = 20; seed < 26; ++seed) {
    const std::vector<Seg> segs = random_non_crossing(seed, 60, 12, 4);
    Map m;
    for (const Seg& s : segs) ASSERT_FALSE(m.insert(s).is_unbounded());
    // Structure is checked once per set here, so a failure names the seed but not the insertion.
    ASSERT_TRUE(check_td(m.td, m.segs)) << "seed " << seed;
    ASSERT_TRUE(check_locate(m.td, m.segs, -17, 17)) << "seed " << seed;
  }
}

}  // namespace
