// The demo's arrangements, their strategies and sweeps, and its tabs: compiled once, in Demo_instances_*.cpp.
#ifndef RUVEX_DEMO_DEMO_INSTANCES_H
#define RUVEX_DEMO_DEMO_INSTANCES_H

#include "Qt_widget_demo_tab.h"

#include <ruvex/history/Arr_instances.h>

namespace Ruvex {

typedef Segment_tab_traits::Arrangement::Base_arrangement_2 Demo_segment_base_arrangement;
typedef Polyline_tab_traits::Arrangement::Base_arrangement_2 Demo_polyline_base_arrangement;
typedef Conic_tab_traits::Arrangement::Base_arrangement_2 Demo_conic_base_arrangement;

// A tab of the family whose tab traits are TAB and whose arrangement's base is BASE.
#define RUVEX_DEMO_INSTANCES(EXTERN, TAB, BASE) \
  EXTERN template class Arrangement_2<BASE::Traits_2, BASE::Dcel>; \
  EXTERN template class Arrangement_with_history_2<TAB::Traits, BASE::Dcel>; \
  RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, BASE) \
  RUVEX_SWEEP_INSTANCES(EXTERN, BASE) \
  RUVEX_OVERLAY_INSTANCES(EXTERN, BASE) \
  RUVEX_INSERTION_INSTANCES(EXTERN, BASE, BASE) \
  EXTERN template class Qt_widget_demo_tab<TAB>;

RUVEX_DEMO_INSTANCES(extern, Segment_tab_traits, Demo_segment_base_arrangement)
extern template class Arr_landmarks_point_location<Demo_segment_base_arrangement>;
RUVEX_DEMO_INSTANCES(extern, Polyline_tab_traits, Demo_polyline_base_arrangement)
extern template class Arr_landmarks_point_location<Demo_polyline_base_arrangement>;
RUVEX_DEMO_INSTANCES(extern, Conic_tab_traits, Demo_conic_base_arrangement)

}  // namespace Ruvex

#endif
