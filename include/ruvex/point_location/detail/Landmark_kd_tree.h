// Landmark_kd_tree: bucketed 2-d tree over landmark records with sliding-midpoint cuts, built lazily.
#ifndef RUVEX_POINT_LOCATION_DETAIL_LANDMARK_KD_TREE_H
#define RUVEX_POINT_LOCATION_DETAIL_LANDMARK_KD_TREE_H

#include <ruvex/point_location/detail/Kd_tree_parts.h>

#include <memory>
#include <utility>
#include <vector>

namespace Ruvex {

template <class Record>
class Landmark_kd_tree {
public:
  typedef Record Point_d;

  Landmark_kd_tree() {}
  template <class Input_iterator>
  Landmark_kd_tree(Input_iterator first, Input_iterator last) : point_array(first, last) {}
  explicit Landmark_kd_tree(std::vector<Record>&& records) : point_array(std::move(records)) {}
  Landmark_kd_tree(const Landmark_kd_tree&) = delete;
  Landmark_kd_tree& operator=(const Landmark_kd_tree&) = delete;

  void build() {
    pool.clear();
    root_node = nullptr;
    bbox.reset();
    pointer_array.clear();
    pointer_array.reserve(point_array.size());
    for (Record& r : point_array) pointer_array.push_back(&r);
    built_flag = true;
    coords.clear();
    if (point_array.empty()) return;  // no root, no box: nothing to search
    Kd_point_range range;
    range.begin = 0;
    range.end = pointer_array.size();
    set_tight(range.tight_box, range);
    range.cell_box = range.tight_box;
    bbox.reset(new Kd_box(range.cell_box));
    if (range.size() > std::size_t(bucket_size))
      root_node = make_internal(range);
    else
      root_node = pool.new_leaf(static_cast<int>(range.size()), 0);
    // The coordinates in pointer-array order, so that a search reads a leaf's points side by side.
    coords.resize(2 * pointer_array.size());
    for (std::size_t i = 0; i < pointer_array.size(); ++i) {
      coords[2 * i] = pointer_array[i]->x;
      coords[2 * i + 1] = pointer_array[i]->y;
    }
  }

  bool is_built() const { return built_flag; }
  bool empty() const { return point_array.empty(); }
  std::size_t size() const { return point_array.size(); }
  const Kd_node* root() const { return root_node; }
  const Kd_box* bounding_box() const { return bbox.get(); }
  const Record& point_at(std::size_t position) const { return *pointer_array[position]; }
  // The i-th record in the order it was given.
  const Record& record(std::size_t i) const { return point_array[i]; }
  // x and y of the record at a position of the pointer array (built tree only).
  const double* coordinates_at(std::size_t position) const { return coords.data() + 2 * position; }
  const Kd_node_pool& node_pool() const { return pool; }
  int get_bucket_size() const { return bucket_size; }

private:
  typedef typename std::vector<Record*>::iterator Ptr_iterator;

  void set_tight(Kd_box& box, const Kd_point_range& r) {
    box.set_tight(pointer_array.begin() + r.begin, pointer_array.begin() + r.end);
  }
  double coord(std::size_t pos, int d) const { return pointer_array[pos]->coordinate(d); }

  Kd_node* make_child(Kd_point_range& r) {
    if (r.size() > std::size_t(bucket_size)) return make_internal(r);
    return pool.new_leaf(static_cast<int>(r.size()), r.begin);
  }

  // r holds more than bucket_size points; r is narrowed to the upper side.
  Kd_node* make_internal(Kd_point_range& r) {
    Kd_node* node = pool.new_internal();
    Kd_point_range low_range;

    // Sliding midpoint: the midpoint of the cell, pulled onto the points when
    // it misses them.
    int d = r.cell_box.widest();
    double v = (r.cell_box.hi(d) + r.cell_box.lo(d)) / 2;
    if (r.tight_box.hi(d) <= v) v = r.tight_box.hi(d);
    if (r.tight_box.lo(d) >= v) v = r.tight_box.lo(d);

    low_range.cell_box = r.cell_box;
    std::size_t q = partition(r.begin, r.end, d, v);
    if (q == r.begin) {
      std::size_t m = r.begin;
      for (std::size_t i = r.begin + 1; i < r.end; ++i)
        if (coord(i, d) < coord(m, d)) m = i;
      std::swap(pointer_array[m], pointer_array[r.begin]);
      v = coord(r.begin, d);
      q = r.begin + 1;
    } else if (q == r.end) {
      std::size_t m = r.begin;
      for (std::size_t i = r.begin + 1; i < r.end; ++i)
        if (coord(i, d) > coord(m, d)) m = i;
      std::swap(pointer_array[m], pointer_array[r.end - 1]);
      v = coord(r.end - 1, d);
      q = r.end - 1;
    }
    node->cut.coordinate = d;
    node->cut.value = v;
    low_range.begin = r.begin;
    low_range.end = q;
    r.begin = q;
    r.cell_box.set_lower(d, v);
    low_range.cell_box.set_upper(d, v);
    set_tight(r.tight_box, r);
    set_tight(low_range.tight_box, low_range);
    node->low = low_range.cell_box.lo(d);
    node->high = r.cell_box.hi(d);

    node->left = make_child(low_range);
    node->right = make_child(r);
    return node;
  }

  // Pointers whose coordinate d is below v first; returns the first position not below v.
  std::size_t partition(std::size_t front, std::size_t back, int d, double v) {
    // back is one past the last position
    for (;;) {
      while (front < back && coord(front, d) < v) ++front;
      while (front < back && !(coord(back - 1, d) < v)) --back;
      if (front >= back) return front;
      std::swap(pointer_array[front], pointer_array[back - 1]);
      ++front;
      --back;
    }
  }

  int bucket_size = 3;
  Kd_node_pool pool;
  Kd_node* root_node = nullptr;
  std::unique_ptr<Kd_box> bbox;
  std::vector<Record> point_array;
  std::vector<Record*> pointer_array;
  std::vector<double> coords;
  bool built_flag = false;
};

}  // namespace Ruvex

#endif
