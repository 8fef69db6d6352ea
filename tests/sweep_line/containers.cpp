// The sweep's containers: Multiset and an event's curve row against plain sequences, the event run's reading ahead, the curve-pair set's growth rule, the handle map's defaults.
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>
#include <ruvex/sweep_line/detail/Handle_hash_map.h>
#include <ruvex/sweep_line/detail/Multiset.h>
#include <ruvex/sweep_line/detail/Open_hash.h>
#include <ruvex/sweep_line/detail/Sweep_line_event.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The red-black rules over the real nodes and the parent links; the black height, or -1.
int black_height(const Set::Node* n, const Set::Node* nil) {
  if (n == nil) return 1;
  if (n->color > 1) return -1;
  if (n->left != nil && n->left->parent != n) return -1;
  if (n->right != nil && n->right->parent != n) return -1;
  if (n->color == 0 && (n->left->color == 0 || n->right->color == 0)) return -1;
  const int l = black_height(n->left, nil), r = black_height(n->right, nil);
  if (l < 0 || l != r) return -1;
  return l + (n->color == 1 ? 1 : 0);
}
bool is_red_black(Set& s) {
  if (s.empty()) return true;
  const Set::Node* nil = s.begin()->left;  // the minimum has no left child
  const Set::Node* root = s.begin();
  while (root->parent != nil) root = root->parent;
  return root->color == 1 && black_height(root, nil) > 0;
}

// A sorted run of every size up to 300 and a few larger, each value put after the last: the tree is
// red-black, keeps the order and finds the leftmost of equal values; inserting and erasing go on.
TEST(Multiset, SortedRunThenEdits) {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 300; ++n) sizes.push_back(n);
  for (std::size_t n : {511, 512, 513, 1023, 1024, 5000}) sizes.push_back(n);
  std::mt19937 rng(7);
  for (std::size_t n : sizes) {
    std::vector<int> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = int(i / 3);  // runs of equal values
    std::vector<const int*> ptrs;
    for (const int& v : values) ptrs.push_back(&v);
    Set s;
    for (const int* v : ptrs) s.insert_before(s.end(), v);
    ASSERT_EQ(n, s.size());
    ASSERT_TRUE(is_red_black(s)) << n;
    ASSERT_EQ(values, contents(s)) << n;
    std::vector<const int*> stored;
    for (Set::iterator p = s.begin(); p != s.end(); p = s.successor(p)) stored.push_back(p->object);
    ASSERT_EQ(ptrs, stored) << n;  // equal values stay in their given order
    if (n) {
      EXPECT_EQ(s.begin_marker(), s.predecessor(s.begin()));
      EXPECT_EQ(ptrs.back(), s.predecessor(s.end())->object);
    }
    bool found = false;
    for (std::size_t i = 0; i < n; i += 3) {
      Set::iterator p = s.find_lower(values[i], found);
      ASSERT_TRUE(found);
      ASSERT_EQ(ptrs[i], p->object) << n << " " << i;
    }
    EXPECT_EQ(s.end(), s.find_lower(int(n), found));
    EXPECT_FALSE(found);
    // Edits after the build, against a list that does the same.
    std::vector<int> extra(n + 40);
    for (std::size_t i = 0; i < extra.size(); ++i) extra[i] = -1 - int(i);
    std::list<std::pair<const int*, Set::iterator>> model;
    for (Set::iterator p = s.begin(); p != s.end(); p = s.successor(p)) model.push_back(std::make_pair(p->object, p));
    for (std::size_t step = 0; step < extra.size(); ++step) {
      if (model.empty() || rng() % 2 == 0) {
        auto it = model.begin();
        std::advance(it, model.empty() ? 0 : rng() % (model.size() + 1));
        Set::iterator pos = it == model.end() ? s.end() : it->second;
        model.insert(it, std::make_pair(&extra[step], s.insert_before(pos, &extra[step])));
      } else {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        s.erase(it->second);
        model.erase(it);
      }
    }
    ASSERT_TRUE(is_red_black(s)) << n;
    std::vector<const int*> expect, got;
    for (auto& m : model) expect.push_back(m.first);
    for (Set::iterator p = s.begin(); p != s.end(); p = s.successor(p)) got.push_back(p->object);
    ASSERT_EQ(expect, got) << n;
    while (!model.empty()) {
      s.erase(model.back().second);
      model.pop_back();
    }
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.end(), s.begin());
    s.insert_before(s.end(), &extra[0]);  // usable again once emptied
    EXPECT_EQ(&extra[0], s.begin()->object);
  }
}

