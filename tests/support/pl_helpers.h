// Point-location test helpers: exact points and segments, vertices found by point, polylines, and names for answers.
#ifndef RUVEX_TESTS_SUPPORT_PL_HELPERS_H
#define RUVEX_TESTS_SUPPORT_PL_HELPERS_H

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <ruvex/history/Segment_arrangements.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/Object.h>

namespace Ruvex {
namespace test {

typedef Arr_segment_traits_2::Point_2 Pl_point;
typedef Arr_segment_traits_2::X_monotone_curve_2 Pl_segment;

inline Pl_point P(long x, long y) { return Pl_point(Gmpq(x), Gmpq(y)); }
// The point (x2 / 2, y2 / 2): half-integer queries between integer curves.
inline Pl_point H(long x2, long y2) { return Pl_point(Gmpq(Gmpz(x2), Gmpz(2)), Gmpq(Gmpz(y2), Gmpz(2))); }
inline Pl_segment S(long x1, long y1, long x2, long y2) { return Pl_segment(P(x1, y1), P(x2, y2)); }

// A polyline (or x-monotone polyline) through integer points.
template <class Polyline>
Polyline polyline(std::initializer_list<std::pair<long, long>> points) {
  std::vector<Pl_point> v;
  for (const auto& q : points) v.push_back(P(q.first, q.second));
  return Polyline(v.begin(), v.end());
}

template <class Arr>
typename Arr::Vertex_handle vertex_at(Arr& arr, const Pl_point& p) {
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    if (v->point() == p) return v;
  return typename Arr::Vertex_handle();
}
template <class Arr>
typename Arr::Vertex_handle add_point(Arr& arr, long x, long y) {
  return arr.insert_in_face_interior(P(x, y), arr.unbounded_face());
}
// The segment between two existing vertices.
template <class Arr>
typename Arr::Halfedge_handle link(Arr& arr, long x1, long y1, long x2, long y2) {
  return arr.insert_at_vertices(typename Arr::X_monotone_curve_2(S(x1, y1, x2, y2)), vertex_at(arr, P(x1, y1)),
                                vertex_at(arr, P(x2, y2)));
}

// The feature an answer names: a vertex by its point, an edge by one of its halfedges, a face by its record.
template <class Arr>
std::string feature(const Object& o) {
  std::ostringstream s;
  if (auto v = object_cast<typename Arr::Vertex_const_handle>(&o)) {
    s << "V" << (*v)->point();
  } else if (auto h = object_cast<typename Arr::Halfedge_const_handle>(&o)) {
    const typename Arr::Halfedge* e = h->ptr();
    s << "E" << static_cast<const void*>(e->direction() ? e : e->twin());
  } else if (auto f = object_cast<typename Arr::Face_const_handle>(&o)) {
    s << "F" << static_cast<const void*>(f->ptr());
  } else {
    s << "none";
  }
  return s.str();
}

// Same kind and same feature (either halfedge of an edge).
template <class Arr>
bool same_feature(const Object& a, const Object& b) {
  if (auto v = object_cast<typename Arr::Vertex_const_handle>(&a)) {
    auto w = object_cast<typename Arr::Vertex_const_handle>(&b);
    return w && *v == *w;
  }
  if (auto h = object_cast<typename Arr::Halfedge_const_handle>(&a)) {
    auto g = object_cast<typename Arr::Halfedge_const_handle>(&b);
    return g && (h->ptr() == g->ptr() || h->ptr() == (*g)->twin());
  }
  auto f = object_cast<typename Arr::Face_const_handle>(&a);
  auto e = object_cast<typename Arr::Face_const_handle>(&b);
  return f && e && *f == *e;
}

}  // namespace test
}  // namespace Ruvex

#endif
