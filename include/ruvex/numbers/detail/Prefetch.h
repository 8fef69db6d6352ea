// Asking for memory ahead of its first read.
#ifndef RUVEX_NUMBERS_DETAIL_PREFETCH_H
#define RUVEX_NUMBERS_DETAIL_PREFETCH_H

namespace Ruvex {
namespace detail {

// The empty statement taking p counts as an effect: a function that only prefetches may otherwise
// be taken for one without effects, and its calls dropped.
inline void prefetch_address(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
  asm volatile("" : : "r"(p));
#else
  (void)p;
#endif
}
// For memory about to be written.
inline void prefetch_for_write(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
  asm volatile("" : : "r"(p));
#else
  (void)p;
#endif
}

// Asks for what x's record holds (or what destroying x writes), where x's type tells it with a
// prefetch member; nothing otherwise. Called with 0 as its second argument.
template <class T>
inline auto prefetch_record(const T& x, int) -> decltype(void(x.prefetch())) {
  x.prefetch();
}
template <class T>
inline void prefetch_record(const T&, long) {}

}  // namespace detail
}  // namespace Ruvex

#endif
