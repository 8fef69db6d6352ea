// The search DAG of the trapezoidal decomposition: counted node handles and their traversals.
#ifndef RUVEX_POINT_LOCATION_DETAIL_TD_DAG_H
#define RUVEX_POINT_LOCATION_DETAIL_TD_DAG_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/detail/Block_pool.h>
#include <ruvex/numbers/detail/Prefetch.h>

namespace Ruvex {

// Fixed-size records of the decomposition (DAG nodes, trapezoid bodies) come from chunks in slots
// aligned to cache lines: a search step then reads one line of a node, and a build makes no call to
// the general allocator per record. The chunks go back when the last record of the size goes. Under
// the address sanitizer records come from the general allocator, which it watches.
template <std::size_t Size>
class Td_pool {
public:
  static constexpr std::size_t line = 64;
  static constexpr std::size_t slot = (Size + line - 1) / line * line;

  static void* allocate() {
    if (detail::pools_watched) return ::operator new(Size);
    State& s = state();
    ++s.live;
    if (void* p = s.records.take(slot)) return p;
    char* chunk = static_cast<char*>(::operator new(chunk_bytes, std::align_val_t(line)));
    s.chunks.push_back(chunk);
    s.records.run.start(chunk, chunk_bytes, slot);
    return s.records.run.take(slot);
  }

  static void deallocate(void* p) {
    if (detail::pools_watched) return ::operator delete(p);
    State& s = state();
    s.records.give(p);
    if (--s.live == 0) {
      for (char* c : s.chunks) ::operator delete(c, std::align_val_t(line));
      s.chunks.clear();
      s.records = detail::Slot_pool<>();
    }
  }

private:
  static constexpr std::size_t chunk_bytes = slot * ((std::size_t(1) << 20) / slot);
  struct State {
    detail::Slot_pool<> records;
    std::size_t live = 0;
    std::vector<char*> chunks;
  };
  // Never destroyed: records of static objects may go after every other static.
  static State& state() {
    static State* s = new State;
    return *s;
  }
};

template <class X_trapezoid>
class Td_dag : public Handle {
public:
  class node;

  Td_dag() : Handle() {}
  Td_dag(const Td_dag& d) : Handle(d) {}
  // A new leaf node for t.
  explicit Td_dag(const X_trapezoid& t);
  // A new inner node for t with the two children.
  Td_dag(const X_trapezoid& t, const Td_dag& left, const Td_dag& right);
  // The same without the depth rule, for a caller that links the node below one whose linking
  // rewrites every depth field under it: the rule's writes here would all be overwritten.
  struct Depth_later {};
  Td_dag(const X_trapezoid& t, const Td_dag& left, const Td_dag& right, Depth_later);
  // Another handle to an existing node.
  explicit Td_dag(node* n) : Handle() {
    PTR = static_cast<Rep*>(n);
    if (n) ++PTR->count;
  }
  Td_dag& operator=(const Td_dag& d) {
    Handle::operator=(d);
    return *this;
  }
  // Frees without recursion: search paths can be long.
  ~Td_dag() { release_iteratively(); }

  node* get_node() const { return static_cast<node*>(PTR); }
  X_trapezoid& operator*() const;
  X_trapezoid* operator->() const { return &**this; }
  bool operator==(const Td_dag& d) const { return PTR == d.PTR; }
  bool operator!=(const Td_dag& d) const { return PTR != d.PTR; }

  const Td_dag& left_child() const;
  const Td_dag& right_child() const;
  bool is_inner() const;

  void replace_data(const X_trapezoid& t);
  void set_left_child(const Td_dag& child);
  void set_right_child(const Td_dag& child);
  void raise_depth();

