// Overlay_meta_traits: points and curves of the overlay sweep carry the red and blue input features they lie on.
#ifndef RUVEX_SWEEP_LINE_DETAIL_OVERLAY_META_TRAITS_H
#define RUVEX_SWEEP_LINE_DETAIL_OVERLAY_META_TRAITS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/sweep_line/detail/Sweep_meta_traits.h>

#include <iterator>
#include <utility>
#include <vector>

namespace Ruvex {
namespace detail {

// A point followed by the red and blue vertex or halfedge it lies on (empty Objects when none).
template <class Base_point_2>
class Overlay_point : public Carrying<Base_point_2> {
public:
  Overlay_point() {}
  // Implicit, so a bare base point converts with red and blue left empty; compare_xy then has no
  // vertex to go by and compares coordinates.
  Overlay_point(const Base_point_2& p) : Carrying<Base_point_2>(p) {}
  Overlay_point(const Base_point_2& p, const Object& r, const Object& b) : Carrying<Base_point_2>(p), red(r), blue(b) {}
  Object red, blue;
};

// A data curve followed by the right-to-left halfedges of the red and blue edges it runs along.
template <class Base_x_monotone_curve_2, class Halfedge_const_handle>
class Overlay_curve : public Carrying<Base_x_monotone_curve_2> {
public:
  Overlay_curve() {}
  Overlay_curve(const Base_x_monotone_curve_2& c) : Carrying<Base_x_monotone_curve_2>(c) {}
  Overlay_curve(const Base_x_monotone_curve_2& c, Halfedge_const_handle r, Halfedge_const_handle b)
      : Carrying<Base_x_monotone_curve_2>(c), red(r), blue(b) {}
  // Replaces the geometry but keeps both halfedges, so a piece of this curve still names the input
  // edges it runs along and has the same colour.
  Overlay_curve carrying(const Base_x_monotone_curve_2& c) const { return Overlay_curve(c, red, blue); }
  // 0 red only, 1 blue only, 2 both or neither.
  int color() const {
    // A default-constructed handle means that the curve runs along no edge of that colour.
    const bool r = red != Halfedge_const_handle(), b = blue != Halfedge_const_handle();
    return r && !b ? 0 : (b && !r ? 1 : 2);
  }
  Halfedge_const_handle red, blue;
};

template <class Base_traits, class Input_arrangement>
using Overlay_sweep_meta_traits =
    Sweep_meta_traits<Base_traits, Overlay_point<typename Base_traits::Point_2>,
                      Overlay_curve<typename Base_traits::X_monotone_curve_2,
                                    typename Input_arrangement::Halfedge_const_handle>>;

}  // namespace detail

// A curve starts from curve_of with one colour. Where a red and a blue curve overlap, intersect
// makes a curve that carries both halfedges, and the end vertices of a curve are read back from
// its halfedges rather than stored with it.
template <class Base_traits_, class Input_arrangement_>
class Overlay_meta_traits : public detail::Overlay_sweep_meta_traits<Base_traits_, Input_arrangement_> {
  typedef detail::Overlay_sweep_meta_traits<Base_traits_, Input_arrangement_> Meta;

public:
  typedef typename Meta::Base_point_2 Base_point_2;
  typedef typename Meta::Base_x_monotone_curve_2 Base_x_monotone_curve_2;
  typedef typename Input_arrangement_::Vertex_const_handle Vertex_const_handle;
  typedef typename Input_arrangement_::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Meta::Point_2 My_Point_2;
  typedef typename Meta::X_monotone_curve_2 My_X_monotone_curve_2;
  typedef typename Meta::Point_2 Point_2;
  typedef typename Meta::X_monotone_curve_2 X_monotone_curve_2;

  explicit Overlay_meta_traits(const Base_traits_* b) : Meta(b) {}

