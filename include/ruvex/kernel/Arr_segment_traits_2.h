// Arr_segment_2 and Arr_segment_traits_2: the curve family of line segments over Cartesian<Gmpq>.
#ifndef RUVEX_KERNEL_ARR_SEGMENT_TRAITS_2_H
#define RUVEX_KERNEL_ARR_SEGMENT_TRAITS_2_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <type_traits>
#include <utility>

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Cartesian.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/detail/Prefetch.h>
#include <ruvex/numbers/detail/Small_pool.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

namespace detail {

// Output position of the single-Object forms: every write replaces the last one.
class Object_overwriter {
public:
  explicit Object_overwriter(Object& o) : obj(&o) {}
  Object_overwriter& operator*() { return *this; }
  Object_overwriter& operator++() { return *this; }
  Object_overwriter& operator++(int) { return *this; }
  Object_overwriter& operator=(const Object& o) {
    *obj = o;
    return *this;
  }

private:
  Object* obj;
};

// What a sweep keeps of a segment on its status line: the ends, when their coordinates are integers
// that 32 bits hold (16 bytes, not 32: the sweep keeps one per input curve) and the segment is not
// vertical; unusable otherwise (all zero: the points then decide). Every piece that a split or an
// overlap makes of the segment lies on the same line and is directed the same way, so the key stays
// valid for them all.
struct Segment_sweep_key {
  std::int32_t lx = 0, ly = 0, rx = 0, ry = 0;
  bool usable() const { return lx < rx; }
};

}  // namespace detail

class Arr_segment_traits_2;

// An x-monotone segment: its endpoints in the order given, flags, and its supporting line, made at
// the first call of line() (most segments of a sparse input never need theirs). Copies, and the
// pieces that split makes, share one cell that holds the line once made.
class Arr_segment_2 {
public:
  typedef Cartesian<Gmpq> Kernel;
  typedef Kernel::Point_2 Point_2;
  typedef Kernel::Line_2 Line_2;
  typedef Kernel::Segment_2 Segment_2;
  // bbox() joins the endpoints' kept intervals, which are rounded outward: it encloses the segment.
  typedef std::true_type Enclosing_bbox;

  // The arrangement keeps one curve per edge on the heap; so does the history, one per
  // input curve (derived classes share the pool too).
  RUVEX_SMALL_POOL_OPERATORS

  Arr_segment_2() : word(degenerate_bit) {}

  Arr_segment_2(const Point_2& p, const Point_2& q) : ps(p), pt(q), word(_address(new Line_cell())) {
    const Comparison_result r = Kernel::compare_xy(p, q);
    // A single point has no line of its own and is neither vertical nor directed.
    if (r == EQUAL)
      word |= degenerate_bit;
    else if (Kernel::compare_x(p, q) == EQUAL)
      word |= vertical_bit;
    if (r == SMALLER) word |= right_bit;
  }

  explicit Arr_segment_2(const Segment_2& s) : Arr_segment_2(s.source(), s.target()) {}

  // Shares line; p and q are distinct points on it (the overlaps of intersect).
  Arr_segment_2(const Line_2& line, const Point_2& p, const Point_2& q)
      : ps(p), pt(q), word(_address(new Line_cell())) {
    if (Kernel::compare_xy(p, q) == SMALLER) word |= right_bit;
    if (line.is_vertical()) word |= vertical_bit;
    _cell()->set(line);
  }

  Arr_segment_2(const Arr_segment_2& o) : ps(o.ps), pt(o.pt), word(o.word) {
    if (Line_cell* c = _cell()) ++c->count;
  }
  Arr_segment_2& operator=(const Arr_segment_2& o) {
    if (Line_cell* c = o._cell()) ++c->count;  // first, so self-assignment is harmless
    release();
    word = o.word;
    ps = o.ps;
    pt = o.pt;
    return *this;
  }
  ~Arr_segment_2() { release(); }

  // The line through source and target, oriented from source to target (all zero for a point).
  const Line_2& line() const {
    if (!_cell()) word |= _address(new Line_cell());
    Line_cell* c = _cell();
    if (!c->made) c->set(is_degenerate() ? Line_2() : Kernel::construct_line(ps, pt));
    return c->line();
  }
  const Point_2& source() const { return ps; }
  const Point_2& target() const { return pt; }
  const Point_2& left() const { return is_directed_right() ? ps : pt; }
  const Point_2& right() const { return is_directed_right() ? pt : ps; }
  bool is_directed_right() const { return (word & right_bit) != 0; }
  bool is_vertical() const { return (word & vertical_bit) != 0; }
  bool is_degenerate() const { return (word & degenerate_bit) != 0; }

