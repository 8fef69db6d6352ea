// The segment family's point-location strategies: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_LOCATOR_INSTANCES()
}  // namespace Ruvex
