// Open_hash and Curves_pair: the hash set of subcurve pairs that the sweep has already intersected.
#ifndef RUVEX_SWEEP_LINE_OPEN_HASH_H
#define RUVEX_SWEEP_LINE_OPEN_HASH_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ruvex {

// The lower address goes first, so one pair of subcurves has one key.
template <class Subcurve>
struct Curves_pair {
  Subcurve* first;
  Subcurve* second;
  Curves_pair() : first(nullptr), second(nullptr) {}
  Curves_pair(Subcurve* a, Subcurve* b) : first(a), second(b) {}
};

struct Curves_pair_hash_functor {
  // Wide pointers are folded to 32 bits before the half-swap and xor.
  static std::uint32_t fold(const void* p) {
    const std::uint64_t a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::uint32_t>(a ^ (a >> 32));
  }
  template <class Subcurve>
  std::uint32_t operator()(const Curves_pair<Subcurve>& pair) const {
    const std::uint32_t a = fold(pair.first);
    return ((a << 16) | (a >> 16)) ^ fold(pair.second);
  }
};

struct Curves_pair_equal_functor {
  template <class Subcurve>
  bool operator()(const Curves_pair<Subcurve>& a, const Curves_pair<Subcurve>& b) const {
    return a.first == b.first && a.second == b.second;
  }
};

// Keys live in one flat table probed linearly, kept at most half full; the number of buckets
// is the figure of the growth rule only (resize never drops a key, also resize(0)).
template <class Key, class Hash, class Equal>
class Open_hash {
  struct Slot {
    Key key;
    bool used;
  };

public:
  typedef const Key* iterator;  // valid until the next insertion

  Open_hash() {}
  virtual ~Open_hash() {}

  unsigned number_of_buckets() const { return n_buckets; }
  unsigned size() const { return count; }

  std::pair<iterator, bool> insert(const Key& key) {
    if (n_buckets == 0) resize(2);  // a set sized for no keys still takes one
    if (2 * (std::size_t(count) + 1) > slots.size()) rehash(2 * slots.size());
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (!s.used) {
        s.key = key;
        s.used = true;
        ++count;
        return std::make_pair(&s.key, true);
      }
      if (equal(s.key, key)) return std::make_pair(&s.key, false);
    }
  }

  // A table for about m / 4 keys: the sweep sizes the set by twice its curves.
  void resize(unsigned m) {
    n_buckets = m;
    std::size_t want = 16;
    while (want < std::size_t(m) / 2 || want < 2 * (std::size_t(count) + 1)) want *= 2;
    if (want != slots.size()) rehash(want);
  }

  void clear() {
    for (Slot& s : slots) s.used = false;
    count = 0;
  }

private:
  // The functor's 32 bits spread over the table's width (Fibonacci hashing).
  std::size_t slot_of(const Key& key) const {
    const std::uint64_t h = std::uint64_t(hash(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - bits));
  }
  void rehash(std::size_t size) {
    std::vector<Slot> old(size, Slot{Key(), false});
    old.swap(slots);
    bits = 0;
    while ((std::size_t(1) << bits) < size) ++bits;
    const std::size_t mask = size - 1;
    for (const Slot& s : old)
      if (s.used) {
        std::size_t i = slot_of(s.key);
        while (slots[i].used) i = (i + 1) & mask;
        slots[i] = s;
      }
  }

  unsigned n_buckets = 0;
  unsigned count = 0;
  std::vector<Slot> slots;
  unsigned bits = 0;
  Hash hash;
  Equal equal;
};

}  // namespace Ruvex

#endif
