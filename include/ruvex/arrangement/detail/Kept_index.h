// Kept_index: the base of an index that insertions keep with an arrangement from one call to the next.
#ifndef RUVEX_ARRANGEMENT_DETAIL_KEPT_INDEX_H
#define RUVEX_ARRANGEMENT_DETAIL_KEPT_INDEX_H

namespace Ruvex {
namespace detail {

// Owned by the arrangement and destroyed with it (after its observers are detached); what it holds
// follows the arrangement as an observer, or knows itself stale.
struct Kept_index {
  virtual ~Kept_index() = default;
};

}  // namespace detail
}  // namespace Ruvex

#endif
