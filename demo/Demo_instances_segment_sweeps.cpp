// The range insertion and overlay sweeps of the demo's segment arrangement: compiled here once.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_SWEEP_INSTANCES(, Demo_segment_base_arrangement)
}  // namespace Ruvex
