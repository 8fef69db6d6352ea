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
#include <vector>

namespace Ruvex {

namespace demo_detail {

// Sampling writes straight to the drawing, so an arc as wide as a deep zoom makes it costs no memory.
template <class F>
struct Sample_sink {
  F* f;
  Sample_sink& operator*() { return *this; }
  Sample_sink& operator++() { return *this; }
  Sample_sink& operator++(int) { return *this; }
  Sample_sink& operator=(const std::pair<double, double>& p) {
    (*f)(p.first, p.second);
    return *this;
  }
};
template <class F>
Sample_sink<F> sample_sink(F& f) {
  return Sample_sink<F>{&f};
}

// The most samples taken along one arc: a bound on the work at extreme zoom.
constexpr long max_arc_samples = 1L << 20;

inline unsigned sample_count(long columns) {
  return static_cast<unsigned>(std::min(std::max(columns, 0L), max_arc_samples));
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
      const Float_point s = to_float(c.source()), t = to_float(c.target());
      w.draw_segment(s.x(), s.y(), t.x(), t.y());
      return;
    }
    const double xl = to_double(c.left().x()), xr = to_double(c.right().x());
    const int cl = w.pixel_x(xl), cr = w.pixel_x(xr);
    if (w.x_min() > xr || w.x_max() < xl || cl == cr) return;
    const Bbox_2 b = c.bbox();
    if (w.y_min() > b.ymax() || w.y_max() < b.ymin()) return;
    bool first = true;
    double px = 0, py = 0;
    auto draw = [&](double x, double y) {
      if (!first) w.draw_segment(px, py, x, y);
      first = false;
      px = x;
      py = y;
    };
    c.sample_points(demo_detail::sample_count(long(cr) - cl), demo_detail::sample_sink(draw));
  }

  // Squared distance to the chain through the arc's point at every pixel column (closed to the right end).
  float distance(const Float_point& p, const Base_x_monotone_curve_2& c, const Qt_widget* w = nullptr) const {
    if (c.orientation() == 0) {
      const Float_point s = to_float(c.source()), t = to_float(c.target());
      return demo_detail::segment_distance(p, s.x(), s.y(), t.x(), t.y());
    }
    const long columns = w ? long(w->pixel_x(to_double(c.right().x()))) - w->pixel_x(to_double(c.left().x())) : 64;
    if (columns < 2) return 1e8f;
    float best = std::numeric_limits<float>::max();
    bool first = true;
    float px = 0, py = 0;
    auto step = [&](double x, double y) {
      if (!first) best = std::min(best, demo_detail::segment_distance(p, px, py, float(x), float(y)));
      first = false;
      px = float(x);
      py = float(y);
    };
    c.sample_points(demo_detail::sample_count(columns), demo_detail::sample_sink(step));
    return best;
  }

  template <class Halfedge>
  void face_polygon(Qt_widget& w, Halfedge* first, std::vector<Float_point>& poly) const {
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
    if (P1 == P) return;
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

  // One boundary halfedge of a filled face: its source, samples every fill_step columns, its target.
  template <class Halfedge>
  void append_halfedge(Qt_widget& w, Halfedge* h, std::vector<Float_point>& poly) const {
    const Base_x_monotone_curve_2& c = h->curve();
    const Float_point s = to_float(h->source()->point()), e = to_float(h->target()->point());
    poly.push_back(Float_point(s.x() / factor, s.y() / factor));
    if (c.orientation() == 0) return;  // the next halfedge appends the target as its source
    const long columns = std::labs(long(w.pixel_x(e.x())) - w.pixel_x(s.x())) / fill_step;
    if (columns > 1) {
      std::vector<Float_point> inner;
      bool first = true;
      auto keep = [&](double x, double y) {
        if (!first) inner.push_back(Float_point(float(x / factor), float(y / factor)));
        first = false;
      };
      c.sample_points(demo_detail::sample_count(columns), demo_detail::sample_sink(keep));
      if (!inner.empty()) inner.pop_back();  // the right end comes as an end point below
      if (s.x() > e.x()) std::reverse(inner.begin(), inner.end());  // samples run left to right
      poly.insert(poly.end(), inner.begin(), inner.end());
    }
    poly.push_back(Float_point(e.x() / factor, e.y() / factor));
  }
};

}  // namespace Ruvex

#endif
