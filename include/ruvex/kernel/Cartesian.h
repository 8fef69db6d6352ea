// Cartesian<FT>: the generic planar kernel (points, vectors, lines, segments, circles as counted handles) and its predicates.
#ifndef RUVEX_KERNEL_CARTESIAN_H
#define RUVEX_KERNEL_CARTESIAN_H

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <new>
#include <iostream>
#include <type_traits>
#include <utility>

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/detail/Interval.h>
#include <ruvex/numbers/detail/Prefetch.h>
#include <ruvex/numbers/detail/Small_pool.h>
#include <ruvex/kernel/Io_mode.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

template <class FT> class Cartesian;
template <class K> class Point_2;
template <class K> class Vector_2;
template <class K> class Line_2;
template <class K> class Segment_2;
template <class K> class Circle_2;

namespace detail {

// GCC 12 cannot see that a count still held by another handle keeps the record
// alive and reports the next count change as a use after free.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#define RUVEX_COUNTED_HANDLE_PRAGMA
#endif

// One shared record of fields with a plain count; copies share it, the last
// release frees it (members go in reverse order).
template <class Fields>
class Counted_handle {
public:
  Counted_handle(const Counted_handle& h) : rep(h.rep) { ++rep->count; }
  Counted_handle& operator=(const Counted_handle& h) {
    Rep* incoming = h.rep;
    ++incoming->count;  // first, so self-assignment is harmless
    release();
    rep = incoming;
    return *this;
  }
  // Trades records, so both sides stay valid and no count changes.
  Counted_handle& operator=(Counted_handle&& h) noexcept {
    Rep* r = rep;
    rep = h.rep;
    h.rep = r;
    return *this;
  }
  ~Counted_handle() { release(); }

  // A handle that the arrangement keeps on the heap (a vertex's point) takes 8 bytes.
  RUVEX_SMALL_POOL_OPERATORS

