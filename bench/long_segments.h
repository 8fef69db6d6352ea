// Writes the demo's big segment file: long random segments across a 10,000 by 10,000 box, from a fixed seed.
#ifndef RUVEX_BENCH_LONG_SEGMENTS_H
#define RUVEX_BENCH_LONG_SEGMENTS_H

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>

namespace Ruvex {
namespace bench {

// n segments with integer end points in [0, side]^2, each at least side / 2 long, so that nearly every
// pair of them crosses: the arrangement has millions of edges. False when the file cannot be written.
inline bool write_long_segment_file(const std::string& path, int n = 5000, int side = 10000,
                                    std::uint32_t seed = 28) {
  std::ofstream out(path);
  if (!out) return false;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, side);
  out << n << "\n";
  for (int i = 0; i < n;) {
    const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    if (std::hypot(double(x2 - x1), double(y2 - y1)) < side / 2.0) continue;
    out << x1 << "/1 " << y1 << "/1 " << x2 << "/1 " << y2 << "/1\n";
    ++i;
  }
  return bool(out);
}

}  // namespace bench
}  // namespace Ruvex

#endif
