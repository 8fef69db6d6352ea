// Structural validity checker for arrangements: links, cycles, faces, hole and isolated-vertex records, Euler.
#ifndef RUVEX_TESTS_SUPPORT_ARRANGEMENT_VALIDITY_H
#define RUVEX_TESTS_SUPPORT_ARRANGEMENT_VALIDITY_H

#include <ruvex/numbers/enum.h>

#include <cstddef>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Ruvex {
namespace testing {

// Walks an arrangement and reports the first broken rule as text, so that a test can compare the
// result with an empty string. The halfedge links are checked first, because the face walks, the
// incidence counts and the component count all depend on them. The set of listed halfedges built
// at the start then serves as the reference for membership, and the face walks share a second set
// that must reach the same size. Vertices follow, and Euler's formula comes last as a global check
// on the counts.
struct Validity_options {
  // Outer boundaries counter-clockwise and holes clockwise, by the shoelace sum over the cycle's
  // vertices: exact for straight edges only, so polyline tests turn it off.
  bool check_orientation = true;
};

// Returns the first fault found, or an empty string for a valid arrangement.
template <class Arrangement>
std::string arrangement_validity_error(const Arrangement& arr, Validity_options opt = Validity_options()) {
  typedef typename Arrangement::Vertex Vertex;
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Arrangement::Face Face;
  typedef typename Arrangement::Point_2 Point_2;
  typename Arrangement::Traits_adaptor_2 tr;
  std::ostringstream err;
  auto fail = [&](const std::string& s) { return err.str().empty() ? s : err.str(); };

  const std::size_t nh = arr.number_of_halfedges();
  if (nh % 2 != 0) return fail("odd number of halfedges");

  // Pairs sit next to each other in the list; twins consistent; cycle links consistent.
  std::set<const Halfedge*> all;
  {
    std::size_t i = 0;
    const Halfedge* first = nullptr;
    for (auto it = arr.halfedges_begin(); it != arr.halfedges_end(); ++it, ++i) {
      const Halfedge* h = it.ptr();
      all.insert(h);
      // Parity of the position marks the pairs: entries 0 and 1 must be twins, then 2 and 3, so
      // each odd entry is compared with the one before it.
      if (i % 2 == 0) first = h;
      else if (first->twin() != h) return fail("halfedge pair not adjacent in the list");
    }
  }
  // The face walks rely on this loop: once prev undoes next and next stays in the set, next
  // permutes the halfedges, so following it leads back to the start.
  for (const Halfedge* h : all) {
    if (!h->twin() || h->twin()->twin() != h) return fail("twin(twin(h)) != h");
    if (!h->next() || !h->prev()) return fail("null boundary link");
    if (h->next()->prev() != h || h->prev()->next() != h) return fail("prev(next(h)) != h");
    if (!all.count(h->next())) return fail("next leaves the halfedge list");
    if (h->prev()->target() != h->source()) return fail("target(prev(h)) != source(h)");
    if (h->direction() == h->twin()->direction()) return fail("twin direction flags equal");
    if (h->curve_ptr() != h->twin()->curve_ptr()) return fail("twins do not share the curve");
    Comparison_result c = tr.compare_xy(h->source()->point(), h->target()->point());
    if (c == EQUAL) return fail("edge of zero length");
    // The flag must be true when the source is the smaller end: true for (0,0) to (2,1), false for
    // its twin.
    if ((c == SMALLER) != h->direction()) return fail("direction flag disagrees with the endpoints");
    const Point_2& lo = h->direction() ? h->source()->point() : h->target()->point();
    const Point_2& hi = h->direction() ? h->target()->point() : h->source()->point();
    if (!tr.equal(lo, tr.min_vertex(h->curve())) || !tr.equal(hi, tr.max_vertex(h->curve())))
      return fail("curve endpoints differ from the edge's vertices");
    if (h->face() == nullptr) return fail("halfedge without a face");
  }

  // Faces: exactly one unbounded, first in the list; every cycle visited exactly once.
  std::set<const Halfedge*> seen;
  std::size_t holes = 0, isolated = 0, unbounded = 0, index = 0;
  // Sums the cross products of successive vertices, which gives twice the signed area. The square
  // (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, so it is POSITIVE; walked the other way it
  // gives -2. The loop has no guard of its own, so visit() has to accept the cycle first.
  auto orientation = [&](const Halfedge* start) {
    typename Point_2::FT s(0);
    const Halfedge* h = start;
    do {
      const Point_2& a = h->source()->point();
      const Point_2& b = h->target()->point();
      s = s + (a.x() * b.y() - b.x() * a.y());
      h = h->next();
    } while (h != start);
    return sign(s);
  };
  // Walks one cycle and returns its first fault. The seen set is shared by all calls, so a cycle
  // listed twice, or by two faces, is reported at its first repeated halfedge.
  auto visit = [&](const Halfedge* start, const Face* f, bool on_hole) -> std::string {
    const Halfedge* h = start;
    std::size_t guard = 0;
    do {
      if (!seen.insert(h).second) return "halfedge on two cycles";
      if (h->face() != f) return "cycle halfedge names another face";
      if (h->is_on_hole() != on_hole) return "hole bit wrong on a cycle";
      if (on_hole && h->hole() != start->hole()) return "cycle halfedges carry different hole records";
      if (++guard > nh) return "cycle does not close";
      h = h->next();
    } while (h != start);
    return "";
  };
  for (auto fit = arr.faces_begin(); fit != arr.faces_end(); ++fit, ++index) {
    const Face* f = fit.ptr();
    if (f->is_unbounded()) {
      ++unbounded;
      if (index != 0) return fail("unbounded face not first");
      if (fit != arr.unbounded_face()) return fail("unbounded face differs from the stored one");
    } else {
      std::string e = visit(f->outer_ccb(), f, false);
      if (!e.empty()) return fail(e);
      if (opt.check_orientation && orientation(f->outer_ccb()) != POSITIVE)
        return fail("outer boundary not counter-clockwise");
    }
    for (auto hit = f->holes_begin(); hit != f->holes_end(); ++hit) {
      const Halfedge* rep = *hit;
      ++holes;
      if (!rep->is_on_hole()) return fail("hole representative not on a hole");
      if (rep->hole()->face != f) return fail("hole record names another face");
      if (*rep->hole()->position != static_cast<const void*>(rep)) return fail("hole record position stale");
      std::string e = visit(rep, f, true);
      if (!e.empty()) return fail(e);
      // Zero is accepted here, unlike for outer boundaries: a hole made of a lone edge is walked
      // there and back, and its terms cancel.
      if (opt.check_orientation && orientation(rep) == POSITIVE) return fail("hole boundary counter-clockwise");
    }
    for (auto vit = f->isolated_vertices_begin(); vit != f->isolated_vertices_end(); ++vit) {
      const Vertex* v = *vit;
      ++isolated;
      if (!v->is_isolated()) return fail("listed isolated vertex not flagged isolated");
      if (v->face() != f) return fail("isolated vertex record names another face");
      if (*v->isolated_record()->position != static_cast<const void*>(v)) return fail("isolated position stale");
    }
  }
  if (unbounded != 1) return fail("not exactly one unbounded face");
  // No halfedge enters the set twice, so a smaller size means that some cycle is listed by no
  // face.
  if (seen.size() != nh) return fail("halfedge on no face cycle");
  if (holes != arr.number_of_holes()) return fail("hole-record count differs from the faces' hole lists");
  if (isolated != arr.number_of_isolated_vertices()) return fail("isolated-vertex record count differs");

  // Vertices: incident halfedge targets the vertex; rotation reaches every incident edge.
  std::map<const Vertex*, std::size_t> id;
  std::size_t nv = 0, iso_seen = 0;
  for (auto vit = arr.vertices_begin(); vit != arr.vertices_end(); ++vit) id[vit.ptr()] = nv++;
  std::map<const Vertex*, std::size_t> into;
  // Counted from the list rather than by rotation, so that it can expose a vertex whose edges are
  // not all reached by degree().
  for (const Halfedge* h : all) ++into[h->target()];
  for (auto vit = arr.vertices_begin(); vit != arr.vertices_end(); ++vit) {
    const Vertex* v = vit.ptr();
    if (v->is_isolated()) {
      ++iso_seen;
      if (into[v] != 0) return fail("isolated vertex has edges");
      continue;
    }
    if (!v->halfedge()) return fail("vertex with neither edge nor isolated record");
    if (v->halfedge()->target() != v) return fail("incident halfedge does not target its vertex");
    if (!all.count(v->halfedge())) return fail("incident halfedge not in the list");
    if (v->degree() != into[v]) return fail("degree by rotation differs from the incident edges");
  }
  // This must precede the union step, where id[] on an unknown vertex would insert index 0 and
  // silently join the wrong component. Sources need no check of their own, since each equals the
  // target of the previous halfedge.
  for (const Halfedge* h : all)
    if (!id.count(h->target())) return fail("halfedge targets a vertex not in the list");
  if (iso_seen != arr.number_of_isolated_vertices()) return fail("isolated vertices differ from records");

  // Euler: V - E + F = 1 + C, isolated vertices counting as components.
  std::vector<std::size_t> parent(nv);
  std::iota(parent.begin(), parent.end(), 0);
  // Union-find root search that shortens the path as it climbs; roots keep pointing at themselves.
  auto find = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const Halfedge* h : all) parent[find(id[h->source()])] = find(id[h->target()]);
  std::size_t components = 0;
  for (std::size_t i = 0; i < nv; ++i)
    if (find(i) == i) ++components;
  // Signed arithmetic, because edges may outnumber vertices. A triangle with one isolated vertex
  // beside it has V=4, E=3, F=2 and C=2, so 4 - 3 + 2 = 3 = 1 + 2; an empty arrangement gives 0 -
  // 0 + 1 = 1.
  long lhs = long(nv) - long(nh / 2) + long(arr.number_of_faces());
  if (lhs != long(1 + components)) {
    std::ostringstream os;
    os << "Euler fails: V=" << nv << " E=" << nh / 2 << " F=" << arr.number_of_faces() << " C=" << components;
    return fail(os.str());
  }
  return "";
}

}  // namespace testing
}  // namespace Ruvex

// Uses the default options, orientation check included; a test with curved or polyline edges has
// to call the function itself with the check off.
#define EXPECT_ARR_VALID(arr) EXPECT_EQ("", ::Ruvex::testing::arrangement_validity_error(arr))
#define ASSERT_ARR_VALID(arr) ASSERT_EQ("", ::Ruvex::testing::arrangement_validity_error(arr))

#endif
