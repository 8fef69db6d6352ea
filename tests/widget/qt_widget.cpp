// Qt_widget: window fitting, world/pixel mapping, zoom and shift, clipped drawing and XOR on the backing pixmap.
#include <ruvex/widget/Qt_widget.h>

#include <support/offscreen_app.h>

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

using Ruvex::Qt_widget;
typedef Ruvex::Cartesian<float> FK;
typedef Ruvex::Cartesian<Ruvex::Gmpq> QK;

// A shown widget of the given size with the window set.
std::unique_ptr<Qt_widget> shown_widget(int w, int h, double x0, double x1, double y0, double y1,
                                        bool fixed = false) {
  Ruvex::test::offscreen_app();
  std::unique_ptr<Qt_widget> widget(new Qt_widget);
  widget->resize(w, h);
  widget->show();
  Ruvex::test::process_events();  // exposed, so that repaints reach the screen
  widget->set_view_window(x0, x1, y0, y1, fixed);
  return widget;
}

QImage image_of(const Qt_widget& w) { return w.get_pixmap().toImage(); }

bool is_white(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xffffff) == 0xffffff; }

int non_white_pixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (!is_white(img, x, y)) ++n;
  return n;
}

// Counts the synchronous repaints of a widget.
class Paint_counter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Fit_case {
  int w, h;
  double x0, x1, y0, y1;
  bool fixed;
  double xscale, yscale, xmin, xmax, ymin, ymax;
};

TEST(QtWidgetView, WindowIsFittedToTheWidgetShape) {
  const Fit_case cases[] = {
      // sy = 100 < sx = 200: one scale, the x range widened around the centre.
      {400, 200, -1, 1, -1, 1, false, 100, 100, -2, 2, -1, 1},
      // s = 0.5 < 1: edges a whole number of units from the centre.
      {10, 10, -10, 10, -10, 10, false, 0.5, 0.5, -10, 10, -10, 10},
      {10, 7, -10, 10, -10, 10, false, 0.35, 0.35, -14, 14, -10, 10},
      // Fixed ranges keep the window with two scales.
      {100, 100, 0, 10, 0, 1, true, 10, 100, 0, 10, 0, 1},
      // An empty x range: sx is infinite, so s = sy.
      {100, 50, 3, 3, 0, 10, false, 5, 5, -7, 13, 0, 10},
  };
  for (const Fit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " [" << c.x0 << "," << c.x1 << "]");
    auto w = shown_widget(c.w, c.h, c.x0, c.x1, c.y0, c.y1, c.fixed);
    EXPECT_DOUBLE_EQ(w->x_scale(), c.xscale);
    EXPECT_DOUBLE_EQ(w->y_scale(), c.yscale);
    EXPECT_DOUBLE_EQ(w->x_min(), c.xmin);
    EXPECT_DOUBLE_EQ(w->x_max(), c.xmax);
    EXPECT_DOUBLE_EQ(w->y_min(), c.ymin);
    EXPECT_DOUBLE_EQ(w->y_max(), c.ymax);
  }
}

TEST(QtWidgetView, ConversionsTruncateTowardZero) {
  auto w = shown_widget(10, 10, -10, 10, -10, 10);
  EXPECT_DOUBLE_EQ(w->world_x(3), -4);  // -10 + trunc(3 / 0.5)
  EXPECT_DOUBLE_EQ(w->world_y(3), 4);
  float f = 0;
  w->world_x(3, f);
  EXPECT_EQ(f, -4.0f);
  // With s < 1 every pixel maps to a whole number of units.
  for (int px = 0; px <= 10; ++px) EXPECT_EQ(w->world_x(px), std::trunc(w->world_x(px)));

  auto v = shown_widget(100, 100, 0, 1, 0, 1);  // scale 100
  EXPECT_EQ(v->pixel_x(0), 0);
  EXPECT_EQ(v->pixel_y(1), 0);
  EXPECT_EQ(v->pixel_y(0.5), 50);  // rows grow downward
  EXPECT_EQ(v->pixel_x(-0.007), 0);  // trunc(-0.7), not floor
  EXPECT_EQ(v->pixel_x(-0.013), -1);
  EXPECT_EQ(v->pixel_y(1.007), 0);   // -trunc(0.7): truncation before the sign change
  EXPECT_EQ(v->pixel_y(1.013), -1);
  EXPECT_EQ(v->pixel_y(0.996), 0);   // -trunc(-0.4)
  EXPECT_EQ(v->pixel_length_x(0.019), 1);
  EXPECT_EQ(v->pixel_length_y(-0.019), -1);
}

