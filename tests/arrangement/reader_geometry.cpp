// The arrangement reader against files that lie about geometry, and what the observers see after a read.
#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>
#include <support/generators.h>
#include <support/history_helpers.h>
#include <support/pl_helpers.h>

#include "text_format_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
using namespace hist;

typedef Arrangement_with_history_2<Arr_polyline_traits_2<Arr_segment_traits_2>> Poly_arr;

using text_format::lines_of;
using text_format::read;
using text_format::write;
using text_format::expect_rejected;

// The lines strictly between two labels.
std::vector<std::string> section(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> l = lines_of(text), r;
  std::size_t i = 0;
  while (i < l.size() && l[i] != "# " + from) ++i;
  for (++i; i < l.size() && l[i] != "# " + to; ++i) r.push_back(l[i]);
  return r;
}

// A file from the vertex and edge lines of a written arrangement and face blocks given as cycles
// (index lines) and isolated vertex indices: what a hand-edited file can claim.
struct Face_spec {
  std::string outer;               // index line, empty for the unbounded face
  std::vector<std::string> holes;  // index lines
  std::vector<int> isolated;
};

std::size_t count_of(const std::string& index_line) {
  std::istringstream is(index_line);
  std::size_t n = 0;
  unsigned long x;
  while (is >> x) ++n;
  return n;
}

std::string compose(const std::string& written, const std::vector<Face_spec>& faces,
                    const std::string& curves = "# BEGIN CURVES\n# number_of_curves\n0\n# END CURVES\n") {
  const std::vector<std::string> vs = section(written, "BEGIN VERTICES", "END VERTICES");
  const std::vector<std::string> es = section(written, "BEGIN EDGES", "END EDGES");
  std::ostringstream os;
  os << "# BEGIN ARRANGEMENT\n# number_of_vertices\n" << vs.size() << "\n# number_of_edges\n" << es.size()
     << "\n# number_of_faces\n" << faces.size() << "\n# BEGIN VERTICES\n";
  for (const std::string& v : vs) os << v << "\n";
  os << "# END VERTICES\n# BEGIN EDGES\n";
  for (const std::string& e : es) os << e << "\n";
  os << "# END EDGES\n# BEGIN FACES\n";
  for (const Face_spec& f : faces) {
    os << "# BEGIN FACE\n# halfedges_on_outer_CCB\n" << count_of(f.outer) << "\n";
    if (!f.outer.empty()) os << f.outer << "\n";
    os << "# number_of_holes\n" << f.holes.size() << "\n";
    for (const std::string& h : f.holes) os << "# halfedges_on_inner_CCB\n" << count_of(h) << "\n" << h << "\n";
    os << "# number_of_isolated_vertices\n" << f.isolated.size() << "\n";
    for (int v : f.isolated) os << v << " ";
    os << "\n# END FACE\n";
  }
  os << "# END FACES\n# END ARRANGEMENT\n" << curves;
  return os.str();
}

// The index line of a cycle of a written arrangement, from halfedge h, in the writer's numbering.
template <class A>
std::string cycle_line(const A& arr, typename A::Halfedge_const_handle h) {
  std::map<const typename A::Halfedge*, std::size_t> index;
  std::size_t k = 0;
  for (auto it = arr.halfedges_begin(); it != arr.halfedges_end(); ++it) index[it.ptr()] = k++;
  std::string s;
  auto c = h;
  do {
    s += std::to_string(index.at(c.ptr())) + " ";
    c = c->next();
  } while (c != h);
  return s;
}

template <class A>
int vertex_index(const A& arr, const Point& p) {
  int k = 0;
  for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it, ++k)
    if (it->point() == p) return k;
  return -1;
}

// The bounded faces of a written arrangement, as the writer lists them.
template <class A>
std::vector<typename A::Face_const_handle> bounded_faces(const A& arr) {
  std::vector<typename A::Face_const_handle> r;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f)
    if (!f->is_unbounded()) r.push_back(f);
  return r;
}

