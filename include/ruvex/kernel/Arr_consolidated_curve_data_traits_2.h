// Arr_consolidated_curve_data_traits_2: decorates any curve traits so every curve carries the list of input curves it came from.
#ifndef RUVEX_KERNEL_ARR_CONSOLIDATED_CURVE_DATA_TRAITS_2_H
#define RUVEX_KERNEL_ARR_CONSOLIDATED_CURVE_DATA_TRAITS_2_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/detail/Small_pool.h>

namespace Ruvex {

// An ordered list without duplicates (when filled through insert_unique/merge).
// It owns its storage, never what the elements point to. Nearly every edge's list holds one
// element, so one element sits in the list itself; longer lists take one array.
template <class D>
class _Unique_list {
  static_assert(std::is_trivially_copyable<D>::value && std::is_trivially_destructible<D>::value,
                "the list keeps plain values (pointers to input curves)");

public:
  typedef D value_type;
  typedef const D* const_iterator;
  typedef const_iterator iterator;

  _Unique_list() noexcept {}
  _Unique_list(const _Unique_list& l) { assign_from(l); }
  _Unique_list(_Unique_list&& l) noexcept : store(l.store), count(l.count), cap(l.cap) {
    l.count = 0;
    l.cap = 1;
  }
  _Unique_list& operator=(const _Unique_list& l) {
    if (this != &l) assign_from(l);
    return *this;
  }
  _Unique_list& operator=(_Unique_list&& l) noexcept {
    std::swap(store, l.store);
    std::swap(count, l.count);
    std::swap(cap, l.cap);
    return *this;
  }
  ~_Unique_list() { release(); }

  // Appends without a test; meant for an empty list.
  void push_back(const D& d) { append(d); }

  bool insert_unique(const D& d) {
    if (contains(d)) return false;
    append(d);
    return true;
  }

  // A copy of l1, then the elements of l2 (in l2's order) not held yet.
  static _Unique_list merge(const _Unique_list& l1, const _Unique_list& l2) {
    const _Unique_list* both[2] = {&l1, &l2};
    return merge_all(both, both + 2);
  }

  // The first list, then the elements of each later one (in its order) not held yet; [first, last)
  // holds pointers to lists. Long lists are looked up in one sorted index, so the cost stays
  // near-linear in the total length.
  template <class It>
  static _Unique_list merge_all(It first, It last) {
    _Unique_list m;
    if (first == last) return m;
    m = **first;
    std::size_t total = 0;
    for (It it = first; it != last; ++it) total += (*it)->size();
    // Few elements after the first list: each is looked up in the copy.
    if (total <= small_size || total - (*first)->size() <= 4) {
      for (It it = std::next(first); it != last; ++it)
        for (const D& d : **it) m.insert_unique(d);
      return m;
    }
    // Every element once, at its first position in the concatenation.
    std::vector<std::pair<D, std::size_t>> index;
    index.reserve(total);
    std::size_t pos = 0;
    for (It it = first; it != last; ++it)
      for (const D& d : **it) index.push_back(std::make_pair(d, pos++));
    std::sort(index.begin(), index.end(), [](const std::pair<D, std::size_t>& x, const std::pair<D, std::size_t>& y) {
      return std::less<D>()(x.first, y.first) || (!std::less<D>()(y.first, x.first) && x.second < y.second);
    });
    std::vector<bool> keep(total, false);
    for (std::size_t i = 0; i < index.size(); ++i)
      if (i == 0 || std::less<D>()(index[i - 1].first, index[i].first)) keep[index[i].second] = true;
    // The first list is kept whole, as a copy would be.
    pos = (*first)->size();
    for (It it = std::next(first); it != last; ++it)
      for (const D& d : **it)
        if (keep[pos++]) m.append(d);
    return m;
  }

  // Removes the first element equal to d; the others keep their order.
  bool erase(const D& d) {
    D* b = items();
    D* it = std::find(b, b + count, d);
    if (it == b + count) return false;
    std::copy(it + 1, b + count, it);
    --count;
    return true;
  }

  bool contains(const D& d) const { return std::find(begin(), end(), d) != end(); }

