// Sweep_line_2: the plane sweep whose curves may cross, touch and overlap; each neighbouring pair files its intersections once.
#ifndef RUVEX_SWEEP_LINE_SWEEP_LINE_2_H
#define RUVEX_SWEEP_LINE_SWEEP_LINE_2_H

#include <ruvex/kernel/Object.h>
#include <ruvex/numbers/detail/Prefetch.h>
#include <ruvex/sweep_line/Basic_sweep_line_2.h>
#include <ruvex/sweep_line/detail/Open_hash.h>

#include <algorithm>
#include <cassert>
#include <iterator>
#include <type_traits>
#include <list>
#include <utility>
#include <vector>

namespace Ruvex {

namespace detail {
// A curve whose data list names records (the input curves' records of an arrangement with history)
// has them read when its edge is made at its right end. The records lie in the input's order, not
// the sweep's, so each is asked for one event ahead of that end.
template <class Curve, class = void>
struct Curve_data_prefetch {
  static void run(const Curve&) {}
};
template <class Curve>
struct Curve_data_prefetch<Curve, std::void_t<decltype(std::declval<const Curve&>().data().size()),
                                              decltype(*std::declval<const Curve&>().data().begin())>> {
  typedef std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<const Curve&>().data().begin())>> Item;
  static void run(const Curve& cv) {
    if constexpr (std::is_pointer<Item>::value && std::is_object<std::remove_pointer_t<Item>>::value) {
      if (cv.data().size() == 0) return;
      // A record may straddle two cache lines.
      const char* r = reinterpret_cast<const char*>(*cv.data().begin());
      prefetch_address(r);
      prefetch_address(r + 63);
    }
  }
};

// The list of input curves that a sweep curve carries, where it carries one. Geometric steps on
// curves with long lists run on curves whose lists are taken out and put back afterwards, so that
// a list is copied only where a copy is kept.
template <class Curve, class = void>
struct Curve_data {
  struct List {};
  static List take(Curve&) { return List(); }
  static void put(Curve&, List&&) {}
  static void clear(Curve&) {}
  static std::size_t size(const Curve&) { return 0; }
  static void assign_merge(Curve&, const Curve&, const Curve&) {}
  static void assign_union(Curve&, const std::vector<const Curve*>&) {}
};
template <class Curve>
struct Curve_data<Curve, std::void_t<typename Curve::Data>> {
  typedef typename Curve::Data List;
  static List take(Curve& c) {
    List l(std::move(c.data()));
    c.data().clear();
    return l;
  }
  static void put(Curve& c, List&& l) { c.data() = std::move(l); }
  static void clear(Curve& c) { c.data().clear(); }
  static std::size_t size(const Curve& c) { return c.data().size(); }
  static void assign_merge(Curve& c, const Curve& a, const Curve& b) { c.data() = List::merge(a.data(), b.data()); }
  static void assign_union(Curve& c, const std::vector<const Curve*>& from) {
    std::vector<const List*> lists;
    lists.reserve(from.size());
    for (const Curve* f : from) lists.push_back(&f->data());
    c.data() = List::merge_all(lists.begin(), lists.end());
  }
};
}  // namespace detail

template <class Traits_, class Visitor_, class Subcurve_, class Event_>
class Sweep_line_2 : public Basic_sweep_line_2<Traits_, Visitor_, Subcurve_, Event_> {
  typedef Basic_sweep_line_2<Traits_, Visitor_, Subcurve_, Event_> Base;

public:
  typedef typename Base::Traits Traits;
  typedef typename Base::Visitor Visitor;
  typedef typename Base::Subcurve Subcurve;
  typedef typename Base::Event Event;
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Base::Status_line_iterator Status_line_iterator;
  typedef typename Base::Subcurve_iterator Subcurve_iterator;
  typedef std::pair<Point_2, unsigned int> Intersection_point;
  typedef Curves_number_pair Pair;
  typedef Open_hash<Pair, Curves_pair_hash_functor, Curves_pair_equal_functor> Curves_pair_set;
  typedef detail::Curve_data<X_monotone_curve_2> Data;

