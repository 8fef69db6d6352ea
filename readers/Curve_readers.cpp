// The curve-file readers: every read is checked, counts only bound loops, never allocations.
#include "Curve_readers.h"

#include <gmp.h>

#include <cctype>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

namespace Ruvex {

namespace {

// The index is zero-based and the label one-based: i = 0 with n = 3 gives "segment 1 of 3". Here n
// is the count the file declares, not the number of curves read so far.
std::string curve_label(const char* what, long i, long n) {
  std::ostringstream os;
  os << what << " " << (i + 1) << " of " << n;
  return os.str();
}

// Reads the leading count; a negative or unreadable count is an error.
bool read_count(std::istream& in, long& n, const char* what, std::string& error) {
  // Extraction also fails on a number that does not fit a long, so an overflowing count takes this
  // path rather than arriving as a clamped value.
  if (!(in >> n)) {
    error = std::string("cannot read the number of ") + what;
    return false;
  }
  // Zero passes: a file that declares no curves is a good read with an empty result.
  if (n < 0) {
    error = std::string("negative number of ") + what;
    return false;
  }
  return true;
}

// The curve is moved in: a polyline of millions of points is never held twice.
template <class Curve>
void add_curve(Curve_file<Curve>& f, Curve&& c) {
  // The box is taken before the move below, which may leave c without its points.
  const Bbox_2 b = c.bbox();
  // The first curve replaces the default box instead of being joined to it, so this must run
  // before the push_back that makes curves non-empty.
  f.box = f.curves.empty() ? b : f.box + b;
  f.curves.push_back(std::move(c));
}

// More than max_number_digits digits in the numerator or the denominator (in lowest terms).
bool too_many_digits(const Gmpq& q) {
  // The bound 10^max_number_digits is computed once, on the first call, and kept for the rest of
  // the run.
  static const struct Limit {
    mpz_t v;
    Limit() { mpz_init(v), mpz_ui_pow_ui(v, 10, max_number_digits); }
  } limit;
  // A power 10^d is the smallest number with d + 1 digits, hence >= and not >. With d = 2, 99
  // would pass and 100 would be refused. The comparison ignores the sign.
  return mpz_cmpabs(mpq_numref(q.mpq()), limit.v) >= 0 || mpz_cmpabs(mpq_denref(q.mpq()), limit.v) >= 0;
}

// Equal coordinates share one number: a file's points repeat their coordinates (a grid, a walk), and a
// number costs more than a hundred bytes. The table is bounded, so a file of all-different numbers only
// stops sharing.
class Shared_numbers {
public:
  // The result refers either to an element of the table or, once the table is full, to the
  // argument itself. Use it while both the argument and this object are alive. Later insertions do
  // not disturb earlier references, since set elements stay where they are.
  const Gmpq& operator()(const Gmpq& q) {
    auto it = table.find(q);
    if (it != table.end()) return *it;
    if (table.size() >= limit) return q;
    return *table.insert(q).first;
  }

private:
  static constexpr std::size_t limit = std::size_t(1) << 16;
  std::set<Gmpq> table;
};

std::string digits_error(const std::string& what) {
  return what + " has more than " + std::to_string(max_number_digits) + " digits";
}

// After a fraction failed to read from `start`: its text when it is digits over a zero denominator (the
// reader refuses those too), or nothing. The stream is left failed either way.
std::string zero_denominator_at(std::istream& in, std::streampos start) {
  // tellg gives -1 when the stream had already failed or cannot report a position; there is then
  // nowhere to return to.
  if (start == std::streampos(-1)) return std::string();
  // seekg does nothing on a failed stream, so the state is cleared first. This also drops the
  // end-of-file flag, which a caller that needs it must save beforehand.
  in.clear();
  in.seekg(start);
  std::string tok;
  in >> tok;
  in.setstate(std::ios::failbit);
  const std::size_t slash = tok.find('/');
  if (slash == std::string::npos || slash + 1 == tok.size()) return std::string();
  // A slash was found, so tok is not empty and tok[0] exists.
  std::size_t i = tok[0] == '+' || tok[0] == '-' ? 1 : 0;
  if (i == slash) return std::string();
  for (; i < slash; ++i)
    if (!std::isdigit(static_cast<unsigned char>(tok[i]))) return std::string();
  // The denominator must consist of zeros alone: "3/00" is returned, while "3/05" and "3/0x" give
  // an empty string.
  for (std::size_t k = slash + 1; k < tok.size(); ++k)
    if (tok[k] != '0') return std::string();
  return tok;
}

template <class Curve>
Curve_file<Curve> failed(Curve_file<Curve>& f, const std::string& error) {
  // A fresh result leaves behind the curves and the box gathered so far, which is what makes a
  // read all-or-nothing; the warnings are kept.
  Curve_file<Curve> r;
  r.error = error;
  r.warnings = f.warnings;
  return r;
}

}  // namespace

Curve_file<Arr_segment_2> read_segment_file(std::istream& in) {
  Curve_file<Arr_segment_2> f;
  long n = 0;
  if (!read_count(in, n, "segments", f.error)) return f;
  Shared_numbers shared;
  for (long i = 0; i < n; ++i) {
    Gmpq c[4];
    for (int k = 0; k < 4; ++k) {
      // Remembered for each coordinate, so that a token which fails to read can be read again as
      // text for the message.
      const std::streampos start = in.tellg();
      if (!(in >> c[k])) {
        // Must be saved before zero_denominator_at, which clears the stream state.
        const bool at_end = in.eof();
        const std::string zero = zero_denominator_at(in, start);
        if (!zero.empty())
          return failed(f, curve_label("segment", i, n) + ": coordinate " + std::to_string(k + 1) + " '" + zero +
                               "' has a zero denominator");
        return failed(f, curve_label("segment", i, n) + ": cannot read coordinate " + std::to_string(k + 1) +
                             (at_end ? " (end of file)" : " (expected num/den)"));
      }
    }
    // Sizes are checked before the numbers reach the shared table, so an oversized one is never
    // stored there.
    for (int k = 0; k < 4; ++k)
      if (too_many_digits(c[k]))
        return failed(f, curve_label("segment", i, n) + ": " + digits_error("coordinate " + std::to_string(k + 1)));
    add_curve(f, Arr_segment_2(Arr_segment_2::Point_2(shared(c[0]), shared(c[1])),
                               Arr_segment_2::Point_2(shared(c[2]), shared(c[3]))));
  }
  return f;
}

Curve_file<Demo_polyline_2> read_polyline_file(std::istream& in) {
  typedef Demo_polyline_2::Point_2 Point_2;
  Curve_file<Demo_polyline_2> f;
  long n = 0;
  if (!read_count(in, n, "polylines", f.error)) return f;
  Shared_numbers shared;
  for (long i = 0; i < n; ++i) {
    long k = 0;
    if (!(in >> k)) return failed(f, curve_label("polyline", i, n) + ": cannot read the number of points");
    // A polyline needs a segment; one point would give an edge-less curve.
    if (k < 2) return failed(f, curve_label("polyline", i, n) + ": fewer than two points");
    std::vector<Point_2> pts;
    for (long j = 0; j < k; ++j) {
      // A coordinate outside the range of int fails the extraction and is reported like any other
      // unreadable point.
      int x = 0, y = 0;
      if (!(in >> x >> y)) {
        return failed(f, curve_label("polyline", i, n) + ": cannot read point " + std::to_string(j + 1) +
                             (in.eof() ? " (end of file)" : " (expected two integers)"));
      }
      // The Gmpq temporaries live until the end of this statement, so the references that shared
      // may return to them are still valid while the point is built.
      pts.push_back(Point_2(shared(Gmpq(x)), shared(Gmpq(y))));
    }
    add_curve(f, Demo_polyline_2(pts.begin(), pts.end()));
  }
  return f;
}

namespace {

// The exact-number library's rational form: [sign] digits [ "/" digits ], no blanks inside.
bool parse_rational(const std::string& tok, Gmpq& q) {
  std::size_t i = 0;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
  const std::size_t slash = tok.find('/');
  // Tests the half-open range [from, to). An empty range fails, which refuses "/5" and "5/"; a
  // second slash fails as a non-digit.
  auto digits = [&](std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t k = from; k < to; ++k)
      if (!std::isdigit(static_cast<unsigned char>(tok[k]))) return false;
    return true;
  };
  const std::size_t num_end = slash == std::string::npos ? tok.size() : slash;
  if (!digits(i, num_end)) return false;
  // The digit test has already refused an empty token, so tok[0] is valid. The text handed on has
  // no plus sign and always a denominator: "+3" becomes "3/1" and "-3/4" stays as it is.
  std::string text = tok[0] == '+' ? tok.substr(1) : tok;
  if (slash == std::string::npos) {
    text += "/1";
  } else if (!digits(slash + 1, tok.size())) {
    return false;
  }
  std::istringstream is(text);
  Gmpq v;
  if (!(is >> v)) return false;  // also refuses a zero denominator
  if (is.peek() != std::char_traits<char>::eof()) return false;
  if (too_many_digits(v)) return false;
  q = v;
  return true;
}

// A plain decimal number: [sign] digits [ "." digits ] (or ".digits"), as the endpoints of an A line.
bool is_decimal(const std::string& tok) {
  // At least one digit and at most one dot: "5.", ".5" and "-2.25" pass; ".", "-" and "1e5" do
  // not.
  std::size_t i = 0;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
  bool seen_digit = false, seen_dot = false;
  for (; i < tok.size(); ++i) {
    const char c = tok[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      seen_digit = true;
    } else if (c == '.' && !seen_dot) {
      seen_dot = true;
    } else {
      return false;
    }
  }
  return seen_digit;
}

// The whole token must be used: "12x" is refused because the x remains, and a value outside the
// range of long fails the extraction.
bool parse_long(const std::string& tok, long& v) {
  std::istringstream is(tok);
  if (!(is >> v)) return false;
  return is.peek() == std::char_traits<char>::eof();
}

}  // namespace

