// The dialogs are built in code; they compute nothing and are read by their command after they close.
#include "Forms.h"

#include "Qt_widget_base_tab.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ruvex {

// ---- MySpinBox ----

int MySpinBox::valueFromText(const QString& text) const {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that is not a number keeps the present value instead of turning into 0.
  if (!ok) return value();
  return static_cast<int>(std::trunc(v * 10.0 + (v >= 0 ? 1e-9 : -1e-9)));  // 2.55 gives 25, not 25.4999
}

QValidator::State MySpinBox::validate(QString& input, int&) const {
  // An empty field is Intermediate, not Invalid, so that the user can clear the box before typing
  // a new number.
  if (input.trimmed().isEmpty()) return QValidator::Intermediate;
  bool ok = false;
  input.trimmed().toDouble(&ok);
  return ok ? QValidator::Acceptable : QValidator::Invalid;
}

// ---- DDListBox ----

DDListBox::DDListBox(QWidget* parent) : QListWidget(parent), drag_armed(false), full_count(0), restore_icons(false) {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);  // drops are delivered to the viewport
  setDragEnabled(false);             // the drag is started by hand below
}

QIcon DDListBox::item_icon() {
  QPixmap pm(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::green, 3));
  p.drawRect(3, 3, 10, 10);  // a 12-pixel frame, 3 pixels thick
  p.end();
  return QIcon(pm);
}

// An empty picture of the same size as item_icon, so the text of a locked item stays in line with
// the others.
QIcon DDListBox::locked_item_icon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  return QIcon(pm);
}

void DDListBox::add_item(const QString& text) {
  // Passing the list as parent appends the item and gives the list its ownership.
  QListWidgetItem* it = new QListWidgetItem(item_icon(), text, this);
  // The selectable flag doubles as the mark of an item that may be dragged: mouseMoveEvent refuses
  // items without it.
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void DDListBox::mousePressEvent(QMouseEvent* e) {
  QListWidget::mousePressEvent(e);
  // The drag takes the item that was pressed, not the current one; a press on blank space drags nothing.
  pressed_item = itemAt(e->position().toPoint());
  drag_armed = pressed_item != nullptr;
}

// exec runs its own event loop until the drag ends, so the drop is handled before this returns. Qt
// deletes the QDrag afterwards, and the drag owns its mime data.
void DDListBox::start_drag(const QString& text) {
  QDrag* drag = new QDrag(this);
  QMimeData* mime = new QMimeData;
  mime->setText(text);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

void DDListBox::mouseMoveEvent(QMouseEvent* e) {
  // dropEvent gives the flags back at once, but the icons wait for the next mouse move in this
  // list.
  if (is_complete() && restore_icons) {
    for (int i = 0; i < count(); ++i) item(i)->setIcon(item_icon());
    restore_icons = false;
  }
  QListWidgetItem* cur = drag_armed && row(pressed_item) >= 0 ? pressed_item : nullptr;
  if (!cur || !(cur->flags() & Qt::ItemIsSelectable)) {  // a locked item stays where it is
    drag_armed = false;
    QListWidget::mouseMoveEvent(e);
    return;
  }
  // Text, row and completeness are taken before the drag, because the lists can change while it
  // runs.
  const QString text = cur->text();
  const int i = row(cur);
  const bool complete_before = is_complete();
  // Disarmed before the drag starts, so that a mouse move arriving during it cannot start a second
  // one.
  drag_armed = false;
  pressed_item = nullptr;
  start_drag(text);
  // Only the first item out of a full list chooses the family; later drags find the list
  // incomplete and lock nothing more.
  if (complete_before) {
    // The fourth word is the family: "Arr 1 ( segment traits )" splits into Arr, 1, (, segment,
    // traits, ), and index 3 gives "segment". This relies on tab titles of two words; value gives
    // an empty string when there are fewer than four.
    const QString family = text.split(' ', Qt::SkipEmptyParts).value(3);
    for (int j = 0; j < full_count && j < count(); ++j) {
      // The dragged item is still in the list here and is removed below, so it is passed over.
      if (j == i) continue;
      if (item(j)->text().split(' ', Qt::SkipEmptyParts).value(3) != family) {
        item(j)->setIcon(locked_item_icon());
        item(j)->setFlags(item(j)->flags() & ~Qt::ItemIsSelectable);
      }
    }
  }
  // takeItem hands the item to the caller, which must delete it. add_item only appends, so even
  // after a drop into this same list i is still the dragged item's row.
  delete takeItem(i);
}

// Without an accepted enter event Qt sends the widget neither moves nor a drop.
void DDListBox::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasText()) e->acceptProposedAction();
}

