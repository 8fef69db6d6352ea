// _Polyline_2, _X_monotone_polyline_2 and Arr_polyline_traits_2: the curve family of polylines over the segment traits.
#ifndef RUVEX_KERNEL_ARR_POLYLINE_TRAITS_2_H
#define RUVEX_KERNEL_ARR_POLYLINE_TRAITS_2_H

#include <cstddef>
#include <iostream>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/detail/Family_traits.h>
#include <ruvex/numbers/enum.h>

namespace Ruvex {

template <class Segment_traits_> class Arr_polyline_traits_2;

// A chain of segments joined end to end: segment k runs from point k to point k + 1.
template <class Segment_traits_>
class _Polyline_2 {
public:
  typedef Segment_traits_ Segment_traits_2;
  typedef typename Segment_traits_2::Point_2 Point_2;
  typedef typename Segment_traits_2::X_monotone_curve_2 Segment_2;
  typedef typename std::vector<Segment_2>::const_iterator Segment_const_iterator;
  typedef std::size_t Size;
  // bbox() joins the segments' boxes, so it encloses the polyline when theirs enclose them.
  typedef std::integral_constant<bool, detail::Has_enclosing_bbox<Segment_2>::value> Enclosing_bbox;

  // Visits the points: (polyline, number of points, index); an empty polyline has none.
  class const_iterator {
  public:
    typedef std::bidirectional_iterator_tag iterator_category;
    typedef Point_2 value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const Point_2* pointer;
    typedef const Point_2& reference;

    const_iterator() : cvP(nullptr), n_pts(0), i(-1) {}
    const_iterator(const _Polyline_2* cv, int index)
        : cvP(cv), n_pts(cv ? cv->points() : 0), i(index) {
      if (n_pts == 0) {
        cvP = nullptr;
        i = -1;
      }
    }

    reference operator*() const {
      return i == 0 ? cvP->segments[0].source() : cvP->segments[static_cast<Size>(i - 1)].target();
    }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (cvP && i < n_pts) ++i;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator t = *this;
      ++*this;
      return t;
    }
    const_iterator& operator--() {
      if (cvP && i >= 0) --i;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator t = *this;
      --*this;
      return t;
    }
    bool operator==(const const_iterator& o) const { return cvP == o.cvP && i == o.i; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

  private:
    const _Polyline_2* cvP;
    int n_pts;
    int i;
  };

  _Polyline_2() {}

  // One segment per pair of consecutive points; fewer than two points give the empty polyline.
  template <class InputIterator>
  _Polyline_2(InputIterator begin, InputIterator end) {
    if (begin == end) return;
    Point_2 prev = *begin;
    for (++begin; begin != end; ++begin) {
      Point_2 next = *begin;
      segments.push_back(Segment_2(prev, next));
      prev = next;
    }
  }

  // Number of points (0 for the empty polyline).
  int points() const { return segments.empty() ? 0 : static_cast<int>(segments.size()) + 1; }
  // Number of segments.
  Size size() const { return segments.size(); }
  bool is_empty() const { return segments.empty(); }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, points()); }

  Segment_const_iterator begin_segments() const { return segments.begin(); }
  Segment_const_iterator end_segments() const { return segments.end(); }
  const Segment_2& operator[](Size k) const { return segments[k]; }

  // The union of the segments' boxes (an empty polyline gives the empty box at the origin).
  Bbox_2 bbox() const {
    if (segments.empty()) return Bbox_2();
    Bbox_2 b = segments[0].bbox();
    for (Size k = 1; k < segments.size(); ++k) b = b + segments[k].bbox();
    return b;
  }

protected:
  template <class> friend class Arr_polyline_traits_2;
  // Segment k runs from point m - k to point m - k - 1.
  void reverse() {
    std::vector<Segment_2> r;
    r.reserve(segments.size());
    for (Size k = segments.size(); k-- > 0;)
      r.push_back(Segment_2(segments[k].target(), segments[k].source()));
    segments.swap(r);
  }
  std::vector<Segment_2> segments;
};

