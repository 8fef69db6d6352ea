// Qt_widget: view window, scales, backing pixmap, layers and printing.
#include <ruvex/widget/Qt_widget.h>
#include <ruvex/widget/Qt_widget_layer.h>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Ruvex {

namespace {

// Half of trunc(v) by integer division toward zero, without an int in between.
double half_of_truncated(double v) { return std::trunc(std::trunc(v) / 2); }

bool is_positive_finite(double v) { return std::isfinite(v) && v > 0; }

// Events that QObject::event interprets for the object itself (deferred
// deletion, queued calls, timers, children): handing the widget's own to a
// layer would delete the layer or run the widget's queued call on it.
bool is_object_event(QEvent::Type t) {
  switch (t) {
    case QEvent::DeferredDelete:
    case QEvent::MetaCall:
    case QEvent::Timer:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::ThreadChange:
    case QEvent::DynamicPropertyChange:
      return true;
    default:
      return t >= QEvent::User;
  }
}

}  // namespace

Qt_widget::Qt_widget(QWidget* parent, const char* name)
    : QWidget(parent), scales_pending(false), lock_count(0), point_size(4), point_style(disc),
      pixmap(nullptr), painter(nullptr), pixmap_painter(nullptr), printer(nullptr), matrix(nullptr),
      xmin(-1), xmax(1), ymin(-1), ymax(1), base_xmin(-1), base_xmax(1), base_ymin(-1), base_ymax(1),
      xscale(1), yscale(1), fixed_ranges(false) {
  if (name) setObjectName(QString::fromUtf8(name));
  setWindowTitle("Ruvex::Qt_widget");
  compute_scales();
  emit rangesChanged();

  pixmap_painter = new QPainter;
  painter = pixmap_painter;
  pixmap = new QPixmap(width() > 0 ? width() : 1, height() > 0 ? height() : 1);
  matrix = new QTransform;
  painter->begin(pixmap);
  painter->setWorldTransform(*matrix);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::Antialiasing, true);
  setBackgroundColor(Qt::white);
  // Flat caps: a segment covers exactly the pixels between its end points.
  painter->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
  clear_view();
}

Qt_widget::~Qt_widget() {
  layers.clear();
  if (pixmap_painter->isActive()) pixmap_painter->end();
  delete pixmap_painter;
  delete pixmap;
  delete printer;
  delete matrix;
}

// ---- conversions ----

double Qt_widget::world_x(int px) const {
  double q = px / xscale;
  if (xscale < 1) q = std::trunc(q);
  return xmin + q;
}

double Qt_widget::world_y(int py) const {
  double q = py / yscale;
  if (yscale < 1) q = std::trunc(q);
  return ymax - q;
}

// ---- view ----

void Qt_widget::compute_scales() {
  if (!isVisible()) {
    scales_pending = true;
    return;
  }
  scales_pending = false;
  const double W = width(), H = height();
  if (fixed_ranges) {
    const double sx = W / (xmax - xmin), sy = H / (ymax - ymin);
    // An empty widget or range gives no usable scale: keep the last one.
    if (!is_positive_finite(sx) || !is_positive_finite(sy)) return;
    xscale = sx;
    yscale = sy;
    return;
  }
  const double sy = H / (ymax - ymin), sx = W / (xmax - xmin);
  const double s = sy < sx ? sy : sx;
  if (!is_positive_finite(s)) return;
  xscale = yscale = s;
  const double cx = (xmax - xmin) * 0.5 + xmin, cy = (ymax - ymin) * 0.5 + ymin;
  const double u = 1 / s;
  if (s < 1) {
    const double hx = half_of_truncated(W * u), hy = half_of_truncated(H * u);
    xmin = cx - hx;
    xmax = cx + hx;
    ymin = cy - hy;
    ymax = cy + hy;
  } else {
    xmin = cx - W * u * 0.5;
    xmax = cx + W * u * 0.5;
    ymin = cy - H * u * 0.5;
    ymax = cy + H * u * 0.5;
  }
}

void Qt_widget::set_view_window(double x_min, double x_max, double y_min, double y_max, bool fixed) {
  // A window needs finite, non-reversed ranges, and at least one of them
  // non-empty (both when the ranges are fixed); otherwise the scale would be
  // infinite or negative, so the previous window stays.
  const double dx = x_max - x_min, dy = y_max - y_min;
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx < 0 || dy < 0) return;
  if (fixed ? (dx == 0 || dy == 0) : (dx == 0 && dy == 0)) return;
  xmin = base_xmin = x_min;
  xmax = base_xmax = x_max;
  ymin = base_ymin = y_min;
  ymax = base_ymax = y_max;
  fixed_ranges = fixed;
  compute_scales();
  redraw();
  emit rangesChanged();
}