// Searches for random keys, each followed by an insertion at the place where the search ended (when
// it found no equal value) or before the found one, with erasures between: the tree stays a red-black
// tree in sorted order, and the place's neighbours and the found position agree with walking the
// tree, the ends included.
TEST(Multiset, InsertAtTheSearchPlace) {
  std::mt19937 rng(5);
  for (int keys : {3, 40, 1000}) {
    std::vector<int> values(3000);
    for (int& v : values) v = int(rng() % keys);
    Set s;
    std::vector<Set::iterator> positions;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!positions.empty() && rng() % 4 == 0) {
        const std::size_t k = rng() % positions.size();
        s.erase(positions[k]);
        positions.erase(positions.begin() + std::ptrdiff_t(k));
      }
      bool found = false;
      Set::Place place;
      const Set::iterator lower = s.find_lower(values[i], Int_cmp(), found, place);
      bool plain_found = false;
      ASSERT_EQ(lower, s.find_lower(values[i], plain_found));
      ASSERT_EQ(found, plain_found);
      Set::iterator z;
      if (found) {
        z = s.insert_before(lower, &values[i]);
      } else {
        z = s.insert_at(place, &values[i]);
        ++placed;
        ASSERT_EQ(lower, s.successor(z));
        ASSERT_EQ(place.above ? place.above : s.end(), s.successor(z));
        ASSERT_EQ(place.below ? place.below : s.begin_marker(), s.predecessor(z));
        if (!place.below) {
          ASSERT_EQ(z, s.begin());
        }
        if (!place.above) {
          ASSERT_EQ(z, s.predecessor(s.end()));
        }
      }
      positions.push_back(z);
      if (i % 101 == 0 || i + 1 == values.size()) {
        ASSERT_TRUE(is_red_black(s)) << keys << " " << i;
        std::vector<int> got = contents(s);
        ASSERT_TRUE(std::is_sorted(got.begin(), got.end()));
        ASSERT_EQ(positions.size(), got.size());
        ASSERT_EQ(s.size(), got.size());
        ASSERT_EQ(got.front(), *s.begin()->object);
        ASSERT_EQ(got.back(), *s.predecessor(s.end())->object);
      }
    }
    EXPECT_GT(placed, 0u);
  }
}

// In-order walk of the tree links from the root (the order the threads must give).
void walk(const Set::Node* n, const Set::Node* nil, std::vector<const Set::Node*>& out) {
  if (n == nil) return;
  walk(n->left, nil, out);
  out.push_back(n);
  walk(n->right, nil, out);
}
std::vector<const Set::Node*> tree_order(Set& s) {
  std::vector<const Set::Node*> out;
  if (s.empty()) return out;
  const Set::Node* nil = s.begin()->left;
  const Set::Node* root = s.begin();
  while (root->parent != nil) root = root->parent;
  walk(root, nil, out);
  return out;
}