TEST(QtWidgetView, PixelWorldRoundTrip) {
  // Scales that are powers of two keep the arithmetic exact in both directions.
  auto big = shown_widget(256, 128, -2, 2, -1, 1);  // s = 64
  auto small = shown_widget(64, 32, -128, 128, -64, 64);  // s = 0.25
  for (Qt_widget* w : {big.get(), small.get()}) {
    for (int p = 0; p <= 256; ++p) {
      EXPECT_EQ(w->pixel_x(w->world_x(p)), p);
      EXPECT_EQ(w->pixel_y(w->world_y(p)), p);
    }
  }
  // A world point lands within one pixel of where it maps back from.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(-2, 2), y(-1, 1);
  for (int i = 0; i < 1000; ++i) {
    const double wx = x(rng), wy = y(rng);
    const double bx = big->world_x(big->pixel_x(wx)), by = big->world_y(big->pixel_y(wy));
    EXPECT_LT(std::fabs(bx - wx), 1.0 / 64);
    EXPECT_LT(std::fabs(by - wy), 1.0 / 64);
  }
}

TEST(QtWidgetView, FarCoordinatesSaturateInsteadOfOverflowing) {
  auto w = shown_widget(100, 100, 0, 1, 0, 1);
  const double far = 1e300, nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(w->pixel_x(far), 1 << 30);
  EXPECT_EQ(w->pixel_x(-far), -(1 << 30));
  EXPECT_EQ(w->pixel_y(-far), 1 << 30);
  EXPECT_EQ(w->pixel_x(nan), 0);
  *w << FK::Point_2(1e30f, -1e30f);  // far off: no overflow in the symbol's offsets
}

TEST(QtWidgetView, DegenerateWindowsKeepThePreviousOne) {
  auto w = shown_widget(100, 100, 0, 10, 0, 10);
  int changes = 0;
  QObject::connect(w.get(), &Qt_widget::rangesChanged, [&] { ++changes; });
  w->set_view_window(5, 5, 5, 5);         // both ranges empty: infinite scale
  w->set_view_window(0, 10, 0, 0, true);  // fixed with an empty range
  w->set_view_window(10, 0, 0, 10);       // reversed
  w->set_view_window(0, std::numeric_limits<double>::infinity(), 0, 1);
  w->zoom_view(0);
  w->zoom_view(-2);
  EXPECT_EQ(changes, 0);
  EXPECT_DOUBLE_EQ(w->x_min(), 0);
  EXPECT_DOUBLE_EQ(w->x_max(), 10);
  EXPECT_DOUBLE_EQ(w->x_scale(), 10);
}

TEST(QtWidgetView, ZoomKeepsTheCentreAndResizeShowsTheZoomedWindow) {
  auto w = shown_widget(200, 100, -1, 1, -1, 1);  // shown as [-2, 2] x [-1, 1], s = 50
  w->shift_view(1, 2);
  EXPECT_DOUBLE_EQ(w->x_min(), -1);
  EXPECT_DOUBLE_EQ(w->y_max(), 3);
  EXPECT_DOUBLE_EQ(w->x_scale(), 50);
  w->zoom_view(2);
  EXPECT_DOUBLE_EQ(w->x_scale(), 100);
  EXPECT_DOUBLE_EQ((w->x_min() + w->x_max()) / 2, 1);
  EXPECT_DOUBLE_EQ((w->y_min() + w->y_max()) / 2, 2);
  EXPECT_DOUBLE_EQ(w->x_max() - w->x_min(), 2);
  EXPECT_DOUBLE_EQ(w->y_max() - w->y_min(), 1);
  // The zoom went through center_view, which moved the base window: a resize
  // fits [0, 2] x [1.5, 2.5] to the new shape.
  w->resize(100, 100);
  EXPECT_DOUBLE_EQ(w->x_scale(), 50);
  EXPECT_DOUBLE_EQ(w->x_min(), 0);
  EXPECT_DOUBLE_EQ(w->x_max(), 2);
  EXPECT_DOUBLE_EQ(w->y_min(), 1);
  EXPECT_DOUBLE_EQ(w->y_max(), 3);
}

TEST(QtWidgetView, ResizeFitsTheBaseWindowAgain) {
  auto w = shown_widget(200, 100, -1, 1, -1, 1);
  EXPECT_DOUBLE_EQ(w->x_min(), -2);  // widened by compute_scales alone
  w->resize(100, 200);
  EXPECT_DOUBLE_EQ(w->x_min(), -1);
  EXPECT_DOUBLE_EQ(w->x_max(), 1);
  EXPECT_DOUBLE_EQ(w->y_min(), -2);
  EXPECT_DOUBLE_EQ(w->y_max(), 2);
}

