// Global_change_scope: one pair of global-change notifications around an insertion, also on a throw.
#ifndef RUVEX_ARRANGEMENT_DETAIL_GLOBAL_CHANGE_SCOPE_H
#define RUVEX_ARRANGEMENT_DETAIL_GLOBAL_CHANGE_SCOPE_H

#include <ruvex/arrangement/detail/Arr_accessor.h>

namespace Ruvex {
namespace detail {

// Sends after_global_change when it leaves scope, also when a traits operation throws inside the
// change, so that observers are never left suspended.
template <class Arrangement>
class Global_change_scope {
public:
  explicit Global_change_scope(Arrangement& a) : arr(a) { arr._notify_before_global_change(); }
  ~Global_change_scope() { arr._notify_after_global_change(); }
  Global_change_scope(const Global_change_scope&) = delete;
  Global_change_scope& operator=(const Global_change_scope&) = delete;

private:
  Arr_accessor<Arrangement> arr;
};

}  // namespace detail
}  // namespace Ruvex

#endif
