// Trapezoids of the decomposition: the shared nine-field body and the handle with its DAG node.
#ifndef RUVEX_POINT_LOCATION_DETAIL_TD_X_TRAPEZOID_H
#define RUVEX_POINT_LOCATION_DETAIL_TD_X_TRAPEZOID_H

#include <cstddef>
#include <cstdint>

#include <ruvex/kernel/Object.h>
#include <ruvex/point_location/detail/Td_dag.h>

namespace Ruvex {

template <class Td_traits_> class Td_X_trapezoid;

template <class Td_traits_>
class Td_ninetuple : public Rep {
public:
  typedef typename Td_traits_::Point Point;
  typedef typename Td_traits_::X_curve X_curve;
  typedef Td_X_trapezoid<Td_traits_> X_trapezoid;

  Td_ninetuple(const Point& l, const Point& r, const X_curve& b, const X_curve& t, unsigned char f,
               X_trapezoid* lb, X_trapezoid* lt, X_trapezoid* rb, X_trapezoid* rt)
      : boundary_flags(f), right_bottom_neighbour(rb), left_bottom_neighbour(lb), left_top_neighbour(lt),
        right_top_neighbour(rt), left_point(l), right_point(r), bottom_curve(b), top_curve(t) {}

  static void* operator new(std::size_t) { return Td_pool<sizeof(Td_ninetuple)>::allocate(); }
  static void operator delete(void* p) { Td_pool<sizeof(Td_ninetuple)>::deallocate(p); }

  // The fields that the end of a search reads (flags, activity) come first, in one cache line.
  unsigned char boundary_flags;
  // Which kind the boundaries make it (proper, point or curve), worked out once per change of
  // the boundaries: every search step asks, and the answer takes exact comparisons.
  mutable signed char kind = -1;
  // With the kind: doubles near the vertex of a point trapezoid, or near the two ends of a straight
  // curve trapezoid's curve (x0, y0, x1, y1), for the search's sign filters, and their bits (valid,
  // point coordinates exact); 0 when none.
  mutable unsigned char approximate = 0;
  X_trapezoid* right_bottom_neighbour;
  X_trapezoid* left_bottom_neighbour;
  X_trapezoid* left_top_neighbour;
  X_trapezoid* right_top_neighbour;
  Point left_point;
  Point right_point;
  X_curve bottom_curve;
  X_curve top_curve;
  mutable double approx[4] = {0, 0, 0, 0};
};

template <class Td_traits_>
class Td_X_trapezoid : public Handle {
public:
  typedef Td_traits_ Traits;
  typedef typename Traits::Point Point;
  typedef typename Traits::X_curve X_curve;
  typedef Td_ninetuple<Traits> Body;
  typedef Td_dag<Td_X_trapezoid> Dag;
  typedef typename Dag::node Dag_node;

  enum Boundary { LEFT_UNBOUNDED = 1, RIGHT_UNBOUNDED = 2, BOTTOM_UNBOUNDED = 4, TOP_UNBOUNDED = 8,
                  TOTALLY_UNBOUNDED = 15 };

  // The trapezoid that covers the plane.
  Td_X_trapezoid()
      : Handle(new Body(Traits::point_at_left_infinity(), Traits::point_at_right_infinity(),
                        Traits::curve_at_infinity(), Traits::curve_at_infinity(), TOTALLY_UNBOUNDED,
                        nullptr, nullptr, nullptr, nullptr)),
        node_(nullptr) {}

  // From parts; a null boundary lies at infinity.
  Td_X_trapezoid(const Point* l, const Point* r, const X_curve* b, const X_curve* t,
                 Td_X_trapezoid* lb = nullptr, Td_X_trapezoid* lt = nullptr,
                 Td_X_trapezoid* rb = nullptr, Td_X_trapezoid* rt = nullptr,
                 Dag_node* node = nullptr)
      : Handle(new Body(l ? *l : Traits::point_at_left_infinity(),
                        r ? *r : Traits::point_at_right_infinity(),
                        b ? *b : Traits::curve_at_infinity(), t ? *t : Traits::curve_at_infinity(),
                        static_cast<unsigned char>((l ? 0 : 1) | (r ? 0 : 2) | (b ? 0 : 4) | (t ? 0 : 8)),
                        lb, lt, rb, rt)),
        node_(node) {}

  Td_X_trapezoid(const Td_X_trapezoid& t) : Handle(t), node_(t.node_) {}
  Td_X_trapezoid& operator=(const Td_X_trapezoid& t) {
    Handle::operator=(t);
    node_ = t.node_;
    return *this;
  }