TEST(QtWidgetView, HiddenWidgetDefersScalesAndIgnoresCentering) {
  Ruvex::test::offscreen_app();
  Qt_widget w;
  w.resize(200, 100);
  w.set_view_window(-1, 1, -1, 1);  // hidden: scales pending, window as asked
  EXPECT_DOUBLE_EQ(w.x_min(), -1);
  const double scale = w.x_scale();
  w.zoom_view(4);  // changes the scales, nothing else
  EXPECT_DOUBLE_EQ(w.x_scale(), 4 * scale);
  EXPECT_DOUBLE_EQ(w.x_min(), -1);
  w.center_view(5, 5);
  EXPECT_DOUBLE_EQ(w.x_min(), -1);
  w.show();
  EXPECT_DOUBLE_EQ(w.x_scale(), 50);
  EXPECT_DOUBLE_EQ(w.x_min(), -2);
  w.center_view(5, 5);
  EXPECT_DOUBLE_EQ(w.x_min(), 3);
  EXPECT_DOUBLE_EQ(w.y_max(), 6);
}

TEST(QtWidgetView, RangesChangedAfterEveryWindowChange) {
  auto w = shown_widget(100, 100, 0, 1, 0, 1);
  int changes = 0;
  QObject::connect(w.get(), &Qt_widget::rangesChanged, [&] { ++changes; });
  w->set_view_window(0, 2, 0, 2);
  w->center_view(0, 0);
  w->shift_view(1, 1);
  w->zoom_view(2);
  EXPECT_EQ(changes, 4);
}

// ---- drawing on the pixmap: a window of one unit per pixel ----

std::unique_ptr<Qt_widget> unit_widget() {
  auto w = shown_widget(200, 100, 0, 200, 0, 100);
  *w << Ruvex::Rgb_color(0, 0, 0) << Ruvex::Line_width(1);
  return w;
}

TEST(QtWidgetDrawing, SegmentLeavingTheWindowIsDrawnToItsEdge) {
  auto w = unit_widget();
  ASSERT_DOUBLE_EQ(w->x_scale(), 1);
  *w << FK::Segment_2(FK::Point_2(50, 50.5f), FK::Point_2(1e12f, 50.5f));
  const QImage img = image_of(*w);
  const int row = w->pixel_y(50.5);
  EXPECT_TRUE(is_white(img, 48, row));
  for (int x = 51; x < 200; ++x) EXPECT_FALSE(is_white(img, x, row)) << x;
  EXPECT_EQ(non_white_pixels(img), 150);
}

TEST(QtWidgetDrawing, SegmentCrossingTheWindowIsClipped) {
  auto w = unit_widget();
  // Both ends far outside; the part inside runs along the diagonal (0,0)-(100,100).
  *w << QK::Segment_2(QK::Point_2(Ruvex::Gmpq(-100000), Ruvex::Gmpq(-100000)),
                      QK::Point_2(Ruvex::Gmpq(300000), Ruvex::Gmpq(300000)));
  const QImage img = image_of(*w);
  for (int x = 1; x < 99; x += 7) EXPECT_FALSE(is_white(img, x, w->pixel_y(x + 0.5))) << x;
  EXPECT_TRUE(is_white(img, 150, 50));
}

TEST(QtWidgetDrawing, SegmentsThatMissTheWindowDrawNothingAndRejectedOnesDoNotRepaint) {
  auto w = unit_widget();
  Paint_counter counter;
  w->installEventFilter(&counter);
  *w << FK::Segment_2(FK::Point_2(-50, 20), FK::Point_2(-10, 80));  // left of the window
  *w << FK::Segment_2(FK::Point_2(10, 120), FK::Point_2(90, 180));  // above it
  EXPECT_EQ(counter.paints, 0);
  // Not rejected by the sides, but the clipped part is empty.
  *w << FK::Segment_2(FK::Point_2(-50, 60), FK::Point_2(60, 170));
  EXPECT_EQ(non_white_pixels(image_of(*w)), 0);
  *w << FK::Segment_2(FK::Point_2(10, 10), FK::Point_2(20, 20));
  EXPECT_EQ(counter.paints, 1);  // drawing outside a lock shows at once
  w->removeEventFilter(&counter);
}

