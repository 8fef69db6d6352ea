// The common points of two conic curves (resultants over integer polynomials), and the index that gives a point met twice one set of numbers.
#ifndef RUVEX_CONIC_DETAIL_CONIC_INTERSECTION_H
#define RUVEX_CONIC_DETAIL_CONIC_INTERSECTION_H

#include <list>
#include <map>
#include <utility>
#include <vector>

#include <ruvex/conic/Conic_arc_2.h>
#include <ruvex/kernel/detail/Interval.h>
#include <ruvex/numbers/Polynomial.h>

namespace Ruvex {
namespace detail {

// A derivative value num / den with den >= 0 (den = 0: the tangent is parallel to the other axis).
struct Conic_derivative {
  Expr num, den;
};
inline int compare_derivatives(const Conic_derivative& d1, const Conic_derivative& d2) {
  return static_cast<int>(compare(d1.num * d2.den, d2.num * d1.den));
}

typedef Polynomial<BigInt> Int_polynomial;

// Whether the linear integer polynomial p vanishes at the root: only a rational root can be
// the root of a non-zero linear polynomial, so no algebraic zero test is needed.
inline bool vanishes_at(const Int_polynomial& p, const Real_root& root) {
  if (is_zero(p.coeff(1))) return is_zero(p.coeff(0));
  if (root.degree != 1) return false;
  return root.x.rational() == BigRat(-p.coeff(0), p.coeff(1));
}

// The resultant with respect to y of s_i y^2 + B_i(x) y + C_i(x), B_i = t_i x + v_i and
// C_i = r_i x^2 + u_i x + w_i: of degree 4 at most.
inline Int_polynomial conic_resultant(const BigInt& r1, const BigInt& s1, const BigInt& t1, const BigInt& u1,
                                      const BigInt& v1, const BigInt& w1, const BigInt& r2, const BigInt& s2,
                                      const BigInt& t2, const BigInt& u2, const BigInt& v2, const BigInt& w2) {
  typedef Int_polynomial P;
  const P B1({v1, t1}), B2({v2, t2}), C1({w1, u1, r1}), C2({w2, u2, r2});
  if (is_zero(s1) && is_zero(s2)) return B1 * C2 - B2 * C1;
  const P a = s1 * C2 - s2 * C1, b = s1 * B2 - s2 * B1, c = B1 * C2 - B2 * C1;
  return a * a - b * c;
}

// The intersection of the supporting curves of two x-monotone conic arcs: lines (degree-1 curves,
// special segments, straight arcs of line pairs) and curved conics.
template <class Arc>
struct Conic_intersection {
  typedef typename Arc::Point_2 Point_2;
  typedef typename Arc::Alg_point_2 Alg_point_2;
  typedef typename Arc::Integer Integer;
  typedef typename Arc::Algebraic Algebraic;
  typedef typename Arc::Nt_traits Nt_traits;
  typedef std::vector<std::pair<Point_2, unsigned>> Points;

  // Every common point of the two supporting curves, with its multiplicity, in ascending x and
  // then y. Each point is built on the curves by construction: x from the resultant (or the
  // line), y from x exactly (the line, or the linear factor in y that the first subresultant
  // gives over x), so that no candidate has to be proved. Each point carries both conic ids.
  template <class List>
  static void supporting_curves(const Arc& cv1, const Arc& cv2, List& list) {
    const bool line1 = is_line_like(cv1), line2 = is_line_like(cv2);
    Points pts;
    if (line1 && line2) {
      Algebraic a1, b1, c1, a2, b2, c2;
      line_of(cv1, a1, b1, c1);
      line_of(cv2, a2, b2, c2);
      const Algebraic d = a1 * b2 - b1 * a2;
      if (!is_zero(d)) pts.emplace_back(Point_2((b1 * c2 - c1 * b2) / d, (c1 * a2 - a1 * c2) / d), 1u);
    } else if (line1 || line2) {
      Algebraic a, b, c;
      line_of(line1 ? cv1 : cv2, a, b, c);
      points_on_line(line1 ? cv2 : cv1, a, b, c, pts);
    } else {
      points_on_both_conics(cv1, cv2, pts);
    }
    for (std::pair<Point_2, unsigned>& ip : pts) {
      ip.first.set_generating_conic(cv1.conic_id());
      ip.first.set_generating_conic(cv2.conic_id());
      list.push_back(typename List::value_type(ip.first, ip.second));
    }
  }

