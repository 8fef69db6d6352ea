// Sweep events (Basic_sweep_event, Arr_construction_event) with their left and right curves, and the event flags.
#ifndef RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_EVENT_H
#define RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_EVENT_H

#include <ruvex/numbers/enum.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {
// A short row of plain values, in order: the curves filed at an event (most file one or two) or
// the indices filed under a subcurve. The first N stay in the row itself; longer rows move to the
// heap. Iterators are addresses: an insertion or erasure invalidates those at and after its
// position.
template <class T, unsigned N = 2>
class Curve_row {
  static_assert(std::is_trivially_copyable<T>::value, "a row holds plain values");
  static_assert(N * sizeof(T) >= sizeof(T*), "the heap address takes the place of the cells");

public:
  typedef T value_type;
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef std::reverse_iterator<iterator> reverse_iterator;
  typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

  Curve_row() {}
  Curve_row(const Curve_row& o) { append(o.begin(), o.end()); }
  Curve_row(Curve_row&& o) noexcept { take(o); }
  Curve_row(std::initializer_list<T> l) { append(l.begin(), l.end()); }
  Curve_row& operator=(const Curve_row& o) {
    if (this != &o) {
      n = 0;
      append(o.begin(), o.end());
    }
    return *this;
  }
  Curve_row& operator=(Curve_row&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  Curve_row& operator=(std::initializer_list<T> l) {
    n = 0;
    append(l.begin(), l.end());
    return *this;
  }
  ~Curve_row() { release(); }
  // The cells hold plain values or the heap address, which stays valid wherever it is kept.
  void swap(Curve_row& o) {
    std::swap(cells, o.cells);
    std::swap(n, o.n);
    std::swap(cap, o.cap);
  }

  iterator begin() { return data(); }
  iterator end() { return data() + n; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + n; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  bool empty() const { return n == 0; }
  std::size_t size() const { return n; }
  T& front() { return data()[0]; }
  T& back() { return data()[n - 1]; }
  const T& front() const { return data()[0]; }
  const T& back() const { return data()[n - 1]; }

  void clear() { n = 0; }
  // Empties the row and gives back its heap storage, if any.
  void reset() { release(); }
  void push_back(const T& x) {
    if (n == cap) grow();
    data()[n++] = x;
  }
  iterator insert(iterator pos, const T& x) {
    const std::size_t i = static_cast<std::size_t>(pos - data());
    if (n == cap) grow();
    T* d = data();
    std::memmove(static_cast<void*>(d + i + 1), static_cast<const void*>(d + i), (n - i) * sizeof(T));
    d[i] = x;
    ++n;
    return d + i;
  }
  iterator erase(iterator pos) { return erase(pos, pos + 1); }
  iterator erase(iterator first, iterator last) {
    T* d = data();
    const std::size_t i = static_cast<std::size_t>(first - d), j = static_cast<std::size_t>(last - d);
    std::memmove(static_cast<void*>(d + i), static_cast<const void*>(d + j), (n - j) * sizeof(T));
    n -= static_cast<unsigned>(j - i);
    return d + i;
  }

private:
  bool on_heap() const { return cap > N; }
  T* data() { return on_heap() ? cells.heap : cells.local; }
  const T* data() const { return on_heap() ? cells.heap : cells.local; }
  template <class It>
  void append(It f, It l) {
    for (; f != l; ++f) push_back(*f);
  }
  // Out of line: rows rarely outgrow their cells, and a short push_back inlines where it is called.
  [[gnu::noinline]] void grow() {
    const unsigned c = 2 * cap;
    T* d = new T[c];
    std::copy(data(), data() + n, d);
    if (on_heap()) delete[] cells.heap;
    cells.heap = d;
    cap = c;
  }
  void release() {
    if (on_heap()) delete[] cells.heap;
    n = 0;
    cap = N;
  }
  // This row is empty and holds no heap storage.
  void take(Curve_row& o) {
    if (o.on_heap())
      cells.heap = o.cells.heap;
    else
      std::copy(o.cells.local, o.cells.local + o.n, cells.local);
    n = o.n;
    cap = o.cap;
    o.n = 0;
    o.cap = N;
  }

  // The row's own cells, or the heap storage once it has outgrown them (cap > N).
  union Cells {
    T local[N];
    T* heap;
  } cells;
  unsigned n = 0;
  unsigned cap = N;
};
}  // namespace detail

// Why an event exists; flags are only ever added.
enum Sweep_event_flag : unsigned char {
  EVENT_LEFT_END = 0x01,
  EVENT_RIGHT_END = 0x02,
  EVENT_ACTION = 0x04,
  EVENT_INTERSECTION = 0x10,
  EVENT_INTERSECTION_AT_END = 0x20,
  EVENT_OVERLAP = 0x40
};

template <class Point_, class Subcurve_>
class Basic_sweep_event {
public:
  typedef Point_ Point_2;
  typedef Subcurve_ Subcurve;
  typedef detail::Curve_row<Subcurve*> Subcurve_container;
  typedef typename Subcurve_container::iterator Subcurve_iterator;