  bool is_shared() const { return rep->count > 1; }
  unsigned int refs() const { return rep->count; }
  bool identical(const Counted_handle& h) const { return rep == h.rep; }
  // Asks for the record ahead of its first read: both its ends, since a record of the pool may
  // straddle two cache lines (the filters read its tail).
  void prefetch() const {
    prefetch_address(rep);
    prefetch_address(reinterpret_cast<const char*>(rep) + sizeof(Rep) - 1);
  }

protected:
  struct Make {};
  // The record is built in place from the field values.
  template <class... A>
  Counted_handle(Make, const A&... a) : rep(new Rep{Fields{a...}, 1u}) {}
  const Fields& fields() const { return *rep; }
  // Rewrites the record in place when nobody else sees it, else takes a fresh one.
  template <class... A>
  void reset(const A&... a) {
    if (rep->count < 2) {
      static_cast<Fields&>(*rep) = Fields{a...};
    } else {
      Rep* r = new Rep{Fields{a...}, 1u};
      release();
      rep = r;
    }
  }

private:
  // The count follows the fields as a derived member, so it fills their tail padding
  // where the fields leave some (a rational point: 40 bytes in all, not 48).
  struct Rep : Fields {
    unsigned int count;
    RUVEX_SMALL_POOL_OPERATORS
  };
  void release() {
    if (--rep->count == 0) delete rep;
  }
  Rep* rep;
};

#ifdef RUVEX_COUNTED_HANDLE_PRAGMA
#pragma GCC diagnostic pop
#undef RUVEX_COUNTED_HANDLE_PRAGMA
#endif

// Number helpers: generic over any ordered field, with GMP shortcuts.
template <class FT>
inline int ft_sign(const FT& a) {
  const FT zero(0);
  return zero < a ? 1 : (a < zero ? -1 : 0);
}
inline int ft_sign(const Gmpq& a) { return mpq_sgn(a.mpq()); }

template <class FT>
inline Comparison_result ft_compare(const FT& a, const FT& b) {
  return a < b ? SMALLER : (b < a ? LARGER : EQUAL);
}
inline Comparison_result ft_compare(const Gmpq& a, const Gmpq& b) {
  return static_cast<Comparison_result>(compare(a, b));
}

template <class FT>
inline bool ft_is_zero(const FT& a) { return ft_sign(a) == 0; }

template <class FT>
inline FT ft_abs(const FT& a) { return ft_sign(a) < 0 ? FT(-a) : a; }

// The enclosing interval of a coordinate; exact numbers supply to_interval.
template <class FT>
inline std::pair<double, double> ft_interval(const FT& a) { return to_interval(a); }
inline std::pair<double, double> ft_interval(double a) { return {a, a}; }
inline std::pair<double, double> ft_interval(float a) { return {a, a}; }

// Selects the constructor of a point record from machine numbers (ints, doubles).
struct Machine_tag {};

template <class FT> struct Point_fields {
  Point_fields(const FT& x_, const FT& y_) : x(x_), y(y_) {}
  template <class T, class U>
  Point_fields(Machine_tag, T x_, U y_) : x(FT(x_)), y(FT(y_)) {}
  const FT& get_x() const { return x; }
  const FT& get_y() const { return y; }
  FT x, y;
};
template <class FT> struct Line_fields { FT a, b, c; };
// Selects the constructor of a handle that passes its arguments to the record.
struct Fields_tag {};

// The enclosing interval of a rational for the filters, with what it allows: from the
// fast conversion when q is in the filter range, else from MPFR with no flags.
inline detail::Rational_interval filter_interval(const Gmpq& q, long max_exp) {
  detail::Rational_interval r = detail::rational_interval(q.mpq(), max_exp);
  if (!r.in_range) {
    const std::pair<double, double> i = to_interval(q);
    r.i = {i.first, i.second};
  }
  return r;
}
// What filter_interval gives for a finite double d, without making the rational: d is
// its own interval, in the filter range when it is 0, an integer below 2^53, or of
// binary exponent within the bounds that rational_interval sets on n / d (for a double
// in lowest terms that exponent is ilogb(d)).
inline detail::Rational_interval double_interval(double d, long max_exp) {
  const double v = d + 0.0;  // -0 is the rational 0
  if (v == 0) return {{0, 0}, true, true, true};
  const bool integer = std::trunc(v) == v;
  const int e = std::ilogb(v);
  if ((integer && std::fabs(v) < detail::exact_integer_limit) || (e <= max_exp - 2 && e >= 2 - max_exp))
    return {{v, v}, true, true, integer};
  return {{v, v}, false, false, false};
}
inline unsigned filter_flags_of(std::initializer_list<detail::Rational_interval> rs) {
  bool in_range = true, exact = true, integer = true;
  for (const detail::Rational_interval& r : rs) {
    in_range = in_range && r.in_range;
    exact = exact && r.exact;
    integer = integer && r.integer;
  }
  if (!in_range) return 0;
  return detail::FILTER_IN_RANGE | (exact ? unsigned(detail::FILTER_EXACT) : 0u) |
         (integer ? unsigned(detail::FILTER_INTEGER) : 0u);
}

// A double as a rational: integers by their long, which needs no conversion.
inline Gmpq rational_of_double(double d) {
  const double long_limit = 9223372036854775808.0;  // 2^63
  if (std::trunc(d) == d && d < long_limit && d >= -long_limit) return Gmpq(static_cast<long>(d));
  return Gmpq(d);
}

// For the readers of the kept intervals, which every filter runs: inlined whatever budget
// the compiler has left for the unit.
#if defined(__GNUC__)
#define RUVEX_FILTER_INLINE inline __attribute__((always_inline))
#else
#define RUVEX_FILTER_INLINE inline
#endif

// Where the packed width codes of a record's intervals sit in its flags word, above
// the filter flags (bits 0 to 2).
const unsigned width_shift_x = 8, width_shift_y = 10, width_shift_c = 12;
const unsigned filter_flag_mask = 7u;
inline unsigned packed_width(const detail::Interval& i, unsigned shift) { return detail::width_of(i) << shift; }
RUVEX_FILTER_INLINE detail::Interval unpacked(double lo, unsigned flags, unsigned shift) {
  return detail::unpack_interval(lo, (flags >> shift) & detail::WIDTH_MASK);
}

// The two lines whose crossing a lazy rational point is (see Lazy_crossing.h).
struct Crossing_lines;
// The exact coordinates of a lazy point, made on first read.
struct Exact_coordinates {
  Gmpq x, y;
  RUVEX_SMALL_POOL_OPERATORS
};
// Marks a lazy point in its record's flags word, above the width codes.
const unsigned lazy_flag = 1u << 16;

// A rational point keeps its coordinates' enclosing intervals, computed once, so that
// most predicates are decided in doubles. Each interval is a double or two neighbouring
// doubles, kept as its lower end with a width code in the flags word: the record with
// its count is 40 bytes. The interval is a single double exactly when the coordinate is
// that double. A point may be lazy, making its exact coordinates only when they are
// read, which the filters rarely need: a crossing of two lines keeps the lines in place
// of the coordinates, and a point whose two coordinates are doubles (integer input, the
// common case) keeps nothing else. Reads may come from several threads at once: each
// computes into its own block, the first publishes it by a compare-and-swap (release),
// the others drop theirs; readers load it with acquire.
template <> struct Point_fields<Gmpq> {
  // Coordinates that are both doubles are dropped, the rest kept.
  Point_fields(const Gmpq& x_, const Gmpq& y_) { init(x_, y_); }
  // Machine numbers: a pair of doubles makes no rational; integers beyond the doubles'
  // (and NaN or infinity, which Gmpq refuses) go by Gmpq.
  template <class T, class U>
  Point_fields(Machine_tag, T x_, U y_) {
    if (is_double(x_) && is_double(y_)) {
      new (&lazy) Lazy{nullptr, {nullptr}};
      set_intervals(double_interval(static_cast<double>(x_), detail::filter_max_exponent),
                    double_interval(static_cast<double>(y_), detail::filter_max_exponent), true);
    } else {
      init(exact_of(x_), exact_of(y_));
    }
  }
  // A lazy crossing: the record takes over the lines; the intervals must fit the
  // width codes and enclose the exact coordinates.
  Point_fields(Crossing_lines* lines, const detail::Rational_interval& rx, const detail::Rational_interval& ry) {
    new (&lazy) Lazy{lines, {nullptr}};
    set_intervals(rx, ry, true);
  }
  Point_fields(Point_fields&& f) noexcept : xlo(f.xlo), ylo(f.ylo), flags(f.flags) {
    if (is_lazy()) {
      new (&lazy) Lazy{f.lazy.lines, {f.lazy.exact.load(std::memory_order_relaxed)}};
      f.lazy.lines = nullptr;
      f.lazy.exact.store(nullptr, std::memory_order_relaxed);
    } else {
      new (&own) Own{f.own.x, f.own.y};
    }
  }
  Point_fields& operator=(const Point_fields&) = delete;
  inline ~Point_fields();

  RUVEX_FILTER_INLINE detail::Interval ix() const { return unpacked(xlo, flags, width_shift_x); }
  RUVEX_FILTER_INLINE detail::Interval iy() const { return unpacked(ylo, flags, width_shift_y); }
  bool is_lazy() const { return (flags & lazy_flag) != 0; }
  // A lazy point made as the crossing of two lines.
  bool is_crossing() const { return is_lazy() && lazy.lines != nullptr; }
  const Gmpq& get_x() const { return is_lazy() ? exact().x : own.x; }
  const Gmpq& get_y() const { return is_lazy() ? exact().y : own.y; }
  // A lazy point's coordinates, made by the first reader.
  const Exact_coordinates& exact() const {
    if (const Exact_coordinates* e = lazy.exact.load(std::memory_order_acquire)) return *e;
    return make_exact();
  }
  inline const Exact_coordinates& make_exact() const;

  struct Own {
    Gmpq x, y;
  };
  struct Lazy {
    Crossing_lines* lines;  // null: the coordinates are the doubles xlo and ylo
    mutable std::atomic<const Exact_coordinates*> exact;
  };
  union {
    Own own;    // without lazy_flag
    Lazy lazy;  // with lazy_flag
  };
  double xlo, ylo;
  unsigned flags;

private:
  // Out of line: its conversions cost far more than a call, and every point built would
  // otherwise take the compiler's inlining budget from the filters.
#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  void init(const Gmpq& x_, const Gmpq& y_) {
    const detail::Rational_interval rx = filter_interval(x_, detail::filter_max_exponent);
    const detail::Rational_interval ry = filter_interval(y_, detail::filter_max_exponent);
    const bool doubles = rx.i.is_point() && ry.i.is_point();
    if (doubles)
      new (&lazy) Lazy{nullptr, {nullptr}};
    else
      new (&own) Own{x_, y_};
    set_intervals(rx, ry, doubles);
  }
  void set_intervals(const detail::Rational_interval& rx, const detail::Rational_interval& ry, bool lazy_point) {
    xlo = rx.i.lo;
    ylo = ry.i.lo;
    flags = filter_flags_of({rx, ry}) | packed_width(rx.i, width_shift_x) | packed_width(ry.i, width_shift_y) |
            (lazy_point ? lazy_flag : 0u);
  }
  // Every integer up to 2^53 is a double.
  template <class T>
  static bool is_double(T v) {
    const long long limit = 1LL << 53;
    if constexpr (std::is_floating_point<T>::value)
      return std::isfinite(v);
    else if constexpr (std::is_signed<T>::value)
      return static_cast<long long>(v) <= limit && static_cast<long long>(v) >= -limit;
    else
      return static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(limit);
  }
  template <class T>
  static Gmpq exact_of(T v) {
    if constexpr (std::is_floating_point<T>::value)
      return Gmpq(static_cast<double>(v));
    else
      return Gmpq(static_cast<long long>(v));
  }
};

