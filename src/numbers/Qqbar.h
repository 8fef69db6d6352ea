// Qqbar: Calcium's exact algebraic numbers, included so that they compile as C++.
#ifndef RUVEX_SRC_NUMBERS_QQBAR_H
#define RUVEX_SRC_NUMBERS_QQBAR_H

#include <gmp.h>

#include <flint/flint.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_poly.h>

#include <acb.h>
#include <arb.h>

namespace Ruvex {
namespace detail {
// Calcium's inline functions assign flint_malloc's void* as C does; this restores that.
struct Untyped_memory {
  void* p;
  template <class T>
  operator T*() const {
    return static_cast<T*>(p);
  }
};
}  // namespace detail
}  // namespace Ruvex

#define flint_malloc(n) (::Ruvex::detail::Untyped_memory{(flint_malloc)(n)})
#define flint_realloc(p, n) (::Ruvex::detail::Untyped_memory{(flint_realloc)(p, n)})
#include <calcium.h>
#include <fexpr.h>
#include <qqbar.h>
#undef flint_malloc
#undef flint_realloc

#endif
