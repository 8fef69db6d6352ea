// Basic_sweep_line_2: the plane-sweep engine (event queue, status line, subcurves, event loop) and Empty_visitor.
#ifndef RUVEX_SWEEP_LINE_BASIC_SWEEP_LINE_2_H
#define RUVEX_SWEEP_LINE_BASIC_SWEEP_LINE_2_H

#include <ruvex/sweep_line/Multiset.h>
#include <ruvex/sweep_line/Sweep_line_event.h>
#include <ruvex/sweep_line/Sweep_line_subcurve.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <vector>
#include <utility>

namespace Ruvex {

// What a visitor may read of the sweep that drives it.
template <class Subcurve_, class Event_>
class Sweep_line_state {
public:
  typedef Multiset_node<Subcurve_*>* Status_line_iterator;
  virtual ~Sweep_line_state() {}
  Event_* current_event = nullptr;
  virtual Status_line_iterator status_line_end() = 0;
  virtual Status_line_iterator status_line_successor(Status_line_iterator p) = 0;
  virtual void deallocate_event(Event_* e) = 0;
};

template <class Subcurve_, class Event_>
class Empty_visitor {
public:
  typedef Sweep_line_state<Subcurve_, Event_> Sweep_state;
  virtual ~Empty_visitor() {}
  void attach(Sweep_state* s) { sweep = s; }
  Sweep_state* sweep_state() const { return sweep; }

protected:
  Sweep_state* sweep = nullptr;
};

template <class Traits_, class Visitor_, class Subcurve_, class Event_>
class Basic_sweep_line_2 : public Sweep_line_state<Subcurve_, Event_> {
public:
  typedef Traits_ Traits;
  typedef Visitor_ Visitor;
  typedef Subcurve_ Subcurve;
  typedef Event_ Event;
  typedef typename Traits::Point_2 Point_2;
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;

  struct Event_less_functor {
    const Traits* traits;
    int operator()(const Point_2& p, const Event* e) const { return static_cast<int>(traits->compare_xy(p, e->point)); }
  };
  struct Status_line_curve_less_functor {
    const Traits* traits;
    Event* const* current;
    int operator()(const Event* key, const Subcurve* s) const {
      return static_cast<int>(traits->compare_y_at_x(key->point, s->curve));
    }
  };
  typedef Multiset<Event*, Event_less_functor> Event_queue;
  typedef Multiset<Subcurve*, Status_line_curve_less_functor> Status_line;
  typedef typename Status_line::iterator Status_line_iterator;
  typedef typename Event::Subcurve_iterator Subcurve_iterator;

  Basic_sweep_line_2(const Traits* tr, Visitor* v)
      : traits(tr),
        status_line(Status_line_curve_less_functor{tr, &this->current_event}),
        event_queue(new Event_queue(Event_less_functor{tr})),
        visitor(v) {
    status_line_insert_position = status_line.end();
    visitor->attach(this);
  }
  Basic_sweep_line_2(const Basic_sweep_line_2&) = delete;
  Basic_sweep_line_2& operator=(const Basic_sweep_line_2&) = delete;

  virtual ~Basic_sweep_line_2() {
    delete event_queue;
    free_events();
  }

  template <class CurveIterator, class PointIterator>
  void sweep(CurveIterator cf, CurveIterator cl, PointIterator pf, PointIterator pl) {
    init_curves(cf, cl);
    init_points(pf, pl, EVENT_ACTION);
    sweep_events();
    complete_sweep();
    visitor->after_sweep();
  }
  template <class CurveIterator>
  void sweep(CurveIterator cf, CurveIterator cl) {
    init_curves(cf, cl);
    sweep_events();
    complete_sweep();
    visitor->after_sweep();
  }

  template <class CurveIterator>
  void init_curves(CurveIterator first, CurveIterator last) {
    number_of_subcurves = static_cast<unsigned>(std::distance(first, last));
    allocate_subcurves();
    unsigned i = 0;
    for (; first != last; ++first, ++i) init_curve(*first, i);
  }

  template <class PointIterator>
  void init_points(PointIterator first, PointIterator last, unsigned char type) {
    for (; first != last; ++first) {
      const std::pair<Event*, bool> r = push_event(*first, type);
      // An isolated input point joining an existing event may hand over what it carries.
      if (!r.second) visitor->merge_point_features(r.first->point, *first);
    }
  }

  void sweep_events() {
    while (!event_queue->empty()) {
      typename Event_queue::iterator pos = event_queue->begin();
      this->current_event = pos->object;
      handle_left_curves();
      handle_right_curves();
      if (visitor->after_handle_event(this->current_event, status_line_insert_position, is_event_on_curve))
        deallocate_event(this->current_event);
      event_queue->erase(pos);
    }
  }

  virtual void complete_sweep() {
    for (unsigned i = 0; i < number_of_subcurves; ++i) subcurves[i].~Subcurve();
    if (subcurves) subcurve_alloc.deallocate(subcurves, subcurves_capacity);
    subcurves = nullptr;
    subcurves_capacity = 0;
    number_of_subcurves = 0;
    free_events();
  }

