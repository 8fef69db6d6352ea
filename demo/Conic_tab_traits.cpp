// Conic file lines become arcs here; an arc that its constructor marks invalid is refused, not inserted.
#include "Conic_tab_traits.h"

namespace Ruvex {

bool build_conic_arc(const Conic_curve_record& rec, Demo_conic_arc_2& arc, std::string& why) {
  typedef Conic_tab_traits::Rat_kernel Rk;
  typedef Rk::Point_2 Rp;
  typedef Demo_conic_arc_2::Alg_point_2 Ap;
  auto q = [&](int i) { return BigRat(rec.rationals[i]); };
  auto rp = [&](int i) { return Rp(q(i), q(i + 1)); };
  switch (rec.type) {
    case 'A': {
      const long o = rec.integers[0];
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
      arc = Conic_tab_traits::ellipse(a2, b2, BigRat(rec.integers[2]), BigRat(rec.integers[3]));
      break;
    }
    case 'F': arc = Demo_conic_arc_2(q(0), q(1), q(2), q(3), q(4), q(5)); break;
    case 'Q': arc = Demo_conic_arc_2(rp(0), rp(2), rp(4), rp(6), rp(8)); break;
    case 'S':
      if (rp(0) == rp(2)) {
        why = "a segment needs two different end points";
        return false;
      }
      arc = Demo_conic_arc_2(Rk::Segment_2(rp(0), rp(2)));
      break;
    case 'T': arc = Demo_conic_arc_2(rp(0), rp(2), rp(4)); break;
    default: why = "unknown curve type"; return false;
  }
  if (!arc.is_valid()) {
    why = std::string("the ") + rec.type + " line gives no valid arc";
    return false;
  }
  return true;
}

}  // namespace Ruvex
