// The demo as people use it, offscreen: the mode actions always show the tab's mode, deep zooms keep every
// edge, snapping, saving, per-tab files, colours, rubber bands, failures and the smaller things around them.
#include <Forms.h>
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <ruvex/widget/Qt_help_window.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>

using namespace Ruvex;

namespace {

struct As_used : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
  }
  Qt_widget_base_tab* tab() { return w->current_tab(); }
  static void press(Qt_widget_base_tab* t, double x, double y, Qt::MouseButton b = Qt::LeftButton) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent e(QEvent::MouseButtonPress, pos, t->mapToGlobal(pos), b, b, Qt::NoModifier);
    QApplication::sendEvent(t, &e);
  }
  static void release(Qt_widget_base_tab* t, double x, double y) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent e(QEvent::MouseButtonRelease, pos, t->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(t, &e);
  }
  static void click(Qt_widget_base_tab* t, double x, double y, Qt::MouseButton b = Qt::LeftButton) {
    press(t, x, y, b);
    release(t, x, y);
  }
  static void move(Qt_widget_base_tab* t, double x, double y) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent e(QEvent::MouseMove, pos, t->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t, &e);
  }
  static QImage picture(Qt_widget_base_tab* t) { return t->get_pixmap().toImage(); }
  static QColor at(Qt_widget_base_tab* t, double x, double y) {
    return QColor(picture(t).pixel(t->pixel_x(x), t->pixel_y(y)));
  }
  QString file(const QString& name, const std::string& text) {
    const QString f = dir.filePath(name);
    std::ofstream(f.toStdString()) << text;
    return f;
  }
  static std::string contents(const QString& f) {
    std::ifstream in(f.toStdString());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  QTemporaryDir dir;
  std::unique_ptr<MyWindow> w;
};

bool bluish(const QColor& c) { return c.blue() > 100 && c.red() < 90 && c.green() < 90; }

int count_pixels(const QImage& img, bool (*pred)(const QColor&)) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (pred(QColor(img.pixel(x, y)))) ++n;
  return n;
}

}  // namespace

// After a file load the tab is in drag mode and the actions say so; choosing Insert, even while it shows
// checked, puts the tab back into insert mode, and the next clicks draw.
TEST_F(As_used, ModeActionsAlwaysShowTheTabsMode) {
  const QString f = file("one.txt", "1\n0/1 0/1 1/1 1/1\n");
  ASSERT_TRUE(w->open_curve_file(f, true));
  EXPECT_EQ(tab()->mode, MODE_DRAG);
  EXPECT_TRUE(w->drag_action->isChecked());
  EXPECT_FALSE(w->insert_action->isChecked());
  w->insert_action->trigger();
  EXPECT_EQ(tab()->mode, MODE_INSERT);
  // A tab dragging while Insert shows checked: choosing Insert still takes effect.
  w->updateMode(w->drag_action);
  ASSERT_TRUE(w->insert_action->isChecked());
  w->insert_action->trigger();
  EXPECT_EQ(tab()->mode, MODE_INSERT);
  Segment_tab* t = static_cast<Segment_tab*>(tab());
  click(t, 0.2, 0.8);
  click(t, 0.8, 0.8);
  EXPECT_EQ(t->arrangement->number_of_curves(), 2u);
}

// The tab of the report: seven conics and sixty circles; zoomed in by 2^17 a redraw samples only what the
// window shows, and the visible arcs are still drawn.
TEST_F(As_used, DeepZoomOnConicsSamplesOnlyTheWindow) {
  w->add_conic_tab();
  Conic_tab* t = static_cast<Conic_tab*>(tab());
  std::string text = "2\nC 0 0 25\nS -6 -6 6 6\n";
  ASSERT_TRUE(w->load_curve_file(file("c.txt", text), true));
  // The point (5, 0) of the circle, in the window's middle.
  const double h = std::ldexp(10.0, -17);
  t->set_view_window(5 - h, 5 + h, -h, h);
  t->redraw();
  for (auto e = t->arrangement->halfedges_begin(); e != t->arrangement->halfedges_end(); ++e) {
    if (e->curve().orientation() == 0) continue;
    demo_detail::Double_chain chain;
    demo_detail::visible_chain(*t, demo_detail::Arc_approximation(e->curve()), 1, chain);
    EXPECT_LE(chain.size(), std::size_t(t->width() + 6));
  }
  // The circle is the vertical line x = 5 here: drawn in the middle column, top to bottom.
  const QImage img = picture(t);
  const int cx = t->pixel_x(5);
  int drawn = 0;
  for (int y = 5; y < t->height() - 5; y += 10)
    if (qGray(img.pixel(cx, y)) > 30 || qGray(img.pixel(cx - 1, y)) > 30) ++drawn;
  EXPECT_EQ(drawn, (t->height() - 10 + 9) / 10);
}

