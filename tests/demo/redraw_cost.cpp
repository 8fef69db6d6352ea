// What a redraw of a segment tab costs and shows: nothing is drawn for what lies beside the window, edges
// that fall on one pixel are drawn once, the picture of a small arrangement is the one its edges draw one by
// one, and highlights cover the edge they mark in their own colour.
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/counting_paint_device.h>
#include <support/offscreen_app.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Ruvex;
using Ruvex::test::Counting_paint_device;

namespace {

struct Redraw_fixture : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
    t = dynamic_cast<Segment_tab*>(w->current_tab());
    ASSERT_TRUE(t);
  }
  void add(double x1, double y1, double x2, double y2) {
    segments.emplace_back(Arr_segment_traits_2::Point_2(Gmpq(x1), Gmpq(y1)),
                          Arr_segment_traits_2::Point_2(Gmpq(x2), Gmpq(y2)));
  }
  void insert() {
    t->arrangement->insert(segments.begin(), segments.end());
    segments.clear();
  }
  // The painter calls of one redraw of the tab, on a device of the tab's size.
  Ruvex::test::Paint_counts counted_redraw() {
    Counting_paint_device d(t->width(), t->height());
    t->print_to(&d);
    return d.counts;
  }
  void move(double x, double y) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent e(QEvent::MouseMove, pos, t->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t, &e);
  }
  QImage picture() const { return t->get_pixmap().toImage(); }

  std::unique_ptr<MyWindow> w;
  Segment_tab* t = nullptr;
  std::vector<Arr_segment_2> segments;
};

// A pixel that shows ink (the faintest antialiasing left out).
bool lit(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) > 48; }

}  // namespace

// Crossing segments far to the right of the window: neither their edges, nor their vertices, nor their
// filled faces reach the painter.
TEST_F(Redraw_fixture, NothingBesideTheWindowIsDrawn) {
  for (int i = 0; i < 20; ++i) add(1000 + i, 0, 1010 + i, 5 + i % 3);
  add(1000, 3, 1040, 3);
  insert();
  ASSERT_GT(t->arrangement->number_of_vertices(), 40u);
  ASSERT_GT(t->arrangement->number_of_faces(), 5u);
  for (auto f = t->arrangement->faces_begin(); f != t->arrangement->faces_end(); ++f)
    if (!f->is_unbounded()) f->colour = QColor(200, 0, 0);
  t->set_view_window(-10, 10, -10, 10);
  const auto n = counted_redraw();
  EXPECT_EQ(n.strokes(), 0) << "lines " << n.lines << ", ellipses " << n.ellipses << ", polygons " << n.polygons
                            << ", images " << n.images;
  // In the window, the same faces are filled.
  t->set_view_window(1000, 1040, -10, 10);
  EXPECT_GT(counted_redraw().polygons, 5);
}

// 20,000 edges and their vertices on one pixel: a handful of painter calls, and the pixel shows the edges.
TEST_F(Redraw_fixture, EdgesOnOnePixelAreDrawnOnce) {
  const int n_edges = 20000;
  for (int i = 0; i < n_edges; ++i) add(i * 1e-6, 0.0, i * 1e-6 + 5e-7, 1e-7);
  insert();
  ASSERT_EQ(t->arrangement->number_of_edges(), std::size_t(n_edges));
  t->set_view_window(-10, 10, -10, 10);
  const auto n = counted_redraw();
  EXPECT_LE(n.strokes(), 10) << "lines " << n.lines << ", ellipses " << n.ellipses << ", images " << n.images;
  t->redraw();
  const QRgb p = picture().pixel(t->pixel_x(0.01), t->pixel_y(0));
  EXPECT_EQ(QColor(p), t->edge_colour);
}

