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

#include <QImage>
#include <QLineF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>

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
  draw_symbol(pixel_x(x), pixel_y(y));
  paint_now();
}

void Qt_widget::draw_symbol(int px, int py) {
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

namespace {

// Where more segments meet the window than can be drawn one by one: short ones spread their ink over the
// pixels that they cross (as much ink as the pen would lay down), so that a pixel crossed by many edges is
// painted once, in one image; longer ones are drawn once per distinct pixel path.
class Pixel_merger {
public:
  Pixel_merger(QPainter& p, int width, int height)
      : painter(p), W(std::max(1, width)), H(std::max(1, height)), ink(std::size_t(W) * std::size_t(H), 0.0f) {
    pen_width = std::max(1.0, painter.pen().widthF());
    block = std::max(1, int(std::lround(pen_width)));
  }

  // A segment already clipped to the window, in pixel coordinates.
  void add(const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double ax = std::fabs(dx), ay = std::fabs(dy), longer = std::max(ax, ay);
    if (longer < 2) {
      // The length to within 8 %, without a square root for each of millions of pieces.
      const double length = longer + 0.4142 * std::min(ax, ay);
      const int samples = 1 + int(length);
      const float share = float(length / samples / pen_width);
      for (int i = 0; i < samples; ++i) {
        const double t = (i + 0.5) / samples;
        spread(a.x() + t * dx, a.y() + t * dy, share);
      }
      return;
    }
    // Half-pixel positions: two edges on the same pixel path are one line.
    auto q = [](double v) { return std::uint64_t(std::uint16_t(std::lround(std::clamp(v, -8.0, 32000.0) * 2) + 16)); };
    std::uint64_t ka = q(a.x()) << 16 | q(a.y()), kb = q(b.x()) << 16 | q(b.y());
    if (ka > kb) std::swap(ka, kb);
    if (!paths.insert(ka << 32 | kb).second) return;
    lines.append(QLineF(a, b));
    if (lines.size() >= 4096) flush_lines();
  }

  // Ink for `length` pixels of pen laid down around (x, y), as short segments of that length spread theirs.
  void add_ink(double x, double y, double length) { spread(x, y, float(length / pen_width)); }

  void finish() {
    flush_lines();
    const QColor c = painter.pen().color();
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    bool any = false;
    for (int y = 0; y < H; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      const float* in = &ink[std::size_t(y) * W];
      for (int x = 0; x < W; ++x) {
        if (in[x] <= 0) continue;
        const double alpha = std::min(1.0f, in[x]) * c.alphaF();
        row[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), int(std::lround(alpha * 255))));
        any = true;
      }
    }
    if (!any) return;
    const bool aa = painter.testRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, img);
    painter.setRenderHint(QPainter::Antialiasing, aa);
  }

private:
  // The pen's square of pixels around (x, y) gets `share` of ink each.
  void spread(double x, double y, float share) {
    const int c0 = int(std::floor(x - pen_width / 2 + 0.5)), r0 = int(std::floor(y - pen_width / 2 + 0.5));
    for (int r = std::max(0, r0); r < std::min(H, r0 + block); ++r)
      for (int c = std::max(0, c0); c < std::min(W, c0 + block); ++c) ink[std::size_t(r) * W + c] += share;
  }
  void flush_lines() {
    if (!lines.isEmpty()) painter.drawLines(lines);
    lines.clear();
  }

  QPainter& painter;
  int W, H;
  double pen_width;
  int block;
  std::vector<float> ink;
  std::unordered_set<std::uint64_t> paths;
  QVector<QLineF> lines;
};

}  // namespace

void Qt_widget::draw_segments(const std::vector<Double_segment>& segments) {
  const double left = world_x(0), right = world_x(width());
  const double top = world_y(0), bottom = world_y(height());
  lock_painting();
  std::vector<Double_segment> few;
  std::unique_ptr<Pixel_merger> merger;
  for (const Double_segment& s : segments) {
    double x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < bottom && y2 < bottom) ||
        (y1 > top && y2 > top))
      continue;
    const bool inside = left <= x1 && x1 <= right && left <= x2 && x2 <= right && bottom <= y1 && y1 <= top &&
                        bottom <= y2 && y2 <= top;
    if (!inside && !detail::clip_segment(x1, y1, x2, y2, left, right, bottom, top)) continue;
    if (!merger) {
      few.push_back({x1, y1, x2, y2});
      if (few.size() <= detail_budget) continue;
      merger.reset(new Pixel_merger(*painter, width(), height()));
      for (const Double_segment& f : few) merger->add(pixel_point(f.x1, f.y1), pixel_point(f.x2, f.y2));
      few.clear();
      continue;
    }
    merger->add(pixel_point(x1, y1), pixel_point(x2, y2));
  }
  if (merger)
    merger->finish();
  else
    for (const Double_segment& f : few) draw_clipped_line(f.x1, f.y1, f.x2, f.y2);
  unlock_painting();
}

