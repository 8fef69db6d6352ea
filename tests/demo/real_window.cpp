// The program in a real X window: a private Xvfb server, the demo started as a process, mouse and keyboard
// through xdotool, pixels read back from the screen. Skipped only when Xvfb is not installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Xdotool_run {
  bool ended = false;  // by itself, within the time
  int code = -1;
  QString out, err;
};

Xdotool_run run_xdotool(const QString& display, const QStringList& args, int ms) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  p.setProcessEnvironment(env);
  p.start("xdotool", args);
  Xdotool_run r;
  if (!p.waitForFinished(ms)) {
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  r.ended = true;
  r.code = p.exitCode();
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return r;
}

// A search walks every window; one that the program destroys meanwhile (a closing dialog, a completer
// popup) ends it with an X error and no output, which must not read as "no such window": it is run again.
bool search_met_x_error(const QStringList& args, const Xdotool_run& r) {
  return r.ended && !args.isEmpty() && args.front() == "search" && r.err.contains("X Error");
}

// Runs xdotool with the arguments on the display; its standard output, or nothing after a time-out.
QString xdotool(const QString& display, const QStringList& args, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    const Xdotool_run r = run_xdotool(display, args, std::max<int>(1000, ms - int(t.elapsed())));
    if (!search_met_x_error(args, r) || t.elapsed() >= ms) return r.out;
  }
}

// The program's top-level windows that are mapped (the main window, dialogs, open menus), or nothing when
// xdotool could not tell.
std::optional<QStringList> program_windows(const QString& display) {
  const QString program_class = QFileInfo(RUVEX_DEMO_PROGRAM).fileName();
  const QStringList args{"search", "--onlyvisible", "--class", program_class};
  for (int attempt = 0; attempt < 20; ++attempt) {
    const Xdotool_run r = run_xdotool(display, args, 15000);
    if (!r.ended) return std::nullopt;
    if (search_met_x_error(args, r)) continue;
    if (!r.err.isEmpty()) return std::nullopt;
    return r.out.split('\n', Qt::SkipEmptyParts);  // nothing found: exit code 1 and no output
  }
  return std::nullopt;
}

// The program shows n top-level windows, or only `win` when it is given.
bool program_shows(const QString& display, int n, const QString& win = QString()) {
  const std::optional<QStringList> w = program_windows(display);
  return w && w->size() == n && (win.isEmpty() || w->front() == win);
}

bool wait_for(const std::function<bool()>& ready, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (ready()) return true;
    QCoreApplication::processEvents();
    QThread::msleep(50);
  }
  return ready();
}

QImage screen_image() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool black(QRgb c) { return (c & 0xffffff) == 0; }

// The canvas: the longest run of black pixels down the screen's middle column, then across its middle row.
Rect find_canvas(const QImage& img, int near_x) {
  auto longest = [](int n, const std::function<bool(int)>& is_black, int& start) {
    int best = 0, run = 0;
    for (int i = 0; i < n; ++i) {
      run = is_black(i) ? run + 1 : 0;
      if (run > best) {
        best = run;
        start = i - run + 1;
      }
    }
    return best;
  };
  Rect r;
  r.h = longest(img.height(), [&](int y) { return black(img.pixel(near_x, y)); }, r.y);
  const int mid = r.y + r.h / 2;
  r.w = longest(img.width(), [&](int x) { return black(img.pixel(x, mid)); }, r.x);
  return r;
}

// Any pixel within two of (x, y) passes the test.
bool near_pixel(const QImage& img, int x, int y, const std::function<bool(QColor)>& ok) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (ok(QColor(img.pixel(x + dx, y + dy)))) return true;
  return false;
}

struct Processes {
  QProcess xvfb, demo;
  ~Processes() {
    for (QProcess* p : {&demo, &xvfb}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(3000)) {
        p->kill();
        p->waitForFinished(3000);
      }
    }
  }
};

// A private server and the program on it, in dir; the server's display, or an empty string when either did
// not start.
QString start_program(Processes& procs, const QString& xvfb_path, const QString& dir) {
  procs.xvfb.start(xvfb_path, {"-displayfd", "1", "-screen", "0", "1024x900x24", "-nolisten", "tcp", "-wr"});
  if (!procs.xvfb.waitForStarted(5000)) return QString();
  QString number;
  if (!wait_for([&] {
        procs.xvfb.waitForReadyRead(100);
        number += QString::fromLocal8Bit(procs.xvfb.readAllStandardOutput());
        return number.contains('\n');
      }, 15000))
    return QString();
  const QString display = ":" + number.trimmed();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  procs.demo.setProcessEnvironment(env);
  procs.demo.setWorkingDirectory(dir);
  procs.demo.start(RUVEX_DEMO_PROGRAM, {});
  if (!procs.demo.waitForStarted(10000)) return QString();
  return display;
}

}  // namespace

