// Tab_traits: what the segment and polyline tabs need of their curve family: types, drawing, distances and mouse input.
#ifndef RUVEX_DEMO_TAB_TRAITS_H
#define RUVEX_DEMO_TAB_TRAITS_H

#include "Curve_readers.h"
#include "Demo_types.h"

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Drawing_kernel.h>
#include <ruvex/widget/Qt_widget.h>

#include <QMouseEvent>

#include <limits>
#include <vector>

namespace Ruvex {

namespace demo_detail {

// Supplies two classes with matching member names, one for segments and one for polylines, so code
// written against one can use the other. Mouse positions arrive as floats, become exact rationals
// before they enter the tab's arrangement, and come back as doubles for drawing or floats for
// distances. Input starts with first_point_given and goes on with next_point. A segment is
// inserted there, at its second distinct point, while a polyline gathers points until last_point
// inserts it. The rubber band members remember the end last drawn, so that erasing can trace the
// same line again.
typedef Point_2<Cartesian<float>> Float_point;
typedef Segment_2<Cartesian<float>> Float_segment;
// Points in world doubles: what faces and curves are drawn from, so that a deep zoom keeps its pixels.
typedef std::vector<std::pair<double, double>> Double_chain;

// The rational equal to a float (through the double of the same value).
inline Gmpq exact(float v) { return Gmpq(static_cast<double>(v)); }

// The result is the squared distance, so compare it only with squared limits: from (0,0) to the
// segment (3,4)-(3,10) it is 25, not 5. The nearest_snap_point methods, by contrast, return plain
// distances.
inline float segment_distance(const Float_point& p, float x1, float y1, float x2, float y2) {
  return squared_distance(p, Float_segment(Float_point(x1, y1), Float_point(x2, y2)));
}

// The Dcel is built over Data_traits rather than the bare Traits, so the curves it holds have room
// for Curve_2 pointers, while the arrangement itself still takes the bare Traits.
template <class Traits>
struct Arrangement_of {
  typedef Arr_consolidated_curve_data_traits_2<Traits, typename Traits::Curve_2*> Data_traits;
  typedef Arrangement_with_history_2<Traits, Dcel<Data_traits, Face_with_color>> type;
};

// True only if b is the button that caused the event and none of Shift, Control and Alt is held.
// Qt reports no button for a move event, so dragging with b held does not count.
inline bool plain_left_click(QMouseEvent* e, Qt::MouseButton b = Qt::LeftButton) {
  return e->button() == b &&
         !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace demo_detail

// Segments over exact rationals.
class Segment_tab_traits {
public:
  typedef Arr_segment_traits_2 Traits;
  typedef Arr_segment_2 Curve_2;
  typedef Traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef Traits::Point_2 Point_2;
  typedef demo_detail::Arrangement_of<Traits>::type Arrangement;
  typedef demo_detail::Float_point Float_point;

  int factor = 1;
  Traits traits;
  Float_point first_point{0.0f, 0.0f};
  Float_point band_end{0.0f, 0.0f};

  static Point_2 exact_point(float x, float y) { return Point_2(demo_detail::exact(x), demo_detail::exact(y)); }
  // The point above or below p at the height y (the far end of a drawn ray).
  static Point_2 with_y(const Point_2& p, double y) { return Point_2(p.x(), Gmpq(y)); }
  // Rationals convert fast: nothing is kept.
  static std::pair<double, double> approximate(const void*, const Point_2& p) {
    return {to_double(p.x()), to_double(p.y())};
  }
  // Empty because approximate computes its result afresh on every call; it keeps the interface the
  // same for callers.
  void forget_approximations() {}

  void draw_curve(Qt_widget& w, const Base_x_monotone_curve_2& c) const {
    w << Segment_2<Cartesian<Gmpq>>(c.source(), c.target());
  }
  // The straight pieces of a curve in doubles, which the tab keeps for its redraws.
  static constexpr bool has_straight_pieces = true;
  // Calls piece once with x1, y1, x2, y2; the polyline version calls it once per link.
  template <class F>
  static void straight_pieces(const Base_x_monotone_curve_2& c, F piece) {
    piece(to_double(c.source().x()), to_double(c.source().y()), to_double(c.target().x()), to_double(c.target().y()));
  }

  float distance(const Float_point& p, const Base_x_monotone_curve_2& c, const Qt_widget* = nullptr) const {
    return demo_detail::segment_distance(p, float(to_double(c.source().x())), float(to_double(c.source().y())),
                                         float(to_double(c.target().x())), float(to_double(c.target().y())));
  }

  // Polygon of a bounded face: the source of each boundary halfedge.
  template <class Halfedge>
  void face_polygon(Qt_widget&, Halfedge* first, demo_detail::Double_chain& poly) const {
    // Walks next() until it is back at first, so the boundary must be a closed cycle. Points are
    // appended without clearing poly, and the first is not repeated at the end: a triangle adds
    // three points.
    Halfedge* h = first;
    do {
      const Point_2& p = h->source()->point();
      poly.emplace_back(to_double(p.x()), to_double(p.y()));
      h = h->next();
    } while (h != first);
  }

  // The unbounded face shows its own colour on segment tabs.
  static bool unbounded_uses_face_colour() { return true; }

  // On false, cv is left as it was, so the caller must check the result before using it.
  bool curve_through_points(const Point_2& p, const Point_2& q, Base_x_monotone_curve_2& cv) const {
    if (p == q) return false;  // a degenerate segment is a point, not a curve
    cv = Arr_segment_2(p, q);
    return true;
  }

  // Plain distance to the nearest vertex. The found flag guards the first comparison, so d needs
  // no starting value; with no vertices, q and d stay untouched. On a tie the earlier vertex wins.
  template <class Arr>
  bool nearest_snap_point(Arr& arr, float x, float y, Float_point& q, float& d) const {
    bool found = false;
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      const float vx = float(to_double(v->point().x())), vy = float(to_double(v->point().y()));
      const float dd = std::sqrt((vx - x) * (vx - x) + (vy - y) * (vy - y));
      if (!found || dd < d) {
        found = true;
        d = dd;
        q = Float_point(vx, vy);
      }
    }
    return found;
  }

  // ---- curve input ----
  void first_point_given(const Float_point& p, Mode) {
    first_point = p;
    // Starting the band at the first point means that an erase before any mouse move traces a line
    // of zero length.
    band_end = p;
  }
  template <class Tab>
  void next_point(Tab& tab, const Float_point& p) {
    // A repeat of the first point is ignored and the input stays open, which keeps degenerate
    // segments out of the arrangement.
    if (p.x() == first_point.x() && p.y() == first_point.y()) return;
    Arr_segment_2 s(exact_point(first_point.x(), first_point.y()), exact_point(p.x(), p.y()));
    insert_curve(*tab.arrangement, s);
    tab.bounding_box = tab.bounding_box + s.bbox();
    tab.first_point_given = false;
    tab.emit_object(make_object(demo_detail::Float_segment(first_point, p)));
  }
  // Nothing is left to finish: next_point has already inserted the segment and cleared the tab's
  // flag.
  template <class Tab>
  void last_point(Tab&, const Float_point&) {}
  void cancel_input() {}
  void rubber_band(Qt_widget& w, const Float_point& p) {
    w.draw_segment(first_point.x(), first_point.y(), p.x(), p.y());
    band_end = p;
  }
  // Draws the remembered segment again and sets no pen or drawing mode itself, so the caller must
  // have the widget set up for erasing.
  void erase_rubber_band(Qt_widget& w) { w.draw_segment(first_point.x(), first_point.y(), band_end.x(), band_end.y()); }
};

// Polylines built on the segment traits.
class Polyline_tab_traits {
public:
  typedef Demo_polyline_traits Traits;
  typedef Traits::Curve_2 Curve_2;
  typedef Traits::X_monotone_curve_2 Base_x_monotone_curve_2;
  typedef Traits::Point_2 Point_2;
  typedef demo_detail::Arrangement_of<Traits>::type Arrangement;
  typedef demo_detail::Float_point Float_point;

