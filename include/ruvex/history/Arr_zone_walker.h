// Arr_zone_walker and Arr_zone_insertion_visitor: walk one x-monotone curve's zone and insert it stretch by stretch.
#ifndef RUVEX_HISTORY_ARR_ZONE_WALKER_H
#define RUVEX_HISTORY_ARR_ZONE_WALKER_H

#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/arrangement/detail/Edge_grid.h>
#include <ruvex/arrangement/detail/Hole_boxes.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace Ruvex {

namespace detail {

// pl's answer for p when it names a vertex, halfedge or face; a strategy that answers nothing (or
// something else) must not send an insertion to a null record, so the vertical walk, which always
// answers, takes over.
template <class Arrangement, class Point_location>
Object locate_feature(const Arrangement& arr, const Point_location& pl, const typename Arrangement::Point_2& p) {
  Object o = pl.locate(p);
  if (object_cast<typename Arrangement::Vertex_const_handle>(&o) ||
      object_cast<typename Arrangement::Halfedge_const_handle>(&o) ||
      object_cast<typename Arrangement::Face_const_handle>(&o))
    return o;
  return Arr_walk_along_line_point_location<Arrangement>(arr).locate(p);
}

// An arrangement of at least min_read halfedges gets its grid before the first walk into it (the
// grid reads each edge once, in doubles, where a walk across its big faces would read most of them
// exactly, and locating the start would index the holes of the unbounded face). Otherwise, and
// again after edges were removed or merged, a walk that has read more halfedges than min_read plus
// per_halfedge times the arrangement's halfedges builds it, and from then on walks read only the
// edges near their curves: removals that go on are not made to pay for a grid each.
// A grid whose cells would hold more than entries_per_edge entries per edge and min_entries (many
// long edges side by side) is not kept.
struct Zone_grid_policy {
  static inline std::size_t min_read = 2048;
  static inline double per_halfedge = 1.0;
  static inline std::size_t entries_per_edge = 64;
  static inline std::size_t min_entries = std::size_t(1) << 24;

  // Whether having read `read` halfedges pays for a grid over an arrangement of `halfedges`.
  static bool pays(double read, std::size_t halfedges) {
    return read >= double(min_read) + per_halfedge * double(halfedges);
  }
  // Whether an arrangement of `halfedges` gets its grid before any reading.
  static bool at_once(std::size_t halfedges) {
    return min_read != std::numeric_limits<std::size_t>::max() && halfedges >= min_read;
  }
};

// The grid that an arrangement (or the base arrangement of one with history) keeps.
template <class Arrangement>
using Kept_edge_grid =
    typename std::remove_reference<decltype(*std::declval<const Arrangement&>()._kept_edge_grid())>::type;

// arr's kept grid built afresh (made when absent) over its edges and the box `also`; null when refused.
template <class Arrangement>
Kept_edge_grid<Arrangement>* build_kept_edge_grid(Arrangement& arr, const Bbox_2& also) {
  std::unique_ptr<Kept_edge_grid<Arrangement>>& kept = arr._kept_edge_grid();
  if (!kept) kept.reset(new Kept_edge_grid<Arrangement>());
  kept->build(arr, also, Zone_grid_policy::entries_per_edge, Zone_grid_policy::min_entries);
  return kept->follows(arr) ? kept.get() : nullptr;
}

// The vertical walk's answer for a point (its vertex, an edge it lies on, or its face), found from the
// edge grid that the arrangement keeps: the first curve above the point in the grid's column tells
// the face, so a big face's cycles and holes are not read. Without a grid that holds every edge, or
// for a point the grid cannot place, the walk answers.
template <class Arrangement>
class Kept_grid_point_location {
public:
  typedef typename Arrangement::Point_2 Point_2;
  typedef typename Arrangement::Vertex Vertex;
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Arrangement::Face Face;
  typedef typename Arrangement::X_monotone_curve_2 X_monotone_curve_2;

  explicit Kept_grid_point_location(const Arrangement& a) : arr(&a), traits(a.get_traits()) {}

  Object locate(const Point_2& p) const {
    Object o;
    walked = 0;
    if (_locate_by_grid(p, o)) return o;
    walked = _walk_reads(p);
    return Arr_walk_along_line_point_location<Arrangement>(*arr).locate(p);
  }

  // About the halfedges that the walk for the last point read (none when the grid answered): those
  // of the unbounded face's holes that reach the point's line above it, which it tests in turn.
  std::size_t halfedges_walked() const { return walked; }

