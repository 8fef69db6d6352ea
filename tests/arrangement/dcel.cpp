// DCEL records and lists: counts, pair adjacency, tagged words, degrees, create/destroy cycles, hole records.
#include <ruvex/arrangement/Dcel.h>

#include <gtest/gtest.h>
#include <support/arrangement_validity.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <support/seg_helpers.h>

using namespace seg;
typedef Ruvex::Dcel<Traits> D;

TEST(Dcel, FreshDcelIsEmptyAndArrangementHoldsOnlyTheUnboundedFace) {
  D d;
  EXPECT_EQ(0u, d.size_of_vertices());
  EXPECT_EQ(0u, d.size_of_halfedges());
  EXPECT_EQ(0u, d.size_of_faces());
  Arr arr;
  EXPECT_TRUE(arr.is_empty());
  EXPECT_EQ(1u, arr.number_of_faces());
  EXPECT_EQ(0u, arr.number_of_vertices());
  EXPECT_EQ(0u, arr.number_of_holes());
  EXPECT_EQ(0u, arr.number_of_isolated_vertices());
  EXPECT_TRUE(arr.unbounded_face()->is_unbounded());
  EXPECT_EQ(arr.faces_begin(), arr.unbounded_face());
}

// Random new/delete of every record kind keeps the counts and the list order of the survivors.
TEST(Dcel, ListsKeepCountsAndOrderUnderMixedOperations) {
  D d;
  std::mt19937 rng(7);
  std::vector<D::Vertex*> vs;
  std::vector<D::Halfedge*> hs;
  std::vector<D::Face*> fs;
  for (int step = 0; step < 600; ++step) {
    switch (rng() % 6) {
      case 0: vs.push_back(d.new_vertex()); break;
      case 1: hs.push_back(d.new_edge()); break;
      case 2: fs.push_back(d.new_face()); break;
      case 3:
        if (!vs.empty()) {
          std::size_t i = rng() % vs.size();
          d.delete_vertex(vs[i]);
          vs.erase(vs.begin() + i);
        }
        break;
      case 4:
        if (!hs.empty()) {
          std::size_t i = rng() % hs.size();
          D::Halfedge* t = hs[i]->twin();
          d.delete_halfedge(hs[i]);
          d.delete_halfedge(t);
          hs.erase(hs.begin() + i);
        }
        break;
      case 5:
        if (!fs.empty()) {
          std::size_t i = rng() % fs.size();
          d.delete_face(fs[i]);
          fs.erase(fs.begin() + i);
        }
        break;
    }
  }
  ASSERT_EQ(vs.size(), d.size_of_vertices());
  ASSERT_EQ(2 * hs.size(), d.size_of_halfedges());
  ASSERT_EQ(fs.size(), d.size_of_faces());
  std::size_t i = 0;
  for (auto it = d.vertices().begin(); it != d.vertices().end(); ++it) EXPECT_EQ(vs[i++], it.ptr());
  // Pairs stay adjacent: stepping two at a time meets each edge once, second the twin of the first.
  i = 0;
  for (auto it = d.halfedges().begin(); it != d.halfedges().end(); ++it) {
    D::Halfedge* first = it.ptr();
    ++it;
    EXPECT_EQ(hs[i++], first);
    EXPECT_EQ(first->twin(), it.ptr());
  }
  d.delete_all();
  EXPECT_EQ(0u, d.size_of_vertices() + d.size_of_halfedges() + d.size_of_faces());
}

TEST(Dcel, TaggedWordsKeepPointerAndFlagApart) {
  D d;
  D::Halfedge* h = d.new_edge();
  D::Vertex* v = d.new_vertex();
  D::Face* f = d.new_face();
  D::Hole_record* r = d.new_hole_record();
  r->face = f;
  h->set_target(v);
  h->set_direction(Ruvex::SMALLER);
  EXPECT_EQ(v, h->target());
  EXPECT_TRUE(h->direction());
  EXPECT_FALSE(h->twin()->direction());
  h->set_direction(Ruvex::LARGER);
  EXPECT_FALSE(h->direction());
  EXPECT_TRUE(h->twin()->direction());
  EXPECT_EQ(v, h->target());
  h->set_hole(r);
  EXPECT_TRUE(h->is_on_hole());
  EXPECT_EQ(f, h->face());
  EXPECT_EQ(r, h->hole());
  h->set_face(f);
  EXPECT_FALSE(h->is_on_hole());
  EXPECT_EQ(f, h->face());
  D::Isolated_vertex_record* ir = d.new_isolated_vertex_record();
  ir->face = f;
  v->set_isolated_record(ir);
  EXPECT_TRUE(v->is_isolated());
  EXPECT_EQ(f, v->face());
  EXPECT_EQ(nullptr, v->halfedge());
  EXPECT_EQ(0u, v->degree());
}

