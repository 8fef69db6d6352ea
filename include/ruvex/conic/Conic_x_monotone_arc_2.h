// _Conic_x_monotone_arc_2: an x-monotone conic arc with its conic id, predicates, cached intersections, split and merge.
#ifndef RUVEX_CONIC_CONIC_X_MONOTONE_ARC_2_H
#define RUVEX_CONIC_CONIC_X_MONOTONE_ARC_2_H

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ruvex/conic/Conic_arc_2.h>
#include <ruvex/conic/detail/Conic_intersection.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/detail/Interval.h>

namespace Ruvex {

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
  // filed under each of its two conics (a point met again from another pair takes the numbers
  // that it already has).
  struct Conic_id_pair_hash {
    std::size_t operator()(const Conic_id_pair& k) const {
      return std::size_t(((static_cast<unsigned long long>(k.first) << 32) | k.second) * 0x9e3779b97f4a7c15ULL >> 16);
    }
  };
  typedef detail::Conic_point_index<Point_2, Alg_point_2> Index;
  struct Intersection_map : std::unordered_map<Conic_id_pair, Intersection_point_list, Conic_id_pair_hash> {
    Index points_on;
  };
  typedef detail::Conic_derivative Derivative;
  typedef detail::Conic_intersection<Self> Engine;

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
  _Conic_x_monotone_arc_2(_Conic_x_monotone_arc_2&&) = default;
  _Conic_x_monotone_arc_2& operator=(_Conic_x_monotone_arc_2&&) = default;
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
  bool _is_strictly_between_endpoints(const Alg_point_2& p) const { return _strictly_between(p, nullptr); }
  bool _is_strictly_between_endpoints(const Point_2& p) const { return _strictly_between(p, &p); }
  bool _is_between_endpoints(const Alg_point_2& p) const {
    if (p == this->_source || p == this->_target) return true;
    return _strictly_between(p, nullptr);
  }
  bool _is_between_endpoints(const Point_2& p) const {
    if (_is_end_point(p, this->_source) || _is_end_point(p, this->_target)) return true;
    return _strictly_between(p, &p);
  }

  // Whether p has the x of the arc's end point q: intervals of the coordinates, or of offsets
  // from the centre that p already keeps, tell most points apart without an exact comparison.
  bool _has_x_of_end(const Point_2& p, const Point_2& q) const {
    const std::pair<double, double> a = to_interval(p.x()), b = to_interval(q.x());
    if (a.second < b.first || b.second < a.first) return false;
    // Far from the origin both points usually carry anchors, which compare in doubles.
    const detail::Filtered_sign f = _anchored_order(p, q, true);
    if (f == detail::F_NEGATIVE || f == detail::F_POSITIVE) return false;
    detail::Interval px, py, qx, qy;
    if (_has_centre && _offsets_of(p, &p, px, py, true) && _offsets_of(q, &q, qx, qy)) {
      const detail::Filtered_sign c = detail::compare_of(px, qx);
      if (c == detail::F_NEGATIVE || c == detail::F_POSITIVE) return false;
    }
    return p.x() == q.x();
  }

  // p == q for an end point q of the arc; offsets from the centre that differ tell them apart
  // without an exact comparison.
  bool _is_end_point(const Point_2& p, const Point_2& q) const {
    detail::Interval px, py, qx, qy;
    if (_has_centre && p.offset_from(_conic_id) && _offsets_of(p, &p, px, py) && _offsets_of(q, &q, qx, qy)) {
      const detail::Filtered_sign cx = detail::compare_of(px, qx), cy = detail::compare_of(py, qy);
      if (cx == detail::F_NEGATIVE || cx == detail::F_POSITIVE || cy == detail::F_NEGATIVE || cy == detail::F_POSITIVE)
        return false;
    }
    return p == q;
  }

