// point_in_cycle: the parity test of a point against the boundary cycle of a halfedge.
#ifndef RUVEX_ARRANGEMENT_DETAIL_POINT_IN_CYCLE_H
#define RUVEX_ARRANGEMENT_DETAIL_POINT_IN_CYCLE_H

#include <ruvex/numbers/enum.h>

#include <cstddef>

namespace Ruvex {
namespace detail {

// Walks the cycle of h0 once and counts the halfedges that pass above p: those whose ends lie on
// both sides of p in xy order and whose curve p lies below. p is inside the cycle exactly when the
// count is odd. What the boundary is, and what p on it means, is the Boundary policy's:
//   counts(h)     whether h belongs to the boundary (an antenna inside a face may not);
//   side(p, h)    p against h's curve, SMALLER below it, EQUAL on it; asked only when p lies
//                 strictly between h's ends in xy order;
//   on_vertex(h)  the answer when p is the point of h's target;
//   on_curve(h)   the answer when p lies on h's curve.
// Each vertex is compared with p once: the target of one halfedge is the source of the next.
// Halfedges read by this thread's tests of points against cycles, for tests of what an edit reads.
inline thread_local std::size_t point_in_cycle_reads = 0;

template <class Traits, class Point, class Halfedge, class Boundary>
bool point_in_cycle(const Traits& traits, const Point& p, const Halfedge* h0, Boundary& boundary) {
  Comparison_result c_src = traits.compare_xy(p, h0->source()->point());
  if (c_src == EQUAL) return boundary.on_vertex(h0->twin());
  std::size_t count = 0, read = 0;
  const Halfedge* h = h0;
  do {
    ++read;
    const Comparison_result c_tgt = traits.compare_xy(p, h->target()->point());
    if (c_tgt == EQUAL) {
      point_in_cycle_reads += read;
      return boundary.on_vertex(h);
    }
    if (c_src != c_tgt && boundary.counts(h)) {
      const Comparison_result r = boundary.side(p, h);
      if (r == SMALLER)
        ++count;
      else if (r == EQUAL) {
        point_in_cycle_reads += read;
        return boundary.on_curve(h);
      }
    }
    c_src = c_tgt;
    h = h->next();
  } while (h != h0);
  point_in_cycle_reads += read;
  return count % 2 == 1;
}

}  // namespace detail
}  // namespace Ruvex

#endif
