// Small helpers for arrangement tests over integer segments.
#ifndef RUVEX_TESTS_ARRANGEMENT_SEG_HELPERS_H
#define RUVEX_TESTS_ARRANGEMENT_SEG_HELPERS_H

#include <arrangement/Arrangement_2.h>
#include <kernel/Arr_segment_traits_2.h>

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

// The vertex at p, or a null handle.
inline Vh vertex_at(Arr& arr, const Point& p) {
  for (auto it = arr.vertices_begin(); it != arr.vertices_end(); ++it)
    if (it->point() == p) return it;
  return Vh();
}

// The halfedge from p to q, or a null handle.
inline Hh halfedge_between(Arr& arr, const Point& p, const Point& q) {
  for (auto it = arr.halfedges_begin(); it != arr.halfedges_end(); ++it)
    if (it->source()->point() == p && it->target()->point() == q) return it;
  return Hh();
}

}  // namespace seg

#endif
