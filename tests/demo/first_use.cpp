// The window as a first-time user meets it: closing with unsaved work, unreadable files, tools at the default
// size, refused input and its messages, saving names.
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>
#include <ruvex/history/Arrangement_2_reader.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>

using namespace Ruvex;

namespace {

struct First_use : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Whatever a test left unsaved, the fixture's window goes without a question.
    for (int i = 0; i < w->tab_widget->count(); ++i)
      static_cast<Qt_widget_base_tab*>(w->tab_widget->widget(i))->mark_saved();
  }
  Qt_widget_base_tab* tab() { return w->current_tab(); }
  void mouse(Qt_widget_base_tab* t, QEvent::Type type, double x, double y, Qt::MouseButton b) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent e(type, pos, t->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : b,
                  type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons(Qt::NoButton),
                  Qt::NoModifier);
    QApplication::sendEvent(t, &e);
  }
  void click(Qt_widget_base_tab* t, double x, double y, Qt::MouseButton b = Qt::LeftButton) {
    mouse(t, QEvent::MouseButtonPress, x, y, b);
    mouse(t, QEvent::MouseButtonRelease, x, y, b);
  }
  void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  QString message() { return w->statusBar()->currentMessage(); }
  QString file(const QString& name, const std::string& text) {
    const QString p = dir.filePath(name);
    std::ofstream(p.toStdString()) << text;
    return p;
  }
  // Runs f while the next modal box is answered by the button whose text is `answer`; the box's text is kept.
  void answering(const QString& answer, const std::function<void()>& f) {
    box_text.clear();
    QTimer::singleShot(0, [this, answer] {
      if (QMessageBox* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box_text = b->text();
        for (QAbstractButton* k : b->buttons())
          if (k->text() == answer) k->click();
      }
    });
    f();
  }

  std::unique_ptr<MyWindow> w;
  QTemporaryDir dir;
  QString box_text;
};

}  // namespace

// Close and Quit ask before unsaved work goes; a tab that matches its file asks nothing.
TEST_F(First_use, ClosingAsksAboutUnsavedTabs) {
  click(tab(), 0, 0);
  click(tab(), 5, 5);
  ASSERT_EQ(static_cast<Segment_tab*>(tab())->arrangement->number_of_edges(), 1u);

  bool closed = true;
  answering("&Cancel", [&] { closed = w->close(); });
  EXPECT_FALSE(closed);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(box_text.contains("Arr 1")) << box_text.toStdString();

  // Save: the tab has a file, so it is written there, and the window closes.
  const QString saved = dir.filePath("one.arr");
  ASSERT_TRUE(w->save_arrangement_file(saved));
  click(tab(), 0, 5);
  click(tab(), 5, 0);
  answering("&Save", [&] { closed = w->close(); });
  EXPECT_TRUE(closed);
  Segment_tab::Arrangement back;
  std::ifstream in(saved.toStdString());
  ASSERT_TRUE(static_cast<bool>(in >> back));
  EXPECT_EQ(back.number_of_edges(), 4u);

  // Saved, then nothing changed: no question.
  w->show();
  box_text.clear();
  QTimer::singleShot(0, [this] {
    if (QMessageBox* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box_text = b->text();
      b->reject();
    }
  });
  EXPECT_TRUE(w->close());
  QApplication::processEvents();
  EXPECT_TRUE(box_text.isEmpty()) << box_text.toStdString();
}

TEST_F(First_use, QuitDiscardsOnlyWhenTold) {
  w->add_conic_tab();
  w->circle_action->setChecked(true);
  click(tab(), 0, 0);
  click(tab(), 3, 4);
  ASSERT_FALSE(tab()->is_empty());
  answering("&Cancel", [] { QApplication::closeAllWindows(); });
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(box_text.contains("Arr 2"));
  answering("&Discard", [] { QApplication::closeAllWindows(); });
  EXPECT_FALSE(w->isVisible());
}

// The reason a file cannot be opened is shown in the window; the new tab stays as the load left it.
TEST_F(First_use, UnopenableFileSaysWhy) {
  const QString missing = dir.filePath("missing.txt");
  EXPECT_FALSE(w->open_curve_file(missing, true));
  EXPECT_EQ(message(), QString("Cannot open '%1': No such file or directory").arg(missing));
  EXPECT_EQ(tab()->mode, MODE_DRAG);
  EXPECT_FALSE(w->load_arrangement_file(missing));
  EXPECT_EQ(message(), QString("Cannot open '%1': No such file or directory").arg(missing));
  const QString locked = file("locked.txt", "1\n0/1 0/1 1/1 1/1\n");
  QFile::setPermissions(locked, QFileDevice::Permissions());
  // Root opens every file: the load runs as the user nobody, who may pass through the folder, and root
  // comes back after it, also when a check fails.
  struct As_nobody {
    bool root = geteuid() == 0, ok = !root;
    As_nobody(const QString& folder) {
      if (root) ok = ::chmod(folder.toLocal8Bit().constData(), 0711) == 0 && ::seteuid(65534) == 0;
    }
    ~As_nobody() {
      if (root && geteuid() != 0 && ::seteuid(0) != 0) std::abort();
    }
  } user(dir.path());
  ASSERT_TRUE(user.ok) << "cannot act as the user nobody: " << std::strerror(errno);
  EXPECT_FALSE(w->open_curve_file(locked, true));
  EXPECT_EQ(message(), QString("Cannot open '%1': Permission denied").arg(locked));
}

