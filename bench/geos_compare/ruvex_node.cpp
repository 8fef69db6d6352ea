// Ruvex side of the comparison: reads a segment curve file and builds its arrangement by one sweep;
// prints the time of the sweep, the arrangement's size and the process's peak memory. Built as is, it
// builds an arrangement with history (each edge knows its input curves); with RUVEX_NODE_PLAIN, a plain
// arrangement by the free sweep insertion (row "ruvex_plain").
#include "driver_clock.h"

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Sweep_line_2_algorithms.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#ifdef RUVEX_NODE_PLAIN
typedef Ruvex::Arrangement_2<Ruvex::Arr_segment_traits_2> Arr;
static const char* const label = "ruvex_plain";
static void build(Arr& arr, const std::vector<Ruvex::Arr_segment_traits_2::Curve_2>& segs) {
  Ruvex::insert_curves(arr, segs.begin(), segs.end());
}
#else
typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
static const char* const label = "ruvex";
static void build(Arr& arr, const std::vector<Ruvex::Arr_segment_traits_2::Curve_2>& segs) {
  arr.insert(segs.begin(), segs.end());
}
#endif
typedef Ruvex::Arr_segment_traits_2::Curve_2 Segment;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ruvex_node FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  long n = 0;
  if (!(in >> n) || n < 0) {
    std::cerr << "ruvex_node: cannot read the count in " << argv[1] << "\n";
    return 1;
  }
  std::vector<Segment> segs;
  segs.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    Segment s;
    if (!(in >> s)) {
      std::cerr << "ruvex_node: cannot read segment " << i << " of " << argv[1] << "\n";
      return 1;
    }
    segs.push_back(s);
  }
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  Arr arr;
  build(arr, segs);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpu_seconds() - c0;
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%s time_s=%.3f cpu_s=%.3f peak_mb=%.1f vertices=%zu edges=%zu faces=%zu bytes_per_edge=%.0f\n", label, secs, cpu,
              ru.ru_maxrss / 1024.0, static_cast<size_t>(arr.number_of_vertices()),
              static_cast<size_t>(arr.number_of_edges()), static_cast<size_t>(arr.number_of_faces()),
              arr.number_of_edges() ? ru.ru_maxrss * 1024.0 / double(arr.number_of_edges()) : 0.0);
  return 0;
}
