// The demo's polyline curve file: read, range insertion, validity, comparison with incremental insertion, queries.
#include "curve_files.h"

#include <ruvex/kernel/Arr_polyline_traits_2.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Ruvex::Curve_file<Ruvex::Demo_polyline_2> f = Ruvex::read_polyline_file(in);
  if (!f.ok()) {
    fuzz::require(f.curves.empty(), "a failed polyline file kept curves");
    return 0;
  }
  // Bounded work per input: few polylines, few points.
  std::size_t points = 0;
  for (const auto& c : f.curves) points += c.size() + 1;
  if (f.curves.size() > 24 || points > 160) return 0;
  typedef Ruvex::Arrangement_with_history_2<Ruvex::Demo_polyline_traits> Arr;
  fuzz::seed_runtime_random(fuzz::input_hash(data, size));
  fuzz::load_and_use<Arr>(std::move(f), fuzz::input_hash(data, size), false,
                          [](const Arr::Base_arrangement_2& a, std::uint32_t h) { return fuzz::linear_queries(a, h); });
  return 0;
}
