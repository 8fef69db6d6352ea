// Block_pool: the pieces every record pool of the library is made of, and the switch that hands records to the general allocator under the address sanitizer.
#ifndef RUVEX_NUMBERS_DETAIL_BLOCK_POOL_H
#define RUVEX_NUMBERS_DETAIL_BLOCK_POOL_H

#include <ruvex/numbers/detail/Prefetch.h>

#include <cstddef>
#include <memory>
#include <vector>

// The address sanitizer must see each record to catch a use after free, so in such a build the
// process-wide pools (the small pool, the decomposition's records) take every record from the
// general allocator. The arenas a container owns go with the container, as the sanitizer sees.
#if defined(__SANITIZE_ADDRESS__)
#define RUVEX_POOLS_WATCHED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUVEX_POOLS_WATCHED 1
#endif
#endif

namespace Ruvex {
namespace detail {

#ifdef RUVEX_POOLS_WATCHED
constexpr bool pools_watched = true;
#else
constexpr bool pools_watched = false;
#endif

// Blocks given back, up to Most kept for the next ones asked for (none where the pools are watched:
// the sanitizers must see each block freed). The owner frees what keep refuses and, at the end,
// what release hands it.
template <class Block, std::size_t Most>
class Spare_blocks {
public:
  static constexpr std::size_t most = pools_watched ? 0 : Most;
  // A kept block, or null.
  Block* take() {
    if (kept.empty()) return nullptr;
    Block* b = kept.back();
    kept.pop_back();
    return b;
  }
  // False, keeping nothing, when Most are kept.
  bool keep(Block* b) {
    if (kept.size() >= most) return false;
    kept.push_back(b);
    return true;
  }
  std::size_t size() const { return kept.size(); }
  // free(b) for every kept block; none is kept after.
  template <class Free>
  void release(Free free) {
    for (Block* b : kept) free(b);
    kept.clear();
  }

private:
  std::vector<Block*> kept;
};

// A free slot keeps the next free slot in its first word.
struct First_word_link {
  static void* next(void* slot) { return *static_cast<void**>(slot); }
  static void set_next(void* slot, void* to) { *static_cast<void**>(slot) = to; }
};

// The freed slots of one size, newest first, linked through the slots themselves (Link says where
// a free slot keeps its successor).
template <class Link = First_word_link>
struct Free_slots {
  void* head = nullptr;

  void push(void* slot) {
    Link::set_next(slot, head);
    head = slot;
  }
  // Null when there is none. Freed slots lie scattered and cold: the next one is asked for now, so
  // that the following pop and the caller's stores to it do not wait for memory.
  void* pop() {
    void* s = head;
    if (s) {
      head = Link::next(s);
      prefetch_for_write(head);
    }
    return s;
  }
};

// Slots of stride bytes cut in order from the rest of one block of raw storage.
struct Slot_run {
  char* cursor = nullptr;
  char* end = nullptr;

  void start(char* block, std::size_t bytes, std::size_t stride) {
    cursor = block;
    end = block + bytes / stride * stride;
  }
  // Null when the block is used up.
  void* take(std::size_t stride) {
    if (cursor == end) return nullptr;
    void* p = cursor;
    cursor += stride;
    return p;
  }
};

// Freed slots first, then the rest of the current block: the pool of one record size.
template <class Link = First_word_link>
struct Slot_pool {
  Free_slots<Link> freed;
  Slot_run run;

  // Null when both are used up: the caller starts the run in a new block.
  void* take(std::size_t stride) {
    if (void* p = freed.pop()) return p;
    return run.take(stride);
  }
  void give(void* slot) { freed.push(slot); }
};

// Slots for T in blocks from Alloc that grow from first to most slots (doubling below most), all
// given back at once. A slot is raw storage: the owner constructs and destroys what it holds.
template <class T, class Alloc, std::size_t first, std::size_t most>
class Block_arena {
public:
  Block_arena() = default;
  Block_arena(const Block_arena&) = delete;
  Block_arena& operator=(const Block_arena&) = delete;
  ~Block_arena() { release(); }

  T* take() {
    if (blocks.empty() || blocks.back().made == blocks.back().size) {
      const std::size_t last = blocks.empty() ? 0 : blocks.back().size;
      reserve(last < first ? first : (last < most ? 2 * last : most));
    }
    Block& b = blocks.back();
    return b.cells + b.made++;
  }
  // The next n slots in one block of their own.
  void reserve(std::size_t n) {
    if (n == 0) return;
    blocks.push_back(Block{alloc.allocate(n), n, 0});
    slots_made += n;
  }
  // f(slot) for every slot taken so far, in order.
  template <class F>
  void for_each_taken(F f) {
    for (Block& b : blocks)
      for (std::size_t i = 0; i < b.made; ++i) f(b.cells + i);
  }
  void release() {
    for (const Block& b : blocks) alloc.deallocate(b.cells, b.size);
    blocks.clear();
    slots_made = 0;
  }
  // Slots in all blocks, taken or not.
  std::size_t capacity() const { return slots_made; }

private:
  struct Block {
    T* cells;
    std::size_t size, made;
  };
  typedef typename std::allocator_traits<Alloc>::template rebind_alloc<T> Slot_alloc;
  Slot_alloc alloc;
  std::vector<Block> blocks;
  std::size_t slots_made = 0;
};

}  // namespace detail
}  // namespace Ruvex

#endif
