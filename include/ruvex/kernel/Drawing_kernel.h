// Floating-point geometry for drawing: point-to-segment distance over float, segment-rectangle clipping over double.
#ifndef RUVEX_KERNEL_DRAWING_KERNEL_H
#define RUVEX_KERNEL_DRAWING_KERNEL_H

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/Simple_cartesian.h>

namespace Ruvex {

// Squared distance from p to the closed segment s (picking a curve with the mouse).
inline float squared_distance(const Point_2<Cartesian<float>>& p, const Segment_2<Cartesian<float>>& s) {
  typedef Cartesian<float> K;
  const K::Point_2 src = s.source(), tgt = s.target();
  const float ux = tgt.x() - src.x(), uy = tgt.y() - src.y();
  const float wx = p.x() - src.x(), wy = p.y() - src.y();
  const float d = wx * ux + wy * uy;
  if (d <= 0) return wx * wx + wy * wy;  // a degenerate segment ends here too
  if (ux * ux + uy * uy < d) return K::squared_distance(p, tgt);
  const K::Line_2 l = K::construct_line(src, tgt);
  const float e = l.a() * p.x() + l.b() * p.y() + l.c();
  return e * e / (l.a() * l.a() + l.b() * l.b());
}

namespace detail {

// Parametric clipping of a segment to a rectangle; the kind is computed once.
template <class K>
class Segment_2_iso_rectangle_2_pair {
public:
  typedef typename K::FT FT;
  typedef typename K::Point_2 Point_2;
  typedef typename K::Segment_2 Segment_2;
  typedef typename K::Iso_rectangle_2 Iso_rectangle_2;
  enum Intersection_results { NO_INTERSECTION = 0, POINT = 1, SEGMENT = 2 };

  Segment_2_iso_rectangle_2_pair(const Segment_2& s, const Iso_rectangle_2& r)
      : known(false), kind(NO_INTERSECTION), ref(s.source()), dx(s.target().x() - s.source().x()),
        dy(s.target().y() - s.source().y()), rect(r), t_min(0),
        // A single point has no direction: its interval is [0, 0], so the
        // axis tests below keep it exactly when it lies in the rectangle.
        t_max(dx == FT(0) && dy == FT(0) ? FT(0) : FT(1)) {}

  Intersection_results intersection_type() const {
    if (known) return kind;
    known = true;
    kind = NO_INTERSECTION;
    if (!clip_axis(ref.x(), dx, rect.xmin(), rect.xmax())) return kind;
    if (!clip_axis(ref.y(), dy, rect.ymin(), rect.ymax())) return kind;
    kind = t_max == t_min ? POINT : SEGMENT;
    return kind;
  }

  bool intersection(Point_2& p) const {
    if (intersection_type() != POINT) return false;
    p = point_at(t_min);
    return true;
  }

  bool intersection(Segment_2& s) const {
    if (intersection_type() != SEGMENT) return false;
    s = Segment_2(point_at(t_min), point_at(t_max));
    return true;
  }

private:
  // Narrows [t_min, t_max] to the slab lo <= ref + d*t <= hi; false when it empties.
  bool clip_axis(const FT& r, const FT& d, const FT& lo, const FT& hi) const {
    if (d == FT(0)) return !(r < lo || r > hi);
    const FT t1 = (lo - r) / d, t2 = (hi - r) / d;
    const FT enter = d > FT(0) ? t1 : t2;
    const FT leave = d > FT(0) ? t2 : t1;
    if (t_min < enter) t_min = enter;
    if (leave < t_max) t_max = leave;
    return !(t_max < t_min);
  }
  Point_2 point_at(const FT& t) const { return Point_2(ref.x() + dx * t, ref.y() + dy * t); }

  mutable bool known;
  mutable Intersection_results kind;
  Point_2 ref;
  FT dx, dy;
  Iso_rectangle_2 rect;
  mutable FT t_min, t_max;
};

}  // namespace detail

// The part of s inside r: a Point_2, a Segment_2, or an empty Object.
template <class FT>
Object intersection(const Segment_2<Simple_cartesian<FT>>& s, const Iso_rectangle_2<Simple_cartesian<FT>>& r) {
  typedef detail::Segment_2_iso_rectangle_2_pair<Simple_cartesian<FT>> Pair;
  const Pair pair(s, r);
  switch (pair.intersection_type()) {
    case Pair::POINT: {
      typename Simple_cartesian<FT>::Point_2 p;
      pair.intersection(p);
      return make_object(p);
    }
    case Pair::SEGMENT: {
      typename Simple_cartesian<FT>::Segment_2 seg;
      pair.intersection(seg);
      return make_object(seg);
    }
    default:
      return Object();
  }
}

template <class FT>
Object intersection(const Iso_rectangle_2<Simple_cartesian<FT>>& r, const Segment_2<Simple_cartesian<FT>>& s) {
  return intersection(s, r);
}

}  // namespace Ruvex

#endif
