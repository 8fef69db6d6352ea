// Arrangement_2: a planar arrangement of x-monotone curves, its topology operations and observer notifications.
#ifndef RUVEX_ARRANGEMENT_ARRANGEMENT_2_H
#define RUVEX_ARRANGEMENT_ARRANGEMENT_2_H

#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/arrangement/Dcel.h>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/arrangement/detail/Edge_grid.h>
#include <ruvex/arrangement/detail/Point_in_cycle.h>
#include <ruvex/kernel/Arr_traits_basic_adaptor_2.h>
#include <ruvex/numbers/enum.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ruvex {

template <class Traits_, class Dcel_ = Ruvex::Dcel<Traits_>>
class Arrangement_2 {
public:
  typedef Traits_ Traits_2;
  typedef Arr_traits_basic_adaptor_2<Traits_2> Traits_adaptor_2;
  typedef Dcel_ Dcel;
  typedef Arrangement_2<Traits_2, Dcel> Self;
  typedef typename Traits_2::Point_2 Point_2;
  typedef typename Traits_2::X_monotone_curve_2 X_monotone_curve_2;

  typedef typename Dcel::Vertex Vertex;
  typedef typename Dcel::Halfedge Halfedge;
  typedef typename Dcel::Face Face;
  typedef typename Dcel::Hole_record Hole_record;
  typedef typename Dcel::Isolated_vertex_record Isolated_vertex_record;

  typedef In_place_list_iterator<Vertex> Vertex_handle;
  typedef In_place_list_iterator<Halfedge> Halfedge_handle;
  typedef In_place_list_iterator<Face> Face_handle;
  typedef In_place_list_iterator<const Vertex> Vertex_const_handle;
  typedef In_place_list_iterator<const Halfedge> Halfedge_const_handle;
  typedef In_place_list_iterator<const Face> Face_const_handle;
  typedef Vertex_handle Vertex_iterator;
  typedef Halfedge_handle Halfedge_iterator;
  typedef Face_handle Face_iterator;
  typedef Vertex_const_handle Vertex_const_iterator;
  typedef Halfedge_const_handle Halfedge_const_iterator;
  typedef Face_const_handle Face_const_iterator;
  typedef Ruvex::Edge_iterator<Halfedge> Edge_iterator;
  typedef Ruvex::Edge_iterator<const Halfedge> Edge_const_iterator;
  typedef Ccb_circulator<Halfedge> Ccb_halfedge_circulator;
  typedef Ccb_circulator<const Halfedge> Ccb_halfedge_const_circulator;
  typedef typename Face::Hole_iterator Hole_iterator;
  typedef typename Face::Isolated_vertex_iterator Isolated_vertex_iterator;

  typedef Arr_observer<Self> Observer;
  typedef std::list<Observer*> Observers_list;

  Arrangement_2() : traits(new Traits_adaptor_2()), own_traits(true) { u_face = dcel.new_face(); }
  Arrangement_2(const Arrangement_2&) = delete;
  Arrangement_2& operator=(const Arrangement_2&) = delete;

  virtual ~Arrangement_2() {
    _free_geometry();
    dcel.delete_all();
    if (own_traits) delete traits;
    traits = nullptr;
    for (auto it = observers.begin(); it != observers.end();) {
      Observer* o = *it;
      ++it;
      if (o->arrangement()) {
        o->before_detach();
        _unregister_observer(o);
        o->_clear_arrangement();
        o->after_detach();
      }
    }
  }

  // Back to the constructed state with a new unbounded face; observers stay attached.
  virtual void clear() {
    _notify_before_clear();
    _free_geometry();
    dcel.delete_all();
    u_face = dcel.new_face();
    _notify_after_clear(Face_handle(u_face));
  }

  // ---- Sizes, iteration, access. ----

  bool is_empty() const { return dcel.size_of_vertices() == 0 && dcel.size_of_halfedges() == 0; }
  std::size_t number_of_vertices() const { return dcel.size_of_vertices(); }
  std::size_t number_of_isolated_vertices() const { return dcel.size_of_isolated_vertices(); }
  std::size_t number_of_halfedges() const { return dcel.size_of_halfedges(); }
  std::size_t number_of_edges() const { return dcel.size_of_halfedges() / 2; }
  std::size_t number_of_faces() const { return dcel.size_of_faces(); }
  std::size_t number_of_holes() const { return dcel.size_of_holes(); }

  Vertex_iterator vertices_begin() { return dcel.vertices().begin(); }
  Vertex_iterator vertices_end() { return dcel.vertices().end(); }
  Halfedge_iterator halfedges_begin() { return dcel.halfedges().begin(); }
  Halfedge_iterator halfedges_end() { return dcel.halfedges().end(); }
  Face_iterator faces_begin() { return dcel.faces().begin(); }
  Face_iterator faces_end() { return dcel.faces().end(); }
  Edge_iterator edges_begin() { return Edge_iterator(dcel.halfedges().begin().ptr()); }
  Edge_iterator edges_end() { return Edge_iterator(dcel.halfedges().end().ptr()); }
  Vertex_const_iterator vertices_begin() const { return dcel.vertices().begin(); }
  Vertex_const_iterator vertices_end() const { return dcel.vertices().end(); }
  Halfedge_const_iterator halfedges_begin() const { return dcel.halfedges().begin(); }
  Halfedge_const_iterator halfedges_end() const { return dcel.halfedges().end(); }
  Face_const_iterator faces_begin() const { return dcel.faces().begin(); }
  Face_const_iterator faces_end() const { return dcel.faces().end(); }
  Edge_const_iterator edges_begin() const { return Edge_const_iterator(dcel.halfedges().begin().ptr()); }
  Edge_const_iterator edges_end() const { return Edge_const_iterator(dcel.halfedges().end().ptr()); }

  Face_handle unbounded_face() { return u_face; }
  Face_const_handle unbounded_face() const { return u_face; }

  Traits_adaptor_2* get_traits() const { return traits; }
  const Observers_list& get_observers() const { return observers; }
  // Grows with every notified change (before it and after it): a cache of derived data that was taken
  // at one value is stale at any other.
  std::size_t edit_stamp() const { return edits; }
  // Internal: the edge grid that insertions keep between calls (see Edge_grid), or null.
  std::unique_ptr<detail::Edge_grid<Self>>& _kept_edge_grid() const { return kept_grid; }

private:
  // The primitives from here on change records without the checks of the public operations; the
  // code that builds arrangements reaches them through the accessor.
  template <class>
  friend class detail::Arr_accessor;

  // For the text reader, which builds records directly.
  Dcel& _dcel() { return dcel; }
  const Dcel& _dcel() const { return dcel; }
  void _set_unbounded_face(Face* f) { u_face = f; }

  // Makes this arrangement other's contents in constant time, told to both sides' observers as an
  // assignment: this one is cleared first (through the virtual clear), then the records change
  // owners, so other is left empty. Handles into other's records stay valid and now belong here;
  // traits and observers stay with their arrangements.
  void _take_records(Arrangement_2& other) {
    _take_records_with(other, [] {});
  }
  // also() exchanges what a derived arrangement keeps beside the records, in the same step.
  template <class Also>
  void _take_records_with(Arrangement_2& other, Also also) {
    if (&other == this) return;
    clear();
    _notify_before_assign(*this);
    other._notify_before_assign(other);
    dcel.swap(other.dcel);
    std::swap(u_face, other.u_face);
    also();
    other._notify_after_assign();
    _notify_after_assign();
  }

  // An edge pair holding a heap curve made from c (a base curve gets no input curves), moved from c
  // when c is an rvalue; nothing linked.
  template <class Curve>
  Halfedge_handle _new_edge(Curve&& c) {
    X_monotone_curve_2* copy = new X_monotone_curve_2();
    static_cast<typename std::decay<Curve>::type&>(*copy) = std::forward<Curve>(c);
    Halfedge* h = dcel.new_edge();
    h->set_curve(copy);
    h->twin()->set_curve(copy);
    return h;
  }

