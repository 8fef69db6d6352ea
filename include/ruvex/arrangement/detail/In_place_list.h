// In_place_list: intrusive circular doubly linked lists with a sentinel (of records, or of records in pairs), and their iterators.
#ifndef RUVEX_ARRANGEMENT_DETAIL_IN_PLACE_LIST_H
#define RUVEX_ARRANGEMENT_DETAIL_IN_PLACE_LIST_H

#include <cassert>
#include <cstddef>
#include <utility>
#include <iterator>
#include <type_traits>

namespace Ruvex {

// The two list links; a record derives from this last so its own fields come first.
template <class T>
struct In_place_list_base {
  T* next_link = nullptr;
  T* prev_link = nullptr;
};

// The one link of a record that lives in pairs (first, second) in one block: a first keeps the
// previous pair's second, a second the next pair's first; within a pair the block gives the way.
template <class T>
struct In_place_pair_link {
  T* pair_link = nullptr;
};

// How the iterators step: through the two links, or through a pair record's own steps.
template <class T, class = void>
struct In_place_links {
  static T* next(const T* n) { return n->next_link; }
  static T* prev(const T* n) { return n->prev_link; }
};
template <class T>
struct In_place_links<T, std::void_t<decltype(&T::_list_next)>> {
  static T* next(const T* n) { return n->_list_next(); }
  static T* prev(const T* n) { return n->_list_prev(); }
};

// One record pointer; incrementing follows the list link. A null iterator is an invalid handle.
template <class T>
class In_place_list_iterator {
public:
  typedef std::bidirectional_iterator_tag iterator_category;
  typedef std::remove_const_t<T> value_type;
  typedef std::ptrdiff_t difference_type;
  typedef T* pointer;
  typedef T& reference;

  In_place_list_iterator() : node(nullptr) {}
  In_place_list_iterator(T* p) : node(p) {}
  // The mutable handle converts to the const one, never the other way.
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
  In_place_list_iterator(const In_place_list_iterator<U>& o) : node(o.ptr()) {}

  T* ptr() const { return node; }
  T& operator*() const { return *node; }
  T* operator->() const { return node; }
  explicit operator bool() const { return node != nullptr; }

  In_place_list_iterator& operator++() { node = In_place_links<std::remove_const_t<T>>::next(node); return *this; }
  In_place_list_iterator operator++(int) { In_place_list_iterator t = *this; ++*this; return t; }
  In_place_list_iterator& operator--() { node = In_place_links<std::remove_const_t<T>>::prev(node); return *this; }
  In_place_list_iterator operator--(int) { In_place_list_iterator t = *this; --*this; return t; }

  template <class U>
  bool operator==(const In_place_list_iterator<U>& o) const { return node == o.ptr(); }
  template <class U>
  bool operator!=(const In_place_list_iterator<U>& o) const { return node != o.ptr(); }
  bool operator<(const In_place_list_iterator& o) const { return node < o.node; }
  // Record pointers (what the records' own links hold) compare with handles directly.
  friend bool operator==(const In_place_list_iterator& a, T* b) { return a.node == b; }
  friend bool operator==(T* b, const In_place_list_iterator& a) { return a.node == b; }
  friend bool operator!=(const In_place_list_iterator& a, T* b) { return a.node != b; }
  friend bool operator!=(T* b, const In_place_list_iterator& a) { return a.node != b; }

private:
  T* node;
};

// Owns only its sentinel; elements are allocated and freed by the owner.
template <class T>
class In_place_list {
public:
  typedef In_place_list_iterator<T> iterator;
  typedef In_place_list_iterator<const T> const_iterator;

  In_place_list() : sentinel(new T()), count(0) { link_self(); }
  explicit In_place_list(T* made_sentinel) : sentinel(made_sentinel), count(0) { link_self(); }
  In_place_list(const In_place_list&) = delete;
  In_place_list& operator=(const In_place_list&) = delete;
  // Unlinks what is still linked without freeing it, then frees the sentinel.
  ~In_place_list() {
    link_self();
    delete sentinel;
  }

