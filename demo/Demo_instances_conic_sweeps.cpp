// The range insertion and overlay sweeps of the demo's conic arrangement: compiled here once.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_SWEEP_INSTANCES(, Demo_conic_base_arrangement)
}  // namespace Ruvex
