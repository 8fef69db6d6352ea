// Conic_tab_traits: what a conic-arc tab needs: exact numbers from clicks, sampled drawing and filling, conic input.
#ifndef RUVEX_DEMO_CONIC_TAB_TRAITS_H
#define RUVEX_DEMO_CONIC_TAB_TRAITS_H

#include "Curve_readers.h"
#include "Tab_traits.h"

#include <ruvex/conic/Arr_conic_traits_2.h>

#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ruvex {

namespace demo_detail {

// The y of an x-monotone arc at x, in doubles, on the arc's branch of its conic.
class Arc_evaluator {
public:
  template <class Arc>
  explicit Arc_evaluator(const Arc& c)
      : r(to_double(Expr(c.r()))), s(to_double(Expr(c.s()))), t(to_double(Expr(c.t()))),
        u(to_double(Expr(c.u()))), v(to_double(Expr(c.v()))), w(to_double(Expr(c.w()))),
        s_zero(c.s() == BigInt(0)), plus((c.info() & Arc::PLUS_SQRT_DISC_ROOT) != 0) {}
  double y_at(double x) const {
    const double beta = t * x + v, gamma = w + x * (u + r * x);
    if (s_zero) return -gamma / beta;
    double disc = beta * beta - 4 * s * gamma;
    if (disc < 0) disc = 0;  // rounding near a vertical tangency
    return plus ? (std::sqrt(disc) - beta) / (2 * s) : -(beta + std::sqrt(disc)) / (2 * s);
  }

private:
  double r, s, t, u, v, w;
  bool s_zero, plus;
};

// What drawing needs of an arc, in doubles, computed once per arc: its end points, box and conic.
struct Arc_approximation {
  double xl, yl, xr, yr;
  Bbox_2 box;
  bool directed_right;
  Arc_evaluator f;
  template <class Arc>
  explicit Arc_approximation(const Arc& c)
      : xl(to_double(c.left().x())), yl(to_double(c.left().y())), xr(to_double(c.right().x())),
        yr(to_double(c.right().y())), box(c.bbox()), directed_right(c.is_directed_right()), f(c) {}
};

// The chain of a curved x-monotone arc from its left to its right end: the end points, and the arc's point
// at every `step`-th pixel column that the widget shows (one column beyond each side). Columns outside the
// window are not sampled, so the work is bounded by the window's width at any zoom.
inline void visible_chain(const Qt_widget& w, const Arc_approximation& a, int step, Double_chain& out) {
  const double xl = a.xl, yl = a.yl, xr = a.xr, yr = a.yr;
  out.emplace_back(xl, yl);
  const Arc_evaluator& f = a.f;
  const double scale = w.x_scale(), x0 = w.x_min();
  // Columns relative to the window's left edge, as doubles: at a deep zoom they exceed any int.
  const double cl = (xl - x0) * scale, cr = (xr - x0) * scale;
  const double first = std::max(std::floor(cl) + 1, -1.0), last = std::min(std::ceil(cr) - 1, w.width() + 1.0);
  for (double col = first; col <= last; col += step) {
    const double x = x0 + col / scale;
    if (x <= xl || x >= xr) continue;
    out.emplace_back(x, f.y_at(x));
  }
  out.emplace_back(xr, yr);
}

}  // namespace demo_detail

class Conic_tab_traits {
public:
  typedef Demo_conic_traits Traits;
  typedef Traits::Curve_2 Curve_2;
  typedef Traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef Traits::Point_2 Point_2;
  typedef Traits::Rat_kernel Rat_kernel;
  typedef Rat_kernel::Point_2 Rat_point_2;
  typedef demo_detail::Arrangement_of<Traits>::type Arrangement;
  typedef demo_detail::Float_point Float_point;