// Ctrl+Q and Ctrl+X, typed, ask before unsaved work goes: Cancel keeps the program, Discard ends it.
TEST(RealWindow, QuitAndCloseAskAboutUnsavedWork) {
  const QString xvfb_path = QStandardPaths::findExecutable("Xvfb");
  if (xvfb_path.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
  Processes procs;
  QTemporaryDir dir;
  const QString display = start_program(procs, xvfb_path, dir.path());
  ASSERT_FALSE(display.isEmpty()) << "the server or the program did not start";
  const QString win = xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "Arrangement Demo"}, 30000)
                          .section('\n', 0, 0);
  ASSERT_FALSE(win.isEmpty()) << "the main window did not appear";
  xdotool(display, {"windowfocus", "--sync", win});
  // A segment by two clicks in the canvas (the window's middle is canvas whatever the toolbars take).
  const QString geometry = xdotool(display, {"getwindowgeometry", "--shell", win});
  int x0 = 0, y0 = 0, ww = 0, wh = 0;
  for (const QString& line : geometry.split('\n')) {
    const QString key = line.section('=', 0, 0), value = line.section('=', 1);
    if (key == "X") x0 = value.toInt();
    if (key == "Y") y0 = value.toInt();
    if (key == "WIDTH") ww = value.toInt();
    if (key == "HEIGHT") wh = value.toInt();
  }
  ASSERT_GT(ww, 300);
  for (double fx : {0.3, 0.7}) {
    xdotool(display, {"mousemove", "--sync", QString::number(x0 + int(fx * ww)), QString::number(y0 + wh / 2)});
    xdotool(display, {"click", "1"});
  }
  QThread::msleep(300);
  auto question = [&] {
    return xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "Unsaved Changes"}, 10000)
        .section('\n', 0, 0);
  };
  for (const char* keys : {"ctrl+q", "ctrl+x"}) {
    xdotool(display, {"windowfocus", "--sync", win});
    xdotool(display, {"key", keys});
    const QString box = question();
    ASSERT_FALSE(box.isEmpty()) << keys << " asked nothing";
    xdotool(display, {"windowfocus", "--sync", box});
    xdotool(display, {"key", "Escape"});  // Cancel
    // Gone, so that the next search cannot find this box again; the program is given a moment to end.
    EXPECT_TRUE(wait_for([&] {
      const std::optional<QStringList> w = program_windows(display);
      return w && !w->contains(box);
    }, 15000)) << keys << ": Cancel left the question open";
    procs.demo.waitForFinished(500);
    EXPECT_TRUE(procs.demo.state() == QProcess::Running) << keys << " ended the program after Cancel";
  }
  xdotool(display, {"windowfocus", "--sync", win});
  xdotool(display, {"key", "ctrl+q"});
  const QString box = question();
  ASSERT_FALSE(box.isEmpty());
  xdotool(display, {"windowfocus", "--sync", box});
  xdotool(display, {"key", "alt+d"});  // Discard
  EXPECT_TRUE(procs.demo.waitForFinished(10000)) << "Discard did not end the program";
}

