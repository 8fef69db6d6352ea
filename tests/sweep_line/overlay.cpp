// The overlay of two arrangements against inserting both inputs' curves into one, and the faces handed to the face functor.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/sweep_line/Overlay_2.h>

#include <support/sweep_helpers.h>

#include <support/pl_helpers.h>
#include <support/recording_observer.h>

#include <map>
#include <random>
#include <string>
#include <utility>

using namespace sweep_test;

namespace {

typedef Seg_arr::Base_arrangement_2 Base;

// Remembers the red and blue faces of every face it is told about.
struct Recording_functor {
  std::map<Base::Face_const_handle, std::pair<Base::Face_const_handle, Base::Face_const_handle>> faces;
  int calls = 0;
  void create_face(Base::Face_const_handle r, Base::Face_const_handle b, Base::Face_handle f) {
    faces[Base::Face_const_handle(f)] = std::make_pair(r, b);
    ++calls;
  }
};

template <class Arr, class Curve>
void expect_overlay_matches(const std::vector<Curve>& red_in, const std::vector<Curve>& blue_in) {
  Arr red, blue, result;
  red.insert(red_in.begin(), red_in.end());
  blue.insert(blue_in.begin(), blue_in.end());
  Recording_functor f;
  Ruvex::overlay_with_history(red, blue, result, f);
  std::vector<Curve> all(red_in);
  all.insert(all.end(), blue_in.begin(), blue_in.end());
  expect_same_as_incremental(result, all);
  // One call per bounded face, then one for the unbounded faces.
  EXPECT_EQ(int(result.number_of_faces()), f.calls);
}

TEST(Overlay, FixturesMatchInsertingBoth) {
  struct Row {
    const char* name;
    std::vector<Segment> red, blue;
  };
  const std::vector<Row> rows = {
      {"crossing", {S(0, 0, 4, 4)}, {S(0, 4, 4, 0)}},
      {"shared edge", {S(0, 0, 4, 0)}, {S(0, 0, 4, 0)}},
      {"overlap", {S(0, 0, 4, 0)}, {S(2, 0, 6, 0)}},
      {"empty blue", {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}, {}},
      {"isolated on an edge", {S(2, 0, 2, 0)}, {S(0, 0, 4, 0)}},
      {"isolated in a face", {S(2, 1, 2, 1)}, {S(0, 0, 4, 0), S(4, 0, 2, 3), S(2, 3, 0, 0)}},
      {"vertex on an edge", {S(0, 0, 2, 0), S(2, 0, 2, 2)}, {S(-1, 0, 5, 0)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_overlay_matches<Seg_arr>(r.red, r.blue);
  }
}

TEST(Overlay, RedSquareInBlueSquareGetsBothBoundedFaces) {
  const std::vector<Segment> red_in = {S(2, 2, 4, 2), S(4, 2, 4, 4), S(4, 4, 2, 4), S(2, 4, 2, 2)};
  const std::vector<Segment> blue_in = {S(0, 0, 6, 0), S(6, 0, 6, 6), S(6, 6, 0, 6), S(0, 6, 0, 0)};
  Seg_arr red, blue, result;
  red.insert(red_in.begin(), red_in.end());
  blue.insert(blue_in.begin(), blue_in.end());
  Recording_functor f;
  Ruvex::overlay_with_history(red, blue, result, f);
  ASSERT_EQ(3u, result.number_of_faces());
  int both_bounded = 0, blue_only = 0;
  for (auto fit = result.faces_begin(); fit != result.faces_end(); ++fit) {
    if (fit->is_unbounded()) continue;
    const auto rb = f.faces.at(Base::Face_const_handle(fit));
    if (!rb.first->is_unbounded() && !rb.second->is_unbounded()) ++both_bounded;
    if (rb.first->is_unbounded() && !rb.second->is_unbounded()) ++blue_only;
  }
  EXPECT_EQ(1, both_bounded);
  EXPECT_EQ(1, blue_only);
}

TEST(Overlay, SharedEdgeNamesBothRecordsAndObserverIsLast) {
  Seg_arr red, blue, result;
  const std::vector<Segment> s = {S(0, 0, 4, 0)};
  red.insert(s.begin(), s.end());
  blue.insert(s.begin(), s.end());
  std::vector<std::string> log;
  Ruvex::testing::Recording_observer<Base> tab(result, "T", &log);
  Recording_functor f;
  result.overlay(red, blue, f);  // the member form of the overlay with history
  // Built aside, the result arrives as a clear and then an assignment.
  EXPECT_EQ((std::vector<std::string>{"T:before_clear", "T:after_clear U", "T:before_assign", "T:after_assign"}), log);
  ASSERT_EQ(1u, result.number_of_edges());
  EXPECT_EQ(2u, result.edges_begin()->curve().data().size());
  EXPECT_EQ(2u, result.number_of_curves());
  for (auto c = result.curves_begin(); c != result.curves_end(); ++c) EXPECT_EQ(1u, c->number_of_induced_edges());
  ASSERT_EQ(2u, result.get_observers().size());
  EXPECT_EQ(&result._history_observer(), result.get_observers().back());
  // The history observer follows later changes again.
  const std::vector<Segment> more = {S(2, -1, 2, 1)};
  result.insert(more.begin(), more.end());
  std::vector<Segment> all = {S(0, 0, 4, 0), S(0, 0, 4, 0), S(2, -1, 2, 1)};
  expect_same_as_incremental(result, all);
}

// A point just left of the middle of a boundary edge of f that is not an antenna: inside f.
Point inside_face(Base::Face_const_handle f) {
  auto h = f->outer_ccb();
  while (h->twin()->face() == h->face()) h = h->next();
  const Point& a = h->source()->point();
  const Point& b = h->target()->point();
  const Ruvex::Gmpq eps(1, 1000000000);
  const Ruvex::Gmpq mx = (a.x() + b.x()) / 2, my = (a.y() + b.y()) / 2;
  return Point(mx - eps * (b.y() - a.y()), my + eps * (b.x() - a.x()));
}

// Every bounded face gets the red and blue faces that contain it, found again by locating a point inside it.
TEST(Overlay, FunctorFacesContainTheNewFace) {
  std::mt19937 rng(31);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const auto r = Ruvex::test::random_segments(rng, 8, 12);
    const auto b = Ruvex::test::random_segments(rng, 8, 12);
    Seg_arr red, blue, result;
    red.insert(r.begin(), r.end());
    blue.insert(b.begin(), b.end());
    Recording_functor f;
    Ruvex::overlay_with_history(red, blue, result, f);
    Ruvex::Arr_naive_point_location<Base> red_pl(red), blue_pl(blue);
    for (auto fit = result.faces_begin(); fit != result.faces_end(); ++fit) {
      const auto rb = f.faces.at(Base::Face_const_handle(fit));
      if (fit->is_unbounded()) {
        EXPECT_TRUE(rb.first->is_unbounded() && rb.second->is_unbounded());
        continue;
      }
      const Point p = inside_face(Base::Face_const_handle(fit));
      Base::Face_const_handle rf, bf;
      ASSERT_TRUE(Ruvex::assign(rf, red_pl.locate(p)));
      ASSERT_TRUE(Ruvex::assign(bf, blue_pl.locate(p)));
      EXPECT_EQ(rf, rb.first);
      EXPECT_EQ(bf, rb.second);
    }
  }
}

// ---- The destination of the overlay may be one of its inputs. ----

// Face data that the functor writes: whether the red and the blue face are bounded.
class Tagged_face : public Ruvex::Arr_face_base {
public:
  int tag = -1;
};
typedef Ruvex::Arrangement_2<Seg_traits, Ruvex::Dcel<Seg_traits, Tagged_face>> Tagged_plain;
typedef Ruvex::Arr_consolidated_curve_data_traits_2<Seg_traits, Segment*> Data_traits;
typedef Ruvex::Arrangement_with_history_2<Seg_traits, Ruvex::Dcel<Data_traits, Tagged_face>> Tagged_history;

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
void insert_segments(Tagged_history& arr, const std::vector<Segment>& segs) { arr.insert(segs.begin(), segs.end()); }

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
const std::vector<Destination_row>& destination_rows() {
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

const std::vector<std::pair<Destination, const char*>> destinations = {
    {FRESH, "fresh"}, {RED, "red"}, {BLUE, "blue"}, {BOTH, "red and blue"}};

TEST(Overlay, IntoOneOfItsInputsPlain) {
  for (const Destination_row& row : destination_rows())
    for (const auto& d : destinations) {
      SCOPED_TRACE(std::string(row.name) + ", destination " + d.second);
      // The same overlay into a fresh destination from inputs of their own.
      Tagged_plain ref_red, ref_blue, expected;
      Tagging_functor rf;
      insert_segments(ref_red, row.red);
      insert_segments(ref_blue, d.first == BOTH ? row.red : row.blue);
      Ruvex::overlay(ref_red, ref_blue, expected, rf);

      const auto call = [](const Tagged_plain& r, const Tagged_plain& b, Tagged_plain& out, Tagging_functor& f) {
        Ruvex::overlay(r, b, out, f);
      };
      Tagged_plain red, blue, fresh;
      Tagged_plain* dest = nullptr;
      Tagging_functor f;
      Attached_locators<Tagged_plain> locators(d.first == FRESH ? fresh : d.first == BLUE ? blue : red);
      overlay_into(d.first, row, red, blue, fresh, dest, f, call);
      EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(*dest));
      EXPECT_EQ(expected.number_of_vertices(), dest->number_of_vertices());
      EXPECT_EQ(expected.number_of_edges(), dest->number_of_edges());
      EXPECT_EQ(expected.number_of_faces(), dest->number_of_faces());
      EXPECT_EQ(expected.number_of_isolated_vertices(), dest->number_of_isolated_vertices());
      EXPECT_EQ(vertex_points(expected), vertex_points(*dest));
      EXPECT_EQ(face_summary(expected), face_summary(*dest));
      EXPECT_EQ(int(dest->number_of_faces()), f.calls);
      locators.expect_agree();
    }
}

TEST(Overlay, IntoOneOfItsInputsWithHistory) {
  typedef Tagged_history::Base_arrangement_2 Base_arr;
  const auto member = [](const Tagged_history& r, const Tagged_history& b, Tagged_history& out, Tagging_functor& f) {
    out.overlay(r, b, f);
  };
  const auto free_form = [](const Tagged_history& r, const Tagged_history& b, Tagged_history& out,
                            Tagging_functor& f) { Ruvex::overlay_with_history(r, b, out, f); };
  for (const Destination_row& row : destination_rows())
    for (const auto& d : destinations)
      for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(std::string(row.name) + ", destination " + d.second + (form ? ", free form" : ", member"));
        // The same overlay into a fresh destination from inputs of their own.
        Tagged_history ref_red, ref_blue, reference;
        Tagging_functor rf;
        insert_segments(ref_red, row.red);
        insert_segments(ref_blue, d.first == BOTH ? row.red : row.blue);
        reference.overlay(ref_red, ref_blue, rf);

        Tagged_history red, blue, fresh;
        Tagged_history* dest = nullptr;
        Tagging_functor f;
        Attached_locators<Base_arr> locators(d.first == FRESH ? fresh : d.first == BLUE ? blue : red);
        std::vector<Segment> all = form ? overlay_into(d.first, row, red, blue, fresh, dest, f, free_form)
                                        : overlay_into(d.first, row, red, blue, fresh, dest, f, member);
        expect_same_as_incremental(*dest, all);
        EXPECT_EQ(Ruvex::testing::canonical_form(reference).text(), Ruvex::testing::canonical_form(*dest).text());
        EXPECT_EQ(face_summary(reference), face_summary(*dest));
        EXPECT_EQ(int(dest->number_of_faces()), f.calls);
        EXPECT_EQ(&dest->_history_observer(), dest->get_observers().back());
        locators.expect_agree();
        // The records moved with the edges: removing curves through them leaves what the others build,
        // split where the removed ones met them.
        for (int k = 0; k < 2; ++k) {
          dest->_remove_curve(dest->curves_begin());
          all.erase(all.begin());
          expect_incremental_up_to_splits(*dest, all);
          locators.expect_agree();
        }
      }
}

TEST(Overlay, RandomSegmentsAndPolylines) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 3 + round % 4;
    const auto r = round % 2 ? Ruvex::test::random_segments(rng, 12, 20) : Ruvex::test::degenerate_segments(rng, 10, mix);
    const auto b = round % 2 ? Ruvex::test::random_segments(rng, 12, 20) : Ruvex::test::degenerate_segments(rng, 10, mix);
    expect_overlay_matches<Seg_arr>(r, b);
  }
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const auto r = Ruvex::test::degenerate_polylines(rng, 3, 5, 4);
    const auto b = Ruvex::test::random_polylines(rng, 3, 5, 6);
    Poly_arr red, blue, result;
    red.insert(r.begin(), r.end());
    blue.insert(b.begin(), b.end());
    struct Nothing {
      void create_face(Poly_arr::Face_const_handle, Poly_arr::Face_const_handle, Poly_arr::Face_handle) {}
    } f;
    Ruvex::overlay_with_history(red, blue, result, f);
    std::vector<Ruvex::test::Gen_polyline> all(r);
    all.insert(all.end(), b.begin(), b.end());
    expect_same_as_incremental(result, all);
  }
}

}  // namespace
