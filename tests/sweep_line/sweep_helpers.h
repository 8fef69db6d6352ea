// Helpers for the sweep tests: arrangements with history filled by one range insertion or curve by curve.
#ifndef RUVEX_TESTS_SWEEP_LINE_SWEEP_HELPERS_H
#define RUVEX_TESTS_SWEEP_LINE_SWEEP_HELPERS_H

#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <vector>

namespace sweep_test {

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_polyline_traits_2<Seg_traits> Poly_traits;
typedef Ruvex::Arrangement_with_history_2<Seg_traits> Seg_arr;
typedef Ruvex::Arrangement_with_history_2<Poly_traits> Poly_arr;
typedef Seg_arr::Point_2 Point;
typedef Seg_traits::Curve_2 Segment;

inline Point P(long x, long y) { return Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }
inline Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

template <class Arr, class Curve>
void insert_one_by_one(Arr& arr, const std::vector<Curve>& curves) {
  for (const Curve& c : curves) Ruvex::insert_curve(arr, c);
}

// Canonical forms and validity of a swept arrangement against one built curve by curve.
// Orientation by the shoelace sum holds for straight edges only.
inline Ruvex::testing::Validity_options validity_for(const Seg_arr&) { return Ruvex::testing::Validity_options(); }
inline Ruvex::testing::Validity_options validity_for(const Poly_arr&) {
  Ruvex::testing::Validity_options o;
  o.check_orientation = false;
  return o;
}

template <class Arr>
void expect_valid(const Arr& arr) {
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, validity_for(arr)));
}

template <class Arr, class Curve>
void expect_same_as_incremental(const Arr& swept, const std::vector<Curve>& curves) {
  Arr inc;
  insert_one_by_one(inc, curves);
  expect_valid(swept);
  EXPECT_EQ(inc.number_of_vertices(), swept.number_of_vertices());
  EXPECT_EQ(inc.number_of_edges(), swept.number_of_edges());
  EXPECT_EQ(inc.number_of_faces(), swept.number_of_faces());
  EXPECT_EQ(inc.number_of_isolated_vertices(), swept.number_of_isolated_vertices());
  EXPECT_EQ(Ruvex::testing::canonical_form(inc).text(), Ruvex::testing::canonical_form(swept).text());
}

}  // namespace sweep_test

#endif