  // Set equality: same size and each side holds every element of the other.
  bool operator==(const _Unique_list& l) const {
    if (count != l.count) return false;
    if (count <= small_size) {
      for (const D& d : *this)
        if (!l.contains(d)) return false;
      for (const D& d : l)
        if (!contains(d)) return false;
      return true;
    }
    return sorted_unique() == l.sorted_unique();
  }
  bool operator!=(const _Unique_list& l) const { return !(*this == l); }

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const_iterator begin() const { return cap > 1 ? store.many : &store.one; }
  const_iterator end() const { return begin() + count; }
  const D& front() const { return *begin(); }
  // Back to one element's room in the list itself.
  void clear() {
    release();
    count = 0;
    cap = 1;
  }

private:
  // Up to this many elements a linear look-up is cheaper than an index.
  static const std::size_t small_size = 32;

  D* items() { return cap > 1 ? store.many : &store.one; }
  static D* allocate(std::size_t n) { return static_cast<D*>(detail::Small_pool::allocate(n * sizeof(D))); }
  void release() {
    if (cap > 1) detail::Small_pool::deallocate(store.many, cap * sizeof(D));
  }
  void append(const D& d) {
    if (count == cap) {
      const std::uint32_t grown = cap < 4 ? 4 : cap * 2;
      D* a = allocate(grown);
      std::copy(begin(), end(), a);
      release();
      store.many = a;
      cap = grown;
    }
    items()[count++] = d;
  }
  // The array fits l's elements exactly.
  void assign_from(const _Unique_list& l) {
    if (l.count > cap) {
      D* a = allocate(l.count);
      release();
      store.many = a;
      cap = l.count;
    }
    std::copy(l.begin(), l.end(), items());
    count = l.count;
  }

  std::vector<D> sorted_unique() const {
    std::vector<D> v(begin(), end());
    std::sort(v.begin(), v.end(), std::less<D>());
    v.erase(std::unique(v.begin(), v.end(), [](const D& x, const D& y) {
              return !std::less<D>()(x, y) && !std::less<D>()(y, x);
            }), v.end());
    return v;
  }

  union Store {
    D one;
    D* many;
  } store{};
  std::uint32_t count = 0;
  std::uint32_t cap = 1;  // 1: the element's room is store.one
};

// A curve followed by one data member; usable wherever the plain curve is.
template <class Curve_, class Data_>
class _Curve_data_ex : public Curve_ {
public:
  typedef Curve_ Curve;
  typedef Data_ Data;

  _Curve_data_ex() : Curve_(), m_data() {}
  _Curve_data_ex(const Curve_& cv) : Curve_(cv), m_data() {}
  _Curve_data_ex(const Curve_& cv, const Data_& d) : Curve_(cv), m_data(d) {}
  _Curve_data_ex(const _Curve_data_ex& cv) : Curve_(cv), m_data(cv.m_data) {}

  _Curve_data_ex(_Curve_data_ex&& cv) noexcept(std::is_nothrow_move_constructible<Curve_>::value &&
                                                 std::is_nothrow_move_constructible<Data_>::value)
      : Curve_(std::move(static_cast<Curve_&>(cv))), m_data(std::move(cv.m_data)) {}

  _Curve_data_ex& operator=(const _Curve_data_ex& cv) {
    Curve_::operator=(cv);
    if (this != &cv) m_data = cv.m_data;
    return *this;
  }
  // Long data lists travel by moving, not copying.
  _Curve_data_ex& operator=(_Curve_data_ex&& cv) {
    if (this == &cv) return *this;
    Curve_::operator=(std::move(static_cast<Curve_&>(cv)));
    m_data = std::move(cv.m_data);
    return *this;
  }

  // Copy-constructs into storage the caller provides; null storage does nothing.
  static _Curve_data_ex* construct_copy(void* storage, const _Curve_data_ex& cv) {
    if (storage == nullptr) return nullptr;
    return ::new (storage) _Curve_data_ex(cv);
  }

