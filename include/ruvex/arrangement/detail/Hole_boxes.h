// Boxes of holes, so that walks and searches skip the holes of a face that cannot matter.
#ifndef RUVEX_ARRANGEMENT_DETAIL_HOLE_BOXES_H
#define RUVEX_ARRANGEMENT_DETAIL_HOLE_BOXES_H

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/detail/Family_traits.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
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
    std::size_t n = 1;
    b = h0->curve().bbox();
    for (const Halfedge* h = h0->next(); h != h0; h = h->next(), ++n) b += h->curve().bbox();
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
