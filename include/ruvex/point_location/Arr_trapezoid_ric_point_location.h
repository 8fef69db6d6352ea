// Arr_trapezoid_ric_point_location: point location and vertical ray shooting through a randomized trapezoidal map.
#ifndef RUVEX_POINT_LOCATION_ARR_TRAPEZOID_RIC_POINT_LOCATION_H
#define RUVEX_POINT_LOCATION_ARR_TRAPEZOID_RIC_POINT_LOCATION_H

#include <cassert>
#include <iostream>
#include <type_traits>
#include <vector>

#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/detail/Family_traits.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/point_location/detail/PL_X_curve_plus.h>
#include <ruvex/point_location/detail/Td_traits.h>
#include <ruvex/point_location/detail/Trapezoidal_decomposition_2.h>

namespace Ruvex {

// Observes the arrangement and keeps its map in step with every edge change.
template <class Arrangement_>
class Arr_trapezoid_ric_point_location : public Arrangement_::Observer {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_::Observer Base;
  typedef typename Base::Arrangement_2 Observed_arrangement_2;
  typedef typename Arrangement_2::Traits_adaptor_2 Traits_adaptor_2;
  typedef typename detail::Family_traits_of<typename Arrangement_2::Traits_2>::type Family_traits_2;
  typedef typename Family_traits_2::X_monotone_curve_2 Family_curve_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;
  typedef typename Arrangement_2::Vertex_handle Vertex_handle;
  typedef typename Arrangement_2::Halfedge_handle Halfedge_handle;
  typedef typename Arrangement_2::Face_handle Face_handle;
  typedef typename Arrangement_2::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement_2::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Arrangement_2::Face_const_handle Face_const_handle;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;

  // Pairs a curve with the halfedge it came from, so that a trapezoid's boundary leads back into
  // the arrangement. The update notifications also build it from a curve alone, to name an edge by
  // the shape it had before the change.
  typedef PL_X_curve_plus<Family_curve_2, Halfedge_const_handle> X_curve_plus;
  typedef Td_traits<Arr_traits_basic_adaptor_2<Family_traits_2>, X_curve_plus> Td_traits_2;
  typedef Trapezoidal_decomposition_2<Td_traits_2> Trapezoidal_decomposition;
  typedef typename Trapezoidal_decomposition::X_trapezoid X_trapezoid;
  typedef typename Trapezoidal_decomposition::Locate_type Locate_type;

  // Hooks onto arr through the base class, then prepares the empty map. The traits object has to
  // be set before rebuild(), whose insertions work on the curves.
  explicit Arr_trapezoid_ric_point_location(Arrangement_2& arr, const Td_random& random = Td_random())
      : Base(arr), traits(arr.get_traits()), td_traits(nullptr) {
    td.set_random(random);
    td.set_depth_threshold(2.0);
    td.set_size_threshold(2.0);
    td.init();
    td.set_auto_rebuild(true);
    td_traits = new Td_traits_2();
    td.set_traits(td_traits);
    rebuild();
  }

  ~Arr_trapezoid_ric_point_location() override {
    if (td_traits) {
      // td is a member and outlives this body, so it must let go of the traits object before that
      // is deleted.
      td.set_traits(nullptr);
      delete td_traits;
      td_traits = nullptr;
    }
  }

  const Trapezoidal_decomposition& decomposition() const { return td; }
  // Changes made through this reference do not touch stale, so the next query will not rebuild on
  // their account.
  Trapezoidal_decomposition& decomposition() { return td; }

  // Rebuilds from the arrangement's edges in random order.
  void rebuild() { rebuild_from_arrangement(); }

  Object locate(const Point_2& p) const {
    // Must come before the search: after a failed update the map may describe edges that the
    // arrangement no longer has.
    ensure_current();
    Locate_type kind;
    const X_trapezoid& t = td.locate(p, kind);
    const X_curve_plus& cv = t.top();
    const Halfedge* he = cv.halfedge().ptr();
    switch (kind) {
      case Trapezoidal_decomposition::UNBOUNDED_TRAPEZOID:
        // The map is built from edges alone, so p can fall in a trapezoid and still coincide with
        // an isolated vertex. The face's own list settles that.
        return face_or_isolated_vertex(unbounded_face(), p);
      case Trapezoidal_decomposition::POINT:
        if (!he) return Object();
        // The trapezoid of a point reaches its vertex through an incident halfedge, and p may be
        // at either end of it.
        if (traits->equal(he->target()->point(), p)) return make_object(Vertex_const_handle(he->target()));
        if (traits->equal(he->source()->point(), p)) return make_object(Vertex_const_handle(he->source()));
        return Object();
      case Trapezoidal_decomposition::CURVE:
        // The hit is checked again against the curve itself. If p is not on it, the mismatch goes
        // to the error stream and the caller gets an empty Object.
        if (he && td_traits->is_in_x_range(cv, p) && td_traits->compare_y_at_x(p, cv) == EQUAL)
          return make_object(Halfedge_const_handle(he));
        std::cerr << "curve is: " << static_cast<const Family_curve_2&>(cv) << " point is: " << p << std::endl;
        return Object();
      case Trapezoidal_decomposition::TRAPEZOID:
        if (!he) return Object();
        return face_or_isolated_vertex(face_below(cv, p), p);
      default:
        return Object();
    }
  }

