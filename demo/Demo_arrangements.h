// The demo's arrangements (faces with a colour), with their strategies and sweeps compiled once in Demo_instances_*.cpp.
#ifndef RUVEX_DEMO_DEMO_ARRANGEMENTS_H
#define RUVEX_DEMO_DEMO_ARRANGEMENTS_H

#include "Demo_types.h"

#include <ruvex/conic/Conic_arrangements.h>
#include <ruvex/history/Arr_instances.h>
#include <ruvex/history/Polyline_arrangements.h>
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {

// Names the demo's three arrangement types and declares their heavy templates once for the whole
// program. Each typedef pairs a curve traits class with a Dcel whose faces are Face_with_color, so
// every face can carry a colour. The base arrangement typedefs are what the strategies and sweeps
// are instantiated on. The macros below take the word extern here, which stops including files
// from instantiating the templates implicitly, and an empty argument in the .cpp files, which
// makes the same list a definition.
typedef Arrangement_with_history_2<Arr_segment_traits_2, Dcel<Segment_data_traits_2, Face_with_color>>
    Demo_segment_arrangement;
typedef Arrangement_with_history_2<Polyline_traits_2, Dcel<Polyline_data_traits_2, Face_with_color>>
    Demo_polyline_arrangement;
typedef Arrangement_with_history_2<Arr_conic_traits_2, Dcel<Conic_data_traits_2, Face_with_color>> Demo_conic_arrangement;
typedef Demo_segment_arrangement::Base_arrangement_2 Demo_segment_base_arrangement;
typedef Demo_polyline_arrangement::Base_arrangement_2 Demo_polyline_base_arrangement;
typedef Demo_conic_arrangement::Base_arrangement_2 Demo_conic_base_arrangement;

// The arrangement with history whose base is BASE, over the base traits B; the strategies on BASE
// and the sweeps and insertion into it.
#define RUVEX_DEMO_ARRANGEMENT_INSTANCES(EXTERN, B, BASE) \
  EXTERN template class Arrangement_2<BASE::Traits_2, BASE::Dcel>; \
  EXTERN template class Arrangement_with_history_2<B, BASE::Dcel>;
// BASE goes in twice for the insertion: the locators and the insertion that uses them must be
// instantiated for the same arrangement type.
#define RUVEX_DEMO_LOCATOR_INSTANCES(EXTERN, BASE) \
  RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, BASE) \
  RUVEX_INSERTION_INSTANCES(EXTERN, BASE, BASE)
#define RUVEX_DEMO_SWEEP_INSTANCES(EXTERN, BASE) \
  RUVEX_SWEEP_INSTANCES(EXTERN, BASE) \
  RUVEX_OVERLAY_INSTANCES(EXTERN, BASE)

// A template added to one of the macros is declared here and defined through the same macro, so
// the two lists cannot drift apart.
RUVEX_DEMO_ARRANGEMENT_INSTANCES(extern, Arr_segment_traits_2, Demo_segment_base_arrangement)
RUVEX_DEMO_LOCATOR_INSTANCES(extern, Demo_segment_base_arrangement)
extern template class Arr_landmarks_point_location<Demo_segment_base_arrangement>;
RUVEX_DEMO_SWEEP_INSTANCES(extern, Demo_segment_base_arrangement)
RUVEX_DEMO_ARRANGEMENT_INSTANCES(extern, Polyline_traits_2, Demo_polyline_base_arrangement)
RUVEX_DEMO_LOCATOR_INSTANCES(extern, Demo_polyline_base_arrangement)
extern template class Arr_landmarks_point_location<Demo_polyline_base_arrangement>;
// The landmarks strategy is listed for segments and polylines by hand, outside the locator macro,
// because the conic group below has no such line.
RUVEX_DEMO_SWEEP_INSTANCES(extern, Demo_polyline_base_arrangement)
RUVEX_DEMO_ARRANGEMENT_INSTANCES(extern, Arr_conic_traits_2, Demo_conic_base_arrangement)
RUVEX_DEMO_LOCATOR_INSTANCES(extern, Demo_conic_base_arrangement)
RUVEX_DEMO_SWEEP_INSTANCES(extern, Demo_conic_base_arrangement)

}  // namespace Ruvex

#endif