  Sweep_line_2(const Traits* tr, Visitor* v) : Base(tr, v) {}
  ~Sweep_line_2() override { free_overlap_subcurves(); }

  void complete_sweep() override {
    Base::complete_sweep();
    curve_pairs.clear();
    free_overlap_subcurves();
  }

  // Entries of the curve lists that overlap subcurves received, made or taken back, in this sweep.
  std::size_t number_of_overlap_list_entries() const { return overlap_list_entries; }
  // Pairs of subcurves kept as intersected (each pair that meets is intersected once).
  std::size_t number_of_kept_pairs() const { return curve_pairs.size(); }

protected:
  using Base::current_event;
  using Base::is_event_on_curve;
  using Base::push_event;
  using Base::status_line;
  using Base::status_line_insert_position;
  using Base::traits;
  using Base::visitor;

  void allocate_subcurves() override {
    Base::allocate_subcurves();
    curve_pairs.resize(2 * this->number_of_subcurves);
  }

  typedef detail::Status_line_compare<Traits, Subcurve> Status_compare;
  // The current event's point against the subcurves on the status line.
  typedef typename Status_compare::template At_point<Point_2> At_event;
  typedef typename Base::Status_line::Node Status_node;

  void split_at(Subcurve* sc, const Event* e) { traits->split(sc->curve, e->point, split_left, split_right); }

  // The left curves are read off the status line: the subcurves through the event's point, bottom
  // to top. Lists filed at the event earlier may name pieces that an overlap has since taken over,
  // so they only tell that the event exists. Curves that coincide just right of the event are
  // joined only now, when the right curves are final.
  void handle_left_curves() override {
    prefetch_ahead();
    is_event_on_curve = false;
    Event* e = current_event;
    const bool had_left = e->has_left_curves();
    const std::size_t stamp = ++event_number;
    bool found = false;
    Status_line_iterator pos;
    const At_event y_at_event(traits, e->point);
    Subcurve* const known = had_left ? curve_ending_here(y_at_event) : nullptr;
    if (known) {
      // The curves through the point are one run of the status line: its lowest is found from one
      // of them, with two or three comparisons instead of a search from the root.
      found = true;
      pos = known->status_line_position;
      for (Status_line_iterator q = status_line.predecessor(pos);
           q != status_line.begin_marker() && y_at_event.on_node(*q) == EQUAL;
           q = status_line.predecessor(q))
        pos = q;
#ifndef NDEBUG
      bool also = false;
      assert(pos == status_line.find_lower(e, also) && also && "the status line is out of order at the event");
#endif
    } else {
      pos = y_at_event.small()
                ? status_line.find_lower(y_at_event, [](const At_event& at, const Status_node& n) { return static_cast<int>(at.small_on_node(n)); },
                                         found, search_place)
                : status_line.find_lower(y_at_event, [](const At_event& at, const Status_node& n) { return static_cast<int>(at.full_on_node(n)); },
                                         found, search_place);
      // Where the search ended takes the first right curve, unless curves pass through the point.
      if (!found) place_event = stamp;
    }
    status_line_insert_position = pos;
    e->left_curves.clear();
    made_here.clear();
    if (found) {
      // From pos up to the known curve every subcurve has been seen to pass through the point.
      const Subcurve* unseen_after = known;
      for (Status_line_iterator p = pos;
           p != status_line.end() && (unseen_after || y_at_event.on_node(*p) == EQUAL);
           p = status_line.successor(p)) {
        if (p->object == unseen_after) unseen_after = nullptr;
        e->left_curves.push_back(p->object);
        p->object->left_mark = stamp;
      }
      if (!had_left) {
        // The point lies inside the subcurves through it: they are split here.
        is_event_on_curve = true;
        e->set_flag(EVENT_INTERSECTION_AT_END);
      }
      release_overlap_origins();
    }
    if (e->has_right_curves()) drop_stale_right_curves(stamp);
    for (Subcurve* sc : e->left_curves)
      if (sc->right_event != e) {
        if (!had_left) visitor->update_event(e, sc);
        if (sc->right_mark == stamp) continue;
        insert_right_curve(e, sc, false);
        sc->right_mark = stamp;
      }
    if (e->right_curves.size() > 1) merge_overlapping_right_curves();
    // Counts the right curves whose edges are still to come.
    e->ref_count = static_cast<unsigned>(e->right_curves.size());
    visitor->before_handle_event(e);
    bool for_good = false;
    for (Subcurve_iterator it = e->left_curves.begin(); it != e->left_curves.end(); ++it) {
      Subcurve* sc = *it;
      if (sc->right_event == e) {
        visitor->add_subcurve(sc->curve, sc);
        for_good = true;
      } else {
        // One list serves both parts: the visitor copies what it keeps of the left one.
        typename Data::List d = Data::take(sc->curve);
        split_at(sc, e);
        Data::put(split_left, std::move(d));
        visitor->add_subcurve(split_left, sc);
        sc->curve = std::move(split_right);
        Data::put(sc->curve, Data::take(split_left));
      }
      remove_from_status_line(sc, for_good);
    }
    if (!made_here.empty()) shed_absorbed_data();
  }

