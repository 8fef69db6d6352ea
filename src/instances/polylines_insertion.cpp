// The polyline family's curve-by-curve insertion, compiled once for every program that uses them.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_INSERTION_INSTANCES()
}  // namespace Ruvex
