// Qt_widget_base_tab: the family-independent part of a demo tab: its settings, interaction state and grid.
#ifndef RUVEX_DEMO_QT_WIDGET_BASE_TAB_H
#define RUVEX_DEMO_QT_WIDGET_BASE_TAB_H

#include "Demo_types.h"

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/kernel/Cartesian.h>
#include <ruvex/widget/Qt_widget.h>

#include <QColor>
#include <QCursor>
#include <QString>

#include <functional>

namespace Ruvex {

class Qt_widget_base_tab : public Qt_widget {
  Q_OBJECT

public:
  typedef Point_2<Cartesian<float>> Float_point;

  Qt_widget_base_tab(TraitsType t, QWidget* parent, int tab_number, QColor edge_colour);
  ~Qt_widget_base_tab() override {}

  // A full redraw wipes the rubber band: the next move draws one afresh instead of erasing one that is gone.
  void redraw() override {
    if (drawing_held) return;
    Qt_widget::redraw();
    if (isVisible()) rubber_band_hidden = true;
  }

  virtual void change_strategy(int /*code*/) {}
  virtual bool is_empty() { return true; }
  // Closes any input under way (a curve being entered, a merge or split begun) and redraws.
  virtual void cancel_input() {}
  // Whether closing would lose work: the arrangement changed since it was last saved or loaded, and
  // is not a new tab's empty one.
  bool has_unsaved_changes() { return change_count != saved_change_count && !(is_empty() && file_name.isEmpty()); }
  void mark_saved() { saved_change_count = change_count; }
  // The strategy code of the current point-location object (-1 in the base).
  virtual int strategy_code() const { return -1; }

  void draw_grid();
  // Snaps a world point by snap_mode; vertex snapping asks the family through nearest_snap_point.
  Float_point snap_point(const Float_point& p);
  virtual bool nearest_snap_point(float /*x*/, float /*y*/, Float_point& /*q*/, float& /*d*/) { return false; }
  void set_face_colour_of_unbounded(const QColor& c) { setBackgroundColor(c); }

  int redraw_counter;
  int tab_number;
  Float_point query_point;
  SnapMode snap_mode;
  Mode mode;
  int line_width;
  int vertex_radius;
  bool rubber_band_hidden;
  bool first_point_given;
  TraitsType traits_type;
  Bbox_2 bounding_box;  // of everything entered or loaded
  int drag_start_x, drag_start_y;
  bool dragging;
  QColor edge_colour;
  bool snap;
  bool grid;
  ConicType conic_type;
  int cube_size;
  bool remove_org_curve;
  bool merge_first_pending;
  bool draw_vertex;
  QColor fill_colour;
  QString file_name;  // the arrangement file this tab was last saved to or opened from
  // Set while long work runs on the worker thread: no tab draws (the window draws them all again after).
  static inline bool drawing_held = false;
  // Runs f on the window's worker while the window keeps answering and takes no input, and returns when f
  // has run; set by the window. Empty: the tab does everything on the event loop.
  std::function<void(const std::function<void()>& f)> off_the_loop;
  int change_count = 0;        // changes of the arrangement, counted by the tab's observer
  int saved_change_count = 0;  // change_count when the tab last matched its file

signals:
  // A library failure in a mouse handler, for the main window's status bar.
  void error_reported(const QString& message);
};

// The cursors of the modes, drawn once (32 by 32, hot spot at the centre).
QCursor insert_cursor();
QCursor delete_cursor();
QCursor ray_shooting_up_cursor();
QCursor ray_shooting_down_cursor();
QCursor hand_cursor();
QCursor grab_cursor();

}  // namespace Ruvex

#endif
