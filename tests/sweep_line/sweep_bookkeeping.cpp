// The sweep's bookkeeping: the block array and the pair set against plain models, faces closing late around more components than one block holds, and curves of one array swept as they lie.
#include <support/sweep_helpers.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/sweep_line/detail/Chunked_array.h>
#include <ruvex/sweep_line/detail/Open_hash.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace sweep_test;

namespace {

struct Entry {
  const void* p;
  unsigned a, b;
};

// Writes at random indices (across block ends, far beyond the last one, twice to one index) and
// appends, read back against a map; unwritten indices read zero; clear forgets everything.
TEST(SweepBookkeeping, ChunkedArrayReadsWhatWasWritten) {
  typedef Ruvex::detail::Chunked_array<Entry, 4> Array;  // blocks of 16
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    Array arr;
    std::map<std::size_t, Entry> model;
    std::size_t size = 0;
    auto put = [&](std::size_t i, unsigned v) {
      const Entry e{&model, v, v + 1};
      if (i == size && Ruvex::test::uniform_int(rng, 0, 1) == 0)
        arr.push_back(e);
      else
        arr.set(i, e);
      model[i] = e;
      size = std::max(size, i + 1);
    };
    for (unsigned k = 0; k < 400; ++k) {
      const int kind = Ruvex::test::uniform_int(rng, 0, 9);
      std::size_t i;
      if (kind < 5)
        i = size;  // appended
      else if (kind < 8)
        i = static_cast<std::size_t>(Ruvex::test::uniform_int(rng, 0, static_cast<int>(size) + 40));
      else
        i = static_cast<std::size_t>(Ruvex::test::uniform_int(rng, 0, 16 * 64));
      put(i, k);
      ASSERT_EQ(size, arr.size());
    }
    for (std::size_t i = 0; i < size + 100; ++i) {
      const auto it = model.find(i);
      const Entry got = arr.get(i);
      if (it == model.end()) {
        ASSERT_EQ(nullptr, got.p) << i;
        ASSERT_EQ(0u, got.a) << i;
        ASSERT_EQ(0u, got.b) << i;
      } else {
        ASSERT_EQ(it->second.a, got.a) << i;
        ASSERT_EQ(it->second.b, got.b) << i;
        ASSERT_EQ(it->second.a, arr[i].a) << i;
        ASSERT_EQ(&model, got.p) << i;
      }
    }
    arr.clear();
    EXPECT_TRUE(arr.empty());
    for (const auto& m : model) ASSERT_EQ(0u, arr.get(m.first).a);
    arr.push_back(Entry{nullptr, 5, 6});
    EXPECT_EQ(1u, arr.size());
    EXPECT_EQ(5u, arr[0].a);
    EXPECT_EQ(0u, arr.get(1).a);
  }
}

// Pairs inserted and asked for in any mix, new ones and ones held, through many growths of the
// table, with bucket figures of any size set in between and a clear early on: the set holds what
// std::set holds.
TEST(SweepBookkeeping, PairSetHoldsWhatStdSetHolds) {
  typedef Ruvex::Open_hash<Ruvex::Curves_number_pair, Ruvex::Curves_pair_hash_functor, Ruvex::Curves_pair_equal_functor>
      Pair_set;
  std::mt19937 rng(11);
  Pair_set set;
  std::set<std::pair<std::size_t, std::size_t>> model;
  std::vector<std::pair<std::size_t, std::size_t>> held;
  for (int k = 0; k < 60000; ++k) {
    if (k == 3000) {
      set.clear();
      model.clear();
      held.clear();
    }
    if (k % 2500 == 0) set.resize(static_cast<unsigned>(Ruvex::test::uniform_int(rng, 0, 200000)));
    std::pair<std::size_t, std::size_t> p;
    if (!held.empty() && Ruvex::test::uniform_int(rng, 0, 1) == 0) {
      p = held[static_cast<std::size_t>(Ruvex::test::uniform_int(rng, 0, static_cast<int>(held.size()) - 1))];
    } else {
      p.first = static_cast<std::size_t>(Ruvex::test::uniform_int(rng, 0, 1000));
      p.second = p.first + static_cast<std::size_t>(Ruvex::test::uniform_int(rng, 1, 1000));
    }
    const Ruvex::Curves_number_pair key(p.first, p.second);
    const bool known = model.count(p) != 0;
    ASSERT_EQ(known, set.contains(key)) << k;
    if (Ruvex::test::uniform_int(rng, 0, 2) != 0) {
      const auto r = set.insert(key);
      ASSERT_EQ(!known, r.second) << k;
      ASSERT_EQ(p.first, r.first->first);
      ASSERT_EQ(p.second, r.first->second);
      if (model.insert(p).second) held.push_back(p);
    }
    ASSERT_EQ(model.size(), set.size());
  }
  for (const auto& p : model) ASSERT_TRUE(set.contains(Ruvex::Curves_number_pair(p.first, p.second)));
}

