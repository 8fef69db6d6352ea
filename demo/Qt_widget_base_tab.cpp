// The base tab: construction with the defaults of a new tab, the grid and snapping.
#include "Qt_widget_base_tab.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ruvex {

// A new tab starts in insert mode with snapping off, and its view window equals the initial
// bounding_box. Mouse tracking delivers moves even with no button held.
Qt_widget_base_tab::Qt_widget_base_tab(TraitsType t, QWidget* parent, int number, QColor colour)
    : Qt_widget(parent, nullptr),
      redraw_counter(0),
      tab_number(number),
      query_point(0.0f, 0.0f),  // the origin until the first query click
      snap_mode(SNAP_NONE),
      mode(MODE_INSERT),
      line_width(2),
      vertex_radius(3),
      rubber_band_hidden(true),
      first_point_given(false),
      traits_type(t),
      bounding_box(-10, -10, 10, 10),
      drag_start_x(0), drag_start_y(0),
      dragging(false),
      edge_colour(colour),
      snap(false),
      grid(false),
      conic_type(CONIC_SEGMENT),
      cube_size(1),
      remove_org_curve(true),
      merge_first_pending(true),
      draw_vertex(true),
      fill_colour(default_colour()) {
  *this << Line_width(2) << Background_color(Rgb_color(0, 0, 0));
  set_view_window(-10, 10, -10, 10, false);
  setMouseTracking(true);
}

void Qt_widget_base_tab::draw_grid() {
  set_pen_color(Qt::white);
  set_pen_width(1);
  const int xl = static_cast<int>(x_min()), xr = static_cast<int>(x_max());
  const int yb = static_cast<int>(y_min()), yt = static_cast<int>(y_max());
  const int dx = std::abs(xr - xl), dy = std::abs(yt - yb);
  // The step stays until a side exceeds about 40 steps, then becomes a twentieth of the longer
  // side. At a width of 200, 200 / 40 = 5 exceeds a step of 1, which becomes 10 and lasts until
  // the width reaches 440. Zooming in does not lower it here.
  if (cube_size < dx / 40 || cube_size < dy / 40) cube_size = std::max({dx / 20, dy / 20, 1});
  const int s = cube_size;
  // Lines overrun by one step at both ends, which covers the fraction the casts cut off: a y_min
  // of -10.7 gives yb = -10, and with a step of 1 the line starts at -11.
  for (long x = xl; x <= xr; x += s) draw_segment(x, yb - s, x, yt + s);
  for (long y = yb; y <= yt; y += s) draw_segment(xl - s, y, xr + s, y);
}

namespace {

// The nearest of the grid lines trunc(lo) + k h that the grid draws (the lower one at exactly half a step),
// wherever the window's edge falls.
float snap_to_grid(float v, double lo, int h) {
  // Truncated like the casts in draw_grid; rounding down instead could snap between the drawn
  // lines.
  const double base = std::trunc(lo);
  // With lo = -10.7 and h = 2 the base is -10. Then v = -6.9 gives ceil(1.55 - 0.5) = 2, the line
  // at -6, while v = -7, half way, gives ceil(1) = 1, the line at -8.
  const double k = std::ceil((double(v) - base) / h - 0.5);
  return static_cast<float>(base + k * h);
}

}  // namespace

Qt_widget_base_tab::Float_point Qt_widget_base_tab::snap_point(const Float_point& p) {
  if (snap_mode == SNAP_GRID) {
    const float y = snap_to_grid(p.y(), y_min(), std::max(1, cube_size));
    const float x = snap_to_grid(p.x(), x_min(), std::max(1, cube_size));
    return Float_point(x, y);
  }
  if (snap_mode == SNAP_VERTEX) {
    // The reach is a fortieth of the window's width but at least 0.5: 2.5 for a width of 100, 0.5
    // for 20 and below. With no vertex within it, the point comes back unchanged.
    const double t = std::max(0.025 * (x_max() - x_min()), 0.5);
    Float_point q;
    float d = 0;
    if (nearest_snap_point(p.x(), p.y(), q, d) && d <= t) return q;
  }
  return p;
}

// ---- cursors ----

namespace {

enum Shape { CROSSHAIR_PEN, ERASER, ARROW_UP, ARROW_DOWN, OPEN_HAND, CLOSED_HAND };

QCursor make_cursor(Shape shape) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen black(Qt::black, 3), white(Qt::white, 1);
  // Strokes the shape twice, wide in black and then thin in white on top, so it shows on light and
  // dark ground alike.
  auto both = [&](auto draw) {
    p.setPen(black);
    draw();
    p.setPen(white);
    draw();
  };
  switch (shape) {
    case CROSSHAIR_PEN:
      both([&] { p.drawLine(16, 4, 16, 28); p.drawLine(4, 16, 28, 16); });
      break;
    case ERASER:
      both([&] { p.drawLine(8, 8, 24, 24); p.drawLine(24, 8, 8, 24); p.drawEllipse(10, 10, 12, 12); });
      break;
    case ARROW_UP:
      both([&] { p.drawLine(16, 28, 16, 4); p.drawLine(16, 4, 10, 10); p.drawLine(16, 4, 22, 10); });
      break;
    case ARROW_DOWN:
      both([&] { p.drawLine(16, 4, 16, 28); p.drawLine(16, 28, 10, 22); p.drawLine(16, 28, 22, 22); });
      break;
    case OPEN_HAND:
    case CLOSED_HAND: {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(192, 192, 192));
      p.drawRoundedRect(9, 14, 14, 12, 3, 3);
      // The fingers stand on the palm's top edge at y = 14: open ones reach up to 6, closed ones
      // to 11.
      const int h = shape == OPEN_HAND ? 8 : 3;
      for (int i = 0; i < 4; ++i) p.drawRect(9 + i * 4, 14 - h, 3, h);
      p.setPen(QPen(QColor(128, 128, 128), 1));
      p.drawLine(11, 24, 21, 24);
      break;
    }
  }
  // The painter must let go of the pixmap before the cursor is made from it. The hot spot is the
  // centre, for the arrows too.
  p.end();
  return QCursor(pm, 16, 16);
}

}  // namespace

QCursor insert_cursor() { return make_cursor(CROSSHAIR_PEN); }
QCursor delete_cursor() { return make_cursor(ERASER); }
QCursor ray_shooting_up_cursor() { return make_cursor(ARROW_UP); }
QCursor ray_shooting_down_cursor() { return make_cursor(ARROW_DOWN); }
QCursor hand_cursor() { return make_cursor(OPEN_HAND); }
QCursor grab_cursor() { return make_cursor(CLOSED_HAND); }

}  // namespace Ruvex
