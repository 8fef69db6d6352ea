// _Conic_x_monotone_arc_2: an x-monotone conic arc with its conic id, predicates,
// intersections (with multiplicities, cached per pair of conics), split and merge.
#ifndef RUVEX_CONIC_CONIC_X_MONOTONE_ARC_2_H
#define RUVEX_CONIC_CONIC_X_MONOTONE_ARC_2_H

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include <ruvex/conic/Conic_arc_2.h>
#include <ruvex/kernel/Object.h>

namespace Ruvex {

namespace detail {
// One program-wide counter: each make_x_monotone call takes the next id (the first is 1).
inline unsigned conic_id_counter = 0;

// A derivative value num / den with den >= 0 (den = 0: the tangent is parallel to the other axis).
struct Conic_derivative {
  Expr num, den;
};
// Integer polynomials as coefficient vectors (lowest first), for the resultants.
typedef std::vector<BigInt> Int_poly;
inline Int_poly poly_scale(const Int_poly& p, const BigInt& k) {
  Int_poly r(p);
  for (BigInt& c : r) c = c * k;
  return r;
}
inline Int_poly poly_sub(const Int_poly& p, const Int_poly& q) {
  Int_poly r(std::max(p.size(), q.size()), BigInt(0));
  for (std::size_t i = 0; i < p.size(); ++i) r[i] = r[i] + p[i];
  for (std::size_t i = 0; i < q.size(); ++i) r[i] = r[i] - q[i];
  return r;
}
inline Int_poly poly_mul(const Int_poly& p, const Int_poly& q) {
  Int_poly r(p.size() + q.size() - 1, BigInt(0));
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = 0; j < q.size(); ++j) r[i + j] = r[i + j] + p[i] * q[j];
  return r;
}

// The value of the integer polynomial p at x.
inline Expr value_at(const Int_poly& p, const Expr& x) {
  Expr v(0);
  for (std::size_t i = p.size(); i-- > 0;) v = v * x + Expr(p[i]);
  return v;
}
// Whether the linear integer polynomial p vanishes at the root: only a rational root can be
// the root of a non-zero linear polynomial, so no algebraic zero test is needed.
inline bool vanishes_at(const Int_poly& p, const Real_root& root) {
  if (is_zero(p[1])) return is_zero(p[0]);
  if (root.degree != 1) return false;
  return root.x.rational() == BigRat(-p[0], p[1]);
}

inline int compare_derivatives(const Conic_derivative& d1, const Conic_derivative& d2) {
  return static_cast<int>(compare(d1.num * d2.den, d2.num * d1.den));
}
}  // namespace detail

template <class Conic_arc_>
class _Conic_x_monotone_arc_2 : public Conic_arc_ {
public:
  typedef Conic_arc_ Base;
  typedef _Conic_x_monotone_arc_2<Conic_arc_> Self;
  typedef typename Base::Alg_kernel Alg_kernel;
  typedef typename Base::Nt_traits Nt_traits;
  typedef typename Base::Integer Integer;
  typedef typename Base::Algebraic Algebraic;
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::Alg_point_2 Alg_point_2;
  typedef std::pair<unsigned, unsigned> Conic_id_pair;
  typedef std::pair<Point_2, unsigned int> Intersection_point_2;
  typedef std::list<Intersection_point_2> Intersection_point_list;
  // The intersection points of pairs of supporting conics by pair of ids, and every cached point
  // indexed by each of its two conics and by its x rounded to a double (equal values round
  // alike): a point met again from another pair takes the numbers that it already has, so that
  // the arrangement compares the two by identity.
  struct Intersection_map : std::map<Conic_id_pair, Intersection_point_list> {
    std::map<unsigned, std::multimap<double, Point_2>> points_on;
  };
  typedef detail::Conic_derivative Derivative;

  using Base::DEGREE_1;
  using Base::DEGREE_2;
  using Base::FACING_DOWN;
  using Base::FACING_UP;
  using Base::IS_DIRECTED_RIGHT;
  using Base::IS_FULL_CONIC;
  using Base::IS_SPECIAL_SEGMENT;
  using Base::IS_VALID;
  using Base::IS_VERTICAL_SEGMENT;
  using Base::PLUS_SQRT_DISC_ROOT;

  _Conic_x_monotone_arc_2() : Base(), alg_r(0), alg_s(0), alg_t(0), alg_u(0), alg_v(0), alg_w(0), _conic_id(0) {}

  _Conic_x_monotone_arc_2(const Base& arc, unsigned id)
      : Base(arc), alg_r(0), alg_s(0), alg_t(0), alg_u(0), alg_v(0), alg_w(0), _conic_id(id) {
    _set();
  }

  _Conic_x_monotone_arc_2(const Base& arc, const Point_2& source, const Point_2& target, unsigned id)
      : Base(arc), alg_r(0), alg_s(0), alg_t(0), alg_u(0), alg_v(0), alg_w(0), _conic_id(id) {
    this->_source = Point_2(static_cast<const Alg_point_2&>(source));
    this->_target = Point_2(static_cast<const Alg_point_2&>(target));
    _set();
  }

