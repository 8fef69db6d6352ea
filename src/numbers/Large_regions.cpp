// Large regions on Linux: an anonymous mapping cut to an aligned 2 MB, with huge pages asked for.
#include <ruvex/numbers/detail/Large_regions.h>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Ruvex {
namespace detail {

#if defined(__linux__)
void* map_large_region() {
  const std::size_t span = 2 * large_region_bytes;
  void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t a = (lo + large_region_bytes - 1) & ~std::uintptr_t(large_region_bytes - 1);
  if (a > lo) munmap(m, a - lo);
  if (lo + span > a + large_region_bytes)
    munmap(reinterpret_cast<void*>(a + large_region_bytes), lo + span - a - large_region_bytes);
  // Only a hint: where it is refused the region keeps small pages.
  madvise(reinterpret_cast<void*>(a), large_region_bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(a);
}

void unmap_large_region(void* region) { munmap(region, large_region_bytes); }
#else
void* map_large_region() { return nullptr; }
void unmap_large_region(void*) {}
#endif

}  // namespace detail
}  // namespace Ruvex
