// Memory regions of 2 MB and their multiples, mapped on their own and marked for huge pages where the
// system has them.
#ifndef RUVEX_NUMBERS_DETAIL_LARGE_REGIONS_H
#define RUVEX_NUMBERS_DETAIL_LARGE_REGIONS_H

#include <ruvex/numbers/detail/Block_pool.h>

#include <cstddef>
#include <new>

namespace Ruvex {
namespace detail {

constexpr std::size_t large_region_bytes = std::size_t(1) << 21;
#if defined(__linux__)
constexpr bool large_regions_mapped = !pools_watched;
#else
constexpr bool large_regions_mapped = false;
#endif

// A region of bytes rounded up to whole 2 MB, aligned to 2 MB, or null where the system gives none
// (the caller then takes the heap's memory instead). unmap_large takes the same bytes; a few single
// regions given back are kept, marked free, and handed out again (their bytes are then not cleared).
void* map_large(std::size_t bytes);
void unmap_large(void* region, std::size_t bytes);
inline void* map_large_region() { return map_large(large_region_bytes); }
inline void unmap_large_region(void* region) { unmap_large(region, large_region_bytes); }

// A standard allocator for the big arrays that a sweep fills once and drops (sort keys, the curves
// handed to it): an array of 2 MB or more takes regions of its own, so that its first touch costs a
// page fault per 2 MB, not per 4 KB. Smaller arrays take the global operator new, and so do all of
// them where the pools are watched (the sanitizers must see each block) or the system has no such
// regions.
template <class T>
struct Large_array_allocator {
  typedef T value_type;
  Large_array_allocator() noexcept = default;
  template <class U>
  Large_array_allocator(const Large_array_allocator<U>&) noexcept {}
  static bool mapped(std::size_t n) { return large_regions_mapped && n * sizeof(T) >= large_region_bytes; }
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (mapped(n)) {
      // Where the system maps nothing, the heap would not serve the bytes either.
      if (void* p = map_large(n * sizeof(T))) return static_cast<T*>(p);
      throw std::bad_alloc();
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (mapped(n))
      unmap_large(p, n * sizeof(T));
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const Large_array_allocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const Large_array_allocator<U>&) const noexcept { return false; }
};

}  // namespace detail
}  // namespace Ruvex

#endif
