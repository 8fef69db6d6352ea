// Helpers for the overlay tests whose destination may be one of the inputs: tagged faces, the functor, the cases.
#ifndef RUVEX_TESTS_SWEEP_LINE_OVERLAY_DESTINATION_H
#define RUVEX_TESTS_SWEEP_LINE_OVERLAY_DESTINATION_H

#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/sweep_line/Overlay_2.h>

#include <support/sweep_helpers.h>

#include <support/pl_helpers.h>
#include <support/recording_observer.h>
#include <support/tagged_arrangements.h>

#include <map>
#include <random>
#include <string>
#include <utility>

namespace overlay_test {

using namespace sweep_test;

using Ruvex::test::Tagged_history;
using Ruvex::test::Tagged_plain;

struct Tagging_functor {
  int calls = 0;
  template <class Const_face, class Face>
  void create_face(Const_face red, Const_face blue, Face f) {
    f->tag = 2 * !red->is_unbounded() + !blue->is_unbounded();
    ++calls;
  }
};

// Each face's tag with the points of its outer boundary, sorted.
template <class Arr>
std::vector<std::string> face_summary(const Arr& arr) {
  std::vector<std::string> out;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::vector<std::string> pts;
    if (!f->is_unbounded()) {
      auto h = f->outer_ccb();
      do {
        std::ostringstream os;
        os << h->target()->point();
        pts.push_back(os.str());
        h = h->next();
      } while (h != f->outer_ccb());
    }
    std::sort(pts.begin(), pts.end());
    std::string s = std::to_string(f->tag) + " holes " + std::to_string(f->number_of_holes()) + ":";
    for (const std::string& p : pts) s += " " + p;
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

template <class Arr>
void insert_segments(Arr& arr, const std::vector<Segment>& segs) {
  Ruvex::insert_curves(arr, segs.begin(), segs.end());
}
inline void insert_segments(Tagged_history& arr, const std::vector<Segment>& segs) { arr.insert(segs.begin(), segs.end()); }

// Strategies that follow the destination as observers answer as the naive one after the overlay.
template <class Base_arr>
struct Attached_locators {
  explicit Attached_locators(Base_arr& a) : arr(a), trapezoid(a), landmarks(a) {}
  void expect_agree() const {
    Ruvex::Arr_naive_point_location<Base_arr> naive(arr);
    for (long x2 = -2; x2 <= 14; ++x2)
      for (long y2 = -2; y2 <= 14; ++y2) {
        const auto p = Ruvex::test::H(x2, y2);
        const Ruvex::Object expected = naive.locate(p);
        EXPECT_TRUE(Ruvex::test::same_feature<Base_arr>(expected, trapezoid.locate(p))) << p;
        EXPECT_TRUE(Ruvex::test::same_feature<Base_arr>(expected, landmarks.locate(p))) << p;
      }
  }
  Base_arr& arr;
  Ruvex::Arr_trapezoid_ric_point_location<Base_arr> trapezoid;
  Ruvex::Arr_landmarks_point_location<Base_arr> landmarks;
};

enum Destination { FRESH, RED, BLUE, BOTH };

struct Destination_row {
  const char* name;
  std::vector<Segment> red, blue;
};
inline const std::vector<Destination_row>& destination_rows() {
  static const std::vector<Destination_row> rows = {
      {"crossing", {S(0, 0, 4, 4)}, {S(0, 4, 4, 0)}},
      // A triangle with an isolated point, against a square across its side, a square inside it
      // (a hole) and a segment along its base.
      {"faces, hole, overlap, point",
       {S(0, 0, 6, 0), S(6, 0, 3, 6), S(3, 6, 0, 0), S(1, 1, 1, 1)},
       {S(4, 3, 7, 3), S(7, 3, 7, 6), S(7, 6, 4, 6), S(4, 6, 4, 3), S(2, 1, 4, 1), S(4, 1, 4, 2), S(4, 2, 2, 2),
        S(2, 2, 2, 1), S(-1, 0, 3, 0)}},
  };
  return rows;
}

// Runs overlay(red, blue, *destination) for the destination named, with locators attached to it
// beforehand; returns the curves the result must hold (red's, then blue's).
template <class Arr, class Overlay_call>
std::vector<Segment> overlay_into(Destination d, const Destination_row& row, Arr& red, Arr& blue, Arr& fresh,
                                  Arr*& dest, Tagging_functor& f, Overlay_call call) {
  insert_segments(red, row.red);
  insert_segments(blue, row.blue);
  dest = d == FRESH ? &fresh : d == BLUE ? &blue : &red;
  const Arr& b = d == BOTH ? red : blue;
  std::vector<Segment> all(row.red);
  const std::vector<Segment>& blue_in = d == BOTH ? row.red : row.blue;
  all.insert(all.end(), blue_in.begin(), blue_in.end());
  call(red, b, *dest, f);
  return all;
}

inline const std::vector<std::pair<Destination, const char*>> destinations = {
    {FRESH, "fresh"}, {RED, "red"}, {BLUE, "blue"}, {BOTH, "red and blue"}};
}  // namespace overlay_test

#endif
