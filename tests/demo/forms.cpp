// The dialogs: their widgets and start values, the tenths spin box and the overlay lists.
#include <Forms.h>
#include <MyWindow.h>
#include <Qt_widget_base_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

using namespace Ruvex;

namespace {
// Each test constructs a form or list widget directly and reads its public child widgets, without
// running a dialog modally, so no event loop has to answer it. The fixture only makes sure of the
// application object, which Qt needs before any widget is built. Tests whose form looks at tabs
// also make a window of their own, and it must outlive the form that is given pointers into it.
struct Forms : ::testing::Test {
  void SetUp() override { Ruvex::test::offscreen_app(); }
};
}  // namespace

TEST_F(Forms, TenthsSpinBox) {
  MySpinBox b;
  b.setRange(10, 100);
  struct Row { int v; const char* text; } rows[] = {{100, "10.0"}, {20, "2.0"}, {15, "1.5"}};
  for (const Row& r : rows) EXPECT_EQ(b.textFromValue(r.v), r.text);
  // Digits after the tenths are cut off, not rounded: 2.55 gives 25, where rounding up would give
  // 26. Text without a point counts whole units, so 7 becomes 70.
  EXPECT_EQ(b.valueFromText("2.55"), 25);
  EXPECT_EQ(b.valueFromText("2.5"), 25);
  EXPECT_EQ(b.valueFromText("7"), 70);
}

TEST_F(Forms, PropertiesShowTheWindowAndTab) {
  MyWindow w(700, 700);
  w.show();
  PropertiesForm f(w.tab_widget, &w, w.tab_count, w.current_tab(), w.zoom_factor, w.different_colors_at_overlay);
  EXPECT_EQ(f.windowTitle(), "Properties -- Options");
  EXPECT_EQ(f.box1->value(), 700);
  EXPECT_EQ(f.box3->value(), 2);
  EXPECT_EQ(f.box4->text(), "2.0");
  EXPECT_EQ(f.box5->currentText(), "Different Colors At Overlay");
  EXPECT_EQ(f.box7->currentText(), "Remove entire original curve");
  EXPECT_EQ(f.box8->value(), 3);
  EXPECT_EQ(f.box9->currentText(), "Draw");
  EXPECT_TRUE(f.ok_button->isDefault());
}

TEST_F(Forms, StrategyFormAlwaysStartsWithNaive) {
  // The form is handed neither a tab nor a strategy, so no current choice is passed in for it to
  // start from.
  PointLocationStrategyForm f;
  EXPECT_EQ(f.windowTitle(), "Point Location - Strategy");
  EXPECT_EQ(f.arrComboBox1->currentText(), "Naive");
  QStringList items;
  for (int i = 0; i < f.arrComboBox1->count(); ++i) items << f.arrComboBox1->itemText(i);
  EXPECT_EQ(items, QStringList({"Naive", "Land marks", "Trapezoiedal", "Walk"}));
}

TEST_F(Forms, FileOpenOptionsWithAndWithoutMerge) {
  for (bool merge : {false, true}) {
    FileOpenOptionsForm f(merge);
    // The merge choice only adds a third button; id 0 stays the checked one and id 1 keeps its
    // meaning in both variants.
    EXPECT_EQ(f.buttonGroup->buttons().size(), merge ? 3 : 2);
    EXPECT_EQ(f.checked_id(), 0);
    EXPECT_EQ(f.buttonGroup->button(1)->text(), "open file in current tab (delete current Pm)");
  }
}

TEST_F(Forms, OverlayListsTheTabsPresent) {
  MyWindow w(700, 700);
  w.show();
  w.add_polyline_tab();
  w.add_segment_tab();
  // Index 1 is the polyline tab, made current so that it is the one removed.
  w.tab_widget->setCurrentIndex(1);
  w.remove_tab();  // "Arr 2" goes
  OverlayForm f(w.tab_widget, &w, w.next_tab_number);
  ASSERT_EQ(f.listBox1->count(), 2);
  EXPECT_EQ(f.listBox1->item(0)->text(), "Arr 1 ( segment traits )");
  // A tab keeps its number when an earlier one goes: the list now skips from 1 to 3.
  EXPECT_EQ(f.listBox1->item(1)->text(), "Arr 3 ( segment traits )");
  EXPECT_EQ(f.listBox1->full_count, 2);
  EXPECT_EQ(f.listBox2->full_count, 0);
  // The check form shows one checked box per chosen item.
  f.listBox2->add_item("Arr 1 ( segment traits )");
  CheckForm c(&f, &w);
  EXPECT_TRUE(c.is_checked(0));
  // Only one item was added, so index 1 has no box, and the answer for it must be false.
  EXPECT_FALSE(c.is_checked(1));
}

namespace {
// Drops reach a list only inside a real drag; the handler itself is called here.
struct Open_list : DDListBox {
  using DDListBox::dropEvent;
};
}  // namespace

TEST_F(Forms, DropAppendsAndCompleteListIsUnlocked) {
  Open_list l;
  l.add_item("Arr 1 ( segment traits )");
  l.full_count = 2;
  l.item(0)->setFlags(l.item(0)->flags() & ~Qt::ItemIsSelectable);  // locked while incomplete
  QMimeData mime;
  mime.setText("Arr 2 ( polyline traits )");
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  l.dropEvent(&drop);
  ASSERT_EQ(l.count(), 2);
  EXPECT_EQ(l.item(1)->text(), "Arr 2 ( polyline traits )");
  EXPECT_TRUE(l.restore_icons);
  // The drop brings the count to full_count, 2, which must unlock the item that was there before,
  // not just the new one.
  EXPECT_TRUE(l.item(0)->flags() & Qt::ItemIsSelectable);
}
