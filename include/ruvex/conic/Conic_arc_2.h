// _Conic_arc_2: a bounded arc of a curve of degree at most 2 (or a whole ellipse), its
// construction from rational input, its points, tangencies, bounding box and text form.
#ifndef RUVEX_CONIC_CONIC_ARC_2_H
#define RUVEX_CONIC_CONIC_ARC_2_H

#include <memory>
#include <ostream>
#include <utility>

#include <ruvex/conic/CORE_algebraic_number_traits.h>
#include <ruvex/conic/Conic_2.h>
#include <ruvex/conic/Conic_point_2.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Cartesian_algebraic.h>

namespace Ruvex {

// The line a*x + b*y + c = 0 tied to an arc and the side of it on which the arc lies.
struct Conic_arc_extra_data {
  // Coefficients of the line; side holds the sign of a*x + b*y + c on the arc, where 0 means that
  // the arc lies on the line itself.
  Expr a, b, c;
  int side = 0;
};

// Represents an arc by the integer equation of its supporting conic, an orientation, two end
// points and, where these do not suffice, an auxiliary line. The constructors turn their input
// into rational coefficients and pass them to _set or, for whole ellipses, to _set_full, which
// check the input and record the verdict in _info. Bad input does not throw: the arc is left
// without IS_VALID, so callers ask is_valid() before using it. The tangency points, the points at
// a given x or y and the bounding box are computed on the whole conic first and then filtered
// through the betweenness tests.
template <class Rat_kernel_, class Alg_kernel_, class Nt_traits_>
class _Conic_arc_2 {
public:
  typedef Rat_kernel_ Rat_kernel;
  typedef Alg_kernel_ Alg_kernel;
  typedef Nt_traits_ Nt_traits;
  typedef BigRat Rational;
  typedef BigInt Integer;
  typedef Expr Algebraic;
  typedef typename Rat_kernel::Point_2 Rat_point_2;
  typedef typename Rat_kernel::Segment_2 Rat_segment_2;
  typedef typename Rat_kernel::Circle_2 Rat_circle_2;
  typedef typename Alg_kernel::Point_2 Alg_point_2;
  typedef _Conic_point_2<Alg_kernel> Point_2;

  // Single bits combined in _info. This class itself sets only IS_VALID and IS_FULL_CONIC, and a
  // value of 0 marks an invalid arc.
  enum {
    IS_VALID = 0x1,
    IS_FULL_CONIC = 0x2,
    IS_VERTICAL_SEGMENT = 0x4,
    IS_DIRECTED_RIGHT = 0x8,
    DEGREE_1 = 0x10,
    DEGREE_2 = 0x20,
    PLUS_SQRT_DISC_ROOT = 0x40,
    FACING_UP = 0x80,
    FACING_DOWN = 0x100,
    IS_SPECIAL_SEGMENT = 0x200
  };

  // Default-made numbers are zero without an allocation: the sweep makes empty arcs to split into.
  _Conic_arc_2() : _orient(0), _info(0) {}

  _Conic_arc_2(const _Conic_arc_2& a)
      : _r(a._r), _s(a._s), _t(a._t), _u(a._u), _v(a._v), _w(a._w), _orient(a._orient), _info(a._info),
        _source(a._source), _target(a._target),
        _extra_data(a._extra_data ? new Conic_arc_extra_data(*a._extra_data) : nullptr) {}

  // The self-assignment test has to come first, since the reset below would otherwise destroy the
  // line that is about to be copied. The copy gets its own line, so no two arcs share one.
  _Conic_arc_2& operator=(const _Conic_arc_2& a) {
    if (this == &a) return *this;
    _extra_data.reset();
    _r = a._r, _s = a._s, _t = a._t, _u = a._u, _v = a._v, _w = a._w;
    _orient = a._orient;
    _info = a._info;
    _source = a._source;
    _target = a._target;
    if (a._extra_data) _extra_data.reset(new Conic_arc_extra_data(*a._extra_data));
    return *this;
  }

