// Qt_widget_layer: activation, attachment, drawing order on redraw and printing, and event delivery through the widget.
#include <ruvex/widget/Qt_widget_layer.h>

#include <support/offscreen_app.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ruvex::Qt_widget;
using Ruvex::Qt_widget_layer;
// The tests drive a Qt_widget and its layers through public calls and synthetic events, then
// compare what happened with an exact list of strings. The layers of a test write to one shared
// log, often together with lambdas connected to the widget's signals, so the list proves order as
// well as occurrence. Most tests clear the log after attaching, because activation writes entries
// too. Drawing is checked by reading single pixels or whole images of the pixmap or the printed
// page.
typedef Ruvex::Cartesian<float> FK;

// Logs what reaches it; draws a filled rectangle in its colour when asked to.
class Recording_layer : public Qt_widget_layer {
public:
  // The log is borrowed, not owned, so it has to outlive the layer; the tests declare it first.
  Recording_layer(std::string tag, std::vector<std::string>* log, QColor colour = Qt::black)
      : tag(std::move(tag)), log(log), colour(colour) {}
  // The entry is written before the widget check, so a draw without a widget is still logged. The
  // rectangle starts at (10, 10) and runs far past a 100 x 50 widget: the margin shows the
  // background, and the overshoot shows whether printing clips.
  void draw() override {
    log->push_back(tag + ":draw");
    if (widget) widget->get_painter().fillRect(10, 10, 1000, 1000, colour);
  }
  void mousePressEvent(QMouseEvent*) override { log->push_back(tag + ":press"); }
  void mouseReleaseEvent(QMouseEvent*) override { log->push_back(tag + ":release"); }
  void mouseDoubleClickEvent(QMouseEvent*) override { log->push_back(tag + ":double"); }
  void mouseMoveEvent(QMouseEvent*) override { log->push_back(tag + ":move"); }
  void wheelEvent(QWheelEvent*) override { log->push_back(tag + ":wheel"); }
  void keyPressEvent(QKeyEvent*) override { log->push_back(tag + ":key_press"); }
  void keyReleaseEvent(QKeyEvent*) override { log->push_back(tag + ":key_release"); }
  void enterEvent(QEvent*) override { log->push_back(tag + ":enter"); }
  void leaveEvent(QEvent*) override { log->push_back(tag + ":leave"); }
  // Only presses are logged here, which is why a press leaves two entries per layer and the other
  // input kinds leave one. Everything still goes on to the base class.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) log->push_back(tag + ":event");
    return Qt_widget_layer::event(e);
  }
  // No test expects a timer or child entry; these two hooks exist so that an event wrongly passed
  // on by the widget shows up in the log.
  void timerEvent(QTimerEvent*) override { log->push_back(tag + ":timer"); }
  void childEvent(QChildEvent*) override { log->push_back(tag + ":child"); }
  void on_activation() override { log->push_back(tag + ":on"); }
  void on_deactivation() override { log->push_back(tag + ":off"); }

  std::string tag;
  std::vector<std::string>* log;
  QColor colour;
};

// What a tab does with a query click: hand the world point over as an Object.
class Click_layer : public Qt_widget_layer {
public:
  // The float variables select the world_x and world_y overloads that write to a reference, and
  // make the point an FK one. A receiver has to extract the same FK::Point_2 type from the Object.
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    float x, y;
    widget->world_x(p.x(), x);
    widget->world_y(p.y(), y);
    widget->emit_object(Ruvex::make_object(FK::Point_2(x, y)));
  }
};

// The application must exist before any widget. Events are processed before the view window is
// set, so pending show and resize events cannot disturb it afterwards. The result maps one world
// unit to one pixel, with 100 x 50 of each.
std::unique_ptr<Qt_widget> shown_widget() {
  Ruvex::test::offscreen_app();
  std::unique_ptr<Qt_widget> w(new Qt_widget);
  w->resize(100, 50);
  w->show();
  Ruvex::test::process_events();
  w->set_view_window(0, 100, 0, 50);
  return w;
}