  Segment_2 segment() const { return Segment_2(ps, pt); }
  explicit operator Segment_2() const { return segment(); }
  // The kernel segment's box (target's box, then source's), without building the segment.
  Bbox_2 bbox() const { return pt.bbox() + ps.bbox(); }
  // A box around the part over x in [lo, hi] (within the segment's x-range), from the line through the
  // ends' intervals; the whole box when the segment is (nearly) vertical.
  Bbox_2 x_range_bbox(double lo, double hi) const {
    const Bbox_2 w = bbox();
    const Bbox_2 a = left().bbox(), b = right().bbox();
    lo = std::max(lo, w.xmin());
    hi = std::min(hi, w.xmax());
    if (!(a.xmax() < b.xmin()) || !(lo <= hi)) return w;
    using detail::Interval;
    const Interval ax{a.xmin(), a.xmax()}, ay{a.ymin(), a.ymax()};
    const Interval dx = Interval{b.xmin(), b.xmax()} - ax, dy = Interval{b.ymin(), b.ymax()} - ay;
    if (!(dx.lo > 0)) return w;
    const Interval y = ay + (Interval{lo, hi} - ax) * detail::divide_positive(dy, dx);
    if (!(y.lo <= y.hi)) return w;  // overflow
    return Bbox_2(lo, std::max(y.lo, w.ymin()), hi, std::min(y.hi, w.ymax()));
  }

  // Asks for the shared line cell ahead of a copy, which writes its count; the cells lie in the
  // order the curves were made, not the order a sweep copies them in.
  void prefetch() const {
    if (const Line_cell* c = _cell()) detail::prefetch_for_write(&c->count);
  }

private:
  friend class Arr_segment_traits_2;
  // The line (and its cell) stays: the new end lies on it.
  void set_left(const Point_2& p) { (is_directed_right() ? ps : pt) = p; }
  void set_right(const Point_2& p) { (is_directed_right() ? pt : ps) = p; }

  bool has_line() const {
    const Line_cell* c = _cell();
    return c && c->made;
  }
  const Line_2& made_line() const { return _cell()->line(); }

  struct Line_cell {
    RUVEX_SMALL_POOL_OPERATORS
    Line_cell() {}
    Line_cell(const Line_cell&) = delete;
    Line_cell& operator=(const Line_cell&) = delete;
    ~Line_cell() {
      if (made) line().~Line_2();
    }
    const Line_2& line() const { return *std::launder(reinterpret_cast<const Line_2*>(room)); }
    void set(const Line_2& l) {
      ::new (static_cast<void*>(room)) Line_2(l);
      made = true;
    }
    alignas(Line_2) unsigned char room[sizeof(Line_2)];
    unsigned count = 1;
    bool made = false;
  };
  void release() {
    Line_cell* c = _cell();
    if (c && --c->count == 0) delete c;
  }
  // The flags live in the low bits of the cell's address (a cell is aligned to 8 at least).
  static constexpr std::uintptr_t right_bit = 1, vertical_bit = 2, degenerate_bit = 4, flag_bits = 7;
  static_assert(alignof(Line_cell) >= 8, "the segment's flags need three free bits of the cell's address");
  static std::uintptr_t _address(Line_cell* c) { return reinterpret_cast<std::uintptr_t>(c); }
  Line_cell* _cell() const { return reinterpret_cast<Line_cell*>(word & ~flag_bits); }

  Point_2 ps;
  Point_2 pt;
  // The shared cell (null until a line is asked for, for a default segment) and the flags: directed
  // left to right, vertical, a single point.
  mutable std::uintptr_t word;
};

inline std::ostream& operator<<(std::ostream& os, const Arr_segment_2& cv) {
  return os << cv.segment();
}

// On a failed read the curve becomes the reader's default (a point at the origin)
// and the stream stays failed for the caller to test.
inline std::istream& operator>>(std::istream& is, Arr_segment_2& cv) {
  Arr_segment_2::Segment_2 s;
  is >> s;
  cv = Arr_segment_2(s);
  return is;
}