  bool visited() const;
  void clear_visited() const;
  std::uint64_t depth() const;
  std::uint64_t size() const;
  template <class Container, class Predicate>
  void collect_matching(Container& out, const Predicate& pred) const;

private:
  // Traversal stamps; 64 bits never wrap.
  static std::uint64_t& epoch() {
    static std::uint64_t e = 0;
    return e;
  }
  // One reusable stack per frame type: the depth rule runs on every link.
  template <class Frame>
  static std::vector<Frame>& frames() {
    static std::vector<Frame> v;
    return v;
  }
  static bool is_leaf_node(const node* n) { return n->left_child.is_null() && n->right_child.is_null(); }
  static bool is_inner_node(const node* n) {
    return n && !n->left_child.is_null() && !n->right_child.is_null();
  }
  static std::uint32_t narrow(std::uint64_t d) {
    return d > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : static_cast<std::uint32_t>(d);
  }
  static void deepen(node* n, node* c);
  static void raise_from(node* m, std::uint64_t e = 0);
  static std::uint64_t heights(node* n);
  static void gather(node* n);
  template <class Combine>
  std::uint64_t memoised(Combine combine) const;
  void release_iteratively();
};

template <class X_trapezoid>
class Td_dag<X_trapezoid>::node : public Rep {
public:
  explicit node(const X_trapezoid& t) : left_child(), right_child(), data(t), depth(0), stamp(0), memo(0) {
    data.set_dag_node(this);
  }
  node(const X_trapezoid& t, const Td_dag& l, const Td_dag& r)
      : left_child(l), right_child(r), data(t), depth(0), stamp(0), memo(0) {
    data.set_dag_node(this);
  }
  ~node() override {}

  static void* operator new(std::size_t) { return Td_pool<sizeof(node)>::allocate(); }
  static void operator delete(void* p) { Td_pool<sizeof(node)>::deallocate(p); }

  // First what a search step reads, so that a step costs one cache line of the node: the kind of
  // the trapezoid and the doubles of its filter, copied from the body when first needed (kind -1:
  // not yet). Whatever gives the node another body or changes its boundaries clears the kind.
  signed char key_kind = -1;
  unsigned char key_bits = 0;  // as the body's approximation bits; 0: no doubles
  bool visited = false;
  Td_dag left_child;
  Td_dag right_child;
  double key[4];