// The machine numbers that a point takes as coordinates without making rationals: those
// that a double or a long long holds exactly.
template <class T>
struct is_machine_coordinate
    : std::integral_constant<bool, std::is_same<T, double>::value || std::is_same<T, float>::value ||
                                       (std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                                        (std::is_signed<T>::value || sizeof(T) < sizeof(long long)))> {};

// A rational line keeps its coefficients' intervals, packed as a point's; c is of
// degree 2 in the coordinates, hence the wider range.
template <> struct Line_fields<Gmpq> {
  Line_fields(const Gmpq& a_, const Gmpq& b_, const Gmpq& c_) : a(a_), b(b_), c(c_) {
    const detail::Rational_interval ra = filter_interval(a, 2 * detail::filter_max_exponent);
    const detail::Rational_interval rb = filter_interval(b, 2 * detail::filter_max_exponent);
    const detail::Rational_interval rc = filter_interval(c, 2 * detail::filter_max_exponent);
    alo = ra.i.lo;
    blo = rb.i.lo;
    clo = rc.i.lo;
    flags = filter_flags_of({ra, rb, rc}) | packed_width(ra.i, width_shift_x) | packed_width(rb.i, width_shift_y) |
            packed_width(rc.i, width_shift_c);
  }
  detail::Interval ia() const { return unpacked(alo, flags, width_shift_x); }
  detail::Interval ib() const { return unpacked(blo, flags, width_shift_y); }
  detail::Interval ic() const { return unpacked(clo, flags, width_shift_c); }
  Gmpq a, b, c;
  double alo, blo, clo;
  unsigned flags;
};

template <class FT>
inline Bbox_2 point_bbox(const Point_fields<FT>& f) {
  const std::pair<double, double> ix = ft_interval(f.x), iy = ft_interval(f.y);
  return Bbox_2(ix.first, iy.first, ix.second, iy.second);
}
// The kept intervals are those of to_interval: the neighbouring doubles, or the point.
inline Bbox_2 point_bbox(const Point_fields<Gmpq>& f) {
  const detail::Interval ix = f.ix(), iy = f.iy();
  return Bbox_2(ix.lo, iy.lo, ix.hi, iy.hi);
}

