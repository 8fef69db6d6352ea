// Sweep subcurves (Sweep_line_subcurve, Arr_construction_curve) and the queries of their overlap trees.
#ifndef RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_SUBCURVE_H
#define RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_SUBCURVE_H

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/sweep_line/detail/Multiset.h>
#include <ruvex/sweep_line/detail/Sweep_line_event.h>

#include <algorithm>
#include <cstddef>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {
// Where a subcurve keeps its traits' key for status-line comparisons, if the traits have one.
template <class Traits, class = void>
struct Sweep_key_slot {};
template <class Traits>
struct Sweep_key_slot<Traits, std::void_t<typename Traits::Sweep_key>> {
  typename Traits::Sweep_key sweep_key;
};

// Whether the traits compare a point read once against a key as they compare the point itself (a
// traits class that replaces the comparison of the point is asked that one instead).
template <class Traits, class Point, class = void>
struct Reads_point_once : std::false_type {};
template <class Traits, class Point>
struct Reads_point_once<Traits, Point,
                        std::void_t<decltype(std::declval<const Traits&>()._compare_y_at_x(
                            std::declval<const Traits&>()._sweep_point(std::declval<const Point&>()),
                            std::declval<const typename Traits::Sweep_key&>(),
                            std::declval<const typename Traits::X_monotone_curve_2&>()))>> : std::true_type {};

// Whether the traits compare a point read once by a faster form when the point allows
// (_compare_y_at_x_small, for points whose read form tells small), and whether this one does.
template <class Traits, class Read_point, class = void>
struct Small_case : std::false_type {
  static bool of(const Read_point&) { return false; }
};
template <class Traits, class Read_point>
struct Small_case<Traits, Read_point,
                  std::void_t<decltype(std::declval<const Read_point&>().small),
                              decltype(std::declval<const Traits&>()._compare_y_at_x_small(
                                  std::declval<const Read_point&>(), std::declval<const typename Traits::Sweep_key&>(),
                                  std::declval<const typename Traits::X_monotone_curve_2&>()))>> : std::true_type {
  static bool of(const Read_point& p) { return p.small; }
};

// A point the traits compare in one form only: a search that picks the form gets on_node either way.
template <class At>
struct One_comparison_form {
  bool small() const { return false; }
  template <class Node>
  Comparison_result small_on_node(const Node& n) const {
    return static_cast<const At&>(*this).on_node(n);
  }
  template <class Node>
  Comparison_result full_on_node(const Node& n) const {
    return static_cast<const At&>(*this).on_node(n);
  }
};

