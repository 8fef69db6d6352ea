// Differential test of the point-location strategies: every strategy answers every query as the naive scan does,
// on finished arrangements of segments, polylines and conic arcs, and serves as the locator of incremental
// insertion with the same result as the walk.
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
typedef Arrangement_with_history_2<Arr_segment_traits_2> Arr;
typedef Arrangement_with_history_2<Arr_polyline_traits_2<Arr_segment_traits_2>> Poly_arr;
typedef Arrangement_with_history_2<Arr_conic_traits_2> Conic_arr;
typedef Arr::Curve_2 Segment;
typedef Arr::Point_2 Point;

// One strategy behind a common face; strategies without ray shooting say so. insert_into inserts a curve
// with the strategy as the locator.
template <class Arr>
struct Locator {
  typedef typename Arr::Point_2 Pt;
  virtual ~Locator() {}
  virtual Object locate(const Pt& p) = 0;
  virtual bool shoots_rays() const { return true; }
  virtual Object ray_shoot_up(const Pt&) { return Object(); }
  virtual Object ray_shoot_down(const Pt&) { return Object(); }
  virtual void insert_into(Arr& arr, const typename Arr::Curve_2& cv) = 0;
};

template <class Arr, class PL>
struct Locator_of : Locator<Arr> {
  typedef typename Arr::Point_2 Pt;
  explicit Locator_of(Arr& arr) : pl(arr) {}
  Object locate(const Pt& p) override { return pl.locate(p); }
  void insert_into(Arr& arr, const typename Arr::Curve_2& cv) override {
    typename Arr::Base_arrangement_2& base = arr;
    Ruvex::insert_curve(base, Arr::_data_curve(arr._new_curve_record(cv)), pl);
  }
  PL pl;
};

template <class Arr, class PL>
struct Locator_with_rays : Locator_of<Arr, PL> {
  typedef typename Arr::Point_2 Pt;
  explicit Locator_with_rays(Arr& arr) : Locator_of<Arr, PL>(arr) {}
  Object ray_shoot_up(const Pt& p) override { return this->pl.ray_shoot_up(p); }
  Object ray_shoot_down(const Pt& p) override { return this->pl.ray_shoot_down(p); }
};

template <class Arr, class PL>
struct Locator_without_rays : Locator_of<Arr, PL> {
  explicit Locator_without_rays(Arr& arr) : Locator_of<Arr, PL>(arr) {}
  bool shoots_rays() const override { return false; }
};

template <class Arr>
struct Strategy {
  const char* name;
  std::function<std::unique_ptr<Locator<Arr>>(Arr&)> make;
};

template <class Arr, class PL>
Strategy<Arr> with_rays(const char* name) {
  return {name, [](Arr& a) { return std::unique_ptr<Locator<Arr>>(new Locator_with_rays<Arr, PL>(a)); }};
}
template <class Arr, class PL>
Strategy<Arr> without_rays(const char* name) {
  return {name, [](Arr& a) { return std::unique_ptr<Locator<Arr>>(new Locator_without_rays<Arr, PL>(a)); }};
}

// The reference comes first; add a strategy by adding a line here.
template <class Arr>
std::vector<Strategy<Arr>> strategies() {
  return {
      with_rays<Arr, Arr_naive_point_location<Arr>>("naive"),
      with_rays<Arr, Arr_walk_along_line_point_location<Arr>>("walk"),
      with_rays<Arr, Arr_trapezoid_ric_point_location<Arr>>("trapezoid"),
      without_rays<Arr, Arr_landmarks_point_location<Arr>>("landmarks"),
  };
}

// Vertices and faces by record, halfedges by edge: the strategies may name either halfedge of one edge.
template <class Arr>
std::string describe(const Object& o) {
  typedef typename Arr::Vertex_const_handle Vch;
  typedef typename Arr::Halfedge_const_handle Hch;
  typedef typename Arr::Face_const_handle Fch;
  std::ostringstream os;
  if (const Vch* v = object_cast<Vch>(&o))
    os << "vertex (" << (*v)->point() << ")";
  else if (const Hch* h = object_cast<Hch>(&o))
    os << "edge (" << (*h)->source()->point() << ")-(" << (*h)->target()->point() << ")";
  else if (const Fch* f = object_cast<Fch>(&o))
    os << "face " << static_cast<const void*>(f->ptr()) << ((*f)->is_unbounded() ? " (unbounded)" : "");
  else
    os << "nothing";
  return os.str();
}