void DDListBox::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasText()) e->acceptProposedAction();
}

void DDListBox::dropEvent(QDropEvent* e) {
  if (!e->mimeData()->hasText()) return;
  add_item(e->mimeData()->text());
  e->acceptProposedAction();
  // Once all items are back, the family choice is open again. A list whose full_count is 0, such
  // as the chosen one, is never complete and skips this.
  if (is_complete()) {
    restore_icons = true;
    for (int i = 0; i < count(); ++i) item(i)->setFlags(item(i)->flags() | Qt::ItemIsSelectable);
  }
}

// ---- the frame ----

Demo_form::Demo_form(QWidget* parent) : QDialog(parent), ok_button(nullptr), cancel_button(nullptr) {
  top = new QVBoxLayout(this);
  top->setContentsMargins(11, 11, 11, 11);
  top->setSpacing(6);
}

QHBoxLayout* Demo_form::add_row() {
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(6);
  top->addLayout(row);
  return row;
}

// Called after the form's own rows, since it appends the buttons at the bottom; until then both
// button pointers are null.
void Demo_form::finish() {
  QHBoxLayout* row = add_row();
  ok_button = new QPushButton("OK", this);
  ok_button->setDefault(true);
  ok_button->setAutoDefault(true);
  cancel_button = new QPushButton("Cancel", this);
  row->addWidget(ok_button);
  row->addWidget(cancel_button);
  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

QSpinBox* spin_row(QWidget* owner, QHBoxLayout* row, const char* label, QSpinBox* box, int lo, int hi, int step,
                   int value, const char* name) {
  QLabel* l = new QLabel(label, owner);
  // The range comes before the value: a new spin box allows 0 to 99, so a width of 700 set first
  // would be cut to 99.
  box->setRange(lo, hi);
  box->setSingleStep(step);
  box->setValue(value);
  box->setObjectName(name);
  l->setBuddy(box);
  row->addWidget(l);
  row->addWidget(box);
  return box;
}

QComboBox* combo_row(QWidget* owner, QHBoxLayout* row, const char* label, const QStringList& items, bool second) {
  row->addWidget(new QLabel(label, owner));
  QComboBox* c = new QComboBox(owner);
  c->setEditable(false);
  c->addItems(items);
  // second picks the entry at index 1. The callers list the choice for a true setting first and
  // pass the negated setting.
  c->setCurrentIndex(second ? 1 : 0);
  row->addWidget(c);
  return c;
}

}  // namespace

PropertiesForm::PropertiesForm(QTabWidget*, QWidget* parent, int, Qt_widget_base_tab* tab, double zoom_factor,
                               bool different_colors) : Demo_form(parent) {
  setWindowTitle("Properties -- Options");
  resize(420, 290);
  // The present window size is the starting value, so parent must not be null here, and sizes
  // outside 300 to 1000 are clamped.
  box1 = spin_row(this, add_row(), "Width", new QSpinBox(this), 300, 1000, 50, parent->width(), "box1");
  box2 = spin_row(this, add_row(), "Height", new QSpinBox(this), 300, 1000, 50, parent->height(), "box2");
  box3 = spin_row(this, add_row(), "Line Width", new QSpinBox(this), 1, 5, 1, tab->line_width, "box3");
  box4 = new MySpinBox(this);
  // The box counts in tenths: a zoom factor of 2.0 becomes 20 and shows as "2.0", and the range 10
  // to 100 stands for 1.0 to 10.0.
  spin_row(this, add_row(), "Scaling Factor", box4, 10, 100, 1, static_cast<int>(zoom_factor * 10), "box4");
  // MyWindow::properties compares the chosen texts of these boxes word for word, so a changed
  // wording must be changed there too.
  box5 = combo_row(this, add_row(), "Display Mode", {"Different Colors At Overlay", "Uniform Color At Overlay"},
                   !different_colors);
  box6 = new QSpinBox(this);
  spin_row(this, add_row(), "Grid Cube Size", box6, 1, 100, 1, tab->cube_size, "box6");
  box7 = combo_row(this, add_row(), "Remove Curve Mode", {"Remove entire original curve", "Remove Edge"},
                   !tab->remove_org_curve);
  box8 = new QSpinBox(this);
  spin_row(this, add_row(), "Vertex Radius", box8, 1, 5, 1, tab->vertex_radius, "box8");
  box9 = combo_row(this, add_row(), "Draw vertex not in intersection", {"Draw", "Don't draw"}, !tab->draw_vertex);
  finish();
}

