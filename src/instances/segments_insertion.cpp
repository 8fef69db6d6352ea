// The segment family's curve-by-curve insertion: compiled here once, for every program.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_INSERTION_INSTANCES()
}  // namespace Ruvex
