// The sweep's containers: Multiset against a plain sequence, the curve-pair set's growth rule, the handle map's defaults.
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Handle_hash_map.h>
#include <ruvex/sweep_line/Multiset.h>
#include <ruvex/sweep_line/Open_hash.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace {

struct Int_cmp {
  int operator()(int key, const int* v) const { return key < *v ? -1 : (key > *v ? 1 : 0); }
};
typedef Ruvex::Multiset<const int*, Int_cmp> Set;

std::vector<int> contents(Set& s) {
  std::vector<int> out;
  for (Set::iterator p = s.begin(); p != s.end(); p = s.successor(p)) out.push_back(*p->object);
  return out;
}

TEST(Multiset, FindLowerTable) {
  static const int x1 = 1, x2 = 2, x2b = 2, x3 = 3;
  Set s;
  bool found = true;
  EXPECT_EQ(s.end(), s.find_lower(2, found));
  EXPECT_FALSE(found);
  s.insert_before(s.end(), &x1);
  s.insert_before(s.end(), &x2);
  s.insert_before(s.end(), &x2b);
  s.insert_before(s.end(), &x3);
  struct Row {
    int key;
    const int* expect;
    bool found;
  };
  for (const Row& r : {Row{2, &x2, true}, Row{1, &x1, true}, Row{0, &x1, false}, Row{3, &x3, true}, Row{4, nullptr, false}}) {
    Set::iterator p = s.find_lower(r.key, found);
    EXPECT_EQ(r.found, found) << r.key;
    if (r.expect)
      EXPECT_EQ(r.expect, p->object) << r.key;
    else
      EXPECT_EQ(s.end(), p);
  }
  EXPECT_EQ(s.begin_marker(), s.predecessor(s.begin()));
  EXPECT_EQ(s.begin(), s.successor(s.predecessor(s.begin())));
  EXPECT_EQ(s.end(), s.successor(s.predecessor(s.end())));
}

// Random insertions before random positions and erasures, against a list that does the same.
TEST(Multiset, RandomEditsKeepOrderAndPositions) {
  std::mt19937 rng(42);
  std::vector<int> values(4000);
  for (int i = 0; i < 4000; ++i) values[i] = i;
  Set s;
  std::list<std::pair<const int*, Set::iterator>> model;
  for (int step = 0; step < 4000; ++step) {
    if (model.empty() || rng() % 3 != 0) {
      auto it = model.begin();
      std::advance(it, model.empty() ? 0 : rng() % (model.size() + 1));
      Set::iterator pos = it == model.end() ? s.end() : it->second;
      const int* v = &values[step];
      model.insert(it, std::make_pair(v, s.insert_before(pos, v)));
    } else {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      s.erase(it->second);
      model.erase(it);
    }
    if (step % 97 == 0) {
      std::vector<int> expect;
      for (auto& m : model) expect.push_back(*m.first);
      ASSERT_EQ(expect, contents(s));
      for (auto& m : model) ASSERT_EQ(m.first, m.second->object);  // positions stay valid
    }
  }
  while (!model.empty()) {
    s.erase(model.front().second);
    model.pop_front();
  }
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.end(), s.begin());
}

struct Dummy {};
typedef Ruvex::Curves_pair<Dummy> Pair;
typedef Ruvex::Open_hash<Pair, Ruvex::Curves_pair_hash_functor, Ruvex::Curves_pair_equal_functor> Pair_set;

TEST(OpenHash, InsertOnceAndGrowthRule) {
  std::vector<Dummy> d(40);
  Pair_set set;
  set.resize(2);
  EXPECT_TRUE(set.insert(Pair(&d[0], &d[1])).second);
  EXPECT_FALSE(set.insert(Pair(&d[0], &d[1])).second);
  EXPECT_TRUE(set.insert(Pair(&d[1], &d[0])).second);  // callers order the pointers
  EXPECT_EQ(2u, set.size());
  set.resize(7);
  EXPECT_FALSE(set.insert(Pair(&d[1], &d[0])).second);  // found again after a rebuild
  set.clear();
  EXPECT_EQ(0u, set.size());
  EXPECT_EQ(7u, set.number_of_buckets());
}

typedef Ruvex::Arrangement_2<Ruvex::Arr_segment_traits_2> Arr;

TEST(HandleHashMap, DefaultsAndStableReferences) {
  Arr arr;
  Arr::Halfedge_handle e = arr.insert_in_face_interior(
      Ruvex::Arr_segment_traits_2::X_monotone_curve_2(Arr::Point_2(0, 0), Arr::Point_2(1, 1)), arr.unbounded_face());
  Ruvex::Handle_hash_map<Arr::Halfedge_handle, std::list<unsigned>> map;
  EXPECT_TRUE(map.lookup(e).empty());
  EXPECT_EQ(nullptr, map.find(e));  // lookup stores nothing
  std::list<unsigned>& l = map.access(e);
  l.push_back(7);
  EXPECT_EQ(1u, map.lookup(e).size());
  EXPECT_TRUE(map.lookup(Arr::Halfedge_handle(e->twin())).empty());
}

}  // namespace
