// The polyline family's range insertion: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_SWEEP_INSTANCES()
}  // namespace Ruvex