// Two frames, one inside the other, whose right sides close their faces last, around some 20,000
// small segments, crossing pairs and single points in the cells of a grid, in and outside the
// frames: more components than several blocks of the sweep's tables hold, filed under one another
// in long chains. Each must end in the face of the innermost frame around it.
template <class Arr>
void expect_components_in_their_frames() {
  const long A0 = 0, A1 = 1000, B0 = 400, B1 = 600;  // on the grid lines, which no small curve touches
  std::mt19937 rng(20261228);
  std::vector<Segment> in;
  for (long cx = -200; cx < 1200; cx += 10)
    for (long cy = -200; cy < 1400; cy += 10) {
      const int kind = Ruvex::test::uniform_int(rng, 0, 9);
      if (kind == 0) {
        in.push_back(S(cx + 5, cy + 5, cx + 5, cy + 5));  // a single point
      } else if (kind == 1) {
        in.push_back(S(cx + 1, cy + 1, cx + 9, cy + 9));  // a crossing pair: one component
        in.push_back(S(cx + 1, cy + 9, cx + 9, cy + 1));
      } else if (kind == 2) {
        in.push_back(S(cx + 5, cy + 1, cx + 5, cy + 8));  // vertical
      } else if (kind < 9) {
        const long x0 = cx + Ruvex::test::uniform_int(rng, 1, 4), y0 = cy + Ruvex::test::uniform_int(rng, 1, 9);
        in.push_back(S(x0, y0, x0 + Ruvex::test::uniform_int(rng, 1, 5), cy + Ruvex::test::uniform_int(rng, 1, 9)));
      }
    }
  for (long f : {A0, B0}) {
    const long g = f == A0 ? A1 : B1;
    in.push_back(S(f, f, g, f));
    in.push_back(S(f, g, g, g));
    in.push_back(S(f, f, f, g));
    in.push_back(S(g, f, g, g));
  }
  Arr arr;
  if constexpr (std::is_same<Arr, Seg_arr>::value)
    arr.insert(in.begin(), in.end());
  else
    Ruvex::insert_curves(arr, in.begin(), in.end());
  ASSERT_EQ(3u, arr.number_of_faces());
  // Faces by region: 0 unbounded, 1 inside A only, 2 inside B.
  auto region_of = [&](const Point& p) {
    auto strictly_in = [&](long lo, long hi) {
      return p.x() > Ruvex::Gmpq(lo) && p.x() < Ruvex::Gmpq(hi) && p.y() > Ruvex::Gmpq(lo) && p.y() < Ruvex::Gmpq(hi);
    };
    return strictly_in(B0, B1) ? 2 : strictly_in(A0, A1) ? 1 : 0;
  };
  std::size_t components = 0;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    int region = 0;
    if (!f->is_unbounded()) {
      // The lower left corner of its outer boundary names the frame.
      Point low = f->outer_ccb()->target()->point();
      auto h = f->outer_ccb();
      do {
        const Point& q = h->target()->point();
        if (q.x() < low.x() || (q.x() == low.x() && q.y() < low.y())) low = q;
        h = h->next();
      } while (h != f->outer_ccb());
      region = low == P(B0, B0) ? 2 : 1;
      ASSERT_TRUE(low == P(B0, B0) || low == P(A0, A0));
    }
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h, ++components)
      ASSERT_EQ(region, region_of((*h)->target()->point())) << (*h)->target()->point();
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v, ++components)
      ASSERT_EQ(region, region_of((*v)->point())) << (*v)->point();
  }
  // Every component is one hole or one isolated vertex (Euler's formula), and there are plenty.
  EXPECT_EQ(1 + long(components), long(arr.number_of_vertices()) - long(arr.number_of_edges()) + long(arr.number_of_faces()));
  EXPECT_GT(components, 19000u);
}

