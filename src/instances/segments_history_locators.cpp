// The segment family's strategies on the arrangement with history: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_HISTORY_LOCATOR_INSTANCES()
}  // namespace Ruvex