  // Boundaries; a flagged one reads as the current value at infinity.
  const Point& left() const { return is_left_unbounded() ? Traits::point_at_left_infinity() : body()->left_point; }
  const Point& right() const { return is_right_unbounded() ? Traits::point_at_right_infinity() : body()->right_point; }
  const X_curve& bottom() const { return is_bottom_unbounded() ? Traits::curve_at_infinity() : body()->bottom_curve; }
  const X_curve& top() const { return is_top_unbounded() ? Traits::curve_at_infinity() : body()->top_curve; }
  const Point* left_or_null() const { return is_left_unbounded() ? nullptr : &body()->left_point; }
  const Point* right_or_null() const { return is_right_unbounded() ? nullptr : &body()->right_point; }
  const X_curve* bottom_or_null() const { return is_bottom_unbounded() ? nullptr : &body()->bottom_curve; }
  const X_curve* top_or_null() const { return is_top_unbounded() ? nullptr : &body()->top_curve; }

  unsigned char boundary_type() const { return body()->boundary_flags; }
  bool is_left_unbounded() const { return (body()->boundary_flags & LEFT_UNBOUNDED) != 0; }
  bool is_right_unbounded() const { return (body()->boundary_flags & RIGHT_UNBOUNDED) != 0; }
  bool is_bottom_unbounded() const { return (body()->boundary_flags & BOTTOM_UNBOUNDED) != 0; }
  bool is_top_unbounded() const { return (body()->boundary_flags & TOP_UNBOUNDED) != 0; }
  bool is_unbounded() const { return body()->boundary_flags != 0; }

  void set_left(const Point& p) { body()->left_point = p; body()->boundary_flags &= ~LEFT_UNBOUNDED; touched(); }
  void set_right(const Point& p) { body()->right_point = p; body()->boundary_flags &= ~RIGHT_UNBOUNDED; touched(); }
  void set_bottom(const X_curve& c) { body()->bottom_curve = c; body()->boundary_flags &= ~BOTTOM_UNBOUNDED; touched(); }
  void set_top(const X_curve& c) { body()->top_curve = c; body()->boundary_flags &= ~TOP_UNBOUNDED; touched(); }

  // Neighbour links (read the right-bottom one only through rb(), which hides the sentinel).
  Td_X_trapezoid* lb() const { return body()->left_bottom_neighbour; }
  Td_X_trapezoid* lt() const { return body()->left_top_neighbour; }
  Td_X_trapezoid* rb() const { return is_active() ? body()->right_bottom_neighbour : nullptr; }
  Td_X_trapezoid* rt() const { return body()->right_top_neighbour; }
  void set_lb(Td_X_trapezoid* t) { body()->left_bottom_neighbour = t; }
  void set_lt(Td_X_trapezoid* t) { body()->left_top_neighbour = t; }
  // A retired trapezoid keeps its sentinel: a stale back link must not revive it.
  void set_rb(Td_X_trapezoid* t) { if (is_active()) body()->right_bottom_neighbour = t; }
  void set_rt(Td_X_trapezoid* t) { body()->right_top_neighbour = t; }

  void set_bottom_unbounded() { body()->boundary_flags |= BOTTOM_UNBOUNDED; touched(); }
  void set_top_unbounded() { body()->boundary_flags |= TOP_UNBOUNDED; touched(); }

  // The kind last worked out for these boundaries (-1: not known); kept by the traits.
  signed char cached_kind() const { return body()->kind; }
  void cache_kind(signed char k) const { body()->kind = k; }
  // The doubles cached with the kind, or null.
  const double* approximation() const { return body()->approximate ? body()->approx : nullptr; }
  unsigned approximation_bits() const { return body()->approximate; }
  void cache_approximation(const double* a, unsigned bits) const {
    body()->approximate = a ? static_cast<unsigned char>(bits) : 0;
    if (a)
      for (int i = 0; i < 4; ++i) body()->approx[i] = a[i];
  }

  // Inactive from now on; n (when given) becomes the holding node's left
  // child, so searches that reach this trapezoid go on into n.
  void retire(const Dag& n = Dag()) {
    body()->right_bottom_neighbour = inactive_sentinel();
    if (!n.is_null() && node_) Dag(node_).set_left_child(n);
  }

  static Td_X_trapezoid* inactive_sentinel() {
    return reinterpret_cast<Td_X_trapezoid*>(~std::uintptr_t(0));
  }
  bool is_active() const { return body()->right_bottom_neighbour != inactive_sentinel(); }

  // The node that holds this trapezoid (trapezoids are only ever held by one node).
  Dag_node* dag_node() const { return node_; }
  void set_dag_node(Dag_node* n) { node_ = n; }

  const Body* body() const { return static_cast<const Body*>(PTR); }
  Body* body() { return static_cast<Body*>(PTR); }
  bool same_body(const Td_X_trapezoid& t) const { return PTR == t.PTR; }

  // Shares t's body; keeps the own node.
  void share_body(const Td_X_trapezoid& t) {
    Handle::operator=(t);
    if (node_) node_->key_kind = -1;
  }

private:
  // The kinds cached for the old boundaries go: in the body and in the node that holds this value.
  // A body held by several nodes is a vertex's (edge split): its changes are to its curves and links,
  // which leave the vertex, and so its kind and doubles, as they were.
  void touched() {
    body()->kind = -1;
    if (node_) node_->key_kind = -1;
  }

  Dag_node* node_;
};

}  // namespace Ruvex

#endif