  // The edges read by grid look-ups so far, over all locators.
  static inline thread_local std::size_t edges_read = 0;

private:
  bool _locate_by_grid(const Point_2& p, Object& out) const {
    Bbox_2 pb;
    if (!point_bbox_for<Halfedge>(p, pb)) return false;
    Kept_edge_grid<Arrangement>* grid = arr->_kept_edge_grid().get();
    if (!grid || !grid->follows(*arr)) return false;
    // The nearest curve above p: its halfedge, and the vertex where the upward ray meets it when that
    // is an end of it (a curve ending at p's x, or a vertical one above p).
    const Halfedge* best = nullptr;
    const Vertex* best_vertex = nullptr;
    double best_top = std::numeric_limits<double>::infinity();
    const Halfedge* on = nullptr;
    auto visit = [&](Halfedge* h) {
      ++edges_read;
      if (on) return;
      const X_monotone_curve_2& c = h->curve();
      const Point_2& l = traits->min_vertex(c);
      const Point_2& r = traits->max_vertex(c);
      const Comparison_result xl = traits->compare_x(p, l);
      if (xl == SMALLER) return;
      const Comparison_result xr = traits->compare_x(p, r);
      if (xr == LARGER) return;
      const Comparison_result y = traits->compare_y_at_x(p, c);
      if (y == EQUAL) {
        on = h;
        return;
      }
      if (y == LARGER) return;
      // p lies below c: where the ray first meets it.
      const Vertex* v = nullptr;
      if (traits->is_vertical(c))
        v = h->direction() ? h->source() : h->target();
      else if (xl == EQUAL)
        v = h->direction() ? h->source() : h->target();
      else if (xr == EQUAL)
        v = h->direction() ? h->target() : h->source();
      if (best && !_lower(h, v, best, best_vertex)) return;
      best = h;
      best_vertex = v;
      Bbox_2 b;
      if (v)
        best_top = point_bbox_for<Halfedge>(v->point(), b) ? b.ymax() : std::numeric_limits<double>::infinity();
      else
        best_top = x_range_bbox(c, pb.xmin(), pb.xmax(), b) ? b.ymax() : std::numeric_limits<double>::infinity();
    };
    auto bound = [&]() { return on ? -std::numeric_limits<double>::infinity() : best_top; };
    if (!grid->column_up(pb, std::numeric_limits<double>::infinity(), visit, bound)) return false;
    if (on) {
      typedef typename Arrangement::Vertex_const_handle Vertex_const_handle;
      if (traits->equal(on->source()->point(), p))
        out = make_object(Vertex_const_handle(on->source()));
      else if (traits->equal(on->target()->point(), p))
        out = make_object(Vertex_const_handle(on->target()));
      else
        out = make_object(typename Arrangement::Halfedge_const_handle(on));
      return true;
    }
    const Face* f;
    if (!best)
      f = arr->unbounded_face().ptr();
    else if (best_vertex)
      f = _face_below(best_vertex);
    else
      f = (best->direction() ? best->twin() : best)->face();  // the right-to-left halfedge has the face below
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it)
      if (traits->equal((*it)->point(), p)) {
        out = make_object(typename Arrangement::Vertex_const_handle(*it));
        return true;
      }
    out = make_object(typename Arrangement::Face_const_handle(f));
    return true;
  }

  std::size_t _walk_reads(const Point_2& p) const {
    Bbox_2 pb;
    if (!point_bbox_for<Halfedge>(p, pb)) return 0;
    const Bbox_2 reach(pb.xmin(), pb.ymin(), pb.xmax(), std::numeric_limits<double>::infinity());
    // The face's box index is a cache of its holes, built on first use.
    Face* u = const_cast<Face*>(arr->unbounded_face().ptr());
    std::size_t n = 0;
    Bbox_2 hb;
    if (typename Face::Hole_index* index = u->hole_index()) {
      index->query([&](const Bbox_2& b) { return do_overlap(b, reach); },
                   [&](typename Face::Hole_record* r) { ccb_bbox(static_cast<const Halfedge*>(*r->position), hb, &n); });
      return n;
    }
    for (auto it = u->holes_begin(); it != u->holes_end(); ++it) {
      std::size_t k = 0;
      if (!ccb_bbox(static_cast<const Halfedge*>(*it), hb, &k) || do_overlap(hb, reach)) n += k;
    }
    return n;
  }

