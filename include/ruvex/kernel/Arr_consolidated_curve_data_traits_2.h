// Arr_consolidated_curve_data_traits_2: decorates any curve traits so every curve carries the list of input curves it came from.
#ifndef RUVEX_KERNEL_ARR_CONSOLIDATED_CURVE_DATA_TRAITS_2_H
#define RUVEX_KERNEL_ARR_CONSOLIDATED_CURVE_DATA_TRAITS_2_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/detail/Small_pool.h>

namespace Ruvex {

namespace detail {

// The elements of a _Unique_list: one in place, longer lists in one array (16 bytes).
template <class D, bool = std::is_pointer<D>::value && std::is_object<typename std::remove_pointer<D>::type>::value>
class Unique_list_store {
public:
  Unique_list_store() noexcept {}
  Unique_list_store(const Unique_list_store&) = delete;
  Unique_list_store& operator=(const Unique_list_store&) = delete;
  ~Unique_list_store() { release(); }

  const D* begin() const { return cap > 1 ? store.many : &store.one; }
  std::size_t size() const { return count; }
  void append(const D& d) {
    if (count == cap) {
      const std::uint32_t grown = cap < 4 ? 4 : cap * 2;
      D* a = allocate(grown);
      std::copy(begin(), begin() + count, a);
      release();
      store.many = a;
      cap = grown;
    }
    items()[count++] = d;
  }
  void erase_at(std::size_t i) {
    D* b = items();
    std::copy(b + i + 1, b + count, b + i);
    --count;
  }
  // The array fits [b, e) exactly.
  void assign(const D* b, const D* e) {
    const std::uint32_t n = static_cast<std::uint32_t>(e - b);
    if (n > cap) {
      D* a = allocate(n);
      release();
      store.many = a;
      cap = n;
    }
    std::copy(b, e, items());
    count = n;
  }
  void copy_from(const Unique_list_store& o) { assign(o.begin(), o.begin() + o.size()); }
  void clear() {
    release();
    count = 0;
    cap = 1;
  }
  void swap(Unique_list_store& o) noexcept {
    std::swap(store, o.store);
    std::swap(count, o.count);
    std::swap(cap, o.cap);
  }

private:
  D* items() { return cap > 1 ? store.many : &store.one; }
  static D* allocate(std::size_t n) { return static_cast<D*>(Small_pool::allocate(n * sizeof(D))); }
  void release() {
    if (cap > 1) Small_pool::deallocate(store.many, cap * sizeof(D));
  }

  union Store {
    D one;
    D* many;
  } store{};
  std::uint32_t count = 0;
  std::uint32_t cap = 1;  // 1: the element's room is store.one
};

// Pointers (the input curves' records) take one word, as many edges and sweep curves carry a list:
// the element itself, or, with the low bit set, the address of an array with its size in front.
// A null or odd pointer cannot be told from that mark, so it always goes to the array.
template <class D>
class Unique_list_store<D, true> {
public:
  Unique_list_store() noexcept {}
  Unique_list_store(const Unique_list_store&) = delete;
  Unique_list_store& operator=(const Unique_list_store&) = delete;
  ~Unique_list_store() { release(); }

