// Nearest-landmark search: tree shape, pool growth and a brute-force cross-check.
#include <ruvex/point_location/detail/Arr_landmarks_nearest_neighbor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Ruvex::Gmpq;
using Ruvex::Kd_node;
using Ruvex::Object;

// A minimal exact point. The int arguments used in these tests convert to Gmpq, so answers can be
// compared with exact equality.
struct Pt {
  Gmpq px, py;
  Pt() {}
  Pt(const Gmpq& a, const Gmpq& b) : px(a), py(b) {}
  const Gmpq& x() const { return px; }
  const Gmpq& y() const { return py; }
};
// Point_2 is the one name supplied, so the search class has to compile without needing anything
// else from its traits.
struct Test_traits {
  typedef Pt Point_2;
};

typedef Ruvex::Arr_landmarks_nearest_neighbor<Test_traits> NN;
typedef NN::Landmark_point LP;
typedef NN::Tree Tree;

// The id travels inside the record's Object. Tests that use the record's index in its vector as
// the id can get from an answer straight back to the record.
LP record(int x, int y, int id) { return LP(Pt(x, y), Ruvex::make_object(id)); }
int id_of(const Object& o) { return Ruvex::object_cast<int>(o); }

// Needs a set with at least one record: on an empty set the query leaves the object empty, and
// id_of would find no int in it. The first call on a set also builds its tree.
int nearest_id(NN& nn, int x, int y) {
  Object o;
  nn.query_nearest(Pt(x, y), o);
  return id_of(o);
}

// Walks the built tree: checks every leaf and collects leaf sizes and cut coordinates.
void check_subtree(const Tree& t, const Kd_node* n, std::vector<int>& leaf_sizes, std::vector<int>& cuts,
                   std::vector<double> lo, std::vector<double> hi) {
  // A leaf names its records by position: n->points is the index of the first one in the tree's
  // own order, and the other records of the leaf follow it directly.
  if (n->kind == Kd_node::LEAF) {
    leaf_sizes.push_back(n->count);
    for (int i = 0; i < n->count; ++i) {
      const LP& p = t.point_at(n->points + i);
      // Both bounds are closed because records lying exactly on a cut may end up on either side.
      // With eight copies of (5,5), both sides of the cut at 5 hold the value 5.
      for (int d = 0; d < 2; ++d) {
        EXPECT_GE(p.coordinate(d), lo[d]);
        EXPECT_LE(p.coordinate(d), hi[d]);
      }
    }
    return;
  }
  // A failed ASSERT returns from this call only, which is why the function is void and hands its
  // results back through the two vectors.
  ASSERT_EQ(n->kind, Kd_node::INTERNAL);
  int d = n->cut.coordinate;
  cuts.push_back(d);
  // The node stores the extent of its whole cell along the cut axis, not the extent of the records
  // in it, so the values must equal the bounds passed down from the root.
  EXPECT_EQ(n->low, lo[d]);
  EXPECT_EQ(n->high, hi[d]);
  std::vector<double> mid_hi = hi, mid_lo = lo;
  // The children share the cut plane and keep the other axis unchanged. A cell spanning 0 to 10
  // that is cut at 5 gives 0 to 5 on the left and 5 to 10 on the right.
  mid_hi[d] = n->cut.value;
  mid_lo[d] = n->cut.value;
  // Left goes before right, so leaf_sizes runs in left-to-right order. EqualRecordsSlideOneAtATime
  // relies on this when it reads the last entry as the rightmost leaf.
  check_subtree(t, n->left, leaf_sizes, cuts, lo, mid_hi);
  check_subtree(t, n->right, leaf_sizes, cuts, mid_lo, hi);
}

struct Shape {
  std::vector<int> leaf_sizes, cuts;
};
// Needs a built tree, since it starts at the root with the bounding box as the first cell.
Shape check_tree(const Tree& t) {
  Shape s;
  const Ruvex::Kd_box& b = *t.bounding_box();
  check_subtree(t, t.root(), s.leaf_sizes, s.cuts, {b.lo(0), b.lo(1)}, {b.hi(0), b.hi(1)});
  int total = 0;
  for (int c : s.leaf_sizes) {
    // An empty leaf is an error too: a cut must leave at least one record on both sides.
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 3);
    total += c;
  }
  EXPECT_EQ(std::size_t(total), t.size());
  // Leaves and cuts together account for the nodes in the pool, so a node that was allocated but
  // not linked into the tree would show here.
  EXPECT_EQ(t.node_pool().get_size(), s.leaf_sizes.size() + s.cuts.size());
  return s;
}