OptionsForm::OptionsForm() : Demo_form(nullptr) {
  setObjectName("options form");
  setWindowTitle("Conic Type - Options");
  resize(320, 290);
  arrComboBox1 = combo_row(this, add_row(), "Conic Type", {"Circle", "Segment", "Ellipse", "Parabula", "Hyperbula"},
                           false);
  finish();
}

PointLocationStrategyForm::PointLocationStrategyForm() : Demo_form(nullptr) {
  setObjectName("options form");
  setWindowTitle("Point Location - Strategy");
  // MyWindow::pointLocationStrategy recognises the entries by this exact spelling, so their order
  // may change but not their text.
  arrComboBox1 = combo_row(this, add_row(), "Strategy", {"Naive", "Land marks", "Trapezoiedal", "Walk"}, false);
  finish();
  // Wide enough for the whole title beside the title bar's buttons.
  setMinimumWidth(std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 160));
}

FileOpenOptionsForm::FileOpenOptionsForm(bool merge) : Demo_form(nullptr) {
  setObjectName("file open options form");
  setWindowTitle("File Open - Options");
  resize(320, 290);
  QGroupBox* group = new QGroupBox("Do you want to:", this);
  group->setObjectName("buttonGroup");
  QVBoxLayout* gl = new QVBoxLayout(group);
  buttonGroup = new QButtonGroup(this);
  // The id given to each button is what checked_id returns after the dialog closes.
  auto add = [&](const char* text, int id, const char* name) {
    QRadioButton* b = new QRadioButton(text, group);
    b->setObjectName(name);
    gl->addWidget(b);
    buttonGroup->addButton(b, id);
    return b;
  };
  // One button is checked from the start, so checkedId does not return -1, its answer when nothing
  // is checked.
  add("open file in a new tab", 0, "b1")->setChecked(true);
  add("open file in current tab (delete current Pm)", 1, "b2");
  if (merge) add("merge file into current tab", 2, "b3");
  add_row()->addWidget(group);
  finish();
}

OverlayForm::OverlayForm(QTabWidget* tabs, QWidget* parent, int n) : Demo_form(parent) {
  setObjectName("options form");
  setWindowTitle("Planar Maps  --  Overlay");
  resize(590, 390);
  QHBoxLayout* labels = add_row();
  labels->addWidget(new QLabel("Possible Planar Maps", this));
  labels->addWidget(new QLabel("Chosen Planar Maps", this));
  QHBoxLayout* lists = add_row();
  listBox1 = new DDListBox(this);
  listBox2 = new DDListBox(this);
  lists->addWidget(listBox1);
  lists->addWidget(listBox2);
  for (int i = 0; i < n; ++i) {
    Qt_widget_base_tab* t = qobject_cast<Qt_widget_base_tab*>(tabs->widget(i));
    // A page that is not a demo tab is left out, so rows in the list need not match tab positions.
    if (!t) continue;
    // The spaces around the brackets matter: DDListBox splits the text at spaces to find the
    // family.
    const char* family = t->traits_type == SEGMENT_TRAITS    ? " ( segment traits )"
                         : t->traits_type == POLYLINE_TRAITS ? " ( polyline traits )"
                                                             : " ( conic traits )";
    listBox1->add_item(tabs->tabText(i) + family);
  }
  // Set after the list is filled, since this count is what the list later compares itself with.
  // listBox2 keeps 0.
  listBox1->full_count = listBox1->count();
  finish();
  setAcceptDrops(true);
}

CheckForm::CheckForm(OverlayForm* form, QWidget* parent) : Demo_form(parent) {
  setWindowTitle("Overlay - paint intersections");
  resize(320, 290);
  QGroupBox* group = new QGroupBox("Check to paint Planar Maps intersections", this);
  QVBoxLayout* gl = new QVBoxLayout(group);
  buttonGroup = new QButtonGroup(this);
  // A button group is exclusive by default, which would leave only one box checked.
  buttonGroup->setExclusive(false);
  for (int i = 0; i < form->listBox2->count(); ++i) {
    QCheckBox* b = new QCheckBox(form->listBox2->item(i)->text(), group);
    b->setChecked(true);
    gl->addWidget(b);
    // The id is the row in the chosen list, so is_checked(i) speaks of the i-th chosen map.
    buttonGroup->addButton(b, i);
  }
  add_row()->addWidget(group);
  finish();
}

bool CheckForm::is_checked(int i) const {
  QAbstractButton* b = buttonGroup->button(i);
  // button gives null for an unknown id, which counts as unchecked.
  return b && b->isChecked();
}

}  // namespace Ruvex