TEST(QtWidgetDrawing, SegmentTouchingTheWindowInOnePointIsAPointSymbol) {
  auto w = unit_widget();
  w->set_point_size(6);
  *w << Ruvex::disc;
  // Ends on the window's left edge at (0, 50) and lies outside otherwise.
  *w << FK::Segment_2(FK::Point_2(-40, 90), FK::Point_2(0, 50));
  const QImage img = image_of(*w);
  EXPECT_FALSE(is_white(img, 1, w->pixel_y(50)));
  EXPECT_FALSE(is_white(img, 0, w->pixel_y(50) + 2));
  EXPECT_TRUE(is_white(img, 10, w->pixel_y(50)));
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double ux = bx - ax, uy = by - ay, l2 = ux * ux + uy * uy;
  double t = l2 > 0 ? ((px - ax) * ux + (py - ay) * uy) / l2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(px - (ax + t * ux), py - (ay + t * uy));
}

TEST(QtWidgetDrawing, ClippedSegmentsStayOnTheTrueSegment) {
  // Random segments reaching far beyond the window: every pixel drawn lies
  // next to the true segment, and a segment with a long part inside shows it.
  auto w = unit_widget();
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> x(-400, 600), y(-200, 300);
  for (int i = 0; i < 150; ++i) {
    const double x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
    w->clear_view();
    *w << FK::Segment_2(FK::Point_2(float(x1), float(y1)), FK::Point_2(float(x2), float(y2)));
    const QImage img = image_of(*w);
    int drawn = 0;
    double worst = 0;
    for (int py = 0; py < img.height(); ++py)
      for (int px = 0; px < img.width(); ++px)
        if (!is_white(img, px, py)) {
          ++drawn;
          // Pixel (px, py) covers world [px, px + 1] x [100 - py - 1, 100 - py].
          worst = std::max(worst, distance_to_segment(px + 0.5, 100 - py - 0.5, x1, y1, x2, y2));
        }
    EXPECT_LT(worst, 2.0) << i;
    // The length inside the window, by sampling the true segment.
    int inside = 0;
    for (int k = 0; k <= 1000; ++k) {
      const double t = k / 1000.0, sx = x1 + t * (x2 - x1), sy = y1 + t * (y2 - y1);
      if (sx > 1 && sx < 199 && sy > 1 && sy < 99) ++inside;
    }
    if (inside * std::hypot(x2 - x1, y2 - y1) / 1000 > 5) {
      EXPECT_GT(drawn, 3) << i;
    }
  }
}

struct Style_case {
  Ruvex::Point_style style;
  bool centre_drawn;
  int min_pixels, max_pixels;
};

TEST(QtWidgetDrawing, PointStylesDrawTheirSymbolsAndRestoreTheBrush) {
  const Style_case cases[] = {
      {Ruvex::pixel_dot, true, 1, 1},      {Ruvex::diagonal_cross, true, 10, 20},
      {Ruvex::upright_cross, true, 10, 20}, {Ruvex::ring, false, 8, 40},
      {Ruvex::disc, true, 20, 60},          {Ruvex::square, false, 16, 40},
      {Ruvex::filled_square, true, 64, 90}, {static_cast<Ruvex::Point_style>(7), false, 0, 0},
  };
  for (const Style_case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto w = unit_widget();
    w->set_point_size(8);
    const QBrush brush(Qt::green, Qt::Dense4Pattern);
    w->get_painter().setBrush(brush);
    *w << c.style << FK::Point_2(100.5f, 50.5f);
    const QImage img = image_of(*w);
    EXPECT_EQ(!is_white(img, w->pixel_x(100.5), w->pixel_y(50.5)), c.centre_drawn);
    const int n = non_white_pixels(img);
    EXPECT_GE(n, c.min_pixels);
    EXPECT_LE(n, c.max_pixels);
    EXPECT_EQ(w->get_painter().brush(), brush);
  }
}

TEST(QtWidgetDrawing, CircleAndPolygonUseTheBrush) {
  auto w = unit_widget();
  w->get_painter().setBrush(QBrush(Qt::blue));
  *w << FK::Circle_2(FK::Point_2(50, 50), 100.0f);  // radius 10
  // A bow tie: the odd-even rule fills both triangles.
  std::vector<FK::Point_2> bow = {FK::Point_2(120, 20), FK::Point_2(180, 80), FK::Point_2(180, 20),
                                  FK::Point_2(120, 80)};
  *w << bow;
  const QImage img = image_of(*w);
  EXPECT_EQ(QColor(img.pixel(w->pixel_x(50), w->pixel_y(50))), QColor(Qt::blue));
  EXPECT_TRUE(is_white(img, w->pixel_x(64), w->pixel_y(50)));
  EXPECT_EQ(QColor(img.pixel(w->pixel_x(125), w->pixel_y(50))), QColor(Qt::blue));
  EXPECT_EQ(QColor(img.pixel(w->pixel_x(175), w->pixel_y(50))), QColor(Qt::blue));
  EXPECT_TRUE(is_white(img, w->pixel_x(150), w->pixel_y(30)));
}

