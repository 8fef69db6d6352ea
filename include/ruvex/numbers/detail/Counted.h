// Counted: the shared, reference-counted body behind BigInt and BigRat.
#ifndef RUVEX_NUMBERS_DETAIL_COUNTED_H
#define RUVEX_NUMBERS_DETAIL_COUNTED_H

#include <utility>

namespace Ruvex {
namespace detail {

// Values are never changed in place once shared: every operation makes a new body.
template <class T>
class Counted {
public:
  Counted() : rep(new Rep()) {}
  template <class... A>
  explicit Counted(std::in_place_t, A&&... a) : rep(new Rep(std::forward<A>(a)...)) {}
  Counted(const Counted& c) : rep(c.rep) { ++rep->count; }
  Counted& operator=(const Counted& c) {
    ++c.rep->count;  // first, so that self-assignment is safe
    release();
    rep = c.rep;
    return *this;
  }
  ~Counted() { release(); }

  const T& get() const { return rep->value; }
  unsigned int refs() const { return rep->count; }
  bool identical(const Counted& c) const { return rep == c.rep; }

private:
  struct Rep {
    template <class... A>
    explicit Rep(A&&... a) : value(std::forward<A>(a)...), count(1) {}
    T value;
    unsigned int count;
  };
  void release() {
    if (--rep->count == 0) delete rep;
  }
  Rep* rep;
};

}  // namespace detail
}  // namespace Ruvex

#endif
