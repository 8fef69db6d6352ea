// Simple_cartesian<FT>: plain-value points, segments and axis-parallel rectangles without counts (double-precision clipping for drawing).
#ifndef RUVEX_KERNEL_SIMPLE_CARTESIAN_H
#define RUVEX_KERNEL_SIMPLE_CARTESIAN_H

#include <ruvex/kernel/Cartesian.h>

namespace Ruvex {

// Gives drawing code a kernel whose objects hold their coordinates directly as members, so copying
// one copies its numbers. The kernel class names the object types and builds them through static
// functions; a segment and a rectangle each consist of two points. Points and segments are partial
// specialisations for this kernel, while the rectangle is a general template over a kernel's FT
// and Point_2.
template <class K> class Iso_rectangle_2;

template <class FT_>
class Simple_cartesian {
public:
  typedef FT_ FT;
  typedef Ruvex::Point_2<Simple_cartesian> Point_2;
  typedef Ruvex::Segment_2<Simple_cartesian> Segment_2;
  typedef Ruvex::Iso_rectangle_2<Simple_cartesian> Iso_rectangle_2;

  static Point_2 construct_point(const FT& x, const FT& y) { return Point_2(x, y); }
  static Segment_2 construct_segment(const Point_2& p, const Point_2& q) { return Segment_2(p, q); }
  // The corners in any order; the rectangle keeps the lower-left and upper-right ones.
  static Iso_rectangle_2 construct_iso_rectangle(const Point_2& p, const Point_2& q) {
    return Iso_rectangle_2(p, q);
  }
};

// Plain values: these are copied on every drawing call, a count would only cost.
template <class FT>
class Point_2<Simple_cartesian<FT>> {
public:
  typedef Simple_cartesian<FT> R;

  // Default segments and rectangles rely on this: both their points start at the origin.
  Point_2() : px(0), py(0) {}
  Point_2(const FT& x, const FT& y) : px(x), py(y) {}

  FT x() const { return px; }
  FT y() const { return py; }
  // Compares coordinates without tolerance, so with double FT rounded results may differ and a NaN
  // coordinate makes a point unequal to itself.
  bool operator==(const Point_2& q) const { return px == q.px && py == q.py; }
  bool operator!=(const Point_2& q) const { return !(*this == q); }

private:
  FT px, py;
};

template <class FT>
class Segment_2<Simple_cartesian<FT>> {
public:
  typedef Simple_cartesian<FT> R;
  typedef Point_2<R> Point;

  Segment_2() {}
  Segment_2(const Point& s, const Point& t) : ps(s), pt(t) {}

  // The reference points into this segment, so it must not outlive it.
  const Point& source() const { return ps; }
  const Point& target() const { return pt; }
  bool is_degenerate() const { return ps == pt; }
  // Direction counts: a segment and its reverse differ unless it is degenerate.
  bool operator==(const Segment_2& s) const { return ps == s.ps && pt == s.pt; }
  bool operator!=(const Segment_2& s) const { return !(*this == s); }

private:
  Point ps, pt;
};

template <class K>
class Iso_rectangle_2 {
public:
  typedef K R;
  typedef typename K::FT FT;
  typedef typename K::Point_2 Point;

  Iso_rectangle_2() {}
  // Each axis is sorted separately, so a corner may mix both inputs: (5, 1) and (2, 4) give lo (2,
  // 1) and hi (5, 4). On a tie both ends take p's coordinate, leaving zero extent.
  Iso_rectangle_2(const Point& p, const Point& q)
      : lo(q.x() < p.x() ? q.x() : p.x(), q.y() < p.y() ? q.y() : p.y()),
        hi(p.x() < q.x() ? q.x() : p.x(), p.y() < q.y() ? q.y() : p.y()) {}

  const Point& min() const { return lo; }
  const Point& max() const { return hi; }
  FT xmin() const { return lo.x(); }
  FT ymin() const { return lo.y(); }
  FT xmax() const { return hi.x(); }
  FT ymax() const { return hi.y(); }
  // Since the constructor sorts the corners, either diagonal in either order compares equal.
  bool operator==(const Iso_rectangle_2& r) const { return lo == r.lo && hi == r.hi; }
  bool operator!=(const Iso_rectangle_2& r) const { return !(*this == r); }

private:
  Point lo, hi;
};

}  // namespace Ruvex

#endif
