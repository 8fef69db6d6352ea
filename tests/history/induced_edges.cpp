// Induced edges and originating curves of segment arrangements with history, against a recomputation
// from the geometry alone, on small grids full of overlaps, shared end points and repeated curves;
// and the one-word storage of the curve lists and of the records' sets.
#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/history_helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hist::Arr;
using hist::Ch;
using hist::Hh;
using hist::Point;
using hist::Segment;
using Ruvex::Gmpq;

// Whether the closed segment s holds p (a single point holds only itself).
bool holds(const Segment& s, const Point& p) {
  const Point& a = s.source();
  const Point& b = s.target();
  if (s.is_degenerate()) return a == p;
  const Gmpq ux = b.x() - a.x(), uy = b.y() - a.y(), vx = p.x() - a.x(), vy = p.y() - a.y();
  if (!(ux * vy - uy * vx == Gmpq(0))) return false;
  const Gmpq wx = p.x() - b.x(), wy = p.y() - b.y();
  return vx * wx + vy * wy <= Gmpq(0);
}

const Arr::Halfedge* edge_key(Hh h) {
  const Arr::Halfedge* t = h->twin();
  return std::less<const Arr::Halfedge*>()(h.ptr(), t) ? h.ptr() : t;
}

// Compares every edge's list of curves and every record's set with what the geometry says: an edge
// comes from exactly the curves that hold both its ends, and a record names each such edge by one
// halfedge, in address order. Empty when all agree.
std::string history_mismatch(Arr& arr) {
  std::ostringstream err;
  std::vector<Ch> records;
  for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c) records.push_back(c);
  // The recomputation: for each edge, the records that hold it.
  std::map<const Arr::Halfedge*, std::set<const Segment*>> expected;
  std::map<const Segment*, std::set<const Arr::Halfedge*>> expected_edges;
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h, ++h) {
    std::set<const Segment*>& from = expected[edge_key(h)];
    for (Ch c : records)
      if (holds(c->curve(), h->source()->point()) && holds(c->curve(), h->target()->point())) {
        from.insert(c.ptr());
        expected_edges[c.ptr()].insert(edge_key(h));
      }
    const auto& list = h->curve().data();
    const std::set<const Segment*> listed(list.begin(), list.end());
    if (listed.size() != list.size()) err << "an edge lists a curve twice; ";
    if (listed != from)
      err << "edge " << h->source()->point() << " - " << h->target()->point() << " lists " << listed.size()
          << " curves, " << from.size() << " hold it; ";
  }
  for (Ch c : records) {
    const std::vector<Hh> set(c->induced_edges_begin(), c->induced_edges_end());
    if (set.size() != c->number_of_induced_edges()) err << "the set's size is not its count; ";
    std::set<const Arr::Halfedge*> named;
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (!expected.count(edge_key(set[i]))) {
        err << "a record names a halfedge that is not in the arrangement; ";
        continue;
      }
      if (i > 0 && !std::less<const Arr::Halfedge*>()(set[i - 1].ptr(), set[i].ptr())) err << "a set is out of order; ";
      if (!named.insert(edge_key(set[i])).second) err << "a set names an edge twice; ";
    }
    if (named != expected_edges[c.ptr()])
      err << "curve " << c->curve() << " names " << named.size() << " edges, holds " << expected_edges[c.ptr()].size()
          << "; ";
  }
  return err.str();
}

TEST(HistoryRecords, InducedEdgesAndOriginsMatchTheGeometry) {
  const Ruvex::test::Degenerate_case cases[] = {
      {"tiny grid, many overlaps", 3, 30, false},
      {"small grid with single points", 4, 40, true},
      {"wider grid", 8, 60, true},
      {"many curves on few points", 2, 50, true},
  };
  for (const Ruvex::test::Degenerate_case& bc : cases) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(bc.name) + ", seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      const Ruvex::test::Degenerate_mix mix = bc.mix();
      const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, bc.curves, mix);
      // Three ways to the same arrangement: one sweep, one zone walk per curve, and a sweep that
      // adds the second half to the first.
      Arr swept, walked, added;
      swept.insert(curves.begin(), curves.end());
      for (const Segment& s : curves) insert_curve(walked, s);
      const auto half = curves.begin() + std::ptrdiff_t(curves.size() / 2);
      added.insert(curves.begin(), half);
      added.insert(half, curves.end());
      for (Arr* arr : {&swept, &walked, &added}) {
        ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(*arr));
        ASSERT_EQ(curves.size(), arr->number_of_curves());
        EXPECT_EQ(swept.number_of_edges(), arr->number_of_edges());
        EXPECT_EQ(swept.number_of_vertices(), arr->number_of_vertices());
        EXPECT_EQ("", history_mismatch(*arr));
      }
      // Removing a third of the curves, one at a time, keeps lists and sets right.
      std::vector<Ch> handles;
      for (auto c = swept.curves_begin(); c != swept.curves_end(); ++c) handles.push_back(c);
      std::shuffle(handles.begin(), handles.end(), rng);
      for (std::size_t i = 0; i < handles.size() / 3; ++i) {
        swept._remove_curve(handles[i]);
        ASSERT_EQ("", history_mismatch(swept)) << "after removing " << i + 1;
      }
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(swept));
    }
  }
}