  // ---- Observers. ----

  void _register_observer(Observer* o) {
    observers.push_back(o);
    wanted_notices |= ~o->_ignored_notices() & detail::notice_all;
  }
  bool _unregister_observer(Observer* o) {
    for (auto it = observers.begin(); it != observers.end(); ++it)
      if (*it == o) {
        observers.erase(it);
        wanted_notices = 0;
        for (Observer* p : observers) wanted_notices |= ~p->_ignored_notices() & detail::notice_all;
        return true;
      }
    return false;
  }

public:
  // ---- Insertion primitives. ----

  Vertex_handle insert_in_face_interior(const Point_2& p, Face_handle f) {
    Vertex* v = _create_vertex_ptr(p);
    _insert_isolated_vertex(f.ptr(), v);
    return v;
  }

  Halfedge_handle insert_in_face_interior(const X_monotone_curve_2& cv, Face_handle f) {
    if (!(wanted_notices & _quiet_isolated_notices)) return _insert_isolated_quietly(cv, f.ptr());
    Vertex* u1 = _create_vertex_ptr(traits->min_vertex(cv));
    Vertex* u2 = _create_vertex_ptr(traits->max_vertex(cv));
    return _insert_in_face_interior(cv, f.ptr(), u1, u2, SMALLER);
  }

  // The insertion operations check what they can in constant time before changing anything: a
  // null predecessor, a curve end that is not the given vertex, or a vertex around which the curve
  // finds no place (it overlaps an edge there) throws std::invalid_argument.

  Halfedge_handle insert_from_left_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev) {
    _require_end(_checked(prev.ptr())->target(), traits->min_vertex(cv));
    Vertex* v = _create_vertex_ptr(traits->max_vertex(cv));
    return _insert_from_vertex(cv, prev.ptr(), v, SMALLER);
  }
  Halfedge_handle insert_from_right_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev) {
    _require_end(_checked(prev.ptr())->target(), traits->max_vertex(cv));
    Vertex* v = _create_vertex_ptr(traits->min_vertex(cv));
    return _insert_from_vertex(cv, prev.ptr(), v, LARGER);
  }

  Halfedge_handle insert_from_left_vertex(const X_monotone_curve_2& cv, Vertex_handle vh) {
    Vertex* v = vh.ptr();
    _require_end(v, traits->min_vertex(cv));
    Halfedge* prev = v->is_isolated() ? nullptr : _checked(_locate_around_vertex(v, cv));
    Vertex* w = _create_vertex_ptr(traits->max_vertex(cv));
    if (!prev) {
      Face* f = _drop_isolated_record(v);
      return _insert_in_face_interior(cv, f, v, w, SMALLER);
    }
    return _insert_from_vertex(cv, prev, w, SMALLER);
  }
  Halfedge_handle insert_from_right_vertex(const X_monotone_curve_2& cv, Vertex_handle vh) {
    Vertex* v = vh.ptr();
    _require_end(v, traits->max_vertex(cv));
    Halfedge* prev = v->is_isolated() ? nullptr : _checked(_locate_around_vertex(v, cv));
    Vertex* w = _create_vertex_ptr(traits->min_vertex(cv));
    if (!prev) {
      Face* f = _drop_isolated_record(v);
      return _insert_in_face_interior(cv, f, w, v, SMALLER)->twin();
    }
    return _insert_from_vertex(cv, prev, w, LARGER);
  }

  Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1, Vertex_handle u2h) {
    Vertex* u2 = u2h.ptr();
    _require_ends(_checked(prev1.ptr())->target(), u2, cv);
    if (u2->is_isolated()) {
      _drop_isolated_record(u2);
      return _insert_from_vertex(cv, prev1.ptr(), u2,
                                 traits->compare_xy(prev1->target()->point(), u2->point()));
    }
    return insert_at_vertices(cv, prev1, Halfedge_handle(_checked(_locate_around_vertex(u2, cv))));
  }

  Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Vertex_handle u1h, Vertex_handle u2h) {
    Vertex* u1 = u1h.ptr();
    Vertex* u2 = u2h.ptr();
    _require_ends(u1, u2, cv);
    Halfedge* p1 = u1->is_isolated() ? nullptr : _checked(_locate_around_vertex(u1, cv));
    Halfedge* p2 = u2->is_isolated() ? nullptr : _checked(_locate_around_vertex(u2, cv));
    if (!p1 && !p2) {
      Face* f = _drop_isolated_record(u1);
      _drop_isolated_record(u2);
      return _insert_in_face_interior(cv, f, u1, u2, traits->compare_xy(u1->point(), u2->point()));
    }
    if (!p1) {
      _drop_isolated_record(u1);
      return _insert_from_vertex(cv, p2, u1, traits->compare_xy(u2->point(), u1->point()))->twin();
    }
    if (!p2) {
      _drop_isolated_record(u2);
      return _insert_from_vertex(cv, p1, u2, traits->compare_xy(u1->point(), u2->point()));
    }
    return insert_at_vertices(cv, Halfedge_handle(p1), Halfedge_handle(p2));
  }

  // Decides which side of the new edge becomes the new face when a cycle is closed.
  Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1h, Halfedge_handle prev2h) {
    Halfedge* prev1 = _checked(prev1h.ptr());
    Halfedge* prev2 = _checked(prev2h.ptr());
    _require_ends(prev1->target(), prev2->target(), cv);
    bool d = true;
    if (prev1->hole() == prev2->hole()) {
      // Test the orientation along the shorter path.
      if (_second_path_shorter(prev1, prev2))
        d = _is_inside_new_face(prev1, prev2, cv);
      else
        d = !_is_inside_new_face(prev2, prev1, cv);
    }
    Halfedge* pA = d ? prev1 : prev2;
    Halfedge* pB = d ? prev2 : prev1;
    Comparison_result res = traits->compare_xy(pA->target()->point(), pB->target()->point());
    bool new_face = false;
    Halfedge* h = _insert_at_vertices(cv, pA, pB, res, new_face).ptr();
    if (new_face) {
      _relocate_holes_in_new_face(h);
      _relocate_isolated_vertices_in_new_face(h);
    }
    return d ? h : h->twin();
  }

  // ---- Split, merge, modification, removal. ----

  // Throws std::invalid_argument unless the two curves meet end to end and their outer ends are
  // the edge's end vertices.
  Halfedge_handle split_edge(Halfedge_handle e, const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2) {
    const X_monotone_curve_2* left = &cv1;
    const X_monotone_curve_2* right = &cv2;
    Point_2 p = traits->max_vertex(cv1);
    if (!traits->equal(p, traits->min_vertex(cv2))) {
      p = traits->min_vertex(cv1);
      left = &cv2;
      right = &cv1;
      if (!traits->equal(p, traits->max_vertex(cv2)))
        throw std::invalid_argument("Arrangement_2::split_edge: the curves do not meet end to end");
    }
    _require_ends(e->source(), e->target(), traits->min_vertex(*left), traits->max_vertex(*right));
    bool left_at_source = traits->equal(e->source()->point(), traits->min_vertex(*left));
    Vertex* v = _create_vertex_ptr(p);
    return left_at_source ? _split_edge(e.ptr(), v, *left, *right) : _split_edge(e.ptr(), v, *right, *left);
  }

