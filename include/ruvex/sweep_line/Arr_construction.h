// Arr_construction: builds an empty arrangement from a range of curves in one construction sweep.
#ifndef RUVEX_SWEEP_LINE_ARR_CONSTRUCTION_H
#define RUVEX_SWEEP_LINE_ARR_CONSTRUCTION_H

#include <ruvex/kernel/Object.h>
#include <ruvex/sweep_line/Arr_construction_visitor.h>
#include <ruvex/sweep_line/Sweep_line_2.h>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ruvex {

namespace detail {
// Whether traits may hand make_x_monotone's parts straight to the lists: its family says how
// (_x_monotone_parts), and its make_x_monotone is that family's own, not one a derived class puts
// in its place.
template <class Traits, class = void>
struct Direct_x_monotone_parts : std::false_type {};
template <class Traits>
struct Direct_x_monotone_parts<Traits, std::void_t<typename Traits::X_monotone_parts_family>> {
  typedef typename Traits::X_monotone_parts_family Family;
  typedef std::back_insert_iterator<std::vector<Object>> Out;
  static constexpr bool value =
      std::is_same<decltype(&Traits::template make_x_monotone<Out>),
                   Out (Family::*)(const typename Traits::Curve_2&, Out) const>::value &&
      std::is_same<typename Traits::X_monotone_curve_2, typename Family::X_monotone_curve_2>::value &&
      std::is_same<typename Traits::Point_2, typename Family::Point_2>::value;
};
}  // namespace detail

namespace detail {
// Steps through an array of pointers as through the objects they point to.
template <class T>
class Pointee_iterator {
public:
  typedef std::forward_iterator_tag iterator_category;
  typedef T value_type;
  typedef std::ptrdiff_t difference_type;
  typedef const T* pointer;
  typedef const T& reference;

  explicit Pointee_iterator(const T* const* p) : at(p) {}
  const T& operator*() const { return **at; }
  const T* operator->() const { return *at; }
  Pointee_iterator& operator++() {
    ++at;
    return *this;
  }
  Pointee_iterator operator++(int) {
    Pointee_iterator t = *this;
    ++at;
    return t;
  }
  bool operator==(const Pointee_iterator& o) const { return at == o.at; }
  bool operator!=(const Pointee_iterator& o) const { return at != o.at; }

private:
  const T* const* at;
};
}  // namespace detail

// Cuts every curve into x-monotone curves and isolated points.
template <class InputIterator, class Traits, class CurveList, class PointList>
void make_x_monotone(InputIterator first, InputIterator last, CurveList& curves, PointList& points,
                     const Traits& traits) {
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Traits::Point_2 Point_2;
  if constexpr (detail::Direct_x_monotone_parts<Traits>::value) {
    for (; first != last; ++first) Traits::X_monotone_parts_family::_x_monotone_parts(*first, curves, points);
    return;
  }
  std::vector<Object> objs;
  for (; first != last; ++first) {
    // One curve's parts at a time, so that no copy of the whole input waits in Objects.
    objs.clear();
    traits.make_x_monotone(*first, std::back_inserter(objs));
    for (const Object& o : objs) {
      // The bodies are final classes: the exact type decides, without a dynamic cast per part.
      const Ref_counted_virtual* b = o.body();
      if (b->type() == typeid(X_monotone_curve_2))
        curves.push_back(*static_cast<const X_monotone_curve_2*>(b->object_ptr()));
      else if (b->type() == typeid(Point_2))
        points.push_back(*static_cast<const Point_2*>(b->object_ptr()));
    }
  }
}

template <class Arrangement>
class Arr_construction {
public:
  typedef typename Arrangement::Traits_adaptor_2 Traits;
  typedef Arr_construction_visitor<Traits, Arrangement> Visitor;
  typedef typename Visitor::Subcurve Subcurve;
  typedef typename Visitor::Event Event;
  typedef Sweep_line_2<Traits, Visitor, Subcurve, Event> Sweep;

  explicit Arr_construction(Arrangement& arr) : arrangement(&arr), traits(arr.get_traits()), visitor(&arr),
                                                sweep(traits, &visitor) {}

  template <class InputIterator>
  void insert(InputIterator first, InputIterator last) {
    std::vector<typename Traits::X_monotone_curve_2> curves;
    std::vector<typename Traits::Point_2> points;
    make_x_monotone(first, last, curves, points, *traits);
    insert_x_monotone(curves, points);
  }

  template <class Allocator>
  void insert_x_monotone(std::vector<typename Traits::X_monotone_curve_2, Allocator>& curves,
                         std::vector<typename Traits::Point_2>& points) {
    sweep.sweep(curves.begin(), curves.end(), points.begin(), points.end());
  }
  // The curves lie elsewhere and stay there, unchanged, until the sweep is done.
  void insert_x_monotone(const std::vector<const typename Traits::X_monotone_curve_2*>& curves,
                         std::vector<typename Traits::Point_2>& points) {
    typedef detail::Pointee_iterator<typename Traits::X_monotone_curve_2> It;
    sweep.sweep(It(curves.data()), It(curves.data() + curves.size()), points.begin(), points.end());
  }
  // The n curves of one array, which stays in place, unchanged, until the sweep is done.
  void insert_x_monotone(const typename Traits::X_monotone_curve_2* curves, std::size_t n,
                         std::vector<typename Traits::Point_2>& points) {
    sweep.sweep(curves, curves + n, points.begin(), points.end());
  }

private:
  Arrangement* arrangement;
  const Traits* traits;
  Visitor visitor;
  Sweep sweep;
};

}  // namespace Ruvex

#endif
