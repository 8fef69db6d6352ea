// Small helpers for tests of the segment arrangement with history: points, segments, pieces naming curve records.
#ifndef RUVEX_TESTS_ARRANGEMENT_HISTORY_HELPERS_H
#define RUVEX_TESTS_ARRANGEMENT_HISTORY_HELPERS_H

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <vector>

namespace hist {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
typedef Arr::Curve_2 Segment;
typedef Arr::X_monotone_curve_2 Data_segment;
typedef Arr::Point_2 Point;
typedef Arr::Halfedge_handle Hh;
typedef Arr::Curve_handle Ch;

inline Point P(long x, long y) { return Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }
inline Segment S(long x1, long y1, long x2, long y2) { return Segment(P(x1, y1), P(x2, y2)); }

// An x-monotone piece whose list names the given records, in order.
inline Data_segment piece(const Segment& s, std::vector<Ch> origins) {
  Data_segment d(s);
  for (Ch c : origins) d.data().insert_unique(static_cast<Segment*>(c.ptr()));
  return d;
}

}  // namespace hist

#endif
