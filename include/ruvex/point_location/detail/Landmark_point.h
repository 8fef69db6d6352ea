// Landmark_point: a landmark (or query) record with double coordinates for the kd-tree.
#ifndef RUVEX_POINT_LOCATION_DETAIL_LANDMARK_POINT_H
#define RUVEX_POINT_LOCATION_DETAIL_LANDMARK_POINT_H

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/kernel/Object.h>

namespace Ruvex {

// Default conversion of an exact point to the doubles the tree searches on;
// a family with other coordinate numbers supplies its own overload (found by ADL).
template <class Point>
inline void landmark_coordinates(const Point& p, double& x, double& y) {
  using Ruvex::to_double;
  x = to_double(p.x());
  y = to_double(p.y());
}

// A rational point keeps enclosing intervals of its coordinates: one that is a single double is
// the coordinate itself, which is what the conversion gives (+ 0.0 keeps a zero positive).
inline void landmark_coordinates(const Point_2<Cartesian<Gmpq>>& p, double& x, double& y) {
  const detail::Interval &ix = p.x_interval(), &iy = p.y_interval();
  x = ix.is_point() ? ix.lo + 0.0 : to_double(p.x());
  y = iy.is_point() ? iy.lo + 0.0 : to_double(p.y());
}

template <class Point_>
class Landmark_point {
public:
  typedef Point_ Point;

  Landmark_point() : x(0), y(0) {}
  // A query record: the object stays empty.
  explicit Landmark_point(const Point& p) : point(p) { landmark_coordinates(point, x, y); }
  Landmark_point(const Point& p, const Object& o) : object(o), point(p) {
    landmark_coordinates(point, x, y);
  }

  double coordinate(int d) const { return d == 0 ? x : y; }

  double x;
  double y;
  Object object;
  Point point;
};

}  // namespace Ruvex

#endif
