// The geometric checks of the arrangement reader: a file whose records form a consistent structure may
// still describe crossing edges, cycles of the wrong orientation or holes in the wrong face.
#ifndef RUVEX_ARRANGEMENT_DETAIL_ARR_READER_GEOMETRY_H
#define RUVEX_ARRANGEMENT_DETAIL_ARR_READER_GEOMETRY_H

#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Cartesian.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/detail/Family_traits.h>
#include <ruvex/numbers/enum.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <set>
#include <type_traits>
#include <vector>

namespace Ruvex {
namespace detail {

// Hands acc every point of cv after its first one in the direction of travel (forward: from the
// xy-smaller end); the first one is where the previous curve of a cycle ended.
template <class Acc>
void visit_points_after_first(const Arr_segment_2& cv, bool forward, Acc& acc) {
  acc(forward ? cv.right() : cv.left());
}
template <class ST, class Acc>
void visit_points_after_first(const _X_monotone_polyline_2<ST>& cv, bool forward, Acc& acc) {
  if (cv.is_empty()) return;
  if (forward) {
    auto it = cv.begin();
    for (++it; it != cv.end(); ++it) acc(*it);
  } else {
    auto it = cv.end();
    --it;
    while (it != cv.begin()) {
      --it;
      acc(*it);
    }
  }
}

// Signed area accumulator (twice the area) of a closed walk through the points it is given.
template <class Point_2>
struct Shoelace {
  typedef typename std::decay<decltype(std::declval<Point_2>().x())>::type FT;
  explicit Shoelace(const Point_2& start) : prev(start), sum(0) {}
  void operator()(const Point_2& p) {
    sum += prev.x() * p.y() - prev.y() * p.x();
    prev = p;
  }
  Point_2 prev;
  FT sum;
};

// Whether the records of an arrangement read from a file describe the plane subdivision of their
// edges: edges meet only at common end vertices and no vertex lies inside an edge (one sweep), the
// cyclic order of the edges around every vertex is the geometric one, outer boundaries run
// counter-clockwise and holes clockwise, every hole and isolated vertex lies in the face that lists
// it, every connected component satisfies Euler's formula, and no two vertices share a point. The
// structure itself (closed cycles, one rotation per vertex, curve ends at their vertices) is checked
// first.
template <class Arrangement>
class Arr_reader_geometry {
public:
  typedef typename Arrangement::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Family_traits_of<typename Arrangement::Traits_2>::type Family_traits;
  typedef typename Family_traits::X_monotone_curve_2 Family_curve_2;
  typedef typename Family_traits::Intersection_point_2 Intersection_point_2;
  typedef typename Arrangement::Point_2 Point_2;
  typedef typename Arrangement::Vertex Vertex;
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Arrangement::Face Face;

  // One cycle as the file listed it: its first halfedge and whether it is a face's outer boundary.
  struct Cycle {
    const Halfedge* first;
    bool outer;
  };

  Arr_reader_geometry(const Arrangement& a, const std::vector<Vertex*>& vs, const std::vector<Halfedge*>& hs,
                      const std::vector<Cycle>& cs)
      : arr(a), tr(*a.get_traits()), vertices(vs), halfedges(hs), cycles(cs) {}

  bool holds() {
    // One sort of the vertices in xy order serves the point test and the sweep.
    events.assign(vertices.begin(), vertices.end());
    std::sort(events.begin(), events.end(),
              [this](const Vertex* a, const Vertex* b) { return tr.compare_xy(a->point(), b->point()) == SMALLER; });
    for (std::size_t i = 1; i < events.size(); ++i)
      if (tr.equal(events[i - 1]->point(), events[i]->point())) return false;  // two vertices at one point
    return _rotations_are_geometric() && _orientations_hold() && _sweep() && _euler_holds();
  }

