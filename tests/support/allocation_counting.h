// Replaces the global operator new/delete family with one that counts blocks and bytes; include it
// from exactly one .cpp of a test program (each test file is a program of its own).
#ifndef RUVEX_TESTS_SUPPORT_ALLOCATION_COUNTING_H
#define RUVEX_TESTS_SUPPORT_ALLOCATION_COUNTING_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <ruvex/numbers/detail/Small_pool.h>

// Define before the include to count each block as the C library's allocator takes it (a word in
// front, 16-byte steps, 32 bytes at least) rather than the bytes asked for.
#ifndef RUVEX_COUNT_CHUNK_SIZES
#define RUVEX_COUNT_CHUNK_SIZES 0
#endif

namespace Ruvex {
namespace testing {
namespace heap {

// Every block of the program goes through the replaced operators, its counted size in front of it,
// so the bytes in use, their peak and the number of blocks are known at any time (the small pool's
// slabs count whole: see slabs_counted). Atomic, since tests that start threads allocate from them
// too.
inline std::atomic<std::size_t> bytes_in_use{0};
inline std::atomic<std::size_t> peak_bytes{0};
inline std::atomic<std::size_t> blocks{0};

// The bytes asked for while a Counting_new_bytes is alive.
inline std::atomic<bool> counting{false};
inline std::atomic<long> counted_bytes{0};

// Starts a new peak from the bytes in use now, and returns them.
inline std::size_t restart_peak() {
  const std::size_t now = bytes_in_use.load();
  peak_bytes = now;
  return now;
}

struct Counting_new_bytes {
  Counting_new_bytes() {
    counted_bytes = 0;
    counting = true;
  }
  ~Counting_new_bytes() { counting = false; }
  Counting_new_bytes(const Counting_new_bytes&) = delete;
  Counting_new_bytes& operator=(const Counting_new_bytes&) = delete;
};

namespace detail {
// The small pool's slabs all come through the operators below, none from its huge-page regions.
inline const bool slabs_counted = (Ruvex::detail::Small_pool::slabs_through_operator_new() = true);

// Keeps the blocks 16-byte aligned, as malloc's are.
constexpr std::size_t header = 16;
inline std::size_t counted_size(std::size_t n) {
  return RUVEX_COUNT_CHUNK_SIZES ? std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15)) : n;
}
}  // namespace detail

}  // namespace heap
}  // namespace testing
}  // namespace Ruvex

void* operator new(std::size_t n) {
  namespace heap = Ruvex::testing::heap;
  void* b = std::malloc(n + heap::detail::header);
  if (!b) throw std::bad_alloc();
  if (heap::counting.load(std::memory_order_relaxed)) heap::counted_bytes.fetch_add(static_cast<long>(n));
  const std::size_t size = heap::detail::counted_size(n);
  *static_cast<std::size_t*>(b) = size;
  const std::size_t now = heap::bytes_in_use.fetch_add(size, std::memory_order_relaxed) + size;
  heap::blocks.fetch_add(1, std::memory_order_relaxed);
  std::size_t peak = heap::peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !heap::peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(b) + heap::detail::header;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* b = static_cast<char*>(p) - Ruvex::testing::heap::detail::header;
  Ruvex::testing::heap::bytes_in_use.fetch_sub(*reinterpret_cast<std::size_t*>(b), std::memory_order_relaxed);
  std::free(b);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

#endif
