// The segment family's range insertion: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_SWEEP_INSTANCES()
}  // namespace Ruvex
