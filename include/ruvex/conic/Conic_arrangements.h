// The conic family's arrangements under one name each, compiled once in the library (src/instances).
#ifndef RUVEX_CONIC_CONIC_ARRANGEMENTS_H
#define RUVEX_CONIC_CONIC_ARRANGEMENTS_H

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/history/Arr_instances.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/sweep_line/Overlay_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

namespace Ruvex {

// Names the conic arrangement types and lists the template instances that go with them, grouped
// into macros. Each macro takes the storage keyword as its parameter: given extern, its entries
// declare instances that are defined elsewhere, and given an empty argument the same entries
// become the definitions. One list thus serves both uses, and the two cannot drift apart.
typedef Arr_consolidated_curve_data_traits_2<Arr_conic_traits_2> Conic_data_traits_2;
typedef Arrangement_2<Conic_data_traits_2> Conic_data_arrangement_2;  // the base of the one with history
typedef Arrangement_with_history_2<Arr_conic_traits_2> Conic_arrangement_with_history_2;

// The history list takes the plain conic traits, as the history typedef above does, while the
// arrangement list takes the traits wrapped with curve data.
#define RUVEX_CONIC_INSTANCES(EXTERN) \
  EXTERN template class Arr_conic_traits_2_base<>; \
  EXTERN template class _Conic_arc_2<Rational_kernel, Algebraic_kernel, CORE_algebraic_number_traits>; \
  EXTERN template class _Conic_x_monotone_arc_2<Arr_conic_traits_2::Curve_2>; \
  RUVEX_ARRANGEMENT_INSTANCES(EXTERN, Conic_data_traits_2, Conic_data_arrangement_2) \
  RUVEX_HISTORY_INSTANCES(EXTERN, Arr_conic_traits_2)
// Each group from here on is a macro of its own, so one source can define it apart from the
// others.
#define RUVEX_CONIC_LOCATOR_INSTANCES(EXTERN) RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, Conic_data_arrangement_2)
#define RUVEX_CONIC_SWEEP_INSTANCES(EXTERN) RUVEX_SWEEP_INSTANCES(EXTERN, Conic_data_arrangement_2)
#define RUVEX_CONIC_OVERLAY_INSTANCES(EXTERN) RUVEX_OVERLAY_INSTANCES(EXTERN, Conic_data_arrangement_2)
// The base arrangement fills both places here; the history list below pairs it with the
// arrangement with history instead.
#define RUVEX_CONIC_INSERTION_INSTANCES(EXTERN) \
  RUVEX_INSERTION_INSTANCES(EXTERN, Conic_data_arrangement_2, Conic_data_arrangement_2)
// The strategies on the arrangement with history, and insertion into its base located by them.
#define RUVEX_CONIC_HISTORY_LOCATOR_INSTANCES(EXTERN) \
  RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, Conic_arrangement_with_history_2) \
  RUVEX_CURVE_INSERTION_INSTANCES(EXTERN, Conic_data_arrangement_2, Conic_arrangement_with_history_2)

// These stay inside the namespace, after the typedefs, because the lists use unqualified names.
RUVEX_CONIC_INSTANCES(extern)
RUVEX_CONIC_LOCATOR_INSTANCES(extern)
RUVEX_CONIC_SWEEP_INSTANCES(extern)
RUVEX_CONIC_OVERLAY_INSTANCES(extern)
RUVEX_CONIC_INSERTION_INSTANCES(extern)
RUVEX_CONIC_HISTORY_LOCATOR_INSTANCES(extern)

}  // namespace Ruvex

#endif
