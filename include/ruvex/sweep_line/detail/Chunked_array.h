// Chunked_array: an array grown in fixed blocks that never move, each taken when first written.
#ifndef RUVEX_SWEEP_LINE_DETAIL_CHUNKED_ARRAY_H
#define RUVEX_SWEEP_LINE_DETAIL_CHUNKED_ARRAY_H

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Ruvex {
namespace detail {

// The sweep's bookkeeping by index: growing it copies nothing, and an index range never written
// costs no memory. Entries never written read T(). A block holds 2^Block_bits entries; blocks
// small enough for the C library's heap are handed back to it and taken again without fresh pages.
template <class T, unsigned Block_bits = 12>
class Chunked_array {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "blocks are copied and dropped as raw memory");

public:
  static constexpr std::size_t block_size = std::size_t(1) << Block_bits;

  Chunked_array() = default;
  Chunked_array(const Chunked_array&) = delete;
  Chunked_array& operator=(const Chunked_array&) = delete;
  ~Chunked_array() { clear(); }

  // One past the highest index written.
  std::size_t size() const { return n; }
  bool empty() const { return n == 0; }

  T get(std::size_t i) const {
    const std::size_t b = i >> Block_bits;
    if (i >= n || !blocks[b]) return T();
    return blocks[b][i & mask];
  }
  // i < size(), in a block written before (as after push_back).
  const T& operator[](std::size_t i) const { return blocks[i >> Block_bits][i & mask]; }
  // Appends the count entries from first on, written before, to out: a block's run at a time.
  template <class Vector>
  void append_to(Vector& out, std::size_t first, std::size_t count) const {
    while (count > 0) {
      const T* p = &(*this)[first];
      const std::size_t run = std::min(count, block_size - (first & mask));
      out.insert(out.end(), p, p + run);
      first += run;
      count -= run;
    }
  }

  void set(std::size_t i, const T& v) {
    const std::size_t b = i >> Block_bits;
    T* block = b < blocks.size() ? blocks[b] : nullptr;
    if (!block) block = take(b);
    block[i & mask] = v;
    if (i >= n) n = i + 1;
  }
  void push_back(const T& v) { set(n, v); }

  // Gives every block back.
  void clear() {
    for (T* b : blocks) delete[] b;
    blocks.clear();
    n = 0;
  }

private:
  static constexpr std::size_t mask = block_size - 1;

  // Out of line: the store above stays small enough to be inlined.
  [[gnu::noinline]] T* take(std::size_t b) {
    if (b >= blocks.size()) blocks.resize(b + 1, nullptr);
    blocks[b] = new T[block_size]();
    return blocks[b];
  }

  std::vector<T*> blocks;  // null: never written
  std::size_t n = 0;
};

}  // namespace detail
}  // namespace Ruvex

#endif
