// Arr_addition: adds a range of curves to a non-empty arrangement in one sweep over the new curves and the existing edges.
#ifndef RUVEX_SWEEP_LINE_ARR_ADDITION_H
#define RUVEX_SWEEP_LINE_ARR_ADDITION_H

#include <ruvex/sweep_line/Arr_addition_visitor.h>
#include <ruvex/sweep_line/Arr_construction.h>
#include <ruvex/sweep_line/Sweep_line_2.h>

#include <vector>

namespace Ruvex {

// Feeds new curves and points through one sweep together with the arrangement's own edges and
// isolated vertices. Existing items carry their halfedge or vertex handle, and the visitor takes a
// null handle to mean a new item. During the sweep the visitor inserts new pieces and splits
// existing edges, changing the arrangement in place.
template <class Arrangement>
class Arr_addition {
public:
  typedef typename Arrangement::Traits_adaptor_2 Base_traits;
  typedef Arr_basic_addition_traits<Base_traits, Arrangement> Traits;
  typedef Arr_addition_visitor<Traits, Arrangement> Visitor;
  typedef typename Visitor::Subcurve Subcurve;
  typedef typename Visitor::Event Event;
  typedef Sweep_line_2<Traits, Visitor, Subcurve, Event> Sweep;
  typedef typename Traits::Ex_point_2 Ex_point_2;
  typedef typename Traits::Ex_x_monotone_curve_2 Ex_x_monotone_curve_2;

  explicit Arr_addition(Arrangement& arr)
      : arrangement(&arr), traits(new Traits(arr.get_traits())), visitor(&arr, arr.get_traits()),
        sweep(traits, &visitor) {}
  ~Arr_addition() { delete traits; }
  // A copy would delete the same traits twice, and its sweep would still point at the source
  // object's visitor.
  Arr_addition(const Arr_addition&) = delete;
  Arr_addition& operator=(const Arr_addition&) = delete;

  template <class InputIterator>
  void insert(InputIterator first, InputIterator last) {
    std::vector<typename Base_traits::X_monotone_curve_2> curves;
    std::vector<typename Base_traits::Point_2> points;
    make_x_monotone(first, last, curves, points, *arrangement->get_traits());
    insert_x_monotone(curves, points);
  }

  template <class Allocator>
  void insert_x_monotone(std::vector<typename Base_traits::X_monotone_curve_2, Allocator>& curves,
                         std::vector<typename Base_traits::Point_2>& points) {
    std::vector<Ex_x_monotone_curve_2> ex_curves;
    // One slot per new curve and per existing edge: 3 curves and 10 halfedges reserve 8.
    ex_curves.reserve(curves.size() + arrangement->number_of_halfedges() / 2);
    for (const auto& c : curves) ex_curves.push_back(Ex_x_monotone_curve_2(c));
    // The two halfedges of an edge are neighbours in the list: one per pair, the right-to-left one.
    for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h, ++h) {
      // The visitor uses this halfedge's face for features lying just below the edge; the twin
      // would give the face above.
      typename Arrangement::Halfedge_handle r = h->direction() ? typename Arrangement::Halfedge_handle(h->twin()) : h;
      ex_curves.push_back(Ex_x_monotone_curve_2(r->curve(), r));
    }
    std::vector<Ex_point_2> ex_points;
    ex_points.reserve(points.size() + arrangement->number_of_isolated_vertices());
    for (const auto& p : points) ex_points.push_back(Ex_point_2(p));
    // Vertices with edges already enter the sweep as curve ends. The handle passed here stops
    // insert_isolated_vertex from creating a second vertex.
    for (auto v = arrangement->vertices_begin(); v != arrangement->vertices_end(); ++v)
      if (v->is_isolated()) ex_points.push_back(Ex_point_2(v->point(), v));
    sweep.sweep(ex_curves.begin(), ex_curves.end(), ex_points.begin(), ex_points.end());
  }

private:
  Arrangement* arrangement;
  Traits* traits;
  Visitor visitor;
  // Declared last because members initialize in declaration order and the sweep receives traits
  // and the visitor's address.
  Sweep sweep;
};

}  // namespace Ruvex

#endif