// An x-monotone polyline, always from left to right (bottom to top when vertical).
template <class Segment_traits_>
class _X_monotone_polyline_2 : public _Polyline_2<Segment_traits_> {
  typedef _Polyline_2<Segment_traits_> Base;

public:
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::Segment_2 Segment_2;

  _X_monotone_polyline_2() {}

  // The points travel in one direction; only the first two decide whether to reverse.
  template <class InputIterator>
  _X_monotone_polyline_2(InputIterator begin, InputIterator end) : Base(begin, end) {
    if (this->segments.empty()) return;
    const Segment_2& s = this->segments[0];
    if (Segment_traits_().compare_xy(s.source(), s.target()) == LARGER) this->reverse();
  }

private:
  template <class> friend class Arr_polyline_traits_2;
};

template <class ST>
std::ostream& operator<<(std::ostream& os, const _Polyline_2<ST>& cv) {
  os << cv.points();
  for (typename _Polyline_2<ST>::const_iterator it = cv.begin(); it != cv.end(); ++it) os << "  " << *it;
  return os;
}

// Reads a count and that many points. A count or a point that fails to read, or a
// negative count, fails the stream and leaves cv as it was; points are gathered as
// they arrive, so a large count costs nothing until its points are there.
template <class ST>
std::istream& operator>>(std::istream& is, _Polyline_2<ST>& cv) {
  typedef typename _Polyline_2<ST>::Point_2 Point_2;
  long n = 0;
  if (!(is >> n)) return is;
  if (n < 0) {
    is.setstate(std::ios::failbit);
    return is;
  }
  std::vector<Point_2> pts;
  for (long k = 0; k < n; ++k) {
    Point_2 p;
    if (!(is >> p)) return is;
    pts.push_back(p);
  }
  cv = _Polyline_2<ST>(pts.begin(), pts.end());
  return is;
}

// An x-monotone polyline is an edge's curve: fewer than two points, a repeated
// point or a turn in the direction of travel fails the stream and leaves cv as it was.
template <class ST>
std::istream& operator>>(std::istream& is, _X_monotone_polyline_2<ST>& cv) {
  _Polyline_2<ST> pl;
  if (!(is >> pl)) return is;
  const ST tr;
  bool ok = !pl.is_empty();
  for (std::size_t k = 0; ok && k < pl.size(); ++k) {
    const Comparison_result dx = tr.compare_x(pl[k].source(), pl[k].target());
    const Comparison_result d = tr.compare_xy(pl[k].source(), pl[k].target());
    ok = d != EQUAL && dx == tr.compare_x(pl[0].source(), pl[0].target()) &&
         d == tr.compare_xy(pl[0].source(), pl[0].target());
  }
  if (!ok) {
    is.setstate(std::ios::failbit);
    return is;
  }
  cv = _X_monotone_polyline_2<ST>(pl.begin(), pl.end());
  return is;
}

// The stateless traits of polylines, built on a segment traits class.
template <class Segment_traits_ = Arr_segment_traits_2>
class Arr_polyline_traits_2 {
public:
  typedef Segment_traits_ Segment_traits_2;
  typedef typename Segment_traits_2::Point_2 Point_2;
  typedef typename Segment_traits_2::X_monotone_curve_2 Segment_2;
  typedef _Polyline_2<Segment_traits_2> Curve_2;
  typedef _X_monotone_polyline_2<Segment_traits_2> X_monotone_curve_2;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;

  Comparison_result compare_x(const Point_2& p, const Point_2& q) const { return seg_tr.compare_x(p, q); }
  Comparison_result compare_xy(const Point_2& p, const Point_2& q) const { return seg_tr.compare_xy(p, q); }
  bool equal(const Point_2& p, const Point_2& q) const { return seg_tr.equal(p, q); }

