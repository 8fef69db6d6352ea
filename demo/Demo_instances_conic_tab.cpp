// The demo's conic tab: compiled here once, for the window and the tests.
#include "Demo_instances.h"

namespace Ruvex {
RUVEX_DEMO_TAB_INSTANCES(, Conic_tab_traits)
}  // namespace Ruvex