  // The special segment from p to q (a line with algebraic coefficients, no conic id).
  _Conic_x_monotone_arc_2(const Point_2& p, const Point_2& q)
      : Base(), alg_r(0), alg_s(0), alg_t(0), alg_u(0), alg_v(0), alg_w(0), _conic_id(0) {
    this->_source = Point_2(static_cast<const Alg_point_2&>(p));
    this->_target = Point_2(static_cast<const Alg_point_2&>(q));
    if (p.x() == q.x() && p.y() == q.y()) return;
    this->_info = IS_VALID | DEGREE_1;
    if (Alg_kernel::compare_xy(p, q) == SMALLER) this->_info |= IS_DIRECTED_RIGHT;
    Conic_arc_extra_data* ed = new Conic_arc_extra_data;
    ed->a = q.y() - p.y();
    ed->b = p.x() - q.x();
    ed->c = q.x() * p.y() - p.x() * q.y();
    ed->side = 0;
    this->_extra_data.reset(ed);
    if (is_zero(ed->b)) this->_info |= IS_VERTICAL_SEGMENT;
    this->_info |= IS_SPECIAL_SEGMENT;
  }

  _Conic_x_monotone_arc_2(const _Conic_x_monotone_arc_2&) = default;
  _Conic_x_monotone_arc_2& operator=(const _Conic_x_monotone_arc_2&) = default;
  ~_Conic_x_monotone_arc_2() override {}

  unsigned conic_id() const { return _conic_id; }
  bool is_vertical() const { return (this->_info & IS_VERTICAL_SEGMENT) != 0; }
  bool is_directed_right() const { return (this->_info & IS_DIRECTED_RIGHT) != 0; }
  bool is_special_segment() const { return (this->_info & IS_SPECIAL_SEGMENT) != 0; }
  bool is_facing_up() const { return (this->_info & FACING_UP) != 0; }
  bool is_facing_down() const { return (this->_info & FACING_DOWN) != 0; }
  const Point_2& left() const { return is_directed_right() ? this->_source : this->_target; }
  const Point_2& right() const { return is_directed_right() ? this->_target : this->_source; }

  // ---- sampling for drawing ----
  // Writes n + 1 points (2 for a straight arc or n <= 1) left to right; out has room for them.
  template <class Out>
  Out sample_points(unsigned n, Out out) const {
    const Point_2& l = left();
    const Point_2& rt = right();
    const double xl = Base::approx(l.x()), yl = Base::approx(l.y());
    const double xr = Base::approx(rt.x()), yr = Base::approx(rt.y());
    *out++ = std::make_pair(xl, yl);
    if (this->_orient != 0) {
      const double r = to_double(Expr(this->_r)), s = to_double(Expr(this->_s)), t = to_double(Expr(this->_t)),
                   u = to_double(Expr(this->_u)), v = to_double(Expr(this->_v)), w = to_double(Expr(this->_w));
      const double dx = n > 0 ? (xr - xl) / n : 0.0;
      for (unsigned i = 1; i < n; ++i) {
        const double x = xl + i * dx;
        const double beta = t * x + v, gamma = w + x * (u + r * x);
        double y;
        if (!is_zero(this->_s)) {
          double disc = beta * beta - 4 * s * gamma;
          if (disc < 0) disc = 0;  // rounding near a vertical tangency
          y = (this->_info & PLUS_SQRT_DISC_ROOT) ? (std::sqrt(disc) - beta) / (2 * s)
                                                  : -(beta + std::sqrt(disc)) / (2 * s);
        } else {
          y = -gamma / beta;
        }
        *out++ = std::make_pair(x, y);
      }
    }
    *out++ = std::make_pair(xr, yr);
    return out;
  }

  // ---- predicates ----
  bool _is_on_supporting_conic(const Algebraic& x, const Algebraic& y) const {
    if (this->_info & IS_SPECIAL_SEGMENT) return this->_sign_of_extra_data(x, y) == 0;
    return is_zero(((alg_r * x + alg_t * y + alg_u) * x + (alg_s * y + alg_v) * y) + alg_w);
  }

  // For a point p of the supporting conic: an x-monotone curved arc has one point of its conic
  // at each x strictly inside its x-range, on its own root (the sign of dF/dy there tells which),
  // so no orientation against the chord is needed.
  bool _is_strictly_between_endpoints(const Alg_point_2& p) const {
    if (!(this->_info & DEGREE_2) || this->_orient == 0) return Base::_is_strictly_between_endpoints(p);
    if (compare(p.x(), left().x()) != LARGER || compare(p.x(), right().x()) != SMALLER) return false;
    if (is_zero(this->_s)) return true;
    const Sign fy = sign(Algebraic(Integer(2) * this->_s) * p.y() + alg_t * p.x() + alg_v);
    return fy == ((this->_info & PLUS_SQRT_DISC_ROOT) ? POSITIVE : NEGATIVE);
  }
  bool _is_between_endpoints(const Alg_point_2& p) const {
    if (p == this->_source || p == this->_target) return true;
    return _is_strictly_between_endpoints(p);
  }

  bool contains_point(const Point_2& p) const {
    if (!p.is_generating_conic(_conic_id)) {
      if (!_is_on_supporting_conic(p.x(), p.y())) return false;
      p.set_generating_conic(_conic_id);
    }
    return this->_is_between_endpoints(p);
  }

