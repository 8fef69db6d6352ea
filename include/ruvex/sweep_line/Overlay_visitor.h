// Overlay_subcurve and Overlay_visitor: build the overlay like a construction sweep and hand every new face with its red and blue faces to a functor.
#ifndef RUVEX_SWEEP_LINE_OVERLAY_VISITOR_H
#define RUVEX_SWEEP_LINE_OVERLAY_VISITOR_H

#include <ruvex/sweep_line/Arr_construction_visitor.h>
#include <ruvex/sweep_line/detail/Handle_hash_map.h>
#include <ruvex/sweep_line/detail/Overlay_meta_traits.h>

#include <utility>

namespace Ruvex {

// Builds the result arrangement through the base construction visitor while remembering, for each
// edge it inserts, the red and blue input halfedges that the edge lies on. When an insertion
// closes a face, those origins on the face's outer boundary tell which red and blue faces contain
// it. For a colour missing from that boundary, the answer comes from a link that each subcurve
// keeps to a curve of another colour above it. The links are set after each event, so they are
// ready when a later edge closes a face. The functor receives each new face this way, and the
// unbounded face when the sweep is over.
template <class Traits_, class Halfedge_handle_>
class Overlay_subcurve
    : public Arr_construction_curve_base<Traits_, Halfedge_handle_, Overlay_subcurve<Traits_, Halfedge_handle_>> {
public:
  // Null when no such curve lies above. Set only while the subcurve is among an event's right
  // curves, and kept until it is next one.
  Overlay_subcurve* above_other_color = nullptr;  // nearest curve above of another colour
  int color() const { return this->curve.color(); }
};

// Functor_ must offer create_face(red face, blue face, new face). Both inputs share one
// arrangement type.
template <class Traits_, class Arrangement_, class Input_arrangement_, class Functor_>
class Overlay_visitor
    : public Arr_construction_visitor<Traits_, Arrangement_,
                                      Overlay_subcurve<Traits_, typename Arrangement_::Halfedge_handle>> {
  typedef Arr_construction_visitor<Traits_, Arrangement_,
                                   Overlay_subcurve<Traits_, typename Arrangement_::Halfedge_handle>>
      Base;

public:
  typedef typename Base::Subcurve Subcurve;
  typedef typename Base::Event Event;
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Base::Halfedge_handle Halfedge_handle;
  typedef typename Base::Vertex_handle Vertex_handle;
  typedef typename Base::Status_line_iterator Status_line_iterator;
  typedef typename Input_arrangement_::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Input_arrangement_::Face_const_handle Face_const_handle;
  // First is the red halfedge, second the blue one; a default handle means that the edge has no
  // origin of that colour.
  typedef std::pair<Halfedge_const_handle, Halfedge_const_handle> Origins;
  // A subcurve names the nearest one above it of the other colour, which may end first and is
  // read when a face closes later: subcurve records stay until the sweep completes.
  static constexpr bool subcurve_records_given_back = false;

  // The inputs, the result and the functor are kept as plain pointers, so they must outlive the
  // visitor.
  Overlay_visitor(const Input_arrangement_* red, const Input_arrangement_* blue, Arrangement_* result, Functor_* f)
      : Base(result), red_arrangement(red), blue_arrangement(blue),
        origin_map(red->number_of_halfedges() + blue->number_of_halfedges()), functor(f) {}

  void merge_curve_end_features(Point_2& event_point, const Point_2& end) { take_feature(event_point, end); }
  void merge_point_features(Point_2& event_point, const Point_2& input) { take_feature(event_point, input); }

  Halfedge_handle insert_in_face_interior(const X_monotone_curve_2& cv, Subcurve* sc) override {
    const Halfedge_handle h = Base::insert_in_face_interior(cv, sc);
    record(h, cv, false);
    return h;
  }
  Halfedge_handle insert_from_right_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve* sc) override {
    const Halfedge_handle h = Base::insert_from_right_vertex(cv, prev, sc);
    // Here the base's halfedge starts at the right vertex, hence true; the two insertions that
    // pass false return one that runs left to right.
    record(h, cv, true);
    return h;
  }
  Halfedge_handle insert_from_left_vertex(const X_monotone_curve_2& cv, Halfedge_handle prev, Subcurve* sc) override {
    const Halfedge_handle h = Base::insert_from_left_vertex(cv, prev, sc);
    record(h, cv, false);
    return h;
  }
  Halfedge_handle insert_at_vertices(const X_monotone_curve_2& cv, Halfedge_handle prev1, Halfedge_handle prev2,
                                     Subcurve* sc, bool& new_face) override {
    const Halfedge_handle h = Base::insert_at_vertices(cv, prev1, prev2, sc, new_face);
    // Must come before the walk below, because h is itself on the new face's boundary and its
    // origins are looked up there.
    record(h, cv, true);
    if (!new_face) return h;
    // The input faces come from the new face's own boundary where it has red or blue edges.
    auto F = h->face();
    Halfedge_const_handle red, blue;
    auto start = F->outer_ccb();
    auto g = start;
    // Stops once both colours are known. With origins (r1, none), (r2, none), (none, b1), red
    // becomes r1, then r2, then blue becomes b1 and the walk ends. Replacing r1 by r2 is harmless:
    // the new face lies inside a single red face, and both halfedges border it. An edge on which
    // red and blue overlap settles both at once.
    do {
      const Origins o = origin_map.lookup(Halfedge_handle(g));
      if (o.first != Halfedge_const_handle() && o.second != Halfedge_const_handle()) {
        red = o.first;
        blue = o.second;
        break;
      }
      if (o.first != Halfedge_const_handle()) {
        red = o.first;
        if (blue != Halfedge_const_handle()) break;
      } else if (o.second != Halfedge_const_handle()) {
        blue = o.second;
        if (red != Halfedge_const_handle()) break;
      }
      g = g->next();
    } while (g != start);
    Face_const_handle red_face = red_arrangement->unbounded_face(), blue_face = blue_arrangement->unbounded_face();
    if (red != Halfedge_const_handle()) {
      red_face = red->face();
    } else if (sc->above_other_color && sc->above_other_color->curve.red != Halfedge_const_handle()) {
      red_face = sc->above_other_color->curve.red->face();
    }
    if (blue != Halfedge_const_handle()) {
      blue_face = blue->face();
    } else if (sc->above_other_color && sc->above_other_color->curve.blue != Halfedge_const_handle()) {
      blue_face = sc->above_other_color->curve.blue->face();
    }
    functor->create_face(red_face, blue_face, typename Arrangement_::Face_handle(F));
    return h;
  }
  Vertex_handle insert_isolated_vertex(const Point_2& p, Status_line_iterator) override {
    return this->arrangement->insert_in_face_interior(p, this->arrangement->unbounded_face());
  }

