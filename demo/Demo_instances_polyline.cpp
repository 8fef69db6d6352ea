// The polyline tab and its arrangement: compiled here once, for the window and the tests.
#include "Demo_instances.h"

namespace Ruvex {
RUVEX_DEMO_INSTANCES(, Polyline_tab_traits, Demo_polyline_base_arrangement)
template class Arr_landmarks_point_location<Demo_polyline_base_arrangement>;
}  // namespace Ruvex