template <class Traits, class Subcurve, class = void>
struct Status_line_compare {
  template <class Point>
  static Comparison_result at(const Traits* t, const Point& p, const Subcurve* s) {
    return t->compare_y_at_x(p, s->curve);
  }
  // One point against the subcurves of a search (the point must outlive it).
  template <class Point>
  struct At_point : One_comparison_form<At_point<Point>> {
    At_point(const Traits* t_, const Point& p_) : t(t_), p(&p_) {}
    Comparison_result operator()(const Subcurve* s) const { return t->compare_y_at_x(*p, s->curve); }
    // The subcurve of a status-line node.
    template <class Node>
    Comparison_result on_node(const Node& n) const {
      return (*this)(n.object);
    }
    const Traits* t;
    const Point* p;
  };
  static void keep_key(const Traits*, Subcurve*) {}
  static bool apart(const Traits*, const Subcurve*, const Subcurve*) { return false; }
  template <class Node>
  static bool apart_nodes(const Traits*, const Node&, const Node&) {
    return false;
  }
};
// The key is made when the subcurve enters the status line, before it is ever compared there; it
// stays valid for the pieces that splits and overlaps make of the curve later.
template <class Traits, class Subcurve>
struct Status_line_compare<Traits, Subcurve,
                           std::void_t<decltype(std::declval<Subcurve&>().sweep_key = std::declval<const Traits&>()._sweep_key(
                                                    std::declval<const typename Traits::X_monotone_curve_2&>()))>> {
  template <class Point>
  static Comparison_result at(const Traits* t, const Point& p, const Subcurve* s) {
    return t->_compare_y_at_x(p, s->sweep_key, s->curve);
  }
  template <class Point, bool Once = Reads_point_once<Traits, Point>::value>
  struct At_point : One_comparison_form<At_point<Point, Once>> {
    At_point(const Traits* t_, const Point& p_) : t(t_), p(&p_) {}
    Comparison_result operator()(const Subcurve* s) const { return at(t, *p, s); }
    // The subcurve of a status-line node, by the key the node keeps (no read of the subcurve's).
    template <class Node>
    Comparison_result on_node(const Node& n) const {
      return t->_compare_y_at_x(*p, n.kept.key, n.object->curve);
    }
    const Traits* t;
    const Point* p;
  };
  // What the comparisons read of the point is read once, not at every subcurve.
  template <class Point>
  struct At_point<Point, true> {
    typedef decltype(std::declval<const Traits&>()._sweep_point(std::declval<const Point&>())) Read_point;
    At_point(const Traits* t_, const Point& p_) : t(t_), p(t_->_sweep_point(p_)) {}
    Comparison_result operator()(const Subcurve* s) const { return t->_compare_y_at_x(p, s->sweep_key, s->curve); }
    // Whether the traits have a case of points they compare inline (small_on_node), this point being one.
    bool small() const { return Small_case<Traits, Read_point>::of(p); }
    // The subcurve of a status-line node, by the key the node keeps (no read of the subcurve's).
    template <class Node>
    RUVEX_FILTER_INLINE Comparison_result on_node(const Node& n) const {
      if constexpr (Small_case<Traits, Read_point>::value)
        if (small()) return small_on_node(n);
      return full_on_node(n);
    }
    // Both forms of on_node, for a search that knows which one its point takes: inlined for a small
    // point, one call per node otherwise.
    template <class Node>
    RUVEX_FILTER_INLINE Comparison_result small_on_node(const Node& n) const {
      if constexpr (Small_case<Traits, Read_point>::value)
        return t->_compare_y_at_x_small(p, n.kept.key, n.object->curve);
      else
        return full_on_node(n);
    }
    template <class Node>
    [[gnu::noinline]] Comparison_result full_on_node(const Node& n) const {
      return t->_compare_y_at_x(p, n.kept.key, n.object->curve);
    }
    const Traits* t;
    Read_point p;
  };
  static void keep_key(const Traits* t, Subcurve* s) {
    if (!s->sweep_key.usable()) s->sweep_key = t->_sweep_key(s->curve);
  }
  // Two subcurves on the status line that surely do not meet, told by their keys alone (false when
  // the keys cannot tell).
  static bool apart(const Traits* t, const Subcurve* a, const Subcurve* b) {
    return t->_sweep_keys_apart(a->sweep_key, b->sweep_key);
  }
  // The same for the subcurves of two status-line nodes, by the keys the nodes keep.
  template <class Node>
  static bool apart_nodes(const Traits* t, const Node& a, const Node& b) {
    return t->_sweep_keys_apart(a.kept.key, b.kept.key);
  }
};
}  // namespace detail

// Subcurve_ is the most derived record (the trees link records of that type).
template <class Curve_, class Event_, class Subcurve_>
class Sweep_line_subcurve {
public:
  typedef Curve_ X_monotone_curve_2;
  typedef Event_ Event;
  typedef Multiset_node<Subcurve_*>* Status_line_iterator;

  X_monotone_curve_2 curve;
  Event* left_event = nullptr;
  Event* right_event = nullptr;
  Status_line_iterator status_line_position = nullptr;
  Subcurve_* first_origin = nullptr;
  Subcurve_* second_origin = nullptr;
  // The overlap subcurve that stands for this one now (null on the status line or while filed
  // on its own); the number of input pieces under the subcurve; the numbers of the last events
  // at which it was met among the left and among the right curves (constant-time membership at
  // an event; numbers, not addresses, since the record of a passed event may be reused).
  Subcurve_* parent = nullptr;
  std::size_t number = 0;  // in its sweep, unique; input curves' subcurves come first
  std::size_t leaf_count = 1;
  std::size_t left_mark = 0;
  std::size_t right_mark = 0;

  void init(const X_monotone_curve_2& cv, Event* l, Event* r) {
    curve = cv;
    left_event = l;
    right_event = r;
  }
  bool is_overlap() const { return first_origin != nullptr; }

