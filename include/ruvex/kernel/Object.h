// Object: a counted, type-erased value; Rep/Handle: the polymorphic counted body and its handle.
#ifndef RUVEX_KERNEL_OBJECT_H
#define RUVEX_KERNEL_OBJECT_H

#include <cstdlib>
#include <exception>
#include <iostream>
#include <typeinfo>

#include <ruvex/numbers/detail/Small_pool.h>

namespace Ruvex {

class Ref_counted_virtual {
public:
  Ref_counted_virtual() : count(1) {}
  Ref_counted_virtual(const Ref_counted_virtual&) : count(1) {}
  Ref_counted_virtual& operator=(const Ref_counted_virtual&) = delete;
  virtual const std::type_info& type() const { return typeid(void); }
  virtual const void* object_ptr() const { return nullptr; }
  virtual ~Ref_counted_virtual() {}
  // Bodies are small and made often (every intersection and split hands back Objects).
  RUVEX_SMALL_POOL_OPERATORS

  void add_reference() { ++count; }
  // Returns true when this was the last reference.
  bool remove_reference() { return --count == 0; }
  unsigned int count;
};

template <class T>
class Wrapper final : public Ref_counted_virtual {
public:
  explicit Wrapper(const T& object) : _object(object) {}
  Wrapper(const Wrapper& other) : Ref_counted_virtual(), _object(other._object) {}
  const std::type_info& type() const override { return typeid(T); }
  const void* object_ptr() const override { return &_object; }
  operator T() const { return _object; }

private:
  T _object;
};

class Bad_object_cast : public std::bad_cast {
public:
  const char* what() const noexcept override {
    return "Ruvex::bad_object_cast: failed conversion using Ruvex::object_cast";
  }
};

class Object {
public:
  struct empty {};

  Object() : ptr(new Wrapper<empty>(empty())) {}
  // Takes over a body that already counts this handle.
  explicit Object(Ref_counted_virtual* body) : ptr(body) {}
  Object(const Object& o) : ptr(o.ptr) { ptr->add_reference(); }
  Object& operator=(const Object& o) {
    o.ptr->add_reference();  // first, so self-assignment is harmless
    release();
    ptr = o.ptr;
    return *this;
  }
  ~Object() { release(); }

  bool is_empty() const;

  // The body, for the casts below and for tests of sharing.
  const Ref_counted_virtual* body() const { return ptr; }

private:
  void release() {
    if (ptr->remove_reference()) delete ptr;
  }
  Ref_counted_virtual* ptr;
};

namespace detail {
// The dynamic test behind every read; guarded callers turn a failure of the
// test itself into the RTTI message.
template <class T>
inline const Wrapper<T>* wrapper_of(const Object& o) {
  return dynamic_cast<const Wrapper<T>*>(o.body());
}

[[noreturn]] inline void rtti_failure() {
  std::cerr << "ERROR : YOUR COMPILER MUST SUPPORT RTTI" << std::endl;
  std::abort();
}
}  // namespace detail

inline bool Object::is_empty() const {
  try {
    return detail::wrapper_of<empty>(*this) != nullptr;
  } catch (...) {
    detail::rtti_failure();
  }
}

template <class T>
inline Object make_object(const T& t) {
  return Object(new Wrapper<T>(t));
}

template <class T>
inline const T* object_cast(const Object* o) {
  const Wrapper<T>* w = detail::wrapper_of<T>(*o);
  return w ? static_cast<const T*>(w->object_ptr()) : nullptr;
}

template <class T>
inline T object_cast(const Object& o) {
  const T* p = object_cast<T>(&o);
  if (!p) throw Bad_object_cast();
  return *p;
}

template <class T>
inline bool assign(T& t, const Object& o) {
  const Wrapper<T>* w;
  try {
    w = detail::wrapper_of<T>(o);
  } catch (...) {
    detail::rtti_failure();
  }
  if (!w) return false;
  t = *static_cast<const T*>(w->object_ptr());
  return true;
}

// Polymorphic counted body (the trapezoidal search structure builds on it).
class Rep {
public:
  Rep() : count(1) {}
  Rep(const Rep&) : count(1) {}
  Rep& operator=(const Rep&) { return *this; }
  virtual ~Rep() {}
  RUVEX_SMALL_POOL_OPERATORS
  unsigned int count;
};

class Handle {
public:
  Handle() : PTR(nullptr) {}
  Handle(const Handle& x) : PTR(x.PTR) {
    if (PTR) ++PTR->count;
  }
  ~Handle() { release(); }
  Handle& operator=(const Handle& x) {
    Rep* incoming = x.PTR;  // x may be *this
    if (incoming) ++incoming->count;
    release();
    PTR = incoming;
    return *this;
  }
  bool is_null() const { return PTR == nullptr; }
  bool identical(const Handle& h) const { return PTR == h.PTR; }
  unsigned int refs() const { return PTR ? PTR->count : 0; }

protected:
  // Takes over a new body (count 1).
  explicit Handle(Rep* body) : PTR(body) {}
  void release() {
    if (PTR && --PTR->count == 0) delete PTR;
    PTR = nullptr;
  }
  Rep* PTR;
};

}  // namespace Ruvex

#endif