void insert_all(Arr& arr, const std::vector<Segment>& segs) {
  for (const Segment& s : segs) insert_curve(arr, s);
}

// Triangle (0,0), (4,0), (2,3); (2,1) lies inside.
std::vector<Segment> triangle(long dx = 0) {
  return {S(dx + 0, 0, dx + 4, 0), S(dx + 4, 0, dx + 2, 3), S(dx + 2, 3, dx + 0, 0)};
}

// ---- After a read every attached observer sees the arrangement that was read. ----

template <class A>
void expect_all_strategies_see(const std::string& text, bool accepted, const Point& q, bool bounded,
                               const typename A::Curve_2& forgotten) {
  A arr;
  insert_curve(arr, forgotten);  // something for the strategies to forget
  Arr_naive_point_location<A> naive(arr);
  Arr_walk_along_line_point_location<A> walk(arr);
  Arr_trapezoid_ric_point_location<A> trap(arr);
  Arr_landmarks_point_location<A> lm(arr);
  ASSERT_EQ(accepted, read(text, arr));
  typename A::Face_const_handle f;
  for (const Object& o : {naive.locate(q), walk.locate(q), trap.locate(q), lm.locate(q)}) {
    ASSERT_TRUE(assign(f, o));
    EXPECT_EQ(!bounded, f->is_unbounded());
  }
  for (const Point& p : {P(0, 0), P(-5, -5), P(3, 1)}) {
    const Object expected = naive.locate(p);
    for (const Object& o : {walk.locate(p), trap.locate(p), lm.locate(p)})
      EXPECT_EQ(Ruvex::test::feature<A>(expected), Ruvex::test::feature<A>(o));
    EXPECT_EQ(Ruvex::test::feature<A>(naive.ray_shoot_up(p)), Ruvex::test::feature<A>(trap.ray_shoot_up(p)));
    EXPECT_EQ(Ruvex::test::feature<A>(naive.ray_shoot_up(p)), Ruvex::test::feature<A>(walk.ray_shoot_up(p)));
  }
}

TEST(ReaderGeometry, EveryStrategyLocatesInWhatWasRead) {
  Arr tri;
  insert_all(tri, triangle());
  const std::string text = write(tri);
  expect_all_strategies_see<Arr>(text, true, P(2, 1), true, S(-5, -5, -4, -4));
  // A rejected file leaves every strategy on the empty arrangement.
  expect_all_strategies_see<Arr>(text.substr(0, text.size() / 2), false, P(2, 1), false, S(-5, -5, -4, -4));
  // A polyline triangle with a bent side.
  typedef Poly_arr::Curve_2 Polyline;
  Poly_arr ptri;
  std::vector<Point> side = {P(0, 0), P(2, -1), P(4, 0)}, rest = {P(4, 0), P(2, 3), P(0, 0)};
  insert_curve(ptri, Polyline(side.begin(), side.end()));
  insert_curve(ptri, Polyline(rest.begin(), rest.end()));
  std::vector<Point> far = {P(-5, -5), P(-4, -3), P(-3, -5)};
  expect_all_strategies_see<Poly_arr>(write(ptri), true, P(2, 1), true, Polyline(far.begin(), far.end()));
}

// ---- Files that lie. ----

struct Lie {
  const char* name;
  std::string text;
};