private:
  // e keeps its records and c1 and ends at v; the new pair carries c2.
  Halfedge_handle _split_edge(Halfedge_handle eh, Vertex_handle vh, const X_monotone_curve_2& c1,
                              const X_monotone_curve_2& c2) {
    Halfedge* e = eh.ptr();
    Vertex* v = vh.ptr();
    Halfedge* t = e->twin();
    if (v->halfedge() || v->is_isolated())
      throw std::invalid_argument("Arrangement_2::_split_edge: the split vertex already has a place");
    _notify_before_split_edge(e, v, c1, c2);
    Halfedge* h3 = dcel.new_edge();
    Halfedge* h4 = h3->twin();
    v->set_halfedge(h4);
    Vertex* old_target = e->target();
    if (e->next() == t) {
      h3->set_next(h4);
    } else {
      Halfedge* en = e->next();
      Halfedge* tp = t->prev();
      h3->set_next(en);
      tp->set_next(h4);
    }
    h4->set_next(t);
    e->set_next(h3);
    h3->set_face_word(e->face_word());
    h3->set_target(old_target);
    h4->set_face_word(t->face_word());
    h4->set_target(v);
    if (old_target->halfedge() == e) old_target->set_halfedge(h3);
    e->set_target(v);
    h3->set_flag(e->direction());
    h4->set_flag(!e->direction());
    X_monotone_curve_2* c2_copy = new X_monotone_curve_2(c2);
    h3->set_curve(c2_copy);
    h4->set_curve(c2_copy);
    *e->curve_ptr() = c1;
    _notify_after_split_edge(e, h3);
    return e;
  }

public:
  // e1's pair survives whatever the argument order; null when the edges share no vertex. Throws
  // std::invalid_argument, changing nothing, for an edge merged with itself, a shared vertex whose
  // degree is not 2, or a curve whose ends are not the two far vertices.
  Halfedge_handle merge_edge(Halfedge_handle e1h, Halfedge_handle e2h, const X_monotone_curve_2& cv) {
    Halfedge* e1 = e1h.ptr();
    Halfedge* e2 = e2h.ptr();
    if (e1 == e2 || e1 == e2->twin())
      throw std::invalid_argument("Arrangement_2::merge_edge: an edge cannot be merged with itself");
    Vertex* x = nullptr;
    if (e1->target() == e2->source())
      x = e1->target();
    else if (e1->source() == e2->source())
      x = e1->source();
    else if (e1->target() == e2->target())
      x = e1->target();
    else if (e1->source() == e2->target())
      x = e1->source();
    else
      return Halfedge_handle();
    if (x->degree() != 2)
      throw std::invalid_argument("Arrangement_2::merge_edge: the edges must meet at a vertex of degree 2");
    Halfedge* s_in = e1->target() == x ? e1 : e1->twin();
    Halfedge* s_out = s_in->twin();
    Halfedge* d_out = e2->source() == x ? e2 : e2->twin();
    Halfedge* d_in = d_out->twin();
    _require_ends(s_out->target(), d_out->target(), cv);

    _notify_before_merge_edge(e1, e2, cv);
    _replace_representative(d_out, s_in);
    _replace_representative(d_in, s_out);
    Vertex* far = d_out->target();
    if (far->halfedge() == d_out) far->set_halfedge(s_in);
    if (d_out->next() == d_in) {
      s_in->set_next(s_out);
    } else {
      Halfedge* nx = d_out->next();
      Halfedge* pv = d_in->prev();
      s_in->set_next(nx);
      pv->set_next(s_out);
    }
    *s_in->curve_ptr() = cv;
    s_in->forget_hole_box();
    s_in->twin()->forget_hole_box();
    delete d_out->curve_ptr();
    s_in->set_target(far);
    _remove_vertex(x);
    dcel.delete_halfedge(d_out);
    dcel.delete_halfedge(d_in);
    _notify_after_merge_edge(s_in);
    return s_in;
  }

  // Throws std::invalid_argument when cv's ends are not the edge's vertices.
  Halfedge_handle modify_edge(Halfedge_handle e, const X_monotone_curve_2& cv) {
    _require_ends(e->source(), e->target(), cv);
    _modify_edge(e, cv);
    return e;
  }

private:
  void _modify_edge(Halfedge_handle e, const X_monotone_curve_2& cv) {
    _notify_before_modify_edge(e, cv);
    *e->curve_ptr() = cv;
    e->forget_hole_box();
    e->twin()->forget_hole_box();
    _notify_after_modify_edge(e);
  }

public:
  void modify_vertex(Vertex_handle v, const Point_2& p) {
    _notify_before_modify_vertex(v, p);
    *v->point_ptr() = p;
    _notify_after_modify_vertex(v);
  }

  // Removes a vertex without edges; returns the face that held it.
  Face_handle remove_isolated_vertex(Vertex_handle vh) {
    Face* f = _drop_isolated_record(vh.ptr());
    _remove_vertex(vh.ptr());
    return f;
  }

  // Returns the face that holds the removed edge's place afterwards.
  Face_handle remove_edge(Halfedge_handle eh, bool remove_source = true, bool remove_target = true) {
    Halfedge* e = eh.ptr();
    Halfedge* t = e->twin();
    if (e->face() != t->face() || e->next() == t || t->next() == e)
      return _remove_edge(e, remove_source, remove_target);
    // One cycle is cut in two: hand on the halfedge whose source side holds the leftmost vertex.
    const Point_2& m_t = _cycle_part_minimum(e, t);
    const Point_2& m_s = _cycle_part_minimum(t, e);
    if (traits->compare_x(m_s, m_t) == SMALLER) return _remove_edge(e, remove_source, remove_target);
    return _remove_edge(t, remove_target, remove_source);
  }

