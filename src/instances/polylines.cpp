// The polyline family's arrangements and arrangement with history, compiled once for every program that uses them.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_INSTANCES()
}  // namespace Ruvex