  int factor = 1;
  int fill_step = 5;  // pixel columns between the samples of a filled curved arc
  Traits traits;
  Float_point band_end{0.0f, 0.0f};
  Float_point p1{0.0f, 0.0f}, p2{0.0f, 0.0f}, p3{0.0f, 0.0f}, p4{0.0f, 0.0f}, p5{0.0f, 0.0f};
  int dot_pending = 0;
  int clicks = 0;

  // Exact numbers are slow to approximate: each arc and vertex is approximated once, until the arrangement
  // changes (the tab forgets them on every change that could free or rewrite a record).
  const demo_detail::Arc_approximation& approximate(const Base_x_monotone_curve_2& c) const {
    auto it = arc_cache.find(&c);
    if (it == arc_cache.end()) it = arc_cache.emplace(&c, demo_detail::Arc_approximation(c)).first;
    return it->second;
  }
  std::pair<double, double> approximate(const void* key, const Point_2& p) const {
    auto it = point_cache.find(key);
    if (it == point_cache.end()) it = point_cache.emplace(key, std::make_pair(to_double(p.x()), to_double(p.y()))).first;
    return it->second;
  }
  void forget_approximations() {
    arc_cache.clear();
    point_cache.clear();
  }

  static Point_2 exact_point(float x, float y) {
    return Point_2(Expr(static_cast<double>(x)), Expr(static_cast<double>(y)));
  }
  static Point_2 with_y(const Point_2& p, double y) { return Point_2(p.x(), Expr(y)); }
  // Conic input lies on a grid of thousandths: n / 1000 with n = trunc(v * 1000 + 0.5).
  static BigRat thousandths(double v) { return BigRat(std::trunc(v * 1000.0 + 0.5)) / BigRat(1000); }
  static Rat_point_2 rat_point(const Float_point& p) { return Rat_point_2(thousandths(p.x()), thousandths(p.y())); }
  static Float_point to_float(const Point_2& p) { return Float_point(float(to_double(p.x())), float(to_double(p.y()))); }

  void draw_curve(Qt_widget& w, const Base_x_monotone_curve_2& c) const {
    if (c.orientation() == 0) {
      w.draw_segment(to_double(c.source().x()), to_double(c.source().y()), to_double(c.target().x()),
                     to_double(c.target().y()));
      return;
    }
    const demo_detail::Arc_approximation& a = approximate(c);
    if (w.x_min() > a.xr || w.x_max() < a.xl || w.pixel_x(a.xl) == w.pixel_x(a.xr)) return;
    if (w.y_min() > a.box.ymax() || w.y_max() < a.box.ymin()) return;
    demo_detail::Double_chain chain;
    demo_detail::visible_chain(w, a, 1, chain);
    w.draw_polyline(chain);
  }

  // Arcs are sampled afresh for every window.
  static constexpr bool has_straight_pieces = false;
  template <class F>
  static void straight_pieces(const Base_x_monotone_curve_2&, F) {}