bool parse_conic_line(const std::string& line, Conic_curve_record& rec, std::string& error) {
  std::istringstream ls(line);
  char letter = 0;
  if (!(ls >> letter)) {
    error = "empty curve line";
    return false;
  }
  rec = Conic_curve_record();
  rec.type = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Field counts per letter, always read in the order rationals, integers, decimals. An A line
  // thus has 6 + 1 + 4 = 11 fields after its letter; text beyond the expected fields is ignored.
  int n_rat = 0, n_int = 0, n_dec = 0;
  switch (rec.type) {
    case 'A': n_rat = 6; n_int = 1; n_dec = 4; break;
    case 'C': n_rat = 3; break;
    case 'E': n_int = 4; break;
    case 'F': n_rat = 6; break;
    case 'Q': n_rat = 10; break;
    case 'S': n_rat = 4; break;
    case 'T': n_rat = 6; break;
    default:
      // read_conic_file recognises this case by the start of the message, so changing the wording
      // here would turn a skipped line into a failed file.
      error = std::string("Illegal conic type specification: ") + letter + ".";
      return false;
  }
  std::string tok;
  auto field = [&](int k) {
    error = std::string("field ") + std::to_string(k) + " of a " + rec.type + " line";
  };
  // Counts fields from one across all three groups, so a bad orientation on an A line is reported
  // as field 7.
  int k = 0;
  for (int i = 0; i < n_rat; ++i) {
    Gmpq q;
    if (!(ls >> tok) || !parse_rational(tok, q)) return field(++k), error += " is not a rational", false;
    ++k;
    rec.rationals.push_back(q);
  }
  for (int i = 0; i < n_int; ++i) {
    long v = 0;
    if (!(ls >> tok) || !parse_long(tok, v)) return field(++k), error += " is not an integer", false;
    ++k;
    rec.integers.push_back(v);
  }
  for (int i = 0; i < n_dec; ++i) {
    if (!(ls >> tok) || !is_decimal(tok)) return field(++k), error += " is not a decimal number", false;
    ++k;
    rec.decimals.push_back(tok);
  }
  if (rec.type == 'E') {
    // a^2 and b^2 must fit the 32-bit arithmetic in which they are formed.
    for (int i = 0; i < 2; ++i) {
      // 46340 squared is 2147395600, which fits a signed 32-bit integer; 46341 squared is
      // 2147488281, which does not.
      if (rec.integers[i] > 46340 || rec.integers[i] < -46340) {
        error = "half-axis of an E line is too large";
        return false;
      }
    }
  }
  return true;
}

