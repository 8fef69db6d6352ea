// Arr_landmarks_vertices_generator: the observer that keeps every arrangement vertex as a landmark.
#ifndef RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_VERTICES_GENERATOR_H
#define RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_VERTICES_GENERATOR_H

#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/point_location/detail/Arr_landmarks_nearest_neighbor.h>

#include <cmath>
#include <vector>

namespace Ruvex {

template <class Arrangement_,
          class Nearest_neighbor_ = Arr_landmarks_nearest_neighbor<typename Arrangement_::Traits_2>>
class Arr_landmarks_vertices_generator : public Arrangement_::Observer {
public:
  typedef Arrangement_ Arrangement_2;
  typedef Nearest_neighbor_ Nearest_neighbor;
  // An arrangement with history is observed through its base arrangement.
  typedef typename Arrangement_::Observer Base;
  typedef typename Base::Arrangement_2 Observed_arrangement_2;
  typedef typename Arrangement_2::Point_2 Point_2;
  typedef typename Arrangement_2::Vertex_handle Vertex_handle;
  typedef typename Arrangement_2::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement_2::Face_handle Face_handle;
  typedef typename Nearest_neighbor::Landmark_point Landmark_point;

  // Registers silently and takes the first landmark set at once.
  explicit Arr_landmarks_vertices_generator(Arrangement_2& arr) : Base(arr) { rebuild(); }
  ~Arr_landmarks_vertices_generator() override { nearest_neighbor.clear(); }

  // The nearest landmark's point; obj receives the landmark (empty without landmarks).
  Point_2 nearest_landmark(const Point_2& p, Object& obj) { return nearest_neighbor.query_nearest(p, obj); }
  // The same landmark's record, read in place (null without landmarks); valid until the set changes.
  const Landmark_point* nearest_landmark_record(const Point_2& p) { return nearest_neighbor.nearest_record(p); }

  void rebuild() {
    std::vector<Landmark_point> landmarks;
    if (Observed_arrangement_2* arr = this->arrangement()) {
      landmarks.reserve(arr->number_of_vertices());
      for (auto v = arr->vertices_begin(); v != arr->vertices_end(); ++v)
        landmarks.push_back(Landmark_point(v->point(), make_object(Vertex_const_handle(v))));
    }
    nearest_neighbor.clear();
    nearest_neighbor.init(landmarks.begin(), landmarks.end());
    landmark_count = static_cast<int>(landmarks.size());
    changes_since_rebuild = 0;
    ++rebuilds;
  }

  void clear_landmarks() {
    nearest_neighbor.clear();
    landmark_count = 0;
    changes_since_rebuild = 0;
  }

  bool is_suspended() const { return suspended; }
  // True when the set holds at least one landmark.
  bool has_landmarks() const { return nearest_neighbor.size() > 0; }
  int number_of_landmarks() const { return landmark_count; }
  int get_changes_since_rebuild() const { return changes_since_rebuild; }
  // How many landmark sets were taken so far (the constructor's first one included).
  long number_of_rebuilds() const { return rebuilds; }
  const Nearest_neighbor& get_nearest_neighbor() const { return nearest_neighbor; }

  void after_assign() override {
    clear_landmarks();
    rebuild();
    suspended = false;
  }
  void after_clear(Face_handle) override {
    clear_landmarks();
    rebuild();
  }
  void before_global_change() override {
    clear_landmarks();
    suspended = true;
  }
  void after_global_change() override {
    rebuild();
    suspended = false;
  }
  void before_attach(const Observed_arrangement_2&) override {
    clear_landmarks();
    suspended = false;
  }
  void after_attach() override { rebuild(); }
  void before_detach() override { clear_landmarks(); }
  void after_create_vertex(Vertex_handle) override {
    if (!suspended) _on_local_change();
  }
  void after_remove_vertex() override {
    if (!suspended) {
      clear_landmarks();
      rebuild();
    }
  }

protected:
  // Lets about sqrt(n) vertex creations go by before a rebuild, so the cost of
  // rebuilding spreads over many edits; small sets are always rebuilt.
  void _on_local_change() {
    ++changes_since_rebuild;
    int n = landmark_count;
    if (n >= 10 && changes_since_rebuild < static_cast<int>(std::sqrt(double(n)) + 0.5)) return;
    clear_landmarks();
    rebuild();
  }

private:
  Nearest_neighbor nearest_neighbor;
  bool suspended = false;
  int changes_since_rebuild = 0;
  int landmark_count = 0;
  long rebuilds = 0;
};

}  // namespace Ruvex

#endif
