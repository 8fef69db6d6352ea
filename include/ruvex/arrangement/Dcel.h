// Dcel: the vertex, halfedge, face, hole and isolated-vertex records of an arrangement in intrusive lists.
#ifndef RUVEX_ARRANGEMENT_DCEL_H
#define RUVEX_ARRANGEMENT_DCEL_H

#include <ruvex/arrangement/detail/Hole_boxes.h>
#include <ruvex/arrangement/detail/In_place_list.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/numbers/enum.h>
#include <ruvex/numbers/detail/Prefetch.h>
#include <ruvex/numbers/detail/Small_pool.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <utility>

namespace Ruvex {

namespace detail {
// Asks for what destroying a curve writes (its shared records' counts) and its ends, where the curve
// can tell; nothing otherwise.
template <class Traits, class Curve>
inline auto prefetch_curve_shared(const Traits& tr, const Curve& c, int) -> decltype(void(c.prefetch())) {
  c.prefetch();
  prefetch_record(tr.min_vertex(c), 0);
  prefetch_record(tr.max_vertex(c), 0);
}
template <class Traits, class Curve>
inline void prefetch_curve_shared(const Traits&, const Curve&, long) {}
}  // namespace detail

// ---- Bases: the geometric part of each record. ----

// The point lives in the record itself (no handle of its own on the heap); bit 1 of the incident word
// tells whether it has been made.
template <class Point>
class Arr_vertex_base {
public:
  typedef Point Point_2;
  Arr_vertex_base() = default;
  Arr_vertex_base(const Arr_vertex_base& o) : incident_word(o.incident_word & ~point_made) {
    if (o.has_point()) set_point(o.point());
  }
  Arr_vertex_base& operator=(const Arr_vertex_base& o) {
    if (this != &o) {
      incident_word = (o.incident_word & ~point_made) | (incident_word & point_made);
      assign(o);
    }
    return *this;
  }
  virtual ~Arr_vertex_base() {
    if (has_point()) point_ptr()->~Point();
  }
  virtual void assign(const Arr_vertex_base& o) {
    if (o.has_point()) set_point(o.point());
  }

  const Point& point() const { return *point_ptr(); }
  Point* point_ptr() const {
    return std::launder(reinterpret_cast<Point*>(const_cast<unsigned char*>(point_room)));
  }
  bool has_point() const { return (incident_word & point_made) != 0; }
  void set_point(const Point& p) {
    if (has_point()) {
      *point_ptr() = p;
    } else {
      ::new (static_cast<void*>(point_room)) Point(p);
      incident_word |= point_made;
    }
  }

protected:
  static constexpr std::uintptr_t point_made = 2;
  std::uintptr_t incident_word = 0;
  alignas(Point) unsigned char point_room[sizeof(Point)];
};

template <class Curve>
class Arr_halfedge_base {
public:
  typedef Curve X_monotone_curve_2;
  Arr_halfedge_base() = default;
  Arr_halfedge_base(const Arr_halfedge_base&) = default;
  Arr_halfedge_base& operator=(const Arr_halfedge_base&) = default;
  virtual ~Arr_halfedge_base() {}  // the curve belongs to the arrangement
  virtual void assign(const Arr_halfedge_base& o) { cv = o.cv; }

