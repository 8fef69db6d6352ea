// The polyline family's arrangements and arrangement with history: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_INSTANCES()
}  // namespace Ruvex
