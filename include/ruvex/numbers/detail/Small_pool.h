// Small_pool: fixed-size blocks for the many small records of the kernel and the arrangement.
#ifndef RUVEX_NUMBERS_DETAIL_SMALL_POOL_H
#define RUVEX_NUMBERS_DETAIL_SMALL_POOL_H

#include <ruvex/numbers/detail/Block_pool.h>
#include <ruvex/numbers/detail/Large_regions.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace Ruvex {
namespace detail {

// Blocks of up to max_size bytes in steps of 8, carved from large slabs: no per-block
// header and no rounding to 16 bytes, which for records of 8 to 72 bytes is a quarter
// to a half of what malloc takes. Each size has its own slabs, so a block is aligned as
// far as its size allows (to 16 when the size is a multiple of 16), which is what any
// type of that size needs. Each thread keeps its own free lists (no lock; a block freed
// by another thread joins that thread's lists). Slabs are never returned: they stay
// chained from one global pointer, so a freed block is always reusable. Past a thread's
// first slabs, its slabs are cut from 2 MB regions that ask for huge pages: a big
// arrangement then takes its records' pages a region at a time, where each slab took
// sixteen page faults. Larger sizes,
// and every size in an address-sanitized build (which must see each block), go to the
// global operator new.
class Small_pool {
public:
  static constexpr std::size_t max_size = 128;
  static constexpr std::size_t granule = 8;

  static void* allocate(std::size_t n) {
    if (pools_watched || n > max_size || n == 0) return ::operator new(n);
    const std::size_t k = (n + granule - 1) / granule;
    Slot_pool<>& s = state().sizes[k];
    if (void* p = s.take(k * granule)) return p;
    new_slab(s, k);
    return s.run.take(k * granule);
  }

  // n is the size given to allocate.
  static void deallocate(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (pools_watched || n > max_size || n == 0) {
      ::operator delete(p);
      return;
    }
    state().sizes[(n + granule - 1) / granule].give(p);
  }

  // Set by a program that accounts for its memory through the global operator new: every slab then
  // comes through it, none from a region.
  static std::atomic<bool>& slabs_through_operator_new() {
    static std::atomic<bool> set{false};
    return set;
  }

private:
  static constexpr std::size_t classes = max_size / granule + 1;
  // Where the thread cuts its next slabs from: the rest of its last region.
  struct Slab_source {
    char* next;
    std::size_t left;
    std::size_t heap_slabs;
  };
  // Trivially destructible, so a block freed while a thread ends still finds its lists.
  struct State {
    Slot_pool<> sizes[classes];
    Slab_source source;
  };
  static State& state() {
    static thread_local State s = {};
    return s;
  }
  static constexpr std::size_t slab_bytes = 64 * 1024;
  // The chain of every slab, newest first: each slab's first word is the previous one.
  static std::atomic<void*>& slabs() {
    static std::atomic<void*> head{nullptr};
    return head;
  }
  // A program that makes few records never takes a region: a huge page's first touch clears all of it.
  static constexpr std::size_t slabs_before_regions = 32;
  static char* slab_memory() {
    Slab_source& src = state().source;
    if (!large_regions_mapped || src.heap_slabs < slabs_before_regions ||
        slabs_through_operator_new().load(std::memory_order_relaxed)) {
      ++src.heap_slabs;
      return static_cast<char*>(::operator new(slab_bytes));  // aligned to 16
    }
    if (src.left < slab_bytes) {
      void* region = map_large_region();
      if (!region) return static_cast<char*>(::operator new(slab_bytes));
      src.next = static_cast<char*>(region);
      src.left = large_region_bytes;
    }
    char* slab = src.next;
    src.next += slab_bytes;
    src.left -= slab_bytes;
    return slab;
  }
  static void new_slab(Slot_pool<>& s, std::size_t k) {
    char* slab = slab_memory();
    void* prev = slabs().load(std::memory_order_relaxed);
    do {
      *reinterpret_cast<void**>(slab) = prev;
    } while (!slabs().compare_exchange_weak(prev, slab, std::memory_order_release, std::memory_order_relaxed));
    const std::size_t block = k * granule, first = 16;  // the link, then blocks from a 16-aligned start
    s.run.start(slab + first, slab_bytes - first, block);
  }
};

// A standard allocator over the pool for node containers (one element per
// allocation); arrays and over-aligned types go to the global operator new.
template <class T>
struct Small_pool_allocator {
  typedef T value_type;
  Small_pool_allocator() noexcept = default;
  template <class U>
  Small_pool_allocator(const Small_pool_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n == 1 && alignof(T) <= 16) return static_cast<T*>(Small_pool::allocate(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1 && alignof(T) <= 16)
      Small_pool::deallocate(p, sizeof(T));
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const Small_pool_allocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const Small_pool_allocator<U>&) const noexcept { return false; }
};

// The class-level operators that route a type through the pool; over-aligned types go
// to the global forms, and the placement forms stay visible.
#define RUVEX_SMALL_POOL_OPERATORS                                                                           \
  static void* operator new(std::size_t n) { return ::Ruvex::detail::Small_pool::allocate(n); }               \
  static void operator delete(void* p, std::size_t n) noexcept { ::Ruvex::detail::Small_pool::deallocate(p, n); } \
  static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }               \
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }  \
  static void* operator new(std::size_t, void* place) noexcept { return place; }                             \
  static void operator delete(void*, void*) noexcept {}

}  // namespace detail
}  // namespace Ruvex

#endif
