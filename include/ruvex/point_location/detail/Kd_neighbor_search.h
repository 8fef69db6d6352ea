// Kd_neighbor_search: depth-first k-nearest-neighbour query on a Landmark_kd_tree.
#ifndef RUVEX_POINT_LOCATION_DETAIL_KD_NEIGHBOR_SEARCH_H
#define RUVEX_POINT_LOCATION_DETAIL_KD_NEIGHBOR_SEARCH_H

#include <ruvex/point_location/detail/Landmark_kd_tree.h>

#include <utility>
#include <vector>

namespace Ruvex {

// One internal node of a search: its children in visiting order (a query on the cut goes right
// first) and the bound of the far child's cell.
struct Kd_step {
  Kd_step(const Kd_node* node, double qd) : diff(qd - node->cut.value) {
    if (diff < 0) {
      near_child = node->left;
      far_child = node->right;
      f = qd - node->low;
    } else {
      near_child = node->right;
      far_child = node->left;
      f = node->high - qd;
    }
    if (f > 0) f = 0;
  }
  // diff^2 is coordinate d's share of the far cell's bound, f^2 its share of this cell's.
  double far_bound(double bound) const { return bound + diff * diff - f * f; }

  const Kd_node* near_child;
  const Kd_node* far_child;
  double diff;
  double f;
};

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
      const Kd_step step(node, query.coordinate(node->cut.coordinate));
      search(tree, step.near_child, bound);
      double far_bound = step.far_bound(bound);
      if (found < k || factor * far_bound < list.back().second) search(tree, step.far_child, far_bound);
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

// The search that the landmarks ask for (k = 1, eps = 0), without candidate copies: it visits
// the tree in Kd_neighbor_search's order and prunes by the same bounds, so of equally near
// records the same one wins (the first met).
template <class Record>
class Kd_nearest_search {
public:
  typedef Landmark_kd_tree<Record> Tree;

  // Builds the tree on first use, then runs the whole search for the point (qx, qy).
  Kd_nearest_search(Tree& tree, double qx, double qy) : query{qx, qy} {
    if (!tree.is_built()) tree.build();
    if (!tree.root()) return;  // no records: nothing found
    search(tree, tree.root(), min_distance_to_box(query, *tree.bounding_box()));
  }

  bool found() const { return best != nullptr; }
  // The nearest record (null when the tree holds none) and its squared distance.
  const Record* nearest() const { return best; }
  double distance() const { return best_distance; }

private:
  struct Query {
    double c[2];
    double coordinate(int d) const { return c[d]; }
  };

  void search(const Tree& tree, const Kd_node* node, double bound) {
    while (node->kind == Kd_node::INTERNAL) {
      const Kd_step step(node, query.c[node->cut.coordinate]);
      search(tree, step.near_child, bound);
      const double far_bound = step.far_bound(bound);
      // factor is 1: (1 + 0)^2
      if (best && !(far_bound < best_distance)) return;
      node = step.far_child;
      bound = far_bound;
    }
    const double* xy = tree.coordinates_at(node->points);
    for (int i = 0; i < node->count; ++i, xy += 2) {
      const double dx = query.c[0] - xy[0], dy = query.c[1] - xy[1];
      const double dist = dx * dx + dy * dy;
      if (best && !(dist < best_distance)) continue;
      best = &tree.point_at(node->points + i);
      best_distance = dist;
    }
  }

  Query query;
  const Record* best = nullptr;
  double best_distance = 0;
};

}  // namespace Ruvex

#endif
