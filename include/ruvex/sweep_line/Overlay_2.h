// overlay: the arrangement of all edges and isolated vertices of two inputs, each new face told its red and blue faces.
#ifndef RUVEX_SWEEP_LINE_OVERLAY_2_H
#define RUVEX_SWEEP_LINE_OVERLAY_2_H

#include <ruvex/arrangement/Arrangement_2.h>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/sweep_line/detail/Overlay_meta_traits.h>
#include <ruvex/sweep_line/Overlay_visitor.h>
#include <ruvex/sweep_line/Sweep_line_2.h>

#include <list>
#include <map>
#include <vector>

namespace Ruvex {

namespace detail {

// The caller's face functor behind one call, so that one overlay sweep serves every functor.
template <class Input, class Output>
class Overlay_face_call {
public:
  typedef typename Input::Face_const_handle Input_face;
  typedef typename Output::Face_handle Output_face;

  template <class Functor>
  explicit Overlay_face_call(Functor& f)
      : functor(const_cast<void*>(static_cast<const void*>(&f))),
        call([](void* g, Input_face r, Input_face b, Output_face n) { static_cast<Functor*>(g)->create_face(r, b, n); }) {}

  void create_face(Input_face red, Input_face blue, Output_face f) const { call(functor, red, blue, f); }

private:
  void* functor;
  void (*call)(void*, Input_face, Input_face, Output_face);
};

// Sweeps red and blue into out, which must be empty and neither input; base_traits answer the
// sweep's predicates.
template <class Input, class Output>
struct Overlay_sweep {
  typedef Overlay_face_call<Input, Output> Face_call;
  static void run(const Input& red, const Input& blue, Output& out, const typename Input::Traits_adaptor_2* base_traits,
                  Face_call& functor);
};

template <class Input, class Output>
void Overlay_sweep<Input, Output>::run(const Input& red, const Input& blue, Output& out,
                                       const typename Input::Traits_adaptor_2* base_traits, Face_call& functor) {
  typedef typename Input::Traits_adaptor_2 Base_traits;
  typedef Overlay_meta_traits<Base_traits, Input> Traits;
  typedef Overlay_visitor<Traits, Output, Input, Face_call> Visitor;
  typedef Sweep_line_2<Traits, Visitor, typename Visitor::Subcurve, typename Visitor::Event> Sweep;
  typedef typename Traits::My_Point_2 Point;
  typedef typename Traits::My_X_monotone_curve_2 Curve;

  std::list<Point> points;
  for (auto v = red.vertices_begin(); v != red.vertices_end(); ++v)
    if (v->is_isolated()) points.push_back(Point(v->point(), make_object(typename Input::Vertex_const_handle(v)), Object()));
  for (auto v = blue.vertices_begin(); v != blue.vertices_end(); ++v)
    if (v->is_isolated()) points.push_back(Point(v->point(), Object(), make_object(typename Input::Vertex_const_handle(v))));
  std::vector<Curve> curves;
  curves.reserve((red.number_of_halfedges() + blue.number_of_halfedges()) / 2);
  for (auto h = red.halfedges_begin(); h != red.halfedges_end(); ++h, ++h) curves.push_back(Traits::curve_of(h, true));
  for (auto h = blue.halfedges_begin(); h != blue.halfedges_end(); ++h, ++h) curves.push_back(Traits::curve_of(h, false));
  Traits traits(base_traits);
  Visitor visitor(&red, &blue, &out, &functor);
  Sweep sweep(&traits, &visitor);
  sweep.sweep(curves.begin(), curves.end(), points.begin(), points.end());
}

template <class Input, class Output, class Functor>
void overlay_into_empty(const Input& red, const Input& blue, Output& out,
                        const typename Input::Traits_adaptor_2* base_traits, Functor& functor) {
  typename detail::Overlay_sweep<Input, Output>::Face_call call(functor);
  detail::Overlay_sweep<Input, Output>::run(red, blue, out, base_traits, call);
}

}  // namespace detail

// The overlay is built aside and then moved into result, so result may be red, blue or both; its
// observers hear a clear and an assignment, and the functor's new faces are result's faces.
template <class Arrangement, class Functor>
void overlay(const Arrangement& red, const Arrangement& blue, Arrangement& result, Functor& functor) {
  typedef Arrangement_2<typename Arrangement::Traits_2, typename Arrangement::Dcel> Plain;
  Plain fresh;
  detail::overlay_into_empty(static_cast<const Plain&>(red), static_cast<const Plain&>(blue), fresh, result.get_traits(),
                               functor);
  detail::Arr_accessor<Plain>(static_cast<Plain&>(result))._take_records(fresh);
}

// The overlay of arrangements with history: the result also gets copies of both inputs' curve
// records, red's first, and every edge names the copies of the curves that induced it. An input
// given as both red and blue yields two copies of each of its records, both naming its edges.
template <class History_arrangement, class Functor>
void overlay_with_history(const History_arrangement& red, const History_arrangement& blue, History_arrangement& result,
                          Functor& functor) {
  typedef typename History_arrangement::Base_arrangement_2 Base;
  typedef typename History_arrangement::Base_curve_2 Base_curve_2;
  typedef typename History_arrangement::Curve_handle Curve_handle;
  History_arrangement fresh;
  fresh._history_observer().detach();  // the records are filled here instead
  detail::overlay_into_empty(static_cast<const Base&>(red), static_cast<const Base&>(blue), static_cast<Base&>(fresh),
                               result.get_traits(), functor);
  std::map<const Base_curve_2*, std::vector<Curve_handle>> copies;
  for (const History_arrangement* in : {&red, &blue})
    for (auto c = in->curves_begin(); c != in->curves_end(); ++c)
      copies[static_cast<const Base_curve_2*>(&*c)].push_back(fresh._new_curve_record(c->curve()));
  std::vector<Curve_handle> list;
  for (auto h = fresh.halfedges_begin(); h != fresh.halfedges_end(); ++h, ++h) {
    list.clear();
    auto& data = h->curve_ptr()->data();
    for (Base_curve_2* r : data) {
      const auto it = copies.find(r);
      if (it == copies.end()) continue;
      for (Curve_handle n : it->second) {
        list.push_back(n);
        n->_insert(h);
      }
    }
    data.clear();
    for (Curve_handle n : list) data.insert_unique(static_cast<Base_curve_2*>(n.ptr()));
  }
  // Attached again afterwards, so that it comes after every observer the caller attached.
  auto& observer = result._history_observer();
  observer.detach();
  result._take_records(fresh);
  observer.attach(static_cast<Base&>(result));
}

}  // namespace Ruvex

#endif
