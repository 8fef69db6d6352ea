// Qt_widget_demo_tab: a tab of one curve family: its arrangement with history, strategy, drawing and mouse modes.
#ifndef RUVEX_DEMO_QT_WIDGET_DEMO_TAB_H
#define RUVEX_DEMO_QT_WIDGET_DEMO_TAB_H

#include "Qt_widget_base_tab.h"
#include "Conic_tab_traits.h"
#include "Tab_traits.h"

#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <type_traits>
#include <vector>

namespace Ruvex {

template <class Tab_traits>
class Qt_widget_demo_tab : public Qt_widget_base_tab {
public:
  typedef typename Tab_traits::Traits Traits;
  typedef typename Tab_traits::Arrangement Arrangement;
  typedef typename Arrangement::Base_arrangement_2 Base_arrangement;
  typedef typename Arrangement::Point_2 Point;
  typedef typename Arrangement::X_monotone_curve_2 X_monotone_curve;
  typedef typename Tab_traits::Base_x_monotone_curve_2 Base_x_monotone_curve;
  typedef typename Arrangement::Curve_2 Curve;
  typedef typename Base_arrangement::Halfedge Halfedge;
  typedef typename Base_arrangement::Vertex Vertex;
  typedef typename Base_arrangement::Face Face;
  typedef typename Base_arrangement::Halfedge_handle Halfedge_handle;
  typedef typename Base_arrangement::Face_handle Face_handle;
  typedef typename Base_arrangement::Vertex_handle Vertex_handle;
  typedef typename Base_arrangement::Vertex_const_handle Vertex_const_handle;
  typedef typename Base_arrangement::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Base_arrangement::Face_const_handle Face_const_handle;
  typedef typename Traits::Intersection_point_2 Intersection_point;

  typedef Arr_walk_along_line_point_location<Base_arrangement> Walk_pl;
  typedef Arr_naive_point_location<Base_arrangement> Naive_pl;
  typedef Arr_trapezoid_ric_point_location<Base_arrangement> Trapezoid_pl;
  typedef Arr_landmarks_point_location<Base_arrangement> Landmarks_pl;

  Tab_traits tab_traits;
  Arrangement* arrangement;
  My_observer<Base_arrangement> observer;
  Object strategy;
  Traits traits;
  Halfedge_handle merge_first_edge;
  Halfedge_handle merge_second_edge;
  Point split_first_point;
  Halfedge_handle delete_candidate;

  // The edges the tab remembers between events (merge choice, delete highlight) must not outlive their
  // records: whatever removes or merges edges, or empties the arrangement, makes the tab forget them.
  class Edge_guard : public Arr_observer<Base_arrangement> {
  public:
    Edge_guard(Base_arrangement& a, Qt_widget_demo_tab* t) : Arr_observer<Base_arrangement>(a), tab(t) {}
    void before_remove_edge(Halfedge_handle e) override {
      tab->forget_edge(e);
      tab->tab_traits.forget_approximations();
    }
    void before_merge_edge(Halfedge_handle e1, Halfedge_handle e2, const X_monotone_curve&) override {
      tab->forget_edge(e1);
      tab->forget_edge(e2);
      tab->tab_traits.forget_approximations();
    }
    void before_clear() override {
      tab->forget_edges();
      tab->tab_traits.forget_approximations();
    }
    void before_assign(const Base_arrangement&) override {
      tab->forget_edges();
      tab->tab_traits.forget_approximations();
    }
    void before_global_change() override {
      tab->forget_edges();
      tab->tab_traits.forget_approximations();
    }
    // A curve or point replaced in place, or a record freed, must not keep its drawing approximation.
    void before_modify_edge(Halfedge_handle, const X_monotone_curve&) override { tab->tab_traits.forget_approximations(); }
    void before_modify_vertex(Vertex_handle, const Point&) override { tab->tab_traits.forget_approximations(); }
    void before_split_edge(Halfedge_handle, Vertex_handle, const X_monotone_curve&, const X_monotone_curve&) override {
      tab->tab_traits.forget_approximations();
    }
    void before_remove_vertex(Vertex_handle) override { tab->tab_traits.forget_approximations(); }
    // Every change of the arrangement counts for the question on closing (face colours are not saved), and
    // makes the next redraw take the drawing numbers afresh.
    void after_assign() override { changed(); }
    void after_clear(Face_handle) override { changed(); }
    void after_global_change() override { changed(); }
    void after_create_vertex(Vertex_handle) override { changed(); }
    void after_create_edge(Halfedge_handle) override { changed(); }
    void after_modify_vertex(Vertex_handle) override { changed(); }
    void after_modify_edge(Halfedge_handle) override { changed(); }
    void after_split_edge(Halfedge_handle, Halfedge_handle) override { changed(); }
    void after_merge_edge(Halfedge_handle) override { changed(); }
    void after_remove_vertex() override { changed(); }
    void after_remove_edge() override { changed(); }
    void changed() {
      ++tab->change_count;
      tab->drawing_changed();
    }