void Qt_widget::center_view(double x, double y) {
  if (scales_pending) return;
  const double W = width(), H = height();
  if (xscale < 1) {
    const double hx = half_of_truncated(W * (1 / xscale)), hy = half_of_truncated(H * (1 / yscale));
    xmin = x - hx;
    xmax = x + hx;
    ymin = y - hy;
    ymax = y + hy;
  } else {
    xmin = x - W * (1 / xscale) * 0.5;
    xmax = x + W * (1 / xscale) * 0.5;
    ymin = y - H * (1 / yscale) * 0.5;
    ymax = y + H * (1 / yscale) * 0.5;
  }
  base_xmin = xmin;
  base_xmax = xmax;
  base_ymin = ymin;
  base_ymax = ymax;
  redraw();
  emit rangesChanged();
}

void Qt_widget::shift_view(double dx, double dy) {
  xmin += dx;
  xmax += dx;
  base_xmin += dx;
  base_xmax += dx;
  ymin += dy;
  ymax += dy;
  base_ymin += dy;
  base_ymax += dy;
  redraw();
  emit rangesChanged();
}

void Qt_widget::zoom_view(double ratio) {
  // A zero, negative or overflowing scale would make the window infinite or reversed.
  if (!is_positive_finite(xscale * ratio) || !is_positive_finite(yscale * ratio)) return;
  xscale *= ratio;
  yscale *= ratio;
  center_view((xmax - xmin) * 0.5 + xmin, (ymax - ymin) * 0.5 + ymin);
}

// ---- drawing state ----

void Qt_widget::clear_view() {
  // A clear replaces the pixels even while XOR drawing is on.
  const QPainter::CompositionMode mode = painter->compositionMode();
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->fillRect(0, 0, width(), height(), painter->background());
  painter->setCompositionMode(mode);
}

void Qt_widget::setBackgroundColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c);
  setPalette(pal);
  painter->setBackground(QBrush(c));
  clear_view();
}

Qt_widget::Painter_state Qt_widget::save_painter_state() const {
  Painter_state s;
  s.font = pixmap_painter->font();
  s.brush = pixmap_painter->brush();
  s.pen = pixmap_painter->pen();
  s.background = pixmap_painter->background();
  s.transform = pixmap_painter->worldTransform();
  s.mode = pixmap_painter->compositionMode();
  s.hints = pixmap_painter->renderHints();
  return s;
}

void Qt_widget::restore_painter_state(const Painter_state& s) {
  pixmap_painter->setWorldTransform(s.transform);
  pixmap_painter->setFont(s.font);
  pixmap_painter->setBrush(s.brush);
  pixmap_painter->setPen(s.pen);
  pixmap_painter->setBackground(s.background);
  pixmap_painter->setCompositionMode(s.mode);
  pixmap_painter->setRenderHints(s.hints);
}

// ---- drawing primitives ----

void Qt_widget::draw_point(double x, double y) {
  const int px = pixel_x(x), py = pixel_y(y);
  // Symbols sit on whole pixels; only curves are antialiased.
  const bool aa = painter->testRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::Antialiasing, false);
  const int s = static_cast<int>(point_size), h = s / 2;
  switch (point_style) {
    case pixel_dot:
      painter->drawPoint(px, py);
      break;
    case diagonal_cross:
      painter->drawLine(px - h, py - h, px + h, py + h);
      painter->drawLine(px - h, py + h, px + h, py - h);
      break;
    case upright_cross:
      painter->drawLine(px, py - h, px, py + h);
      painter->drawLine(px - h, py, px + h, py);
      break;
    case ring:
    case disc:
    case square:
    case filled_square: {
      const QBrush old = painter->brush();
      if (point_style == ring || point_style == square)
        painter->setBrush(QBrush());
      else
        painter->setBrush(QBrush(painter->pen().color()));
      if (point_style == ring || point_style == disc)
        painter->drawEllipse(px - h, py - h, s, s);
      else
        painter->drawRect(px - h, py - h, s, s);
      painter->setBrush(old);
      break;
    }
    default:
      break;
  }
  painter->setRenderHint(QPainter::Antialiasing, aa);
  paint_now();
}

void Qt_widget::draw_segment(double x1, double y1, double x2, double y2) {
  const double left = world_x(0), right = world_x(width());
  const double top = world_y(0), bottom = world_y(height());
  // Beyond one side: nothing to build, nothing to repaint.
  if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < bottom && y2 < bottom) ||
      (y1 > top && y2 > top))
    return;
  if (!detail::clip_segment(x1, y1, x2, y2, left, right, bottom, top)) return;
  draw_clipped_line(x1, y1, x2, y2);
}