  Alg_point_2 point_at_x(const Alg_point_2& p) const {
    const Algebraic x = p.x();
    Algebraic y;
    const Conic_arc_extra_data* ed = this->_extra_data.get();
    if (this->_info & IS_SPECIAL_SEGMENT) {
      y = -(ed->a * x + ed->c) / ed->b;
    } else if (this->_info & DEGREE_1) {
      y = -(alg_u * x + alg_w) / alg_v;
    } else if (this->_orient == 0) {
      y = -(ed->a * x + ed->c) / ed->b;
    } else {
      const Algebraic A = alg_s, B = alg_t * x + alg_v, C = (alg_r * x + alg_u) * x + alg_w;
      if (!is_zero(this->_s)) {
        const Algebraic D = B * B - Algebraic(4) * A * C;
        y = (this->_info & PLUS_SQRT_DISC_ROOT) ? (sqrt(D) - B) / (Algebraic(2) * A)
                                                : -(B + sqrt(D)) / (Algebraic(2) * A);
      } else {
        y = -C / B;
      }
    }
    return Alg_point_2(x, y);
  }

  // d^n y / dx^n at p on the curve, n in 1..4.
  Derivative _y_derivative_at(const Alg_point_2& p, int n) const { return _derivative_at(p, n, false); }
  // d^n x / dy^n at p on the curve, n in 1..4.
  Derivative _x_derivative_at(const Alg_point_2& p, int n) const { return _derivative_at(p, n, true); }

  int compare_to_right(const Self& cv2, const Alg_point_2& p) const { return _compare_near(cv2, p, true); }
  int compare_to_left(const Self& cv2, const Alg_point_2& p) const { return _compare_near(cv2, p, false); }

  bool has_same_supporting_conic(const Self& cv2) const {
    if (_conic_id != 0 && _conic_id == cv2._conic_id) return true;
    if (this->_orient == 0 || cv2._orient == 0) {
      if (this->_orient != 0 || cv2._orient != 0) return false;
      const typename Alg_kernel::Line_2 l1 = Alg_kernel::construct_line(this->_source, this->_target);
      const typename Alg_kernel::Line_2 l2 = Alg_kernel::construct_line(cv2._source, cv2._target);
      const typename Alg_kernel::Line_2 l2r = Alg_kernel::construct_line(cv2._target, cv2._source);
      return l1 == l2 || l1 == l2r;
    }
    const Integer c1[6] = {this->_r, this->_s, this->_t, this->_u, this->_v, this->_w};
    const Integer c2[6] = {cv2._r, cv2._s, cv2._t, cv2._u, cv2._v, cv2._w};
    Integer k1(0), k2(0);
    for (int i = 0; i < 6 && is_zero(k1); ++i) k1 = c1[i];
    for (int i = 0; i < 6 && is_zero(k2); ++i) k2 = c2[i];
    for (int i = 0; i < 6; ++i)
      if (c1[i] * k2 != c2[i] * k1) return false;
    return true;
  }

  bool equals(const Self& cv2) const {
    if (!has_same_supporting_conic(cv2)) return false;
    const bool same = this->_source == cv2._source && this->_target == cv2._target;
    const bool reversed = this->_source == cv2._target && this->_target == cv2._source;
    if (this->_orient != 0) return this->_orient == cv2._orient ? same : reversed;
    return same || reversed;
  }

  // ---- intersection ----
  template <class Out>
  Out intersect(const Self& cv2, Intersection_map& cache, Out out) const {
    if (has_same_supporting_conic(cv2)) {
      Self overlap;
      if (_compute_overlap(cv2, overlap)) {
        *out++ = make_object(overlap);
        return out;
      }
      if (left() == cv2.left()) *out++ = make_object(Intersection_point_2(left(), 0u));
      if (right() == cv2.right()) *out++ = make_object(Intersection_point_2(right(), 0u));
      // Arcs of two curves on one conic (or line) where one ends where the other begins share a
      // vertex there, which the zone walk only sees as a common point, as with collinear segments.
      // Pieces of one curve meet so only where the arrangement itself split them.
      if (_conic_id == 0 || _conic_id != cv2._conic_id) {
        if (right() == cv2.left()) *out++ = make_object(Intersection_point_2(right(), 0u));
        else if (left() == cv2.right()) *out++ = make_object(Intersection_point_2(left(), 0u));
      }
      return out;
    }
    // The cached list is read in place, never changed; only the points written are copied.
    Intersection_point_list computed;
    const Intersection_point_list* list = &computed;
    if (_conic_id != 0 && cv2._conic_id != 0) {
      const Conic_id_pair key(std::min(_conic_id, cv2._conic_id), std::max(_conic_id, cv2._conic_id));
      typename Intersection_map::const_iterator it = cache.find(key);
      if (it != cache.end()) {
        list = &it->second;
      } else {
        _intersect_supporting_conics(cv2, computed);
        _share_known_points(cv2, cache, computed);
        list = &(cache[key] = computed);
      }
    } else {
      _intersect_supporting_conics(cv2, computed);
    }
    for (const Intersection_point_2& ip : *list) {
      const Point_2* end1 = _end_equal_to(ip.first);
      if (!end1 && !_is_strictly_between_endpoints(ip.first)) continue;
      const Point_2* end2 = cv2._end_equal_to(ip.first);
      if (!end2 && !cv2._is_strictly_between_endpoints(ip.first)) continue;
      // At an end point of an arc the point is written with that end's numbers.
      if (end1 || end2)
        *out++ = make_object(Intersection_point_2(_with_ids_of(end1 ? *end1 : *end2, ip.first), ip.second));
      else
        *out++ = make_object(ip);
    }
    return out;
  }