  // The order of contact at a common point: 1 crossing tangents, 2 equal tangents, ... up to 4.
  static unsigned multiplicity(const Arc& cv1, const Arc& cv2, const Alg_point_2& p) {
    const Conic_derivative d1 = cv1._y_derivative_at(p, 1), d2 = cv2._y_derivative_at(p, 1);
    if (compare_derivatives(d1, d2) != 0) return 1;
    const bool vertical = is_zero(d1.den);
    if (vertical != is_zero(d2.den)) return 1;
    for (int n = 2; n <= 3; ++n) {
      const Conic_derivative e1 = vertical ? cv1._x_derivative_at(p, n) : cv1._y_derivative_at(p, n);
      const Conic_derivative e2 = vertical ? cv2._x_derivative_at(p, n) : cv2._y_derivative_at(p, n);
      if (compare_derivatives(e1, e2) != 0) return static_cast<unsigned>(n);
    }
    // Equal up to the third derivative: contact of order 4, which two distinct conics can reach
    // (an even order, so the curves touch without crossing).
    return 4;
  }

  // The x-coordinates of the common points of two curves given by integer coefficients and
  // degrees (1 or 2), ascending, appended to xs; returns their number.
  static int resultant_roots(const Integer& r1, const Integer& s1, const Integer& t1, const Integer& u1,
                             const Integer& v1, const Integer& w1, int deg1, const Integer& r2, const Integer& s2,
                             const Integer& t2, const Integer& u2, const Integer& v2, const Integer& w2, int deg2,
                             std::vector<Algebraic>& xs) {
    if (deg1 == 2 && deg2 == 1) return resultant_roots(r2, s2, t2, u2, v2, w2, deg2, r1, s1, t1, u1, v1, w1, deg1, xs);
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
    const Int_polynomial R = conic_resultant(r1, s1, t1, u1, v1, w1, r2, s2, t2, u2, v2, w2);
    const Integer c[5] = {R.coeff(0), R.coeff(1), R.coeff(2), R.coeff(3), R.coeff(4)};
    Algebraic* e = nt.compute_polynomial_roots(nt.construct_polynomial(c, 4), buf);
    xs.insert(xs.end(), buf, e);
    return static_cast<int>(xs.size() - before);
  }

  // The x-coordinates of the common points of a curve with algebraic coefficients and the line
  // a x + b y + c = 0, ascending, appended to xs; returns their number.
  static int resultant_roots_with_line(const Algebraic& r, const Algebraic& s, const Algebraic& t, const Algebraic& u,
                                       const Algebraic& v, const Algebraic& w, int deg, const Algebraic& a,
                                       const Algebraic& b, const Algebraic& c, std::vector<Algebraic>& xs) {
    const std::size_t before = xs.size();
    if (deg == 1) {
      const Algebraic d = a * v - b * u;
      if (!is_zero(d)) xs.push_back((b * w - c * v) / d);
    } else if (!is_zero(b)) {
      Algebraic A2, A1, A0;
      along_line(a, b, c, r, s, t, u, v, w, A2, A1, A0);
      Algebraic buf[2];
      Algebraic* e = Nt_traits().solve_quadratic_equation(A2, A1, A0, buf);
      xs.insert(xs.end(), buf, e);
    } else {
      xs.push_back(-c / a);
    }
    return static_cast<int>(xs.size() - before);
  }

private:
  // A line arc: a degree-1 curve, a special segment, or a straight arc of a line pair (which runs
  // along the line through its end points, kept in its extra data).
  static bool is_line_like(const Arc& cv) {
    return (cv.info() & (Arc::IS_SPECIAL_SEGMENT | Arc::DEGREE_1)) != 0 ||
           (cv.orientation() == 0 && cv.extra_data() != nullptr);
  }
  static void line_of(const Arc& cv, Algebraic& a, Algebraic& b, Algebraic& c) {
    if ((cv.info() & Arc::DEGREE_1) && !(cv.info() & Arc::IS_SPECIAL_SEGMENT)) {
      a = cv.alg_u, b = cv.alg_v, c = cv.alg_w;
      return;
    }
    const Conic_arc_extra_data& l = *cv.extra_data();
    a = l.a, b = l.b, c = l.c;
  }

