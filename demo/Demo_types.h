// Demo_types: the enumerations shared by the window, dialogs and tabs, the face colour record and the tab's observer.
#ifndef RUVEX_DEMO_DEMO_TYPES_H
#define RUVEX_DEMO_DEMO_TYPES_H

#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/arrangement/Dcel.h>

#include <QColor>

namespace Ruvex {

enum TraitsType { SEGMENT_TRAITS = 0, POLYLINE_TRAITS = 1, CONIC_TRAITS = 2 };

enum Mode {
  MODE_INSERT = 0,
  MODE_DELETE = 1,
  MODE_POINT_LOCATION = 2,
  MODE_RAY_SHOOTING_UP = 3,
  MODE_RAY_SHOOTING_DOWN = 4,
  MODE_DRAG = 5,
  MODE_MERGE = 6,
  MODE_SPLIT = 7,
  MODE_FILL = 8
};

enum ConicType {
  CONIC_CIRCLE = 0,
  CONIC_SEGMENT = 1,
  CONIC_ELLIPSE = 2,
  CONIC_THREE_POINTS_ARC = 3,
  CONIC_FIVE_POINTS_ARC = 4
};

enum SnapMode { SNAP_NONE = 0, SNAP_GRID = 1, SNAP_VERTEX = 2 };

enum { NAIVE_STRATEGY = 0, TRAPEZOID_STRATEGY = 1, WALK_STRATEGY = 2, LANDMARKS_STRATEGY = 3 };

// Black: the fill colour of a new tab, its background and its unbounded face.
inline const QColor& default_colour() {
  static const QColor c(0, 0, 0);
  return c;
}

// The face data of every arrangement of the demo.
class Face_with_color : public Arr_face_base {
public:
  Face_with_color() : Arr_face_base(), visited(0) {}
  Face_with_color(const Face_with_color& f) : Arr_face_base(f), colour(f.colour), visited(f.visited) {}
  ~Face_with_color() override {}
  // Copies nothing: a face's colour is given by the demo, not by the arrangement's copies.
  void assign(const Arr_face_base&) override {}

  QColor color() const { return colour; }
  void set_color(const QColor& c) { colour = c; }
  int visited_flag() const { return visited; }
  void set_visited(int v) { visited = v; }

  QColor colour;  // invalid until set
  int visited;    // used by the face painting only
};

// Keeps a face's colour on both sides when an edge splits it.
template <class Arrangement>
class My_observer : public Arr_observer<Arrangement> {
public:
  typedef typename Arrangement::Face_handle Face_handle;

  explicit My_observer(Arrangement* arr) : Arr_observer<Arrangement>(*arr) {}

  void after_split_face(Face_handle f, Face_handle new_f, bool /*is_hole*/) override {
    new_f->colour = f->colour;
  }
};

}  // namespace Ruvex

#endif
