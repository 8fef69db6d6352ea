// The polyline family's arrangements under one name each, compiled once in the library (src/instances).
#ifndef RUVEX_HISTORY_POLYLINE_ARRANGEMENTS_H
#define RUVEX_HISTORY_POLYLINE_ARRANGEMENTS_H

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/history/Arr_instances.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/sweep_line/Overlay_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

namespace Ruvex {

// Fixes the polyline family to one concrete set of types over the segment traits and declares
// their template instances extern. The typedefs build on one another: plain polyline traits, the
// same traits with curve data added, then the arrangements over them. Each macro takes the word to
// put before "template", so one list can serve both declarations and definitions. The expansions
// at the end come last because they need the typedefs and macros above.
typedef Arr_polyline_traits_2<Arr_segment_traits_2> Polyline_traits_2;
// Data defaults to a pointer to the polyline traits' Curve_2, so an x-monotone piece carries a
// duplicate-free list of pointers to input polylines. The list does not own them.
typedef Arr_consolidated_curve_data_traits_2<Polyline_traits_2> Polyline_data_traits_2;
typedef Arrangement_2<Polyline_data_traits_2> Polyline_data_arrangement_2;  // the base of the one with history
typedef Arrangement_with_history_2<Polyline_traits_2> Polyline_arrangement_with_history_2;

// With extern as the argument, the class line declares an instantiation made elsewhere; with an
// empty argument the same line defines it.
#define RUVEX_POLYLINE_INSTANCES(EXTERN) \
  EXTERN template class Arr_polyline_traits_2<Arr_segment_traits_2>; \
  RUVEX_ARRANGEMENT_INSTANCES(EXTERN, Polyline_data_traits_2, Polyline_data_arrangement_2) \
  RUVEX_HISTORY_INSTANCES(EXTERN, Polyline_traits_2)
#define RUVEX_POLYLINE_LOCATOR_INSTANCES(EXTERN) RUVEX_LOCATOR_INSTANCES(EXTERN, Polyline_data_arrangement_2)
#define RUVEX_POLYLINE_SWEEP_INSTANCES(EXTERN) RUVEX_SWEEP_INSTANCES(EXTERN, Polyline_data_arrangement_2)
#define RUVEX_POLYLINE_OVERLAY_INSTANCES(EXTERN) RUVEX_OVERLAY_INSTANCES(EXTERN, Polyline_data_arrangement_2)
#define RUVEX_POLYLINE_INSERTION_INSTANCES(EXTERN) \
  RUVEX_INSERTION_INSTANCES(EXTERN, Polyline_data_arrangement_2, Polyline_data_arrangement_2) \
  RUVEX_KEPT_GRID_INSERTION_INSTANCES(EXTERN, Polyline_data_arrangement_2)
// The strategies on the arrangement with history, and insertion into its base located by them.
#define RUVEX_POLYLINE_HISTORY_LOCATOR_INSTANCES(EXTERN) \
  RUVEX_LOCATOR_INSTANCES(EXTERN, Polyline_arrangement_with_history_2) \
  RUVEX_INSERTION_INSTANCES(EXTERN, Polyline_data_arrangement_2, Polyline_arrangement_with_history_2)

// Expanded inside the namespace, since the names in the macros are unqualified.
RUVEX_POLYLINE_INSTANCES(extern)
RUVEX_POLYLINE_LOCATOR_INSTANCES(extern)
RUVEX_POLYLINE_SWEEP_INSTANCES(extern)
RUVEX_POLYLINE_OVERLAY_INSTANCES(extern)
RUVEX_POLYLINE_INSERTION_INSTANCES(extern)
RUVEX_POLYLINE_HISTORY_LOCATOR_INSTANCES(extern)

}  // namespace Ruvex

#endif
