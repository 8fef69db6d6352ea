// The main window driven offscreen: menus and actions, tabs and their colours, mouse input, queries and loading.
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <ruvex/widget/Qt_help_window.h>

#include <fstream>
#include <iostream>
#include <memory>

using namespace Ruvex;

namespace {

QApplication& app() { return Ruvex::test::offscreen_app(); }

// Each test runs on a fresh fixture object and so on its own window. Pending events are processed
// after show() so that the tab has been shown and laid out before a test converts world
// coordinates to pixels.
struct Window_fixture : ::testing::Test {
  void SetUp() override {
    app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
  }
  // Looks at the current tab on each call and gives nullptr when it is of another family. Tests
  // call it again after switching tabs or families instead of keeping an older pointer.
  Segment_tab* seg() { return dynamic_cast<Segment_tab*>(w->current_tab()); }
  Polyline_tab* poly() { return dynamic_cast<Polyline_tab*>(w->current_tab()); }

  // A press (and release) at the pixel of a world point.
  void click(Qt_widget_base_tab* t, double x, double y, Qt::MouseButton b = Qt::LeftButton) {
    // World coordinates are turned into a pixel first, and the added half aims at the middle of
    // that pixel instead of its border. Two clicks at the same world point therefore land on the
    // same position.
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent press(QEvent::MouseButtonPress, pos, t->mapToGlobal(pos), b, b, Qt::NoModifier);
    QApplication::sendEvent(t, &press);
    // In a release event the button is named as the cause but is no longer among those held down,
    // hence Qt::NoButton as the second button argument.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, t->mapToGlobal(pos), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t, &release);
  }
  void move(Qt_widget_base_tab* t, double x, double y) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    // No button is held, so this is a hover, as the delete and merge modes use it, and not a drag.
    QMouseEvent ev(QEvent::MouseMove, pos, t->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t, &ev);
  }
  // The world coordinate that a click at (x, y) really gives (pixel rounding).
  float wx(Qt_widget_base_tab* t, double x) { return float(t->world_x(t->pixel_x(x))); }
  // Narrowed to float like wx, because query points are stored as floats; that lets the tests
  // compare for equality without a tolerance.
  float wy(Qt_widget_base_tab* t, double y) { return float(t->world_y(t->pixel_y(y))); }

  // Matches the whole title, the ampersand of the shortcut key included, and gives nullptr when no
  // menu has it.
  QMenu* menu(const QString& title) {
    for (QAction* a : w->menuBar()->actions())
      if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
  }
  QAction* item(QMenu* m, const QString& text) {
    for (QAction* a : m->actions())
      if (a->text() == text) return a;
    return nullptr;
  }

  std::unique_ptr<MyWindow> w;
};

}  // namespace

TEST_F(Window_fixture, StartsWithOneBlueSegmentTab) {
  ASSERT_EQ(w->tab_widget->count(), 1);
  EXPECT_EQ(w->tab_widget->tabText(0), "Arr 1");
  ASSERT_NE(seg(), nullptr);
  EXPECT_EQ(seg()->edge_colour, QColor(0, 0, 255));
  // Tab numbers count from 0 while the labels count from 1: the tab "Arr 1" has number 0, and 1 is
  // the number the next tab will get.
  EXPECT_EQ(w->next_tab_number, 1);
  EXPECT_EQ(w->tab_count, 1);
  EXPECT_TRUE(w->segment_traits_action->isChecked());
  EXPECT_TRUE(w->insert_action->isChecked());
  EXPECT_TRUE(w->segment_action->isChecked());
  EXPECT_FALSE(w->snap_mode_action->isChecked());
  EXPECT_FALSE(w->grid_snap_mode_action->isChecked());
  // Grid snapping can only be chosen once snapping itself is on, so its action starts disabled as
  // well as unchecked.
  EXPECT_FALSE(w->grid_snap_mode_action->isEnabled());
  EXPECT_TRUE(w->conic_type_toolbar->isHidden());
  EXPECT_EQ(w->size(), QSize(700, 700));
  // New-tab defaults.
  Segment_tab* t = seg();
  EXPECT_TRUE(t->is_empty());
  EXPECT_EQ(t->mode, MODE_INSERT);
  EXPECT_EQ(t->conic_type, CONIC_SEGMENT);
  EXPECT_EQ(t->line_width, 2);
  EXPECT_EQ(t->vertex_radius, 3);
  EXPECT_EQ(t->cube_size, 1);
  EXPECT_TRUE(t->remove_org_curve);
  EXPECT_EQ(t->fill_colour, QColor(0, 0, 0));
  EXPECT_EQ(t->bounding_box, Bbox_2(-10, -10, 10, 10));
  EXPECT_EQ(t->strategy_code(), WALK_STRATEGY);
}