  _Conic_arc_2(_Conic_arc_2&& a)
      : _r(std::move(a._r)), _s(std::move(a._s)), _t(std::move(a._t)), _u(std::move(a._u)), _v(std::move(a._v)),
        _w(std::move(a._w)), _orient(a._orient), _info(a._info), _source(std::move(a._source)), _target(std::move(a._target)),
        _extra_data(std::move(a._extra_data)) {}

  _Conic_arc_2& operator=(_Conic_arc_2&& a) {
    if (this == &a) return *this;
    _r = std::move(a._r), _s = std::move(a._s), _t = std::move(a._t);
    _u = std::move(a._u), _v = std::move(a._v), _w = std::move(a._w);
    _orient = a._orient;
    _info = a._info;
    _source = std::move(a._source);
    _target = std::move(a._target);
    _extra_data = std::move(a._extra_data);
    return *this;
  }

  // Declaring a destructor suppresses the implicit moves, and the unique_ptr member rules out
  // implicit copies, which is why all four operations are written out above. A new data member has
  // to be added to each of them.
  virtual ~_Conic_arc_2() {}

  // A whole conic; valid only for an ellipse.
  _Conic_arc_2(const Rational& r, const Rational& s, const Rational& t, const Rational& u, const Rational& v,
               const Rational& w)
      : _Conic_arc_2() {
    const Rational rat[6] = {r, s, t, u, v, w};
    _set_full(rat, true);
  }

  _Conic_arc_2(const Rational& r, const Rational& s, const Rational& t, const Rational& u, const Rational& v,
               const Rational& w, int orient, const Alg_point_2& source, const Alg_point_2& target)
      : _Conic_arc_2() {
    // The orientation and the end points must be in place before _set runs, because it signs the
    // coefficients by the one and tests the others against the conic.
    _orient = orient;
    _source = Point_2(source);
    _target = Point_2(target);
    const Rational rat[6] = {r, s, t, u, v, w};
    _set(rat);
  }

  explicit _Conic_arc_2(const Rat_segment_2& seg) : _Conic_arc_2() {
    const Rat_point_2 p = seg.source(), q = seg.target();
    _source = Point_2(Algebraic(p.x()), Algebraic(p.y()));
    _target = Point_2(Algebraic(q.x()), Algebraic(q.y()));
    Rational rat[6] = {0, 0, 0, 0, 0, 0};
    // The line through p and q, for example 4x - 2y = 0 for (0,0) and (2,4). The general formula
    // would give six zeros for p == q, which _set rejects; the other branch gives such a segment
    // the vertical line through its point instead.
    if (p.x() != q.x()) {
      rat[3] = q.y() - p.y();
      rat[4] = p.x() - q.x();
      rat[5] = q.x() * p.y() - p.x() * q.y();
    } else {
      rat[3] = 1;
      rat[5] = -p.x();
    }
    _set(rat);
  }

  explicit _Conic_arc_2(const Rat_circle_2& circ) : _Conic_arc_2() {
    const Rat_point_2 c = circ.center();
    const Rational x0 = c.x(), y0 = c.y();
    const Rational rat[6] = {1, 1, 0, Rational(-2) * x0, Rational(-2) * y0,
                             x0 * x0 + y0 * y0 - circ.squared_radius()};
    // A whole circle is stored clockwise; passing false to _set_full keeps this orientation and
    // lets the coefficients be signed to match it.
    _orient = -1;
    _set_full(rat, false);
  }

