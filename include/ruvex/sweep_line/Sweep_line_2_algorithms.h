// insert_curves: the aggregated insertion of a range of curves by one sweep, between one pair of global-change notifications.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H

#include <ruvex/arrangement/detail/Global_change_scope.h>
#include <ruvex/sweep_line/Arr_addition.h>
#include <ruvex/sweep_line/Arr_construction.h>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Ruvex {

namespace detail {

// The sweep of a range insertion, on lists of x-monotone curves and points: not a template of the
// caller's iterator, so that the instances compiled into the library serve every caller.
template <class Arrangement>
struct Range_insertion {
  typedef typename Arrangement::Traits_adaptor_2 Traits;
  // Vectors, not lists: the curves wait here through the sweep's set-up, where its memory peaks.
  typedef std::vector<typename Traits::X_monotone_curve_2> Curves;
  typedef std::vector<typename Traits::Point_2> Points;
  static void insert(Arrangement& arr, Curves& curves, Points& points);
};

template <class Arrangement>
void Range_insertion<Arrangement>::insert(Arrangement& arr, Curves& curves, Points& points) {
  if (arr.is_empty()) {
    Arr_construction<Arrangement> construction(arr);
    construction.insert_x_monotone(curves, points);
  } else {
    Arr_addition<Arrangement> addition(arr);
    addition.insert_x_monotone(curves, points);
  }
}

// The range insertion below, with room made at once for the expected number of x-monotone curves
// (0 when unknown): growing by doubling frees big buffers before the sweep's peak, and the C library
// then keeps the later ones on its heap.
template <class Arrangement, class InputIterator>
void insert_curves_expecting(Arrangement& arr, InputIterator first, InputIterator last, std::size_t expected) {
  Global_change_scope<Arrangement> scope(arr);
  typename Range_insertion<Arrangement>::Curves curves;
  typename Range_insertion<Arrangement>::Points points;
  curves.reserve(expected);
  make_x_monotone(first, last, curves, points, *arr.get_traits());
  Range_insertion<Arrangement>::insert(arr, curves, points);
}

}  // namespace detail

// Inserts the decorated curves [first, last) between one before_global_change and one
// after_global_change, also for an empty range: the construction sweep builds an empty arrangement,
// the addition sweep adds to one with vertices (isolated ones included) or edges.
template <class Arrangement, class InputIterator>
void insert_curves(Arrangement& arr, InputIterator first, InputIterator last) {
  // Most curves give one part: room for one each, when the range can be counted without reading it twice.
  std::size_t expected = 0;
  if constexpr (std::is_base_of<std::forward_iterator_tag,
                                typename std::iterator_traits<InputIterator>::iterator_category>::value)
    expected = static_cast<std::size_t>(std::distance(first, last));
  detail::insert_curves_expecting(arr, first, last, expected);
}

}  // namespace Ruvex

#endif