TEST(LandmarkKdTree, ThreeRecordsMakeALeafFourAnInternalRoot) {
  // The sizes lie on both sides of the leaf limit: three records still fit in one leaf, four force
  // a cut.
  for (int n : {1, 3, 4}) {
    std::vector<LP> v;
    for (int i = 0; i < n; ++i) v.push_back(record(i, 0, i));
    Tree t(v.begin(), v.end());
    EXPECT_FALSE(t.is_built());
    t.build();
    EXPECT_EQ(t.root()->kind, n <= 3 ? int(Kd_node::LEAF) : int(Kd_node::INTERNAL)) << n;
    check_tree(t);
  }
}

TEST(LandmarkKdTree, SmallExampleCutsAtTheCellMidpoint) {
  std::vector<LP> v = {record(0, 0, 0), record(1, 0, 1), record(2, 0, 2), record(10, 0, 3)};
  Tree t(v.begin(), v.end());
  t.build();
  const Kd_node* r = t.root();
  ASSERT_EQ(r->kind, Kd_node::INTERNAL);
  EXPECT_EQ(r->cut.coordinate, 0);
  // The cell spans 0 to 10 in x and has no height, so the cut is (0 + 10) / 2 = 5. It puts 0, 1
  // and 2 on the left and 10 alone on the right.
  EXPECT_EQ(r->cut.value, 5.0);
  EXPECT_EQ(r->low, 0.0);
  EXPECT_EQ(r->high, 10.0);
  ASSERT_EQ(r->left->kind, Kd_node::LEAF);
  EXPECT_EQ(r->left->count, 3);
  ASSERT_EQ(r->right->kind, Kd_node::LEAF);
  EXPECT_EQ(r->right->count, 1);
  EXPECT_EQ(t.point_at(r->right->points).x, 10.0);
}

TEST(LandmarkKdTree, QueryOnTheCutSearchesTheRightSideFirst) {
  // Cut at x = 3; (2,0) and (4,0) are equally near (3,0): the right one is met first.
  NN nn;
  std::vector<LP> v = {record(0, 0, 0), record(2, 0, 1), record(4, 0, 2), record(6, 0, 3)};
  nn.init(v.begin(), v.end());
  // The query has to come before the root is read below, because it is the first search that
  // builds the tree. The record met first keeps its place, as an equal distance does not replace
  // it.
  EXPECT_EQ(nearest_id(nn, 3, 0), 2);
  EXPECT_EQ(nn.get_tree()->root()->cut.value, 3.0);
}

TEST(LandmarkKdTree, OneVerticalLineCutsOnlyAlongY) {
  std::vector<LP> v;
  // 13 and 40 have no common factor, so y takes the values 0 to 39 once each in scrambled order,
  // while x stays at 7 and gives that axis no extent to cut.
  for (int i = 0; i < 40; ++i) v.push_back(record(7, (i * 13) % 40, i));
  Tree t(v.begin(), v.end());
  t.build();
  Shape s = check_tree(t);
  ASSERT_FALSE(s.cuts.empty());
  for (int d : s.cuts) EXPECT_EQ(d, 1);
}

TEST(LandmarkKdTree, EqualRecordsSlideOneAtATime) {
  std::vector<LP> v;
  for (int i = 0; i < 8; ++i) v.push_back(record(5, 5, i));
  Tree t(v.begin(), v.end());
  t.build();
  Shape s = check_tree(t);
  // Each cut takes the first of the equal minima alone to the left.
  EXPECT_EQ(t.root()->left->kind, Kd_node::LEAF);
  EXPECT_EQ(t.root()->left->count, 1);
  // Eight records split as 1 and 7, then 1 and 6, and so on until three remain: the leaf sizes are
  // 1, 1, 1, 1, 1, 3.
  EXPECT_EQ(s.leaf_sizes.back(), 3);
  NN nn;
  nn.init(v.begin(), v.end());
  // On every cut the query goes right first, so the first point of the last leaf wins.
  int got = nearest_id(nn, 5, 5);
  // Five single-record leaves fill positions 0 to 4, so the last leaf starts at position 5. The id
  // is read from the tree's order, because building may move the records.
  EXPECT_EQ(got, id_of(nn.get_tree()->point_at(5).object));
}

