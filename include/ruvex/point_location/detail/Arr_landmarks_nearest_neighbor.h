// Arr_landmarks_nearest_neighbor: the landmark set of one arrangement and its nearest-landmark query.
#ifndef RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_NEAREST_NEIGHBOR_H
#define RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_NEAREST_NEIGHBOR_H

#include <ruvex/point_location/detail/Kd_neighbor_search.h>
#include <ruvex/point_location/detail/Landmark_point.h>

#include <iostream>
#include <memory>
#include <vector>

namespace Ruvex {

template <class Traits>
class Arr_landmarks_nearest_neighbor {
public:
  typedef typename Traits::Point_2 Point_2;
  typedef Ruvex::Landmark_point<Point_2> Landmark_point;
  typedef Landmark_kd_tree<Landmark_point> Tree;

  Arr_landmarks_nearest_neighbor() {}
  Arr_landmarks_nearest_neighbor(const Arr_landmarks_nearest_neighbor&) = delete;
  Arr_landmarks_nearest_neighbor& operator=(const Arr_landmarks_nearest_neighbor&) = delete;
  ~Arr_landmarks_nearest_neighbor() { tree.reset(); }

  template <class Input_iterator>
  void init(Input_iterator first, Input_iterator last) {
    init(std::vector<Landmark_point>(first, last));
  }

  // The same with the records moved in, not copied.
  void init(std::vector<Landmark_point>&& records) {
    if (tree || tree_made) {
      std::cerr << "ERROR: init - tree exists" << std::endl;
      return;
    }
    tree.reset(records.empty() ? new Tree() : new Tree(std::move(records)));
    tree_made = true;
  }

  void clear() {
    if (tree_made) tree.reset();
    tree_made = false;
  }

  // The nearest landmark's point; obj gets its object. Without records the
  // answer is a default point and obj is left empty.
  Point_2 query_nearest(const Point_2& p, Object& obj) {
    const Landmark_point* best = nearest_record(p);
    if (!best) {
      obj = Object();
      return Point_2();
    }
    obj = best->object;
    return best->point;
  }

  // The nearest landmark record itself (k = 1, eps = 0), valid until the set changes; null
  // without records.
  const Landmark_point* nearest_record(const Point_2& p) {
    if (!tree || tree->empty()) return nullptr;
    double x, y;
    landmark_coordinates(p, x, y);
    return Kd_nearest_search<Landmark_point>(*tree, x, y).nearest();
  }

  bool has_tree() const { return tree != nullptr; }
  std::size_t size() const { return tree ? tree->size() : 0; }
  const Tree* get_tree() const { return tree.get(); }

private:
  std::unique_ptr<Tree> tree;
  bool tree_made = false;
};

}  // namespace Ruvex

#endif
