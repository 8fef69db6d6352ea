// The search DAG of the trapezoidal decomposition: counted node handles and their traversals.
#ifndef RUVEX_POINT_LOCATION_TD_DAG_H
#define RUVEX_POINT_LOCATION_TD_DAG_H

#include <cstdint>
#include <limits>
#include <vector>

#include <ruvex/kernel/Object.h>

namespace Ruvex {

// Represents a binary search DAG through counted handles: copies share one node, and a node can
// hang under several parents. Children are handles too, so dropping the last handle to a node can
// free a whole sub-DAG, which the destructor does with an explicit stack. The measuring and
// resetting traversals stamp nodes with a fresh number from one shared counter, so nothing has to
// be reset between runs. Collecting instead leaves visited flags behind, which hide nodes from
// later collecting and measuring until clear_visited runs.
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
  // Another handle to an existing node.
  explicit Td_dag(node* n) : Handle() {
    PTR = static_cast<Rep*>(n);
    // Pairs with the decrement in release_iteratively; without it this handle's end would take
    // away a count that another handle owns.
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
  // One counter for all DAGs of the same trapezoid type. Traversals increment it before use, so
  // the first one runs with 1 and the stamp 0 of a new node reads as not yet reached.
  static unsigned& epoch() {
    static unsigned e = 0;
    return e;
  }
  template <class Combine>
  std::uint64_t memoised(Combine combine) const;
  void release_iteratively();
};

template <class X_trapezoid>
class Td_dag<X_trapezoid>::node : public Rep {
public:
  explicit node(const X_trapezoid& t)
      : data(t), left_child(), right_child(), depth(0), visited(false), stamp(0), memo(0) {
    data.set_dag_node(this);
  }
  node(const X_trapezoid& t, const Td_dag& l, const Td_dag& r)
      : data(t), left_child(l), right_child(r), depth(0), visited(false), stamp(0), memo(0) {
    data.set_dag_node(this);
  }
  // Members go in reverse order: right child, left child, trapezoid.
  ~node() override {}

  X_trapezoid data;
  Td_dag left_child;
  Td_dag right_child;
  std::uint32_t depth;
  bool visited;
  // Per-traversal memo, so shared sub-DAGs are measured once.
  unsigned stamp;
  // Meaningful only while stamp equals the epoch of the running measurement; clear_visited moves
  // the stamp without touching it.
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
  // The node itself stays, with its children and its count, so parents and other handles go on
  // reaching it.
  get_node()->data.share_body(t);
}

// The depth field records the longest linking path seen from above; it is
// kept in constant time per link (nothing reads it for decisions).
template <class X>
void Td_dag<X>::set_left_child(const Td_dag& child) {
  // Needs a non-null handle: the node is dereferenced here, before raise_depth tests PTR.
  get_node()->left_child = child;
  raise_depth();
}

template <class X>
void Td_dag<X>::set_right_child(const Td_dag& child) {
  get_node()->right_child = child;
  raise_depth();
}

// Raises the direct children only and never lowers them: under a node of depth 2, a child at 1
// becomes 3 and a child at 5 stays. Grandchildren are not touched.
template <class X>
void Td_dag<X>::raise_depth() {
  if (!PTR) return;
  node* n = get_node();
  // Stays at the maximum, since adding 1 there would wrap to 0.
  const std::uint32_t d = n->depth == std::numeric_limits<std::uint32_t>::max() ? n->depth : n->depth + 1;
  for (node* c : {n->left_child.get_node(), n->right_child.get_node()})
    if (c && c->depth < d) c->depth = d;
}

template <class X>
bool Td_dag<X>::visited() const {
  return PTR && get_node()->visited;
}

template <class X>
void Td_dag<X>::clear_visited() const {
  if (!PTR) return;
  const unsigned e = ++epoch();
  std::vector<node*> stack{get_node()};
  while (!stack.empty()) {
    node* n = stack.back();
    stack.pop_back();
    // A node with two parents can be on the stack twice; the second time it is dropped here. The
    // visited flag cannot serve as this test, because flagged nodes may lie below unflagged ones.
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
  const unsigned e = ++epoch();
  // Gives 0 for a null child and also for a visited one, which is never pushed and so keeps an
  // older stamp.
  auto value = [e](const node* c) -> std::uint64_t { return (c && c->stamp == e) ? c->memo : 0; };
  auto pending = [e](const node* c) { return c && c->stamp != e && !c->visited; };
  std::vector<node*> stack{get_node()};
  while (!stack.empty()) {
    node* n = stack.back();
    if (n->stamp == e) {
      stack.pop_back();
      continue;
    }
    // Only the starting node can get here, as pending keeps visited children off the stack.
    if (n->visited) {
      n->stamp = e;
      n->memo = 0;
      stack.pop_back();
      continue;
    }
    node* l = n->left_child.get_node();
    node* r = n->right_child.get_node();
    const bool wait_l = pending(l), wait_r = pending(r);
    // The node stays on the stack beneath its children and is combined when it surfaces again with
    // both settled.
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
  // A leaf gives 1 and a null handle 0, so a root with two leaves gives 2.
  return memoised([](std::uint64_t l, std::uint64_t r) { return 1 + (l > r ? l : r); });
}

// Counts a node once per path that reaches it, saturating instead of wrapping.
template <class X>
std::uint64_t Td_dag<X>::size() const {
  // If both children of a root are the same inner node with two leaves, the result is 1 + 3 + 3 =
  // 7, although only four nodes exist.
  return memoised([](std::uint64_t l, std::uint64_t r) {
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // The first test must come before the second: with l equal to top, top - 1 - l would wrap
    // around.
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
    // Skips the whole sub-DAG below as well. Flags left by an earlier call count too, so a
    // repeated call adds nothing until clear_visited.
    if (n->visited) continue;
    if (pred(n->data)) out.push_back(n->data);
    n->visited = true;
    // Right goes on first so that left is popped first, giving a pre-order output.
    if (node* r = n->right_child.get_node()) stack.push_back(r);
    if (node* l = n->left_child.get_node()) stack.push_back(l);
  }
}

template <class X>
void Td_dag<X>::release_iteratively() {
  if (!PTR) return;
  Rep* body = PTR;
  // Cleared before the count drops, so the base class destructor that follows finds no node to
  // release.
  PTR = nullptr;
  if (--body->count != 0) return;
  std::vector<node*> doomed{static_cast<node*>(body)};
  while (!doomed.empty()) {
    node* n = doomed.back();
    doomed.pop_back();
    for (Td_dag* c : {&n->right_child, &n->left_child}) {
      // If both children are the same node with count 2, the first pass leaves 1 and the second
      // reaches 0, so it is queued once.
      if (c->PTR && --c->PTR->count == 0) doomed.push_back(static_cast<node*>(c->PTR));
      c->PTR = nullptr;
    }
    // Both child handles are null by now, so their destructors return at once and the delete does
    // not recurse.
    delete n;
  }
}

}  // namespace Ruvex

#endif
