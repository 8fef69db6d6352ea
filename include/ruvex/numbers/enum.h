// The results of comparisons, signs and orientations shared by every subsystem.
#ifndef RUVEX_NUMBERS_ENUM_H
#define RUVEX_NUMBERS_ENUM_H

namespace Ruvex {

enum Sign { NEGATIVE = -1, ZERO = 0, POSITIVE = 1 };
enum Comparison_result { SMALLER = -1, EQUAL = 0, LARGER = 1 };
enum Orientation { CLOCKWISE = -1, COLLINEAR = 0, COUNTERCLOCKWISE = 1 };
const Orientation RIGHT_TURN = CLOCKWISE;
const Orientation LEFT_TURN = COUNTERCLOCKWISE;

inline Comparison_result opposite(Comparison_result r) {
  return static_cast<Comparison_result>(-static_cast<int>(r));
}

template <class T>
inline Comparison_result compare_values(const T& a, const T& b) {
  return a < b ? SMALLER : (b < a ? LARGER : EQUAL);
}

}  // namespace Ruvex

#endif
