// The segment family's range insertion, compiled once for every program that uses them.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_SWEEP_INSTANCES()
}  // namespace Ruvex
