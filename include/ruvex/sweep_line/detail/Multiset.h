// Multiset: a red-black tree of pointers with stable positions, comparison-free insertion before a position, lower-bound lookup and constant-time neighbours.
#ifndef RUVEX_SWEEP_LINE_DETAIL_MULTISET_H
#define RUVEX_SWEEP_LINE_DETAIL_MULTISET_H

#include <ruvex/numbers/detail/Block_pool.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Ruvex {

namespace detail {
// What a node keeps of its value besides the value: where the value points to a record with a
// sweep key, a copy of that key, so that a search compares against the node without reading the
// record (the key must not change while the value is in the tree). Nothing otherwise.
template <class T, class = void>
struct Node_key {
  struct type {
    type() {}
    explicit type(const T&) {}
  };
};
template <class S>
struct Node_key<S*, std::void_t<decltype(std::declval<S&>().sweep_key)>> {
  struct type {
    type() {}
    explicit type(S* s) : key(s->sweep_key) {}
    decltype(std::declval<S&>().sweep_key) key;
  };
};
}  // namespace detail

// Positions are node pointers; erasing relinks nodes and never moves a value, so they stay valid.
// Besides the tree links the nodes are threaded in order (prev, next), the sentinels at the ends:
// the sweep steps to neighbours all the time.
template <class T>
struct Multiset_node {
  T object;
  unsigned char color;  // 0 red, 1 black, 2 begin sentinel, 3 end sentinel
  typename detail::Node_key<T>::type kept;
  Multiset_node* parent;
  Multiset_node* right;
  Multiset_node* left;
  Multiset_node* prev;
  Multiset_node* next;
};

// Comparator: compare(key, value) answers -1 (key smaller), 0 or 1.
template <class T, class Compare, class Alloc = std::allocator<T>>
class Multiset {
public:
  typedef Multiset_node<T> Node;
  typedef Node* iterator;
  typedef typename detail::Node_key<T>::type Kept;