  const Curve& curve() const { return *cv; }
  Curve* curve_ptr() const { return cv; }
  void set_curve(Curve* c) { cv = c; }

protected:
  void* prv = nullptr;
  void* nxt = nullptr;
  std::uintptr_t target_tag = 0;
  std::uintptr_t face_tag = 0;
  Curve* cv = nullptr;
};

// The face data: untyped so that application face classes need no template parameters. The holes are
// a list threaded through their own records (first, last, count); a copy of the data views the same
// records.
class Arr_face_base {
public:
  // Nodes from the small-block pool: 24 bytes each instead of malloc's 32.
  typedef std::list<void*, detail::Small_pool_allocator<void*>> Void_list;
  Arr_face_base() = default;
  Arr_face_base(const Arr_face_base&) = default;
  Arr_face_base& operator=(const Arr_face_base&) = default;
  virtual ~Arr_face_base() { isolated.clear(); }  // the hole records belong to the DCEL
  virtual void assign(const Arr_face_base&) {}

protected:
  void* outer = nullptr;
  void* holes_first = nullptr;
  void* holes_last = nullptr;
  std::size_t holes_count = 0;
  Void_list isolated;
};

template <class V, class H, class F> class Arr_vertex;
template <class V, class H, class F> class Arr_halfedge;
template <class V, class H, class F> class Arr_face;

// Where a hole stands in its face's list: its representative halfedge, which the record holds.
class Hole_position {
public:
  Hole_position() = default;
  explicit Hole_position(void* rep) : h(rep) {}
  void* operator*() const { return h; }
  bool operator==(const Hole_position& o) const { return h == o.h; }
  bool operator!=(const Hole_position& o) const { return h != o.h; }

private:
  void* h = nullptr;
};

// A hole: the face that contains it and its entry in that face's list of holes, whose links are the
// record's own (so a hole costs one record and no list node). A record in no face yet waits in the
// DCEL's ring of loose records.
template <class V, class H, class F>
class Arr_hole_record {
public:
  RUVEX_SMALL_POOL_OPERATORS
  Arr_hole_record* next_link = nullptr;
  Arr_hole_record* prev_link = nullptr;
  Arr_face<V, H, F>* face = nullptr;
  Hole_position position{};
  // A box around the cycle's curves, kept once computed; widened whenever the cycle gains a halfedge
  // or a curve (forgotten when the curves give no box), so it never misses a part of the cycle (after
  // a removal it may be larger). Floats rounded outward: a filter needs no more.
  detail::Float_box box;
  // About the cycle's length: counted when taken, then one per joining halfedge. Flags and counts
  // share words so that the record takes seven of them.
  std::uint32_t box_edges : 31;
  std::uint32_t box_known : 1;
  // The place in the face's hole index, when the face has one (the index keeps the number that
  // orders the face's list there).
  std::uint32_t index_slot : 31;
  std::uint32_t index_pending : 1;
  Arr_hole_record() : box_edges(0), box_known(0), index_slot(detail::hole_no_slot), index_pending(0) {}
};
template <class V, class H, class F>
class Arr_isolated_vertex_record : public In_place_list_base<Arr_isolated_vertex_record<V, H, F>> {
public:
  RUVEX_SMALL_POOL_OPERATORS
  Arr_face<V, H, F>* face = nullptr;
  Arr_face_base::Void_list::iterator position{};
};

// Iterates a list of untyped pointers as typed pointers.
template <class T>
class Void_cast_iterator {
public:
  typedef std::bidirectional_iterator_tag iterator_category;
  typedef T* value_type;
  typedef std::ptrdiff_t difference_type;
  typedef T* const* pointer;
  typedef T* reference;
  typedef Arr_face_base::Void_list::iterator Base;

  Void_cast_iterator() = default;
  explicit Void_cast_iterator(Base b) : it(b) {}
  T* operator*() const { return static_cast<T*>(*it); }
  Void_cast_iterator& operator++() { ++it; return *this; }
  Void_cast_iterator operator++(int) { Void_cast_iterator t = *this; ++it; return t; }
  Void_cast_iterator& operator--() { --it; return *this; }
  bool operator==(const Void_cast_iterator& o) const { return it == o.it; }
  bool operator!=(const Void_cast_iterator& o) const { return it != o.it; }
  Base position() const { return it; }

private:
  Base it{};
};

// Iterates a face's hole records as their representative halfedges, in the list's order.
template <class Halfedge, class Record>
class Hole_record_iterator {
public:
  typedef std::bidirectional_iterator_tag iterator_category;
  typedef Halfedge* value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Halfedge* const* pointer;
  typedef Halfedge* reference;

