// Removal from the trapezoidal map: merged trapezoids, rings, vertex removal, against the brute-force oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <support/td_checker.h>

namespace {

using namespace td_test;

// Removing the last curve must leave one active trapezoid with no trace of the curve. The samples
// are both former endpoints, the midpoint (2, 1) and a point that was off the curve, so a leftover
// vertex or edge would show as a different locate type.
TEST(TrapezoidRemoval, OnlyCurveLeavesThePlane) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(4, 2)));
  m.drop(m.segs[0]);
  EXPECT_EQ(m.active_proper(), 1u);
  EXPECT_EQ(m.td.size_of_curves(), 0u);
  for (const Pt& p : {Pt(0, 0), Pt(2, 1), Pt(4, 2), Pt(-3, 9)}) {
    Td::Locate_type k;
    const X_trapezoid& t = m.td.locate(p, k);
    EXPECT_EQ(k, Td::UNBOUNDED_TRAPEZOID);
    EXPECT_EQ(t.boundary_type(), 15);
  }
  EXPECT_TRUE(check_td(m.td, m.segs));
}

// (0, 0) still ends the first segment and must stay a vertex, while (3, -2) ended the removed one
// alone.
TEST(TrapezoidRemoval, SharedVertexStaysOtherEndGoes) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(4, 2)));
  m.add(Seg(Pt(0, 0), Pt(3, -2)));
  m.drop(Seg(Pt(0, 0), Pt(3, -2)));
  Td::Locate_type k;
  m.td.locate(Pt(0, 0), k);
  EXPECT_EQ(k, Td::POINT);
  m.td.locate(Pt(3, -2), k);
  EXPECT_NE(k, Td::POINT);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -2, 5));
}

// Both ends of the slanted side remain vertices of the other two sides, so the walls at x = 0 and
// x = 6 stay and the count drops by exactly one.
TEST(TrapezoidRemoval, CurveWithoutWallsGivesOneTrapezoid) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(6, 0)));
  m.add(Seg(Pt(0, 0), Pt(6, 3)));
  m.add(Seg(Pt(6, 0), Pt(6, 3)));
  const std::size_t before = m.active_proper();
  m.drop(Seg(Pt(0, 0), Pt(6, 3)));
  // the triangle's inside and the area above merge into one trapezoid
  EXPECT_EQ(m.active_proper(), before - 1);
  Td::Locate_type k;
  // At x = 3 the removed side ran at y = 1.5, so these two points lay on opposite sides of it.
  EXPECT_TRUE(m.td.locate(Pt(3, 1), k).same_body(m.td.locate(Pt(3, 5), k)));
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 7));
}

// The walls of the short segments stopped at the long curve from above and below. Once it goes,
// (3, 0) lies between y = -3 and y = 3 and between x = 2 and x = 4, hence a bounded trapezoid.
TEST(TrapezoidRemoval, InteriorPointOfRemovedCurveIsInAFace) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(6, 0)));
  m.add(Seg(Pt(2, 3), Pt(4, 3)));
  m.add(Seg(Pt(2, -3), Pt(4, -3)));
  m.drop(Seg(Pt(0, 0), Pt(6, 0)));
  Td::Locate_type k;
  m.td.locate(Pt(3, 0), k);
  EXPECT_EQ(k, Td::TRAPEZOID);
  EXPECT_EQ(m.td.size_of_curves(), 2u);
  EXPECT_TRUE(check_td(m.td, m.segs));
  EXPECT_TRUE(check_locate(m.td, m.segs, -1, 7));
}

// Calling td.remove directly leaves m.segs untouched, so check_td still expects both curves.
TEST(TrapezoidRemoval, CurveNotInTheMapChangesNothing) {
  Map m;
  m.add(Seg(Pt(0, 0), Pt(6, 0)));
  m.add(Seg(Pt(0, 0), Pt(0, 5)));
  const auto size = m.td.size();
  m.td.remove(Curve(Seg(Pt(0, 0), Pt(7, 7)), 1));  // one endpoint is no vertex
  m.td.remove(Curve(Seg(Pt(0, 5), Pt(6, 0)), 1));  // both are, the curve is not
  EXPECT_EQ(m.td.size(), size);
  EXPECT_EQ(m.td.size_of_curves(), 2u);
  EXPECT_TRUE(check_td(m.td, m.segs));
}

// Both index bounds are inclusive: the range 1..1 gives back the entry itself, with no node above
// it. For 0..2 the root splits at b, with made[2] on its right and a node splitting at a on its
// left, above made[0] and made[1].
TEST(TrapezoidRemoval, SearchTreeOverNewTrapezoids) {
  Traits tr;
  Td td;
  td.set_traits(&tr);
  std::map<int, Td::Search_structure> made;
  Pt a(1, 0), b(2, 0), c(3, 0);
  made[0] = Td::Search_structure(X_trapezoid(nullptr, &a, nullptr, nullptr));
  made[1] = Td::Search_structure(X_trapezoid(&a, &b, nullptr, nullptr));
  made[2] = Td::Search_structure(X_trapezoid(&b, &c, nullptr, nullptr));
  EXPECT_EQ(td.build_search_tree(made, 1, 1), made[1]);
  Td::Search_structure t = td.build_search_tree(made, 0, 2);
  EXPECT_EQ(t->left(), b);
  // Inner nodes only steer the search, so they must not count as active trapezoids.
  EXPECT_FALSE(t->is_active());
  EXPECT_EQ(t.right_child(), made[2]);
  EXPECT_EQ(t.left_child()->left(), a);
}

TEST(TrapezoidRemoval, RandomInsertRemoveAgainstTheOracle) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::vector<Seg> segs = random_non_crossing(seed, 30, 7);
    Map m;
    for (const Seg& s : segs) m.add(s);
    // Shuffling makes the removal order independent of the insertion order, and the fixed seed
    // keeps a failure repeatable.
    std::mt19937 gen(seed);
    std::shuffle(segs.begin(), segs.end(), gen);
    for (std::size_t i = 0; i < segs.size(); ++i) {
      m.drop(segs[i]);
      ASSERT_TRUE(check_td(m.td, m.segs)) << "seed " << seed << " removing " << str(segs[i]);
      if (i % 5 == 0) {
        ASSERT_TRUE(check_locate(m.td, m.segs, -8, 8)) << "seed " << seed << " removing " << str(segs[i]);
      }
      // put some back: removed and re-inserted curves mix with retired records
      if (i % 4 == 1) {
        // The second drop restores the state from before the add, so the loop still ends with an
        // empty map and one active trapezoid.
        m.add(segs[i]);
        ASSERT_TRUE(check_td(m.td, m.segs));
        m.drop(segs[i]);
      }
    }
    EXPECT_EQ(m.active_proper(), 1u);
    ASSERT_TRUE(check_locate(m.td, m.segs, -8, 8));
  }
}

}  // namespace