  // The end point of this arc equal to p, or null.
  const Point_2* _end_equal_to(const Alg_point_2& p) const {
    if (p == this->_source) return &this->_source;
    if (p == this->_target) return &this->_target;
    return nullptr;
  }

  // The point with q's numbers and ids_from's conic ids.
  static Point_2 _with_ids_of(const Point_2& q, const Point_2& ids_from) {
    Point_2 r(static_cast<const Alg_point_2&>(q));
    for (unsigned id : ids_from.generating_conics()) r.set_generating_conic(id);
    return r;
  }

  // Gives each new point of the two supporting conics the numbers of an equal point already
  // cached on one of them, and indexes the points under both conics.
  void _share_known_points(const Self& cv2, Intersection_map& cache, Intersection_point_list& list) const {
    std::multimap<double, Point_2>* on[2] = {&cache.points_on[_conic_id], &cache.points_on[cv2._conic_id]};
    for (Intersection_point_2& ip : list) {
      const double x = to_double(ip.first.x());
      bool there[2] = {false, false};
      for (int k = 0; k < 2; ++k)
        for (auto r = on[k]->equal_range(x); r.first != r.second; ++r.first) {
          if (!r.first->second.identical(ip.first)) {
            if (!(r.first->second == ip.first)) continue;
            ip.first = _with_ids_of(r.first->second, ip.first);
          }
          there[k] = true;
          break;
        }
      for (int k = 0; k < 2; ++k)
        if (!there[k]) on[k]->emplace(x, Point_2(static_cast<const Alg_point_2&>(ip.first)));
    }
  }

  bool _compute_overlap(const Self& cv2, Self& overlap) const {
    if (equals(cv2)) {
      overlap = cv2;
      return true;
    }
    if (this->_is_strictly_between_endpoints(cv2.left())) {
      if (this->_is_strictly_between_endpoints(cv2.right())) {
        overlap = cv2;
      } else {
        overlap = *this;
        overlap._left_ref() = cv2.left();
      }
      return true;
    }
    if (this->_is_strictly_between_endpoints(cv2.right())) {
      overlap = *this;
      overlap._right_ref() = cv2.right();
      return true;
    }
    if (cv2._is_between_endpoints(this->_source) && cv2._is_between_endpoints(this->_target) &&
        (cv2._is_strictly_between_endpoints(this->_source) || cv2._is_strictly_between_endpoints(this->_target))) {
      overlap = *this;
      return true;
    }
    return false;
  }

  // Every common point of the two supporting curves, with its multiplicity, in ascending x and
  // then y. Each point is built on the curves by construction: x from the resultant (or the
  // line), y from x exactly (the line, or the linear factor in y that the first subresultant
  // gives over x), so that no candidate has to be proved.
  void _intersect_supporting_conics(const Self& cv2, Intersection_point_list& list) const {
    const bool line1 = _is_line_like(), line2 = cv2._is_line_like();
    std::vector<std::pair<Point_2, unsigned>> pts;
    if (line1 && line2) {
      Algebraic a1, b1, c1, a2, b2, c2;
      _line(a1, b1, c1);
      cv2._line(a2, b2, c2);
      const Algebraic d = a1 * b2 - b1 * a2;
      if (!is_zero(d)) pts.emplace_back(Point_2((b1 * c2 - c1 * b2) / d, (c1 * a2 - a1 * c2) / d), 1u);
    } else if (line1 || line2) {
      const Self& curve = line1 ? cv2 : *this;
      Algebraic a, b, c;
      (line1 ? *this : cv2)._line(a, b, c);
      curve._points_on_line(a, b, c, pts);
    } else {
      _points_on_both_conics(cv2, pts);
    }
    for (std::pair<Point_2, unsigned>& ip : pts) {
      ip.first.set_generating_conic(_conic_id);
      ip.first.set_generating_conic(cv2._conic_id);
      list.push_back(Intersection_point_2(ip.first, ip.second));
    }
  }

  // A line arc: a degree-1 curve, a special segment, or a straight arc of a line pair (which runs
  // along the line through its end points, kept in its extra data).
  bool _is_line_like() const {
    return (this->_info & (IS_SPECIAL_SEGMENT | DEGREE_1)) != 0 || (this->_orient == 0 && this->_extra_data);
  }
  void _line(Algebraic& a, Algebraic& b, Algebraic& c) const {
    if ((this->_info & DEGREE_1) && !(this->_info & IS_SPECIAL_SEGMENT)) {
      a = alg_u, b = alg_v, c = alg_w;
      return;
    }
    const Conic_arc_extra_data& l = *this->_extra_data;
    a = l.a, b = l.b, c = l.c;
  }