  // Whether the ray from p meets h's curve (at v when given) before the best so far. Curves whose
  // interiors cross p's x do not cross each other, so their order over the shared x-range tells.
  bool _lower(const Halfedge* h, const Vertex* v, const Halfedge* best, const Vertex* best_vertex) const {
    if (v && best_vertex) return v != best_vertex && traits->compare_xy(v->point(), best_vertex->point()) == SMALLER;
    if (v) return traits->compare_y_at_x(v->point(), best->curve()) == SMALLER;
    if (best_vertex) return traits->compare_y_at_x(best_vertex->point(), h->curve()) == LARGER;
    if (h == best || h == best->twin()) return false;
    return traits->compare_y_position(h->curve(), best->curve()) == SMALLER;
  }

  // The face just below v: the one left of the lowest curve leaving v to the left, else right of the
  // highest one leaving it to the right (the walk's choice at a vertex met by the ray).
  const Face* _face_below(const Vertex* v) const {
    return detail::ray_halfedge_at_vertex(*traits, v, true)->twin()->face();
  }

  const Arrangement* arr;
  const typename Arrangement::Traits_adaptor_2* traits;
  mutable std::size_t walked = 0;
};

// The halfedges that locating a curve's start read, as far as the strategy tells.
template <class Point_location>
std::size_t halfedges_walked(const Point_location&) {
  return 0;
}
template <class Arrangement>
std::size_t halfedges_walked(const Kept_grid_point_location<Arrangement>& pl) {
  return pl.halfedges_walked();
}

}  // namespace detail

// Turns each stretch and each overlap found by the walker into arrangement operations.
template <class Arrangement_>
class Arr_zone_insertion_visitor {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;
  typedef std::pair<Halfedge*, bool> Result;

  Arr_zone_insertion_visitor() : arr(nullptr), traits(nullptr) {}

  void init(Arrangement_2* a) {
    arr = a;
    traits = a->get_traits();
  }

  // Inserts cv into f between the given ends; returns the new halfedge directed left to right.
  Result on_subcurve(const X_monotone_curve_2& cv, Face* f, Vertex* left_vertex, Halfedge* left_halfedge,
                     Vertex* right_vertex, Halfedge* right_halfedge) {
    Halfedge* prev1 = nullptr;
    Halfedge* prev2 = nullptr;
    const bool left_given = left_vertex || left_halfedge;
    const bool right_given = right_vertex || right_halfedge;
    if (left_given) {
      if (left_halfedge)
        prev1 = left_halfedge;
      else if (!left_vertex->is_isolated())
        prev1 = access()._locate_around_vertex(left_vertex, cv);
      if (!left_vertex) {
        _split_edge_at(left_halfedge, traits->min_vertex(cv));
        if (right_halfedge == left_halfedge && right_halfedge->direction()) right_halfedge = right_halfedge->next();
      }
    }
    if (right_given) {
      if (right_halfedge)
        prev2 = right_halfedge;
      else if (!right_vertex->is_isolated())
        prev2 = access()._locate_around_vertex(right_vertex, cv);
      if (!right_vertex) {
        _split_edge_at(right_halfedge, traits->max_vertex(cv));
        if (prev1 == right_halfedge) prev1 = prev1->next();
      }
    }

    Halfedge* res;
    if (!left_given && !right_given) {
      res = arr->insert_in_face_interior(cv, f).ptr();
    } else if (!left_given) {
      res = (prev2 ? arr->insert_from_right_vertex(cv, prev2) : arr->insert_from_right_vertex(cv, right_vertex))
                ->twin();
    } else if (!right_given) {
      res = (prev1 ? arr->insert_from_left_vertex(cv, prev1) : arr->insert_from_left_vertex(cv, left_vertex)).ptr();
    } else if (prev1 && prev2) {
      res = _second_hole_is_longer(prev1, prev2) ? arr->insert_at_vertices(cv, prev2, prev1)->twin()
                                                 : arr->insert_at_vertices(cv, prev1, prev2).ptr();
    } else if (prev1) {
      res = arr->insert_at_vertices(cv, prev1, right_vertex).ptr();
    } else if (prev2) {
      res = arr->insert_at_vertices(cv, prev2, left_vertex)->twin();
    } else {
      res = arr->insert_at_vertices(cv, left_vertex, right_vertex).ptr();
    }
    return Result(res, false);
  }

