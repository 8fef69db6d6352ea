// The polyline family's strategies on the arrangement with history: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_HISTORY_LOCATOR_INSTANCES()
}  // namespace Ruvex