template <class FT>
inline bool point_fields_equal(const Point_fields<FT>& f, const Point_fields<FT>& g) {
  return f.x == g.x && f.y == g.y;
}
// Two crossings of the same pair of line records (in either order); only rational
// points can be lazy crossings.
template <class FT>
inline bool same_crossing(const Point_fields<FT>&, const Point_fields<FT>&) { return false; }
inline bool same_crossing(const Point_fields<Gmpq>& f, const Point_fields<Gmpq>& g);
// One coordinate (axis 0 for x, 1 for y) of two crossings against each other when the
// doubles can tell; F_UNCERTAIN otherwise.
template <class FT>
inline detail::Filtered_sign compare_crossings(const Point_fields<FT>&, const Point_fields<FT>&, int) {
  return detail::F_UNCERTAIN;
}
inline detail::Filtered_sign compare_crossings(const Point_fields<Gmpq>& f, const Point_fields<Gmpq>& g, int axis);
// A crossing of a line record with another: the point lies on it.
template <class FT, class L>
inline bool crossing_on(const Point_fields<FT>&, const L&) { return false; }
inline bool crossing_on(const Point_fields<Gmpq>& f, const Line_2<Cartesian<Gmpq>>& l);

// Two coordinates by their kept intervals, which are single doubles exactly when the
// coordinates are doubles: besides what compare_of tells, a double against a number
// strictly between two neighbouring doubles is told by the end it sits at.
inline detail::Filtered_sign compare_kept(const detail::Interval& a, const detail::Interval& b) {
  const detail::Filtered_sign r = detail::compare_of(a, b);
  if (r != detail::F_UNCERTAIN || a.is_point() == b.is_point()) return r;
  const detail::Interval& wide = a.is_point() ? b : a;
  const double d = a.is_point() ? a.lo : b.lo;
  const int sign = a.is_point() ? 1 : -1;  // of a - b when the double exceeds the other number
  if (d <= wide.lo) return sign > 0 ? detail::F_NEGATIVE : detail::F_POSITIVE;
  if (d >= wide.hi) return sign > 0 ? detail::F_POSITIVE : detail::F_NEGATIVE;
  return detail::F_UNCERTAIN;
}

// Intervals that tell the coordinates apart tell unequal points apart; equal doubles
// are equal numbers; the same crossing reached twice is the same point.
inline bool point_fields_equal(const Point_fields<Gmpq>& f, const Point_fields<Gmpq>& g) {
  const detail::Filtered_sign sx = compare_kept(f.ix(), g.ix());
  const detail::Filtered_sign sy = compare_kept(f.iy(), g.iy());
  if (sx == detail::F_NEGATIVE || sx == detail::F_POSITIVE || sy == detail::F_NEGATIVE || sy == detail::F_POSITIVE)
    return false;
  if (sx == detail::F_ZERO && sy == detail::F_ZERO) return true;
  if (same_crossing(f, g)) return true;
  const detail::Filtered_sign cx = sx == detail::F_ZERO ? sx : compare_crossings(f, g, 0);
  const detail::Filtered_sign cy = sy == detail::F_ZERO ? sy : compare_crossings(f, g, 1);
  if (cx != detail::F_UNCERTAIN && cy != detail::F_UNCERTAIN) return cx == detail::F_ZERO && cy == detail::F_ZERO;
  if ((cx != detail::F_UNCERTAIN && cx != detail::F_ZERO) || (cy != detail::F_UNCERTAIN && cy != detail::F_ZERO))
    return false;
  return (sx == detail::F_ZERO || f.get_x() == g.get_x()) && (sy == detail::F_ZERO || f.get_y() == g.get_y());
}
template <class K> struct Segment_fields { Point_2<K> source, target; };
template <class K> struct Circle_fields {
  Point_2<K> center;
  typename K::FT squared_radius;
  Orientation orientation;
};

}  // namespace detail

// The kernel: stateless, every operation a pure function of its handles.
template <class FT_>
class Cartesian {
public:
  typedef FT_ FT;
  typedef FT_ RT;
  typedef Ruvex::Point_2<Cartesian> Point_2;
  typedef Ruvex::Vector_2<Cartesian> Vector_2;
  typedef Ruvex::Line_2<Cartesian> Line_2;
  typedef Ruvex::Segment_2<Cartesian> Segment_2;
  typedef Ruvex::Circle_2<Cartesian> Circle_2;

  static Point_2 construct_point(const FT& x, const FT& y);
  static Vector_2 construct_vector(const Point_2& p, const Point_2& q);
  static Line_2 construct_line(const Point_2& p, const Point_2& q);
  static Segment_2 construct_segment(const Point_2& p, const Point_2& q);
  static Circle_2 construct_circle(const Point_2& center, const FT& squared_radius,
                                   Orientation o = COUNTERCLOCKWISE);
  static Point_2 construct_midpoint(const Point_2& p, const Point_2& q);

