// Basic_sweep_line_2: the plane-sweep engine (event queue, status line, subcurves, event loop) and Empty_visitor.
#ifndef RUVEX_SWEEP_LINE_BASIC_SWEEP_LINE_2_H
#define RUVEX_SWEEP_LINE_BASIC_SWEEP_LINE_2_H

#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/detail/Block_pool.h>
#include <ruvex/numbers/detail/Large_regions.h>
#include <ruvex/numbers/detail/Prefetch.h>
#include <ruvex/sweep_line/detail/Multiset.h>
#include <ruvex/sweep_line/detail/Sweep_line_event.h>
#include <ruvex/sweep_line/detail/Sweep_line_subcurve.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {

// Points of the rational kernel keep enclosing intervals of their coordinates: they sort on those
// first.
template <class P, class = void>
struct Has_intervals : std::false_type {};
template <class P>
struct Has_intervals<P, decltype(void(std::declval<typename P::FT>()))> : std::is_same<typename P::FT, Gmpq> {};

// An end point of an input curve: its coordinates' intervals and 2 i + (1 at the left end).
struct End_key {
  double xlo, xhi, ylo, yhi;
  unsigned index;
  bool starts_run;  // the first of its equal points in sorted order
};
// The same for a point whose coordinates are doubles.
struct Exact_key {
  double x, y;
  unsigned index;
  bool starts_run;
  unsigned char bucket = 0;  // the sort's scratch (in the padding)
};

inline double key_x(const Exact_key& k) { return k.x; }
inline double key_x(const End_key& k) { return k.xlo; }

template <class P>
inline bool fill_exact_key(const P& p, Exact_key& k, std::true_type) {
  const auto xi = p.x_interval();
  const auto yi = p.y_interval();
  k.x = xi.lo;
  k.y = yi.lo;
  return xi.lo == xi.hi && yi.lo == yi.hi;
}
template <class P>
inline bool fill_exact_key(const P&, Exact_key&, std::false_type) {
  return false;
}
template <class P>
inline void x_bounds(const P& p, double& lo, double& hi, std::true_type) {
  const auto xi = p.x_interval();
  lo = xi.lo;
  hi = xi.hi;
}
template <class P>
inline void x_bounds(const P&, double&, double&, std::false_type) {}

template <class P>
inline bool fill_key(const P& p, End_key& k, std::true_type) {
  k.xlo = p.x_interval().lo;
  k.xhi = p.x_interval().hi;
  k.ylo = p.y_interval().lo;
  k.yhi = p.y_interval().hi;
  return true;
}
template <class P>
inline bool fill_key(const P&, End_key& k, std::false_type) {
  k.xlo = k.xhi = k.ylo = k.yhi = 0;
  return false;
}

// -1, 0 or 1 where p's intervals decide its place against the box [xlo, xhi] x [ylo, yhi] of a key
// (in x, then y), 2 where only the numbers can.
inline int compare_intervals(double alo, double ahi, double blo, double bhi);
template <class P>
inline int compare_point_to_key(const P& p, double xlo, double xhi, double ylo, double yhi, std::true_type) {
  const auto xi = p.x_interval();
  int c = compare_intervals(xi.lo, xi.hi, xlo, xhi);
  if (c == 0) {
    const auto yi = p.y_interval();
    c = compare_intervals(yi.lo, yi.hi, ylo, yhi);
  }
  return c;
}
template <class P>
inline int compare_point_to_key(const P&, double, double, double, double, std::false_type) {
  return 2;
}

inline bool exact_key_less(const Exact_key& a, const Exact_key& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.index < b.index;
}

inline void sort_few_exact_keys(Exact_key* f, Exact_key* l) {
  if (l - f > 32) {
    std::sort(f, l, exact_key_less);
    return;
  }
  for (Exact_key* i = f + (f != l); i < l; ++i) {
    const Exact_key v = *i;
    Exact_key* j = i;
    for (; j != f && exact_key_less(v, j[-1]); --j) *j = j[-1];
    *j = v;
  }
}

