// overlay: the arrangement of all edges and isolated vertices of two inputs, each new face told its red and blue faces.
#ifndef RUVEX_SWEEP_LINE_OVERLAY_2_H
#define RUVEX_SWEEP_LINE_OVERLAY_2_H

#include <ruvex/kernel/Object.h>
#include <ruvex/sweep_line/Overlay_meta_traits.h>
#include <ruvex/sweep_line/Overlay_visitor.h>
#include <ruvex/sweep_line/Sweep_line_2.h>

#include <list>
#include <map>
#include <vector>

namespace Ruvex {

// The result is cleared first, so it must not be one of the inputs (overlay a copy instead).
template <class Arrangement, class Functor>
void overlay(const Arrangement& red, const Arrangement& blue, Arrangement& result, Functor& functor) {
  typedef typename Arrangement::Traits_adaptor_2 Base_traits;
  typedef Overlay_meta_traits<Base_traits, Arrangement> Traits;
  typedef Overlay_visitor<Traits, Arrangement, Arrangement, Functor> Visitor;
  typedef Sweep_line_2<Traits, Visitor, typename Visitor::Subcurve, typename Visitor::Event> Sweep;
  typedef typename Traits::My_Point_2 Point;
  typedef typename Traits::My_X_monotone_curve_2 Curve;

  std::list<Point> points;
  for (auto v = red.vertices_begin(); v != red.vertices_end(); ++v)
    if (v->is_isolated()) points.push_back(Point(v->point(), make_object(typename Arrangement::Vertex_const_handle(v)), Object()));
  for (auto v = blue.vertices_begin(); v != blue.vertices_end(); ++v)
    if (v->is_isolated()) points.push_back(Point(v->point(), Object(), make_object(typename Arrangement::Vertex_const_handle(v))));
  result.clear();
  std::vector<Curve> curves;
  curves.reserve((red.number_of_halfedges() + blue.number_of_halfedges()) / 2);
  for (auto h = red.halfedges_begin(); h != red.halfedges_end(); ++h, ++h) curves.push_back(Traits::curve_of(h, true));
  for (auto h = blue.halfedges_begin(); h != blue.halfedges_end(); ++h, ++h) curves.push_back(Traits::curve_of(h, false));
  Traits traits(result.get_traits());
  Visitor visitor(&red, &blue, &result, &functor);
  Sweep sweep(&traits, &visitor);
  sweep.sweep(curves.begin(), curves.end(), points.begin(), points.end());
}

// The overlay of arrangements with history: the result also gets copies of both inputs' curve
// records, and every edge names the copies of the curves that induced it.
template <class History_arrangement, class Functor>
void overlay_with_history(const History_arrangement& red, const History_arrangement& blue, History_arrangement& result,
                          Functor& functor) {
  typedef typename History_arrangement::Base_arrangement_2 Base;
  typedef typename History_arrangement::Base_curve_2 Base_curve_2;
  result.clear();
  auto& observer = result._history_observer();
  const bool was_attached = observer.arrangement() != nullptr;
  if (was_attached) observer.detach();
  overlay(static_cast<const Base&>(red), static_cast<const Base&>(blue), static_cast<Base&>(result), functor);
  std::map<const Base_curve_2*, typename History_arrangement::Curve_handle> copies;
  for (const History_arrangement* in : {&red, &blue})
    for (auto c = in->curves_begin(); c != in->curves_end(); ++c)
      copies[static_cast<const Base_curve_2*>(&*c)] = result._new_curve_record(c->curve());
  std::vector<typename History_arrangement::Curve_handle> list;
  for (auto h = result.halfedges_begin(); h != result.halfedges_end(); ++h, ++h) {
    list.clear();
    auto& data = h->curve_ptr()->data();
    for (Base_curve_2* r : data) {
      const auto it = copies.find(r);
      if (it == copies.end()) continue;
      list.push_back(it->second);
      it->second->_insert(h);
    }
    data.clear();
    for (auto ch : list) data.insert_unique(static_cast<Base_curve_2*>(ch.ptr()));
  }
  if (!observer.arrangement()) observer.attach(static_cast<Base&>(result));
}

}  // namespace Ruvex

#endif
