// What every fuzz target does with an arrangement it was given: check it, and query it with every strategy.
// A fault is a crash (abort) with a line on the error stream saying what went wrong.
#ifndef RUVEX_FUZZ_HARNESS_H
#define RUVEX_FUZZ_HARNESS_H

#include <ruvex/kernel/Object.h>
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <ruvex/point_location/Arr_trapezoid_ric_point_location.h>
#include <ruvex/point_location/Arr_walk_along_line_point_location.h>

#include <support/arrangement_validity.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// What a fault does: by default a line on the error stream and an abort; a test that replays a corpus
// puts its own handler here (one that throws) to report each input.
typedef void (*Fault_handler)(const std::string& what);
inline Fault_handler& fault_handler() {
  static Fault_handler h = [](const std::string& what) {
    std::cerr << "FUZZ FAULT: " << what << std::endl;
    std::abort();
  };
  return h;
}

inline void require(bool ok, const std::string& what) {
  if (!ok) fault_handler()(what);
}

// Checks named in the environment variable RUVEX_FUZZ_SKIP (comma-separated) are left out, so that a
// long run can look past a fault already known: "read_observers" (strategies attached before a file is
// read), "incremental" (range insertion against curve-by-curve insertion), "agreement" (answers against
// naive location; the queries still run). Without the variable everything is checked.
inline bool skipped(const char* check) {
  static const std::string list = [] {
    const char* e = std::getenv("RUVEX_FUZZ_SKIP");
    return "," + std::string(e ? e : "") + ",";
  }();
  return list.find("," + std::string(check) + ",") != std::string::npos;
}

// Keeps one input's work bounded: no digit run longer than max_digits.
inline bool digits_within(const std::uint8_t* data, std::size_t size, std::size_t max_digits) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < size; ++i) {
    run = (data[i] >= '0' && data[i] <= '9') ? run + 1 : 0;
    if (run > max_digits) return false;
  }
  return true;
}

// The trapezoidal decomposition draws from the runtime generator: seeded from the input, so that every
// input replays the same way.
inline void seed_runtime_random(std::uint32_t h) { std::srand(h); }

// A cheap hash of the input, to vary choices (strategies attached or not) from input to input.
inline std::uint32_t input_hash(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

template <class Arr>
void require_valid(const Arr& arr, bool straight_edges, const char* after) {
  Ruvex::testing::Validity_options opt;
  opt.check_orientation = straight_edges;
  const std::string e = Ruvex::testing::arrangement_validity_error(arr, opt);
  require(e.empty(), std::string("invalid arrangement after ") + after + ": " + e);
}

template <class Arr>
std::string describe(const Ruvex::Object& o) {
  typedef typename Arr::Vertex_const_handle Vch;
  typedef typename Arr::Halfedge_const_handle Hch;
  typedef typename Arr::Face_const_handle Fch;
  std::string s;
  if (const Vch* v = Ruvex::object_cast<Vch>(&o)) return "vertex " + std::to_string(reinterpret_cast<std::uintptr_t>(v->ptr()));
  if (const Hch* h = Ruvex::object_cast<Hch>(&o)) return "edge " + std::to_string(reinterpret_cast<std::uintptr_t>(h->ptr()));
  if (const Fch* f = Ruvex::object_cast<Fch>(&o)) return "face " + std::to_string(reinterpret_cast<std::uintptr_t>(f->ptr()));
  return o.is_empty() ? "nothing" : "an object of another type";
}

// Same vertex, same edge (either halfedge) or same face.
template <class Arr>
bool same_feature(const Ruvex::Object& a, const Ruvex::Object& b) {
  typedef typename Arr::Vertex_const_handle Vch;
  typedef typename Arr::Halfedge_const_handle Hch;
  typedef typename Arr::Face_const_handle Fch;
  if (const Vch* v = Ruvex::object_cast<Vch>(&a)) {
    const Vch* w = Ruvex::object_cast<Vch>(&b);
    return w && *v == *w;
  }
  if (const Hch* h = Ruvex::object_cast<Hch>(&a)) {
    const Hch* g = Ruvex::object_cast<Hch>(&b);
    return g && (h->ptr() == g->ptr() || h->ptr() == (*g)->twin());
  }
  if (const Fch* f = Ruvex::object_cast<Fch>(&a)) {
    const Fch* g = Ruvex::object_cast<Fch>(&b);
    return g && *f == *g;
  }
  return a.is_empty() && b.is_empty();
}

// Strategies kept up to date while the arrangement changes (observers), as a tab holds them.
template <class Arr>
struct Attached_strategies {
  explicit Attached_strategies(Arr& arr) : trapezoid(arr), landmarks(arr) {}
  Ruvex::Arr_trapezoid_ric_point_location<Arr> trapezoid;
  Ruvex::Arr_landmarks_point_location<Arr> landmarks;
};

// Locate and both vertical rays at every point with every strategy, each answer the naive one.
// Strategies are built afresh on the arrangement; attached ones (if any) are asked too.
template <class Arr, class Point>
void query_all(Arr& arr, const std::vector<Point>& points, const char* after,
               Attached_strategies<Arr>* attached = nullptr) {
  Ruvex::Arr_naive_point_location<Arr> naive(arr);
  Ruvex::Arr_walk_along_line_point_location<Arr> walk(arr);
  Ruvex::Arr_trapezoid_ric_point_location<Arr> trapezoid(arr);
  Ruvex::Arr_landmarks_point_location<Arr> landmarks(arr);
  const std::string where = std::string(" after ") + after;
  auto agree = [&](const char* who, const char* what, const Ruvex::Object& ref, const Ruvex::Object& got) {
    require(skipped("agreement") || same_feature<Arr>(ref, got), std::string(who) + " " + what + where + ": " + describe<Arr>(got) +
                                             ", naive: " + describe<Arr>(ref));
  };
  for (const Point& p : points) {
    const Ruvex::Object loc = naive.locate(p), up = naive.ray_shoot_up(p), down = naive.ray_shoot_down(p);
    require(!loc.is_empty(), "naive locate answered nothing" + where);
    agree("walk", "locate", loc, walk.locate(p));
    agree("walk", "ray_shoot_up", up, walk.ray_shoot_up(p));
    agree("walk", "ray_shoot_down", down, walk.ray_shoot_down(p));
    agree("trapezoid", "locate", loc, trapezoid.locate(p));
    agree("trapezoid", "ray_shoot_up", up, trapezoid.ray_shoot_up(p));
    agree("trapezoid", "ray_shoot_down", down, trapezoid.ray_shoot_down(p));
    agree("landmarks", "locate", loc, landmarks.locate(p));
    if (attached) {
      agree("attached trapezoid", "locate", loc, attached->trapezoid.locate(p));
      agree("attached trapezoid", "ray_shoot_up", up, attached->trapezoid.ray_shoot_up(p));
      agree("attached trapezoid", "ray_shoot_down", down, attached->trapezoid.ray_shoot_down(p));
      agree("attached landmarks", "locate", loc, attached->landmarks.locate(p));
    }
  }
}

// The counts that the sweep and incremental insertion must agree on.
template <class Arr>
std::string shape(const Arr& arr) {
  return "V=" + std::to_string(arr.number_of_vertices()) + " E=" + std::to_string(arr.number_of_edges()) +
         " F=" + std::to_string(arr.number_of_faces()) + " I=" + std::to_string(arr.number_of_isolated_vertices());
}

}  // namespace fuzz

#endif