  Object ray_shoot_up(const Point_2& p) const { return _vertical_ray_shoot(p, true); }
  Object ray_shoot_down(const Point_2& p) const { return _vertical_ray_shoot(p, false); }

  // The first vertex or halfedge that the vertical ray from p meets, else the unbounded face.
  Object _vertical_ray_shoot(const Point_2& p, bool up) const {
    ensure_current();
    // n starts at the root and the search moves it, so the trapezoid is read from n after the
    // call.
    typename Trapezoidal_decomposition::Search_structure n(td.root());
    const Locate_type kind = td.search_dag(n, p, nullptr, up ? LARGER : SMALLER);
    const X_trapezoid& t = *n;
    if (kind == Trapezoidal_decomposition::CURVE) {
      // p lies on a vertical curve that runs on in the ray's direction
      const Halfedge* he = t.top().halfedge().ptr();
      // The halfedge returned has direction() equal to !up: right to left for an upward ray, left
      // to right for a downward one.
      if (he) return make_object(Halfedge_const_handle(he->direction() == !up ? he : he->twin()));
    }
    if (kind != Trapezoidal_decomposition::TRAPEZOID && kind != Trapezoidal_decomposition::UNBOUNDED_TRAPEZOID)
      return _nearest_isolated_vertex(nullptr, nullptr, p, up);
    // The face that the ray starts in, from either boundary curve.
    const Face* f = unbounded_face();
    if (!t.is_top_unbounded() && t.top().halfedge().ptr()) {
      const Halfedge* h = t.top().halfedge().ptr();
      // The face below a curve belongs to its right-to-left halfedge, so a top curve gives that
      // one's face. The bottom curve uses the opposite halfedge, whose face lies above.
      f = (h->direction() ? h->twin() : h)->face();
    } else if (!t.is_bottom_unbounded() && t.bottom().halfedge().ptr()) {
      const Halfedge* h = t.bottom().halfedge().ptr();
      f = (h->direction() ? h : h->twin())->face();
    }
    // A wall point straight above (below) p is met before the boundary curve.
    const bool wall = up ? (!t.is_right_unbounded() && traits->compare_x(p, t.right()) == EQUAL)
                         : (!t.is_left_unbounded() && traits->compare_x(p, t.left()) == EQUAL);
    // Points are ordered by x and then y, so a point straight above p counts as lying to its
    // right. With p = (2,1) and a right wall point (2,5), the x values are equal and the ray up
    // meets (2,5). A downward ray uses the left wall in the same way. If no vertex is found there,
    // the boundary curve decides.
    if (wall) {
      const Vertex* w = vertex_at(up ? t.right() : t.left(), t);
      if (w) return _nearest_isolated_vertex(f, w, p, up);
    }
    // No curve bounds the trapezoid on this side, so an isolated vertex of f is all that the ray
    // can still meet before it escapes.
    const bool open = up ? t.is_top_unbounded() : t.is_bottom_unbounded();
    if (open) return _nearest_isolated_vertex(f, nullptr, p, up);
    const Halfedge* he = (up ? t.top() : t.bottom()).halfedge().ptr();
    if (!he) return _nearest_isolated_vertex(f, nullptr, p, up);
    return _nearest_isolated_halfedge(f, he->direction() == !up ? he : he->twin(), p, up);
  }