std::vector<Lie> segment_lies() {
  std::vector<Lie> lies;
  Arr tri;
  insert_all(tri, triangle());
  const std::string t = write(tri);
  const auto inner = bounded_faces(tri)[0]->outer_ccb();
  const auto outer = *tri.unbounded_face()->holes_begin();
  const std::string in = cycle_line(tri, inner), out = cycle_line(tri, outer);
  lies.push_back({"the two cycles of a triangle swapped", compose(t, {{"", {in}, {}}, {out, {}, {}}})});
  lies.push_back({"a triangle's inside listed as a hole of its own face", compose(t, {{"", {out, in}, {}}})});

  // Two triangles: one lists both its cycles as holes of the unbounded face, the other both as
  // outer boundaries of two bounded faces. The counts of the whole file still add up.
  Arr two;
  insert_all(two, triangle());
  insert_all(two, triangle(10));
  const std::string tt = write(two);
  std::vector<std::string> ins, outs;
  for (auto f : bounded_faces(two)) ins.push_back(cycle_line(two, f->outer_ccb()));
  for (auto h = two.unbounded_face()->holes_begin(); h != two.unbounded_face()->holes_end(); ++h)
    outs.push_back(cycle_line(two, *h));
  const bool first_left = (*two.unbounded_face()->holes_begin())->target()->point().x() < Gmpq(5);
  const bool inner_first_left = bounded_faces(two)[0]->outer_ccb()->target()->point().x() < Gmpq(5);
  const std::string out_l = outs[first_left ? 0 : 1], out_r = outs[first_left ? 1 : 0];
  const std::string in_l = ins[inner_first_left ? 0 : 1], in_r = ins[inner_first_left ? 1 : 0];
  lies.push_back({"one triangle all holes, the other all outer boundaries",
                  compose(tt, {{"", {out_l, in_l}, {}}, {out_r, {}, {}}, {in_r, {}, {}}})});

  // Two crossing edges, each a hole of the unbounded face.
  Arr x;
  insert_curve(x, S(0, 0, 2, 2));
  insert_curve(x, S(3, 2, 5, 0));
  std::string xt = write(x);
  const std::size_t at = xt.find("3/1 2/1");
  xt.replace(at, 7, "0/1 2/1");
  xt.replace(xt.find("3/1 2/1"), 7, "0/1 2/1");
  xt.replace(xt.find("5/1 0/1"), 7, "2/1 0/1");
  xt.replace(xt.find("5/1 0/1"), 7, "2/1 0/1");
  lies.push_back({"two crossing edges", xt});
  lies.push_back({"overlapping edges", [&] {
                    Arr o;
                    insert_curve(o, S(0, 0, 2, 0));
                    insert_curve(o, S(3, 0, 5, 0));
                    std::string s = write(o);
                    s.replace(s.find("3/1 0/1"), 7, "1/1 0/1");
                    s.replace(s.find("3/1 0/1"), 7, "1/1 0/1");
                    return s;
                  }()});

  // An isolated vertex in the interior of an edge, and one inside the triangle listed outside it.
  Arr iv;
  insert_curve(iv, S(0, 0, 4, 0));
  insert_curve(iv, S(7, 7, 7, 7));
  std::string ivt = write(iv);
  ivt.replace(ivt.find("7/1 7/1"), 7, "2/1 0/1");
  lies.push_back({"an isolated vertex inside an edge", ivt});
  Arr ti;
  insert_all(ti, triangle());
  insert_curve(ti, S(2, 1, 2, 1));
  const std::string tit = write(ti);
  const int iso = vertex_index(ti, P(2, 1));
  const std::string ti_in = cycle_line(ti, bounded_faces(ti)[0]->outer_ccb());
  const std::string ti_out = cycle_line(ti, *ti.unbounded_face()->holes_begin());
  lies.push_back({"an isolated vertex in the wrong face", compose(tit, {{"", {ti_out}, {iso}}, {ti_in, {}, {}}})});

  // A segment inside the triangle listed as a hole of the unbounded face.
  Arr th;
  insert_all(th, triangle());
  insert_curve(th, S(1, 1, 3, 1));
  const std::string tht = write(th);
  std::string th_in = cycle_line(th, bounded_faces(th)[0]->outer_ccb()), th_out, th_seg;
  for (auto h = th.unbounded_face()->holes_begin(); h != th.unbounded_face()->holes_end(); ++h) th_out = cycle_line(th, *h);
  const auto bf = bounded_faces(th)[0];
  th_seg = cycle_line(th, *bf->holes_begin());
  lies.push_back({"a hole in the wrong face", compose(tht, {{"", {th_out, th_seg}, {}}, {th_in, {}, {}}})});

  // A star whose edges are listed around the centre in an order the geometry does not have.
  Arr star;
  insert_curve(star, S(0, 0, 2, 0));
  insert_curve(star, S(0, 0, 0, 2));
  insert_curve(star, S(0, 0, -2, -1));
  const std::string st = write(star);
  {
    std::map<const Arr::Halfedge*, std::size_t> index;
    std::size_t k = 0;
    for (auto it = star.halfedges_begin(); it != star.halfedges_end(); ++it) index[it.ptr()] = k++;
    auto h = *star.unbounded_face()->holes_begin();
    while (!(h->source()->point() == P(0, 0))) h = h->next();
    std::vector<std::size_t> c;
    for (int i = 0; i < 6; ++i, h = h->next()) c.push_back(index.at(&*h));
    std::swap(c[2], c[4]);
    std::swap(c[3], c[5]);
    std::string line;
    for (std::size_t i : c) line += std::to_string(i) + " ";
    lies.push_back({"edges around a vertex out of their order", compose(st, {{"", {line}, {}}})});
  }

  // Curve records that list an edge off their curve.
  Arr two_edges;
  Ch a = two_edges._new_curve_record(S(0, 0, 2, 0));
  two_edges.insert_in_face_interior(piece(S(0, 0, 2, 0), {a}), two_edges.unbounded_face());
  Ch b = two_edges._new_curve_record(S(5, 5, 6, 6));
  two_edges.insert_in_face_interior(piece(S(5, 5, 6, 6), {b}), two_edges.unbounded_face());
  std::string te = write(two_edges);
  std::string other = te, both = te, point = te;
  other.replace(other.find("\n0/1 0/1 2/1 0/1\n# induced"), 17, "\n0/1 0/1 1/1 1/1\n");
  point.replace(point.find("\n0/1 0/1 2/1 0/1\n# induced"), 17, "\n0/1 0/1 0/1 0/1\n");
  lies.push_back({"a curve away from its edge", other});
  lies.push_back({"a point curve that owns an edge", point});
  {
    // The first record lists both edges.
    const std::size_t r = both.find("# induced_edges\n1\n");
    const std::size_t e = both.find('\n', r + 18);
    both.replace(r, e - r, "# induced_edges\n2\n1 3 ");
    lies.push_back({"a curve listing an edge it does not cover", both});
  }
  return lies;
}

