// Counts GMP's own allocations (through mp_set_memory_functions) while a counter is alive.
#ifndef RUVEX_TESTS_SUPPORT_GMP_ALLOCATION_COUNTER_H
#define RUVEX_TESTS_SUPPORT_GMP_ALLOCATION_COUNTER_H

#include <cstddef>

#include <gmp.h>

namespace Ruvex {
namespace testing {

// Allocations and reallocations since the latest counter began.
inline long gmp_allocations = 0;

namespace gmp_detail {
// The functions installed when the counter began: the counting wrappers forward to them and the
// destructor puts them back. Only one counter may be alive at a time, since a nested one would
// save counting_alloc here and make it call itself.
inline void* (*alloc_fn)(std::size_t);
inline void* (*realloc_fn)(void*, std::size_t, std::size_t);
inline void (*free_fn)(void*, std::size_t);
inline void* counting_alloc(std::size_t n) {
  ++gmp_allocations;
  return alloc_fn(n);
}
// Each call adds one, even when the block grows or shrinks in place.
inline void* counting_realloc(void* p, std::size_t old_size, std::size_t n) {
  ++gmp_allocations;
  return realloc_fn(p, old_size, n);
}
}  // namespace gmp_detail

struct Counting_gmp_allocations {
  Counting_gmp_allocations() {
    mp_get_memory_functions(&gmp_detail::alloc_fn, &gmp_detail::realloc_fn, &gmp_detail::free_fn);
    gmp_allocations = 0;
    // The saved pointers must be filled before this call, as the wrappers use them at once.
    // Freeing is passed straight through, uncounted.
    mp_set_memory_functions(&gmp_detail::counting_alloc, &gmp_detail::counting_realloc, gmp_detail::free_fn);
  }
  ~Counting_gmp_allocations() { mp_set_memory_functions(gmp_detail::alloc_fn, gmp_detail::realloc_fn, gmp_detail::free_fn); }
  Counting_gmp_allocations(const Counting_gmp_allocations&) = delete;
  Counting_gmp_allocations& operator=(const Counting_gmp_allocations&) = delete;
};

}  // namespace testing
}  // namespace Ruvex

#endif
