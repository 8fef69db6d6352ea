// Kd_neighbor_search: depth-first k-nearest-neighbour query on a Landmark_kd_tree.
#ifndef RUVEX_POINT_LOCATION_KD_NEIGHBOR_SEARCH_H
#define RUVEX_POINT_LOCATION_KD_NEIGHBOR_SEARCH_H

#include <ruvex/point_location/Landmark_kd_tree.h>

#include <utility>
#include <vector>

namespace Ruvex {

template <class Record>
class Kd_neighbor_search {
public:
  typedef Landmark_kd_tree<Record> Tree;
  typedef std::pair<Record, double> Candidate;  // record and squared distance

  // Builds the tree on first use, then runs the whole search.
  Kd_neighbor_search(Tree& tree, const Record& q, int k_ = 1, double eps = 0)
      : factor((1 + eps) * (1 + eps)), query(q), k(k_), found(0) {
    if (!tree.is_built()) tree.build();
    if (!tree.root() || k <= 0) return;  // no records: no candidates
    search(tree, tree.root(), min_distance_to_box(query, *tree.bounding_box()));
  }

  // Nearest first; equal distances in the order the search met them.
  const std::vector<Candidate>& candidates() const { return list; }
  int number_found() const { return found; }

private:
  void search(const Tree& tree, const Kd_node* node, double bound) {
    if (node->kind == Kd_node::INTERNAL) {
      int d = node->cut.coordinate;
      double qd = query.coordinate(d);
      double diff = qd - node->cut.value;
      const Kd_node *near_child, *far_child;
      double f;
      if (diff < 0) {  // on the cut goes right first
        near_child = node->left;
        far_child = node->right;
        f = qd - node->low;
      } else {
        near_child = node->right;
        far_child = node->left;
        f = node->high - qd;
      }
      if (f > 0) f = 0;
      search(tree, near_child, bound);
      double far_bound = bound + diff * diff - f * f;
      if (found < k || factor * far_bound < list.back().second) search(tree, far_child, far_bound);
      return;
    }
    for (int i = 0; i < node->count; ++i) {
      const Record& p = tree.point_at(node->points + i);
      double dx = query.x - p.x, dy = query.y - p.y;
      insert_candidate(p, dx * dx + dy * dy);
    }
  }

  void insert_candidate(const Record& p, double dist) {
    if (found >= k && !(dist < list.back().second)) return;
    ++found;
    auto pos = list.begin();
    while (pos != list.end() && !(pos->second > dist)) ++pos;
    list.insert(pos, Candidate(p, dist));
    if (found > k) {
      list.pop_back();
      --found;
    }
  }

  double factor;
  Record query;
  std::vector<Candidate> list;
  int k;
  int found;
};

}  // namespace Ruvex

#endif
