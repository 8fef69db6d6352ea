// The layer draws whichever page is current; only the visible page redraws, so that is the page that asked.
#include "Qt_layer.h"

#include "Qt_widget_demo_tab.h"

#include <QTabWidget>

#include <exception>

namespace Ruvex {

bool Qt_layer::event(QEvent* e) {
  QObject::event(e);
  return true;
}

void Qt_layer::draw() {
  Qt_widget_base_tab* tab = qobject_cast<Qt_widget_base_tab*>(tab_widget->currentWidget());
  if (!tab) return;
  if (tab->traits_type != SEGMENT_TRAITS && tab->traits_type != POLYLINE_TRAITS && tab->traits_type != CONIC_TRAITS)
    return;
  tab->lock_painting();
  // The query of the current mode runs in the drawing: a library failure there is reported, not fatal.
  try {
    switch (tab->traits_type) {
      case SEGMENT_TRAITS: static_cast<Segment_tab*>(tab)->draw_tab(); break;
      case POLYLINE_TRAITS: static_cast<Polyline_tab*>(tab)->draw_tab(); break;
      default: static_cast<Conic_tab*>(tab)->draw_tab(); break;
    }
  } catch (const std::exception& ex) {
    tab->set_xor_mode(false);
    emit tab->error_reported(QString("Drawing failed: %1").arg(QString::fromLocal8Bit(ex.what())));
  } catch (...) {
    tab->set_xor_mode(false);
    emit tab->error_reported("Drawing failed");
  }
  tab->unlock_painting();
}

}  // namespace Ruvex
