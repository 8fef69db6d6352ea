// Round trips of segment and polyline arrangements through the text format: what is read back is what was
// saved, and saving it again gives the same bytes.
#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ruvex;
// The history kept with these arrangements ties each input curve to the edges it induced. The
// tests below compare that as well as the geometry.
typedef Arrangement_with_history_2<Arr_segment_traits_2> Seg_arr;
typedef Arrangement_with_history_2<Arr_polyline_traits_2<Arr_segment_traits_2>> Poly_arr;

template <class Arr>
std::string write(const Arr& arr) {
  std::ostringstream os;
  os << arr;
  return os.str();
}

// straight_edges goes to both validity checks; the segment test passes true and the polyline tests
// false. The removal loop at the end empties back, so every comparison with arr has to come before
// it. That loop steps c past a record before the record is removed, because the iterator to a
// removed record can't be advanced.
template <class Arr>
void round_trip(const Arr& arr, bool straight_edges) {
  const std::string first = write(arr);
  Arr back;
  std::istringstream is(first);
  is >> back;
  // A fatal failure here returns from this helper alone; the calling test goes on with its next
  // seed or case.
  ASSERT_FALSE(is.fail());
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(back, Ruvex::testing::Validity_options{straight_edges}));
  EXPECT_EQ(first, write(back));  // byte for byte
  // Equal bytes are not enough: if the writer left something out, both saves would lack it and
  // still match. Comparing the canonical forms of arr and back catches that.
  const Ruvex::testing::Arrangement_canonical a = Ruvex::testing::canonical_form(arr), b = Ruvex::testing::canonical_form(back);
  EXPECT_EQ(a.text(), b.text());
  EXPECT_TRUE(a == b);

  // The history of what was read works: removing every curve leaves no edge.
  for (auto c = back.curves_begin(); c != back.curves_end();) back._remove_curve(c++);
  EXPECT_EQ(0u, back.number_of_edges());
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(back, Ruvex::testing::Validity_options{straight_edges}));
}

TEST(TextFormatRoundTrip, RandomSegmentArrangements) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    // A new generator for each seed makes a failing seed repeatable without running the ones
    // before it.
    std::mt19937 rng(seed);
    Seg_arr arr;
    // Seeds 3, 6 and 9 take plain random segments, the others degenerate ones. Odd seeds are
    // inserted as a range and even ones curve by curve, so both kinds of input go through both
    // ways of insertion: 3 and 6 for the random kind, 1 and 2 for the degenerate.
    std::vector<Seg_arr::Curve_2> curves = seed % 3 ? Ruvex::test::degenerate_segments(rng, 20)
                                                   : Ruvex::test::random_segments(rng, 12, 20);
    if (seed % 2)
      arr.insert(curves.begin(), curves.end());
    else
      for (const auto& c : curves) insert_curve(arr, c);
    // Checked before saving, so that a fault of the insertion isn't taken for one of the text
    // format.
    ASSERT_ARR_VALID(arr);
    round_trip(arr, true);
  }
}

TEST(TextFormatRoundTrip, RandomPolylineArrangements) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Poly_arr arr;
    std::vector<Poly_arr::Curve_2> curves = seed % 2 ? Ruvex::test::degenerate_polylines(rng, 8)
                                                     : Ruvex::test::random_polylines(rng, 6, 5, 20);
    for (const auto& c : curves) insert_curve(arr, c);
    round_trip(arr, false);
  }
}

Seg_arr::Curve_2 seg(long x1, long y1, long x2, long y2) {
  return Seg_arr::Curve_2(Seg_arr::Point_2(x1, y1), Seg_arr::Point_2(x2, y2));
}
// The points are passed on as given, repeats included. A closed polyline therefore names its first
// point again at the end, and {{1, 5}, {1, 5}} is a polyline of a single point.
Poly_arr::Curve_2 poly(std::initializer_list<std::pair<long, long>> l) {
  std::vector<Poly_arr::Point_2> v;
  for (const auto& q : l) v.push_back(Poly_arr::Point_2(q.first, q.second));
  return Poly_arr::Curve_2(v.begin(), v.end());
}

