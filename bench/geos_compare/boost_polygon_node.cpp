// Boost.Polygon side of the comparison (integer): reads the same segment curve file and splits the segments
// at their crossings with `intersect_segments`, which rounds every crossing to the integer grid (so its
// output is not exact); prints time, the number of pieces and peak memory. Only a comparison target.
#include "driver_clock.h"

#include <boost/polygon/polygon.hpp>
#include <boost/polygon/segment_utils.hpp>

#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace bp = boost::polygon;

namespace {

typedef bp::segment_data<int> Segment;
typedef bp::point_data<int> Point;

// A coordinate written as numerator "/1": the peer works on integers only.
bool read_integer(std::istream& in, int& v) {
  std::string t;
  if (!(in >> t)) return false;
  const size_t slash = t.find('/');
  if (slash == std::string::npos || t.substr(slash + 1) != "1") return false;
  try {
    size_t used = 0;
    const long long x = std::stoll(t.substr(0, slash), &used);
    if (used != slash || x < INT_MIN / 2 || x > INT_MAX / 2) return false;
    v = static_cast<int>(x);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: boost_polygon_node FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  long n = 0;
  if (!(in >> n) || n < 0) {
    std::cerr << "boost_polygon_node: cannot read the count in " << argv[1] << "\n";
    return 1;
  }
  std::vector<Segment> segs;
  segs.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    int c[4];
    for (int& v : c)
      if (!read_integer(in, v)) {
        std::cerr << "boost_polygon_node: segment " << i << " of " << argv[1]
                  << " has a coordinate that is not a small integer n/1\n";
        return 1;
      }
    segs.emplace_back(Point(c[0], c[1]), Point(c[2], c[3]));
  }
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  std::vector<std::pair<std::size_t, Segment>> pieces;
  bp::intersect_segments(pieces, segs.begin(), segs.end());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpu_seconds() - c0;
  std::printf("boost_polygon time_s=%.3f cpu_s=%.3f peak_mb=%.1f pieces=%zu snapped=1\n", secs, cpu, peak_mb(),
              pieces.size());
  return 0;
}
