// Small helpers for arrangement tests over integer segments.
#ifndef RUVEX_TESTS_ARRANGEMENT_SEG_HELPERS_H
#define RUVEX_TESTS_ARRANGEMENT_SEG_HELPERS_H

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/history/Segment_arrangements.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

namespace seg {

typedef Ruvex::Arr_segment_traits_2 Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Traits::X_monotone_curve_2 Segment;
typedef Arr::Vertex_handle Vh;
typedef Arr::Halfedge_handle Hh;
typedef Arr::Face_handle Fh;

inline Point P(long x, long y) { return Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }
inline Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

// The vertex at p, or a null handle; for any arrangement over segment points.
template <class Arrangement>
typename Arrangement::Vertex_handle vertex_at(Arrangement& arr, const Point& p) {
  for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it)
    if (it->point() == p) return it;
  return typename Arrangement::Vertex_handle();
}

// The halfedge from p to q, or a null handle.
template <class Arrangement>
typename Arrangement::Halfedge_handle halfedge_between(Arrangement& arr, const Point& p, const Point& q) {
  for (auto it = arr.halfedges_begin(); it != arr.halfedges_end(); ++it)
    if (it->source()->point() == p && it->target()->point() == q) return it;
  return typename Arrangement::Halfedge_handle();
}

}  // namespace seg

#endif
