// insert_curves: the aggregated insertion of a range of curves by one sweep, between one pair of global-change notifications.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H

#include <ruvex/arrangement/detail/Global_change_scope.h>
#include <ruvex/sweep_line/Arr_addition.h>
#include <ruvex/sweep_line/Arr_construction.h>

namespace Ruvex {

// Inserts the decorated curves [first, last) between one before_global_change and one
// after_global_change, also for an empty range: the construction sweep builds an empty arrangement,
// the addition sweep adds to one with vertices (isolated ones included) or edges.
template <class Arrangement, class InputIterator>
void insert_curves(Arrangement& arr, InputIterator first, InputIterator last) {
  detail::Global_change_scope<Arrangement> scope(arr);
  if (arr.is_empty()) {
    Arr_construction<Arrangement> construction(arr);
    construction.insert(first, last);
  } else {
    Arr_addition<Arrangement> addition(arr);
    addition.insert(first, last);
  }
}

}  // namespace Ruvex

#endif
