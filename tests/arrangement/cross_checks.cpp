// Cross-checks of the arrangement core: insertion order independence, mixed edit scripts, walk locate
// against a brute-force classification of the query point, and quiet isolated edges against notified ones.
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zone_helpers.h"

using namespace zone;
typedef Ruvex::Arr_walk_along_line_point_location<Arr> Walk;
typedef Ruvex::Gmpq Q;

namespace {

struct Seg4 {
  long x1, y1, x2, y2;
};

// Degenerate-heavy integer input: collinear runs, diagonals, verticals, repeats, points and free segments.
std::vector<Seg4> degenerate_input(std::mt19937& rng, int n, long g) {
  std::vector<Seg4> made;
  for (int i = 0; i < n; ++i) {
    Seg4 s;
    switch (rng() % 7) {
      case 0:
        s = {long(rng() % g), 1, long(rng() % g), 1};
        break;
      case 1: {
        long a = rng() % g, b = rng() % g;
        s = {a, a, b, b};
        break;
      }
      case 2: {
        long x = rng() % g;
        s = {x, long(rng() % g), x, long(rng() % g)};
        break;
      }
      case 3:
        if (!made.empty()) {
          Seg4 o = made[rng() % made.size()];
          s = rng() % 2 ? o : Seg4{o.x2, o.y2, o.x1, o.y1};
          break;
        }
        [[fallthrough]];
      case 4: {
        long x = rng() % g, y = rng() % g;
        s = {x, y, x, y};
        break;
      }
      default:
        s = {long(rng() % g), long(rng() % g), long(rng() % g), long(rng() % g)};
    }
    made.push_back(s);
  }
  return made;
}

// The arrangement up to record addresses and list orders: vertices, edges, and every face's boundary.
std::vector<std::string> shape(const Arr& arr) {
  using namespace Ruvex::testing::canonical_detail;
  std::vector<std::string> out;
  out.push_back("V " + str(arr.number_of_vertices()) + " E " + str(arr.number_of_edges()) + " F " +
                str(arr.number_of_faces()) + " I " + str(arr.number_of_isolated_vertices()));
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    out.push_back("v " + str(v->point()) + (v->is_isolated() ? " iso" : " deg " + str(v->degree())));
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) out.push_back("e " + edge_ends(e.ptr()));
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::vector<std::string> holes, iso;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) holes.push_back(cycle(*h));
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v) iso.push_back(str((*v)->point()));
    out.push_back(std::string("f ") + (f->is_unbounded() ? "unbounded" : cycle(f->outer_ccb())) + " holes {" +
                  sorted_join(holes, " ") + "} iso {" + sorted_join(iso, " ") + "}");
  }
  std::sort(out.begin() + 1, out.end());
  return out;
}

// Crossing parity of the straight cycle through h against a rightward ray from p (p off the cycle);
// an edge walked both ways, as an antenna is, cancels itself.
template <class Halfedge>
bool inside_cycle(const Point& p, const Halfedge* first) {
  bool in = false;
  const Halfedge* h = first;
  do {
    const Point& a = h->source()->point();
    const Point& b = h->target()->point();
    const bool a_above = a.y() > p.y(), b_above = b.y() > p.y();
    if (a_above != b_above) {
      // The crossing lies right of p when p is on the proper side of a->b.
      Q cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
      if ((b_above && Ruvex::sign(cross) > 0) || (!b_above && Ruvex::sign(cross) < 0)) in = !in;
    }
    h = h->next();
  } while (h != first);
  return in;
}

// The feature that holds p, found by looking at every vertex, every edge and every face.
struct Brute_location {
  const Arr::Vertex* vertex = nullptr;
  const Arr::Halfedge* edge = nullptr;
  std::vector<const Arr::Face*> faces;  // faces whose closure region holds p (exactly one when p is off the edges)
};

Brute_location brute_locate(const Arr& arr, const Point& p) {
  Arr::Traits_adaptor_2 tr;
  Brute_location r;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    if (v->point() == p) r.vertex = v.ptr();
  if (r.vertex) return r;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e)
    if (tr.is_in_x_range(e->curve(), p) && tr.compare_y_at_x(p, e->curve()) == Ruvex::EQUAL) r.edge = e.ptr();
  if (r.edge) return r;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    bool in = f->is_unbounded() || inside_cycle(p, f->outer_ccb());
    for (auto h = f->holes_begin(); in && h != f->holes_end(); ++h)
      if (inside_cycle(p, static_cast<const Arr::Halfedge*>(*h))) in = false;
    if (in) r.faces.push_back(f.ptr());
  }
  return r;
}

