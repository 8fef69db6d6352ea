// Memory regions of 2 MB, mapped on their own and marked for huge pages where the system has them.
#ifndef RUVEX_NUMBERS_DETAIL_LARGE_REGIONS_H
#define RUVEX_NUMBERS_DETAIL_LARGE_REGIONS_H

#include <cstddef>

namespace Ruvex {
namespace detail {

constexpr std::size_t large_region_bytes = std::size_t(1) << 21;

// A region aligned to its size, or null where the system gives none (the caller then takes the
// heap's memory instead).
void* map_large_region();
void unmap_large_region(void* region);

}  // namespace detail
}  // namespace Ruvex

#endif