  // The circular arc from p1 through p2 to p3.
  _Conic_arc_2(const Rat_point_2& p1, const Rat_point_2& p2, const Rat_point_2& p3) : _Conic_arc_2() {
    _source = Point_2(Algebraic(p1.x()), Algebraic(p1.y()));
    _target = Point_2(Algebraic(p3.x()), Algebraic(p3.y()));
    const Rational x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y(), x3 = p3.x(), y3 = p3.y();
    // A*x + B*y + C = 0 are the perpendicular bisectors of p1p2 and p2p3, and they meet at the
    // centre (e/D, f/D). The circle's equation is multiplied by D*D to avoid divisions. For (1,0),
    // (0,1), (-1,0) this gives D = 8 and e = f = 0, hence 64x^2 + 64y^2 - 64.
    const Rational A1 = Rational(2) * (x1 - x2), B1 = Rational(2) * (y1 - y2),
                   C1 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
    const Rational A2 = Rational(2) * (x2 - x3), B2 = Rational(2) * (y2 - y3),
                   C2 = x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2;
    const Rational e = B1 * C2 - B2 * C1, f = A2 * C1 - A1 * C2, D = A1 * B2 - A2 * B1;
    // Collinear or repeated points have no circle; returning here leaves the arc invalid, as _info
    // is still 0.
    if (is_zero(D)) return;
    const Rational dx = D * x2 - e, dy = D * y2 - f;
    const Rational rat[6] = {D * D, D * D, 0, Rational(-2) * D * e, Rational(-2) * D * f,
                             e * e + f * f - dx * dx - dy * dy};
    _orient = Alg_kernel::orientation(_source, Point_2(Algebraic(x2), Algebraic(y2)), _target) == LEFT_TURN
                  ? 1
                  : -1;
    _set(rat);
  }

  // The arc from p1 through p2, p3, p4 to p5 of the conic through the five points.
  _Conic_arc_2(const Rat_point_2& p1, const Rat_point_2& p2, const Rat_point_2& p3, const Rat_point_2& p4,
               const Rat_point_2& p5)
      : _Conic_arc_2() {
    const Rat_point_2* p[5] = {&p1, &p2, &p3, &p4, &p5};
    // Three collinear points, which includes two equal ones, would force a line pair, so no arc is
    // built and _info stays 0.
    for (int i = 0; i < 5; ++i)
      for (int j = i + 1; j < 5; ++j)
        for (int k = j + 1; k < 5; ++k)
          if (Rat_kernel::orientation(*p[i], *p[j], *p[k]) == COLLINEAR) return;
    _source = to_alg(p1);
    _target = to_alg(p5);
    Conic_2 c;
    // The orientation asked for here is provisional: _set signs the coefficients again to agree
    // with _orient, which comes from the turn p1, p2, p5.
    c.set(p1, p2, p3, p4, p5, 1);
    const Rational rat[6] = {c.r(), c.s(), c.t(), c.u(), c.v(), c.w()};
    _orient = Rat_kernel::orientation(p1, p2, p5) == LEFT_TURN ? 1 : -1;
    _set(rat);
    if (!(_info & IS_VALID)) return;
    // Being on the conic is not enough: p2, p3 and p4 must also lie on the piece from p1 to p5. A
    // point on the complementary piece or on the other branch of a hyperbola makes the arc
    // invalid.
    for (int i = 1; i <= 3; ++i)
      if (!_is_strictly_between_endpoints(to_alg(*p[i]))) {
        _info = 0;
        return;
      }
  }

  // ---- access ----
  const Integer& r() const { return _r; }
  const Integer& s() const { return _s; }
  const Integer& t() const { return _t; }
  const Integer& u() const { return _u; }
  const Integer& v() const { return _v; }
  const Integer& w() const { return _w; }
  int orientation() const { return _orient; }
  int info() const { return _info; }
  bool is_valid() const { return (_info & IS_VALID) != 0; }
  bool is_full_conic() const { return (_info & IS_FULL_CONIC) != 0; }
  const Point_2& source() const { return _source; }
  const Point_2& target() const { return _target; }
  // Null when the arc needs no line. The arc keeps ownership, and assigning to the arc replaces or
  // deletes the object.
  const Conic_arc_extra_data* extra_data() const { return _extra_data.get(); }

  int _sign_of_extra_data(const Algebraic& x, const Algebraic& y) const {
    if (!_extra_data) return 0;
    return static_cast<int>(sign(_extra_data->a * x + _extra_data->b * y + _extra_data->c));
  }

  // The ends count as between here, while the strict variant leaves them out for every arc that is
  // not a full conic.
  bool _is_between_endpoints(const Alg_point_2& p) const {
    if (p == _source || p == _target) return true;
    return _is_strictly_between_endpoints(p);
  }

