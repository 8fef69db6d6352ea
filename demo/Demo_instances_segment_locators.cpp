// The strategies on the demo's segment arrangement and insertion located by them: compiled here once.
#include "Demo_arrangements.h"

namespace Ruvex {
RUVEX_DEMO_LOCATOR_INSTANCES(, Demo_segment_base_arrangement)
template class Arr_landmarks_point_location<Demo_segment_base_arrangement>;
}  // namespace Ruvex