// The threads that successor and predecessor follow against walks of the tree links, after every
// kind of edit: insertion before the first, the last and inner positions, at a search place, at equal
// values, erasure of the ends and of inner nodes (with two children too), down to empty and up again.
TEST(Multiset, NeighboursAgreeWithTreeWalks) {
  std::mt19937 rng(11);
  std::vector<int> values(6000);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const unsigned r = rng() % 20;
    values[i] = r == 0 ? -1 - int(i) : (r == 1 ? 100000 + int(i) : int(rng() % 300));  // new ends now and then
  }
  Set s;
  std::vector<Set::iterator> positions;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool shrink = i > 3000;
    if (!positions.empty() && rng() % (shrink ? 2 : 4) == 0) {
      const unsigned how = rng() % 3;
      std::size_t k = rng() % positions.size();
      if (how == 0) k = std::size_t(std::find(positions.begin(), positions.end(), s.begin()) - positions.begin());
      if (how == 1)
        k = std::size_t(std::find(positions.begin(), positions.end(), s.predecessor(s.end())) - positions.begin());
      s.erase(positions[k]);
      positions.erase(positions.begin() + std::ptrdiff_t(k));
    }
    if (!shrink || rng() % 3 == 0) {
      bool found = false;
      Set::Place place;
      const Set::iterator lower = s.find_lower(values[i], Int_cmp(), found, place);
      positions.push_back(found || rng() % 2 ? s.insert_before(lower, &values[i]) : s.insert_at(place, &values[i]));
    }
    const std::vector<const Set::Node*> order = tree_order(s);
    ASSERT_EQ(positions.size(), order.size());
    // Walks that stop at a broken thread (null) or after more steps than there are nodes.
    std::vector<const Set::Node*> forward, backward;
    for (Set::iterator p = s.begin(); p && p != s.end() && forward.size() <= order.size(); p = s.successor(p)) {
      ASSERT_NE(nullptr, s.predecessor(p));
      ASSERT_EQ(p, s.successor(s.predecessor(p)));
      forward.push_back(p);
    }
    for (Set::iterator p = s.predecessor(s.end()); p && p != s.begin_marker() && backward.size() <= order.size();
         p = s.predecessor(p))
      backward.push_back(p);
    ASSERT_EQ(order, forward) << i;
    ASSERT_EQ(std::vector<const Set::Node*>(order.rbegin(), order.rend()), backward) << i;
    ASSERT_EQ(s.begin_marker(), s.predecessor(s.begin()));
    ASSERT_EQ(s.end(), s.successor(s.predecessor(s.end())));
    ASSERT_EQ(s.end(), s.successor(s.end()));
    ASSERT_EQ(s.begin_marker(), s.predecessor(s.begin_marker()));
    if (i % 50 == 0) {
      ASSERT_TRUE(is_red_black(s)) << i;
    }
  }
  while (!positions.empty()) {
    s.erase(positions.back());
    positions.pop_back();
  }
  EXPECT_EQ(s.end(), s.begin());
  EXPECT_EQ(s.begin_marker(), s.predecessor(s.end()));
}

// A record with a sweep key: its nodes keep a copy taken at insertion, and a comparator that takes
// nodes reads that copy (the search does not read the records).
struct Keyed_record {
  struct Key {
    int y;
  } sweep_key;
};
typedef Ruvex::Multiset_node<Keyed_record*> Keyed_node;
struct Kept_cmp {
  int operator()(int key, const Keyed_node& n) const { return key < n.kept.key.y ? -1 : (key > n.kept.key.y ? 1 : 0); }
  int operator()(int key, const Keyed_record* r) const { return key < r->sweep_key.y ? -1 : (key > r->sweep_key.y ? 1 : 0); }
};
static_assert(std::is_empty<Ruvex::detail::Node_key<const int*>::type>::value, "values without keys keep nothing");

TEST(Multiset, NodesKeepTheKeyOfTheirRecord) {
  std::vector<Keyed_record> records(50);
  Ruvex::Multiset<Keyed_record*, Kept_cmp> s;
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].sweep_key.y = int(2 * i);
    s.insert_before(s.end(), &records[i]);
  }
  for (Keyed_record& r : records) r.sweep_key.y = -r.sweep_key.y;  // the copies stay as they were
  for (int key = -1; key <= 100; ++key) {
    bool found = false;
    const Keyed_node* p = s.find_lower(key, Kept_cmp(), found);
    const std::size_t want = key < 0 ? 0 : std::size_t(key + 1) / 2;
    ASSERT_EQ(key >= 0 && key % 2 == 0 && key < 100, found) << key;
    if (want < records.size()) {
      ASSERT_EQ(&records[want], p->object) << key;
      ASSERT_EQ(int(2 * want), p->kept.key.y);
    } else {
      ASSERT_EQ(s.end(), p) << key;
    }
  }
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

