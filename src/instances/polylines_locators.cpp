// The polyline family's point-location strategies, compiled once for every program that uses them.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_LOCATOR_INSTANCES()
}  // namespace Ruvex
