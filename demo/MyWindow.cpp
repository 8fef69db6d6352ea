// The main window: construction in the documented order, the menus and toolbars, and the simple commands.
#include "MyWindow.h"

#include "Forms.h"
#include "Qt_layer.h"
#include "Qt_widget_base_tab.h"

#include <ruvex/widget/Qt_help_window.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <algorithm>
#include <iostream>

namespace Ruvex {

namespace {

// The 32 by 32 icons, drawn in code: each shows what its action does.
enum Icon {
  // The order is fixed by the constructor, which passes plain numbers to make_action: 0 is
  // ICON_SEGMENT_TRAITS, 10 is ICON_DRAG and 21 is ICON_FIVE_POINTS. A new icon goes at the end,
  // or the numbers there must move with it.
  ICON_SEGMENT_TRAITS, ICON_POLYLINE_TRAITS, ICON_CONIC_TRAITS, ICON_SNAP, ICON_GRID_SNAP, ICON_INSERT,
  ICON_DELETE, ICON_POINT_LOCATION, ICON_RAY_UP, ICON_RAY_DOWN, ICON_DRAG, ICON_MERGE, ICON_SPLIT, ICON_FILL,
  ICON_ZOOM_IN, ICON_ZOOM_OUT, ICON_COLOR, ICON_CIRCLE, ICON_SEGMENT, ICON_ELLIPSE, ICON_THREE_POINTS,
  ICON_FIVE_POINTS
};

// Paints icon k on a transparent 32 by 32 pixmap. The small lambdas share the one painter, so each
// leaves its pen behind for whatever is drawn next.
QPixmap draw_icon_pixmap(int k) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(20, 20, 20), edge(0, 70, 200), hit(220, 0, 0), dot(0, 140, 0);
  auto pen = [&](const QColor& c, double w) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); };
  // Draws a filled disc of radius 2.5. It leaves no pen set, so a line drawn afterwards needs a
  // new call of pen, and it clears the brush so that later ellipses stay hollow.
  auto vertex = [&](double x, double y, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
  };
  auto arrow = [&](double x, double y0, double y1) {  // a vertical arrow from y0 to its head at y1
    pen(hit, 2.5);
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
    // y grows downwards, so an arrow going up has its barbs below the head. From 29 to 8, d is 6
    // and the barbs end at y 14; from 3 to 24, d is -6 and they end at 18.
    const double d = y1 < y0 ? 6 : -6;
    p.drawLine(QPointF(x, y1), QPointF(x - 6, y1 + d));
    p.drawLine(QPointF(x, y1), QPointF(x + 6, y1 + d));
  };
  auto magnifier = [&](bool plus) {
    pen(ink, 3);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(QPointF(20, 20), QPointF(29, 29));
    pen(ink, 2);
    p.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (plus) p.drawLine(QPointF(13, 8), QPointF(13, 18));
  };
  switch (k) {
    case ICON_SEGMENT_TRAITS:
      pen(edge, 2.5); p.drawLine(QPointF(5, 26), QPointF(27, 6)); vertex(5, 26, ink); vertex(27, 6, ink); break;
    case ICON_POLYLINE_TRAITS: {
      const QPointF pts[] = {{4, 26}, {12, 8}, {20, 22}, {28, 6}};
      pen(edge, 2.5); p.drawPolyline(pts, 4);
      for (const QPointF& q : pts) vertex(q.x(), q.y(), ink);
      break;
    }
    case ICON_CONIC_TRAITS:
      // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so 0 and
      // 180 * 16 give the upper half of the ellipse.
      pen(edge, 2.5); p.drawEllipse(QRectF(4, 9, 24, 14)); p.drawArc(QRectF(8, 3, 16, 26), 0, 180 * 16); break;
    case ICON_SNAP:
      pen(edge, 2); p.drawLine(QPointF(4, 28), QPointF(16, 16)); p.drawLine(QPointF(16, 16), QPointF(28, 22));
      vertex(16, 16, ink); pen(hit, 1.5); p.drawEllipse(QPointF(16, 16), 7, 7); break;
    case ICON_GRID_SNAP:
      pen(QColor(120, 120, 120), 1);
      // Grid lines run at 4, 12, 20 and 28 both ways, so the dot at (20, 12) sits on a crossing.
      for (int i = 4; i <= 28; i += 8) { p.drawLine(i, 2, i, 30); p.drawLine(2, i, 30, i); }
      vertex(20, 12, hit); break;
    case ICON_INSERT:
      pen(edge, 2.5); p.drawLine(QPointF(4, 28), QPointF(20, 12)); vertex(4, 28, ink);
      pen(ink, 2); p.drawLine(QPointF(20, 4), QPointF(20, 20)); p.drawLine(QPointF(12, 12), QPointF(28, 12)); break;
    case ICON_DELETE:
      pen(edge, 2.5); p.drawLine(QPointF(4, 26), QPointF(28, 6));
      pen(hit, 3); p.drawLine(QPointF(9, 9), QPointF(23, 23)); p.drawLine(QPointF(23, 9), QPointF(9, 23)); break;
    case ICON_POINT_LOCATION: {
      const QPointF tri[] = {{4, 27}, {16, 4}, {28, 27}};
      pen(QColor(200, 170, 0), 2.5); p.drawPolygon(tri, 3);
      vertex(16, 19, hit); break;
    }
    case ICON_RAY_UP:
      pen(edge, 2.5); p.drawLine(QPointF(3, 6), QPointF(29, 6)); arrow(16, 29, 8); break;
    case ICON_RAY_DOWN:
      pen(edge, 2.5); p.drawLine(QPointF(3, 26), QPointF(29, 26)); arrow(16, 3, 24); break;
    case ICON_MERGE:
      pen(edge, 2.5); p.drawLine(QPointF(3, 22), QPointF(29, 22)); vertex(16, 22, hit);
      pen(dot, 2); p.drawLine(QPointF(6, 8), QPointF(13, 15)); p.drawLine(QPointF(26, 8), QPointF(19, 15)); break;
    case ICON_SPLIT:
      pen(edge, 2.5); p.drawLine(QPointF(3, 16), QPointF(29, 16));
      pen(dot, 2); p.drawLine(QPointF(16, 3), QPointF(16, 29)); vertex(16, 16, hit); break;
    case ICON_FILL: {
      // A tipped bucket pouring paint.
      p.save();
      // The origin moves to the bucket's middle before the turn, so the rectangle, given around
      // (0, 0), tips about its own centre. save and restore keep the turn away from the handle and
      // the paint drawn next.
      p.translate(14, 15);
      p.rotate(-30);
      pen(ink, 2);
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(-8, -7, 16, 15));
      p.restore();
      pen(ink, 2);
      p.drawArc(QRectF(6, 1, 12, 10), 0, 180 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(hit);
      p.drawEllipse(QRectF(21, 18, 8, 11));
      p.drawRect(QRectF(22, 12, 3, 9));
      break;
    }
    case ICON_ZOOM_IN: magnifier(true); break;
    case ICON_ZOOM_OUT: magnifier(false); break;
    case ICON_COLOR: {
      const QColor cs[] = {QColor(230, 0, 0), QColor(0, 170, 0), QColor(0, 80, 230), QColor(240, 200, 0)};
      p.setPen(Qt::NoPen);
      // i % 2 gives the column and i / 2 the row, so the four squares start at 3 or 17 on each
      // axis: i = 2 lands at (3, 17).
      for (int i = 0; i < 4; ++i) { p.setBrush(cs[i]); p.drawRect(QRectF(3 + (i % 2) * 14, 3 + (i / 2) * 14, 12, 12)); }
      break;
    }
    case ICON_CIRCLE:
      pen(edge, 2.5); p.drawEllipse(QPointF(16, 16), 11, 11); vertex(16, 16, ink); break;
    case ICON_SEGMENT:
      pen(edge, 2.5); p.drawLine(QPointF(5, 26), QPointF(27, 6)); vertex(5, 26, dot); vertex(27, 6, dot); break;
    case ICON_ELLIPSE:
      pen(QColor(150, 150, 150), 1); p.drawRect(QRectF(3, 8, 26, 16));
      pen(edge, 2.5); p.drawEllipse(QRectF(3, 8, 26, 16)); break;
    case ICON_THREE_POINTS:
      pen(edge, 2.5); p.drawArc(QRectF(4, 6, 24, 24), 0, 180 * 16);
      // The arc's circle has its centre at (16, 18) and radius 12, so these dots are its left end,
      // top and right end.
      vertex(4, 18, dot); vertex(16, 6, dot); vertex(28, 18, dot); break;
    case ICON_FIVE_POINTS:
      pen(edge, 2.5); p.drawArc(QRectF(3, 4, 26, 28), 20 * 16, 220 * 16);
      // The dots lie on the arc just drawn, 55 degrees apart from its start at 20 to its end at
      // 240. The ellipse has centre (16, 18) and half axes 13 and 14. The sine is subtracted
      // because y grows downwards: 20 degrees gives about (28.2, 13.2).
      for (double a : {20.0, 75.0, 130.0, 185.0, 240.0}) {
        const double r = a * 3.14159265358979 / 180;
        vertex(16 + 13 * std::cos(r), 18 - 14 * std::sin(r), dot);
      }
      break;
    // ICON_DRAG has no case and comes out fully transparent; the constructor gives the drag action
    // the hand cursor's picture instead.
    default: break;
  }
  // The painter has to let go of the pixmap before the pixmap is handed out.
  p.end();
  return pm;
}

}  // namespace

