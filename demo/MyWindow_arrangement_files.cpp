// The main window's arrangement-file commands: reading and saving *.arr files.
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

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Ruvex {

using window_files::as;

namespace {

// A name without a suffix gets the one of the filter chosen, "Arrangement (*.arr)" giving ".arr".
QString with_filter_suffix(const QString& name, const QString& filter) {
  // QFileInfo takes the suffix from the last dot, so "map.v2" counts as having one and stays as
  // typed.
  if (!QFileInfo(name).suffix().isEmpty()) return name;
  const int star = filter.indexOf("*.");
  if (star < 0) return name;
  // For "Arrangement (*.arr)" the star is at 13, so end starts at 15 and stops at the bracket at
  // 18; mid(14, 4) then gives ".arr".
  int end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
  // With a pattern such as "*.*" no letter follows the dot, end stays at star + 2, and the name is
  // returned unchanged.
  return end > star + 2 ? name + filter.mid(star + 1, end - star - 1) : name;
}

}  // namespace

// ---- arrangement files ----

void MyWindow::open_arrangement_command(TraitsType f) {
  // An empty tab is turned to family f without asking. One with content brings up the form, where
  // id 0 means a new tab and any other choice converts the current one.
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
      // The tab may still have its old family after the request to change it; going on would ask
      // for a file that the tab cannot take.
      if (current_tab()->traits_type != f) return;
    }
  }
  // The file goes into whatever tab is current, so the tab must have been added or converted by
  // now.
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
  // An earlier attempt may have left the stream failed or at its end, and seekg does nothing on a
  // failed stream, so the flags are cleared before rewinding.
  in.clear();
  in.seekg(0);
  typename Tab::Arrangement scratch;
  return static_cast<bool>(in >> scratch);
}

const char* family_name(TraitsType t) { return t == SEGMENT_TRAITS ? "segment" : "polyline"; }

// Reads straight into the tab's own arrangement, replacing what it shows, so load_arrangement_file
// calls it only after holds_family has accepted the same stream.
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
  // Renaming a temporary file over a device would put a plain file in its place, hence the direct
  // write here.
  if (info.exists() && !info.isFile()) {
    std::ofstream out(name.toLocal8Bit().constData(), std::ios::binary);
    if (!out) {
      why = "cannot open the file for writing";
      return false;
    }
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    // Buffered output can fail as late as the flush or the close, so the stream is tested only
    // after both.
    out.close();
    if (out.fail()) {
      why = "the file could not be written";
      return false;
    }
    return true;
  }
  QSaveFile f(name);
  // Without the fallback, open fails where no temporary file can be made, rather than writing over
  // the old file directly.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) {
    why = f.errorString();
    return false;
  }
  if (f.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    why = f.errorString();
    // After cancelWriting, commit discards the temporary file and leaves the target as it was. The
    // error text is fetched first, while it still describes the failed write.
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

// An accepted file is parsed twice, once into a scratch arrangement and once into the tab. The
// file name, caption and saved mark change only after both have succeeded.
bool MyWindow::load_arrangement_file(const QString& name) {
  std::ifstream in;
  if (!open_for_reading(in, name)) return false;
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
    // The other family is tried only to choose the message: a polyline file in a segment tab leads
    // to the advice to use "Open Polyline Arr File".
    if (!mine) other = seg ? holds_family<Polyline_tab>(in) : holds_family<Segment_tab>(in);
    if (mine) ok = seg ? read_arrangement(as<Segment_tab>(t), in) : read_arrangement(as<Polyline_tab>(t), in);
  });
  // Since guarded catches what the readers throw, this line is reached on failure too and the wait
  // cursor does not stay behind.
  t->setCursor(old);
  // Here guarded has already shown the reason, so no second message replaces it.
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
  // Marked after something_changed, so that the newly loaded tab ends up counted as saved.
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
  // The whole text is built in memory before the file is touched, so a failure while formatting
  // leaves the old file alone.
  if (!guarded(QString("Saving '%1'").arg(name), [&] { text = arrangement_text(t); })) return false;
  QString why;
  if (!write_replacing(name, text, why)) {
    std::cout << "Error opening input file" << std::endl;
    report_error(QString("Could not save '%1': %2").arg(name, why));
    return false;
  }
  // Reached only once the write has succeeded; a failed Save As leaves the tab tied to its former
  // file.
  t->file_name = name;
  t->mark_saved();
  update_caption();
  statusBar()->showMessage(QString("Saved '%1'").arg(name), 2000);
  return true;
}

// The slot drops the result; settle_unsaved_tabs calls save_as itself because it needs to know
// whether the save took place.
void MyWindow::fileSaveAs() { save_as(); }

bool MyWindow::save_as() {
  if (current_tab()->traits_type == CONIC_TRAITS) {
    statusBar()->showMessage("Conic arrangements cannot be saved", 2000);
    return false;
  }
  QString filter;
  // The dialog's own overwrite question is turned off because the name can still change: "map"
  // becomes "map.arr", and it is that file whose existence matters below.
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
    // Enter and Escape both answer No, so overwriting takes a deliberate choice.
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
    // The save functions work on the current tab, so the tab in question must be brought to the
    // front first; this also shows the user which one is meant.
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
    // The null test has to come before the comparison with save: on a conic tab save is null too,
    // and a box closed without a button would otherwise pass for a request to save.
    if (box.clickedButton() == cancel || !box.clickedButton()) return false;
    // Discard matches neither test, so the loop moves on to the next tab. Saves made for earlier
    // tabs stand even if a later one is cancelled.
    if (box.clickedButton() == save && !(t->file_name.isEmpty() ? save_as() : save_arrangement_file(t->file_name)))
      return false;  // a save that did not happen keeps the window open
  }
  return true;
}

}  // namespace Ruvex