// Saves, reads back and saves again: both texts are the same bytes, and a third save too.
template <class Arr>
void expect_same_bytes(const Arr& arr) {
  const std::string first = write(arr);
  // Two separate targets, so that each read starts from an empty arrangement.
  Arr back, again;
  std::istringstream is(first);
  is >> back;
  ASSERT_FALSE(is.fail()) << first;
  const std::string second = write(back);
  EXPECT_EQ(first, second);
  std::istringstream is2(second);
  is2 >> again;
  ASSERT_FALSE(is2.fail());
  EXPECT_EQ(second, write(again));
}

// Merges edges wherever the history allows it, as a user may: around a closed polyline this makes an
// edge across the joint of its two ends.
template <class Arr>
void merge_everything(Arr& arr) {
  // Runs passes until one finds nothing to merge. Each merge takes away a vertex, so the loop
  // ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      // The isolated test comes first because such a vertex has no halfedge for the next line to
      // start from.
      if (v->is_isolated() || v->degree() != 2) continue;
      // v->halfedge() ends at v, its next leaves v, and the twin of that ends at v again. With
      // degree 2 these are the two edges that meet at v.
      typename Arr::Halfedge_handle e1(v->halfedge()), e2(v->halfedge()->next()->twin());
      if (!arr.are_mergeable(e1, e2)) continue;
      arr.merge_edge(e1, e2);  // v is gone: start again
      merged = true;
      break;
    }
  }
}

struct Segment_case {
  const char* name;
  std::vector<Seg_arr::Curve_2> curves;
};
struct Polyline_case {
  const char* name;
  std::vector<Poly_arr::Curve_2> curves;
};

TEST(TextFormatRoundTrip, SavingWhatWasReadGivesTheSameBytes) {
  // Inputs where one edge belongs to several curves. In the overlapping case the edge from (3, 0)
  // to (4, 0) lies on four segments; in the last case the crossings at x = 2.25 and x = 3.75 cut
  // three equal segments into three edges, each induced by all three. The star ends with a segment
  // of one point, on the vertex where the others cross.
  const Segment_case segments[] = {
      {"two equal segments among crossings", {seg(0, 4, 0, 1), seg(1, 2, 4, 1), seg(1, 3, 1, 4), seg(1, 3, 1, 4), seg(0, 2, 4, 4)}},
      {"overlapping segments", {seg(0, 0, 6, 0), seg(2, 0, 4, 0), seg(3, 0, 8, 0), seg(8, 0, 0, 0), seg(4, -2, 4, 2)}},
      {"a star through one point", {seg(0, 0, 4, 4), seg(0, 4, 4, 0), seg(2, 0, 2, 4), seg(0, 2, 4, 2), seg(2, 2, 2, 2)}},
      {"three equal segments crossed twice", {seg(0, 0, 6, 3), seg(6, 3, 0, 0), seg(0, 0, 6, 3), seg(1, 3, 3, 0), seg(3, 3, 5, 0)}},
  };
  for (const Segment_case& c : segments) {
    // A range is swept in one go, while single curves are inserted by zone walks, so the same
    // input is built up in two different orders.
    for (bool by_range : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (by_range ? ", by range" : ", one by one"));
      Seg_arr arr;
      if (by_range)
        arr.insert(c.curves.begin(), c.curves.end());
      else
        for (const auto& cv : c.curves) insert_curve(arr, cv);
      expect_same_bytes(arr);
    }
  }
  // The second closed case runs to (7, 2) and back over itself, then repeats its last point. In
  // the third, the single point (1, 5) lies inside the edge from (0, 5) to (3, 5).
  const Polyline_case polylines[] = {
      {"equal and overlapping polylines", {poly({{0, 0}, {4, 0}, {4, 4}}), poly({{4, 4}, {4, 0}, {0, 0}}),
                                           poly({{2, 0}, {6, 0}}), poly({{0, 2}, {6, 2}, {6, -1}})}},
      {"closed polylines", {poly({{5, 4}, {6, 7}, {1, 6}, {5, 4}}), poly({{1, 0}, {7, 7}, {1, 1}, {0, 3}}),
                            poly({{0, 0}, {7, 2}, {0, 0}, {0, 0}})}},
      {"polylines of one point", {poly({{1, 5}, {1, 5}}), poly({{1, 5}, {1, 5}, {1, 5}}), poly({{0, 5}, {3, 5}, {1, 2}})}},
  };
  for (const Polyline_case& c : polylines) {
    for (int how = 0; how < 3; ++how) {
      SCOPED_TRACE(std::string(c.name) + (how == 0 ? ", by range" : how == 1 ? ", one by one" : ", merged"));
      Poly_arr arr;
      if (how == 0)
        arr.insert(c.curves.begin(), c.curves.end());
      else
        for (const auto& cv : c.curves) insert_curve(arr, cv);
      // Merging follows insertion one by one, so how == 2 differs from how == 1 by the merges
      // alone.
      if (how == 2) merge_everything(arr);
      expect_same_bytes(arr);
      round_trip(arr, false);
    }
  }
}

