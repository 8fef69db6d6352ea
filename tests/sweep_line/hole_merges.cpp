// Joining two holes of a face, by the sweep and by insertion: the face keeps its list, the first hole's place and representative.
#include <support/sweep_helpers.h>

#include <support/recording_observer.h>

#include <random>
#include <string>
#include <vector>

using namespace sweep_test;

namespace {

typedef Seg_arr::Base_arrangement_2 Base;
typedef Base::Halfedge Halfedge;

std::size_t path_length(const Halfedge* from, const Halfedge* stop) {
  std::size_t n = 0;
  for (const Halfedge* h = from; h != stop; h = h->next()) ++n;
  return n;
}

// At every join: the face's hole list loses the second hole's entry only, the first hole's entry keeps
// its place and representative, and the whole joined cycle carries that entry's record.
class Merge_checker : public Ruvex::Arr_observer<Base> {
public:
  explicit Merge_checker(Base& arr) : Ruvex::Arr_observer<Base>(arr) {}
  std::size_t merges = 0, first_hole_shorter = 0;

  void before_merge_hole(Face_handle f, Ccb_halfedge_circulator h1, Ccb_halfedge_circulator h2,
                         Halfedge_handle e) override {
    const auto* r1 = h1.ptr()->hole();
    const auto* r2 = h2.ptr()->hole();
    expected.clear();
    first_rep = nullptr;
    for (auto it = f->holes_begin(); it != f->holes_end(); ++it) {
      const Halfedge* rep = *it;
      if (rep->hole() == r1) first_rep = rep;
      if (rep->hole() != r2) expected.push_back(rep);
    }
    // The edge is linked in already: h1's old hole runs after e, h2's after e's twin.
    const Halfedge* ha = e.ptr();
    const Halfedge* hb = ha->twin();
    if (path_length(ha->next(), hb) < path_length(hb->next(), ha)) ++first_hole_shorter;
  }
  void after_merge_hole(Face_handle f, Ccb_halfedge_circulator h) override {
    ++merges;
    std::vector<const Halfedge*> now;
    for (auto it = f->holes_begin(); it != f->holes_end(); ++it) now.push_back(*it);
    EXPECT_EQ(expected, now);
    ASSERT_NE(nullptr, first_rep);
    const Halfedge* start = h.ptr();
    EXPECT_EQ(first_rep->hole(), start->hole());
    const Halfedge* g = start;
    do {
      EXPECT_EQ(start->hole(), g->hole());
      g = g->next();
    } while (g != start);
  }

private:
  std::vector<const Halfedge*> expected;
  const Halfedge* first_rep = nullptr;
};

// A long zigzag; a short piece that starts right of it; an edge from the zigzag's right end into the
// piece's upper end, which the sweep reaches from the piece's side; a frame around them all and a
// square hole in one of the zigzag's teeth.
std::vector<Segment> chain_and_piece() {
  std::vector<Segment> s;
  for (long x = 0; x < 8; ++x) s.push_back(x % 2 == 0 ? S(x, 0, x + 1, 4) : S(x, 4, x + 1, 0));
  s.push_back(S(8, 0, 10, 0));
  s.push_back(S(12, 3, 13, 5));
  s.push_back(S(10, 0, 13, 5));
  const long fx0 = -5, fy0 = -5, fx1 = 20, fy1 = 10;
  s.push_back(S(fx0, fy0, fx1, fy0));
  s.push_back(S(fx1, fy0, fx1, fy1));
  s.push_back(S(fx1, fy1, fx0, fy1));
  s.push_back(S(fx0, fy1, fx0, fy0));
  s.push_back(S(40, 1, 45, 1));  // a component outside the frame
  return s;
}

// Squares nested in one another with random short segments between them: many components that join.
std::vector<Segment> nested_with_clutter(std::mt19937& rng, int squares, int clutter) {
  std::vector<Segment> s;
  for (int k = 0; k < squares; ++k) {
    const long d = 6 + 9 * k, c = 100;
    s.push_back(S(c - d, c - d, c + d, c - d));
    s.push_back(S(c + d, c - d, c + d, c + d));
    s.push_back(S(c + d, c + d, c - d, c + d));
    s.push_back(S(c - d, c + d, c - d, c - d));
  }
  std::uniform_int_distribution<long> pos(100 - 9 * squares, 100 + 9 * squares), off(-7, 7);
  for (int i = 0; i < clutter; ++i) {
    const long x = pos(rng), y = pos(rng);
    long dx = off(rng), dy = off(rng);
    if (dx == 0 && dy == 0) dx = 1;
    s.push_back(S(x, y, x + dx, y + dy));
  }
  return s;
}

// Recorded from the sweep before joins could relabel the first hole.
std::string expected_zigzag_log() {
  return R"(before_global_change
before_create_vertex (-5,-5)
after_create_vertex (-5,-5)
before_create_vertex (-5,10)
after_create_vertex (-5,10)
before_create_edge [(-5,-5)>(-5,10)] (-5,-5) (-5,10)
after_create_edge [(-5,-5)>(-5,10)]
before_add_hole U [(-5,-5)>(-5,10)]
after_add_hole [(-5,-5)>(-5,10)]
before_create_vertex (0,0)
after_create_vertex (0,0)
before_create_vertex (1,4)
after_create_vertex (1,4)
before_create_edge [(0,0)>(1,4)] (0,0) (1,4)
after_create_edge [(0,0)>(1,4)]
before_add_hole U [(0,0)>(1,4)]
after_add_hole [(0,0)>(1,4)]
before_create_vertex (2,0)
after_create_vertex (2,0)
before_create_edge [(1,4)>(2,0)] (1,4) (2,0)
after_create_edge [(1,4)>(2,0)]
before_create_vertex (3,4)
after_create_vertex (3,4)
before_create_edge [(2,0)>(3,4)] (2,0) (3,4)
after_create_edge [(2,0)>(3,4)]
before_create_vertex (4,0)
after_create_vertex (4,0)
before_create_edge [(3,4)>(4,0)] (3,4) (4,0)
after_create_edge [(3,4)>(4,0)]
before_create_vertex (5,4)
after_create_vertex (5,4)
before_create_edge [(4,0)>(5,4)] (4,0) (5,4)
after_create_edge [(4,0)>(5,4)]
before_create_vertex (6,0)
after_create_vertex (6,0)
before_create_edge [(5,4)>(6,0)] (5,4) (6,0)
after_create_edge [(5,4)>(6,0)]
before_create_vertex (7,4)
after_create_vertex (7,4)
before_create_edge [(6,0)>(7,4)] (6,0) (7,4)
after_create_edge [(6,0)>(7,4)]
before_create_vertex (8,0)
after_create_vertex (8,0)
before_create_edge [(7,4)>(8,0)] (7,4) (8,0)
after_create_edge [(7,4)>(8,0)]
before_create_vertex (10,0)
after_create_vertex (10,0)
before_create_edge [(8,0)>(10,0)] (8,0) (10,0)
after_create_edge [(8,0)>(10,0)]
before_create_vertex (12,3)
after_create_vertex (12,3)
before_create_vertex (13,5)
after_create_vertex (13,5)
before_create_edge [(12,3)>(13,5)] (12,3) (13,5)
after_create_edge [(12,3)>(13,5)]
before_add_hole U [(12,3)>(13,5)]
after_add_hole [(12,3)>(13,5)]
before_create_edge [(10,0)>(13,5)] (13,5) (10,0)
before_merge_hole U [(12,3)>(13,5)] [(8,0)>(10,0)] [(10,0)>(13,5)]
after_merge_hole U [(10,0)>(13,5)]
after_create_edge [(13,5)>(10,0)]
before_create_vertex (20,-5)
after_create_vertex (20,-5)
before_create_edge [(-5,-5)>(20,-5)] (-5,-5) (20,-5)
after_create_edge [(-5,-5)>(20,-5)]
before_create_vertex (20,10)
after_create_vertex (20,10)
before_create_edge [(20,-5)>(20,10)] (20,-5) (20,10)
after_create_edge [(20,-5)>(20,10)]
before_create_edge [(-5,10)>(20,10)] (20,10) (-5,10)
before_split_face U [(-5,10)>(20,10)]
after_split_face U F1 hole
after_create_edge [(20,10)>(-5,10)]
before_move_hole U F1 [(12,3)>(13,5)]
after_move_hole [(12,3)>(13,5)]
before_create_vertex (40,1)
after_create_vertex (40,1)
before_create_vertex (45,1)
after_create_vertex (45,1)
before_create_edge [(40,1)>(45,1)] (40,1) (45,1)
after_create_edge [(40,1)>(45,1)]
before_add_hole U [(40,1)>(45,1)]
after_add_hole [(40,1)>(45,1)]
after_global_change
face U outer none holes [(-5,-5)>(-5,10)] [(40,1)>(45,1)]
face F1 outer [(20,10)>(-5,10)] holes [(12,3)>(13,5)]
)";
}

