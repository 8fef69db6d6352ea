// Handle_hash_map: a hash map from DCEL handles to values, reading a default value for keys never stored.
#ifndef RUVEX_SWEEP_LINE_HANDLE_HASH_MAP_H
#define RUVEX_SWEEP_LINE_HANDLE_HASH_MAP_H

#include <cstddef>
#include <unordered_map>

namespace Ruvex {

// References returned by access stay valid while the table grows (node-based buckets).
template <class Handle, class Value>
class Handle_hash_map {
public:
  Handle_hash_map() : def() {}
  explicit Handle_hash_map(std::size_t size_hint) : def() { table.reserve(size_hint < 512 ? 512 : size_hint); }
  explicit Handle_hash_map(const Value& default_value) : def(default_value) {}

  // Stores a copy of the default value first when the key is absent.
  Value& access(const Handle& h) { return table.emplace(key(h), def).first->second; }
  Value& operator[](const Handle& h) { return access(h); }
  const Value& lookup(const Handle& h) const {
    const auto it = table.find(key(h));
    return it == table.end() ? def : it->second;
  }
  const Value* find(const Handle& h) const {
    const auto it = table.find(key(h));
    return it == table.end() ? nullptr : &it->second;
  }
  const Value& default_value() const { return def; }
  std::size_t size() const { return table.size(); }

private:
  static const void* key(const Handle& h) { return static_cast<const void*>(h.ptr()); }

  std::unordered_map<const void*, Value> table;
  Value def;
};

}  // namespace Ruvex

#endif
