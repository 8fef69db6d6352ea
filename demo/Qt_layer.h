// Qt_layer: the demo's one drawing layer; it draws the tab widget's current page by that page's curve family.
#ifndef RUVEX_DEMO_QT_LAYER_H
#define RUVEX_DEMO_QT_LAYER_H

#include <ruvex/widget/Qt_widget_layer.h>

class QTabWidget;

namespace Ruvex {

class Qt_layer : public Qt_widget_layer {
  Q_OBJECT

public:
  explicit Qt_layer(QTabWidget* tabs) : tab_widget(tabs) {}
  ~Qt_layer() override {}
  bool event(QEvent* e) override;
  void draw() override;

private:
  QTabWidget* tab_widget;
};

}  // namespace Ruvex

#endif