  private:
    Qt_widget_demo_tab* tab;
  };
  Edge_guard edge_guard;

  // What redraws need of the arrangement in doubles, taken on the first redraw after a change, so that a
  // redraw of millions of edges does no exact arithmetic and visits only what lies near the window: the
  // straight pieces of every edge (in buckets, with the edge that each belongs to), every vertex's point.
  struct Drawing_cache {
    bool valid = false;
    Segment_picture pieces;
    std::vector<const Halfedge*> owners;  // by the place each piece had when it was taken
    Point_picture vertices;
    double magnitude = 0;  // the largest coordinate or extent: how fine a pixel doubles can still place
    // The bounded faces in painter's order (their ids in the grid), each with the face whose colour lies
    // under it (the one whose hole it is in) and a box of its boundary, rounded outward; kept for the
    // families with straight pieces. The unbounded face comes first of all.
    struct Fill { Face* face; Face* under; float box[4]; };
    Drawing_grid<Fill> fills;
    Face* unbounded = nullptr;
    std::size_t bytes() const {
      return pieces.bytes() + owners.capacity() * sizeof(const Halfedge*) + vertices.bytes() + fills.bytes();
    }
  };
  Drawing_cache drawing_cache;
  void drawing_changed() { drawing_cache.valid = false; }

  Qt_widget_demo_tab(TraitsType t, QWidget* parent, int number, QColor colour)
      : Qt_widget_base_tab(t, parent, number, colour),
        tab_traits(),
        arrangement(new Arrangement()),
        observer(arrangement),
        edge_guard(*arrangement, this) {
    arrangement->unbounded_face()->colour = default_colour();
    strategy = make_object(new Walk_pl(*arrangement));
  }

  ~Qt_widget_demo_tab() override {
    destroy_strategy();
    observer.detach();
    edge_guard.detach();
    delete arrangement;
  }

  bool is_empty() override { return arrangement->is_empty(); }

  int strategy_code() const override {
    int code = -1;
    on_strategy([&](auto* pl) {
      code = strategy_code_of(pl);
      return Object();
    });
    return code;
  }

  // A strategy whose construction fails leaves the tab with the walk, and the failure goes on to the caller.
  void change_strategy(int code) override {
    destroy_strategy();
    try {
      make_strategy(code);
    } catch (...) {
      strategy = make_object(new Walk_pl(*arrangement));
      throw;
    }
  }

  void make_strategy(int code) {
    switch (code) {
      case WALK_STRATEGY: strategy = make_object(new Walk_pl(*arrangement)); break;
      case NAIVE_STRATEGY: strategy = make_object(new Naive_pl(*arrangement)); break;
      case TRAPEZOID_STRATEGY: {
        const QCursor old = cursor();
        setCursor(Qt::WaitCursor);
        strategy = make_object(new Trapezoid_pl(*arrangement));
        setCursor(old);
        break;
      }
      case LANDMARKS_STRATEGY: {
        const QCursor old = cursor();
        setCursor(Qt::WaitCursor);
        strategy = make_object(new Landmarks_pl(*arrangement));
        setCursor(old);
        break;
      }
      default: strategy = make_object(new Walk_pl(*arrangement)); break;  // never left without a strategy
    }
  }

  Object locate(const Point& p) {
    return on_strategy([&](auto* pl) { return pl->locate(p); });
  }
  Object ray_shoot_up(const Point& p) { return ray_shoot(p, true); }
  Object ray_shoot_down(const Point& p) { return ray_shoot(p, false); }

  bool nearest_snap_point(float x, float y, Float_point& q, float& d) override {
    return tab_traits.nearest_snap_point(*arrangement, x, y, q, d);
  }

  // ---- drawing ----

  Face* face_of_result(const Object& result) {
    Face_const_handle f;
    Halfedge_const_handle h;
    Vertex_const_handle v;
    if (assign(f, result)) return const_cast<Face*>(f.ptr());
    if (assign(h, result)) return const_cast<Face*>(static_cast<const Face*>(h->face()));
    if (assign(v, result)) {
      if (v->is_isolated()) return v->face();
      return v->halfedge()->face();
    }
    return nullptr;
  }

  void set_face_colour(Face* f, const QColor& c) {
    f->colour = c;
    if (f->is_unbounded()) setBackgroundColor(c);
  }