// A file whose induced-edge lines are not in file order (as earlier versions wrote them) still reads,
// to the same arrangement; saving it writes them in order.
TEST(TextFormatRoundTrip, InducedEdgesInAnyOrderStillRead) {
  Seg_arr arr;
  // All three segments pass through (2, 2), which cuts each into two edges. Every curve thus has
  // two induced edges, the fewest whose order can be reversed.
  const std::vector<Seg_arr::Curve_2> curves = {seg(0, 0, 4, 4), seg(0, 4, 4, 0), seg(2, 0, 2, 4)};
  arr.insert(curves.begin(), curves.end());
  const std::string saved = write(arr);
  std::istringstream is(saved);
  std::string text, line;
  bool reverse_next = false;
  int reversed = 0;
  for (int i = 0; std::getline(is, line); ++i) {
    // A line without a space holds at most one number; it is copied as it is and the flag stays
    // set for the line after it.
    if (reverse_next && line.find(' ') != std::string::npos) {
      std::istringstream ls(line);
      std::vector<unsigned long> v;
      for (unsigned long n; ls >> n;) v.push_back(n);
      std::reverse(v.begin(), v.end());
      line.clear();
      for (unsigned long n : v) line += std::to_string(n) + " ";
      reverse_next = false;
      ++reversed;
    }
    // Tested after the reversal, not before: the header itself contains a space, and would
    // otherwise be parsed as numbers, yield none and be replaced by an empty line.
    if (line == "# induced_edges") reverse_next = true;
    text += line + "\n";
  }
  // One reversed line per curve. This and the next check stop the test from passing on a text that
  // was not changed.
  ASSERT_EQ(3, reversed);
  ASSERT_NE(saved, text);
  Seg_arr back;
  std::istringstream in(text);
  in >> back;
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(Ruvex::testing::canonical_form(arr), Ruvex::testing::canonical_form(back));
  // Compared with saved, not with the reordered text that was read.
  EXPECT_EQ(saved, write(back));
}

// A canonical form that missed a difference would make the round trip vacuous.
TEST(TextFormatRoundTrip, CanonicalFormSeesChanges) {
  Seg_arr a, b;
  insert_curve(a, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  insert_curve(b, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  EXPECT_TRUE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(b));
  // The same segment from its other end adds no vertex or edge, so the forms can differ in the
  // history alone.
  insert_curve(b, Seg_arr::Curve_2(Seg_arr::Point_2(2, 2), Seg_arr::Point_2(0, 0)));
  EXPECT_FALSE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(b));  // one more curve record
  insert_curve(a, Seg_arr::Curve_2(Seg_arr::Point_2(0, 2), Seg_arr::Point_2(2, 0)));
  Seg_arr c;
  insert_curve(c, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  // Both a and c are two diagonals crossing at (1, 1), with four edges; the second diagonal runs
  // from (0, 2) in a and from (2, 0) in c.
  insert_curve(c, Seg_arr::Curve_2(Seg_arr::Point_2(2, 0), Seg_arr::Point_2(0, 2)));
  EXPECT_FALSE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(c));  // same edges, other input curve
}

}  // namespace
