// Landmark sets read at their first use: which vertices a set holds, what reading it costs, and
// locate answers on edit scripts that leave several edits between queries.
#include <ruvex/point_location/Arr_landmarks_point_location.h>
#include <ruvex/point_location/Arr_naive_point_location.h>

#include <ruvex/arrangement/Arrangement_2.h>
#include <support/arrangement_validity.h>
#include <support/edit_scripts.h>
#include <support/pl_helpers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef Ruvex::test::Segment_edit_script::Arr Arr;
typedef Arr::Point_2 Point;
typedef Arr::Vertex_const_handle Vch;
typedef Ruvex::Arr_landmarks_point_location<Arr> Landmarks;
typedef Landmarks::Generator Generator;
using Ruvex::Object;
using Ruvex::test::feature;
using Ruvex::test::H;
using Ruvex::test::P;

std::vector<const Arr::Vertex*> vertex_list(const Arr& arr) {
  std::vector<const Arr::Vertex*> out;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) out.push_back(v.ptr());
  return out;
}

// The generator's landmarks in the order they were given to the tree.
std::vector<const Arr::Vertex*> landmark_list(Generator& gen) {
  std::vector<const Arr::Vertex*> out;
  const auto* tree = gen.get_nearest_neighbor().get_tree();
  if (!tree) return out;
  for (std::size_t i = 0; i < tree->size(); ++i) {
    const Vch* v = Ruvex::object_cast<Vch>(&tree->record(i).object);
    out.push_back(v ? v->ptr() : nullptr);
    if (v) {
      EXPECT_EQ(tree->record(i).point, (*v)->point());
    }
  }
  return out;
}

Object quiet_locate(const Landmarks& pl, const Point& p) {
  testing::internal::CaptureStdout();
  Object o = pl.locate(p);
  testing::internal::GetCapturedStdout();
  return o;
}

// Curves inserted one by one each replace the set; sets that no query asks for read no vertex,
// however many the arrangement holds. The query after them reads the set once.
TEST(LandmarkSetReading, SetsReplacedUnaskedReadNoVertices) {
  for (int n : {40, 320}) {
    Ruvex::test::Segment_edit_script s(7, 4 * n);
    for (int i = 0; i < n; ++i) s.add(P(4 * i, 2 * (i % 3)), P(4 * i + 2, 2 * (i % 3) + 1));
    Landmarks pl(s.arr);
    Generator& gen = *pl.get_generator();
    quiet_locate(pl, P(1, 1));
    const long read = gen.number_of_records_taken();
    ASSERT_EQ(read, long(s.arr.number_of_vertices())) << n;
    const long rebuilds = gen.number_of_rebuilds();
    for (int k = 0; k < 6; ++k) s.add(P(-1, 2 * k - 3), P(4 * n + 1, 5 - 2 * k));
    EXPECT_GE(gen.number_of_rebuilds(), rebuilds + 6) << n;
    EXPECT_EQ(gen.number_of_records_taken(), read) << n;
    EXPECT_EQ(std::size_t(gen.number_of_landmarks()), s.arr.number_of_vertices()) << n;
    quiet_locate(pl, P(1, 1));
    EXPECT_EQ(gen.number_of_records_taken(), read + long(s.arr.number_of_vertices())) << n;
    EXPECT_EQ(landmark_list(gen), vertex_list(s.arr)) << n;
    quiet_locate(pl, P(3, 0));
    EXPECT_EQ(gen.number_of_records_taken(), read + long(s.arr.number_of_vertices())) << n;
  }
}

// Vertices made after the set was marked stay out of it, also when it is read only later.
TEST(LandmarkSetReading, VerticesMadeAfterTheMarkAreNoLandmarks) {
  Ruvex::test::Segment_edit_script s(3, 100);
  for (int i = 0; i < 30; ++i) s.add(P(3 * i, 0), P(3 * i + 2, 1));
  Landmarks pl(s.arr);
  Generator& gen = *pl.get_generator();
  const std::vector<const Arr::Vertex*> marked = vertex_list(s.arr);
  for (int k = 0; k < 4; ++k) s.split();  // 60 landmarks: the 8th creation would take a new set
  ASSERT_EQ(gen.get_changes_since_rebuild(), 4);
  EXPECT_EQ(gen.number_of_records_taken(), 0);
  EXPECT_EQ(landmark_list(gen), marked);
  // Each new vertex is still found, by the walk from an older one.
  for (auto v = s.arr.vertices_begin(); v != s.arr.vertices_end(); ++v) {
    const Object o = quiet_locate(pl, v->point());
    const Vch* got = Ruvex::object_cast<Vch>(&o);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->ptr(), v.ptr());
  }
}

struct Script : Ruvex::test::Segment_edit_script {
  using Segment_edit_script::Segment_edit_script;
  void step() {
    switch (rng() % 10) {
      case 0: case 1: case 2: insert_segment(); break;
      case 3: insert_point(); break;
      case 4: case 5: case 6: split(); break;
      case 7: remove(); break;
      default: merge(); break;
    }
  }
};

// Random edits with up to four of them between two queries. When a query reads the set, it must
// hold the vertex list as it stood when the set was last marked, in that order; and every answer
// must be the naive scan's.
TEST(LandmarkSetReading, DeferredSetsMatchTheListAtTheMarkAndLocateAsTheNaiveScan) {
  int late_reads = 0;  // queries that read a set after vertices were made since its mark
  for (unsigned seed = 1; seed <= 8; ++seed) {
    Script s(seed, 10 + int(seed % 3) * 4, Ruvex::test::Segment_edit_options{false, 5, 7});
    for (int i = 0; i < 12; ++i) s.insert_segment();
    Landmarks pl(s.arr);
    Ruvex::Arr_naive_point_location<Arr> naive(s.arr);
    Generator& gen = *pl.get_generator();
    std::vector<const Arr::Vertex*> at_mark = vertex_list(s.arr);
    long rebuilds = gen.number_of_rebuilds();
    int gap = 0;
    for (int k = 0; k < 120; ++k) {
      s.step();
      // Each edit marks a set, if at all, after its last change of the vertex list.
      if (gen.number_of_rebuilds() != rebuilds) {
        rebuilds = gen.number_of_rebuilds();
        at_mark = vertex_list(s.arr);
      }
      if (gap-- > 0) continue;
      gap = int(s.rng() % 5);
      ASSERT_EQ(Ruvex::testing::arrangement_validity_error(s.arr), "") << "seed " << seed << " step " << k;
      if (gen.number_of_landmarks() > 0 && at_mark.size() < s.arr.number_of_vertices()) ++late_reads;
      for (int q = 0; q < 12; ++q) {
        Point p = H(long(s.rng() % (2 * s.grid + 5)) - 2, long(s.rng() % (2 * s.grid + 5)) - 2);
        if (q % 4 == 0 && s.arr.number_of_vertices() > 0) {
          auto v = s.arr.vertices_begin();
          for (std::size_t j = s.rng() % s.arr.number_of_vertices(); j > 0; --j) ++v;
          p = v->point();
        }
        ASSERT_EQ(feature<Arr>(quiet_locate(pl, p)), feature<Arr>(naive.locate(p)))
            << "seed " << seed << " step " << k << " p " << p;
      }
      if (gen.number_of_landmarks() > 0) {
        ASSERT_EQ(landmark_list(gen), at_mark) << "seed " << seed << " step " << k;
      }
      EXPECT_EQ(std::size_t(gen.number_of_landmarks()), at_mark.size()) << "seed " << seed << " step " << k;
    }
  }
  EXPECT_GT(late_reads, 20);
}

}  // namespace