// Sorts [f, l) by (x, y, index). The keys are spread into buckets by a map of x that never
// decreases as x grows (a difference and a product, each rounded), so sorting each bucket sorts
// them all; a crowded bucket is spread again over its own range, at most `levels` more times.
// Spread input leaves a few keys to a bucket, and the comparisons of a full sort are saved.
// Buckets are few (their fronts stay in cache while keys are swapped into them, where thousands
// would make each swap a miss) and their tables live on the stack: no second array of keys and no
// large table, which would raise the set-up's peak.
inline void spread_exact_keys(Exact_key* f, Exact_key* l, int levels) {
  const std::size_t m = static_cast<std::size_t>(l - f);
  if (m < 64 || levels < 0) {
    sort_few_exact_keys(f, l);
    return;
  }
  double lo = f->x, hi = lo;
  for (const Exact_key* k = f; k != l; ++k) {
    lo = std::min(lo, k->x);
    hi = std::max(hi, k->x);
  }
  const double width = hi - lo;
  if (!(width > 0) || !std::isfinite(width)) {
    std::sort(f, l, exact_key_less);
    return;
  }
  constexpr std::size_t most_buckets = 256;  // a bucket's number fits the key's scratch byte
  const std::size_t buckets = std::min<std::size_t>(m / 4, most_buckets);
  const double scale = double(buckets) / width;
  auto bucket = [&](double x) {
    const double t = (x - lo) * scale;
    return t < double(buckets) ? static_cast<std::size_t>(t) : buckets - 1;
  };
  std::size_t start[most_buckets + 1] = {};
  for (Exact_key* k = f; k != l; ++k) {
    k->bucket = static_cast<unsigned char>(bucket(k->x));
    ++start[k->bucket + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  // In place: each key is carried to the next free cell of its bucket, taking up the key found
  // there, until a key of the bucket being filled comes back.
  {
    std::size_t next[most_buckets];
    std::copy(start, start + buckets, next);
    for (std::size_t b = 0; b < buckets; ++b)
      while (next[b] < start[b + 1]) {
        Exact_key v = f[next[b]];
        while (v.bucket != b) std::swap(v, f[next[v.bucket]++]);
        f[next[b]++] = v;
      }
  }
  for (std::size_t b = 0; b < buckets; ++b) spread_exact_keys(f + start[b], f + start[b + 1], levels - 1);
}

// Marks the first key of each run of equal points in [f, l), sorted; prev is the key before f, if
// any.
inline void mark_exact_runs(Exact_key* f, Exact_key* l, const Exact_key* prev) {
  if (f == l) return;
  f->starts_run = !prev || prev->x != f->x || prev->y != f->y;
  for (Exact_key* k = f + 1; k != l; ++k) k->starts_run = (k[-1].x != k->x) | (k[-1].y != k->y);
}

// Where the sort spreads the keys: chunks of 2^exact_scratch_shift cells, chunk c holding the
// cells from c * 2^exact_scratch_shift on; enough of them for every key.
constexpr unsigned exact_scratch_shift = 9;
constexpr std::size_t exact_scratch_chunk = std::size_t(1) << exact_scratch_shift;
struct Exact_key_scratch {
  Exact_key* const* chunks;
  Exact_key& operator[](std::size_t k) const { return chunks[k >> exact_scratch_shift][k & (exact_scratch_chunk - 1)]; }
};

// Sorts the m keys at f by (x, y, index), their x lying in [lo, hi], and marks the first of each run
// of equal points. Many keys are spread by x into buckets of a few keys each, out of place (into
// scratch, which needs a cell for each key): each key is written once to its bucket's next cell,
// with no chain of dependent reads (swapping keys into buckets in place waits on a miss at nearly
// every key, once the keys outgrow the cache). Each bucket is then sorted and marked on its way
// back, in cache; a crowded one is spread again. Few keys, or a range of x that does not tell them
// apart, are sorted in place.
inline void sort_exact_keys(Exact_key* f, std::size_t m, double lo, double hi, Exact_key_scratch spread) {
  const std::size_t buckets = std::min<std::size_t>(m / 4, std::size_t(1) << 17);
  const double scale = double(buckets) / (hi - lo);
  auto bucket = [&](double x) {
    const double t = (x - lo) * scale;
    return t < double(buckets) ? static_cast<std::size_t>(t) : buckets - 1;
  };
  std::vector<unsigned> next(buckets + 1, 0);
  for (std::size_t k = 0; k < m; ++k) ++next[bucket(f[k].x) + 1];
  for (std::size_t b = 0; b < buckets; ++b) next[b + 1] += next[b];
  for (std::size_t k = 0; k < m; ++k) ::new (static_cast<void*>(&spread[next[bucket(f[k].x)]++])) Exact_key(f[k]);
  // next[b] is now where bucket b + 1 starts.
  std::size_t from = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t to = next[b];
    for (std::size_t k = from; k < to;) {
      // The part of the bucket in one chunk.
      const std::size_t part = std::min(to - k, exact_scratch_chunk - (k & (exact_scratch_chunk - 1)));
      std::copy(&spread[k], &spread[k] + part, f + k);
      k += part;
    }
    if (to - from > 64)
      spread_exact_keys(f + from, f + to, 1);
    else
      sort_few_exact_keys(f + from, f + to);
    mark_exact_runs(f + from, f + to, from ? f + from - 1 : nullptr);
    from = to;
  }
}
// Whether the m keys, x in [lo, hi], are spread into buckets (and need scratch).
inline bool exact_keys_spread(std::size_t m, double lo, double hi) {
  const double width = hi - lo;
  return m >= 4096 && width > 0 && std::isfinite(width);
}
// The set-up's keys: 24 bytes for each end of the input, in regions of their own when large.
typedef std::vector<Exact_key, Large_array_allocator<Exact_key>> Exact_keys;

template <class Keys>
void sort_exact_keys(Keys& keys, double lo, double hi) {
  const std::size_t m = keys.size();
  Exact_key* const f = keys.data();
  if (!exact_keys_spread(m, lo, hi)) {
    if (m < 4096)
      spread_exact_keys(f, f + m, 2);
    else
      std::sort(f, f + m, exact_key_less);
    mark_exact_runs(f, f + m, nullptr);
    return;
  }
  // The scratch in one piece (the sort builds each copy in place); it lives only while the keys are
  // sorted.
  const std::size_t chunks = (m + exact_scratch_chunk - 1) / exact_scratch_chunk;
  struct Cells {
    Large_array_allocator<Exact_key> alloc;
    std::size_t n;
    Exact_key* p;
    explicit Cells(std::size_t count) : n(count), p(alloc.allocate(count)) {}
    ~Cells() { alloc.deallocate(p, n); }
  } cells(chunks * exact_scratch_chunk);
  std::vector<Exact_key*> table(chunks);
  for (std::size_t c = 0; c < chunks; ++c) table[c] = cells.p + c * exact_scratch_chunk;
  sort_exact_keys(f, m, lo, hi, Exact_key_scratch{table.data()});
}
template <class Keys>
void sort_exact_keys(Keys& keys) {
  if (keys.empty()) return;
  double lo = keys[0].x, hi = lo;
  for (const Exact_key& k : keys) {
    lo = std::min(lo, k.x);
    hi = std::max(hi, k.x);
  }
  sort_exact_keys(keys, lo, hi);
}

// -1, 0 or 1 where the intervals decide, 2 where only the numbers can.
inline int compare_intervals(double alo, double ahi, double blo, double bhi) {
  if (ahi < blo) return -1;
  if (alo > bhi) return 1;
  if (alo == ahi && blo == bhi) return 0;
  return 2;
}

// The construction fields of an event that hold storage.
template <class E>
inline auto release_event_extras(E& e, int) -> decltype(void(e.right_curves_inserted.release())) {
  e.right_curves_inserted.release();
}
template <class E>
inline void release_event_extras(E&, long) {}

// Whether the visitor lets the sweep give back the record of an event it is done with (it keeps
// no pointer to such an event that it follows or compares later).
template <class V, class = void>
struct Gives_back_events : std::false_type {};
template <class V>
struct Gives_back_events<V, std::enable_if_t<V::event_records_given_back>> : std::true_type {};

// Whether the visitor lets the sweep give back the records of input subcurves that have ended (it
// keeps no pointer to a subcurve that it follows after the subcurve's last piece is added).
template <class V, class = void>
struct Gives_back_subcurves : std::false_type {};
template <class V>
struct Gives_back_subcurves<V, std::enable_if_t<V::subcurve_records_given_back>> : std::true_type {};

// Event records in blocks aligned to their size, so that a record finds its block by its address.
// Records are handed out in order; a block is done with once every record taken from it is retired
// and no more are taken from it. The sweep passes its events roughly in the order they are made, so
// few blocks are held at a time: the last few blocks done with are kept for the next records,
// whose memory is then mapped and in cache already, and the others go back to the general
// allocator. A sweep that makes many events at once takes its blocks past the first ones from large
// regions with huge pages, since touching so many records page by page for the first time cost
// about as much as making them.
template <class Event>
class Event_blocks {
public:
  Event_blocks() = default;
  Event_blocks(const Event_blocks&) = delete;
  Event_blocks& operator=(const Event_blocks&) = delete;
  ~Event_blocks() { release(); }

  // Raw storage for one record; a new block is started out of line.
  void* take() {
    if (open && open->taken < per_block) return cells(open) + open->taken++;
    return take_from_new_block();
  }
  // The record is done with; its block goes with the last of its records.
  void retire(Event* e) {
    Header* h = header_of(e);
    if (++h->retired == h->taken && h != open) free_block(h);
  }
  // Destroys every record not yet given back and frees every block.
  void release() {
    while (first) free_block(first);
    open = nullptr;
    spare.release([this](void* b) { delete_block(b); });
    for (const Region& r : regions) unmap_large_region(r.base);
    regions.clear();
    blocks_started = 0;
  }
  // Records in blocks not given back yet, retired or not.
  std::size_t records_held() const { return held; }

private:
  static constexpr std::size_t block_bytes = std::size_t(1) << 16;
  struct Header {
    Header* prev;
    Header* next;
    std::size_t taken, retired;
  };
  static constexpr std::size_t offset = (sizeof(Header) + alignof(Event) - 1) / alignof(Event) * alignof(Event);
  static constexpr std::size_t per_block = (block_bytes - offset) / sizeof(Event);
  static_assert(per_block >= 8, "event records too large for their blocks");

  static Event* cells(Header* h) { return reinterpret_cast<Event*>(reinterpret_cast<char*>(h) + offset); }
  [[gnu::noinline]] void* take_from_new_block() {
    start_block();
    return cells(open) + open->taken++;
  }
  static Header* header_of(Event* e) {
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(e) & ~std::uintptr_t(block_bytes - 1));
  }
  void start_block() {
    Header* old = open;
    Header* h = static_cast<Header*>(new_block());
    *h = Header{last, nullptr, 0, 0};
    if (last)
      last->next = h;
    else
      first = h;
    last = h;
    open = h;
    held += per_block;
    if (old && old->retired == old->taken) free_block(old);
  }
  void free_block(Header* h) {
    Event* c = cells(h);
    for (std::size_t i = 0; i < h->taken; ++i) c[i].~Event();
    (h->prev ? h->prev->next : first) = h->next;
    (h->next ? h->next->prev : last) = h->prev;
    if (h == open) open = nullptr;
    held -= per_block;
    if (!spare.keep(h)) delete_block(h);
  }

  // Regions are held by the sweep only while one of their blocks is, or more remain to be cut.
  struct Region {
    void* base;
    std::size_t cut, live;
  };
  static constexpr std::size_t blocks_per_region = large_region_bytes / block_bytes;
  // A small sweep never takes a region: a huge page's first touch clears all of it.
  static constexpr std::size_t blocks_before_regions = 32;

  void* new_block() {
    if (void* b = spare.take()) return b;
#ifndef RUVEX_POOLS_WATCHED
    if (++blocks_started > blocks_before_regions) {
      if (regions.empty() || regions.back().cut == blocks_per_region) {
        if (void* b = map_large_region()) regions.push_back(Region{b, 0, 0});
      }
      if (!regions.empty() && regions.back().cut < blocks_per_region) {
        Region& r = regions.back();
        ++r.live;
        return static_cast<char*>(r.base) + block_bytes * r.cut++;
      }
    }
#endif
    return ::operator new(block_bytes, std::align_val_t(block_bytes));
  }
  void delete_block(void* b) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(b) & ~std::uintptr_t(large_region_bytes - 1);
    for (std::size_t i = 0; i < regions.size(); ++i)
      if (reinterpret_cast<std::uintptr_t>(regions[i].base) == base) {
        if (--regions[i].live == 0 && regions[i].cut == blocks_per_region) {
          unmap_large_region(regions[i].base);
          regions.erase(regions.begin() + std::ptrdiff_t(i));
        }
        return;
      }
    ::operator delete(b, std::align_val_t(block_bytes));
  }

  Header* first = nullptr;
  Header* last = nullptr;
  Header* open = nullptr;
  std::size_t held = 0;
  std::vector<Region> regions;
  std::size_t blocks_started = 0;
  // None under the address sanitizer, which must see a record of a block given up.
  detail::Spare_blocks<void, 4> spare;  // blocks done with, kept for reuse
};