TEST(Dcel, DegreesByRotation) {
  Arr arr;
  Hh e = arr.insert_in_face_interior(S(0, 0, 2, 0), arr.unbounded_face());
  EXPECT_EQ(1u, e->target()->degree());  // a dangling end
  EXPECT_EQ(1u, e->source()->degree());
  arr.insert_from_left_vertex(S(0, 0, 1, 2), e->source());
  arr.insert_from_left_vertex(S(0, 0, 1, -2), e->source());
  EXPECT_EQ(3u, e->source()->degree());
  Vh iso = arr.insert_in_face_interior(P(5, 5), arr.unbounded_face());
  EXPECT_EQ(0u, iso->degree());
  EXPECT_TRUE(iso->is_isolated());
  for (auto it = arr.edges_begin(); it != arr.edges_end(); ++it)
    EXPECT_NE(it->direction(), it->twin()->direction());
  EXPECT_ARR_VALID(arr);
}

// Run under the sanitizer build: every record, point and curve is freed on clear and destruction.
TEST(Dcel, CreateDestroyCyclesLeaveNothingBehind) {
  for (int round = 0; round < 20; ++round) {
    Arr arr;
    Hh a = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
    Hh b = arr.insert_from_right_vertex(S(4, 0, 2, 3), a);
    arr.insert_at_vertices(S(2, 3, 0, 0), b, a->twin());
    arr.insert_in_face_interior(P(20, 1), arr.unbounded_face());
    arr.insert_in_face_interior(S(10, 10, 11, 11), arr.unbounded_face());
    if (round % 2) arr.clear();
    EXPECT_ARR_VALID(arr);
  }
}

// A record's float box encloses the doubles it was given by the nearest floats outward: the floats
// next to a rounding that fell inside, as nextafter gives them, at zero, near the smallest and the
// largest floats, on exact floats, and on random doubles of every size.
TEST(Dcel, FloatBoxRoundsOutwardToTheNearestFloats) {
  const float fmax = std::numeric_limits<float>::max(), inf = std::numeric_limits<float>::infinity();
  auto lower = [&](double d) -> float {
    if (!(d <= fmax)) return d > fmax ? fmax : -inf;
    if (d < -fmax) return -inf;
    const float f = static_cast<float>(d);
    return double(f) > d ? std::nextafter(f, -inf) : f;
  };
  auto upper = [&](double d) -> float {
    if (!(d >= -fmax)) return d < -fmax ? -fmax : inf;
    if (d > fmax) return inf;
    const float f = static_cast<float>(d);
    return double(f) < d ? std::nextafter(f, inf) : f;
  };
  const double tiny = std::numeric_limits<float>::denorm_min();
  std::vector<double> ds = {0.0, -0.0, 1e-300, -1e-300, tiny, -tiny, tiny / 3, -tiny / 3, 1.5 * tiny,
                            std::numeric_limits<float>::min() * 0.999, 1.0, -1.0, 1.0 + 1e-12, -1.0 - 1e-12,
                            0.1, -0.1, 16777217.0, -16777217.0, double(fmax), -double(fmax),
                            double(fmax) * (1 + 1e-12), 1e300, -1e300};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const double m = double(std::int64_t(rng())) / 9.3e18;
    ds.push_back(std::ldexp(m, int(rng() % 300) - 170));
  }
  for (double d : ds) {
    const Ruvex::Bbox_2 b = Ruvex::detail::Float_box(Ruvex::Bbox_2(d, d, d, d)).bbox();
    EXPECT_EQ(double(lower(d)), b.xmin()) << d;
    EXPECT_EQ(double(upper(d)), b.xmax()) << d;
    EXPECT_LE(b.xmin(), d);
    EXPECT_GE(b.xmax(), d);
  }
}

