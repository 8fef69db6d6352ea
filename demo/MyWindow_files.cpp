// The main window's file commands: curve files, arrangement files and saving.
#include "MyWindow.h"

#include "Curve_readers.h"
#include "Background_work.h"
#include "Forms.h"
#include "Qt_widget_demo_tab.h"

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

namespace {

template <class Tab>
Tab* as(Qt_widget_base_tab* t) {
  return static_cast<Tab*>(t);
}

QString cannot_open(const QString& name, int why) {
  return QString("Cannot open '%1': %2").arg(name, QString::fromLocal8Bit(std::strerror(why)));
}

// A name without a suffix gets the one of the filter chosen, "Arrangement (*.arr)" giving ".arr".
QString with_filter_suffix(const QString& name, const QString& filter) {
  if (!QFileInfo(name).suffix().isEmpty()) return name;
  const int star = filter.indexOf("*.");
  if (star < 0) return name;
  int end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
  return end > star + 2 ? name + filter.mid(star + 1, end - star - 1) : name;
}

}  // namespace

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

bool MyWindow::load_curve_file(const QString& name, bool clear_flag) {
  std::ifstream in(name.toLocal8Bit().constData());
  if (!in) {
    const int why = errno;
    std::cout << "Error opening input file" << std::endl;
    report_error(cannot_open(name, why));
    return false;
  }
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

// ---- arrangement files ----

void MyWindow::open_arrangement_command(TraitsType f) {
  Qt_widget_base_tab* t = current_tab();
  if (t->is_empty()) {
    updateTraitsType(traits_action(f));
  } else {
    FileOpenOptionsForm form(false);
    if (form.exec() != QDialog::Accepted) return;
    if (form.checked_id() == 0) {
      add_tab(f);
    } else {
      updateTraitsType(traits_action(f));
      if (current_tab()->traits_type != f) return;
    }
  }
  fileOpenPm();
}

void MyWindow::fileOpenSegmentPm() { open_arrangement_command(SEGMENT_TRAITS); }
void MyWindow::fileOpenPolylinePm() { open_arrangement_command(POLYLINE_TRAITS); }

void MyWindow::fileOpenPm() {
  const QString name = QFileDialog::getOpenFileName(this, "Demo -- File Open");
  if (name.isEmpty()) {
    statusBar()->showMessage("File Open abandoned", 2000);
    return;
  }
  load_arrangement_file(name);
}

namespace {

// Reads an arrangement file of one family into a scratch arrangement: whether it holds that family.
template <class Tab>
bool holds_family(std::istream& in) {
  in.clear();
  in.seekg(0);
  typename Tab::Arrangement scratch;
  return static_cast<bool>(in >> scratch);
}

const char* family_name(TraitsType t) { return t == SEGMENT_TRAITS ? "segment" : "polyline"; }

template <class Tab>
bool read_arrangement(Tab* tab, std::istream& in) {
  in.clear();
  in.seekg(0);
  const bool ok = static_cast<bool>(in >> *tab->arrangement);
  tab->arrangement->unbounded_face()->colour = default_colour();
  return ok;
}

// The arrangement as its text, or an empty string for a conic tab, which has no file form.
std::string arrangement_text(Qt_widget_base_tab* t) {
  std::ostringstream out;
  if (t->traits_type == SEGMENT_TRAITS)
    out << *as<Segment_tab>(t)->arrangement;
  else if (t->traits_type == POLYLINE_TRAITS)
    out << *as<Polyline_tab>(t)->arrangement;
  return out.str();
}

// Replaces the file by the text without ever leaving a half-written file in place of a good one: the text
// goes to a temporary file in the same folder, which is renamed over the old one only when all of it is
// written. A target that is no regular file (a device) is written in place and checked.
bool write_replacing(const QString& name, const std::string& text, QString& why) {
  const QFileInfo info(name);
  if (info.exists() && !info.isFile()) {
    std::ofstream out(name.toLocal8Bit().constData(), std::ios::binary);
    if (!out) {
      why = "cannot open the file for writing";
      return false;
    }
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    out.close();
    if (out.fail()) {
      why = "the file could not be written";
      return false;
    }
    return true;
  }
  QSaveFile f(name);
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) {
    why = f.errorString();
    return false;
  }
  if (f.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    why = f.errorString();
    f.cancelWriting();
    f.commit();
    return false;
  }
  if (!f.commit()) {
    why = f.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool MyWindow::load_arrangement_file(const QString& name) {
  std::ifstream in(name.toLocal8Bit().constData());
  if (!in) {
    const int why = errno;
    std::cout << "Error opening input file" << std::endl;
    report_error(cannot_open(name, why));
    return false;
  }
  Qt_widget_base_tab* t = current_tab();
  if (t->traits_type == CONIC_TRAITS) {
    report_error("Conic tabs have no arrangement files");
    return false;
  }
  const QCursor old = t->cursor();
  t->setCursor(Qt::WaitCursor);
  // The file is read into a scratch arrangement first: a file that is not of the tab's family changes nothing.
  bool mine = false, other = false, ok = false;
  const bool done = guarded(QString("Opening '%1'").arg(name), [&] {
    const bool seg = t->traits_type == SEGMENT_TRAITS;
    mine = seg ? holds_family<Segment_tab>(in) : holds_family<Polyline_tab>(in);
    if (!mine) other = seg ? holds_family<Polyline_tab>(in) : holds_family<Segment_tab>(in);
    if (mine) ok = seg ? read_arrangement(as<Segment_tab>(t), in) : read_arrangement(as<Polyline_tab>(t), in);
  });
  t->setCursor(old);
  if (!done) return false;
  if (!mine || !ok) {
    const TraitsType o = t->traits_type == SEGMENT_TRAITS ? POLYLINE_TRAITS : SEGMENT_TRAITS;
    const QString msg = other ? QString("'%1' holds a %2 arrangement, not a %3 one: open it with \"Open %4 Arr File\"")
                                    .arg(name, family_name(o), family_name(t->traits_type),
                                         o == SEGMENT_TRAITS ? "Segment" : "Polyline")
                              : QString("'%1' is not an arrangement file").arg(name);
    report_error(msg);
    return false;
  }
  const Bbox_2& b = t->bounding_box;
  t->set_view_window(b.xmin(), b.xmax(), b.ymin(), b.ymax(), false);
  setMode(MODE_DRAG);
  something_changed();
  t->file_name = name;
  t->mark_saved();
  update_caption();
  statusBar()->showMessage(QString("Opened '%1'").arg(name), 2000);
  return true;
}

void MyWindow::fileSave() {
  Qt_widget_base_tab* t = current_tab();
  // Said before any dialog: there is nothing a file name would change.
  if (t->traits_type == CONIC_TRAITS) {
    statusBar()->showMessage("Conic arrangements cannot be saved", 2000);
    return;
  }
  if (t->file_name.isEmpty()) {
    fileSaveAs();
    return;
  }
  save_arrangement_file(t->file_name);
}

bool MyWindow::save_arrangement_file(const QString& name) {
  Qt_widget_base_tab* t = current_tab();
  if (t->traits_type != SEGMENT_TRAITS && t->traits_type != POLYLINE_TRAITS) {
    statusBar()->showMessage("Conic arrangements cannot be saved", 2000);
    return false;
  }
  std::string text;
  if (!guarded(QString("Saving '%1'").arg(name), [&] { text = arrangement_text(t); })) return false;
  QString why;
  if (!write_replacing(name, text, why)) {
    std::cout << "Error opening input file" << std::endl;
    report_error(QString("Could not save '%1': %2").arg(name, why));
    return false;
  }
  t->file_name = name;
  t->mark_saved();
  update_caption();
  statusBar()->showMessage(QString("Saved '%1'").arg(name), 2000);
  return true;
}

void MyWindow::fileSaveAs() { save_as(); }

bool MyWindow::save_as() {
  if (current_tab()->traits_type == CONIC_TRAITS) {
    statusBar()->showMessage("Conic arrangements cannot be saved", 2000);
    return false;
  }
  QString filter;
  QString name =
      QFileDialog::getSaveFileName(this, "Arrangement -- File Save As", QString(), "Arrangement (*.arr)", &filter,
                                   QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) {
    statusBar()->showMessage("Saving abandoned", 2000);
    return false;
  }
  name = with_filter_suffix(name, filter.isEmpty() ? QString("Arrangement (*.arr)") : filter);
  if (QFileInfo::exists(name)) {
    QMessageBox box(QMessageBox::Warning, "Overwrite File", QString("Overwrite\n'%1'?").arg(name),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() != yes) {
      statusBar()->showMessage("Saving abandoned", 2000);
      return false;
    }
  }
  return save_arrangement_file(name);
}

bool MyWindow::settle_unsaved_tabs() {
  for (int i = 0; i < tab_widget->count(); ++i) {
    Qt_widget_base_tab* t = qobject_cast<Qt_widget_base_tab*>(tab_widget->widget(i));
    if (!t || !t->has_unsaved_changes()) continue;
    tab_widget->setCurrentIndex(i);
    const bool can_save = t->traits_type != CONIC_TRAITS;
    QMessageBox box(QMessageBox::Warning, "Unsaved Changes",
                    QString("'%1' has changes that are not saved.").arg(tab_widget->tabText(i)),
                    QMessageBox::NoButton, this);
    QPushButton* save = can_save ? box.addButton("&Save", QMessageBox::AcceptRole) : nullptr;
    box.addButton("&Discard", QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton("&Cancel", QMessageBox::RejectRole);
    if (!can_save) box.setInformativeText("Conic arrangements cannot be saved.");
    box.setDefaultButton(save ? save : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == cancel || !box.clickedButton()) return false;
    if (box.clickedButton() == save && !(t->file_name.isEmpty() ? save_as() : save_arrangement_file(t->file_name)))
      return false;  // a save that did not happen keeps the window open
  }
  return true;
}

}  // namespace Ruvex