TEST(QtWidgetDrawing, XorTwiceRestoresThePixmap) {
  auto w = unit_widget();
  w->get_painter().fillRect(20, 20, 100, 50, QColor(40, 200, 90));
  *w << FK::Segment_2(FK::Point_2(0, 0), FK::Point_2(200, 100));
  const QImage before = image_of(*w);
  w->set_xor_mode(true);
  *w << Ruvex::Rgb_color(255, 0, 0) << Ruvex::Line_width(3);
  auto draw = [&] {
    // Every operator repaints the screen, ending and beginning the pixmap
    // painter: the XOR mode must survive it.
    *w << FK::Segment_2(FK::Point_2(10, 90), FK::Point_2(190, 10));
    *w << FK::Segment_2(FK::Point_2(-50, 50), FK::Point_2(500, 50));
    *w << FK::Circle_2(FK::Point_2(100, 50), 400.0f);
  };
  draw();
  EXPECT_NE(image_of(*w), before);
  EXPECT_EQ(w->get_painter().compositionMode(), QPainter::RasterOp_SourceXorDestination);
  draw();
  EXPECT_EQ(image_of(*w), before);
  // A clear replaces the pixels, XOR or not.
  w->clear_view();
  EXPECT_EQ(non_white_pixels(image_of(*w)), 0);
  w->set_xor_mode(false);
}

TEST(QtWidgetDrawing, DrawingStateSurvivesResizeAndBackgroundClears) {
  auto w = unit_widget();
  *w << Ruvex::Rgb_color(10, 20, 30) << Ruvex::Line_width(5);
  w->resize(120, 80);
  EXPECT_EQ(w->get_painter().pen().color(), QColor(10, 20, 30));
  EXPECT_EQ(w->get_painter().pen().width(), 5);
  EXPECT_EQ(w->get_pixmap().size(), QSize(120, 80));
  *w << Ruvex::Background_color(Ruvex::Rgb_color(0, 0, 255));
  const QImage img = image_of(*w);
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(img.pixel(119, 79)), QColor(0, 0, 255));
  EXPECT_EQ(w->backgroundColor(), QColor(0, 0, 255));
}

TEST(QtWidgetDrawing, LockedDrawingRepaintsOnceAtTheOutermostUnlock) {
  auto w = unit_widget();
  Paint_counter counter;
  w->installEventFilter(&counter);
  w->lock_painting();
  w->lock_painting();
  *w << FK::Segment_2(FK::Point_2(10, 10), FK::Point_2(20, 20));
  w->unlock_painting();
  EXPECT_EQ(counter.paints, 0);
  w->unlock_painting();
  EXPECT_EQ(counter.paints, 1);
  w->removeEventFilter(&counter);
}

TEST(QtWidgetObjects, EmitObjectSharesTheObject) {
  Ruvex::test::offscreen_app();
  Qt_widget w;
  Ruvex::Object got;
  QObject::connect(&w, &Qt_widget::new_ruvex_object, [&](Ruvex::Object o) { got = o; });
  w.emit_object(Ruvex::make_object(FK::Point_2(1.5f, -2.5f)));
  FK::Point_2 p;
  ASSERT_TRUE(Ruvex::assign(p, got));
  EXPECT_EQ(p.x(), 1.5f);
  EXPECT_EQ(p.y(), -2.5f);
}

TEST(QtWidgetPrinting, CancelledDialogPrintsNothing) {
  auto w = unit_widget();
  *w << FK::Segment_2(FK::Point_2(10, 10), FK::Point_2(20, 20));
  const QImage before = image_of(*w);
  QPainter* const pixmap_painter = &w->get_painter();
  bool rejected = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      QMetaObject::invokeMethod(d, "reject");
      rejected = true;
    }
  });
  w->print_to_ps();
  EXPECT_TRUE(rejected);
  EXPECT_EQ(image_of(*w), before);
  EXPECT_EQ(&w->get_painter(), pixmap_painter);
  *w << FK::Segment_2(FK::Point_2(100, 10), FK::Point_2(120, 20));  // still drawing on the pixmap
  EXPECT_NE(image_of(*w), before);
}

}  // namespace
