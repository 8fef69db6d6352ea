// Open_hash, Curves_pair and Curves_number_pair: the hash set of subcurve pairs that the sweep has already intersected.
#ifndef RUVEX_SWEEP_LINE_DETAIL_OPEN_HASH_H
#define RUVEX_SWEEP_LINE_DETAIL_OPEN_HASH_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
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
// (resize never drops a key, also resize(0)). The table is made at the first insertion and grows
// with the keys, not with the bucket figure: the sweep's set, sized by its curves, keeps only the
// pairs that meet, a handful on sparse input. Slots are written only when taken.
template <class Key, class Hash, class Equal>
class Open_hash {
  static_assert(std::is_trivially_copyable<Key>::value && std::is_trivially_destructible<Key>::value,
                "slots are left unwritten until taken");

public:
  typedef const Key* iterator;  // valid until the next insertion

  Open_hash() {}
  virtual ~Open_hash() {}

  unsigned number_of_buckets() const { return n_buckets; }
  unsigned size() const { return count; }

  bool contains(const Key& key) const {
    if (count == 0) return false;
    const std::size_t mask = capacity - 1;
    for (std::size_t i = slot_of(key); taken(i); i = (i + 1) & mask)
      if (equal(table[i], key)) return true;
    return false;
  }

  std::pair<iterator, bool> insert(const Key& key) {
    if (n_buckets == 0) resize(2);  // a set sized for no keys still takes one
    if (capacity == 0) rehash(first_capacity);
    if (4 * (std::size_t(count) + 1) > 3 * capacity) rehash(2 * capacity);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask) {
      if (!taken(i)) {
        ::new (static_cast<void*>(&table[i])) Key(key);
        used[i >> 6] |= std::uint64_t(1) << (i & 63);
        ++count;
        return std::make_pair(&table[i], true);
      }
      if (equal(table[i], key)) return std::make_pair(&table[i], false);
    }
  }

  // Sets the figure only: the table grows with the keys as they come.
  void resize(unsigned m) { n_buckets = m; }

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
  // size: a power of two, at least 64.
  void rehash(std::size_t size) {
    Table old_table(static_cast<Key*>(::operator new(size * sizeof(Key))));
    std::vector<std::uint64_t> old_used(size / 64, 0);
    old_table.swap(table);
    old_used.swap(used);
    const std::size_t old_capacity = capacity;
    capacity = size;
    bits = 0;
    while ((std::size_t(1) << bits) < size) ++bits;
    const std::size_t mask = size - 1;
    for (std::size_t j = 0; j < old_capacity; ++j)
      if ((old_used[j >> 6] >> (j & 63)) & 1) {
        std::size_t i = slot_of(old_table[j]);
        while (taken(i)) i = (i + 1) & mask;
        ::new (static_cast<void*>(&table[i])) Key(old_table[j]);
        used[i >> 6] |= std::uint64_t(1) << (i & 63);
      }
  }

  struct Release {
    void operator()(Key* p) const { ::operator delete(static_cast<void*>(p)); }
  };
  typedef std::unique_ptr<Key[], Release> Table;
  static constexpr std::size_t first_capacity = 64;

  unsigned n_buckets = 0;
  unsigned count = 0;
  Table table;
  std::size_t capacity = 0;  // slots of table: 0 or a power of two
  std::vector<std::uint64_t> used;
  unsigned bits = 0;
  Hash hash;
  Equal equal;
};

}  // namespace Ruvex

#endif