// The stateless traits of line segments. Every predicate here rests on the rational
// kernel's staged predicates (Cartesian.h): decided in doubles from the points' and
// lines' kept intervals where they can tell, exactly otherwise.
class Arr_segment_traits_2 {
public:
  typedef Cartesian<Gmpq> Kernel;
  typedef Kernel::Point_2 Point_2;
  typedef Kernel::Line_2 Line_2;
  typedef Arr_segment_2 Curve_2;
  typedef Arr_segment_2 X_monotone_curve_2;
  // The isolated-point form of an intersection: the point and its multiplicity.
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  Comparison_result compare_x(const Point_2& p, const Point_2& q) const {
    return Kernel::compare_x(p, q);
  }
  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const {
    return Kernel::compare_xy(p, q);
  }
  bool equal(const Point_2& p, const Point_2& q) const { return p == q; }

  const Point_2& min_vertex(const X_monotone_curve_2& cv) const { return cv.left(); }
  const Point_2& max_vertex(const X_monotone_curve_2& cv) const { return cv.right(); }
  bool is_vertical(const X_monotone_curve_2& cv) const { return cv.is_vertical(); }

  // p.x lies in the x-range of cv. The kernel's staged oriented_side (non-vertical) or
  // compare_y (vertical) decides.
  // A point surely within the x-range and above or below both ends' intervals is decided first,
  // without the line (callers also ask about points beyond the ends: the line decides those).
  Comparison_result compare_y_at_x(const Point_2& p, const X_monotone_curve_2& cv) const {
    const detail::Interval px = p.x_interval();
    if (cv.left().x_interval().hi <= px.lo && px.hi <= cv.right().x_interval().lo) {
      const detail::Interval py = p.y_interval(), sy = cv.source().y_interval(), ty = cv.target().y_interval();
      if (py.hi < sy.lo && py.hi < ty.lo) return SMALLER;
      if (py.lo > sy.hi && py.lo > ty.hi) return LARGER;
    }
    if (!cv.is_vertical()) {
      if (cv.has_line()) return Kernel::compare_y_at_x(p, cv.made_line());
      // Without a line: the side of p, which lies above the line when it turns left from the left end.
      const Orientation o = Kernel::orientation(cv.left(), cv.right(), p);
      return o == COUNTERCLOCKWISE ? LARGER : (o == CLOCKWISE ? SMALLER : EQUAL);
    }
    const Comparison_result r1 = Kernel::compare_y(p, cv.left());
    const Comparison_result r2 = Kernel::compare_y(p, cv.right());
    return r1 == r2 ? r1 : EQUAL;
  }

