// GEOS side of the comparison (floating point): reads the same segment curve file, nodes the segments
// and polygonizes the noded lines through the GEOS C API; prints time, sizes and peak memory, or the
// GEOS error. Only a comparison target: nothing of it goes into Ruvex.
#include "driver_clock.h"

#include <geos_c.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Written by on_error during a GEOS call and read by main once a call has returned null.
std::string last_error;

// GEOS passes the finished message despite the parameter's name; it is copied into the string
// because the text is only lent for the call.
void on_error(const char* fmt, void*) { last_error = fmt; }
void on_notice(const char*, void*) {}

// A coordinate written as numerator "/" denominator.
bool read_rational(std::istream& in, double& v) {
  std::string t;
  if (!(in >> t)) return false;
  const size_t slash = t.find('/');
  if (slash == std::string::npos) return false;
  // Both parts are parsed as doubles and then divided, so a value such as 1/3 is rounded here,
  // before GEOS sees it.
  v = std::strtod(t.substr(0, slash).c_str(), nullptr) / std::strtod(t.substr(slash + 1).c_str(), nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: geos_node FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  long n = 0;
  if (!(in >> n) || n < 0) {
    std::cerr << "geos_node: cannot read the count in " << argv[1] << "\n";
    return 1;
  }
  // Four values a segment, x and y of one end and then of the other: segment i starts at index 4 *
  // i.
  std::vector<double> c(static_cast<size_t>(4 * n));
  for (double& v : c)
    if (!read_rational(in, v)) {
      std::cerr << "geos_node: cannot read " << argv[1] << "\n";
      return 1;
    }
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSContext_setErrorMessageHandler_r(h, on_error, nullptr);
  GEOSContext_setNoticeMessageHandler_r(h, on_notice, nullptr);
  std::vector<GEOSGeometry*> lines;
  lines.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 2, 2);
    GEOSCoordSeq_setXY_r(h, s, 0, c[4 * i], c[4 * i + 1]);
    GEOSCoordSeq_setXY_r(h, s, 1, c[4 * i + 2], c[4 * i + 3]);
    // The line string takes over the coordinate sequence, so s must not be destroyed here.
    lines.push_back(GEOSGeom_createLineString_r(h, s));
  }
  // The collection takes over the line strings but not the array that lists them; destroying all
  // later frees every line.
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(),
                                                  static_cast<unsigned>(lines.size()));
  // The clocks start once the input is parsed and built, so they cover noding, the edge count and
  // polygonizing, not file reading.
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  GEOSGeometry* noded = GEOSNode_r(h, all);
  // A null result means GEOS raised an error. It is printed as a result row with exit status 0,
  // unlike the unreadable input above, which exits with 1.
  if (!noded) {
    std::printf("geos failed=\"%s\" peak_mb=%.1f\n", last_error.c_str(), peak_mb());
    return 0;
  }
  const int edges = GEOSGetNumGeometries_r(h, noded);
  // Polygonizing only borrows its input, which is why noded is destroyed separately below.
  const GEOSGeometry* parts[1] = {noded};
  GEOSGeometry* polys = GEOSPolygonize_r(h, parts, 1);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpu_seconds() - c0;
  if (!polys) {
    std::printf("geos failed=\"%s\" peak_mb=%.1f\n", last_error.c_str(), peak_mb());
    return 0;
  }
  std::printf("geos time_s=%.3f cpu_s=%.3f peak_mb=%.1f noded_edges=%d polygons=%d\n", secs, cpu, peak_mb(), edges,
              GEOSGetNumGeometries_r(h, polys));
  // Geometries are destroyed through the context handle, so the context has to be finished last.
  GEOSGeom_destroy_r(h, polys);
  GEOSGeom_destroy_r(h, noded);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
  return 0;
}
