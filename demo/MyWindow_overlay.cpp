// The main window's overlay command: choosing the arrangements and overlaying them into a tab.
#include "MyWindow.h"

#include "Forms.h"
#include "Overlay_functor.h"
#include "Qt_widget_demo_tab.h"

#include <ruvex/sweep_line/Overlay_2.h>

#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>

#include <iterator>
#include <memory>
#include <vector>

namespace Ruvex {

namespace {

template <class Tab>
Tab* as(Qt_widget_base_tab* t) {
  return static_cast<Tab*>(t);
}

}  // namespace

void MyWindow::overlay_pm() {
  OverlayForm form(tab_widget, this, next_tab_number);
  if (form.exec() != QDialog::Accepted) return;
  const int n = form.listBox2->count();
  if (n < 2) {
    QMessageBox::information(this, "Overlay", "You need more than one arrangement to perform overlay...");
    return;
  }
  if (n > 12) {
    QMessageBox::information(this, "Overlay", "Maximal number of arrangements to overlay is 12 !");
    return;
  }
  CheckForm check(&form, this);
  if (check.exec() != QDialog::Accepted) return;
  std::list<int> indexes, paint_flags;
  for (int i = 0; i < n; ++i) {
    const QString text = form.listBox2->item(i)->text();
    bool ok = false;
    const int number = text.split(' ', Qt::SkipEmptyParts).value(1).toInt(&ok);
    const int index = ok ? tab_index_of_number(number - 1) : -1;
    // The chosen list takes any dropped text; an item that names no tab cannot be overlaid.
    if (index < 0) {
      QMessageBox::information(this, "Overlay", QString("'%1' is not an arrangement of this window").arg(text));
      return;
    }
    indexes.push_back(index);
    paint_flags.push_back(check.is_checked(i) ? 1 : 0);
  }
  const TraitsType t = qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(indexes.back()))->traits_type;
  for (int i : indexes) {
    if (qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(i))->traits_type != t) {
      QMessageBox::information(this, "Overlay", "The arrangements to overlay must be of one curve family");
      return;
    }
  }
  FileOpenOptionsForm where(false);
  if (where.exec() != QDialog::Accepted) return;
  make_overlay(indexes, paint_flags, t, where.checked_id() == 0);
}

bool MyWindow::make_overlay(std::list<int> indexes, std::list<int> /*paint_flags*/, TraitsType t, bool new_tab) {
  if (indexes.size() < 2) return false;
  // The inputs are taken before the destination is made, so a new tab cannot shift them.
  std::vector<Qt_widget_base_tab*> inputs;
  for (int i : indexes) inputs.push_back(qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(i)));
  if (new_tab) {
    add_tab(t);
  } else {
    updateTraitsType(traits_action(t));
    if (current_tab()->traits_type != t) return false;
    // A replaced current tab may have been one of the inputs.
    for (int k = 0; k < int(inputs.size()); ++k)
      inputs[k] = qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(*std::next(indexes.begin(), k)));
  }
  Qt_widget_base_tab* g = current_tab();
  const QCursor old = g->cursor();
  g->setCursor(Qt::WaitCursor);
  Bbox_2 box = inputs.front()->bounding_box;
  for (Qt_widget_base_tab* in : inputs) box = box + in->bounding_box;
  // Off the event loop; the window waits for it (the inputs are the tabs' own arrangements), and a Cancel
  // stops it before the step that writes into the destination.
  QString failure;
  const Background_work::Outcome end =
      run_work("Overlay", {QString("Overlaying %1 arrangements").arg(inputs.size())},
               [this, g, &inputs](Work_progress& p) { overlay_into(g, inputs, p); }, false, failure);
  if (end == Background_work::FAILED) report_error(QString("The overlay failed: %1").arg(failure));
  if (end == Background_work::CANCELLED) statusBar()->showMessage("Overlay cancelled", 2000);
  const bool done = end == Background_work::FINISHED;
  if (done) g->bounding_box = box;
  fit_view(g, g->bounding_box);
  g->setCursor(old);
  return done;
}

namespace {

// Folds the inputs from the first to the last; the last step writes into the destination, which may
// itself be one of the inputs (the overlay builds aside and moves its result in).
template <class Tab>
void overlay_tabs(Tab* g, const std::vector<Qt_widget_base_tab*>& inputs, Work_progress& p) {
  typedef typename Tab::Arrangement Arr;
  std::unique_ptr<Arr> acc;
  const Arr* red = as<Tab>(inputs[0])->arrangement;
  Overlay_functor<Arr> mean;
  for (std::size_t k = 1; k < inputs.size(); ++k) {
    const Arr* blue = as<Tab>(inputs[k])->arrangement;
    p.check();
    p.done.store(static_cast<long long>(k - 1));
    p.total.store(static_cast<long long>(inputs.size() - 1));
    if (k + 1 == inputs.size()) {
      p.can_cancel.store(false);
      overlay_with_history(*red, *blue, *g->arrangement, mean);
      // The work has the destination to itself until it ends (the window holds drawing meanwhile): its
      // drawing cache is taken here, not by the first redraw on the event loop.
      if constexpr (Tab::has_straight_pieces)
        g->take_drawing_cache(Tab::prepared_drawing_cache(*g->arrangement, g->detail_budget, [] {}));
      return;
    }
    std::unique_ptr<Arr> next(new Arr());
    overlay_with_history(*red, *blue, *next, mean);
    acc = std::move(next);
    red = acc.get();
  }
}

}  // namespace

bool MyWindow::overlay_into(Qt_widget_base_tab* g, const std::vector<Qt_widget_base_tab*>& inputs, Work_progress& p) {
  switch (g->traits_type) {
    case SEGMENT_TRAITS: overlay_tabs(as<Segment_tab>(g), inputs, p); break;
    case POLYLINE_TRAITS: overlay_tabs(as<Polyline_tab>(g), inputs, p); break;
    case CONIC_TRAITS: overlay_tabs(as<Conic_tab>(g), inputs, p); break;
  }
  return true;
}

}  // namespace Ruvex
