// The polyline family's point-location strategies: compiled here once, for every program.
#include <ruvex/history/Polyline_arrangements.h>

namespace Ruvex {
RUVEX_POLYLINE_LOCATOR_INSTANCES()
}  // namespace Ruvex
