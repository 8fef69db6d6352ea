// Differential test of the point-location strategies: every strategy answers every query as the naive scan does.
#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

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
typedef Arr::Curve_2 Segment;
typedef Arr::Point_2 Point;

// One strategy behind a common face; strategies without ray shooting say so.
template <class Arr>
struct Locator {
  virtual ~Locator() {}
  virtual Object locate(const Point& p) = 0;
  virtual bool shoots_rays() const { return true; }
  virtual Object ray_shoot_up(const Point&) { return Object(); }
  virtual Object ray_shoot_down(const Point&) { return Object(); }
};

template <class Arr, class PL>
struct Locator_with_rays : Locator<Arr> {
  explicit Locator_with_rays(const Arr& arr) : pl(arr) {}
  Object locate(const Point& p) override { return pl.locate(p); }
  Object ray_shoot_up(const Point& p) override { return pl.ray_shoot_up(p); }
  Object ray_shoot_down(const Point& p) override { return pl.ray_shoot_down(p); }
  PL pl;
};

template <class Arr, class PL>
struct Locator_without_rays : Locator<Arr> {
  explicit Locator_without_rays(Arr& arr) : pl(arr) {}
  Object locate(const Point& p) override { return pl.locate(p); }
  bool shoots_rays() const override { return false; }
  PL pl;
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
Point Half(long x2, long y2) { return Point(Gmpq(x2) / Gmpq(2), Gmpq(y2) / Gmpq(2)); }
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

// A point inside an edge's curve: the middle of its first segment.
Point inside(const Arr_segment_2& s) {
  return Point((s.source().x() + s.target().x()) / Gmpq(2), (s.source().y() + s.target().y()) / Gmpq(2));
}
template <class ST>
Point inside(const _X_monotone_polyline_2<ST>& cv) {
  return inside(cv[0]);
}

template <class Arr>
std::vector<Point> queries(const Arr& arr) {
  std::vector<Point> q;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    const Point& p = v->point();
    q.push_back(p);
    for (long d : {1, 7}) {  // straight above and below
      q.push_back(Point(p.x(), p.y() + Gmpq(d) / Gmpq(2)));
      q.push_back(Point(p.x(), p.y() - Gmpq(d) / Gmpq(2)));
    }
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    q.push_back(inside(e->curve()));
    const Point m = inside(e->curve());
    q.push_back(Point(m.x(), m.y() + Gmpq(1) / Gmpq(3)));
  }
  for (long x = -2; x <= 12; ++x)
    for (long y = -2; y <= 12; ++y) q.push_back(Half(x, y));  // grid and half-grid points of the small grid
  for (long x = -21; x <= 0; x += 1)
    for (long y = -21; y <= 0; y += 3) q.push_back(P(x, y));
  return q;
}

// Runs every query of every strategy against the first one; returns the number of disagreements.
template <class Arr>
int disagreements(Arr& arr) {
  const std::vector<Strategy<Arr>> all = strategies<Arr>();
  std::vector<std::unique_ptr<Locator<Arr>>> locators;
  for (const Strategy<Arr>& s : all) locators.push_back(s.make(arr));
  int mismatches = 0;
  for (const Point& p : queries(arr)) {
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

}  // namespace