struct Zoom_case {
  TraitsType family;
  int zoom;
};

// Edges whose ends lie far outside the window reach its edges at every zoom: segments, polylines and the
// line segments of conic tabs, at 2^40, 2^41 and 2^45.
TEST_F(As_used, EdgesReachTheWindowsEdgesAtExtremeZoom) {
  const Zoom_case cases[] = {{SEGMENT_TRAITS, 40}, {SEGMENT_TRAITS, 45}, {POLYLINE_TRAITS, 40},
                             {POLYLINE_TRAITS, 45}, {CONIC_TRAITS, 41}, {CONIC_TRAITS, 45}};
  for (const Zoom_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.family << " at 2^" << c.zoom);
    if (c.family == SEGMENT_TRAITS) w->add_segment_tab();
    if (c.family == POLYLINE_TRAITS) w->add_polyline_tab();
    if (c.family == CONIC_TRAITS) w->add_conic_tab();
    Qt_widget_base_tab* t = tab();
    t->edge_colour = QColor(0, 0, 255);
    // The line y = 2x - 1, with end points that no float holds.
    const std::string text = c.family == SEGMENT_TRAITS    ? "1\n-7/3 -17/3 26/3 49/3\n"
                             : c.family == POLYLINE_TRAITS ? "1\n3\n-7 -15 0 -1 9 17\n"
                                                           : "1\nS -7/3 -17/3 26/3 49/3\n";
    ASSERT_TRUE(w->load_curve_file(file("d.txt", text), true));
    const double h = std::ldexp(10.0, -c.zoom), m = 1.0 / 3;  // the centre lies on the line
    t->set_view_window(m - h, m + h, 2 * m - 1 - h, 2 * m - 1 + h);
    t->redraw();
    const QImage img = picture(t);
    // Near the top and the bottom of the window the line is drawn.
    for (int dy : {-(t->height() / 2 - 4), t->height() / 2 - 4}) {
      const int py = t->height() / 2 + dy;
      const double y = t->world_y(py);
      const int px = t->pixel_x((y + 1) / 2);
      bool found = false;
      for (int d = -3; d <= 3; ++d)
        if (px + d >= 0 && px + d < t->width() && bluish(QColor(img.pixel(px + d, py)))) found = true;
      EXPECT_TRUE(found) << "row " << py;
    }
  }
}

// Grid snapping goes to the nearest grid line, also next to the window's edge (the default tab's top is
// a hair below 10).
TEST_F(As_used, GridSnappingTakesTheNearestLine) {
  Qt_widget_base_tab* t = tab();
  t->snap_mode = SNAP_GRID;
  const auto p = t->snap_point(Point_2<Cartesian<float>>(1, 9.8f));
  EXPECT_EQ(p.x(), 1.0f);
  EXPECT_EQ(p.y(), 10.0f);
  struct Row { float v, s; } rows[] = {{-9.9f, -10}, {9.6f, 10}, {-0.49f, 0}, {0.51f, 1}, {2.5f, 2}};
  for (const Row& r : rows) {
    EXPECT_EQ(t->snap_point(Point_2<Cartesian<float>>(r.v, 0)).x(), r.s) << r.v;
    EXPECT_EQ(t->snap_point(Point_2<Cartesian<float>>(0, r.v)).y(), r.s) << r.v;
  }
  t->cube_size = 3;
  for (float v = -9.9f; v < 9.9f; v += 0.37f) {
    const float s = t->snap_point(Point_2<Cartesian<float>>(v, v)).x();
    EXPECT_LE(std::fabs(s - v), 1.5f + 1e-5f) << v;
    EXPECT_EQ(std::fmod(s - std::trunc(float(t->x_min())), 3.0f), 0.0f) << v;
  }
}