// The event queue: the events made from the sorted input ends, passed front to back, and a tree
// of the events pushed since (crossings, isolated points). No two events of the queue have equal
// points and each lies in one of the two parts, so its front is the lesser of their fronts.
template <class Event, class Point, class Compare>
class Event_run_queue {
public:
  typedef Multiset<Event*, Compare> Tree;
  typedef typename Tree::iterator Tree_position;
  // An event of the queue and its node in the tree (null: in the run).
  struct Position {
    Event* object;
    Tree_position node;
  };

  explicit Event_run_queue(const Compare& c) : tree(c), cmp(c) {}

  bool empty() const { return head == size && tree.empty(); }
  // The run is appended to before any push, in order, its points distinct; with_x tells that
  // every point's coordinates are doubles, x giving its abscissa.
  void start_run(bool with_x) {
    chunks.clear();
    size = head = 0;
    keyed = with_x;
  }
  void append(Event* e, double x) {
    if (size % chunk_size == 0) chunks.emplace_back(new Entry[chunk_size]);
    at(size++) = Entry{x, e};
  }
  Position front() {
    if (tree.empty()) return Position{at(head).event, nullptr};
    const Tree_position t = tree.begin();
    if (head == size || cmp(t->object->point, at(head).event) < 0) return Position{t->object, t};
    return Position{at(head).event, nullptr};
  }
  // Only a position that front() gave. The run's storage goes a chunk at a time as it is passed.
  void erase(const Position& p) {
    if (p.node) {
      tree.erase(p.node);
      return;
    }
    if (++head % chunk_size == 0) chunks[head / chunk_size - 1].reset();
  }
  // The event at p, if any; else null and where in the tree an event at p goes.
  Event* find(const Point& p, Tree_position& where) {
    std::size_t lo = head, hi = size;
    if (keyed) {
      // Only the events whose x lies in p's x interval can equal p or straddle it.
      double xlo = 0, xhi = 0;
      x_bounds(p, xlo, xhi, Has_intervals<Point>());
      lo = first_x(head, size, [&](double x) { return x >= xlo; });
      hi = first_x(lo, size, [&](double x) { return x > xhi; });
    }
    while (lo < hi) {
      const std::size_t k = lo + (hi - lo) / 2;
      const int c = cmp(p, at(k).event);
      if (c == 0) return at(k).event;
      if (c < 0)
        hi = k;
      else
        lo = k + 1;
    }
    bool found = false;
    where = tree.find_lower(p, found);
    return found ? where->object : nullptr;
  }
  void insert_before(Tree_position where, Event* e) { tree.insert_before(where, e); }
  // The event k places after the run's front (k >= 1), or null; pushed events are not counted.
  // Only for reading ahead.
  Event* run_ahead(std::size_t k) { return head + k < size ? at(head + k).event : nullptr; }
  // The events 1, 2 and 3 places after the run's front (null past the run's end), read at once.
  void run_ahead(Event* (&out)[3]) {
    const std::size_t k = head + 1;
    if (k + 2 < size && (k + 2) % chunk_size >= 2) {
      const Entry* const c = &at(k);
      out[0] = c[0].event;
      out[1] = c[1].event;
      out[2] = c[2].event;
      return;
    }
    for (std::size_t i = 0; i < 3; ++i) out[i] = run_ahead(i + 1);
  }
  // Events of the run not passed yet.
  std::size_t run_left() const { return size - head; }

private:
  struct Entry {
    double x;
    Event* event;
  };
  static constexpr std::size_t chunk_size = 4096;
  Entry& at(std::size_t k) { return chunks[k / chunk_size][k % chunk_size]; }
  // The first index in [lo, hi) whose x satisfies the test (which holds from some index on), else hi.
  template <class Test>
  std::size_t first_x(std::size_t lo, std::size_t hi, Test test) {
    while (lo < hi) {
      const std::size_t k = lo + (hi - lo) / 2;
      if (test(at(k).x))
        hi = k;
      else
        lo = k + 1;
    }
    return lo;
  }