  // cv is not empty.
  const Point_2& min_vertex(const X_monotone_curve_2& cv) const { return seg_tr.min_vertex(cv[0]); }
  const Point_2& max_vertex(const X_monotone_curve_2& cv) const {
    return seg_tr.max_vertex(cv[cv.size() - 1]);
  }
  bool is_vertical(const X_monotone_curve_2& cv) const { return seg_tr.is_vertical(cv[0]); }

  // The segment whose range holds p, or -1; at an interior vertex either neighbour may answer.
  int locate(const X_monotone_curve_2& cv, const Point_2& p) const {
    const int m = static_cast<int>(cv.size());
    if (m == 0) return -1;
    const Point_2& first = seg_tr.min_vertex(cv[0]);
    const Point_2& last = seg_tr.max_vertex(cv[static_cast<std::size_t>(m - 1)]);
    const bool vertical = seg_tr.is_vertical(cv[0]);
    Comparison_result r0, r1;
    if (vertical) {
      r0 = seg_tr.compare_xy(first, p);
      if (r0 == EQUAL) return 0;
      r1 = seg_tr.compare_xy(last, p);
      if (r1 == EQUAL) return m - 1;
      if (seg_tr.compare_x(last, p) != EQUAL) return -1;
    } else {
      r0 = seg_tr.compare_x(first, p);
      if (r0 == EQUAL) return 0;
      r1 = seg_tr.compare_x(last, p);
      if (r1 == EQUAL) return m - 1;
      if (r1 == r0) return -1;
    }
    int lo = 0, hi = m - 1;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (mid > lo) {
        const Comparison_result s = cmp(vertical, seg_tr.min_vertex(cv[static_cast<std::size_t>(mid)]), p);
        if (s == EQUAL) return mid;
        if (s == r0) lo = mid; else hi = mid - 1;
      } else {
        const Comparison_result s = cmp(vertical, seg_tr.max_vertex(cv[static_cast<std::size_t>(mid)]), p);
        if (s == EQUAL) return mid;
        if (s == r1) hi = mid; else lo = mid + 1;
      }
    }
    return lo;
  }

  // The segment just to the right (or left) of p, p on cv; -1 when there is none.
  int locate_side(const X_monotone_curve_2& cv, const Point_2& p, bool to_right) const {
    const int i = locate(cv, p);
    if (i < 0) return -1;
    const Segment_2& s = cv[static_cast<std::size_t>(i)];
    if (seg_tr.equal(seg_tr.min_vertex(s), p)) return to_right ? i : i - 1;
    if (to_right && seg_tr.equal(seg_tr.max_vertex(s), p))
      return i + 1 < static_cast<int>(cv.size()) ? i + 1 : -1;
    return i;
  }

  // p lies in the x-range of cv.
  Comparison_result compare_y_at_x(const Point_2& p, const X_monotone_curve_2& cv) const {
    return seg_tr.compare_y_at_x(p, cv[static_cast<std::size_t>(locate(cv, p))]);
  }

  Comparison_result compare_y_at_x_right(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                         const Point_2& p) const {
    const int i1 = locate_side(cv1, p, true), i2 = locate_side(cv2, p, true);
    return seg_tr.compare_y_at_x_right(cv1[static_cast<std::size_t>(i1)], cv2[static_cast<std::size_t>(i2)], p);
  }

  Comparison_result compare_y_at_x_left(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                                        const Point_2& p) const {
    const int i1 = locate_side(cv1, p, false), i2 = locate_side(cv2, p, false);
    return seg_tr.compare_y_at_x_left(cv1[static_cast<std::size_t>(i1)], cv2[static_cast<std::size_t>(i2)], p);
  }

  bool equal(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    if (cv1.size() != cv2.size()) return false;
    for (std::size_t k = 0; k < cv1.size(); ++k)
      if (!seg_tr.equal(cv1[k], cv2[k])) return false;
    return true;
  }

  // Cuts where the direction of travel turns. Repeated consecutive points are
  // dropped first, so no zero-length piece comes out; a polyline of one distinct
  // point then gives nothing, as a polyline of one point does.
  template <class OutputIterator>
  OutputIterator make_x_monotone(const Curve_2& cv, OutputIterator out) const {
    if (cv.is_empty()) return out;
    std::vector<Point_2> pts;
    for (typename Curve_2::const_iterator it = cv.begin(); it != cv.end(); ++it)
      if (pts.empty() || !seg_tr.equal(pts.back(), *it)) pts.push_back(*it);
    if (pts.size() < 2) return out;
    std::size_t start = 0;
    std::pair<Comparison_result, Comparison_result> dir = direction(pts[0], pts[1]);
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
      const std::pair<Comparison_result, Comparison_result> d = direction(pts[k], pts[k + 1]);
      if (d != dir) {
        *out = make_object(X_monotone_curve_2(pts.begin() + static_cast<std::ptrdiff_t>(start),
                                              pts.begin() + static_cast<std::ptrdiff_t>(k + 1)));
        ++out;
        start = k;
        dir = d;
      }
    }
    *out = make_object(X_monotone_curve_2(pts.begin() + static_cast<std::ptrdiff_t>(start), pts.end()));
    ++out;
    return out;
  }
  Object& make_x_monotone(const Curve_2& cv, Object& out) const {
    make_x_monotone(cv, detail::Object_overwriter(out));
    return out;
  }

  // p lies in the interior of cv; a vertex moves whole segments, an inner point cuts one.
  void split(const X_monotone_curve_2& cv, const Point_2& p, X_monotone_curve_2& c1,
             X_monotone_curve_2& c2) const {
    const std::size_t m = cv.size();
    const std::size_t i = static_cast<std::size_t>(locate(cv, p));
    X_monotone_curve_2 a, b;  // c1 or c2 may be cv itself
    for (std::size_t k = 0; k < i; ++k) a.segments.push_back(cv[k]);
    const Segment_2& s = cv[i];
    if (seg_tr.equal(seg_tr.max_vertex(s), p)) {
      a.segments.push_back(s);
    } else if (seg_tr.equal(seg_tr.min_vertex(s), p)) {
      b.segments.push_back(s);
    } else {
      Segment_2 s1, s2;
      seg_tr.split(s, p, s1, s2);
      a.segments.push_back(s1);
      b.segments.push_back(s2);
    }
    for (std::size_t k = i + 1; k < m; ++k) b.segments.push_back(cv[k]);
    c1 = a;
    c2 = b;
  }

  // End to end, and both vertical or both not; the joint may bend.
  bool are_mergeable(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) const {
    if (is_vertical(cv1) != is_vertical(cv2)) return false;
    return seg_tr.equal(max_vertex(cv1), min_vertex(cv2)) || seg_tr.equal(max_vertex(cv2), min_vertex(cv1));
  }

  // Collinear segments at the joint become one segment.
  void merge(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, X_monotone_curve_2& m) const {
    const bool first_left = seg_tr.equal(max_vertex(cv1), min_vertex(cv2));
    const X_monotone_curve_2& A = first_left ? cv1 : cv2;
    const X_monotone_curve_2& B = first_left ? cv2 : cv1;
    X_monotone_curve_2 r;  // m may be cv1 or cv2
    for (std::size_t k = 0; k + 1 < A.size(); ++k) r.segments.push_back(A[k]);
    const Segment_2& a_last = A[A.size() - 1];
    const Segment_2& b_first = B[0];
    if (seg_tr.are_mergeable(a_last, b_first)) {
      Segment_2 s;
      seg_tr.merge(a_last, b_first, s);
      r.segments.push_back(s);
    } else {
      r.segments.push_back(a_last);
      r.segments.push_back(b_first);
    }
    for (std::size_t k = 1; k < B.size(); ++k) r.segments.push_back(B[k]);
    m = r;
  }

  // Walks both polylines from the later left endpoint, writing from left to right.
  template <class OutputIterator>
  OutputIterator intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                           OutputIterator out) const {
    const std::size_t count1 = cv1.size(), count2 = cv2.size();
    if (count1 == 0 || count2 == 0) return out;
    std::size_t i = 0, j = 0;
    X_monotone_curve_2 overlap;

    const Point_2& L1 = min_vertex(cv1);
    const Point_2& L2 = min_vertex(cv2);
    const Comparison_result start = seg_tr.compare_xy(L1, L2);
    Comparison_result r = start;
    if (start == SMALLER) {
      const int k = locate(cv1, L2);
      if (k < 0) return out;
      i = static_cast<std::size_t>(k);
      if (seg_tr.equal(seg_tr.max_vertex(cv1[i]), L2)) {
        ++i;
        r = EQUAL;
      }
    } else if (start == LARGER) {
      const int k = locate(cv2, L1);
      if (k < 0) return out;
      j = static_cast<std::size_t>(k);
      if (seg_tr.equal(seg_tr.max_vertex(cv2[j]), L1)) {
        ++j;
        r = EQUAL;
      }
    }

    Point_2 P = (start == SMALLER) ? L2 : L1;
    bool contact = true;
    if (r != EQUAL)
      contact = (start == SMALLER ? seg_tr.compare_y_at_x(P, cv1[i]) : seg_tr.compare_y_at_x(P, cv2[j])) == EQUAL;
    bool was_overlap = false;

    while (i < count1 && j < count2) {
      const Point_2& R1 = seg_tr.max_vertex(cv1[i]);
      const Point_2& R2 = seg_tr.max_vertex(cv2[j]);
      const Comparison_result u = seg_tr.compare_xy(R1, R2);
      const Point_2 E = (u != LARGER) ? R1 : R2;
      bool end_contact = true;
      if (u == SMALLER) end_contact = seg_tr.compare_y_at_x(R1, cv2[j]) == EQUAL;
      else if (u == LARGER) end_contact = seg_tr.compare_y_at_x(R2, cv1[i]) == EQUAL;

      bool in_overlap = false;
      if (!end_contact && contact) {
        if (was_overlap) {
          *out = make_object(overlap);
          ++out;
          overlap.segments.clear();
        } else {
          *out = make_object(Intersection_point_2(P, 0u));
          ++out;
        }
      } else if (!end_contact) {
        out = seg_tr.intersect(cv1[i], cv2[j], out);
      } else if (contact) {
        in_overlap = true;
        overlap.segments.push_back(Segment_2(P, E));
      }

      if (u != SMALLER) ++j;
      if (u != LARGER) ++i;
      P = E;
      contact = end_contact;
      was_overlap = in_overlap;
    }

    if (!overlap.is_empty()) {
      *out = make_object(overlap);
      ++out;
    } else if (contact) {
      *out = make_object(Intersection_point_2(P, 0u));
      ++out;
    }
    return out;
  }
  Object& intersect(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2, Object& out) const {
    intersect(cv1, cv2, detail::Object_overwriter(out));
    return out;
  }

  X_monotone_curve_2 construct_x_monotone_curve(const Point_2& p, const Point_2& q) const {
    const Point_2 pts[2] = {p, q};
    return X_monotone_curve_2(pts, pts + 2);
  }

private:
  Comparison_result cmp(bool by_xy, const Point_2& a, const Point_2& b) const {
    return by_xy ? seg_tr.compare_xy(a, b) : seg_tr.compare_x(a, b);
  }
  // (compare_x, and compare_xy where x ties): right, left, up, down or repeated.
  std::pair<Comparison_result, Comparison_result> direction(const Point_2& a, const Point_2& b) const {
    const Comparison_result dx = seg_tr.compare_x(a, b);
    return std::make_pair(dx, dx != EQUAL ? dx : seg_tr.compare_xy(a, b));
  }

  Segment_traits_2 seg_tr;
};

}  // namespace Ruvex

#endif