TEST(HoleMerges, SweepAndInsertionKeepTheFirstHole) {
  std::mt19937 rng(2712);
  std::vector<std::vector<Segment>> inputs = {chain_and_piece()};
  for (int round = 0; round < 8; ++round) inputs.push_back(nested_with_clutter(rng, 1 + round % 4, 20 + 10 * round));
  std::size_t shorter_swept = 0, shorter_inserted = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    Seg_arr swept;
    Merge_checker on_sweep(swept);
    swept.insert(inputs[i].begin(), inputs[i].end());
    expect_same_as_incremental(swept, inputs[i]);
    EXPECT_GT(on_sweep.merges, 0u);
    shorter_swept += on_sweep.first_hole_shorter;

    Seg_arr inserted;
    Merge_checker on_insert(inserted);
    insert_one_by_one(inserted, inputs[i]);
    expect_valid(inserted);
    shorter_inserted += on_insert.first_hole_shorter;
  }
  // Both ways of joining are taken by either algorithm.
  EXPECT_GT(shorter_swept, 0u);
  EXPECT_GT(shorter_inserted, 0u);
}

// The full notification sequence of the sweep on the zigzag, and the faces' lists, as they were when
// the second hole was always the one relabelled.
TEST(HoleMerges, ZigzagNotificationsUnchanged) {
  const std::vector<Segment> in = chain_and_piece();
  Seg_arr arr;
  Ruvex::testing::Recording_observer<Base> rec(arr);
  arr.insert(in.begin(), in.end());
  std::string log;
  for (const std::string& s : rec.log()) log += s + "\n";
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    log += "face " + rec.face(f) + " outer " + (f->is_unbounded() ? std::string("none") : rec.halfedge(f->outer_ccb())) + " holes";
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) log += " " + rec.halfedge(Base::Halfedge_handle(*h));
    log += "\n";
  }
  EXPECT_EQ(expected_zigzag_log(), log);
}

}  // namespace