// sendEvent delivers synchronously, so the event can live on the stack and all handlers have run
// when this returns.
void press(Qt_widget& w, QPoint at) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w.mapToGlobal(at)), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// Asking for the state the layer already has returns false and triggers neither hook nor signal.
// For stateChanged, 0 switches off, 2 switches on and 1 keeps the current state, whichever it is.
// The calls below therefore give on, off, on: two activated signals and one deactivated.
TEST(QtWidgetLayer, ActivationReportsWhetherItChangedTheState) {
  Ruvex::test::offscreen_app();
  std::vector<std::string> log;
  Recording_layer l("L", &log);
  std::vector<Qt_widget_layer*> activated, deactivated;
  QObject::connect(&l, &Qt_widget_layer::activated, [&](Qt_widget_layer* p) { activated.push_back(p); });
  QObject::connect(&l, &Qt_widget_layer::deactivated, [&](Qt_widget_layer* p) { deactivated.push_back(p); });
  EXPECT_FALSE(l.is_active());
  EXPECT_FALSE(l.deactivate());
  EXPECT_TRUE(l.activate());
  EXPECT_FALSE(l.activate());
  l.stateChanged(1);  // the intermediate state changes nothing
  EXPECT_TRUE(l.is_active());
  l.stateChanged(0);
  EXPECT_FALSE(l.is_active());
  l.stateChanged(1);
  EXPECT_FALSE(l.is_active());
  l.stateChanged(2);
  EXPECT_TRUE(l.is_active());
  EXPECT_EQ(log, (std::vector<std::string>{"L:on", "L:off", "L:on"}));
  EXPECT_EQ(activated, (std::vector<Qt_widget_layer*>{&l, &l}));
  EXPECT_EQ(deactivated, (std::vector<Qt_widget_layer*>{&l}));
}

// The layer's own widget pointer follows the latest attach, yet the first widget keeps the layer
// in its list and still calls its draw.
TEST(QtWidgetLayer, AttachingToTwoWidgetsKeepsItInBoth) {
  auto a = shown_widget(), b = shown_widget();
  std::vector<std::string> log;
  Recording_layer l("L", &log);
  a->attach_layer(&l);
  EXPECT_TRUE(l.is_active());
  b->attach_layer(&l);
  EXPECT_TRUE(l.is_active());
  EXPECT_EQ(l.get_widget(), b.get());
  EXPECT_EQ(a->number_of_layers(), 1);
  EXPECT_EQ(b->number_of_layers(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"L:on"}));  // activated once, by the first attach
  log.clear();
  a->redraw();
  b->redraw();
  EXPECT_EQ(log, (std::vector<std::string>{"L:draw", "L:draw"}));
}

TEST(QtWidgetLayer, RedrawDrawsActiveLayersInOrderBetweenTheSignals) {
  auto w = shown_widget();
  std::vector<std::string> log;
  // Three different colours tell from one pixel which layer painted last, and whether the inactive
  // green one painted at all.
  Recording_layer first("A", &log, Qt::red), off("B", &log, Qt::green), last("C", &log, Qt::blue);
  w->attach_layer(&first);
  w->attach_layer(&off);
  w->attach_layer(&last);
  off.deactivate();
  QObject::connect(w.get(), &Qt_widget::redraw_on_back, [&] { log.push_back("back"); });
  QObject::connect(w.get(), &Qt_widget::custom_redraw, [&] { log.push_back("custom"); });
  QObject::connect(w.get(), &Qt_widget::redraw_on_front, [&] { log.push_back("front"); });
  // Drops the entries left by attaching and by switching B off, so that only the redraw is
  // compared.
  log.clear();
  w->redraw();
  EXPECT_EQ(log, (std::vector<std::string>{"back", "A:draw", "C:draw", "custom", "front"}));
  // The last layer paints over the first; outside both the cleared background stays.
  const QImage img = w->get_pixmap().toImage();
  // (50, 25) lies inside the rectangles of both A and C, while (5, 5) lies in the margin that
  // neither touches.
  EXPECT_EQ(QColor(img.pixel(50, 25)), QColor(Qt::blue));
  EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::white));
  EXPECT_FALSE(w->is_painting_locked());
}

TEST(QtWidgetLayer, HiddenWidgetRedrawLeavesThePixmap) {
  auto w = shown_widget();
  std::vector<std::string> log;
  Recording_layer l("L", &log, Qt::red);
  w->attach_layer(&l);
  w->hide();
  // The green corner is something a redraw would wipe out, since it clears the background first.
  // An unchanged image therefore proves that the redraw did nothing, not that it painted the same
  // picture again.
  w->get_painter().fillRect(0, 0, 5, 5, Qt::green);
  const QImage before = w->get_pixmap().toImage();
  log.clear();
  w->redraw();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w->get_pixmap().toImage(), before);
}

