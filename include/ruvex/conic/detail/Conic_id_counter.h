// The program-wide conic id counter: each make_x_monotone call takes the next id (the first is 1).
#ifndef RUVEX_CONIC_DETAIL_CONIC_ID_COUNTER_H
#define RUVEX_CONIC_DETAIL_CONIC_ID_COUNTER_H

namespace Ruvex {
namespace detail {

// 0 at start, never reset; only next_conic_id writes it.
extern unsigned conic_id_counter;

inline unsigned next_conic_id() { return ++conic_id_counter; }

}  // namespace detail
}  // namespace Ruvex

#endif
