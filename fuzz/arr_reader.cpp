// Reads segment and polyline arrangement files from arbitrary bytes; must never crash, hang, leak or keep a
// half-built arrangement. What reads is then used as the demo uses it: checked, written and read back, queried
// with every strategy (also attached ones, which must follow the read), then a curve is inserted, a curve
// removed and the result overlaid, each step checked and queried again.
#include "curve_files.h"

#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/sweep_line/Overlay_2.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_segment_traits_2> Seg_arr;
typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_polyline_traits_2<Ruvex::Arr_segment_traits_2>> Poly_arr;
typedef Ruvex::Arr_segment_traits_2::Point_2 Point;

struct No_colours {
  template <class F, class G, class H>
  void create_face(F, G, H) {}
};

// A curve through the given points of the family: a segment joins the first and the last.
Ruvex::Arr_segment_2 curve_through(const std::vector<Point>& p, const Seg_arr*) {
  return Ruvex::Arr_segment_2(p.front(), p.back());
}
Poly_arr::Curve_2 curve_through(const std::vector<Point>& p, const Poly_arr*) {
  return Poly_arr::Curve_2(p.begin(), p.end());
}

// Points for new curves: vertices of the arrangement (so curves meet it there) or small grid points.
template <class Arr>
Point pick_point(const Arr& arr, std::uint32_t& h) {
  h = h * 1103515245u + 12345u;
  const std::size_t nv = arr.number_of_vertices();
  if (nv != 0 && (h >> 16) % 3 != 0) {
    std::size_t k = (h >> 4) % nv;
    auto v = arr.vertices_begin();
    while (k--) ++v;
    return v->point();
  }
  return Point(Ruvex::Gmpq(long((h >> 8) % 9) - 2), Ruvex::Gmpq(long((h >> 20) % 9) - 2));
}

template <class Arr>
typename Arr::Curve_2 new_curve(const Arr& arr, std::uint32_t& h) {
  std::vector<Point> p;
  for (int tries = 0; p.size() < 3 && tries < 12; ++tries) {
    const Point q = pick_point(arr, h);
    if (p.empty() || !(p.back() == q)) p.push_back(q);
  }
  while (p.size() < 3) p.push_back(Point(p.back().x() + 1, p.back().y()));
  if (p.front() == p.back()) p.back() = Point(p.back().x(), p.back().y() + 1);
  return curve_through(p, static_cast<const Arr*>(nullptr));
}

template <class Arr>
void use(Arr& arr, const char* step, std::uint32_t h, fuzz::Attached_strategies<typename Arr::Base_arrangement_2>* att) {
  fuzz::require_valid(arr, std::is_same<Arr, Seg_arr>::value, step);
  typename Arr::Base_arrangement_2& base = arr;
  fuzz::query_all(base, fuzz::linear_queries(base, h), step, att);
}

template <class Arr>
void check(const std::string& text, std::uint32_t h) {
  typedef typename Arr::Base_arrangement_2 Base;
  Arr arr;
  // Strategies attached before the read, as a tab's are, must see what was read.
  std::unique_ptr<fuzz::Attached_strategies<Base>> attached;
  if ((h & 2) && !fuzz::skipped("read_observers")) attached.reset(new fuzz::Attached_strategies<Base>(arr));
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

  // Bounded work per input.
  if (arr.number_of_vertices() > 48 || arr.number_of_edges() > 48) return;
  if ((h & 2) && !attached) attached.reset(new fuzz::Attached_strategies<Base>(arr));  // to follow the edits
  use(arr, "reading", h, attached.get());

  Ruvex::insert_curve(arr, new_curve(arr, h));
  use(arr, "inserting a curve", h, attached.get());

  if (arr.number_of_curves() != 0) {
    h = h * 1103515245u + 12345u;
    std::size_t k = (h >> 8) % arr.number_of_curves();
    auto c = arr.curves_begin();
    while (k--) ++c;
    arr._remove_curve(c);
    use(arr, "removing a curve", h, attached.get());
  }

  Arr blue, result;
  Ruvex::insert_curve(blue, new_curve(arr, h));
  Ruvex::insert_curve(blue, new_curve(arr, h));
  No_colours functor;
  Ruvex::overlay_with_history(arr, blue, result, functor);
  fuzz::require(result.number_of_curves() == arr.number_of_curves() + blue.number_of_curves(),
                "the overlay lost curve records");
  use(result, "the overlay", h, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the family, so one corpus serves both.
  if (size == 0) return 0;
  if (!fuzz::digits_within(data, size, 18)) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::uint32_t h = fuzz::input_hash(data, size);
  fuzz::seed_runtime_random(h);
  if (data[0] & 1)
    check<Poly_arr>(text, h);
  else
    check<Seg_arr>(text, h);
  return 0;
}