  Basic_sweep_event() = default;
  explicit Basic_sweep_event(const Point_2& p) : point(p) {}

  Point_2 point;
  Subcurve_container left_curves;
  Subcurve_container right_curves;
  unsigned char type = 0;
  // 1: the sweep has passed the event; 2: its record is given up as well.
  unsigned char passed = 0;

  bool has_left_curves() const { return !left_curves.empty(); }
  bool has_right_curves() const { return !right_curves.empty(); }
  void set_flag(unsigned char f) { type = static_cast<unsigned char>(type | f); }

  // Until the event is handled its left curves only tell that curves meet here: the sweep reads the
  // real ones off the status line then, so filing one is constant work (no tree is searched).
  void add_left_curve(Subcurve* x) {
    if (left_curves.empty() || left_curves.back() != x) left_curves.push_back(x);
  }

  // Sorted bottom to top just right of the point; (true, e) when x overlaps the element e there.
  template <class Traits>
  std::pair<bool, Subcurve_iterator> add_right_curve_uncounted(Subcurve* x, const Traits& tr) {
    for (Subcurve_iterator it = right_curves.begin(); it != right_curves.end(); ++it) {
      const Comparison_result r = tr.compare_y_at_x_right(x->curve, (*it)->curve, point);
      if (r == EQUAL) return std::make_pair(true, it);
      if (r == SMALLER) return std::make_pair(false, right_curves.insert(it, x));
    }
    right_curves.push_back(x);
    return std::make_pair(false, std::prev(right_curves.end()));
  }

  std::pair<bool, Subcurve_iterator> push_right_curve_pair(Subcurve* a, Subcurve* b) {
    right_curves.push_back(a);
    right_curves.push_back(b);
    return std::make_pair(false, std::prev(right_curves.end()));
  }

  // Whether b is met before a walking up the right curves (origins of an element count).
  bool is_first_above(Subcurve* a, Subcurve* b) const {
    for (Subcurve* e : right_curves) {
      if (e == a || e->first_origin == a || e->second_origin == a) return false;
      if (e == b || e->first_origin == b || e->second_origin == b) return true;
    }
    return true;
  }

  // Overwrites the left curves with the status-line range [first, last) and drops the rest.
  template <class Status_line, class Position>
  void replace_left_curves(Status_line& sl, Position first, Position last) {
    Subcurve_iterator it = left_curves.begin();
    for (Position p = first; p != last; p = sl.successor(p), ++it) *it = p->object;
    left_curves.erase(it, left_curves.end());
  }

  // Erases the first left curve that shares an input curve piece with s, if any.
  void drop_left_curve_sharing_leaf(const Subcurve* s) {
    for (Subcurve_iterator it = left_curves.begin(); it != left_curves.end(); ++it)
      if (s->shares_leaf_with(*it)) {
        left_curves.erase(it);
        return;
      }
  }
};

namespace detail {
// A row of flags, in one word up to 64 and in words on the heap beyond.
class Flag_row {
public:
  Flag_row() = default;
  Flag_row(const Flag_row& o) : word(o.word), n(o.n) {
    if (o.many) {
      many = new std::uint64_t[words(n)];
      std::copy(o.many, o.many + words(n), many);
    }
  }
  Flag_row& operator=(const Flag_row& o) {
    if (this != &o) {
      Flag_row t(o);
      std::swap(word, t.word);
      std::swap(many, t.many);
      std::swap(n, t.n);
    }
    return *this;
  }
  ~Flag_row() { delete[] many; }

