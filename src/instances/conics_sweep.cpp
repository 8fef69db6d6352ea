// The conic family's range insertion: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_SWEEP_INSTANCES()
}  // namespace Ruvex
