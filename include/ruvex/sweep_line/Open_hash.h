// Open_hash and Curves_pair: the chained hash set of subcurve pairs that the sweep has already intersected.
#ifndef RUVEX_SWEEP_LINE_OPEN_HASH_H
#define RUVEX_SWEEP_LINE_OPEN_HASH_H

#include <cstdint>
#include <list>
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

template <class Key, class Hash, class Equal>
class Open_hash {
  typedef std::list<Key> Bucket;

public:
  typedef typename Bucket::iterator iterator;

  Open_hash() {}
  virtual ~Open_hash() {}

  unsigned number_of_buckets() const { return n_buckets; }
  unsigned size() const { return count; }

  std::pair<iterator, bool> insert(const Key& key) {
    if (n_buckets == 0) resize(2);  // a set sized for no keys still takes one
    Bucket& b = buckets[hash(key) % n_buckets];
    for (iterator it = b.begin(); it != b.end(); ++it)
      if (equal(*it, key)) return std::make_pair(it, false);
    b.push_front(key);
    ++count;
    return std::make_pair(b.begin(), true);
  }

  void resize(unsigned m) {
    std::vector<Bucket> fresh(m);
    for (Bucket& b : buckets)
      for (const Key& k : b) fresh[hash(k) % m].push_back(k);
    buckets.swap(fresh);
    n_buckets = m;
  }

  void clear() {
    for (Bucket& b : buckets) b.clear();
    count = 0;
  }

private:
  unsigned n_buckets = 0;
  unsigned count = 0;
  std::vector<Bucket> buckets;
  Hash hash;
  Equal equal;
};

}  // namespace Ruvex

#endif
