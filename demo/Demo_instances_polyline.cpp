// The demo's polyline arrangement and arrangement with history: compiled here once, for the window and the tests.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_ARRANGEMENT_INSTANCES(, Polyline_traits_2, Demo_polyline_base_arrangement)
}  // namespace Ruvex