  void draw_tab() {
    // The cursor comes back also when the drawing fails.
    struct Cursor_back {
      QWidget* w;
      QCursor c;
      ~Cursor_back() { w->setCursor(c); }
    } back{this, cursor()};
    setCursor(Qt::WaitCursor);
    const Point P = tab_traits.exact_point(query_point.x(), query_point.y());
    const float tx = query_point.x() / tab_traits.factor, ty = query_point.y() / tab_traits.factor;
    if (mode == MODE_FILL) {
      Face_const_handle f;
      if (assign(f, locate(P))) set_face_colour(const_cast<Face*>(f.ptr()), fill_colour);
    }
    refresh_drawing_cache();
    paint_faces();
    if (snap_mode == SNAP_GRID || grid) draw_grid();
    set_pen_width(line_width);
    set_pen_color(edge_colour);
    draw_edges();
    set_point_style(disc);
    // Small discs, so that dense arrangements still show their edges: vertex_radius 3 gives 5 pixels.
    set_point_size(unsigned(std::max(1, 2 * vertex_radius - 1)));
    set_pen_width(1);
    set_pen_color(edge_colour);
    draw_points(drawing_cache.vertices);
    if (mode == MODE_POINT_LOCATION) {
      set_pen_width(3);
      set_pen_color(Qt::yellow);
      Face* f = face_of_result(locate(P));
      if (f) {
        if (!f->is_unbounded()) draw_ccb(f->outer_ccb());
        for (auto hi = f->holes_begin(); hi != f->holes_end(); ++hi) draw_ccb(*hi);
      }
      set_pen_width(line_width);
    } else if (mode == MODE_RAY_SHOOTING_UP || mode == MODE_RAY_SHOOTING_DOWN) {
      draw_ray(P, tx, ty, mode == MODE_RAY_SHOOTING_UP);
    }
  }

