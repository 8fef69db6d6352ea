// The curve-data decorator: the duplicate-free list, the decorated curve, and data carried through cutting, splitting, intersecting and merging.
#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Ruvex;

typedef Arr_segment_traits_2::Point_2 Point;
Point P(int x, int y) { return Point(x, y); }

// ---- _Unique_list ----

typedef _Unique_list<const int*> Ilist;
// The lists hold addresses into this array, so two entries are equal when they point to the same
// element; the numbers play no part.
const int pool[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const int* const A = &pool[0];
const int* const B = &pool[1];
const int* const C = &pool[2];

// Uses push_back, which accepts repeated entries, so that the tests can build lists with
// duplicates on purpose.
Ilist make(std::initializer_list<const int*> xs) {
  Ilist l;
  for (const int* x : xs) l.push_back(x);
  return l;
}
// Copies into a vector so that a comparison also checks the order, which the operator== of the
// list ignores.
std::vector<const int*> items(const Ilist& l) { return std::vector<const int*>(l.begin(), l.end()); }

TEST(UniqueList, InsertUniqueAndMergeKeepOrder) {
  Ilist l;
  EXPECT_TRUE(l.insert_unique(B));
  EXPECT_TRUE(l.insert_unique(A));
  EXPECT_FALSE(l.insert_unique(B));
  EXPECT_EQ((std::vector<const int*>{B, A}), items(l));

  const Ilist m = Ilist::merge(make({A, B}), make({B, C}));
  EXPECT_EQ((std::vector<const int*>{A, B, C}), items(m));
  // C stays in front because the first list comes first. From the second list B is appended, C is
  // skipped as already there, and A follows.
  const Ilist n = Ilist::merge(make({C}), make({B, C, A}));
  EXPECT_EQ((std::vector<const int*>{C, B, A}), items(n));
}

TEST(UniqueList, SetEquality) {
  EXPECT_TRUE(make({A, B}) == make({B, A}));
  EXPECT_FALSE(make({A}) == make({A, B}));
  EXPECT_FALSE(make({A, B}) == make({A, C}));
  EXPECT_TRUE(Ilist() == Ilist());
  // Equal sizes but different contents through a duplicate.
  EXPECT_FALSE(make({A, A}) == make({A, B}));
  // Each entry of {A, A} is found in {A, B}, and the sizes agree, so a search in one direction is
  // not enough. Both operand orders are tested so that neither direction can hide the difference.
  EXPECT_FALSE(make({A, B}) == make({A, A}));
}

TEST(UniqueList, Erase) {
  Ilist l = make({A, B});
  EXPECT_FALSE(l.erase(C));
  EXPECT_EQ((std::vector<const int*>{A, B}), items(l));
  EXPECT_TRUE(l.erase(A));
  EXPECT_EQ((std::vector<const int*>{B}), items(l));
  EXPECT_TRUE(l.erase(B));
  EXPECT_TRUE(l.empty());
  EXPECT_FALSE(l.erase(B));
  Ilist d = make({A, A});
  EXPECT_TRUE(d.erase(A));  // only the first one goes
  EXPECT_EQ(1u, d.size());
}

TEST(UniqueList, CopyAndSelfAssignment) {
  Ilist l = make({A, B, C});
  Ilist c(l);
  l.erase(B);
  EXPECT_EQ(3u, c.size());  // the copy owns its own nodes
  Ilist& alias = c;
  // This is a self-assignment through a reference. Emptying the target before copying would lose
  // the three entries.
  c = alias;
  EXPECT_EQ((std::vector<const int*>{A, B, C}), items(c));
}

// Random lists against a set oracle: merge is l1 followed by l2 minus l1.
TEST(UniqueList, MergeAgreesWithSetOracle) {
  std::mt19937 gen(4242);
  // At most 6 draws from 8 addresses give overlapping, disjoint and empty lists. A repeated draw
  // is refused by insert_unique, so a list may be shorter than its count.
  std::uniform_int_distribution<int> pick(0, 7), count(0, 6);
  for (int round = 0; round < 300; ++round) {
    Ilist l1, l2;
    for (int i = count(gen); i > 0; --i) l1.insert_unique(&pool[pick(gen)]);
    for (int i = count(gen); i > 0; --i) l2.insert_unique(&pool[pick(gen)]);
    const Ilist m = Ilist::merge(l1, l2);
    std::vector<const int*> expected = items(l1);
    for (const int* x : l2)
      if (std::find(expected.begin(), expected.end(), x) == expected.end()) expected.push_back(x);
    ASSERT_EQ(expected, items(m));
    const std::set<const int*> s1(l1.begin(), l1.end()), s2(l2.begin(), l2.end());
    ASSERT_EQ(s1 == s2, l1 == l2);
    // Swapping the arguments changes the order of the result but not its contents, so this
    // compares the lists as sets and not through items.
    ASSERT_TRUE(Ilist::merge(l2, l1) == m);
  }
}

// ---- _Curve_data_ex ----

typedef _Curve_data_ex<Arr_segment_2, Ilist> Dseg;

TEST(CurveDataEx, ConstructionAssignmentAndPlacement) {
  const Arr_segment_2 s(P(0, 0), P(2, 1));
  const Dseg plain(s);
  EXPECT_TRUE(plain.data().empty());
  EXPECT_EQ(P(2, 1), plain.right());  // the curve part is the base curve

  Dseg d(s, make({A, B}));
  Dseg e;
  e = d;
  EXPECT_EQ((std::vector<const int*>{A, B}), items(e.data()));
  Dseg& alias = e;
  e = alias;
  EXPECT_EQ(2u, e.data().size());

  _Curve_data_ex<Arr_segment_2, Arr_segment_2*> input;
  EXPECT_EQ(nullptr, input.data());  // an input curve without a record yet

  // Without storage nothing is constructed and the null pointer comes back.
  EXPECT_EQ(nullptr, Dseg::construct_copy(nullptr, d));
  // A plain byte array has no alignment suited to Dseg, so it must be asked for before an object
  // is built in it.
  alignas(Dseg) unsigned char storage[sizeof(Dseg)];
  Dseg* placed = Dseg::construct_copy(storage, d);
  ASSERT_NE(nullptr, placed);
  EXPECT_EQ((std::vector<const int*>{A, B}), items(placed->data()));
  // The object lives in a local buffer, so no delete may run on it. The explicit destructor call
  // is what releases the list it owns.
  placed->~Dseg();
}

// ---- the decorated segment traits ----

typedef Arr_consolidated_curve_data_traits_2<Arr_segment_traits_2> Seg_traits;
typedef Seg_traits::Curve_2 Curve;
// A Curve carries one pointer to an input segment, while an Xcurve carries a list of them, since
// an overlap can stem from several inputs.
typedef Seg_traits::X_monotone_curve_2 Xcurve;
typedef Seg_traits::Data_container Slist;
typedef Arr_segment_traits_2::Intersection_point_2 Ipoint;

// Only the addresses of these segments serve as data. They must outlive the lists that point to
// them, which is why they stand at namespace scope.
Arr_segment_2 in_a(P(0, 0), P(1, 0)), in_b(P(0, 1), P(1, 1)), in_c(P(0, 2), P(1, 2));
Arr_segment_2* const a = &in_a;
Arr_segment_2* const b = &in_b;
Arr_segment_2* const c = &in_c;

// Unlike make above, this drops repeated pointers, so the lists keep the rule that the decorated
// curves rely on.
Slist L(std::initializer_list<Arr_segment_2*> xs) {
  Slist l;
  for (Arr_segment_2* x : xs) l.insert_unique(x);
  return l;
}
std::vector<Arr_segment_2*> items(const Slist& l) { return std::vector<Arr_segment_2*>(l.begin(), l.end()); }
Xcurve X(int x1, int y1, int x2, int y2, const Slist& l) {
  return Xcurve(Arr_segment_2(P(x1, y1), P(x2, y2)), l);
}

const Seg_traits tr;

TEST(ConsolidatedSegments, MakeXMonotoneCarriesThePointer) {
  std::vector<Object> out;
  tr.make_x_monotone(Curve(Arr_segment_2(P(0, 0), P(3, 1)), a), std::back_inserter(out));
  ASSERT_EQ(1u, out.size());
  const Xcurve* x = object_cast<Xcurve>(&out[0]);
  ASSERT_NE(nullptr, x);
  // The single pointer of the input curve becomes a list with one entry.
  EXPECT_EQ((std::vector<Arr_segment_2*>{a}), items(x->data()));

  // A degenerate segment is an isolated point and passes as the base traits gave it.
  out.clear();
  tr.make_x_monotone(Curve(Arr_segment_2(P(4, 4), P(4, 4)), b), std::back_inserter(out));
  ASSERT_EQ(1u, out.size());
  const Point* pt = object_cast<Point>(&out[0]);
  ASSERT_NE(nullptr, pt);
  // The pointer b is not passed on, since the result is a bare point with no place for data.
  EXPECT_EQ(P(4, 4), *pt);
}

TEST(ConsolidatedSegments, SingleObjectForms) {
  Object o;
  tr.make_x_monotone(Curve(Arr_segment_2(P(0, 0), P(3, 1)), a), o);
  const Xcurve* x = object_cast<Xcurve>(&o);
  ASSERT_NE(nullptr, x);
  EXPECT_EQ((std::vector<Arr_segment_2*>{a}), items(x->data()));
  // The same Object is reused: the overlap from (2, 0) to (4, 0) replaces the curve stored before,
  // and the last check in this test needs it to be still there.
  tr.intersect(X(0, 0, 4, 0, L({a})), X(2, 0, 6, 0, L({b})), o);
  x = object_cast<Xcurve>(&o);
  ASSERT_NE(nullptr, x);
  EXPECT_EQ((std::vector<Arr_segment_2*>{a, b}), items(x->data()));
  // No intersection leaves the Object as it was.
  tr.intersect(X(0, 0, 1, 0, L({a})), X(0, 5, 1, 5, L({b})), o);
  EXPECT_NE(nullptr, object_cast<Xcurve>(&o));
}

TEST(ConsolidatedSegments, SplitCopiesTheList) {
  // b stands before a, so a split that sorted or rebuilt the list in another order would be
  // noticed.
  Xcurve cv = X(0, 0, 4, 4, L({b, a}));
  Xcurve c1, c2;
  tr.split(cv, P(1, 1), c1, c2);
  EXPECT_EQ(P(1, 1), c1.right());
  EXPECT_EQ(P(1, 1), c2.left());
  EXPECT_EQ((std::vector<Arr_segment_2*>{b, a}), items(c1.data()));
  EXPECT_EQ((std::vector<Arr_segment_2*>{b, a}), items(c2.data()));
  // Writing a half over the curve being split.
  tr.split(cv, P(3, 3), cv, c2);
  EXPECT_EQ(P(3, 3), cv.right());
  EXPECT_EQ((std::vector<Arr_segment_2*>{b, a}), items(cv.data()));
  // The first half has overwritten cv, the curve being split. The second half must still carry the
  // list that cv had before the call.
  EXPECT_EQ((std::vector<Arr_segment_2*>{b, a}), items(c2.data()));
}

TEST(ConsolidatedSegments, IntersectOverlapMergesListsPointsCarryNone) {
  std::vector<Object> out;
  // The segments share x from 2 to 4. The merged list is that of the first curve followed by what
  // is new in the second, so b appears once.
  tr.intersect(X(0, 0, 4, 0, L({a, b})), X(2, 0, 6, 0, L({b, c})), std::back_inserter(out));
  ASSERT_EQ(1u, out.size());
  const Xcurve* ov = object_cast<Xcurve>(&out[0]);
  ASSERT_NE(nullptr, ov);
  EXPECT_EQ(P(2, 0), ov->left());
  EXPECT_EQ(P(4, 0), ov->right());
  EXPECT_EQ((std::vector<Arr_segment_2*>{a, b, c}), items(ov->data()));

  out.clear();
  // The diagonals y = x and y = 4 - x cross at (2, 2). A crossing comes back in the type of the
  // base traits, with no list attached.
  tr.intersect(X(0, 0, 4, 4, L({a})), X(0, 4, 4, 0, L({c})), std::back_inserter(out));
  ASSERT_EQ(1u, out.size());
  const Ipoint* ip = object_cast<Ipoint>(&out[0]);
  ASSERT_NE(nullptr, ip);
  EXPECT_EQ(P(2, 2), ip->first);
  EXPECT_EQ(1u, ip->second);
}

TEST(ConsolidatedSegments, MergeableNeedsGeometryAndEqualSets) {
  struct Case {
    const char* name;
    Xcurve c1, c2;
    bool mergeable;
  };
  // The first three pairs fit together geometrically and differ only in their lists; the last two
  // have equal lists and fail on geometry alone. Each condition is thus tested without the other.
  const Case cases[] = {
      {"same set, other order", X(0, 0, 1, 1, L({a, b})), X(1, 1, 2, 2, L({b, a})), true},
      {"subset", X(0, 0, 1, 1, L({a})), X(1, 1, 2, 2, L({a, b})), false},
      {"disjoint", X(0, 0, 1, 1, L({a})), X(1, 1, 2, 2, L({b})), false},
      {"equal lists, not adjacent", X(0, 0, 1, 1, L({a})), X(2, 2, 3, 3, L({a})), false},
      {"equal lists, bent", X(0, 0, 1, 1, L({a})), X(1, 1, 2, 1, L({a})), false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.mergeable, tr.are_mergeable(k.c1, k.c2)) << k.name;
    EXPECT_EQ(k.mergeable, tr.are_mergeable(k.c2, k.c1)) << k.name;
  }

  Xcurve m;
  tr.merge(cases[0].c1, cases[0].c2, m);
  EXPECT_EQ(P(0, 0), m.left());
  EXPECT_EQ(P(2, 2), m.right());
  // The sets are equal but stored in different orders, and the result takes the order of the first
  // curve.
  EXPECT_EQ((std::vector<Arr_segment_2*>{a, b}), items(m.data()));
  // The result may be one of the inputs.
  Xcurve c2 = cases[0].c2;
  // The output is also the second input, so its end point must have been read before the result is
  // written over it.
  tr.merge(cases[0].c1, c2, c2);
  EXPECT_EQ(P(0, 0), c2.left());
  EXPECT_EQ((std::vector<Arr_segment_2*>{a, b}), items(c2.data()));
}

// ---- a family whose input curves differ from its x-monotone curves ----

// A chain of points cut at every vertex; a repeated point is an isolated point.
struct Chain {
  std::vector<Point> pts;
};
// Inherits the segment operations and hides just Curve_2 and make_x_monotone, so that the input
// type differs from the x-monotone type. The decorator must then keep pointers to Chain and not to
// segments.
struct Chain_traits : Arr_segment_traits_2 {
  typedef Chain Curve_2;
  template <class OutputIterator>
  OutputIterator make_x_monotone(const Chain& ch, OutputIterator out) const {
    // Written as i + 1 < size because size() - 1 would wrap around for an empty chain.
    for (size_t i = 0; i + 1 < ch.pts.size(); ++i) {
      if (ch.pts[i] == ch.pts[i + 1])
        *out = make_object(ch.pts[i]);
      else
        *out = make_object(Arr_segment_2(ch.pts[i], ch.pts[i + 1]));
      ++out;
    }
    return out;
  }
};
typedef Arr_consolidated_curve_data_traits_2<Chain_traits> Chain_data_traits;

TEST(ConsolidatedGeneric, CutIntoThreePiecesEachWithTheInputCurve) {
  // Five points form four consecutive pairs. The third pair repeats (2, 0), which gives three
  // segments and one point.
  Chain zig{{P(0, 0), P(1, 2), P(2, 0), P(2, 0), P(3, 3)}};
  Chain_data_traits::Curve_2 cv(zig, &zig);
  std::vector<Object> out;
  Chain_data_traits().make_x_monotone(cv, std::back_inserter(out));
  ASSERT_EQ(4u, out.size());
  int pieces = 0;
  for (const Object& o : out) {
    if (const Chain_data_traits::X_monotone_curve_2* x =
            object_cast<Chain_data_traits::X_monotone_curve_2>(&o)) {
      ++pieces;
      ASSERT_EQ(1u, x->data().size());
      // The pointer must lead to the whole input chain, not to the segment cut from it.
      EXPECT_EQ(&zig, x->data().front());
    } else {
      const Point* p = object_cast<Point>(&o);
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(P(2, 0), *p);
    }
  }
  EXPECT_EQ(3, pieces);
  EXPECT_TRUE(object_cast<Point>(&out[2]) != nullptr);  // order is kept
}

// ---- the decorated polyline traits ----

typedef Arr_polyline_traits_2<> Poly_base;
typedef Arr_consolidated_curve_data_traits_2<Poly_base> Poly_traits;
typedef Poly_traits::X_monotone_curve_2 Xpoly;

Poly_base::Curve_2 polyline(std::initializer_list<Point> pts) { return Poly_base::Curve_2(pts.begin(), pts.end()); }
Xpoly xpoly(std::initializer_list<Point> pts, const Poly_traits::Data_container& l) {
  return Xpoly(Poly_base::X_monotone_curve_2(pts.begin(), pts.end()), l);
}
std::vector<Poly_base::Curve_2*> items(const Poly_traits::Data_container& l) {
  return std::vector<Poly_base::Curve_2*>(l.begin(), l.end());
}

TEST(ConsolidatedPolylines, CutIntoThreePieces) {
  // x runs from 0 to 2, back to 1, then on to 4, so the curve turns at two vertices and falls into
  // three x-monotone pieces.
  Poly_base::Curve_2 zig = polyline({P(0, 0), P(2, 2), P(1, 3), P(4, 4)});
  std::vector<Object> out;
  Poly_traits().make_x_monotone(Poly_traits::Curve_2(zig, &zig), std::back_inserter(out));
  ASSERT_EQ(3u, out.size());
  for (const Object& o : out) {
    const Xpoly* x = object_cast<Xpoly>(&o);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ((std::vector<Poly_base::Curve_2*>{&zig}), items(x->data()));
  }
  // A polyline of one repeated point gives nothing, as one of a single point does.
  Poly_base::Curve_2 dot = polyline({P(1, 1), P(1, 1)});
  out.clear();
  Poly_traits().make_x_monotone(Poly_traits::Curve_2(dot, &dot), std::back_inserter(out));
  EXPECT_TRUE(out.empty());
}

TEST(ConsolidatedPolylines, OverlapSplitAndMerge) {
  // These polylines stay empty because just their addresses are used as data.
  Poly_base::Curve_2 pa, pb, pc;
  Poly_traits::Data_container ab, bc;
  ab.push_back(&pa);
  ab.insert_unique(&pb);
  bc.push_back(&pb);
  bc.insert_unique(&pc);
  const Poly_traits t;
  std::vector<Object> out;
  // The common part runs from (1, 1) through (2, 2) to (4, 2), across a vertex of both curves.
  t.intersect(xpoly({P(0, 0), P(2, 2), P(4, 2)}, ab), xpoly({P(1, 1), P(2, 2), P(6, 2)}, bc),
              std::back_inserter(out));
  ASSERT_FALSE(out.empty());
  int overlaps = 0;
  for (const Object& o : out)
    if (const Xpoly* x = object_cast<Xpoly>(&o)) {
      ++overlaps;
      EXPECT_EQ((std::vector<Poly_base::Curve_2*>{&pa, &pb, &pc}), items(x->data()));
    }
  // The number of pieces in which the common part is reported is left open; what matters is that
  // each piece has the merged list.
  EXPECT_GE(overlaps, 1);

  Xpoly h1, h2, m;
  const Xpoly whole = xpoly({P(0, 0), P(2, 2), P(4, 2)}, ab);
  // (3, 2) lies inside the second edge and is no vertex, so each half gains a new end point.
  // Merging must remove it again for the result to equal the whole.
  t.split(whole, P(3, 2), h1, h2);
  EXPECT_EQ((std::vector<Poly_base::Curve_2*>{&pa, &pb}), items(h1.data()));
  EXPECT_EQ((std::vector<Poly_base::Curve_2*>{&pa, &pb}), items(h2.data()));
  ASSERT_TRUE(t.are_mergeable(h1, h2));
  t.merge(h1, h2, m);
  EXPECT_TRUE(t.equal(m, whole));
  EXPECT_EQ((std::vector<Poly_base::Curve_2*>{&pa, &pb}), items(m.data()));
  // The halves still fit together, but their sets are now {pa, pb} and {pb}, so the data alone
  // forbids the merge.
  h2.data().erase(&pa);
  EXPECT_FALSE(t.are_mergeable(h1, h2));
}

}  // namespace
