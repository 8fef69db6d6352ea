// Curve_readers: the readers of the demo's segment, polyline and conic curve files, checked and all-or-nothing.
#ifndef RUVEX_READERS_CURVE_READERS_H
#define RUVEX_READERS_CURVE_READERS_H

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/numbers/Gmpq.h>

#include <istream>
#include <string>
#include <vector>

namespace Ruvex {

typedef Arr_segment_traits_2 Demo_segment_traits;
typedef Arr_polyline_traits_2<Arr_segment_traits_2> Demo_polyline_traits;
typedef Demo_polyline_traits::Curve_2 Demo_polyline_2;
typedef Arr_conic_traits_2 Demo_conic_traits;
typedef Demo_conic_traits::Curve_2 Demo_conic_arc_2;

// What a reader gives back. On failure `curves` stays empty and `error` says where the file went wrong,
// so that a malformed file never leaves half of its curves in a tab.
template <class Curve>
struct Curve_file {
  std::vector<Curve> curves;
  Bbox_2 box;            // the union of the curves' boxes; meaningful when curves is not empty
  std::string error;     // empty after a good read
  std::vector<std::string> warnings;  // lines skipped without failing the file (conic files)
  bool ok() const { return error.empty(); }
};

// Segment file: n, then n records x1 y1 x2 y2 of rationals "num/den", each of at most max_number_digits.
Curve_file<Arr_segment_2> read_segment_file(std::istream& in);

// Polyline file: n, then n records: k, then k integer pairs x y.
Curve_file<Demo_polyline_2> read_polyline_file(std::istream& in);

// One line of a conic file, parsed but not built: the conic family turns it into an arc.
struct Conic_curve_record {
  char type = 0;                  // upper-case type letter: A C E F Q S T
  std::vector<Gmpq> rationals;    // A: r s t u v w; C: x0 y0 q; F: six coefficients; Q: ten; S: four; T: six
  std::vector<long> integers;     // A: the orientation sign; E: a b x0 y0
  std::vector<std::string> decimals;  // A: x1 y1 x2 y2 as written, for the exact-number library
};

// Conic file: a count line, then that many curve lines ('#' lines skipped anywhere before a curve line).
// A line with an unknown letter gives no curve and a warning "Illegal conic type specification: X.";
// a line whose fields do not read fails the whole file.
Curve_file<Conic_curve_record> read_conic_file(std::istream& in);

// Parses one curve line; false with `error` set when it is not a curve line.
bool parse_conic_line(const std::string& line, Conic_curve_record& rec, std::string& error);

// A conic arc from one parsed line of a conic file; false with `why` when the line describes no usable arc.
bool build_conic_arc(const Conic_curve_record& rec, Demo_conic_arc_2& arc, std::string& why);

// Every record of a read conic file as an arc; records that give no usable arc are skipped with a warning
// "Skipped conic curve: ...". A failed file stays failed, with no arcs.
Curve_file<Demo_conic_arc_2> build_conic_arcs(Curve_file<Conic_curve_record>&& records);

// The full conic r = b2, s = a2 of the axis-parallel ellipse with centre (x0, y0) and squared half-axes a2, b2.
Demo_conic_arc_2 conic_ellipse(const BigRat& a2, const BigRat& b2, const BigRat& x0, const BigRat& y0);

// The most digits a number of a curve file may have, in its numerator or its denominator (in lowest
// terms): larger numbers are refused with a message, since a few of them would keep the demo busy for
// minutes. The library itself reads numbers of any size.
constexpr unsigned long max_number_digits = 10000;

// The longest curve line the format allows; longer lines are refused rather than cut.
constexpr std::size_t conic_line_limit = 127;

}  // namespace Ruvex

#endif