TEST(QtWidgetLayer, InputReachesActiveLayersAfterTheWidgetSignal) {
  auto w = shown_widget();
  std::vector<std::string> log;
  Recording_layer on("A", &log), off("B", &log);
  w->attach_layer(&on);
  w->attach_layer(&off);
  off.deactivate();
  // Connected after the layers were attached, yet expected first: the order comes from the widget,
  // not from the order of set-up.
  QObject::connect(w.get(), &Qt_widget::s_mousePressEvent, [&](QMouseEvent*) { log.push_back("signal"); });
  log.clear();
  press(*w, QPoint(10, 10));
  // Through the press hook, then once more through the layer's event.
  EXPECT_EQ(log, (std::vector<std::string>{"signal", "A:press", "A:event"}));
}

// Press is left out because it also reaches the layer's event and would add a third entry; the
// test above covers it.
TEST(QtWidgetLayer, EveryInputKindReachesItsHookAfterItsSignal) {
  auto w = shown_widget();
  std::vector<std::string> log;
  Recording_layer l("L", &log);
  w->attach_layer(&l);
  Qt_widget* p = w.get();
  p->setMouseTracking(true);  // moves without a button held, as the main window sets it
  QObject::connect(p, &Qt_widget::s_mouseReleaseEvent, [&](QMouseEvent*) { log.push_back("s:release"); });
  QObject::connect(p, &Qt_widget::s_mouseDoubleClickEvent, [&](QMouseEvent*) { log.push_back("s:double"); });
  QObject::connect(p, &Qt_widget::s_mouseMoveEvent, [&](QMouseEvent*) { log.push_back("s:move"); });
  QObject::connect(p, &Qt_widget::s_wheelEvent, [&](QWheelEvent*) { log.push_back("s:wheel"); });
  QObject::connect(p, &Qt_widget::s_keyPressEvent, [&](QKeyEvent*) { log.push_back("s:key_press"); });
  QObject::connect(p, &Qt_widget::s_keyReleaseEvent, [&](QKeyEvent*) { log.push_back("s:key_release"); });
  QObject::connect(p, &Qt_widget::s_enterEvent, [&](QEvent*) { log.push_back("s:enter"); });
  QObject::connect(p, &Qt_widget::s_leaveEvent, [&](QEvent*) { log.push_back("s:leave"); });
  const QPointF at(5, 5), global(p->mapToGlobal(QPoint(5, 5)));
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QWheelEvent wheel(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QKeyEvent key_press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QKeyEvent key_release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QEnterEvent enter(at, at, global);
  QEvent leave(QEvent::Leave);
  // The table only points at the events on the stack. Each name serves both expected strings, so
  // "wheel" stands for "s:wheel" followed by "L:wheel".
  const std::vector<std::pair<QEvent*, std::string>> cases = {
      {&release, "release"}, {&dbl, "double"},           {&move, "move"},   {&wheel, "wheel"},
      {&key_press, "key_press"}, {&key_release, "key_release"}, {&enter, "enter"}, {&leave, "leave"}};
  for (const auto& c : cases) {
    log.clear();
    QApplication::sendEvent(p, c.first);
    EXPECT_EQ(log, (std::vector<std::string>{"s:" + c.second, "L:" + c.second})) << c.second;
  }
}

TEST(QtWidgetLayer, ClickedPointTravelsInTheObjectSignal) {
  auto w = shown_widget();
  w->set_view_window(-10, 10, -5, 5);  // 5 pixels per unit on 100 x 50
  Click_layer l;
  w->attach_layer(&l);
  std::vector<Ruvex::Object> got;
  QObject::connect(w.get(), &Qt_widget::new_ruvex_object, [&](Ruvex::Object o) { got.push_back(o); });
  press(*w, QPoint(60, 10));
  // Stops the test here if nothing arrived, because got[0] is read next.
  ASSERT_EQ(got.size(), 1u);
  FK::Point_2 p;
  ASSERT_TRUE(Ruvex::assign(p, got[0]));
  EXPECT_EQ(p.x(), 2.0f);  // -10 + 60 / 5
  EXPECT_EQ(p.y(), 3.0f);  //   5 - 10 / 5
}

TEST(QtWidgetLayer, DeletedLayerDropsOutOfTheList) {
  auto w = shown_widget();
  std::vector<std::string> log;
  Recording_layer kept("A", &log);
  std::unique_ptr<Recording_layer> gone(new Recording_layer("B", &log));
  // The layer to be deleted is attached first, so its removal has to leave the one behind it in
  // the list working.
  w->attach_layer(gone.get());
  w->attach_layer(&kept);
  // Deleting the layer is the only step taken: nothing detaches it by hand, and the widget must
  // not call it afterwards.
  gone.reset();
  log.clear();
  w->redraw();
  press(*w, QPoint(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"A:draw", "A:press", "A:event"}));
}