  X_trapezoid data;
  std::uint32_t depth;
  // Per-traversal memo, so shared sub-DAGs are measured once, and the depth rule's mark.
  std::uint64_t stamp;
  std::uint64_t mark = 0;
  std::uint64_t memo;
};

template <class X>
Td_dag<X>::Td_dag(const X& t) : Handle() {
  PTR = new node(t);
}

template <class X>
Td_dag<X>::Td_dag(const X& t, const Td_dag& left, const Td_dag& right) : Handle() {
  PTR = new node(t, left, right);
  raise_depth();
}

template <class X>
Td_dag<X>::Td_dag(const X& t, const Td_dag& left, const Td_dag& right, Depth_later) : Handle() {
  PTR = new node(t, left, right);
}

template <class X>
X& Td_dag<X>::operator*() const {
  return get_node()->data;
}

template <class X>
const Td_dag<X>& Td_dag<X>::left_child() const {
  return get_node()->left_child;
}

template <class X>
const Td_dag<X>& Td_dag<X>::right_child() const {
  return get_node()->right_child;
}

template <class X>
bool Td_dag<X>::is_inner() const {
  return PTR && !get_node()->left_child.is_null() && !get_node()->right_child.is_null();
}

template <class X>
void Td_dag<X>::replace_data(const X& t) {
  if (!PTR) {
    *this = Td_dag(t);
    return;
  }
  get_node()->data.share_body(t);
  get_node()->key_kind = -1;
}

template <class X>
void Td_dag<X>::set_left_child(const Td_dag& child) {
  get_node()->left_child = child;
  deepen(get_node(), child.get_node());
}

template <class X>
void Td_dag<X>::set_right_child(const Td_dag& child) {
  get_node()->right_child = child;
  deepen(get_node(), child.get_node());
}

template <class X>
void Td_dag<X>::raise_depth() {
  if (PTR) raise_from(get_node());
}

// A new child c of n gets the depth field depth(n) + 1 when its own depth is below that, and the
// fields below c are raised from it.
template <class X>
void Td_dag<X>::deepen(node* n, node* c) {
  if (!c) return;
  node* const l = n->left_child.get_node();
  node* const r = n->right_child.get_node();
  if ((!l || is_leaf_node(l)) && (!r || is_leaf_node(r))) {
    // the common case of a cut: only leaves below n, whose depth() is 1, and c is one of them
    n->visited = false;
    if (l) l->visited = false;
    if (r) r->visited = false;
    c->depth = 3;  // depth(n) + 1
    return;
  }
  const std::uint64_t e = heights(n);
  const std::uint64_t d = n->memo + 1;
  if (c->memo < d) c->depth = narrow(d);
  raise_from(c, e);
}

// The depth fields below m (e: a stamp under which the depths below m are memoised, or 0) as the level-by-level rule leaves them: the rule writes each child of an
// inner node u with depth(u) + 1 (always above the child's own depth) and goes on from the child,
// left child first, along every path; the last write to a node comes along its last path in that
// order. A right-first search that marks each node when it first reaches it reaches every node first
// along exactly that path, so one visit per node gives the same fields.
template <class X>
void Td_dag<X>::raise_from(node* m, std::uint64_t e) {
  if (!is_inner_node(m)) return;
  if (e == 0) e = heights(m);
  struct Frame {
    node* n;
    int next;  // 0: right child next, 1: left child next, 2: done
  };
  std::vector<Frame>& stack = frames<Frame>();
  stack.clear();
  stack.push_back({m, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == 2) {
      stack.pop_back();
      continue;
    }
    node* u = f.n;
    node* c = f.next == 0 ? u->right_child.get_node() : u->left_child.get_node();
    ++f.next;
    if (c->mark == e) continue;
    c->mark = e;
    const std::uint64_t d = u->memo + 1;
    if (c->memo < d) c->depth = narrow(d);
    if (is_inner_node(c)) stack.push_back({c, 0});
  }
}

// depth() of every node below n (visited flags cleared on the way, as before every measure), memoised
// under a fresh stamp, which is returned; n->memo holds depth() of n.
template <class X>
std::uint64_t Td_dag<X>::heights(node* n) {
  gather(n);
  const std::uint64_t e = ++epoch();
  std::vector<node*>& stack = frames<node*>();
  stack.clear();
  stack.push_back(n);
  while (!stack.empty()) {
    node* u = stack.back();
    if (u->stamp == e) {
      stack.pop_back();
      continue;
    }
    u->visited = false;
    node* l = u->left_child.get_node();
    node* r = u->right_child.get_node();
    const bool wait_l = l && l->stamp != e, wait_r = r && r->stamp != e;
    if (wait_l || wait_r) {
      if (wait_l) stack.push_back(l);
      if (wait_r) stack.push_back(r);
      continue;
    }
    const std::uint64_t hl = l ? l->memo : 0, hr = r ? r->memo : 0;
    u->memo = 1 + (hl > hr ? hl : hr);
    u->stamp = e;
    stack.pop_back();
  }
  return e;
}

// Brings every node below n into cache ahead of the depth-first passes, which chase one pointer at a
// time: breadth first, each node asked for when it is queued and read when its turn comes, so many
// loads are in flight at once. A node reached along several paths is queued once per path and read
// once (marked with a stamp of its own, which the passes after it never take for theirs).
template <class X>
void Td_dag<X>::gather(node* n) {
  struct Queued {
    node* n;
  };
  std::vector<Queued>& queue = frames<Queued>();
  const std::uint64_t g = ++epoch();
  queue.clear();
  queue.push_back({n});
  for (std::size_t i = 0; i < queue.size(); ++i) {
    node* u = queue[i].n;
    if (u->mark == g) continue;
    u->mark = g;
    for (node* c : {u->left_child.get_node(), u->right_child.get_node()}) {
      if (!c) continue;
      detail::prefetch_address(c);
      detail::prefetch_address(reinterpret_cast<const char*>(c) + 64);
      queue.push_back({c});
    }
  }
}

template <class X>
bool Td_dag<X>::visited() const {
  return PTR && get_node()->visited;
}

template <class X>
void Td_dag<X>::clear_visited() const {
  if (!PTR) return;
  const std::uint64_t e = ++epoch();
  std::vector<node*> stack{get_node()};
  while (!stack.empty()) {
    node* n = stack.back();
    stack.pop_back();
    if (n->stamp == e) continue;
    n->stamp = e;
    n->visited = false;
    if (node* r = n->right_child.get_node()) stack.push_back(r);
    if (node* l = n->left_child.get_node()) stack.push_back(l);
  }
}

// Post-order over the DAG with one evaluation per node; a visited node counts 0.
template <class X>
template <class Combine>
std::uint64_t Td_dag<X>::memoised(Combine combine) const {
  if (!PTR) return 0;
  const std::uint64_t e = ++epoch();
  auto value = [e](const node* c) -> std::uint64_t { return (c && c->stamp == e) ? c->memo : 0; };
  auto pending = [e](const node* c) { return c && c->stamp != e && !c->visited; };
  std::vector<node*> stack{get_node()};
  while (!stack.empty()) {
    node* n = stack.back();
    if (n->stamp == e) {
      stack.pop_back();
      continue;
    }
    if (n->visited) {
      n->stamp = e;
      n->memo = 0;
      stack.pop_back();
      continue;
    }
    node* l = n->left_child.get_node();
    node* r = n->right_child.get_node();
    const bool wait_l = pending(l), wait_r = pending(r);
    if (wait_l || wait_r) {
      if (wait_l) stack.push_back(l);
      if (wait_r) stack.push_back(r);
      continue;
    }
    n->memo = combine(value(l), value(r));
    n->stamp = e;
    stack.pop_back();
  }
  return get_node()->memo;
}

template <class X>
std::uint64_t Td_dag<X>::depth() const {
  return memoised([](std::uint64_t l, std::uint64_t r) { return 1 + (l > r ? l : r); });
}

// Counts a node once per path that reaches it, saturating instead of wrapping.
template <class X>
std::uint64_t Td_dag<X>::size() const {
  return memoised([](std::uint64_t l, std::uint64_t r) {
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    if (l > top - 1 || r > top - 1 - l) return top;
    return 1 + l + r;
  });
}

template <class X>
template <class Container, class Predicate>
void Td_dag<X>::collect_matching(Container& out, const Predicate& pred) const {
  if (!PTR) return;
  std::vector<node*> stack{get_node()};
  while (!stack.empty()) {
    node* n = stack.back();
    stack.pop_back();
    if (n->visited) continue;
    if (pred(n->data)) out.push_back(n->data);
    n->visited = true;
    if (node* r = n->right_child.get_node()) stack.push_back(r);
    if (node* l = n->left_child.get_node()) stack.push_back(l);
  }
}

template <class X>
void Td_dag<X>::release_iteratively() {
  if (!PTR) return;
  Rep* body = PTR;
  PTR = nullptr;
  if (--body->count != 0) return;
  std::vector<node*> doomed{static_cast<node*>(body)};
  while (!doomed.empty()) {
    node* n = doomed.back();
    doomed.pop_back();
    for (Td_dag* c : {&n->right_child, &n->left_child}) {
      if (c->PTR && --c->PTR->count == 0) doomed.push_back(static_cast<node*>(c->PTR));
      c->PTR = nullptr;
    }
    delete n;
  }
}

}  // namespace Ruvex

#endif
