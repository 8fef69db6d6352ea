// The conic family's strategies on the arrangement with history: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_HISTORY_LOCATOR_INSTANCES()
}  // namespace Ruvex
