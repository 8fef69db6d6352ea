// The tagged-face segment arrangements' point-location strategies, compiled once for the tests.
#include "tagged_arrangements.h"

namespace Ruvex {
RUVEX_TAGGED_LOCATOR_INSTANCES()
}  // namespace Ruvex
