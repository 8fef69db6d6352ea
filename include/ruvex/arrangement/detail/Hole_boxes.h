// Boxes of holes, so that walks and searches skip the holes of a face that cannot matter.
#ifndef RUVEX_ARRANGEMENT_DETAIL_HOLE_BOXES_H
#define RUVEX_ARRANGEMENT_DETAIL_HOLE_BOXES_H

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/detail/Family_traits.h>
#include <ruvex/numbers/detail/Prefetch.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {

inline bool encloses(const Bbox_2& a, const Bbox_2& b) {
  return a.xmin() <= b.xmin() && a.ymin() <= b.ymin() && b.xmax() <= a.xmax() && b.ymax() <= a.ymax();
}

// A box in floats, each side rounded outward from the doubles given, so it encloses what it was given;
// half the room of a Bbox_2, for the boxes kept in records.
class Float_box {
public:
  Float_box() = default;
  explicit Float_box(const Bbox_2& b) { *this = b; }
  Float_box& operator=(const Bbox_2& b) {
    v[0] = down(b.xmin());
    v[1] = down(b.ymin());
    v[2] = up(b.xmax());
    v[3] = up(b.ymax());
    return *this;
  }
  Float_box& operator+=(const Bbox_2& b) { return *this = bbox() + b; }
  Bbox_2 bbox() const { return Bbox_2(v[0], v[1], v[2], v[3]); }
  operator Bbox_2() const { return bbox(); }

private:
  static constexpr float inf = std::numeric_limits<float>::infinity();
  static constexpr float big = std::numeric_limits<float>::max();
  static float down(double d) {
    if (!(d <= big)) return d > big ? big : -inf;  // beyond the floats (or not a number: anything)
    if (d < -big) return -inf;
    const float f = static_cast<float>(d);
    return double(f) > d ? step(f, false) : f;
  }
  static float up(double d) {
    if (!(d >= -big)) return d < -big ? -big : inf;
    if (d > big) return inf;
    const float f = static_cast<float>(d);
    return double(f) < d ? step(f, true) : f;
  }
  // The float next to f (finite, from a rounding of a double within the floats) upward or downward: as
  // nextafter toward infinity, on the bits, which a library call made cost more than the rest of a box.
  static float step(float f, bool upward) {
    if (f == 0) return upward ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::denorm_min();
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // The magnitude grows away from zero: upward for a positive f, downward for a negative one.
    bits = (f > 0) == upward ? bits + 1 : bits - 1;
    std::memcpy(&f, &bits, sizeof bits);
    return f;
  }
  float v[4] = {0, 0, 0, 0};
};

// Asks for the records that c's box is read from (its ends' points), for a pass over many curves
// that would otherwise wait on each in turn; nothing for curves without such ends.
template <class Curve>
auto prefetch_curve_box(const Curve& c, int) -> decltype(void(c.source()), void(c.target())) {
  prefetch_record(c.source(), 0);
  prefetch_record(c.target(), 0);
}
template <class Curve>
void prefetch_curve_box(const Curve&, long) {}

// The box of the curves around the cycle through h0, in doubles; false when the curves give none.
// A hole's box is kept in its record, so that a face with many holes is not walked edge by edge on
// every insertion. When asked, the cycle's length is added to *length.
template <class Halfedge>
bool ccb_bbox(const Halfedge* h0, Bbox_2& b, std::size_t* length = nullptr) {
  typedef typename std::decay<decltype(h0->curve())>::type Curve;
  if constexpr (Has_enclosing_bbox<Curve>::value) {
    auto* rec = h0->hole();
    if (rec && rec->box_known) {
      b = rec->box;
#ifndef NDEBUG
      Bbox_2 fresh = h0->curve().bbox();
      for (const Halfedge* h = h0->next(); h != h0; h = h->next()) fresh += h->curve().bbox();
      assert(encloses(b, fresh) && "a hole's kept box misses part of the hole");
#endif
      if (length) *length += rec->box_edges;
      return true;
    }
    // A short cycle is read as it goes. A longer one is listed first; its curves, and then their
    // points, are asked for some curves ahead of reading each box: they lie where they were made, far
    // from each other.
    const std::size_t ahead = 8;
    std::size_t n = 1;
    b = h0->curve().bbox();
    const Halfedge* h = h0->next();
    for (; h != h0 && n < ahead; h = h->next(), ++n) b += h->curve().bbox();
    if (h != h0) {
      static thread_local std::vector<const Curve*> curves;
      curves.clear();
      for (; h != h0; h = h->next()) curves.push_back(&h->curve());
      const std::size_t m = curves.size();
      for (std::size_t k = 0; k < m && k < 2 * ahead; ++k) prefetch_address(curves[k]);
      for (std::size_t k = 0; k < m; ++k) {
        if (k + 2 * ahead < m) prefetch_address(curves[k + 2 * ahead]);
        if (k + ahead < m) prefetch_curve_box(*curves[k + ahead], 0);
        b += curves[k]->bbox();
      }
      n += m;
    }
    if (length) *length += n;
    if (rec) {
      rec->box = b;
      rec->box_edges = static_cast<unsigned>(n);
      rec->box_known = true;
    }
    return true;
  } else {
    (void)h0;
    (void)b;
    (void)length;
    return false;
  }
}