  static Comparison_result compare_x(const Point_2& p, const Point_2& q);
  static Comparison_result compare_y(const Point_2& p, const Point_2& q);
  static Comparison_result compare_xy(const Point_2& p, const Point_2& q);
  static bool equal(const Point_2& p, const Point_2& q);
  static Comparison_result compare_y_at_x(const Point_2& p, const Line_2& l);
  // sign(a*px + b*py + c): positive on the left of l, negative on its right.
  static Sign oriented_side(const Line_2& l, const Point_2& p);
  static Comparison_result compare_slope(const Line_2& l1, const Line_2& l2);
  // Same point set and same orientation: positive multiples of each other.
  static bool equal_lines(const Line_2& l1, const Line_2& l2);
  static Orientation orientation(const Point_2& p, const Point_2& q, const Point_2& r);
  static FT squared_distance(const Point_2& p, const Point_2& q);
  // The point, the line l1 (coincident lines), or an empty Object (parallel).
  static Object intersection(const Line_2& l1, const Line_2& l2);
};

template <class K>
class Point_2 : public detail::Counted_handle<detail::Point_fields<typename K::FT>> {
  typedef detail::Point_fields<typename K::FT> Fields;
  typedef detail::Counted_handle<Fields> Base;

public:
  typedef K R;
  typedef typename K::FT FT;

  Point_2() : Base(typename Base::Make(), detail::Machine_tag(), 0, 0) {}
  Point_2(const FT& x, const FT& y) : Base(typename Base::Make(), x, y) {}
  // From machine numbers: a rational point then keeps them as doubles where they are.
  template <class T, class U,
            typename std::enable_if<detail::is_machine_coordinate<T>::value && detail::is_machine_coordinate<U>::value,
                                    int>::type = 0>
  Point_2(T x, U y) : Base(typename Base::Make(), detail::Machine_tag(), x, y) {}
  // A point whose record is built from other arguments (a lazy crossing, Lazy_crossing.h).
  template <class... A>
  Point_2(detail::Fields_tag, const A&... a) : Base(typename Base::Make(), a...) {}

  // References into the shared record: comparing costs no count traffic. A lazy
  // crossing makes its exact coordinates here, once.
  const FT& x() const { return this->fields().get_x(); }
  const FT& y() const { return this->fields().get_y(); }
  const FT& cartesian(int i) const { return i == 0 ? x() : y(); }
  const FT& operator[](int i) const { return cartesian(i); }

  // The coordinates' enclosing intervals and what they allow (rational kernel only).
  // (Values, unpacked from the record.)
  RUVEX_FILTER_INLINE detail::Interval x_interval() const { return this->fields().ix(); }
  RUVEX_FILTER_INLINE detail::Interval y_interval() const { return this->fields().iy(); }
  unsigned filter_flags() const { return this->fields().flags & detail::filter_flag_mask; }

  Bbox_2 bbox() const { return detail::point_bbox(this->fields()); }

  bool operator==(const Point_2& q) const { return this->identical(q) || equal_coordinates(q); }
  // Both are the crossing of the same two line records (then they are equal).
  bool same_crossing(const Point_2& q) const { return detail::same_crossing(this->fields(), q.fields()); }
  // One coordinate (axis 0 for x, 1 for y) of two crossings compared in doubles, where they can tell.
  detail::Filtered_sign compare_crossing(const Point_2& q, int axis) const {
    return detail::compare_crossings(this->fields(), q.fields(), axis);
  }
  // The crossing of l's record with another line (then the point lies on l).
  bool crossing_on(const Line_2<K>& l) const { return detail::crossing_on(this->fields(), l); }
  bool operator!=(const Point_2& q) const { return !(*this == q); }
  // Equality without the shared-record shortcut.
  bool equal_coordinates(const Point_2& q) const {
    return detail::point_fields_equal(this->fields(), q.fields());
  }
};

template <class K>
class Vector_2 : public detail::Counted_handle<detail::Point_fields<typename K::FT>> {
  typedef detail::Point_fields<typename K::FT> Fields;
  typedef detail::Counted_handle<Fields> Base;

public:
  typedef K R;
  typedef typename K::FT FT;

  Vector_2() : Base(typename Base::Make(), FT(0), FT(0)) {}
  Vector_2(const FT& x, const FT& y) : Base(typename Base::Make(), x, y) {}
  // The vector from p to q.
  Vector_2(const Point_2<K>& p, const Point_2<K>& q)
      : Base(typename Base::Make(), q.x() - p.x(), q.y() - p.y()) {}

  const FT& x() const { return this->fields().get_x(); }
  const FT& y() const { return this->fields().get_y(); }
  FT squared_length() const { return x() * x() + y() * y(); }

  bool operator==(const Vector_2& v) const {
    return this->identical(v) || (x() == v.x() && y() == v.y());
  }
  bool operator!=(const Vector_2& v) const { return !(*this == v); }
};

template <class K>
inline typename K::FT operator*(const Vector_2<K>& u, const Vector_2<K>& v) {
  return u.x() * v.x() + u.y() * v.y();
}

template <class K>
inline Vector_2<K> operator-(const Point_2<K>& q, const Point_2<K>& p) {
  return Vector_2<K>(p, q);
}

// The oriented line a*x + b*y + c = 0, positive on its left.
template <class K>
class Line_2 : public detail::Counted_handle<detail::Line_fields<typename K::FT>> {
  typedef detail::Line_fields<typename K::FT> Fields;
  typedef detail::Counted_handle<Fields> Base;

public:
  typedef K R;
  typedef typename K::FT FT;

  Line_2() : Base(typename Base::Make(), FT(0), FT(0), FT(0)) {}
  Line_2(const FT& a, const FT& b, const FT& c) : Base(typename Base::Make(), a, b, c) {}
  Line_2(const Point_2<K>& p, const Point_2<K>& q) : Line_2(K::construct_line(p, q)) {}