  Hole_record_iterator() = default;
  explicit Hole_record_iterator(Record* r) : rec(r) {}
  Halfedge* operator*() const { return static_cast<Halfedge*>(*rec->position); }
  Hole_record_iterator& operator++() { rec = rec->next_link; return *this; }
  Hole_record_iterator operator++(int) { Hole_record_iterator t = *this; ++*this; return t; }
  Hole_record_iterator& operator--() { rec = rec->prev_link; return *this; }
  bool operator==(const Hole_record_iterator& o) const { return rec == o.rec; }
  bool operator!=(const Hole_record_iterator& o) const { return rec != o.rec; }
  Hole_position position() const { return rec->position; }
  Record* record() const { return rec; }

private:
  Record* rec = nullptr;
};

// ---- Records. ----

template <class V, class H, class F>
class Arr_vertex : public V, public In_place_list_base<Arr_vertex<V, H, F>> {
public:
  // Records come from the small-block pool: no malloc header or rounding per record.
  RUVEX_SMALL_POOL_OPERATORS
  typedef Arr_halfedge<V, H, F> Halfedge;
  typedef Arr_face<V, H, F> Face;
  typedef Arr_isolated_vertex_record<V, H, F> Isolated_vertex_record;

  bool is_isolated() const { return (this->incident_word & 1u) != 0; }
  // A halfedge whose target is this vertex; null for an isolated or unconnected vertex.
  Halfedge* halfedge() const {
    return is_isolated() ? nullptr : reinterpret_cast<Halfedge*>(this->incident_word & ~tag_bits);
  }
  Isolated_vertex_record* isolated_record() const {
    return is_isolated() ? reinterpret_cast<Isolated_vertex_record*>(this->incident_word & ~tag_bits) : nullptr;
  }
  // The face that contains an isolated vertex.
  Face* face() const {
    Isolated_vertex_record* r = isolated_record();
    return r ? r->face : nullptr;
  }
  void set_halfedge(Halfedge* h) { this->incident_word = reinterpret_cast<std::uintptr_t>(h) | made_bit(); }
  void set_isolated_record(Isolated_vertex_record* r) {
    this->incident_word = reinterpret_cast<std::uintptr_t>(r) | 1u | made_bit();
  }
  void clear_incident() { this->incident_word = made_bit(); }

  std::size_t degree() const {
    Halfedge* first = halfedge();
    if (!first) return 0;
    std::size_t n = 0;
    Halfedge* h = first;
    do {
      ++n;
      h = h->next()->twin();
    } while (h != first);
    return n;
  }

private:
  static constexpr std::uintptr_t tag_bits = 3;
  std::uintptr_t made_bit() const { return this->incident_word & V::point_made; }
};

template <class V, class H, class F>
class Arr_halfedge : public H, public In_place_pair_link<Arr_halfedge<V, H, F>> {
public:
  RUVEX_SMALL_POOL_OPERATORS
  typedef Arr_vertex<V, H, F> Vertex;
  typedef Arr_face<V, H, F> Face;
  typedef Arr_hole_record<V, H, F> Hole_record;

  // The two halfedges of an edge share one block, the first then its twin; bit 1 of the target word
  // marks the second.
  Arr_halfedge* twin() const {
    char* me = reinterpret_cast<char*>(const_cast<Arr_halfedge*>(this));
    return std::launder(reinterpret_cast<Arr_halfedge*>(is_second() ? me - sizeof(Arr_halfedge) : me + sizeof(Arr_halfedge)));
  }
  bool is_second() const { return (this->target_tag & second_bit) != 0; }
  // The steps of the halfedge list, whose links are kept once per pair.
  Arr_halfedge* _list_next() const { return is_second() ? this->pair_link : twin(); }
  Arr_halfedge* _list_prev() const { return is_second() ? twin() : this->pair_link; }
  Arr_halfedge* next() const { return static_cast<Arr_halfedge*>(this->nxt); }
  Arr_halfedge* prev() const { return static_cast<Arr_halfedge*>(this->prv); }
  Vertex* target() const { return reinterpret_cast<Vertex*>(this->target_tag & ~target_bits); }
  Vertex* source() const { return twin()->target(); }
  // True when the halfedge runs from the xy-smaller end of its curve to the larger one.
  bool direction() const { return (this->target_tag & 1u) != 0; }
  bool is_on_hole() const { return (this->face_tag & 1u) != 0; }
  Hole_record* hole() const {
    return is_on_hole() ? reinterpret_cast<Hole_record*>(this->face_tag & ~std::uintptr_t(1)) : nullptr;
  }
  Face* face() const {
    Hole_record* r = hole();
    if (r) return r->face;
    return reinterpret_cast<Face*>(this->face_tag & ~std::uintptr_t(1));
  }
  std::uintptr_t face_word() const { return this->face_tag; }