void Qt_widget::draw_points(const std::vector<std::pair<double, double>>& points) {
  const int W = width(), H = height();
  const int reach = static_cast<int>(point_size) + static_cast<int>(std::ceil(painter->pen().widthF())) + 1;
  lock_painting();
  // One symbol per pixel: a second one on the same pixel draws the same pixels again.
  std::vector<bool> taken(std::size_t(std::max(0, W)) * std::size_t(std::max(0, H)), false);
  std::vector<std::pair<int, int>> centres;
  for (const auto& p : points) {
    const int px = pixel_x(p.first), py = pixel_y(p.second);
    if (px < -reach || px > W + reach || py < -reach || py > H + reach) continue;
    if (px >= 0 && px < W && py >= 0 && py < H) {
      const std::size_t k = std::size_t(py) * W + px;
      if (taken[k]) continue;
      taken[k] = true;
    }
    centres.emplace_back(px, py);
  }
  draw_symbols(centres);
  unlock_painting();
}

void Qt_widget::draw_symbols(const std::vector<std::pair<int, int>>& centres) {
  const int W = width(), H = height();
  const int reach = static_cast<int>(point_size) + static_cast<int>(std::ceil(painter->pen().widthF())) + 1;
  if (centres.size() <= detail_budget) {
    for (const auto& c : centres) draw_symbol(c.first, c.second);
    return;
  }
  // Many symbols: one is drawn into a stamp with the same pen and brush, and the stamp is copied to every
  // centre of one image, which is drawn once. Symbols are not antialiased, so the pixels are the same.
  const int m = reach + 1, side = 2 * m + 1;
  QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  {
    QPainter sp(&stamp);
    sp.setPen(painter->pen());
    sp.setBrush(painter->brush());
    QPainter* const saved = painter;
    painter = &sp;
    draw_symbol(m, m);
    painter = saved;
  }
  std::vector<std::pair<QPoint, QRgb>> ink;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (qAlpha(stamp.pixel(x, y)) > 0)
        ink.emplace_back(QPoint(x - m, y - m), reinterpret_cast<const QRgb*>(stamp.constScanLine(y))[x]);
  QImage img(std::max(1, W), std::max(1, H), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // The image's pixels taken once: scanLine on every write would check for a shared copy each time.
  QRgb* const bits = reinterpret_cast<QRgb*>(img.bits());
  const std::size_t stride = std::size_t(img.bytesPerLine()) / sizeof(QRgb);
  for (const auto& c : centres)
    for (const auto& k : ink) {
      const int x = c.first + k.first.x(), y = c.second + k.first.y();
      if (x < 0 || x >= W || y < 0 || y >= H) continue;
      QRgb& d = bits[std::size_t(y) * stride + std::size_t(x)];
      const QRgb s = k.second;
      if (qAlpha(s) == 255) {
        d = s;
        continue;
      }
      const int keep = 255 - qAlpha(s);
      d = qRgba(qRed(s) + qRed(d) * keep / 255, qGreen(s) + qGreen(d) * keep / 255,
                qBlue(s) + qBlue(d) * keep / 255, qAlpha(s) + qAlpha(d) * keep / 255);
    }
  painter->drawImage(0, 0, img);
}

// ---- pictures kept for many redraws ----

namespace {

Drawing_box segment_box(const Qt_widget::Double_segment& s) {
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
}
// The longer side of a segment's box. Segments shorter than `summed_cells` cells of a summary go into its
// cells, sampled at most a cell apart; longer ones are drawn.
constexpr double summed_cells = 8;
double segment_span(const Qt_widget::Double_segment& s) { return std::max(std::fabs(s.x2 - s.x1), std::fabs(s.y2 - s.y1)); }

// Cell sizes from the finest, at most `per_item` cells per item, doubling until one cell holds the extent.
template <class Level>
void make_levels(std::vector<Level>& levels, const Drawing_box& e, std::size_t n, double per_item) {
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  const double cells = per_item * double(n);
  double s = std::max(std::sqrt(w * h / cells), std::max(w, h) / cells);
  if (!(s > 0)) return;
  for (int i = 0; i < 64; ++i, s *= 2) {
    const int nx = std::max(1, int(std::ceil(w / s))), ny = std::max(1, int(std::ceil(h / s)));
    levels.push_back({s, nx, ny, {}});
    levels.back().grow(std::size_t(nx) * std::size_t(ny));
    if (nx == 1 && ny == 1) break;
  }
}

int cell_index(double v, double origin, double cell, int n) {
  const double t = (v - origin) / cell;
  if (!(t >= 0)) return 0;
  if (t >= n) return n - 1;
  return int(t);
}

// The coarsest level whose cell is at most a pixel at this scale; none when even the finest is larger.
template <class Level>
const Level* level_for(const std::vector<Level>& levels, double scale) {
  const Level* chosen = nullptr;
  for (const Level& l : levels) {
    if (l.cell * scale > 1) break;
    chosen = &l;
  }
  return chosen;
}

}  // namespace

void Qt_widget::Segment_picture::clear() {
  grid_.clear();
  levels.clear();
}

std::size_t Qt_widget::Segment_picture::bytes() const {
  std::size_t n = grid_.bytes();
  for (const Level& l : levels) n += l.ink.capacity() * sizeof(float);
  return n;
}

void Qt_widget::Segment_picture::build(std::vector<Double_segment> segments, std::size_t summary_from) {
  clear();
  const std::size_t n = segments.size();
  grid_.build(std::move(segments), segment_box, segment_span);
  if (n <= summary_from) return;
  struct Sizing {
    double cell;
    int nx, ny;
    std::vector<float> ink;
    void grow(std::size_t k) { ink.assign(k, 0.0f); }
  };
  std::vector<Sizing> sized;
  const Drawing_box& e = grid_.extent();
  make_levels(sized, e, n, 4);
  if (sized.empty()) return;
  // Each short segment once, into the finest level at which it counts as short; the coarser levels then
  // take the sums of the finer ones.
  for (const Double_segment& s : grid_.items()) {
    const double span = segment_span(s);
    std::size_t l = 0;
    while (l < sized.size() && !(span < summed_cells * sized[l].cell)) ++l;
    if (l == sized.size()) continue;
    Sizing& z = sized[l];
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double length = span + 0.4142 * std::min(std::fabs(dx), std::fabs(dy));
    const int samples = 1 + int(span / z.cell);
    for (int i = 0; i < samples; ++i) {
      const double t = (i + 0.5) / samples;
      const int cx = cell_index(s.x1 + t * dx, e.xmin, z.cell, z.nx), cy = cell_index(s.y1 + t * dy, e.ymin, z.cell, z.ny);
      z.ink[std::size_t(cy) * z.nx + cx] += float(length / samples);
    }
  }
  for (std::size_t l = 0; l + 1 < sized.size(); ++l) {
    const Sizing& f = sized[l];
    Sizing& c = sized[l + 1];
    for (int y = 0; y < f.ny; ++y)
      for (int x = 0; x < f.nx; ++x) c.ink[std::size_t(y / 2) * c.nx + x / 2] += f.ink[std::size_t(y) * f.nx + x];
  }
  for (Sizing& z : sized) levels.push_back({z.cell, z.nx, z.ny, std::move(z.ink)});
}

void Qt_widget::Point_picture::clear() {
  grid_.clear();
  levels.clear();
}

std::size_t Qt_widget::Point_picture::bytes() const {
  std::size_t n = grid_.bytes();
  for (const Level& l : levels) n += l.on.capacity();
  return n;
}

void Qt_widget::Point_picture::build(std::vector<std::pair<double, double>> points, std::size_t summary_from) {
  clear();
  const std::size_t n = points.size();
  grid_.build(
      std::move(points), [](const std::pair<double, double>& p) { return Drawing_box{p.first, p.second, p.first, p.second}; },
      [](const std::pair<double, double>&) { return 0.0; });
  if (n <= summary_from) return;
  struct Sizing {
    double cell;
    int nx, ny;
    std::vector<std::uint8_t> on;
    void grow(std::size_t k) { on.assign(k, 0); }
  };
  std::vector<Sizing> sized;
  const Drawing_box& e = grid_.extent();
  make_levels(sized, e, n, 4);
  if (sized.empty()) return;
  Sizing& f = sized.front();
  for (const auto& p : grid_.items())
    f.on[std::size_t(cell_index(p.second, e.ymin, f.cell, f.ny)) * f.nx + cell_index(p.first, e.xmin, f.cell, f.nx)] = 1;
  for (std::size_t l = 0; l + 1 < sized.size(); ++l) {
    const Sizing& a = sized[l];
    Sizing& b = sized[l + 1];
    for (int y = 0; y < a.ny; ++y)
      for (int x = 0; x < a.nx; ++x) b.on[std::size_t(y / 2) * b.nx + x / 2] |= a.on[std::size_t(y) * a.nx + x];
  }
  for (Sizing& z : sized) levels.push_back({z.cell, z.nx, z.ny, std::move(z.on)});
}

void Qt_widget::draw_segments(const Segment_picture& picture) {
  const double left = world_x(0), right = world_x(width());
  const double top = world_y(0), bottom = world_y(height());
  const Drawing_grid<Double_segment>& g = picture.grid_;
  const Segment_picture::Level* level = level_for(picture.levels, std::max(xscale, yscale));
  if (!level || g.count(left, right, bottom, top) <= detail_budget) {
    // The segments of the buckets in the window, in the order they were given: the batch as before.
    std::vector<std::uint64_t> places;
    g.for_each_bucket(left, right, bottom, top, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) places.push_back(std::uint64_t(g.id(i)) << 32 | i);
    });
    std::sort(places.begin(), places.end());
    std::vector<Double_segment> visible;
    visible.reserve(places.size());
    for (std::uint64_t p : places) visible.push_back(g.items()[std::size_t(p & 0xffffffffu)]);
    draw_segments(visible);
    return;
  }
  lock_painting();
  Pixel_merger merger(*painter, width(), height());
  // Segments longer than the summed ones, which lead their buckets, are drawn as in a batch ...
  const double longest_summed = summed_cells * level->cell;
  g.for_each_bucket(left, right, bottom, top, [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) {
      const Double_segment& s = g.items()[i];
      if (segment_span(s) < longest_summed) break;
      double x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
      if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < bottom && y2 < bottom) ||
          (y1 > top && y2 > top) || !detail::clip_segment(x1, y1, x2, y2, left, right, bottom, top))
        continue;
      merger.add(pixel_point(x1, y1), pixel_point(x2, y2));
    }
  });
  // ... and the others' ink comes from the cells, each at most a pixel, that lie in the window.
  const Drawing_box& ex = g.extent();
  const double c = level->cell, pixels_per_unit = std::sqrt(xscale * yscale);
  const int x0 = cell_index(left, ex.xmin, c, level->nx), x1 = cell_index(right, ex.xmin, c, level->nx);
  const int y0 = cell_index(bottom, ex.ymin, c, level->ny), y1 = cell_index(top, ex.ymin, c, level->ny);
  for (int y = y0; y <= y1; ++y) {
    const double wy = ex.ymin + (y + 0.5) * c;
    if (wy < bottom || wy > top) continue;
    const float* row = &level->ink[std::size_t(y) * level->nx];
    for (int x = x0; x <= x1; ++x) {
      if (row[x] <= 0) continue;
      const double wx = ex.xmin + (x + 0.5) * c;
      if (wx < left || wx > right) continue;
      const QPointF p = pixel_point(wx, wy);
      merger.add_ink(p.x(), p.y(), row[x] * pixels_per_unit);
    }
  }
  merger.finish();
  unlock_painting();
}

