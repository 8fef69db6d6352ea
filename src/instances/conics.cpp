// The conic family's arrangements and arrangement with history: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_INSTANCES()
}  // namespace Ruvex