  const D* begin() const { return in_array() ? items(array()) : &word; }
  std::size_t size() const { return in_array() ? array()->count : (word != nullptr ? 1 : 0); }
  void append(const D& d) {
    if (!in_array()) {
      if (word == nullptr && fits_in_place(d)) {
        word = d;
        return;
      }
      Header* h = allocate(4);
      h->count = 0;
      if (word != nullptr) items(h)[h->count++] = word;
      set_array(h);
    }
    Header* h = array();
    if (h->count == h->cap) {
      Header* g = allocate(h->cap * 2);
      std::copy(items(h), items(h) + h->count, items(g));
      g->count = h->count;
      deallocate(h);
      set_array(g);
      h = g;
    }
    items(h)[h->count++] = d;
  }
  // A list shrunk to one element that fits goes back in place.
  void erase_at(std::size_t i) {
    if (!in_array()) {
      word = nullptr;
      return;
    }
    Header* h = array();
    D* b = items(h);
    std::copy(b + i + 1, b + h->count, b + i);
    --h->count;
    if (h->count == 0 || (h->count == 1 && fits_in_place(b[0]))) {
      const D last = h->count == 1 ? b[0] : nullptr;
      deallocate(h);
      word = last;
    }
  }
  // An array, when one is needed, fits [b, e) exactly.
  void assign(const D* b, const D* e) {
    const std::uint32_t n = static_cast<std::uint32_t>(e - b);
    if (n == 0 || (n == 1 && fits_in_place(*b))) {
      const D d = n == 1 ? *b : nullptr;  // b may point into this list
      release();
      word = d;
      return;
    }
    if (in_array() && array()->cap >= n) {
      std::copy(b, e, items(array()));  // b is never this list's own array (the caller checks)
      array()->count = n;
      return;
    }
    Header* h = allocate(n);
    std::copy(b, e, items(h));
    h->count = n;
    release();
    set_array(h);
  }
  // A copy of the usual one-element list is the word itself: no call, nothing to free.
  void copy_from(const Unique_list_store& o) {
    if (((bits(word) | bits(o.word)) & 1u) == 0)
      word = o.word;
    else
      copy_arrays(o);
  }
  void clear() {
    release();
    word = nullptr;
  }
  void swap(Unique_list_store& o) noexcept { std::swap(word, o.word); }

private:
  struct Header {
    std::uint32_t count;
    std::uint32_t cap;
  };
  static_assert(sizeof(Header) % alignof(D) == 0, "the elements follow the header");

  static std::uintptr_t bits(D d) { return reinterpret_cast<std::uintptr_t>(d); }
  static bool fits_in_place(D d) { return d != nullptr && (bits(d) & 1u) == 0; }
  bool in_array() const { return (bits(word) & 1u) != 0; }
  Header* array() const { return reinterpret_cast<Header*>(bits(word) & ~std::uintptr_t(1)); }
  void set_array(Header* h) { word = reinterpret_cast<D>(reinterpret_cast<std::uintptr_t>(h) | 1u); }
  static D* items(Header* h) { return reinterpret_cast<D*>(reinterpret_cast<char*>(h) + sizeof(Header)); }
  static Header* allocate(std::uint32_t cap) {
    Header* h = static_cast<Header*>(Small_pool::allocate(sizeof(Header) + cap * sizeof(D)));
    h->cap = cap;
    return h;
  }
  static void deallocate(Header* h) { Small_pool::deallocate(h, sizeof(Header) + h->cap * sizeof(D)); }
  void release() {
    if (in_array()) deallocate(array());
  }
  // Out of line, so that every copy of a curve keeps only the test above.
  [[gnu::noinline]] void copy_arrays(const Unique_list_store& o) {
    assign(o.begin(), o.begin() + o.size());
  }

  D word = nullptr;
};

}  // namespace detail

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
  _Unique_list(_Unique_list&& l) noexcept { items.swap(l.items); }
  _Unique_list& operator=(const _Unique_list& l) {
    if (this != &l) assign_from(l);
    return *this;
  }
  _Unique_list& operator=(_Unique_list&& l) noexcept {
    items.swap(l.items);
    return *this;
  }

  // Appends without a test; meant for an empty list.
  void push_back(const D& d) { items.append(d); }

  bool insert_unique(const D& d) {
    if (contains(d)) return false;
    items.append(d);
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
        if (keep[pos++]) m.items.append(d);
    return m;
  }

  // Removes the first element equal to d; the others keep their order.
  bool erase(const D& d) {
    const D* it = std::find(begin(), end(), d);
    if (it == end()) return false;
    items.erase_at(static_cast<std::size_t>(it - begin()));
    return true;
  }

  bool contains(const D& d) const { return std::find(begin(), end(), d) != end(); }

  // Set equality: same size and each side holds every element of the other.
  bool operator==(const _Unique_list& l) const {
    if (size() != l.size()) return false;
    if (size() <= small_size) {
      for (const D& d : *this)
        if (!l.contains(d)) return false;
      for (const D& d : l)
        if (!contains(d)) return false;
      return true;
    }
    return sorted_unique() == l.sorted_unique();
  }
  bool operator!=(const _Unique_list& l) const { return !(*this == l); }