// What a hole record's index slot holds while the hole is in no face's index (the slot has 31 bits).
constexpr std::uint32_t hole_no_slot = 0x7fffffffu;

// A face's holes by their boxes, for faces with many holes: a tree over the boxes packed when it is
// built, kept valid as holes come and go (new ones wait in a short list, gone ones leave an empty
// slot) and as holes grow (the boxes on the way up are widened). Rebuilt from the face's list when the
// waiting list or the empty slots outgrow a share of the tree. Holes also carry a number that rises
// along the face's list, so that a caller can visit what it picked in the list's order.
template <class Face>
class Hole_index {
public:
  typedef typename Face::Halfedge Halfedge;
  typedef typename Halfedge::Hole_record Hole_record;
  static const std::size_t min_holes = 32;
  static constexpr std::uint32_t no_slot = hole_no_slot;

  // The index of f's holes; false (and nothing kept) when a hole gives no box.
  bool build(Face* f) {
    entries.clear();
    levels.clear();
    pending.clear();
    dead = 0;
    next_seq = 0;
    owner = f;
    for (auto it = f->holes_begin(); it != f->holes_end(); ++it) {
      const Halfedge* h = *it;
      Hole_record* r = h->hole();
      Entry e;
      if (!ccb_bbox(h, e.box)) return false;
      e.rec = r;
      e.seq = next_seq++;
      entries.push_back(e);
    }
    _pack();
    return true;
  }

  bool needs_rebuild() const {
    const std::size_t n = entries.size();
    return pending.size() > 32 + 2 * std::size_t(std::sqrt(double(n))) || dead > 32 + n / 2;
  }
  std::size_t size() const { return entries.size() - dead + pending.size(); }
  // The number that orders r (in this index) along the face's list.
  std::uint32_t seq_of(const Hole_record* r) const {
    assert(r->index_slot != no_slot);
    return r->index_pending ? pending[r->index_slot].seq : entries[r->index_slot].seq;
  }

  // r was appended to the face's list.
  void add(Hole_record* r) {
    r->index_slot = std::uint32_t(pending.size());
    r->index_pending = true;
    pending.push_back(Waiting{r, 0});
    _number(r);
  }
  // r was appended again (a new representative): it keeps its place here.
  void renumber(Hole_record* r) { _number(r); }
  void erase(Hole_record* r) {
    if (r->index_slot == no_slot) return;
    if (r->index_pending) {
      const Waiting last = pending.back();
      pending[r->index_slot] = last;
      last.rec->index_slot = r->index_slot;
      pending.pop_back();
    } else {
      entries[r->index_slot].rec = nullptr;
      ++dead;
    }
    r->index_slot = no_slot;
    r->index_pending = false;
  }
  // r's kept box has grown to enclose b.
  void grow(Hole_record* r, const Bbox_2& b) {
    if (r->index_slot == no_slot || r->index_pending) return;
    std::size_t i = r->index_slot;
    entries[i].box += b;
    for (std::vector<Bbox_2>& level : levels) {
      i /= fanout;
      level[i] += b;
    }
  }

  // Calls visit(record) for every hole whose box, and every box above it, passes keep(box); the waiting
  // holes first. keep is asked again at each step, so a caller may narrow it between visits.
  template <class Keep, class Visit>
  void query(Keep&& keep, Visit&& visit) const {
    for (std::size_t k = 0; k < pending.size(); ++k) {
      Hole_record* r = pending[k].rec;
      Bbox_2 b;
      if (!ccb_bbox(static_cast<const Halfedge*>(*r->position), b) || keep(b)) visit(r);
    }
    if (entries.empty()) return;
    if (levels.empty()) {
      _visit_entries(0, entries.size(), keep, visit);
      return;
    }
    const std::size_t top = levels.size() - 1;
    for (std::size_t j = 0; j < levels[top].size(); ++j) _visit_node(top, j, keep, visit);
  }

private:
  static const std::size_t fanout = 8;
  // r is last in the face's list now; when the numbers run out, the whole list is numbered afresh.
  void _number(Hole_record* r) {
    if (next_seq != std::numeric_limits<std::uint32_t>::max()) {
      _seq(r) = next_seq++;
      return;
    }
    next_seq = 0;
    for (auto it = owner->holes_begin(); it != owner->holes_end(); ++it) _seq(it.record()) = next_seq++;
  }
  std::uint32_t& _seq(const Hole_record* r) {
    return r->index_pending ? pending[r->index_slot].seq : entries[r->index_slot].seq;
  }
  struct Entry {
    Bbox_2 box;
    Hole_record* rec;
    std::uint32_t seq;
  };
  struct Waiting {
    Hole_record* rec;
    std::uint32_t seq;
  };

