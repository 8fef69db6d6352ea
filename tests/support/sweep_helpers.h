// Helpers for the sweep tests: arrangements with history filled by one range insertion or curve by curve.
#ifndef RUVEX_TESTS_SWEEP_LINE_SWEEP_HELPERS_H
#define RUVEX_TESTS_SWEEP_LINE_SWEEP_HELPERS_H

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Overlay_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <algorithm>
#include <sstream>
#include <string>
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
template <class Arr>
Ruvex::testing::Validity_options validity_for(const Arr&) {
  Ruvex::testing::Validity_options o;
  o.check_orientation = false;
  return o;
}

// A polyline through the points x0 y0 x1 y1 ...
inline Ruvex::test::Gen_polyline PL(std::vector<long> xy) {
  std::vector<Point> p;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) p.push_back(P(xy[i], xy[i + 1]));
  return Ruvex::test::Gen_polyline(p.begin(), p.end());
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

// After removals: what curve-by-curve insertion of the remaining curves gives, up to the vertices
// between two edges of the same curves that removals leave (they merge nothing).
template <class Arr, class Curve>
void expect_incremental_up_to_splits(const Arr& got, const std::vector<Curve>& curves) {
  Arr inc;
  insert_one_by_one(inc, curves);
  expect_valid(got);
  EXPECT_EQ(inc.number_of_faces(), got.number_of_faces());
  EXPECT_EQ(inc.number_of_isolated_vertices(), got.number_of_isolated_vertices());
  EXPECT_EQ(Ruvex::testing::canonical_form_up_to_splits(inc).text(),
            Ruvex::testing::canonical_form_up_to_splits(got).text());
}

// The sorted texts of the vertex points, isolated ones marked.
template <class Arr>
std::vector<std::string> vertex_points(const Arr& arr) {
  std::vector<std::string> v;
  for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it) {
    std::ostringstream os;
    os << it->point() << (it->is_isolated() ? " iso" : "");
    v.push_back(os.str());
  }
  std::sort(v.begin(), v.end());
  return v;
}

// a and b agree in V, E, F, isolated vertices, vertex points and (canonically) in every edge with
// the input curves that it lists.
template <class Arr>
void expect_same_arrangement(const Arr& expected, const Arr& got) {
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(got, validity_for(got)));
  EXPECT_EQ(expected.number_of_vertices(), got.number_of_vertices());
  EXPECT_EQ(expected.number_of_edges(), got.number_of_edges());
  EXPECT_EQ(expected.number_of_faces(), got.number_of_faces());
  EXPECT_EQ(expected.number_of_isolated_vertices(), got.number_of_isolated_vertices());
  EXPECT_EQ(vertex_points(expected), vertex_points(got));
  EXPECT_EQ(Ruvex::testing::canonical_form(expected).text(), Ruvex::testing::canonical_form(got).text());
}

// The construction sweep, the addition sweep (the curves before `split` first, then the others) and
// the overlay of those two parts all give what curve-by-curve insertion gives.
template <class Arr, class Curve>
void expect_sweeps_match_incremental(const std::vector<Curve>& curves, std::size_t split, bool with_overlay = true) {
  Arr inc;
  insert_one_by_one(inc, curves);
  {
    SCOPED_TRACE("construction sweep");
    Arr a;
    a.insert(curves.begin(), curves.end());
    expect_same_arrangement(inc, a);
  }
  const auto mid = curves.begin() + long(std::min(split, curves.size()));
  {
    SCOPED_TRACE("addition sweep");
    Arr a;
    a.insert(curves.begin(), mid);
    a.insert(mid, curves.end());
    expect_same_arrangement(inc, a);
  }
  if (with_overlay) {
    SCOPED_TRACE("overlay");
    Arr red, blue, result;
    red.insert(curves.begin(), mid);
    blue.insert(mid, curves.end());
    struct No_colour {
      void create_face(typename Arr::Face_const_handle, typename Arr::Face_const_handle, typename Arr::Face_handle) {}
    } f;
    result.overlay(red, blue, f);
    expect_same_arrangement(inc, result);
  }
}

}  // namespace sweep_test

#endif
