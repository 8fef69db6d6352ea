// _Conic_point_2: an algebraic point that remembers the conics known to pass through it.
#ifndef RUVEX_CONIC_CONIC_POINT_2_H
#define RUVEX_CONIC_CONIC_POINT_2_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include <ruvex/kernel/Cartesian_algebraic.h>

namespace Ruvex {

namespace detail {

// The ids of a point's conics: a few in place (points copied all the time take no allocation),
// all in a vector past that.
class Conic_id_list {
public:
  std::size_t size() const { return more.empty() ? count : more.size(); }
  bool empty() const { return size() == 0; }
  const unsigned* begin() const { return more.empty() ? few : more.data(); }
  const unsigned* end() const { return begin() + size(); }
  void push_back(unsigned id) {
    if (more.empty() && count < in_place) {
      few[count++] = id;
      return;
    }
    if (more.empty()) more.assign(few, few + count);
    more.push_back(id);
  }

private:
  static constexpr unsigned in_place = 4;
  unsigned few[in_place] = {};
  unsigned count = 0;
  std::vector<unsigned> more;
};

}  // namespace detail

template <class Alg_kernel>
class _Conic_point_2 : public Alg_kernel::Point_2 {
public:
  typedef typename Alg_kernel::Point_2 Base;
  typedef typename Alg_kernel::FT Algebraic;

  _Conic_point_2() : Base() {}
  _Conic_point_2(const Algebraic& x, const Algebraic& y) : Base(x, y) {}
  _Conic_point_2(const Base& p) : Base(p) {}

  // The list is a cache of facts about the point, so predicates on a const point may add to it.
  void set_generating_conic(unsigned id) const {
    if (id != 0) conic_ids.push_back(id);
  }
  bool is_generating_conic(unsigned id) const {
    return id != 0 && std::find(conic_ids.begin(), conic_ids.end(), id) != conic_ids.end();
  }
  const detail::Conic_id_list& generating_conics() const { return conic_ids; }

private:
  mutable detail::Conic_id_list conic_ids;
};

}  // namespace Ruvex

#endif
