// Arrangement_with_history_2: an arrangement that keeps its input curves and the edges each of them induced.
#ifndef RUVEX_HISTORY_ARRANGEMENT_WITH_HISTORY_2_H
#define RUVEX_HISTORY_ARRANGEMENT_WITH_HISTORY_2_H

#include <ruvex/history/Arr_incremental_insertion.h>
#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/arrangement/Dcel.h>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/arrangement/detail/In_place_list.h>
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/numbers/detail/Small_pool.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <iterator>
#include <limits>
#include <list>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {
// The handles of a curve record's set in one word: the handle itself (most curves induce one
// edge), or, with the low bit set, the address of an array from the small-block pool with its
// size in front. A null or odd handle cannot be told from that mark, so it always goes to the array.
// The array also keeps where the handles filed out of order start (the filing of a global change).
template <class H>
class Handle_array {
  static_assert(std::is_trivially_copyable<H>::value && std::is_trivially_destructible<H>::value,
                "handles are plain pointers");
  typedef typename H::pointer Pointer;

public:
  static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

  Handle_array() noexcept {}
  Handle_array(const Handle_array&) = delete;
  Handle_array& operator=(const Handle_array&) = delete;
  ~Handle_array() { release(); }

  std::size_t size() const { return in_array() ? array()->count : (word.ptr() != nullptr ? 1 : 0); }
  bool empty() const { return size() == 0; }
  H* begin() { return in_array() ? items(array()) : &word; }
  H* end() { return begin() + size(); }
  const H* begin() const { return in_array() ? items(array()) : &word; }
  const H* end() const { return begin() + size(); }
  H& back() { return end()[-1]; }

  // The start of the filed handles; none when there are none (always so without an array).
  std::uint32_t filed_from() const { return in_array() ? array()->filed : none; }
  // Only after a push_back that left two handles or more.
  void set_filed_from(std::uint32_t f) { array()->filed = f; }

  // The first handle of an empty set that keeps it in place; false, changing nothing, otherwise.
  bool put_first(H h) {
    if (word.ptr() != nullptr || !fits_in_place(h)) return false;
    word = h;
    return true;
  }
  void push_back(H h) {
    if (!in_array()) {
      if (word.ptr() == nullptr && fits_in_place(h)) {
        word = h;
        return;
      }
      Header* a = allocate(4);
      if (word.ptr() != nullptr) ::new (static_cast<void*>(items(a) + a->count++)) H(word);
      set_array(a);
    }
    Header* a = array();
    if (a->count == a->cap) a = reallocate(2 * a->cap);
    ::new (static_cast<void*>(items(a) + a->count++)) H(h);
  }
  void erase(H* at) {
    std::copy(at + 1, end(), at);
    if (in_array())
      --array()->count;
    else
      word = H();
  }
  void truncate(H* stop) {
    if (in_array()) array()->count = static_cast<std::uint32_t>(stop - begin());
    else if (stop == begin()) word = H();
  }
  void reserve(std::size_t n) {
    if (n <= 1) return;
    if (!in_array()) {
      Header* a = allocate(static_cast<std::uint32_t>(n));
      if (word.ptr() != nullptr) ::new (static_cast<void*>(items(a) + a->count++)) H(word);
      set_array(a);
    } else if (n > array()->cap) {
      reallocate(static_cast<std::uint32_t>(n));
    }
  }
  // Gives back room beyond a quarter more than the handles need; one handle that fits goes back in place.
  void shrink() {
    if (!in_array()) return;
    Header* a = array();
    if (a->filed != none) return;
    if (a->count == 0 || (a->count == 1 && fits_in_place(items(a)[0]))) {
      const H h = a->count == 1 ? items(a)[0] : H();
      deallocate(a);
      word = h;
    } else if (a->cap > a->count + a->count / 4) {
      reallocate(a->count);
    }
  }
  void swap(Handle_array& o) noexcept { std::swap(word, o.word); }

private:
  struct Header {
    std::uint32_t count;
    std::uint32_t cap;
    std::uint32_t filed;
    std::uint32_t spare;  // keeps the handles aligned
  };