  // The records of the next events and of the curves that start there were made a window of the
  // set-up ago, and their points lie anywhere in memory (in the input's order, not the sweep's): each
  // is asked for one event before it is read, so that no read here waits for memory. Three events
  // ahead the event's record, two ahead its point and its curves' records, one ahead the right
  // curves' right ends and what the left curves' edges will write and read.
  void prefetch_ahead() {
    Event* ahead[3];
    this->event_queue.run_ahead(ahead);
    if (const Event* e = ahead[2]) {
      detail::prefetch_address(e);
      detail::prefetch_address(reinterpret_cast<const char*>(e) + sizeof(Event) - 1);
    }
    if (const Event* e = ahead[1]) {
      detail::prefetch_record(e->point, 0);
      for (const Subcurve* r : e->left_curves) prefetch_subcurve(r);
      for (const Subcurve* r : e->right_curves) prefetch_subcurve(r);
    }
    if (const Event* e = ahead[0]) {
      // The edge made at the curve's right end copies it (writing its shared parts' counts) and reads
      // the records its data names.
      for (const Subcurve* r : e->left_curves) {
        detail::prefetch_record(r->curve, 0);
        detail::Curve_data_prefetch<X_monotone_curve_2>::run(r->curve);
      }
      for (const Subcurve* r : e->right_curves) detail::prefetch_record(traits->max_vertex(r->curve), 0);
    }
  }

  // The parts of a subcurve's record that handling an event reads: the curve and links at its head,
  // the marks and the key at its tail.
  static void prefetch_subcurve(const Subcurve* r) {
    const char* const b = reinterpret_cast<const char*>(r);
    for (std::size_t k = 0; k < sizeof(Subcurve); k += 64) detail::prefetch_address(b + k);
    detail::prefetch_address(b + sizeof(Subcurve) - 1);
  }

  // A filed left curve of the current event that ends there and stands for itself (so it is on the
  // status line), checked to pass through the point; null if there is none.
  Subcurve* curve_ending_here(const At_event& y_at_event) {
    Event* e = current_event;
    for (Subcurve* sc : e->left_curves)
      if (sc->right_event == e && sc->parent == nullptr && sc->status_line_position != nullptr &&
          y_at_event(sc) == EQUAL)
        return sc;
    return nullptr;
  }

  // A right curve is a curve through the event (now a left curve) or one that starts here, filed
  // once and standing for itself; anything else was filed for a piece that an overlap has taken
  // over since.
  void drop_stale_right_curves(std::size_t stamp) {
    Event* e = current_event;
    for (Subcurve_iterator it = e->right_curves.begin(); it != e->right_curves.end();) {
      Subcurve* r = *it;
      bool keep = r->right_event != e && r->parent == nullptr && r->right_mark != stamp;
      if (keep && r->left_mark != stamp) keep = traits->compare_xy(traits->min_vertex(r->curve), e->point) == EQUAL;
      if (keep) {
        r->right_mark = stamp;
        ++it;
        continue;
      }
      it = e->right_curves.erase(it);
    }
  }