  std::vector<std::unique_ptr<Entry[]>> chunks;  // null once passed
  std::size_t size = 0, head = 0;                // the run's events before head are passed
  bool keyed = false;
  Tree tree;
  Compare cmp;
};

}  // namespace detail

// What a visitor may read of the sweep that drives it.
template <class Subcurve_, class Event_>
class Sweep_line_state {
public:
  typedef Multiset_node<Subcurve_*>* Status_line_iterator;
  virtual ~Sweep_line_state() {}
  Event_* current_event = nullptr;
  virtual Status_line_iterator status_line_end() = 0;
  virtual Status_line_iterator status_line_successor(Status_line_iterator p) = 0;
  virtual void deallocate_event(Event_* e) = 0;
};

template <class Subcurve_, class Event_>
class Empty_visitor {
public:
  typedef Sweep_line_state<Subcurve_, Event_> Sweep_state;
  virtual ~Empty_visitor() {}
  void attach(Sweep_state* s) { sweep = s; }
  Sweep_state* sweep_state() const { return sweep; }

protected:
  Sweep_state* sweep = nullptr;
};

template <class Traits_, class Visitor_, class Subcurve_, class Event_>
class Basic_sweep_line_2 : public Sweep_line_state<Subcurve_, Event_> {
public:
  typedef Traits_ Traits;
  typedef Visitor_ Visitor;
  typedef Subcurve_ Subcurve;
  typedef Event_ Event;
  typedef typename Traits::Point_2 Point_2;
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;

  struct Event_less_functor {
    const Traits* traits;
    int operator()(const Point_2& p, const Event* e) const { return static_cast<int>(traits->compare_xy(p, e->point)); }
  };
  struct Status_line_curve_less_functor {
    const Traits* traits;
    Event* const* current;
    int operator()(const Event* key, const Subcurve* s) const {
      return static_cast<int>(detail::Status_line_compare<Traits, Subcurve>::at(traits, key->point, s));
    }
  };
  typedef detail::Event_run_queue<Event, Point_2, Event_less_functor> Event_queue;
  typedef Multiset<Subcurve*, Status_line_curve_less_functor> Status_line;
  typedef typename Status_line::iterator Status_line_iterator;
  typedef typename Event::Subcurve_iterator Subcurve_iterator;
  typedef typename Event::Subcurve_container Subcurve_container;

  Basic_sweep_line_2(const Traits* tr, Visitor* v)
      : traits(tr),
        status_line(Status_line_curve_less_functor{tr, &this->current_event}),
        event_queue(Event_less_functor{tr}),
        visitor(v) {
    status_line_insert_position = status_line.end();
    visitor->attach(this);
  }
  Basic_sweep_line_2(const Basic_sweep_line_2&) = delete;
  Basic_sweep_line_2& operator=(const Basic_sweep_line_2&) = delete;

