// Range insertion into an arrangement with history against the general path (decorated curves cut by
// the data traits): the same edges, the same curves on each edge and the same edges for each curve,
// after the sweep and after later insertions, removals, splits and merges on both; and the halfedge
// that each record keeps for an edge against the ones the arrangement gave its observers.
#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/history_helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using hist::Arr;
using hist::Ch;
using hist::Hh;
using hist::Point;
using hist::Segment;

// The general path: the records first, then the decorated curves through the aggregated insertion.
void insert_by_decorated_curves(Arr& arr, const std::vector<Segment>& in) {
  Arr::Curve_halfedges* before = (--arr.curves_end()).ptr();
  for (const Segment& s : in) arr._new_curve_record(s);
  Arr::Base_arrangement_2& base = arr;
  Ruvex::detail::insert_curves_expecting(base, Arr::_Data_curve_iterator(before->next_link),
                                         Arr::_Data_curve_iterator(arr.curves_end().ptr()), in.size());
}

std::string point_text(const Point& p) {
  std::ostringstream s;
  s << p;
  return s.str();
}
// An edge by its end points, the smaller first.
std::pair<std::string, std::string> edge_name(Hh h) {
  std::string a = point_text(h->source()->point()), b = point_text(h->target()->point());
  if (b < a) std::swap(a, b);
  return {a, b};
}

// Every edge with the positions (in the curve list) of the curves that it lists, and every curve with
// the edges of its set, the isolated vertices, and the counts.
std::string history_text(Arr& arr) {
  std::map<const Segment*, std::size_t> position;
  std::size_t i = 0;
  for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c) position[c.ptr()] = i++;
  std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> edges;
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h, ++h) {
    std::vector<std::size_t>& from = edges[edge_name(h)];
    for (const Segment* c : h->curve().data()) from.push_back(position.at(c));
    std::sort(from.begin(), from.end());
  }
  std::ostringstream out;
  out << arr.number_of_vertices() << " vertices, " << arr.number_of_edges() << " edges, " << arr.number_of_faces()
      << " faces, " << arr.number_of_curves() << " curves\n";
  for (const auto& e : edges) {
    out << e.first.first << " - " << e.first.second << ":";
    for (std::size_t p : e.second) out << ' ' << p;
    out << '\n';
  }
  i = 0;
  for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c, ++i) {
    std::vector<std::pair<std::string, std::string>> named;
    for (auto h = c->induced_edges_begin(); h != c->induced_edges_end(); ++h) named.push_back(edge_name(*h));
    std::sort(named.begin(), named.end());
    out << "curve " << i << ":";
    for (const auto& n : named) out << " [" << n.first << " - " << n.second << "]";
    out << '\n';
  }
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    if (v->is_isolated()) out << "isolated " << v->point() << '\n';
  return out.str();
}

// The first halfedge, in list order, of an edge between two end points that another edge continues
// through a vertex of degree two, with the same curves: one that merge_edge takes.
bool mergeable_pair(Arr& arr, Hh& e1, Hh& e2) {
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) {
    const Hh n(h->next());
    if (n == Hh(h->twin()) || !arr.are_mergeable(Hh(h), n)) continue;
    e1 = h;
    e2 = n;
    return true;
  }
  return false;
}