TEST_F(Window_fixture, MenusWithTheirItemsAndShortcuts) {
  QStringList titles;
  int separators = 0;
  for (QAction* a : w->menuBar()->actions()) {
    if (a->isSeparator()) ++separators;
    else titles << a->text();
  }
  EXPECT_EQ(titles, QStringList({"&File", "&Tab", "&Mode", "&Snap mode", "&Traits Type", "&Options", "&Help"}));
  EXPECT_EQ(separators, 4);
  QStringList file;
  // A separator is written as "-" so that the comparison below checks its place among the items
  // too.
  for (QAction* a : menu("&File")->actions()) file << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(file, QStringList({"&Open Segment File...", "&Open Polyline File...", "&Open Conic File...",
                               "&Open Segment Arr File...", "&Open Polyline Arr File...", "&Save...",
                               "&Save As...", "-", "&Print...", "-", "&Close", "&Quit"}));
  EXPECT_EQ(item(menu("&File"), "&Close")->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_EQ(item(menu("&File"), "&Quit")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(item(menu("&Help"), "How To...")->shortcut(), QKeySequence("F1"));
  EXPECT_EQ(item(menu("&Help"), "&About...")->shortcut(), QKeySequence("Ctrl+A"));
  EXPECT_NE(item(menu("&Help"), "About &Qt..."), nullptr);
  for (const char* t : {"Add &Segment Tab", "Add &Polyline Tab", "Add &Conic Tab", "Remove &Tab"})
    EXPECT_NE(item(menu("&Tab"), t), nullptr) << t;
  for (const char* t : {"Overlay...", "Properties...", "Show Grid", "Hide Grid", "Background Color...",
                        "Planar Map Color...", "Point-Locaiton Strategy...."})
    EXPECT_NE(item(menu("&Options"), t), nullptr) << t;
  QStringList modes;
  for (QAction* a : menu("&Mode")->actions()) modes << a->text();
  EXPECT_EQ(modes, QStringList({"&Insert", "&Delete", "&Point Location", "&Ray Shooting Up", "&Ray Shooting Down",
                                "&Drag", "&Merge", "&Split", "&Fill"}));
  // The same action carries three different strings: its text "&Point Location", its tool tip and
  // its object name. Each is checked by itself, since changing one does not change the others.
  EXPECT_EQ(w->point_location_action->toolTip(), "PointLocation");
  EXPECT_EQ(w->point_location_action->objectName(), "Point Location");
  EXPECT_EQ(w->color_action->text(), "&choose color");
}

TEST_F(Window_fixture, ToolbarsInOrder) {
  QStringList names;
  // findChildren follows the window's object tree, so this order is that of the child objects and
  // not a position read off the screen.
  for (QToolBar* t : w->findChildren<QToolBar*>()) names << t->objectName();
  EXPECT_EQ(names, QStringList({"mode operations", "snapMode operations", "traits type", "zoom", "color",
                                "conic type"}));
  QToolBar* zoom = w->findChild<QToolBar*>("zoom");
  QList<QAction*> za;
  for (QAction* a : zoom->actions())
    if (!a->isSeparator()) za << a;
  ASSERT_EQ(za.size(), 2);
  EXPECT_EQ(za[0], w->zoom_out_action);
  EXPECT_EQ(za[1], w->zoom_in_action);
}

// The first tab has number 0, the two added here get 1 and 2. Removing number 1 lowers tab_count
// to 2 but does not free the number: the next tab gets 3 and the label "Arr 4".
TEST_F(Window_fixture, TabsAreNumberedAndColouredOnce) {
  w->add_segment_tab();
  w->add_polyline_tab();
  EXPECT_EQ(w->tab_widget->count(), 3);
  EXPECT_TRUE(w->polyline_traits_action->isChecked());
  w->tab_widget->setCurrentIndex(1);
  EXPECT_TRUE(w->segment_traits_action->isChecked());
  w->remove_tab();  // "Arr 2"
  EXPECT_EQ(w->tab_count, 2);
  w->add_segment_tab();
  EXPECT_EQ(w->tab_widget->count(), 3);
  EXPECT_EQ(w->tab_widget->tabText(2), "Arr 4");
  EXPECT_EQ(w->current_tab()->tab_number, 3);
  EXPECT_EQ(w->current_tab()->edge_colour, QColor(0, 255, 255));  // palette 3, cyan
  // Numbers and indices part ways after a removal: number 1 is gone and gives -1, while number 2
  // has moved up to index 1.
  EXPECT_EQ(w->tab_index_of_number(1), -1);
  EXPECT_EQ(w->tab_index_of_number(2), 1);
  while (w->next_tab_number < 19) w->add_segment_tab();
  // The loop stops when next_tab_number is 19, so the last tab added has number 18. The palette
  // has wrapped around there and gives the blue of tab 0 again.
  EXPECT_EQ(w->current_tab()->tab_number, 18);
  EXPECT_EQ(w->current_tab()->edge_colour, QColor(0, 0, 255));  // 18 mod 18
}

TEST_F(Window_fixture, EmptyTabChangesFamilyWithoutAsking) {
  // A width other than the default marks the old tab. Finding 2 again after the change shows that
  // a new tab took its place, while label, colour and both counters stay as they were.
  w->current_tab()->line_width = 4;
  w->polyline_traits_action->setChecked(true);
  ASSERT_NE(poly(), nullptr);
  EXPECT_EQ(w->tab_widget->tabText(0), "Arr 1");
  EXPECT_EQ(poly()->edge_colour, QColor(0, 0, 255));
  EXPECT_EQ(poly()->line_width, 2);
  EXPECT_EQ(w->tab_count, 1);
  EXPECT_EQ(w->next_tab_number, 1);
}

TEST_F(Window_fixture, SnappingActionsFollowTheTab) {
  // Snapping has to be switched on first: this enables the grid action and selects vertex
  // snapping, which the grid action then replaces.
  w->snap_mode_action->setChecked(true);
  EXPECT_TRUE(w->grid_snap_mode_action->isEnabled());
  EXPECT_EQ(w->current_tab()->snap_mode, SNAP_VERTEX);
  w->grid_snap_mode_action->setChecked(true);
  EXPECT_EQ(w->current_tab()->snap_mode, SNAP_GRID);
  w->add_segment_tab();  // snapping off in the new tab
  EXPECT_FALSE(w->snap_mode_action->isChecked());
  EXPECT_FALSE(w->grid_snap_mode_action->isEnabled());
  EXPECT_EQ(w->current_tab()->snap_mode, SNAP_NONE);
  // The mode belongs to the tab and the actions only mirror the current one, so going back to the
  // first tab must check both actions again.
  w->tab_widget->setCurrentIndex(0);
  EXPECT_TRUE(w->snap_mode_action->isChecked());
  EXPECT_TRUE(w->grid_snap_mode_action->isChecked());
  const int before = w->current_tab()->redraw_counter;
  w->snap_mode_action->setChecked(false);
  EXPECT_EQ(w->current_tab()->snap_mode, SNAP_NONE);
  EXPECT_GT(w->current_tab()->redraw_counter, before);  // the grid goes away
}

TEST_F(Window_fixture, GridSnapping) {
  Qt_widget_base_tab* t = w->current_tab();
  t->set_view_window(-10, 10, -10, 10);
  t->snap_mode = SNAP_GRID;
  // Halves go to the lower grid line: 2.5 gives 2, -1.5 gives -2 and -0.5 gives -1. Rounding
  // halves away from zero would give 3 for the first, and rounding them to even would give 0 for
  // the last.
  struct Row { float x, y, sx, sy; } rows[] = {{2.4f, -3.6f, 2, -4}, {2.5f, 0, 2, 0}, {-0.4f, 8.6f, 0, 9}, {-1.5f, -0.5f, -2, -1}};
  for (const Row& r : rows) {
    const auto p = t->snap_point(Point_2<Cartesian<float>>(r.x, r.y));
    EXPECT_EQ(p.x(), r.sx);
    EXPECT_EQ(p.y(), r.sy);
  }
}

TEST_F(Window_fixture, SegmentsByClicks) {
  Segment_tab* t = seg();
  click(t, 0, 0);
  click(t, 0, 0);  // the same point again: the input stays open
  EXPECT_TRUE(t->is_empty());
  click(t, 3, 4);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
  EXPECT_EQ(t->bounding_box, Bbox_2(-10, -10, 10, 10));
  // The second segment crosses the first one: four end points and the crossing make 5 vertices,
  // and each segment is cut in two, which makes 4 edges. The curves still count as the 2 that were
  // entered.
  click(t, 0, 4);
  click(t, 3, 0);
  EXPECT_EQ(t->arrangement->number_of_vertices(), 5u);
  EXPECT_EQ(t->arrangement->number_of_edges(), 4u);
  EXPECT_EQ(t->arrangement->number_of_curves(), 2u);
  EXPECT_FALSE(w->tab_widget->currentWidget() == nullptr);
  // The emitted object raised the counter; the timer redraws once.
  EXPECT_NE(t->redraw_counter, w->last_redraw_count);
  // Called directly because sendEvent delivers the clicks without going through the event loop, so
  // the test does not wait for the window's timer.
  w->timer_done();
  EXPECT_EQ(t->redraw_counter, w->last_redraw_count);
}

TEST_F(Window_fixture, BoundingBoxGrowsWithFarSegments) {
  Segment_tab* t = seg();
  // The view is widened so that x = 20 lies inside it and has a pixel to click on.
  t->set_view_window(-30, 30, -30, 30);
  click(t, 0, 0);
  click(t, 20, 5);
  // The box ends at the coordinate of the clicked pixel, which need not be exactly 20. Its lower
  // side stays at the default -10, as neither point lies below that.
  EXPECT_EQ(t->bounding_box.xmax(), double(wx(t, 20)));
  EXPECT_EQ(t->bounding_box.ymin(), -10);
}

TEST_F(Window_fixture, PolylineByClicksEndedWithRightClick) {
  w->polyline_traits_action->setChecked(true);
  // Fetched after the family change, which put a new tab in the place of the empty segment tab.
  Polyline_tab* t = poly();
  ASSERT_NE(t, nullptr);
  click(t, -5, -5);
  // A repeated point must not add a segment of length zero; the size of 2 checked below would show
  // it.
  click(t, -5, -5);
  click(t, 0, 5);
  click(t, 5, -5);
  click(t, 8, 8, Qt::RightButton);
  ASSERT_EQ(t->arrangement->number_of_curves(), 1u);
  const auto& pl = t->arrangement->curves_begin()->curve();
  EXPECT_EQ(pl.size(), 2u);  // P, Q, S: the right click's point is not part of it
  EXPECT_FALSE(t->first_point_given);
}

TEST_F(Window_fixture, SinglePointPolylineIsRefused) {
  w->polyline_traits_action->setChecked(true);
  Polyline_tab* t = poly();
  click(t, 1, 1);
  click(t, 2, 2, Qt::RightButton);
  EXPECT_TRUE(t->is_empty());
  // The state is the same as after a finished polyline, so the next left click begins a new one
  // instead of continuing from (1, 1).
  EXPECT_FALSE(t->first_point_given);  // refused with a message: the input is closed
}

TEST_F(Window_fixture, QueryModesStoreThePoint) {
  Segment_tab* t = seg();
  // One edge gives the queries something to hit. The count at the end shows that clicks in these
  // four modes insert nothing.
  click(t, -5, 0);
  click(t, 5, 0);
  for (QAction* a : {w->point_location_action, w->ray_shooting_up_action, w->ray_shooting_down_action,
                     w->fill_action}) {
    a->setChecked(true);
    click(t, 1, 3);
    EXPECT_EQ(t->query_point.x(), wx(t, 1));
    EXPECT_EQ(t->query_point.y(), wy(t, 3));
    w->timer_done();  // draws with the query of the mode
    // Clicked at another place on purpose: had the right button stored its point, x would now be
    // that of 2 and not of 1.
    click(t, 2, -3, Qt::RightButton);  // other buttons emit nothing
    EXPECT_EQ(t->query_point.x(), wx(t, 1));
  }
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
}

TEST_F(Window_fixture, FillGivesTheFaceTheColourAndSplitsKeepIt) {
  Segment_tab* t = seg();
  const double sq[][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
  // Each side starts on the pixel where the one before it ended, so the corners coincide exactly
  // and the square closes. For i = 3 the index wraps to 0 and leads back to the first corner. The
  // result is two faces, the inside and the unbounded one.
  for (int i = 0; i < 4; ++i) {
    click(t, sq[i][0], sq[i][1]);
    click(t, sq[(i + 1) % 4][0], sq[(i + 1) % 4][1]);
  }
  ASSERT_EQ(t->arrangement->number_of_faces(), 2u);
  t->fill_colour = QColor(255, 0, 0);
  w->fill_action->setChecked(true);
  click(t, 1, 1);
  // The click stores the query point; the colour of the face is looked at only after the redraw
  // made here.
  w->timer_done();
  Face_with_color* inner = nullptr;
  for (auto f = t->arrangement->faces_begin(); f != t->arrangement->faces_end(); ++f)
    if (!f->is_unbounded()) inner = &*f;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->colour, QColor(255, 0, 0));
  // A diagonal splits the filled face: both halves keep red.
  w->insert_action->setChecked(true);
  // The diagonal is clicked on the same corner pixels as the square, so it ends in existing
  // vertices and cuts the inside into exactly two faces. The assertion on 3 faces also keeps the
  // loop below from passing with nothing to check.
  click(t, -5, -5);
  click(t, 5, 5);
  ASSERT_EQ(t->arrangement->number_of_faces(), 3u);
  for (auto f = t->arrangement->faces_begin(); f != t->arrangement->faces_end(); ++f)
    if (!f->is_unbounded()) {
      EXPECT_EQ(f->colour, QColor(255, 0, 0));
    }
}

TEST_F(Window_fixture, DeleteHoverAndClick) {
  Segment_tab* t = seg();
  click(t, -5, 0);
  click(t, 5, 0);
  click(t, 0, -5);
  click(t, 0, 5);
  ASSERT_EQ(t->arrangement->number_of_edges(), 4u);
  w->delete_action->setChecked(true);
  // With this off only the edge under the mouse is removed; with it on, further down, the whole
  // curve that the edge came from goes.
  t->remove_org_curve = false;
  move(t, 3, 1);
  // A default-constructed handle stands for "no candidate". The hover has to set one, because the
  // click deletes the candidate and does not search for an edge itself.
  ASSERT_TRUE(t->delete_candidate != decltype(t->delete_candidate)());
  click(t, 3, 1);
  EXPECT_EQ(t->arrangement->number_of_edges(), 3u);
  click(t, 3, 1);  // no move, no candidate: nothing
  EXPECT_EQ(t->arrangement->number_of_edges(), 3u);
  t->remove_org_curve = true;
  // Three edges are left: the left half of the horizontal segment and both halves of the vertical
  // one. The candidate is the upper vertical half, and deleting its curve takes the lower half
  // along, so one edge and one curve remain.
  move(t, 1, 4);
  click(t, 1, 4);  // the whole vertical segment goes
  EXPECT_EQ(t->arrangement->number_of_curves(), 1u);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
}

TEST_F(Window_fixture, SplitThenMergeAgain) {
  Segment_tab* t = seg();
  click(t, -5, 0);
  click(t, 5, 0);
  w->split_action->setChecked(true);
  // The two clicks span a line at about x = 1 that only cuts: the edge from -5 to 5 becomes two
  // edges with three vertices, and the line itself is not inserted.
  click(t, 1, -3);
  click(t, 1, 3);
  EXPECT_EQ(t->arrangement->number_of_edges(), 2u);
  EXPECT_EQ(t->arrangement->number_of_vertices(), 3u);
  w->merge_action->setChecked(true);
  click(t, -3, 0.5);
  // The flag is true while the first edge of a merge is still to be chosen. This click chose the
  // left edge, so it turns false; the merge below sets it back to true.
  EXPECT_FALSE(t->merge_first_pending);
  // The second edge is taken from the hover, so the mouse has to move over it before the click.
  move(t, 3, 0.5);
  click(t, 3, 0.5);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
  EXPECT_TRUE(t->merge_first_pending);
}

TEST_F(Window_fixture, DragMovesTheViewAtRelease) {
  Segment_tab* t = seg();
  w->drag_action->setChecked(true);
  const double x0 = t->x_min();
  // The world width of 50 pixels, the distance between press and release. Dragging the content to
  // the right lowers x_min by that amount. No move event is sent in between, so the shift must
  // come from the two end positions alone.
  const double wpx = t->world_x(150) - t->world_x(100);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), t->mapToGlobal(QPointF(100, 100)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(t, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 100), t->mapToGlobal(QPointF(150, 100)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(t, &release);
  EXPECT_NEAR(t->x_min(), x0 - wpx, 1e-9);
}

TEST_F(Window_fixture, StrategiesSwitchAndAnswer) {
  Segment_tab* t = seg();
  click(t, -5, 0);
  click(t, 5, 0);
  const auto P = Segment_tab_traits::exact_point(0, 3);
  // The trapezoid strategy comes twice, so it is also entered after others were in use, and it is
  // last so that it is the active one for the insertion after the loop.
  for (int code : {NAIVE_STRATEGY, TRAPEZOID_STRATEGY, WALK_STRATEGY, LANDMARKS_STRATEGY, TRAPEZOID_STRATEGY}) {
    t->change_strategy(code);
    EXPECT_EQ(t->strategy_code(), code);
    EXPECT_FALSE(t->locate(P).is_empty());
    // Of the four strategies only landmarks gives an empty answer to a ray; the others must hit
    // the edge at y = 0 below P.
    EXPECT_EQ(t->ray_shoot_down(P).is_empty(), code == LANDMARKS_STRATEGY);
  }
  // The trapezoidal map follows later insertions as an observer.
  click(t, -5, 2);
  click(t, 5, 2);
  Segment_tab::Halfedge_const_handle h;
  // The new edge at y = 2 lies between P at y = 3 and the old edge at y = 0, so a map that had
  // missed the insertion would still answer with the old one. assign fails if the ray's answer is
  // not a halfedge.
  ASSERT_TRUE(assign(h, t->ray_shoot_down(P)));
  EXPECT_EQ(to_double(h->source()->point().y()), double(wy(t, 2)));
}

TEST_F(Window_fixture, LoadingFilesIntoAnEmptyTab) {
  QTemporaryDir dir;
  const QString seg_file = dir.filePath("two.txt");
  // A count, then four rationals for each segment. These two are the diagonals of the unit square:
  // they cross at (1/2, 1/2), which gives 5 vertices and 4 edges.
  std::ofstream(seg_file.toStdString()) << "2\n0/1 0/1 1/1 1/1\n0/1 1/1 1/1 0/1\n";
  ASSERT_TRUE(w->load_curve_file(seg_file, true));
  Segment_tab* t = seg();
  EXPECT_EQ(t->arrangement->number_of_vertices(), 5u);
  EXPECT_EQ(t->arrangement->number_of_edges(), 4u);
  // In an empty tab the box of the file replaces the default one from -10 to 10 instead of
  // extending it. The view is then fitted: it contains 0 to 1 and is less than 2 wide.
  EXPECT_EQ(t->bounding_box, Bbox_2(0, 0, 1, 1));
  EXPECT_LE(t->x_min(), 0.0);
  EXPECT_GE(t->x_max(), 1.0);
  EXPECT_LT(t->x_max() - t->x_min(), 2.0);

  // A malformed file changes nothing and says why.
  const QString bad = dir.filePath("bad.txt");
  // Three segments are announced, but the second has only two of its four numbers. The first is
  // readable, so the unchanged count of 4 edges shows that nothing is inserted from a file that
  // fails later on.
  std::ofstream(bad.toStdString()) << "3\n5/1 5/1 6/1 6/1\n7/1 7/1\n";
  EXPECT_FALSE(w->load_curve_file(bad, true));
  EXPECT_EQ(t->arrangement->number_of_edges(), 4u);
  EXPECT_TRUE(w->statusBar()->currentMessage().contains("segment 2 of 3"));
  EXPECT_EQ(t->bounding_box, Bbox_2(0, 0, 1, 1));

  // Save and read back into a new tab.
  const QString arr = dir.filePath("t.arr");
  ASSERT_TRUE(w->save_arrangement_file(arr));
  EXPECT_EQ(w->windowTitle(), QString("Arrangement -- %1").arg(arr));
  w->add_segment_tab();
  ASSERT_TRUE(w->load_arrangement_file(arr));
  Segment_tab* u = seg();
  EXPECT_NE(u, t);
  EXPECT_EQ(u->arrangement->number_of_edges(), 4u);
  // The two entered curves come back and not just four loose edges, so the file keeps which edges
  // belong to one curve.
  EXPECT_EQ(u->arrangement->number_of_curves(), 2u);
  EXPECT_EQ(u->mode, MODE_DRAG);
  // What the view has beyond the 20 units of the default window is split evenly between the two
  // sides. With a view 22 units wide, for example, x_min would be -10 - 1 = -11.
  EXPECT_EQ(u->x_min(), -10 - (u->x_max() - u->x_min() - 20) / 2);  // the default window, fitted

  // Polylines into an emptied polyline tab.
  w->add_polyline_tab();
  const QString pl = dir.filePath("pl.txt");
  // The number of polylines, then the number of points of each, then their coordinates. Three
  // points make the two segments counted below, and the peak at (1, 1) gives the box its height.
  std::ofstream(pl.toStdString()) << "1\n3\n0 0 1 1 2 0\n";
  ASSERT_TRUE(w->load_curve_file(pl, true));
  EXPECT_EQ(poly()->arrangement->number_of_edges(), 1u);  // x-monotone: one edge of two segments
  EXPECT_EQ(poly()->arrangement->curves_begin()->curve().size(), 2u);
  EXPECT_EQ(poly()->bounding_box, Bbox_2(0, 0, 2, 1));
  w->timer_done();
}

TEST_F(Window_fixture, ZoomInAndOutRestoresTheScale) {
  Qt_widget_base_tab* t = w->current_tab();
  const double s = t->x_scale();
  w->zoomin();
  EXPECT_NEAR(t->x_scale(), 2 * s, 1e-9);
  w->zoomout();
  EXPECT_NEAR(t->x_scale(), s, 1e-9);
}

TEST_F(Window_fixture, QueryObjectOfAnotherTypeOnlyRequestsRedraw) {
  Qt_widget_base_tab* t = w->current_tab();
  t->query_point = Point_2<Cartesian<float>>(1, 2);
  const int c = t->redraw_counter;
  // The object holds an int, which is not a query point. The stored point must stay as it was, yet
  // the counter goes up by exactly one.
  w->get_new_object(make_object(3));
  EXPECT_EQ(t->query_point.x(), 1.0f);
  EXPECT_EQ(t->redraw_counter, c + 1);
}

TEST_F(Window_fixture, HowToOpensTheHelpPage) {
  w->howto();
  Qt_help_window* help = nullptr;
  // The help page is a window of its own and the test gets no pointer to it from howto(), so it is
  // looked up among the top-level widgets by type.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<Qt_help_window*>(top)) help = h;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle(), "Demo HowTo");
  EXPECT_EQ(help->objectName(), "help viewer");
  EXPECT_TRUE(help->get_browser()->toPlainText().contains("Arrangement Demo"));
  help->close();
  // Deleted here so that it does not stay among the top-level widgets for a later test.
  delete help;
}

// A merge choice left pending while its edge is deleted in another mode must not be used afterwards.
TEST_F(Window_fixture, RemembersNoEdgeThatWasRemoved) {
  Segment_tab* t = seg();
  click(t, -5, 0);
  click(t, 5, 0);
  w->split_action->setChecked(true);
  click(t, 1, -3);
  click(t, 1, 3);
  ASSERT_EQ(t->arrangement->number_of_edges(), 2u);
  w->merge_action->setChecked(true);
  // The left half becomes the first edge of a merge, and the delete mode below then removes that
  // same edge. The flag must be true again afterwards, or the merge mode would go on with a handle
  // to an edge that no longer exists.
  click(t, -3, 0.5);
  ASSERT_FALSE(t->merge_first_pending);
  w->delete_action->setChecked(true);
  t->remove_org_curve = false;
  move(t, -3, 0.5);
  click(t, -3, 0.5);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
  EXPECT_TRUE(t->merge_first_pending);
  w->merge_action->setChecked(true);
  move(t, 3, 0.5);  // no merge hover over a freed edge
  // A highlighted edge emptied away by loading a file into the tab is forgotten too.
  w->delete_action->setChecked(true);
  // Only the right half, from about 1 to 5, is left, so the hover at x = 3 makes it the candidate
  // just before the file replaces the contents of the tab.
  move(t, 3, 0.5);
  ASSERT_TRUE(t->delete_candidate != decltype(t->delete_candidate)());
  QTemporaryDir dir;
  const QString f = dir.filePath("one.txt");
  std::ofstream(f.toStdString()) << "1\n0/1 0/1 1/1 1/1\n";
  ASSERT_TRUE(w->load_curve_file(f, true));
  EXPECT_TRUE(t->delete_candidate == decltype(t->delete_candidate)());
  // Another hover, now over the loaded segment from (0, 0) to (1, 1): the highlight has to start
  // from an empty candidate and not from the edge that was emptied away.
  move(t, 0.5, 0.5);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
}