  static std::uintptr_t bits(Pointer p) { return reinterpret_cast<std::uintptr_t>(p); }
  static bool fits_in_place(H h) { return h.ptr() != nullptr && (bits(h.ptr()) & 1u) == 0; }
  bool in_array() const { return (bits(word.ptr()) & 1u) != 0; }
  Header* array() const { return reinterpret_cast<Header*>(bits(word.ptr()) & ~std::uintptr_t(1)); }
  void set_array(Header* a) { word = H(reinterpret_cast<Pointer>(reinterpret_cast<std::uintptr_t>(a) | 1u)); }
  static H* items(Header* a) { return reinterpret_cast<H*>(reinterpret_cast<char*>(a) + sizeof(Header)); }
  static Header* allocate(std::uint32_t cap) {
    Header* a = static_cast<Header*>(Small_pool::allocate(sizeof(Header) + cap * sizeof(H)));
    a->count = 0;
    a->cap = cap;
    a->filed = none;
    a->spare = 0;
    return a;
  }
  static void deallocate(Header* a) { Small_pool::deallocate(a, sizeof(Header) + a->cap * sizeof(H)); }
  // cap >= the count.
  Header* reallocate(std::uint32_t cap) {
    Header* old = array();
    Header* a = allocate(cap);
    std::copy(items(old), items(old) + old->count, items(a));
    a->count = old->count;
    a->filed = old->filed;
    deallocate(old);
    set_array(a);
    return a;
  }
  void release() {
    if (in_array()) deallocate(array());
  }

  H word;
};
}  // namespace detail

