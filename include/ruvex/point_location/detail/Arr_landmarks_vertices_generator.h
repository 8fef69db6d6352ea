// Arr_landmarks_vertices_generator: the observer that keeps every arrangement vertex as a landmark.
#ifndef RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_VERTICES_GENERATOR_H
#define RUVEX_POINT_LOCATION_DETAIL_ARR_LANDMARKS_VERTICES_GENERATOR_H

#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/point_location/detail/Arr_landmarks_nearest_neighbor.h>

#include <algorithm>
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
  Point_2 nearest_landmark(const Point_2& p, Object& obj) {
    _take_pending();
    return nearest_neighbor.query_nearest(p, obj);
  }
  // The same landmark's record, read in place (null without landmarks); valid until the set changes.
  const Landmark_point* nearest_landmark_record(const Point_2& p) {
    _take_pending();
    return nearest_neighbor.nearest_record(p);
  }

  // Marks the set as the vertices that the arrangement holds now, in vertex-list order; they are
  // read at the set's first use (a query, or a vertex creation, which the set must leave out).
  // One-by-one insertion replaces the set after every piece, so a set that nobody asks for
  // costs no pass over the vertices, as its tree costs no build.
  void rebuild() {
    nearest_neighbor.clear();
    Observed_arrangement_2* arr = this->arrangement();
    landmark_count = arr ? static_cast<int>(arr->number_of_vertices()) : 0;
    pending = true;
    created_since.clear();
    changes_since_rebuild = 0;
    ++rebuilds;
  }

  void clear_landmarks() {
    nearest_neighbor.clear();
    pending = false;
    created_since.clear();
    landmark_count = 0;
    changes_since_rebuild = 0;
  }

  bool is_suspended() const { return suspended; }
  // True when the set holds at least one landmark.
  bool has_landmarks() const { return pending ? landmark_count > 0 : nearest_neighbor.size() > 0; }
  int number_of_landmarks() const { return landmark_count; }
  int get_changes_since_rebuild() const { return changes_since_rebuild; }
  // How many landmark sets were taken so far (the constructor's first one included).
  long number_of_rebuilds() const { return rebuilds; }
  // How many landmark records were made so far, over all sets.
  long number_of_records_taken() const { return records_taken; }
  // The structure with the current set read in.
  const Nearest_neighbor& get_nearest_neighbor() {
    _take_pending();
    return nearest_neighbor;
  }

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
  void after_create_vertex(Vertex_handle v) override {
    if (pending) _note_created(v);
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
  typedef typename Observed_arrangement_2::Vertex Vertex;

  // A vertex made after the set was marked is no landmark. The local-change rule takes a new
  // set after about sqrt(n) of them; beyond that (creations inside a global change), the set
  // is read at once rather than the list left to grow.
  void _note_created(Vertex_handle v) {
    created_since.push_back(&*v);
    if (created_since.size() > 64 + std::size_t(landmark_count)) _take_pending();
  }

  void _take_pending() {
    if (!pending) return;
    pending = false;
    std::vector<Landmark_point> landmarks;
    if (Observed_arrangement_2* arr = this->arrangement()) {
      std::sort(created_since.begin(), created_since.end());
      landmarks.reserve(arr->number_of_vertices());
      for (auto v = arr->vertices_begin(); v != arr->vertices_end(); ++v) {
        if (!created_since.empty() && std::binary_search(created_since.begin(), created_since.end(), &*v))
          continue;
        landmarks.push_back(Landmark_point(v->point(), make_object(Vertex_const_handle(v))));
      }
    }
    created_since.clear();
    // The same count unless vertices came or went without a notification (a file read in).
    landmark_count = static_cast<int>(landmarks.size());
    records_taken += static_cast<long>(landmarks.size());
    nearest_neighbor.clear();
    nearest_neighbor.init(std::move(landmarks));
  }

  Nearest_neighbor nearest_neighbor;
  bool suspended = false;
  int changes_since_rebuild = 0;
  int landmark_count = 0;
  long rebuilds = 0;
  long records_taken = 0;
  // The set is marked but not yet read in.
  bool pending = false;
  // Vertices made since the set was marked, which it leaves out.
  std::vector<const Vertex*> created_since;
};

}  // namespace Ruvex

#endif