  // p is known to lie on the supporting conic.
  bool _is_strictly_between_endpoints(const Alg_point_2& p) const {
    if (_info & IS_FULL_CONIC) return true;
    // For a hyperbola this rejects the other branch, which the chord test below cannot do by
    // itself. For a segment on a quadratic conic, side is 0 and p has to lie exactly on the
    // segment's line.
    if (_extra_data && _sign_of_extra_data(p.x(), p.y()) != _extra_data->side) return false;
    // The chord cuts the conic in two, and the arc is the piece where source, p, target turn as
    // the arc does: from (1,0) to (-1,0) counterclockwise, (0,1) makes a left turn and is
    // accepted, (0,-1) a right turn and is not.
    if (_orient != 0) return static_cast<int>(Alg_kernel::orientation(_source, p, _target)) == _orient;
    int c1, c2;
    // A segment is ordered by x, or by y when it is vertical, since all its x are then equal.
    if (compare(_source.x(), _target.x()) != EQUAL) {
      c1 = compare(p.x(), _source.x());
      c2 = compare(p.x(), _target.x());
    } else {
      c1 = compare(p.y(), _source.y());
      c2 = compare(p.y(), _target.y());
    }
    // Equal results put p beyond one end, and a zero puts it level with an end, so neither is
    // strictly between. A segment of zero length contains no such point.
    if (c1 == 0 || c2 == 0 || c1 == c2) return false;
    return Alg_kernel::orientation(_source, p, _target) == COLLINEAR;
  }

  // ---- points on the supporting conic ----
  bool _is_on_supporting_conic(const Alg_point_2& p) const {
    return _is_on_conic(p.x(), p.y());
  }

  int _conic_get_y_coordinates(const Algebraic& x, Algebraic* ys) const {
    const Algebraic r(_r), s(_s), t(_t), u(_u), v(_v), w(_w);
    // The conic read as a quadratic in y: s*y^2 + (t*x + v)*y + (r*x^2 + u*x + w). The roots are
    // not ascending when s is negative, and a vertical line yields 0 roots even at its own x.
    return Nt_traits().solve_quadratic_equation(s, t * x + v, (r * x + u) * x + w, ys[0], ys[1]);
  }

  int _conic_get_x_coordinates(const Algebraic& y, Algebraic* xs) const {
    const Algebraic r(_r), s(_s), t(_t), u(_u), v(_v), w(_w);
    return Nt_traits().solve_quadratic_equation(r, t * y + u, (s * y + v) * y + w, xs[0], xs[1]);
  }

  // Only p.x() is read. ps needs room for two points, and the return value says how many were
  // written.
  int get_points_at_x(const Alg_point_2& p, Alg_point_2* ps) const {
    Algebraic ys[2];
    const int n = _conic_get_y_coordinates(p.x(), ys);
    int k = 0;
    for (int i = 0; i < n; ++i) {
      Alg_point_2 q(p.x(), ys[i]);
      if ((_info & IS_FULL_CONIC) || _is_between_endpoints(q)) ps[k++] = q;
    }
    return k;
  }

  int get_points_at_y(const Alg_point_2& p, Alg_point_2* ps) const {
    Algebraic xs[2];
    const int n = _conic_get_x_coordinates(p.y(), xs);
    int k = 0;
    for (int i = 0; i < n; ++i) {
      Alg_point_2 q(xs[i], p.y());
      if ((_info & IS_FULL_CONIC) || _is_between_endpoints(q)) ps[k++] = q;
    }
    return k;
  }

