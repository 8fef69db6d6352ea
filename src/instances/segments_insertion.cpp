// The segment family's curve-by-curve insertion, compiled once for every program that uses them.
#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
RUVEX_SEGMENT_INSERTION_INSTANCES()
}  // namespace Ruvex
