// The segment tab and its arrangement: compiled here once, for the window and the tests.
#include "Demo_instances.h"

namespace Ruvex {
RUVEX_DEMO_INSTANCES(, Segment_tab_traits, Demo_segment_base_arrangement)
template class Arr_landmarks_point_location<Demo_segment_base_arrangement>;
}  // namespace Ruvex