TEST(HistoryRangeInsertion, AgreesWithTheDecoratedCurvesPath) {
  const Ruvex::test::Degenerate_case cases[] = {
      {"tiny grid, overlaps and repeats", 3, 30, false},
      {"small grid with single points", 4, 40, true},
      {"wider grid", 10, 60, true},
      {"many curves on few points", 2, 50, true},
  };
  for (const Ruvex::test::Degenerate_case& mc : cases) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(mc.name) + ", seed " + std::to_string(seed));
      std::mt19937 rng(seed * 7919u);
      const Ruvex::test::Degenerate_mix mix = mc.mix();
      const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, mc.curves, mix);
      const std::vector<Segment> more = Ruvex::test::degenerate_segments(rng, mc.curves / 3, mix);
      const auto half = curves.begin() + std::ptrdiff_t(curves.size() / 2);
      const std::vector<Segment> first(curves.begin(), half), second(half, curves.end());

      // Into an empty arrangement (the construction sweep) and into a filled one (the addition sweep).
      // The free range insertion makes a record per curve as insert does (it once made edges that
      // no curve induced, and the history observer failed on them).
      Arr fast, general, by_free;
      fast.insert(first.begin(), first.end());
      insert_by_decorated_curves(general, first);
      Ruvex::insert_curves(by_free, first.begin(), first.end());
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(fast));
      ASSERT_EQ(history_text(general), history_text(fast)) << "after the construction sweep";
      ASSERT_EQ(history_text(general), history_text(by_free)) << "after the free construction sweep";
      fast.insert(second.begin(), second.end());
      insert_by_decorated_curves(general, second);
      Ruvex::insert_curves(by_free, second.begin(), second.end());
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(fast));
      ASSERT_EQ(history_text(general), history_text(fast)) << "after the addition sweep";
      ASSERT_EQ(history_text(general), history_text(by_free)) << "after the free addition sweep";
      EXPECT_EQ(curves.size(), by_free.number_of_curves());

      // Later edits, the same on both: curves one by one, removals, a split and merges.
      for (const Segment& s : more) {
        insert_curve(fast, s);
        insert_curve(general, s);
      }
      ASSERT_EQ(history_text(general), history_text(fast)) << "after insertions one by one";
      std::vector<std::size_t> gone;
      for (std::size_t k = 0; k < fast.number_of_curves(); k += 4) gone.push_back(k);
      for (auto k = gone.rbegin(); k != gone.rend(); ++k) {
        Ch cf = fast.curves_begin(), cg = general.curves_begin();
        std::advance(cf, std::ptrdiff_t(*k));
        std::advance(cg, std::ptrdiff_t(*k));
        ASSERT_EQ(general._remove_curve(cg), fast._remove_curve(cf));
      }
      ASSERT_EQ(history_text(general), history_text(fast)) << "after removals";
      for (int round = 0; round < 3; ++round) {
        Hh f1, f2, g1, g2;
        const bool in_fast = mergeable_pair(fast, f1, f2), in_general = mergeable_pair(general, g1, g2);
        ASSERT_EQ(in_general, in_fast);
        if (!in_fast) break;
        ASSERT_EQ(edge_name(g1), edge_name(f1));
        fast.merge_edge(f1, f2);
        general.merge_edge(g1, g2);
      }
      Hh f = fast.halfedges_begin(), g = general.halfedges_begin();
      if (f != fast.halfedges_end()) {
        ASSERT_EQ(edge_name(g), edge_name(f));
        const Point& a = f->source()->point();
        const Point& b = f->target()->point();
        const Point mid((a.x() + b.x()) / Ruvex::Gmpq(2), (a.y() + b.y()) / Ruvex::Gmpq(2));
        fast.split_edge(f, mid);
        general.split_edge(g, mid);
      }
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(fast));
      ASSERT_EQ(history_text(general), history_text(fast)) << "after merges and a split";
    }
  }
}

// Keeps, for every edge, the halfedge last given in an after-notification; an edge that changes or
// goes loses its entry first.
class Given_halfedges : public Ruvex::Arr_observer<Arr::Base_arrangement_2> {
public:
  explicit Given_halfedges(Arr& arr) { attach(arr); }
  std::set<const Arr::Halfedge*> given;

  void after_create_edge(Hh e) override { give(e); }
  void after_modify_edge(Hh e) override { give(e); }
  void after_split_edge(Hh e1, Hh e2) override {
    give(e1);
    give(e2);
  }
  void after_merge_edge(Hh e) override { give(e); }
  void before_modify_edge(Hh e, const Arr::X_monotone_curve_2&) override { drop(e); }
  void before_split_edge(Hh e, Arr::Vertex_handle, const Arr::X_monotone_curve_2&,
                         const Arr::X_monotone_curve_2&) override {
    drop(e);
  }
  void before_merge_edge(Hh e1, Hh e2, const Arr::X_monotone_curve_2&) override {
    drop(e1);
    drop(e2);
  }
  void before_remove_edge(Hh e) override { drop(e); }

private:
  void give(Hh e) {
    drop(e);
    given.insert(e.ptr());
  }
  void drop(Hh e) {
    given.erase(e.ptr());
    given.erase(e->twin());
  }
};