  // Whether two distinct edges (given by their halfedges directed from the xy-smaller end) share a
  // point other than a common end vertex.
  bool touch_badly(const Halfedge* a, const Halfedge* b) const {
    std::list<Object> xs;
    fam.intersect(static_cast<const Family_curve_2&>(a->curve()), static_cast<const Family_curve_2&>(b->curve()),
                  std::back_inserter(xs));
    for (const Object& o : xs) {
      const Intersection_point_2* ip = object_cast<Intersection_point_2>(&o);
      if (!ip) return true;  // an overlap
      const Point_2& p = ip->first;
      const bool end_of_a = tr.equal(p, a->source()->point()) || tr.equal(p, a->target()->point());
      const bool end_of_b = tr.equal(p, b->source()->point()) || tr.equal(p, b->target()->point());
      if (!end_of_a || !end_of_b) return true;
    }
    return false;
  }

private:
  // ---- Rotation: h, next(h)->twin, ... must go clockwise from the top around each vertex. ----
  bool _rotations_are_geometric() const {
    std::vector<const Halfedge*> around;
    for (const Vertex* v : vertices) {
      if (v->is_isolated()) continue;
      around.clear();
      const Halfedge* first = v->halfedge();
      const Halfedge* h = first;
      do {
        around.push_back(h);
        h = h->next()->twin();
      } while (h != first);
      if (around.size() < 3) continue;  // one or two edges have one cyclic order
      const Point_2& p = v->point();
      auto cw = [&](const Halfedge* a, const Halfedge* b) {
        return tr.compare_cw_around_point(a->curve(), b->curve(), p, true);
      };
      std::size_t s = 0;
      for (std::size_t i = 1; i < around.size(); ++i)
        if (cw(around[i], around[s]) == SMALLER) s = i;
      for (std::size_t i = 0; i + 1 < around.size(); ++i)
        if (cw(around[(s + i) % around.size()], around[(s + i + 1) % around.size()]) != SMALLER) return false;
    }
    return true;
  }

  // ---- Orientation: twice the signed area of a cycle, over every point of its curves. ----
  bool _orientations_hold() const {
    for (const Cycle& c : cycles) {
      Shoelace<Point_2> acc(c.first->source()->point());
      const Halfedge* h = c.first;
      do {
        visit_points_after_first(static_cast<const Family_curve_2&>(h->curve()), h->direction(), acc);
        h = h->next();
      } while (h != c.first);
      const int s = ft_sign(acc.sum);
      // A bounded face encloses area on its left; a hole's boundary runs clockwise, or encloses
      // nothing when its edges form a tree.
      if (c.outer ? s <= 0 : s > 0) return false;
    }
    return true;
  }

  // ---- The sweep. ----

  // The status orders the edges that the sweep line crosses, from below; at the current event
  // point q every comparison involves an edge through q, whose place is fixed by its side of q and,
  // for two edges leaving q, by their order just right of q. A null entry stands for q itself.
  struct Status_less {
    const Arr_reader_geometry* g;
    int side(const Halfedge* h) const {
      if (!h) return 0;
      const Comparison_result r = g->tr.compare_y_at_x(*g->q, h->curve());
      return r == SMALLER ? 1 : (r == LARGER ? -1 : 0);
    }
    bool operator()(const Halfedge* a, const Halfedge* b) const {
      const int sa = side(a), sb = side(b);
      if (sa != sb) return sa < sb;
      if (!a || !b) return false;
      if (sa == 0) return g->tr.compare_y_at_x_right(a->curve(), b->curve(), *g->q) == SMALLER;
      return g->tr.compare_y_position(a->curve(), b->curve()) == SMALLER;
    }
  };
  typedef std::set<const Halfedge*, Status_less> Status;

  // The halfedge of an edge that runs from its xy-smaller end.
  static const Halfedge* rightward(const Halfedge* h) { return h->direction() ? h : h->twin(); }

  // The face just above vertex w: beyond the highest curve leaving w to the right, else below the
  // lowest one reaching it from the left.
  const Face* _face_above(const Vertex* w) const {
    if (w->is_isolated()) return w->face();
    const Point_2& p = w->point();
    const Halfedge* right = nullptr;
    const Halfedge* left = nullptr;
    const Halfedge* first = w->halfedge();
    const Halfedge* h = first;
    do {
      if (!h->direction()) {
        if (!right || tr.compare_y_at_x_right(h->curve(), right->curve(), p) == LARGER) right = h;
      } else if (!left || tr.compare_y_at_x_left(h->curve(), left->curve(), p) == SMALLER) {
        left = h;
      }
      h = h->next()->twin();
    } while (h != first);
    return (right ? right : left)->twin()->face();
  }