void Qt_widget::draw_segment(const Gmpq& x1, const Gmpq& y1, const Gmpq& x2, const Gmpq& y2) {
  const double left = world_x(0), right = world_x(width());
  const double top = world_y(0), bottom = world_y(height());
  const double dx1 = to_double(x1), dy1 = to_double(y1), dx2 = to_double(x2), dy2 = to_double(y2);
  if ((dx1 < left && dx2 < left) || (dx1 > right && dx2 > right) || (dy1 < bottom && dy2 < bottom) ||
      (dy1 > top && dy2 > top))
    return;
  const bool inside = left <= dx1 && dx1 <= right && left <= dx2 && dx2 <= right && bottom <= dy1 &&
                      dy1 <= top && bottom <= dy2 && dy2 <= top;
  if (inside) {
    draw_clipped_line(dx1, dy1, dx2, dy2);
    return;
  }
  // Exactly: a double clip of a long segment loses the pixels of a deep zoom.
  Gmpq sx = x1, sy = y1, tx = x2, ty = y2;
  if (!detail::clip_segment(sx, sy, tx, ty, Gmpq(left), Gmpq(right), Gmpq(bottom), Gmpq(top))) return;
  draw_clipped_line(to_double(sx), to_double(sy), to_double(tx), to_double(ty));
}

void Qt_widget::draw_polyline(const std::vector<std::pair<double, double>>& points) {
  const double left = world_x(0), right = world_x(width());
  const double top = world_y(0), bottom = world_y(height());
  QPolygonF run;
  auto flush = [&] {
    if (run.size() >= 2) painter->drawPolyline(run);
    run.clear();
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    double x1 = points[i - 1].first, y1 = points[i - 1].second, x2 = points[i].first, y2 = points[i].second;
    const double ex = x2, ey = y2;
    if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < bottom && y2 < bottom) ||
        (y1 > top && y2 > top) || !detail::clip_segment(x1, y1, x2, y2, left, right, bottom, top)) {
      flush();
      continue;
    }
    const QPointF a = pixel_point(x1, y1), b = pixel_point(x2, y2);
    if (run.isEmpty() || run.back() != a) {
      flush();
      run << a;
    }
    run << b;
    if (x2 != ex || y2 != ey) flush();  // the chain leaves the window here
  }
  flush();
  paint_now();
}

void Qt_widget::draw_clipped_line(double sx, double sy, double tx, double ty) {
  if (sx == tx && sy == ty) {
    draw_point(sx, sy);  // the segment touches the window in one point
    return;
  }
  painter->drawLine(pixel_point(sx, sy), pixel_point(tx, ty));
  paint_now();
}

void Qt_widget::draw_circle(double cx, double cy, double squared_radius) {
  const double r = std::sqrt(squared_radius);
  const int px = pixel_x(cx), py = pixel_y(cy);
  const int rx = pixel_length_x(r), ry = pixel_length_y(r);
  painter->drawEllipse(px - rx, py - ry, 2 * rx, 2 * ry);
  paint_now();
}

void Qt_widget::draw_polygon(const std::vector<Point_2<Float_kernel>>& points) {
  std::vector<std::pair<double, double>> d;
  d.reserve(points.size());
  for (const Point_2<Float_kernel>& p : points) d.emplace_back(p.x(), p.y());
  draw_polygon(d);
}

void Qt_widget::draw_polygon(const std::vector<std::pair<double, double>>& points) {
  // Cut to the window widened by a few pixels (one side at a time), so that far vertices keep the
  // polygon's shape inside the window instead of being clamped to the pixel range.
  const double mx = 4 / xscale, my = 4 / yscale;
  const double bounds[4] = {world_x(0) - mx, world_x(width()) + mx, world_y(height()) - my, world_y(0) + my};
  std::vector<std::pair<double, double>> poly(points), next;
  for (int side = 0; side < 4 && !poly.empty(); ++side) {
    const bool on_x = side < 2, lower = side % 2 == 0;
    const double b = bounds[side];
    auto inside = [&](const std::pair<double, double>& p) {
      const double v = on_x ? p.first : p.second;
      return lower ? v >= b : v <= b;
    };
    next.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& c = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ic = inside(c);
      if (ia) next.push_back(a);
      if (ia != ic) {
        const double t = on_x ? (b - a.first) / (c.first - a.first) : (b - a.second) / (c.second - a.second);
        if (on_x)
          next.emplace_back(b, a.second + t * (c.second - a.second));
        else
          next.emplace_back(a.first + t * (c.first - a.first), b);
      }
    }
    poly.swap(next);
  }
  QPolygonF q;
  q.reserve(static_cast<int>(poly.size()));
  for (const auto& p : poly) q << pixel_point(p.first, p.second);
  if (!q.isEmpty()) painter->drawPolygon(q, Qt::OddEvenFill);
  paint_now();
}

// ---- layers ----