  int factor = 1;
  Traits traits;
  Float_point band_end{0.0f, 0.0f};
  // The latest accepted vertex, which is the fixed end of the rubber band.
  Float_point last{0.0f, 0.0f};
  Float_point drawn_band_end{0.0f, 0.0f};
  // Exact vertices of the unfinished polyline; both last_point and cancel_input empty it, so that
  // the next curve starts clean.
  std::vector<Point_2> points;

  static Point_2 exact_point(float x, float y) { return Point_2(demo_detail::exact(x), demo_detail::exact(y)); }
  // The point above or below p at the height y (the far end of a drawn ray).
  static Point_2 with_y(const Point_2& p, double y) { return Point_2(p.x(), Gmpq(y)); }
  static Float_point to_float(const Point_2& p) { return Float_point(float(to_double(p.x())), float(to_double(p.y()))); }
  static std::pair<double, double> approximate(const void*, const Point_2& p) {
    return {to_double(p.x()), to_double(p.y())};
  }
  void forget_approximations() {}

  void draw_curve(Qt_widget& w, const Base_x_monotone_curve_2& c) const {
    auto it = c.begin();
    if (it == c.end()) return;
    auto a = it;
    for (++it; it != c.end(); ++it) {
      w.draw_segment(a->x(), a->y(), it->x(), it->y());
      a = it;
    }
  }
  static constexpr bool has_straight_pieces = true;
  template <class F>
  static void straight_pieces(const Base_x_monotone_curve_2& c, F piece) {
    auto it = c.begin();
    if (it == c.end()) return;
    double ax = to_double(it->x()), ay = to_double(it->y());
    for (++it; it != c.end(); ++it) {
      const double bx = to_double(it->x()), by = to_double(it->y());
      piece(ax, ay, bx, by);
      ax = bx;
      ay = by;
    }
  }