  // Events are the vertices in xy order. At each one every edge through it must end there; the
  // edges leaving it enter the status, and the edges that become neighbours are tested. For the
  // vertices whose face is to be confirmed, the face just below is found by the way: above the
  // nearer of the edge below in the status and the previous vertex on the same vertical line.
  bool _sweep() {
    _mark_probes();
    Status status(Status_less{this});
    std::vector<const Halfedge*> leaving;
    const Vertex* prev = nullptr;
    std::size_t confirmed = 0;
    for (const Vertex* v : events) {
      q = &v->point();
      std::size_t arriving = 0;
      leaving.clear();
      if (!v->is_isolated()) {
        const Halfedge* first = v->halfedge();
        const Halfedge* h = first;
        do {
          if (h->direction()) ++arriving;
          else leaving.push_back(h->twin());
          h = h->next()->twin();
        } while (h != first);
      }
      auto lo = status.lower_bound(nullptr);
      auto hi = status.upper_bound(nullptr);
      std::size_t through = 0;
      for (auto it = lo; it != hi; ++it, ++through)
        if ((*it)->target() != v) return false;  // v lies inside that edge, or the edges cross there
      if (through != arriving) return false;
      const Halfedge* below = lo == status.begin() ? nullptr : *std::prev(lo);
      auto probe = v->is_isolated() ? probes.end() : std::lower_bound(probes.begin(), probes.end(), Probe{v, nullptr});
      if (v->is_isolated() || (probe != probes.end() && probe->vertex == v)) {
        const Face* f = arr.unbounded_face().ptr();
        const bool same_line = prev && tr.compare_x(prev->point(), *q) == EQUAL;
        if (same_line && (!below || tr.compare_y_at_x(prev->point(), below->curve()) != SMALLER))
          f = _face_above(prev);
        else if (below)
          f = below->face();
        if (v->is_isolated() && v->face() != f) return false;
        for (; probe != probes.end() && probe->vertex == v; ++probe, ++confirmed)
          if (probe->face != f) return false;
      }
      status.erase(lo, hi);
      for (const Halfedge* h : leaving)
        if (!status.insert(h).second) return false;  // two edges leave v along one curve
      lo = status.lower_bound(nullptr);
      hi = status.upper_bound(nullptr);
      if (lo == hi) {
        if (below && hi != status.end() && touch_badly(below, *hi)) return false;
      } else {
        auto it = lo;
        if (below && touch_badly(below, *it)) return false;
        for (auto nx = std::next(it); nx != hi; it = nx, ++nx)
          if (touch_badly(*it, *nx)) return false;
        if (hi != status.end() && touch_badly(*it, *hi)) return false;
      }
      prev = v;
    }
    return confirmed == probes.size();
  }

  // A vertex whose face just below must be a given face: the leftmost vertex of each hole, whose
  // edges all lie to its right or above it (an isolated vertex is its own such vertex). By address.
  struct Probe {
    const Vertex* vertex;
    const Face* face;
    bool operator<(const Probe& o) const { return vertex < o.vertex; }
  };
  void _mark_probes() {
    probes.clear();
    for (const Cycle& c : cycles) {
      if (c.outer) continue;
      const Vertex* m = c.first->target();
      for (const Halfedge* h = c.first->next(); h != c.first; h = h->next())
        if (tr.compare_xy(h->target()->point(), m->point()) == SMALLER) m = h->target();
      probes.push_back(Probe{m, c.first->face()});
    }
    std::sort(probes.begin(), probes.end());
  }

