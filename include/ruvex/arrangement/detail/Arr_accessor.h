// Arr_accessor: the way into an arrangement's topology primitives for the code that builds arrangements.
#ifndef RUVEX_ARRANGEMENT_DETAIL_ARR_ACCESSOR_H
#define RUVEX_ARRANGEMENT_DETAIL_ARR_ACCESSOR_H

#include <utility>

namespace Ruvex {
namespace detail {

// The primitives change the records without the checks of the public operations, so only the sweep
// visitors, the reader, the zone walker, incremental insertion, the history and the observers reach
// them, through this friend of the arrangement. Arrangement may be a class derived from it.
template <class Arrangement>
class Arr_accessor {
public:
  explicit Arr_accessor(Arrangement& a) : arr(&a) {}
  explicit Arr_accessor(Arrangement* a) : arr(a) {}
  Arrangement& arrangement() const { return *arr; }

#define RUVEX_ARR_ACCESS(name)                                     \
  template <class... Args>                                         \
  decltype(auto) name(Args&&... args) const {                      \
    return arr->name(std::forward<Args>(args)...);                 \
  }

  // Records and their owners (the reader, the history, the overlay).
  RUVEX_ARR_ACCESS(_dcel)
  RUVEX_ARR_ACCESS(_new_edge)
  RUVEX_ARR_ACCESS(_take_records)
  RUVEX_ARR_ACCESS(_take_records_with)
  // Observers.
  RUVEX_ARR_ACCESS(_register_observer)
  RUVEX_ARR_ACCESS(_unregister_observer)
  RUVEX_ARR_ACCESS(_notify_before_assign)
  RUVEX_ARR_ACCESS(_notify_after_assign)
  RUVEX_ARR_ACCESS(_notify_before_global_change)
  RUVEX_ARR_ACCESS(_notify_after_global_change)
  RUVEX_ARR_ACCESS(_notify_after_create_edge)
  RUVEX_ARR_ACCESS(_notify_after_modify_edge)
  // Topology.
  RUVEX_ARR_ACCESS(_create_vertex)
  RUVEX_ARR_ACCESS(_insert_isolated_vertex)
  RUVEX_ARR_ACCESS(_insert_at_vertices)
  RUVEX_ARR_ACCESS(_locate_around_vertex)
  RUVEX_ARR_ACCESS(_point_is_in)
  RUVEX_ARR_ACCESS(_split_edge)
  RUVEX_ARR_ACCESS(_modify_edge)
  RUVEX_ARR_ACCESS(_move_hole)
  RUVEX_ARR_ACCESS(_move_isolated_vertex)

#undef RUVEX_ARR_ACCESS

private:
  Arrangement* arr;
};

}  // namespace detail
}  // namespace Ruvex

#endif