  // Each run of right curves that coincide just right of the event becomes one overlap subcurve,
  // a tree built smallest first: k curves cost O(k log k) in copies of their data, and when one of
  // them ends only its ancestors end with it.
  void merge_overlapping_right_curves() {
    Event* e = current_event;
    if (e->right_curves.size() < 2) return;
    std::vector<Subcurve*> run;
    // Positions, not iterators: replacing a run moves the curves after it.
    for (std::size_t i = 0; i < e->right_curves.size();) {
      run.assign(1, e->right_curves.begin()[i]);
      std::size_t last = i + 1;
      while (last < e->right_curves.size() &&
             traits->compare_y_at_x_right(e->right_curves.begin()[last]->curve, run.back()->curve, e->point) == EQUAL) {
        run.push_back(e->right_curves.begin()[last]);
        ++last;
      }
      if (run.size() < 2) {
        i = last;
        continue;
      }
      merge_run(run);
      e->right_curves.erase(e->right_curves.begin() + i, e->right_curves.begin() + last);
      for (Subcurve* r : run) e->right_curves.insert(e->right_curves.begin() + i++, r);
    }
  }

  // Replaces the run by the roots of its tree (one, unless the traits fail to join two curves).
  void merge_run(std::vector<Subcurve*>& run) {
    typedef std::pair<std::pair<std::size_t, std::size_t>, Subcurve*> Entry;  // ((leaves, order), subcurve)
    auto later = [](const Entry& x, const Entry& y) { return x.first > y.first; };
    std::vector<Entry> heap;
    std::size_t order = 0;
    for (Subcurve* r : run) heap.push_back(Entry(std::make_pair(r->leaf_count, order++), r));
    std::make_heap(heap.begin(), heap.end(), later);
    std::vector<Subcurve*> roots;
    while (heap.size() > 1) {
      std::pop_heap(heap.begin(), heap.end(), later);
      Subcurve* a = heap.back().second;
      heap.pop_back();
      std::pop_heap(heap.begin(), heap.end(), later);
      Subcurve* b = heap.back().second;
      heap.pop_back();
      Subcurve* o = make_overlap_subcurve(a, b);
      if (!o) {
        // Never lose a curve: it stays a right curve beside the others.
        roots.push_back(a);
        o = b;
      }
      heap.push_back(Entry(std::make_pair(o->leaf_count, order++), o));
      std::push_heap(heap.begin(), heap.end(), later);
    }
    roots.push_back(heap.front().second);
    run.swap(roots);
  }

  void remove_from_status_line(Subcurve* sc, bool for_good) {
    const Status_line_iterator pos = sc->status_line_position;
    status_line_insert_position = status_line.successor(pos);
    if (for_good && pos != status_line.begin() && status_line_insert_position != status_line.end())
      intersect_neighbours(status_line.predecessor(pos), status_line_insert_position, true);
    visitor->status_line_erased(sc);
    status_line.erase(pos);
  }

  void release_overlap_origins() {
    Event* e = current_event;
    for (Subcurve* o : e->left_curves)
      if (o->right_event == e && o->first_origin) {
        release_origin(o->first_origin);
        release_origin(o->second_origin);
      }
  }
  // Origins that run on past the event are trimmed to start here and stand for themselves again
  // (they were filed among the event's right curves when their overlap was made); a walk with its
  // own stack, down first_origin before second_origin.
  void release_origin(Subcurve* s) {
    Event* e = current_event;
    std::vector<Subcurve*> todo(1, s);
    while (!todo.empty()) {
      Subcurve* t = todo.back();
      todo.pop_back();
      if (t->right_event == e) {
        if (!t->first_origin) continue;
        todo.push_back(t->second_origin);
        todo.push_back(t->first_origin);
        continue;
      }
      if (traits->compare_xy(traits->min_vertex(t->curve), e->point) == SMALLER) {
        split_at(t, e);
        t->curve = std::move(split_right);
      }
      t->parent = nullptr;
      if (t->is_overlap()) restore_data(t);
      e->set_flag(EVENT_INTERSECTION_AT_END);
    }
  }

