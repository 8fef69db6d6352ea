// The demo's conic arrangement and arrangement with history: compiled here once, for the window and the tests.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_ARRANGEMENT_INSTANCES(, Arr_conic_traits_2, Demo_conic_base_arrangement)
}  // namespace Ruvex
