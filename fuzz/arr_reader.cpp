// Reads segment and polyline arrangement files from arbitrary bytes; must never crash, hang, leak or keep a half-built arrangement.
#include <ruvex/arrangement/Arrangement_2_reader.h>
#include <ruvex/arrangement/Arrangement_2_writer.h>
#include <ruvex/arrangement/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// A file that reads is written and read back; a file that fails leaves the arrangement empty.
template <class Arr>
void check(const std::string& text) {
  Arr arr;
  std::istringstream is(text);
  is >> arr;
  if (is.fail()) {
    if (arr.number_of_vertices() != 0 || arr.number_of_halfedges() != 0 || arr.number_of_faces() != 1 ||
        arr.number_of_curves() != 0)
      std::abort();
    return;
  }
  std::ostringstream os;
  os << arr;
  Arr again;
  std::istringstream is2(os.str());
  is2 >> again;
  if (is2.fail() || again.number_of_vertices() != arr.number_of_vertices() ||
      again.number_of_halfedges() != arr.number_of_halfedges() || again.number_of_faces() != arr.number_of_faces() ||
      again.number_of_curves() != arr.number_of_curves())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the family, so one corpus serves both.
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    check<Ruvex::Arrangement_with_history_2<Ruvex::Arr_polyline_traits_2<Ruvex::Arr_segment_traits_2>>>(text);
  else
    check<Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2>>(text);
  return 0;
}
