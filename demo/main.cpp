// The demo's entry point: one main window of 700 by 700 pixels.
#include "MyWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
  const QString caption("Arrangement Demo with Ruvex Qt_widget");
  QApplication app(argc, argv);
  Ruvex::MyWindow window(700, 700);
  window.setWindowTitle(caption);
  window.setMouseTracking(true);
  window.show();
  return app.exec();
}
