// Edge split and merge in the trapezoidal map, and random edit scripts checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>

#include <support/td_checker.h>

namespace {

using namespace td_test;

TEST(TrapezoidSplitMerge, SplitACurveOfOneTrapezoid) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(4, 4)));
  m.split(Seg(Pt(0, 0), Pt(4, 4)), Pt(2, 2));
  EXPECT_EQ(m.td.size_of_curves(), 2u);
  Td::Locate_type k;
  const X_trapezoid& P = m.td.locate(Pt(2, 2), k);
  EXPECT_EQ(k, Td::POINT);
  EXPECT_TRUE(m.traits.equal(P.bottom(), Seg(Pt(0, 0), Pt(2, 2))));
  EXPECT_TRUE(m.traits.equal(P.top(), Seg(Pt(2, 2), Pt(4, 4))));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -2, 6));
}

TEST(TrapezoidSplitMerge, SplitInTheMiddleOfTheChainThenMergeBack) {
  Map m;
  m.add(Seg(Pt(1, 3), Pt(2, 4)));
  m.add(Seg(Pt(5, -3), Pt(6, -4)));
  m.add(Seg(Pt(3, 5), Pt(4, 6)));
  const Seg s(Pt(0, 0), Pt(8, 0));
  m.add(s);
  m.add(Seg(Pt(0, 0), Pt(0, 3)));
  const auto curves = m.td.size_of_curves();
  m.split(s, Pt(4, 0));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 9));
  m.merge(Seg(Pt(0, 0), Pt(4, 0)), Seg(Pt(4, 0), Pt(8, 0)));
  EXPECT_EQ(m.td.size_of_curves(), curves);
  EXPECT_EQ(m.kind(Pt(4, 0)), Td::CURVE);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 9));
}

// p sits straight above another vertex, in a trapezoid of zero width.
TEST(TrapezoidSplitMerge, MergeAtAVertexAboveAnotherVertex) {
  Map m;
  m.add(Seg(Pt(4, -2), Pt(6, -5)));
  m.add(Seg(Pt(4, 0), Pt(8, 0)));
  m.add(Seg(Pt(0, 0), Pt(4, 0)));
  m.merge(Seg(Pt(0, 0), Pt(4, 0)), Seg(Pt(4, 0), Pt(8, 0)));
  EXPECT_EQ(m.kind(Pt(4, 0)), Td::CURVE);
  EXPECT_EQ(m.td.size_of_curves(), 2u);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 9));
}

TEST(TrapezoidSplitMerge, WrongCurvesChangeNothing) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(4, 0)));
  const auto size = m.td.size();
  // not mergeable pieces
  m.td.split_edge(Curve(Seg(Pt(0, 0), Pt(4, 0))), Curve(Seg(Pt(0, 0), Pt(2, 1))), Curve(Seg(Pt(2, 1), Pt(4, 0))));
  // a curve that is not in the map
  m.td.split_edge(Curve(Seg(Pt(0, 2), Pt(4, 2))), Curve(Seg(Pt(0, 2), Pt(2, 2))), Curve(Seg(Pt(2, 2), Pt(4, 2))));
  m.td.merge_edge(Curve(Seg(Pt(0, 2), Pt(2, 2))), Curve(Seg(Pt(2, 2), Pt(4, 2))), Curve(Seg(Pt(0, 2), Pt(4, 2))));
  EXPECT_EQ(m.td.size(), size);
  EXPECT_EQ(m.td.last_located_trapezoid(), nullptr);
  EXPECT_TRUE(check_td(m.td, m.segs));
  Td no_traits;
  no_traits.init();
  no_traits.split_edge(Curve(Seg(Pt(0, 0), Pt(4, 0))), Curve(Seg(Pt(0, 0), Pt(2, 0))), Curve(Seg(Pt(2, 0), Pt(4, 0))));
  EXPECT_EQ(no_traits.size_of_curves(), 0u);
}

void reachable(const Td::Dag_node* n, std::set<const Td::Dag_node*>& out) {
  if (!n || !out.insert(n).second) return;
  reachable(n->left_child.get_node(), out);
  reachable(n->right_child.get_node(), out);
}

