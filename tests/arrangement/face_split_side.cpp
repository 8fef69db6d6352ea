// Which side of a chord becomes the new face when a face's outer boundary is split: the side whose
// boundary path is shorter, and on a tie the path from the first predecessor's target to the second's.
#include <gtest/gtest.h>
#include <support/arrangement_canonical.h>
#include <support/arrangement_validity.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <support/seg_helpers.h>

using namespace seg;

namespace {

// A convex polygon built as the outer boundary of one bounded face, corners counter-clockwise.
struct Polygon {
  Arr arr;
  std::vector<Point> corners;
  explicit Polygon(const std::vector<Point>& c) : corners(c) {
    arr.insert_in_face_interior(Segment(c[0], c[1]), arr.unbounded_face());
    Ruvex::Arr_segment_traits_2 tr;
    for (std::size_t k = 1; k + 1 < c.size(); ++k) {
      const Segment side(c[k], c[k + 1]);
      if (tr.compare_xy(c[k], c[k + 1]) == Ruvex::SMALLER)
        arr.insert_from_left_vertex(side, vertex_at(arr, c[k]));
      else
        arr.insert_from_right_vertex(side, vertex_at(arr, c[k]));
    }
    arr.insert_at_vertices(Segment(c.back(), c[0]), vertex_at(arr, c.back()), vertex_at(arr, c[0]));
  }
  // The halfedge into corner k on the bounded face's outer boundary.
  Hh into(std::size_t k) {
    const std::size_t n = corners.size();
    return halfedge_between(arr, corners[(k + n - 1) % n], corners[k]);
  }
};

std::set<std::string> cycle_points(Hh start) {
  std::set<std::string> out;
  Hh h = start;
  do {
    out.insert(Ruvex::testing::canonical_detail::str(h->target()->point()));
    h = h->next();
  } while (h != start);
  return out;
}

// Splits the polygon by each of its chords in turn: the new face must be the side of the shorter path,
// the first path's side on a tie, and the new edge must run from corner i to corner j.
void expect_every_chord_splits_off_the_shorter_side(const std::vector<Point>& shape) {
  const std::size_t n = shape.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t a = (j + n - i) % n, b = (i + n - j) % n;  // sides from corner i to j and back
      if (a < 2 || b < 2) continue;                                // adjacent corners: no chord
      Polygon poly(shape);
      ASSERT_EQ(2u, poly.arr.number_of_faces());
      Hh prev1 = poly.into(i), prev2 = poly.into(j);
      Fh old_face = prev1->face();
      Hh r = poly.arr.insert_at_vertices(Segment(shape[i], shape[j]), prev1, prev2);
      ASSERT_EQ(3u, poly.arr.number_of_faces());
      EXPECT_ARR_VALID(poly.arr);
      // The new face is the last face record; its boundary is the chord plus the chosen path.
      Fh nf = poly.arr.faces_end();
      --nf;
      ASSERT_NE(old_face, nf);
      const std::size_t path = b < a ? b : a;
      std::set<std::string> expected;
      for (std::size_t k = 0; k <= path; ++k)
        expected.insert(Ruvex::testing::canonical_detail::str(shape[b < a ? (j + k) % n : (i + k) % n]));
      EXPECT_EQ(expected, cycle_points(nf->outer_ccb())) << n << " corners, chord " << i << "-" << j;
      EXPECT_EQ(shape[i], r->source()->point());
      EXPECT_EQ(shape[j], r->target()->point());
    }
  }
}

}  // namespace

TEST(FaceSplitSide, ShorterPathSideBecomesTheNewFaceTiesGoToTheFirstPath) {
  const std::vector<std::vector<Point>> shapes = {
      {P(0, 0), P(4, 0), P(6, 3), P(4, 6), P(0, 6), P(-2, 3)},             // six corners: ties across
      {P(0, 0), P(4, 0), P(7, 2), P(7, 5), P(4, 7), P(0, 6), P(-2, 3)}};   // seven corners: never a tie
  for (const std::vector<Point>& shape : shapes) expect_every_chord_splits_off_the_shorter_side(shape);
}

// A cycle whose leftmost vertex carries an antenna is passed there twice; the
// antenna lies outside the closed polygon, so the polygon becomes the new face
// and the antenna stays with the outer face.
TEST(FaceSplitSide, AntennaAtTheLeftmostVertexStaysOutside) {
  using namespace seg;
  Arr arr;
  const long pts[][2] = {{9, 8}, {2, 5}, {0, 2}, {8, 1}, {1, 3}, {1, 4}, {8, 7}};
  for (const auto& p : pts) arr.insert_in_face_interior(P(p[0], p[1]), arr.unbounded_face());
  const long edges[][4] = {{9, 8, 2, 5}, {0, 2, 8, 1}, {0, 2, 1, 3}, {2, 5, 1, 3},
                           {0, 2, 1, 4}, {8, 7, 2, 5}, {8, 1, 9, 8}};
  for (const auto& e : edges) {
    arr.insert_at_vertices(S(e[0], e[1], e[2], e[3]), vertex_at(arr, P(e[0], e[1])),
                           vertex_at(arr, P(e[2], e[3])));
    ASSERT_ARR_VALID(arr);
  }
  ASSERT_EQ(arr.number_of_faces(), 2u);
  Hh antenna = halfedge_between(arr, P(0, 2), P(1, 4));
  ASSERT_TRUE(antenna != Hh());
  EXPECT_TRUE(antenna->face()->is_unbounded());
  EXPECT_TRUE(antenna->twin()->face()->is_unbounded());
  Hh bottom = halfedge_between(arr, P(0, 2), P(8, 1));
  ASSERT_TRUE(bottom != Hh());
  EXPECT_FALSE(bottom->face()->is_unbounded());  // the polygon runs counter-clockwise here
}

// The same rule on polygons of four to thirteen corners, every chord: the two paths take every pair of
// lengths, odd and even, that a walk from both of their ends can meet in.
TEST(FaceSplitSide, ShorterPathRuleOnPolygonsOfManySizes) {
  for (std::size_t n = 4; n <= 13; ++n) {
    std::vector<Point> shape;
    const double pi = std::acos(-1.0);
    for (std::size_t k = 0; k < n; ++k)
      shape.push_back(P(std::lround(1000 * std::cos(2 * pi * double(k) / double(n))),
                        std::lround(1000 * std::sin(2 * pi * double(k) / double(n)))));
    expect_every_chord_splits_off_the_shorter_side(shape);
  }
}
