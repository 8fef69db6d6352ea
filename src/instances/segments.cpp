// The segment family's arrangements and arrangement with history, compiled once for every program that uses them.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_INSTANCES()
}  // namespace Ruvex