// Many keys through growth of the table, rebuilds to any bucket count (also 0, and fewer buckets
// than keys), clearing and inserting again: every key is held exactly once throughout.
TEST(OpenHash, GrowthRebuildsAndClearKeepEveryKey) {
  std::vector<Dummy> d(300);
  std::vector<Pair> keys;
  for (int i = 0; i < 300; ++i)
    for (int j = i + 1; j < 300; j += 7) keys.push_back(Pair(&d[i], &d[j]));
  Pair_set set;
  EXPECT_TRUE(set.insert(keys[0]).second);  // no buckets yet: takes two
  EXPECT_EQ(2u, set.number_of_buckets());
  for (std::size_t k = 1; k < keys.size(); ++k) {
    ASSERT_TRUE(set.insert(keys[k]).second) << k;
    if (k % 1000 == 0) set.resize(unsigned(k % 3000));  // 0 too: no key is dropped
  }
  EXPECT_EQ(keys.size(), set.size());
  for (unsigned m : {0u, 1u, 5u, 100000u}) {
    set.resize(m);
    EXPECT_EQ(m, set.number_of_buckets());
    for (const Pair& p : keys) {
      const auto r = set.insert(p);
      ASSERT_FALSE(r.second);
      ASSERT_EQ(p.first, r.first->first);
      ASSERT_EQ(p.second, r.first->second);
    }
    EXPECT_EQ(keys.size(), set.size());
  }
  set.clear();
  EXPECT_EQ(0u, set.size());
  for (const Pair& p : keys) ASSERT_TRUE(set.insert(p).second);
  EXPECT_FALSE(set.insert(keys.back()).second);
  EXPECT_EQ(keys.size(), set.size());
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

// Thousands of keys: the table grows, values and references stay, absent keys read the default.
TEST(HandleHashMap, GrowthKeepsValuesAndReferences) {
  Arr arr;
  std::vector<Arr::Halfedge_handle> hs;
  for (int i = 0; i < 1500; ++i) {
    Arr::Halfedge_handle e = arr.insert_in_face_interior(
        Ruvex::Arr_segment_traits_2::X_monotone_curve_2(Arr::Point_2(3 * i, 0), Arr::Point_2(3 * i + 1, 1)),
        arr.unbounded_face());
    hs.push_back(e);
    hs.push_back(Arr::Halfedge_handle(e->twin()));
  }
  Ruvex::Handle_hash_map<Arr::Halfedge_handle, int> map(-1);
  std::vector<int*> refs;
  for (std::size_t i = 0; i < hs.size(); i += 2) {
    int& v = map.access(hs[i]);
    EXPECT_EQ(-1, v);
    v = int(i);
    refs.push_back(&v);
  }
  EXPECT_EQ(hs.size() / 2, map.size());
  for (std::size_t i = 0; i < hs.size(); ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(int(i), map.lookup(hs[i]));
      ASSERT_EQ(refs[i / 2], map.find(hs[i]));
      ASSERT_EQ(int(i), map[hs[i]]);
    } else {
      ASSERT_EQ(-1, map.lookup(hs[i]));
      ASSERT_EQ(nullptr, map.find(hs[i]));
    }
  }
  EXPECT_EQ(nullptr, map.find(Arr::Halfedge_handle()));
  map.access(Arr::Halfedge_handle()) = 5;  // the null handle is a key too
  EXPECT_EQ(5, map.lookup(Arr::Halfedge_handle()));
  EXPECT_EQ(hs.size() / 2 + 1, map.size());
}

// The flag row against a plain vector of flags, growing across the word's end, copied and released.
TEST(FlagRow, AgainstPlainFlags) {
  struct Row {
    std::vector<std::size_t> sizes;  // grown to each in turn; a flag is set after each growth
  };
  const std::vector<Row> rows = {{{1, 5, 63}}, {{64}}, {{64, 65}}, {{10, 64, 200}}, {{130, 130, 129, 300}}};
  for (const Row& r : rows) {
    Ruvex::detail::Flag_row f;
    std::vector<bool> want;
    std::mt19937 rng(3);
    for (std::size_t m : r.sizes) {
      f.resize(m);
      if (m > want.size()) want.resize(m, false);  // never shrinks
      const std::size_t k = rng() % want.size();
      f.set(k);
      want[k] = true;
      f.set(want.size() - 1);
      want.back() = true;
      ASSERT_EQ(want.size(), f.size());
      const Ruvex::detail::Flag_row copy(f);
      Ruvex::detail::Flag_row assigned;
      assigned = f;
      const Ruvex::detail::Flag_row* const all[] = {&f, &copy, &assigned};
      for (const Ruvex::detail::Flag_row* g : all) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
          ASSERT_EQ(bool(want[i]), (*g)[i]) << m << " " << i;
          count += want[i] ? 1 : 0;
        }
        EXPECT_EQ(count, g->count());
      }
    }
    f.release();
    EXPECT_EQ(0u, f.size());
    EXPECT_EQ(0u, f.count());
  }
}

