// Qt_widget: a Qt 6 drawing widget that maps a world window onto its pixels, draws kernel objects on a backing pixmap and lets its layers draw.
#ifndef RUVEX_WIDGET_QT_WIDGET_H
#define RUVEX_WIDGET_QT_WIDGET_H

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/kernel/Drawing_kernel.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/Object.h>
#include <ruvex/kernel/Simple_cartesian.h>
#include <ruvex/widget/Drawing_grid.h>

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QPolygon>
#include <QTransform>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace Ruvex {

class Qt_widget_layer;

// Symbol drawn for a point; any other code draws nothing.
enum Point_style { pixel_dot = 0, diagonal_cross = 1, upright_cross = 2, ring = 3, disc = 4, square = 5,
                   filled_square = 6 };

// Stream manipulators.
struct Rgb_color {
  unsigned char r, g, b;
  Rgb_color(unsigned char red = 0, unsigned char green = 0, unsigned char blue = 0) : r(red), g(green), b(blue) {}
  unsigned char red() const { return r; }
  unsigned char green() const { return g; }
  unsigned char blue() const { return b; }
  QColor qcolor() const { return QColor(r, g, b); }
};

struct Background_color {
  Rgb_color color;
  explicit Background_color(const Rgb_color& c) : color(c) {}
};

struct Line_width {
  int width;
  explicit Line_width(int w) : width(w) {}
};

namespace detail {
// Pixel coordinates are kept within +-2^30 so that symbol offsets and QPainter
// arithmetic never overflow an int; NaN maps to 0.
constexpr double pixel_limit = 1073741824.0;
inline int truncate_to_pixel(double v) {
  if (!(v == v)) return 0;
  if (v > pixel_limit) v = pixel_limit;
  if (v < -pixel_limit) v = -pixel_limit;
  return static_cast<int>(v);
}

// Cuts the segment (x1, y1)-(x2, y2) to the closed rectangle, in the world's own number type, so that a
// far end point never reaches the pixel conversion. False when nothing is left.
template <class NT>
bool clip_segment(NT& x1, NT& y1, NT& x2, NT& y2, const NT& left, const NT& right, const NT& bottom,
                  const NT& top) {
  const NT zero(0);
  NT t0(0), t1(1);
  const NT dx = x2 - x1, dy = y2 - y1;
  // The part of the segment with p * t <= q.
  auto keep = [&](const NT& p, const NT& q) {
    if (p == zero) return !(q < zero);
    const NT r = q / p;
    if (p < zero) {
      if (t1 < r) return false;
      if (t0 < r) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
    return true;
  };
  if (!keep(zero - dx, x1 - left) || !keep(dx, right - x1) || !keep(zero - dy, y1 - bottom) ||
      !keep(dy, top - y1))
    return false;
  const NT one(1);
  if (t1 < one) {
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
  }
  if (zero < t0) {
    x1 = x1 + t0 * dx;
    y1 = y1 + t0 * dy;
  }
  return true;
}
}  // namespace detail

class Qt_widget : public QWidget {
  Q_OBJECT

public:
  typedef Cartesian<float> Float_kernel;
  typedef Simple_cartesian<double> Double_kernel;

  explicit Qt_widget(QWidget* parent = nullptr, const char* name = nullptr);
  ~Qt_widget() override;

  // World (doubles, y up) and pixel (ints, y down) coordinates.
  double world_x(int px) const;
  double world_y(int py) const;
  void world_x(int px, float& x) const { x = static_cast<float>(world_x(px)); }
  void world_y(int py, float& y) const { y = static_cast<float>(world_y(py)); }
  int pixel_x(double x) const { return detail::truncate_to_pixel((x - xmin) * xscale); }
  int pixel_y(double y) const { return -detail::truncate_to_pixel((y - ymax) * yscale); }
  // The same position without the truncation, for antialiased drawing: pixel (i, j) spans [i, i + 1).
  QPointF pixel_point(double x, double y) const {
    auto limit = [](double v) { return v > detail::pixel_limit ? detail::pixel_limit
                                       : v < -detail::pixel_limit ? -detail::pixel_limit : v; };
    return QPointF(limit((x - xmin) * xscale), limit((ymax - y) * yscale));
  }
  int pixel_length_x(double d) const { return detail::truncate_to_pixel(d * xscale); }
  int pixel_length_y(double d) const { return detail::truncate_to_pixel(d * yscale); }

  // The window shown and its scales.
  double x_min() const { return xmin; }
  double x_max() const { return xmax; }
  double y_min() const { return ymin; }
  double y_max() const { return ymax; }
  double x_scale() const { return xscale; }
  double y_scale() const { return yscale; }
  bool is_fixed_ranges() const { return fixed_ranges; }

