// Redraws of a conic tab like the one users zoom into: 7 conics and 60 circles, at zooms 2^0 to 2^20,
// offscreen. Every redraw should stay well under 100 ms.
#include "demo_app.h"

#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

using namespace Ruvex;

namespace {

struct Demo {
  MyWindow* window = nullptr;
  Conic_tab* tab = nullptr;
};

Demo& demo() {
  static Demo d;
  if (d.window) return d;
  d.window = &bench::demo_window("bench_demo_redraw");
  d.window->add_conic_tab();
  d.tab = static_cast<Conic_tab*>(d.window->current_tab());
  // 60 circles on a 10 by 6 lattice that overlap their neighbours, and 7 conics across them.
  std::ostringstream f;
  f << 67 << "\n";
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 6; ++j) f << "C " << 3 * i << " " << 3 * j << " " << 4 + (i + j) % 3 << "\n";
  f << "E 14 8 13 7\nE 9 3 13 7\nE 3 9 13 7\nF 1 1 0 -26 -14 210\nT 0 0 13 9 27 0\nT 0 15 13 5 27 15\n"
       "S -2 -2 29 17\n";
  const QString name = QDir::temp().filePath("ruvex_bench_demo_redraw.txt");
  std::ofstream(name.toStdString()) << f.str();
  d.window->load_curve_file(name, true);
  return d;
}

// One redraw with the window 2^k times smaller than the picture, centred on a point of the first circle.
void BM_conic_tab_redraw(benchmark::State& state) {
  Demo& d = demo();
  const int k = int(state.range(0));
  const double h = std::ldexp(12.0, -k);
  const double cx = 2.0, cy = 0.0;  // on the circle of centre (0, 0) and squared radius 4
  d.tab->set_view_window(cx - h, cx + h, cy - h, cy + h);
  for (auto _ : state) d.tab->redraw();
  state.counters["edges"] = double(d.tab->arrangement->number_of_edges());
}
BENCHMARK(BM_conic_tab_redraw)->DenseRange(0, 20, 1)->Unit(benchmark::kMillisecond);

// The same tab in fill mode, which also recolours the face of the last click on every redraw.
void BM_conic_tab_redraw_fill_mode(benchmark::State& state) {
  Demo& d = demo();
  const int k = int(state.range(0));
  const double h = std::ldexp(12.0, -k);
  d.tab->query_point = Point_2<Cartesian<float>>(2.0f, 0.0f);
  d.tab->mode = MODE_FILL;
  d.tab->fill_colour = QColor(200, 50, 50);
  d.tab->set_view_window(2.0 - h, 2.0 + h, -h, h);
  for (auto _ : state) d.tab->redraw();
  d.tab->mode = MODE_INSERT;
}
BENCHMARK(BM_conic_tab_redraw_fill_mode)->Arg(0)->Arg(10)->Arg(13)->Arg(17)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
