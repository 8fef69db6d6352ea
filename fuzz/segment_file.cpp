// The demo's segment curve file: read, range insertion, validity, comparison with incremental insertion, queries.
#include "curve_files.h"

#include <ruvex/kernel/Arr_segment_traits_2.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bounded work per input: short numbers, few segments.
  if (!fuzz::digits_within(data, size, 18)) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Ruvex::Curve_file<Ruvex::Arr_segment_2> f = Ruvex::read_segment_file(in);
  if (!f.ok()) {
    fuzz::require(f.curves.empty(), "a failed segment file kept curves");
    return 0;
  }
  if (f.curves.size() > 40) return 0;
  typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Arr;
  fuzz::seed_runtime_random(fuzz::input_hash(data, size));
  fuzz::load_and_use<Arr>(std::move(f), fuzz::input_hash(data, size), true,
                          [](const Arr::Base_arrangement_2& a, std::uint32_t h) { return fuzz::linear_queries(a, h); });
  return 0;
}
