// Arr_observer: the interface of everything that follows an arrangement's changes.
#ifndef RUVEX_ARRANGEMENT_ARR_OBSERVER_H
#define RUVEX_ARRANGEMENT_ARR_OBSERVER_H

#include <ruvex/arrangement/detail/Arr_accessor.h>

namespace Ruvex {

namespace detail {
// Notifications an observer may declare it leaves at their empty default bodies: when no observer
// attached to an arrangement wants one, the arrangement skips its loop. These are the ones every
// new edge or vertex sends.
enum Observer_notice : unsigned {
  notice_create_vertex = 1u << 0,  // before_ and after_create_vertex
  notice_before_create_edge = 1u << 1,
  notice_add_hole = 1u << 2,  // before_ and after_add_hole
  notice_add_isolated_vertex = 1u << 3,  // before_ and after_add_isolated_vertex
  notice_all = (1u << 4) - 1
};
}  // namespace detail

// Default bodies do nothing; an observer overrides the notifications it cares about.
template <class Arrangement_>
class Arr_observer {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Arrangement_2::Vertex_handle Vertex_handle;
  typedef typename Arrangement_2::Halfedge_handle Halfedge_handle;
  typedef typename Arrangement_2::Face_handle Face_handle;
  typedef typename Arrangement_2::Ccb_halfedge_circulator Ccb_halfedge_circulator;

  Arr_observer() : p_arr(nullptr), ignored(0) {}
  // Registers silently at the end of arr's observers.
  explicit Arr_observer(Arrangement_2& arr) : p_arr(&arr), ignored(0) { detail::Arr_accessor<Arrangement_2>(arr)._register_observer(this); }
  Arr_observer(const Arr_observer&) = delete;
  Arr_observer& operator=(const Arr_observer&) = delete;
  // Unregisters silently.
  virtual ~Arr_observer() {
    if (p_arr) detail::Arr_accessor<Arrangement_2>(*p_arr)._unregister_observer(this);
  }

  Arrangement_2* arrangement() const { return p_arr; }
  // The detail::Observer_notice bits this observer never overrides; fixed for its lifetime, so an
  // arrangement only reads them when the observer comes and goes.
  unsigned _ignored_notices() const { return ignored; }

  // Ignored when already attached, to this or any arrangement.
  void attach(Arrangement_2& arr) {
    if (p_arr) return;
    before_attach(arr);
    p_arr = &arr;
    detail::Arr_accessor<Arrangement_2>(arr)._register_observer(this);
    after_attach();
  }
  void detach() {
    if (!p_arr) return;
    before_detach();
    detail::Arr_accessor<Arrangement_2>(*p_arr)._unregister_observer(this);
    p_arr = nullptr;
    after_detach();
  }

  virtual void before_assign(const Arrangement_2&) {}
  virtual void after_assign() {}
  virtual void before_clear() {}
  virtual void after_clear(Face_handle) {}
  virtual void before_global_change() {}
  virtual void after_global_change() {}
  virtual void before_attach(const Arrangement_2&) {}
  virtual void after_attach() {}
  virtual void before_detach() {}
  virtual void after_detach() {}
  virtual void before_create_vertex(const Point_2&) {}
  virtual void after_create_vertex(Vertex_handle) {}
  virtual void before_create_edge(const X_monotone_curve_2&, Vertex_handle, Vertex_handle) {}
  virtual void after_create_edge(Halfedge_handle) {}
  virtual void before_modify_vertex(Vertex_handle, const Point_2&) {}
  virtual void after_modify_vertex(Vertex_handle) {}
  virtual void before_modify_edge(Halfedge_handle, const X_monotone_curve_2&) {}
  virtual void after_modify_edge(Halfedge_handle) {}
  virtual void before_split_edge(Halfedge_handle, Vertex_handle, const X_monotone_curve_2&,
                                 const X_monotone_curve_2&) {}
  virtual void after_split_edge(Halfedge_handle, Halfedge_handle) {}
  virtual void before_split_face(Face_handle, Halfedge_handle) {}
  virtual void after_split_face(Face_handle, Face_handle, bool /*is_hole*/) {}
  virtual void before_split_hole(Face_handle, Ccb_halfedge_circulator, Halfedge_handle) {}
  virtual void after_split_hole(Face_handle, Ccb_halfedge_circulator, Ccb_halfedge_circulator) {}
  virtual void before_add_hole(Face_handle, Halfedge_handle) {}
  virtual void after_add_hole(Ccb_halfedge_circulator) {}
  virtual void before_add_isolated_vertex(Face_handle, Vertex_handle) {}
  virtual void after_add_isolated_vertex(Vertex_handle) {}
  virtual void before_merge_edge(Halfedge_handle, Halfedge_handle, const X_monotone_curve_2&) {}
  virtual void after_merge_edge(Halfedge_handle) {}
  virtual void before_merge_face(Face_handle, Face_handle, Halfedge_handle) {}
  virtual void after_merge_face(Face_handle) {}
  virtual void before_merge_hole(Face_handle, Ccb_halfedge_circulator, Ccb_halfedge_circulator,
                                 Halfedge_handle) {}
  virtual void after_merge_hole(Face_handle, Ccb_halfedge_circulator) {}
  virtual void before_move_hole(Face_handle /*from*/, Face_handle /*to*/, Ccb_halfedge_circulator) {}
  virtual void after_move_hole(Ccb_halfedge_circulator) {}
  virtual void before_move_isolated_vertex(Face_handle /*from*/, Face_handle /*to*/, Vertex_handle) {}
  virtual void after_move_isolated_vertex(Vertex_handle) {}
  virtual void before_remove_vertex(Vertex_handle) {}
  virtual void after_remove_vertex() {}
  virtual void before_remove_edge(Halfedge_handle) {}
  virtual void after_remove_edge() {}
  virtual void before_remove_hole(Face_handle, Ccb_halfedge_circulator) {}
  virtual void after_remove_hole(Face_handle) {}

protected:
  // For observers that leave the given notifications at their defaults (they may still be called).
  explicit Arr_observer(unsigned ignored_notices) : p_arr(nullptr), ignored(ignored_notices & detail::notice_all) {}

public:
  // Used by the arrangement's destructor between the detach notifications.
  void _clear_arrangement() { p_arr = nullptr; }

private:
  Arrangement_2* p_arr;
  const unsigned ignored;
};

}  // namespace Ruvex

#endif
