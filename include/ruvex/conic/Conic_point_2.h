// _Conic_point_2: an algebraic point that remembers the conics known to pass through it.
#ifndef RUVEX_CONIC_CONIC_POINT_2_H
#define RUVEX_CONIC_CONIC_POINT_2_H

#include <algorithm>
#include <list>

#include <ruvex/kernel/Cartesian_algebraic.h>

namespace Ruvex {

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
  const std::list<unsigned>& generating_conics() const { return conic_ids; }

private:
  mutable std::list<unsigned> conic_ids;
};

}  // namespace Ruvex

#endif