  // Pre-order: the node, then first_origin's tree, then second_origin's. Trees of long overlaps
  // are deep, so every walk keeps its own stack.
  void collect_nodes(std::list<const Subcurve_*>& out) const {
    std::vector<const Subcurve_*> todo(1, self());
    while (!todo.empty()) {
      const Subcurve_* t = todo.back();
      todo.pop_back();
      out.push_back(t);
      if (t->second_origin) todo.push_back(t->second_origin);
      if (t->first_origin) todo.push_back(t->first_origin);
    }
  }

  bool contains_node(const Subcurve_* s) const {
    if (s == self()) return true;
    if (!first_origin) return false;
    std::vector<const Subcurve_*> todo(1, self());
    while (!todo.empty()) {
      const Subcurve_* t = todo.back();
      todo.pop_back();
      if (t == s) return true;
      if (t->second_origin) todo.push_back(t->second_origin);
      if (t->first_origin) todo.push_back(t->first_origin);
    }
    return false;
  }
  bool has_leaf(const Subcurve_* s) const {
    if (s->first_origin) return false;
    return contains_node(s);
  }
  bool shares_leaf_with(const Subcurve_* s) const {
    if (!first_origin && !s->first_origin) return s == self();
    std::vector<const Subcurve_*> mine, theirs;
    leaves_into(mine);
    s->leaves_into(theirs);
    std::sort(theirs.begin(), theirs.end());
    for (const Subcurve_* a : mine)
      if (std::binary_search(theirs.begin(), theirs.end(), a)) return true;
    return false;
  }
  void leaves_into(std::vector<const Subcurve_*>& out) const {
    std::vector<const Subcurve_*> todo(1, self());
    while (!todo.empty()) {
      const Subcurve_* t = todo.back();
      todo.pop_back();
      if (!t->first_origin) {
        out.push_back(t);
        continue;
      }
      todo.push_back(t->second_origin);
      todo.push_back(t->first_origin);
    }
  }
  // The parts of this tree that s's tree does not hold, in the order of a walk down first_origin
  // before second_origin.
  void nodes_outside(const Subcurve_* s, std::list<Subcurve_*>& out) {
    // (node, whether its first origin is done)
    std::vector<std::pair<Subcurve_*, bool>> todo(1, std::make_pair(static_cast<Subcurve_*>(this), false));
    while (!todo.empty()) {
      Subcurve_* t = todo.back().first;
      const bool first_done = todo.back().second;
      todo.pop_back();
      if (!first_done) {
        if (!t->first_origin) {
          if (s->has_leaf(t)) out.push_back(t);
          continue;
        }
        if (s->contains_node(t->first_origin)) {
          todo.push_back(std::make_pair(t, true));
          todo.push_back(std::make_pair(t->first_origin, false));
          continue;
        }
        out.push_back(t->first_origin);
      }
      if (s->contains_node(t->second_origin))
        todo.push_back(std::make_pair(t->second_origin, false));
      else
        out.push_back(t->second_origin);
    }
  }

private:
  const Subcurve_* self() const { return static_cast<const Subcurve_*>(this); }
};

// The construction fields: the left end of the part not inserted yet, and the hole bookkeeping.
template <class Traits_, class Halfedge_handle_, class Subcurve_>
class Arr_construction_curve_base
    : public Sweep_line_subcurve<typename Traits_::X_monotone_curve_2,
                                 Arr_construction_event<typename Traits_::Point_2, Subcurve_, Halfedge_handle_>,
                                 Subcurve_>,
      public detail::Sweep_key_slot<Traits_> {
public:
  typedef Arr_construction_event<typename Traits_::Point_2, Subcurve_, Halfedge_handle_> Event;

  Event* last_event = nullptr;
  unsigned index = 0;  // 0: none
  // Where the addition sweep files the piece among the pieces of existing edges (null: not filed).
  Multiset_node<Subcurve_*>* edge_line_position = nullptr;
  // The indices filed under the subcurve, in filing order: most subcurves collect no more than
  // four before their edge is made, and those stay in the record.
  detail::Curve_row<unsigned, 4> halfedge_indices;

  void push_halfedge_index(unsigned i) { halfedge_indices.push_back(i); }
};

// The subcurve of the construction and addition sweeps.
template <class Traits_, class Halfedge_handle_>
class Arr_construction_curve
    : public Arr_construction_curve_base<Traits_, Halfedge_handle_, Arr_construction_curve<Traits_, Halfedge_handle_>> {
};

}  // namespace Ruvex

#endif