template <class Traits_, class Dcel_ = Dcel<Arr_consolidated_curve_data_traits_2<Traits_, typename Traits_::Curve_2*>>>
class Arrangement_with_history_2
    : public Arrangement_2<Arr_consolidated_curve_data_traits_2<Traits_, typename Traits_::Curve_2*>, Dcel_> {
public:
  typedef Traits_ Base_traits_2;
  typedef typename Base_traits_2::Curve_2 Base_curve_2;
  typedef Arr_consolidated_curve_data_traits_2<Base_traits_2, Base_curve_2*> Data_traits_2;
  typedef Arrangement_2<Data_traits_2, Dcel_> Base_arrangement_2;
  typedef Arrangement_with_history_2<Traits_, Dcel_> Self;

  typedef typename Base_arrangement_2::Point_2 Point_2;
  typedef typename Base_arrangement_2::X_monotone_curve_2 X_monotone_curve_2;  // with its list of input curves
  typedef typename Data_traits_2::Curve_2 Data_curve_2;                       // an input curve and its record
  typedef Base_curve_2 Curve_2;
  typedef typename Base_arrangement_2::Halfedge Halfedge;
  typedef typename Base_arrangement_2::Vertex Vertex;
  typedef typename Base_arrangement_2::Halfedge_handle Halfedge_handle;
  typedef typename Base_arrangement_2::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Base_arrangement_2::Vertex_handle Vertex_handle;
  typedef typename Base_arrangement_2::Face_handle Face_handle;

  // One input curve and one halfedge of every edge that it induced; the record's address is the
  // curve pointer held by the edges' lists.
  class Curve_halfedges : public Base_curve_2, public In_place_list_base<Curve_halfedges> {
  public:
    // Kept as an array sorted by record address (8 bytes an edge instead of a tree node; the first
    // in the record itself). Halfedges that come out of order are filed behind the sorted ones and
    // sorted in at the next read, so filling stays near-linear whatever the order.
    typedef detail::Handle_array<Halfedge_handle> Halfedge_set;
    typedef const Halfedge_handle* Halfedge_iterator;

    Curve_halfedges() : Base_curve_2() {}
    explicit Curve_halfedges(const Base_curve_2& cv) : Base_curve_2(cv) {}
    explicit Curve_halfedges(Base_curve_2&& cv) : Base_curve_2(std::move(cv)) {}
    // A range insertion makes one record per input curve: the pool, not a heap call each.
    RUVEX_SMALL_POOL_OPERATORS

    const Base_curve_2& curve() const { return *this; }
    std::size_t number_of_induced_edges() const {
      _settle();
      return halfedges.size();
    }
    Halfedge_iterator induced_edges_begin() const {
      _settle();
      return halfedges.begin();
    }
    Halfedge_iterator induced_edges_end() const {
      _settle();
      return halfedges.end();
    }

    // One halfedge per edge, whatever path fills the set, so removal never meets a freed twin; the
    // first halfedge given for an edge stays.
    void _insert(Halfedge_handle h) {
      // Most records get their one halfedge here: an empty set neither files nor holds a twin.
      if (halfedges.put_first(h)) return;
      if (!_filing() && (halfedges.empty() || _before(halfedges.back(), h))) {
        // The twin lies next to h, so it is seldom below the last halfedge held: then only that one can be it.
        const Halfedge_handle t(h->twin());
        const bool held = halfedges.empty() ? false : _before(t, halfedges.back()) ? _holds_sorted(t) : t == halfedges.back();
        if (!held) halfedges.push_back(h);
        return;
      }
      _file(h);
    }
    void _erase(Halfedge_handle h) {
      _settle();
      if (!_erase_one(h)) _erase_one(Halfedge_handle(h->twin()));
    }
    bool _holds(Halfedge_handle h) const {
      _settle();
      return _holds_sorted(h);
    }
    bool _contains_edge(Halfedge_handle h) const { return _holds(h) || _holds(Halfedge_handle(h->twin())); }
    // Adds hs in one sort (a halfedge given twice counts once); false, adding nothing, when hs
    // holds both halfedges of an edge or the twin of a halfedge held already.
    bool _insert_all(std::vector<Halfedge_handle> hs) {
      _settle();
      std::sort(hs.begin(), hs.end(), _before);
      hs.erase(std::unique(hs.begin(), hs.end()), hs.end());
      for (Halfedge_handle h : hs) {
        const Halfedge_handle t(h->twin());
        if (_holds_sorted(t) || std::binary_search(hs.begin(), hs.end(), t, _before)) return false;
      }
      Halfedge_set merged;
      merged.reserve(halfedges.size() + hs.size());
      const Halfedge_handle* a = halfedges.begin();
      auto b = hs.begin();
      while (a != halfedges.end() || b != hs.end()) {
        if (b == hs.end() || (a != halfedges.end() && _before(*a, *b))) {
          merged.push_back(*a++);
        } else {
          if (a != halfedges.end() && *a == *b) ++a;
          merged.push_back(*b++);
        }
      }
      halfedges.swap(merged);
      return true;
    }

  private:
    friend class Arrangement_with_history_2;
    static constexpr std::uint32_t not_filing = Halfedge_set::none;
    // Merges of up to this many filed halfedges run in place, without a buffer.
    static constexpr std::size_t few = 16;
    static bool _before(Halfedge_handle a, Halfedge_handle b) {
      return std::less<const Halfedge*>()(a.ptr(), b.ptr());
    }
    // The lower address of the pair names the edge.
    static const Halfedge* _edge_of(Halfedge_handle h) {
      const Halfedge* t = h->twin();
      return std::less<const Halfedge*>()(h.ptr(), t) ? h.ptr() : t;
    }
    bool _filing() const { return halfedges.filed_from() != not_filing; }
    // Filed halfedges are read only when sorted in, and every filed edge is still there then (a removal
    // reads the set first).
    void _file(Halfedge_handle h) const {
      const std::uint32_t from = halfedges.filed_from();
      const std::size_t n = halfedges.size();
      halfedges.push_back(h);
      // A single halfedge is sorted.
      if (from == not_filing && n > 0) halfedges.set_filed_from(static_cast<std::uint32_t>(n));
    }
    bool _holds_sorted(Halfedge_handle h) const {
      const Halfedge_set& v = halfedges;
      const std::uint32_t from = v.filed_from();
      const Halfedge_handle* stop = v.begin() + (from == not_filing ? v.size() : from);
      const Halfedge_handle* at = std::lower_bound(v.begin(), stop, h, _before);
      return at != stop && *at == h;
    }
    bool _erase_one(Halfedge_handle h) {
      Halfedge_handle* at = std::lower_bound(halfedges.begin(), halfedges.end(), h, _before);
      if (at == halfedges.end() || *at != h) return false;
      halfedges.erase(at);
      return true;
    }
    // An edge (its lower halfedge) and the place where a halfedge of it was filed.
    typedef std::pair<const Halfedge*, std::uint32_t> _Filed;
    void _settle() const {
      std::vector<_Filed> scratch;
      _settle(scratch);
    }
    // Sorts the filed halfedges in: the first filed for an edge wins, and none whose edge is held
    // already. Each filed halfedge's twin is read once, not at every comparison; scratch is room that
    // a caller settling many records lends to each.
    void _settle(std::vector<_Filed>& scratch) const {
      Halfedge_set& v = halfedges;
      if (v.filed_from() == not_filing) return;
      const std::size_t sorted = v.filed_from();
      v.set_filed_from(not_filing);
      Halfedge_handle* const first = v.begin() + sorted;
      const std::size_t filed = std::size_t(v.end() - first);
      scratch.clear();
      scratch.reserve(filed);
      for (std::size_t i = 0; i < filed; ++i) scratch.emplace_back(_edge_of(first[i]), static_cast<std::uint32_t>(i));
      const auto by_edge = [](const _Filed& a, const _Filed& b) {
        return std::less<const Halfedge*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
      };
      std::sort(scratch.begin(), scratch.end(), by_edge);
      const Halfedge_handle* const base = v.begin();
      const Halfedge_handle* const stop = base + sorted;
      const auto held = [&](const Halfedge* h) {
        const Halfedge_handle* at = std::lower_bound(base, stop, Halfedge_handle(const_cast<Halfedge*>(h)), _before);
        return at != stop && at->ptr() == h;
      };
      std::size_t kept = 0;
      for (std::size_t j = 0; j < scratch.size(); ++j) {
        if (j > 0 && scratch[j].first == scratch[j - 1].first) continue;
        if (sorted > 0) {
          const Halfedge* h = first[scratch[j].second].ptr();
          if (held(h) || held(h->twin())) continue;
        }
        scratch[kept++] = scratch[j];
      }
      scratch.resize(kept);
      // Back in filing order, so each kept halfedge moves down to its place without overwriting one still to move.
      std::sort(scratch.begin(), scratch.end(), [](const _Filed& a, const _Filed& b) { return a.second < b.second; });
      Halfedge_handle* out = first;
      for (const _Filed& f : scratch) *out++ = first[f.second];
      v.truncate(out);
      Halfedge_handle* const mid = v.begin() + sorted;
      std::sort(mid, v.end(), _before);
      if (std::size_t(v.end() - mid) <= few) {
        // Each filed halfedge moves down into the sorted run, without the buffer of a merge.
        for (Halfedge_handle* it = mid; it != v.end(); ++it)
          std::rotate(std::upper_bound(v.begin(), it, *it, _before), it, it + 1);
      } else {
        std::inplace_merge(v.begin(), mid, v.end(), _before);
      }
      v.shrink();
    }

    // Also keeps where the halfedges filed behind the sorted ones start.
    mutable Halfedge_set halfedges;
  };

  typedef In_place_list<Curve_halfedges> Curve_list;
  typedef typename Curve_list::iterator Curve_handle;
  typedef typename Curve_list::iterator Curve_iterator;
  typedef typename Curve_list::const_iterator Curve_const_iterator;

  static Curve_halfedges* _record_of(Base_curve_2* p) { return static_cast<Curve_halfedges*>(p); }

  // Reads the records of a range of the curve list as decorated curves.
  class _Data_curve_iterator {
  public:
    typedef std::input_iterator_tag iterator_category;
    typedef Data_curve_2 value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const Data_curve_2* pointer;
    typedef Data_curve_2 reference;

    explicit _Data_curve_iterator(Curve_halfedges* r) : rec(r) {}
    Data_curve_2 operator*() const { return _data_curve(Curve_handle(rec)); }
    _Data_curve_iterator& operator++() {
      rec = rec->next_link;
      return *this;
    }
    _Data_curve_iterator operator++(int) {
      _Data_curve_iterator t = *this;
      rec = rec->next_link;
      return t;
    }
    bool operator==(const _Data_curve_iterator& o) const { return rec == o.rec; }
    bool operator!=(const _Data_curve_iterator& o) const { return rec != o.rec; }

  private:
    Curve_halfedges* rec;
  };

  // Keeps every record's set equal to one halfedge of each edge whose list names the record.
  class Curve_halfedges_observer : public Arr_observer<Base_arrangement_2> {
  public:
    typedef Arr_observer<Base_arrangement_2> Observer_base;

    // Every new edge and vertex sends these; this observer has nothing to do for them.
    Curve_halfedges_observer() : Observer_base(detail::notice_all) {}

    void after_create_edge(Halfedge_handle e) override { _add(e); }
    void before_modify_edge(Halfedge_handle e, const X_monotone_curve_2&) override { _remove(e); }
    void after_modify_edge(Halfedge_handle e) override { _add(e); }
    void before_split_edge(Halfedge_handle e, Vertex_handle, const X_monotone_curve_2&,
                           const X_monotone_curve_2&) override {
      _remove(e);
    }
    void after_split_edge(Halfedge_handle e1, Halfedge_handle e2) override {
      _add(e1);
      _add(e2);
    }
    void before_merge_edge(Halfedge_handle e1, Halfedge_handle e2, const X_monotone_curve_2&) override {
      _remove(e1);
      _remove(e2);
    }
    void after_merge_edge(Halfedge_handle e) override { _add(e); }
    void before_remove_edge(Halfedge_handle e) override { _remove(e); }
    void before_global_change() override { ++depth; }
    void after_global_change() override {
      if (depth > 0 && --depth == 0) flush();
    }
    void before_clear() override { touched.clear(); }  // the records are gone already
    void before_assign(const Base_arrangement_2&) override { flush(); }
    void before_detach() override { flush(); }

    // Sorts in the halfedges that a global change filed: one sort per record rather than a search
    // per (curve, edge) pair.
    void flush() const {
      std::vector<typename Curve_halfedges::_Filed> scratch;
      for (Curve_halfedges* rec : touched) rec->_settle(scratch);
      touched.clear();
    }

  private:
    // The list read is always the edge's current one. Halfedges that come in address order go straight
    // in (the usual case: a sweep makes a curve's edges one after another); only records that start
    // filing wait for the flush.
    void _add(Halfedge_handle e) {
      const typename X_monotone_curve_2::Data& d = e->curve().data();
      // The usual edge: one curve, whose record holds nothing yet, so its first halfedge goes in place.
      if (d.size() == 1 && _record_of(d.front())->halfedges.put_first(e)) return;
      _add_to_each(e, d);
    }
    // Out of line, so that the usual edge above saves no registers.
    [[gnu::noinline]] void _add_to_each(Halfedge_handle e, const typename X_monotone_curve_2::Data& d) {
      for (Base_curve_2* c : d) {
        Curve_halfedges* rec = _record_of(c);
        const bool was_filing = rec->_filing();
        rec->_insert(e);
        if (depth > 0 && !was_filing && rec->_filing()) touched.push_back(rec);
      }
    }
    void _remove(Halfedge_handle e) {
      flush();
      for (Base_curve_2* c : e->curve().data()) _record_of(c)->_erase(e);
    }

    mutable std::vector<Curve_halfedges*> touched;
    int depth = 0;
  };

  Arrangement_with_history_2() : Base_arrangement_2() { observer.attach(*this); }
  Arrangement_with_history_2(const Arrangement_with_history_2&) = delete;
  Arrangement_with_history_2& operator=(const Arrangement_with_history_2&) = delete;

  // Observers still attached hear the clear; the history observer leaves silently with its member.
  ~Arrangement_with_history_2() override { clear(); }

  void clear() override {
    curves.destroy();
    Base_arrangement_2::clear();
  }

  // ---- The curve list. ----

  std::size_t number_of_curves() const { return curves.size(); }
  Curve_iterator curves_begin() { return curves.begin(); }
  Curve_iterator curves_end() { return curves.end(); }
  Curve_const_iterator curves_begin() const { return curves.begin(); }
  Curve_const_iterator curves_end() const { return curves.end(); }

  // The overlay detaches it while it keeps the records itself.
  Curve_halfedges_observer& _history_observer() { return observer; }
  const Curve_halfedges_observer& _history_observer() const { return observer; }

  // Makes this arrangement the overlay of red and blue (include <sweep_line/Overlay_2.h>
  // to call it); either input, or both, may be this arrangement.
  template <class Functor>
  void overlay(const Arrangement_with_history_2& red, const Arrangement_with_history_2& blue, Functor& functor) {
    overlay_with_history(red, blue, *this, functor);
  }

  // As the base's form, with the curve records changing owners too; the records' sets and the
  // edges' lists name each other by address, so both stay right.
  void _take_records(Arrangement_with_history_2& other) {
    detail::Arr_accessor<Base_arrangement_2>(*this)._take_records_with(other, [&] { curves.swap(other.curves); });
  }

  // ---- Insertion and removal of whole curves. ----

  // A new record with an empty set; the arrangement is not touched.
  Curve_handle _new_curve_record(const Base_curve_2& cv) { return _append_record(new Curve_halfedges(cv)); }
  Curve_handle _new_curve_record(Base_curve_2&& cv) { return _append_record(new Curve_halfedges(std::move(cv))); }

  // The decorated form handed to insertion: the curve followed by its record's pointer.
  static Data_curve_2 _data_curve(Curve_handle ch) {
    return Data_curve_2(ch->curve(), static_cast<Base_curve_2*>(ch.ptr()));
  }

  // A new record, then the curve through the zone walk; the observer fills the record's set.
  Curve_handle _insert_curve(const Base_curve_2& cv) { return _insert_record(_new_curve_record(cv)); }
  Curve_handle _insert_curve(Base_curve_2&& cv) { return _insert_record(_new_curve_record(std::move(cv))); }

  // One record per curve, then all of them in one aggregated insertion. Each record's curve is cut by
  // the base family and its pieces are built in place with the record's one-element list: no
  // decorated curve copied in between, nor a second Object per piece (a segment needs no cutting).
  template <class InputIterator>
  void _insert_curves(InputIterator first, InputIterator last) {
    typedef detail::Range_insertion<Base_arrangement_2> Insertion;
    typedef typename Base_traits_2::X_monotone_curve_2 Base_x_monotone_curve_2;
    Base_arrangement_2& base = *this;
    detail::Global_change_scope<Base_arrangement_2> scope(base);
    typename Insertion::Curves pieces;
    typename Insertion::Points points;
    if constexpr (std::is_base_of<std::forward_iterator_tag,
                                  typename std::iterator_traits<InputIterator>::iterator_category>::value)
      pieces.reserve(static_cast<std::size_t>(std::distance(first, last)));
    const Base_traits_2& traits = _base_traits();
    std::vector<Object> parts;
    // A family's parts of one curve, each decorated with that curve's list.
    struct Decorated_parts {
      typename Insertion::Curves& pieces;
      const typename X_monotone_curve_2::Data& data;
      void push_back(const Base_x_monotone_curve_2& c) { pieces.emplace_back(c, data); }
    };
    for (; first != last; ++first) {
      Curve_halfedges* rec = _new_curve_record(*first).ptr();
      typename X_monotone_curve_2::Data one;
      one.push_back(static_cast<Base_curve_2*>(rec));
      if constexpr (detail::Direct_x_monotone_parts<Base_traits_2>::value) {
        // The family hands its parts over as they are (a segment is its own one part, or a point):
        // no Object made and read back.
        Decorated_parts out{pieces, one};
        Base_traits_2::X_monotone_parts_family::_x_monotone_parts(rec->curve(), out, points);
        continue;
      }
      parts.clear();
      traits.make_x_monotone(rec->curve(), std::back_inserter(parts));
      for (const Object& o : parts) {
        // The bodies are final classes: the exact type decides.
        const Ref_counted_virtual* b = o.body();
        if (b->type() == typeid(Base_x_monotone_curve_2))
          pieces.emplace_back(*static_cast<const Base_x_monotone_curve_2*>(b->object_ptr()), one);
        else if (b->type() == typeid(Point_2))
          points.push_back(*static_cast<const Point_2*>(b->object_ptr()));
      }
    }
    Insertion::insert(base, pieces, points);
  }

  // The range entry that loading a curve file uses.
  template <class InputIterator>
  void insert(InputIterator first, InputIterator last) {
    _insert_curves(first, last);
  }

  // Removes the curve and the edges that only it induced; returns their number. Shared edges lose
  // the curve from their lists and stay; nothing is merged, so an edge the curve crossed stays split
  // there. An end vertex left without edges goes unless another curve makes a point there, and an
  // isolated point that only this curve made goes with it.
  int _remove_curve(Curve_handle ch) {
    observer.flush();
    Curve_halfedges* rec = ch.ptr();
    Base_curve_2* key = static_cast<Base_curve_2*>(rec);
    int count = 0;
    // Handling an edge erases it from the set: the walk reads a copy.
    rec->_settle();
    const std::vector<Halfedge_handle> edges(rec->halfedges.begin(), rec->halfedges.end());
    for (Halfedge_handle e : edges) {
      typename X_monotone_curve_2::Data& list = e->curve_ptr()->data();
      if (list.size() == 1) {
        this->remove_edge(e, !_kept_when_bare(e->source(), rec), !_kept_when_bare(e->target(), rec));
        ++count;
      } else {
        list.erase(key);  // silently: the edge and its records stay
      }
    }
    const std::vector<Point_2> points = _isolated_points(*rec);
    curves.erase(rec);
    delete rec;
    for (const Point_2& q : points) {
      Vertex* v = _vertex_at(q);
      if (v && v->is_isolated() && !_isolated_point_curve_at(q, nullptr)) this->remove_isolated_vertex(Vertex_handle(v));
    }
    return count;
  }

  // ---- Edge operations in terms of the curve records. ----

  using Base_arrangement_2::split_edge;
  using Base_arrangement_2::merge_edge;

  // p lies in the interior of e's edge; both halves keep the edge's list.
  Halfedge_handle split_edge(Halfedge_handle e, const Point_2& p) {
    X_monotone_curve_2 c1, c2;
    this->get_traits()->split(e->curve(), p, c1, c2);
    if (e->direction()) return Base_arrangement_2::split_edge(e, c1, c2);
    return Base_arrangement_2::split_edge(e, c2, c1);
  }

  bool are_mergeable(Halfedge_handle e1, Halfedge_handle e2) const {
    Vertex* v = nullptr;
    if (e1->target() == e2->source() || e1->target() == e2->target())
      v = e1->target();
    else if (e1->source() == e2->source() || e1->source() == e2->target())
      v = e1->source();
    else
      return false;
    if (v->degree() != 2) return false;
    return this->get_traits()->are_mergeable(e1->curve(), e2->curve());
  }

  // The merged edge keeps e1's list; edges that are not mergeable throw std::invalid_argument.
  Halfedge_handle merge_edge(Halfedge_handle e1, Halfedge_handle e2) {
    if (!are_mergeable(e1, e2)) throw std::invalid_argument("Arrangement_with_history_2::merge_edge: the edges are not mergeable");
    X_monotone_curve_2 m;
    this->get_traits()->merge(e1->curve(), e2->curve(), m);
    return Base_arrangement_2::merge_edge(e1, e2, m);
  }

private:
  Curve_handle _append_record(Curve_halfedges* rec) {
    curves.push_back(rec);
    return Curve_handle(rec);
  }

  Curve_handle _insert_record(Curve_handle ch) {
    Base_arrangement_2& base = *this;
    detail::Kept_grid_point_location<Base_arrangement_2> pl(base);
    Ruvex::insert_curve(base, _data_curve(ch), pl);
    return --curves_end();
  }

  const Base_traits_2& _base_traits() const { return *this->get_traits(); }

  // The points that a curve alone makes into isolated vertices.
  std::vector<Point_2> _isolated_points(const Base_curve_2& cv) const {
    std::vector<Object> parts;
    _base_traits().make_x_monotone(cv, std::back_inserter(parts));
    std::vector<Point_2> points;
    for (const Object& o : parts)
      if (const Point_2* q = object_cast<Point_2>(&o)) points.push_back(*q);
    return points;
  }

  // Whether one of the curve's isolated points is q.
  bool _makes_point(const Base_curve_2& cv, const Point_2& q) const {
    for (const Point_2& p : _isolated_points(cv))
      if (_base_traits().equal(p, q)) return true;
    return false;
  }

  // A curve without edges is at most a set of points; one of them other than skip's may be q.
  bool _isolated_point_curve_at(const Point_2& q, const Curve_halfedges* skip) const {
    observer.flush();
    for (auto c = curves.begin(); c != curves.end(); ++c)
      if (c.ptr() != skip && c->number_of_induced_edges() == 0 && _makes_point(*c, q)) return true;
    return false;
  }

  // Whether v, about to lose its last edge, stays as the isolated point of a curve other than skip.
  bool _kept_when_bare(Vertex* v, const Curve_halfedges* skip) const {
    return v->degree() == 1 && _isolated_point_curve_at(v->point(), skip);
  }

  Vertex* _vertex_at(const Point_2& q) {
    detail::Kept_grid_point_location<Base_arrangement_2> pl(*this);
    Object o = pl.locate(q);
    if (const typename Base_arrangement_2::Vertex_const_handle* v =
            object_cast<typename Base_arrangement_2::Vertex_const_handle>(&o))
      return const_cast<Vertex*>(v->ptr());
    return nullptr;
  }

  Curve_list curves;
  Curve_halfedges_observer observer;
};

template <class Traits, class Dcel>
typename Arrangement_with_history_2<Traits, Dcel>::Curve_handle insert_curve(
    Arrangement_with_history_2<Traits, Dcel>& arr, const typename Traits::Curve_2& cv) {
  return arr._insert_curve(cv);
}
template <class Traits, class Dcel>
typename Arrangement_with_history_2<Traits, Dcel>::Curve_handle insert_curve(
    Arrangement_with_history_2<Traits, Dcel>& arr, typename Traits::Curve_2&& cv) {
  return arr._insert_curve(std::move(cv));
}
// A range of input curves into an arrangement with history takes a record per curve, as insert does;
// the sweep's own entry would make edges that no curve induced.
template <class Traits, class Dcel, class InputIterator,
          class = std::enable_if_t<std::is_same<typename std::iterator_traits<InputIterator>::value_type,
                                                typename Traits::Curve_2>::value>>
void insert_curves(Arrangement_with_history_2<Traits, Dcel>& arr, InputIterator first, InputIterator last) {
  arr.insert(first, last);
}

}  // namespace Ruvex

// The segment and polyline families' instances, which the library compiles once.
#include <ruvex/history/Polyline_arrangements.h>
#include <ruvex/history/Segment_arrangements.h>

#endif
