// The layer draws whichever page is current; only the visible page redraws, so that is the page that asked.
#include "Qt_layer.h"

#include "Qt_widget_demo_tab.h"

#include <QTabWidget>

namespace Ruvex {

bool Qt_layer::event(QEvent* e) {
  QObject::event(e);
  return true;
}

void Qt_layer::draw() {
  Qt_widget_base_tab* tab = qobject_cast<Qt_widget_base_tab*>(tab_widget->currentWidget());
  if (!tab) return;
  switch (tab->traits_type) {
    case SEGMENT_TRAITS:
      tab->lock_painting();
      static_cast<Segment_tab*>(tab)->draw_tab();
      break;
    case POLYLINE_TRAITS:
      tab->lock_painting();
      static_cast<Polyline_tab*>(tab)->draw_tab();
      break;
    case CONIC_TRAITS:
      tab->lock_painting();
      static_cast<Conic_tab*>(tab)->draw_tab();
      break;
    default:
      return;
  }
  tab->unlock_painting();
}

}  // namespace Ruvex