  typedef detail::Segment_sweep_key Sweep_key;
  Sweep_key _sweep_key(const X_monotone_curve_2& cv) const {
    Sweep_key k;
    if (cv.is_vertical() || cv.is_degenerate()) return k;
    const Point_2 &l = cv.left(), &r = cv.right();
    const unsigned f = l.filter_flags() & r.filter_flags();
    if (!(f & detail::FILTER_EXACT)) return k;
    const double v[4] = {l.x_interval().lo, l.y_interval().lo, r.x_interval().lo, r.y_interval().lo};
    // Integers already (input points mostly are): only their range is left to test.
    if (f & detail::FILTER_INTEGER) {
      if (!_in_int32_range(v[0], v[1], v[2], v[3])) return k;
    } else {
      for (double d : v)
        if (!_is_small_integer(d)) return k;
    }
    k.lx = static_cast<std::int32_t>(v[0]);
    k.ly = static_cast<std::int32_t>(v[1]);
    k.rx = static_cast<std::int32_t>(v[2]);
    k.ry = static_cast<std::int32_t>(v[3]);
    return k;
  }
  // compare_y_at_x(p, cv) for a curve on cv's line with key k (from _sweep_key of cv or of a curve
  // cv was cut from), without reading cv's points when p is in the filters' range. The sign is
  // orientation(l, r, p) for the key's ends l, r: that of every pair of points on the line in the
  // same order; it is decided as the kernel's orientation decides it, on the same values (the
  // key's integers are doubles exactly). FILTER_IN_RANGE: p's nonzero coordinates have binary
  // exponents within [-198, 198] or are integers below 2^53, so a nonzero difference of two doubles
  // among these and the key's is a multiple of 2^-250 below 2^200 in magnitude, and the products
  // of differences neither underflow nor overflow. For a point
  // that is exactly doubles, Shewchuk's bound (det2_error_factor) then holds for the determinant;
  // otherwise p's lower ends are within lower_end_error of their values and the bound follows each
  // error through the determinant. With integer coordinates whose differences and products stay
  // below 2^53 the doubles are exact, ties included.
  Comparison_result _compare_y_at_x(const Point_2& p, const Sweep_key& k, const X_monotone_curve_2& cv) const {
    return _compare_y_at_x(_sweep_point(p), k, cv);
  }
  // What the keyed comparison reads of a point, read once for the comparisons of one status-line
  // search; the point must outlive it.
  struct Sweep_point {
    const Point_2* point;
    double x, y;  // the lower ends of the kept intervals
    unsigned flags;
    // Whether the coordinates are integers of 32 bits, then also held in ix, iy.
    bool small;
    std::int64_t ix, iy;
  };
  RUVEX_FILTER_INLINE static Sweep_point _sweep_point(const Point_2& p) {
    Sweep_point s{&p, p.x_interval().lo, p.y_interval().lo, p.filter_flags(), false, 0, 0};
    const bool small = (s.flags & detail::FILTER_INTEGER) ? _in_int32_range(s.x, s.y)
                                                          : (s.flags & detail::FILTER_EXACT) && _is_small_integer(s.x) && _is_small_integer(s.y);
    if (small) {
      s.small = true;
      s.ix = static_cast<std::int64_t>(s.x);
      s.iy = static_cast<std::int64_t>(s.y);
    }
    return s;
  }
  RUVEX_FILTER_INLINE Comparison_result _compare_y_at_x(const Sweep_point& p, const Sweep_key& k,
                                                        const X_monotone_curve_2& cv) const {
#ifdef __SIZEOF_INT128__
    if (p.small && k.usable()) return _side_of_small(p, k);
#endif
    return _compare_y_at_x_filtered(p, k, cv);
  }
  // The same for a point whose coordinates are integers of 32 bits (p.small): that case inline, the
  // rest one call, so that the status-line search of such a point inlines its comparisons.
  RUVEX_FILTER_INLINE Comparison_result _compare_y_at_x_small(const Sweep_point& p, const Sweep_key& k,
                                                              const X_monotone_curve_2& cv) const {
#ifdef __SIZEOF_INT128__
    if (k.usable()) return _side_of_small(p, k);
#endif
    return _compare_y_at_x_rest(p, k, cv);
  }

  // Whether curves with keys a and b (each from _sweep_key of the curve or of a curve it was cut
  // from) surely do not meet: the boxes of the keys' segments, which hold the curves, are disjoint.
  // False where a key is unusable.
  RUVEX_FILTER_INLINE static bool _sweep_keys_apart(const Sweep_key& a, const Sweep_key& b) {
    if (!a.usable() || !b.usable()) return false;
    if (a.rx < b.lx || b.rx < a.lx) return true;
    return std::max(a.ly, a.ry) < std::min(b.ly, b.ry) || std::max(b.ly, b.ry) < std::min(a.ly, a.ry);
  }

  // Both curves leave p to the right; slopes decide, a vertical one is steepest (the
  // kernel's staged compare_slope).
  Comparison_result compare_y_at_x_right(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                         const Point_2& /*p*/) const {
    return Kernel::compare_slope(cv1.line(), cv2.line());
  }

  // Both curves reach p from the left: the steeper one is the lower one there.
  Comparison_result compare_y_at_x_left(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                        const Point_2& /*p*/) const {
    return Kernel::compare_slope(cv2.line(), cv1.line());
  }

  // Same point set: direction and line orientation do not matter.
  bool equal(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    return cv1.left() == cv2.left() && cv1.right() == cv2.right();
  }

  template <class OutputIterator>
  OutputIterator make_x_monotone(const Curve_2& cv, OutputIterator out) const {
    if (cv.is_degenerate())
      *out = make_object(cv.source());
    else
      *out = make_object(cv);
    ++out;
    return out;
  }
  Object& make_x_monotone(const Curve_2& cv, Object& out) const {
    make_x_monotone(cv, detail::Object_overwriter(out));
    return out;
  }
  // The parts make_x_monotone gives, handed to the two lists without an Object each (a range
  // insertion cuts every input curve so). The family whose make_x_monotone this matches:
  typedef Arr_segment_traits_2 X_monotone_parts_family;
  // A segment is its own one part, unless it is a single point.
  static bool _is_own_x_monotone_part(const Curve_2& cv) { return !cv.is_degenerate(); }
  template <class CurveList, class PointList>
  static void _x_monotone_parts(const Curve_2& cv, CurveList& curves, PointList& points) {
    if (_is_own_x_monotone_part(cv))
      curves.push_back(cv);
    else
      points.push_back(cv.source());
  }

