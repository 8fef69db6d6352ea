// Kd_box, Kd_cut, Kd_point_range, Kd_node and Kd_node_pool: the pieces of the landmark kd-tree.
#ifndef RUVEX_POINT_LOCATION_DETAIL_KD_TREE_PARTS_H
#define RUVEX_POINT_LOCATION_DETAIL_KD_TREE_PARTS_H

#include <ruvex/numbers/detail/Block_pool.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace Ruvex {

// Axis-parallel box; both corners zero until set.
class Kd_box {
public:
  explicit Kd_box(int dim = 2)
      : dimension(dim), lower(new double[dim]()), upper(new double[dim]()), widest_coordinate(0) {}
  Kd_box(const Kd_box& b) : Kd_box(b.dimension) { copy_corners(b); }
  Kd_box& operator=(const Kd_box& b) {
    if (this != &b) {
      if (dimension != b.dimension) {
        dimension = b.dimension;
        lower.reset(new double[dimension]());
        upper.reset(new double[dimension]());
      }
      copy_corners(b);
    }
    return *this;
  }

  double lo(int i) const { return lower[i]; }
  double hi(int i) const { return upper[i]; }
  void set_lower(int i, double v) { lower[i] = v; update_widest(); }
  void set_upper(int i, double v) { upper[i] = v; update_widest(); }
  int widest() const { return widest_coordinate; }
  int dim() const { return dimension; }

  // The smallest box around the points behind [first, last) (pointers to records
  // with coordinate(i)); an empty range gets lower 1 and upper -1.
  template <class Ptr_iterator>
  void set_tight(Ptr_iterator first, Ptr_iterator last) {
    if (first == last) {
      for (int i = 0; i < dimension; ++i) { lower[i] = 1; upper[i] = -1; }
      update_widest();
      return;
    }
    for (int i = 0; i < dimension; ++i) lower[i] = upper[i] = (*first)->coordinate(i);
    for (++first; first != last; ++first)
      for (int i = 0; i < dimension; ++i) {
        double c = (*first)->coordinate(i);
        if (c < lower[i]) lower[i] = c;
        if (c > upper[i]) upper[i] = c;
      }
    update_widest();
  }

private:
  void copy_corners(const Kd_box& b) {
    for (int i = 0; i < dimension; ++i) { lower[i] = b.lower[i]; upper[i] = b.upper[i]; }
    widest_coordinate = b.widest_coordinate;
  }
  // A later coordinate wins only when strictly wider.
  void update_widest() {
    widest_coordinate = 0;
    double w = upper[0] - lower[0];
    for (int i = 1; i < dimension; ++i)
      if (upper[i] - lower[i] > w) { w = upper[i] - lower[i]; widest_coordinate = i; }
  }

  int dimension;
  std::unique_ptr<double[]> lower;
  std::unique_ptr<double[]> upper;
  int widest_coordinate;
};

// Squared distance from a point (record with coordinate(i)) to a box.
template <class Record>
inline double min_distance_to_box(const Record& p, const Kd_box& b) {
  double d = 0;
  for (int i = 0; i < b.dim(); ++i) {
    double c = p.coordinate(i);
    if (c < b.lo(i)) d += (b.lo(i) - c) * (b.lo(i) - c);
    else if (c > b.hi(i)) d += (c - b.hi(i)) * (c - b.hi(i));
  }
  return d;
}

struct Kd_cut {
  int coordinate = 0;
  double value = 0;
};

// A node's share of the pointer array while the tree is built.
struct Kd_point_range {
  std::size_t begin = 0;
  std::size_t end = 0;
  Kd_box cell_box;
  Kd_box tight_box;
  std::size_t size() const { return end - begin; }
};

struct Kd_node {
  enum { LEAF = 0, INTERNAL = 2 };
  int kind = LEAF;
  int count = 0;
  std::size_t points = 0;
  Kd_node* left = nullptr;  // the pool's tagged link while the slot is free
  Kd_node* right = nullptr;
  Kd_cut cut;
  double low = 0;
  double high = 0;
};

// Nodes in growing blocks; slot 0 and the last slot of each block are markers
// whose tagged link words chain the blocks, so clear() can find them all.
class Kd_node_pool {
public:
  enum Tag { IN_USE = 0, BOUNDARY = 1, FREE = 2, END = 3 };
  static const int initial_block_size = 14;

  Kd_node_pool() {}
  Kd_node_pool(const Kd_node_pool&) = delete;
  Kd_node_pool& operator=(const Kd_node_pool&) = delete;
  ~Kd_node_pool() { clear(); }

  Kd_node* new_leaf(int count, std::size_t points) {
    Kd_node* n = take();
    n->kind = Kd_node::LEAF;
    n->count = count;
    n->points = points;
    return n;
  }
  Kd_node* new_internal() {
    Kd_node* n = take();
    n->kind = Kd_node::INTERNAL;
    return n;
  }

  void clear() {
    Kd_node* block = first_block;
    while (block) {
      Kd_node* slot = block + 1;
      while (tag(slot) == IN_USE || tag(slot) == FREE) ++slot;
      Kd_node* next = tag(slot) == BOUNDARY ? untag(slot) : nullptr;
      delete[] block;
      block = next;
    }
    capacity = size = 0;
    free_list = detail::Free_slots<Free_link>();
    first_block = last_block = nullptr;
    last_end = nullptr;
    block_size = initial_block_size;
  }

  std::size_t get_capacity() const { return capacity; }
  std::size_t get_size() const { return size; }
  int get_block_size() const { return block_size; }

private:
  // A free slot's link word points to the next free slot, tagged FREE.
  struct Free_link {
    static void* next(void* slot) { return untag(static_cast<Kd_node*>(slot)); }
    static void set_next(void* slot, void* to) { set_link(static_cast<Kd_node*>(slot), static_cast<Kd_node*>(to), FREE); }
  };

  static Tag tag(const Kd_node* slot) {
    return static_cast<Tag>(reinterpret_cast<std::uintptr_t>(slot->left) & 3u);
  }
  static Kd_node* untag(const Kd_node* slot) {
    return reinterpret_cast<Kd_node*>(reinterpret_cast<std::uintptr_t>(slot->left) & ~std::uintptr_t(3));
  }
  static void set_link(Kd_node* slot, Kd_node* to, Tag t) {
    slot->left = reinterpret_cast<Kd_node*>(reinterpret_cast<std::uintptr_t>(to) | t);
  }

  Kd_node* take() {
    if (!free_list.head) allocate_block();
    Kd_node* n = static_cast<Kd_node*>(free_list.pop());
    *n = Kd_node();  // tag 0: in use
    ++size;
    return n;
  }

  void allocate_block() {
    Kd_node* block = new Kd_node[block_size + 2];
    for (int i = block_size; i >= 1; --i) free_list.push(block + i);
    capacity += block_size;
    Kd_node* end = block + block_size + 1;
    if (last_block) {
      set_link(last_end, block, BOUNDARY);
      set_link(block, last_end, BOUNDARY);
    } else {
      set_link(block, nullptr, END);
      first_block = block;
    }
    set_link(end, nullptr, END);
    last_block = block;
    last_end = end;
    block_size += 16;
  }

  std::size_t capacity = 0;
  std::size_t size = 0;
  int block_size = initial_block_size;
  detail::Free_slots<Free_link> free_list;
  Kd_node* first_block = nullptr;
  Kd_node* last_block = nullptr;
  Kd_node* last_end = nullptr;  // end marker of the last block
};

}  // namespace Ruvex

#endif
