// The main window's curve-file commands: reading a file in the background into a new, emptied or the same tab.
#include "MyWindow.h"

#include "Curve_readers.h"
#include "Background_work.h"
#include "Forms.h"
#include "Qt_widget_demo_tab.h"
#include "Window_files.h"

#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Ruvex {

using window_files::as;
using window_files::cannot_open;

void MyWindow::open_curve_file_command(TraitsType f) {
  Qt_widget_base_tab* t = current_tab();
  const bool merge_allowed = t->traits_type == f;
  if (t->is_empty()) {
    updateTraitsType(traits_action(f));
    fileOpen(true);
    return;
  }
  FileOpenOptionsForm form(merge_allowed);
  if (form.exec() != QDialog::Accepted) return;
  switch (form.checked_id()) {
    case 0:
      add_tab(f);
      fileOpen(false);
      break;
    case 1:
      updateTraitsType(traits_action(f));
      if (current_tab()->traits_type != f) return;
      fileOpen(true);
      break;
    case 2: fileOpen(false); break;
    default: break;
  }
}

void MyWindow::fileOpenSegment() { open_curve_file_command(SEGMENT_TRAITS); }
void MyWindow::fileOpenPolyline() { open_curve_file_command(POLYLINE_TRAITS); }
void MyWindow::fileOpenConic() { open_curve_file_command(CONIC_TRAITS); }
void MyWindow::fileOpen() { fileOpen(false); }

void MyWindow::fileOpen(bool clear_flag) {
  const QString name = QFileDialog::getOpenFileName(this, "Demo -- File Open");
  if (name.isEmpty()) {
    statusBar()->showMessage("File Open abandoned", 2000);
    return;
  }
  open_curve_file(name, clear_flag);
}

bool MyWindow::open_curve_file(const QString& name, bool clear_flag) {
  const bool ok = load_curve_file(name, clear_flag);
  setMode(MODE_DRAG);  // the mode actions show it
  return ok;
}

namespace {

// The file's bytes, read in pieces that report progress and may be cancelled.
std::string read_whole(const std::string& path, Work_progress& p) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("the file cannot be read");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  p.total.store(size > 0 ? size : 0);
  std::string text;
  std::vector<char> piece(1 << 16);
  while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
    text.append(piece.data(), std::size_t(in.gcount()));
    p.done.store(static_cast<long long>(text.size()));
    p.check();
  }
  if (in.bad()) throw std::runtime_error("the file cannot be read");
  return text;
}

// What the loading work hands back to the window.
template <class Tab>
struct Loaded_file {
  typedef typename Tab::Arrangement Arr;
  std::unique_ptr<Arr> fresh;  // the file's arrangement, built aside (a load that clears the tab)
  typename Tab::Drawing_cache drawing;  // of the fresh or the merged arrangement, when it was taken
  std::string error;
  std::vector<std::string> warnings;
  Bbox_2 box;
  bool any = false;  // whether the file had curves
};

// Reads the file and builds its arrangement on the worker. A load that clears the tab builds aside, so a
// Cancel or a failure leaves the tab as it was; a merge inserts into the tab's arrangement, with the window
// kept from it meanwhile, and can no longer be cancelled once it begins to insert. The drawing cache of
// the result is taken there too, so that the first redraw need not take it on the event loop.
template <class Tab, class Read>
std::function<void(Work_progress&)> loading_work(std::shared_ptr<Loaded_file<Tab>> result, const std::string& path,
                                                 typename Tab::Arrangement* merge_into, std::size_t budget,
                                                 Read read) {
  typedef typename Tab::Arrangement Arr;
  return [result, path, merge_into, budget, read](Work_progress& p) {
    auto f = [&] {
      std::istringstream in(read_whole(path, p));
      return read(in);
    }();
    p.check();
    result->error = f.error;
    result->warnings = f.warnings;
    if (!f.ok() || f.curves.empty()) return;
    result->box = f.box;
    result->any = true;
    p.done.store(0);
    p.total.store(0);
    p.step.store(1);
    // Moved, not copied: the file's curves are held once.
    auto first = std::make_move_iterator(f.curves.begin()), last = std::make_move_iterator(f.curves.end());
    Arr* built = merge_into;
    std::unique_ptr<Arr> fresh;
    if (merge_into) {
      p.can_cancel.store(false);
      const QColor outside = merge_into->unbounded_face()->colour;  // a merge keeps the chosen one
      merge_into->insert(first, last);
      merge_into->unbounded_face()->colour = outside;
    } else {
      fresh.reset(new Arr());
      fresh->insert(first, last);
      p.check();
      built = fresh.get();
    }
    if constexpr (Tab::has_straight_pieces) {
      p.step.store(2);
      result->drawing = Tab::prepared_drawing_cache(*built, budget, [&p] { p.check(); });
    }
    result->fresh = std::move(fresh);
  };
}

}  // namespace