  void _mark_second() { this->target_tag |= second_bit; }
  // Deleted while its twin is not yet: the pair stays listed until both are.
  void _mark_deleted() { this->target_tag |= deleted_bit; }
  bool _is_deleted() const { return (this->target_tag & deleted_bit) != 0; }
  // Links h after this halfedge along the boundary cycle (both directions).
  void set_next(Arr_halfedge* h) {
    this->nxt = h;
    h->prv = this;
  }
  void set_target(Vertex* v) {
    this->target_tag = reinterpret_cast<std::uintptr_t>(v) | (this->target_tag & target_bits);
  }
  void set_flag(bool left_to_right) {
    this->target_tag = (this->target_tag & ~std::uintptr_t(1)) | (left_to_right ? 1u : 0u);
  }
  // res compares this halfedge's source with its target.
  void set_direction(Comparison_result res) {
    set_flag(res == SMALLER);
    twin()->set_flag(res != SMALLER);
  }
  // For the first halfedge of a fresh pair: its target u, its twin's w, and both directions, where res
  // compares the twin's source (u) with its target (w); as set_target on both and set_direction(res)
  // on the twin, in one write each.
  void _set_fresh_ends(Vertex* u, Vertex* w, Comparison_result res) {
    Arr_halfedge* t = twin();
    assert(!is_second() && this->target_tag == 0 && t->target_tag == second_bit);
    this->target_tag = reinterpret_cast<std::uintptr_t>(u) | (res != SMALLER ? 1u : 0u);
    t->target_tag = reinterpret_cast<std::uintptr_t>(w) | second_bit | (res == SMALLER ? 1u : 0u);
  }
  void set_face(Face* f) { this->face_tag = reinterpret_cast<std::uintptr_t>(f); }
  // For a record whose box is not known yet (a fresh one): nothing to widen, so nothing is read.
  void _set_fresh_hole(Hole_record* r) {
    assert(!r->box_known);
    this->face_tag = reinterpret_cast<std::uintptr_t>(r) | 1u;
  }
  void set_hole(Hole_record* r) {
    this->face_tag = reinterpret_cast<std::uintptr_t>(r) | 1u;
    _widen_hole_box(true);
  }
  void set_face_word(std::uintptr_t w) {
    this->face_tag = w;
    _widen_hole_box(true);
  }
  template <class Curve>
  void set_curve(Curve* c) {
    H::set_curve(c);
    _widen_hole_box(false);
  }
  // For a halfedge on no cycle yet (a new edge's): no hole box to widen.
  template <class Curve>
  void _set_fresh_curve(Curve* c) {
    assert(!hole());
    H::set_curve(c);
  }
  // Called when the curve changes in place.
  void forget_hole_box() const { _widen_hole_box(false); }

private:
  static constexpr std::uintptr_t second_bit = 2, deleted_bit = 4, target_bits = 7;
  // The hole's kept box takes in this halfedge's curve (and the face's index hears of it); a curve
  // without a box to rely on makes the box unknown. Without a curve yet, set_curve widens it later.
  void _widen_hole_box(bool joined) const {
    Hole_record* r = hole();
    if (!r || !r->box_known) return;
    typedef typename H::X_monotone_curve_2 Curve;
    if constexpr (detail::Has_enclosing_bbox<Curve>::value) {
      if (!this->curve_ptr()) return;
      const Bbox_2 b = this->curve().bbox();
      r->box += b;
      if (joined) ++r->box_edges;
      if (r->face) r->face->_hole_box_widened(r, b);
    } else {
      r->box_known = false;
    }
  }
};

template <class V, class H, class F>
class Arr_face : public F, public In_place_list_base<Arr_face<V, H, F>> {
public:
  RUVEX_SMALL_POOL_OPERATORS
  typedef Arr_vertex<V, H, F> Vertex;
  typedef Arr_halfedge<V, H, F> Halfedge;
  typedef Arr_hole_record<V, H, F> Hole_record;
  typedef Hole_record_iterator<Halfedge, Hole_record> Hole_iterator;
  typedef Void_cast_iterator<Vertex> Isolated_vertex_iterator;
  typedef Arr_face_base::Void_list::iterator Position;
  typedef detail::Hole_index<Arr_face> Hole_index;