  void refresh_drawing_cache() {
    Drawing_cache& c = drawing_cache;
    if (c.valid) return;
    c.pieces.clear();
    c.owners.clear();
    c.vertices.clear();
    c.fills.clear();
    c.unbounded = nullptr;
    c.magnitude = 0;
    auto widen = [&c](double v) { c.magnitude = std::max(c.magnitude, std::fabs(v)); };
    std::vector<Double_segment> pieces;
    if constexpr (Tab_traits::has_straight_pieces) {
      pieces.reserve(arrangement->number_of_edges());
      c.owners.reserve(arrangement->number_of_edges());
      for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h, ++h) {
        const Halfedge* owner = &*h;
        Tab_traits::straight_pieces(h->curve(), [&](double x1, double y1, double x2, double y2) {
          pieces.push_back({x1, y1, x2, y2});
          c.owners.push_back(owner);
          widen(x1), widen(y1), widen(x2), widen(y2), widen(x2 - x1), widen(y2 - y1);
        });
      }
      // The painter's order once; each face's place in it stays in its visited mark, to find its box.
      for (auto f = arrangement->faces_begin(); f != arrangement->faces_end(); ++f) f->visited = 0;
      std::vector<typename Drawing_cache::Fill> fills;
      fills.reserve(arrangement->number_of_faces());
      std::vector<Face*> order;
      order.reserve(arrangement->number_of_faces());
      visit_face(arrangement->unbounded_face().ptr(), [&](Face* f, int under) {
        const float inf = std::numeric_limits<float>::infinity();
        fills.push_back({f, under < 0 ? nullptr : order[std::size_t(under)], {inf, inf, -inf, -inf}});
        order.push_back(f);
        return int(fills.size());
      });
      auto widen_box = [&fills](Face* f, const Double_segment& s) {
        float* b = fills[f->visited - 1].box;
        const float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
        auto down = [&](double v) { const float r = float(v); return r > v ? std::nextafter(r, lo) : r; };
        auto up = [&](double v) { const float r = float(v); return r < v ? std::nextafter(r, hi) : r; };
        b[0] = std::min(b[0], down(std::min(s.x1, s.x2)));
        b[1] = std::min(b[1], down(std::min(s.y1, s.y2)));
        b[2] = std::max(b[2], up(std::max(s.x1, s.x2)));
        b[3] = std::max(b[3], up(std::max(s.y1, s.y2)));
      };
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Halfedge* h = c.owners[i];
        widen_box(const_cast<Face*>(static_cast<const Face*>(h->face())), pieces[i]);
        widen_box(const_cast<Face*>(static_cast<const Face*>(h->twin()->face())), pieces[i]);
      }
      // The unbounded face fills the whole window first; the others go into buckets, from the largest box.
      c.unbounded = fills.front().face;
      fills.erase(fills.begin());
      c.fills.build(
          std::move(fills),
          [](const typename Drawing_cache::Fill& f) { return Drawing_box{f.box[0], f.box[1], f.box[2], f.box[3]}; },
          [](const typename Drawing_cache::Fill& f) { return double(std::max(f.box[2] - f.box[0], f.box[3] - f.box[1])); });
    }
    c.pieces.build(std::move(pieces), detail_budget);
    std::vector<std::pair<double, double>> points;
    points.reserve(arrangement->number_of_vertices());
    for (auto v = arrangement->vertices_begin(); v != arrangement->vertices_end(); ++v) {
      const std::pair<double, double> q = tab_traits.approximate(&*v, v->point());
      points.emplace_back(q.first / tab_traits.factor, q.second / tab_traits.factor);
    }
    c.vertices.build(std::move(points), detail_budget);
    c.valid = true;
  }

  // Every edge once, in the halfedge list's order, with the current pen.
  void draw_edges() {
    if constexpr (Tab_traits::has_straight_pieces) {
      const Drawing_cache& c = drawing_cache;
      // Clipping in doubles is exact to a pixel while a pixel is above 2^-30 of the coordinates.
      const double pixel = std::min(1 / x_scale(), 1 / y_scale());
      if (pixel >= std::ldexp(c.magnitude, -30)) {
        draw_segments(c.pieces);
        return;
      }
      // A zoom so deep that doubles cannot place the pixels: the visible edges are cut exactly, in the
      // order of their pieces.
      const double left = world_x(0), right = world_x(width()), top = world_y(0), bottom = world_y(height());
      const auto& g = c.pieces.grid();
      std::vector<std::uint32_t> near;
      g.for_each_bucket(left, right, bottom, top, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) {
          const Double_segment& s = g.items()[i];
          if ((s.x1 < left && s.x2 < left) || (s.x1 > right && s.x2 > right) || (s.y1 < bottom && s.y2 < bottom) ||
              (s.y1 > top && s.y2 > top))
            continue;
          near.push_back(g.id(i));
        }
      });
      std::sort(near.begin(), near.end());
      const Halfedge* last = nullptr;
      lock_painting();
      for (std::uint32_t i : near) {
        if (c.owners[i] == last) continue;
        last = c.owners[i];
        tab_traits.draw_curve(*this, last->curve());
      }
      unlock_painting();
    } else {
      for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h, ++h)
        tab_traits.draw_curve(*this, h->curve());
    }
  }

  // Faces in painter's order: each face before the faces inside its holes. A face is left out where it
  // would change no pixel: beside the window, too small to hold a pixel's centre, or in the colour that
  // already lies under it.
  void paint_faces() {
    if constexpr (!Tab_traits::has_straight_pieces) {
      for (auto f = arrangement->faces_begin(); f != arrangement->faces_end(); ++f) f->visited = 0;
      visit_face(arrangement->unbounded_face().ptr(), [this](Face* f, int) { fill_face(f); });
      return;
    }
    const Drawing_cache& c = drawing_cache;
    if (c.unbounded) fill_face(c.unbounded);
    const double left = world_x(0), right = world_x(width()), top = world_y(0), bottom = world_y(height());
    // Beyond detail_budget faces near the window, faces whose box is under a pixel both ways are left to
    // the edges over them.
    double smallest = 0;
    if (c.fills.count(left, right, bottom, top) > detail_budget) smallest = 1 / std::max(x_scale(), y_scale());
    // Boxes that hold no pixel centre.
    auto no_centre = [](double a, double b) { return std::ceil(a - 0.5) > std::floor(b - 0.5); };
    std::vector<std::uint64_t> near;
    c.fills.for_each_bucket(left, right, bottom, top, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) {
        const float* box = c.fills.items()[i].box;
        if (std::max(box[2] - box[0], box[3] - box[1]) < smallest) break;
        if (box[2] < left || box[0] > right || box[3] < bottom || box[1] > top) continue;
        const QPointF p = pixel_point(box[0], box[3]), q = pixel_point(box[2], box[1]);
        if (no_centre(p.x(), q.x()) || no_centre(p.y(), q.y())) continue;
        near.push_back(std::uint64_t(c.fills.id(i)) << 32 | i);
      }
    });
    std::sort(near.begin(), near.end());
    for (std::size_t k = 0; k < near.size(); ++k) {
      // The colour check reads each face; asking for faces ahead hides the wait for memory.
      if (k + 16 < near.size()) __builtin_prefetch(c.fills.items()[std::size_t(near[k + 16] & 0xffffffffu)].face);
      const auto& e = c.fills.items()[std::size_t(near[k] & 0xffffffffu)];
      if (shown_colour(e.face) == shown_colour(e.under)) continue;
      fill_face(e.face);
    }
  }

  // The colour that filling paints a face in.
  QColor shown_colour(Face* f) {
    if (f->is_unbounded()) {
      const QColor c = Tab_traits::unbounded_uses_face_colour() ? f->colour : backgroundColor();
      return c.isValid() ? c : default_colour();
    }
    return f->colour.isValid() ? f->colour : default_colour();
  }

  // ---- mouse ----

  // Every handler that calls the library reports a failure instead of ending the program; the input under
  // way is closed and the picture drawn again from the arrangement.
  void mousePressEvent(QMouseEvent* e) override {
    const QCursor old = cursor();
    setCursor(Qt::WaitCursor);
    bool keep_grab = false;
    guarded([&] { keep_grab = press(e); });
    if (!keep_grab) setCursor(old);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    guarded([&] {
      // Only a drag that its press began moves the view.
      if (mode != MODE_DRAG || !dragging || !demo_detail::plain_left_click(e)) return;
      setCursor(hand_cursor());
      const double dx = world_x(drag_start_x) - world_x(int(e->position().x()));
      const double dy = world_y(drag_start_y) - world_y(int(e->position().y()));
      dragging = false;
      shift_view(dx, dy);
    });
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    guarded([&] { move(e); });
  }

  // Escape closes the input under way, whatever the mode.
  void keyPressEvent(QKeyEvent* e) override {
    Qt_widget_base_tab::keyPressEvent(e);
    if (e->key() == Qt::Key_Escape) cancel_input();
  }

  void cancel_input() override {
    first_point_given = false;
    rubber_band_hidden = true;
    dragging = false;
    tab_traits.cancel_input();
    forget_edges();
    redraw();
  }

  void leaveEvent(QEvent*) override {
    if (!first_point_given || rubber_band_hidden) return;
    const QPen pen = get_painter().pen();
    lock_painting();
    set_xor_mode(true);
    set_pen_color(QColor(0, 255, 0));
    tab_traits.erase_rubber_band(*this);
    set_xor_mode(false);
    get_painter().setPen(pen);
    unlock_painting();
    rubber_band_hidden = true;
  }

  void forget_edge(Halfedge_handle e) {
    auto same = [&](Halfedge_handle h) {
      return h != Halfedge_handle() && h != arrangement->halfedges_end() && (h == e || h.ptr() == e->twin());
    };
    if (same(merge_first_edge)) {
      merge_first_edge = arrangement->halfedges_end();
      merge_second_edge = arrangement->halfedges_end();
      merge_first_pending = true;
    }
    if (same(merge_second_edge)) merge_second_edge = arrangement->halfedges_end();
    if (same(delete_candidate)) delete_candidate = Halfedge_handle();
  }
  void forget_edges() {
    merge_first_edge = merge_second_edge = arrangement->halfedges_end();
    merge_first_pending = true;
    delete_candidate = Halfedge_handle();
  }

