// The tagged-face segment arrangements' overlay sweep, compiled once for the tests.
#include "tagged_arrangements.h"

namespace Ruvex {
RUVEX_TAGGED_OVERLAY_INSTANCES()
}  // namespace Ruvex