  const Curve_& curve() const { return *this; }
  const Data_& data() const { return m_data; }
  Data_& data() { return m_data; }
  void set_data(const Data_& d) { m_data = d; }

private:
  Data_ m_data;
};

// Adds no geometry: every predicate is the base family's; only the operations
// that build curves are redefined so that the data travels with the pieces.
template <class Traits_, class Data_ = typename Traits_::Curve_2*>
class Arr_consolidated_curve_data_traits_2 : public Traits_ {
public:
  typedef Traits_ Base_traits_2;
  typedef typename Traits_::Point_2 Point_2;
  typedef typename Traits_::Curve_2 Base_curve_2;
  typedef typename Traits_::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef Data_ Data;
  typedef _Unique_list<Data_> Data_container;
  typedef _Curve_data_ex<Base_curve_2, Data_> Curve_2;
  typedef _Curve_data_ex<Base_x_monotone_curve_2, Data_container> X_monotone_curve_2;

  Arr_consolidated_curve_data_traits_2() : Traits_() {}
  explicit Arr_consolidated_curve_data_traits_2(const Traits_& t) : Traits_(t) {}

  // Each piece carries a one-element list of cv's data; isolated points pass unchanged.
  template <class OutputIterator>
  OutputIterator make_x_monotone(const Curve_2& cv, OutputIterator out) const {
    std::list<Object> parts;
    Traits_::make_x_monotone(static_cast<const Base_curve_2&>(cv), std::back_inserter(parts));
    Data_container one;
    one.push_back(cv.data());
    for (const Object& o : parts) {
      if (const Base_x_monotone_curve_2* x = object_cast<Base_x_monotone_curve_2>(&o))
        *out = make_object(X_monotone_curve_2(*x, one));
      else
        *out = o;
      ++out;
    }
    return out;
  }
  // The single-Object form: every write replaces the last, so the last result stays.
  Object& make_x_monotone(const Curve_2& cv, Object& out) const {
    std::vector<Object> all;
    make_x_monotone(cv, std::back_inserter(all));
    if (!all.empty()) out = all.back();
    return out;
  }

  // Both halves keep cv's list.
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1,
             X_monotone_curve_2& c2) const {
    Base_x_monotone_curve_2 h1, h2;
    Traits_::split(static_cast<const Base_x_monotone_curve_2&>(cv), p, h1, h2);
    if (&c1 != &cv && &c2 != &cv) {
      c1 = X_monotone_curve_2(h1, cv.data());
      c2 = X_monotone_curve_2(h2, cv.data());
      return;
    }
    const Data_container list = cv.data();  // c1 or c2 aliases cv
    c1 = X_monotone_curve_2(h1, list);
    c2 = X_monotone_curve_2(h2, list);
  }

  // An overlap carries cv1's list followed by what cv2's adds; points pass unchanged.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                           OutputIterator out) const {
    std::list<Object> parts;
    Traits_::intersect(static_cast<const Base_x_monotone_curve_2&>(cv1),
                       static_cast<const Base_x_monotone_curve_2&>(cv2), std::back_inserter(parts));
    for (const Object& o : parts) {
      if (const Base_x_monotone_curve_2* x = object_cast<Base_x_monotone_curve_2>(&o))
        *out = make_object(X_monotone_curve_2(*x, Data_container::merge(cv1.data(), cv2.data())));
      else
        *out = o;
      ++out;
    }
    return out;
  }
  Object& intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, Object& out) const {
    std::vector<Object> all;
    intersect(cv1, cv2, std::back_inserter(all));
    if (!all.empty()) out = all.back();
    return out;
  }

  // Pieces induced by different sets of input curves never merge.
  bool are_mergeable(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    return Traits_::are_mergeable(static_cast<const Base_x_monotone_curve_2&>(cv1),
                                  static_cast<const Base_x_monotone_curve_2&>(cv2)) &&
           cv1.data() == cv2.data();
  }

  // The lists are already equal as sets (are_mergeable): cv1's is kept.
  void merge(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, X_monotone_curve_2& m) const {
    const Data_container list = cv1.data();  // m may alias cv1 or cv2
    Base_x_monotone_curve_2 joined;
    Traits_::merge(static_cast<const Base_x_monotone_curve_2&>(cv1),
                   static_cast<const Base_x_monotone_curve_2&>(cv2), joined);
    m = X_monotone_curve_2(joined, list);
  }
};

}  // namespace Ruvex

#endif
