// insert_curves: the aggregated insertion of a range of curves between one pair of global-change notifications.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H

#include <arrangement/Arr_incremental_insertion.h>
#include <sweep_line/Arr_addition.h>
#include <sweep_line/Arr_construction.h>
#include <arrangement/Arr_zone_walker.h>
#include <kernel/Object.h>
#include <point_location/Arr_walk_along_line_point_location.h>

#include <iterator>
#include <list>

namespace Ruvex {

namespace internal {

// An isolated point of a cut curve: a new isolated vertex, a split of the edge it lies in, or nothing
// new when a vertex is there (its point is replaced, as the single-curve insertion does).
template <class Arrangement, class Point_location>
void _insert_point_without_notification_pair(Arrangement& arr, const typename Arrangement::Point_2& p,
                                             const Point_location& pl) {
  const Object loc = pl.locate(p);
  typename Arrangement::Face_const_handle f;
  typename Arrangement::Halfedge_const_handle e;
  typename Arrangement::Vertex_const_handle u;
  if (assign(f, loc)) {
    arr._insert_isolated_vertex(const_cast<typename Arrangement::Face*>(f.ptr()), arr._create_vertex(p));
  } else if (assign(e, loc)) {
    typename Arrangement::Halfedge* h = const_cast<typename Arrangement::Halfedge*>(e.ptr());
    typename Arrangement::X_monotone_curve_2 c1, c2;
    arr.get_traits()->split(h->curve(), p, c1, c2);
    arr.split_edge(h, c1, c2);
  } else if (assign(u, loc)) {
    arr.modify_vertex(const_cast<typename Arrangement::Vertex*>(u.ptr()), p);
  }
}

// Stand-in for both sweeps until the plane sweep lands: each curve goes through the zone walk, with no
// notification pair of its own, so the range keeps the sweep's contract of one pair in all.
template <class Arrangement, class InputIterator>
void _insert_curves_by_zone_walk(Arrangement& arr, InputIterator first, InputIterator last) {
  typedef typename Arrangement::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement::Point_2 Point_2;
  typedef Arr_zone_insertion_visitor<Arrangement> Visitor;
  Arr_walk_along_line_point_location<Arrangement> pl(arr);
  Visitor visitor;
  Arr_zone_walker<Arrangement, Visitor> walker(arr, visitor);
  for (; first != last; ++first) {
    std::list<Object> parts;
    arr.get_traits()->make_x_monotone(*first, std::back_inserter(parts));
    for (const Object& o : parts) {
      if (const X_monotone_curve_2* x = object_cast<X_monotone_curve_2>(&o)) {
        walker.prepare(*x, pl);
        walker.walk();
      } else if (const Point_2* p = object_cast<Point_2>(&o)) {
        _insert_point_without_notification_pair(arr, *p, pl);
      }
    }
  }
}

}  // namespace internal

// Inserts the decorated curves [first, last) between one before_global_change and one
// after_global_change, also for an empty range.
template <class Arrangement, class InputIterator>
void insert_curves(Arrangement& arr, InputIterator first, InputIterator last) {
  internal::Global_change_scope<Arrangement> scope(arr);
  // The one place where the plane sweep plugs in: the construction sweep builds an empty arrangement,
  // the addition sweep adds to a non-empty one. Until it lands both go through the zone walk.
  if (arr.is_empty()) {
    Arr_construction<Arrangement> construction(arr);
    construction.insert(first, last);
  } else {
    Arr_addition<Arrangement> addition(arr);
    addition.insert(first, last);
  }
}

}  // namespace Ruvex

#endif
