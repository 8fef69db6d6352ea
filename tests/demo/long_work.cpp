// Long work of the window off the event loop: loading a curve file and overlaying answer events meanwhile,
// show progress, and a Cancel leaves the tab as it was.
#include <MyWindow.h>
#include <Curve_readers.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>
// After the application helper, whose namespace Ruvex::test names gtest's ::testing plainly.
#include <support/arrangement_validity.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

using namespace Ruvex;

namespace {

// n long segments across a box, most crossing most others.
std::string long_segments(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 10000);
  std::ostringstream out;
  out << n << "\n";
  for (int i = 0; i < n; ++i) {
    // One end near the left or bottom side, the other near the opposite side.
    const bool across = i % 2 == 0;
    const int a = coord(rng), b = coord(rng), c = coord(rng) % 500, d = 9500 + coord(rng) % 500;
    if (across) out << c << "/1 " << a << "/1 " << d << "/1 " << b << "/1\n";
    else out << a << "/1 " << c << "/1 " << b << "/1 " << d << "/1\n";
  }
  return out.str();
}

struct Long_work : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
  }
  Segment_tab* seg() { return static_cast<Segment_tab*>(w->current_tab()); }
  QString file(const QString& name, const std::string& text) {
    const QString p = dir.filePath(name);
    std::ofstream(p.toStdString()) << text;
    return p;
  }
  // Calls f every 10 ms while g runs; how many calls there were.
  int ticks_during(const std::function<void()>& g, const std::function<void(int)>& f = [](int) {}) {
    int n = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { f(n++); });
    tick.start(10);
    g();
    tick.stop();
    return n;
  }
  QProgressDialog* progress() { return w->findChild<QProgressDialog*>("work progress"); }
  // Runs g and tells, for every redraw of t meanwhile, whether t's drawing cache was ready when it began.
  std::vector<bool> redraws_during(Segment_tab* t, const std::function<void()>& g) {
    std::vector<bool> ready;
    const auto c = QObject::connect(t, &Qt_widget::redraw_on_back, [&] { ready.push_back(t->drawing_cache.valid); });
    g();
    QObject::disconnect(c);
    return ready;
  }
  // The picture of t, and the one its cache taken afresh on the event loop gives.
  void expect_same_picture_as_fresh_cache(Segment_tab* t) {
    const QImage shown = t->get_pixmap().toImage();
    const std::size_t builds = t->drawing_cache_builds, off_from = t->cache_off_the_loop_from;
    t->cache_off_the_loop_from = std::size_t(-1);
    t->drawing_changed();
    t->redraw();
    t->cache_off_the_loop_from = off_from;
    ASSERT_EQ(t->drawing_cache_builds, builds + 1);
    EXPECT_TRUE(shown == t->get_pixmap().toImage());
  }

  std::unique_ptr<MyWindow> w;
  QTemporaryDir dir;
};

}  // namespace

// While a big file loads the event loop runs and a progress dialog shows; Cancel returns with the tab as it was,
// and the tab can be used at once while the abandoned build ends on the worker.
TEST_F(Long_work, CancelledLoadLeavesTheTabAsItWas) {
  const QString big = file("long.txt", long_segments(700, 7));
  Segment_tab* t = seg();
  ASSERT_TRUE(w->load_curve_file(file("one.txt", "1\n0/1 0/1 5/1 5/1\n"), true));
  ASSERT_EQ(t->arrangement->number_of_edges(), 1u);
  const Bbox_2 box = t->bounding_box;
  bool dialog_seen = false;
  bool result = true;
  QElapsedTimer clock;
  clock.start();
  const int ticks = ticks_during([&] { result = w->load_curve_file(big, true); }, [&](int) {
    QProgressDialog* d = progress();
    if (d && d->isVisible() && !dialog_seen) {
      dialog_seen = true;
      d->cancel();
    }
  });
  EXPECT_FALSE(result);
  EXPECT_TRUE(dialog_seen);
  EXPECT_GT(ticks, 5) << "the event loop did not run during the load";
  EXPECT_EQ(t->arrangement->number_of_edges(), 1u);
  EXPECT_EQ(t->bounding_box, box);
  EXPECT_EQ(Ruvex::testing::arrangement_validity_error(*t->arrangement), "");
  EXPECT_TRUE(w->statusBar()->currentMessage().contains("cancelled"));
  // The tab is the user's again while the left work may still run.
  w->setMode(MODE_INSERT);
  std::vector<Arr_segment_2> more{Arr_segment_2(Arr_segment_2::Point_2(0, 5), Arr_segment_2::Point_2(5, 0))};
  t->arrangement->insert(more.begin(), more.end());
  EXPECT_EQ(t->arrangement->number_of_edges(), 4u);
  t->redraw();
}

