// The demo's tabs, compiled once in Demo_instances_tabs.cpp; their arrangements are in Demo_arrangements.h.
#ifndef RUVEX_DEMO_DEMO_INSTANCES_H
#define RUVEX_DEMO_DEMO_INSTANCES_H

#include "Demo_arrangements.h"
#include "Qt_widget_demo_tab.h"

#include <type_traits>

namespace Ruvex {

// Ties the tabs to the shared arrangements and declares the tab classes extern. Were a tab's
// Arrangement another type, the extern declarations would not cover it, so the build stops here
// instead.
static_assert(std::is_same<Segment_tab_traits::Arrangement, Demo_segment_arrangement>::value, "one segment arrangement");
static_assert(std::is_same<Polyline_tab_traits::Arrangement, Demo_polyline_arrangement>::value, "one polyline arrangement");
static_assert(std::is_same<Conic_tab_traits::Arrangement, Demo_conic_arrangement>::value, "one conic arrangement");

// EXTERN is extern in this header and empty where the tab is defined.
#define RUVEX_DEMO_TAB_INSTANCES(EXTERN, TAB) EXTERN template class Qt_widget_demo_tab<TAB>;

RUVEX_DEMO_TAB_INSTANCES(extern, Segment_tab_traits)
RUVEX_DEMO_TAB_INSTANCES(extern, Polyline_tab_traits)
RUVEX_DEMO_TAB_INSTANCES(extern, Conic_tab_traits)

}  // namespace Ruvex

#endif
