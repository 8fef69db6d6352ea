// Memory of reading the demo's curve files: peak resident size while reading, against the size of the curves read.
// Each measurement runs in a child process, so that its peak (getrusage) is its own.
#include <Curve_readers.h>

#include <ruvex/history/Arrangement_with_history_2.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using namespace Ruvex;

struct Measure {
  double peak_bytes = 0;   // resident-size growth at the peak, over the size at the start
  double curve_bytes = 0;  // heap held by the curves once reading is done
  double curves = 0;
};

long peak_rss_kb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd);
}

// Runs f in a child; f returns the heap the curves hold and their count.
template <class F>
Measure in_child(F f) {
  int fd[2];
  if (pipe(fd) != 0) return Measure();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    Measure m;
    const long start = peak_rss_kb();  // the child starts at its parent's current size
    f(m);
    m.peak_bytes = double(peak_rss_kb() - start) * 1024.0;
    if (write(fd[1], &m, sizeof m) != ssize_t(sizeof m)) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  Measure m;
  if (read(fd[0], &m, sizeof m) != ssize_t(sizeof m)) m = Measure();
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return m;
}

std::string temp_file(const char* what, long n) {
  return "/tmp/ruvex_bench_" + std::string(what) + "_" + std::to_string(n) + "_" + std::to_string(getpid()) + ".txt";
}

// One polyline of n points: a walk of steps up to 100 in a box of a million, about 14 bytes a point.
std::string polyline_file(long n) {
  const std::string name = temp_file("polyline", n);
  std::ofstream out(name);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> step(-100, 100);
  long x = 500000, y = 500000;
  out << "1\n" << n << "\n";
  for (long i = 0; i < n; ++i) {
    x = std::min(999999L, std::max(100000L, x + step(rng)));
    y = std::min(999999L, std::max(100000L, y + step(rng)));
    out << x << ' ' << y << '\n';
  }
  return name;
}

// n short horizontal segments stacked without crossings, about 28 bytes a segment.
std::string segment_file(long n) {
  const std::string name = temp_file("segment", n);
  std::ofstream out(name);
  out << n << "\n";
  for (long i = 0; i < n; ++i) {
    const long x = 1000 + (i % 1000) * 10, y = 1000 + i / 1000;
    out << x << "/1 " << y << "/1 " << x + 7 << "/1 " << y << "/1\n";
  }
  return name;
}

long file_size(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  return long(in.tellg());
}

template <class Read>
void run(benchmark::State& state, const std::string& name, Read read) {
  Measure m;
  for (auto _ : state) m = in_child([&](Measure& r) { read(name, r); });
  const double file = double(file_size(name));
  std::remove(name.c_str());
  state.counters["file_MB"] = file / 1e6;
  state.counters["curves_MB"] = m.curve_bytes / 1e6;
  state.counters["peak_MB"] = m.peak_bytes / 1e6;
  state.counters["peak_per_curve_byte"] = m.curve_bytes > 0 ? m.peak_bytes / m.curve_bytes : 0;
  state.counters["peak_per_file_byte"] = file > 0 ? m.peak_bytes / file : 0;
}

// Reading alone: the peak against what the curves hold afterwards.
template <class File>
File measure_read(Measure& r, File (*reader)(std::istream&), const std::string& name) {
  const double before = heap_in_use();
  File f;
  {
    std::ifstream in(name);
    f = reader(in);
  }
  r.curve_bytes = heap_in_use() - before;
  r.curves = double(f.curves.size());
  return f;
}

void BM_read_polyline(benchmark::State& state) {
  run(state, polyline_file(state.range(0)), [](const std::string& name, Measure& r) {
    measure_read(r, &read_polyline_file, name);
  });
}
BENCHMARK(BM_read_polyline)->Arg(1 << 18)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_read_segments(benchmark::State& state) {
  run(state, segment_file(state.range(0)), [](const std::string& name, Measure& r) {
    measure_read(r, &read_segment_file, name);
  });
}
BENCHMARK(BM_read_segments)->Arg(1 << 18)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

// The demo's load: read, then hand the curves over to the range insertion (moved, not copied).
// The peak here includes the arrangement that the sweep builds.
void BM_load_segments(benchmark::State& state) {
  run(state, segment_file(state.range(0)), [](const std::string& name, Measure& r) {
    Curve_file<Arr_segment_2> f = measure_read(r, &read_segment_file, name);
    Arrangement_with_history_2<Arr_segment_traits_2> arr;
    arr.insert(std::make_move_iterator(f.curves.begin()), std::make_move_iterator(f.curves.end()));
    benchmark::DoNotOptimize(arr.number_of_edges());
  });
}
BENCHMARK(BM_load_segments)->Arg(1 << 16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