  iterator begin() { return iterator(sentinel->next_link); }
  iterator end() { return iterator(sentinel); }
  const_iterator begin() const { return const_iterator(sentinel->next_link); }
  const_iterator end() const { return const_iterator(sentinel); }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

  void push_back(T* x) {
    x->prev_link = sentinel->prev_link;
    x->next_link = sentinel;
    sentinel->prev_link->next_link = x;
    sentinel->prev_link = x;
    ++count;
  }
  // Unlinks one element; nothing is freed.
  void erase(T* x) {
    assert(count > 0);
    x->prev_link->next_link = x->next_link;
    x->next_link->prev_link = x->prev_link;
    x->next_link = x->prev_link = nullptr;
    --count;
  }
  void erase(iterator first, iterator last) {
    while (first != last) erase((first++).ptr());
  }
  // Exchanges the whole contents in constant time; the records themselves do not move, so handles
  // stay valid and now belong to the other list.
  void swap(In_place_list& other) noexcept {
    std::swap(sentinel, other.sentinel);
    std::swap(count, other.count);
  }
  // Destroys and frees every element.
  void destroy() {
    T* p = sentinel->next_link;
    while (p != sentinel) {
      T* n = p->next_link;
      delete p;
      p = n;
    }
    link_self();
  }
  // The same, with look(q) called for the element q that lies `ahead` places past each one freed,
  // before it is (to ask for what its destruction will touch).
  template <class Look>
  void destroy(Look look, int ahead) {
    T* scout = sentinel->next_link;
    for (int k = 0; k < ahead && scout != sentinel; ++k, scout = scout->next_link) look(scout);
    T* p = sentinel->next_link;
    while (p != sentinel) {
      T* n = p->next_link;
      if (scout != sentinel) {
        look(scout);
        scout = scout->next_link;
      }
      delete p;
      p = n;
    }
    link_self();
  }

private:
  void link_self() {
    sentinel->next_link = sentinel->prev_link = sentinel;
    count = 0;
  }
  T* sentinel;
  std::size_t count;
};

// A list of records that come in pairs, first then second in one block (T::is_second tells which, and
// T::twin the other); pairs join and leave whole. The sentinel is a pair too: end is its first, and its
// second leads to the first pair. Owns only its sentinel pair, made and freed by the owner's functions.
template <class T>
class In_place_pair_list {
public:
  typedef In_place_list_iterator<T> iterator;
  typedef In_place_list_iterator<const T> const_iterator;

  // s is a fresh pair (its first).
  explicit In_place_pair_list(T* s) : sentinel(s), count(0) { link_self(); }
  In_place_pair_list(const In_place_pair_list&) = delete;
  In_place_pair_list& operator=(const In_place_pair_list&) = delete;

  iterator begin() { return iterator(sentinel->twin()->pair_link); }
  iterator end() { return iterator(sentinel); }
  const_iterator begin() const { return const_iterator(sentinel->twin()->pair_link); }
  const_iterator end() const { return const_iterator(sentinel); }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  T* sentinel_pair() const { return sentinel; }

  void push_back_pair(T* first) {
    T* second = first->twin();
    T* last = sentinel->pair_link;  // the last pair's second, or the sentinel's
    last->pair_link = first;
    first->pair_link = last;
    second->pair_link = sentinel;
    sentinel->pair_link = second;
    count += 2;
  }
  // Unlinks the pair of first, of which counted were still counted; nothing is freed.
  void erase_pair(T* first, std::size_t counted = 2) {
    assert(count >= counted);
    T* second = first->twin();
    T* before = first->pair_link;
    T* after = second->pair_link;
    before->pair_link = after;
    after->pair_link = before;
    first->pair_link = second->pair_link = nullptr;
    count -= counted;
  }
  // One of a pair is gone while the other stays listed until it goes too.
  void count_one_gone() { --count; }
  void swap(In_place_pair_list& other) noexcept {
    std::swap(sentinel, other.sentinel);
    std::swap(count, other.count);
  }
  // Forgets every pair (the owner has freed them).
  void link_self() {
    sentinel->pair_link = sentinel->twin();
    sentinel->twin()->pair_link = sentinel;
    count = 0;
  }

private:
  T* sentinel;
  std::size_t count;
};

}  // namespace Ruvex

#endif