// A failed write says so, keeps the caption, and never leaves a half-written file in place of a good one.
TEST_F(As_used, SavingReportsFailuresAndKeepsTheOldFile) {
  Segment_tab* t = static_cast<Segment_tab*>(tab());
  click(t, -5, 0);
  click(t, 5, 0);
  const QString caption = w->windowTitle();
  EXPECT_FALSE(w->save_arrangement_file("/dev/full"));
  EXPECT_FALSE(w->statusBar()->currentMessage().startsWith("Saved"));
  EXPECT_TRUE(w->statusBar()->currentMessage().contains("/dev/full"));
  EXPECT_EQ(w->windowTitle(), caption);
  EXPECT_FALSE(w->save_arrangement_file(dir.filePath("no/such/folder/x.arr")));
  EXPECT_EQ(w->windowTitle(), caption);

  const QString good = dir.filePath("good.arr");
  ASSERT_TRUE(w->save_arrangement_file(good));
  const std::string before = contents(good);
  for (int i = 0; i < 60; ++i) {  // a much longer text than the file holds
    click(t, -9 + 0.3 * i, -9);
    click(t, -9 + 0.3 * i, 9);
  }
  // Writes beyond a small file size fail as on a full disk.
  const QString caption2 = w->windowTitle();
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = before.size() + 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = w->save_arrangement_file(good);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_FALSE(saved);
  EXPECT_EQ(contents(good), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"good.arr"}));  // no temporary left
  EXPECT_EQ(w->windowTitle(), caption2);
}

// Every tab saves to its own file; the caption follows the current tab.
TEST_F(As_used, EachTabKeepsItsOwnFile) {
  Segment_tab* a = static_cast<Segment_tab*>(tab());
  click(a, -5, 0);
  click(a, 5, 0);
  const QString fa = dir.filePath("a.arr"), fb = dir.filePath("b.arr");
  ASSERT_TRUE(w->save_arrangement_file(fa));
  w->add_segment_tab();
  Segment_tab* b = static_cast<Segment_tab*>(tab());
  click(b, 0, -5);
  click(b, 0, 5);
  click(b, -5, 5);
  click(b, 5, -5);
  ASSERT_TRUE(w->save_arrangement_file(fb));
  const std::string text_b = contents(fb);
  EXPECT_EQ(w->windowTitle(), QString("Arrangement -- %1").arg(fb));
  w->tab_widget->setCurrentIndex(0);
  EXPECT_EQ(w->windowTitle(), QString("Arrangement -- %1").arg(fa));
  click(a, -5, 3);
  click(a, 5, 3);
  w->fileSave();  // tab "Arr 1" goes to its own file
  EXPECT_EQ(contents(fb), text_b);
  w->add_segment_tab();  // never saved: the caption of the program
  EXPECT_EQ(w->windowTitle(), "Arrangement Demo with Ruvex Qt_widget");
  w->add_segment_tab();
  ASSERT_TRUE(w->load_arrangement_file(fa));
  EXPECT_EQ(static_cast<Segment_tab*>(tab())->arrangement->number_of_curves(), 2u);
}

// The colour of the outside stays when a file is merged in, also a file whose only curve is a point.
TEST_F(As_used, MergingKeepsTheOutsideColour) {
  for (const char* text : {"1\n1/1 1/1 1/1 1/1\n", "1\n1/1 1/1 3/1 2/1\n"}) {
    SCOPED_TRACE(text);
    w->add_segment_tab();
    Segment_tab* t = static_cast<Segment_tab*>(tab());
    click(t, -5, -5);
    click(t, 5, -5);
    t->fill_colour = QColor(200, 0, 0);
    w->fill_action->setChecked(true);
    click(t, 0, 5);
    t->redraw();
    ASSERT_EQ(t->arrangement->unbounded_face()->colour, QColor(200, 0, 0));
    w->insert_action->setChecked(true);
    ASSERT_TRUE(w->load_curve_file(file("m.txt", text), false));
    EXPECT_EQ(t->arrangement->unbounded_face()->colour, QColor(200, 0, 0));
    t->redraw();
    EXPECT_EQ(QColor(picture(t).pixel(2, 2)), QColor(200, 0, 0));
  }
}

