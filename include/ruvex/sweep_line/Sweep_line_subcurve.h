// Sweep subcurves (Sweep_line_subcurve, Arr_construction_curve) and the queries of their overlap trees.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_SUBCURVE_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_SUBCURVE_H

#include <ruvex/sweep_line/Multiset.h>
#include <ruvex/sweep_line/Sweep_line_event.h>

#include <algorithm>
#include <list>

namespace Ruvex {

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

  void init(const X_monotone_curve_2& cv, Event* l, Event* r) {
    curve = cv;
    left_event = l;
    right_event = r;
  }
  bool is_overlap() const { return first_origin != nullptr; }

  // Pre-order: the node, then first_origin's tree, then second_origin's.
  void collect_nodes(std::list<const Subcurve_*>& out) const {
    out.push_back(self());
    if (first_origin) first_origin->collect_nodes(out);
    if (second_origin) second_origin->collect_nodes(out);
  }
  void collect_leaves(std::list<const Subcurve_*>& out) const {
    if (!first_origin) {
      out.push_back(self());
      return;
    }
    first_origin->collect_leaves(out);
    second_origin->collect_leaves(out);
  }
  bool contains_node(const Subcurve_* s) const {
    if (s == self()) return true;
    return (first_origin && first_origin->contains_node(s)) || (second_origin && second_origin->contains_node(s));
  }
  bool has_leaf(const Subcurve_* s) const {
    std::list<const Subcurve_*> l;
    collect_leaves(l);
    return std::find(l.begin(), l.end(), s) != l.end();
  }
  bool shares_leaf_with(const Subcurve_* s) const {
    std::list<const Subcurve_*> mine, theirs;
    collect_leaves(mine);
    s->collect_leaves(theirs);
    for (const Subcurve_* a : mine)
      if (std::find(theirs.begin(), theirs.end(), a) != theirs.end()) return true;
    return false;
  }
  // The parts of this tree that s's tree does not hold.
  void nodes_outside(const Subcurve_* s, std::list<Subcurve_*>& out) {
    Subcurve_* t = static_cast<Subcurve_*>(this);
    while (t->first_origin) {
      if (s->contains_node(t->first_origin))
        t->first_origin->nodes_outside(s, out);
      else
        out.push_back(t->first_origin);
      if (s->contains_node(t->second_origin)) {
        t = t->second_origin;
      } else {
        out.push_back(t->second_origin);
        return;
      }
    }
    if (s->has_leaf(t)) out.push_back(t);
  }

private:
  const Subcurve_* self() const { return static_cast<const Subcurve_*>(this); }
};

// The construction fields: the left end of the part not inserted yet, and the hole bookkeeping.
template <class Traits_, class Halfedge_handle_, class Subcurve_>
class Arr_construction_curve_base
    : public Sweep_line_subcurve<typename Traits_::X_monotone_curve_2,
                                 Arr_construction_event<typename Traits_::Point_2, Subcurve_, Halfedge_handle_>,
                                 Subcurve_> {
public:
  typedef Arr_construction_event<typename Traits_::Point_2, Subcurve_, Halfedge_handle_> Event;

  Event* last_event = nullptr;
  unsigned index = 0;  // 0: none
  std::list<unsigned> halfedge_indices;

  void push_halfedge_index(unsigned i) { halfedge_indices.push_back(i); }
};

// The subcurve of the construction and addition sweeps.
template <class Traits_, class Halfedge_handle_>
class Arr_construction_curve
    : public Arr_construction_curve_base<Traits_, Halfedge_handle_, Arr_construction_curve<Traits_, Halfedge_handle_>> {
};

}  // namespace Ruvex

#endif
