// The demo with 5,000 long crossing segments (millions of edges), offscreen: the load of the file, and the
// redraws of the segment tab at zooms 2^-4 to 2^10 around the picture's centre. Redraws should stay under
// 200 ms at every zoom.
#include "demo_app.h"
#include "long_segments.h"

#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Ruvex;

namespace {

struct Demo {
  MyWindow* window = nullptr;
  QString file;
};

Demo& demo() {
  static Demo d;
  if (d.window) return d;
  d.file = QDir::temp().filePath("ruvex_bench_long_segments.txt");
  if (!bench::write_long_segment_file(d.file.toStdString())) std::abort();
  d.window = &bench::demo_window("bench_demo_long_segments");
  return d;
}

Segment_tab* segment_tab() { return dynamic_cast<Segment_tab*>(demo().window->current_tab()); }

// The longest time the event loop went without a turn (a 10 ms timer) while f runs, in ms.
template <class F>
double longest_gap_while(F f) {
  double longest = 0;
  QElapsedTimer gap;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, double(gap.restart())); });
  gap.start();
  tick.start();
  f();
  return std::max(longest, double(gap.elapsed()));
}

// Loading the file into the empty first tab, from the event loop, until its edges are in the tab and drawn;
// with the longest time the event loop went without a turn.
void BM_load_long_segments(benchmark::State& state) {
  Demo& d = demo();
  double longest_gap = 0;
  for (auto _ : state) {
    segment_tab()->arrangement->clear();
    QElapsedTimer clock;
    clock.start();
    longest_gap = std::max(longest_gap, longest_gap_while([&] {
      bool returned = false;
      QTimer::singleShot(0, [&] {
        d.window->load_curve_file(d.file, true);
        returned = true;
      });
      while (!returned || segment_tab()->arrangement->number_of_edges() == 0) QApplication::processEvents();
    }));
    state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
  }
  state.counters["edges"] = double(segment_tab()->arrangement->number_of_edges());
  state.counters["longest_stall_ms"] = longest_gap;
}
BENCHMARK(BM_load_long_segments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ensure_loaded() {
  if (segment_tab()->arrangement->number_of_edges() == 0) demo().window->load_curve_file(demo().file, true);
}

// One redraw with the window 2^k times smaller (k < 0: larger) than the file's box, centred on it.
void BM_long_segments_redraw(benchmark::State& state) {
  ensure_loaded();
  Segment_tab* t = segment_tab();
  const int k = int(state.range(0));
  const double h = std::ldexp(5000.0, -k);
  t->set_view_window(5000 - h, 5000 + h, 5000 - h, 5000 + h);
  for (auto _ : state) t->redraw();
  state.counters["edges"] = double(t->arrangement->number_of_edges());
}
BENCHMARK(BM_long_segments_redraw)->DenseRange(-4, 10, 1)->Unit(benchmark::kMillisecond);

// The drawing cache taken afresh (as after an edit of the arrangement) and one redraw where nothing shows,
// from the event loop; with the longest time the event loop went without a turn, and the cache's size next
// to that of the pieces alone.
void BM_long_segments_cache_build(benchmark::State& state) {
  ensure_loaded();
  Segment_tab* t = segment_tab();
  t->set_view_window(-2000, -1000, -2000, -1000);
  double longest_gap = 0;
  for (auto _ : state) {
    longest_gap = std::max(longest_gap, longest_gap_while([&] {
      bool returned = false;
      QTimer::singleShot(0, [&] {
        t->drawing_changed();
        t->redraw();
        returned = true;
      });
      while (!returned) QApplication::processEvents();
    }));
  }
  const auto& c = t->drawing_cache;
  state.counters["longest_stall_ms"] = longest_gap;
  state.counters["pieces_MB"] = double(c.pieces.grid().size() * sizeof(Qt_widget::Double_segment)) / 1e6;
  state.counters["cache_MB"] = double(c.bytes()) / 1e6;
}
BENCHMARK(BM_long_segments_cache_build)->Iterations(1)->Unit(benchmark::kMillisecond);

// Panning at a zoom where a few thousand edges show: a drag moves the view by a quarter of the window.
void BM_long_segments_pan(benchmark::State& state) {
  ensure_loaded();
  Segment_tab* t = segment_tab();
  const double h = std::ldexp(5000.0, -int(state.range(0)));
  t->set_view_window(5000 - h, 5000 + h, 5000 - h, 5000 + h);
  double step = h / 2;
  for (auto _ : state) {
    t->shift_view(step, 0);
    step = -step;
  }
}
BENCHMARK(BM_long_segments_pan)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
