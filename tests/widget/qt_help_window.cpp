// Qt_help_window: pages found through the search path, navigation by combo box and history, menus, printing page by page.
#include <ruvex/widget/Qt_help_window.h>

#include <support/offscreen_app.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using Ruvex::Qt_help_window;

// The fatal assertion needs a function returning void, and it leaves only this helper: after a
// failed open the caller carries on. The file is closed, and so flushed, when f goes out of scope.
void write_file(const QString& name, const QString& text) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// A working directory with help/index.html and help/second.html, the one the
// main window's help command expects.
class HelpWindow : public testing::Test {
protected:
  void SetUp() override {
    // Qt needs an application object before the first widget is constructed, and each test builds
    // its window after this.
    Ruvex::test::offscreen_app();
    ASSERT_TRUE(dir.isValid());
    old_cwd = QDir::currentPath();
    // The relative paths in the tests, the PDF files included, resolve inside the temporary
    // directory and are removed with it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkdir("help");
    write_file("help/index.html",
               "<html><body><p>Index page</p><a href=\"second.html\">next</a></body></html>");
    write_file("help/second.html", "<html><body><p>Second page</p></body></html>");
  }
  // Runs before the fixture's members are destroyed, so the process has left the temporary
  // directory by the time dir deletes it.
  void TearDown() override { QDir::setCurrent(old_cwd); }

  static QString text_of(const Qt_help_window& w) { return w.get_browser()->toPlainText(); }

  QTemporaryDir dir;
  QString old_cwd;
};

TEST_F(HelpWindow, ShowsTheHomePageAndListsItFirst) {
  Qt_help_window w("help/index.html", ".");
  EXPECT_TRUE(text_of(w).contains("Index page"));
  ASSERT_EQ(w.get_path_combo()->count(), 1);
  EXPECT_EQ(w.get_path_combo()->itemText(0), "help/index.html");
  EXPECT_TRUE(w.get_path_combo()->isEditable());
  // A window with this attribute is deleted by close(), so the windows that tests put on the stack
  // must not be closed.
  EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(w.backward_button()->isEnabled());
  EXPECT_FALSE(w.forward_button()->isEnabled());
}

TEST_F(HelpWindow, EmptyHomeLeavesTheBrowserEmpty) {
  Qt_help_window w("", ".");
  EXPECT_TRUE(text_of(w).isEmpty());
  ASSERT_EQ(w.get_path_combo()->count(), 1);
  EXPECT_EQ(w.get_path_combo()->itemText(0), "");
}

TEST_F(HelpWindow, ComboBoxEntriesAndTypedPathsShowTheirPage) {
  Qt_help_window w("help/index.html", ".");
  w.show();
  QComboBox* combo = w.get_path_combo();
  combo->addItem("help/second.html");
  // Adding an item does not activate it, so the signal is emitted by hand, as a user's choice
  // would; index 1 follows the home page at 0.
  emit combo->textActivated(combo->itemText(1));
  EXPECT_TRUE(text_of(w).contains("Second page"));
  EXPECT_TRUE(w.backward_button()->isEnabled());
  w.backward_button()->click();
  EXPECT_TRUE(text_of(w).contains("Index page"));
  EXPECT_TRUE(w.forward_button()->isEnabled());
  EXPECT_FALSE(w.backward_button()->isEnabled());

  combo->lineEdit()->setText("help/second.html");
  // Setting the text alone does not submit it; the Return key does. sendEvent delivers at once and
  // takes no ownership, so an event on the stack will do.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(combo->lineEdit(), &enter);
  EXPECT_TRUE(text_of(w).contains("Second page"));
}

TEST_F(HelpWindow, LinksShowTheirTargetInTheStatusBar) {
  Qt_help_window w("help/index.html", ".");
  emit w.get_browser()->highlighted(QUrl("second.html"));
  EXPECT_EQ(w.statusBar()->currentMessage(), "second.html");
}

TEST_F(HelpWindow, MenusHoldTheirCommandsAndShortcuts) {
  Qt_help_window w("help/index.html", ".");
  const QList<QAction*> menus = w.menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[1]->text(), "&Go");
  struct Item {
    const char* text;
    QKeySequence key;
  };
  auto check = [](QMenu* menu, const std::vector<Item>& items) {
    std::vector<QAction*> got;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) got.push_back(a);
    // Returns from the lambda only: it keeps the indexing below in range, and the other menu is
    // still checked.
    ASSERT_EQ(got.size(), items.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->text(), items[i].text);
      EXPECT_EQ(got[i]->shortcut(), items[i].key);
    }
  };
  check(menus[0]->menu(), {{"&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
                           {"&Close", QKeySequence(Qt::CTRL | Qt::Key_Q)}});
  check(menus[1]->menu(), {{"&Backward", QKeySequence(Qt::CTRL | Qt::Key_Left)},
                           {"&Forward", QKeySequence(Qt::CTRL | Qt::Key_Right)},
                           {"&Home", QKeySequence()}});
}

TEST_F(HelpWindow, ClosingDeletesTheWindow) {
  // Allocated on the heap because closing deletes it. Qt leaves that deletion to the event loop,
  // hence the event processing before the QPointer is tested for null.
  QPointer<Qt_help_window> w(new Qt_help_window("help/index.html", "."));
  w->show();
  w->close();
  Ruvex::test::process_events();
  EXPECT_TRUE(w.isNull());
}

// Counts page objects by their type entry. "/Type /Page" has 11 characters and also begins "/Type
// /Pages", the page tree's entry, so a twelfth character is compared to leave that out. Returns -1
// if the file can't be opened, which matches no page count.
int pdf_pages(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  int n = 0;
  for (int at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1))
    if (data.mid(at, 12) != "/Type /Pages") ++n;
  return n;
}

TEST_F(HelpWindow, PrintsOnePageForShortTextAndMoreForLongText) {
  Qt_help_window w("help/index.html", ".");
  {
    // The writer's scope ends before the file is read back, so the PDF is complete by then.
    QPdfWriter pdf("short.pdf");
    pdf.setResolution(72);
    EXPECT_EQ(w.print_to(&pdf), 1);
  }
  EXPECT_EQ(pdf_pages("short.pdf"), 1);

  QString long_text = "<html><body>";
  for (int i = 0; i < 300; ++i) long_text += QString("<p>Line %1</p>").arg(i);
  long_text += "</body></html>";
  w.get_browser()->setHtml(long_text);
  int pages = 0;
  {
    QPdfWriter pdf("long.pdf");
    pdf.setResolution(72);
    pages = w.print_to(&pdf);
  }
  // The exact number depends on font and page size, so only a lower bound is fixed; the file must
  // then agree with the returned count.
  EXPECT_GE(pages, 3);
  EXPECT_EQ(pdf_pages("long.pdf"), pages);
}

TEST_F(HelpWindow, CancelledPrintDialogPrintsNothing) {
  Qt_help_window w("help/index.html", ".");
  bool rejected = false;
  // Queued before print(), whose modal dialog runs the event loop that fires it; without it the
  // dialog would wait for a user. The flag is set only if a dialog was really open.
  QTimer::singleShot(0, [&] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      QMetaObject::invokeMethod(d, "reject");
      rejected = true;
    }
  });
  w.print();
  EXPECT_TRUE(rejected);
}

}  // namespace
