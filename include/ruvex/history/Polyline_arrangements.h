// The polyline family's arrangements under one name each, compiled once in the library (src/instances).
#ifndef RUVEX_HISTORY_POLYLINE_ARRANGEMENTS_H
#define RUVEX_HISTORY_POLYLINE_ARRANGEMENTS_H

#include <ruvex/history/Arr_instances.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

namespace Ruvex {

typedef Arr_polyline_traits_2<Arr_segment_traits_2> Polyline_traits_2;
typedef Arr_consolidated_curve_data_traits_2<Polyline_traits_2> Polyline_data_traits_2;
typedef Arrangement_2<Polyline_data_traits_2> Polyline_data_arrangement_2;  // the base of the one with history
typedef Arrangement_with_history_2<Polyline_traits_2> Polyline_arrangement_with_history_2;

#define RUVEX_POLYLINE_INSTANCES(EXTERN) \
  EXTERN template class Arr_polyline_traits_2<Arr_segment_traits_2>; \
  RUVEX_ARRANGEMENT_INSTANCES(EXTERN, Polyline_data_traits_2, Polyline_data_arrangement_2) \
  RUVEX_HISTORY_INSTANCES(EXTERN, Polyline_traits_2)
#define RUVEX_POLYLINE_LOCATOR_INSTANCES(EXTERN) RUVEX_LOCATOR_INSTANCES(EXTERN, Polyline_data_arrangement_2)
#define RUVEX_POLYLINE_SWEEP_INSTANCES(EXTERN) RUVEX_SWEEP_INSTANCES(EXTERN, Polyline_data_arrangement_2)
#define RUVEX_POLYLINE_INSERTION_INSTANCES(EXTERN) RUVEX_INSERTION_INSTANCES(EXTERN, Polyline_data_arrangement_2)

RUVEX_POLYLINE_INSTANCES(extern)
RUVEX_POLYLINE_LOCATOR_INSTANCES(extern)
RUVEX_POLYLINE_SWEEP_INSTANCES(extern)
RUVEX_POLYLINE_INSERTION_INSTANCES(extern)

}  // namespace Ruvex

#endif