// A hole record costs seven words: its flags and counts share them with the index slot.
TEST(Dcel, HoleRecordTakesSevenWords) {
  EXPECT_LE(sizeof(D::Hole_record), 7 * sizeof(void*));
  D::Hole_record r;
  EXPECT_FALSE(r.box_known);
  EXPECT_FALSE(r.index_pending);
  EXPECT_EQ(0u, r.box_edges);
  EXPECT_EQ(D::Face::Hole_index::no_slot, r.index_slot);
  // The fields packed together keep their values apart.
  r.box_edges = 0x7ffffffeu;
  r.box_known = true;
  r.index_slot = 5;
  r.index_pending = true;
  EXPECT_EQ(0x7ffffffeu, r.box_edges);
  EXPECT_TRUE(r.box_known);
  EXPECT_EQ(5u, r.index_slot);
  EXPECT_TRUE(r.index_pending);
  r.box_known = false;
  r.index_pending = false;
  EXPECT_EQ(0x7ffffffeu, r.box_edges);
  EXPECT_EQ(5u, r.index_slot);
}

// A face with a hole index hands the holes inside a new face over in its list's order, for holes the
// index holds packed (in an order of their own) as well as holes waiting to be packed, and after some
// left. Each hole is a short segment from (x, y) to (x + 1, y); the list's order is recorded before
// the square closes.
TEST(Dcel, IndexedFaceHandsHolesOverInItsListOrder) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Arr arr;
    Fh u = arr.unbounded_face();
    std::mt19937 rng(31 + variant);
    std::vector<std::pair<long, long>> spots;
    for (long x = 0; x < 20; ++x)
      for (long y = 0; y < 12; ++y) spots.push_back({4 * x, 4 * y});
    std::shuffle(spots.begin(), spots.end(), rng);
    std::size_t k = 0;
    for (; k < 120; ++k) arr.insert_in_face_interior(S(spots[k].first, spots[k].second, spots[k].first + 1, spots[k].second), u);
    ASSERT_TRUE(u->hole_index() != nullptr);
    // Added after the index was packed: these wait in it.
    for (; k < 150; ++k) arr.insert_in_face_interior(S(spots[k].first, spots[k].second, spots[k].first + 1, spots[k].second), u);
    if (variant > 0) {
      // Some of both kinds leave.
      for (std::size_t j = variant; j < 150; j += 7)
        arr.remove_edge(halfedge_between(arr, P(spots[j].first, spots[j].second), P(spots[j].first + 1, spots[j].second)));
    }
    if (variant == 2) {
      ASSERT_TRUE(u->hole_index() != nullptr);  // repacked or not, as it decides
    }
    ASSERT_TRUE(u->has_hole_index());
    std::vector<std::pair<long, long>> order;
    for (auto it = u->holes_begin(); it != u->holes_end(); ++it) {
      Hh h = *it;
      const Point& a = h->source()->point();
      const Point& b = h->target()->point();
      const Point& lo = Traits().compare_xy(a, b) == Ruvex::SMALLER ? a : b;
      order.push_back({long(Ruvex::to_double(lo.x())), long(Ruvex::to_double(lo.y()))});
    }
    // A square around x in (10, 50), y in (6, 30).
    Hh e = arr.insert_in_face_interior(S(10, 6, 50, 6), u);
    Hh r = arr.insert_from_left_vertex(S(50, 6, 50, 30), e);
    arr.insert_from_right_vertex(S(10, 30, 50, 30), r);
    arr.insert_at_vertices(S(10, 6, 10, 30), vertex_at(arr, P(10, 6)), vertex_at(arr, P(10, 30)));
    ASSERT_ARR_VALID(arr);
    Fh inner = halfedge_between(arr, P(10, 6), P(50, 6))->face();
    if (inner->is_unbounded()) inner = halfedge_between(arr, P(50, 6), P(10, 6))->face();
    std::vector<std::pair<long, long>> expected, got;
    for (const auto& s : order)
      if (s.first > 10 && s.first + 1 < 50 && s.second > 6 && s.second < 30) expected.push_back(s);
    for (auto it = inner->holes_begin(); it != inner->holes_end(); ++it) {
      Hh h = *it;
      const Point& a = h->source()->point();
      const Point& b = h->target()->point();
      const Point& lo = Traits().compare_xy(a, b) == Ruvex::SMALLER ? a : b;
      got.push_back({long(Ruvex::to_double(lo.x())), long(Ruvex::to_double(lo.y()))});
    }
    ASSERT_GT(expected.size(), 20u);
    EXPECT_EQ(expected, got);
  }
}
