// One QApplication per widget test program, on the offscreen platform unless another is asked for.
#ifndef RUVEX_TESTS_WIDGET_OFFSCREEN_APP_H
#define RUVEX_TESTS_WIDGET_OFFSCREEN_APP_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>

namespace Ruvex {
namespace test {

inline QApplication*& offscreen_app_slot() {
  static QApplication* app = nullptr;
  return app;
}

inline QApplication& offscreen_app() {
  static int argc = 1;
  static char arg0[] = "ruvex_widget_test";
  static char* argv[] = {arg0, nullptr};
  QApplication*& app = offscreen_app_slot();
  if (!app) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new QApplication(argc, argv);
  }
  return *app;
}

// The application goes before the exit handlers, which tear down Qt's own globals.
class Offscreen_app_environment : public testing::Environment {
public:
  void TearDown() override {
    delete offscreen_app_slot();
    offscreen_app_slot() = nullptr;
  }
};

inline testing::Environment* const offscreen_app_environment =
    testing::AddGlobalTestEnvironment(new Offscreen_app_environment);

// Lets queued events (deferred deletes, queued calls) run.
inline void process_events() {
  offscreen_app();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace test
}  // namespace Ruvex

#endif
