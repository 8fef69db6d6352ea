// Family_traits_of: a curve family's own traits beneath a curve-data decorator, else the traits themselves;
// Has_enclosing_bbox: whether a curve says that its bbox() encloses it.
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

// A curve whose bbox() encloses it says so by a member type Enclosing_bbox (std::true_type); a
// curve-data decorator derived from the curve inherits it. Other curves give no box to rely on.
template <class Curve, class = void>
struct Has_enclosing_bbox : std::false_type {};
template <class Curve>
struct Has_enclosing_bbox<Curve, std::void_t<typename Curve::Enclosing_bbox>>
    : std::integral_constant<bool, Curve::Enclosing_bbox::value> {};

}  // namespace detail
}  // namespace Ruvex

#endif