  // (event, is new); an existing event only gains the type.
  std::pair<Event*, bool> push_event(const Point_2& p, unsigned char type) {
    bool found = false;
    typename Event_queue::iterator pos = event_queue->find_lower(p, found);
    if (found) {
      pos->object->set_flag(type);
      return std::make_pair(pos->object, false);
    }
    Event* e = new Event(template_event);
    all_events.push_back(e);
    e->point = p;
    e->type = type;
    event_queue->insert_before(pos, e);
    return std::make_pair(e, true);
  }

  // Sweep_line_state
  Status_line_iterator status_line_end() override { return status_line.end(); }
  Status_line_iterator status_line_successor(Status_line_iterator p) override { return status_line.successor(p); }
  // A released event is freed with the others when the sweep completes: subcurves keep comparing
  // their left_event with new events, and a recycled address would pass for the old event.
  void deallocate_event(Event*) override { ++released_events; }

  std::size_t number_of_events() const { return all_events.size(); }
  std::size_t number_of_released_events() const { return released_events; }
  Status_line& get_status_line() { return status_line; }
  const Traits* get_traits() const { return traits; }

protected:
  virtual void allocate_subcurves() {
    subcurves_capacity = number_of_subcurves;
    subcurves = number_of_subcurves ? subcurve_alloc.allocate(number_of_subcurves) : nullptr;
  }

  void init_curve(const X_monotone_curve_2& cv, unsigned i) {
    const Point_2 l = traits->min_vertex(cv);
    const Point_2 r = traits->max_vertex(cv);
    const std::pair<Event*, bool> rp = push_event(r, EVENT_RIGHT_END);
    const std::pair<Event*, bool> lp = push_event(l, EVENT_LEFT_END);
    if (!rp.second) visitor->merge_curve_end_features(rp.first->point, r);
    if (!lp.second) visitor->merge_curve_end_features(lp.first->point, l);
    Event* re = rp.first;
    Event* le = lp.first;
    Subcurve* sc = ::new (static_cast<void*>(subcurves + i)) Subcurve(template_subcurve);
    sc->init(cv, le, re);
    sc->last_event = le;
    re->add_left_curve(sc);
    insert_right_curve(le, sc, false);
  }

  // The engine's own steps, for sweeps whose curves never meet inside.
  virtual void handle_left_curves() {
    is_event_on_curve = false;
    Event* e = this->current_event;
    if (!e->has_left_curves()) {
      status_line_insert_position = status_line.find_lower(e, is_event_on_curve);
      visitor->before_handle_event(e);
      return;
    }
    sort_left_curves();
    visitor->before_handle_event(e);
    for (Subcurve* sc : e->left_curves) {
      visitor->add_subcurve(sc->curve, sc);
      remove_from_status_line(sc);
    }
  }
  virtual void handle_right_curves() {
    for (Subcurve* sc : this->current_event->right_curves) {
      sc->status_line_position = status_line.insert_before(status_line_insert_position, sc);
      visitor->status_line_inserted(sc);
    }
  }
  virtual bool insert_right_curve(Event* e, Subcurve* sc, bool) {
    e->add_right_curve(sc, *traits);
    return false;
  }

  void sort_left_curves() {
    Event* e = this->current_event;
    auto in_left = [&](Status_line_iterator p) {
      for (Subcurve* s : e->left_curves)
        if (s == p->object) return true;
      return false;
    };
    const Status_line_iterator start = e->left_curves.front()->status_line_position;
    Status_line_iterator top = start;
    while (top != status_line.end() && in_left(top)) top = status_line.successor(top);
    Status_line_iterator bottom = start;
    if (start != status_line.begin()) {
      Status_line_iterator p = start;
      for (;;) {
        Status_line_iterator q = status_line.predecessor(p);
        if (q == status_line.begin_marker()) break;
        if (!in_left(q)) break;
        p = q;
      }
      bottom = p;
    }
    e->replace_left_curves(status_line, bottom, top);
  }

  void remove_from_status_line(Subcurve* sc) {
    status_line_insert_position = status_line.successor(sc->status_line_position);
    visitor->status_line_erased(sc);
    status_line.erase(sc->status_line_position);
  }

  void free_events() {
    for (Event* e : all_events) delete e;
    all_events.clear();
  }

  const Traits* traits;
  Status_line status_line;
  Event_queue* event_queue;
  Subcurve* subcurves = nullptr;
  std::size_t subcurves_capacity = 0;
  Status_line_iterator status_line_insert_position;
  bool is_event_on_curve = false;
  Event template_event;
  Subcurve template_subcurve;
  unsigned number_of_subcurves = 0;
  Visitor* visitor;
  std::allocator<Subcurve> subcurve_alloc;
  std::vector<Event*> all_events;
  std::size_t released_events = 0;
};

}  // namespace Ruvex

#endif