// Lists of pointers, including the null and odd pointers that cannot sit in the word itself, through
// every way they grow, shrink and are copied, against a vector of the same operations.
TEST(HistoryRecords, CurveListsOfPointersAgreeWithAVector) {
  typedef Ruvex::_Unique_list<const char*> List;
  static const char text[16] = "abcdefghijklmno";
  const char* const values[] = {text, text + 1, text + 2, text + 3, text + 4, nullptr};  // text + 1 and + 3 are odd
  std::mt19937 rng(3);
  for (int round = 0; round < 400; ++round) {
    List l;
    std::vector<const char*> v;
    for (int step = 0; step < 12; ++step) {
      const char* d = values[Ruvex::test::uniform_int(rng, 0, 5)];
      switch (Ruvex::test::uniform_int(rng, 0, 4)) {
        case 0:
        case 1:
          if (std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
          l.insert_unique(d);
          break;
        case 2: {
          const auto at = std::find(v.begin(), v.end(), d);
          ASSERT_EQ(at != v.end(), l.erase(d));
          if (at != v.end()) v.erase(at);
          break;
        }
        case 3: {
          const List copy(l);
          List assigned;
          assigned.push_back(text);
          assigned = l;
          ASSERT_TRUE(copy == l);
          ASSERT_EQ(v, std::vector<const char*>(assigned.begin(), assigned.end()));
          List moved(std::move(assigned));
          l = moved;
          break;
        }
        default:
          if (Ruvex::test::uniform_int(rng, 0, 3) == 0) {
            l.clear();
            v.clear();
          }
      }
      ASSERT_EQ(v.size(), l.size());
      ASSERT_EQ(v, std::vector<const char*>(l.begin(), l.end()));
      ASSERT_EQ(v.empty(), l.empty());
    }
  }
}

// A record's set fed one halfedge at a time in every order, read now and then in between (so filed
// halfedges meet sorted ones), then emptied and refilled at once: one halfedge per edge, the first
// given, in address order.
TEST(HistoryRecords, SetsGrowAndShrinkThroughEveryForm) {
  std::mt19937 rng(9);
  const std::vector<Segment> input = Ruvex::test::random_segments(rng, 12, 50);
  Arr arr;
  arr.insert(input.begin(), input.end());
  std::vector<Hh> all;
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) all.push_back(h);
  const auto by_address = [](Hh a, Hh b) { return std::less<const Arr::Halfedge*>()(a.ptr(), b.ptr()); };
  ASSERT_GT(all.size(), 40u);
  for (std::size_t n : {std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(17), std::size_t(40), all.size()}) {
    for (int order = 0; order < 4; ++order) {
      SCOPED_TRACE(std::to_string(n) + " halfedges, order " + std::to_string(order));
      std::vector<Hh> given(all.begin(), all.begin() + std::ptrdiff_t(n));
      if (order == 0) std::sort(given.begin(), given.end(), by_address);
      if (order == 1) std::sort(given.rbegin(), given.rend(), by_address);
      if (order >= 2) std::shuffle(given.begin(), given.end(), rng);
      Ch rec = arr._new_curve_record(input.front());
      std::vector<Hh> expected;
      for (Hh h : given) {
        rec->_insert(h);
        if (order == 3 && Ruvex::test::uniform_int(rng, 0, 3) == 0) rec->number_of_induced_edges();
        if (std::find_if(expected.begin(), expected.end(), [&](Hh e) { return edge_key(e) == edge_key(h); }) ==
            expected.end())
          expected.push_back(h);
      }
      std::sort(expected.begin(), expected.end(), by_address);
      ASSERT_EQ(expected, std::vector<Hh>(rec->induced_edges_begin(), rec->induced_edges_end()));
      for (Hh h : given) ASSERT_TRUE(rec->_contains_edge(h));
      // Erasing by either halfedge of the edge.
      std::vector<Hh> left = expected;
      std::shuffle(left.begin(), left.end(), rng);
      for (std::size_t i = 0; i < left.size(); ++i) {
        rec->_erase(i % 2 ? left[i] : Hh(left[i]->twin()));
        ASSERT_EQ(left.size() - i - 1, rec->number_of_induced_edges());
        ASSERT_FALSE(rec->_contains_edge(left[i]));
      }
      // All at once: refused when a twin is among them, taken whole otherwise.
      std::vector<Hh> with_twin = expected;
      with_twin.push_back(Hh(expected.front()->twin()));
      ASSERT_FALSE(rec->_insert_all(with_twin));
      ASSERT_EQ(0u, rec->number_of_induced_edges());
      std::shuffle(left.begin(), left.end(), rng);
      ASSERT_TRUE(rec->_insert_all(left));
      ASSERT_EQ(expected, std::vector<Hh>(rec->induced_edges_begin(), rec->induced_edges_end()));
      ASSERT_FALSE(rec->_insert_all({Hh(expected.back()->twin())}));
      ASSERT_EQ(expected.size(), rec->number_of_induced_edges());
    }
  }
}

}  // namespace