TEST(ReaderGeometry, LyingSegmentFilesAreRejected) {
  for (const Lie& l : segment_lies()) {
    SCOPED_TRACE(l.name);
    expect_rejected<Arr>(l.text);
    // What such files once crashed: queries with every strategy attached, an insertion, a removal.
    Arr arr;
    Arr_trapezoid_ric_point_location<Arr> trap(arr);
    Arr_landmarks_point_location<Arr> lm(arr);
    EXPECT_FALSE(read(l.text, arr));
    Arr_walk_along_line_point_location<Arr> walk(arr);
    for (const Point& p : {P(2, 1), P(1, 1), P(0, 0)}) {
      Arr::Face_const_handle f;
      for (const Object& o : {walk.locate(p), walk.ray_shoot_up(p), trap.locate(p), trap.ray_shoot_down(p), lm.locate(p)})
        EXPECT_TRUE(assign(f, o) && f->is_unbounded());
    }
    Ch c = insert_curve(arr, S(0, 0, 3, 3));
    EXPECT_EQ(1, arr._remove_curve(c));
  }
}

TEST(ReaderGeometry, TheHonestVersionsAreAccepted) {
  // The same builders without the lie read back, so the table tests the lie and not the builder.
  Arr tri;
  insert_all(tri, triangle());
  const std::string t = write(tri);
  const std::string in = cycle_line(tri, bounded_faces(tri)[0]->outer_ccb());
  const std::string out = cycle_line(tri, *tri.unbounded_face()->holes_begin());
  Arr back;
  EXPECT_TRUE(read(compose(t, {{"", {out}, {}}, {in, {}, {}}}), back));
  EXPECT_EQ(3u, back.number_of_edges());
  Arr star;
  insert_curve(star, S(0, 0, 2, 0));
  insert_curve(star, S(0, 0, 0, 2));
  insert_curve(star, S(0, 0, -2, -1));
  EXPECT_TRUE(read(write(star), back));
}