  // Links the event's right curves from top to bottom. Example with nothing above the event: for
  // red A over blue B over blue C, A gets null, B gets A, and C, having B's colour, takes over B's
  // link to A.
  bool after_handle_event(Event* e, Status_line_iterator pos, bool flag) {
    const bool result = Base::after_handle_event(e, pos, flag);
    if (!e->has_right_curves()) return result;
    auto it = e->right_curves.rbegin();
    Subcurve* q;
    if (pos == this->sweep->status_line_end()) {
      (*it)->above_other_color = nullptr;
      q = *it;
      ++it;
    } else {
      // The curve just above the event already has its own link, set when it was a right curve
      // itself.
      q = pos->object;
    }
    // The order matters: r may copy q's link, so q must be finished first.
    for (; it != e->right_curves.rend(); ++it) {
      Subcurve* r = *it;
      r->above_other_color = r->color() != q->color() ? q : q->above_other_color;
      q = r;
    }
    return result;
  }

  void update_event(Event* e, Subcurve* sc) {
    if (e->point.red.is_empty())
      e->point.red = make_object(sc->curve.red);
    else if (e->point.blue.is_empty())
      e->point.blue = make_object(sc->curve.blue);
  }

  void after_sweep() {
    // No insertion reports the unbounded face as new, so it is handed over here, paired with the
    // unbounded faces of both inputs.
    functor->create_face(red_arrangement->unbounded_face(), blue_arrangement->unbounded_face(),
                         this->arrangement->unbounded_face());
  }

private:
  static void take_feature(Point_2& event_point, const Point_2& other) {
    if (event_point.red.is_empty())
      event_point.red = other.red;
    else if (event_point.blue.is_empty())
      event_point.blue = other.blue;
  }

  // Every result halfedge maps to the input halfedges of its own direction.
  void record(Halfedge_handle h, const X_monotone_curve_2& cv, bool h_right_to_left) {
    const Halfedge_const_handle null;
    const Origins rl(cv.red, cv.blue);
    // The curve stores its origins right to left, so the left-to-right pair is made of their
    // twins; an absent origin must stay null, as it has no twin to ask for.
    const Origins lr(cv.red != null ? Halfedge_const_handle(cv.red->twin()) : null,
                     cv.blue != null ? Halfedge_const_handle(cv.blue->twin()) : null);
    // For a curve with only red origin r and h running right to left, h maps to (r, none) and its
    // twin to (r's twin, none).
    origin_map.access(h) = h_right_to_left ? rl : lr;
    origin_map.access(Halfedge_handle(h->twin())) = h_right_to_left ? lr : rl;
  }

  const Input_arrangement_* red_arrangement;
  const Input_arrangement_* blue_arrangement;
  // Holds both halfedges of each inserted edge, so a boundary walk can look up whichever side it
  // meets.
  Handle_hash_map<Halfedge_handle, Origins> origin_map;
  Functor_* functor;
};

}  // namespace Ruvex

#endif