void Qt_widget::attach_layer(Qt_widget_layer* layer) {
  layers.append(QPointer<Qt_widget_layer>(layer));
  layer->attach_widget(this);
  layer->activate();
}

void Qt_widget::detach_layer(Qt_widget_layer* layer) {
  layers.removeAll(QPointer<Qt_widget_layer>(layer));
}

template <class Hook>
void Qt_widget::for_active_layers(Hook hook) {
  // A copy: a hook may attach or detach layers.
  const QList<QPointer<Qt_widget_layer>> current = layers;
  for (const QPointer<Qt_widget_layer>& l : current)
    if (l && l->is_active()) hook(l.data());
}

void Qt_widget::draw_layers() {
  lock_painting();
  emit redraw_on_back();
  for_active_layers([](Qt_widget_layer* l) { l->draw(); });
  emit custom_redraw();
  emit redraw_on_front();
}

void Qt_widget::redraw() {
  if (!isVisible()) return;
  clear_view();
  draw_layers();
  unlock_painting();
}

void Qt_widget::print_to(QPaintDevice* device, bool fit_to_page) {
  QPainter* const saved = painter;
  QPainter device_painter(device);
  if (!device_painter.isActive()) return;  // a device that cannot be painted on prints nothing
  // The picture is scaled to the page, keeping its aspect, so that nothing is cut at the page's edge.
  const double sx = double(device->width()) / std::max(1, width());
  const double sy = double(device->height()) / std::max(1, height());
  const double s = std::min(sx, sy);
  if (fit_to_page && s > 0) device_painter.scale(s, s);
  device_painter.setRenderHint(QPainter::Antialiasing, true);
  device_painter.setClipping(true);
  device_painter.setClipRect(0, 0, width(), height());
  painter = &device_painter;
  draw_layers();
  painter = saved;
  device_painter.end();
  // The unlock repaints the screen from the pixmap, through the pixmap painter.
  unlock_painting();
}

void Qt_widget::print_to_ps() {
  if (!printer) printer = new QPrinter(QPrinter::ScreenResolution);
  QPrintDialog dialog(printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  print_to(printer, true);
}

// ---- events ----

bool Qt_widget::event(QEvent* e) {
  emit s_event(e);
  QWidget::event(e);
  if (!is_object_event(e->type())) for_active_layers([e](Qt_widget_layer* l) { l->event(e); });
  return true;
}

void Qt_widget::mousePressEvent(QMouseEvent* e) {
  emit s_mousePressEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->mousePressEvent(e); });
}

void Qt_widget::mouseReleaseEvent(QMouseEvent* e) {
  emit s_mouseReleaseEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->mouseReleaseEvent(e); });
}

void Qt_widget::mouseDoubleClickEvent(QMouseEvent* e) {
  emit s_mouseDoubleClickEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->mouseDoubleClickEvent(e); });
}

void Qt_widget::mouseMoveEvent(QMouseEvent* e) {
  emit s_mouseMoveEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->mouseMoveEvent(e); });
}

void Qt_widget::wheelEvent(QWheelEvent* e) {
  emit s_wheelEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->wheelEvent(e); });
}

void Qt_widget::keyPressEvent(QKeyEvent* e) {
  emit s_keyPressEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->keyPressEvent(e); });
}

void Qt_widget::keyReleaseEvent(QKeyEvent* e) {
  emit s_keyReleaseEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->keyReleaseEvent(e); });
}

void Qt_widget::enterEvent(QEnterEvent* e) {
  emit s_enterEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->enterEvent(e); });
}

void Qt_widget::leaveEvent(QEvent* e) {
  emit s_leaveEvent(e);
  for_active_layers([e](Qt_widget_layer* l) { l->leaveEvent(e); });
}

void Qt_widget::paintEvent(QPaintEvent*) {
  const Painter_state s = save_painter_state();
  pixmap_painter->end();
  {
    QPainter screen(this);
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    screen.drawPixmap(0, 0, *pixmap);
  }
  pixmap_painter->begin(pixmap);
  restore_painter_state(s);
}

void Qt_widget::resizeEvent(QResizeEvent*) {
  const Painter_state s = save_painter_state();
  pixmap_painter->end();
  *pixmap = QPixmap(width() > 0 ? width() : 1, height() > 0 ? height() : 1);
  pixmap_painter->begin(pixmap);
  pixmap_painter->fillRect(0, 0, width(), height(), s.background);
  restore_painter_state(s);
  xmin = base_xmin;
  xmax = base_xmax;
  ymin = base_ymin;
  ymax = base_ymax;
  compute_scales();
  redraw();
}

void Qt_widget::showEvent(QShowEvent* e) {
  if (scales_pending) compute_scales();
  QWidget::showEvent(e);
}

}  // namespace Ruvex