  // p lies in the interior of cv; both halves keep cv's line and direction.
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1,
             X_monotone_curve_2& c2) const {
    c1 = cv;
    c2 = cv;
    c1.set_right(p);
    c2.set_left(p);
  }

  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                           OutputIterator out) const {
    // Cheap rejections: disjoint boxes (in doubles, the kept intervals enclose the
    // exact boxes), or one curve wholly on one side of the other's line.
    if (boxes_apart(cv1, cv2)) return out;
    if (strictly_one_side(cv1, cv2) || strictly_one_side(cv2, cv1)) return out;
    // The lines cross at x: a crossing of both curves where x is in both x-ranges.
    auto crossing = [&](const Point_2& x) {
      if (in_range(x, cv1) && in_range(x, cv2)) {
        *out = make_object(Intersection_point_2(x, 1u));
        ++out;
      }
      return out;
    };
    // Its exact coordinates are made only if something reads them.
    const detail::Lazy_crossing lazy(cv1.line(), cv2.line());
    if (lazy.crosses()) return crossing(lazy.point());
    detail::Mpq_scratch xq, yq;
    const detail::Line_intersection_kind kind = detail::intersect_lines(cv1.line(), cv2.line(), xq.q, yq.q);
    // The point is built once; the result shares it.
    if (kind == detail::LINES_CROSS) return crossing(Point_2(Gmpq::take(xq.q), Gmpq::take(yq.q)));
    if (kind == detail::LINES_DISJOINT) return out;

    // One supporting line: the common part runs from the later left end to the earlier right end.
    const Point_2& p = Kernel::compare_xy(cv2.left(), cv1.left()) == LARGER ? cv2.left() : cv1.left();
    const Point_2& q = Kernel::compare_xy(cv1.right(), cv2.right()) == SMALLER ? cv1.right() : cv2.right();
    switch (Kernel::compare_xy(p, q)) {
      case SMALLER:
        if (!cv1.is_directed_right() && !cv2.is_directed_right())
          *out = make_object(Arr_segment_2(cv1.line(), q, p));
        else
          *out = make_object(Arr_segment_2(cv1.line(), p, q));
        ++out;
        break;
      case EQUAL:
        // Collinear pieces that only touch: no multiplicity is known.
        *out = make_object(Intersection_point_2(p, 0u));
        ++out;
        break;
      case LARGER:
        break;
    }
    return out;
  }
  Object& intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, Object& out) const {
    intersect(cv1, cv2, detail::Object_overwriter(out));
    return out;
  }

  // Adjacent pieces of one geometric line, in either direction.
  bool are_mergeable(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    if (!(cv1.line() == cv2.line()) && !(cv1.line().opposite() == cv2.line())) return false;
    return cv1.right() == cv2.left() || cv2.right() == cv1.left();
  }

  // The result keeps the line, direction and flags of the left piece.
  void merge(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, X_monotone_curve_2& m) const {
    if (cv1.right() == cv2.left()) {
      const Point_2 r = cv2.right();  // m may alias cv2
      m = cv1;
      m.set_right(r);
    } else {
      const Point_2 r = cv1.right();
      m = cv2;
      m.set_right(r);
    }
  }

  X_monotone_curve_2 construct_x_monotone_curve(const Point_2& p, const Point_2& q) const {
    return X_monotone_curve_2(p, q);
  }

private:
  // An integer of 32 bits (NaN fails the range test, so the conversion is defined).
  static bool _is_small_integer(double d) {
    return _in_int32_range(d) && static_cast<double>(static_cast<std::int32_t>(d)) == d;
  }
  static bool _in_int32_range(double d) { return d >= -2147483648.0 && d <= 2147483647.0; }
  // The same for several values at once, without a branch for each.
  static bool _in_int32_range(double a, double b) {
    return (static_cast<int>(_in_int32_range(a)) & static_cast<int>(_in_int32_range(b))) != 0;
  }
  static bool _in_int32_range(double a, double b, double c, double d) {
    return (static_cast<int>(_in_int32_range(a, b)) & static_cast<int>(_in_int32_range(c, d))) != 0;
  }
