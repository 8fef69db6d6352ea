// insert_curve and insert_point: incremental insertion of one curve or point by walking its zone.
#ifndef RUVEX_HISTORY_ARR_INCREMENTAL_INSERTION_H
#define RUVEX_HISTORY_ARR_INCREMENTAL_INSERTION_H

#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/arrangement/detail/Global_change_scope.h>
#include <ruvex/history/Arr_zone_walker.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <iterator>
#include <list>

namespace Ruvex {

// Inserts p: a new isolated vertex in a face, a split of the edge it lies in, or the vertex's point replaced.
template <class Arrangement, class Point_location>
typename Arrangement::Vertex_handle insert_point(Arrangement& arr, const typename Arrangement::Point_2& p,
                                                 const Point_location& pl) {
  typedef typename Arrangement::Vertex Vertex;
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Arrangement::Face Face;
  Object loc = detail::locate_feature(arr, pl, p);
  detail::Global_change_scope<Arrangement> scope(arr);
  typename Arrangement::Face_const_handle f;
  typename Arrangement::Halfedge_const_handle e;
  typename Arrangement::Vertex_const_handle u;
  if (assign(f, loc)) {
    detail::Arr_accessor<Arrangement> access(arr);
    typename Arrangement::Vertex_handle v = access._create_vertex(p);
    access._insert_isolated_vertex(const_cast<Face*>(f.ptr()), v);
    return v;
  }
  if (assign(e, loc)) {
    Halfedge* h = const_cast<Halfedge*>(e.ptr());
    typename Arrangement::X_monotone_curve_2 c1, c2;
    arr.get_traits()->split(h->curve(), p, c1, c2);
    return arr.split_edge(h, c1, c2)->target();
  }
  assign(u, loc);
  Vertex* v = const_cast<Vertex*>(u.ptr());
  arr.modify_vertex(v, p);
  return v;
}

template <class Arrangement>
typename Arrangement::Vertex_handle insert_point(Arrangement& arr, const typename Arrangement::Point_2& p) {
  detail::Kept_grid_point_location<Arrangement> pl(arr);
  return insert_point(arr, p, pl);
}

// Cuts cv into x-monotone pieces and isolated points and inserts each; one global-change pair per
// piece (located before its pair begins) and per point.
template <class Arrangement, class Point_location>
void insert_curve(Arrangement& arr, const typename Arrangement::Traits_2::Curve_2& cv, const Point_location& pl) {
  typedef typename Arrangement::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement::Point_2 Point_2;
  typedef Arr_zone_insertion_visitor<Arrangement> Visitor;
  Visitor visitor;
  Arr_zone_walker<Arrangement, Visitor> walker(arr, visitor);
  std::list<Object> parts;
  arr.get_traits()->make_x_monotone(cv, std::back_inserter(parts));
  for (const Object& o : parts) {
    if (const X_monotone_curve_2* x = object_cast<X_monotone_curve_2>(&o)) {
      walker.prepare(*x, pl);
      detail::Global_change_scope<Arrangement> scope(arr);
      walker.walk();
    } else if (const Point_2* p = object_cast<Point_2>(&o)) {
      insert_point(arr, *p, pl);
    }
  }
}

template <class Arrangement>
void insert_curve(Arrangement& arr, const typename Arrangement::Traits_2::Curve_2& cv) {
  detail::Kept_grid_point_location<Arrangement> pl(arr);
  insert_curve(arr, cv, pl);
}

}  // namespace Ruvex

#endif
