// insert_curves: the aggregated insertion of a range of curves by one sweep, between one pair of global-change notifications.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_2_ALGORITHMS_H

#include <ruvex/arrangement/detail/Global_change_scope.h>
#include <ruvex/numbers/detail/Large_regions.h>
#include <ruvex/sweep_line/Arr_addition.h>
#include <ruvex/sweep_line/Arr_construction.h>

#include <cstddef>
#include <deque>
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
  // Vectors, not lists: the curves wait here through the sweep's set-up, where its memory peaks. A
  // large one takes regions of its own (its pages are touched once, then dropped).
  typedef std::vector<typename Traits::X_monotone_curve_2, Large_array_allocator<typename Traits::X_monotone_curve_2>>
      Curves;
  typedef std::vector<typename Traits::Point_2> Points;
  // The caller's own x-monotone curves, which stay in place, unchanged, through the insertion.
  typedef std::vector<const typename Traits::X_monotone_curve_2*> Curve_pointers;
  static void insert(Arrangement& arr, Curves& curves, Points& points);
  // An empty arrangement's sweep reads the curves where they lie; an addition takes copies.
  static void insert(Arrangement& arr, const Curve_pointers& curves, Points& points);
  // So too for the n curves of one array.
  static void insert(Arrangement& arr, const typename Traits::X_monotone_curve_2* curves, std::size_t n, Points& points);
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

template <class Arrangement>
void Range_insertion<Arrangement>::insert(Arrangement& arr, const Curve_pointers& curves, Points& points) {
  if (arr.is_empty()) {
    Arr_construction<Arrangement> construction(arr);
    construction.insert_x_monotone(curves, points);
  } else {
    Curves copies;
    copies.reserve(curves.size());
    for (const auto* c : curves) copies.push_back(*c);
    insert(arr, copies, points);
  }
}

template <class Arrangement>
void Range_insertion<Arrangement>::insert(Arrangement& arr, const typename Traits::X_monotone_curve_2* curves,
                                          std::size_t n, Points& points) {
  if (arr.is_empty()) {
    Arr_construction<Arrangement> construction(arr);
    construction.insert_x_monotone(curves, n, points);
  } else {
    Curves copies(curves, curves + n);
    insert(arr, copies, points);
  }
}

// Whether the curves of [first, last) can be swept where they lie: the family tells which curves are
// their own one x-monotone part, and the range gives stable references to such curves.
template <class Arrangement, class InputIterator>
struct Sweep_in_place {
  typedef typename Arrangement::Traits_adaptor_2 Traits;
  typedef std::iterator_traits<InputIterator> It;
  static constexpr bool value = [] {
    if constexpr (Direct_x_monotone_parts<Traits>::value) {
      return std::is_base_of<std::forward_iterator_tag, typename It::iterator_category>::value &&
             std::is_lvalue_reference<typename It::reference>::value &&
             std::is_same<std::remove_cv_t<std::remove_reference_t<typename It::reference>>,
                          typename Traits::X_monotone_curve_2>::value;
    } else {
      return false;
    }
  }();
};

// The range insertion below, with room made at once for the expected number of x-monotone curves
// (0 when unknown): growing by doubling frees big buffers before the sweep's peak, and the C library
// then keeps the later ones on its heap.
template <class Arrangement, class InputIterator>
void insert_curves_expecting(Arrangement& arr, InputIterator first, InputIterator last, std::size_t expected) {
  Global_change_scope<Arrangement> scope(arr);
  typedef Range_insertion<Arrangement> Insertion;
  typename Insertion::Points points;
  if constexpr (Sweep_in_place<Arrangement, InputIterator>::value) {
    // No copy of the input waits through the sweep, nor are its points' counts touched for one.
    typedef typename Arrangement::Traits_adaptor_2::X_monotone_parts_family Family;
    typedef typename Insertion::Traits::X_monotone_curve_2 X_monotone_curve_2;
    if constexpr (std::is_base_of<std::random_access_iterator_tag,
                                  typename std::iterator_traits<InputIterator>::iterator_category>::value) {
      // Curves of one array that are all their own parts (most input) go as they lie: no table of
      // their addresses is written. Else the pass below starts over.
      const std::size_t n = static_cast<std::size_t>(last - first);
      const X_monotone_curve_2* base = n ? &*first : nullptr;
      std::size_t i = 0;
      for (; i < n; ++i) {
        const X_monotone_curve_2& cv = first[static_cast<std::ptrdiff_t>(i)];
        if (&cv != base + i || !Family::_is_own_x_monotone_part(cv)) break;
      }
      if (i == n) {
        Insertion::insert(arr, base, n, points);
        return;
      }
    }
    typename Insertion::Curve_pointers curves;
    std::deque<X_monotone_curve_2> pieces;  // parts that are no input curve
    curves.reserve(expected);
    for (; first != last; ++first) {
      const auto& cv = *first;
      if (Family::_is_own_x_monotone_part(cv)) {
        curves.push_back(&cv);
      } else {
        const std::size_t made = pieces.size();
        Family::_x_monotone_parts(cv, pieces, points);
        for (std::size_t k = made; k < pieces.size(); ++k) curves.push_back(&pieces[k]);
      }
    }
    Insertion::insert(arr, curves, points);
  } else {
    typename Insertion::Curves curves;
    curves.reserve(expected);
    make_x_monotone(first, last, curves, points, *arr.get_traits());
    Insertion::insert(arr, curves, points);
  }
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
