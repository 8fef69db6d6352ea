// The tagged-face segment arrangements' arrangements and arrangement with history, compiled once for the tests.
#include "tagged_arrangements.h"

namespace Ruvex {
RUVEX_TAGGED_INSTANCES()
}  // namespace Ruvex