  int _conic_vertical_tangency_points(Alg_point_2* ps) const {
    // Without a y^2 term each x has at most one isolated y, so two of them cannot merge into a
    // vertical tangency.
    if (is_zero(_s)) return 0;
    const Nt_traits nt;
    Algebraic xs[2], ys[2];
    const Integer four(4), two(2);
    // At a vertical tangency the quadratic in y has a double root, so its discriminant, itself a
    // quadratic in x, vanishes. For x^2 + 4y^2 - 4 it is -16x^2 + 64, which gives x = -2 and x =
    // 2. The roots arrive ascending, hence so do the points.
    Algebraic* xe = nt.solve_quadratic_equation(_t * _t - four * _r * _s, two * _t * _v - four * _s * _u,
                                                _v * _v - four * _s * _w, xs);
    const int nx = static_cast<int>(xe - xs);
    int ny;
    if (!is_zero(_t)) {
      // The candidate y values solve their own integer quadratic, obtained by eliminating x
      // between the conic and 2*s*y + t*x + v = 0. When t is zero, that second equation alone
      // fixes y.
      Algebraic* ye = nt.solve_quadratic_equation(four * _r * _s * _s - _s * _t * _t,
                                                  four * _r * _s * _v - two * _s * _t * _u,
                                                  _r * _v * _v - _t * _u * _v + _t * _t * _w, ys);
      ny = static_cast<int>(ye - ys);
    } else {
      ys[0] = -Algebraic(_v) / Algebraic(two * _s);
      ny = 1;
    }
    int k = 0;
    for (int i = 0; i < nx; ++i) {
      if (ny == 1) {
        ps[k++] = Alg_point_2(xs[i], ys[0]);
        continue;
      }
      // Two x and two y roots still have to be paired: the double root at xs[i] tells which ys[j]
      // belongs to it. The point takes the root ys[j] rather than this longer expression built on
      // xs[i].
      const Algebraic y = -(Algebraic(_t) * xs[i] + Algebraic(_v)) / Algebraic(two * _s);
      for (int j = 0; j < ny; ++j)
        if (ys[j] == y) {
          ps[k++] = Alg_point_2(xs[i], ys[j]);
          break;
        }
    }
    return k;
  }

  int _conic_horizontal_tangency_points(Alg_point_2* ps) const {
    if (is_zero(_r)) return 0;
    const Nt_traits nt;
    Algebraic ys[2];
    const Integer four(4), two(2);
    // The same discriminant argument with x and y exchanged; the points come in ascending y, and x
    // is the double root -(t*y + u) / (2*r).
    Algebraic* ye = nt.solve_quadratic_equation(_t * _t - four * _r * _s, two * _t * _u - four * _r * _v,
                                                _u * _u - four * _r * _w, ys);
    const int n = static_cast<int>(ye - ys);
    for (int i = 0; i < n; ++i)
      ps[i] = Alg_point_2(-(Algebraic(_t) * ys[i] + Algebraic(_u)) / Algebraic(two * _r), ys[i]);
    return n;
  }

  // Tangencies at the end points are left out, so cutting the arc at the returned points does not
  // produce a piece of zero length there.
  int vertical_tangency_points(Alg_point_2* ps) const {
    return _filter_on_arc(ps, &_Conic_arc_2::_conic_vertical_tangency_points);
  }
  int horizontal_tangency_points(Alg_point_2* ps) const {
    return _filter_on_arc(ps, &_Conic_arc_2::_conic_horizontal_tangency_points);
  }

  Bbox_2 bbox() const {
    Alg_point_2 vt[2], ht[2];
    double xmin, xmax, ymin, ymax;
    if (_info & IS_FULL_CONIC) {
      const int nv = _conic_vertical_tangency_points(vt);
      const int nh = _conic_horizontal_tangency_points(ht);
      // Only real ellipses have both pairs; the others (empty or a point) get an empty-ish box.
      if (nv == 0 || nh == 0) return Bbox_2(0, 0, 0, 0);
      // The tangency points are sorted, so the first and last are the extremes. An ellipse shrunk
      // to a point has one of each kind, and the box collapses to that point.
      xmin = approx(vt[0].x()), xmax = approx(vt[nv - 1].x());
      ymin = approx(ht[0].y()), ymax = approx(ht[nh - 1].y());
      if (xmin > xmax) std::swap(xmin, xmax);
      if (ymin > ymax) std::swap(ymin, ymax);
      return Bbox_2(xmin, ymin, xmax, ymax);
    }
    xmin = approx(_source.x()), xmax = approx(_target.x());
    ymin = approx(_source.y()), ymax = approx(_target.y());
    if (xmin > xmax) std::swap(xmin, xmax);
    if (ymin > ymax) std::swap(ymin, ymax);
    // Between its ends the arc can reach an extreme x only at a vertical tangency and an extreme y
    // only at a horizontal one, so these and the end points determine the box.
    const int nv = vertical_tangency_points(vt);
    for (int i = 0; i < nv; ++i) {
      const double x = approx(vt[i].x());
      if (x < xmin) xmin = x;
      if (x > xmax) xmax = x;
    }
    const int nh = horizontal_tangency_points(ht);
    for (int i = 0; i < nh; ++i) {
      const double y = approx(ht[i].y());
      if (y < ymin) ymin = y;
      if (y > ymax) ymax = y;
    }
    return Bbox_2(xmin, ymin, xmax, ymax);
  }