  // ---- notifications ----
  void before_assign(const Observed_arrangement_2& arr) override {
    // The map's curves carry handles to edges that are about to be replaced, so it is emptied
    // first and refilled in after_assign().
    td.clear();
    traits = arr.get_traits();
  }
  void after_assign() override { rebuild(); }
  void before_clear() override { td.clear(); }
  void after_clear(Face_handle) override { rebuild(); }
  void before_attach(const Observed_arrangement_2& arr) override {
    td.clear();
    traits = arr.get_traits();
    // Same order as in the destructor: detach, then delete. The new object must be in place before
    // after_attach() inserts curves.
    td.set_traits(nullptr);
    delete td_traits;
    td_traits = new Td_traits_2();
    td.set_traits(td_traits);
  }
  void after_attach() override { rebuild(); }
  void before_detach() override { td.clear(); }
  void after_create_edge(Halfedge_handle e) override {
    // An insertion that yields an unbounded result counts as failed. While stale is set, updates
    // are skipped, because the next query rebuilds from all the edges anyway.
    if (!stale) followed(!td.insert(curve_of(e.ptr())).is_unbounded());
  }
  void before_modify_edge(Halfedge_handle e, const X_monotone_curve_2&) override {
    // By the time after_modify_edge() runs, the edge carries its new curve. The map still files it
    // under the old one, so that is saved here.
    modify_curve = Family_curve_2(e->curve());
  }
  void after_modify_edge(Halfedge_handle e) override {
    if (!stale) followed(td.modify_edge(X_curve_plus(modify_curve), curve_of(e.ptr())));
  }
  void before_split_edge(Halfedge_handle e, Vertex_handle, const X_monotone_curve_2&,
                         const X_monotone_curve_2&) override {
    // The whole curve is kept because the map must find it in order to replace it with the two
    // parts.
    split_curve = Family_curve_2(e->curve());
  }
  void after_split_edge(Halfedge_handle e1, Halfedge_handle e2) override {
    if (!stale) followed(td.split_edge(X_curve_plus(split_curve), curve_of(e1.ptr()), curve_of(e2.ptr())));
  }
  void before_merge_edge(Halfedge_handle e1, Halfedge_handle e2, const X_monotone_curve_2&) override {
    // Both curves are saved while the two edges still exist; afterwards a single edge carries the
    // merged curve.
    merge_curve1 = Family_curve_2(e1->curve());
    merge_curve2 = Family_curve_2(e2->curve());
  }
  void after_merge_edge(Halfedge_handle e) override {
    if (!stale) followed(td.merge_edge(X_curve_plus(merge_curve1), X_curve_plus(merge_curve2), curve_of(e.ptr())));
  }
  void before_remove_edge(Halfedge_handle e) override {
    // Done before the removal, while the edge's curve can still be read through e.
    if (!stale) followed(td.remove(curve_of(e.ptr())));
  }

  Object _nearest_isolated_vertex(const Face* f, const Vertex* hit, const Point_2& p, bool up) const {
    return nearest(f ? f : unbounded_face(), hit, nullptr, p, up);
  }

private:
  // Every change reaches a map that holds the edge it names; one that does not means the map has
  // drifted from the arrangement. That is a fault: caught here when assertions are on, and otherwise
  // answered by a rebuild from the arrangement before the next query.
  void followed(bool held) const {
    assert(held && "the trapezoidal map lost track of the arrangement");
    if (!held) stale = true;
  }
  void ensure_current() const {
    if (stale) rebuild_from_arrangement();
  }
  void rebuild_from_arrangement() const {
    td.clear();
    // Cleared before the insertions, so that one that fails below can set it again and make the
    // next query retry.
    stale = false;
    std::vector<const Halfedge*> edges;
    const Observed_arrangement_2* arr = this->arrangement();
    // Without an arrangement the map stays empty and counts as current.
    if (!arr) return;
    bool first = true;
    // Twin halfedges follow each other in this sequence, so taking every second one gives each
    // edge once. Three edges make six halfedges, of which those at positions 0, 2 and 4 are kept.
    for (auto it = arr->halfedges_begin(); it != arr->halfedges_end(); ++it, first = !first)
      if (first) edges.push_back(&*it);
    // A random insertion order keeps the expected search depth logarithmic, whatever order the
    // edges were created in.
    if (!edges.empty()) td.random_source().shuffle(edges);
    // The policy stays off for the build: a rebuild in the middle of a random-order build only
    // swaps one random-order map of the same curves for another. It applies again afterwards.
    const bool keep = td.get_auto_rebuild();
    td.set_auto_rebuild(false);
    for (const Halfedge* h : edges) followed(!td.insert(curve_of(h)).is_unbounded());
    // Puts back the saved setting instead of plain true, so a choice made through decomposition()
    // survives a rebuild.
    td.set_auto_rebuild(keep);
  }

  Object _nearest_isolated_halfedge(const Face* f, const Halfedge* he, const Point_2& p, bool up) const {
    return nearest(f, nullptr, he, p, up);
  }

