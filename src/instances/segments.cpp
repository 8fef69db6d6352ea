// The segment family's arrangements and arrangement with history: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_INSTANCES()
}  // namespace Ruvex