TEST(RealWindow, DrawLoadAndDrawAgain) {
  const QString xvfb_path = QStandardPaths::findExecutable("Xvfb");
  if (xvfb_path.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty())
      << "xdotool is needed beside Xvfb (scripts/install-deps installs both)";

  Processes procs;
  // The server picks a free display itself and writes its number.
  procs.xvfb.start(xvfb_path, {"-displayfd", "1", "-screen", "0", "1024x900x24", "-nolisten", "tcp", "-wr"});
  ASSERT_TRUE(procs.xvfb.waitForStarted(5000));
  QString number;
  ASSERT_TRUE(wait_for([&] {
    procs.xvfb.waitForReadyRead(100);
    number += QString::fromLocal8Bit(procs.xvfb.readAllStandardOutput());
    return number.contains('\n');
  }, 15000)) << "Xvfb gave no display: " << procs.xvfb.readAllStandardError().toStdString();
  const QString display = ":" + number.trimmed();

  // This test reads the screen through its own connection to the server.
  setenv("DISPLAY", display.toLocal8Bit().constData(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 1;
  static char arg0[] = "test_demo_real_window";
  static char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);

  QTemporaryDir dir;
  const QString curves = dir.filePath("diagonal.txt");
  std::ofstream(curves.toStdString()) << "1\n0/1 0/1 10/1 10/1\n";

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  procs.demo.setProcessEnvironment(env);
  procs.demo.setWorkingDirectory(dir.path());
  procs.demo.start(RUVEX_DEMO_PROGRAM, {});
  ASSERT_TRUE(procs.demo.waitForStarted(10000));

  const QString win = xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "Arrangement Demo"}, 30000)
                          .section('\n', 0, 0);
  ASSERT_FALSE(win.isEmpty()) << "the main window did not appear";
  xdotool(display, {"windowfocus", "--sync", win});

  // The canvas of the first tab: black, in the window's middle column.
  QImage img;
  Rect c;
  ASSERT_TRUE(wait_for([&] {
    img = screen_image();
    c = find_canvas(img, 350);
    return c.w > 300 && c.h > 300;
  }, 15000)) << "no canvas found";
  auto click = [&](double fx, double fy) {
    const int x = c.x + int(fx * c.w), y = c.y + int(fy * c.h);
    xdotool(display, {"mousemove", "--sync", QString::number(x), QString::number(y)});
    xdotool(display, {"click", "1"});
  };
  auto pixel_near = [&](double fx, double fy, const std::function<bool(QColor)>& ok) {
    return wait_for([&] {
      img = screen_image();
      return near_pixel(img, c.x + int(fx * c.w), c.y + int(fy * c.h), ok);
    }, 5000);
  };
  auto blue = [](QColor q) { return q.blue() > 150 && q.red() < 80 && q.green() < 80; };
  auto grey = [](QColor q) { return q.red() > 100 && q.green() > 100 && q.blue() > 100; };

  // 1. A segment by two clicks, drawn in the first tab's blue.
  click(0.2, 0.3);
  click(0.6, 0.3);
  EXPECT_TRUE(pixel_near(0.4, 0.3, blue)) << "the first segment is not drawn";

  // 2. File > Open Segment File... > a new tab > the file.
  xdotool(display, {"key", "alt+f"});
  ASSERT_TRUE(wait_for([&] { return program_shows(display, 2); }, 15000)) << "the File menu did not open";
  xdotool(display, {"key", "Return"});
  const QString options = xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "File Open - Options"}, 15000)
                              .section('\n', 0, 0);
  ASSERT_FALSE(options.isEmpty()) << "the open options did not appear";
  xdotool(display, {"windowfocus", "--sync", options});
  xdotool(display, {"key", "Return"});  // OK: a new tab
  const QString chooser = xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "Demo -- File Open"}, 15000)
                              .section('\n', 0, 0);
  ASSERT_FALSE(chooser.isEmpty()) << "the file dialog did not appear";
  xdotool(display, {"windowfocus", "--sync", chooser});
  QThread::msleep(300);
  xdotool(display, {"type", "--delay", "5", curves});
  xdotool(display, {"key", "Return"});
  ASSERT_TRUE(wait_for([&] {
    const std::optional<QStringList> w = program_windows(display);
    return w && !w->contains(chooser);
  }, 15000)) << "the file dialog stayed open";
  // The loaded diagonal, fitted with a margin: its middle is the canvas's middle, drawn in the new tab's grey,
  // with the canvas's black beside it. Until the load has ended, the light grey there may be the file dialog
  // (its pixels stay on the screen until the window repaints what it covered) or the progress dialog, and
  // keys typed before the load has ended are lost while that dialog blocks the window.
  const bool loaded = wait_for([&] {
    img = screen_image();
    const int y = c.y + c.h / 2;
    return near_pixel(img, c.x + c.w / 2, y, grey) && black(img.pixel(c.x + int(0.45 * c.w), y)) &&
           black(img.pixel(c.x + int(0.55 * c.w), y)) && program_shows(display, 1, win);
  }, 30000);
  EXPECT_TRUE(loaded) << "the loaded file is not drawn";
  xdotool(display, {"windowfocus", "--sync", win});

  // 3. Mode > Insert, then a second segment in the new tab, away from the diagonal.
  xdotool(display, {"key", "alt+m"});
  ASSERT_TRUE(wait_for([&] { return program_shows(display, 2); }, 15000)) << "the Mode menu did not open";
  xdotool(display, {"key", "Return"});
  // Closed, so that its pointer grab cannot take the first click.
  ASSERT_TRUE(wait_for([&] { return program_shows(display, 1, win); }, 15000)) << "the Mode menu stayed open";
  click(0.55, 0.85);
  click(0.9, 0.85);
  EXPECT_TRUE(pixel_near(0.72, 0.85, grey)) << "the segment drawn after the load is not there";
  EXPECT_TRUE(procs.demo.state() == QProcess::Running) << "the program ended";
}
