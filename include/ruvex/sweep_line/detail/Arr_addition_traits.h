// Arr_basic_addition_traits: points and curves of the addition sweep carry the vertex or halfedge they already have.
#ifndef RUVEX_SWEEP_LINE_DETAIL_ARR_ADDITION_TRAITS_H
#define RUVEX_SWEEP_LINE_DETAIL_ARR_ADDITION_TRAITS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>
#include <ruvex/sweep_line/detail/Sweep_meta_traits.h>

#include <iterator>
#include <utility>
#include <vector>

namespace Ruvex {
namespace detail {

// A point followed by the arrangement's vertex there (null when none is known).
template <class Base_point_2, class Vertex_handle>
class Addition_point : public Carrying<Base_point_2> {
public:
  Addition_point() : v() {}
  // Not explicit, so a plain base point converts by itself to one with no known vertex; intersect
  // builds its result points through this constructor.
  Addition_point(const Base_point_2& p) : Carrying<Base_point_2>(p), v() {}
  Addition_point(const Base_point_2& p, Vertex_handle vh) : Carrying<Base_point_2>(p), v(vh) {}
  Vertex_handle vertex() const { return v; }
  void set_vertex(Vertex_handle vh) { v = vh; }

private:
  Vertex_handle v;
};

// A data curve followed by its existing edge's right-to-left halfedge (null for a new piece).
template <class Base_x_monotone_curve_2, class Halfedge_handle>
class Addition_curve : public Carrying<Base_x_monotone_curve_2> {
public:
  // Value-initialising the handle makes it equal to Halfedge_handle(), which is the test for "no
  // existing edge" in min_vertex, max_vertex and intersect.
  Addition_curve() : he() {}
  Addition_curve(const Base_x_monotone_curve_2& c) : Carrying<Base_x_monotone_curve_2>(c), he() {}
  Addition_curve(const Base_x_monotone_curve_2& c, Halfedge_handle h) : Carrying<Base_x_monotone_curve_2>(c), he(h) {}
  Halfedge_handle halfedge() const { return he; }
  // The halfedge must be the one directed right to left: min_vertex and max_vertex read the end
  // vertices from its direction, and with its twin they would swap them.
  void set_halfedge(Halfedge_handle h) { he = h; }
  // Puts other geometry under the same halfedge, so that a curve derived from this one still
  // refers to its existing edge.
  Addition_curve carrying(const Base_x_monotone_curve_2& c) const { return Addition_curve(c, he); }

private:
  Halfedge_handle he;
};

template <class Base_traits, class Arrangement>
using Addition_meta_traits =
    Sweep_meta_traits<Base_traits, Addition_point<typename Base_traits::Point_2, typename Arrangement::Vertex_handle>,
                      Addition_curve<typename Base_traits::X_monotone_curve_2, typename Arrangement::Halfedge_handle>>;

}  // namespace detail

template <class Base_traits_, class Arrangement_>
class Arr_basic_addition_traits : public detail::Addition_meta_traits<Base_traits_, Arrangement_> {
  typedef detail::Addition_meta_traits<Base_traits_, Arrangement_> Meta;

public:
  typedef typename Meta::Base_point_2 Base_point_2;
  typedef typename Meta::Base_x_monotone_curve_2 Base_x_monotone_curve_2;
  typedef typename Arrangement_::Vertex_handle Vertex_handle;
  typedef typename Arrangement_::Halfedge_handle Halfedge_handle;
  typedef typename Meta::Point_2 Ex_point_2;
  typedef typename Meta::X_monotone_curve_2 Ex_x_monotone_curve_2;
  typedef typename Meta::Point_2 Point_2;
  typedef typename Meta::X_monotone_curve_2 X_monotone_curve_2;

  explicit Arr_basic_addition_traits(const Base_traits_* b) : Meta(b) {}

  // The halfedge runs right to left, so its target is the left end. For an edge from (0,0) to
  // (2,1) that is the vertex at (0,0). A new piece has a null handle, which must not be
  // dereferenced, and its end gets a null vertex.
  Point_2 min_vertex(const X_monotone_curve_2& cv) const {
    const Halfedge_handle h = cv.halfedge();
    return Point_2(this->base_traits->min_vertex(cv.base()),
                   h != Halfedge_handle() ? Vertex_handle(h->target()) : Vertex_handle());
  }
  // The twin runs left to right, so its target is the right end: the vertex at (2,1) in the same
  // example.
  Point_2 max_vertex(const X_monotone_curve_2& cv) const {
    const Halfedge_handle h = cv.halfedge();
    return Point_2(this->base_traits->max_vertex(cv.base()),
                   h != Halfedge_handle() ? Vertex_handle(h->twin()->target()) : Vertex_handle());
  }
  // Two existing edges never cross, so they are not intersected.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, OutputIterator out) const {
    if (cv1.halfedge() != Halfedge_handle() && cv2.halfedge() != Halfedge_handle()) return out;
    std::vector<Object> res;
    this->base_traits->intersect(cv1.base(), cv2.base(), std::back_inserter(res));
    // At most one curve has a halfedge here. If cv1 has none, cv2's is taken, which is null when
    // both are new.
    const Halfedge_handle h = cv1.halfedge() != Halfedge_handle() ? cv1.halfedge() : cv2.halfedge();
    // An overlap keeps the halfedge chosen above, so the part a new curve shares with an existing
    // edge still names that edge. Intersection points start with a null vertex, even where one of
    // the curves has a halfedge.
    return this->carried_results(
        res, out, [&](const Base_x_monotone_curve_2& c) { return X_monotone_curve_2(c, h); },
        [](const Base_point_2& p) { return Point_2(p); });
  }
};

}  // namespace Ruvex

#endif
