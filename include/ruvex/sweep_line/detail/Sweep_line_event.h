// Sweep events (Basic_sweep_event, Arr_construction_event) with their left and right curves, and the event flags.
#ifndef RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_EVENT_H
#define RUVEX_SWEEP_LINE_DETAIL_SWEEP_LINE_EVENT_H

#include <ruvex/numbers/enum.h>

#include <list>
#include <utility>
#include <vector>

namespace Ruvex {

// Why an event exists; flags are only ever added.
enum Sweep_event_flag : unsigned char {
  EVENT_LEFT_END = 0x01,
  EVENT_RIGHT_END = 0x02,
  EVENT_ACTION = 0x04,
  EVENT_INTERSECTION = 0x10,
  EVENT_INTERSECTION_AT_END = 0x20,
  EVENT_OVERLAP = 0x40
};

template <class Point_, class Subcurve_>
class Basic_sweep_event {
public:
  typedef Point_ Point_2;
  typedef Subcurve_ Subcurve;
  typedef std::list<Subcurve*> Subcurve_container;
  typedef typename Subcurve_container::iterator Subcurve_iterator;

  Point_2 point;
  Subcurve_container left_curves;
  Subcurve_container right_curves;
  unsigned char type = 0;

  bool has_left_curves() const { return !left_curves.empty(); }
  bool has_right_curves() const { return !right_curves.empty(); }
  void set_flag(unsigned char f) { type = static_cast<unsigned char>(type | f); }

  // Until the event is handled its left curves only tell that curves meet here: the sweep reads the
  // real ones off the status line then, so filing one is constant work (no tree is searched).
  void add_left_curve(Subcurve* x) {
    if (left_curves.empty() || left_curves.back() != x) left_curves.push_back(x);
  }

  // Sorted bottom to top just right of the point; (true, e) when x overlaps the element e there.
  template <class Traits>
  std::pair<bool, Subcurve_iterator> add_right_curve_uncounted(Subcurve* x, const Traits& tr) {
    for (Subcurve_iterator it = right_curves.begin(); it != right_curves.end(); ++it) {
      const Comparison_result r = tr.compare_y_at_x_right(x->curve, (*it)->curve, point);
      if (r == EQUAL) return std::make_pair(true, it);
      if (r == SMALLER) return std::make_pair(false, right_curves.insert(it, x));
    }
    right_curves.push_back(x);
    return std::make_pair(false, std::prev(right_curves.end()));
  }

  std::pair<bool, Subcurve_iterator> push_right_curve_pair(Subcurve* a, Subcurve* b) {
    right_curves.push_back(a);
    right_curves.push_back(b);
    return std::make_pair(false, std::prev(right_curves.end()));
  }

  // Whether b is met before a walking up the right curves (origins of an element count).
  bool is_first_above(Subcurve* a, Subcurve* b) const {
    for (Subcurve* e : right_curves) {
      if (e == a || e->first_origin == a || e->second_origin == a) return false;
      if (e == b || e->first_origin == b || e->second_origin == b) return true;
    }
    return true;
  }

  // Overwrites the left curves with the status-line range [first, last) and drops the rest.
  template <class Status_line, class Position>
  void replace_left_curves(Status_line& sl, Position first, Position last) {
    Subcurve_iterator it = left_curves.begin();
    for (Position p = first; p != last; p = sl.successor(p), ++it) *it = p->object;
    left_curves.erase(it, left_curves.end());
  }

  // Erases the first left curve that shares an input curve piece with s, if any.
  void drop_left_curve_sharing_leaf(const Subcurve* s) {
    for (Subcurve_iterator it = left_curves.begin(); it != left_curves.end(); ++it)
      if (s->shares_leaf_with(*it)) {
        left_curves.erase(it);
        return;
      }
  }
};

// The event of every sweep: it also carries what the visitors need to connect edges without searching.
template <class Point_, class Subcurve_, class Halfedge_handle_>
class Arr_construction_event : public Basic_sweep_event<Point_, Subcurve_> {
  typedef Basic_sweep_event<Point_, Subcurve_> Base;

public:
  typedef Halfedge_handle_ Halfedge_handle;
  typedef typename Base::Subcurve_iterator Subcurve_iterator;

  std::vector<bool> right_curves_inserted;  // bit k: the k-th right curve from the top
  Halfedge_handle halfedge;                 // into the event's vertex once one exists
  unsigned ref_count = 0;                   // right curves whose edges are not inserted yet

  template <class Traits>
  std::pair<bool, Subcurve_iterator> add_right_curve(Subcurve_* x, const Traits& tr) {
    std::pair<bool, Subcurve_iterator> r = this->add_right_curve_uncounted(x, tr);
    if (!r.first) ++ref_count;
    return r;
  }

  // Steps from the event's halfedge to the predecessor of sc, clockwise; also marks sc inserted.
  int compute_halfedge_jump_count(Subcurve_* sc) {
    if (right_curves_inserted.size() < this->right_curves.size())
      right_curves_inserted.resize(this->right_curves.size(), false);
    const bool has_left = this->has_left_curves();
    int i = 0;
    std::size_t k = 0;
    for (auto it = this->right_curves.rbegin(); it != this->right_curves.rend(); ++it, ++k) {
      const bool bottom = std::next(it) == this->right_curves.rend();
      if (*it == sc || bottom) {
        if (!has_left && *it == sc && i == 0) {
          // None inserted above sc: it follows the lowest inserted curve, n - 1 steps down from the top
          // one; only this case needs the count (taken before sc's own bit is set).
          int n = 0;
          for (bool b : right_curves_inserted) n += b ? 1 : 0;
          right_curves_inserted[k] = true;
          return n - 1;
        }
        right_curves_inserted[k] = true;
        return has_left ? i : i - 1;
      }
      if (right_curves_inserted[k]) ++i;
    }
    return -1;
  }

  bool is_curve_largest(Subcurve_* sc) const {
    std::size_t k = 0;
    for (auto it = this->right_curves.rbegin(); it != this->right_curves.rend(); ++it, ++k) {
      if (*it == sc) return true;
      if (k < right_curves_inserted.size() && right_curves_inserted[k]) return false;
    }
    return true;
  }
};

}  // namespace Ruvex

#endif
