// Memory and time of reading arrangement files: many isolated vertices, many segments, one long polyline.
// Each read runs once, in a child process. Counters, in MB: the file, the arrangement that the read
// leaves (resident growth), and the peak resident growth while reading (getrusage); peak_over_arr is
// their ratio.
#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace Ruvex;
typedef Arrangement_with_history_2<Arr_segment_traits_2> Seg_arr;
typedef Arrangement_with_history_2<Arr_polyline_traits_2<Arr_segment_traits_2>> Poly_arr;

double current_rss_mb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peak_rss_mb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string temp_path(const char* tag) {
  return "/tmp/ruvex_bench_arr_reading_" + std::to_string(getpid()) + "_" + tag + ".arr";
}

// The arrangement part's header for V vertices, E edges and F faces, then the vertex lines.
void header(std::ofstream& os, long v, long e, long f) {
  os << "# BEGIN ARRANGEMENT\n# number_of_vertices\n" << v << "\n# number_of_edges\n" << e
     << "\n# number_of_faces\n" << f << "\n# BEGIN VERTICES\n";
}
void footer(std::ofstream& os) {
  os << "# END FACE\n# END FACES\n# END ARRANGEMENT\n# BEGIN CURVES\n# number_of_curves\n0\n# END CURVES\n";
}

// n isolated vertices on a sheared grid, all in the unbounded face.
void write_isolated(const std::string& path, long n) {
  std::ofstream os(path);
  header(os, n, 0, 1);
  for (long i = 0; i < n; ++i) os << (i * 7919) % 1000003 << "/1 " << i << "/1\n";
  os << "# END VERTICES\n# BEGIN EDGES\n# END EDGES\n# BEGIN FACES\n# BEGIN FACE\n# halfedges_on_outer_CCB\n0\n"
     << "# number_of_holes\n0\n# number_of_isolated_vertices\n" << n << "\n";
  for (long i = 0; i < n; ++i) os << i << ' ';
  os << "\n";
  footer(os);
}

// n short disjoint segments (2i, 0)-(2i+1, 1), each a hole of the unbounded face.
void write_segments(const std::string& path, long n) {
  std::ofstream os(path);
  header(os, 2 * n, n, 1);
  for (long i = 0; i < n; ++i) os << 2 * i << "/1 0/1\n" << 2 * i + 1 << "/1 1/1\n";
  os << "# END VERTICES\n# BEGIN EDGES\n";
  // Halfedge 2k runs from the right end to the left end (flag clear), its twin from left to right.
  for (long i = 0; i < n; ++i)
    os << 2 * i << ' ' << 2 * i + 1 << " 0 " << 2 * i << "/1 0/1 " << 2 * i + 1 << "/1 1/1\n";
  os << "# END EDGES\n# BEGIN FACES\n# BEGIN FACE\n# halfedges_on_outer_CCB\n0\n# number_of_holes\n" << n << "\n";
  for (long i = 0; i < n; ++i) os << "# halfedges_on_inner_CCB\n2\n" << 2 * i << ' ' << 2 * i + 1 << " \n";
  os << "# number_of_isolated_vertices\n0\n\n";
  footer(os);
}

// One edge: an x-monotone zigzag polyline of n points.
void write_polyline(const std::string& path, long n) {
  std::ofstream os(path);
  header(os, 2, 1, 1);
  os << "0/1 0/1\n" << n - 1 << "/1 " << (n - 1) % 2 << "/1\n# END VERTICES\n# BEGIN EDGES\n";
  os << "0 1 0 " << n;
  for (long i = 0; i < n; ++i) os << "  " << i << "/1 " << i % 2 << "/1";
  os << "\n# END EDGES\n# BEGIN FACES\n# BEGIN FACE\n# halfedges_on_outer_CCB\n0\n# number_of_holes\n1\n"
     << "# halfedges_on_inner_CCB\n2\n1 0 \n# number_of_isolated_vertices\n0\n\n";
  footer(os);
}

template <class Arr>
void measure(benchmark::State& state, const char* tag, const std::function<void(const std::string&, long)>& make) {
  const std::string path = temp_path(tag);
  make(path, state.range(0));
  double file_mb = 0;
  {
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    file_mb = double(probe.tellg()) / (1024.0 * 1024.0);
  }
  for (auto _ : state) {
    // The read runs in a child process, whose peak starts at the small size of this program, so
    // that every case sees its own peak whatever ran before it.
    int fd[2];
    if (pipe(fd) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fd[0]);
      malloc_trim(0);
      double r[5] = {current_rss_mb(), 0, 0, 0, 0};
      Arr* arr = new Arr;
      std::ifstream is(path);
      is >> *arr;
      r[1] = current_rss_mb();
      r[2] = peak_rss_mb();
      r[3] = is.fail() ? -1 : double(arr->number_of_vertices());
      r[4] = double(arr->number_of_edges());
      if (write(fd[1], r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
      _exit(0);  // the arrangement dies with the process
    }
    close(fd[1]);
    double r[5] = {0, 0, 0, -1, 0};
    const bool got = read(fd[0], r, sizeof r) == static_cast<ssize_t>(sizeof r);
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || r[3] < 0) {
      state.SkipWithError("the file was rejected");
      break;
    }
    const double arr_mb = r[1] - r[0], peak_mb = r[2] - r[0];
    state.counters["file_MB"] = file_mb;
    state.counters["arr_MB"] = arr_mb;
    state.counters["peak_MB"] = peak_mb;
    state.counters["peak_over_arr"] = peak_mb / (arr_mb > 0 ? arr_mb : 1);
    state.counters["vertices"] = r[3];
    state.counters["edges"] = r[4];
  }
  std::remove(path.c_str());
}

void BM_read_isolated_vertices(benchmark::State& state) { measure<Seg_arr>(state, "iso", write_isolated); }
void BM_read_segments(benchmark::State& state) { measure<Seg_arr>(state, "seg", write_segments); }
void BM_read_long_polyline(benchmark::State& state) { measure<Poly_arr>(state, "poly", write_polyline); }

BENCHMARK(BM_read_isolated_vertices)->Arg(1 << 20)->Arg(6000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_segments)->Arg(1 << 18)->Arg(1 << 20)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_long_polyline)->Arg(1 << 18)->Arg(1 << 20)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
