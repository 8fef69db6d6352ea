// Multiset: a red-black tree of pointers with stable positions, comparison-free insertion before a position and lower-bound lookup.
#ifndef RUVEX_SWEEP_LINE_DETAIL_MULTISET_H
#define RUVEX_SWEEP_LINE_DETAIL_MULTISET_H

#include <ruvex/numbers/detail/Block_pool.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Ruvex {

// Positions are node pointers; erasing relinks nodes and never moves a value, so they stay valid.
template <class T>
struct Multiset_node {
  T object;
  unsigned char color;  // 0 red, 1 black, 2 begin sentinel, 3 end sentinel
  Multiset_node* parent;
  Multiset_node* right;
  Multiset_node* left;
};

// Comparator: compare(key, value) answers -1 (key smaller), 0 or 1.
template <class T, class Compare, class Alloc = std::allocator<T>>
class Multiset {
public:
  typedef Multiset_node<T> Node;
  typedef Node* iterator;

  explicit Multiset(const Compare& c = Compare()) : comparator(c) {
    nil.color = 1;
    nil.parent = nil.left = nil.right = &nil;
    begin_sentinel = {T(), 2, nullptr, nullptr, nullptr};
    end_sentinel = {T(), 3, nullptr, nullptr, nullptr};
    root = &nil;
  }
  Multiset(const Multiset&) = delete;
  Multiset& operator=(const Multiset&) = delete;
  virtual ~Multiset() { clear(); }

  bool empty() const { return count == 0; }
  unsigned size() const { return count; }
  iterator begin() { return count ? begin_sentinel.parent : &end_sentinel; }
  iterator end() { return &end_sentinel; }
  iterator begin_marker() { return &begin_sentinel; }
  bool is_sentinel(iterator n) const { return n == &begin_sentinel || n == &end_sentinel; }
  const Compare& comp() const { return comparator; }

  iterator successor(iterator n) {
    if (n == &begin_sentinel) return begin();
    if (n == &end_sentinel) return n;
    if (n == end_sentinel.parent) return &end_sentinel;
    if (n->right != &nil) {
      n = n->right;
      while (n->left != &nil) n = n->left;
      return n;
    }
    Node* p = n->parent;
    while (p != &nil && n == p->right) {
      n = p;
      p = p->parent;
    }
    return p == &nil ? &end_sentinel : p;
  }
  iterator predecessor(iterator n) {
    if (n == &end_sentinel) return count ? end_sentinel.parent : &begin_sentinel;
    if (n == &begin_sentinel) return n;
    if (n == begin_sentinel.parent) return &begin_sentinel;
    if (n->left != &nil) {
      n = n->left;
      while (n->right != &nil) n = n->right;
      return n;
    }
    Node* p = n->parent;
    while (p != &nil && n == p->left) {
      n = p;
      p = p->parent;
    }
    return p == &nil ? &begin_sentinel : p;
  }

  // Where a search that found no equal element ended: the node whose empty child (left or right) a
  // new element takes, and the elements that are then its neighbours (null: none).
  struct Place {
    Node* parent;
    bool left;
    Node* below;
    Node* above;
  };

  // The first element not less than key (the leftmost of an equal run); found tells equality.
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
    while (n != &nil) {
      const int r = cmp(key, n->object);
      if (r == 0) {
        found = true;
        for (Node* p = predecessor(n); !is_sentinel(p) && cmp(key, p->object) == 0; p = predecessor(p)) n = p;
        return n;
      }
      place.parent = n;
      place.left = r < 0;
      if (r < 0) {
        place.above = n;
        n = n->left;
      } else {
        place.below = n;
        n = n->right;
      }
    }
    return place.above ? place.above : end();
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
    if (!place.below) begin_sentinel.parent = z;
    if (!place.above) end_sentinel.parent = z;
    ++count;
    insert_fixup(z);
    return z;
  }

  // No comparison: the caller guarantees the order.
  iterator insert_before(iterator pos, const T& value) {
    Node* z = new_node(value);
    if (count == 0) {
      root = z;
      begin_sentinel.parent = end_sentinel.parent = z;
    } else if (pos == &end_sentinel) {
      Node* m = end_sentinel.parent;
      m->right = z;
      z->parent = m;
      end_sentinel.parent = z;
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
      if (pos == begin_sentinel.parent) begin_sentinel.parent = z;
    }
    ++count;
    insert_fixup(z);
    return z;
  }

  void erase(iterator z) {
    if (z == begin_sentinel.parent) begin_sentinel.parent = count > 1 ? successor(z) : nullptr;
    if (z == end_sentinel.parent) end_sentinel.parent = count > 1 ? predecessor(z) : nullptr;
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
    begin_sentinel.parent = end_sentinel.parent = nullptr;
  }

private:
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
    ::new (static_cast<void*>(z)) Node{value, 0, &nil, &nil, &nil};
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
  Node begin_sentinel;  // parent: the minimum
  Node end_sentinel;    // parent: the maximum
  detail::Block_arena<Node, Alloc, 64, 4096> node_blocks;
  detail::Free_slots<> free_nodes;
};

}  // namespace Ruvex

#endif
