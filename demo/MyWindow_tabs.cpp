// The main window's tab commands: adding, removing and replacing tabs, and the mode, snap and traits slots.
#include "MyWindow.h"

#include "Qt_layer.h"
#include "Qt_widget_demo_tab.h"

#include <QAction>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>

namespace Ruvex {

// Whatever is neither segment nor polyline becomes a conic tab, the same fallback as in
// traits_action. The page shows only once setup_tab or updateTraitsType inserts it into
// tab_widget.
Qt_widget_base_tab* MyWindow::make_tab(TraitsType t, int number, const QColor& colour) {
  switch (t) {
    case SEGMENT_TRAITS: return new Segment_tab(t, this, number, colour);
    case POLYLINE_TRAITS: return new Polyline_tab(t, this, number, colour);
    default: return new Conic_tab(t, this, number, colour);
  }
}

// Wires a tab fresh from make_tab and makes it the current page. The caller must have read
// next_tab_number before, since it moves on here, and the page must be current before update runs,
// because update works on current_tab.
void MyWindow::setup_tab(Qt_widget_base_tab* tab) {
  connect(tab, &Qt_widget::new_ruvex_object, this, &MyWindow::get_new_object);
  connect(tab, &Qt_widget_base_tab::error_reported, this, &MyWindow::report_error);
  tab->attach_layer(layer);
  // A big arrangement's drawing cache, after an edit, is taken on the worker; it cannot be cancelled, as
  // the tab cannot be drawn without it.
  tab->off_the_loop = [this](const std::function<void()>& f) {
    QString failure;
    // With alone false the window waits for the worker to end, so f, held by reference, outlives
    // the work.
    const Background_work::Outcome end = run_work(
        "Drawing", {QString("Preparing the drawing")},
        [&f](Work_progress& p) {
          p.can_cancel.store(false);
          f();
        },
        false, failure);
    if (end == Background_work::FAILED) report_error(QString("Preparing the drawing failed: %1").arg(failure));
  };
  tab->setCursor(insert_cursor());
  tab->setBackgroundColor(default_colour());
  ++next_tab_number;
  ++tab_count;
  // The tab number doubles as the wished position. remove_tab does not lower next_tab_number, so
  // it can lie past the end, where insertTab appends: if one of tabs 0, 1, 2 is removed, the next
  // gets number 3, index 2 and the label "Arr 4".
  tab_widget->insertTab(tab->tab_number, tab, QString("Arr %1").arg(tab->tab_number + 1));
  tab_widget->setCurrentWidget(tab);
  update();
  something_changed();
}

void MyWindow::add_tab(TraitsType f) {
  Qt_widget_base_tab* t =
      make_tab(f, next_tab_number, colors[static_cast<unsigned>(next_tab_number) % unsigned(colors_count)]);
  setup_tab(t);
  t->redraw();
}

void MyWindow::add_segment_tab() { add_tab(SEGMENT_TRAITS); }
void MyWindow::add_polyline_tab() { add_tab(POLYLINE_TRAITS); }
void MyWindow::add_conic_tab() { add_tab(CONIC_TRAITS); }

void MyWindow::remove_tab() {
  if (tab_count > 1) {
    QWidget* w = tab_widget->currentWidget();
    // removeTab takes the page out of the widget without destroying it, so the delete is needed.
    // Pointers to the tab kept elsewhere are dead afterwards.
    tab_widget->removeTab(tab_widget->indexOf(w));
    delete w;
    --tab_count;
  } else {
    QMessageBox::information(this, "Remove Tab", "Can not remove last tab");
  }
}

void MyWindow::timer_done() {
  Qt_widget_base_tab* t = current_tab();
  if (t && last_redraw_count != t->redraw_counter) {
    t->redraw();
    // Read after the redraw, so that a count added by redraw itself does not cause another one at
    // the next call.
    last_redraw_count = t->redraw_counter;
  }
}

QAction* MyWindow::traits_action(TraitsType t) const {
  switch (t) {
    case SEGMENT_TRAITS: return segment_traits_action;
    case POLYLINE_TRAITS: return polyline_traits_action;
    default: return conic_traits_action;
  }
}

// Replaces the current tab by a new one of the chosen family, keeping number, edge colour, label
// and position. The old tab is deleted, so callers must fetch their pointers again, as
// make_overlay does. If the user declines, the old tab stays, so callers compare traits_type
// before going on.
void MyWindow::updateTraitsType(QAction* a) {
  Qt_widget_base_tab* t = current_tab();
  const int n = t->tab_number;
  // This also ends the round trip through setTraits: checking the action of the family the tab
  // already has replaces nothing.
  if (a == traits_action(t->traits_type)) return;
  TraitsType f = a == segment_traits_action ? SEGMENT_TRAITS : a == polyline_traits_action ? POLYLINE_TRAITS
                                                                                            : CONIC_TRAITS;
  if (!t->is_empty()) {
    const int answer = QMessageBox::warning(this, "Update Traits Type",
                                            "This action will destroy the current planar map.\nDo you want to continue ?",
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
      update();
      something_changed();
      return;
    }
  }
  Qt_widget_base_tab* nt = make_tab(f, n, t->edge_colour);
  const int i = tab_widget->currentIndex();
  const QString label = tab_widget->tabText(i);
  {
    const QSignalBlocker block(tab_widget);  // the page in between is not a state to bring actions in line with
    tab_widget->removeTab(i);
    delete t;
    *nt << Line_width(2);
    nt->setBackgroundColor(default_colour());
    nt->setMouseTracking(true);
    connect(nt, &Qt_widget::new_ruvex_object, this, &MyWindow::get_new_object);
    connect(nt, &Qt_widget_base_tab::error_reported, this, &MyWindow::report_error);
    nt->attach_layer(layer);
    nt->line_width = 2;
    nt->tab_number = n;
    nt->setCursor(insert_cursor());
    tab_widget->insertTab(i, nt, label);
    tab_widget->setCurrentIndex(i);
  }
  // With its signals blocked, the tab widget announced no page change, so the caption and the
  // actions are brought in line here.
  update();
  something_changed();
}

void MyWindow::setTraits(int t) {
  switch (t) {
    case SEGMENT_TRAITS: segment_traits_action->setChecked(true); conic_type_toolbar->hide(); break;
    case POLYLINE_TRAITS: polyline_traits_action->setChecked(true); conic_type_toolbar->hide(); break;
    case CONIC_TRAITS: conic_traits_action->setChecked(true); conic_type_toolbar->show(); break;
    default: break;
  }
}

void MyWindow::updateSnapMode(bool on) {
  Qt_widget_base_tab* t = current_tab();
  if (on) {
    grid_snap_mode_action->setEnabled(true);
    if (t->snap_mode == SNAP_GRID) {
      grid_snap_mode_action->setChecked(true);
    } else {
      grid_snap_mode_action->setChecked(false);
      t->snap_mode = SNAP_VERTEX;
    }
    t->snap = true;
  } else {
    // Saved first: unchecking the grid action while snap is still true can run updateGridSnapMode,
    // which stores SNAP_VERTEX. The test below would then miss that grid snapping was on.
    const SnapMode s = t->snap_mode;
    grid_snap_mode_action->setChecked(false);
    snap_mode_action->setChecked(false);
    grid_snap_mode_action->setEnabled(false);
    t->snap = false;
    t->snap_mode = SNAP_NONE;
    if (s == SNAP_GRID) something_changed();
  }
}

void MyWindow::updateGridSnapMode(bool on) {
  Qt_widget_base_tab* t = current_tab();
  t->snap_mode = (on && t->snap) ? SNAP_GRID : SNAP_VERTEX;
  if (!t->snap) t->snap_mode = SNAP_NONE;  // unchecking while snapping is off must not turn vertex snapping on
  something_changed();
}

void MyWindow::updateMode(QAction* a) {
  Qt_widget_base_tab* t = current_tab();
  struct Row { QAction* action; Mode mode; QCursor cursor; bool redraw; };
  // The last column tells whether entering the mode asks for a redraw. An action found in no row
  // leaves the tab as it is.
  const Row rows[] = {{insert_action, MODE_INSERT, insert_cursor(), true},
                      {delete_action, MODE_DELETE, delete_cursor(), true},
                      {point_location_action, MODE_POINT_LOCATION, QCursor(Qt::CrossCursor), false},
                      {ray_shooting_up_action, MODE_RAY_SHOOTING_UP, ray_shooting_up_cursor(), false},
                      {ray_shooting_down_action, MODE_RAY_SHOOTING_DOWN, ray_shooting_down_cursor(), false},
                      {drag_action, MODE_DRAG, hand_cursor(), true},
                      {merge_action, MODE_MERGE, QCursor(Qt::IBeamCursor), true},
                      {split_action, MODE_SPLIT, QCursor(Qt::SplitHCursor), true},
                      {fill_action, MODE_FILL, QCursor(Qt::CrossCursor), false}};
  for (const Row& r : rows) {
    if (r.action != a) continue;
    t->mode = r.mode;
    t->setCursor(r.cursor);
    if (r.redraw) something_changed();
    return;
  }
}

QAction* MyWindow::mode_action(int m) const {
  // The position in the array is the Mode value, as setMode uses one number for both, so a new
  // mode must take the same place here. Numbers outside 0 to 8 give null, on which setMode stops.
  QAction* const actions[] = {insert_action, delete_action, point_location_action, ray_shooting_up_action,
                              ray_shooting_down_action, drag_action, merge_action, split_action, fill_action};
  return m >= 0 && m <= 8 ? actions[m] : nullptr;
}

// The checked mode action always is the tab's mode: an action already checked gets its slot run directly.
void MyWindow::setMode(int m) {
  current_tab()->mode = static_cast<Mode>(m);
  QAction* a = mode_action(m);
  if (!a) return;
  if (a->isChecked())
    updateMode(a);
  else
    a->setChecked(true);
}

void MyWindow::setConicType(int k) {
  // The order is that of the ConicType values. updateConicType holds the same list and turns a
  // position back into the value, so the two must change together.
  QAction* actions[] = {circle_action, segment_action, ellipse_action, three_points_arc_action,
                        five_points_arc_action};
  if (k >= 0 && k <= 4) actions[k]->setChecked(true);
}

// Brings the caption and the actions in line with the current tab. Checking an action may run its
// slot, which for the mode and the conic type writes back the value the tab already has.
void MyWindow::update() {
  Qt_widget_base_tab* t = current_tab();
  if (!t) return;
  update_caption();
  setMode(t->mode);
  setTraits(t->traits_type);
  setConicType(t->conic_type);
  if (t->snap) {
    grid_snap_mode_action->setEnabled(true);
    snap_mode_action->setChecked(true);
    grid_snap_mode_action->setChecked(t->snap_mode == SNAP_GRID);
  } else {
    snap_mode_action->setChecked(false);
    grid_snap_mode_action->setChecked(false);
    grid_snap_mode_action->setEnabled(false);
  }
}

void MyWindow::updateConicType(QAction* a) {
  Qt_widget_base_tab* t = current_tab();
  QAction* actions[] = {circle_action, segment_action, ellipse_action, three_points_arc_action,
                        five_points_arc_action};
  for (int k = 0; k < 5; ++k)
    if (actions[k] == a) t->conic_type = static_cast<ConicType>(k);
}


}  // namespace Ruvex