void Qt_widget::draw_points(const Point_picture& picture) {
  const int reach = static_cast<int>(point_size) + static_cast<int>(std::ceil(painter->pen().widthF())) + 1;
  // The symbols that reach into the window have their centres in this box.
  const double left = world_x(-reach), right = world_x(width() + reach);
  const double top = world_y(-reach), bottom = world_y(height() + reach);
  const Drawing_grid<std::pair<double, double>>& g = picture.grid_;
  const Point_picture::Level* level = level_for(picture.levels, std::max(xscale, yscale));
  if (!level || g.count(left, right, bottom, top) <= detail_budget) {
    std::vector<std::pair<double, double>> visible;
    g.for_each_bucket(left, right, bottom, top, [&](std::size_t b, std::size_t e) {
      visible.insert(visible.end(), g.items().begin() + b, g.items().begin() + e);
    });
    draw_points(visible);
    return;
  }
  const int W = width(), H = height();
  lock_painting();
  std::vector<bool> taken(std::size_t(std::max(0, W)) * std::size_t(std::max(0, H)), false);
  std::vector<std::pair<int, int>> centres;
  const Drawing_box& ex = g.extent();
  const double c = level->cell;
  const int x0 = cell_index(left, ex.xmin, c, level->nx), x1 = cell_index(right, ex.xmin, c, level->nx);
  const int y0 = cell_index(bottom, ex.ymin, c, level->ny), y1 = cell_index(top, ex.ymin, c, level->ny);
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t* row = &level->on[std::size_t(y) * level->nx];
    const double wy = std::clamp(ex.ymin + (y + 0.5) * c, ex.ymin, ex.ymax);
    for (int x = x0; x <= x1; ++x) {
      if (!row[x]) continue;
      const int px = pixel_x(std::clamp(ex.xmin + (x + 0.5) * c, ex.xmin, ex.xmax)), py = pixel_y(wy);
      if (px < -reach || px > W + reach || py < -reach || py > H + reach) continue;
      if (px >= 0 && px < W && py >= 0 && py < H) {
        const std::size_t k = std::size_t(py) * W + px;
        if (taken[k]) continue;
        taken[k] = true;
      }
      centres.emplace_back(px, py);
    }
  }
  draw_symbols(centres);
  unlock_painting();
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
