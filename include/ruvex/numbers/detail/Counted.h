// Counted: the shared, reference-counted body behind BigInt and BigRat.
#ifndef RUVEX_NUMBERS_DETAIL_COUNTED_H
#define RUVEX_NUMBERS_DETAIL_COUNTED_H

#include <utility>

namespace Ruvex {
namespace detail {

// Values are never changed in place once shared: every operation makes a new body. A default
// value (zero) has no body at all, so default-made numbers, which are made and overwritten all
// the time, cost no allocation; a moved-from handle is left so.
template <class T>
class Counted {
public:
  Counted() : rep(nullptr) {}
  template <class... A>
  explicit Counted(std::in_place_t, A&&... a) : rep(new Rep(std::forward<A>(a)...)) {}
  Counted(const Counted& c) : rep(c.rep) {
    if (rep) ++rep->count;
  }
  Counted(Counted&& c) noexcept : rep(c.rep) { c.rep = nullptr; }
  Counted& operator=(const Counted& c) {
    if (c.rep) ++c.rep->count;  // first, so that self-assignment is safe
    release();
    rep = c.rep;
    return *this;
  }
  Counted& operator=(Counted&& c) noexcept {
    std::swap(rep, c.rep);
    return *this;
  }
  ~Counted() { release(); }

  const T& get() const { return rep ? rep->value : default_value(); }
  // A default value counts as one handle of its own.
  unsigned int refs() const { return rep ? rep->count : 1u; }
  bool identical(const Counted& c) const { return rep == c.rep; }

private:
  struct Rep {
    template <class... A>
    explicit Rep(A&&... a) : value(std::forward<A>(a)...), count(1) {}
    T value;
    unsigned int count;
  };
  static const T& default_value() {
    static const T v;
    return v;
  }
  void release() {
    if (rep && --rep->count == 0) delete rep;
  }
  Rep* rep;
};

}  // namespace detail
}  // namespace Ruvex

#endif