// Random non-degenerate and degenerate segments mixed, so that faces nest and holes sit inside faces.
void fill(Inserter<>& ins, std::mt19937& rng, int n, long g) {
  for (const Seg4& s : degenerate_input(rng, n, g)) ins.add(s.x1, s.y1, s.x2, s.y2);
}

// Twice the signed area of a straight cycle.
template <class Halfedge>
Q twice_area(const Halfedge* first) {
  Q a(0);
  const Halfedge* h = first;
  do {
    const Point& s = h->source()->point();
    const Point& t = h->target()->point();
    a = a + (s.x() * t.y() - t.x() * s.y());
    h = h->next();
  } while (h != first);
  return a;
}

// The face that must hold a hole or an isolated vertex whose probe is p (at vertex v, or none): the bounded
// face with the innermost outer cycle that encloses p, leaving out cycles through v; else the unbounded face.
const Arr::Face* expected_container(const Arr& arr, const Point& p, const Arr::Vertex* v) {
  const Arr::Face* best = arr.unbounded_face().ptr();
  Q best_area(0);
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    if (f->is_unbounded()) continue;
    const Arr::Halfedge* first = f->outer_ccb();
    bool through = false;
    const Arr::Halfedge* h = first;
    do {
      through = through || h->target() == v;
      h = h->next();
    } while (h != first);
    if (through || !inside_cycle(p, first)) continue;
    Q a = twice_area(first);
    if (best->is_unbounded() || a < best_area) {
      best = f.ptr();
      best_area = a;
    }
  }
  return best;
}

// Every hole and isolated vertex sits in the face that encloses it most closely.
std::string nesting_error(const Arr& arr) {
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) {
      const Arr::Vertex* v = static_cast<const Arr::Halfedge*>(*h)->target();
      if (expected_container(arr, v->point(), v) != f.ptr()) return "hole in the wrong face";
    }
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it)
      if (expected_container(arr, (*it)->point(), nullptr) != f.ptr()) return "isolated vertex in the wrong face";
  }
  return "";
}

}  // namespace

// Closing faces among many holes and isolated vertices, also ones level with a new face's leftmost or
// rightmost x, leaves each of them in the face that encloses it most closely.
TEST(CrossChecks, HolesAndIsolatedVerticesEndInTheirEnclosingFace) {
  std::mt19937 rng(5150);
  for (int round = 0; round < 40; ++round) {
    Inserter<> ins;
    fill(ins, rng, 10, 16);
    for (int k = 0; k < 5; ++k) {
      // A square or a triangle, inserted side by side, so that its last side closes a face.
      long x = rng() % 12, y = rng() % 12, d = 1 + rng() % 8;
      if (rng() % 2) {
        ins.add(x, y, x + d, y);
        ins.add(x + d, y, x + d, y + d);
        ins.add(x + d, y + d, x, y + d);
        ins.add(x, y + d, x, y);
      } else {
        ins.add(x, y, x + 2 * d, y);
        ins.add(x + 2 * d, y, x + d, y + d);
        ins.add(x + d, y + d, x, y);
      }
      fill(ins, rng, 3, 16);
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(ins.arr)) << "round " << round;
      ASSERT_EQ("", nesting_error(ins.arr)) << "round " << round << " polygon " << k;
    }
  }
}

// Any order of insertion gives the same arrangement: vertices with degrees, edges and face boundaries.
TEST(CrossChecks, TwoInsertionOrdersGiveIsomorphicArrangements) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 50; ++round) {
    std::vector<Seg4> input = degenerate_input(rng, 8 + round % 12, 6);
    std::vector<Seg4> shuffled = input;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    Inserter<> a, b;
    for (const Seg4& s : input) a.add(s.x1, s.y1, s.x2, s.y2);
    for (const Seg4& s : shuffled) b.add(s.x1, s.y1, s.x2, s.y2);
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(a.arr));
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(b.arr));
    EXPECT_EQ(shape(a.arr), shape(b.arr)) << "round " << round;
  }
}