// Each record's set against the halfedges given for the edges whose lists name it, in address order;
// empty when all agree.
std::string kept_halfedge_mismatch(Arr& arr, const Given_halfedges& obs) {
  std::map<const Segment*, std::vector<Hh>> expected;
  std::size_t edges = 0;
  for (const Arr::Halfedge* h : obs.given) {
    ++edges;
    for (const Segment* c : h->curve().data()) expected[c].push_back(Hh(const_cast<Arr::Halfedge*>(h)));
  }
  std::ostringstream err;
  if (edges != arr.number_of_edges()) err << edges << " edges given, " << arr.number_of_edges() << " in the arrangement; ";
  std::size_t i = 0;
  for (auto c = arr.curves_begin(); c != arr.curves_end(); ++c, ++i) {
    std::vector<Hh>& want = expected[c.ptr()];
    std::sort(want.begin(), want.end(), [](Hh a, Hh b) { return std::less<const Arr::Halfedge*>()(a.ptr(), b.ptr()); });
    if (want != std::vector<Hh>(c->induced_edges_begin(), c->induced_edges_end()))
      err << "curve " << i << " keeps " << c->number_of_induced_edges() << " halfedges, " << want.size()
          << " were given for its edges; ";
  }
  return err.str();
}

TEST(HistoryRangeInsertion, RecordsKeepTheHalfedgesGivenForTheirEdges) {
  const Ruvex::test::Degenerate_case cases[] = {
      {"tiny grid, overlaps and repeats", 3, 30, false},
      {"small grid with single points", 4, 40, true},
      {"wider grid", 10, 60, true},
      {"isolated segments", 400, 40, false},
  };
  for (const Ruvex::test::Degenerate_case& mc : cases) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(mc.name) + ", seed " + std::to_string(seed));
      std::mt19937 rng(seed * 104729u);
      const Ruvex::test::Degenerate_mix mix = mc.mix();
      const std::vector<Segment> curves = Ruvex::test::degenerate_segments(rng, mc.curves, mix);
      const std::vector<Segment> more = Ruvex::test::degenerate_segments(rng, mc.curves / 3, mix);
      const auto half = curves.begin() + std::ptrdiff_t(curves.size() / 2);
      Arr arr;
      Given_halfedges obs(arr);
      arr.insert(curves.begin(), half);
      ASSERT_EQ("", kept_halfedge_mismatch(arr, obs)) << "after the construction sweep";
      arr.insert(half, curves.end());
      ASSERT_EQ("", kept_halfedge_mismatch(arr, obs)) << "after the addition sweep";
      for (const Segment& s : more) insert_curve(arr, s);
      ASSERT_EQ("", kept_halfedge_mismatch(arr, obs)) << "after insertions one by one";
      for (std::size_t k = arr.number_of_curves(); k-- > 0;) {
        if (k % 3 != 0) continue;
        Ch c = arr.curves_begin();
        std::advance(c, std::ptrdiff_t(k));
        arr._remove_curve(c);
      }
      ASSERT_EQ("", kept_halfedge_mismatch(arr, obs)) << "after removals";
      Hh e1, e2;
      for (int round = 0; round < 3 && mergeable_pair(arr, e1, e2); ++round) arr.merge_edge(e1, e2);
      if (arr.number_of_edges() > 0) {
        const Hh f = arr.halfedges_begin();
        const Point& a = f->source()->point();
        const Point& b = f->target()->point();
        arr.split_edge(f, Point((a.x() + b.x()) / Ruvex::Gmpq(2), (a.y() + b.y()) / Ruvex::Gmpq(2)));
      }
      ASSERT_EQ("", kept_halfedge_mismatch(arr, obs)) << "after merges and a split";
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
    }
  }
}

}  // namespace