// The events read ahead of the run's front, three at once, against one at a time and against the
// order they were appended in: at every front across the run's chunks and up to its end.
TEST(EventRunQueue, ReadsAheadAcrossChunks) {
  struct Ev {
    int point;
  };
  struct Ev_cmp {
    int operator()(int p, const Ev* e) const { return p < e->point ? -1 : (p > e->point ? 1 : 0); }
  };
  for (const int n : {0, 1, 2, 3, 4, 4095, 4096, 4097, 4098, 4099, 9000}) {
    std::vector<Ev> evs(static_cast<std::size_t>(n));
    Ruvex::detail::Event_run_queue<Ev, int, Ev_cmp> q{Ev_cmp()};
    q.start_run(true);
    for (int i = 0; i < n; ++i) {
      evs[static_cast<std::size_t>(i)].point = i;
      q.append(&evs[static_cast<std::size_t>(i)], double(i));
    }
    for (int front = 0; front < n; ++front) {
      Ev* ahead[3];
      q.run_ahead(ahead);
      for (int k = 1; k <= 3; ++k) {
        Ev* const want = front + k < n ? &evs[static_cast<std::size_t>(front + k)] : nullptr;
        ASSERT_EQ(want, ahead[k - 1]) << n << " " << front << " " << k;
        ASSERT_EQ(want, q.run_ahead(static_cast<std::size_t>(k))) << n << " " << front << " " << k;
      }
      const auto pos = q.front();
      ASSERT_EQ(&evs[static_cast<std::size_t>(front)], pos.object);
      q.erase(pos);
    }
    EXPECT_TRUE(q.empty());
  }
}

// Random insertions and erasures at every position, across the change from the row's own cells to
// the heap and back to empty, against a std::vector; copies, moves and swaps keep their contents.
TEST(CurveRow, FollowsAVectorThroughInsertionsAndErasures) {
  typedef Ruvex::detail::Curve_row<int*> Row;
  std::vector<int> cells(64);
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    Row row;
    std::vector<int*> ref;
    for (int step = 0; step < 40; ++step) {
      int* x = &cells[rng() % cells.size()];
      const std::size_t at = ref.empty() ? 0 : rng() % (ref.size() + 1);
      switch (rng() % 5) {
        case 0:
        case 1:
          row.push_back(x);
          ref.push_back(x);
          break;
        case 2:
          EXPECT_EQ(row.begin() + at, row.insert(row.begin() + at, x));
          ref.insert(ref.begin() + long(at), x);
          break;
        case 3:
          if (at < ref.size()) {
            EXPECT_EQ(row.begin() + at, row.erase(row.begin() + at));
            ref.erase(ref.begin() + long(at));
          }
          break;
        default: {
          const std::size_t to = at + (ref.size() - at) / 2;
          row.erase(row.begin() + at, row.begin() + to);
          ref.erase(ref.begin() + long(at), ref.begin() + long(to));
        }
      }
      ASSERT_EQ(ref.size(), row.size());
      ASSERT_TRUE(std::equal(ref.begin(), ref.end(), row.begin()));
      ASSERT_TRUE(std::equal(ref.rbegin(), ref.rend(), row.rbegin()));
      if (!ref.empty()) {
        EXPECT_EQ(ref.front(), row.front());
        EXPECT_EQ(ref.back(), row.back());
      }
    }
    Row copy(row), moved(std::move(copy)), other = {&cells[0], &cells[1], &cells[2]};
    EXPECT_TRUE(copy.empty());
    other.swap(moved);
    ASSERT_EQ(ref.size(), other.size());
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), other.begin()));
    ASSERT_EQ(3u, moved.size());
    EXPECT_EQ(&cells[2], moved.back());
    Row().swap(other);
    EXPECT_TRUE(other.empty());
    other.push_back(&cells[5]);
    EXPECT_EQ(&cells[5], other.front());
  }
}

