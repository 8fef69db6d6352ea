// Heap blocks taken by empty conic arcs and by splitting arcs, counted by replacing operator new.
#include <gtest/gtest.h>

#include <support/allocation_counting.h>
#include <support/conic_test_helpers.h>

#include <ruvex/kernel/Arr_consolidated_curve_data_traits_2.h>
#include <ruvex/numbers/detail/Block_pool.h>

using namespace Ruvex;
using namespace Ruvex::conic_test;

namespace {

// The blocks that n arcs' end points take where the pools hand blocks to the sanitizers to watch
// (else the points' records come from a pool, which takes a block now and then).
std::size_t watched_points(int n) { return detail::pools_watched ? std::size_t(2 * n) : 0; }

// The blocks that f takes from operator new.
template <class F>
std::size_t blocks_of(F f) {
  const std::size_t before = Ruvex::testing::heap::blocks;
  f();
  return Ruvex::testing::heap::blocks - before;
}

// Zero numbers made by default take no block; their values and copies are those of 0.
TEST(ConicAllocations, DefaultNumbersTakeNoBlock) {
  EXPECT_EQ(blocks_of([] {
              const BigInt i;
              const BigRat q;
              const BigInt j(i);
              BigRat r;
              r = q;
              EXPECT_TRUE(is_zero(i) && is_zero(j) && is_zero(q) && is_zero(r));
              EXPECT_EQ(i, BigInt(0));
              EXPECT_EQ(r, BigRat(0));
              EXPECT_EQ(q.denominator(), BigInt(1));
            }),
            std::size_t(4));  // the two BigInt(0), BigRat(0) and BigInt(1) compared against
  // A moved-from number is zero and takes new values like any other.
  BigInt a(12345), b(std::move(a));
  EXPECT_EQ(b, BigInt(12345));
  EXPECT_TRUE(is_zero(a));
  a = b * b;
  EXPECT_EQ(a, BigInt(152399025));
  EXPECT_EQ(b.refs(), 1u);
}

// Empty arcs take no block of their own: their points' records come from a pool (which takes a
// block now and then) and their numbers are zeros without a body, where the six integer
// coefficients and the two centre coordinates would otherwise take blocks of their own.
TEST(ConicAllocations, EmptyArcsTakeNoBlock) {
  const int n = 100;
  { const Xarc warm_up[n]; }
  EXPECT_LT(blocks_of([] { const Xarc x[n]; }), watched_points(n) + n / 10);
  EXPECT_LT(blocks_of([] { const Arc a[n]; }), watched_points(n) + n / 10);
}

// Splitting arcs into empty ones, as the sweep does, takes no block per split, with the bare traits
// and with the traits that carry the curves' (one-element) lists; the pieces are right.
TEST(ConicAllocations, SplitTakesNoBlockForTheArcs) {
  typedef Arr_consolidated_curve_data_traits_2<Traits, Arc*> Data_traits;
  const Traits tr;
  const Data_traits dtr;
  Arc circle_arc = circle(3, -2, 5);
  struct Case {
    Arc arc;
    const char* x;  // the split point's x on the first piece
  };
  const Case cases[] = {{circle_arc, "3"}, {Arc(Rsegment(RP("-1", "2"), RP("7", "-3"))), "1"}};
  const int n = 100;
  for (const Case& c : cases) {
    const Xarc x = cut(tr, c.arc).front();
    const Point p(x.point_at_x(Point(Expr(c.x), Expr(0))));
    x.contains_point(p);  // p knows the arc's conic before the split, as in the sweep
    Xarc l, r;
    tr.split(x, p, l, r);
    EXPECT_EQ(l.left(), x.left()) << c.x;
    EXPECT_EQ(l.right(), p) << c.x;
    EXPECT_EQ(r.left(), p) << c.x;
    EXPECT_EQ(r.right(), x.right()) << c.x;
    EXPECT_TRUE(l.has_same_supporting_conic(x) && r.has_same_supporting_conic(x)) << c.x;
    EXPECT_LT(blocks_of([&] {
                for (int i = 0; i < n; ++i) {
                  Xarc a, b;
                  tr.split(x, p, a, b);
                }
              }),
              watched_points(2 * n) + n / 10)
        << c.x;
    Data_traits::Data_container one;
    one.push_back(&circle_arc);
    const Data_traits::X_monotone_curve_2 dx(x, one);
    Data_traits::X_monotone_curve_2 dl, dr;
    EXPECT_LE(blocks_of([&] {
                for (int i = 0; i < n; ++i) dtr.split(dx, p, dl, dr);
              }),
              watched_points(2 * n) + n / 10)
        << c.x;
    EXPECT_EQ(dl.right(), p) << c.x;
    EXPECT_EQ(dr.left(), p) << c.x;
    EXPECT_EQ(dl.data().size(), 1u) << c.x;
    EXPECT_EQ(dr.data().size(), 1u) << c.x;
  }
}

}  // namespace
