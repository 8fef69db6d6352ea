// The conic family's overlay sweep: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_OVERLAY_INSTANCES()
}  // namespace Ruvex
