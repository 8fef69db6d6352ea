// _Conic_point_2: an algebraic point that remembers the conics known to pass through it.
#ifndef RUVEX_CONIC_CONIC_POINT_2_H
#define RUVEX_CONIC_CONIC_POINT_2_H

#include <gmpxx.h>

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

// The offsets of a point from the centres of conics through it, as double intervals, filed by
// conic id, and an anchor: integers ax, ay near the point with the point's offsets from them.
// Far from the origin a point's own intervals are too wide for any filter, while its offsets
// from a centre are small numbers; finding one from the coordinates costs an exact subtraction,
// from the anchor a subtraction of rationals. They are kept in one block shared by the point's
// copies (which have the same coordinates). Empty until a first offset is filed, so points near
// the origin pay a null pointer.
class Conic_offsets {
public:
  struct Offset {
    unsigned id;
    double dx_lo, dx_hi, dy_lo, dy_hi;
  };
  struct Anchor {
    mpz_class ax, ay;
    double rx_lo, rx_hi, ry_lo, ry_hi;  // x - ax and y - ay
  };
  Conic_offsets() = default;
  Conic_offsets(const Conic_offsets& o) : b(o.b) {
    if (b) ++b->refs;
  }
  Conic_offsets& operator=(const Conic_offsets& o) {
    if (o.b) ++o.b->refs;
    drop();
    b = o.b;
    return *this;
  }
  ~Conic_offsets() { drop(); }

  const Offset* find(unsigned id) const {
    if (b)
      for (unsigned i = 0; i < b->n; ++i)
        if (b->o[i].id == id) return &b->o[i];
    return nullptr;
  }
  // Files the offset from conic id's centre; a full block keeps what it has.
  void file(const Offset& off) {
    if (!b) b = new Block;
    if (b->n < in_block) b->o[b->n++] = off;
  }
  const Anchor* anchor() const { return b && b->anchored ? &b->a : nullptr; }
  void set_anchor(const Anchor& a) {
    if (!b) b = new Block;
    b->a = a;
    b->anchored = true;
  }

private:
  static constexpr unsigned in_block = 4;
  struct Block {
    unsigned refs = 1, n = 0;
    bool anchored = false;
    Offset o[in_block];
    Anchor a;
  };
  void drop() {
    if (b && --b->refs == 0) delete b;
  }
  Block* b = nullptr;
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

  // The point's offset from the centre of conic id, when one has been filed.
  const detail::Conic_offsets::Offset* offset_from(unsigned id) const { return offsets.find(id); }
  void file_offset(const detail::Conic_offsets::Offset& o) const { offsets.file(o); }
  const detail::Conic_offsets::Anchor* anchor() const { return offsets.anchor(); }
  void set_anchor(const detail::Conic_offsets::Anchor& a) const { offsets.set_anchor(a); }

private:
  mutable detail::Conic_id_list conic_ids;
  mutable detail::Conic_offsets offsets;
};

}  // namespace Ruvex

#endif
