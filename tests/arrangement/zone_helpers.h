// Arrangements over the consolidated segment traits, with input curves kept alive for their data pointers.
#ifndef RUVEX_TESTS_ARRANGEMENT_ZONE_HELPERS_H
#define RUVEX_TESTS_ARRANGEMENT_ZONE_HELPERS_H

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <deque>

#include <support/seg_helpers.h>

namespace zone {

typedef Ruvex::Arr_segment_traits_2 Seg_traits;
typedef Ruvex::Arr_consolidated_curve_data_traits_2<Seg_traits> Traits;
typedef Ruvex::Arrangement_2<Traits> Arr;
typedef Traits::Point_2 Point;
typedef Ruvex::Arr_segment_2 Segment;
typedef Arr::Vertex_handle Vh;
typedef Arr::Halfedge_handle Hh;
typedef Arr::Face_handle Fh;

inline Point P(long x, long y) { return Point(Ruvex::Gmpq(x), Ruvex::Gmpq(y)); }

// Owns the input segments so that every edge's list can point at them.
template <class Arrangement = Arr>
struct Inserter {
  Arrangement arr;
  std::deque<Segment> inputs;
  const Segment* add(long x1, long y1, long x2, long y2) {
    inputs.emplace_back(P(x1, y1), P(x2, y2));
    Segment* s = &inputs.back();
    Ruvex::insert_curve(arr, typename Arrangement::Traits_2::Curve_2(*s, s));
    return s;
  }
};

using seg::halfedge_between;
using seg::vertex_at;

}  // namespace zone

#endif