  // cv (carrying the merged list) overlaps the edge of e, which runs left to right.
  Result on_overlap(const X_monotone_curve_2& cv, Halfedge* e, Vertex* left_vertex, Vertex* right_vertex) {
    Halfedge* res;
    if (!left_vertex) {
      traits->split(e->curve(), traits->min_vertex(cv), split_left, split_right);
      if (!right_vertex) {
        Halfedge* m = arr->split_edge(e, split_left, split_right)->next();
        traits->split(m->curve(), traits->max_vertex(cv), split_left, split_right);
        res = arr->split_edge(m, cv, split_right).ptr();
      } else {
        res = arr->split_edge(e, split_left, cv)->next();
      }
    } else if (!right_vertex) {
      traits->split(e->curve(), traits->max_vertex(cv), split_left, split_right);
      res = arr->split_edge(e, cv, split_right).ptr();
    } else {
      access()._modify_edge(e, cv);
      res = e;
    }
    return Result(res, false);
  }

private:
  // Joining two holes of a face with a hole index relabels the second one's halfedges, so the curve
  // that crossed a big component is not made to relabel it: the shorter cycle goes second (the cycles
  // are stepped together, which costs the shorter one; holes whose kept boxes count their edges are
  // told apart by those counts, as a joined big component is met again and again).
  static bool _second_hole_is_longer(Halfedge* prev1, Halfedge* prev2) {
    if (!prev1->is_on_hole() || !prev2->is_on_hole() || prev1->hole() == prev2->hole()) return false;
    if (!prev1->face()->has_hole_index()) return false;
    const auto* r1 = prev1->hole();
    const auto* r2 = prev2->hole();
    if (r1->box_known && r2->box_known) return r2->box_edges > r1->box_edges;
    Halfedge* a = prev1->next();
    Halfedge* b = prev2->next();
    while (a != prev1 && b != prev2) {
      a = a->next();
      b = b->next();
    }
    return a == prev1 && b != prev2;
  }

  // Afterwards e runs from its old source to the new vertex at p, and e's next continues to its old target.
  void _split_edge_at(Halfedge* e, const Point_2& p) {
    traits->split(e->curve(), p, split_left, split_right);
    Vertex* v = access()._create_vertex(p).ptr();
    if (e->direction())
      access()._split_edge(e, v, split_left, split_right);
    else
      access()._split_edge(e, v, split_right, split_left);
  }

  detail::Arr_accessor<Arrangement_2> access() const { return detail::Arr_accessor<Arrangement_2>(*arr); }

  Arrangement_2* arr;
  const Traits_adaptor_2* traits;
  X_monotone_curve_2 split_left;
  X_monotone_curve_2 split_right;
};

// Walks the zone of one x-monotone curve from its left end and hands each stretch to the visitor.
template <class Arrangement_, class Visitor_>
class Arr_zone_walker {
public:
  typedef Arrangement_ Arrangement_2;
  typedef Visitor_ Visitor;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  Arr_zone_walker(Arrangement_2& a, Visitor& v) : arr(&a), traits(a.get_traits()), visitor(&v) { v.init(&a); }

  template <class Point_location>
  void prepare(const X_monotone_curve_2& cv, const Point_location& pl) {
    curve = cv;
    left_point = traits->min_vertex(cv);
    right_point = traits->max_vertex(cv);
    _grid_at_once();
    start_location = detail::locate_feature(*arr, pl, left_point);
    located += detail::halfedges_walked(pl);
  }

  void walk() {
    left_vertex = right_vertex = nullptr;
    left_halfedge = right_halfedge = nullptr;
    hit_found = overlap_found = hit_isolated = false;
    _walk();
    hit_cache.clear();
  }

  // The halfedges tested for a hit so far, over all walks of this walker.
  std::size_t halfedges_scanned() const { return scanned; }
  bool uses_edge_grid() const {
    const detail::Edge_grid<Arrangement_2>* g = arr->_kept_edge_grid().get();
    return g && g->follows(*arr);
  }

private:
  typedef std::list<Object> Hit_list;