TEST(SweepBookkeeping, LateFramesTakeInThousandsOfComponents) {
  expect_components_in_their_frames<Ruvex::Arrangement_2<Seg_traits>>();
  expect_components_in_their_frames<Seg_arr>();
}

// A plain arrangement up to record addresses: vertices with degrees, edges by their ends, and each
// face's hole and isolated-vertex counts.
template <class Arr>
std::string plain_shape(const Arr& arr) {
  std::vector<std::string> out;
  auto str = [](const Point& p) {
    std::ostringstream o;
    o << p;
    return o.str();
  };
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    out.push_back("v " + str(v->point()) + " " + std::to_string(v->is_isolated() ? -1 : long(v->degree())));
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    std::string a = str(e->source()->point()), b = str(e->target()->point());
    out.push_back("e " + std::min(a, b) + " " + std::max(a, b));
  }
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::size_t holes = 0, iso = 0;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) ++holes;
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v) ++iso;
    out.push_back("f " + std::to_string(f->is_unbounded()) + " " + std::to_string(holes) + " " + std::to_string(iso));
  }
  std::sort(out.begin(), out.end());
  std::string text;
  for (const std::string& l : out) text += l + "\n";
  return text;
}

// Curves of one array that are all their own parts are swept as they lie; any other range, or an
// array holding a single point anywhere, goes through the table of addresses or through copies.
// Every way gives one arrangement, into an empty arrangement and into one with an edge already.
TEST(SweepBookkeeping, CurvesOfOneArrayAsTheRangeThroughAddressesOrCopies) {
  typedef Ruvex::Arrangement_2<Seg_traits> Plain;
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 6;
    mix.allow_points = round % 4 == 3;
    std::vector<Segment> in = Ruvex::test::degenerate_segments(rng, 3 + round, mix);
    if (round % 8 == 1) in.push_back(S(2, 2, 2, 2));  // a single point last: the array's pass starts over
    if (round % 8 == 5) in.insert(in.begin(), S(1, 3, 1, 3));
    for (bool start_with_edge : {false, true}) {
      auto fresh = [&](Plain& a) {
        if (start_with_edge) Ruvex::insert_curve(a, S(-1, -1, 7, 8));
      };
      Plain by_array, by_list, by_deque, by_copies, by_one;
      fresh(by_array), fresh(by_list), fresh(by_deque), fresh(by_copies), fresh(by_one);
      Ruvex::insert_curves(by_array, in.begin(), in.end());
      const std::list<Segment> list(in.begin(), in.end());
      Ruvex::insert_curves(by_list, list.begin(), list.end());
      const std::deque<Segment> deque(in.begin(), in.end());
      Ruvex::insert_curves(by_deque, deque.begin(), deque.end());
      std::vector<Segment> moved(in);
      Ruvex::insert_curves(by_copies, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
      for (const Segment& c : in) Ruvex::insert_curve(by_one, c);
      expect_valid(by_array);
      const std::string want = plain_shape(by_one);
      EXPECT_EQ(want, plain_shape(by_array));
      EXPECT_EQ(want, plain_shape(by_list));
      EXPECT_EQ(want, plain_shape(by_deque));
      EXPECT_EQ(want, plain_shape(by_copies));
    }
  }
}

}  // namespace
