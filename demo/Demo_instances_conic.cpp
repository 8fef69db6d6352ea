// The conic tab and its arrangement: compiled here once, for the window and the tests.
#include "Demo_instances.h"

namespace Ruvex {
RUVEX_DEMO_INSTANCES(, Conic_tab_traits, Demo_conic_base_arrangement)
}  // namespace Ruvex