  static double approx(const Algebraic& a) { return to_double(a); }

protected:
  bool _is_on_conic(const Algebraic& x, const Algebraic& y) const {
    const Algebraic r(_r), s(_s), t(_t), u(_u), v(_v), w(_w);
    return is_zero(((r * x + t * y + u) * x + (s * y + v) * y) + w);
  }

  static Point_2 to_alg(const Rat_point_2& p) { return Point_2(Algebraic(p.x()), Algebraic(p.y())); }

  void _store(const Integer* ic, bool negate) {
    const Integer m = negate ? Integer(-1) : Integer(1);
    _r = ic[0] * m, _s = ic[1] * m, _t = ic[2] * m, _u = ic[3] * m, _v = ic[4] * m, _w = ic[5] * m;
  }

  // Integer coefficients signed so that the conic's orientation equals _orient.
  bool _set_coefficients(const Rational* rat, bool take_orientation, bool* degenerate = nullptr) {
    Integer ic[6];
    // On failure six zeros are stored, so the old coefficients do not survive in an arc that is
    // reported invalid.
    if (!Nt_traits().convert_coefficients(rat, rat + 6, ic)) {
      _store(ic, false);
      return false;
    }
    const Conic_2 c(rat[0], rat[1], rat[2], rat[3], rat[4], rat[5]);
    // Either the arc takes the conic's orientation, as for a whole ellipse, or the arc's own is
    // kept and the equation is negated when the two differ. This must precede _store, which
    // depends on the outcome.
    if (take_orientation) _orient = c.orientation();
    _store(ic, c.orientation() != _orient);
    if (degenerate) *degenerate = c.is_degenerate();
    return true;
  }

  void _set_full(const Rational* rat, bool take_orientation) {
    _extra_data.reset();
    _info = 0;
    if (!_set_coefficients(rat, take_orientation)) return;
    // A positive value is all that is tested, so empty and single-point ellipses pass as well. The
    // product form makes the test independent of the sign chosen for the coefficients.
    if (sign(Integer(4) * _r * _s - _t * _t) == POSITIVE) _info = IS_VALID | IS_FULL_CONIC;
  }

  void _set(const Rational* rat) {
    _info = IS_VALID;
    _extra_data.reset();
    // A line turns neither way, whatever orientation it was given.
    if (is_zero(rat[0]) && is_zero(rat[1]) && is_zero(rat[2])) _orient = 0;
    bool degenerate = false;
    // Six zero coefficients describe no curve.
    if (!_set_coefficients(rat, false, &degenerate)) {
      _info = 0;
      return;
    }
    // An exact test: end points given by rounded coordinates generally miss the conic and make the
    // arc invalid.
    if (!_is_on_supporting_conic(_source) || !_is_on_supporting_conic(_target)) {
      _info = 0;
      return;
    }
    // A plain segment needs no auxiliary line, as the betweenness test compares coordinates along
    // it.
    if (is_zero(_r) && is_zero(_s) && is_zero(_t)) return;
    if (_orient != 0) {
      // A curved arc needs a curve: a line pair, a point or a double line has none.
      if (degenerate) {
        _info = 0;
        return;
      }
      const Sign d = sign(Integer(4) * _r * _s - _t * _t);
      // Both pieces of an ellipse between two points are bounded, so only parabolas and hyperbolas
      // go on to the boundedness test.
      if (d == POSITIVE) return;
      if (d == NEGATIVE) _build_hyperbolic_data();
      if (!_is_bounded_arc(d)) _info = 0;
      return;
    }
    // Orientation 0 on a quadratic conic means a straight segment contained in it, such as one
    // line of a pair. Its line through both ends is stored with side 0.
    Conic_arc_extra_data* ed = new Conic_arc_extra_data;
    ed->a = _target.y() - _source.y();
    ed->b = _source.x() - _target.x();
    ed->c = _target.x() * _source.y() - _source.x() * _target.y();
    ed->side = 0;
    _extra_data.reset(ed);
    // A line that meets a conic in three distinct points lies wholly on it, so the midpoint
    // settles the matter. On x^2 - y^2 = 0 the segment from (0,0) to (2,2) passes with (1,1),
    // while (1,1) to (1,-1) fails at (1,0).
    const Alg_point_2 m = Alg_kernel::construct_midpoint(_source, _target);
    if (!_is_on_supporting_conic(m)) _info = 0;
  }

