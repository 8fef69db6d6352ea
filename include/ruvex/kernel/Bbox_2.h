// Bbox_2: an axis-parallel box of doubles (xmin, ymin, xmax, ymax) with union.
#ifndef RUVEX_KERNEL_BBOX_2_H
#define RUVEX_KERNEL_BBOX_2_H

#include <ostream>

namespace Ruvex {

class Bbox_2 {
public:
  Bbox_2() : b{0, 0, 0, 0} {}
  Bbox_2(double x_min, double y_min, double x_max, double y_max) : b{x_min, y_min, x_max, y_max} {}

  double xmin() const { return b[0]; }
  double ymin() const { return b[1]; }
  double xmax() const { return b[2]; }
  double ymax() const { return b[3]; }
  // 0 xmin, 1 ymin, 2 xmax, 3 ymax.
  double operator[](int i) const { return b[i]; }

  // Union; one comparison per bound, the left operand wins ties.
  Bbox_2 operator+(const Bbox_2& o) const {
    return Bbox_2(o.b[0] < b[0] ? o.b[0] : b[0], o.b[1] < b[1] ? o.b[1] : b[1],
                  b[2] < o.b[2] ? o.b[2] : b[2], b[3] < o.b[3] ? o.b[3] : b[3]);
  }
  Bbox_2& operator+=(const Bbox_2& o) { return *this = *this + o; }

  bool operator==(const Bbox_2& o) const {
    return b[0] == o.b[0] && b[1] == o.b[1] && b[2] == o.b[2] && b[3] == o.b[3];
  }
  bool operator!=(const Bbox_2& o) const { return !(*this == o); }

private:
  double b[4];
};

// Closed boxes: touching counts as overlapping.
inline bool do_overlap(const Bbox_2& p, const Bbox_2& q) {
  return !(p.xmax() < q.xmin() || q.xmax() < p.xmin() || p.ymax() < q.ymin() ||
           q.ymax() < p.ymin());
}

inline std::ostream& operator<<(std::ostream& os, const Bbox_2& b) {
  return os << b.xmin() << ' ' << b.ymin() << ' ' << b.xmax() << ' ' << b.ymax();
}

}  // namespace Ruvex

#endif