  // The points of the (curved) conic of cv on the line a x + b y + c = 0, with multiplicity 2
  // where the line touches.
  static void points_on_line(const Arc& cv, const Algebraic& a, const Algebraic& b, const Algebraic& c, Points& pts) {
    const Nt_traits nt;
    Algebraic buf[2];
    if (a.is_rational() && b.is_rational() && c.is_rational()) {
      // A rational line, scaled to integers: the quadratics have integer coefficients, so only
      // the roots themselves are algebraic.
      const BigRat qa = a.rational(), qb = b.rational(), qc = c.rational();
      BigInt L = qa.denominator();
      for (const BigRat* q : {&qb, &qc}) L = L / gcd(L, q->denominator()) * q->denominator();
      points_on_integer_line(cv, qa.numerator() * (L / qa.denominator()), qb.numerator() * (L / qb.denominator()),
                             qc.numerator() * (L / qc.denominator()), pts);
      return;
    }
    if (!is_zero(b)) {
      Algebraic A2, A1, A0;
      along_line(a, b, c, cv.alg_r, cv.alg_s, cv.alg_t, cv.alg_u, cv.alg_v, cv.alg_w, A2, A1, A0);
      const int n = static_cast<int>(nt.solve_quadratic_equation(A2, A1, A0, buf) - buf);
      const unsigned m = (n == 1 && !is_zero(A2)) ? 2u : 1u;
      for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(buf[i], -(a * buf[i] + c) / b), m);
      return;
    }
    const Algebraic x = -c / a;
    const int n = static_cast<int>(
        nt.solve_quadratic_equation(cv.alg_s, cv.alg_t * x + cv.alg_v, (cv.alg_r * x + cv.alg_u) * x + cv.alg_w, buf) -
        buf);
    const unsigned m = (n == 1 && !is_zero(cv.s())) ? 2u : 1u;
    for (int i = 0; i < n; ++i) pts.emplace_back(Point_2(x, buf[i]), m);
  }

  // The conic's equation on the line a x + b y + c = 0 (b not 0), y = -(a x + c) / b, times b^2:
  // A2 x^2 + A1 x + A0.
  template <class NT>
  static void along_line(const NT& a, const NT& b, const NT& c, const NT& r, const NT& s, const NT& t, const NT& u,
                         const NT& v, const NT& w, NT& A2, NT& A1, NT& A0) {
    A2 = b * b * r - a * b * t + a * a * s;
    A1 = b * b * u - a * b * v - b * c * t + NT(2) * a * c * s;
    A0 = b * b * w - b * c * v + c * c * s;
  }

  // The same for a line a x + b y + c = 0 with integer coefficients. Far from the origin the
  // points are found in coordinates moved by integers T near the conic's centre, where the numbers
  // are of the size they have at the origin: each point is T plus a small number, and keeps T as
  // its anchor, from which its offsets from nearby centres follow in doubles.
  static void points_on_integer_line(const Arc& cv, const Integer& a, const Integer& b, const Integer& c, Points& pts) {
    const Integer &r = cv.r(), &s = cv.s(), &t = cv.t(), &u = cv.u(), &v = cv.v(), &w = cv.w();
    mpz_class tx, ty;
    if (!near_centre(cv, tx, ty)) {
      points_on_integer_line(r, s, t, u, v, w, a, b, c, pts);
      return;
    }
    // F(x + tx, y + ty) and the line through the same points.
    const mpz_class &R = r.mpz(), &S = s.mpz(), &T = t.mpz();
    const mpz_class fx = R * tx + T * ty + u.mpz(), fy = S * ty + v.mpz();
    const Integer u2(mpz_class(fx + R * tx)), v2(mpz_class(fy + S * ty + T * tx));
    const Integer w2(mpz_class(fx * tx + fy * ty + w.mpz()));
    const Integer c2(mpz_class(c.mpz() + a.mpz() * tx + b.mpz() * ty));
    Points moved;
    points_on_integer_line(r, s, t, u2, v2, w2, a, b, c2, moved);
    const Algebraic ex{Integer(tx)}, ey{Integer(ty)};
    Conic_offsets::Anchor an;
    an.ax = tx, an.ay = ty;
    for (const std::pair<Point_2, unsigned>& m : moved) {
      const Point_2 p(ex + m.first.x(), ey + m.first.y());
      const std::pair<double, double> bx = to_interval(m.first.x()), by = to_interval(m.first.y());
      an.rx_lo = bx.first, an.rx_hi = bx.second, an.ry_lo = by.first, an.ry_hi = by.second;
      p.set_anchor(an);
      pts.emplace_back(p, m.second);
    }
  }