// The right column and the bottom row of the canvas show the outside's colour too.
TEST_F(As_used, OutsideColourFillsTheWholeCanvas) {
  Segment_tab* t = static_cast<Segment_tab*>(tab());
  t->arrangement->unbounded_face()->colour = QColor(0, 160, 0);
  t->redraw();
  const QImage img = picture(t);
  for (int y = 0; y < t->height(); y += 7) EXPECT_EQ(QColor(img.pixel(t->width() - 1, y)), QColor(0, 160, 0)) << y;
  for (int x = 0; x < t->width(); x += 7) EXPECT_EQ(QColor(img.pixel(x, t->height() - 1)), QColor(0, 160, 0)) << x;
}

bool greenish(const QColor& c) { return c.green() > 100 && c.red() < 100; }

// A finished or refused conic leaves no band behind, and the next band starts from nothing.
TEST_F(As_used, NoGhostRubberBands) {
  w->add_conic_tab();
  Conic_tab* t = static_cast<Conic_tab*>(tab());
  t->set_view_window(-10, 10, -10, 10);
  // Refused ellipse: its rectangle goes. Refused three-point arc: its dots go.
  struct Refusal { QAction* kind; std::vector<std::pair<double, double>> clicks; };
  const Refusal refusals[] = {{w->ellipse_action, {{1, 1}, {6, 1}}},
                              {w->three_points_arc_action, {{0, 0}, {1, 1}, {2, 2}}}};
  for (const Refusal& r : refusals) {
    r.kind->setChecked(true);
    t->redraw();
    for (std::size_t i = 0; i < r.clicks.size(); ++i) {
      if (i + 1 == r.clicks.size()) {
        QTimer::singleShot(0, [] {
          if (QMessageBox* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->accept();
        });
      }
      move(t, r.clicks[i].first + 0.5, r.clicks[i].second + 3);
      click(t, r.clicks[i].first, r.clicks[i].second);
    }
    EXPECT_FALSE(t->first_point_given);
    EXPECT_EQ(count_pixels(picture(t), greenish), 0);
  }

  w->circle_action->setChecked(true);
  click(t, 0, 0);
  move(t, 3, 4);
  click(t, 3, 4);  // the circle is made
  t->redraw();
  click(t, 1, 1);  // the next circle's centre
  const QImage before = picture(t);
  move(t, 1, 3);  // its band: radius 2
  const QImage after = picture(t);
  // No second circle through the last point (3, 4): the pixels at that radius around the new centre stay.
  int ghost = 0;
  const double rg = std::hypot(2.0, 3.0);
  for (int a = 0; a < 360; a += 5) {
    const double x = 1 + rg * std::cos(a * M_PI / 180), y = 1 + rg * std::sin(a * M_PI / 180);
    const int px = t->pixel_x(x), py = t->pixel_y(y);
    if (px < 0 || py < 0 || px >= t->width() || py >= t->height()) continue;
    if (before.pixel(px, py) != after.pixel(px, py)) ++ghost;
  }
  EXPECT_EQ(ghost, 0);
  EXPECT_GT(count_pixels(after, greenish), 0);
}

namespace {
// A segment family whose insertion fails, as a traits error would.
struct Failing_segment_traits : Segment_tab_traits {
  template <class Tab>
  void next_point(Tab&, const Float_point&) {
    throw std::runtime_error("no intersection for these curves");
  }
};
}  // namespace

// A failure inside a mouse handler is reported, the input is closed and the arrangement is as it was.
TEST_F(As_used, MouseHandlerFailuresAreReported) {
  Qt_widget_demo_tab<Failing_segment_traits> t(SEGMENT_TRAITS, nullptr, 7, Qt::blue);
  t.resize(300, 300);
  t.show();
  QString message;
  QObject::connect(&t, &Qt_widget_base_tab::error_reported, [&](const QString& m) { message = m; });
  click(&t, 0, 0);
  EXPECT_TRUE(t.first_point_given);
  click(&t, 3, 3);
  EXPECT_TRUE(message.contains("no intersection for these curves"));
  EXPECT_FALSE(t.first_point_given);
  EXPECT_TRUE(t.is_empty());
  EXPECT_FALSE(t.is_painting_locked());
  // The window puts a tab's report on its status bar.
  emit tab()->error_reported("reported");
  EXPECT_EQ(w->statusBar()->currentMessage(), "reported");
}

// A release in drag mode moves the view only after a drag began.
TEST_F(As_used, ReleaseWithoutDragMovesNothing) {
  Qt_widget_base_tab* t = tab();
  w->drag_action->setChecked(true);
  const double x0 = t->x_min(), y0 = t->y_min();
  release(t, 3, 3);
  EXPECT_EQ(t->x_min(), x0);
  EXPECT_EQ(t->y_min(), y0);
}

// Opening an arrangement file of the other family says which family it holds and loses nothing.
TEST_F(As_used, ArrangementFileOfTheOtherFamily) {
  w->polyline_traits_action->setChecked(true);
  Polyline_tab* p = static_cast<Polyline_tab*>(tab());
  click(p, -5, -5);
  click(p, 0, 5);
  click(p, 5, -5, Qt::RightButton);
  const QString f = dir.filePath("p.arr");
  ASSERT_TRUE(w->save_arrangement_file(f));
  w->add_segment_tab();
  Segment_tab* s = static_cast<Segment_tab*>(tab());
  click(s, -5, 0);
  click(s, 5, 0);
  EXPECT_FALSE(w->load_arrangement_file(f));
  EXPECT_TRUE(w->statusBar()->currentMessage().contains("polyline")) << w->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(s->arrangement->number_of_edges(), 1u);
  EXPECT_FALSE(w->load_arrangement_file(file("junk.arr", "hello\n")));
  EXPECT_TRUE(w->statusBar()->currentMessage().contains("is not an arrangement file"));
  EXPECT_EQ(s->arrangement->number_of_edges(), 1u);
}

// Closing the main window closes the help windows with it, so the program ends.
TEST_F(As_used, ClosingTheWindowClosesTheHelp) {
  w->howto();
  QPointer<Qt_help_window> help;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<Qt_help_window*>(top)) help = h;
  ASSERT_FALSE(help.isNull());
  ASSERT_TRUE(help->isVisible());
  w->close();
  Ruvex::test::process_events();
  EXPECT_TRUE(help.isNull() || !help->isVisible());
}

