// The conic family's point-location strategies: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_LOCATOR_INSTANCES()
}  // namespace Ruvex