  // Smallest squared distance over the links. A curve with fewer than two points has no link and
  // gives the largest float, so it never beats a real distance.
  float distance(const Float_point& p, const Base_x_monotone_curve_2& c, const Qt_widget* = nullptr) const {
    float best = std::numeric_limits<float>::max();
    auto it = c.begin();
    if (it == c.end()) return best;
    Float_point a = to_float(*it);
    for (++it; it != c.end(); ++it) {
      const Float_point b = to_float(*it);
      best = std::min(best, demo_detail::segment_distance(p, a.x(), a.y(), b.x(), b.y()));
      a = b;
    }
    return best;
  }

  template <class Halfedge>
  void face_polygon(Qt_widget&, Halfedge* first, demo_detail::Double_chain& poly) const {
    Halfedge* h = first;
    do {
      const Base_x_monotone_curve_2& c = h->curve();
      std::vector<Point_2> pts(c.begin(), c.end());
      if (!pts.empty()) {
        // The stored curve may run against the halfedge. An exact comparison with the source
        // decides whether to walk it forwards or backwards, so the outline stays in boundary
        // order. Joints appear twice: A,B,C followed by C,D adds A,B,C,C,D.
        if (pts.front() == h->source()->point()) {
          for (const Point_2& p : pts) poly.emplace_back(to_double(p.x()), to_double(p.y()));
        } else {
          for (auto r = pts.rbegin(); r != pts.rend(); ++r) poly.emplace_back(to_double(r->x()), to_double(r->y()));
        }
      }
      h = h->next();
    } while (h != first);
  }

  static bool unbounded_uses_face_colour() { return false; }

  // Two distinct points make a single straight link, which is already x-monotone, so one Object is
  // enough to receive the result.
  bool curve_through_points(const Point_2& p, const Point_2& q, Base_x_monotone_curve_2& cv) const {
    if (p == q) return false;
    std::vector<Point_2> two{p, q};
    Curve_2 pl(two.begin(), two.end());
    Object o;
    traits.make_x_monotone(pl, o);
    return assign(cv, o);
  }

  template <class Arr>
  bool nearest_snap_point(Arr& arr, float x, float y, Float_point& q, float& d) const {
    bool found = false;
    auto consider = [&](const Point_2& pt) {
      const Float_point f = to_float(pt);
      const float dd = std::sqrt((f.x() - x) * (f.x() - x) + (f.y() - y) * (f.y() - y));
      if (!found || dd < d) {
        found = true;
        d = dd;
        q = f;
      }
    };
    // Going through curve points rather than vertices lets the bends inside an edge attract the
    // mouse too. Seeing an edge again from its twin changes nothing, since only a strictly smaller
    // distance replaces the best.
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
      for (auto it = h->curve().begin(); it != h->curve().end(); ++it) consider(*it);
    // The unfinished polyline's own points also count, though they are not in the arrangement yet.
    for (const Point_2& p : points) consider(p);
    return found;
  }

  // ---- curve input ----
  void first_point_given(const Float_point& p, Mode mode) {
    last = p;
    if (mode == MODE_INSERT) points.push_back(exact_point(p.x(), p.y()));
  }
  template <class Tab>
  void next_point(Tab& tab, const Float_point& p) {
    // Floats convert exactly, so this test also keeps neighbouring entries of points distinct as
    // rationals.
    if (p.x() == last.x() && p.y() == last.y()) return;
    // With last also moved to p below, an erase before the next mouse move traces only a
    // zero-length line.
    drawn_band_end = p;
    points.push_back(exact_point(p.x(), p.y()));
    tab.set_pen_color(QColor(255, 255, 255));
    tab.draw_segment(band_end.x(), band_end.y(), last.x(), last.y());
    tab.set_pen_color(QColor(0, 255, 0));
    tab.draw_segment(band_end.x(), band_end.y(), last.x(), last.y());
    last = p;
  }
  template <class Tab>
  void last_point(Tab& tab, const Float_point& p) {
    // A single point makes no polyline: refused, and the input closes.
    if (points.size() < 2) {
      points.clear();
      tab.first_point_given = false;
      emit tab.error_reported("A polyline needs at least two different points");
      return;
    }
    // Only the gathered points form the curve; p itself is not added here, so it must already have
    // come through next_point to be part of it.
    Curve_2 pl(points.begin(), points.end());
    insert_curve(*tab.arrangement, pl);
    tab.bounding_box = tab.bounding_box + pl.bbox();
    points.clear();
    tab.first_point_given = false;
    tab.rubber_band_hidden = true;
    // What is emitted is a zero-length segment at p, so a receiver cannot read the polyline's
    // shape from it.
    tab.emit_object(make_object(demo_detail::Float_segment(p, p)));
  }
  void cancel_input() { points.clear(); }
  void rubber_band(Qt_widget& w, const Float_point& p) {
    w.draw_segment(p.x(), p.y(), last.x(), last.y());
    band_end = p;
    drawn_band_end = p;
  }
  void erase_rubber_band(Qt_widget& w) { w.draw_segment(drawn_band_end.x(), drawn_band_end.y(), last.x(), last.y()); }
};

}  // namespace Ruvex

#endif