// Random scripts mixing insertion, removal, split and merge; valid (Euler included) after every step, with
// every hole and isolated vertex in its innermost enclosing face.
TEST(CrossChecks, MixedEditScriptsStayValid) {
  std::mt19937 rng(777);
  Arr::Traits_adaptor_2 tr;
  int merges = 0, splits = 0, removals = 0;
  for (int round = 0; round < 60; ++round) {
    Inserter<> ins;
    Arr& arr = ins.arr;
    for (int step = 0; step < 40; ++step) {
      const unsigned op = rng() % 10;
      std::string what;
      if (op < 4 || arr.number_of_edges() == 0) {
        what = "insert";
        fill(ins, rng, 1, 7);
      } else {
        std::size_t k = rng() % arr.number_of_halfedges();
        Hh e = arr.halfedges_begin();
        while (k--) ++e;
        if (op < 6) {
          what = "remove";
          arr.remove_edge(e, rng() % 2, rng() % 2);
          ++removals;
        } else if (op < 8) {
          what = "split";
          const Point& s = e->source()->point();
          const Point& t = e->target()->point();
          Point m((s.x() + t.x()) / Q(2), (s.y() + t.y()) / Q(2));
          Traits::X_monotone_curve_2 c1, c2;
          tr.split(e->curve(), m, c1, c2);
          Hh r = arr.split_edge(e, c1, c2);
          EXPECT_EQ(m, r->target()->point());
          EXPECT_EQ(e->source()->point(), r->source()->point());
          ++splits;
        } else {
          what = "merge";
          // Merge at the first vertex of degree 2 whose two curves can be merged.
          for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
            if (v->degree() != 2) continue;
            Hh h1 = v->halfedge();
            Hh h2 = h1->next();
            if (!tr.are_mergeable(h1->curve(), h2->curve())) continue;
            Traits::X_monotone_curve_2 m;
            tr.merge(h1->curve(), h2->curve(), m);
            const std::size_t edges = arr.number_of_edges();
            Hh r = arr.merge_edge(h1, h2, m);
            ASSERT_TRUE(r != Hh());
            EXPECT_EQ(edges - 1, arr.number_of_edges());
            EXPECT_TRUE(tr.equal(tr.min_vertex(r->curve()), tr.min_vertex(m)) &&
                        tr.equal(tr.max_vertex(r->curve()), tr.max_vertex(m)));
            ++merges;
            break;
          }
        }
      }
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << "round " << round << " step " << step
                                                                        << " " << what;
      ASSERT_EQ("", nesting_error(arr)) << "round " << round << " step " << step << " " << what;
    }
  }
  // The script must really exercise every operation.
  EXPECT_GT(merges, 50);
  EXPECT_GT(splits, 50);
  EXPECT_GT(removals, 50);
}

// Walk locate against the brute-force classification of the query point, on nested faces with holes and
// isolated vertices; queries on the quarter grid hit vertices, edge interiors and faces.
TEST(CrossChecks, WalkLocateAgreesWithBruteForceClassification) {
  std::mt19937 rng(31337);
  for (int round = 0; round < 40; ++round) {
    Inserter<> ins;
    // A frame and a nested square make faces with holes; then random clutter inside and around.
    ins.add(0, 0, 12, 0);
    ins.add(12, 0, 12, 12);
    ins.add(12, 12, 0, 12);
    ins.add(0, 12, 0, 0);
    ins.add(3, 3, 9, 3);
    ins.add(9, 3, 9, 9);
    ins.add(9, 9, 3, 9);
    ins.add(3, 9, 3, 3);
    fill(ins, rng, 6 + round % 10, 13);
    ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(ins.arr));
    Walk w(ins.arr);
    for (int q = 0; q < 80; ++q) {
      Point p(Q(long(rng() % 60) - 4) / Q(4), Q(long(rng() % 60) - 4) / Q(4));
      Brute_location b = brute_locate(ins.arr, p);
      Ruvex::Object loc = w.locate(p);
      Arr::Vertex_const_handle vh;
      Arr::Halfedge_const_handle hh;
      Arr::Face_const_handle fh;
      if (b.vertex) {
        ASSERT_TRUE(Ruvex::assign(vh, loc)) << "round " << round << " query " << q;
        EXPECT_EQ(b.vertex, vh.ptr());
      } else if (b.edge) {
        ASSERT_TRUE(Ruvex::assign(hh, loc)) << "round " << round << " query " << q;
        EXPECT_TRUE(hh.ptr() == b.edge || hh.ptr() == b.edge->twin());
      } else {
        ASSERT_EQ(1u, b.faces.size()) << "the brute force must find exactly one face";
        ASSERT_TRUE(Ruvex::assign(fh, loc)) << "round " << round << " query " << q;
        EXPECT_EQ(b.faces.front(), fh.ptr()) << "round " << round << " query " << q;
      }
    }
  }
}