namespace {
struct Recording_list : DDListBox {
  QStringList dragged;
  using DDListBox::mouseMoveEvent;
  using DDListBox::mousePressEvent;
  void start_drag(const QString& text) override { dragged << text; }
};
void list_press(Recording_list& l, const QPoint& p) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), l.viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
  l.mousePressEvent(&e);
}
void list_move(Recording_list& l, const QPoint& p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), l.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
  l.mouseMoveEvent(&e);
}
}  // namespace

// The overlay dialog drags the item under the mouse; blank space and locked items drag nothing.
TEST_F(As_used, OverlayListDragsTheItemUnderTheMouse) {
  Recording_list l;
  l.resize(300, 300);
  l.show();
  for (const char* t : {"Arr 1 ( segment traits )", "Arr 2 ( polyline traits )", "Arr 3 ( segment traits )"})
    l.add_item(t);
  l.full_count = 3;
  l.setCurrentRow(0);
  const QPoint third = l.visualItemRect(l.item(2)).center();
  list_press(l, third);
  l.setCurrentRow(0);  // the current item is not what was pressed
  list_move(l, third + QPoint(5, 0));
  ASSERT_EQ(l.dragged, QStringList({"Arr 3 ( segment traits )"}));
  ASSERT_EQ(l.count(), 2);
  EXPECT_FALSE(l.item(1)->flags() & Qt::ItemIsSelectable);  // the polyline item is locked now
  const QPoint blank(150, 290);
  ASSERT_EQ(l.itemAt(blank), nullptr);
  list_press(l, blank);
  list_move(l, blank + QPoint(5, 0));
  const QPoint locked = l.visualItemRect(l.item(1)).center();
  list_press(l, locked);
  list_move(l, locked + QPoint(5, 0));
  EXPECT_EQ(l.dragged.size(), 1);
  EXPECT_EQ(l.count(), 2);
}