  std::size_t size() const { return n; }
  // Grows only; new flags are clear. Up to 64 flags live in the word: nothing to allocate.
  void resize(std::size_t m) {
    if (m <= n) return;
    if (m <= 64) {
      n = m;
      return;
    }
    grow(m);
  }
  bool operator[](std::size_t k) const { return ((many ? many[k >> 6] : word) >> (k & 63)) & 1; }
  void set(std::size_t k) { (many ? many[k >> 6] : word) |= std::uint64_t(1) << (k & 63); }
  std::size_t count() const {
    if (!many) return std::bitset<64>(word).count();
    std::size_t c = 0;
    for (std::size_t i = 0; i < words(n); ++i) c += std::bitset<64>(many[i]).count();
    return c;
  }
  void release() {
    delete[] many;
    many = nullptr;
    word = 0;
    n = 0;
  }

private:
  static std::size_t words(std::size_t m) { return (m + 63) / 64; }
  void grow(std::size_t m) {
    if (words(m) > (n > 64 ? words(n) : 0)) {
      std::uint64_t* w = new std::uint64_t[words(m)]();
      if (many)
        std::copy(many, many + words(n), w);
      else
        w[0] = word;
      delete[] many;
      many = w;
    }
    n = m;
  }
  std::uint64_t word = 0;
  std::uint64_t* many = nullptr;  // set once the row is longer than 64
  std::size_t n = 0;
};
}  // namespace detail

// The event of every sweep: it also carries what the visitors need to connect edges without searching.
template <class Point_, class Subcurve_, class Halfedge_handle_>
class Arr_construction_event : public Basic_sweep_event<Point_, Subcurve_> {
  typedef Basic_sweep_event<Point_, Subcurve_> Base;

public:
  typedef Halfedge_handle_ Halfedge_handle;
  typedef typename Base::Subcurve_iterator Subcurve_iterator;

  using Base::Base;

  unsigned ref_count = 0;                  // right curves whose edges are not inserted yet (first: it fits
                                           // behind the base's flags)
  detail::Flag_row right_curves_inserted;  // bit k: the k-th right curve from the top
  Halfedge_handle halfedge;                // into the event's vertex once one exists

  template <class Traits>
  std::pair<bool, Subcurve_iterator> add_right_curve(Subcurve_* x, const Traits& tr) {
    std::pair<bool, Subcurve_iterator> r = this->add_right_curve_uncounted(x, tr);
    if (!r.first) ++ref_count;
    return r;
  }

  // Steps from the event's halfedge to the predecessor of sc, clockwise; also marks sc inserted.
  int compute_halfedge_jump_count(Subcurve_* sc) {
    if (right_curves_inserted.size() < this->right_curves.size())
      right_curves_inserted.resize(this->right_curves.size());
    const bool has_left = this->has_left_curves();
    int i = 0;
    std::size_t k = 0;
    for (auto it = this->right_curves.rbegin(); it != this->right_curves.rend(); ++it, ++k) {
      const bool bottom = std::next(it) == this->right_curves.rend();
      if (*it == sc || bottom) {
        if (!has_left && *it == sc && i == 0) {
          // None inserted above sc: it follows the lowest inserted curve, n - 1 steps down from the top
          // one; only this case needs the count (taken before sc's own bit is set).
          const int n = static_cast<int>(right_curves_inserted.count());
          right_curves_inserted.set(k);
          return n - 1;
        }
        right_curves_inserted.set(k);
        return has_left ? i : i - 1;
      }
      if (right_curves_inserted[k]) ++i;
    }
    return -1;
  }

  bool is_curve_largest(Subcurve_* sc) const {
    std::size_t k = 0;
    for (auto it = this->right_curves.rbegin(); it != this->right_curves.rend(); ++it, ++k) {
      if (*it == sc) return true;
      if (k < right_curves_inserted.size() && right_curves_inserted[k]) return false;
    }
    return true;
  }
};

}  // namespace Ruvex

#endif