private:
  Face_handle _remove_edge(Halfedge_handle heh, bool rs, bool rt) {
    Halfedge* he = heh.ptr();
    Halfedge* t = he->twin();
    Face* f = he->face();
    Face* g = t->face();
    _notify_before_remove_edge(he);
    Face* result = f;
    if (f == g && he->next() == t && t->next() == he) {
      // The edge forms a hole by itself.
      Hole_record* rec = he->hole();
      _notify_before_remove_hole(f, he);
      f->erase_hole(rec);
      dcel.delete_hole_record(rec);
      _notify_after_remove_hole(f);
      _release_end(he->target(), rt, f);
      _release_end(t->target(), rs, f);
    } else if (f == g && (he->next() == t) != (t->next() == he)) {
      // An antenna: a is the halfedge into the dangling end.
      Halfedge* a = he->next() == t ? he : t;
      bool remove_dangling = a == he ? rt : rs;
      Halfedge* b = a->twin();
      Halfedge* pa = a->prev();
      Halfedge* nb = b->next();
      pa->set_next(nb);
      if (!a->is_on_hole()) {
        if (f->outer_ccb() == a || f->outer_ccb() == b) f->set_outer_ccb(pa);
      } else {
        Hole_record* rec = a->hole();
        Halfedge* rep = static_cast<Halfedge*>(*rec->position);
        if (rep == a || rep == b) {
          f->renew_hole(rec, pa);
        }
      }
      if (b->target()->halfedge() == b) b->target()->set_halfedge(pa);
      _release_end(a->target(), remove_dangling, f);
    } else if (f == g) {
      // One cycle cut in two: the part at he's target becomes a hole of its own.
      Halfedge* nh = he->next();
      Halfedge* ph = he->prev();
      Halfedge* nt = t->next();
      Halfedge* pt = t->prev();
      if (!he->is_on_hole()) {
        _notify_before_add_hole(f, nh);
        Hole_record* rec = dcel.new_hole_record();
        rec->face = f;
        f->add_hole(rec, nh);
        for (Halfedge* h = nh; h != t; h = h->next()) h->set_hole(rec);
        f->set_outer_ccb(ph);
        _notify_after_add_hole(nh);
      } else {
        Hole_record* r = he->hole();
        _notify_before_split_hole(f, static_cast<Halfedge*>(*r->position), he);
        f->renew_hole(r, ph);
        Hole_record* r2 = dcel.new_hole_record();
        r2->face = f;
        f->add_hole(r2, pt);
        for (Halfedge* h = nh; h != t; h = h->next()) h->set_hole(r2);
        _notify_after_split_hole(f, ph, pt);
      }
      ph->set_next(nt);
      pt->set_next(nh);
      if (he->target()->halfedge() == he) he->target()->set_halfedge(pt);
      if (t->target()->halfedge() == t) t->target()->set_halfedge(ph);
    } else {
      // Two faces merge; the face that contains a hole survives.
      _notify_before_merge_face(f, g, he);
      Halfedge* H = he;
      Halfedge* T = t;
      Face* F = f;
      Face* G = g;
      if (!he->is_on_hole() && t->is_on_hole()) {
        H = t;
        T = he;
        F = g;
        G = f;
      }
      if (!H->is_on_hole()) {
        for (Halfedge* h = T->next(); h != T; h = h->next()) h->set_face(F);
        _move_all_holes(G, F);
        if (F->outer_ccb() == H) F->set_outer_ccb(H->prev());
        _move_all_isolated_vertices(G, F);
      } else {
        Hole_record* r = H->hole();
        for (Halfedge* h = T->next(); h != T; h = h->next()) h->set_hole(r);
        _move_all_holes(G, F);
        _move_all_isolated_vertices(G, F);
        if (static_cast<Halfedge*>(*r->position) == H) {
          F->renew_hole(r, H->prev());
        }
      }
      Halfedge* pH = H->prev();
      Halfedge* pT = T->prev();
      Halfedge* nH = H->next();
      Halfedge* nT = T->next();
      if (H->target()->halfedge() == H) H->target()->set_halfedge(pT);
      if (T->target()->halfedge() == T) T->target()->set_halfedge(pH);
      pH->set_next(nT);
      pT->set_next(nH);
      delete he->curve_ptr();
      dcel.delete_face(G);
      dcel.delete_halfedge(he);
      dcel.delete_halfedge(t);
      _notify_after_merge_face(F);
      _notify_after_remove_edge();
      return F;
    }
    delete he->curve_ptr();
    dcel.delete_halfedge(he);
    dcel.delete_halfedge(t);
    _notify_after_remove_edge();
    return result;
  }

  // ---- Internal primitives (used by insertion, the sweep visitors and the history). ----

  Vertex_handle _create_vertex(const Point_2& p) { return _create_vertex_ptr(p); }
  Vertex* _create_vertex_ptr(const Point_2& p) {
    _notify_before_create_vertex(p);
    Vertex* v = dcel.new_vertex(p);
    _notify_after_create_vertex(v);
    return v;
  }

  void _insert_isolated_vertex(Face_handle fh, Vertex_handle vh) {
    Face* f = fh.ptr();
    Vertex* v = vh.ptr();
    _notify_before_add_isolated_vertex(f, v);
    Isolated_vertex_record* rec = dcel.new_isolated_vertex_record();
    rec->face = f;
    rec->position = f->add_isolated_vertex(v);
    v->set_isolated_record(rec);
    _notify_after_add_isolated_vertex(v);
  }

  // The new edge forms a new hole of f by itself.
  Halfedge_handle _insert_in_face_interior(const X_monotone_curve_2& cv, Face_handle fh, Vertex_handle u1h,
                                           Vertex_handle u2h, Comparison_result res) {
    Face* f = fh.ptr();
    Vertex* u1 = u1h.ptr();
    Vertex* u2 = u2h.ptr();
    _notify_before_create_edge(cv, u1, u2);
    Halfedge* h1 = _new_edge_pair(cv);
    Halfedge* h2 = h1->twin();
    // Straight into f's list below, so the record skips the loose ring; being fresh, it has no box
    // to widen.
    Hole_record* rec = dcel.new_hole_record_for(f);
    h1->_set_fresh_ends(u1, u2, res);
    h1->set_next(h2);
    h2->set_next(h1);
    h1->_set_fresh_hole(rec);
    h2->_set_fresh_hole(rec);
    u1->set_halfedge(h1);
    u2->set_halfedge(h2);
    try {
      _notify_after_create_edge(h2);
      _notify_before_add_hole(f, h2);
    } catch (...) {
      dcel.park_hole_record(rec);  // an observer failed: the record stays the DCEL's
      throw;
    }
    f->_add_fresh_hole(rec, h2);
    _notify_after_add_hole(h2);
    return h2;
  }

  // The notices of a new isolated edge other than after_create_edge.
  static constexpr unsigned _quiet_isolated_notices =
      detail::notice_create_vertex | detail::notice_before_create_edge | detail::notice_add_hole;
  // As the two vertices' creation and _insert_in_face_interior, when no attached observer wants any
  // notice but after_create_edge: the others are counted as sent, at the same points (on a new isolated
  // edge, sparse input's usual case, those checks and calls cost a fifth of the work).
  Halfedge* _insert_isolated_quietly(const X_monotone_curve_2& cv, Face* f) {
    ++edits;
    Vertex* u1 = dcel.new_vertex(traits->min_vertex(cv));
    edits += 2;
    Vertex* u2 = dcel.new_vertex(traits->max_vertex(cv));
    edits += 2;
    Halfedge* h1 = _new_edge_pair(cv);
    Halfedge* h2 = h1->twin();
    Hole_record* rec = dcel.new_hole_record_for(f);
    h1->_set_fresh_ends(u1, u2, SMALLER);
    h1->set_next(h2);
    h2->set_next(h1);
    h1->_set_fresh_hole(rec);
    h2->_set_fresh_hole(rec);
    u1->set_halfedge(h1);
    u2->set_halfedge(h2);
    try {
      _notify_after_create_edge(h2);
    } catch (...) {
      dcel.park_hole_record(rec);  // an observer failed: the record stays the DCEL's
      throw;
    }
    ++edits;
    f->_add_fresh_hole(rec, h2);
    ++edits;
    return h2;
  }

  // An antenna from target(prev) to v in prev's face.
  Halfedge_handle _insert_from_vertex(const X_monotone_curve_2& cv, Halfedge_handle prevh, Vertex_handle vh,
                                      Comparison_result res) {
    Halfedge* prev = _checked(prevh.ptr());
    Vertex* v = vh.ptr();
    Vertex* u = prev->target();
    _notify_before_create_edge(cv, u, v);
    Halfedge* h1 = _new_edge_pair(cv);
    Halfedge* h2 = h1->twin();
    h1->_set_fresh_ends(u, v, res);
    h1->set_face_word(prev->face_word());
    h2->set_face_word(prev->face_word());
    v->set_halfedge(h2);
    Halfedge* old_next = prev->next();
    h2->set_next(h1);
    h1->set_next(old_next);
    prev->set_next(h2);
    _notify_after_create_edge(h2);
    return h2;
  }

  // Connects target(prev1) to target(prev2) without a geometric test.
  Halfedge_handle _insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1h, Halfedge_handle prev2h,
                                      Comparison_result res, bool& new_face) {
    Halfedge* prev1 = _checked(prev1h.ptr());
    Halfedge* prev2 = _checked(prev2h.ptr());
    Vertex* u1 = prev1->target();
    Vertex* u2 = prev2->target();
    Hole_record* r1 = prev1->hole();
    Hole_record* r2 = prev2->hole();
    Face* f = prev1->face();
    new_face = false;
    _notify_before_create_edge(cv, u1, u2);
    Halfedge* ha = _new_edge_pair(cv);
    Halfedge* hb = ha->twin();
    ha->_set_fresh_ends(u1, u2, res);
    Halfedge* n1 = prev1->next();
    Halfedge* n2 = prev2->next();
    ha->set_next(n1);
    hb->set_next(n2);
    prev1->set_next(hb);
    prev2->set_next(ha);

    if (r1 == r2) {
      _notify_before_split_face(f, ha);
      Face* nf = dcel.new_face();
      new_face = true;
      nf->set_outer_ccb(hb);
      Halfedge* h = hb;
      do {
        h->set_face(nf);
        h = h->next();
      } while (h != hb);
      bool is_hole = false;
      if (r1) {
        ha->set_hole(r1);
        Halfedge* rep = static_cast<Halfedge*>(*r1->position);
        if (!rep->is_on_hole()) {
          f->renew_hole(r1, ha);
        }
        is_hole = true;
      } else {
        ha->set_face(f);
        f->set_outer_ccb(ha);
      }
      _notify_after_split_face(f, nf, is_hole);
    } else if (r1 && r2) {
      _notify_before_merge_hole(f, prev1, prev2, ha);
      // prev2's old hole runs from next(hb) up to ha, prev1's from next(ha) up to hb. Only the shorter
      // one is relabelled (the two are stepped together until one ends), so that joining a small
      // component to a large one costs the small one. When that is prev1's, r2's record takes r1's
      // node in the hole list, so the face's list and representative are the same either way. A face
      // whose hole index holds the records always relabels prev2's hole.
      const bool indexed = f->has_hole_index();
      Halfedge* a = hb->next();
      Halfedge* b = ha->next();
      while (!indexed && a != ha && b != hb) {
        a = a->next();
        b = b->next();
      }
      if (indexed || a == ha) {
        f->erase_hole(r2);
        ha->set_hole(r1);
        hb->set_hole(r1);
        // r2's halfedges bring its kept box at once, not a curve's box each.
        const bool boxed = r1->box_known && r2->box_known;
        if (boxed) r1->box_known = false;
        _along_from_both_ends(hb->next(), prev2, [r1](Halfedge* h) { h->set_hole(r1); });
        if (boxed) {
          const Bbox_2 b = r2->box.bbox();
          r1->box_known = true;
          r1->box += b;
          r1->box_edges += r2->box_edges;
          f->_hole_box_widened(r1, b);
        }
        dcel.delete_hole_record(r2);
      } else {
        f->erase_hole(r2);
        f->replace_hole(r1, r2);
        ha->set_hole(r2);
        hb->set_hole(r2);
        _along_from_both_ends(ha->next(), prev1, [r2](Halfedge* h) { h->set_hole(r2); });
        dcel.delete_hole_record(r1);
      }
      _notify_after_merge_hole(f, ha);
    } else {
      ha->set_face(f);
      hb->set_face(f);
      Hole_record* r = r1 ? r1 : r2;
      Halfedge* first = r1 ? ha->next() : hb->next();
      Halfedge* stop = r1 ? hb : ha;
      _notify_before_remove_hole(f, first);
      f->erase_hole(r);
      if (first != stop) _along_from_both_ends(first, stop->prev(), [f](Halfedge* h) { h->set_face(f); });
      dcel.delete_hole_record(r);
      _notify_after_remove_hole(f);
    }
    _notify_after_create_edge(hb);
    return hb;
  }

  // The halfedge into v after which cv fits clockwise; null when cv overlaps an edge at v.
  Halfedge* _locate_around_vertex(Vertex_handle vh, const X_monotone_curve_2& cv) const {
    Vertex* v = vh.ptr();
    Halfedge* first = v->halfedge();
    if (!first) return nullptr;
    Halfedge* h = first;
    Halfedge* g = first->next()->twin();
    if (g == first) return first;
    bool eq1 = false, eq2 = false;
    if (traits->is_between_cw(cv, h->curve(), g->curve(), v->point(), eq1, eq2)) return h;
    while (!eq1 && !eq2 && g != first) {
      h = g;
      g = h->next()->twin();
      if (traits->is_between_cw(cv, h->curve(), g->curve(), v->point(), eq1, eq2)) return h;
    }
    return nullptr;
  }

  // Whether the cycle of a new halfedge target(prev1) -> target(prev2) then next(prev2) .. prev1 runs
  // counter-clockwise: decided by the two curves at its xy-smallest vertex.
  bool _is_inside_new_face(Halfedge* prev1, Halfedge* prev2, const X_monotone_curve_2& cv) const {
    // The path was just walked, but its vertices and their points lie far apart: they are listed and
    // asked for some vertices ahead of reading each point.
    static thread_local std::vector<const Vertex*> ends;
    ends.clear();
    for (Halfedge* s = prev2->next();; s = s->next()) {
      ends.push_back(s->target());
      if (s == prev1) break;
    }
    const std::size_t ahead = 8;
    for (std::size_t k = 0; k < ends.size() && k < 2 * ahead; ++k) detail::prefetch_address(ends[k]);
    std::size_t i = 0;
    Vertex* m = prev2->target();
    bool taken = true;
    for (Halfedge* s = prev2->next();; s = s->next(), ++i) {
      if (i + 2 * ahead < ends.size()) detail::prefetch_address(ends[i + 2 * ahead]);
      if (i + ahead < ends.size()) detail::prefetch_record(ends[i + ahead]->point(), 0);
      if (s->direction()) {
        taken = false;  // a left-to-right halfedge cannot reach a new minimum
      } else if (taken || s->target() == m ||
                 traits->compare_xy(s->target()->point(), m->point()) == SMALLER) {
        m = s->target();
        taken = true;
      } else {
        taken = false;
      }
      if (s == prev1) break;
    }
    // The cycle may pass its leftmost vertex more than once (an antenna or a
    // pinch there). It runs counter-clockwise exactly when at every pass the
    // incoming curve lies above the outgoing one just right of m; a single
    // pass with the wedge opening to the left means the enclosed region is
    // on the right of the walk. Testing only the last pass misreads a cycle
    // with an antenna at its leftmost vertex.
    const Point_2& pm = m->point();
    if (prev2->target() == m &&
        traits->compare_y_at_x_right(cv, prev2->next()->curve(), pm) != LARGER)
      return false;
    for (Halfedge* s = prev2->next();; s = s->next()) {
      if (s->target() == m) {
        const X_monotone_curve_2& c_out = s == prev1 ? cv : s->next()->curve();
        if (traits->compare_y_at_x_right(s->curve(), c_out, pm) != LARGER) return false;
      }
      if (s == prev1) break;
    }
    return true;
  }

  // The border of a face: on a vertex or a curve counts as outside, and an antenna inside the face
  // is not part of it.
  struct Face_border {
    const Traits_adaptor_2* traits;
    bool counts(const Halfedge* h) const {
      const Halfedge* tw = h->twin();
      return tw->is_on_hole() || tw->face() != h->face();
    }
    Comparison_result side(const Point_2& p, const Halfedge* h) const { return traits->compare_y_at_x(p, h->curve()); }
    bool on_vertex(const Halfedge*) const { return false; }
    bool on_curve(const Halfedge*) const { return false; }
  };

  // Parity of the boundary curves above p over the cycle of he; v is the vertex at p, if any.
  bool _point_is_in(const Point_2& p, const Vertex* v, const Halfedge* he) const {
    (void)v;  // p's vertex on the cycle is met as a vertex at p
    Face_border b{traits};
    return detail::point_in_cycle(*traits, p, he, b);
  }

  // The same parity as _point_is_in over the cycle of h (the outer boundary of h's face), read from the
  // grid's cells over p up to the top of nb, the cycle's box (only edges there can pass above p), or
  // from its bottom up to p when that is nearer: a closed cycle crosses the ray below p as often, in
  // parity, as the one above it. -1 when the grid cannot tell.
  int _point_is_in_by_grid(detail::Edge_grid<Self>& grid, const Point_2& p, const Vertex* v, const Halfedge* h,
                           const Bbox_2& nb) const {
    Bbox_2 pb;
    if (!detail::point_bbox_for<Halfedge>(p, pb)) return -1;
    const Face* f = h->face();
    auto on_cycle = [f](const Halfedge* g) { return !g->is_on_hole() && g->face() == f; };
    // At a vertex of the cycle p is outside, as the walk finds.
    if (v && v->halfedge()) {
      const Halfedge* g0 = v->halfedge();
      const Halfedge* g = g0;
      do {
        if (on_cycle(g)) return 0;
        g = g->next()->twin();
      } while (g != g0);
    }
    // A modified edge is in the grid more than once: each is counted once.
    static thread_local std::vector<const Halfedge*> near;
    near.clear();
    std::size_t read = 0;
    auto take = [&](Halfedge* e) {
      ++read;
      const Halfedge* g = on_cycle(e) ? e : e->twin();
      if (on_cycle(g)) near.push_back(g);
    };
    // Both rays leave p along one line through it, tilted as the xy-order sorts the vertices on p's
    // vertical line (those above p to its right, those below to its left).
    const bool down = pb.ymin() - nb.ymin() < nb.ymax() - pb.ymax();
    const bool asked = down ? grid.column_below(pb, nb.ymin(), take) : grid.column_above(pb, nb.ymax(), take);
    if (!asked) return -1;
    detail::point_in_cycle_reads += read;
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    Face_border border{traits};
    std::size_t count = 0;
    for (const Halfedge* g : near) {
      if (!border.counts(g)) continue;
      const Comparison_result c_src = traits->compare_xy(p, g->source()->point());
      const Comparison_result c_tgt = traits->compare_xy(p, g->target()->point());
      if (c_src == EQUAL || c_tgt == EQUAL) return 0;
      if (c_src == c_tgt) continue;
      const Comparison_result r = border.side(p, g);
      if (r == (down ? LARGER : SMALLER))
        ++count;
      else if (r == EQUAL)
        return 0;
    }
    return count % 2 == 1 ? 1 : 0;
  }

  // The grid kept with this arrangement, when it holds every edge.
  detail::Edge_grid<Self>* _following_edge_grid() const {
    detail::Edge_grid<Self>* g = kept_grid.get();
    return g && g->follows(*this) ? g : nullptr;
  }

  // A probe outside the box (or, for curves without boxes, the x-extent) of the new face's boundary
  // cannot be inside it (the parity walk would find no curve over it), so the walk is spent only on
  // probes within it; with a grid, only the boundary's edges above the probe are read. The box is
  // read from the cycle's curves once; the extent, which compares every vertex exactly, only when a
  // probe has no box.
  void _relocate_holes_in_new_face(Halfedge_handle hh) {
    Halfedge* h = hh.ptr();
    Face* nf = h->face();
    Face* of = h->twin()->face();
    // No hole but the one just split (or none at all): the new boundary is not read for a box.
    if (of->number_of_holes() == (h->twin()->is_on_hole() ? 1u : 0u)) return;
    Bbox_2 nb;
    const bool boxed = detail::ccb_bbox(h, nb);
    detail::Edge_grid<Self>* grid = boxed ? _following_edge_grid() : nullptr;
    X_extent ext{nullptr, nullptr};
    auto inside = [&](Halfedge* rep) {
      const Point_2& p = rep->target()->point();
      Bbox_2 pb;
      if (boxed && detail::point_bbox_for<Halfedge>(p, pb)) {
        if (!do_overlap(pb, nb)) return false;
      } else {
        if (!ext.lo) ext = _x_extent(h);
        if (!ext.holds(*traits, p)) return false;
      }
      if (grid) {
        const int r = _point_is_in_by_grid(*grid, p, rep->target(), h, nb);
        if (r >= 0) return r == 1;
      }
      return _point_is_in(p, rep->target(), h);
    };
    typename Face::Hole_index* index = boxed ? of->hole_index() : nullptr;
    if (!index) {
      for (Hole_iterator it = of->holes_begin(); it != of->holes_end();) {
        Hole_iterator cur = it++;
        Halfedge* rep = *cur;
        if (rep != h->twin() && inside(rep)) _move_hole(of, nf, cur.position());
      }
      return;
    }
    // A hole inside the new face has its box inside the face's; those are tested, in the list's order.
    std::vector<Hole_record*> near;
    index->query([&](const Bbox_2& b) { return do_overlap(b, nb); }, [&](Hole_record* r) { near.push_back(r); });
    std::sort(near.begin(), near.end(),
              [index](const Hole_record* a, const Hole_record* b) { return index->seq_of(a) < index->seq_of(b); });
    for (Hole_record* r : near) {
      Halfedge* rep = static_cast<Halfedge*>(*r->position);
      if (rep != h->twin() && inside(rep)) _move_hole(of, nf, r->position);
    }
  }

  // As for holes: the new face's box (or extent) first, read from its boundary only when the old face
  // has isolated vertices at all, then the grid's column over the point.
  void _relocate_isolated_vertices_in_new_face(Halfedge_handle hh) {
    Halfedge* h = hh.ptr();
    Face* nf = h->face();
    Face* of = h->twin()->face();
    if (of->number_of_isolated_vertices() == 0) return;
    Bbox_2 nb;
    const bool boxed = detail::ccb_bbox(h, nb);
    detail::Edge_grid<Self>* grid = boxed ? _following_edge_grid() : nullptr;
    X_extent ext{nullptr, nullptr};
    for (Isolated_vertex_iterator it = of->isolated_vertices_begin(); it != of->isolated_vertices_end();) {
      Isolated_vertex_iterator cur = it++;
      const Point_2& p = (*cur)->point();
      Bbox_2 pb;
      if (boxed && detail::point_bbox_for<Halfedge>(p, pb)) {
        if (!do_overlap(pb, nb)) continue;
      } else {
        if (!ext.lo) ext = _x_extent(h);
        if (!ext.holds(*traits, p)) continue;
      }
      const int by_grid = grid ? _point_is_in_by_grid(*grid, p, nullptr, h, nb) : -1;
      if (by_grid >= 0 ? by_grid == 1 : _point_is_in(p, nullptr, h)) _move_isolated_vertex(of, nf, cur.position());
    }
  }

  void _move_hole(Face_handle fromh, Face_handle toh, Hole_position pos) {
    Face* from = fromh.ptr();
    Face* to = toh.ptr();
    Halfedge* rep = static_cast<Halfedge*>(*pos);
    _notify_before_move_hole(from, to, rep);
    Hole_record* rec = rep->hole();
    from->erase_hole(rec);
    rec->face = to;
    to->add_hole(rec, rep);
    _notify_after_move_hole(rep);
  }

  void _move_isolated_vertex(Face_handle fromh, Face_handle toh, typename Face::Position pos) {
    Face* from = fromh.ptr();
    Face* to = toh.ptr();
    Vertex* v = static_cast<Vertex*>(*pos);
    _notify_before_move_isolated_vertex(from, to, v);
    Isolated_vertex_record* rec = v->isolated_record();
    rec->face = to;
    from->erase_isolated_vertex(pos);
    rec->position = to->add_isolated_vertex(v);
    _notify_after_move_isolated_vertex(v);
  }

  // ---- Sending operations: before in attachment order, after in reverse. ----

  void _notify_before_assign(const Self& a) { _before([&](Observer* o) { o->before_assign(a); }); }
  void _notify_after_assign() { _after([&](Observer* o) { o->after_assign(); }); }
  void _notify_before_clear() { _before([&](Observer* o) { o->before_clear(); }); }
  void _notify_after_clear(Face_handle f) { _after([&](Observer* o) { o->after_clear(f); }); }
  void _notify_before_global_change() { _before([&](Observer* o) { o->before_global_change(); }); }
  void _notify_after_global_change() { _after([&](Observer* o) { o->after_global_change(); }); }
  void _notify_before_create_vertex(const Point_2& p) {
    _before(detail::notice_create_vertex, [&](Observer* o) { o->before_create_vertex(p); });
  }
  void _notify_after_create_vertex(Vertex_handle v) {
    _after(detail::notice_create_vertex, [&](Observer* o) { o->after_create_vertex(v); });
  }
  void _notify_before_create_edge(const X_monotone_curve_2& c, Vertex_handle v1, Vertex_handle v2) {
    _before(detail::notice_before_create_edge, [&](Observer* o) { o->before_create_edge(c, v1, v2); });
  }
  void _notify_after_create_edge(Halfedge_handle e) { _after([&](Observer* o) { o->after_create_edge(e); }); }
  void _notify_before_modify_vertex(Vertex_handle v, const Point_2& p) {
    _before([&](Observer* o) { o->before_modify_vertex(v, p); });
  }
  void _notify_after_modify_vertex(Vertex_handle v) { _after([&](Observer* o) { o->after_modify_vertex(v); }); }
  void _notify_before_modify_edge(Halfedge_handle e, const X_monotone_curve_2& c) {
    _before([&](Observer* o) { o->before_modify_edge(e, c); });
  }
  void _notify_after_modify_edge(Halfedge_handle e) { _after([&](Observer* o) { o->after_modify_edge(e); }); }
  void _notify_before_split_edge(Halfedge_handle e, Vertex_handle v, const X_monotone_curve_2& c1,
                                 const X_monotone_curve_2& c2) {
    _before([&](Observer* o) { o->before_split_edge(e, v, c1, c2); });
  }
  void _notify_after_split_edge(Halfedge_handle e1, Halfedge_handle e2) {
    _after([&](Observer* o) { o->after_split_edge(e1, e2); });
  }
  void _notify_before_split_face(Face_handle f, Halfedge_handle e) {
    _before([&](Observer* o) { o->before_split_face(f, e); });
  }
  void _notify_after_split_face(Face_handle f, Face_handle nf, bool is_hole) {
    _after([&](Observer* o) { o->after_split_face(f, nf, is_hole); });
  }
  void _notify_before_split_hole(Face_handle f, Ccb_halfedge_circulator h, Halfedge_handle e) {
    _before([&](Observer* o) { o->before_split_hole(f, h, e); });
  }
  void _notify_after_split_hole(Face_handle f, Ccb_halfedge_circulator h1, Ccb_halfedge_circulator h2) {
    _after([&](Observer* o) { o->after_split_hole(f, h1, h2); });
  }
  void _notify_before_add_hole(Face_handle f, Halfedge_handle e) {
    _before(detail::notice_add_hole, [&](Observer* o) { o->before_add_hole(f, e); });
  }
  void _notify_after_add_hole(Ccb_halfedge_circulator h) {
    _after(detail::notice_add_hole, [&](Observer* o) { o->after_add_hole(h); });
  }
  void _notify_before_add_isolated_vertex(Face_handle f, Vertex_handle v) {
    _before(detail::notice_add_isolated_vertex, [&](Observer* o) { o->before_add_isolated_vertex(f, v); });
  }
  void _notify_after_add_isolated_vertex(Vertex_handle v) {
    _after(detail::notice_add_isolated_vertex, [&](Observer* o) { o->after_add_isolated_vertex(v); });
  }
  void _notify_before_merge_edge(Halfedge_handle e1, Halfedge_handle e2, const X_monotone_curve_2& c) {
    _before([&](Observer* o) { o->before_merge_edge(e1, e2, c); });
  }
  void _notify_after_merge_edge(Halfedge_handle e) { _after([&](Observer* o) { o->after_merge_edge(e); }); }
  void _notify_before_merge_face(Face_handle f1, Face_handle f2, Halfedge_handle e) {
    _before([&](Observer* o) { o->before_merge_face(f1, f2, e); });
  }
  void _notify_after_merge_face(Face_handle f) { _after([&](Observer* o) { o->after_merge_face(f); }); }
  void _notify_before_merge_hole(Face_handle f, Ccb_halfedge_circulator h1, Ccb_halfedge_circulator h2,
                                 Halfedge_handle e) {
    _before([&](Observer* o) { o->before_merge_hole(f, h1, h2, e); });
  }
  void _notify_after_merge_hole(Face_handle f, Ccb_halfedge_circulator h) {
    _after([&](Observer* o) { o->after_merge_hole(f, h); });
  }
  void _notify_before_move_hole(Face_handle from, Face_handle to, Ccb_halfedge_circulator h) {
    _before([&](Observer* o) { o->before_move_hole(from, to, h); });
  }
  void _notify_after_move_hole(Ccb_halfedge_circulator h) { _after([&](Observer* o) { o->after_move_hole(h); }); }
  void _notify_before_move_isolated_vertex(Face_handle from, Face_handle to, Vertex_handle v) {
    _before([&](Observer* o) { o->before_move_isolated_vertex(from, to, v); });
  }
  void _notify_after_move_isolated_vertex(Vertex_handle v) {
    _after([&](Observer* o) { o->after_move_isolated_vertex(v); });
  }
  void _notify_before_remove_vertex(Vertex_handle v) { _before([&](Observer* o) { o->before_remove_vertex(v); }); }
  void _notify_after_remove_vertex() { _after([&](Observer* o) { o->after_remove_vertex(); }); }
  void _notify_before_remove_edge(Halfedge_handle e) { _before([&](Observer* o) { o->before_remove_edge(e); }); }
  void _notify_after_remove_edge() { _after([&](Observer* o) { o->after_remove_edge(); }); }
  void _notify_before_remove_hole(Face_handle f, Ccb_halfedge_circulator h) {
    _before([&](Observer* o) { o->before_remove_hole(f, h); });
  }
  void _notify_after_remove_hole(Face_handle f) { _after([&](Observer* o) { o->after_remove_hole(f); }); }

  // The next entry is read after each call returns.
  template <class Call>
  void _before(Call call) {
    ++edits;
    for (auto it = observers.begin(); it != observers.end(); ++it) call(*it);
  }
  template <class Call>
  void _after(Call call) {
    ++edits;
    for (auto it = observers.rbegin(); it != observers.rend(); ++it) call(*it);
  }
  // The same, skipped when every attached observer leaves the notice at its default.
  template <class Call>
  void _before(unsigned notice, Call call) {
    if (wanted_notices & notice) _before(call);
    else ++edits;
  }
  template <class Call>
  void _after(unsigned notice, Call call) {
    if (wanted_notices & notice) _after(call);
    else ++edits;
  }

  // Preconditions that cost constant time are checked in every build: a broken one would corrupt
  // the structure, so it throws before anything changes.
  static Halfedge* _checked(Halfedge* prev) {
    if (!prev)
      throw std::invalid_argument("Arrangement_2: no predecessor around the vertex (the curve overlaps an edge there)");
    return prev;
  }
  void _require_end(const Vertex* v, const Point_2& end) const {
    if (!traits->equal(v->point(), end))
      throw std::invalid_argument("Arrangement_2: the curve does not end at the given vertex");
  }
  // The curve's two ends are the points of u and w, in either order.
  void _require_ends(const Vertex* u, const Vertex* w, const X_monotone_curve_2& cv) const {
    _require_ends(u, w, traits->min_vertex(cv), traits->max_vertex(cv));
  }
  void _require_ends(const Vertex* u, const Vertex* w, const Point_2& a, const Point_2& b) const {
    const bool fits = (traits->equal(u->point(), a) && traits->equal(w->point(), b)) ||
                      (traits->equal(u->point(), b) && traits->equal(w->point(), a));
    if (!fits) throw std::invalid_argument("Arrangement_2: the curve's ends are not the edge's vertices");
  }

  Halfedge* _new_edge_pair(const X_monotone_curve_2& cv) {
    X_monotone_curve_2* copy = new X_monotone_curve_2(cv);
    Halfedge* h = dcel.new_edge();
    // A fresh pair lies on no cycle: no hole box hears of the curve.
    h->_set_fresh_curve(copy);
    h->twin()->_set_fresh_curve(copy);
    return h;
  }

  // The curves lie in the order their edges were made, what they share (ends, lines) in the input's:
  // that is asked for some edges ahead of the curve freed.
  void _free_geometry() {
    constexpr int ahead = 8;
    const Edge_iterator end = edges_end();
    Edge_iterator scout = edges_begin();
    auto look = [&] {
      if (const X_monotone_curve_2* c = scout->curve_ptr()) detail::prefetch_curve_shared(*traits, *c, 0);
      ++scout;
    };
    for (int k = 0; k < ahead && scout != end; ++k) look();
    for (Edge_iterator e = edges_begin(); e != end; ++e) {
      if (scout != end) look();
      delete e->curve_ptr();
    }
  }

  // Drops an isolated vertex's record silently; returns the face that held it.
  Face* _drop_isolated_record(Vertex* v) {
    Isolated_vertex_record* rec = v->isolated_record();
    assert(rec && "the vertex is not isolated");
    Face* f = rec->face;
    f->erase_isolated_vertex(rec->position);
    dcel.delete_isolated_vertex_record(rec);
    v->clear_incident();
    return f;
  }

  void _remove_vertex(Vertex* v) {
    _notify_before_remove_vertex(v);
    dcel.delete_vertex(v);
    _notify_after_remove_vertex();
  }

  // An end that a removal leaves without edges: deleted, or kept as an isolated vertex of f.
  void _release_end(Vertex* v, bool remove, Face* f) {
    if (remove) {
      _remove_vertex(v);
    } else {
      v->clear_incident();
      _insert_isolated_vertex(f, v);
    }
  }

  // When d represents its cycle (hole node or outer_ccb), s takes its place.
  void _replace_representative(Halfedge* d, Halfedge* s) {
    if (d->is_on_hole()) {
      Hole_record* rec = d->hole();
      if (static_cast<Halfedge*>(*rec->position) == d) {
        rec->face->renew_hole(rec, s);
      }
    } else {
      Face* f = d->face();
      if (f->outer_ccb() == d) f->set_outer_ccb(s);
    }
  }

  void _move_all_holes(Face* from, Face* to) {
    for (Hole_iterator it = from->holes_begin(); it != from->holes_end();) {
      Hole_iterator cur = it++;
      _move_hole(from, to, cur.position());
    }
  }
  void _move_all_isolated_vertices(Face* from, Face* to) {
    for (Isolated_vertex_iterator it = from->isolated_vertices_begin(); it != from->isolated_vertices_end();) {
      Isolated_vertex_iterator cur = it++;
      _move_isolated_vertex(from, to, cur.position());
    }
  }

  // The leftmost and rightmost vertex points of a boundary cycle.
  struct X_extent {
    const Point_2* lo;
    const Point_2* hi;
    bool holds(const Traits_adaptor_2& tr, const Point_2& p) const {
      return tr.compare_x(p, *lo) != SMALLER && tr.compare_x(p, *hi) != LARGER;
    }
  };
  X_extent _x_extent(const Halfedge* start) const {
    X_extent e{&start->target()->point(), &start->target()->point()};
    for (const Halfedge* h = start->next(); h != start; h = h->next()) {
      const Point_2& q = h->target()->point();
      if (traits->compare_x(q, *e.lo) == SMALLER) e.lo = &q;
      else if (traits->compare_x(q, *e.hi) == LARGER) e.hi = &q;
    }
    return e;
  }

  // Whether b < a, with a the halfedges from next(prev1) to prev2 inclusive and b those from next(prev2) to
  // prev1 (0 for a walk that returns first, or when prev1 = prev2). Each path is walked from both of its
  // ends at once, so the cost is half the shorter one in steps, and its four chains of halfedges, far
  // apart in memory, are fetched side by side.
  static bool _second_path_shorter(Halfedge* prev1, Halfedge* prev2) {
    if (prev1 == prev2) return false;
    Halfedge* const a_start = prev1->next();
    Halfedge* const b_start = prev2->next();
    // After k steps each: a path of length 2k + 1 has met its two walks, one of 2k + 2 has them adjacent.
    Halfedge* af = a_start;
    Halfedge* ab = prev2;
    Halfedge* bf = b_start;
    Halfedge* bb = prev1;
    for (;;) {
      if (af == ab) return false;  // a = 2k + 1 <= b
      if (bf == bb) return true;   // b = 2k + 1 < a
      Halfedge* const an = af->next();
      Halfedge* const bn = bf->next();
      if (an == ab) return false;  // a = 2k + 2 <= b
      if (bn == bb) return true;   // b = 2k + 2 < a
      if (an == a_start || bn == b_start) return _second_path_shorter_by_steps(prev1, prev2);  // not one cycle
      af = an;
      bf = bn;
      ab = ab->prev();
      bb = bb->prev();
    }
  }

  // The same by stepping the two paths forward together, which also answers for ends on two cycles.
  static bool _second_path_shorter_by_steps(Halfedge* prev1, Halfedge* prev2) {
    if (prev1 == prev2) return false;
    Halfedge* const a_start = prev1->next();
    Halfedge* const b_start = prev2->next();
    Halfedge* a = a_start;
    Halfedge* b = b_start;
    for (;;) {
      if (a == prev2) return false;  // a <= b, ties included
      if (b == prev1) return true;
      a = a->next();
      b = b->next();
      if (a == a_start) return false;  // a = 0
      if (b == b_start) return _path_length(prev1, prev2) > 0;  // b = 0
    }
  }

  // Calls fn on each halfedge from first to last (inclusive, along next), taking them from both ends at
  // once: a cycle far from the cache is fetched by two chains side by side instead of one. fn's effects
  // must not depend on the order.
  template <class Fn>
  static void _along_from_both_ends(Halfedge* first, Halfedge* last, Fn&& fn) {
    for (;;) {
      fn(first);
      if (first == last) return;
      fn(last);
      first = first->next();
      if (first == last) return;
      last = last->prev();
    }
  }

  // Halfedges from next(from) to `to` inclusive; 0 when the walk returns first or from == to.
  static std::size_t _path_length(Halfedge* from, Halfedge* to) {
    if (from == to) return 0;
    Halfedge* start = from->next();
    std::size_t n = 0;
    Halfedge* h = start;
    do {
      ++n;
      if (h == to) return n;
      h = h->next();
    } while (h != start);
    return 0;
  }

  // The xy-smallest of target(e) and the targets of next(e), .. up to stop (exclusive).
  const Point_2& _cycle_part_minimum(Halfedge* e, Halfedge* stop) const {
    const Point_2* m = &e->target()->point();
    for (Halfedge* h = e->next(); h != stop; h = h->next())
      if (traits->compare_xy(h->target()->point(), *m) == SMALLER) m = &h->target()->point();
    return *m;
  }

  Dcel dcel;
  Face* u_face;
  Observers_list observers;
  unsigned wanted_notices = 0;  // detail::Observer_notice bits some attached observer overrides
  std::size_t edits = 0;
  Traits_adaptor_2* traits;
  bool own_traits;
  // Last, so destroyed first: it detaches itself while the arrangement still stands.
  mutable std::unique_ptr<detail::Edge_grid<Self>> kept_grid;
};

}  // namespace Ruvex

#endif