  const FT& a() const { return this->fields().a; }
  const FT& b() const { return this->fields().b; }
  const FT& c() const { return this->fields().c; }

  // The coefficients' enclosing intervals and what they allow (rational kernel only).
  detail::Interval a_interval() const { return this->fields().ia(); }
  detail::Interval b_interval() const { return this->fields().ib(); }
  detail::Interval c_interval() const { return this->fields().ic(); }
  unsigned filter_flags() const { return this->fields().flags & detail::filter_flag_mask; }

  Line_2 opposite() const { return Line_2(-this->fields().a, -this->fields().b, -this->fields().c); }
  bool is_vertical() const { return detail::ft_is_zero(this->fields().b); }
  bool is_horizontal() const { return detail::ft_is_zero(this->fields().a); }
  bool is_degenerate() const { return is_vertical() && is_horizontal(); }
  // For a non-vertical line.
  FT y_at_x(const FT& x) const { return (-a() * x - c()) / b(); }
  // For a non-horizontal line.
  FT x_at_y(const FT& y) const { return (-b() * y - c()) / a(); }

  // Same point set and same orientation: positive multiples of each other.
  bool operator==(const Line_2& l) const {
    if (this->identical(l)) return true;
    return K::equal_lines(*this, l);
  }
  bool operator!=(const Line_2& l) const { return !(*this == l); }
};

template <class K>
class Segment_2 : public detail::Counted_handle<detail::Segment_fields<K>> {
  typedef detail::Segment_fields<K> Fields;
  typedef detail::Counted_handle<Fields> Base;

public:
  typedef K R;
  typedef typename K::FT FT;

  Segment_2() : Base(typename Base::Make(), Point_2<K>(), Point_2<K>()) {}
  Segment_2(const Point_2<K>& s, const Point_2<K>& t) : Base(typename Base::Make(), s, t) {}

  const Point_2<K>& source() const { return this->fields().source; }
  const Point_2<K>& target() const { return this->fields().target; }
  // Even i (negative ones too) is the source, odd i the target.
  const Point_2<K>& vertex(int i) const { return i % 2 == 0 ? source() : target(); }
  const Point_2<K>& operator[](int i) const { return vertex(i); }
  const Point_2<K>& min() const {
    return K::compare_xy(this->fields().source, this->fields().target) == LARGER ? target() : source();
  }
  const Point_2<K>& max() const {
    return K::compare_xy(this->fields().source, this->fields().target) == LARGER ? source() : target();
  }

  bool is_degenerate() const { return this->fields().source == this->fields().target; }
  bool is_vertical() const { return K::compare_x(this->fields().source, this->fields().target) == EQUAL; }
  bool is_horizontal() const { return K::compare_y(this->fields().source, this->fields().target) == EQUAL; }
  Line_2<K> supporting_line() const { return K::construct_line(vertex(0), vertex(1)); }
  Segment_2 opposite() const { return Segment_2(target(), source()); }
  Bbox_2 bbox() const { return this->fields().target.bbox() + this->fields().source.bbox(); }

  bool operator==(const Segment_2& s) const {
    return this->identical(s) ||
           (this->fields().source == s.fields().source && this->fields().target == s.fields().target);
  }
  bool operator!=(const Segment_2& s) const { return !(*this == s); }
};

template <class K>
class Circle_2 : public detail::Counted_handle<detail::Circle_fields<K>> {
  typedef detail::Circle_fields<K> Fields;
  typedef detail::Counted_handle<Fields> Base;

public:
  typedef K R;
  typedef typename K::FT FT;

  Circle_2() : Base(typename Base::Make(), Point_2<K>(), FT(0), COUNTERCLOCKWISE) {}
  Circle_2(const Point_2<K>& center, const FT& squared_radius, Orientation o = COUNTERCLOCKWISE)
      : Base(typename Base::Make(), center, squared_radius, o) {}

  Point_2<K> center() const { return this->fields().center; }
  FT squared_radius() const { return this->fields().squared_radius; }
  Orientation orientation() const { return this->fields().orientation; }

  // In place when unshared, else a fresh record; other copies keep the old value.
  void set(const Point_2<K>& center, const FT& squared_radius, Orientation o = COUNTERCLOCKWISE) {
    this->reset(center, squared_radius, o);
  }

  bool operator==(const Circle_2& c) const {
    return this->identical(c) || (center() == c.center() && squared_radius() == c.squared_radius() &&
                                  orientation() == c.orientation());
  }
  bool operator!=(const Circle_2& c) const { return !(*this == c); }
};

// ---- kernel operations ----

template <class FT>
inline typename Cartesian<FT>::Point_2 Cartesian<FT>::construct_point(const FT& x, const FT& y) {
  return Point_2(x, y);
}

template <class FT>
inline typename Cartesian<FT>::Vector_2 Cartesian<FT>::construct_vector(const Point_2& p,
                                                                        const Point_2& q) {
  return Vector_2(p, q);
}