  Arr_face() = default;
  explicit Arr_face(const F& data) : F(data) {}

  Halfedge* outer_ccb() const { return static_cast<Halfedge*>(this->outer); }
  void set_outer_ccb(Halfedge* h) { this->outer = h; }
  bool is_unbounded() const { return this->outer == nullptr; }

  Hole_iterator holes_begin() const { return Hole_iterator(first_hole()); }
  Hole_iterator holes_end() const { return Hole_iterator(); }
  std::size_t number_of_holes() const { return this->holes_count; }
  Hole_record* first_hole() const { return static_cast<Hole_record*>(this->holes_first); }
  // r's cycle, represented by h, joins the end of the hole list (r leaves the loose ring if there).
  Hole_position add_hole(Hole_record* r, Halfedge* h) {
    if (r->prev_link) {
      r->prev_link->next_link = r->next_link;
      r->next_link->prev_link = r->prev_link;
    }
    return _add_fresh_hole(r, h);
  }
  // The same for a record in no list or ring (from the DCEL's new_hole_record_for, or just left).
  Hole_position _add_fresh_hole(Hole_record* r, Halfedge* h) {
    r->position = Hole_position(h);
    _link_last(r);
    if (index) index->add(r);
    return r->position;
  }
  void erase_hole(Hole_record* r) {
    _unlink(r);
    if (index) index->erase(r);
  }
  // r stays, represented by h now, and goes to the end of the list.
  void renew_hole(Hole_record* r, Halfedge* h) {
    _unlink(r);
    r->position = Hole_position(h);
    _link_last(r);
    if (index) index->renumber(r);
  }
  // by, in no list, takes r's place in the list and its representative; r leaves the list. Only for a
  // face without a hole index.
  void replace_hole(Hole_record* r, Hole_record* by) {
    assert(!index && !by->prev_link && !by->next_link);
    by->position = r->position;
    by->prev_link = r->prev_link;
    by->next_link = r->next_link;
    if (by->prev_link) by->prev_link->next_link = by; else this->holes_first = by;
    if (by->next_link) by->next_link->prev_link = by; else this->holes_last = by;
    r->prev_link = r->next_link = nullptr;
  }
  // The index of the holes' boxes, built when first asked for a face with many holes whose curves
  // give boxes; null otherwise.
  Hole_index* hole_index() {
    if (index && index->needs_rebuild()) {
      if (number_of_holes() < Hole_index::min_holes / 2 || !index->build(this)) index.reset();
    }
    if (!index && number_of_holes() >= Hole_index::min_holes) {
      index.reset(new Hole_index());
      if (!index->build(this)) index.reset();
    }
    return index.get();
  }
  bool has_hole_index() const { return index != nullptr; }
  void _hole_box_widened(Hole_record* r, const Bbox_2& b) {
    if (index) index->grow(r, b);
  }

  Isolated_vertex_iterator isolated_vertices_begin() { return Isolated_vertex_iterator(this->isolated.begin()); }
  Isolated_vertex_iterator isolated_vertices_end() { return Isolated_vertex_iterator(this->isolated.end()); }
  Isolated_vertex_iterator isolated_vertices_begin() const {
    return const_cast<Arr_face*>(this)->isolated_vertices_begin();
  }
  Isolated_vertex_iterator isolated_vertices_end() const {
    return const_cast<Arr_face*>(this)->isolated_vertices_end();
  }
  std::size_t number_of_isolated_vertices() const { return this->isolated.size(); }
  Position add_isolated_vertex(Vertex* v) { return this->isolated.insert(this->isolated.end(), v); }
  void erase_isolated_vertex(Position p) { this->isolated.erase(p); }