  // For an arc of a parabola (d = 0) or a hyperbola (d < 0): whether the points of the conic on
  // the arc's side of the chord form the bounded piece between the end points, not the two
  // unbounded tails beyond them. Both tails leave the chord's line on one side, towards the
  // parabola's opening or into the asymptotes' wedge of the branch, a direction e from the chord's
  // midpoint m; the arc is bounded exactly when it turns away from that side.
  bool _is_bounded_arc(Sign d) const {
    if (_source == _target) return false;
    const Algebraic r(_r), s(_s), t(_t), u(_u), v(_v), w(_w), two(2);
    const Alg_point_2 m = Alg_kernel::construct_midpoint(_source, _target);
    auto F = [&](const Algebraic& x, const Algebraic& y) { return ((r * x + t * y + u) * x + (s * y + v) * y) + w; };
    // F keeps one sign along the open chord, since a line meets the curve at most twice. The sign
    // at m therefore tells on which side of the conic the chord runs.
    const Sign fm = sign(F(m.x(), m.y()));
    Algebraic ex, ey;
    if (d == NEGATIVE) {
      // The centre lies between the branches: a chord across them has its midpoint there too.
      const Integer det = Integer(4) * _r * _s - _t * _t;
      const Algebraic cx = Algebraic(BigRat(_t * _v - Integer(2) * _s * _u, det));
      const Algebraic cy = Algebraic(BigRat(_t * _u - Integer(2) * _r * _v, det));
      // Equal signs at the centre and at m mean that the ends lie on different branches, and no
      // bounded arc joins them.
      if (sign(F(cx, cy)) == fm) return false;
      ex = m.x() - cx;
      ey = m.y() - cy;
    } else {
      // The axis direction, turned towards the opening, where F keeps its sign at m.
      if (!is_zero(_r)) {
        ex = -t;
        ey = two * r;
      } else {
        ex = 1;
        ey = 0;
      }
      // The derivative of F along e at m. F is linear along the axis, so a sign equal to fm means
      // that moving along e leads further into the parabola.
      const Algebraic g = (two * r * m.x() + t * m.y() + u) * ex + (two * s * m.y() + t * m.x() + v) * ey;
      if (sign(g) != fm) {
        ex = -ex;
        ey = -ey;
      }
    }
    // The sign tells on which side of the chord e points. For y = x^2 from (-1,1) to (1,1), m is
    // (0,1) and e is (0,2), so tails is -1 and only orientation 1, the piece through the vertex,
    // is bounded.
    const int tails = static_cast<int>(sign(ex * (_target.y() - _source.y()) - ey * (_target.x() - _source.x())));
    return _orient == -tails;
  }