  // A subcurve inside an overlap tree keeps no data of its own (its root has it all); one that
  // stands for itself again takes its leaves' lists back, in the order of a walk down first_origin.
  void shed_absorbed_data() {
    for (Subcurve* o : made_here)
      for (Subcurve* c : {o->first_origin, o->second_origin})
        if (c->is_overlap()) Data::clear(c->curve);
  }
  void restore_data(Subcurve* t) {
    std::vector<const Subcurve*> leaves;
    t->leaves_into(leaves);
    std::vector<const X_monotone_curve_2*> curves;
    curves.reserve(leaves.size());
    for (const Subcurve* l : leaves) curves.push_back(&l->curve);
    Data::assign_union(t->curve, curves);
    overlap_list_entries += Data::size(t->curve);
  }

  void handle_right_curves() override {
    Event* e = current_event;
    if (!e->has_right_curves()) return;
    Subcurve_iterator it = e->right_curves.begin();
    Subcurve* prev = *it;
    Status_compare::keep_key(traits, prev);
    if (place_event == event_number) {
      // The status line is as the search left it: its last node takes the curve, and the curve's
      // lower neighbour is known.
      prev->status_line_position = status_line.insert_at(search_place, prev);
      visitor->status_line_inserted(prev);
      if (search_place.below) intersect_neighbours(search_place.below, prev->status_line_position, false);
    } else {
      prev->status_line_position = status_line.insert_before(status_line_insert_position, prev);
      visitor->status_line_inserted(prev);
      if (prev->status_line_position != status_line.begin())
        intersect_neighbours(status_line.predecessor(prev->status_line_position), prev->status_line_position, false);
    }
    // Every pair that became adjacent here is intersected: two curves that merely pass through the
    // event may still meet again further right (the pair set keeps each pair to one intersection).
    for (++it; it != e->right_curves.end(); ++it) {
      Subcurve* c = *it;
      Status_compare::keep_key(traits, c);
      c->status_line_position = status_line.insert_before(status_line_insert_position, c);
      visitor->status_line_inserted(c);
      intersect_once(prev, c, false);
      prev = c;
    }
    // Each right curve went in just below the insert position: that is the top one's upper neighbour.
    if (status_line_insert_position != status_line.end())
      intersect_neighbours(prev->status_line_position, status_line_insert_position, false);
  }

  // Neighbours on the status line: most lie apart on sparse input, which the keys their nodes keep
  // tell without reading the subcurves.
  void intersect_neighbours(Status_line_iterator below, Status_line_iterator above, bool after_removal) {
    if (Status_compare::apart_nodes(traits, *below, *above)) return;
    intersect_pair(below->object, above->object, after_removal);
  }