// Opens the file-local drawing function to code outside this file; k is a position in the Icon
// list.
QPixmap MyWindow::icon_pixmap(int k) { return draw_icon_pixmap(k); }

// Builds an action owned by parent. When parent is a QActionGroup, Qt also puts the action into
// that group, which is how the exclusive sets in the constructor are filled without further calls.
// text serves as tooltip and icon text, menu_text carries the & shortcut mark, and name is the
// object name.
QAction* MyWindow::make_action(const char* text, const char* menu_text, const char* name, QObject* parent,
                               bool toggle, int icon) {
  QAction* a = new QAction(QIcon(draw_icon_pixmap(icon)), menu_text, parent);
  a->setToolTip(text);
  a->setIconText(text);
  a->setObjectName(name);
  if (toggle) a->setCheckable(true);
  return a;
}

MyWindow::MyWindow(int w, int h) : QMainWindow(nullptr) {
  file_name = QString();
  // Sizes the colour array below and bounds the loop that copies the palette, so it must not
  // exceed the palette's 18 entries.
  colors_count = 18;
  tab_widget = new QTabWidget(this);
  setCentralWidget(tab_widget);
  window_width = w;
  window_height = h;
  next_tab_number = 0;
  tab_count = 0;
  layer = new Qt_layer(tab_widget);  // shared by all tabs; the tabs hold it weakly
  different_colors_at_overlay = true;
  statusBar();
  zoom_factor = 2.0;

  // The traits, mode and conic type actions each get an exclusive group, so checking one unchecks
  // the one that was on. The two snap actions belong to the window instead and can be on or off
  // independently of any group.
  QActionGroup* traits_group = new QActionGroup(this);
  traits_group->setExclusive(true);
  segment_traits_action = make_action("Segment Traits", "&Segment Traits", "Segment Traits", traits_group, true, 0);
  polyline_traits_action =
      make_action("Polyline Traits", "&Polyline Traits", "Polyline Traits", traits_group, true, 1);
  conic_traits_action = make_action("Conic Traits", "&Conic Traits", "Conic Traits", traits_group, true, 2);
  snap_mode_action = make_action("Snap Mode", "&Snap Mode", "Snap Mode", this, true, 3);
  grid_snap_mode_action = make_action("Grid Snap Mode", "&Grid Snap Mode", "Grid Snap Mode", this, true, 4);
  QActionGroup* mode_group = new QActionGroup(this);
  mode_group->setExclusive(true);
  insert_action = make_action("Insert", "&Insert", "Insert", mode_group, true, 5);
  delete_action = make_action("Delete", "&Delete", "Delete", mode_group, true, 6);
  point_location_action = make_action("PointLocation", "&Point Location", "Point Location", mode_group, true, 7);
  ray_shooting_up_action =
      make_action("RayShootingUp", "&Ray Shooting Up", "Ray Shooting Up", mode_group, true, 8);
  ray_shooting_down_action =
      make_action("RayShootingDown", "&Ray Shooting Down", "Ray Shooting Down", mode_group, true, 9);
  drag_action = make_action("Drag", "&Drag", "Drag", mode_group, true, 10);
  drag_action->setIcon(QIcon(hand_cursor().pixmap()));  // the drag icon is the drag cursor
  merge_action = make_action("Merge", "&Merge", "Merge", mode_group, true, 11);
  split_action = make_action("Split", "&Split", "Split", mode_group, true, 12);
  fill_action = make_action("Fill", "&Fill", "Fill", mode_group, true, 13);
  // The zoom and colour actions are plain commands, so they are not checkable and join no group.
  zoom_in_action = make_action("Zoom in", "&Zoom in", "Zoom in", this, false, 14);
  zoom_out_action = make_action("Zoom out", "&Zoom out", "Zoom out", this, false, 15);
  color_action = make_action("Choose color", "&choose color", "choose color", this, false, 16);
  QActionGroup* conic_type_group = new QActionGroup(this);
  conic_type_group->setExclusive(true);
  circle_action = make_action("Circle", "&Circle", "Circle", conic_type_group, true, 17);
  segment_action = make_action("Segment", "&Segment", "Segment", conic_type_group, true, 18);
  ellipse_action = make_action("Ellipse", "&Ellipse", "Ellipse", conic_type_group, true, 19);
  three_points_arc_action = make_action("3 Points Arc", "&3 Points Arc", "3 Points Arc", conic_type_group, true, 20);
  five_points_arc_action = make_action("5 Points Arc", "&5 Points Arc", "5 Points Arc", conic_type_group, true, 21);

  timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &MyWindow::timer_done);
  // timer_done runs every 200 milliseconds from the moment the event loop is running.
  timer->start(200);

  // Menus.
  QMenu* file = new QMenu("&File", this);
  file->addAction("&Open Segment File...", this, &MyWindow::fileOpenSegment);
  file->addAction("&Open Polyline File...", this, &MyWindow::fileOpenPolyline);
  file->addAction("&Open Conic File...", this, &MyWindow::fileOpenConic);
  file->addAction("&Open Segment Arr File...", this, &MyWindow::fileOpenSegmentPm);
  file->addAction("&Open Polyline Arr File...", this, &MyWindow::fileOpenPolylinePm);
  file->addAction("&Save...", this, &MyWindow::fileSave);
  file->addAction("&Save As...", this, &MyWindow::fileSaveAs);
  file->addSeparator();
  file->addAction("&Print...", this, &MyWindow::print);
  file->addSeparator();
  file->addAction("&Close", QKeySequence(Qt::CTRL | Qt::Key_X), this, &QWidget::close);
  // Quit asks the windows to close instead of leaving the event loop directly, so closeEvent can
  // still refuse.
  file->addAction("&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), qApp, &QApplication::closeAllWindows);
  QMenu* tab = new QMenu("&Tab", this);
  tab->addAction("Add &Segment Tab", this, &MyWindow::add_segment_tab);
  tab->addAction("Add &Polyline Tab", this, &MyWindow::add_polyline_tab);
  tab->addAction("Add &Conic Tab", this, &MyWindow::add_conic_tab);
  tab->addSeparator();
  tab->addAction("Remove &Tab", this, &MyWindow::remove_tab);
  QMenu* mode = new QMenu("&Mode", this);
  // The menus and toolbars share the same action objects, so a mode checked in one shows as
  // checked in the other.
  for (QAction* a : {insert_action, delete_action, point_location_action, ray_shooting_up_action,
                     ray_shooting_down_action, drag_action, merge_action, split_action, fill_action})
    mode->addAction(a);
  QMenu* snap = new QMenu("&Snap mode", this);
  snap->addAction(snap_mode_action);
  snap->addAction(grid_snap_mode_action);
  QMenu* traits = new QMenu("&Traits Type", this);
  traits->addAction(segment_traits_action);
  traits->addAction(polyline_traits_action);
  traits->addAction(conic_traits_action);
  QMenu* options = new QMenu("&Options", this);
  options->addSeparator();
  options->addAction("Overlay...", this, &MyWindow::overlay_pm);
  options->addSeparator();
  options->addAction("Properties...", this, &MyWindow::properties);
  options->addSeparator();
  options->addAction("Show Grid", this, &MyWindow::showGrid);
  options->addAction("Hide Grid", this, &MyWindow::hideGrid);
  options->addSeparator();
  options->addAction("Background Color...", this, &MyWindow::backGroundColor);
  options->addSeparator();
  options->addAction("Planar Map Color...", this, &MyWindow::changePmColor);
  options->addSeparator();
  options->addAction("Point-Locaiton Strategy....", this, &MyWindow::pointLocationStrategy);
  QMenu* help = new QMenu("&Help", this);
  help->addAction("How To...", QKeySequence(Qt::Key_F1), this, &MyWindow::howto);
  help->addSeparator();
  help->addAction("&About...", QKeySequence(Qt::CTRL | Qt::Key_A), this, &MyWindow::about);
  help->addAction("About &Qt...", this, &MyWindow::aboutQt);
  QMenuBar* bar = menuBar();
  bar->addMenu(file);
  bar->addSeparator();
  bar->addMenu(tab);
  bar->addSeparator();
  bar->addMenu(mode);
  bar->addSeparator();
  bar->addMenu(snap);
  bar->addSeparator();
  bar->addMenu(traits);
  bar->addMenu(options);
  bar->addMenu(help);

  // Toolbars.
  QToolBar* t1 = addToolBar("Mode Operations");
  t1->setObjectName("mode operations");
  for (QAction* a : {insert_action, delete_action, drag_action, point_location_action, ray_shooting_up_action,
                     ray_shooting_down_action, merge_action, split_action, fill_action})
    t1->addAction(a);
  t1->addSeparator();
  QToolBar* t2 = addToolBar("Snap Mode Operations");
  t2->setObjectName("snapMode operations");
  t2->addSeparator();
  t2->addAction(snap_mode_action);
  t2->addAction(grid_snap_mode_action);
  t2->addSeparator();
  // Two rows, so that every tool shows at the default width, the conic types included.
  addToolBarBreak();
  QToolBar* t3 = addToolBar("Traits Type");
  t3->setObjectName("traits type");
  t3->addSeparator();
  t3->addAction(segment_traits_action);
  t3->addAction(polyline_traits_action);
  t3->addAction(conic_traits_action);
  t3->addSeparator();
  QToolBar* t4 = addToolBar("Zoom");
  t4->setObjectName("zoom");
  t4->addSeparator();
  t4->addAction(zoom_out_action);
  t4->addAction(zoom_in_action);
  t4->addSeparator();
  QToolBar* t5 = addToolBar("Choose color");
  t5->setObjectName("color");
  t5->addSeparator();
  t5->addAction(color_action);
  t5->addSeparator();
  // Unlike the other toolbars this one is kept in a member, so it can be reached after
  // construction.
  conic_type_toolbar = addToolBar("Conic Type");
  conic_type_toolbar->setObjectName("conic type");
  conic_type_toolbar->addSeparator();
  for (QAction* a : {segment_action, circle_action, ellipse_action, three_points_arc_action, five_points_arc_action})
    conic_type_toolbar->addAction(a);

  // Connections. An exclusive group's checked action changes also when code checks it, and the slots
  // rely on that: each action's toggled-on state reports to its group's slot.
  connect(zoom_out_action, &QAction::triggered, this, &MyWindow::zoomout);
  connect(zoom_in_action, &QAction::triggered, this, &MyWindow::zoomin);
  connect(color_action, &QAction::triggered, this, &MyWindow::openColorDialog);
  // Wires each action of a group to a member slot. When the checked action changes, both the old
  // and the new one emit toggled; the test of on lets only the newly checked one through. The
  // inner lambda copies a and slot, since it runs long after this helper has returned.
  auto selected = [this](QActionGroup* g, void (MyWindow::*slot)(QAction*)) {
    for (QAction* a : g->actions())
      connect(a, &QAction::toggled, this, [this, a, slot](bool on) {
        if (on) (this->*slot)(a);
      });
  };
  selected(mode_group, &MyWindow::updateMode);
  selected(traits_group, &MyWindow::updateTraitsType);
  selected(conic_type_group, &MyWindow::updateConicType);
  // Choosing the action that is already checked changes no check state, yet the tab must get its mode:
  // a trigger of a checked action that the tab does not follow runs the slot too.
  connect(mode_group, &QActionGroup::triggered, this, [this](QAction* a) {
    if (a->isChecked() && mode_action(current_tab()->mode) != a) updateMode(a);
  });
  connect(snap_mode_action, &QAction::toggled, this, &MyWindow::updateSnapMode);
  connect(grid_snap_mode_action, &QAction::toggled, this, &MyWindow::updateGridSnapMode);
  // The handler ignores the new index; the current page is looked up through current_tab when
  // needed.
  connect(tab_widget, &QTabWidget::currentChanged, this, [this](int) { update(); });

  static const QColor palette[18] = {
      QColor(0, 0, 255),     QColor(160, 160, 164), QColor(0, 255, 0),   QColor(0, 255, 255),
      QColor(255, 0, 255),   QColor(128, 0, 0),     QColor(0, 128, 0),   QColor(0, 0, 128),
      QColor(128, 0, 128),   QColor(0, 128, 128),   QColor(255, 255, 0), QColor(255, 255, 255),
      QColor(128, 128, 128), QColor(160, 160, 164), QColor(255, 0, 0),   QColor(0, 255, 255),
      QColor(128, 128, 0),   QColor(192, 192, 192)};
  // The window owns this array, and the destructor frees it with delete[].
  colors = new QColor[colors_count];
  for (int i = 0; i < colors_count; ++i) colors[i] = palette[i];

  last_redraw_count = 0;
  // A filter on the application object sees the events of the program's other windows and dialogs
  // too, which eventFilter needs to notice a click anywhere.
  qApp->installEventFilter(this);
  // Comes after the actions, connections, layer and colours exist. The commands below work on
  // current_tab(), so the window starts with one tab.
  add_segment_tab();
  resize(window_width, window_height);
}