#ifdef __SIZEOF_INT128__
  // Integers of 32 bits all (p.small, k usable): the orientation of (left end, right end, p).
  RUVEX_FILTER_INLINE static Comparison_result _side_of_small(const Sweep_point& p, const Sweep_key& k) {
    // Over the key's x-range and above or below both its ends (most curves of a status-line search
    // on sparse input): the side needs no products.
    const std::int64_t ly = k.ly, ry = k.ry;
    const int side = static_cast<int>((p.iy > ly) & (p.iy > ry)) - static_cast<int>((p.iy < ly) & (p.iy < ry));
    if (side != 0 && k.lx <= p.ix && p.ix <= k.rx) return static_cast<Comparison_result>(side);
    // In 128-bit integers, exactly (differences take 33 bits, their products 66).
    const __int128 left = static_cast<__int128>(std::int64_t(k.rx) - k.lx) * (p.iy - k.ly);
    const __int128 right = static_cast<__int128>(std::int64_t(k.ry) - k.ly) * (p.ix - k.lx);
    // The sign of the difference (which fits) by arithmetic: the side a status-line search takes
    // is unpredictable.
    const __int128 d = left - right;
    const std::int64_t hi = static_cast<std::int64_t>(d >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(d);
    return static_cast<Comparison_result>(static_cast<int>(hi >> 63) | static_cast<int>((static_cast<std::uint64_t>(hi) | lo) != 0));
  }
#endif
  // The keyed comparison of _compare_y_at_x_small beyond its integer case, out of line.
  [[gnu::noinline]] Comparison_result _compare_y_at_x_rest(const Sweep_point& p, const Sweep_key& k, const X_monotone_curve_2& cv) const {
    return _compare_y_at_x_filtered(p, k, cv);
  }
  // The keyed comparison on doubles, for points that are no integers of 32 bits (or keys that are
  // unusable): inlined too, since crossing points (most events of dense input) take it at every
  // comparison.
  RUVEX_FILTER_INLINE Comparison_result _compare_y_at_x_filtered(const Sweep_point& p, const Sweep_key& k, const X_monotone_curve_2& cv) const {
    using namespace detail;
    const unsigned f = p.flags;
    if (k.usable() && (f & FILTER_IN_RANGE)) {
      // The kernel's orientation of (left end, right end, p), the key's ends being doubles exactly.
      const bool exact = (f & FILTER_EXACT) != 0;
      const int o = orientation_on_doubles(k.lx, k.ly, k.rx, k.ry, p.x, p.y, exact, exact && (f & FILTER_INTEGER));
      if (o != 2) return o > 0 ? LARGER : (o < 0 ? SMALLER : EQUAL);
    }
    return compare_y_at_x(*p.point, cv);
  }
  static bool boxes_apart(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) {
    if (cv1.right().x_interval().hi < cv2.left().x_interval().lo ||
        cv2.right().x_interval().hi < cv1.left().x_interval().lo)
      return true;
    const detail::Interval &s1 = cv1.source().y_interval(), &t1 = cv1.target().y_interval();
    const detail::Interval &s2 = cv2.source().y_interval(), &t2 = cv2.target().y_interval();
    const double lo1 = s1.lo < t1.lo ? s1.lo : t1.lo, hi1 = s1.hi > t1.hi ? s1.hi : t1.hi;
    const double lo2 = s2.lo < t2.lo ? s2.lo : t2.lo, hi2 = s2.hi > t2.hi ? s2.hi : t2.hi;
    return hi1 < lo2 || hi2 < lo1;
  }
  // Both ends of cv off the line of c, on one side; from c's ends when c has no line made yet.
  static bool strictly_one_side(const X_monotone_curve_2& c, const X_monotone_curve_2& cv) {
    if (c.has_line()) return Kernel::oriented_side(c.made_line(), cv.source()) * Kernel::oriented_side(c.made_line(), cv.target()) > 0;
    return Kernel::orientation(c.source(), c.target(), cv.source()) * Kernel::orientation(c.source(), c.target(), cv.target()) > 0;
  }
  // Inclusive at both ends; a vertical curve is tested on y.
  static bool in_range(const Point_2& x, const X_monotone_curve_2& cv) {
    if (cv.is_vertical())
      return Kernel::compare_y(cv.left(), x) != LARGER && Kernel::compare_y(x, cv.right()) != LARGER;
    return Kernel::compare_x(cv.left(), x) != LARGER && Kernel::compare_x(x, cv.right()) != LARGER;
  }
};

}  // namespace Ruvex

#endif
