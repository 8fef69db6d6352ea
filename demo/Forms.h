// Forms: the demo's dialogs (properties, strategy, file-open options, overlay choice) and their two helper widgets.
#ifndef RUVEX_DEMO_FORMS_H
#define RUVEX_DEMO_FORMS_H

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QListWidget>
#include <QSpinBox>

class QTabWidget;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace Ruvex {

class Qt_widget_base_tab;

// Shows an integer v as v/10 "." v%10; typed text is read as a decimal times ten, truncated.
class MySpinBox : public QSpinBox {
  Q_OBJECT
public:
  explicit MySpinBox(QWidget* parent = nullptr) : QSpinBox(parent) {}
  QString textFromValue(int v) const override { return QString("%1.%2").arg(v / 10).arg(v % 10); }
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
};

// A list whose items are dragged between lists; while the source list is incomplete, only items of the
// family of the first item dragged out of it can be dragged.
class DDListBox : public QListWidget {
  Q_OBJECT
public:
  explicit DDListBox(QWidget* parent = nullptr);
  static QIcon item_icon();
  static QIcon locked_item_icon();
  void add_item(const QString& text);

  bool drag_armed;
  int full_count;
  bool restore_icons;

protected:
  // Runs the drag of one item's text until it ends.
  virtual void start_drag(const QString& text);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  bool is_complete() const { return full_count != 0 && count() == full_count; }
  QListWidgetItem* pressed_item = nullptr;  // the item under the mouse at the press
};

// Common frame: vertical layout (margin 11, spacing 6) and the OK / Cancel row.
class Demo_form : public QDialog {
  Q_OBJECT
public:
  explicit Demo_form(QWidget* parent);
  QPushButton* ok_button;
  QPushButton* cancel_button;

protected:
  QHBoxLayout* add_row();
  void finish();
  QVBoxLayout* top;
};

class PropertiesForm : public Demo_form {
  Q_OBJECT
public:
  PropertiesForm(QTabWidget* tabs, QWidget* parent, int tab_count, Qt_widget_base_tab* tab, double zoom_factor,
                 bool different_colors_at_overlay);
  QSpinBox* box1;
  QSpinBox* box2;
  QSpinBox* box3;
  MySpinBox* box4;
  QComboBox* box5;
  QSpinBox* box6;
  QComboBox* box7;
  QSpinBox* box8;
  QComboBox* box9;
};

class OptionsForm : public Demo_form {
  Q_OBJECT
public:
  OptionsForm();
  QComboBox* arrComboBox1;
};

class PointLocationStrategyForm : public Demo_form {
  Q_OBJECT
public:
  PointLocationStrategyForm();
  QComboBox* arrComboBox1;
};

class FileOpenOptionsForm : public Demo_form {
  Q_OBJECT
public:
  explicit FileOpenOptionsForm(bool merge);
  QButtonGroup* buttonGroup;
  int checked_id() const { return buttonGroup->checkedId(); }
};

class OverlayForm : public Demo_form {
  Q_OBJECT
public:
  OverlayForm(QTabWidget* tabs, QWidget* parent, int number_of_tabs);
  DDListBox* listBox1;  // possible
  DDListBox* listBox2;  // chosen
};

class CheckForm : public Demo_form {
  Q_OBJECT
public:
  CheckForm(OverlayForm* form, QWidget* parent);
  QButtonGroup* buttonGroup;
  bool is_checked(int i) const;
};

}  // namespace Ruvex

#endif