// An edge removed on its own leaves its curve's record listing less than the whole curve: a true
// file, which must read back as it was saved.
TEST(ReaderGeometry, ARecordListingPartOfItsCurveReadsBack) {
  Arr arr;
  insert_curve(arr, S(0, 0, 4, 0));
  insert_curve(arr, S(2, -1, 2, 1));
  auto h = arr.halfedges_begin();
  while (!(h->source()->point() == P(0, 0) || h->target()->point() == P(0, 0))) ++h;
  arr.remove_edge(h);
  Arr back;
  ASSERT_TRUE(read(write(arr), back));
  EXPECT_EQ(Ruvex::testing::canonical_form(arr), Ruvex::testing::canonical_form(back));
  // The longer curve still removes just what is left of it: the vertical stays, split where it was crossed.
  back._remove_curve(back.curves_begin());
  ASSERT_EQ(2u, back.number_of_edges());
  EXPECT_EQ(2u, back.curves_begin()->number_of_induced_edges());
  for (auto e = back.edges_begin(); e != back.edges_end(); ++e) EXPECT_EQ(Gmpq(2), e->curve().left().x());
}

TEST(ReaderGeometry, LyingPolylineFilesAreRejected) {
  Poly_arr arr;
  typedef Poly_arr::Curve_2 Polyline;
  std::vector<Point> p1 = {P(0, 0), P(1, 1), P(2, 0)}, p2 = {P(0, 2), P(1, 3), P(2, 2)};
  insert_curve(arr, Polyline(p1.begin(), p1.end()));
  insert_curve(arr, Polyline(p2.begin(), p2.end()));
  const std::string text = write(arr);
  ASSERT_TRUE(read(text, arr));
  {
    // The second polyline dips through the first: two crossings inside the edges.
    SCOPED_TRACE("crossing polylines");
    std::string s = text;
    const std::size_t e = s.find("# BEGIN EDGES");
    s.replace(s.find("1/1 3/1", e), 7, "1/1 -1/1");
    expect_rejected<Poly_arr>(s);
  }
  {
    SCOPED_TRACE("an empty polyline that owns an edge");
    std::vector<std::string> l = lines_of(text);
    std::size_t c = 0;
    while (l[c] != "# number_of_curves") ++c;
    l[c + 2] = "0";  // the first input curve
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    expect_rejected<Poly_arr>(s);
  }
}

// ---- Random files: a vertex moved, edges following it. The file is honest exactly when the
// arrangement that its edges make by insertion has the vertices, edges and faces it claims. ----

template <class A>
std::vector<std::string> shape(const A& arr) {
  Ruvex::testing::Arrangement_canonical c = Ruvex::testing::canonical_form(arr);
  std::vector<std::string> r = c.vertex_list;
  r.insert(r.end(), c.face_list.begin(), c.face_list.end());
  r.push_back("E " + std::to_string(c.edges));
  return r;
}