Curve_file<Conic_curve_record> read_conic_file(std::istream& in) {
  Curve_file<Conic_curve_record> f;
  std::string line;
  if (!std::getline(in, line)) {
    f.error = "cannot read the number of curves";
    return f;
  }
  long c = 0;
  {
    // The count is parsed from its own line, so whatever follows it there is dropped and the next
    // getline starts on a new line.
    std::istringstream ls(line);
    if (!(ls >> c)) {
      f.error = "cannot read the number of curves";
      return f;
    }
  }
  if (c < 0) {
    f.error = "negative number of curves";
    return f;
  }
  for (long i = 0; i < c; ++i) {
    bool got = false;
    while (std::getline(in, line)) {
      // Removed before the tests below, so a CRLF blank line counts as blank and the carriage
      // return does not count towards the length limit.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '#') continue;
      // A blank line is no curve line: skipped like a comment, not counted.
      if (line.find_first_not_of(" \t\f\v") == std::string::npos) continue;
      got = true;
      break;
    }
    if (!got) return failed(f, curve_label("curve", i, c) + ": end of file");
    if (line.size() > conic_line_limit) return failed(f, curve_label("curve", i, c) + ": line too long");
    Conic_curve_record rec;
    std::string error;
    if (!parse_conic_line(line, rec, error)) {
      if (error.rfind("Illegal conic type", 0) == 0) {
        f.warnings.push_back(error);  // the line gives no curve but still counts
        // The index still advances: a count of 3 with one unknown letter yields two records and
        // one warning.
        continue;
      }
      return failed(f, curve_label("curve", i, c) + ": " + error);
    }
    f.curves.push_back(rec);
  }
  return f;
}

