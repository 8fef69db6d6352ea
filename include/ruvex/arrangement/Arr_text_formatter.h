// Arr_text_formatter and Arr_with_history_text_formatter: single items of the arrangement text format on a stream.
#ifndef RUVEX_ARRANGEMENT_ARR_TEXT_FORMATTER_H
#define RUVEX_ARRANGEMENT_ARR_TEXT_FORMATTER_H

#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>
#include <ruvex/kernel/Io_mode.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <type_traits>

namespace Ruvex {

namespace detail {

// The family's x-monotone curve without its list of input curves: what an edge line holds.
template <class Traits, class = void>
struct Base_x_monotone_curve_of {
  typedef typename Traits::X_monotone_curve_2 type;
};
template <class Traits>
struct Base_x_monotone_curve_of<Traits, std::void_t<typename Traits::Base_x_monotone_curve_2>> {
  typedef typename Traits::Base_x_monotone_curve_2 type;
};

// Whether a curve read from a file is a usable x-monotone curve of its family.
inline bool is_well_formed_x_monotone_curve(const Arr_segment_2& cv) { return !cv.is_degenerate(); }

// At least one segment, each of positive length, all travelling the same way: rightwards, or all upwards.
template <class ST>
bool is_well_formed_x_monotone_curve(const _X_monotone_polyline_2<ST>& cv) {
  if (cv.size() == 0) return false;
  ST tr;
  const bool vertical = cv[0].is_vertical();
  for (std::size_t k = 0; k < cv.size(); ++k) {
    const auto& s = cv[k];
    if (s.is_degenerate() || s.is_vertical() != vertical) return false;
    const Comparison_result d = vertical ? tr.compare_xy(s.source(), s.target()) : tr.compare_x(s.source(), s.target());
    if (d != SMALLER) return false;
  }
  return true;
}

}  // namespace detail

// Owns the stream for one write or one read; the stream's caller mode is kept and given back.
template <class Arrangement_>
class Arr_text_formatter {
public:
  typedef Arrangement_ Arrangement_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename detail::Base_x_monotone_curve_of<typename Arrangement_2::Traits_2>::type
      Base_x_monotone_curve_2;
  typedef typename Arrangement_2::Vertex Vertex;
  typedef typename Arrangement_2::Halfedge Halfedge;
  typedef typename Arrangement_2::Face Face;

  explicit Arr_text_formatter(std::ostream& os) : out(&os), old_out_mode(get_mode(os)), in(nullptr), old_in_mode(IO::ASCII) {}
  explicit Arr_text_formatter(std::istream& is) : out(nullptr), old_out_mode(IO::ASCII), in(&is), old_in_mode(get_mode(is)) {}
  Arr_text_formatter(const Arr_text_formatter&) = delete;
  Arr_text_formatter& operator=(const Arr_text_formatter&) = delete;
  virtual ~Arr_text_formatter() {}

  std::ostream& out_stream() { return *out; }
  std::istream& in_stream() { return *in; }

  // ---- Writing. ----

  virtual void write_point(const Point_2& p) { *out << p << '\n'; }
  virtual void write_vertex_data(const Vertex&) {}
  virtual void write_x_monotone_curve(const X_monotone_curve_2& cv) {
    *out << static_cast<const Base_x_monotone_curve_2&>(cv) << '\n';
  }
  virtual void write_halfedge_data(const Halfedge&) {}
  virtual void write_face_data(const Face&) {}

  void write_arrangement_begin() {
    old_out_mode = get_mode(*out);
    set_ascii_mode(*out);
    write_label("BEGIN ARRANGEMENT");
  }
  void write_arrangement_end() {
    write_label("END ARRANGEMENT");
    set_mode(*out, old_out_mode);
  }
  void write_label(const char* label) { *out << "# " << label << '\n'; }
  void write_size(const char* label, std::size_t n) {
    write_label(label);
    *out << n << '\n';
  }
  // Each index followed by one blank; an empty line for no index.
  template <class InputIterator>
  void write_index_line(InputIterator first, InputIterator last) {
    for (; first != last; ++first) *out << *first << ' ';
    *out << '\n';
  }

  // ---- Reading. Every operation leaves the stream failed when the text is not what it expects. ----

  virtual void read_point(Point_2& p) {
    *in >> p;
    end_line();
  }
  virtual void read_vertex_data(Vertex&) {}
  virtual void read_x_monotone_curve(Base_x_monotone_curve_2& cv) {
    *in >> cv;
    end_line();
  }
  virtual void read_halfedge_data(Halfedge&) {}
  virtual void read_face_data(Face&) {}

  void read_arrangement_begin() {
    old_in_mode = get_mode(*in);
    set_ascii_mode(*in);
    skip_comments();
  }
  void read_arrangement_end() { restore_in_mode(); }
  void restore_in_mode() { set_mode(*in, old_in_mode); }

  // Discards every line that begins with '#'.
  void skip_comments() {
    while (*in && in->peek() == '#') skip_line();
  }
  void skip_line() {
    if (*in) in->ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }

  // An unsigned decimal after optional white space; no sign, and no value beyond 64 bits.
  bool read_unsigned(std::uint64_t& n) {
    n = 0;
    if (!*in) return false;
    int c = in->peek();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
      in->get();
      c = in->peek();
    }
    if (c < '0' || c > '9') return fail();
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    while (c >= '0' && c <= '9') {
      const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
      if (n > (limit - d) / 10) return fail();
      n = n * 10 + d;
      in->get();
      c = in->peek();
    }
    if (c == std::char_traits<char>::eof()) in->clear(in->rdstate() & ~std::ios::eofbit);
    return true;
  }
  // The next number on the current line: only blanks may stand before it.
  bool read_index(std::uint64_t& n) {
    if (!*in) return false;
    int c = in->peek();
    while (c == ' ' || c == '\t') {
      in->get();
      c = in->peek();
    }
    if (c < '0' || c > '9') return fail();  // the line ends before its count is reached
    return read_unsigned(n);
  }
  // The end of a line whose items were all read: blanks, then the line feed (or the end of the file).
  // Anything else is more than the line's count said.
  bool end_line() {
    if (!*in) return false;
    int c = in->peek();
    while (c == ' ' || c == '\t' || c == '\r') {
      in->get();
      c = in->peek();
    }
    if (c == std::char_traits<char>::eof()) {
      in->clear(in->rdstate() & ~std::ios::eofbit);
      return true;
    }
    if (c != '\n') return fail();
    in->get();
    return true;
  }
  // A count alone on its line; the rest of the line is discarded.
  bool read_count(std::uint64_t& n) {
    if (!read_unsigned(n)) return false;
    skip_line();
    return true;
  }

  bool fail() {
    in->setstate(std::ios::failbit);
    return false;
  }

protected:
  std::ostream* out;
  IO::Mode old_out_mode;
  std::istream* in;
  IO::Mode old_in_mode;
};

// The formatter that the history's stream operators make; the curve section uses the same stream.
template <class Formatter_>
class Arr_with_history_text_formatter : public Formatter_ {
public:
  explicit Arr_with_history_text_formatter(std::ostream& os) : Formatter_(os) {}
  explicit Arr_with_history_text_formatter(std::istream& is) : Formatter_(is) {}
};

}  // namespace Ruvex

#endif
