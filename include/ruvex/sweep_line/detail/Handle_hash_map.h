// Handle_hash_map: a hash map from DCEL handles to values, reading a default value for keys never stored.
#ifndef RUVEX_SWEEP_LINE_DETAIL_HANDLE_HASH_MAP_H
#define RUVEX_SWEEP_LINE_DETAIL_HANDLE_HASH_MAP_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Ruvex {

// A flat table of (record address, value number) probed linearly, at most half full; the values
// sit in a deque, so references returned by access stay valid while the table grows.
template <class Handle, class Value>
class Handle_hash_map {
public:
  Handle_hash_map() : def() { init(512); }
  explicit Handle_hash_map(std::size_t size_hint) : def() { init(size_hint < 512 ? 512 : size_hint); }
  explicit Handle_hash_map(const Value& default_value) : def(default_value) { init(512); }

  // Stores a copy of the default value first when the key is absent.
  Value& access(const Handle& h) {
    const void* k = key(h);
    std::size_t i = slot_of(k);
    for (; table[i].key; i = (i + 1) & mask)
      if (table[i].key == k) return values[table[i].value];
    if (2 * (values.size() + 1) > table.size()) {
      grow();
      i = slot_of(k);
      while (table[i].key) i = (i + 1) & mask;
    }
    table[i].key = k;
    table[i].value = values.size();
    values.push_back(def);
    return values.back();
  }
  Value& operator[](const Handle& h) { return access(h); }
  const Value& lookup(const Handle& h) const {
    const Value* v = find(h);
    return v ? *v : def;
  }
  const Value* find(const Handle& h) const {
    const void* k = key(h);
    for (std::size_t i = slot_of(k); table[i].key; i = (i + 1) & mask)
      if (table[i].key == k) return &values[table[i].value];
    return nullptr;
  }
  const Value& default_value() const { return def; }
  std::size_t size() const { return values.size(); }

private:
  struct Slot {
    const void* key;  // null: empty
    std::size_t value;
  };
  // The null handle is stored under a key of its own.
  static const void* key(const Handle& h) {
    const void* p = static_cast<const void*>(h.ptr());
    return p ? p : static_cast<const void*>(&null_key_tag);
  }
  std::size_t slot_of(const void* k) const {
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - bits));
  }
  void init(std::size_t n) {
    std::size_t t = 16;
    bits = 4;
    while (t < 2 * n) {
      t *= 2;
      ++bits;
    }
    table.assign(t, Slot{nullptr, 0});
    mask = t - 1;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(table);
    table.assign(2 * old.size(), Slot{nullptr, 0});
    ++bits;
    mask = table.size() - 1;
    for (const Slot& s : old)
      if (s.key) {
        std::size_t i = slot_of(s.key);
        while (table[i].key) i = (i + 1) & mask;
        table[i] = s;
      }
  }

  static const char null_key_tag;
  std::vector<Slot> table;
  std::size_t mask = 0;
  unsigned bits = 0;
  std::deque<Value> values;
  Value def;
};

template <class Handle, class Value>
const char Handle_hash_map<Handle, Value>::null_key_tag = 0;

}  // namespace Ruvex

#endif
