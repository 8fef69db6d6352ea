// Large regions on Linux: an anonymous mapping cut to whole, aligned 2 MB, with huge pages asked for.
#include <ruvex/numbers/detail/Large_regions.h>

#include <cstdint>
#include <mutex>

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
namespace {
// Single regions given back wait here for the next one asked for: the kernel clears a fresh page at
// its first touch, and a sweep that takes a region just after its set-up dropped its sort's scratch
// would pay that again. Kept regions are marked free, so the kernel may still take their pages when
// memory runs short (a later touch then gets cleared pages).
struct Kept_regions {
  std::mutex lock;
  Spare_blocks<void, 16> regions;
};
Kept_regions& kept() {
  static Kept_regions* k = new Kept_regions;  // never destroyed: regions may come back at exit
  return *k;
}
bool keep(void* region) {
  Kept_regions& k = kept();
  std::lock_guard<std::mutex> g(k.lock);
  if (!k.regions.keep(region)) return false;
#ifdef MADV_FREE
  madvise(region, large_region_bytes, MADV_FREE);  // under the lock: no one takes it before
#endif
  return true;
}
void* take_kept() {
  Kept_regions& k = kept();
  std::lock_guard<std::mutex> g(k.lock);
  return k.regions.take();
}
}  // namespace

void* map_large(std::size_t bytes) {
  const std::size_t size = whole_regions(bytes);
  if (size < bytes) return nullptr;  // wrapped
  if (size == large_region_bytes)
    if (void* r = take_kept()) return r;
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

void unmap_large(void* region, std::size_t bytes) {
  char* const r = static_cast<char*>(region);
  const std::size_t size = whole_regions(bytes);
  std::size_t kept_bytes = 0;
  while (kept_bytes < size && keep(r + kept_bytes)) kept_bytes += large_region_bytes;
  if (kept_bytes < size) munmap(r + kept_bytes, size - kept_bytes);
}
#else
void* map_large(std::size_t) { return nullptr; }
void unmap_large(void*, std::size_t) {}
#endif

}  // namespace detail
}  // namespace Ruvex