// The bucketed sort of exact end keys against a plain sort, on spreads that crowd or empty its
// buckets: few x, equal points, signed zeros and neighbouring doubles, one far outlier, a range
// whose width overflows, x halving at every step (buckets crowded at every level), two x values;
// sizes around the bucket counts and large enough to spread a bucket again.
TEST(ExactKeySort, AgreesWithPlainSort) {
  using Ruvex::detail::Exact_key;
  std::mt19937 rng(5);
  for (int kind = 0; kind < 8; ++kind)
    for (std::size_t m : {10, 63, 64, 65, 1000, 1023, 1024, 1025, 5000, 40000}) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " size " << m);
      std::vector<Exact_key> keys(m);
      for (std::size_t i = 0; i < m; ++i) {
        const double r = double(std::uniform_int_distribution<int>(-10000000, 10000000)(rng));
        const double s = double(std::uniform_int_distribution<int>(-3, 3)(rng));
        double x = r, y = s;
        if (kind == 1) x = s;
        if (kind == 2) x = y = (i % 7 == 0) ? 0.0 : -0.0;
        if (kind == 3) x = s == 0 ? 1.0 : std::nextafter(1.0, s > 0 ? 2.0 : 0.0), y = r;
        if (kind == 4) x = (i == m / 2) ? 1e15 : s;
        if (kind == 5) x = r * 1e301, y = s;
        if (kind == 6) x = std::ldexp(1.0, -(int(std::abs(r)) % 300)), y = s;
        if (kind == 7) x = s < 0 ? -5.0 : 5.0;
        keys[i] = Exact_key{x, y, unsigned(i), false};
      }
      std::vector<Exact_key> expect = keys;
      std::sort(expect.begin(), expect.end(), Ruvex::detail::exact_key_less);
      Ruvex::detail::sort_exact_keys(keys);
      ASSERT_EQ(expect.size(), keys.size());
      for (std::size_t i = 0; i < m; ++i) EXPECT_EQ(expect[i].index, keys[i].index) << i;
    }
}

// The sort marks the first key of each run of equal points as it puts the buckets back, also where
// a run spans buckets or crowds one; the range of x may be given wider than the keys' own.
TEST(ExactKeySort, MarksTheFirstOfEachRun) {
  using Ruvex::detail::Exact_key;
  std::mt19937 rng(17);
  for (int kind = 0; kind < 4; ++kind)
    for (std::size_t m : {10, 4095, 4096, 5000, 40000}) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " size " << m);
      std::vector<Exact_key> keys(m);
      for (std::size_t i = 0; i < m; ++i) {
        const int r = std::uniform_int_distribution<int>(0, kind == 0 ? 20 : int(std::min<std::size_t>(2000, m / 4)))(rng);
        double x = double(r), y = double(r % 3);
        if (kind == 2) x = (i % 5 == 0) ? -0.0 : 0.0, y = double(r % 2);  // one x, signed zeros
        if (kind == 3) y = (i % 2) ? 0.0 : -0.0;
        keys[i] = Exact_key{x, y, unsigned(i), i % 3 == 0};
      }
      std::vector<Exact_key> expect = keys;
      std::sort(expect.begin(), expect.end(), Ruvex::detail::exact_key_less);
      if (kind == 1)
        Ruvex::detail::sort_exact_keys(keys, -10.0, 5000.0);
      else
        Ruvex::detail::sort_exact_keys(keys);
      ASSERT_EQ(expect.size(), keys.size());
      std::size_t runs = 0;
      for (std::size_t i = 0; i < m; ++i) {
        EXPECT_EQ(expect[i].index, keys[i].index) << i;
        const bool first = i == 0 || expect[i - 1].x != expect[i].x || expect[i - 1].y != expect[i].y;
        EXPECT_EQ(first, keys[i].starts_run) << i;
        runs += first;
      }
      EXPECT_LT(runs, m);  // equal points do come
    }
}

}  // namespace