template <class Tab, class Read>
bool MyWindow::load_in_background(Qt_widget_base_tab* t, const QString& name, bool clear_flag, Read read,
                                  std::string& error) {
  Tab* tab = as<Tab>(t);
  auto result = std::make_shared<Loaded_file<Tab>>();
  // Segment and polyline work that builds aside shares no number with the window: the window need not
  // wait for it after a Cancel. Conic numbers share small constants across the program.
  const bool alone = clear_flag && t->traits_type != CONIC_TRAITS;
  QString failure;
  const Background_work::Outcome end =
      run_work(QString("Loading '%1'").arg(name),
               {QString("Reading '%1'").arg(name), QString("Building the arrangement of '%1'").arg(name),
                QString("Preparing the drawing of '%1'").arg(name)},
               loading_work<Tab>(result, name.toLocal8Bit().constData(), clear_flag ? nullptr : tab->arrangement,
                                 tab->detail_budget, read),
               alone, failure);
  if (end == Background_work::CANCELLED) {
    statusBar()->showMessage(QString("Loading '%1' cancelled").arg(name), 2000);
    return false;
  }
  if (end == Background_work::FAILED) {
    report_error(QString("Loading '%1' failed: %2").arg(name, failure));
    return false;
  }
  for (const std::string& w : result->warnings) std::cerr << w << std::endl;
  error = result->error;
  if (!error.empty()) {
    t->redraw();  // the tab as it was, also after a resize meanwhile
    return false;
  }
  if (clear_flag) {
    // A cleared arrangement has a new unbounded face without a colour.
    if (result->fresh)
      tab->arrangement->_take_records(*result->fresh);
    else
      tab->arrangement->clear();
    tab->arrangement->unbounded_face()->colour = default_colour();
  }
  // The records the cache names are the tab's now.
  if (result->drawing.valid) tab->take_drawing_cache(std::move(result->drawing));
  if (result->any) tab->bounding_box = result->box;
  return true;
}

Background_work::Outcome MyWindow::run_work(const QString& title, const std::vector<QString>& steps,
                                            std::function<void(Work_progress&)> work, bool alone,
                                            QString& failure) {
  if (!background) background.reset(new Background_work());
  // Nothing draws from an arrangement while the worker may be using it.
  const bool held = Qt_widget_base_tab::drawing_held;
  Qt_widget_base_tab::drawing_held = true;
  timer->stop();
  work_running = true;
  const Background_work::Outcome end = background->run(this, title, steps, std::move(work), alone, failure);
  work_running = false;
  Qt_widget_base_tab::drawing_held = held;
  timer->start(200);
  // A resize meanwhile left the canvas blank; what finished work made, its caller shows.
  if (end != Background_work::FINISHED)
    if (Qt_widget_base_tab* t = current_tab()) t->redraw();
  return end;
}

bool MyWindow::open_for_reading(std::ifstream& in, const QString& name) {
  in.open(name.toLocal8Bit().constData());
  if (in) return true;
  const int why = errno;
  std::cout << "Error opening input file" << std::endl;
  report_error(cannot_open(name, why));
  return false;
}

bool MyWindow::load_curve_file(const QString& name, bool clear_flag) {
  std::ifstream in;
  if (!open_for_reading(in, name)) return false;
  in.close();
  Qt_widget_base_tab* t = current_tab();
  const QCursor old = t->cursor();
  t->setCursor(Qt::WaitCursor);
  std::string error;
  // The whole file is read before anything changes, so a malformed file leaves the tab untouched.
  bool done = false;
  if (t->traits_type == SEGMENT_TRAITS) {
    done = load_in_background<Segment_tab>(t, name, clear_flag, read_segment_file, error);
  } else if (t->traits_type == POLYLINE_TRAITS) {
    done = load_in_background<Polyline_tab>(t, name, clear_flag, read_polyline_file, error);
  } else if (t->traits_type == CONIC_TRAITS) {
    // Every line is turned into an arc before anything is inserted; unusable arcs are reported and skipped.
    done = load_in_background<Conic_tab>(t, name, clear_flag,
                                         [](std::istream& in) { return build_conic_arcs(read_conic_file(in)); },
                                         error);
  }
  t->setCursor(old);
  if (!error.empty()) {
    report_error(QString("Cannot load '%1': %2").arg(name, QString::fromStdString(error)));
    return false;
  }
  if (!done) return false;
  if (clear_flag) t->mark_saved();  // the tab holds what its file holds
  fit_view(t, t->bounding_box);  // which draws
  something_changed();
  return true;
}

}  // namespace Ruvex
