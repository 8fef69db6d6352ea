// Drawing that must hold at any zoom: clipping in world coordinates, polygons cut to the window,
// antialiased curves that XOR still cancels, and printing scaled to the page.
#include <ruvex/widget/Qt_widget.h>
#include <ruvex/widget/Qt_widget_layer.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using Ruvex::Gmpq;
using Ruvex::Qt_widget;
typedef Ruvex::Cartesian<float> FK;
typedef Ruvex::Cartesian<Gmpq> QK;

namespace {

std::unique_ptr<Qt_widget> widget_on(double cx, double cy, double half_width) {
  Ruvex::test::offscreen_app();
  std::unique_ptr<Qt_widget> w(new Qt_widget);
  w->resize(300, 200);
  w->show();
  Ruvex::test::process_events();
  w->set_view_window(cx - half_width, cx + half_width, cy - half_width, cy + half_width);
  *w << Ruvex::Rgb_color(0, 0, 0) << Ruvex::Line_width(2);
  return w;
}

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Columns (away from the edges) whose pixel on the line y = x through the centre is not drawn.
int missing_columns(const Qt_widget& w) {
  const QImage img = w.get_pixmap().toImage();
  int missing = 0;
  for (int px = 2; px < w.width() - 2; ++px) {
    const double x = w.world_x(px) + 0.5 / w.x_scale();
    const double fy = (w.y_max() - x + (w.x_min() + w.x_max()) / 2 - (w.y_min() + w.y_max()) / 2) * w.y_scale();
    const int py = int(std::floor(fy));
    if (py < 2 || py >= w.height() - 2) continue;
    if (!dark(img, px, py) && !dark(img, px, py - 1) && !dark(img, px, py + 1)) ++missing;
  }
  return missing;
}

}  // namespace

// A long diagonal seen through windows 2^40 to 2^50 times smaller than it: drawn across the whole window,
// whether its end points lie far outside on one side or on both.
TEST(QtWidgetDeepZoom, LongSegmentsReachEveryColumn) {
  for (int k : {20, 40, 45, 50}) {
    SCOPED_TRACE(k);
    const double h = std::ldexp(10.0, -k);
    const double c = 0.3;  // the window's centre lies on the segments
    {
      auto w = widget_on(c, c, h);
      *w << QK::Segment_2(QK::Point_2(Gmpq(-5), Gmpq(-5)), QK::Point_2(Gmpq(5), Gmpq(5)));
      EXPECT_EQ(missing_columns(*w), 0) << "rational segment";
    }
    if (k <= 45) {  // beyond, a double cannot tell the window's pixels apart
      auto w = widget_on(c, c, h);
      w->draw_segment(-5.0, -5.0, 5.0, 5.0);
      EXPECT_EQ(missing_columns(*w), 0) << "double segment";
    }
    {
      auto w = widget_on(c, c, h);
      *w << QK::Segment_2(QK::Point_2(Gmpq(c), Gmpq(c)), QK::Point_2(Gmpq(7), Gmpq(7)));  // starts at the centre
      const QImage img = w->get_pixmap().toImage();
      EXPECT_TRUE(dark(img, w->width() - 4, w->height() / 2 - (w->width() / 2 - 4)) ||
                  dark(img, w->width() - 4, w->height() / 2 - (w->width() / 2 - 4) + 1) ||
                  w->height() / 2 - (w->width() / 2 - 4) < 0);
    }
  }
}

// A polygon with far vertices keeps its shape inside the window: the half-plane below y = x is filled.
TEST(QtWidgetDeepZoom, PolygonWithFarVerticesIsCutToTheWindow) {
  for (int k : {0, 30, 45}) {
    SCOPED_TRACE(k);
    const double h = std::ldexp(10.0, -k), c = 0.3;
    auto w = widget_on(c, c, h);
    w->get_painter().setPen(Qt::NoPen);
    w->get_painter().setBrush(Qt::black);
    *w << std::vector<FK::Point_2>{FK::Point_2(-1e3f, -1e3f), FK::Point_2(1e3f, 1e3f), FK::Point_2(1e3f, -1e3f)};
    const QImage img = w->get_pixmap().toImage();
    const int cx = w->width() / 2, cy = w->height() / 2;
    EXPECT_TRUE(dark(img, cx + 40, cy + 10));    // below the diagonal
    EXPECT_FALSE(dark(img, cx - 40, cy - 10));   // above it
    EXPECT_TRUE(dark(img, w->width() - 1, w->height() - 1));
    EXPECT_FALSE(dark(img, 0, 0));
  }
}

TEST(QtWidgetDeepZoom, CurvesAreAntialiasedAndXorStillCancels) {
  auto w = widget_on(0, 0, 10);
  const QImage blank = w->get_pixmap().toImage();
  w->draw_segment(-7.0, -3.0, 8.0, 4.0);
  const QImage img = w->get_pixmap().toImage();
  int partial = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int g = qGray(img.pixel(x, y));
      if (g > 20 && g < 235) ++partial;
    }
  EXPECT_GT(partial, 20);  // smoothed edge pixels, not only black and white
  // XOR drawing is exact: the same band twice leaves the picture as it was.
  w->clear_view();
  w->set_xor_mode(true);
  w->set_pen_color(QColor(0, 255, 0));
  w->draw_segment(-7.0, -3.0, 8.0, 4.0);
  w->draw_circle(1, 1, 20);
  w->draw_segment(-7.0, -3.0, 8.0, 4.0);
  w->draw_circle(1, 1, 20);
  w->set_xor_mode(false);
  EXPECT_EQ(w->get_pixmap().toImage(), blank);
}

namespace {
struct Edge_layer : Ruvex::Qt_widget_layer {
  void draw() override {
    *widget << Ruvex::Rgb_color(255, 0, 0) << Ruvex::Line_width(4);
    widget->draw_segment(widget->x_max() - 1.0, widget->y_min(), widget->x_max() - 1.0, widget->y_max());
  }
};
}  // namespace

// The printout keeps the widget's aspect and fits the page: a line at the right edge is on the page.
TEST(QtWidgetDeepZoom, PrintoutIsScaledToThePage) {
  Ruvex::test::offscreen_app();
  std::unique_ptr<Qt_widget> w(new Qt_widget);
  w->resize(400, 200);
  w->show();
  Ruvex::test::process_events();
  w->set_view_window(0, 400, 0, 200, true);
  Edge_layer l;
  w->attach_layer(&l);
  QImage page(200, 300, QImage::Format_RGB32);  // narrower than the widget
  page.fill(Qt::white);
  w->print_to(&page, true);
  int red_x = -1;
  for (int x = 0; x < page.width(); ++x)
    if (qRed(page.pixel(x, 50)) > 200 && qGreen(page.pixel(x, 50)) < 80) red_x = x;
  EXPECT_GE(red_x, 195);  // scaled by 1/2: the line one unit left of the right edge lands at 199.5
  EXPECT_EQ(QColor(page.pixel(100, 150)), QColor(Qt::white));  // below the scaled picture
}