  void _walk() {
    typename Arrangement_2::Vertex_const_handle vh;
    typename Arrangement_2::Halfedge_const_handle hh;
    typename Arrangement_2::Face_const_handle fh;
    if (assign(vh, start_location)) {
      left_vertex = const_cast<Vertex*>(vh.ptr());
    } else if (assign(hh, start_location)) {
      left_halfedge = _halfedge_facing_right(curve, left_point, const_cast<Halfedge*>(hh.ptr()));
      if (overlap_found) {
        _take_overlap();
        if (_walk_along_overlap()) return;
      }
    } else if (assign(fh, start_location)) {
      if (_walk_in_face(const_cast<Face*>(fh.ptr()), false)) return;
      if (overlap_found && _walk_along_overlap()) return;
    }
    for (;;) {
      if (!left_halfedge) {
        if (!left_vertex)
          left_halfedge = _halfedge_facing_right(curve, left_point, right_halfedge);
        else if (left_vertex->is_isolated())
          hit_isolated = true;
        else
          overlap_found = _halfedge_before_curve(left_vertex, left_halfedge);
        if (overlap_found) {
          _take_overlap();
          if (_walk_along_overlap()) return;
          continue;
        }
      }
      Face* f;
      bool on_boundary;
      if (left_vertex && left_vertex->is_isolated()) {
        f = left_vertex->face();
        on_boundary = false;
      } else {
        f = left_halfedge->face();
        on_boundary = true;
      }
      if (_walk_in_face(f, on_boundary)) return;
      if (overlap_found && _walk_along_overlap()) return;
    }
  }

  void _take_overlap() {
    Object h = _next_hit(hit_halfedge, false);
    overlap_curve = object_cast<X_monotone_curve_2>(h);  // throws when the hit is not an overlap
    _drop_next_hit(hit_halfedge);
  }

  // The halfedge of e's pair whose face cv enters just right of p; flags an overlap.
  Halfedge* _halfedge_facing_right(const X_monotone_curve_2& cv, const Point_2& p, Halfedge* e) {
    Comparison_result r = traits->compare_y_at_x_right(cv, e->curve(), p);
    if (r == EQUAL) {
      overlap_found = true;
      hit_halfedge = e;
      return e;
    }
    const bool want_left_to_right = r == LARGER;
    return e->direction() == want_left_to_right ? e : e->twin();
  }

  // The halfedge into v after which the curve leaves v, or true with hit_halfedge set on an overlap.
  bool _halfedge_before_curve(Vertex* v, Halfedge*& prev) {
    Halfedge* first = v->halfedge();
    if (first->next()->twin() == first) {
      prev = first;
      if (first->direction()) return false;
      if (traits->compare_y_at_x_right(first->curve(), curve, v->point()) != EQUAL) return false;
      hit_halfedge = first;
      return true;
    }
    Halfedge* curr = first;
    Halfedge* next = first->next()->twin();
    for (;;) {
      bool eq1 = false, eq2 = false;
      bool between = traits->is_between_cw(curve, curr->curve(), next->curve(), v->point(), eq1, eq2);
      if (eq1) {
        hit_halfedge = curr;
        return true;
      }
      if (eq2) {
        hit_halfedge = next;
        return true;
      }
      if (between) {
        prev = curr;
        return false;
      }
      curr = curr->next()->twin();
      next = next->next()->twin();
      if (curr == first) return false;
    }
  }

  // Returns true when the curve is finished.
  bool _walk_in_face(Face* f, bool on_boundary) {
    _first_hit_on_face_boundary(f, on_boundary);
    if (!hit_found) {
      visitor->on_subcurve(curve, f, left_vertex, left_halfedge, nullptr, nullptr);
      return true;
    }
    bool last;
    if (traits->equal(hit_point, right_point)) {
      piece_left = curve;
      last = true;
    } else {
      traits->split(curve, hit_point, piece_left, piece_right);
      left_point = hit_point;
      curve = piece_right;
      last = false;
    }
    // The key is taken before the visitor changes the edge.
    const X_monotone_curve_2* key = nullptr;
    if (hit_isolated) {
      right_vertex = hit_vertex;
      right_halfedge = nullptr;
    } else {
      key = hit_halfedge->curve_ptr();
      if (traits->equal(hit_point, hit_halfedge->source()->point())) {
        right_vertex = hit_halfedge->source();
        right_halfedge = nullptr;
      } else if (traits->equal(hit_point, hit_halfedge->target()->point())) {
        right_vertex = hit_halfedge->target();
        right_halfedge = nullptr;
      } else {
        right_vertex = nullptr;
        right_halfedge = _halfedge_facing_left(piece_left, hit_halfedge);
      }
    }
    std::pair<Halfedge*, bool> res =
        visitor->on_subcurve(piece_left, f, left_vertex, left_halfedge, right_vertex, right_halfedge);
    Halfedge* he = res.first;
    if (last || res.second) return true;

    if (!he) {
      left_vertex = right_vertex;
      if (!right_halfedge || hit_multiplicity == 0)
        left_halfedge = nullptr;
      else
        left_halfedge = hit_multiplicity % 2 == 1 ? right_halfedge->twin() : right_halfedge;
      return false;
    }

    if (!right_vertex) {
      // The visitor split the edge at hit_point: its cached hits move to the right half.
      Halfedge* nx = he->next();
      Halfedge* tp = he->twin()->prev();
      Halfedge* right_half = nx->direction() ? nx : tp;
      Halfedge* left_half = nx->direction() ? tp : nx;
      Hit_list moved;
      auto it = hit_cache.find(key);
      if (it != hit_cache.end()) moved = it->second;
      hit_cache[right_half->curve_ptr()] = moved;
      hit_cache[left_half->curve_ptr()] = Hit_list();
      if (key != right_half->curve_ptr() && key != left_half->curve_ptr()) hit_cache.erase(key);
      if (overlap_found) hit_halfedge = right_half;
    }
    left_vertex = he->target();
    if (!right_halfedge)
      left_halfedge = hit_isolated ? he : nullptr;
    else if (hit_multiplicity % 2 == 1)
      left_halfedge = he->next()->twin();
    else if (hit_multiplicity == 0)
      left_halfedge = nullptr;
    else
      left_halfedge = right_halfedge->direction() ? he : right_halfedge;
    return false;
  }