  void intersect_once(Subcurve* c1, Subcurve* c2, bool after_removal) {
    // Only pairs that meet are kept: curves only ever lose their left parts, so a pair that does
    // not meet never will, and testing it again is the cheap rejection (mostly by boxes) once more.
    // Pairs that never meet, nearly all of them on sparse input, so cost no storage.
    // Most neighbours on sparse input lie apart, which their keys tell without reading a point.
    if (Status_compare::apart(traits, c1, c2)) return;
    intersect_pair(c1, c2, after_removal);
  }
  // A pair whose keys could not tell it apart.
  void intersect_pair(Subcurve* c1, Subcurve* c2, bool after_removal) {
    const Pair key = c1->number < c2->number ? Pair(c1->number, c2->number) : Pair(c2->number, c1->number);
    if (curve_pairs.contains(key)) return;
    intersection_objects.clear();
    // An overlap subcurve carries the data of all its curves: given first, its list is copied and the
    // other's few entries are added, instead of the other way round.
    if (c2->is_overlap() && !c1->is_overlap())
      traits->intersect(c2->curve, c1->curve, std::back_inserter(intersection_objects));
    else
      traits->intersect(c1->curve, c2->curve, std::back_inserter(intersection_objects));
    std::size_t n = intersection_objects.size();
    if (n == 0) return;
    curve_pairs.insert(key);
    if (double(curve_pairs.size()) / double(curve_pairs.number_of_buckets()) > 6.0)
      curve_pairs.resize(6 * curve_pairs.size());
    Event* e = current_event;
    std::size_t i = 0;
    // Common ends are events already; an overlap that runs into a common end is kept. (Until the
    // event is done, a curve that starts at it is one whose last event it is: that pointer, unlike
    // left_event, never names a record given up since.)
    if (c1->last_event == e && c2->last_event == e && object_cast<Intersection_point>(&intersection_objects[0])) i = 1;
    if (this->same_right_end(c1, c2) && object_cast<Intersection_point>(&intersection_objects[n - 1])) --n;
    // What lies at or left of the event is behind the sweep line: a pair that meets here for the
    // first time (after a removal, or passing through the event) may have met there already.
    (void)after_removal;
    while (i < n && traits->compare_xy(e->point, result_position(intersection_objects[i])) != SMALLER) ++i;
    if (i >= n) return;
    for (; i < n; ++i) {
      const Object& o = intersection_objects[i];
      if (const Intersection_point* ip = object_cast<Intersection_point>(&o)) {
        // A point beyond the right end of either curve is not on both (a traits fault): filing it
        // would make a curve a right curve of an event that it never reaches.
        if (traits->compare_xy(ip->first, traits->max_vertex(c1->curve)) == LARGER ||
            traits->compare_xy(ip->first, traits->max_vertex(c2->curve)) == LARGER)
          continue;
        record_intersection(ip->first, ip->second, c1, c2, false);
      } else if (const X_monotone_curve_2* ov = object_cast<X_monotone_curve_2>(&o)) {
        const Point_2 r = traits->max_vertex(*ov);
        const Point_2 l = traits->min_vertex(*ov);
        record_intersection(r, 0, c1, c2, false);
        // A common part from the event on is the event's own business (its right curves are
        // joined when it is handled); nothing is filed behind the sweep line.
        if (traits->compare_xy(l, e->point) == LARGER) record_intersection(l, 0, c1, c2, true);
      }
    }
  }

  // An overlap counts by its right end when results left of the event are dropped.
  Point_2 result_position(const Object& o) const {
    if (const Intersection_point* ip = object_cast<Intersection_point>(&o)) return ip->first;
    return traits->max_vertex(object_cast<X_monotone_curve_2>(o));
  }

  void record_intersection(const Point_2& p, unsigned m, Subcurve*& c1, Subcurve*& c2, bool overlap_mode) {
    const std::pair<Event*, bool> pe = push_event(p, 0);
    Event* ev = pe.first;
    if (pe.second) {
      ev->set_flag(EVENT_INTERSECTION);
      ev->left_curves.push_back(c1);
      ev->left_curves.push_back(c2);
      if (m != 0) {
        if (m % 2 == 1) std::swap(c1, c2);
        ev->push_right_curve_pair(c1, c2);
        ev->ref_count += 2;
        return;
      }
      insert_right_curve(ev, c1, overlap_mode);
      insert_right_curve(ev, c2, overlap_mode);
      if (overlap_mode) return;
    } else {
      if (ev == current_event) return;
      ev->add_left_curve(c1);
      ev->add_left_curve(c2);
      const bool end1 = c1->right_event == ev, end2 = c2->right_event == ev;
      if (!end1 && !end2) {
        insert_right_curve(ev, c1, overlap_mode);
        insert_right_curve(ev, c2, overlap_mode);
        ev->set_flag(EVENT_INTERSECTION);
      } else if (end1 != end2) {
        Subcurve* other = end1 ? c2 : c1;
        insert_right_curve(ev, other, overlap_mode);
        ev->set_flag(EVENT_INTERSECTION_AT_END);
        visitor->update_event(ev, other);
      }
      if (overlap_mode) return;
    }
    if (ev->is_first_above(c1, c2)) std::swap(c1, c2);
  }