private:
  template <class F>
  void guarded(F f) {
    const int locks = painting_locks();
    try {
      f();
    } catch (const std::exception& ex) {
      recover(locks, QString::fromLocal8Bit(ex.what()));
    } catch (...) {
      recover(locks, "unknown error");
    }
  }

  void recover(int locks, const QString& why) {
    set_xor_mode(false);
    while (painting_locks() > locks) unlock_painting();
    first_point_given = false;
    rubber_band_hidden = true;
    dragging = false;
    tab_traits.cancel_input();
    forget_edges();
    redraw();
    emit error_reported(QString("The operation failed and was undone on screen: %1").arg(why));
  }

  // What a press does in each mode; true when the grab cursor stays up until the release.
  bool press(QMouseEvent* e) {
    switch (mode) {
      case MODE_POINT_LOCATION:
      case MODE_RAY_SHOOTING_UP:
      case MODE_RAY_SHOOTING_DOWN:
      case MODE_FILL:
        if (demo_detail::plain_left_click(e)) {
          if ((mode == MODE_RAY_SHOOTING_UP || mode == MODE_RAY_SHOOTING_DOWN) && strategy_code() == LANDMARKS_STRATEGY)
            emit error_reported("The landmarks strategy has no ray shooting: choose another point-location strategy");
          const float x = float(world_x(int(e->position().x()))) * tab_traits.factor;
          const float y = float(world_y(int(e->position().y()))) * tab_traits.factor;
          emit_object(make_object(Float_point(x, y)));
        }
        break;
      case MODE_DELETE: delete_click(); break;
      case MODE_INSERT: {
        const Float_point p = snap_point(mouse_point(e));
        const bool was_open = first_point_given;
        lock_painting();
        const QPen pen = get_painter().pen();
        set_xor_mode(true);
        insert_click(e, p);
        set_xor_mode(false);
        get_painter().setPen(pen);
        unlock_painting();
        if (was_open && !first_point_given) {
          // A finished or refused curve leaves no band, dot or frame behind, and the next band starts fresh.
          rubber_band_hidden = true;
          redraw();
        }
        break;
      }
      case MODE_DRAG:
        if (demo_detail::plain_left_click(e)) {
          setCursor(grab_cursor());
          if (!dragging) {
            drag_start_x = int(e->position().x());
            drag_start_y = int(e->position().y());
            dragging = true;
          }
          return true;
        }
        break;
      case MODE_MERGE:
        if (demo_detail::plain_left_click(e)) merge_click(mouse_point(e));
        delete_candidate = Halfedge_handle();
        break;
      case MODE_SPLIT: {
        if (!demo_detail::plain_left_click(e)) break;
        const Float_point p = snap_point(mouse_point(e));
        lock_painting();
        const QPen pen = get_painter().pen();
        set_xor_mode(true);
        split_click(p);
        set_xor_mode(false);
        get_painter().setPen(pen);
        unlock_painting();
        rubber_band_hidden = true;
        redraw();
        break;
      }
    }
    return false;
  }

  void move(QMouseEvent* e) {
    set_pen_width(line_width);
    if (mode == MODE_DELETE) delete_hover(mouse_point(e));
    else if (mode == MODE_DRAG) return;
    else if (mode == MODE_MERGE && !merge_first_pending) {
      merge_hover(mouse_point(e));
      return;
    }
    if (!first_point_given) return;
    const Float_point p = snap_point(mouse_point(e));
    set_xor_mode(true);
    lock_painting();
    set_pen_color(QColor(0, 255, 0));
    if (!rubber_band_hidden) tab_traits.erase_rubber_band(*this);
    tab_traits.rubber_band(*this, p);
    unlock_painting();
    set_xor_mode(false);
    rubber_band_hidden = false;
  }

  Float_point mouse_point(QMouseEvent* e) const {
    return Float_point(float(world_x(int(e->position().x()))), float(world_y(int(e->position().y()))));
  }
  Point exact_scaled(const Float_point& p) const {
    return tab_traits.exact_point(p.x() * tab_traits.factor, p.y() * tab_traits.factor);
  }

  // Calls f with the strategy object in the order walk, naive, trapezoid, landmarks; empty when there is none.
  template <class F>
  Object on_strategy(F f) const {
    Walk_pl* w = nullptr;
    Naive_pl* n = nullptr;
    Trapezoid_pl* t = nullptr;
    Landmarks_pl* l = nullptr;
    if (assign(w, strategy)) return f(w);
    if (assign(n, strategy)) return f(n);
    if (assign(t, strategy)) return f(t);
    if (assign(l, strategy)) return f(l);
    return Object();
  }
  static int strategy_code_of(Walk_pl*) { return WALK_STRATEGY; }
  static int strategy_code_of(Naive_pl*) { return NAIVE_STRATEGY; }
  static int strategy_code_of(Trapezoid_pl*) { return TRAPEZOID_STRATEGY; }
  static int strategy_code_of(Landmarks_pl*) { return LANDMARKS_STRATEGY; }

  void destroy_strategy() {
    on_strategy([](auto* pl) {
      delete pl;  // a trapezoidal map detaches itself in its destructor
      return Object();
    });
    strategy = Object();
  }

  // The landmarks strategy has no ray shooting: its rays give nothing.
  Object ray_shoot(const Point& p, bool up) {
    return on_strategy([&](auto* pl) {
      if constexpr (std::is_same_v<decltype(pl), Landmarks_pl*>) {
        return Object();
      } else {
        return up ? pl->ray_shoot_up(p) : pl->ray_shoot_down(p);
      }
    });
  }

  // A highlight (the ray's hit, the delete candidate, the merge choice) covers the edge that it marks: a pen
  // one pixel wider than the edges and not antialiased, so that every pixel of the edge shows the
  // highlight's own colour. Drawing it again in the edge colour takes the highlight away.
  struct Highlight_pen {
    Qt_widget_demo_tab& t;
    QPen pen;
    bool aa;
    Highlight_pen(Qt_widget_demo_tab& tab, const QColor& c)
        : t(tab), pen(tab.get_painter().pen()), aa(tab.get_painter().testRenderHint(QPainter::Antialiasing)) {
      t.set_pen_color(c);
      t.set_pen_width(t.line_width + 1);
      t.get_painter().setRenderHint(QPainter::Antialiasing, false);
    }
    ~Highlight_pen() {
      t.get_painter().setPen(pen);
      t.get_painter().setRenderHint(QPainter::Antialiasing, aa);
    }
  };

  void draw_ccb(Halfedge* first) {
    Halfedge* h = first;
    do {
      tab_traits.draw_curve(*this, h->curve());
      h = h->next();
    } while (h != first);
  }

  void draw_ray(const Point& P, float tx, float ty, bool up) {
    const Object res = up ? ray_shoot_up(P) : ray_shoot_down(P);
    if (res.is_empty()) return;
    Face_const_handle f;
    Halfedge_const_handle h;
    Vertex_const_handle v;
    float ex = tx, ey = ty;
    if (assign(f, res)) {
      ey = float(up ? y_max() : y_min());
    } else if (assign(h, res)) {
      const double yend = (up ? y_max() : y_min()) * tab_traits.factor;
      const Point Q = Tab_traits::with_y(P, yend);
      Base_x_monotone_curve ray;
      if (tab_traits.curve_through_points(P, Q, ray)) {
        Object o;
        tab_traits.traits.intersect(ray, h->curve(), o);
        Intersection_point ip;
        if (assign(ip, o)) ey = float(to_double(ip.first.y()) / tab_traits.factor);
      }
      Highlight_pen red(*this, Qt::red);
      tab_traits.draw_curve(*this, h->curve());
    } else if (assign(v, res)) {
      ex = float(to_double(v->point().x()) / tab_traits.factor);
      ey = float(to_double(v->point().y()) / tab_traits.factor);
      set_pen_color(Qt::red);
      draw_point(ex, ey);
    } else {
      return;
    }
    set_pen_color(Qt::yellow);
    set_pen_width(2);
    draw_segment(tx, ty, ex, ey);
    const int px = pixel_x(ex), py = pixel_y(ey);
    const int s = up ? 7 : -7;
    get_painter().drawLine(px - 7, py + s, px, py);
    get_painter().drawLine(px + 7, py + s, px, py);
    set_pen_width(line_width);
  }

  void fill_face(Face* f) {
    if (f->is_unbounded()) {
      QColor c = Tab_traits::unbounded_uses_face_colour() ? f->colour : backgroundColor();
      if (!c.isValid()) c = default_colour();  // a cleared arrangement's new unbounded face
      // The whole pixmap, to its last column and row.
      const QPainter::CompositionMode m = get_painter().compositionMode();
      get_painter().setCompositionMode(QPainter::CompositionMode_Source);
      get_painter().fillRect(QRect(0, 0, width(), height()), c);
      get_painter().setCompositionMode(m);
      return;
    }
    demo_detail::Double_chain poly;
    tab_traits.face_polygon(*this, f->outer_ccb(), poly);
    const QColor c = f->colour.isValid() ? f->colour : default_colour();
    set_brush_on(true);
    get_painter().setBrush(QBrush(c));
    const QPen pen = get_painter().pen();
    get_painter().setPen(Qt::NoPen);
    // Faces meet without seams: only their edges are antialiased.
    const bool aa = get_painter().testRenderHint(QPainter::Antialiasing);
    get_painter().setRenderHint(QPainter::Antialiasing, false);
    draw_polygon(poly);
    get_painter().setRenderHint(QPainter::Antialiasing, aa);
    set_brush_on(false);
    get_painter().setPen(pen);
  }

  // Explicit stacks in place of the mutual recursion: a long chain of faces cannot exhaust the call stack,
  // and the order is the same (a face is filled before anything reached through its holes).
  // `visit` is called once per face in painter's order with the place in that order (from 0, -1 for the
  // first face) of the face whose hole the face lies in; when it returns an int, that becomes the face's
  // visited mark, which must not be 0.
  template <class Visit>
  void visit_face(Face* start, Visit visit) {
    struct Item { Face* f; bool neighbours; int under; };
    std::vector<Item> stack{{start, false, -1}};
    std::vector<Item> next;
    int order = 0;
    while (!stack.empty()) {
      Item it = stack.back();
      stack.pop_back();
      Face* f = it.f;
      next.clear();
      if (!f->visited) {
        const int place = order++;
        if constexpr (std::is_same_v<decltype(visit(f, it.under)), void>) {
          visit(f, it.under);
          f->visited = 1;
        } else {
          f->visited = visit(f, it.under);
        }
        for (auto hi = f->holes_begin(); hi != f->holes_end(); ++hi) {
          Halfedge* first = *hi;
          Halfedge* h = first;
          do {
            if (h->twin()->face() != h->face()) next.push_back({h->twin()->face(), true, place});
            h = h->next();
          } while (h != first);
        }
      }
      if (it.neighbours && !f->is_unbounded()) {
        Halfedge* first = f->outer_ccb();
        Halfedge* h = first;
        do {
          Face* g = h->twin()->face();
          if (!g->visited) next.push_back({g, true, it.under});
          h = h->next();
        } while (h != first);
      }
      for (auto r = next.rbegin(); r != next.rend(); ++r) stack.push_back(*r);
    }
  }

  // ---- edits ----

  void insert_click(QMouseEvent* e, const Float_point& p) {
    if (demo_detail::plain_left_click(e)) {
      if (!first_point_given) {
        first_point_given = true;
        tab_traits.first_point_given(p, mode);
      } else {
        tab_traits.next_point(*this, p);
      }
    } else if (demo_detail::plain_left_click(e, Qt::RightButton) && first_point_given) {
      tab_traits.last_point(*this, p);
    }
  }

  template <class F>
  void for_candidate_edges(Halfedge_handle e, F draw) {
    if (remove_org_curve) {
      for (Curve* c : e->curve().data()) {
        auto rec = Arrangement::_record_of(c);
        for (auto it = rec->induced_edges_begin(); it != rec->induced_edges_end(); ++it) draw((*it)->curve());
      }
    } else {
      draw(e->curve());
    }
  }

  void delete_hover(const Float_point& mp) {
    if (arrangement->number_of_edges() == 0) return;
    auto draw = [this](const X_monotone_curve& c) { tab_traits.draw_curve(*this, c); };
    lock_painting();
    if (delete_candidate != Halfedge_handle()) {
      Highlight_pen back(*this, edge_colour);
      for_candidate_edges(delete_candidate, draw);
    }
    const Float_point p(mp.x() * tab_traits.factor, mp.y() * tab_traits.factor);
    Halfedge_handle best;
    float best_d = std::numeric_limits<float>::max();
    for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h) {
      const float d = tab_traits.distance(p, h->curve(), this);
      if (best == Halfedge_handle() || d < best_d) {
        best = h;
        best_d = d;
      }
    }
    delete_candidate = best;
    {
      Highlight_pen red(*this, Qt::red);
      for_candidate_edges(delete_candidate, draw);
    }
    set_pen_color(Qt::red);
    unlock_painting();
  }

  void delete_click() {
    if (delete_candidate == Halfedge_handle()) return;
    if (remove_org_curve) {
      std::vector<Curve*> origins(delete_candidate->curve().data().begin(), delete_candidate->curve().data().end());
      for (Curve* c : origins) arrangement->_remove_curve(Arrangement::_record_of(c));
    } else {
      arrangement->remove_edge(delete_candidate, true, true);
    }
    delete_candidate = Halfedge_handle();
    redraw();
  }

  Halfedge_handle halfedges_end() { return arrangement->halfedges_end(); }

  void merge_click(const Float_point& mp) {
    if (arrangement->is_empty()) return;
    set_pen_color(Qt::red);
    const Float_point p(mp.x() * tab_traits.factor, mp.y() * tab_traits.factor);
    if (merge_first_pending) {
      merge_first_pending = false;
      merge_first_edge = halfedges_end();
      float best_d = std::numeric_limits<float>::max();
      for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h) {
        if (h->source()->degree() != 2 && h->target()->degree() != 2) continue;
        const float d = tab_traits.distance(p, h->curve(), this);
        if (merge_first_edge == halfedges_end() || d < best_d) {
          merge_first_edge = h;
          best_d = d;
        }
      }
      if (merge_first_edge == halfedges_end()) {
        merge_first_pending = true;
      } else {
        lock_painting();
        {
          Highlight_pen red(*this, Qt::red);
          tab_traits.draw_curve(*this, merge_first_edge->curve());
        }
        unlock_painting();
        merge_second_edge = halfedges_end();
      }
    } else {
      merge_first_pending = true;
      partner_search(p, true);
      redraw();
    }
  }

  void partner_search(const Float_point& p, bool merge) {
    merge_second_edge = halfedges_end();
    float best_d = std::numeric_limits<float>::max();
    for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h) {
      if (!arrangement->are_mergeable(merge_first_edge, h)) continue;
      const float d = tab_traits.distance(p, h->curve(), this);
      if (merge_second_edge == halfedges_end() || d < best_d) {
        merge_second_edge = h;
        best_d = d;
      }
    }
    if (merge && merge_second_edge != halfedges_end()) {
      arrangement->merge_edge(merge_first_edge, merge_second_edge);
      merge_first_edge = merge_second_edge = halfedges_end();
    }
  }

  void merge_hover(const Float_point& mp) {
    lock_painting();
    if (merge_second_edge != halfedges_end() && merge_second_edge != Halfedge_handle()) {
      Highlight_pen back(*this, edge_colour);
      tab_traits.draw_curve(*this, merge_second_edge->curve());
    }
    const Float_point p(mp.x() * tab_traits.factor, mp.y() * tab_traits.factor);
    partner_search(p, false);
    {
      Highlight_pen red(*this, Qt::red);
      tab_traits.draw_curve(*this, merge_first_edge->curve());
    }
    set_pen_color(Qt::red);
    const bool found = merge_second_edge != halfedges_end();
    if (found) {
      Highlight_pen green(*this, Qt::green);
      tab_traits.draw_curve(*this, merge_second_edge->curve());
    }
    if (found) set_pen_color(Qt::green);
    unlock_painting();
    if (!found) {
      merge_first_pending = true;
      redraw();
    }
  }

  void split_click(const Float_point& p) {
    if (!first_point_given) {
      first_point_given = true;
      tab_traits.first_point_given(p, mode);
      split_first_point = exact_scaled(p);
      return;
    }
    first_point_given = false;
    const Point q = exact_scaled(p);
    Base_x_monotone_curve cv;
    if (!tab_traits.curve_through_points(split_first_point, q, cv)) return;
    for (auto h = arrangement->halfedges_begin(); h != arrangement->halfedges_end(); ++h) {
      Object o;
      tab_traits.traits.intersect(cv, h->curve(), o);
      Intersection_point ip;
      if (!assign(ip, o)) continue;
      if (!(ip.first == h->source()->point()) && !(ip.first == h->target()->point()))
        arrangement->split_edge(h, ip.first);
      return;
    }
  }
};

typedef Qt_widget_demo_tab<Segment_tab_traits> Segment_tab;
typedef Qt_widget_demo_tab<Polyline_tab_traits> Polyline_tab;
typedef Qt_widget_demo_tab<Conic_tab_traits> Conic_tab;

}  // namespace Ruvex

// The tabs and their arrangements, which Demo_instances_*.cpp compile once.
#include "Demo_instances.h"

#endif
