// The polyline family's curve-by-curve insertion: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_INSERTION_INSTANCES()
}  // namespace Ruvex
