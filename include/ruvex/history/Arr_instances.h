// The instances that the library compiles once for each of its curve families' arrangements.
#ifndef RUVEX_HISTORY_ARR_INSTANCES_H
#define RUVEX_HISTORY_ARR_INSTANCES_H

// Macros only; each family's header includes what its instances need. Each macro is used twice: with
// EXTERN = extern in the family's header, so that no program instantiates these again, and with it
// empty in one of src/instances/*.cpp, which compiles them. A is Arrangement_2<T>; the macros are
// used inside namespace Ruvex.

// The arrangement class and its traits adaptor.
#define RUVEX_ARRANGEMENT_INSTANCES(EXTERN, T, A) \
  EXTERN template class Arr_traits_basic_adaptor_2<T>; \
  EXTERN template class Arrangement_2<T>;

// The point-location strategies (landmarks only on segments and polylines, whose points it can test
// in doubles).
#define RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, A) \
  EXTERN template class Arr_naive_point_location<A>; \
  EXTERN template class Arr_walk_along_line_point_location<A>; \
  EXTERN template class Arr_trapezoid_ric_point_location<A>;
#define RUVEX_LOCATOR_INSTANCES(EXTERN, A) \
  RUVEX_CURVE_LOCATOR_INSTANCES(EXTERN, A) \
  EXTERN template class Arr_landmarks_point_location<A>;

// Insertion of a range of curves in one sweep; the overlay's sweep.
#define RUVEX_SWEEP_INSTANCES(EXTERN, A) EXTERN template struct detail::Range_insertion<A>;
#define RUVEX_OVERLAY_INSTANCES(EXTERN, A) EXTERN template struct detail::Overlay_sweep<A, A>;

// Insertion of one curve or point into A, located by one of the four strategies on L (A itself, or the
// arrangement with history whose base A is).
#define RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, PL) \
  EXTERN template void insert_curve(A&, const A::Traits_2::Curve_2&, const PL&); \
  EXTERN template A::Vertex_handle insert_point(A&, const A::Point_2&, const PL&);
#define RUVEX_CURVE_INSERTION_INSTANCES(EXTERN, A, L) \
  RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, Arr_naive_point_location<L>) \
  RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, Arr_walk_along_line_point_location<L>) \
  RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, Arr_trapezoid_ric_point_location<L>)
// Insertion into A located through A's kept edge grid (what insertion without a strategy uses).
#define RUVEX_KEPT_GRID_INSERTION_INSTANCES(EXTERN, A) \
  RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, detail::Kept_grid_point_location<A>)
#define RUVEX_INSERTION_INSTANCES(EXTERN, A, L) \
  RUVEX_CURVE_INSERTION_INSTANCES(EXTERN, A, L) \
  RUVEX_INSERTION_INSTANCES_WITH(EXTERN, A, Arr_landmarks_point_location<L>)

// The arrangement with history over the base traits B.
#define RUVEX_HISTORY_INSTANCES(EXTERN, B) EXTERN template class Arrangement_with_history_2<B>;

#endif
