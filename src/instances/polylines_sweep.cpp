// The polyline family's range insertion, compiled once for every program that uses them.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_SWEEP_INSTANCES()
}  // namespace Ruvex