  // For a point p of the supporting conic (cp: p itself where it can keep offsets, else null).
  bool _strictly_between(const Alg_point_2& p, const Point_2* cp) const {
    if (!(this->_info & DEGREE_2) || this->_orient == 0) return Base::_is_strictly_between_endpoints(p);
    // The x-range from the coordinates' intervals, else from the offsets from the centre (far
    // from the origin, where the coordinates' intervals are wide), else exactly.
    detail::Interval X, Y, e, unused;
    int offsets = _has_centre ? 2 : 0;  // 2: not yet asked for
    auto interval = [](const Algebraic& a) {
      const std::pair<double, double> b = to_interval(a);
      return detail::Interval{b.first, b.second};
    };
    auto x_order = [&](const Point_2& end) {
      detail::Filtered_sign c = detail::compare_of(interval(p.x()), interval(end.x()));
      if (c != detail::F_UNCERTAIN) return c;
      if (offsets == 2) offsets = _offsets_of(p, cp, X, Y) ? 1 : 0;
      if (offsets == 1 && _offsets_of(end, &end, e, unused)) c = detail::compare_of(X, e);
      if (c != detail::F_UNCERTAIN) return c;
      return static_cast<detail::Filtered_sign>(compare(p.x(), end.x()));
    };
    if (x_order(left()) != detail::F_POSITIVE || x_order(right()) != detail::F_NEGATIVE) return false;
    if (is_zero(this->_s)) return true;
    int f = 2, g = 2;
    _filtered_signs(p.x(), p.y(), f, g, false);
    if (g == 2 && offsets == 2) offsets = _offsets_of(p, cp, X, Y) ? 1 : 0;
    if (g == 2 && offsets == 1) _centred_signs(X, Y, f, g, false);
    const Sign fy = g != 2 ? static_cast<Sign>(g) : sign(_gradient_y(p.x(), p.y()));
    return fy == ((this->_info & PLUS_SQRT_DISC_ROOT) ? POSITIVE : NEGATIVE);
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

  // The vertical order of p against the arc's point at p's x, which is strictly inside the arc's
  // x-range. A curved arc with s != 0 is one root y* of F(p.x, y) = s y^2 + B y + C: with
  // g = dF/dy at p, 2 s (p.y - y*) = g - (the root's sign) sqrt(D), whose sign follows from the
  // signs of g and of g^2 - D = 4 s F(p). No square root or quotient is formed.
  Comparison_result compare_y_at_inner_x(const Alg_point_2& p) const { return _compare_y_at_inner_x(p, nullptr); }
  Comparison_result compare_y_at_inner_x(const Point_2& p) const { return _compare_y_at_inner_x(p, &p); }
  Comparison_result _compare_y_at_inner_x(const Alg_point_2& p, const Point_2* cp) const {
    if (!(this->_info & DEGREE_2) || this->_orient == 0 || (this->_info & IS_SPECIAL_SEGMENT) || is_zero(this->_s))
      return compare(p.y(), point_at_x(p).y());
    const Algebraic& x = p.x();
    const Algebraic& y = p.y();
    const int s_sign = sign(this->_s);
    // Doubles first: the point's intervals and the coefficients' decide most points.
    int f = 2, g = 2;
    _filtered_signs(x, y, f, g);
    if (f != 2) {
      f *= s_sign;
    } else if (_has_centre) {
      // About the centre the linear terms vanish: far from the origin the terms cancel less, and
      // once the point is known closely its offsets are small numbers that doubles handle again.
      detail::Interval X, Y;
      if (_offsets_of(p, cp, X, Y)) _centred_signs(X, Y, f, g);
      if (f == 2 || (f >= 0 && g == 2)) {
        const Algebraic dx = x - _centre_x, dy = y - _centre_y;
        if (f == 2) f = sign(((alg_r * dx + alg_t * dy) * dx + alg_s * dy * dy) + _value_at_centre);
        if (f >= 0 && g == 2) g = sign(Algebraic(Integer(2) * this->_s) * dy + alg_t * dx);
      }
      f *= s_sign;
    } else {
      f = s_sign * sign(((alg_r * x + alg_t * y + alg_u) * x + (alg_s * y + alg_v) * y) + alg_w);
    }
    const bool plus = (this->_info & PLUS_SQRT_DISC_ROOT) != 0;
    int h;  // the sign of g - (the root's sign) sqrt(D)
    if (f < 0) {
      h = plus ? -1 : 1;  // p.y between the two roots
    } else {
      if (g == 2) g = sign(_gradient_y(x, y));
      if (plus)
        h = (g > 0 && f > 0) ? 1 : ((f == 0 && g >= 0) ? 0 : -1);
      else
        h = (g < 0 && f > 0) ? -1 : ((f == 0 && g <= 0) ? 0 : 1);
    }
    return static_cast<Comparison_result>(h * s_sign);
  }

  // The double interval of a; false where it reaches past 2^200, beyond which the filters'
  // products could overflow.
  static bool _interval_in_range(const Algebraic& a, detail::Interval& i) {
    const double limit = 0x1p200;
    const std::pair<double, double> b = to_interval(a);
    i = detail::Interval{b.first, b.second};
    return b.first > -limit && b.second < limit;
  }

  // The signs of F and of dF/dy at (x, y) where double intervals decide them (2 where not).
  void _filtered_signs(const Algebraic& x, const Algebraic& y, int& f, int& g, bool with_f = true) const {
    typedef detail::Interval I;
    auto in = [](const Algebraic& a, I& i) { return _interval_in_range(a, i); };
    I X, Y, R, S, T, U, V, W;
    if (!in(x, X) || !in(y, Y)) return;
    // A point far from the origin near a far centre: the terms cancel beyond what doubles hold,
    // and the offsets from the centre decide instead.
    if (_far_centre && std::max(std::max(-X.lo, X.hi), std::max(-Y.lo, Y.hi)) >= 0x1p40) return;
    if (!in(alg_s, S) || !in(alg_t, T) || !in(alg_v, V)) return;
    if (with_f && in(alg_r, R) && in(alg_u, U) && in(alg_w, W)) {
      const detail::Filtered_sign fs = detail::sign_of(((R * X + T * Y + U) * X + (S * Y + V) * Y) + W);
      if (fs != detail::F_UNCERTAIN && fs != detail::F_ZERO) f = fs;
    }
    const detail::Filtered_sign gs = detail::sign_of(I{2, 2} * S * Y + T * X + V);
    if (gs != detail::F_UNCERTAIN && gs != detail::F_ZERO) g = gs;
  }

  // The offsets of p from the conic's centre in double intervals; false out of the doubles'
  // range. Where cp is p and p lies on the conic, offsets narrow enough to be of use are kept
  // on the point (they are facts about its value), and found there next time.
  bool _offsets_of(const Alg_point_2& p, const Point_2* cp, detail::Interval& X, detail::Interval& Y,
                   bool only_kept = false) const {
    if (cp && _conic_id != 0) {
      if (const detail::Conic_offsets::Offset* o = cp->offset_from(_conic_id)) {
        X = detail::Interval{o->dx_lo, o->dx_hi};
        Y = detail::Interval{o->dy_lo, o->dy_hi};
        return true;
      }
    }
    auto narrow = [](const detail::Interval& i) {
      return i.hi - i.lo <= 0x1p-40 * std::max(1.0, std::max(std::fabs(i.lo), std::fabs(i.hi)));
    };
    auto file = [&]() {
      if (cp && _conic_id != 0 && narrow(X) && narrow(Y) && cp->is_generating_conic(_conic_id))
        cp->file_offset(detail::Conic_offsets::Offset{_conic_id, X.lo, X.hi, Y.lo, Y.hi});
    };
    detail::Interval gx, gy;
    const detail::Conic_offsets::Anchor* a = cp ? cp->anchor() : nullptr;
    if (a && _gap(a->ax, _centre_qx, gx) && _gap(a->ay, _centre_qy, gy)) {
      X = detail::Interval{a->rx_lo, a->rx_hi} + gx;
      Y = detail::Interval{a->ry_lo, a->ry_hi} + gy;
      file();
      return true;
    }
    if (only_kept) return false;
    const double limit = 0x1p200;
    const std::pair<double, double> bx = to_interval(p.x() - _centre_x), by = to_interval(p.y() - _centre_y);
    if (!(bx.first > -limit && bx.second < limit && by.first > -limit && by.second < limit)) return false;
    X = detail::Interval{bx.first, bx.second};
    Y = detail::Interval{by.first, by.second};
    file();
    // Narrow offsets anchor the point at integers near it, from which its offsets from other
    // centres follow without touching its coordinates.
    if (cp && !a && narrow(X) && narrow(Y) && std::fabs(X.lo) < 0x1p60 && std::fabs(Y.lo) < 0x1p60) {
      detail::Conic_offsets::Anchor n;
      mpz_fdiv_q(n.ax.get_mpz_t(), _centre_qx.mpq().get_num_mpz_t(), _centre_qx.mpq().get_den_mpz_t());
      mpz_fdiv_q(n.ay.get_mpz_t(), _centre_qy.mpq().get_num_mpz_t(), _centre_qy.mpq().get_den_mpz_t());
      n.ax += static_cast<long>(std::llround((X.lo + X.hi) / 2));
      n.ay += static_cast<long>(std::llround((Y.lo + Y.hi) / 2));
      // x - ax = (x - cx) - (ax - cx)
      if (_gap(n.ax, _centre_qx, gx) && _gap(n.ay, _centre_qy, gy)) {
        const detail::Interval rx = X - gx, ry = Y - gy;
        n.rx_lo = rx.lo, n.rx_hi = rx.hi, n.ry_lo = ry.lo, n.ry_hi = ry.hi;
        cp->set_anchor(n);
      }
    }
    return true;
  }

  // The interval of a - c for an integer a and a rational c; false out of the doubles' range.
  static bool _gap(const mpz_class& a, const BigRat& c, detail::Interval& out) {
    mpz_srcptr den = c.mpq().get_den_mpz_t();
    mpz_srcptr az = a.get_mpz_t(), cz = c.mpq().get_num_mpz_t();
    if (mpz_cmp_ui(den, 1) == 0 && _near_gap(az, cz, out)) return true;
    thread_local mpq_class t;
    if (mpz_cmp_ui(den, 1) == 0) {
      mpz_sub(t.get_num_mpz_t(), a.get_mpz_t(), c.mpq().get_num_mpz_t());
      mpz_set_ui(t.get_den_mpz_t(), 1);
    } else {
      // Not in lowest terms: the interval below still holds the value.
      mpz_mul(t.get_num_mpz_t(), a.get_mpz_t(), den);
      mpz_sub(t.get_num_mpz_t(), t.get_num_mpz_t(), c.mpq().get_num_mpz_t());
      mpz_set(t.get_den_mpz_t(), den);
    }
    const detail::Rational_interval r = detail::rational_interval(t.get_mpq_t());
    if (!r.in_range) return false;
    out = r.i;
    return true;
  }

  // The order of two points from their anchors where it decides (F_UNCERTAIN where not):
  // x - x' = (ax - ax') + (rx - rx'), and likewise in y.
  static detail::Filtered_sign _anchored_order(const Point_2& p, const Point_2& q, bool x_only) {
    const detail::Conic_offsets::Anchor *a = p.anchor(), *b = q.anchor();
    if (!a || !b) return detail::F_UNCERTAIN;
    detail::Interval g;
    if (!_near_gap(a->ax.get_mpz_t(), b->ax.get_mpz_t(), g)) return detail::F_UNCERTAIN;
    const detail::Filtered_sign cx =
        detail::sign_of(detail::Interval{a->rx_lo, a->rx_hi} - detail::Interval{b->rx_lo, b->rx_hi} + g);
    if (cx != detail::F_ZERO || x_only) return cx;
    if (!_near_gap(a->ay.get_mpz_t(), b->ay.get_mpz_t(), g)) return detail::F_UNCERTAIN;
    const detail::Filtered_sign cy =
        detail::sign_of(detail::Interval{a->ry_lo, a->ry_hi} - detail::Interval{b->ry_lo, b->ry_hi} + g);
    return cy == detail::F_ZERO ? detail::F_UNCERTAIN : cy;
  }

  // a - c for integers that agree above their lowest limb (of one sign; or both zero), in
  // doubles, the usual case of two anchors or of an anchor and a centre near it; false else.
  static bool _near_gap(mpz_srcptr az, mpz_srcptr cz, detail::Interval& out) {
    if (az->_mp_size == 0 && cz->_mp_size == 0) {
      out = detail::Interval{0, 0};
      return true;
    }
    if (az->_mp_size == cz->_mp_size && az->_mp_size != 0) {
      const int n = az->_mp_size > 0 ? az->_mp_size : -az->_mp_size;
      bool same_above = true;
      for (int i = n - 1; i >= 1 && same_above; --i) same_above = az->_mp_d[i] == cz->_mp_d[i];
      if (same_above) {
        const bool neg_a = az->_mp_d[0] < cz->_mp_d[0];
        const unsigned long long m = neg_a ? cz->_mp_d[0] - az->_mp_d[0] : az->_mp_d[0] - cz->_mp_d[0];
        const bool negative = neg_a != (az->_mp_size < 0);
        const double d = static_cast<double>(m);  // to nearest: one step either way holds m
        const bool exact = m < (1ULL << 53);
        const double lo = exact ? d : detail::next_down(d), hi = exact ? d : detail::next_up(d);
        out = negative ? detail::Interval{-hi, -lo} : detail::Interval{lo, hi};
        return true;
      }
    }
    return false;
  }

  // The signs of F and of dF/dy from the offsets X, Y of the point from the conic's centre,
  // where F has no linear terms and dF/dy = 2 s dy + t dx (2 where the intervals do not decide).
  void _centred_signs(const detail::Interval& X, const detail::Interval& Y, int& f, int& g, bool with_f = true) const {
    typedef detail::Interval I;
    auto in = [](const Algebraic& a, I& i) { return _interval_in_range(a, i); };
    I R, S, T, C;
    if (!in(alg_s, S) || !in(alg_t, T)) return;
    if (with_f && f == 2 && in(alg_r, R) && in(_value_at_centre, C)) {
      const detail::Filtered_sign fs = detail::sign_of(((R * X + T * Y) * X + S * Y * Y) + C);
      if (fs != detail::F_UNCERTAIN && fs != detail::F_ZERO) f = fs;
    }
    if (g == 2) {
      const detail::Filtered_sign gs = detail::sign_of(I{2, 2} * S * Y + T * X);
      if (gs != detail::F_UNCERTAIN && gs != detail::F_ZERO) g = gs;
    }
  }

  // Double intervals of dF/dx and dF/dy at p on a curved arc; false where the numbers are out of
  // the doubles' range. Far from the origin, where the point's intervals are wide, the offsets
  // from the centre give narrow ones once the point is known closely.
  bool _gradient_intervals(const Alg_point_2& p, const Point_2* cp, detail::Interval& fx, detail::Interval& fy) const {
    typedef detail::Interval I;
    if (!(this->_info & DEGREE_2) || this->_orient == 0 || (this->_info & IS_SPECIAL_SEGMENT)) return false;
    auto in = [](const Algebraic& a, I& i) { return _interval_in_range(a, i); };
    I X, Y, R, S, T, U, V;
    if (!in(alg_r, R) || !in(alg_s, S) || !in(alg_t, T)) return false;
    const I two{2, 2};
    bool plain = false;
    if (in(p.x(), X) && in(p.y(), Y) && in(alg_u, U) && in(alg_v, V)) {
      fx = two * R * X + T * Y + U;
      fy = two * S * Y + T * X + V;
      plain = true;
      if (detail::sign_of(fx) != detail::F_UNCERTAIN && detail::sign_of(fy) != detail::F_UNCERTAIN) return true;
    }
    if (!_has_centre || !_offsets_of(p, cp, X, Y)) return plain;
    fx = two * R * X + T * Y;
    fy = two * S * Y + T * X;
    return true;
  }

  // dF/dx and dF/dy at (x, y). About the centre, where both vanish, the constant terms drop out:
  // far from the origin the products are then of the size of the result, not of the coordinates.
  Algebraic _gradient_x(const Algebraic& x, const Algebraic& y) const {
    if (_has_centre) return Algebraic(Integer(2) * this->_r) * (x - _centre_x) + alg_t * (y - _centre_y);
    return Algebraic(Integer(2) * this->_r) * x + alg_t * y + alg_u;
  }
  Algebraic _gradient_y(const Algebraic& x, const Algebraic& y) const {
    if (_has_centre) return Algebraic(Integer(2) * this->_s) * (y - _centre_y) + alg_t * (x - _centre_x);
    return Algebraic(Integer(2) * this->_s) * y + alg_t * x + alg_v;
  }

  // d^n y / dx^n at p on the curve, n in 1..4.
  Derivative _y_derivative_at(const Alg_point_2& p, int n) const { return _derivative_at(p, n, false); }
  // d^n x / dy^n at p on the curve, n in 1..4.
  Derivative _x_derivative_at(const Alg_point_2& p, int n) const { return _derivative_at(p, n, true); }

  int compare_to_right(const Self& cv2, const Alg_point_2& p) const { return _compare_near(cv2, p, nullptr, true); }
  int compare_to_left(const Self& cv2, const Alg_point_2& p) const { return _compare_near(cv2, p, nullptr, false); }
  int compare_to_right(const Self& cv2, const Point_2& p) const { return _compare_near(cv2, p, &p, true); }
  int compare_to_left(const Self& cv2, const Point_2& p) const { return _compare_near(cv2, p, &p, false); }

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

  // The end point of this arc equal to p, or null. Far from the origin the anchors tell most
  // points apart before their coordinates are compared.
  const Point_2* _end_equal_to(const Point_2& p) const {
    for (const Point_2* q : {&this->_source, &this->_target}) {
      const detail::Filtered_sign f = _anchored_order(p, *q, false);
      if (f == detail::F_NEGATIVE || f == detail::F_POSITIVE) continue;
      if (p == *q) return q;
    }
    return nullptr;
  }

  // The point with q's numbers and ids_from's conic ids, and an anchor of either (a fact about
  // the value).
  static Point_2 _with_ids_of(const Point_2& q, const Point_2& ids_from) {
    Point_2 r(static_cast<const Alg_point_2&>(q));
    for (unsigned id : ids_from.generating_conics()) r.set_generating_conic(id);
    if (const detail::Conic_offsets::Anchor* a = q.anchor() ? q.anchor() : ids_from.anchor()) r.set_anchor(*a);
    return r;
  }

  // Gives each new point of the two supporting conics the numbers of an equal point already
  // cached on one of them, and files the points under both conics.
  void _share_known_points(const Self& cv2, Intersection_map& cache, Intersection_point_list& list) const {
    for (Intersection_point_2& ip : list) {
      // Far from the origin the point is told apart from others only at high precision: reach it
      // here, once, and keep the point's offsets from both centres while the point is new.
      const std::pair<double, double> bx = to_interval(ip.first.x()), by = to_interval(ip.first.y());
      if (_has_centre && cv2._has_centre &&
          std::max(std::max(std::fabs(bx.first), std::fabs(bx.second)), std::max(std::fabs(by.first), std::fabs(by.second))) >= 0x1p40) {
        // A point found near the centres carries its anchor there already.
        if (!ip.first.anchor()) {
          sign(ip.first.x() - _centre_x);
          sign(ip.first.y() - _centre_y);
        }
        typename Index::Offsets oa, ob;
        if (_offsets_of(ip.first, &ip.first, oa.x, oa.y) && cv2._offsets_of(ip.first, &ip.first, ob.x, ob.y)) {
          cache.points_on.share(_conic_id, cv2._conic_id, ip.first, &oa, &ob);
          continue;
        }
      }
      cache.points_on.share(_conic_id, cv2._conic_id, ip.first);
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

  // Every common point of the two supporting curves, with its multiplicity and both conic ids.
  void _intersect_supporting_conics(const Self& cv2, Intersection_point_list& list) const {
    Engine::supporting_curves(*this, cv2, list);
  }

  // The order of contact at a common point: 1 crossing tangents, 2 equal tangents, ... up to 4.
  unsigned _intersection_multiplicity(const Self& cv2, const Alg_point_2& p) const {
    return Engine::multiplicity(*this, cv2, p);
  }

  // The x-coordinates of the common points of two curves (integer coefficients, degrees 1 or 2),
  // ascending, appended to xs; the number of them.
  static int _resultant_roots(const Integer& r1, const Integer& s1, const Integer& t1, const Integer& u1,
                              const Integer& v1, const Integer& w1, int deg1, const Integer& r2, const Integer& s2,
                              const Integer& t2, const Integer& u2, const Integer& v2, const Integer& w2, int deg2,
                              std::vector<Algebraic>& xs) {
    return Engine::resultant_roots(r1, s1, t1, u1, v1, w1, deg1, r2, s2, t2, u2, v2, w2, deg2, xs);
  }

  // The same for a curve with algebraic coefficients and the line a x + b y + c = 0.
  static int _resultant_roots_with_line(const Algebraic& r, const Algebraic& s, const Algebraic& t,
                                        const Algebraic& u, const Algebraic& v, const Algebraic& w, int deg,
                                        const Algebraic& a, const Algebraic& b, const Algebraic& c,
                                        std::vector<Algebraic>& xs) {
    return Engine::resultant_roots_with_line(r, s, t, u, v, w, deg, a, b, c, xs);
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
    const Integer det = Integer(4) * this->_r * this->_s - this->_t * this->_t;
    if (!is_zero(det)) {
      const BigRat cx = BigRat(this->_t * this->_v - Integer(2) * this->_s * this->_u, det);
      const BigRat cy = BigRat(this->_t * this->_u - Integer(2) * this->_r * this->_v, det);
      const BigRat r(this->_r), s(this->_s), t(this->_t), u(this->_u), v(this->_v), w(this->_w);
      _centre_x = Algebraic(cx), _centre_y = Algebraic(cy);
      _centre_qx = cx, _centre_qy = cy;
      _value_at_centre = Algebraic((r * cx + t * cy + u) * cx + (s * cy + v) * cy + w);
      _has_centre = true;
      const double far = 0x1p40;
      const std::pair<double, double> ix = to_interval(_centre_x), iy = to_interval(_centre_y);
      _far_centre = ix.first <= -far || ix.second >= far || iy.first <= -far || iy.second >= far;
      // Far from the origin the end points take anchors now where their offsets are known
      // closely, so that they are ordered against intersection points without exact comparisons.
      for (const Point_2* e : {&this->_source, &this->_target}) {
        const std::pair<double, double> bx = to_interval(e->x()), by = to_interval(e->y());
        const double m = std::max(std::max(std::fabs(bx.first), std::fabs(bx.second)),
                                  std::max(std::fabs(by.first), std::fabs(by.second)));
        detail::Interval X, Y;
        if (m >= 0x1p40 && !e->anchor()) _offsets_of(*e, e, X, Y);
      }
    }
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
      const Algebraic gx = _gradient_x(p.x(), p.y()), gy = _gradient_y(p.x(), p.y());
      const Algebraic& Fx = by_y ? gy : gx;
      const Algebraic& Fy = by_y ? gx : gy;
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
  int _compare_near(const Self& cv2, const Alg_point_2& p, const Point_2* cp, bool to_right) const {
    if (has_same_supporting_conic(cv2)) {
      if (is_facing_up() && cv2.is_facing_down()) return 1;
      if (is_facing_down() && cv2.is_facing_up()) return -1;
      return 0;
    }
    // The slopes -F_x / F_y of two curved arcs in double intervals first: crossing arcs, the
    // usual case, are told apart without building the derivatives.
    detail::Interval fx1, fy1, fx2, fy2;
    if (_gradient_intervals(p, cp, fx1, fy1) && cv2._gradient_intervals(p, cp, fx2, fy2)) {
      const detail::Filtered_sign s1 = detail::sign_of(fy1), s2 = detail::sign_of(fy2);
      if ((s1 == detail::F_POSITIVE || s1 == detail::F_NEGATIVE) && (s2 == detail::F_POSITIVE || s2 == detail::F_NEGATIVE)) {
        const detail::Filtered_sign c = detail::sign_of(fx2 * fy1 - fx1 * fy2);
        if (c == detail::F_POSITIVE || c == detail::F_NEGATIVE) {
          const int res = int(c) * int(s1) * int(s2);
          return to_right ? res : -res;
        }
      }
    }
    const Derivative d1 = _y_derivative_at(p, 1), d2 = cv2._y_derivative_at(p, 1);
    const bool v1 = is_zero(d1.den), v2 = is_zero(d2.den);
    if (!v1 && !v2) {
      // y(p.x + h) expands in h; to the left h < 0 flips the odd orders.
      for (int n = 1; n <= 4; ++n) {
        const int res = n == 1 ? detail::compare_derivatives(d1, d2)
                               : detail::compare_derivatives(_y_derivative_at(p, n), cv2._y_derivative_at(p, n));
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

  friend struct detail::Conic_intersection<Self>;

  unsigned _conic_id;
  // The centre of an ellipse or hyperbola arc and the conic's value there, once _set finds them.
  bool _has_centre = false;
  bool _far_centre = false;  // past 2^40 from the origin
  Algebraic _centre_x, _centre_y, _value_at_centre;
  BigRat _centre_qx, _centre_qy;
};

}  // namespace Ruvex

#endif
