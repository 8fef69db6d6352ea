// Conic_2: a conic over rationals and its classification (type, orientation, flags).
#ifndef RUVEX_CONIC_CONIC_2_H
#define RUVEX_CONIC_CONIC_2_H

#include <ruvex/kernel/Cartesian_algebraic.h>
#include <ruvex/numbers/BigRat.h>

namespace Ruvex {

// Holds the equation r*x^2 + s*y^2 + t*x*y + u*x + v*y + w = 0 in exact rationals and derives from
// signs alone what kind of curve it describes. The coefficient constructor, set_linepair and set
// fill the equation and then run classify, which stores type, orientation and flags for the
// accessors to return. Classification therefore has to follow each change of the coefficients,
// except in set_opposite, which adjusts the orientation itself.
class Conic_2 {
public:
  typedef Rational_kernel::Point_2 Point_2;

  Conic_2() : _r(0), _s(0), _t(0), _u(0), _v(0), _w(0) {}
  Conic_2(const BigRat& r, const BigRat& s, const BigRat& t, const BigRat& u, const BigRat& v,
          const BigRat& w)
      : _r(r), _s(s), _t(t), _u(u), _v(v), _w(w) {
    classify();
  }

  const BigRat& r() const { return _r; }
  const BigRat& s() const { return _s; }
  const BigRat& t() const { return _t; }
  const BigRat& u() const { return _u; }
  const BigRat& v() const { return _v; }
  const BigRat& w() const { return _w; }

  int type() const { return _type; }
  int orientation() const { return _orientation; }
  bool is_empty() const { return _empty; }
  bool is_trivial() const { return _trivial; }
  bool is_degenerate() const { return _degenerate; }

  // Positive for the ellipse type, zero for parabolas and lines, negative for hyperbolas. Negating
  // the whole equation leaves it unchanged.
  BigRat det() const { return BigRat(4) * _r * _s - _t * _t; }

  BigRat evaluate(const Point_2& p) const {
    BigRat x, y;
    get_coordinates(p, x, y);
    return _r * x * x + _s * y * y + _t * x * y + _u * x + _v * y + _w;
  }

  // Multiplies the line through p1, p2 by the line through p3, p4, each as a*x + b*y + c. Two
  // equal points make their line, and so the whole product, zero.
  void set_linepair(const Point_2& p1, const Point_2& p2, const Point_2& p3, const Point_2& p4) {
    BigRat x1, y1, x2, y2, x3, y3, x4, y4;
    get_coordinates(p1, x1, y1);
    get_coordinates(p2, x2, y2);
    get_coordinates(p3, x3, y3);
    get_coordinates(p4, x4, y4);
    const BigRat a1 = y1 - y2, b1 = x2 - x1, c1 = x1 * y2 - y1 * x2;
    const BigRat a2 = y3 - y4, b2 = x4 - x3, c2 = x3 * y4 - y3 * x4;
    _r = a1 * a2;
    _s = b1 * b2;
    _t = a1 * b2 + b1 * a2;
    _u = a1 * c2 + c1 * a2;
    _v = b1 * c2 + c1 * b2;
    _w = c1 * c2;
    classify();
  }

  // The classification fields keep their old values, so the caller runs classify afterwards, as
  // set does.
  void set_linear_combination(const BigRat& a1, const Conic_2& c1, const BigRat& a2, const Conic_2& c2) {
    _r = a1 * c1._r + a2 * c2._r;
    _s = a1 * c1._s + a2 * c2._s;
    _t = a1 * c1._t + a2 * c2._t;
    _u = a1 * c1._u + a2 * c2._u;
    _v = a1 * c1._v + a2 * c2._v;
    _w = a1 * c1._w + a2 * c2._w;
  }

  void set_opposite() {
    _r = -_r;
    _s = -_s;
    _t = -_t;
    _u = -_u;
    _v = -_v;
    _w = -_w;
    _orientation = -_orientation;
  }

  // The conic through five points, with orientation o.
  void set(const Point_2& p1, const Point_2& p2, const Point_2& p3, const Point_2& p4, const Point_2& p5,
           int o) {
    // Both line pairs pass through p1 to p4, so their combinations do too, and the weights l2 and
    // -l1 cancel at p5. For (0,0), (1,0), (1,1), (0,1) and p5 = (2,3), c1 is y(1 - y) with l1 =
    // -6, c2 is -x(1 - x) with l2 = 2, and the result is 6x^2 - 2y^2 - 6x + 2y.
    Conic_2 c1, c2;
    c1.set_linepair(p1, p2, p3, p4);
    c2.set_linepair(p1, p4, p2, p3);
    const BigRat l1 = c1.evaluate(p5), l2 = c2.evaluate(p5);
    set_linear_combination(l2, c1, -l1, c2);
    classify();
    if (_orientation != o) set_opposite();
  }

  static void get_coordinates(const Point_2& p, BigRat& x, BigRat& y) {
    x = p.x();
    y = p.y();
  }

private:
  static int sgn(const BigRat& q) { return static_cast<int>(sign(q)); }

  void classify() {
    const BigRat dt = det();
    // D is four times the determinant of the conic's symmetric matrix. x^2 + y^2 - 1 gives dt = 4,
    // D = -4, a real ellipse of orientation -1; x^2 + y^2 + 1 gives D = 4 and is empty.
    const BigRat D = dt * _w - _s * _u * _u - _r * _v * _v + _t * _u * _v;
    _type = sgn(dt);
    _trivial = false;
    if (_type == 1) {
      if (sgn(_r) > 0) {
        _empty = sgn(D) > 0;
        _orientation = sgn(D) > 0 ? 1 : -1;
      } else {
        _empty = sgn(D) < 0;
        _orientation = sgn(D) < 0 ? -1 : 1;
      }
      _degenerate = _empty || sgn(D) == 0;
    } else if (_type == -1) {
      _empty = false;
      _orientation = sgn(D);
      _degenerate = sgn(D) == 0;
    } else if (sgn(_r) != 0) {
      classify_parabola(_r, _v, _u);
    } else if (sgn(_s) != 0) {
      classify_parabola(_s, _u, _v);
    } else {
      // With r, s and dt zero, t is zero too, so at most a line is left.
      _degenerate = true;
      if (sgn(_u) == 0 && sgn(_v) == 0) {
        _trivial = sgn(_w) == 0;
        _empty = !_trivial;
        _orientation = _trivial ? 1 : sgn(_w);
      } else {
        _empty = false;
        _orientation = 0;
      }
    }
  }

  // lead is r (or s), other the linear coefficient of the other variable, own that of its own.
  void classify_parabola(const BigRat& lead, const BigRat& other, const BigRat& own) {
    _degenerate = BigRat(2) * lead * other == _t * own;
    _empty = false;
    if (!_degenerate) {
      _orientation = sgn(lead);
      return;
    }
    // A degenerate parabola is a pair of parallel lines told apart by this discriminant: x^2 - 1
    // is two lines, x^2 a double line, x^2 + 1 empty.
    const int e = sgn(own * own - BigRat(4) * lead * _w);
    if (e < 0) {
      _empty = true;
      _orientation = sgn(_w);
    } else {
      _orientation = e == 0 ? sgn(lead) : 0;
    }
  }

  BigRat _r, _s, _t, _u, _v, _w;
  int _type = 0;
  int _orientation = 0;
  bool _empty = false;
  bool _trivial = false;
  bool _degenerate = false;
};

}  // namespace Ruvex

#endif
