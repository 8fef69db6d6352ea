// Family_traits_of: a curve family's own traits beneath a curve-data decorator, else the traits themselves.
#ifndef RUVEX_KERNEL_DETAIL_FAMILY_TRAITS_H
#define RUVEX_KERNEL_DETAIL_FAMILY_TRAITS_H

#include <type_traits>

namespace Ruvex {
namespace detail {

template <class T, class = void>
struct Family_traits_of {
  typedef T type;
};
template <class T>
struct Family_traits_of<T, std::void_t<typename T::Base_traits_2>> {
  typedef typename T::Base_traits_2 type;
};

}  // namespace detail
}  // namespace Ruvex

#endif
