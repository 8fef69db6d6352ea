// The one definition of the program-wide conic id counter.
#include <ruvex/conic/detail/Conic_id_counter.h>

namespace Ruvex {
namespace detail {

unsigned conic_id_counter = 0;

}  // namespace detail
}  // namespace Ruvex