  // Detaches every hole record from the list (the DCEL frees them); the index goes too.
  template <class Free>
  void _release_holes(Free&& free_record) {
    index.reset();
    for (Hole_record* r = first_hole(); r;) {
      Hole_record* n = r->next_link;
      r->prev_link = r->next_link = nullptr;
      free_record(r);
      r = n;
    }
    this->holes_first = this->holes_last = nullptr;
    this->holes_count = 0;
  }

private:
  void _link_last(Hole_record* r) {
    r->next_link = nullptr;
    r->prev_link = static_cast<Hole_record*>(this->holes_last);
    if (r->prev_link) r->prev_link->next_link = r; else this->holes_first = r;
    this->holes_last = r;
    ++this->holes_count;
  }
  void _unlink(Hole_record* r) {
    if (r->prev_link) r->prev_link->next_link = r->next_link; else this->holes_first = r->next_link;
    if (r->next_link) r->next_link->prev_link = r->prev_link; else this->holes_last = r->prev_link;
    r->prev_link = r->next_link = nullptr;
    --this->holes_count;
  }

  std::unique_ptr<Hole_index> index;
};

// One halfedge; incrementing follows the boundary link next.
template <class Halfedge>
class Ccb_circulator {
public:
  typedef std::forward_iterator_tag iterator_category;
  typedef Halfedge value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Halfedge* pointer;
  typedef Halfedge& reference;

  Ccb_circulator() : h(nullptr) {}
  Ccb_circulator(Halfedge* e) : h(e) {}
  template <class U>
  Ccb_circulator(const In_place_list_iterator<U>& e) : h(e.ptr()) {}
  Halfedge* ptr() const { return h; }
  Halfedge& operator*() const { return *h; }
  Halfedge* operator->() const { return h; }
  Ccb_circulator& operator++() { h = h->next(); return *this; }
  Ccb_circulator operator++(int) { Ccb_circulator t = *this; h = h->next(); return t; }
  Ccb_circulator& operator--() { h = h->prev(); return *this; }
  bool operator==(const Ccb_circulator& o) const { return h == o.h; }
  bool operator!=(const Ccb_circulator& o) const { return h != o.h; }
  operator In_place_list_iterator<Halfedge>() const { return In_place_list_iterator<Halfedge>(h); }

private:
  Halfedge* h;
};

// Steps through the halfedge list two records at a time: one halfedge per edge.
template <class Halfedge>
class Edge_iterator {
public:
  typedef std::forward_iterator_tag iterator_category;
  typedef Halfedge value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Halfedge* pointer;
  typedef Halfedge& reference;

  Edge_iterator() : h(nullptr) {}
  explicit Edge_iterator(Halfedge* e) : h(e) {}
  Halfedge* ptr() const { return h; }
  Halfedge& operator*() const { return *h; }
  Halfedge* operator->() const { return h; }
  Edge_iterator& operator++() {
    typedef In_place_links<std::remove_const_t<Halfedge>> Links;
    h = Links::next(Links::next(h));
    return *this;
  }
  Edge_iterator operator++(int) { Edge_iterator t = *this; ++*this; return t; }
  bool operator==(const Edge_iterator& o) const { return h == o.h; }
  bool operator!=(const Edge_iterator& o) const { return h != o.h; }
  operator In_place_list_iterator<Halfedge>() const { return In_place_list_iterator<Halfedge>(h); }

private:
  Halfedge* h;
};

// The records of one arrangement. FaceData is the face's data part (derived from Arr_face_base).
template <class Traits, class FaceData = Arr_face_base>
class Dcel {
public:
  typedef typename Traits::Point_2 Point_2;
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;
  typedef Arr_vertex_base<Point_2> Vertex_base;
  typedef Arr_halfedge_base<X_monotone_curve_2> Halfedge_base;
  typedef FaceData Face_base;