template <class FT>
inline typename Cartesian<FT>::Line_2 Cartesian<FT>::construct_line(const Point_2& p,
                                                                    const Point_2& q) {
  const FT &px = p.x(), &py = p.y(), &qx = q.x(), &qy = q.y();
  if (py == qy) {
    switch (detail::ft_compare(px, qx)) {
      case SMALLER: return Line_2(FT(0), FT(1), -py);
      case LARGER: return Line_2(FT(0), FT(-1), py);
      default: return Line_2(FT(0), FT(0), FT(0));
    }
  }
  if (px == qx) {
    if (py < qy) return Line_2(FT(-1), FT(0), px);
    return Line_2(FT(1), FT(0), -px);
  }
  const FT a = py - qy;
  const FT b = qx - px;
  return Line_2(a, b, -px * a - py * b);
}

template <class FT>
inline typename Cartesian<FT>::Segment_2 Cartesian<FT>::construct_segment(const Point_2& p,
                                                                          const Point_2& q) {
  return Segment_2(p, q);
}

template <class FT>
inline typename Cartesian<FT>::Circle_2 Cartesian<FT>::construct_circle(const Point_2& center,
                                                                        const FT& squared_radius,
                                                                        Orientation o) {
  return Circle_2(center, squared_radius, o);
}

template <class FT>
inline typename Cartesian<FT>::Point_2 Cartesian<FT>::construct_midpoint(const Point_2& p,
                                                                         const Point_2& q) {
  const FT two(2);
  return Point_2((p.x() + q.x()) / two, (p.y() + q.y()) / two);
}

template <class FT>
inline Comparison_result Cartesian<FT>::compare_x(const Point_2& p, const Point_2& q) {
  return detail::ft_compare(p.x(), q.x());
}

template <class FT>
inline Comparison_result Cartesian<FT>::compare_y(const Point_2& p, const Point_2& q) {
  return detail::ft_compare(p.y(), q.y());
}

template <class FT>
inline Comparison_result Cartesian<FT>::compare_xy(const Point_2& p, const Point_2& q) {
  if (p.identical(q)) return EQUAL;
  Comparison_result r = compare_x(p, q);
  return r != EQUAL ? r : compare_y(p, q);
}

template <class FT>
inline bool Cartesian<FT>::equal(const Point_2& p, const Point_2& q) {
  return p == q;
}

template <class FT>
inline Sign Cartesian<FT>::oriented_side(const Line_2& l, const Point_2& p) {
  return static_cast<Sign>(detail::ft_sign(FT(l.a() * p.x() + l.b() * p.y() + l.c())));
}

template <class FT>
inline Comparison_result Cartesian<FT>::compare_y_at_x(const Point_2& p, const Line_2& l) {
  // sign(b) turns "left of the line" into "above it" whatever the orientation.
  const int s1 = detail::ft_sign(l.b());
  if (s1 == 0) return EQUAL;
  return static_cast<Comparison_result>(s1 * oriented_side(l, p));
}

template <class FT>
inline Comparison_result Cartesian<FT>::compare_slope(const Line_2& l1, const Line_2& l2) {
  using detail::ft_abs;
  using detail::ft_is_zero;
  using detail::ft_sign;
  const FT a1 = l1.a(), b1 = l1.b(), a2 = l2.a(), b2 = l2.b();
  // A vertical line is steeper than every other line.
  if (ft_is_zero(a1)) return ft_is_zero(b2) ? SMALLER : Comparison_result(ft_sign(a2) * ft_sign(b2));
  if (ft_is_zero(a2)) return ft_is_zero(b1) ? LARGER : Comparison_result(-(ft_sign(a1) * ft_sign(b1)));
  if (ft_is_zero(b1)) return ft_is_zero(b2) ? EQUAL : LARGER;
  if (ft_is_zero(b2)) return SMALLER;
  const int s1 = -(ft_sign(a1) * ft_sign(b1));
  const int s2 = -(ft_sign(a2) * ft_sign(b2));
  if (s1 < s2) return SMALLER;
  if (s1 > s2) return LARGER;
  if (s1 > 0) return detail::ft_compare(ft_abs(FT(a1 * b2)), ft_abs(FT(a2 * b1)));
  return detail::ft_compare(ft_abs(FT(a2 * b1)), ft_abs(FT(a1 * b2)));
}

template <class FT>
inline bool Cartesian<FT>::equal_lines(const Line_2& l1, const Line_2& l2) {
  const FT &a1 = l1.a(), &b1 = l1.b(), &c1 = l1.c(), &a2 = l2.a(), &b2 = l2.b(), &c2 = l2.c();
  if (!(a1 * b2 == a2 * b1)) return false;
  if (!detail::ft_is_zero(a1)) return detail::ft_sign(a1) == detail::ft_sign(a2) && a1 * c2 == a2 * c1;
  return detail::ft_sign(b1) == detail::ft_sign(b2) && b1 * c2 == b2 * c1;
}

template <class FT>
inline Orientation Cartesian<FT>::orientation(const Point_2& p, const Point_2& q, const Point_2& r) {
  // Compares the two products instead of forming their difference.
  const FT &px = p.x(), &py = p.y();
  return static_cast<Orientation>(detail::ft_compare(FT((q.x() - px) * (r.y() - py)),
                                                       FT((q.y() - py) * (r.x() - px))));
}

template <class FT>
inline FT Cartesian<FT>::squared_distance(const Point_2& p, const Point_2& q) {
  const FT dx = p.x() - q.x(), dy = p.y() - q.y();
  return dx * dx + dy * dy;
}