  // Squared distance to the arc's chain through its visible pixel columns.
  float distance(const Float_point& p, const Base_x_monotone_curve_2& c, const Qt_widget* w = nullptr) const {
    if (c.orientation() == 0) {
      const Float_point s = to_float(c.source()), t = to_float(c.target());
      return demo_detail::segment_distance(p, s.x(), s.y(), t.x(), t.y());
    }
    if (!w) return 1e8f;
    const demo_detail::Arc_approximation& a = approximate(c);
    if (w->pixel_x(a.xl) == w->pixel_x(a.xr)) return 1e8f;
    demo_detail::Double_chain chain;
    demo_detail::visible_chain(*w, a, 1, chain);
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < chain.size(); ++i)
      best = std::min(best, demo_detail::segment_distance(p, float(chain[i - 1].first), float(chain[i - 1].second),
                                                          float(chain[i].first), float(chain[i].second)));
    return best;
  }

  template <class Halfedge>
  void face_polygon(Qt_widget& w, Halfedge* first, demo_detail::Double_chain& poly) const {
    Halfedge* h = first;
    do {
      if (h->twin()->face() != h->face()) append_halfedge(w, h, poly);
      h = h->next();
    } while (h != first);
  }

  static bool unbounded_uses_face_colour() { return false; }

  // The segment between the two points in thousandths, as its one x-monotone arc.
  bool curve_through_points(const Point_2& p, const Point_2& q, Base_x_monotone_curve_2& cv) const {
    const Rat_point_2 a(thousandths(to_double(p.x())), thousandths(to_double(p.y())));
    const Rat_point_2 b(thousandths(to_double(q.x())), thousandths(to_double(q.y())));
    if (a == b) return false;
    Object o;
    traits.make_x_monotone(Curve_2(Rat_kernel::Segment_2(a, b)), o);
    return assign(cv, o);
  }

  template <class Arr>
  bool nearest_snap_point(Arr& arr, float x, float y, Float_point& q, float& d) const {
    bool found = false;
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      const Float_point f(float(to_double(v->point().x()) / factor), float(to_double(v->point().y()) / factor));
      const float dd = std::sqrt((f.x() - x) * (f.x() - x) + (f.y() - y) * (f.y() - y));
      if (!found || dd < d) {
        found = true;
        d = dd;
        q = f;
      }
    }
    return found;
  }

  // ---- curve input ----
  void first_point_given(const Float_point& p, Mode) {
    p1 = p2 = p3 = p4 = p5 = p;
    clicks = 1;
    dot_pending = 1;
  }

  template <class Tab>
  void next_point(Tab& tab, const Float_point& p) {
    const Rat_point_2 P1 = rat_point(p1), P = rat_point(p);
    if (P1 == P) {  // the input stays open for a point farther away
      emit tab.error_reported("Cannot insert: points closer than the 0.001 input grid");
      return;
    }
    const BigRat X1 = P1.x(), Y1 = P1.y(), X2 = P.x(), Y2 = P.y();
    Curve_2 arc;
    switch (tab.conic_type) {
      case CONIC_CIRCLE:
        arc = Curve_2(Rat_kernel::Circle_2(P1, (X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1), COUNTERCLOCKWISE));
        break;
      case CONIC_SEGMENT: arc = Curve_2(Rat_kernel::Segment_2(P, P1)); break;
      case CONIC_ELLIPSE: {
        if (X1 == X2 || Y1 == Y2) {
          QMessageBox::information(&tab, "Insert Ellipse", "Invalid Ellipse");
          tab.first_point_given = false;
          return;
        }
        const BigRat two(2);
        const BigRat a = abs(X2 - X1) / two, b = abs(Y2 - Y1) / two;
        const BigRat x0 = (X1 + X2) / two, y0 = (Y1 + Y2) / two;
        arc = ellipse(a * a, b * b, x0, y0);
        break;
      }
      case CONIC_THREE_POINTS_ARC: {
        tab.set_pen_width(3);
        if (clicks == 1) {
          p2 = p;
          clicks = 2;
          tab.draw_point(p.x(), p.y());
          return;
        }
        const Rat_point_2 P2 = rat_point(p2);
        if (Rat_kernel::orientation(P1, P, P2) == COLLINEAR) {
          QMessageBox::information(&tab, "Insert Conic", "Invalid Conic");
          tab.first_point_given = false;
          tab.draw_point(p1.x(), p1.y());
          tab.draw_point(p2.x(), p2.y());
          return;
        }
        arc = Curve_2(P1, P2, P);
        break;
      }
      case CONIC_FIVE_POINTS_ARC: {
        tab.set_pen_width(3);
        if (clicks < 4) {
          (clicks == 1 ? p2 : clicks == 2 ? p3 : p4) = p;
          ++clicks;
          tab.draw_point(p.x(), p.y());
          return;
        }
        tab.draw_point(p.x(), p.y());
        arc = Curve_2(P1, rat_point(p2), rat_point(p3), rat_point(p4), P);
        if (!arc.is_valid()) {
          QMessageBox::information(&tab, "Insert Conic", "Invalid Conic");
          tab.first_point_given = false;
          for (const Float_point& q : {p1, p2, p3, p4, p}) tab.draw_point(q.x(), q.y());
          return;
        }
        break;
      }
    }
    if (!arc.is_valid()) {  // nothing to insert; the input closes as after a refusal
      tab.first_point_given = false;
      return;
    }
    insert_curve(*tab.arrangement, arc);
    tab.bounding_box = tab.bounding_box + arc.bbox();
    tab.first_point_given = false;
    tab.emit_object(make_object(demo_detail::Float_segment(p1, p)));
  }

  template <class Tab>
  void last_point(Tab&, const Float_point&) {}
  void cancel_input() {
    clicks = 0;
    dot_pending = 0;
  }

  template <class Tab>
  void rubber_band(Tab& w, const Float_point& p) {
    band_end = p;
    draw_band(w);
  }
  template <class Tab>
  void erase_rubber_band(Tab& w) {
    draw_band(w);
  }

  // The full conic r = b2, s = a2 of the axis-parallel ellipse with centre (x0, y0).
  mutable std::unordered_map<const void*, demo_detail::Arc_approximation> arc_cache;
  mutable std::unordered_map<const void*, std::pair<double, double>> point_cache;

  static Curve_2 ellipse(const BigRat& a2, const BigRat& b2, const BigRat& x0, const BigRat& y0) {
    return conic_ellipse(a2, b2, x0, y0);
  }

