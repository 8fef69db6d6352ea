// Ruvex side of the comparison: reads a segment curve file and builds its arrangement by one sweep;
// prints the time of the sweep, the arrangement's size and the process's peak memory.
#include "driver_clock.h"

#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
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
  arr.insert(segs.begin(), segs.end());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpu_seconds() - c0;
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("ruvex time_s=%.3f cpu_s=%.3f peak_mb=%.1f vertices=%zu edges=%zu faces=%zu bytes_per_edge=%.0f\n", secs, cpu,
              ru.ru_maxrss / 1024.0, static_cast<size_t>(arr.number_of_vertices()),
              static_cast<size_t>(arr.number_of_edges()), static_cast<size_t>(arr.number_of_faces()),
              arr.number_of_edges() ? ru.ru_maxrss * 1024.0 / double(arr.number_of_edges()) : 0.0);
  return 0;
}
