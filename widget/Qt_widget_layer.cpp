// Qt_widget_layer: activation and attachment.
#include <ruvex/widget/Qt_widget_layer.h>

namespace Ruvex {

bool Qt_widget_layer::activate() {
  if (active) return false;
  active = true;
  on_activation();
  emit activated(this);
  return true;
}

bool Qt_widget_layer::deactivate() {
  if (!active) return false;
  active = false;
  on_deactivation();
  emit deactivated(this);
  return true;
}

void Qt_widget_layer::stateChanged(int state) {
  // The states of a toggle: 2 on, 0 off, 1 the intermediate state.
  if (state == 2)
    activate();
  else if (state == 0)
    deactivate();
}

void Qt_widget_layer::attach_widget(Qt_widget* w) {
  widget = w;
  if (!active) activate();
}

}  // namespace Ruvex