  // The points of this (curved) conic on the line a x + b y + c = 0, with multiplicity 2 where
  // the line touches.
  void _points_on_line(const Algebraic& a, const Algebraic& b, const Algebraic& c,
                       std::vector<std::pair<Point_2, unsigned>>& pts) const {
    const Nt_traits nt;
    Algebraic buf[2];
    if (a.is_rational() && b.is_rational() && c.is_rational()) {
      // A rational line, scaled to integers: the quadratics have integer coefficients, so only
      // the roots themselves are algebraic.
      const BigRat qa = a.rational(), qb = b.rational(), qc = c.rational();
      BigInt L = qa.denominator();
      for (const BigRat* q : {&qb, &qc}) L = L / gcd(L, q->denominator()) * q->denominator();
      _points_on_integer_line(qa.numerator() * (L / qa.denominator()), qb.numerator() * (L / qb.denominator()),
                              qc.numerator() * (L / qc.denominator()), pts);
      return;
    }
    if (!is_zero(b)) {
      Algebraic A2, A1, A0;
      _along_line(a, b, c, alg_r, alg_s, alg_t, alg_u, alg_v, alg_w, A2, A1, A0);
      const int n = static_cast<int>(nt.solve_quadratic_equation(A2, A1, A0, buf) - buf);
      const unsigned m = (n == 1 && !is_zero(A2)) ? 2u : 1u;
      for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(buf[i], -(a * buf[i] + c) / b), m);
      return;
    }
    const Algebraic x = -c / a;
    const int n = static_cast<int>(
        nt.solve_quadratic_equation(alg_s, alg_t * x + alg_v, (alg_r * x + alg_u) * x + alg_w, buf) - buf);
    const unsigned m = (n == 1 && !is_zero(this->_s)) ? 2u : 1u;
    for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(x, buf[i]), m);
  }

  // The conic's equation on the line a x + b y + c = 0 (b not 0), y = -(a x + c) / b, times b^2:
  // A2 x^2 + A1 x + A0.
  template <class NT>
  static void _along_line(const NT& a, const NT& b, const NT& c, const NT& r, const NT& s, const NT& t, const NT& u,
                          const NT& v, const NT& w, NT& A2, NT& A1, NT& A0) {
    A2 = b * b * r - a * b * t + a * a * s;
    A1 = b * b * u - a * b * v - b * c * t + NT(2) * a * c * s;
    A0 = b * b * w - b * c * v + c * c * s;
  }

  // The same for a line a x + b y + c = 0 with integer coefficients.
  void _points_on_integer_line(const Integer& a, const Integer& b, const Integer& c,
                               std::vector<std::pair<Point_2, unsigned>>& pts) const {
    const Nt_traits nt;
    Algebraic buf[2];
    const Integer &r = this->_r, &s = this->_s, &t = this->_t, &u = this->_u, &v = this->_v, &w = this->_w;
    if (!is_zero(b)) {
      Integer A2, A1, A0;
      _along_line(a, b, c, r, s, t, u, v, w, A2, A1, A0);
      const int n = static_cast<int>(nt.solve_quadratic_equation(A2, A1, A0, buf) - buf);
      const unsigned m = (n == 1 && !is_zero(A2)) ? 2u : 1u;
      const Algebraic ea(a), eb(b), ec(c);
      for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(buf[i], -(ea * buf[i] + ec) / eb), m);
      return;
    }
    // x = -c / a: the conic's quadratic in y there, times a^2.
    const Integer A2 = a * a * s, A1 = a * (a * v - c * t), A0 = r * c * c - u * a * c + w * a * a;
    const int n = static_cast<int>(nt.solve_quadratic_equation(A2, A1, A0, buf) - buf);
    const unsigned m = (n == 1 && !is_zero(s)) ? 2u : 1u;
    const Algebraic x = Algebraic(BigRat(-c, a));
    for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(x, buf[i]), m);
  }

  // The common points of two curved conics. x runs over the real roots of the resultant in y;
  // over a root x0 where the first subresultant S1(x) y + S0(x) does not vanish, the two
  // conics share exactly one y, -S0(x0) / S1(x0), and the point's multiplicity is x0's
  // multiplicity in the resultant. Where S1 vanishes the conics are proportional over x0 and
  // share the y-roots of either.
  void _points_on_both_conics(const Self& cv2, std::vector<std::pair<Point_2, unsigned>>& pts) const {
    typedef detail::Int_poly P;
    const Integer &r1 = this->_r, &s1 = this->_s, &t1 = this->_t, &u1 = this->_u, &v1 = this->_v, &w1 = this->_w;
    const Integer &r2 = cv2._r, &s2 = cv2._s, &t2 = cv2._t, &u2 = cv2._u, &v2 = cv2._v, &w2 = cv2._w;
    // Equal quadratic parts up to a factor (two circles, or two translates of one ellipse): the
    // common points lie on the line k2 F1 - k1 F2 = 0, the radical line of two circles.
    const Integer& k1 = !is_zero(r1) ? r1 : (!is_zero(s1) ? s1 : t1);
    const Integer& k2 = !is_zero(r1) ? r2 : (!is_zero(s1) ? s2 : t2);
    if (r1 * k2 == r2 * k1 && s1 * k2 == s2 * k1 && t1 * k2 == t2 * k1) {
      const Integer lu = k2 * u1 - k1 * u2, lv = k2 * v1 - k1 * v2, lw = k2 * w1 - k1 * w2;
      if (!is_zero(lu) || !is_zero(lv)) _points_on_integer_line(lu, lv, lw, pts);
      return;
    }
    P R = _resultant_polynomial(r1, s1, t1, u1, v1, w1, r2, s2, t2, u2, v2, w2);
    const std::vector<Real_root> roots = real_roots_with_multiplicities(Polynomial<BigInt>(std::move(R)));
    const bool linear_in_y = is_zero(s1) && is_zero(s2);
    const P S1 = {s1 * v2 - s2 * v1, s1 * t2 - s2 * t1};
    const P S0 = {s1 * w2 - s2 * w1, s1 * u2 - s2 * u1, s1 * r2 - s2 * r1};
    const P B1 = {v1, t1}, C1 = {w1, u1, r1}, B2 = {v2, t2}, C2 = {w2, u2, r2};
    for (const Real_root& root : roots) {
      const Algebraic& x = root.x;
      const unsigned mult = static_cast<unsigned>(root.multiplicity);
      if (linear_in_y) {
        // Both curves are B(x) y + C(x) = 0; where B vanishes the curve has no point.
        if (!detail::vanishes_at(B1, root))
          pts.emplace_back(Point_2(x, -detail::value_at(C1, x) / detail::value_at(B1, x)), mult);
        else if (!detail::vanishes_at(B2, root))
          pts.emplace_back(Point_2(x, -detail::value_at(C2, x) / detail::value_at(B2, x)), mult);
        continue;
      }
      if (!detail::vanishes_at(S1, root)) {
        pts.emplace_back(Point_2(x, -detail::value_at(S0, x) / detail::value_at(S1, x)), mult);
        continue;
      }
      const Self& k = is_zero(s1) ? cv2 : *this;
      Algebraic ys[2];
      const int n = static_cast<int>(
          Nt_traits().solve_quadratic_equation(k.alg_s, k.alg_t * x + k.alg_v, (k.alg_r * x + k.alg_u) * x + k.alg_w, ys) -
          ys);
      for (int i = 0; i < n; ++i) {
        Point_2 p(x, ys[i]);
        // Two points over x0 share its multiplicity; only 1 + 1 needs no look at the curves.
        const unsigned m = n == 1 ? mult : (mult == 2 ? 1u : _intersection_multiplicity(cv2, p));
        pts.emplace_back(p, m);
      }
    }
  }

  // The resultant with respect to y of two conics, as coefficients of x^0 ... x^4.
  static detail::Int_poly _resultant_polynomial(const Integer& r1, const Integer& s1, const Integer& t1,
                                                  const Integer& u1, const Integer& v1, const Integer& w1,
                                                  const Integer& r2, const Integer& s2, const Integer& t2,
                                                  const Integer& u2, const Integer& v2, const Integer& w2) {
    using detail::poly_mul;
    using detail::poly_scale;
    using detail::poly_sub;
    typedef detail::Int_poly P;
    // Polynomials in x: B_i = t_i x + v_i, C_i = r_i x^2 + u_i x + w_i.
    const P B1 = {v1, t1}, B2 = {v2, t2}, C1 = {w1, u1, r1}, C2 = {w2, u2, r2};
    P R;
    if (!is_zero(s1) || !is_zero(s2)) {
      const P a = poly_sub(poly_scale(C2, s1), poly_scale(C1, s2));
      const P b = poly_sub(poly_scale(B2, s1), poly_scale(B1, s2));
      const P c = poly_sub(poly_mul(B1, C2), poly_mul(B2, C1));
      R = poly_sub(poly_mul(a, a), poly_mul(b, c));
    } else {
      R = poly_sub(poly_mul(B1, C2), poly_mul(B2, C1));
    }
    R.resize(5, Integer(0));
    return R;
  }

  // The order of contact at a common point: 1 crossing tangents, 2 equal tangents, ... up to 4.
  unsigned _intersection_multiplicity(const Self& cv2, const Alg_point_2& p) const {
    const Derivative d1 = _y_derivative_at(p, 1), d2 = cv2._y_derivative_at(p, 1);
    if (detail::compare_derivatives(d1, d2) != 0) return 1;
    const bool vertical = is_zero(d1.den);
    if (vertical != is_zero(d2.den)) return 1;
    for (int n = 2; n <= 3; ++n) {
      const Derivative e1 = vertical ? _x_derivative_at(p, n) : _y_derivative_at(p, n);
      const Derivative e2 = vertical ? cv2._x_derivative_at(p, n) : cv2._y_derivative_at(p, n);
      if (detail::compare_derivatives(e1, e2) != 0) return static_cast<unsigned>(n);
    }
    // Equal up to the third derivative: contact of order 4, which two distinct conics can reach
    // (an even order, so the curves touch without crossing).
    return 4;
  }

  static int _resultant_roots(const Integer& r1, const Integer& s1, const Integer& t1, const Integer& u1,
                              const Integer& v1, const Integer& w1, int deg1, const Integer& r2, const Integer& s2,
                              const Integer& t2, const Integer& u2, const Integer& v2, const Integer& w2, int deg2,
                              std::vector<Algebraic>& xs) {
    if (deg1 == 2 && deg2 == 1) return _resultant_roots(r2, s2, t2, u2, v2, w2, deg2, r1, s1, t1, u1, v1, w1, deg1, xs);
    const Nt_traits nt;
    const std::size_t before = xs.size();
    Algebraic buf[4];
    if (deg1 == 1) {
      if (is_zero(v1)) {
        xs.push_back(-Algebraic(w1) / Algebraic(u1));
      } else if (deg2 == 1) {
        const Integer k1 = v1 * u2 - u1 * v2, k0 = v1 * w2 - w1 * v2;
        if (!is_zero(k1)) xs.push_back(-Algebraic(k0) / Algebraic(k1));
      } else {
        const Integer q2 = u1 * u1 * s2 - u1 * v1 * t2 + v1 * v1 * r2;
        const Integer q1 = Integer(2) * u1 * w1 * s2 - u1 * v1 * v2 - v1 * w1 * t2 + v1 * v1 * u2;
        const Integer q0 = w1 * w1 * s2 - v1 * w1 * v2 + v1 * v1 * w2;
        Algebraic* e = nt.solve_quadratic_equation(q2, q1, q0, buf);
        xs.insert(xs.end(), buf, e);
      }
      return static_cast<int>(xs.size() - before);
    }
    detail::Int_poly R = _resultant_polynomial(r1, s1, t1, u1, v1, w1, r2, s2, t2, u2, v2, w2);
    const typename Nt_traits::Polynomial poly = nt.construct_polynomial(R.data(), 4);
    Algebraic* e = nt.compute_polynomial_roots(poly, buf);
    xs.insert(xs.end(), buf, e);
    return static_cast<int>(xs.size() - before);
  }

  static int _resultant_roots_with_line(const Algebraic& r, const Algebraic& s, const Algebraic& t,
                                        const Algebraic& u, const Algebraic& v, const Algebraic& w, int deg,
                                        const Algebraic& a, const Algebraic& b, const Algebraic& c,
                                        std::vector<Algebraic>& xs) {
    const std::size_t before = xs.size();
    if (deg == 1) {
      const Algebraic d = a * v - b * u;
      if (!is_zero(d)) xs.push_back((b * w - c * v) / d);
    } else if (!is_zero(b)) {
      Algebraic A2, A1, A0;
      _along_line(a, b, c, r, s, t, u, v, w, A2, A1, A0);
      Algebraic buf[2];
      Algebraic* e = Nt_traits().solve_quadratic_equation(A2, A1, A0, buf);
      xs.insert(xs.end(), buf, e);
    } else {
      xs.push_back(-c / a);
    }
    return static_cast<int>(xs.size() - before);
  }

  // ---- split and merge ----
  void split(const Point_2& p, Self& c1, Self& c2) const {
    c1 = *this;
    c2 = *this;
    if (is_directed_right()) {
      c1._target = p;
      c2._source = p;
    } else {
      c1._source = p;
      c2._target = p;
    }
    if (_conic_id != 0 && !p.is_generating_conic(_conic_id)) {
      c1._right_ref().set_generating_conic(_conic_id);
      c2._left_ref().set_generating_conic(_conic_id);
    }
  }

  bool can_merge_with(const Self& cv2) const {
    if (!has_same_supporting_conic(cv2)) return false;
    return right() == cv2.left() || left() == cv2.right();
  }

  void merge(const Self& cv2) {
    if (right() == cv2.left())
      _right_ref() = cv2.right();
    else
      _left_ref() = cv2.left();
  }

  Algebraic alg_r, alg_s, alg_t, alg_u, alg_v, alg_w;