  // The leftmost hit of the curve on f's boundary and among f's isolated vertices.
  void _first_hit_on_face_boundary(Face* f, bool on_boundary) {
    hit_found = overlap_found = hit_isolated = false;
    // A hole or an edge whose box misses the rest of the curve's box holds no hit of it.
    Bbox_2 cb;
    const bool boxed = detail::curve_bbox(curve, cb);
    rest_box = boxed ? &cb : nullptr;
    detail::Edge_grid<Arrangement_2>* grid = boxed ? _edge_grid(cb) : nullptr;
    if (grid) {
      // The first edge the rest of the curve meets bounds f, so f's edges near the curve suffice;
      // each slab of cells is asked for until the best hit so far lies left of what is still unread
      // (below, for a vertical curve, which is read row by row up its column).
      auto visit = [&](Halfedge* h) {
        if (h->face() == f) _scan_halfedge(h, on_boundary);
        if (h->twin()->face() == f) _scan_halfedge(h->twin(), on_boundary);
      };
      auto hit_top = [&]() {
        Bbox_2 pb;
        return hit_found && detail::point_bbox_for<Halfedge>(hit_point, pb) ? pb.ymax()
                                                                              : std::numeric_limits<double>::infinity();
      };
      if (!traits->is_vertical(curve) || !grid->column_up(cb, cb.ymax(), visit, hit_top))
        grid->along(curve, visit, [&](double x) {
          Bbox_2 pb;
          return hit_found && detail::point_bbox_for<Halfedge>(hit_point, pb) && pb.xmax() < x;
        });
    } else {
      _scan_boundary(f, on_boundary, boxed, cb);
    }

    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it) {
      Vertex* v = *it;
      const Point_2& q = v->point();
      if (!traits->is_in_x_range(curve, q)) continue;
      if (hit_found && traits->compare_xy(q, hit_point) == LARGER) continue;
      if (traits->compare_y_at_x(q, curve) != EQUAL) continue;
      if (traits->compare_xy(q, left_point) == LARGER) {
        hit_vertex = v;
        hit_point = q;
        hit_multiplicity = 0;
        hit_found = true;
        hit_isolated = true;
        overlap_found = false;
      }
    }
    if (hit_found && !hit_isolated) _drop_next_hit(hit_halfedge);
  }

  // Builds the grid of a big arrangement that has none, unless one was refused or removals left it
  // dead, or builds it afresh when it has outgrown its box, before the start is located through it.
  void _grid_at_once() {
    if (grid_tried || !detail::Zone_grid_policy::at_once(arr->number_of_halfedges())) return;
    const detail::Edge_grid<Arrangement_2>* g = arr->_kept_edge_grid().get();
    if (g && (g->follows(*arr) ? !g->outgrown() : !g->may_build_at_once())) return;
    Bbox_2 cb;
    if (!detail::curve_bbox(curve, cb)) return;
    grid_tried = true;
    detail::build_kept_edge_grid(*arr, cb);
  }

  // The arrangement's edge grid when it is kept or when this walk has read enough to pay for one.
  detail::Edge_grid<Arrangement_2>* _edge_grid(const Bbox_2& cb) {
    detail::Edge_grid<Arrangement_2>* g = arr->_kept_edge_grid().get();
    if (g && g->follows(*arr)) return g->outgrown() ? detail::build_kept_edge_grid(*arr, cb) : g;
    // What locating the start read counts: a grid would have spared that too.
    if (grid_tried || !detail::Zone_grid_policy::pays(double(scanned + located), arr->number_of_halfedges()))
      return nullptr;
    grid_tried = true;
    return detail::build_kept_edge_grid(*arr, cb);
  }

  // Every cycle of f's boundary, but the holes whose boxes miss the rest of the curve.
  void _scan_boundary(Face* f, bool on_boundary, bool boxed, const Bbox_2& cb) {
    Bbox_2 hb;
    if (Halfedge* outer = f->outer_ccb()) _scan_cycle(outer, on_boundary);
    if (typename Face::Hole_index* index = boxed ? f->hole_index() : nullptr) {
      // Only holes whose boxes meet the curve between its left end and the best hit so far; the
      // order of the holes cannot change the hit taken, as no two cycles share a point.
      index->query([&](const Bbox_2& b) { return _may_meet_box(cb, b); },
                   [&](typename Face::Hole_record* r) { _scan_cycle(static_cast<Halfedge*>(*r->position), on_boundary); });
    } else {
      for (auto it = f->holes_begin(); it != f->holes_end(); ++it)
        if (!boxed || !detail::ccb_bbox(static_cast<const Halfedge*>(*it), hb) || do_overlap(hb, cb))
          _scan_cycle(*it, on_boundary);
    }
  }

  // Whether the rest of the curve (boxed by cb) may meet box b left of the best hit so far.
  bool _may_meet_box(const Bbox_2& cb, const Bbox_2& b) const {
    double hi = cb.xmax();
    Bbox_2 pb;
    if (hit_found && detail::point_bbox_for<Halfedge>(hit_point, pb)) hi = std::min(hi, pb.xmax());
    const double lo = std::max(cb.xmin(), b.xmin());
    hi = std::min(hi, b.xmax());
    if (hi < lo || b.ymax() < cb.ymin() || cb.ymax() < b.ymin()) return false;
    Bbox_2 part;
    return !detail::x_range_bbox(curve, lo, hi, part) || do_overlap(part, b);
  }

  void _scan_cycle(Halfedge* start, bool on_boundary) {
    Halfedge* h = start;
    do {
      _scan_halfedge(h, on_boundary);
      h = h->next();
    } while (h != start);
  }

  void _scan_halfedge(Halfedge* h, bool on_boundary) {
    ++scanned;
    if (hit_found) {
      if (h == hit_halfedge->twin()) return;
      if (traits->compare_xy(traits->min_vertex(h->curve()), hit_point) == LARGER) return;
    }
    bool incident = false;
    if (on_boundary && left_vertex && h->target() == left_vertex) {
      incident = true;
      if (h->direction()) return;  // its edge ends at left_vertex
    } else if (on_boundary && left_vertex && h->source() == left_vertex) {
      incident = true;
      if (!h->direction()) return;
    } else if (!_box_may_meet_rest(h->curve()) || !_may_meet_rest(h->curve())) {
      return;
    }
    Object hit = _next_hit(h, incident);
    if (hit.is_empty()) return;
    if (const Intersection_point_2* ip = object_cast<Intersection_point_2>(&hit)) {
      if (!hit_found || traits->compare_xy(ip->first, hit_point) == SMALLER) {
        hit_point = ip->first;
        hit_multiplicity = ip->second;
        overlap_found = false;
        hit_halfedge = h;
      }
    } else if (const X_monotone_curve_2* ov = object_cast<X_monotone_curve_2>(&hit)) {
      const Point_2& q = traits->min_vertex(*ov);
      if (!hit_found || traits->compare_xy(q, hit_point) == SMALLER) {
        hit_point = q;
        hit_multiplicity = 0;
        overlap_curve = *ov;
        overlap_found = true;
        hit_halfedge = h;
      }
    }
    hit_found = true;
  }

  // Checked in doubles before the exact tests, which then decide alike.
  bool _box_may_meet_rest(const X_monotone_curve_2& c) const {
    Bbox_2 b;
    return !rest_box || !detail::curve_bbox(c, b) || _may_meet_box(*rest_box, b);
  }

  // h's curve ends right of left_point and shares x with the rest of the curve. The rest runs from
  // left_point to right_point, so once the first holds, the x-ranges meet exactly when h's curve does
  // not start right of right_point's x: two comparisons instead of four.
  bool _may_meet_rest(const X_monotone_curve_2& c) const {
    return traits->compare_xy(traits->max_vertex(c), left_point) == LARGER &&
           traits->compare_x(traits->min_vertex(c), right_point) != LARGER;
  }

  bool _valid_hit(const Object& o) const {
    if (const Intersection_point_2* ip = object_cast<Intersection_point_2>(&o))
      return traits->compare_xy(ip->first, left_point) == LARGER;
    if (const X_monotone_curve_2* ov = object_cast<X_monotone_curve_2>(&o))
      return traits->compare_xy(traits->min_vertex(*ov), left_point) != SMALLER;
    return false;
  }

  // The next unconsumed hit of e's curve with the curve, computed once per edge and walk.
  Object _next_hit(Halfedge* e, bool skip_first_point) {
    const X_monotone_curve_2* key = e->curve_ptr();
    auto it = hit_cache.find(key);
    if (it == hit_cache.end()) {
      Hit_list hits;
      traits->intersect(e->curve(), curve, std::back_inserter(hits));
      if (skip_first_point && !hits.empty() && object_cast<Intersection_point_2>(&hits.front())) hits.pop_front();
      it = hit_cache.emplace(key, std::move(hits)).first;
    }
    Hit_list& hits = it->second;
    while (!hits.empty() && !_valid_hit(hits.front())) hits.pop_front();
    return hits.empty() ? Object() : hits.front();
  }

  void _drop_next_hit(Halfedge* e) {
    auto it = hit_cache.find(e->curve_ptr());
    if (it != hit_cache.end() && !it->second.empty()) it->second.pop_front();
  }

  // cv ends inside e's edge: the halfedge of the pair whose face holds cv's end.
  Halfedge* _halfedge_facing_left(const X_monotone_curve_2& cv, Halfedge* e) {
    Comparison_result r = traits->compare_y_position(cv, e->curve());
    if (r == EQUAL) r = traits->compare_y_at_x_right(cv, e->curve(), traits->min_vertex(cv));
    const bool want_left_to_right = r != SMALLER;
    return e->direction() == want_left_to_right ? e : e->twin();
  }

  // Returns true when the curve is finished.
  bool _walk_along_overlap() {
    const Point_2 q = traits->max_vertex(overlap_curve);
    if (!hit_halfedge->direction()) hit_halfedge = hit_halfedge->twin();
    right_vertex = traits->equal(hit_halfedge->target()->point(), q) ? hit_halfedge->target() : nullptr;
    const X_monotone_curve_2* key = hit_halfedge->curve_ptr();
    std::pair<Halfedge*, bool> res = visitor->on_overlap(overlap_curve, hit_halfedge, left_vertex, right_vertex);
    if (res.second || traits->equal(q, right_point)) return true;
    hit_cache.erase(key);
    overlap_found = false;
    traits->split(curve, q, piece_left, piece_right);
    left_point = q;
    curve = piece_right;
    left_vertex = res.first ? res.first->target() : right_vertex;
    left_halfedge = nullptr;
    return false;
  }

  Arrangement_2* arr;
  const Traits_adaptor_2* traits;
  Visitor* visitor;
  std::map<const X_monotone_curve_2*, Hit_list> hit_cache;
  X_monotone_curve_2 curve;
  Object start_location;
  Point_2 left_point;
  Point_2 right_point;
  Vertex* left_vertex = nullptr;
  Halfedge* left_halfedge = nullptr;
  Vertex* right_vertex = nullptr;
  Halfedge* right_halfedge = nullptr;
  Point_2 hit_point;
  unsigned int hit_multiplicity = 0;
  bool hit_found = false;
  X_monotone_curve_2 overlap_curve;
  bool overlap_found = false;
  bool hit_isolated = false;
  Vertex* hit_vertex = nullptr;
  Halfedge* hit_halfedge = nullptr;
  X_monotone_curve_2 piece_left;
  X_monotone_curve_2 piece_right;
  const Bbox_2* rest_box = nullptr;  // the rest of the curve's box during a face-boundary search
  std::size_t scanned = 0;
  std::size_t located = 0;  // halfedges read by locating the starts, as far as known
  bool grid_tried = false;
};

}  // namespace Ruvex

#endif