template <class Arr>
bool same_feature(const Object& a, const Object& b) {
  typedef typename Arr::Vertex_const_handle Vch;
  typedef typename Arr::Halfedge_const_handle Hch;
  typedef typename Arr::Face_const_handle Fch;
  if (const Vch* v = object_cast<Vch>(&a)) {
    const Vch* w = object_cast<Vch>(&b);
    return w && *v == *w;
  }
  if (const Hch* h = object_cast<Hch>(&a)) {
    const Hch* g = object_cast<Hch>(&b);
    return g && (*h == *g || Hch((*h)->twin()) == *g);
  }
  const Fch* f = object_cast<Fch>(&a);
  const Fch* g = object_cast<Fch>(&b);
  return f && g && *f == *g;
}

Point P(long x, long y) { return Point(Gmpq(x), Gmpq(y)); }
Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

void add_square(std::vector<Segment>& out, long x0, long y0, long x1, long y1) {
  out.push_back(S(x0, y0, x1, y0));
  out.push_back(S(x1, y0, x1, y1));
  out.push_back(S(x1, y1, x0, y1));
  out.push_back(S(x0, y1, x0, y0));
}

// Degenerate-heavy segments on a small grid (verticals, overlaps, shared ends, points), nested holes
// far from them with isolated points inside, and a vertex at the origin.
std::vector<Segment> scene(unsigned seed) {
  std::mt19937 rng(seed);
  Ruvex::test::Degenerate_mix mix;
  mix.grid = 5;
  std::vector<Segment> out = Ruvex::test::degenerate_segments(rng, 14 + static_cast<int>(seed % 5), mix);
  out.push_back(S(0, 0, -3, -2));
  add_square(out, -20, -20, -8, -8);
  add_square(out, -17, -17, -11, -11);
  add_square(out, -15, -15, -13, -13);
  out.push_back(S(-14, -14, -14, -14));
  out.push_back(S(-12, -19, -12, -19));
  out.push_back(S(-19, -16, -9, -16));  // crosses the middle square
  return out;
}

// A point with the coordinates xn / den, yn / den in the family's number type.
template <class Pt>
Pt Q(long xn, long yn, long den = 1) {
  typedef decltype(std::declval<Pt>().x()) FT;
  return Pt(FT(xn) / FT(den), FT(yn) / FT(den));
}

// A point inside an edge's curve: the middle of its first segment, or of a conic arc's x-range.
Point inside(const Arr_segment_2& s) {
  return Point((s.source().x() + s.target().x()) / Gmpq(2), (s.source().y() + s.target().y()) / Gmpq(2));
}
template <class ST>
Point inside(const _X_monotone_polyline_2<ST>& cv) {
  return inside(cv[0]);
}
Arr_conic_traits_2::Point_2 inside(const Arr_conic_traits_2::X_monotone_curve_2& cv) {
  typedef Arr_conic_traits_2::Point_2 Cp;
  Arr_conic_traits_2 tr;
  const Cp& a = tr.min_vertex(cv);
  const Cp& b = tr.max_vertex(cv);
  const Cp m((a.x() + b.x()) / Expr(2), (a.y() + b.y()) / Expr(2));
  return tr.is_vertical(cv) ? m : Cp(cv.point_at_x(m));
}

template <class Arr>
std::vector<typename Arr::Point_2> queries(const Arr& arr) {
  typedef typename Arr::Point_2 Pt;
  typedef decltype(std::declval<Pt>().x()) FT;
  std::vector<Pt> q;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    const Pt& p = v->point();
    q.push_back(p);
    for (long d : {1, 7}) {  // straight above and below
      q.push_back(Pt(p.x(), p.y() + FT(d) / FT(2)));
      q.push_back(Pt(p.x(), p.y() - FT(d) / FT(2)));
    }
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const Pt m = inside(e->curve());
    q.push_back(m);
    q.push_back(Pt(m.x(), m.y() + FT(1) / FT(3)));
  }
  for (long x = -2; x <= 12; ++x)
    for (long y = -2; y <= 12; ++y) q.push_back(Q<Pt>(x, y, 2));  // grid and half-grid points of the small grid
  for (long x = -21; x <= 0; x += 1)
    for (long y = -21; y <= 0; y += 3) q.push_back(Q<Pt>(x, y));
  return q;
}

// Runs every query of every strategy against the first one; returns the number of disagreements.
template <class Arr>
int disagreements(Arr& arr) {
  const std::vector<Strategy<Arr>> all = strategies<Arr>();
  std::vector<std::unique_ptr<Locator<Arr>>> locators;
  for (const Strategy<Arr>& s : all) locators.push_back(s.make(arr));
  int mismatches = 0;
  for (const typename Arr::Point_2& p : queries(arr)) {
    const Object ref[3] = {locators[0]->locate(p), locators[0]->ray_shoot_up(p), locators[0]->ray_shoot_down(p)};
    for (std::size_t k = 1; k < locators.size(); ++k) {
      const char* kinds[3] = {"locate", "ray_shoot_up", "ray_shoot_down"};
      for (int q = 0; q < (locators[k]->shoots_rays() ? 3 : 1); ++q) {
        const Object got = q == 0 ? locators[k]->locate(p) : q == 1 ? locators[k]->ray_shoot_up(p)
                                                                    : locators[k]->ray_shoot_down(p);
        if (!same_feature<Arr>(ref[q], got) && ++mismatches <= 10)
          ADD_FAILURE() << all[k].name << " " << kinds[q] << " at (" << p << "): " << describe<Arr>(got) << ", "
                        << all[0].name << ": " << describe<Arr>(ref[q]);
      }
    }
  }
  return mismatches;
}