  void set_view_window(double x_min, double x_max, double y_min, double y_max, bool fixed = false);
  void center_view(double x, double y);
  void shift_view(double dx, double dy);
  void zoom_view(double ratio);

  // Drawing state.
  QPainter& get_painter() { return *painter; }
  const QPixmap& get_pixmap() const { return *pixmap; }
  void set_pen_color(const QColor& c) {
    QPen p = painter->pen();
    p.setColor(c);
    painter->setPen(p);
  }
  void set_pen_width(int w) {
    QPen p = painter->pen();
    p.setWidth(w);
    painter->setPen(p);
  }
  void set_brush_on(bool on) {
    if (on) {
      painter->setBrush(saved_brush);
    } else {
      saved_brush = painter->brush();
      painter->setBrush(QBrush());
    }
  }
  // XOR drawing: drawing the same thing twice restores the pixmap.
  // Normal drawing is antialiased; XOR drawing is not, or drawing twice would not cancel.
  void set_xor_mode(bool on) {
    painter->setCompositionMode(on ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::Antialiasing, !on);
  }
  bool is_xor_mode() const { return painter->compositionMode() == QPainter::RasterOp_SourceXorDestination; }
  unsigned int get_point_size() const { return point_size; }
  void set_point_size(unsigned int s) { point_size = s; }
  Point_style get_point_style() const { return point_style; }
  void set_point_style(Point_style s) { point_style = s; }

  void lock_painting() { ++lock_count; }
  void unlock_painting() {
    if (lock_count > 0) --lock_count;
    if (lock_count == 0) repaint();
  }
  bool is_painting_locked() const { return lock_count > 0; }
  int painting_locks() const { return static_cast<int>(lock_count); }
  void paint_now() {
    if (lock_count == 0) repaint();
  }
  void clear_view();
  virtual void setBackgroundColor(const QColor& c);
  QColor backgroundColor() const { return painter->background().color(); }
  QSize sizeHint() const override { return size(); }

  // Drawing primitives behind the stream operators.
  void draw_point(double x, double y);
  void draw_segment(double x1, double y1, double x2, double y2);
  // A rational segment clipped exactly, so that it stays whole at any zoom.
  void draw_segment(const Gmpq& x1, const Gmpq& y1, const Gmpq& x2, const Gmpq& y2);
  // Consecutive points joined, each piece clipped like a segment; one repaint for all of them.
  void draw_polyline(const std::vector<std::pair<double, double>>& points);
  void draw_circle(double cx, double cy, double squared_radius);
  void draw_polygon(const std::vector<Point_2<Float_kernel>>& points);
  // A polygon in world doubles, cut to the window before it becomes pixels.
  void draw_polygon(const std::vector<std::pair<double, double>>& points);

  // Pictures of millions of segments and points, drawn with the current pen at a cost that follows what
  // the window shows: what lies beside the window costs one comparison, and beyond `detail_budget` visible
  // pieces, segments shorter than two pixels are merged per pixel into one image and longer ones that map
  // to the same pixels are drawn once. Below the budget every piece is drawn as draw_segment and
  // draw_point would draw it. One repaint for the whole batch.
  struct Double_segment {
    double x1, y1, x2, y2;
  };
  void draw_segments(const std::vector<Double_segment>& segments);
  void draw_points(const std::vector<std::pair<double, double>>& points);

  // Segments kept for many redraws, so that a redraw costs what the window shows: they sit in a grid of
  // buckets, and, once there are more than `summary_from`, the ink of the short ones is summed per cell at
  // a few power-of-two resolutions for the zooms at which a cell is at most a pixel; longer ones are drawn.
  class Segment_picture {
  public:
    void build(std::vector<Double_segment> segments, std::size_t summary_from = 10000);
    void clear();
    const Drawing_grid<Double_segment>& grid() const { return grid_; }
    std::size_t bytes() const;

  private:
    friend class Qt_widget;
    struct Level {
      double cell;
      int nx, ny;
      std::vector<float> ink;  // the length of the short segments whose samples fall in each cell
    };
    Drawing_grid<Double_segment> grid_;
    std::vector<Level> levels;
  };
  // Points kept for many redraws: a grid of buckets, and which cells hold a point at a few resolutions.
  class Point_picture {
  public:
    void build(std::vector<std::pair<double, double>> points, std::size_t summary_from = 10000);
    void clear();
    const Drawing_grid<std::pair<double, double>>& grid() const { return grid_; }
    std::size_t bytes() const;