  template <class Keep, class Visit>
  void _visit_node(std::size_t level, std::size_t j, Keep& keep, Visit& visit) const {
    if (!keep(levels[level][j])) return;
    const std::size_t lo = j * fanout;
    if (level == 0) {
      _visit_entries(lo, std::min(entries.size(), lo + fanout), keep, visit);
      return;
    }
    const std::size_t hi = std::min(levels[level - 1].size(), lo + fanout);
    for (std::size_t c = lo; c < hi; ++c) _visit_node(level - 1, c, keep, visit);
  }
  template <class Keep, class Visit>
  void _visit_entries(std::size_t lo, std::size_t hi, Keep& keep, Visit& visit) const {
    for (std::size_t i = lo; i < hi; ++i)
      if (entries[i].rec && keep(entries[i].box)) visit(entries[i].rec);
  }

  // Sort-tile packing of the leaves: vertical slices by x, each sorted by y, so that a leaf's holes lie
  // close in both directions; the levels above group consecutive nodes.
  void _pack() {
    const std::size_t n = entries.size();
    auto cx = [](const Entry& e) { return e.box.xmin() + e.box.xmax(); };
    auto cy = [](const Entry& e) { return e.box.ymin() + e.box.ymax(); };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return cx(a) < cx(b); });
    const std::size_t leaves = (n + fanout - 1) / fanout;
    const std::size_t slices = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(leaves)))));
    const std::size_t per_slice = ((leaves + slices - 1) / slices) * fanout;
    for (std::size_t s = 0; s < n; s += per_slice)
      std::sort(entries.begin() + s, entries.begin() + std::min(n, s + per_slice),
                [&](const Entry& a, const Entry& b) { return cy(a) < cy(b); });
    for (std::size_t i = 0; i < n; ++i) {
      entries[i].rec->index_slot = std::uint32_t(i);
      entries[i].rec->index_pending = false;
    }
    if (n <= fanout) return;
    std::vector<Bbox_2> level;
    for (std::size_t i = 0; i < n; ++i) {
      if (i % fanout == 0) level.push_back(entries[i].box);
      else level.back() += entries[i].box;
    }
    levels.push_back(std::move(level));
    while (levels.back().size() > fanout) {
      const std::vector<Bbox_2>& below = levels.back();
      std::vector<Bbox_2> up;
      for (std::size_t i = 0; i < below.size(); ++i) {
        if (i % fanout == 0) up.push_back(below[i]);
        else up.back() += below[i];
      }
      levels.push_back(std::move(up));
    }
  }

  std::vector<Entry> entries;
  std::vector<std::vector<Bbox_2>> levels;
  std::vector<Waiting> pending;
  std::size_t dead = 0;
  std::uint32_t next_seq = 0;
  Face* owner = nullptr;
};

// The box of the part of c over [lo, hi] when the curve can tell one tighter than its whole box
// (a member x_range_bbox), else its whole box cut to that range; false when c gives no box.
template <class Curve, class = void>
struct Has_x_range_bbox : std::false_type {};
template <class Curve>
struct Has_x_range_bbox<Curve, std::void_t<decltype(std::declval<const Curve&>().x_range_bbox(0.0, 0.0))>>
    : std::true_type {};

template <class Curve>
bool curve_bbox(const Curve& c, Bbox_2& b) {
  if constexpr (Has_enclosing_bbox<Curve>::value) {
    b = c.bbox();
    return true;
  } else {
    (void)c;
    (void)b;
    return false;
  }
}

template <class Curve>
bool x_range_bbox(const Curve& c, double lo, double hi, Bbox_2& b) {
  if constexpr (Has_enclosing_bbox<Curve>::value) {
    if constexpr (Has_x_range_bbox<Curve>::value) {
      b = c.x_range_bbox(lo, hi);
    } else {
      const Bbox_2 w = c.bbox();
      b = Bbox_2(std::max(lo, w.xmin()), w.ymin(), std::min(hi, w.xmax()), w.ymax());
    }
    return true;
  } else {
    (void)c;
    (void)lo;
    (void)hi;
    (void)b;
    return false;
  }
}

// The box of a point of such curves (their points keep the intervals the curves' boxes come from).
template <class Halfedge, class Point>
bool point_bbox_for(const Point& p, Bbox_2& b) {
  typedef typename std::decay<decltype(std::declval<const Halfedge&>().curve())>::type Curve;
  if constexpr (Has_enclosing_bbox<Curve>::value) {
    b = p.bbox();
    return true;
  } else {
    (void)p;
    (void)b;
    return false;
  }
}

