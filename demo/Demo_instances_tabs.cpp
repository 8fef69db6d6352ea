// The demo's segment and polyline tabs: compiled here once, for the window and the tests.
#include "Demo_instances.h"

namespace Ruvex {
RUVEX_DEMO_TAB_INSTANCES(, Segment_tab_traits)
RUVEX_DEMO_TAB_INSTANCES(, Polyline_tab_traits)
}  // namespace Ruvex
