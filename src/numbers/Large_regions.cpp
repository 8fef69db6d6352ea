// Large regions on Linux: an anonymous mapping cut to whole, aligned 2 MB, with huge pages asked for.
#include <ruvex/numbers/detail/Large_regions.h>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Ruvex {
namespace detail {

namespace {
std::size_t whole_regions(std::size_t bytes) {
  return (bytes + large_region_bytes - 1) & ~(large_region_bytes - 1);
}
}  // namespace

#if defined(__linux__)
void* map_large(std::size_t bytes) {
  const std::size_t size = whole_regions(bytes);
  if (size < bytes) return nullptr;  // wrapped
  const std::size_t span = size + large_region_bytes;
  void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t a = (lo + large_region_bytes - 1) & ~std::uintptr_t(large_region_bytes - 1);
  if (a > lo) munmap(m, a - lo);
  if (lo + span > a + size) munmap(reinterpret_cast<void*>(a + size), lo + span - a - size);
  // Only a hint: where it is refused the region keeps small pages.
  madvise(reinterpret_cast<void*>(a), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(a);
}

void unmap_large(void* region, std::size_t bytes) { munmap(region, whole_regions(bytes)); }
#else
void* map_large(std::size_t) { return nullptr; }
void unmap_large(void*, std::size_t) {}
#endif

}  // namespace detail
}  // namespace Ruvex
