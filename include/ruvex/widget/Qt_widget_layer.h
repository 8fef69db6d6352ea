// Qt_widget_layer: the base of everything that draws on a Qt_widget and may react to its input events.
#ifndef RUVEX_WIDGET_QT_WIDGET_LAYER_H
#define RUVEX_WIDGET_QT_WIDGET_LAYER_H

#include <ruvex/widget/Qt_widget.h>

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace Ruvex {

class Qt_widget_layer : public QObject {
  Q_OBJECT

public:
  Qt_widget_layer() : QObject(nullptr), active(false) {}

  bool is_active() const { return active; }
  // The widget that the layer was last attached to (null once that widget is gone).
  Qt_widget* get_widget() const { return widget.data(); }
  void attach_widget(Qt_widget* w);

  virtual void mousePressEvent(QMouseEvent*) {}
  virtual void mouseReleaseEvent(QMouseEvent*) {}
  virtual void wheelEvent(QWheelEvent*) {}
  virtual void mouseDoubleClickEvent(QMouseEvent*) {}
  virtual void mouseMoveEvent(QMouseEvent*) {}
  virtual void keyPressEvent(QKeyEvent*) {}
  virtual void keyReleaseEvent(QKeyEvent*) {}
  virtual void enterEvent(QEvent*) {}
  virtual void leaveEvent(QEvent*) {}

public slots:
  virtual void draw() {}
  void stateChanged(int state);
  bool activate();
  bool deactivate();

signals:
  void activated(Qt_widget_layer*);
  void deactivated(Qt_widget_layer*);

protected:
  virtual void on_activation() {}
  virtual void on_deactivation() {}

  bool active;
  QPointer<Qt_widget> widget;
};

}  // namespace Ruvex

#endif