TEST(LandmarkKdTree, FirstSearchBuildsTheTreeOnce) {
  NN nn;
  std::vector<LP> v;
  for (int i = 0; i < 20; ++i) v.push_back(record(i, i * i % 7, i));
  nn.init(v.begin(), v.end());
  EXPECT_FALSE(nn.get_tree()->is_built());
  nearest_id(nn, 3, 3);
  EXPECT_TRUE(nn.get_tree()->is_built());
  std::size_t nodes = nn.get_tree()->node_pool().get_size();
  nearest_id(nn, 30, -3);  // outside the box
  // The node count stays the same if the second search reuses the tree; a build that added nodes
  // would raise it.
  EXPECT_EQ(nn.get_tree()->node_pool().get_size(), nodes);
}

TEST(LandmarkKdTree, SecondInitIsRefusedWithItsMessage) {
  NN nn;
  std::vector<LP> a = {record(0, 0, 1)}, b = {record(9, 9, 2)};
  nn.init(a.begin(), a.end());
  // Capturing starts after the first init, so the text compared below comes from the refused call
  // alone.
  testing::internal::CaptureStderr();
  nn.init(b.begin(), b.end());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: init - tree exists\n");
  // The refused init must leave the first set in place: even a query exactly at (9,9) gets record
  // 1. Only after clear is the second set accepted.
  EXPECT_EQ(nearest_id(nn, 9, 9), 1);
  nn.clear();
  EXPECT_FALSE(nn.has_tree());
  nn.init(b.begin(), b.end());
  EXPECT_EQ(nearest_id(nn, 0, 0), 2);
}

TEST(LandmarkKdTree, EmptySetAnswersNothingWithoutReadingRecords) {
  NN nn;
  std::vector<LP> none;
  nn.init(none.begin(), none.end());
  Object o;
  nn.query_nearest(Pt(1, 1), o);
  EXPECT_TRUE(o.is_empty());
  Object o2;
  // The second half asks an object that was not initialised at all; like the empty range above, it
  // must leave the result empty.
  NN fresh;
  fresh.query_nearest(Pt(1, 1), o2);
  EXPECT_TRUE(o2.is_empty());
}

// The blocks hold 14, 30, 46 and 62 nodes, so the total capacity goes 14, 44, 90, 152. The steps
// stop at a full block and just past one to pin down when the next is taken.
TEST(KdNodePool, BlocksGrowBySixteen) {
  Ruvex::Kd_node_pool pool;
  std::vector<Kd_node*> got;
  struct Step {
    int nodes;
    std::size_t capacity;
  } steps[] = {{1, 14}, {14, 14}, {15, 44}, {44, 44}, {45, 90}, {91, 152}};
  int taken = 0;
  for (const Step& s : steps) {
    while (taken < s.nodes) {
      got.push_back(pool.new_leaf(taken, 0));
      ++taken;
    }
    EXPECT_EQ(pool.get_capacity(), s.capacity) << s.nodes;
    EXPECT_EQ(pool.get_size(), std::size_t(s.nodes));
  }
  std::sort(got.begin(), got.end());
  // After sorting, equal pointers would be neighbours, so unique returns the end only when no slot
  // was handed out twice.
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
  pool.clear();
  EXPECT_EQ(pool.get_capacity(), 0u);
  // Clearing also resets the block size, so growth starts again at 14 instead of carrying on from
  // the last block.
  EXPECT_EQ(pool.get_block_size(), 14);
  pool.new_internal();
  EXPECT_EQ(pool.get_capacity(), 14u);
}