  void _build_hyperbolic_data() {
    // Undoes the signing by _orient, so that the conic is positive inside its branches whichever
    // way the arc runs. The choice of axis below relies on this.
    const Algebraic sg(_orient == -1 ? -1 : 1);
    const Algebraic r = sg * Algebraic(_r), s = sg * Algebraic(_s), t = sg * Algebraic(_t),
                    u = sg * Algebraic(_u), v = sg * Algebraic(_v);
    const Algebraic det = Algebraic(4) * r * s - t * t;
    // The centre, where both partial derivatives vanish; a hyperbola has a nonzero det, so the
    // division is defined.
    const Algebraic x0 = (t * v - Algebraic(2) * s * u) / det;
    const Algebraic y0 = (t * u - Algebraic(2) * r * v) / det;
    Algebraic cs, sn;
    if (!is_zero(t)) {
      // (cs, sn) is the unit vector of the axis through both branches, found by half-angle
      // formulas from the cosine of the doubled angle. For xy = 1, c2 is 0 and cs = sn =
      // sqrt(1/2). cs is taken non-negative, so sn carries the sign of t.
      const Algebraic c2 = (r - s) / sqrt((r - s) * (r - s) + t * t);
      cs = sqrt((Algebraic(1) + c2) / Algebraic(2));
      sn = sqrt((Algebraic(1) - c2) / Algebraic(2));
      if (sign(t) == NEGATIVE) sn = -sn;
    } else if (r > s) {
      cs = 1, sn = 0;
    } else {
      cs = 0, sn = 1;
    }
    Conic_arc_extra_data* ed = new Conic_arc_extra_data;
    ed->a = cs;
    ed->b = sn;
    // The line through the centre at right angles to that axis, which separates the branches: for
    // x^2 - y^2 = 1 it is x = 0.
    ed->c = -(cs * x0 + sn * y0);
    // The line has to be installed before side is computed, because _sign_of_extra_data reads it
    // from the member. Only the source is consulted; _is_bounded_arc deals with a target on the
    // other branch.
    _extra_data.reset(ed);
    ed->side = _sign_of_extra_data(_source.x(), _source.y());
  }

  int _filter_on_arc(Alg_point_2* ps, int (_Conic_arc_2::*all)(Alg_point_2*) const) const {
    // A segment has no tangency points; on a line pair the formulas could otherwise report the
    // crossing of the lines.
    if (_orient == 0) return 0;
    Alg_point_2 cand[2];
    const int n = (this->*all)(cand);
    int k = 0;
    for (int i = 0; i < n; ++i)
      if ((_info & IS_FULL_CONIC) || _is_strictly_between_endpoints(cand[i])) ps[k++] = cand[i];
    return k;
  }

  // Coefficients of x^2, y^2, xy, x, y and 1, without a common factor once _set_coefficients has
  // succeeded.
  Integer _r, _s, _t, _u, _v, _w;
  // 1 for counterclockwise, -1 for clockwise, 0 for a straight segment.
  int _orient;
  int _info;
  // Not set by the whole-conic constructors, so the ends carry no meaning when IS_FULL_CONIC is
  // set.
  Point_2 _source;
  Point_2 _target;
  // Present for hyperbolic arcs and for segments on a quadratic conic, null for whole conics,
  // plain segments and arcs of ellipses or parabolas.
  std::unique_ptr<Conic_arc_extra_data> _extra_data;
};

// "{r*x^2 + s*y^2 + t*xy + u*x + v*y + w} : (sx,sy) --ccw--> (tx,ty)"
template <class R, class A, class N>
std::ostream& operator<<(std::ostream& os, const _Conic_arc_2<R, A, N>& arc) {
  typedef _Conic_arc_2<R, A, N> Arc;
  // Coefficients and coordinates are written as doubles, so the text is for reading and does not
  // preserve the exact arc.
  os << "{" << Arc::approx(Expr(arc.r())) << "*x^2 + " << Arc::approx(Expr(arc.s())) << "*y^2 + "
     << Arc::approx(Expr(arc.t())) << "*xy + " << Arc::approx(Expr(arc.u())) << "*x + "
     << Arc::approx(Expr(arc.v())) << "*y + " << Arc::approx(Expr(arc.w())) << "}";
  os << " : (" << Arc::approx(arc.source().x()) << "," << Arc::approx(arc.source().y()) << ") ";
  os << (arc.orientation() < 0 ? "--cw-->" : arc.orientation() > 0 ? "--ccw-->" : "--l-->");
  os << " (" << Arc::approx(arc.target().x()) << "," << Arc::approx(arc.target().y()) << ")";
  return os;
}

}  // namespace Ruvex

#endif
