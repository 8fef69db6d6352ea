// MyWindow: the demo's main window: tabs, actions, menus, toolbars, the redraw timer and the file commands.
#ifndef RUVEX_DEMO_MYWINDOW_H
#define RUVEX_DEMO_MYWINDOW_H

#include "Background_work.h"
#include "Demo_types.h"

#include <ruvex/kernel/Object.h>

#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/widget/Qt_help_window.h>

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <exception>

#include <functional>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QTabWidget;
class QTimer;
class QToolBar;

namespace Ruvex {

class Qt_layer;
class Qt_widget_base_tab;

class MyWindow : public QMainWindow {
  Q_OBJECT

public:
  MyWindow(int w, int h);
  ~MyWindow() override;

  // Used by the slots and open to tests, which cannot answer the file dialogs.
  Qt_widget_base_tab* current_tab() const;
  void something_changed();
  int tab_index_of_number(int n) const;
  // Reads a curve file into the current tab by its family; false (with a status message) when it cannot.
  bool load_curve_file(const QString& file_name, bool clear_flag);
  // Reads an arrangement file into the current tab (segment and polyline tabs).
  bool load_arrangement_file(const QString& file_name);
  // Writes the current tab to file_name; false (with a status message, the file and caption as they were)
  // when it could not.
  bool save_arrangement_file(const QString& file_name);
  // fileOpen's work once the name is known: the load, then drag mode shown by the mode actions.
  bool open_curve_file(const QString& file_name, bool clear_flag);
  QAction* mode_action(int m) const;
  // The icon of an action, by its place in the constructor's order (0 segment traits ... 21 five-point arc).
  static QPixmap icon_pixmap(int k);
  // Shows a message that stays on the status bar until the next click or key press.
  void report_error(const QString& message);
  // Opens name into in; where it will not open, says why (console and status bar) and returns false.
  bool open_for_reading(std::ifstream& in, const QString& name);
  // Asks about each tab whose work would be lost (save, discard, cancel); false when closing must stop.
  bool settle_unsaved_tabs();
  // The Save As dialog and the save; false when abandoned or failed.
  bool save_as();

  QTabWidget* tab_widget;
  int last_redraw_count;
  int next_tab_number;
  int tab_count;
  Qt_layer* layer;
  QAction *segment_traits_action, *polyline_traits_action, *conic_traits_action;
  QAction *snap_mode_action, *grid_snap_mode_action;
  QAction *insert_action, *delete_action, *point_location_action, *ray_shooting_up_action,
      *ray_shooting_down_action, *drag_action, *merge_action, *split_action, *fill_action;
  QAction *zoom_in_action, *zoom_out_action;
  QString file_name;  // the current tab's file (each tab keeps its own)
  int window_height;
  int window_width;
  double zoom_factor;
  bool different_colors_at_overlay;
  QAction *circle_action, *segment_action, *ellipse_action, *three_points_arc_action, *five_points_arc_action;
  QToolBar* conic_type_toolbar;
  QAction* color_action;
  int colors_count;
  QColor* colors;
  QTimer* timer;

public slots:
  void get_new_object(Ruvex::Object obj);
  void about();
  void aboutQt();
  void howto();
  void add_segment_tab();
  void add_polyline_tab();
  void add_conic_tab();
  void remove_tab();
  void timer_done();
  void updateTraitsType(QAction* a);
  void setTraits(int t);
  void updateSnapMode(bool on);
  void updateGridSnapMode(bool on);
  void updateMode(QAction* a);
  void setMode(int m);
  void update();
  void zoomin();
  void zoomout();
  void fileOpen();
  void fileOpen(bool clear_flag);
  void fileOpenPm();
  void fileOpenSegment();
  void fileOpenSegmentPm();
  void fileOpenPolyline();
  void fileOpenPolylinePm();
  void fileOpenConic();
  void overlay_pm();
  bool make_overlay(std::list<int> indexes, std::list<int> paint_flags, Ruvex::TraitsType t, bool new_tab);
  void fileSave();
  void fileSave_ps();
  void fileSaveAs();
  void print();
  void properties();
  void showGrid();
  void hideGrid();
  void conicType();
  void backGroundColor();
  void changePmColor();
  void pointLocationStrategy();
  void updateConicType(QAction* a);
  void setConicType(int k);
  void openColorDialog();

protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  // Runs f; a library failure is reported on the status bar instead of ending the program. False then.
  template <class F>
  bool guarded(const QString& what, F f) {
    try {
      f();
      return true;
    } catch (const std::exception& ex) {
      report_error(QString("%1 failed: %2").arg(what, QString::fromLocal8Bit(ex.what())));
    } catch (...) {
      report_error(QString("%1 failed").arg(what));
    }
    return false;
  }
  void update_caption();
  void fit_view(Qt_widget_base_tab* t, const Bbox_2& b);
  QList<QPointer<Qt_help_window>> help_windows;
  QString sticky_message;  // the message report_error showed, until the next action
  std::unique_ptr<Background_work> background;  // made with the first long work
  bool work_running = false;
  // Runs long work off the event loop with a progress dialog and Cancel (see Background_work::run).
  Background_work::Outcome run_work(const QString& title, const std::vector<QString>& steps,
                                    std::function<void(Work_progress&)> work, bool alone, QString& failure);
  template <class Tab, class Read>
  bool load_in_background(Qt_widget_base_tab* t, const QString& name, bool clear_flag, Read read, std::string& error);
  void setup_tab(Qt_widget_base_tab* tab);
  void add_tab(TraitsType f);
  Qt_widget_base_tab* make_tab(TraitsType t, int number, const QColor& colour);
  void open_curve_file_command(TraitsType f);
  void open_arrangement_command(TraitsType f);
  QAction* traits_action(TraitsType t) const;
  // Replaces g's arrangement by the overlay of the inputs' arrangements, folded from the first to the last.
  bool overlay_into(Qt_widget_base_tab* g, const std::vector<Qt_widget_base_tab*>& inputs, Work_progress& p);
  QAction* make_action(const char* text, const char* menu_text, const char* name, QObject* parent, bool toggle,
                       int icon);
};

}  // namespace Ruvex

#endif