// A small arrangement at the zooms users work at, and at depths where only exact clipping keeps the
// pixels: the tab's picture is what its edges and vertices draw one at a time through the widget.
TEST_F(Redraw_fixture, SmallArrangementLooksAsItsEdgesDrawnOneByOne) {
  add(-5, -5, 5, 5);
  add(-5, 5, 5, -5);
  add(-7, 1, 8, 2);
  add(0.3, -9, 0.31, 9);
  insert();
  struct Zoom { double cx, cy, half; };
  for (const Zoom& z : {Zoom{0, 0, 10}, Zoom{0, 0, 3}, Zoom{6, 0, 12}, Zoom{0.3, 0.3, std::ldexp(10.0, -40)}}) {
    SCOPED_TRACE(z.half);
    t->set_view_window(z.cx - z.half, z.cx + z.half, z.cy - z.half, z.cy + z.half);
    const QImage tab_picture = picture();
    t->setBackgroundColor(QColor(0, 0, 0));
    t->set_pen_width(t->line_width);
    t->set_pen_color(t->edge_colour);
    for (auto h = t->arrangement->edges_begin(); h != t->arrangement->edges_end(); ++h)
      *t << Segment_2<Cartesian<Gmpq>>(h->source()->point(), h->target()->point());
    t->set_point_style(disc);
    t->set_point_size(unsigned(2 * t->vertex_radius - 1));
    t->set_pen_width(1);
    for (auto v = t->arrangement->vertices_begin(); v != t->arrangement->vertices_end(); ++v)
      t->draw_point(to_double(v->point().x()), to_double(v->point().y()));
    const QImage one_by_one = picture();
    int differ = 0;
    for (int y = 0; y < tab_picture.height(); ++y)
      for (int x = 0; x < tab_picture.width(); ++x) {
        const QRgb a = tab_picture.pixel(x, y), b = one_by_one.pixel(x, y);
        if (std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qRed(a) - qRed(b)) > 2) ++differ;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(std::count_if(reinterpret_cast<const QRgb*>(tab_picture.constBits()),
                            reinterpret_cast<const QRgb*>(tab_picture.constBits()) + tab_picture.width() * tab_picture.height(),
                            lit), 100);
  }
}

// Along each column the edge crosses, the pixels that the blue edge lit: every one of them pure red under
// the highlight, at least line_width of them, and no red and blue mixed anywhere.
void expect_covered_in_red(const QImage& before, const QImage& after, int x0, int x1, int line_width) {
  int columns = 0;
  for (int x = x0; x <= x1; ++x) {
    int red = 0, lit_before = 0;
    for (int y = 0; y < before.height(); ++y) {
      const QRgb b = before.pixel(x, y), a = after.pixel(x, y);
      if (lit(b)) {
        ++lit_before;
        EXPECT_EQ(QColor(a), QColor(255, 0, 0)) << x << ", " << y << " was " << QColor(b).name().toStdString();
      }
      if (qRed(a) > 0 && qBlue(a) > 0) ADD_FAILURE() << "mixed " << QColor(a).name().toStdString() << " at " << x << ", " << y;
      if (a == qRgb(255, 0, 0)) ++red;
    }
    if (lit_before == 0) continue;
    ++columns;
    EXPECT_GE(red, line_width) << "column " << x;
  }
  EXPECT_GT(columns, 20);
}

// The delete candidate, on a horizontal and on a slanted edge, and the first edge again after the
// candidate moved on: it shows its own colour again, with no red left.
TEST_F(Redraw_fixture, DeleteCandidateCoversItsEdgeInRed) {
  add(-6, 2.3, 6, 2.3);
  add(-6, -7, 6, -3.1);
  insert();
  t->set_view_window(-10, 10, -10, 10);
  t->redraw();
  const QImage before = picture();
  t->mode = MODE_DELETE;
  t->remove_org_curve = false;
  move(0, 2.5);
  const int xa = t->pixel_x(-5), xb = t->pixel_x(5);
  // Columns near the slanted edge only: the horizontal one is in other rows.
  QImage top = before.copy(), slanted = before.copy();
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) (y < t->pixel_y(0) ? slanted : top).setPixel(x, y, qRgb(0, 0, 0));
  expect_covered_in_red(top, picture(), xa, xb, t->line_width);
  move(0, -5);
  const QImage after = picture();
  expect_covered_in_red(slanted, after, xa, xb, t->line_width);
  for (int y = 0; y < t->pixel_y(0); ++y)
    for (int x = xa; x <= xb; ++x) ASSERT_EQ(qRed(after.pixel(x, y)), 0) << x << ", " << y;
}

// The edge that an upward ray hits is drawn in red over all of its pixels, as wide as the edges at least.
TEST_F(Redraw_fixture, RayHitEdgeIsRedAndAsWideAsEdges) {
  add(-6, 2.3, 6, 2.9);
  insert();
  t->set_view_window(-10, 10, -10, 10);
  t->redraw();
  const QImage before = picture();
  t->query_point = Segment_tab::Float_point(3.0f, -4.0f);
  t->mode = MODE_RAY_SHOOTING_UP;
  t->redraw();
  // Away from the ray's column, which is yellow.
  expect_covered_in_red(before, picture(), t->pixel_x(-5), t->pixel_x(2), t->line_width);
}