  virtual ~Basic_sweep_line_2() {
    free_subcurves();
    free_events();
  }

  template <class CurveIterator, class PointIterator>
  void sweep(CurveIterator cf, CurveIterator cl, PointIterator pf, PointIterator pl) {
    init_curves(cf, cl);
    init_points(pf, pl, EVENT_ACTION);
    sweep_events();
    complete_sweep();
    visitor->after_sweep();
  }
  template <class CurveIterator>
  void sweep(CurveIterator cf, CurveIterator cl) {
    init_curves(cf, cl);
    sweep_events();
    complete_sweep();
    visitor->after_sweep();
  }

  // The end points are sorted once and the queue is built from the sorted run; what the curves
  // then do at their events is what pushing their ends one curve after the other would do: an
  // event holds the end point pushed first, every later equal end is merged into it, and the
  // curves are filed at their events in input order. The subcurves lie in the order of their left
  // ends, the order in which the sweep meets them, so that it reads its records nearly in
  // sequence. The events and subcurves are made from the sorted ends in windows, as the sweep
  // nears them (see make_window): the curves must stay in place until the sweep is done.
  template <class CurveIterator>
  void init_curves(CurveIterator first, CurveIterator last) {
    number_of_subcurves = static_cast<unsigned>(std::distance(first, last));
    allocate_subcurves();
    drop_set_up();
    if (!event_queue.empty()) {
      unsigned i = 0;
      for (; first != last; ++first, ++i) init_curve(*first, i);
      return;
    }
    const unsigned n = number_of_subcurves;
    // Curves that lie in one array (most input) are found from their number: the set-up keeps no
    // table of their addresses, and making an end reads one record fewer.
    set_up_base = n ? &*first : nullptr;
    // A range of pointers into an array lies in it by definition; any other range is checked.
    if constexpr (!std::is_same<CurveIterator, const X_monotone_curve_2*>::value &&
                  !std::is_same<CurveIterator, X_monotone_curve_2*>::value) {
      unsigned i = 0;
      for (CurveIterator it = first; set_up_base && it != last; ++it, ++i)
        if (&*it != set_up_base + i) set_up_base = nullptr;
    }
    if (!set_up_base) {
      set_up_input.reserve(n);
      for (; first != last; ++first) set_up_input.push_back(&*first);
    }
    // Points whose coordinates are doubles exactly (most input) sort on those alone, in keys of
    // 24 bytes; the order is the same.
    if (detail::Has_intervals<Point_2>::value) {
      detail::Exact_keys& keys = exact_keys;
      keys.resize(2 * std::size_t(n));
      bool exact = true;
      // The range of x, for the sort, taken as the keys are made (a pass over them saved).
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      for (unsigned i = 0; exact && i < n; ++i) {
        const X_monotone_curve_2& cv = set_up_curve(i);
        detail::Exact_key& r = keys[2 * std::size_t(i)];
        detail::Exact_key& l = keys[2 * std::size_t(i) + 1];
        exact = fill_exact_key(traits->max_vertex(cv), r, detail::Has_intervals<Point_2>()) &&
                fill_exact_key(traits->min_vertex(cv), l, detail::Has_intervals<Point_2>());
        r.index = 2 * i;
        l.index = 2 * i + 1;
        lo = std::min(lo, l.x);
        hi = std::max(hi, r.x);
      }
      if (exact) {
        detail::sort_exact_keys(keys, lo, hi);
        start_set_up(keys, true);
        return;
      }
      detail::Exact_keys().swap(keys);
    }
    std::vector<detail::End_key>& keys = end_keys;
    keys.resize(2 * std::size_t(n));
    bool keyed = true;
    for (unsigned i = 0; i < n; ++i) {
      detail::End_key& r = keys[2 * std::size_t(i)];
      detail::End_key& l = keys[2 * std::size_t(i) + 1];
      const X_monotone_curve_2& cv = set_up_curve(i);
      keyed = fill_key(traits->max_vertex(cv), r, detail::Has_intervals<Point_2>()) && keyed;
      keyed = fill_key(traits->min_vertex(cv), l, detail::Has_intervals<Point_2>()) && keyed;
      r.index = 2 * i;
      l.index = 2 * i + 1;
    }
    end_keys_keyed = keyed;
    // Equal points keep their push order: the right end of a curve before its left end.
    std::sort(keys.begin(), keys.end(), [&](const detail::End_key& a, const detail::End_key& b) {
      const int c = compare_keys(a, b);
      return c < 0 || (c == 0 && a.index < b.index);
    });
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k].starts_run = k == 0 || compare_keys(keys[k - 1], keys[k]) != 0;
    start_set_up(keys, keyed);
  }

  // Sorted ends a window of the set-up makes into events, at the least (it ends with a run of
  // equal points); for tests, which make it small.
  void set_set_up_window(std::size_t keys) { set_up_window = std::max<std::size_t>(keys, 1); }

  template <class PointIterator>
  void init_points(PointIterator first, PointIterator last, unsigned char type) {
    for (; first != last; ++first) {
      const std::pair<Event*, bool> r = push_event(*first, type);
      // An isolated input point joining an existing event may hand over what it carries.
      if (!r.second) visitor->merge_point_features(r.first->point, *first);
    }
  }

  void sweep_events() {
    for (;;) {
      // Some events ahead of the front are made, for reading ahead.
      if (keys_made < keys_total && event_queue.run_left() < 3) make_window();
      if (event_queue.empty()) break;
      const typename Event_queue::Position pos = event_queue.front();
      this->current_event = pos.object;
      handle_left_curves();
      handle_right_curves();
      Event* e = this->current_event;
      const bool done = visitor->after_handle_event(e, status_line_insert_position, is_event_on_curve);
      if (detail::Gives_back_subcurves<Visitor>::value) retire_ended_subcurves(e);
      event_queue.erase(pos);
      e->passed = 1;
      if (done) deallocate_event(e);
    }
  }

  virtual void complete_sweep() {
    drop_set_up();
    free_subcurves();
    number_of_subcurves = 0;
    free_events();
  }

  // (event, is new); an existing event only gains the type. The ends up to p are made first, so
  // that an end at p is found.
  std::pair<Event*, bool> push_event(const Point_2& p, unsigned char type) {
    if (keys_made < keys_total) make_through(p);
    typename Event_queue::Tree_position pos = nullptr;
    if (Event* old = event_queue.find(p, pos)) {
      old->set_flag(type);
      return std::make_pair(old, false);
    }
    Event* e = new_event(p);
    e->type = type;
    event_queue.insert_before(pos, e);
    return std::make_pair(e, true);
  }

  // Sweep_line_state
  Status_line_iterator status_line_end() override { return status_line.end(); }
  Status_line_iterator status_line_successor(Status_line_iterator p) override { return status_line.successor(p); }
  // What a released event owns goes now; its record goes too once the sweep has passed the event,
  // where the visitor allows it, and otherwise stays until the sweep completes.
  void deallocate_event(Event* e) override {
    e->left_curves.reset();
    e->right_curves.reset();
    detail::release_event_extras(*e, 0);
    if (detail::Gives_back_events<Visitor>::value && e->passed == 1) {
      e->passed = 2;
      events.retire(e);
    }
  }

  // Event records in blocks not given back yet.
  std::size_t number_of_event_records_held() const { return events.records_held(); }
  // Input subcurve records in blocks not given back yet, those kept for reuse among them.
  std::size_t number_of_subcurve_records_held() const {
    return (subcurve_blocks_held + spare_subcurve_blocks.size()) * subcurves_per_block;
  }

  Status_line& get_status_line() { return status_line; }
  const Traits* get_traits() const { return traits; }