  // The nearest isolated vertex of f on the ray strictly before what the ray hits.
  Object nearest(const Face* f, const Vertex* hit_vertex, const Halfedge* hit_edge, const Point_2& p, bool up) const {
    // The one result that every comparison along the ray must give: for an upward ray p is smaller
    // than q, and q is smaller than the hit.
    const Comparison_result d = up ? SMALLER : LARGER;
    const Vertex* best = nullptr;
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it) {
      const Vertex* v = *it;
      const Point_2& q = v->point();
      // The vertex must share p's x and lie strictly beyond p, so one at p itself is not reported.
      if (traits->compare_x(q, p) != EQUAL || traits->compare_xy(p, q) != d) continue;
      if (hit_vertex && traits->compare_xy(q, hit_vertex->point()) != d) continue;
      if (hit_edge && traits->compare_y_at_x(q, hit_edge->curve()) != d) continue;
      // Keeps the candidate closest to p. Shooting up from (2,1) towards an edge at height 5,
      // (2,4) is taken first and then gives way to (2,3), while (2,6) fails the edge test above.
      if (!best || traits->compare_xy(q, best->point()) == d) best = v;
    }
    if (best) return make_object(Vertex_const_handle(best));
    if (hit_vertex) return make_object(Vertex_const_handle(hit_vertex));
    if (hit_edge) return make_object(Halfedge_const_handle(hit_edge));
    // Nothing stops the ray, so the answer is the unbounded face, whichever face f was.
    return make_object(Face_const_handle(unbounded_face()));
  }

  const Face* unbounded_face() const { return this->arrangement()->unbounded_face().ptr(); }

  Object face_or_isolated_vertex(const Face* f, const Point_2& p) const {
    for (auto it = f->isolated_vertices_begin(); it != f->isolated_vertices_end(); ++it)
      if (traits->equal((*it)->point(), p)) return make_object(Vertex_const_handle(*it));
    return make_object(Face_const_handle(f));
  }

  // The face below cv at p: that of cv's halfedge running right to left.
  const Face* face_below(const X_curve_plus& cv, const Point_2& p) const {
    const Halfedge* he = cv.halfedge().ptr();
    // A p outside the curve's x-range counts as not above it.
    const bool above = td_traits->is_in_x_range(cv, p) && td_traits->compare_y_at_x(p, cv) == LARGER;
    const bool rightward = traits->compare_x(he->source()->point(), he->target()->point()) == SMALLER;
    // The face lies to the left of its halfedge, so a rightward one borders the face above. For a
    // curve from (0,0) to (4,0) and p = (2,-1), a rightward he is swapped for its twin, which
    // borders the face below. For p = (2,1) it would be kept.
    if (above != rightward) he = he->twin();
    return he->face();
  }

  // The arrangement vertex at a trapezoid's wall point, found through its boundary curves.
  const Vertex* vertex_at(const Point_2& w, const X_trapezoid& t) const {
    // Either boundary may be absent, or may have no halfedge. The two are tried first because an
    // endpoint match saves a search of the map.
    for (const X_curve_plus* c : {t.top_or_null(), t.bottom_or_null()}) {
      if (!c || !c->halfedge().ptr()) continue;
      const Halfedge* h = c->halfedge().ptr();
      if (traits->equal(h->target()->point(), w)) return h->target();
      if (traits->equal(h->source()->point(), w)) return h->source();
    }
    // The wall point may belong to a curve that bounds the trapezoid neither above nor below, so
    // it is looked up as a point of its own. A null result sends the caller on to the boundary
    // curve.
    Locate_type kind;
    const X_trapezoid& pt = td.locate(w, kind);
    if (kind != Trapezoidal_decomposition::POINT) return nullptr;
    const Halfedge* h = pt.top().halfedge().ptr();
    if (!h) return nullptr;
    if (traits->equal(h->target()->point(), w)) return h->target();
    if (traits->equal(h->source()->point(), w)) return h->source();
    return nullptr;
  }

  X_curve_plus curve_of(const Halfedge* h) const {
    return X_curve_plus(Family_curve_2(h->curve()), Halfedge_const_handle(h));
  }

  const Traits_adaptor_2* traits;
  // Mutable because a const query may have to rebuild it.
  mutable Trapezoidal_decomposition td;
  // Owned here: created in the constructor, replaced in before_attach() and deleted in the
  // destructor. The pointer in traits is borrowed from the arrangement.
  Td_traits_2* td_traits;
  // This and the next three fields carry old curves from a before_ notification to its after_
  // counterpart, and mean nothing outside such a pair.
  Family_curve_2 split_curve;
  Family_curve_2 merge_curve1;
  Family_curve_2 merge_curve2;
  Family_curve_2 modify_curve;
  mutable bool stale = false;
};

}  // namespace Ruvex

#endif