  // ---- Euler: a component with edges has E - V + 2 boundary cycles. ----
  bool _euler_holds() const {
    // Vertex numbers by address, so that no map per vertex is needed.
    std::vector<const Vertex*> by_address(vertices.begin(), vertices.end());
    std::sort(by_address.begin(), by_address.end());
    auto index = [&by_address](const Vertex* v) {
      return static_cast<std::size_t>(std::lower_bound(by_address.begin(), by_address.end(), v) - by_address.begin());
    };
    std::vector<std::size_t> parent(by_address.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto find = [&parent](std::size_t x) {
      while (parent[x] != x) x = parent[x] = parent[parent[x]];
      return x;
    };
    for (std::size_t i = 0; i < halfedges.size(); i += 2)
      parent[find(index(halfedges[i]->source()))] = find(index(halfedges[i]->target()));
    // Per root: edges + 2 - vertices - cycles, which must come to zero.
    std::vector<long long> balance(parent.size(), 0);
    std::vector<bool> has_edges(parent.size(), false);
    for (std::size_t i = 0; i < halfedges.size(); i += 2) {
      const std::size_t r = find(index(halfedges[i]->source()));
      balance[r] += 1;
      has_edges[r] = true;
    }
    for (const Vertex* v : vertices) balance[find(index(v))] -= 1;
    for (const Cycle& c : cycles) balance[find(index(c.first->target()))] -= 1;
    for (std::size_t i = 0; i < parent.size(); ++i)
      if (find(i) == i && has_edges[i] && balance[i] + 2 != 0) return false;
    return true;
  }

  friend struct Status_less;

  const Arrangement& arr;
  const Traits_adaptor_2& tr;
  Family_traits fam;
  const std::vector<Vertex*>& vertices;
  const std::vector<Halfedge*>& halfedges;
  const std::vector<Cycle>& cycles;
  std::vector<const Vertex*> events;  // the vertices in xy order
  std::vector<Probe> probes;
  const Point_2* q = nullptr;
};


// Whether every given edge (named by its halfedge from the xy-smaller end) lies on one of the
// x-monotone pieces of an input curve. A record may list less than its whole curve (an edge removed
// on its own leaves the rest of the curve's edges), but never an edge off its curve. Each piece is
// walked from its left end: the next edge on it is the one starting where the last ended, or else the
// first edge further along in xy order that lies on it (edges are interior-disjoint and xy order is
// the order along an x-monotone piece).
template <class Family_traits, class Traits_adaptor, class Curve, class Halfedge>
bool curve_contains_edges(const Family_traits& fam, const Traits_adaptor& tr, const Curve& cv,
                          std::vector<const Halfedge*>& edges) {
  typedef typename Family_traits::X_monotone_curve_2 Xcv;
  typedef typename Family_traits::Point_2 Point_2;
  std::list<Object> pieces;
  fam.make_x_monotone(cv, std::back_inserter(pieces));
  auto start_less = [&tr](const Halfedge* a, const Halfedge* b) {
    return tr.compare_xy(a->source()->point(), b->source()->point()) == SMALLER;
  };
  std::sort(edges.begin(), edges.end(), start_less);
  std::vector<bool> used(edges.size(), false);
  // e lies on piece p: their common part is one curve from e's left end to its right end.
  auto lies_on = [&](const Xcv& p, const Halfedge* e) {
    std::list<Object> xs;
    const Xcv& ec = static_cast<const Xcv&>(e->curve());
    fam.intersect(p, ec, std::back_inserter(xs));
    if (xs.size() != 1) return false;
    const Xcv* common = object_cast<Xcv>(&xs.front());
    return common && tr.equal(fam.min_vertex(*common), fam.min_vertex(ec)) &&
           tr.equal(fam.max_vertex(*common), fam.max_vertex(ec));
  };
  std::vector<const Xcv*> xpieces;
  for (const Object& o : pieces)
    if (const Xcv* p = object_cast<Xcv>(&o)) xpieces.push_back(p);
  for (const Xcv* p : xpieces) {
    Point_2 a = fam.min_vertex(*p);
    const Point_2 end = fam.max_vertex(*p);
    auto k = std::lower_bound(edges.begin(), edges.end(), a, [&tr](const Halfedge* e, const Point_2& x) {
      return tr.compare_xy(e->source()->point(), x) == SMALLER;
    });
    for (; k != edges.end() && tr.compare_xy((*k)->source()->point(), end) == SMALLER; ++k) {
      const Point_2& s = (*k)->source()->point();
      if (!tr.equal(s, a) && tr.compare_y_at_x(s, *p) != EQUAL) continue;
      if (!lies_on(*p, *k)) continue;
      used[static_cast<std::size_t>(k - edges.begin())] = true;
      a = (*k)->target()->point();
    }
  }
  if (std::find(used.begin(), used.end(), false) == used.end()) return true;
  // An edge merged across a joint of its curve (the two ends of a closed polyline, a point that the
  // curve passes twice) lies on several pieces: it must be covered by its common parts with them.
  // Candidates by box, in order of their left x, with the largest right x seen so far to stop early.
  std::sort(xpieces.begin(), xpieces.end(),
            [](const Xcv* a, const Xcv* b) { return a->bbox().xmin() < b->bbox().xmin(); });
  std::vector<double> reach_x(xpieces.size());
  for (std::size_t i = 0; i < xpieces.size(); ++i)
    reach_x[i] = std::max(i ? reach_x[i - 1] : xpieces[i]->bbox().xmax(), xpieces[i]->bbox().xmax());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (used[i]) continue;
    const Xcv& ec = static_cast<const Xcv&>(edges[i]->curve());
    const Bbox_2 eb = ec.bbox();
    std::vector<Xcv> common;
    std::size_t j = static_cast<std::size_t>(
        std::upper_bound(xpieces.begin(), xpieces.end(), eb.xmax(),
                         [](double x, const Xcv* p) { return x < p->bbox().xmin(); }) -
        xpieces.begin());
    while (j-- > 0 && reach_x[j] >= eb.xmin()) {
      if (!do_overlap(xpieces[j]->bbox(), eb)) continue;
      std::list<Object> xs;
      fam.intersect(*xpieces[j], ec, std::back_inserter(xs));
      for (const Object& x : xs)
        if (const Xcv* c = object_cast<Xcv>(&x)) common.push_back(*c);
    }
    std::sort(common.begin(), common.end(), [&](const Xcv& a, const Xcv& b) {
      return tr.compare_xy(fam.min_vertex(a), fam.min_vertex(b)) == SMALLER;
    });
    Point_2 reach = fam.min_vertex(ec);
    for (const Xcv& c : common) {
      if (tr.compare_xy(fam.min_vertex(c), reach) == LARGER) break;  // a gap
      if (tr.compare_xy(fam.max_vertex(c), reach) == LARGER) reach = fam.max_vertex(c);
    }
    if (!tr.equal(reach, fam.max_vertex(ec))) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace Ruvex

#endif