// A load that runs to its end in the background gives what a direct build gives, also when it merges.
TEST_F(Long_work, BackgroundLoadBuildsTheSameArrangement) {
  const std::string text = long_segments(60, 3);
  const QString name = file("sixty.txt", text);
  int ticks = ticks_during([&] { ASSERT_TRUE(w->load_curve_file(name, true)); });
  (void)ticks;
  Segment_tab::Arrangement direct;
  {
    std::istringstream in(text);
    Curve_file<Arr_segment_2> f = read_segment_file(in);
    direct.insert(f.curves.begin(), f.curves.end());
  }
  Segment_tab* t = seg();
  EXPECT_EQ(t->arrangement->number_of_vertices(), direct.number_of_vertices());
  EXPECT_EQ(t->arrangement->number_of_edges(), direct.number_of_edges());
  EXPECT_EQ(t->arrangement->number_of_faces(), direct.number_of_faces());
  EXPECT_EQ(t->arrangement->number_of_curves(), 60u);
  EXPECT_EQ(Ruvex::testing::arrangement_validity_error(*t->arrangement), "");
  EXPECT_FALSE(t->has_unsaved_changes());
  // The merge adds a second copy of each curve: the edges stay, each now induced by two curves.
  ASSERT_TRUE(w->load_curve_file(name, false));
  EXPECT_EQ(t->arrangement->number_of_curves(), 120u);
  EXPECT_EQ(t->arrangement->number_of_edges(), direct.number_of_edges());
  EXPECT_EQ(Ruvex::testing::arrangement_validity_error(*t->arrangement), "");
}

// The overlay runs off the event loop too.
TEST_F(Long_work, OverlayAnswersEventsMeanwhile) {
  ASSERT_TRUE(w->load_curve_file(file("a.txt", long_segments(120, 11)), true));
  w->add_segment_tab();
  ASSERT_TRUE(w->load_curve_file(file("b.txt", long_segments(120, 12)), true));
  bool done = false;
  const int ticks = ticks_during([&] { done = w->make_overlay({0, 1}, {0, 0}, SEGMENT_TRAITS, true); });
  EXPECT_TRUE(done);
  EXPECT_GT(ticks, 0);
  Segment_tab* g = seg();
  EXPECT_EQ(w->tab_widget->count(), 3);
  EXPECT_EQ(g->arrangement->number_of_curves(), 240u);
  EXPECT_EQ(Ruvex::testing::arrangement_validity_error(*g->arrangement), "");
}

// A finished load, a merge and an overlay bring their drawing cache along, taken on the worker: the result is
// drawn once, by setting the view, without taking the cache on the event loop, and looks as the cache
// taken afresh from the tab's arrangement draws it.
TEST_F(Long_work, FinishedWorkIsDrawnOnceFromTheCacheItMade) {
  const QString a = file("a.txt", long_segments(120, 21)), b = file("b.txt", long_segments(80, 22));
  Segment_tab* t = seg();
  for (auto f = t->arrangement->faces_begin(); f != t->arrangement->faces_end(); ++f) f->colour = QColor(0, 90, 0);
  struct Step { const char* what; std::function<bool()> run; };
  const Step steps[] = {
      {"load into the empty tab", [&] { return w->load_curve_file(a, true); }},
      {"load that clears the tab", [&] { return w->load_curve_file(b, true); }},
      {"merge", [&] { return w->load_curve_file(a, false); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::size_t builds = t->drawing_cache_builds;
    bool ok = false;
    const std::vector<bool> ready = redraws_during(t, [&] { ok = s.run(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(ready, std::vector<bool>{true}) << "redraws: " << ready.size();
    EXPECT_EQ(t->drawing_cache_builds, builds);
    // Some faces of their own colour, so that the fills count in the comparison.
    int k = 0;
    for (auto f = t->arrangement->faces_begin(); f != t->arrangement->faces_end(); ++f)
      if (++k % 3 == 0) f->colour = QColor(200, 40 + k % 150, 0);
    t->redraw();
    expect_same_picture_as_fresh_cache(t);
  }
  w->add_segment_tab();
  ASSERT_TRUE(w->load_curve_file(b, true));
  bool done = false;
  const std::size_t builds = seg()->drawing_cache_builds;
  const std::vector<bool> ready =
      redraws_during(seg(), [&] { done = w->make_overlay({0, 1}, {0, 0}, SEGMENT_TRAITS, false); });
  ASSERT_TRUE(done);
  EXPECT_EQ(ready, std::vector<bool>{true}) << "redraws: " << ready.size();
  EXPECT_EQ(seg()->drawing_cache_builds, builds);
  expect_same_picture_as_fresh_cache(seg());
  // An edit afterwards takes the cache again: on the event loop for a small arrangement, on the worker for
  // a big one.
  std::vector<Arr_segment_2> more{Arr_segment_2(Arr_segment_2::Point_2(-5, -5), Arr_segment_2::Point_2(-1, -2))};
  seg()->arrangement->insert(more.begin(), more.end());
  seg()->redraw();
  EXPECT_EQ(seg()->drawing_cache_builds, builds + 2);
  seg()->cache_off_the_loop_from = seg()->arrangement->number_of_edges();
  more = {Arr_segment_2(Arr_segment_2::Point_2(-5, 5), Arr_segment_2::Point_2(5000, 5000))};
  seg()->arrangement->insert(more.begin(), more.end());
  seg()->redraw();
  EXPECT_EQ(seg()->drawing_cache_builds, builds + 2);
  EXPECT_TRUE(seg()->drawing_cache.valid);
  expect_same_picture_as_fresh_cache(seg());
}
