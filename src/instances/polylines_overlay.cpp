// The polyline family's overlay sweep: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_OVERLAY_INSTANCES()
}  // namespace Ruvex
