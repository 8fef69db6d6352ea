// The queries of a subcurve's overlap tree, and the event's removal of a left curve sharing a piece with another.
#include <ruvex/sweep_line/detail/Sweep_line_event.h>
#include <ruvex/sweep_line/detail/Sweep_line_subcurve.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

struct Sc;
typedef Ruvex::Basic_sweep_event<int, Sc> Event;
struct Sc : Ruvex::Sweep_line_subcurve<int, Event, Sc> {
  std::string name;
};

// Leaves a, b, c, d; o1 = (a, b), o2 = (o1, c), q = (d, c): c lies in two trees; lone in none.
struct Forest {
  Sc a, b, c, d, o1, o2, q, lone;
  Forest() {
    a.name = "a", b.name = "b", c.name = "c", d.name = "d", o1.name = "o1", o2.name = "o2", q.name = "q";
    lone.name = "lone";
    join(o1, a, b);
    join(o2, o1, c);
    join(q, d, c);
  }
  static void join(Sc& o, Sc& first, Sc& second) {
    o.first_origin = &first;
    o.second_origin = &second;
  }
};

template <class List>
std::string names(const List& l) {
  std::string s;
  for (const Sc* x : l) s += (s.empty() ? "" : " ") + x->name;
  return s;
}

TEST(OverlapTree, NodesLeavesAndMembership) {
  Forest f;
  std::list<const Sc*> nodes;
  f.o2.collect_nodes(nodes);
  EXPECT_EQ("o2 o1 a b c", names(nodes));
  nodes.clear();
  f.a.collect_nodes(nodes);
  EXPECT_EQ("a", names(nodes));

  struct Row {
    const Sc* tree;
    const Sc* s;
    bool contains, leaf;
  } rows[] = {
      {&f.o2, &f.o2, true, false}, {&f.o2, &f.o1, true, false}, {&f.o2, &f.a, true, true},
      {&f.o2, &f.c, true, true},   {&f.o2, &f.d, false, false}, {&f.o2, &f.q, false, false},
      {&f.a, &f.a, true, true},    {&f.a, &f.b, false, false},  {&f.q, &f.c, true, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.contains, r.tree->contains_node(r.s)) << r.tree->name << " / " << r.s->name;
    EXPECT_EQ(r.leaf, r.tree->has_leaf(r.s)) << r.tree->name << " / " << r.s->name;
  }
}

TEST(OverlapTree, SharedLeavesAreSymmetric) {
  Forest f;
  struct Row {
    const Sc* x;
    const Sc* y;
    bool shared;
  } rows[] = {
      {&f.o2, &f.q, true},  {&f.o1, &f.q, false}, {&f.a, &f.a, true}, {&f.a, &f.b, false},
      {&f.a, &f.o1, true},  {&f.d, &f.o2, false}, {&f.c, &f.q, true}, {&f.o1, &f.o2, true},
      {&f.lone, &f.o2, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.shared, r.x->shares_leaf_with(r.y)) << r.x->name << " / " << r.y->name;
    EXPECT_EQ(r.shared, r.y->shares_leaf_with(r.x)) << r.y->name << " / " << r.x->name;
  }
}

TEST(OverlapTree, NodesOutsideAnotherTree) {
  Forest f;
  struct Row {
    Sc* tree;
    const Sc* s;
    const char* outside;
  } rows[] = {
      {&f.o2, &f.o1, "a b c"},  // o1's own leaves come back, c is new
      {&f.o2, &f.q, "o1 c"},    // all of o1 is new, c is shared
      {&f.o2, &f.d, "o1 c"},
      {&f.o1, &f.o2, "a b"},
  };
  for (const Row& r : rows) {
    std::list<Sc*> out;
    r.tree->nodes_outside(r.s, out);
    EXPECT_EQ(r.outside, names(out)) << r.tree->name << " / " << r.s->name;
  }
}

TEST(OverlapTree, EventDropsTheFirstLeftCurveSharingAPiece) {
  Forest f;
  struct Row {
    const Sc* s;
    const char* left_after;
  } rows[] = {
      {&f.c, "b o1"},     // q holds c
      {&f.d, "b o1"},     // so does q for d
      {&f.lone, "b q o1"},  // none shares a piece: nothing changes
      {&f.o2, "q o1"},    // b is the first of o2's pieces met
      {&f.a, "b q"},      // only o1 holds a
  };
  for (const Row& r : rows) {
    Event e;
    e.left_curves = {&f.b, &f.q, &f.o1};
    e.drop_left_curve_sharing_leaf(r.s);
    EXPECT_EQ(r.left_after, names(e.left_curves)) << r.s->name;
  }
}

}  // namespace