  // Integers (tx, ty) next to the centre of cv's conic where it lies past about 2^40 from the
  // origin; false where there is no centre or it is nearer.
  static bool near_centre(const Arc& cv, mpz_class& tx, mpz_class& ty) {
    if (!cv._has_centre) return false;
    auto far = [](const BigRat& q) {
      return mpz_sizeinbase(mpq_numref(q.get_mp()), 2) > mpz_sizeinbase(mpq_denref(q.get_mp()), 2) + 40;
    };
    if (!far(cv._centre_qx) && !far(cv._centre_qy)) return false;
    mpz_fdiv_q(tx.get_mpz_t(), mpq_numref(cv._centre_qx.get_mp()), mpq_denref(cv._centre_qx.get_mp()));
    mpz_fdiv_q(ty.get_mpz_t(), mpq_numref(cv._centre_qy.get_mp()), mpq_denref(cv._centre_qy.get_mp()));
    return true;
  }

  static void points_on_integer_line(const Integer& r, const Integer& s, const Integer& t, const Integer& u,
                                     const Integer& v, const Integer& w, const Integer& a, const Integer& b,
                                     const Integer& c, Points& pts) {
    const Nt_traits nt;
    Algebraic buf[2];
    if (!is_zero(b)) {
      Integer A2, A1, A0;
      along_line(a, b, c, r, s, t, u, v, w, A2, A1, A0);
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
  static void points_on_both_conics(const Arc& cv1, const Arc& cv2, Points& pts) {
    typedef Int_polynomial P;
    const Integer &r1 = cv1.r(), &s1 = cv1.s(), &t1 = cv1.t(), &u1 = cv1.u(), &v1 = cv1.v(), &w1 = cv1.w();
    const Integer &r2 = cv2.r(), &s2 = cv2.s(), &t2 = cv2.t(), &u2 = cv2.u(), &v2 = cv2.v(), &w2 = cv2.w();
    // Equal quadratic parts up to a factor (two circles, or two translates of one ellipse): the
    // common points lie on the line k2 F1 - k1 F2 = 0, the radical line of two circles.
    const Integer& k1 = !is_zero(r1) ? r1 : (!is_zero(s1) ? s1 : t1);
    const Integer& k2 = !is_zero(r1) ? r2 : (!is_zero(s1) ? s2 : t2);
    if (r1 * k2 == r2 * k1 && s1 * k2 == s2 * k1 && t1 * k2 == t2 * k1) {
      const Integer lu = k2 * u1 - k1 * u2, lv = k2 * v1 - k1 * v2, lw = k2 * w1 - k1 * w2;
      if (!is_zero(lu) || !is_zero(lv)) points_on_integer_line(cv1, lu, lv, lw, pts);
      return;
    }
    const std::vector<Real_root> roots =
        real_roots_with_multiplicities(conic_resultant(r1, s1, t1, u1, v1, w1, r2, s2, t2, u2, v2, w2));
    const bool linear_in_y = is_zero(s1) && is_zero(s2);
    const P S1({s1 * v2 - s2 * v1, s1 * t2 - s2 * t1});
    const P S0({s1 * w2 - s2 * w1, s1 * u2 - s2 * u1, s1 * r2 - s2 * r1});
    const P B1({v1, t1}), C1({w1, u1, r1}), B2({v2, t2}), C2({w2, u2, r2});
    for (const Real_root& root : roots) {
      const Algebraic& x = root.x;
      const unsigned mult = static_cast<unsigned>(root.multiplicity);
      if (linear_in_y) {
        // Both curves are B(x) y + C(x) = 0; where B vanishes the curve has no point.
        if (!vanishes_at(B1, root))
          pts.emplace_back(Point_2(x, -evaluate_at(C1, x) / evaluate_at(B1, x)), mult);
        else if (!vanishes_at(B2, root))
          pts.emplace_back(Point_2(x, -evaluate_at(C2, x) / evaluate_at(B2, x)), mult);
        continue;
      }
      if (!vanishes_at(S1, root)) {
        pts.emplace_back(Point_2(x, -evaluate_at(S0, x) / evaluate_at(S1, x)), mult);
        continue;
      }
      const Arc& k = is_zero(s1) ? cv2 : cv1;
      Algebraic ys[2];
      const int n = static_cast<int>(
          Nt_traits().solve_quadratic_equation(k.alg_s, k.alg_t * x + k.alg_v, (k.alg_r * x + k.alg_u) * x + k.alg_w,
                                               ys) -
          ys);
      for (int i = 0; i < n; ++i) {
        Point_2 p(x, ys[i]);
        // Two points over x0 share its multiplicity; only 1 + 1 needs no look at the curves.
        const unsigned m = n == 1 ? mult : (mult == 2 ? 1u : multiplicity(cv1, cv2, p));
        pts.emplace_back(p, m);
      }
    }
  }
};

// The intersection points found so far on each conic, in exact lexicographic order: a point met
// again from another pair of conics takes the numbers that it already has, so that the
// arrangement compares the two by identity. The order's comparisons are filtered (distinct
// coordinates are told apart by their enclosing balls at whatever precision their magnitude
// needs), so a point costs O(log n) of them on a conic with n points, near the origin or
// far from it; only a point equal to a known one is compared exactly, once.
template <class Point, class Alg_point>
class Conic_point_index {
public:
  // Double intervals of a point's offsets from the centre of the conic it is filed under.
  struct Offsets {
    Interval x, y;
  };
  // Gives p the numbers of an equal point known on conic a or conic b (a first), and files p
  // under both; oa and ob are p's offsets from the two centres where known (else null).
  void share(unsigned a, unsigned b, Point& p, const Offsets* oa = nullptr, const Offsets* ob = nullptr) {
    Points* on[2] = {&by_conic[a], &by_conic[b]};
    const Offsets* of[2] = {oa, ob};
    std::size_t at[2];
    bool there[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
      there[k] = find(*on[k], p, of[k], at[k]);
      if (there[k] && !(*on[k])[at[k]].p.identical(p)) p = with_ids_of((*on[k])[at[k]].p, p);
    }
    for (int k = 0; k < 2; ++k)
      if (!there[k]) {
        Entry e{static_cast<const Alg_point&>(p), of[k] != nullptr, of[k] ? *of[k] : Offsets{}};
        on[k]->insert(on[k]->begin() + at[k], std::move(e));
      }
  }

private:
  // Ascending; the handles share their records, so moving them costs no arithmetic. Far from
  // the origin the entries keep their offsets from the conic's centre, which order them in
  // doubles where the coordinates' own intervals cannot.
  struct Entry {
    Alg_point p;
    bool has_offsets;
    Offsets o;
  };
  typedef std::vector<Entry> Points;

  // The order of e against p from the offsets, where they decide it.
  static Filtered_sign order_by_offsets(const Entry& e, const Offsets* o) {
    if (!o || !e.has_offsets) return F_UNCERTAIN;
    const Filtered_sign cx = compare_of(e.o.x, o->x);
    if (cx != F_ZERO) return cx;
    const Filtered_sign cy = compare_of(e.o.y, o->y);
    return cy == F_ZERO ? F_UNCERTAIN : cy;  // equal points are compared exactly, once
  }

  static Comparison_result compare_xy(const Alg_point& p, const Alg_point& q) {
    if (p.identical(q)) return EQUAL;
    const Comparison_result r = compare(p.x(), q.x());
    return r != EQUAL ? r : compare(p.y(), q.y());
  }
  // Whether ps holds a point equal to p; at is its place, or the place where p belongs. One
  // three-way comparison per step, so an equal point is compared exactly once.
  static bool find(const Points& ps, const Alg_point& p, const Offsets* o, std::size_t& at) {
    std::size_t lo = 0, hi = ps.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Filtered_sign f = order_by_offsets(ps[mid], o);
      const Comparison_result c = f != F_UNCERTAIN ? static_cast<Comparison_result>(f) : compare_xy(ps[mid].p, p);
      switch (c) {
        case SMALLER: lo = mid + 1; break;
        case LARGER: hi = mid; break;
        default: at = mid; return true;
      }
    }
    at = lo;
    return false;
  }

  // The point with q's numbers, and ids_from's conic ids and anchor (a fact about the value).
  static Point with_ids_of(const Alg_point& q, const Point& ids_from) {
    Point r(q);
    for (unsigned id : ids_from.generating_conics()) r.set_generating_conic(id);
    if (const Conic_offsets::Anchor* a = ids_from.anchor()) r.set_anchor(*a);
    return r;
  }

  std::map<unsigned, Points> by_conic;
};

}  // namespace detail
}  // namespace Ruvex

#endif