TEST(LocatorAgreement, SegmentArrangements) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Arr arr;
    const std::vector<Segment> curves = scene(seed);
    if (seed % 2)
      arr.insert(curves.begin(), curves.end());
    else
      for (const Segment& s : curves) insert_curve(arr, s);
    ASSERT_ARR_VALID(arr);
    ASSERT_GE(arr.number_of_faces(), 4u);
    ASSERT_GE(arr.number_of_isolated_vertices(), 2u);
    EXPECT_EQ(0, disagreements(arr));
  }
}

// Polylines with vertical runs, turns and shared points: the polyline comparisons at shared vertices.
TEST(LocatorAgreement, PolylineArrangements) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Poly_arr arr;
    for (const auto& c : Ruvex::test::degenerate_polylines(rng, 6, 6, 5)) insert_curve(arr, c);
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr, Ruvex::testing::Validity_options{false}));
    ASSERT_GE(arr.number_of_faces(), 5u);
    EXPECT_EQ(0, disagreements(arr));
  }
}

// Circles, tangent circles and segments through them and along their diameters.
std::vector<Conic_arr::Curve_2> conic_scene(unsigned seed) {
  typedef Conic_arr::Curve_2 Arc;
  typedef Rational_kernel::Point_2 Rp;
  std::mt19937 rng(seed);
  std::vector<Arc> out;
  for (int i = 0; i < 3; ++i) {
    const long r = Ruvex::test::uniform_int(rng, 1, 3);
    const Rp c(Ruvex::test::uniform_int(rng, 0, 6), Ruvex::test::uniform_int(rng, 0, 6));
    out.push_back(Arc(Rational_kernel::Circle_2(c, BigRat(r * r))));
    // A horizontal diameter, and a tangent circle to its right.
    out.push_back(Arc(Rational_kernel::Segment_2(Rp(c.x() - BigRat(r), c.y()), Rp(c.x() + BigRat(r), c.y()))));
    if (i == 0) out.push_back(Arc(Rational_kernel::Circle_2(Rp(c.x() + BigRat(2 * r), c.y()), BigRat(r * r))));
  }
  for (int i = 0; i < 3; ++i) {
    const Rp a(Ruvex::test::uniform_int(rng, 0, 8), Ruvex::test::uniform_int(rng, 0, 8));
    const Rp b(Ruvex::test::uniform_int(rng, 0, 8), Ruvex::test::uniform_int(rng, 0, 8));
    if (!(a == b)) out.push_back(Arc(Rational_kernel::Segment_2(a, b)));
  }
  return out;
}

TEST(LocatorAgreement, ConicArrangements) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Conic_arr arr;
    for (const auto& c : conic_scene(seed)) insert_curve(arr, c);
    ASSERT_GE(arr.number_of_faces(), 3u);
    EXPECT_EQ(0, disagreements(arr));
  }
}

// Each strategy, attached from the start, as the locator of every insertion: the same arrangement as
// insertion with the walk.
template <class Arr, class Curves>
void expect_same_insertions(const Curves& curves) {
  Arr reference;
  for (const auto& c : curves) insert_curve(reference, c);
  const std::string expected = Ruvex::testing::canonical_form(reference).text();
  for (const Strategy<Arr>& s : strategies<Arr>()) {
    SCOPED_TRACE(s.name);
    Arr arr;
    std::unique_ptr<Locator<Arr>> pl = s.make(arr);
    for (const auto& c : curves) pl->insert_into(arr, c);
    EXPECT_EQ(expected, Ruvex::testing::canonical_form(arr).text());
  }
}

TEST(LocatorAgreement, EveryStrategyLocatesForIncrementalInsertion) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 5;
    expect_same_insertions<Arr>(Ruvex::test::degenerate_segments(rng, 16, mix));
    expect_same_insertions<Poly_arr>(Ruvex::test::degenerate_polylines(rng, 6, 6, 5));
  }
  for (unsigned seed = 1; seed <= 2; ++seed) expect_same_insertions<Conic_arr>(conic_scene(seed));
}

}  // namespace