  std::size_t size() const { return items.size(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return items.begin(); }
  const_iterator end() const { return items.begin() + items.size(); }
  const D& front() const { return *begin(); }
  // Back to one element's room in the list itself.
  void clear() { items.clear(); }

private:
  // Up to this many elements a linear look-up is cheaper than an index.
  static const std::size_t small_size = 32;

  void assign_from(const _Unique_list& l) { items.copy_from(l.items); }

  std::vector<D> sorted_unique() const {
    std::vector<D> v(begin(), end());
    std::sort(v.begin(), v.end(), std::less<D>());
    v.erase(std::unique(v.begin(), v.end(), [](const D& x, const D& y) {
              return !std::less<D>()(x, y) && !std::less<D>()(y, x);
            }), v.end());
    return v;
  }

  detail::Unique_list_store<D> items;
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
  _Curve_data_ex(const Curve_& cv, Data_&& d) : Curve_(cv), m_data(std::move(d)) {}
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
    Data_container one;
    one.push_back(cv.data());
    return Traits_::make_x_monotone(static_cast<const Base_curve_2&>(cv), With_list<OutputIterator>(out, &one)).base();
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
    if (&c1 != &cv && &c2 != &cv) {
      // The halves are cut straight into place: no pieces made and copied over.
      Traits_::split(static_cast<const Base_x_monotone_curve_2&>(cv), p, static_cast<Base_x_monotone_curve_2&>(c1),
                     static_cast<Base_x_monotone_curve_2&>(c2));
      c1.data() = cv.data();
      c2.data() = cv.data();
      return;
    }
    Base_x_monotone_curve_2 h1, h2;
    Traits_::split(static_cast<const Base_x_monotone_curve_2&>(cv), p, h1, h2);
    const Data_container list = cv.data();  // c1 or c2 aliases cv
    c1 = X_monotone_curve_2(h1, list);
    c2 = X_monotone_curve_2(h2, list);
  }

  // An overlap carries cv1's list followed by what cv2's adds; points pass unchanged.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                           OutputIterator out) const {
    With_merged_lists<OutputIterator> to(out, &cv1.data(), &cv2.data());
    return Traits_::intersect(static_cast<const Base_x_monotone_curve_2&>(cv1),
                              static_cast<const Base_x_monotone_curve_2&>(cv2), to)
        .base();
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

private:
  // Where the base family writes its results: x-monotone pieces go on to out with a list, other
  // results unchanged; no list of the base's results is kept in between.
  template <class Out, class Derived>
  class Decorating_output {
  public:
    explicit Decorating_output(Out o) : out(o) {}
    Derived& operator*() { return self(); }
    Derived& operator++() { return self(); }
    Derived& operator++(int) { return self(); }
    Derived& operator=(const Object& o) {
      // The bodies are final classes: the exact type decides, without a dynamic cast for each result
      // (most are crossing points).
      const Ref_counted_virtual* b = o.body();
      if (b && b->type() == typeid(Base_x_monotone_curve_2))
        *out = make_object(X_monotone_curve_2(*static_cast<const Base_x_monotone_curve_2*>(b->object_ptr()), self().list()));
      else
        *out = o;
      ++out;
      return self();
    }
    Out base() const { return out; }

  private:
    Derived& self() { return static_cast<Derived&>(*this); }
    Out out;
  };

  // Every piece carries the one list.
  template <class Out>
  class With_list : public Decorating_output<Out, With_list<Out>> {
  public:
    With_list(Out o, const Data_container* l) : Decorating_output<Out, With_list<Out>>(o), held(l) {}
    using Decorating_output<Out, With_list<Out>>::operator=;
    const Data_container& list() const { return *held; }

  private:
    const Data_container* held;
  };

  // Overlaps carry the merge of two lists, made at the first overlap (most pairs meet in points only).
  template <class Out>
  class With_merged_lists : public Decorating_output<Out, With_merged_lists<Out>> {
  public:
    With_merged_lists(Out o, const Data_container* l1, const Data_container* l2)
        : Decorating_output<Out, With_merged_lists<Out>>(o), first(l1), second(l2) {}
    using Decorating_output<Out, With_merged_lists<Out>>::operator=;
    const Data_container& list() {
      if (!made) {
        merged = Data_container::merge(*first, *second);
        made = true;
      }
      return merged;
    }

  private:
    const Data_container* first;
    const Data_container* second;
    Data_container merged;
    bool made = false;
  };
};

}  // namespace Ruvex

#endif