  typedef Arr_vertex<Vertex_base, Halfedge_base, Face_base> Vertex;
  typedef Arr_halfedge<Vertex_base, Halfedge_base, Face_base> Halfedge;
  typedef Arr_face<Vertex_base, Halfedge_base, Face_base> Face;
  typedef Arr_hole_record<Vertex_base, Halfedge_base, Face_base> Hole_record;
  typedef Arr_isolated_vertex_record<Vertex_base, Halfedge_base, Face_base> Isolated_vertex_record;

  // The tag bits live in the low bits of pointer-width words (a target word keeps three).
  static_assert(alignof(Vertex) >= 8 && alignof(Halfedge) >= 2 && alignof(Face) >= 2 &&
                    alignof(Hole_record) >= 2 && alignof(Isolated_vertex_record) >= 2,
                "DCEL records must be aligned for the tag bits of their words");

  typedef In_place_list<Vertex> Vertex_list;
  typedef In_place_pair_list<Halfedge> Halfedge_list;
  typedef In_place_list<Face> Face_list;
  typedef In_place_list<Isolated_vertex_record> Isolated_vertex_record_list;

  Dcel() : halfedge_list(_new_pair()) { loose.next_link = loose.prev_link = &loose; }
  Dcel(const Dcel&) = delete;
  Dcel& operator=(const Dcel&) = delete;
  ~Dcel() {
    delete_all();
    _free_pair(halfedge_list.sentinel_pair());
  }

  Vertex_list& vertices() { return vertex_list; }
  Halfedge_list& halfedges() { return halfedge_list; }
  Face_list& faces() { return face_list; }
  const Vertex_list& vertices() const { return vertex_list; }
  const Halfedge_list& halfedges() const { return halfedge_list; }
  const Face_list& faces() const { return face_list; }
  const Isolated_vertex_record_list& isolated_vertex_records() const { return iso_list; }

  std::size_t size_of_vertices() const { return vertex_list.size(); }
  std::size_t size_of_halfedges() const { return halfedge_list.size(); }
  std::size_t size_of_faces() const { return face_list.size(); }
  std::size_t size_of_holes() const { return hole_count; }
  std::size_t size_of_isolated_vertices() const { return iso_list.size(); }

  Vertex* new_vertex() { return append(vertex_list, new Vertex()); }
  // A vertex of p, its point written with the record.
  Vertex* new_vertex(const Point_2& p) {
    Vertex* v = new Vertex();
    v->set_point(p);
    return append(vertex_list, v);
  }
  // The two halfedges of an edge in one block, the twin second; it follows the returned halfedge in
  // the list.
  Halfedge* new_edge() {
    Halfedge* h1 = _new_pair();
    halfedge_list.push_back_pair(h1);
    return h1;
  }
  Face* new_face() { return append(face_list, new Face(FaceData())); }
  // The record waits in the loose ring until a face's add_hole takes it.
  Hole_record* new_hole_record() {
    Hole_record* r = new_hole_record_for(nullptr);
    park_hole_record(r);
    return r;
  }
  // For a face's add_hole to take at once: the record skips the loose ring. Its box is not known yet,
  // so nothing needs widening while its cycle is made.
  Hole_record* new_hole_record_for(Face* f) {
    Hole_record* r = new Hole_record();
    r->face = f;
    ++hole_count;
    return r;
  }
  // A record from new_hole_record_for that no face took joins the loose ring.
  void park_hole_record(Hole_record* r) {
    r->prev_link = loose.prev_link;
    r->next_link = &loose;
    loose.prev_link->next_link = r;
    loose.prev_link = r;
  }
  Isolated_vertex_record* new_isolated_vertex_record() { return append(iso_list, new Isolated_vertex_record()); }