// The two families for the moved-vertex files: an input curve for an edge's curve, and the
// straight curve that an edge at the moved vertex becomes.
struct Segment_family {
  typedef Arr A;
  static std::vector<Segment> curves(std::mt19937& rng, unsigned seed) {
    Ruvex::test::Degenerate_mix mix;
    mix.grid = 5;
    return Ruvex::test::degenerate_segments(rng, 4 + static_cast<int>(seed % 6), mix);
  }
  static A::X_monotone_curve_2 straight(const Point& s, const Point& t) { return Data_segment(Segment(s, t)); }
  static Segment input(const A::X_monotone_curve_2& cv) { return cv; }
};
struct Polyline_family {
  typedef Poly_arr A;
  typedef A::Curve_2 Polyline;
  typedef Arr_polyline_traits_2<Arr_segment_traits_2>::X_monotone_curve_2 X_polyline;
  static std::vector<Polyline> curves(std::mt19937& rng, unsigned seed) {
    return Ruvex::test::degenerate_polylines(rng, 2 + static_cast<int>(seed % 3), 5, 5);
  }
  static A::X_monotone_curve_2 straight(const Point& s, const Point& t) {
    const Point pts[2] = {s, t};
    return A::X_monotone_curve_2(X_polyline(pts, pts + 2));
  }
  static Polyline input(const A::X_monotone_curve_2& cv) { return Polyline(cv.begin(), cv.end()); }
};

// Random files: one vertex of a real arrangement moved and its edges straightened to follow it. The
// file is honest exactly when the arrangement that its curves make by insertion has the vertices,
// edges and faces that it claims.
template <class Family>
void expect_moved_vertices_judged_right(unsigned seeds) {
  typedef typename Family::A A;
  int accepted = 0, rejected = 0;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    A arr;
    for (const auto& c : Family::curves(rng, seed)) insert_curve(arr, c);
    if (arr.number_of_vertices() == 0) continue;
    auto v = arr.vertices_begin();
    std::advance(v, Ruvex::test::uniform_int(rng, 0, static_cast<int>(arr.number_of_vertices()) - 1));
    *v->point_ptr() = Point(Gmpq(Ruvex::test::uniform_int(rng, 0, 10)) / Gmpq(2),
                            Gmpq(Ruvex::test::uniform_int(rng, 0, 10)) / Gmpq(2));
    bool degenerate = false;
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
      const Point& s = e->source()->point();
      const Point& t = e->target()->point();
      if (s == t) {
        degenerate = true;
        break;
      }
      if (e->source() != v && e->target() != v) continue;
      *e->curve_ptr() = Family::straight(s, t);
      const bool rightward = arr.get_traits()->compare_xy(s, t) == SMALLER;
      e->set_flag(rightward);
      e->twin()->set_flag(!rightward);
    }
    if (degenerate) continue;
    std::string text = write(arr);
    text = text.substr(0, text.find("# BEGIN CURVES")) + "# BEGIN CURVES\n# number_of_curves\n0\n# END CURVES\n";

    A truth;
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) insert_curve(truth, Family::input(e->curve()));
    for (auto w = arr.vertices_begin(); w != arr.vertices_end(); ++w)
      if (w->is_isolated()) Ruvex::insert_point(static_cast<typename A::Base_arrangement_2&>(truth), w->point());
    const bool honest = shape(arr) == shape(truth);

    A back;
    const bool ok = read(text, back);
    EXPECT_EQ(honest, ok) << text;
    if (ok) {
      EXPECT_EQ(shape(truth), shape(back));
      ++accepted;
    } else {
      expect_rejected<A>(text);
      ++rejected;
    }
  }
  // Both outcomes occur often enough to mean something.
  EXPECT_GT(accepted, static_cast<int>(seeds / 8));
  EXPECT_GT(rejected, static_cast<int>(seeds / 8));
}

TEST(ReaderGeometry, MovedVerticesAreAcceptedExactlyWhenTheFileStaysTrue) {
  expect_moved_vertices_judged_right<Segment_family>(300);
}

TEST(ReaderGeometry, MovedPolylineVerticesAreAcceptedExactlyWhenTheFileStaysTrue) {
  expect_moved_vertices_judged_right<Polyline_family>(200);
}

}  // namespace
