// The strategies on the demo's conic arrangement and insertion located by them: compiled here once.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_LOCATOR_INSTANCES(, Demo_conic_base_arrangement)
}  // namespace Ruvex