// The boxes of the holes of faces with many holes, or with holes of many edges, kept between queries
// while the arrangement's edit stamp stays the same (any change drops them all). A face's holes are
// sorted by their boxes' left ends, with the largest right end per block, so a query visits only the
// blocks that reach it.
template <class Arrangement>
class Hole_boxes {
public:
  typedef typename Arrangement::Face Face;
  typedef typename Arrangement::Halfedge Halfedge;

  // The holes of f whose boxes meet q (closed), in f's order; false when f is not served (the caller
  // then tests every hole). Served from the second query after a change on, so that a locator made for
  // a single query pays nothing.
  bool candidates(const Arrangement& arr, const Face* f, const Bbox_2& q, std::vector<const Halfedge*>& out) const {
    if (f->number_of_holes() == 0) return false;  // nothing to test, nothing to keep
    if (arr.edit_stamp() != stamp) {
      faces.clear();
      stamp = arr.edit_stamp();
      warm = false;
      return false;
    }
    if (!warm) {
      warm = true;
      return false;
    }
    auto it = faces.find(f);
    if (it == faces.end()) it = faces.emplace(f, _build(f)).first;
    const Face_boxes& fb = it->second;
    if (!fb.served) return false;
    out.clear();
    std::size_t end = std::size_t(
        std::upper_bound(fb.boxes.begin(), fb.boxes.end(), q.xmax(),
                         [](double x, const Entry& e) { return x < e.box.xmin(); }) -
        fb.boxes.begin());
    picked.clear();
    for (std::size_t b = 0; b * block < end; ++b) {
      if (fb.block_xmax[b] < q.xmin()) continue;
      const std::size_t stop = std::min(end, (b + 1) * block);
      for (std::size_t i = b * block; i < stop; ++i)
        if (do_overlap(fb.boxes[i].box, q)) picked.push_back(fb.boxes[i].index);
    }
    std::sort(picked.begin(), picked.end());
    for (std::size_t i : picked) out.push_back(fb.holes[i]);
    return true;
  }

private:
  static const std::size_t block = 32;
  // Below both, testing the holes' boxes afresh costs about what a look-up here does.
  static const std::size_t few_holes = 16;
  static const std::size_t few_edges = 32;
  struct Entry {
    Bbox_2 box;
    std::size_t index;
  };
  struct Face_boxes {
    bool served = false;
    std::vector<const Halfedge*> holes;
    std::vector<Entry> boxes;
    std::vector<double> block_xmax;
  };

  static Face_boxes _build(const Face* f) {
    Face_boxes fb;
    std::size_t edges = 0;
    for (auto it = f->holes_begin(); it != f->holes_end(); ++it) {
      const Halfedge* h = *it;
      Entry e;
      if (!ccb_bbox(h, e.box, &edges)) return Face_boxes();
      e.index = fb.holes.size();
      fb.holes.push_back(h);
      fb.boxes.push_back(e);
    }
    if (fb.holes.size() < few_holes && edges < few_edges) return Face_boxes();
    std::sort(fb.boxes.begin(), fb.boxes.end(),
              [](const Entry& a, const Entry& b) { return a.box.xmin() < b.box.xmin(); });
    for (std::size_t i = 0; i < fb.boxes.size(); ++i) {
      if (i % block == 0) fb.block_xmax.push_back(-std::numeric_limits<double>::infinity());
      fb.block_xmax.back() = std::max(fb.block_xmax.back(), fb.boxes[i].box.xmax());
    }
    fb.served = true;
    return fb;
  }

  mutable std::unordered_map<const Face*, Face_boxes> faces;
  mutable std::vector<std::size_t> picked;
  mutable std::size_t stamp = std::size_t(-1);
  mutable bool warm = false;
};

// The holes of f in f's order: those of a served list, else every hole (from_list tells which, so
// that the caller applies its own box test to the others).
template <class Face, class Halfedge>
class Hole_cursor {
public:
  Hole_cursor(const Face* f, const std::vector<const Halfedge*>* list) : face(f), listed(list), it(f->holes_begin()) {}
  bool from_list() const { return listed != nullptr; }
  // The next hole, or null after the last.
  const Halfedge* next() {
    if (listed) return k < listed->size() ? (*listed)[k++] : nullptr;
    if (it == face->holes_end()) return nullptr;
    return *it++;
  }

private:
  const Face* face;
  const std::vector<const Halfedge*>* listed;
  decltype(std::declval<const Face&>().holes_begin()) it;
  std::size_t k = 0;
};

}  // namespace detail

}  // namespace Ruvex

#endif
