// The tagged-face segment arrangements' range insertion, compiled once for the tests.
#include "tagged_arrangements.h"

namespace Ruvex {
RUVEX_TAGGED_SWEEP_INSTANCES()
}  // namespace Ruvex
