// The curve record of the trapezoidal decomposition: an x-monotone curve and its edge.
#ifndef RUVEX_POINT_LOCATION_DETAIL_PL_X_CURVE_PLUS_H
#define RUVEX_POINT_LOCATION_DETAIL_PL_X_CURVE_PLUS_H

namespace Ruvex {

// The curve is copied without its originating-curve data; the halfedge leads
// back to the arrangement edge (null for the curve at infinity and for saved curves).
template <class X_monotone_curve_2_, class Halfedge_const_handle_>
class PL_X_curve_plus : public X_monotone_curve_2_ {
public:
  typedef X_monotone_curve_2_ Curve_base;
  typedef Halfedge_const_handle_ Halfedge_const_handle;

  PL_X_curve_plus() : Curve_base(), parent() {}
  explicit PL_X_curve_plus(const Curve_base& cv) : Curve_base(cv), parent() {}
  PL_X_curve_plus(const Curve_base& cv, const Halfedge_const_handle& he) : Curve_base(cv), parent(he) {}

  const Halfedge_const_handle& halfedge() const { return parent; }
  void set_halfedge(const Halfedge_const_handle& he) { parent = he; }

private:
  Halfedge_const_handle parent;
};

}  // namespace Ruvex

#endif