TEST_F(As_used, StrategyDialogShowsItsWholeTitle) {
  PointLocationStrategyForm f;
  f.show();
  QApplication::processEvents();
  EXPECT_GE(f.width(), f.fontMetrics().horizontalAdvance(f.windowTitle()) + 100);
}

TEST_F(As_used, HelpPageTellsOfConicTabs) {
  w->howto();
  Qt_help_window* help = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<Qt_help_window*>(top)) help = h;
  ASSERT_NE(help, nullptr);
  const QString text = help->get_browser()->toPlainText();
  EXPECT_TRUE(text.contains("conic arcs"));
  EXPECT_TRUE(text.contains("Conic files"));
  help->close();
}

// A loaded file is fitted with a margin: its end points and their vertex discs lie inside the canvas.
TEST_F(As_used, LoadedFileFitsWithAMargin) {
  ASSERT_TRUE(w->load_curve_file(file("box.txt", "2\n0/1 0/1 10/1 10/1\n0/1 10/1 10/1 0/1\n"), true));
  Qt_widget_base_tab* t = tab();
  const int r = t->vertex_radius + 2;
  for (double v : {0.0, 10.0}) {
    EXPECT_GE(t->pixel_x(v), r);
    EXPECT_LT(t->pixel_x(v), t->width() - r);
    EXPECT_GE(t->pixel_y(v), r);
    EXPECT_LT(t->pixel_y(v), t->height() - r);
  }
}

// Vertices are small discs: solid at the vertex, background a few pixels off it.
TEST_F(As_used, VerticesAreSmallDiscs) {
  Segment_tab* t = static_cast<Segment_tab*>(tab());
  t->set_view_window(-10, 10, -10, 10);
  click(t, 0, 0);
  click(t, 5, 0);
  t->redraw();
  const QImage img = picture(t);
  const int px = t->pixel_x(0), py = t->pixel_y(0);
  EXPECT_TRUE(bluish(QColor(img.pixel(px, py))));
  for (int d : {4, -4}) {
    EXPECT_EQ(QColor(img.pixel(px, py + d)), QColor(0, 0, 0)) << d;
    EXPECT_EQ(QColor(img.pixel(px - 4, py + d)), QColor(0, 0, 0)) << d;
  }
}

// The mode icons are pictures of their own: the two rays mirror each other, the zooms differ, no two alike.
TEST_F(As_used, IconsShowWhatEachModeDoes) {
  const QImage up = MyWindow::icon_pixmap(8).toImage(), down = MyWindow::icon_pixmap(9).toImage();
  EXPECT_EQ(up.size(), QSize(32, 32));
  EXPECT_EQ(up.mirrored(false, true), down);
  EXPECT_NE(MyWindow::icon_pixmap(14).toImage(), MyWindow::icon_pixmap(15).toImage());
  for (int i = 0; i < 22; ++i)
    for (int j = i + 1; j < 22; ++j) EXPECT_NE(MyWindow::icon_pixmap(i).toImage(), MyWindow::icon_pixmap(j).toImage()) << i << " " << j;
  // A bucket, a magnifier and arrows are drawn, not lettered tiles: most of each icon stays transparent.
  for (int k : {8, 9, 13, 14, 15}) {
    const QImage img = MyWindow::icon_pixmap(k).toImage();
    int clear = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (qAlpha(img.pixel(x, y)) == 0) ++clear;
    EXPECT_GT(clear, 32 * 32 / 3) << k;
  }
}