// An edge split builds the vertex's nodes over the sub-DAG of the split piece and links them in place
// of the piece: afterwards every depth field is what the rule leaves when it runs for each node made
// and each link, in that order. Nodes the split does not reach keep their fields; nodes under the
// piece's new left child hold what the rule run from the last link (the piece's retirement) gives,
// which overwrites whatever the nodes made before it wrote there.
TEST(TrapezoidSplitMerge, SplitLeavesTheDepthFieldsOfTheLevelRule) {
  int splits = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::vector<Seg> pool = random_non_crossing(seed, 10, 5);
    Map m;
    for (Seg s : pool) m.add(Seg(Pt(s.l.x * 4, s.l.y * 4), Pt(s.r.x * 4, s.r.y * 4)));
    std::mt19937 gen(seed);
    for (int step = 0; step < 6; ++step) {
      const Seg s = m.segs[gen() % m.segs.size()];
      if ((s.l.x + s.r.x) % 2 || (s.l.y + s.r.y) % 2) continue;
      const Pt mid((s.l.x + s.r.x) / 2, (s.l.y + s.r.y) / 2);
      if (mid == s.l || mid == s.r) continue;
      std::set<const Td::Dag_node*> before;
      reachable(m.td.root().get_node(), before);
      Literal_depth_rule<Td::Dag_node> rule(true);  // the DAG stays as it is while the rule runs
      for (const Td::Dag_node* n : before) rule.field[n] = n->depth;
      Td::Locate_type k;
      const Td::Dag_node* piece = m.td.locate(mid, k).dag_node();
      ASSERT_EQ(k, Td::CURVE);
      m.split(s, mid);
      ++splits;
      ASSERT_TRUE(check_td(m.td, m.segs)) << "seed " << seed << " step " << step;
      const Td::Dag_node* vertex = piece->left_child.get_node();
      ASSERT_TRUE(vertex != nullptr);
      rule.linked(piece, vertex);
      std::set<const Td::Dag_node*> after;
      reachable(m.td.root().get_node(), after);
      for (const Td::Dag_node* n : after) {
        const auto it = rule.field.find(n);
        ASSERT_TRUE(it != rule.field.end()) << "seed " << seed << " step " << step << ": a new node out of reach";
        ASSERT_EQ(n->depth, it->second) << "seed " << seed << " step " << step;
      }
    }
  }
  EXPECT_GT(splits, 40);
}

// Random edit scripts: insert, remove, split at an integer midpoint, merge at a
// vertex of degree two; the map is checked after every step.
TEST(TrapezoidSplitMerge, RandomEditScripts) {
  // seed 111: a merge where p's left part, reshaped by an earlier removal, no longer meets the curve
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 111u}) {
    std::vector<Seg> pool = random_non_crossing(seed, 30, 6);
    for (Seg& s : pool) s = Seg(Pt(s.l.x * 4, s.l.y * 4), Pt(s.r.x * 4, s.r.y * 4));
    Map m;
    std::mt19937 gen(seed);
    std::vector<Seg> out;  // pool curves not in the map (never split)
    for (std::size_t i = 0; i < pool.size(); ++i)
      if (i % 3) m.add(pool[i]); else out.push_back(pool[i]);
    for (int step = 0; step < 60; ++step) {
      const int op = gen() % 4;
      std::string what;
      if (op == 0 && !out.empty()) {
        // insert if it still crosses nothing
        const Seg s = out.back();
        out.pop_back();
        bool ok = true;
        for (const Seg& o : m.segs) ok = ok && !conflicts(s, o);
        if (!ok) continue;
        m.add(s);
        what = "insert " + str(s);
      } else if (op == 1 && !m.segs.empty()) {
        const Seg s = m.segs[gen() % m.segs.size()];
        m.drop(s);
        what = "remove " + str(s);
      } else if (op == 2 && !m.segs.empty()) {
        const Seg s = m.segs[gen() % m.segs.size()];
        if ((s.l.x + s.r.x) % 2 || (s.l.y + s.r.y) % 2) continue;
        const Pt mid((s.l.x + s.r.x) / 2, (s.l.y + s.r.y) / 2);
        if (mid == s.l || mid == s.r) continue;
        m.split(s, mid);
        what = "split " + str(s);
      } else if (op == 3) {
        // a degree-two vertex between two collinear curves
        bool done = false;
        for (const Seg& a : m.segs) {
          for (const Seg& b : m.segs) {
            if (a.r != b.l || !m.traits.are_mergeable(a, b)) continue;
            int degree = 0;
            for (const Seg& c : m.segs) degree += (c.l == a.r) + (c.r == a.r);
            if (degree != 2) continue;
            what = "merge " + str(a) + " " + str(b);
            const Seg a2 = a, b2 = b;
            if (gen() % 2) m.merge(a2, b2); else m.merge(b2, a2);
            done = true;
            break;
          }
          if (done) break;
        }
        if (!done) continue;
      } else {
        continue;
      }
      ASSERT_TRUE(check_td(m.td, m.segs)) << "seed " << seed << " step " << step << ": " << what;
      if (step % 4 == 0) {
        ASSERT_TRUE(check_locate(m.td, m.segs, -26, 26, 3)) << "seed " << seed << " step " << step << ": " << what;
      }
    }
    ASSERT_TRUE(check_locate(m.td, m.segs, -26, 26)) << "seed " << seed;
  }
}

}  // namespace