  // The sweep curve of an input edge: its right-to-left halfedge in the slot of its colour.
  static X_monotone_curve_2 curve_of(Halfedge_const_handle h, bool is_red) {
    // When direction() is true the twin is taken, so both halfedges of an edge yield the same
    // sweep curve. end_vertex relies on this orientation.
    const Halfedge_const_handle r = h->direction() ? Halfedge_const_handle(h->twin()) : h;
    return is_red ? X_monotone_curve_2(r->curve(), r, Halfedge_const_handle())
                  : X_monotone_curve_2(r->curve(), Halfedge_const_handle(), r);
  }

  // Two points on the same red vertex, or on the same blue one, are equal without any geometry.
  // Differing handles say nothing about the order, so they go to the base traits, as do points
  // whose Objects are empty or hold a halfedge: object_cast yields null for those.
  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const {
    const Vertex_const_handle* pr = object_cast<Vertex_const_handle>(&p.red);
    const Vertex_const_handle* pb = object_cast<Vertex_const_handle>(&p.blue);
    const Vertex_const_handle* qr = object_cast<Vertex_const_handle>(&q.red);
    const Vertex_const_handle* qb = object_cast<Vertex_const_handle>(&q.blue);
    // The handle shortcut is left to pairs in which neither point has a vertex of both colours.
    if ((pr && pb) || (qr && qb)) return this->base_traits->compare_xy(p.base(), q.base());
    if (pr && qr && *pr == *qr) return EQUAL;
    if (pb && qb && *pb == *qb) return EQUAL;
    return this->base_traits->compare_xy(p.base(), q.base());
  }
  Point_2 min_vertex(const X_monotone_curve_2& cv) const {
    return Point_2(this->base_traits->min_vertex(cv.base()), end_vertex(cv.red, false), end_vertex(cv.blue, false));
  }
  Point_2 max_vertex(const X_monotone_curve_2& cv) const {
    return Point_2(this->base_traits->max_vertex(cv.base()), end_vertex(cv.red, true), end_vertex(cv.blue, true));
  }
  // Only a red curve and a blue curve are intersected; the later left end goes first.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, OutputIterator out) const {
    // Curves of one colour, or a curve of colour 2, add nothing to out. An overlap found below has
    // colour 2, so it is not intersected again.
    const int c1 = cv1.color(), c2 = cv2.color();
    if (c1 == c2 || c1 == 2 || c2 == 2) return out;
    const Base_traits_* bt = this->base_traits;
    std::vector<Object> res;
    // With left ends at x = 3 for cv1 and x = 1 for cv2 the answer is LARGER and cv1 goes first;
    // equal left ends put cv2 first.
    if (bt->compare_xy(bt->min_vertex(cv1.base()), bt->min_vertex(cv2.base())) == LARGER)
      bt->intersect(cv1.base(), cv2.base(), std::back_inserter(res));
    else
      bt->intersect(cv2.base(), cv1.base(), std::back_inserter(res));
    // The colours are now 0 and 1 in some order, so c1 alone decides: c1 = 1 takes red from cv2
    // and blue from cv1, whichever order the base call used.
    const Halfedge_const_handle red = c1 == 0 ? cv1.red : cv2.red;
    const Halfedge_const_handle blue = c1 == 1 ? cv1.blue : cv2.blue;
    // Overlaps get both halfedges as handles; crossing points get them wrapped in Objects, which
    // marks them as lying on edges and not on vertices.
    return this->carried_results(
        res, out, [&](const Base_x_monotone_curve_2& c) { return X_monotone_curve_2(c, red, blue); },
        [&](const Base_point_2& p) { return Point_2(p, make_object(red), make_object(blue)); });
  }

private:
  // h runs right to left, so its target is the left end and its twin's target the right end. A
  // missing halfedge gives an empty Object.
  static Object end_vertex(Halfedge_const_handle h, bool right) {
    if (h == Halfedge_const_handle()) return Object();
    return make_object(Vertex_const_handle(right ? h->twin()->target() : h->target()));
  }
};

}  // namespace Ruvex

#endif
