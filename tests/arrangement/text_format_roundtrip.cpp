// Round trips of random segment and polyline arrangements through the text format.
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
#include <vector>

namespace {

using namespace Ruvex;
typedef Arrangement_with_history_2<Arr_segment_traits_2> Seg_arr;
typedef Arrangement_with_history_2<Arr_polyline_traits_2<Arr_segment_traits_2>> Poly_arr;

template <class Arr>
std::string write(const Arr& arr) {
  std::ostringstream os;
  os << arr;
  return os.str();
}

// The writer lists a record's set in address order, which a reader cannot reproduce: sort those lines.
std::string without_set_order(const std::string& text) {
  std::istringstream is(text);
  std::string line, out;
  long label_at = -10;
  for (long i = 0; std::getline(is, line); ++i) {
    if (i == label_at + 2) {  // the index line after the label and the count
      std::istringstream ls(line);
      std::vector<unsigned long> v;
      unsigned long n;
      while (ls >> n) v.push_back(n);
      std::sort(v.begin(), v.end());
      line.clear();
      for (unsigned long x : v) line += std::to_string(x) + " ";
    }
    if (line == "# induced_edges") label_at = i;
    out += line + "\n";
  }
  return out;
}

template <class Arr>
void round_trip(const Arr& arr, bool straight_edges) {
  const std::string first = write(arr);
  Arr back;
  std::istringstream is(first);
  is >> back;
  ASSERT_FALSE(is.fail());
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(back, Ruvex::testing::Validity_options{straight_edges}));
  EXPECT_EQ(without_set_order(first), without_set_order(write(back)));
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
    std::mt19937 rng(seed);
    Seg_arr arr;
    std::vector<Seg_arr::Curve_2> curves = seed % 3 ? Ruvex::test::degenerate_segments(rng, 20)
                                                   : Ruvex::test::random_segments(rng, 12, 20);
    if (seed % 2)
      arr.insert(curves.begin(), curves.end());
    else
      for (const auto& c : curves) insert_curve(arr, c);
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

// A canonical form that missed a difference would make the round trip vacuous.
TEST(TextFormatRoundTrip, CanonicalFormSeesChanges) {
  Seg_arr a, b;
  insert_curve(a, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  insert_curve(b, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  EXPECT_TRUE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(b));
  insert_curve(b, Seg_arr::Curve_2(Seg_arr::Point_2(2, 2), Seg_arr::Point_2(0, 0)));
  EXPECT_FALSE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(b));  // one more curve record
  insert_curve(a, Seg_arr::Curve_2(Seg_arr::Point_2(0, 2), Seg_arr::Point_2(2, 0)));
  Seg_arr c;
  insert_curve(c, Seg_arr::Curve_2(Seg_arr::Point_2(0, 0), Seg_arr::Point_2(2, 2)));
  insert_curve(c, Seg_arr::Curve_2(Seg_arr::Point_2(2, 0), Seg_arr::Point_2(0, 2)));
  EXPECT_FALSE(Ruvex::testing::canonical_form(a) == Ruvex::testing::canonical_form(c));  // same edges, other input curve
}

}  // namespace