template <class FT>
inline Object Cartesian<FT>::intersection(const Line_2& l1, const Line_2& l2) {
  const FT a1 = l1.a(), b1 = l1.b(), c1 = l1.c();
  const FT a2 = l2.a(), b2 = l2.b(), c2 = l2.c();
  const FT denom = a1 * b2 - a2 * b1;
  if (detail::ft_is_zero(denom)) {
    // Coincidence ignores orientation: opposite lines give l1 as well.
    if (detail::ft_is_zero(FT(a1 * c2 - a2 * c1)) && detail::ft_is_zero(FT(b1 * c2 - b2 * c1)))
      return make_object(l1);
    return Object();
  }
  return make_object(Point_2((b1 * c2 - b2 * c1) / denom, (a2 * c1 - a1 * c2) / denom));
}

// ---- free forms of the kernel operations ----

template <class K>
inline Comparison_result compare_x(const Point_2<K>& p, const Point_2<K>& q) { return K::compare_x(p, q); }
template <class K>
inline Comparison_result compare_y(const Point_2<K>& p, const Point_2<K>& q) { return K::compare_y(p, q); }
template <class K>
inline Comparison_result compare_xy(const Point_2<K>& p, const Point_2<K>& q) { return K::compare_xy(p, q); }
template <class K>
inline Comparison_result compare_y_at_x(const Point_2<K>& p, const Line_2<K>& l) {
  return K::compare_y_at_x(p, l);
}
template <class K>
inline Comparison_result compare_slope(const Line_2<K>& l1, const Line_2<K>& l2) {
  return K::compare_slope(l1, l2);
}
template <class K>
inline Orientation orientation(const Point_2<K>& p, const Point_2<K>& q, const Point_2<K>& r) {
  return K::orientation(p, q, r);
}
template <class K>
inline bool collinear(const Point_2<K>& p, const Point_2<K>& q, const Point_2<K>& r) {
  return K::orientation(p, q, r) == COLLINEAR;
}
template <class K>
inline Point_2<K> midpoint(const Point_2<K>& p, const Point_2<K>& q) { return K::construct_midpoint(p, q); }
template <class K>
inline typename K::FT squared_distance(const Point_2<K>& p, const Point_2<K>& q) {
  return K::squared_distance(p, q);
}
template <class K>
inline Object intersection(const Line_2<K>& l1, const Line_2<K>& l2) { return K::intersection(l1, l2); }

// ---- text forms, by the stream's Io_mode ----

template <class K>
std::ostream& operator<<(std::ostream& os, const Point_2<K>& p) {
  switch (get_mode(os)) {
    case IO::ASCII: return os << p.x() << ' ' << p.y();
    case IO::BINARY: return os << p.x() << p.y();
    default: return os << "PointC2(" << p.x() << ", " << p.y() << ")";
  }
}

// Reads only in ASCII and BINARY mode; the point changes only on a good read.
template <class K>
std::istream& operator>>(std::istream& is, Point_2<K>& p) {
  typename K::FT x(0), y(0);
  switch (get_mode(is)) {
    case IO::ASCII:
    case IO::BINARY:
      is >> x >> y;
      if (!is.fail()) p = Point_2<K>(x, y);
      break;
    default:
      std::cerr << '\n' << "Stream must be in ascii or binary mode" << std::endl;
      // Report the refusal instead of handing back a made-up origin.
      is.setstate(std::ios::failbit);
      break;
  }
  return is;
}

template <class K>
std::ostream& operator<<(std::ostream& os, const Vector_2<K>& v) {
  switch (get_mode(os)) {
    case IO::ASCII: return os << v.x() << ' ' << v.y();
    case IO::BINARY: return os << v.x() << v.y();
    default: return os << "VectorC2(" << v.x() << ", " << v.y() << ")";
  }
}

template <class K>
std::ostream& operator<<(std::ostream& os, const Line_2<K>& l) {
  switch (get_mode(os)) {
    case IO::ASCII: return os << l.a() << ' ' << l.b() << ' ' << l.c();
    case IO::BINARY: return os << l.a() << l.b() << l.c();
    default: return os << "LineC2(" << l.a() << ", " << l.b() << ", " << l.c() << ")";
  }
}

template <class K>
std::ostream& operator<<(std::ostream& os, const Segment_2<K>& s) {
  switch (get_mode(os)) {
    case IO::ASCII: return os << s.source() << ' ' << s.target();
    case IO::BINARY: return os << s.source() << s.target();
    default: return os << "SegmentC2(" << s.source() << ", " << s.target() << ")";
  }
}

template <class K>
std::istream& operator>>(std::istream& is, Segment_2<K>& s) {
  Point_2<K> p, q;
  is >> p >> q;
  if (!is.fail()) s = Segment_2<K>(p, q);
  return is;
}

template <class K>
std::ostream& operator<<(std::ostream& os, const Circle_2<K>& c) {
  switch (get_mode(os)) {
    case IO::ASCII:
      return os << c.center() << ' ' << c.squared_radius() << ' ' << static_cast<int>(c.orientation());
    case IO::BINARY:
      return os << c.center() << c.squared_radius() << static_cast<int>(c.orientation());
    default:
      return os << "CircleC2(" << c.center() << ", " << c.squared_radius() << ", "
                << static_cast<int>(c.orientation()) << ")";
  }
}

}  // namespace Ruvex

// The predicates of the rational instance, which specialise the generic ones above.
#include <ruvex/kernel/detail/Cartesian_staged.h>
#include <ruvex/kernel/detail/Lazy_crossing.h>

#endif
