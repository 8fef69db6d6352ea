// The offscreen application and demo window that the demo benchmarks share, made on first use.
#ifndef RUVEX_BENCH_DEMO_APP_H
#define RUVEX_BENCH_DEMO_APP_H

#include <MyWindow.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace Ruvex {
namespace bench {

// The window of a 700 x 700 demo, shown; name is the program's name for Qt.
inline MyWindow& demo_window(const char* name) {
  static std::unique_ptr<QApplication> app;
  static std::unique_ptr<MyWindow> window;
  if (window) return *window;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  app = std::make_unique<QApplication>(argc, argv);
  window = std::make_unique<MyWindow>(700, 700);
  window->show();
  QApplication::processEvents();
  // Qt's own statics are made after these and go before them at exit: close the window and the
  // application while they still stand.
  std::atexit([] {
    window.reset();
    app.reset();
  });
  return *window;
}

}  // namespace bench
}  // namespace Ruvex

#endif