// Random sets with many duplicates and a crowded vertical line, against a scan of all records.
TEST(LandmarkKdTree, MatchesBruteForce) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 60; ++round) {
    int n = 1 + int(rng() % 200);
    int span = round % 3 == 0 ? 4 : 50;  // small spans force duplicates
    std::vector<LP> v;
    for (int i = 0; i < n; ++i) {
      // In one round out of five, the records with odd index go to x = 3, which crowds a single
      // vertical line.
      int x = (round % 5 == 1 && i % 2) ? 3 : int(rng() % span);
      v.push_back(record(x, int(rng() % span), i));
    }
    NN nn;
    nn.init(v.begin(), v.end());
    for (int qi = 0; qi < 40; ++qi) {
      // Queries run from -10 to span + 9, so a good part of them fall outside the bounding box.
      int qx = int(rng() % (span + 20)) - 10, qy = int(rng() % (span + 20)) - 10;
      double best = 1e300;
      // Squared distances between small integers are exact in double, so the comparison with best
      // below can demand equality.
      for (const LP& r : v) best = std::min(best, (r.x - qx) * (r.x - qx) + (r.y - qy) * (r.y - qy));
      Object o;
      Pt got = nn.query_nearest(Pt(qx, qy), o);
      const LP& r = v[id_of(o)];
      // Distances are compared and not ids, because several records may be equally near and each
      // of them is a right answer.
      EXPECT_EQ((r.x - qx) * (r.x - qx) + (r.y - qy) * (r.y - qy), best);
      EXPECT_EQ(got.x(), r.point.x());
      EXPECT_EQ(got.y(), r.point.y());
    }
    check_tree(*nn.get_tree());
  }
}

TEST(KdNeighborSearch, KNearestAreTheSmallestDistancesInOrder) {
  std::mt19937 rng(99);
  std::vector<LP> v;
  for (int i = 0; i < 150; ++i) v.push_back(record(int(rng() % 30), int(rng() % 30), i));
  Tree t(v.begin(), v.end());
  for (int k : {1, 2, 5, 17}) {
    LP q(Pt(int(rng() % 40) - 5, int(rng() % 40) - 5));
    Ruvex::Kd_neighbor_search<LP> s(t, q, k);
    std::vector<double> all;
    for (const LP& r : v) all.push_back((r.x - q.x) * (r.x - q.x) + (r.y - q.y) * (r.y - q.y));
    std::sort(all.begin(), all.end());
    ASSERT_EQ(s.candidates().size(), std::size_t(k));
    // The candidates carry squared distances in rising order, so they must match the first k
    // entries of the sorted full scan. Each k is below the 150 records, so the list is full.
    for (int i = 0; i < k; ++i) EXPECT_EQ(s.candidates()[i].second, all[i]) << k << " " << i;
  }
}

// The k = 1 search that the landmarks use meets the records in the general search's order, so it
// picks the same record, also among equally near ones (duplicates, a crowded line, queries on cuts).
TEST(KdNeighborSearch, NearestPathPicksWhatTheGeneralSearchPicks) {
  std::mt19937 rng(4321);
  for (int round = 0; round < 80; ++round) {
    const int n = 1 + int(rng() % 120);
    const int span = round % 4 == 0 ? 3 : (round % 4 == 1 ? 12 : 60);
    std::vector<LP> v;
    for (int i = 0; i < n; ++i) {
      const int x = (round % 5 == 2 && i % 3) ? 4 : int(rng() % span);
      v.push_back(record(x, int(rng() % span), i));
    }
    Tree t(v.begin(), v.end());
    for (int qi = 0; qi < 60; ++qi) {
      // Half-integer queries fall midway between integer records: many ties.
      const LP q(Pt(Gmpq(int(rng() % (2 * span + 8)) - 4) / Gmpq(2), Gmpq(int(rng() % (2 * span + 8)) - 4) / Gmpq(2)));
      Ruvex::Kd_neighbor_search<LP> general(t, q, 1);
      Ruvex::Kd_nearest_search<LP> nearest(t, q.x, q.y);
      ASSERT_EQ(general.candidates().size(), 1u);
      ASSERT_TRUE(nearest.found());
      // Comparing ids is stricter than comparing distances: among tied records both searches must
      // settle on the same one.
      EXPECT_EQ(id_of(nearest.nearest()->object), id_of(general.candidates()[0].first.object)) << round << " " << qi;
      EXPECT_EQ(nearest.distance(), general.candidates()[0].second);
    }
  }
  Tree empty;
  EXPECT_FALSE(Ruvex::Kd_nearest_search<LP>(empty, 0, 0).found());
}

}  // namespace
