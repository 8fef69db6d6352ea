// Segment arrangements whose faces carry a tag, compiled once in the test kit (tagged_*.cpp) for the overlay tests.
#ifndef RUVEX_TESTS_SUPPORT_TAGGED_ARRANGEMENTS_H
#define RUVEX_TESTS_SUPPORT_TAGGED_ARRANGEMENTS_H

#include <ruvex/history/Segment_arrangements.h>

namespace Ruvex {
namespace test {

// Face data that an overlay functor writes.
class Tagged_face : public Arr_face_base {
public:
  // Stays -1 until something writes it, so a face no functor reached differs from one tagged 0 or
  // above.
  int tag = -1;
};
typedef Dcel<Arr_segment_traits_2, Tagged_face> Tagged_plain_dcel;
typedef Dcel<Segment_data_traits_2, Tagged_face> Tagged_history_dcel;
typedef Arrangement_2<Arr_segment_traits_2, Tagged_plain_dcel> Tagged_plain;
typedef Arrangement_with_history_2<Arr_segment_traits_2, Tagged_history_dcel> Tagged_history;
// The sweep, overlay and locator lists below are instantiated on this base, not on Tagged_history
// itself.
typedef Tagged_history::Base_arrangement_2 Tagged_history_base;

}  // namespace test

// Passing `extern` turns each line into an instantiation declaration; passing nothing turns it
// into the definition. Expand it inside namespace Ruvex, because the names are relative to it, and
// expand the empty form in a single source file.
#define RUVEX_TAGGED_INSTANCES(EXTERN) \
  EXTERN template class Arrangement_2<Arr_segment_traits_2, test::Tagged_plain_dcel>; \
  EXTERN template class Arrangement_2<Segment_data_traits_2, test::Tagged_history_dcel>; \
  EXTERN template class Arrangement_with_history_2<Arr_segment_traits_2, test::Tagged_history_dcel>;
#define RUVEX_TAGGED_SWEEP_INSTANCES(EXTERN) \
  RUVEX_SWEEP_INSTANCES(EXTERN, test::Tagged_plain) \
  RUVEX_SWEEP_INSTANCES(EXTERN, test::Tagged_history_base)
#define RUVEX_TAGGED_OVERLAY_INSTANCES(EXTERN) \
  RUVEX_OVERLAY_INSTANCES(EXTERN, test::Tagged_plain) \
  RUVEX_OVERLAY_INSTANCES(EXTERN, test::Tagged_history_base)
#define RUVEX_TAGGED_LOCATOR_INSTANCES(EXTERN) \
  RUVEX_LOCATOR_INSTANCES(EXTERN, test::Tagged_plain) \
  RUVEX_LOCATOR_INSTANCES(EXTERN, test::Tagged_history_base)

// Including files thus skip implicit instantiation and link to the definitions, so a list needs
// its empty expansion somewhere.
RUVEX_TAGGED_INSTANCES(extern)
RUVEX_TAGGED_SWEEP_INSTANCES(extern)
RUVEX_TAGGED_OVERLAY_INSTANCES(extern)
RUVEX_TAGGED_LOCATOR_INSTANCES(extern)

}  // namespace Ruvex

#endif