// Indexes the record's fields without checking their number, so rec must come from a successful
// parse_conic_line. On false, arc may already have been overwritten and should not be used.
bool build_conic_arc(const Conic_curve_record& rec, Demo_conic_arc_2& arc, std::string& why) {
  typedef Demo_conic_traits::Rat_kernel Rk;
  typedef Rk::Point_2 Rp;
  typedef Demo_conic_arc_2::Alg_point_2 Ap;
  auto q = [&](int i) { return BigRat(rec.rationals[i]); };
  // A point takes two consecutive rationals, so point arguments advance by two: the ten numbers of
  // a Q line are the points at 0, 2, 4, 6 and 8.
  auto rp = [&](int i) { return Rp(q(i), q(i + 1)); };
  switch (rec.type) {
    case 'A': {
      const long o = rec.integers[0];
      // Just the sign counts: 7 becomes 1 and -3 becomes -1.
      const int orient = o > 0 ? 1 : o < 0 ? -1 : 0;
      const Ap s(Expr(rec.decimals[0]), Expr(rec.decimals[1])), t(Expr(rec.decimals[2]), Expr(rec.decimals[3]));
      arc = Demo_conic_arc_2(q(0), q(1), q(2), q(3), q(4), q(5), orient, s, t);
      break;
    }
    case 'C':
      if (q(2) <= BigRat(0)) {
        why = "a circle needs a positive squared radius";
        return false;
      }
      arc = Demo_conic_arc_2(Rk::Circle_2(rp(0), q(2), COUNTERCLOCKWISE));
      break;
    case 'E': {
      // a^2 and b^2 in 32-bit arithmetic, as the format says; the reader bounds a and b so that they fit.
      const int a = int(rec.integers[0]), b = int(rec.integers[1]);
      const BigRat a2(a * a), b2(b * b);
      arc = conic_ellipse(a2, b2, BigRat(rec.integers[2]), BigRat(rec.integers[3]));
      break;
    }
    case 'F': arc = Demo_conic_arc_2(q(0), q(1), q(2), q(3), q(4), q(5)); break;
    case 'Q': arc = Demo_conic_arc_2(rp(0), rp(2), rp(4), rp(6), rp(8)); break;
    case 'S': arc = Demo_conic_arc_2(Rk::Segment_2(rp(0), rp(2))); break;  // equal ends: a point
    case 'T': arc = Demo_conic_arc_2(rp(0), rp(2), rp(4)); break;
    default: why = "unknown curve type"; return false;
  }
  if (!arc.is_valid()) {
    why = std::string("the ") + rec.type + " line gives no valid arc";
    return false;
  }
  return true;
}


Curve_file<Demo_conic_arc_2> build_conic_arcs(Curve_file<Conic_curve_record>&& records) {
  Curve_file<Demo_conic_arc_2> arcs;
  arcs.error = std::move(records.error);
  arcs.warnings = std::move(records.warnings);
  // The error has been moved out of records, so the test has to be made on arcs.
  if (!arcs.ok()) return arcs;
  for (const Conic_curve_record& rec : records.curves) {
    Demo_conic_arc_2 arc;
    std::string why;
    if (!build_conic_arc(rec, arc, why)) {
      arcs.warnings.push_back("Skipped conic curve: " + why);
      continue;
    }
    add_curve(arcs, std::move(arc));
  }
  records.curves.clear();
  return arcs;
}

// Expands b2(x - x0)^2 + a2(y - y0)^2 = a2 b2 into the coefficients of x^2, y^2, xy, x, y and 1.
// With a2 = 9, b2 = 4 and centre (1, 0) they are 4, 9, 0, -8, 0, -32; the vertex (4, 0) gives 64 -
// 32 - 32 = 0.
Demo_conic_arc_2 conic_ellipse(const BigRat& a2, const BigRat& b2, const BigRat& x0, const BigRat& y0) {
  return Demo_conic_arc_2(b2, a2, BigRat(0), BigRat(-2) * b2 * x0, BigRat(-2) * a2 * y0,
                          b2 * x0 * x0 + a2 * y0 * y0 - a2 * b2);
}

}  // namespace Ruvex