private:
  template <class Tab>
  void draw_band(Tab& w) {
    const Float_point& e = band_end;
    if (w.mode == MODE_SPLIT) {
      w.draw_segment(p1.x(), p1.y(), e.x(), e.y());
      return;
    }
    switch (w.conic_type) {
      case CONIC_CIRCLE: {
        const float dx = e.x() - p1.x(), dy = e.y() - p1.y();
        w.draw_circle(p1.x(), p1.y(), dx * dx + dy * dy);
        break;
      }
      case CONIC_SEGMENT: w.draw_segment(p1.x(), p1.y(), e.x(), e.y()); break;
      case CONIC_ELLIPSE:
        w.draw_segment(p1.x(), p1.y(), e.x(), p1.y());
        w.draw_segment(e.x(), p1.y(), e.x(), e.y());
        w.draw_segment(e.x(), e.y(), p1.x(), e.y());
        w.draw_segment(p1.x(), e.y(), p1.x(), p1.y());
        break;
      default:
        if (dot_pending == 1) {
          w.set_pen_width(3);
          w.draw_point(p1.x(), p1.y());
          dot_pending = 0;
        }
        break;
    }
  }

  // One boundary halfedge of a filled face: its source, its visible samples every fill_step columns, its target.
  template <class Halfedge>
  void append_halfedge(Qt_widget& w, Halfedge* h, demo_detail::Double_chain& poly) const {
    const Base_x_monotone_curve_2& c = h->curve();
    const std::pair<double, double> s = approximate(&*h->source(), h->source()->point());
    poly.emplace_back(s.first / factor, s.second / factor);
    if (c.orientation() == 0) return;  // the next halfedge appends the target as its source
    demo_detail::Double_chain inner;
    demo_detail::visible_chain(w, approximate(c), fill_step, inner);
    if (inner.size() <= 2) return;
    const bool left_to_right = h->direction();
    if (left_to_right) {
      for (std::size_t i = 1; i + 1 < inner.size(); ++i) poly.emplace_back(inner[i].first / factor, inner[i].second / factor);
    } else {
      for (std::size_t i = inner.size() - 2; i >= 1; --i) poly.emplace_back(inner[i].first / factor, inner[i].second / factor);
    }
  }
};

}  // namespace Ruvex

#endif
