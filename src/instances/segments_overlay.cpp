// The segment family's overlay sweep: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_OVERLAY_INSTANCES()
}  // namespace Ruvex
