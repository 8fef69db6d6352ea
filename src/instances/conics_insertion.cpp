// The conic family's curve-by-curve insertion: compiled here once, for every program.
#include <ruvex/conic/Conic_arrangements.h>

namespace Ruvex {
RUVEX_CONIC_INSERTION_INSTANCES()
}  // namespace Ruvex
