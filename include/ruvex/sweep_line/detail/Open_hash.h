// Open_hash, Curves_pair and Curves_number_pair: the hash set of subcurve pairs that the sweep has already intersected.
#ifndef RUVEX_SWEEP_LINE_DETAIL_OPEN_HASH_H
#define RUVEX_SWEEP_LINE_DETAIL_OPEN_HASH_H

#include <algorithm>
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

// Two subcurves by their numbers in one sweep, the lower first: unlike an address, a number is
// never taken over by a later subcurve once a record's storage has been given back.
struct Curves_number_pair {
  std::size_t first = 0;
  std::size_t second = 0;
  Curves_number_pair() = default;
  Curves_number_pair(std::size_t a, std::size_t b) : first(a), second(b) {}
};

struct Curves_pair_hash_functor {
  std::uint32_t operator()(const Curves_number_pair& pair) const {
    const std::uint64_t h = std::uint64_t(pair.first) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(pair.second);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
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
  bool operator()(const Curves_number_pair& a, const Curves_number_pair& b) const {
    return a.first == b.first && a.second == b.second;
  }
  template <class Subcurve>
  bool operator()(const Curves_pair<Subcurve>& a, const Curves_pair<Subcurve>& b) const {
    return a.first == b.first && a.second == b.second;
  }
};

// Keys live in one flat table probed linearly, at most three quarters full, with a bit per slot
// telling whether it is taken; the number of buckets is the figure of the growth rule only
// (resize never drops a key, also resize(0)).
template <class Key, class Hash, class Equal>
class Open_hash {
public:
  typedef const Key* iterator;  // valid until the next insertion

  Open_hash() {}
  virtual ~Open_hash() {}

  unsigned number_of_buckets() const { return n_buckets; }
  unsigned size() const { return count; }

  bool contains(const Key& key) const {
    if (count == 0) return false;
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = slot_of(key); taken(i); i = (i + 1) & mask)
      if (equal(table[i], key)) return true;
    return false;
  }

  std::pair<iterator, bool> insert(const Key& key) {
    if (n_buckets == 0) resize(2);  // a set sized for no keys still takes one
    if (4 * (std::size_t(count) + 1) > 3 * table.size()) rehash(2 * table.size());
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask) {
      if (!taken(i)) {
        table[i] = key;
        used[i >> 6] |= std::uint64_t(1) << (i & 63);
        ++count;
        return std::make_pair(&table[i], true);
      }
      if (equal(table[i], key)) return std::make_pair(&table[i], false);
    }
  }

  // A table for about m / 4 keys to begin with: the sweep sizes the set by twice its curves.
  void resize(unsigned m) {
    n_buckets = m;
    std::size_t want = 64;
    while (want < std::size_t(m) / 4 || 3 * want < 4 * (std::size_t(count) + 1)) want *= 2;
    if (want > table.size()) rehash(want);
  }

  void clear() {
    std::fill(used.begin(), used.end(), std::uint64_t(0));
    count = 0;
  }

private:
  bool taken(std::size_t i) const { return (used[i >> 6] >> (i & 63)) & 1; }
  // The functor's 32 bits spread over the table's width (Fibonacci hashing).
  std::size_t slot_of(const Key& key) const {
    const std::uint64_t h = std::uint64_t(hash(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - bits));
  }
  void rehash(std::size_t size) {
    std::vector<Key> old_table(size);
    std::vector<std::uint64_t> old_used((size + 63) / 64, 0);
    old_table.swap(table);
    old_used.swap(used);
    bits = 0;
    while ((std::size_t(1) << bits) < size) ++bits;
    const std::size_t mask = size - 1;
    for (std::size_t j = 0; j < old_table.size(); ++j)
      if ((old_used[j >> 6] >> (j & 63)) & 1) {
        std::size_t i = slot_of(old_table[j]);
        while (taken(i)) i = (i + 1) & mask;
        table[i] = old_table[j];
        used[i >> 6] |= std::uint64_t(1) << (i & 63);
      }
  }

  unsigned n_buckets = 0;
  unsigned count = 0;
  std::vector<Key> table;
  std::vector<std::uint64_t> used;
  unsigned bits = 0;
  Hash hash;
  Equal equal;
};

}  // namespace Ruvex

#endif