// At the default size every tool of a conic tab is on a toolbar button that shows.
TEST_F(First_use, EveryToolShowsAtTheDefaultSize) {
  w->add_conic_tab();
  QApplication::processEvents();
  ASSERT_EQ(w->size(), QSize(700, 700));
  int buttons = 0;
  for (QToolBar* bar : w->findChildren<QToolBar*>()) {
    if (bar->isHidden()) continue;
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* b = bar->widgetForAction(a);
      ASSERT_NE(b, nullptr) << a->text().toStdString();
      EXPECT_TRUE(b->isVisible()) << a->text().toStdString() << " is hidden";
      EXPECT_TRUE(w->rect().contains(QRect(b->mapTo(w.get(), QPoint(0, 0)), b->size())))
          << a->text().toStdString() << " is outside the window";
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 22);
}

TEST_F(First_use, RayShootingWithLandmarksSaysItHasNone) {
  tab()->change_strategy(LANDMARKS_STRATEGY);
  w->setMode(MODE_RAY_SHOOTING_UP);
  click(tab(), 1, 1);
  EXPECT_TRUE(message().contains("no ray shooting")) << message().toStdString();
  tab()->change_strategy(WALK_STRATEGY);
  click(tab(), 1, 1);
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
}

// A polyline of one point is refused with a message, and its input closes.
TEST_F(First_use, OnePointPolylineIsRefused) {
  w->add_polyline_tab();
  Polyline_tab* t = static_cast<Polyline_tab*>(tab());
  click(t, 1, 1);
  click(t, 1, 1, Qt::RightButton);
  EXPECT_TRUE(t->is_empty());
  EXPECT_FALSE(t->first_point_given);
  EXPECT_TRUE(message().contains("at least two")) << message().toStdString();
  // The next click starts a new polyline from its own point.
  click(t, 2, 2);
  click(t, 4, 2);
  click(t, 4, 2, Qt::RightButton);
  ASSERT_EQ(t->arrangement->number_of_curves(), 1u);
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
}

// Escape closes whatever input is under way, in each family, whether the tab or the window has the key.
TEST_F(First_use, EscapeCancelsPendingInput) {
  w->add_polyline_tab();
  w->add_conic_tab();
  for (int i = 0; i < 3; ++i) {
    w->tab_widget->setCurrentIndex(i);
    Qt_widget_base_tab* t = tab();
    for (QWidget* target : {static_cast<QWidget*>(t), static_cast<QWidget*>(w.get())}) {
      click(t, 1, 1);
      ASSERT_TRUE(t->first_point_given);
      key(target, Qt::Key_Escape);
      EXPECT_FALSE(t->first_point_given) << "tab " << i;
      click(t, 3, 3);  // a fresh first point, not the end of the cancelled curve
      EXPECT_TRUE(t->first_point_given);
      EXPECT_TRUE(t->is_empty()) << "tab " << i;
      key(target, Qt::Key_Escape);
    }
  }
}

// Zoomed in so far that clicks fall on one point of the conic input grid, the tab says so.
TEST_F(First_use, ConicClicksOnOneGridPointAreExplained) {
  w->add_conic_tab();
  Conic_tab* t = static_cast<Conic_tab*>(tab());
  const double h = 10.0 / (1 << 20);
  t->set_view_window(1 - h, 1 + h, 1 - h, 1 + h, false);
  for (QAction* kind : {w->circle_action, w->segment_action, w->ellipse_action, w->three_points_arc_action}) {
    kind->setChecked(true);
    click(t, 1 - h / 2, 1 - h / 2);
    click(t, 1 + h / 2, 1 + h / 2);
    EXPECT_TRUE(t->is_empty());
    EXPECT_TRUE(message().contains("points closer than the 0.001 input grid")) << message().toStdString();
    t->cancel_input();
  }
}

// On a conic tab Save says at once that it cannot save: no dialog comes first.
TEST_F(First_use, ConicSaveRefusesAtOnce) {
  w->add_conic_tab();
  bool dialog = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      dialog = true;
      d->close();
    }
  });
  w->fileSave();
  QApplication::processEvents();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(message(), "Conic arrangements cannot be saved");
}

// A name without a suffix gets the chosen filter's.
TEST_F(First_use, SaveAsAddsTheFilterSuffix) {
  click(tab(), 0, 0);
  click(tab(), 5, 5);
  const QString chosen = dir.filePath("t1");
  QTimer::singleShot(0, [&] {
    if (QFileDialog* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      d->selectFile(chosen);
      static_cast<QDialog*>(d)->accept();
    }
  });
  EXPECT_TRUE(w->save_as());
  EXPECT_TRUE(QFileInfo::exists(chosen + ".arr"));
  EXPECT_FALSE(QFileInfo::exists(chosen));
  EXPECT_EQ(tab()->file_name, chosen + ".arr");
}

// A refusal's message stays until the next action; a message the program times still goes.
TEST_F(First_use, RefusalMessagesStayUntilTheNextAction) {
  EXPECT_FALSE(w->load_curve_file(file("bad.txt", "1\n0/1 x\n"), true));
  const QString refusal = message();
  ASSERT_TRUE(refusal.startsWith("Cannot load")) << refusal.toStdString();
  QTest::qWait(5500);
  EXPECT_EQ(message(), refusal);
  click(tab(), 2, 2);
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
}