  explicit Multiset(const Compare& c = Compare()) : comparator(c) {
    nil.color = 1;
    nil.parent = nil.left = nil.right = &nil;
    begin_sentinel = {T(), 2, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
    end_sentinel = {T(), 3, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
    begin_sentinel.prev = &begin_sentinel;
    end_sentinel.next = &end_sentinel;
    link(&begin_sentinel, &end_sentinel);
    root = &nil;
  }
  Multiset(const Multiset&) = delete;
  Multiset& operator=(const Multiset&) = delete;
  virtual ~Multiset() { clear(); }

  bool empty() const { return count == 0; }
  unsigned size() const { return count; }
  iterator begin() { return begin_sentinel.next; }
  iterator end() { return &end_sentinel; }
  iterator begin_marker() { return &begin_sentinel; }
  bool is_sentinel(iterator n) const { return n == &begin_sentinel || n == &end_sentinel; }
  const Compare& comp() const { return comparator; }

  // The sentinels are their own outer neighbours.
  iterator successor(iterator n) { return n->next; }
  iterator predecessor(iterator n) { return n->prev; }

  // Where a search that found no equal element ended: the node whose empty child (left or right) a
  // new element takes, and the elements that are then its neighbours (null: none).
  struct Place {
    Node* parent;
    bool left;
    Node* below;
    Node* above;
  };

  // The first element not less than key (the leftmost of an equal run); found tells equality. A
  // comparator that takes a node (key, node) may read what the node keeps besides the value.
  template <class Key, class Cmp>
  iterator find_lower(const Key& key, const Cmp& cmp, bool& found) {
    Place place;
    return find_lower(key, cmp, found, place);
  }
  // Also where the search ended, when found is false.
  template <class Key, class Cmp>
  iterator find_lower(const Key& key, const Cmp& cmp, bool& found, Place& place) {
    found = false;
    place = Place{nullptr, false, nullptr, nullptr};
    if (count == 0) return end();
    Node* n = root;
    Node *parent = nullptr, *below = nullptr, *above = nullptr;
    bool left = false;
    // Which way the search turns is a coin toss on a status line: selects, not jumps.
    while (n != &nil) {
      const int r = compare_at(cmp, key, n);
      if (r == 0) {
        found = true;
        for (Node* p = predecessor(n); !is_sentinel(p) && compare_at(cmp, key, p) == 0; p = predecessor(p)) n = p;
        return n;
      }
      left = r < 0;
      parent = n;
      above = left ? n : above;
      below = left ? below : n;
      n = left ? n->left : n->right;
    }
    place = Place{parent, left, below, above};
    return above ? above : end();
  }
  template <class Key>
  iterator find_lower(const Key& key, bool& found) {
    return find_lower(key, comparator, found);
  }

  // No comparison and no walk: at a place that find_lower gave, with nothing inserted or erased
  // since (the caller guarantees the order).
  iterator insert_at(const Place& place, const T& value) {
    if (count == 0) return insert_before(end(), value);
    Node* z = new_node(value);
    (place.left ? place.parent->left : place.parent->right) = z;
    z->parent = place.parent;
    link(place.below ? place.below : &begin_sentinel, z);
    link(z, place.above ? place.above : &end_sentinel);
    ++count;
    insert_fixup(z);
    return z;
  }

  // No comparison: the caller guarantees the order.
  iterator insert_before(iterator pos, const T& value) {
    Node* z = new_node(value);
    Node* const before = pos->prev;
    link(before, z);
    link(z, pos);
    if (count == 0) {
      root = z;
    } else if (pos == &end_sentinel) {
      before->right = z;
      z->parent = before;
    } else {
      if (pos->left == &nil) {
        pos->left = z;
        z->parent = pos;
      } else {
        Node* y = pos->left;
        while (y->right != &nil) y = y->right;
        y->right = z;
        z->parent = y;
      }
    }
    ++count;
    insert_fixup(z);
    return z;
  }

  void erase(iterator z) {
    link(z->prev, z->next);
    Node* y = z;
    unsigned char y_color = y->color;
    Node* x;
    if (z->left == &nil) {
      x = z->right;
      transplant(z, z->right);
    } else if (z->right == &nil) {
      x = z->left;
      transplant(z, z->left);
    } else {
      y = z->right;
      while (y->left != &nil) y = y->left;
      y_color = y->color;
      x = y->right;
      if (y->parent == z) {
        x->parent = y;
      } else {
        transplant(y, y->right);
        y->right = z->right;
        y->right->parent = y;
      }
      transplant(z, y);
      y->left = z->left;
      y->left->parent = y;
      y->color = z->color;
    }
    if (y_color == 1) erase_fixup(x);
    free_node(z);
    if (--count == 0) {
      root = &nil;
      // A large emptied tree (the event queue at the end of a sweep) gives its storage back.
      if (node_blocks.capacity() > 4096) release_blocks();
    }
  }

  void clear() {
    release(root);
    release_blocks();
    root = &nil;
    count = 0;
    link(&begin_sentinel, &end_sentinel);
  }

private:
  static void link(Node* a, Node* b) {
    a->next = b;
    b->prev = a;
  }
  template <class Key, class Cmp>
  static int compare_at(const Cmp& cmp, const Key& key, const Node* n) {
    if constexpr (std::is_invocable<const Cmp&, const Key&, const Node&>::value)
      return cmp(key, *n);
    else
      return cmp(key, n->object);
  }

  // The values of a tree's nodes are destroyed post-order; the storage goes with the blocks.
  void release(Node* n) {
    if (n == &nil) return;
    release(n->left);
    release(n->right);
    n->object.~T();
  }

  // Nodes come from blocks and go back to a free list: the sweep inserts and erases all the time.
  Node* new_node(const T& value) {
    Node* z = static_cast<Node*>(free_nodes.pop());
    if (!z) z = node_blocks.take();
    ::new (static_cast<void*>(z)) Node{value, 0, Kept(value), &nil, &nil, &nil, nullptr, nullptr};
    return z;
  }
  void free_node(Node* z) {
    z->object.~T();
    free_nodes.push(z);
  }
  void release_blocks() {
    node_blocks.release();
    free_nodes = detail::Free_slots<>();
  }

  void rotate_left(Node* x) {
    Node* y = x->right;
    x->right = y->left;
    if (y->left != &nil) y->left->parent = x;
    y->parent = x->parent;
    if (x->parent == &nil)
      root = y;
    else if (x == x->parent->left)
      x->parent->left = y;
    else
      x->parent->right = y;
    y->left = x;
    x->parent = y;
  }
  void rotate_right(Node* x) {
    Node* y = x->left;
    x->left = y->right;
    if (y->right != &nil) y->right->parent = x;
    y->parent = x->parent;
    if (x->parent == &nil)
      root = y;
    else if (x == x->parent->right)
      x->parent->right = y;
    else
      x->parent->left = y;
    y->right = x;
    x->parent = y;
  }
  void insert_fixup(Node* z) {
    while (z->parent->color == 0) {
      Node* g = z->parent->parent;
      if (z->parent == g->left) {
        Node* u = g->right;
        if (u->color == 0) {
          z->parent->color = 1;
          u->color = 1;
          g->color = 0;
          z = g;
        } else {
          if (z == z->parent->right) {
            z = z->parent;
            rotate_left(z);
          }
          z->parent->color = 1;
          z->parent->parent->color = 0;
          rotate_right(z->parent->parent);
        }
      } else {
        Node* u = g->left;
        if (u->color == 0) {
          z->parent->color = 1;
          u->color = 1;
          g->color = 0;
          z = g;
        } else {
          if (z == z->parent->left) {
            z = z->parent;
            rotate_right(z);
          }
          z->parent->color = 1;
          z->parent->parent->color = 0;
          rotate_left(z->parent->parent);
        }
      }
    }
    root->color = 1;
  }
  void transplant(Node* u, Node* v) {
    if (u->parent == &nil)
      root = v;
    else if (u == u->parent->left)
      u->parent->left = v;
    else
      u->parent->right = v;
    v->parent = u->parent;
  }
  void erase_fixup(Node* x) {
    while (x != root && x->color == 1) {
      if (x == x->parent->left) {
        Node* w = x->parent->right;
        if (w->color == 0) {
          w->color = 1;
          x->parent->color = 0;
          rotate_left(x->parent);
          w = x->parent->right;
        }
        if (w->left->color == 1 && w->right->color == 1) {
          w->color = 0;
          x = x->parent;
        } else {
          if (w->right->color == 1) {
            w->left->color = 1;
            w->color = 0;
            rotate_right(w);
            w = x->parent->right;
          }
          w->color = x->parent->color;
          x->parent->color = 1;
          w->right->color = 1;
          rotate_left(x->parent);
          x = root;
        }
      } else {
        Node* w = x->parent->left;
        if (w->color == 0) {
          w->color = 1;
          x->parent->color = 0;
          rotate_right(x->parent);
          w = x->parent->left;
        }
        if (w->right->color == 1 && w->left->color == 1) {
          w->color = 0;
          x = x->parent;
        } else {
          if (w->left->color == 1) {
            w->right->color = 1;
            w->color = 0;
            rotate_left(w);
            w = x->parent->left;
          }
          w->color = x->parent->color;
          x->parent->color = 1;
          w->left->color = 1;
          rotate_right(x->parent);
          x = root;
        }
      }
    }
    x->color = 1;
  }

  // A shared black leaf in place of null links keeps the fix-ups free of null tests.
  Node nil;
  Node* root;
  unsigned count = 0;
  Compare comparator;
  Node begin_sentinel;  // next: the minimum (or end_sentinel)
  Node end_sentinel;    // prev: the maximum (or begin_sentinel)
  detail::Block_arena<Node, Alloc, 64, 4096> node_blocks;
  detail::Free_slots<> free_nodes;
};

}  // namespace Ruvex

#endif