namespace {

// Every record in list order, naming the records it points at by their places in their lists, and the
// edit stamp: equal only for arrangements that made the same records in the same order.
std::vector<std::string> records(const Arr& arr) {
  using Ruvex::testing::canonical_detail::str;
  std::map<const void*, std::size_t> at;
  std::size_t k = 0;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) at[v.ptr()] = k++;
  k = 0;
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) at[h.ptr()] = k++;
  k = 0;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) at[f.ptr()] = k++;
  auto id = [&](const void* p) { return p ? str(at.at(p)) : std::string("-"); };
  std::vector<std::string> out{"stamp " + str(arr.edit_stamp())};
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    out.push_back("v " + str(v->point()) + (v->is_isolated() ? " iso in f" + id(v->face()) : " h" + id(v->halfedge())));
  for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
    out.push_back("h v" + id(h->target()) + " dir " + str(h->direction()) + " next h" + id(h->next()) + " prev h" +
                  id(h->prev()) + " twin h" + id(h->twin()) + (h->is_on_hole() ? " hole of f" : " outer of f") +
                  id(h->face()) + " curve " + str(h->curve().source()) + " " +
                  str(h->curve().target()) + " from " + str(h->curve().data().size()));
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::string s = "f outer h" + id(f->outer_ccb()) + " holes";
    for (auto it = f->holes_begin(); it != f->holes_end(); ++it) s += " h" + id(*it);
    s += " iso";
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it) s += " v" + id(*it);
    out.push_back(s);
  }
  return out;
}

// An observer that wants every notification, or none of those it may be spared.
struct Listener : Arr::Observer {
  explicit Listener(bool hears_all) : Arr::Observer(hears_all ? 0u : Ruvex::detail::notice_all) {}
};

}  // namespace

// A new isolated edge made without the notifications nobody wants, against the same edge made with
// every notification sent: the same records, linked the same way, in the same order, and the same edit
// stamp; by the sweep over degenerate input, one by one, and directly, with and without observers.
TEST(CrossChecks, QuietIsolatedEdgesMakeTheSameRecordsAsNotifiedOnes) {
  std::mt19937 rng(2027);
  std::deque<Segment> inputs;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Small grids give shared ends, overlaps, verticals and crossings at end points; large ones give
    // mostly isolated segments.
    const long g = round % 2 ? 6 : 400;
    std::vector<Traits::Curve_2> swept, one_by_one;
    for (const Seg4& s : degenerate_input(rng, 10 + round % 15, g)) {
      inputs.emplace_back(P(s.x1, s.y1), P(s.x2, s.y2));
      swept.emplace_back(inputs.back(), &inputs.back());
    }
    for (const Seg4& s : degenerate_input(rng, 6, g)) {
      inputs.emplace_back(P(s.x1, s.y1), P(s.x2, s.y2));
      one_by_one.emplace_back(inputs.back(), &inputs.back());
    }
    std::vector<std::vector<std::string>> got;
    // 0: no observer (quiet); 1: one that hears everything (notified); 2: one that hears none of the
    // spared notifications (quiet with an observer attached).
    for (int kind = 0; kind < 3; ++kind) {
      Arr arr;
      Listener l(kind == 1);
      if (kind > 0) l.attach(arr);
      Ruvex::insert_curves(arr, swept.begin(), swept.end());
      for (const Traits::Curve_2& c : one_by_one) Ruvex::insert_curve(arr, c);
      // Directly, far from the rest: vertical, rising, falling, and given right to left.
      const long y = 10 * g + 3 * round;
      for (const Seg4& s : {Seg4{-5, y, -5, y + 4}, Seg4{0, y, 3, y + 2}, Seg4{4, y + 2, 7, y}, Seg4{12, y + 1, 9, y}}) {
        inputs.emplace_back(P(s.x1, s.y1), P(s.x2, s.y2));
        arr.insert_in_face_interior(Traits::X_monotone_curve_2(inputs.back()), arr.unbounded_face());
      }
      ASSERT_EQ("", Ruvex::testing::arrangement_validity_error(arr)) << "kind " << kind;
      got.push_back(records(arr));
    }
    EXPECT_EQ(got[1], got[0]);
    EXPECT_EQ(got[1], got[2]);
  }
}