  // Files cv among e's right curves, bottom to top just right of the point; one that coincides
  // with a filed curve goes beside it (true), to be joined when e is handled. Entries that an
  // overlap stands for now still pass through the point (they are dropped when e is handled),
  // and the parts that run on past an overlap count among them until then.
  bool insert_right_curve(Event* e, Subcurve* cv, bool) override {
    Subcurve_iterator it = e->right_curves.begin();
    for (; it != e->right_curves.end(); ++it) {
      Subcurve* r = *it;
      if (r == cv) return false;
      const Comparison_result c = traits->compare_y_at_x_right(cv->curve, r->curve, e->point);
      if (c == LARGER) continue;
      e->right_curves.insert(it, cv);
      ++e->ref_count;
      return c == EQUAL;
    }
    e->right_curves.push_back(cv);
    ++e->ref_count;
    return false;
  }

  // The overlap subcurve of two right curves of the current event that coincide just right of it:
  // their common part from there (null when the traits give none). Parts that run on past its end
  // are filed at that end, where they stand for themselves again.
  Subcurve* make_overlap_subcurve(Subcurve* a, Subcurve* b) {
    Event* e = current_event;
    X_monotone_curve_2 ov;
    {
      std::vector<Object> res;
      typename Data::List da = Data::take(a->curve), db = Data::take(b->curve);
      traits->intersect(a->curve, b->curve, std::back_inserter(res));
      Data::put(a->curve, std::move(da));
      Data::put(b->curve, std::move(db));
      // The common part just right of e: a touching point or an earlier common part may come first.
      bool found = false;
      for (const Object& o : res)
        if (const X_monotone_curve_2* c = object_cast<X_monotone_curve_2>(&o))
          if (traits->compare_xy(traits->max_vertex(*c), e->point) == LARGER) {
            ov = *c;
            found = true;
            break;
          }
      // The traits said the curves coincide just right of e; a common part must be among the results.
      assert(found && "compare_y_at_x_right and intersect disagree on an overlap");
      if (!found) return nullptr;
    }
    const Point_2 R = traits->max_vertex(ov);
    if (traits->compare_xy(e->point, traits->min_vertex(ov)) != EQUAL) {
      X_monotone_curve_2 left, right;
      traits->split(ov, e->point, left, right);
      ov = std::move(right);
    }
    // The lists in the order that intersecting the curves themselves gives them.
    Data::assign_merge(ov, a->curve, b->curve);
    overlap_list_entries += Data::size(ov);
    Event* f = push_event(R, EVENT_OVERLAP).first;
    Subcurve* o = new Subcurve(this->template_subcurve);
    o->curve = std::move(ov);
    o->left_event = e;
    o->right_event = f;
    o->last_event = e;
    o->first_origin = a;
    o->second_origin = b;
    o->leaf_count = a->leaf_count + b->leaf_count;
    o->number = this->number_of_subcurves + overlap_subcurves.size();
    a->parent = o;
    b->parent = o;
    this->keep_subcurve(a);
    this->keep_subcurve(b);
    overlap_subcurves.push_back(o);
    made_here.push_back(o);
    e->set_flag(EVENT_OVERLAP);
    f->add_left_curve(o);
    if (b->right_event != f) insert_right_curve(f, b, false);
    if (a->right_event != f) insert_right_curve(f, a, false);
    return o;
  }

  void free_overlap_subcurves() {
    for (Subcurve* o : overlap_subcurves) delete o;
    overlap_subcurves.clear();
  }

  std::list<Subcurve*> overlap_subcurves;
  std::vector<Subcurve*> made_here;  // overlap subcurves made at the current event
  std::size_t overlap_list_entries = 0;
  std::size_t event_number = 0;  // of the event being handled, counted from 1
  // Where the status-line search of event number place_event ended, when it found no curve.
  typename Base::Status_line::Place search_place{};
  std::size_t place_event = 0;
  Curves_pair_set curve_pairs;
  std::vector<Object> intersection_objects;
  X_monotone_curve_2 split_left;
  X_monotone_curve_2 split_right;
};

}  // namespace Ruvex

#endif