TEST(QtWidgetLayer, TheWidgetsOwnObjectEventsAreNotHandedToLayers) {
  std::vector<std::string> log;
  Recording_layer layer("L", &log);
  // Turns null if the layer is destroyed, which would happen if the widget's deferred deletion
  // were run on it.
  QPointer<Recording_layer> alive(&layer);
  {
    // The widget lives in an inner block so that the layer outlives it and can be examined
    // afterwards.
    auto w = shown_widget();
    w->attach_layer(&layer);
    log.clear();
    // The widget's timers, children, queued calls and deferred deletion are its
    // own: QObject::event of a layer would run them on the layer.
    const int timer = w->startTimer(0);
    QObject* child = new QObject(w.get());
    // Queued, so it runs inside process_events. Its redraw accounts for the single draw entry
    // expected; a second one would mean more than one redraw ran.
    QMetaObject::invokeMethod(w.get(), "redraw", Qt::QueuedConnection);
    Ruvex::test::process_events();
    w->killTimer(timer);
    // Removing the child sends the widget another child event, so this comes before the log is
    // compared.
    delete child;
    EXPECT_EQ(log, (std::vector<std::string>{"L:draw"}));
    // The unique_ptr gives up ownership because deleteLater will destroy the widget; keeping it
    // would delete the widget twice.
    Qt_widget* raw = w.release();
    raw->deleteLater();
    Ruvex::test::process_events();
  }
  EXPECT_FALSE(alive.isNull());
  // The widget's destruction must clear the layer's pointer, or the layer would keep a dangling
  // one.
  EXPECT_EQ(layer.get_widget(), nullptr);
}

TEST(QtWidgetLayer, PrintingDrawsTheLayersOnTheDeviceClippedToTheWidget) {
  auto w = shown_widget();
  std::vector<std::string> log;
  Recording_layer l("L", &log, Qt::red);
  w->attach_layer(&l);
  w->redraw();
  // Green over the whole pixmap separates the two sources: red on the page means the layer was
  // drawn afresh, green would mean the pixmap was copied.
  w->get_painter().fillRect(0, 0, 100, 50, Qt::green);  // the pixmap differs from what the layer draws
  const QImage before = w->get_pixmap().toImage();
  QImage page(300, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  log.clear();
  w->print_to(&page);
  EXPECT_EQ(log, (std::vector<std::string>{"L:draw"}));
  EXPECT_EQ(QColor(page.pixel(50, 25)), QColor(Qt::red));
  // The last pixel of the 100 x 50 widget is still painted, so the clip does not cut a row or
  // column too many. The layer's rectangle would cover the white points checked next if nothing
  // clipped it.
  EXPECT_EQ(QColor(page.pixel(99, 49)), QColor(Qt::red));
  EXPECT_EQ(QColor(page.pixel(150, 25)), QColor(Qt::white));  // beyond the widget's width
  EXPECT_EQ(QColor(page.pixel(50, 100)), QColor(Qt::white));
  // Printing redirects the layer's painter to the page, so the green pixmap must come through
  // unchanged.
  EXPECT_EQ(w->get_pixmap().toImage(), before);
  EXPECT_FALSE(w->is_painting_locked());
  // The pixmap painter is current again.
  w->get_painter().fillRect(0, 0, 5, 5, Qt::blue);
  EXPECT_EQ(QColor(w->get_pixmap().toImage().pixel(1, 1)), QColor(Qt::blue));
}

}  // namespace