protected:
  // Room for the input subcurves, in blocks, each built in place later, once, in the order of their
  // numbers. A block is taken when its first subcurve is made, from the blocks given back where there
  // are any: a sweep whose curves are short holds a few blocks at a time and reuses their pages,
  // where it took fresh ones for every curve.
  virtual void allocate_subcurves() {
    free_subcurves();
    const std::size_t blocks = (std::size_t(number_of_subcurves) + subcurves_per_block - 1) / subcurves_per_block;
    subcurve_blocks.assign(blocks, nullptr);
    subcurves_alive.assign(blocks, 0);
    for (std::size_t b = 0; b < blocks; ++b)
      subcurves_alive[b] = static_cast<unsigned>(std::min<std::size_t>(subcurves_per_block, number_of_subcurves - b * subcurves_per_block));
    subcurve_blocks_held = 0;
    subcurves_made = 0;
  }
  Subcurve* subcurve_at(std::size_t s) { return subcurve_blocks[s / subcurves_per_block] + s % subcurves_per_block; }
  Subcurve* make_subcurve(std::size_t s) {
    Subcurve*& block = subcurve_blocks[s / subcurves_per_block];
    if (!block) {
      block = spare_subcurve_blocks.take();
      if (!block) block = subcurve_alloc.allocate(subcurves_per_block);
      ++subcurve_blocks_held;
    }
    Subcurve* sc = ::new (static_cast<void*>(block + s % subcurves_per_block)) Subcurve(template_subcurve);
    sc->number = s;
    ++subcurves_made;
    return sc;
  }

  // An input subcurve whose record must outlive its end (an overlap subcurve stands for it): its
  // block stays until the sweep completes.
  void keep_subcurve(const Subcurve* sc) {
    if (sc->number < number_of_subcurves) subcurves_alive[sc->number / subcurves_per_block] |= pinned_block;
  }
  // The input subcurves that end at e (its left curves now) are done with; a block goes with the
  // last of its subcurves.
  void retire_ended_subcurves(Event* e) {
    for (Subcurve* sc : e->left_curves) {
      if (sc->right_event != e || sc->number >= number_of_subcurves) continue;
      const std::size_t b = sc->number / subcurves_per_block;
      if (--subcurves_alive[b] == 0) free_subcurve_block(b);
    }
  }
  void free_subcurve_block(std::size_t b) {
    Subcurve* block = subcurve_blocks[b];
    // Records are made in the order of their numbers; a set-up cut short leaves the rest unmade.
    const std::size_t first = b * subcurves_per_block;
    const std::size_t m = subcurves_made > first ? std::min(subcurves_per_block, subcurves_made - first) : 0;
    for (std::size_t k = 0; k < m; ++k) block[k].~Subcurve();
    // A few blocks wait for the next subcurves.
    if (!spare_subcurve_blocks.keep(block)) subcurve_alloc.deallocate(block, subcurves_per_block);
    subcurve_blocks[b] = nullptr;
    --subcurve_blocks_held;
  }
  void free_subcurves() {
    for (std::size_t b = 0; b < subcurve_blocks.size(); ++b)
      if (subcurve_blocks[b]) free_subcurve_block(b);
    spare_subcurve_blocks.release([this](Subcurve* block) { subcurve_alloc.deallocate(block, subcurves_per_block); });
    subcurve_blocks.clear();
    subcurves_alive.clear();
  }

  // The end point of input curve j / 2 of the set-up: its left end for odd j.
  decltype(auto) end_of(unsigned j) const {
    return (j & 1) ? traits->min_vertex(set_up_curve(j >> 1)) : traits->max_vertex(set_up_curve(j >> 1));
  }
  // Input curve i of the set-up.
  const X_monotone_curve_2& set_up_curve(unsigned i) const { return set_up_base ? set_up_base[i] : *set_up_input[i]; }
  // Two ends of the set-up, by their keys where these tell.
  int compare_keys(const detail::End_key& a, const detail::End_key& b) const {
    if (end_keys_keyed) {
      int c = detail::compare_intervals(a.xlo, a.xhi, b.xlo, b.xhi);
      if (c == 0) c = detail::compare_intervals(a.ylo, a.yhi, b.ylo, b.yhi);
      if (c != 2) return c;
    }
    return static_cast<int>(traits->compare_xy(end_of(a.index), end_of(b.index)));
  }
  // A point against an end of the set-up, by its intervals where these tell.
  int compare_to_key(const Point_2& p, const detail::Exact_key& k) const {
    const int c = detail::compare_point_to_key(p, k.x, k.x, k.y, k.y, detail::Has_intervals<Point_2>());
    return c != 2 ? c : static_cast<int>(traits->compare_xy(p, end_of(k.index)));
  }
  int compare_to_key(const Point_2& p, const detail::End_key& k) const {
    const int c = end_keys_keyed ? detail::compare_point_to_key(p, k.xlo, k.xhi, k.ylo, k.yhi, detail::Has_intervals<Point_2>()) : 2;
    return c != 2 ? c : static_cast<int>(traits->compare_xy(p, end_of(k.index)));
  }

  template <class Key, class A>
  void start_set_up(std::vector<Key, A>& keys, bool with_x) {
    event_queue.start_run(with_x);
    set_up_slot.assign(number_of_subcurves, unmade_slot);
    next_slot = 0;
    keys_made = 0;
    keys_total = keys.size();
    make_window();
  }
  // The next window of sorted ends becomes events and subcurves.
  void make_window() {
    if (exact_keys.empty())
      make_keys(end_keys, keys_made + set_up_window);
    else
      make_keys(exact_keys, keys_made + set_up_window);
  }
  // Every end at or below p is made: every point below the last end made is then in the queue, and
  // no end that is not made yet lies at or below an event of the queue.
  void make_through(const Point_2& p) {
    if (exact_keys.empty())
      make_keys_through(end_keys, p);
    else
      make_keys_through(exact_keys, p);
  }
  template <class Key, class A>
  void make_keys_through(std::vector<Key, A>& keys, const Point_2& p) {
    std::size_t lo = keys_made, hi = keys.size();
    if (compare_to_key(p, keys[lo]) < 0) return;
    // The first end above p.
    for (++lo; lo < hi;) {
      const std::size_t k = lo + (hi - lo) / 2;
      if (compare_to_key(p, keys[k]) < 0)
        hi = k;
      else
        lo = k + 1;
    }
    make_keys(keys, lo);
  }

  // Equal ends are one run of the sorted keys, in input order (their indices break the ties), so
  // one pass in key order makes the events and files the curves in the order of one push per end.
  // A subcurve is made at the first of its ends met, the left one unless both are one point; its
  // right event is set when its right end is made. The keys from the last made up to stop are
  // made, and on to the end of the run there (a run is made whole, before its event is handled).
  template <class Key, class A>
  void make_keys(std::vector<Key, A>& keys, std::size_t stop) {
    if (set_up_base)
      make_keys(keys, stop, Curve_array{set_up_base});
    else
      make_keys(keys, stop, Curve_table{set_up_input.data()});
  }
  // The set-up's curves by number: in one array, or through a table of their addresses.
  struct Curve_array {
    static constexpr bool direct = true;
    const X_monotone_curve_2* base;
    const X_monotone_curve_2& operator[](unsigned i) const { return base[i]; }
    const void* entry(unsigned i) const { return base + i; }
    static constexpr std::size_t entry_size = sizeof(X_monotone_curve_2);
  };
  struct Curve_table {
    static constexpr bool direct = false;
    const X_monotone_curve_2* const* table;
    const X_monotone_curve_2& operator[](unsigned i) const { return *table[i]; }
    const void* entry(unsigned i) const { return table + i; }
    static constexpr std::size_t entry_size = sizeof(const X_monotone_curve_2*);
  };
  template <class Key, class A, class Curves>
  void make_keys(std::vector<Key, A>& keys, std::size_t stop, const Curves input) {
    const std::size_t total = keys.size();
    std::vector<unsigned>& slot = set_up_slot;
    Event* e = nullptr;
    std::size_t k = keys_made;
    for (; k < total && (k < stop || !keys[k].starts_run); ++k) {
      // The ends taken in key order lie anywhere in memory: what the pass reads for a key (the
      // curve, or its address, and its slot; the records of its ends) is asked for some keys
      // before, each stage reading what an earlier one fetched.
      if constexpr (std::is_reference<decltype(traits->min_vertex(input[0]))>::value) {
        constexpr std::size_t far = Curves::direct ? 16 : 12, mid = 8, near = Curves::direct ? 8 : 4;
        if (k + far < total) {
          const unsigned i = keys[k + far].index >> 1;
          // Both ends of the entry: a curve of the array may straddle two cache lines.
          detail::prefetch_address(input.entry(i));
          detail::prefetch_address(static_cast<const char*>(input.entry(i)) + input.entry_size - 1);
          detail::prefetch_address(&slot[i]);
        }
        if constexpr (!Curves::direct)
          if (k + mid < total) detail::prefetch_address(&input[keys[k + mid].index >> 1]);
        if (k + near < total) {
          const unsigned j = keys[k + near].index;
          const X_monotone_curve_2& cv = input[j >> 1];
          detail::prefetch_record(traits->max_vertex(cv), 0);
          // A left end, the first of its curve's ends met: the subcurve made there copies both,
          // and the curve.
          if (j & 1) {
            detail::prefetch_record(traits->min_vertex(cv), 0);
            detail::prefetch_record(cv, 0);
          }
        }
      }
      const unsigned j = keys[k].index;
      const unsigned i = j >> 1;
      const X_monotone_curve_2& cv = input[i];
      const Point_2& p = (j & 1) ? traits->min_vertex(cv) : traits->max_vertex(cv);
      if (keys[k].starts_run) {
        e = new_event(p);
        event_queue.append(e, detail::key_x(keys[k]));
      } else {
        visitor->merge_curve_end_features(e->point, p);
      }
      e->set_flag((j & 1) ? EVENT_LEFT_END : EVENT_RIGHT_END);
      // The first end of a curve met makes its subcurve: its left end, or its right end where both
      // are one point (the two are then neighbours in their run, the right end first). The keys
      // tell which, so only the other end reads where the subcurve lies.
      const bool first_met = (j & 1) ? !(k > 0 && keys[k - 1].index + 1 == j) : k + 1 < total && keys[k + 1].index == j + 1;
      Subcurve* sc;
      if (first_met) {
        slot[i] = next_slot;
        sc = make_subcurve(next_slot++);
        sc->init(cv, nullptr, nullptr);
      } else {
        sc = subcurve_at(slot[i]);
      }
      if (j & 1) {
        sc->left_event = e;
        sc->last_event = e;
        insert_right_curve(e, sc, false);
      } else {
        sc->right_event = e;
        e->add_left_curve(sc);
      }
    }
    keys_made = k;
    // The set-up's tables go once every end is made.
    if (k == total) drop_set_up();
  }
  void drop_set_up() {
    detail::Exact_keys().swap(exact_keys);
    std::vector<detail::End_key>().swap(end_keys);
    std::vector<unsigned>().swap(set_up_slot);
    std::vector<const X_monotone_curve_2*>().swap(set_up_input);
    set_up_base = nullptr;
    keys_made = keys_total = 0;
  }

  // Whether two subcurves end at one point. An end not made into an event yet leaves the right
  // event null; it lies beyond every end that is made.
  bool same_right_end(const Subcurve* a, const Subcurve* b) const {
    if (a->right_event != b->right_event) return false;
    return a->right_event || traits->compare_xy(traits->max_vertex(a->curve), traits->max_vertex(b->curve)) == EQUAL;
  }

  void init_curve(const X_monotone_curve_2& cv, unsigned i) {
    const Point_2 l = traits->min_vertex(cv);
    const Point_2 r = traits->max_vertex(cv);
    const std::pair<Event*, bool> rp = push_event(r, EVENT_RIGHT_END);
    const std::pair<Event*, bool> lp = push_event(l, EVENT_LEFT_END);
    if (!rp.second) visitor->merge_curve_end_features(rp.first->point, r);
    if (!lp.second) visitor->merge_curve_end_features(lp.first->point, l);
    Event* re = rp.first;
    Event* le = lp.first;
    Subcurve* sc = make_subcurve(i);
    sc->init(cv, le, re);
    sc->last_event = le;
    re->add_left_curve(sc);
    insert_right_curve(le, sc, false);
  }

  // The engine's own steps, for sweeps whose curves never meet inside.
  virtual void handle_left_curves() {
    is_event_on_curve = false;
    Event* e = this->current_event;
    if (!e->has_left_curves()) {
      status_line_insert_position = status_line.find_lower(e, is_event_on_curve);
      visitor->before_handle_event(e);
      return;
    }
    sort_left_curves();
    visitor->before_handle_event(e);
    for (Subcurve* sc : e->left_curves) {
      visitor->add_subcurve(sc->curve, sc);
      remove_from_status_line(sc);
    }
  }
  virtual void handle_right_curves() {
    for (Subcurve* sc : this->current_event->right_curves) {
      sc->status_line_position = status_line.insert_before(status_line_insert_position, sc);
      visitor->status_line_inserted(sc);
    }
  }
  virtual bool insert_right_curve(Event* e, Subcurve* sc, bool) {
    e->add_right_curve(sc, *traits);
    return false;
  }

  void sort_left_curves() {
    Event* e = this->current_event;
    auto in_left = [&](Status_line_iterator p) {
      for (Subcurve* s : e->left_curves)
        if (s == p->object) return true;
      return false;
    };
    const Status_line_iterator start = e->left_curves.front()->status_line_position;
    Status_line_iterator top = start;
    while (top != status_line.end() && in_left(top)) top = status_line.successor(top);
    Status_line_iterator bottom = start;
    if (start != status_line.begin()) {
      Status_line_iterator p = start;
      for (;;) {
        Status_line_iterator q = status_line.predecessor(p);
        if (q == status_line.begin_marker()) break;
        if (!in_left(q)) break;
        p = q;
      }
      bottom = p;
    }
    e->replace_left_curves(status_line, bottom, top);
  }

  void remove_from_status_line(Subcurve* sc) {
    status_line_insert_position = status_line.successor(sc->status_line_position);
    visitor->status_line_erased(sc);
    status_line.erase(sc->status_line_position);
  }

  // Built in place from its point: the other fields start empty.
  Event* new_event(const Point_2& p) { return ::new (events.take()) Event(p); }
  void free_events() { events.release(); }

  const Traits* traits;
  Status_line status_line;
  Event_queue event_queue;
  // Input subcurves by number, subcurves_per_block to a block (null once given back), and per
  // block the number of its subcurves that have not ended, or pinned_block set if it must stay.
  static constexpr std::size_t subcurves_per_block = 256;
  static constexpr unsigned pinned_block = 1u << 30;
  std::vector<Subcurve*> subcurve_blocks;
  std::vector<unsigned> subcurves_alive;
  // Blocks given back and not taken again yet.
  detail::Spare_blocks<Subcurve, 8> spare_subcurve_blocks;
  std::size_t subcurve_blocks_held = 0;
  std::size_t subcurves_made = 0;  // numbers below it have a record
  Status_line_iterator status_line_insert_position;
  bool is_event_on_curve = false;
  Subcurve template_subcurve;
  unsigned number_of_subcurves = 0;
  Visitor* visitor;
  std::allocator<Subcurve> subcurve_alloc;
  detail::Event_blocks<Event> events;
  // The set-up's sorted ends (one of the two kinds), the curves they name, where each curve's
  // subcurve lies, and how far they are made into events.
  static constexpr unsigned unmade_slot = ~0u;
  detail::Exact_keys exact_keys;
  std::vector<detail::End_key> end_keys;
  bool end_keys_keyed = false;
  std::vector<const X_monotone_curve_2*> set_up_input;  // empty when the curves lie in one array
  const X_monotone_curve_2* set_up_base = nullptr;
  std::vector<unsigned> set_up_slot;
  unsigned next_slot = 0;
  std::size_t keys_made = 0, keys_total = 0;
  std::size_t set_up_window = 1024;
};

}  // namespace Ruvex

#endif
