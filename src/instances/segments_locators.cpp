// The segment family's point-location strategies, compiled once for every program that uses them.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_LOCATOR_INSTANCES()
}  // namespace Ruvex