// The layer goes with its window, so that windows made one after another do not pile up layers.
MyWindow::~MyWindow() {
  // This body runs before the base class deletes the child widgets, so the layer goes while the
  // tabs still exist; that is why the tabs may only hold it weakly.
  delete[] colors;
  delete layer;
}

// Sends the message to the error stream and the status bar, and remembers it in sticky_message so
// that eventFilter knows which text to clear later.
void MyWindow::report_error(const QString& message) {
  std::cerr << message.toStdString() << std::endl;
  statusBar()->showMessage(message);
  sticky_message = message;
}

// The next click or key press anywhere in the program clears a message of report_error; the events of
// the action itself come after, so a new message of that action stays.
bool MyWindow::eventFilter(QObject* watched, QEvent* e) {
  if (!sticky_message.isEmpty() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
    // Another message may have replaced the error in the meantime; that one is left standing and
    // only the remembered text is dropped.
    if (statusBar()->currentMessage() == sticky_message) statusBar()->clearMessage();
    sticky_message.clear();
  }
  // The click or key is not consumed here, so it still reaches its widget and does its normal
  // work.
  return QMainWindow::eventFilter(watched, e);
}

void MyWindow::keyPressEvent(QKeyEvent* e) {
  // Escape cancels the input under way in the current tab and goes no further; with no tab it is
  // handled like any other key.
  if (e->key() == Qt::Key_Escape && current_tab()) {
    current_tab()->cancel_input();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// The caption names the file of the current tab.
void MyWindow::update_caption() {
  Qt_widget_base_tab* t = current_tab();
  // The window's file_name is a copy of the current tab's and is empty when there is no tab.
  file_name = t ? t->file_name : QString();
  setWindowTitle(file_name.isEmpty() ? QString("Arrangement Demo with Ruvex Qt_widget")
                                     : QString("Arrangement -- %1").arg(file_name));
}

// Fits the view to a box with a margin of 5% (at least one unit for a point), so that no end point or
// vertex disc is cut at the window's edge.
void MyWindow::fit_view(Qt_widget_base_tab* t, const Bbox_2& b) {
  // The longer side sets the margin for both axes: a box of 100 by 40 at the origin gets 5 all
  // round, so the view runs from -5 to 105 and from -5 to 45. Only a box with no extent at all has
  // m equal to 0 and takes the margin 1.
  const double m = std::max(b.xmax() - b.xmin(), b.ymax() - b.ymin()) * 0.05;
  const double margin = m > 0 ? m : 1.0;
  t->set_view_window(b.xmin() - margin, b.xmax() + margin, b.ymin() - margin, b.ymax() + margin, false);
}

void MyWindow::closeEvent(QCloseEvent* e) {
  // Long work ends first: its progress dialog offers Cancel.
  if (work_running || !settle_unsaved_tabs()) {
    // Ignoring the event keeps the window open. While work is running the unsaved tabs are not
    // even asked about, because the first test already decides.
    e->ignore();
    return;
  }
  // The help windows go with the main window, so that closing it ends the program.
  for (const QPointer<Qt_help_window>& h : help_windows)
    if (h) h->close();
  // Windows the user closed earlier delete themselves, which turns their QPointer null; the loop
  // above skips those and the list is emptied here.
  help_windows.clear();
  QMainWindow::closeEvent(e);
}

Qt_widget_base_tab* MyWindow::current_tab() const {
  // Null when there is no page or the page is not a demo tab, so callers that can run without a
  // tab test the result.
  return qobject_cast<Qt_widget_base_tab*>(tab_widget->currentWidget());
}

// Paints nothing itself: it only raises the tab's counter to record that something changed. It
// needs a current tab.
void MyWindow::something_changed() { current_tab()->redraw_counter++; }

int MyWindow::tab_index_of_number(int n) const {
  // Searches by the tab's own number, not its position. The bound may exceed the number of pages,
  // since widget gives null past the last one and the cast keeps it null. The result is -1 when no
  // tab has that number.
  for (int i = 0; i < next_tab_number; ++i) {
    Qt_widget_base_tab* t = qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(i));
    if (t && t->tab_number == n) return i;
  }
  return -1;
}

// ---- commands of the current tab ----

void MyWindow::get_new_object(Ruvex::Object obj) {
  Point_2<Cartesian<float>> p;
  // The query point is replaced only when the object holds a point of this type; any other object
  // leaves it alone but still counts as a change.
  if (assign(p, obj)) current_tab()->query_point = p;
  something_changed();
}

// Zooming in and out use a factor and its reciprocal, so one step of each cancels out: the
// starting value 2.0 gives 2 and 0.5.
void MyWindow::zoomin() { current_tab()->zoom_view(zoom_factor); }
void MyWindow::zoomout() { current_tab()->zoom_view(1.0 / zoom_factor); }
void MyWindow::showGrid() {
  current_tab()->grid = true;
  something_changed();
}
void MyWindow::hideGrid() {
  current_tab()->grid = false;
  something_changed();
}

void MyWindow::backGroundColor() {
  const QColor c = QColorDialog::getColor(Qt::white, nullptr);
  if (!c.isValid()) return;  // a cancelled dialog leaves the tab as it was
  current_tab()->setBackgroundColor(c);
  something_changed();
}

void MyWindow::changePmColor() {
  const QColor c = QColorDialog::getColor(Qt::white, nullptr);
  // As with the background, a cancelled dialog returns an invalid colour and nothing is touched.
  if (!c.isValid()) return;
  current_tab()->edge_colour = c;
  something_changed();
}

void MyWindow::openColorDialog() {
  const QColor c = QColorDialog::getColor(Qt::white, nullptr);
  // Sets the tab's fill colour only and does not mark the tab as changed, unlike the two colour
  // commands above.
  if (c.isValid()) current_tab()->fill_colour = c;
}

void MyWindow::properties() {
  Qt_widget_base_tab* t = current_tab();
  PropertiesForm form(tab_widget, this, tab_count, t, zoom_factor, different_colors_at_overlay);
  // Nothing is written back unless OK was chosen, so Cancel leaves the window and tab settings as
  // they were.
  if (form.exec() != QDialog::Accepted) return;
  window_width = form.box1->value();
  window_height = form.box2->value();
  t->line_width = form.box3->value();
  t->vertex_radius = form.box8->value();
  // The box holds tenths, turned back into a factor below: a shown 2.5 is read as 25 and stored as
  // 2.5.
  const int d = form.box4->value();
  // The comparisons here and below use the exact texts that PropertiesForm puts into its boxes; a
  // text that does not match counts as the second choice.
  different_colors_at_overlay = form.box5->currentText() == "Different Colors At Overlay";
  t->cube_size = form.box6->value();
  t->remove_org_curve = form.box7->currentText() == "Remove entire original curve";
  t->draw_vertex = form.box9->currentText() == "Draw";
  zoom_factor = d * 0.1;
  // The size applies to the whole window, while line width, radius, grid size and the curve and
  // vertex choices go to the current tab alone.
  resize(window_width, window_height);
  t->redraw();
  something_changed();
}

void MyWindow::pointLocationStrategy() {
  PointLocationStrategyForm form;
  if (form.exec() != QDialog::Accepted) return;
  const QString s = form.arrComboBox1->currentText();
  // Compares with the dialog's own spellings, \"Trapezoiedal\" included. The last branch takes
  // whatever is left, which with the present entries is \"Land marks\".
  const int code = s == "Naive" ? NAIVE_STRATEGY : s == "Trapezoiedal" ? TRAPEZOID_STRATEGY
                                                 : s == "Walk"         ? WALK_STRATEGY
                                                                       : LANDMARKS_STRATEGY;
  guarded("Changing the point-location strategy", [&] { current_tab()->change_strategy(code); });
}

void MyWindow::conicType() {
  OptionsForm form;
  if (form.exec() != QDialog::Accepted) return;
  const QString s = form.arrComboBox1->currentText();
  if (s == "Circle") current_tab()->conic_type = CONIC_CIRCLE;
  else if (s == "Segment") current_tab()->conic_type = CONIC_SEGMENT;
  else if (s == "Ellipse") current_tab()->conic_type = CONIC_ELLIPSE;
}

void MyWindow::about() {
  QMessageBox::about(this, "About",
                     "This is a demo for the Arrangement package\n"
                     "Exact arrangements of segments, polylines and conic arcs with Ruvex");
}

void MyWindow::aboutQt() { QMessageBox::aboutQt(this, "About Qt"); }

void MyWindow::howto() {
  // The page is looked for where the program runs, then in the source tree it was built from.
  QString home = "help/index.html", path = ".";
#ifdef RUVEX_SOURCE_DIR
  // Both assignments belong to the if through the comma, and path is set first because home is
  // built from it.
  if (!QFileInfo::exists(home)) path = RUVEX_SOURCE_DIR, home = path + "/help/index.html";
#endif
  // Created without a parent, so it is a window of its own; closeEvent therefore has to close it
  // explicitly.
  Qt_help_window* help = new Qt_help_window(home, path, nullptr, "help viewer");
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->resize(400, 400);
  help->setWindowTitle("Demo HowTo");
  help->show();
  // The window deletes itself on closing, so only a QPointer, which then becomes null, may be
  // kept.
  help_windows.append(QPointer<Qt_help_window>(help));
}

void MyWindow::fileSave_ps() {}

void MyWindow::print() { current_tab()->print_to_ps(); }

}  // namespace Ruvex