  void delete_vertex(Vertex* v) { remove(vertex_list, v); }
  // The pair leaves the list, and its block is freed, with the second halfedge of the edge deleted;
  // the first is only counted out.
  void delete_halfedge(Halfedge* h) {
    Halfedge* t = h->twin();
    if (!t->_is_deleted()) {
      h->_mark_deleted();
      halfedge_list.count_one_gone();
      return;
    }
    Halfedge* first = h->is_second() ? t : h;
    halfedge_list.erase_pair(first, 1);
    _free_pair(first);
  }
  void delete_face(Face* f) { remove(face_list, f); }
  // r is in no face's list (erased from it, or never added).
  void delete_hole_record(Hole_record* r) {
    if (r->prev_link) {
      r->prev_link->next_link = r->next_link;
      r->next_link->prev_link = r->prev_link;
    }
    --hole_count;
    delete r;
  }
  void delete_isolated_vertex_record(Isolated_vertex_record* r) { remove(iso_list, r); }

  // Exchanges all records with other's in constant time; no record moves.
  void swap(Dcel& other) noexcept {
    vertex_list.swap(other.vertex_list);
    halfedge_list.swap(other.halfedge_list);
    face_list.swap(other.face_list);
    _swap_loose(other);
    std::swap(hole_count, other.hole_count);
    iso_list.swap(other.iso_list);
  }

  void delete_all() {
    // The hole records hang from their faces, so they go before the faces.
    for (Face& f : face_list) f._release_holes([](Hole_record* r) { delete r; });
    for (Hole_record* r = loose.next_link; r != &loose;) {
      Hole_record* n = r->next_link;
      delete r;
      r = n;
    }
    loose.next_link = loose.prev_link = &loose;
    hole_count = 0;
    _destroy_vertices();
    for (Halfedge *h = halfedge_list.begin().ptr(), *end = halfedge_list.end().ptr(); h != end;) {
      Halfedge* next = h->twin()->pair_link;
      _free_pair(h);
      h = next;
    }
    halfedge_list.link_self();
    face_list.destroy();
    iso_list.destroy();
  }

private:
  // The vertices lie in the order they were made, their points' records in the input's: each point
  // is asked for some vertices ahead of the one freed.
  void _destroy_vertices() {
    vertex_list.destroy([](Vertex* v) { if (v->has_point()) detail::prefetch_record(v->point(), 0); }, 8);
  }

  template <class List, class T>
  static T* append(List& l, T* x) {
    l.push_back(x);
    return x;
  }
  template <class List, class T>
  static void remove(List& l, T* x) {
    l.erase(x);
    delete x;
  }

  // The two halfedges of an edge in one block, the second marked.
  static Halfedge* _new_pair() {
    char* block = static_cast<char*>(detail::Small_pool::allocate(2 * sizeof(Halfedge)));
    Halfedge* h1 = ::new (static_cast<void*>(block)) Halfedge();
    Halfedge* h2 = ::new (static_cast<void*>(block + sizeof(Halfedge))) Halfedge();
    h2->_mark_second();
    return h1;
  }
  static void _free_pair(Halfedge* first) {
    Halfedge* second = first->twin();
    first->~Halfedge();
    second->~Halfedge();
    detail::Small_pool::deallocate(first, 2 * sizeof(Halfedge));
  }

  void _swap_loose(Dcel& other) noexcept {
    Hole_record* mine = loose.next_link == &loose ? nullptr : loose.next_link;
    Hole_record* theirs = other.loose.next_link == &other.loose ? nullptr : other.loose.next_link;
    Hole_record* mine_last = loose.prev_link;
    Hole_record* theirs_last = other.loose.prev_link;
    _ring(loose, theirs, theirs_last);
    other._ring(other.loose, mine, mine_last);
  }
  static void _ring(Hole_record& head, Hole_record* first, Hole_record* last) {
    if (!first) {
      head.next_link = head.prev_link = &head;
      return;
    }
    head.next_link = first;
    head.prev_link = last;
    first->prev_link = &head;
    last->next_link = &head;
  }

  // Destroyed in reverse: isolated-vertex, face, vertex sentinels (the halfedges' sentinel pair goes
  // in the destructor).
  Vertex_list vertex_list;
  Halfedge_list halfedge_list;
  Face_list face_list;
  // The head of the ring of hole records in no face, and the number of all hole records.
  Hole_record loose;
  std::size_t hole_count = 0;
  Isolated_vertex_record_list iso_list;
};

}  // namespace Ruvex

#endif