  private:
    friend class Qt_widget;
    struct Level {
      double cell;
      int nx, ny;
      std::vector<std::uint8_t> on;
    };
    Drawing_grid<std::pair<double, double>> grid_;
    std::vector<Level> levels;
  };
  // As the batches above; beyond detail_budget pieces in the window's buckets, at a zoom where a summary's
  // cell is at most a pixel, the cells are drawn as pixels (each occupied cell of points as one symbol).
  void draw_segments(const Segment_picture& picture);
  void draw_points(const Point_picture& picture);
  // The visible pieces above which a batch is merged per pixel.
  std::size_t detail_budget = 10000;

  void emit_object(Ruvex::Object obj) { emit new_ruvex_object(obj); }
  void attach_layer(Qt_widget_layer* layer);
  void detach_layer(Qt_widget_layer* layer);
  int number_of_layers() const { return layers.size(); }

  // Steps 2 to 4 of printing on any device, without the dialog; the pixmap is untouched. With fit_to_page
  // the picture is scaled to the device keeping its aspect (the printer's page), else drawn pixel for pixel.
  void print_to(QPaintDevice* device, bool fit_to_page = false);

public slots:
  virtual void redraw();
  void print_to_ps();

signals:
  void s_mousePressEvent(QMouseEvent*);
  void s_mouseReleaseEvent(QMouseEvent*);
  void s_mouseMoveEvent(QMouseEvent*);
  void s_wheelEvent(QWheelEvent*);
  void s_mouseDoubleClickEvent(QMouseEvent*);
  void s_keyPressEvent(QKeyEvent*);
  void s_keyReleaseEvent(QKeyEvent*);
  void s_enterEvent(QEvent*);
  void s_leaveEvent(QEvent*);
  void s_event(QEvent*);
  void redraw_on_back();
  void custom_redraw();
  void redraw_on_front();
  void new_ruvex_object(Ruvex::Object);
  void rangesChanged();

protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

  void compute_scales();

private:
  // The painter state that outlives ending and beginning the pixmap painter.
  struct Painter_state {
    QFont font;
    QBrush brush;
    QPen pen;
    QBrush background;
    QTransform transform;
    QPainter::CompositionMode mode;
    QPainter::RenderHints hints;
  };
  Painter_state save_painter_state() const;
  void restore_painter_state(const Painter_state& s);
  void draw_layers();
  void draw_clipped_line(double sx, double sy, double tx, double ty);
  void draw_symbol(int px, int py);
  void draw_symbols(const std::vector<std::pair<int, int>>& centres);
  template <class Hook>
  void for_active_layers(Hook hook);

  bool scales_pending;
  unsigned int lock_count;
  unsigned int point_size;
  Point_style point_style;
  QPixmap* pixmap;
  QPainter* painter;          // where drawing goes: the pixmap painter, or the printer's while printing
  QPainter* pixmap_painter;   // open on the pixmap for the widget's whole life
  QPrinter* printer;
  QTransform* matrix;
  QBrush saved_brush;
  double xmin, xmax, ymin, ymax;
  double base_xmin, base_xmax, base_ymin, base_ymax;
  double xscale, yscale;
  bool fixed_ranges;
  // Weak pointers: a layer deleted while attached drops out of the list.
  QList<QPointer<Qt_widget_layer>> layers;
};

// ---- stream operators ----

inline Qt_widget& operator<<(Qt_widget& w, const Rgb_color& c) {
  w.set_pen_color(c.qcolor());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Background_color& c) {
  w.setBackgroundColor(c.color.qcolor());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Line_width& lw) {
  w.set_pen_width(lw.width);
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, Point_style s) {
  w.set_point_style(s);
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Point_2<Cartesian<float>>& p) {
  w.draw_point(p.x(), p.y());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Point_2<Simple_cartesian<double>>& p) {
  w.draw_point(p.x(), p.y());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Segment_2<Cartesian<float>>& s) {
  const Point_2<Cartesian<float>> a = s.source(), b = s.target();
  w.draw_segment(a.x(), a.y(), b.x(), b.y());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Segment_2<Cartesian<Gmpq>>& s) {
  const Point_2<Cartesian<Gmpq>> a = s.source(), b = s.target();
  w.draw_segment(a.x(), a.y(), b.x(), b.y());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const Circle_2<Cartesian<float>>& c) {
  const Point_2<Cartesian<float>> o = c.center();
  w.draw_circle(o.x(), o.y(), c.squared_radius());
  return w;
}

inline Qt_widget& operator<<(Qt_widget& w, const std::vector<Point_2<Cartesian<float>>>& polygon) {
  w.draw_polygon(polygon);
  return w;
}

}  // namespace Ruvex

#endif