protected:
  Point_2& _left_ref() { return is_directed_right() ? this->_source : this->_target; }
  Point_2& _right_ref() { return is_directed_right() ? this->_target : this->_source; }

  // A straight arc of a curve of degree 2 (one line of a line pair).
  bool _is_straight_on_curve() const {
    return this->_orient == 0 && !(this->_info & DEGREE_1) && this->_extra_data != nullptr;
  }

  int _degree() const { return (this->_info & (DEGREE_1 | DEGREE_2)) == DEGREE_1 ? 1 : 2; }

  void _set() {
    alg_r = Algebraic(this->_r), alg_s = Algebraic(this->_s), alg_t = Algebraic(this->_t);
    alg_u = Algebraic(this->_u), alg_v = Algebraic(this->_v), alg_w = Algebraic(this->_w);
    if (_conic_id != 0) {
      this->_source.set_generating_conic(_conic_id);
      this->_target.set_generating_conic(_conic_id);
    }
    this->_info = IS_VALID;
    if (Alg_kernel::compare_xy(this->_source, this->_target) == SMALLER) this->_info |= IS_DIRECTED_RIGHT;
    if (is_zero(this->_r) && is_zero(this->_s) && is_zero(this->_t)) {
      if (is_zero(this->_v)) this->_info |= IS_VERTICAL_SEGMENT;
      this->_info |= DEGREE_1;
      return;
    }
    if (this->_orient == 0 && this->_source.x() == this->_target.x()) {
      this->_info |= IS_VERTICAL_SEGMENT;
      return;
    }
    this->_info |= DEGREE_2;
    if (this->_orient == 0) return;
    const Alg_point_2 m = Alg_kernel::construct_midpoint(this->_source, this->_target);
    Algebraic ys[2];
    const int n = this->_conic_get_y_coordinates(m.x(), ys);
    if (n == 0) return;  // cannot happen for an arc between its endpoints
    Alg_point_2 q(m.x(), ys[0]);
    if (!Base::_is_strictly_between_endpoints(q)) {
      q = Alg_point_2(m.x(), ys[n - 1]);
      this->_info |= PLUS_SQRT_DISC_ROOT;
    }
    const Comparison_result c = compare(q.y(), m.y());
    if (c == LARGER) this->_info |= FACING_UP;
    if (c == SMALLER) this->_info |= FACING_DOWN;
  }

  Derivative _derivative_at(const Alg_point_2& p, int n, bool by_y) const {
    Derivative d;
    if ((this->_info & IS_SPECIAL_SEGMENT) || _is_straight_on_curve()) {
      // A straight arc has its own line's slope, also where the line pair's gradient vanishes.
      const Conic_arc_extra_data& l = *this->_extra_data;
      if (n == 1) {
        d.num = by_y ? -l.b : -l.a;
        d.den = by_y ? l.a : l.b;
      } else {
        d.num = 0;
        d.den = 1;
      }
    } else {
      // With the variables exchanged, x as a function of y is the same computation.
      const Algebraic r = by_y ? alg_s : alg_r, s = by_y ? alg_r : alg_s, t = alg_t;
      const Algebraic u = by_y ? alg_v : alg_u, v = by_y ? alg_u : alg_v;
      const Algebraic x = by_y ? p.y() : p.x(), y = by_y ? p.x() : p.y();
      const Algebraic Fx = Algebraic(2) * r * x + t * y + u;
      const Algebraic Fy = Algebraic(2) * s * y + t * x + v;
      const Algebraic N = r * Fy * Fy - t * Fx * Fy + s * Fx * Fx;
      const Algebraic G = Algebraic(2) * s * Fx - t * Fy;
      switch (n) {
        case 1:
          d.num = -Fx, d.den = Fy;
          break;
        case 2:
          d.num = Algebraic(-2) * N, d.den = Fy * Fy * Fy;
          break;
        case 3:
          d.num = Algebraic(-6) * G * N, d.den = Fy * Fy * Fy * Fy * Fy;
          break;
        default: {
          const Algebraic det = Algebraic(4) * r * s - t * t;
          const Algebraic Fy2 = Fy * Fy;
          d.num = Algebraic(-6) * N * (det * Fy2 + Algebraic(5) * G * G);
          d.den = Fy2 * Fy2 * Fy2 * Fy;
        }
      }
    }
    if (sign(d.den) == NEGATIVE) d.num = -d.num, d.den = -d.den;
    return d;
  }

  // The vertical order of two arcs sharing p, just right (or left) of it.
  int _compare_near(const Self& cv2, const Alg_point_2& p, bool to_right) const {
    if (has_same_supporting_conic(cv2)) {
      if (is_facing_up() && cv2.is_facing_down()) return 1;
      if (is_facing_down() && cv2.is_facing_up()) return -1;
      return 0;
    }
    const Derivative d1 = _y_derivative_at(p, 1), d2 = cv2._y_derivative_at(p, 1);
    const bool v1 = is_zero(d1.den), v2 = is_zero(d2.den);
    if (!v1 && !v2) {
      // y(p.x + h) expands in h; to the left h < 0 flips the odd orders.
      for (int n = 1; n <= 4; ++n) {
        const int res = detail::compare_derivatives(_y_derivative_at(p, n), cv2._y_derivative_at(p, n));
        if (res != 0) return (to_right || n % 2 == 0) ? res : -res;
      }
      return 0;
    }
    if (v1 && !v2) return is_facing_up() ? 1 : -1;
    if (!v1 && v2) return cv2.is_facing_up() ? -1 : 1;
    if (is_facing_up() && cv2.is_facing_down()) return 1;
    if (is_facing_down() && cv2.is_facing_up()) return -1;
    // Both leave p along the vertical tangent on the same side: x(p.y + h) expands in h, with h > 0
    // for arcs facing up, h < 0 for arcs facing down. Nearer to the vertical (smaller x offset) is
    // further from p's y: right of p that is above for facing up.
    for (int n = 2; n <= 4; ++n) {
      int res = detail::compare_derivatives(_x_derivative_at(p, n), cv2._x_derivative_at(p, n));
      if (res == 0) continue;
      const bool up = is_facing_up();
      if (!up && n % 2 == 1) res = -res;  // the sign of h^n for h < 0
      // res > 0: this arc lies further right at equal distance from p's y.
      if (to_right) return up ? -res : res;
      return up ? res : -res;
    }
    return 0;
  }

  unsigned _conic_id;
};

}  // namespace Ruvex

#endif
