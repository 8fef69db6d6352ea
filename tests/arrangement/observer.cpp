// The observer protocol: delivery order, attach and detach rules, clear and destruction.
#include <gtest/gtest.h>
#include <ruvex/arrangement/detail/Arr_accessor.h>
#include <ruvex/point_location/Arr_naive_point_location.h>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <support/seg_helpers.h>

using namespace seg;
typedef Ruvex::testing::Recording_observer<Arr> Rec;
typedef std::vector<std::string> Log;

TEST(Observer, NewArrangementHasNoObserverAndSendsNothing) {
  Log log;
  Arr arr;
  EXPECT_TRUE(arr.get_observers().empty());
  Rec a("A", &log);
  EXPECT_TRUE(log.empty());
}

TEST(Observer, BeforeInAttachmentOrderAfterInReverse) {
  Log log;
  Arr arr;
  Rec a("A", &log), b("B", &log);
  a.attach(arr);
  b.attach(arr);
  log.clear();
  arr.insert_in_face_interior(P(1, 1), arr.unbounded_face());
  EXPECT_EQ((Log{"A:before_create_vertex (1,1)", "B:before_create_vertex (1,1)", "B:after_create_vertex (1,1)",
                 "A:after_create_vertex (1,1)", "A:before_add_isolated_vertex U (1,1)",
                 "B:before_add_isolated_vertex U (1,1)", "B:after_add_isolated_vertex (1,1)",
                 "A:after_add_isolated_vertex (1,1)"}),
            log);
}

TEST(Observer, AttachTwiceOrElsewhereIsIgnored) {
  Log log;
  Arr arr, other;
  Rec a("A", &log), b("B", &log);
  a.attach(arr);
  a.attach(arr);
  a.attach(other);
  EXPECT_EQ((Log{"A:before_attach", "A:after_attach"}), log);
  EXPECT_EQ(1u, arr.get_observers().size());
  EXPECT_TRUE(other.get_observers().empty());
  EXPECT_EQ(&arr, a.arrangement());
  // Attach notifications reach only the attaching observer.
  log.clear();
  b.attach(arr);
  EXPECT_EQ((Log{"B:before_attach", "B:after_attach"}), log);
  log.clear();
  a.detach();
  EXPECT_EQ((Log{"A:before_detach", "A:after_detach"}), log);
  EXPECT_EQ(nullptr, a.arrangement());
  log.clear();
  a.detach();  // not attached: nothing
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(Ruvex::detail::Arr_accessor(arr)._unregister_observer(&a));
}

TEST(Observer, ConstructedWithArrangementIsListedSilentlyAtTheEnd) {
  Log log;
  Arr arr;
  Rec a("A", &log);
  a.attach(arr);
  log.clear();
  Rec b(arr, "B", &log);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(2u, arr.get_observers().size());
  EXPECT_EQ(&b, arr.get_observers().back());
}

TEST(Observer, DestroyedObserverLeavesSilently) {
  Log log;
  Arr arr;
  Rec a("A", &log);
  a.attach(arr);
  {
    Rec b("B", &log);
    b.attach(arr);
    log.clear();
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(1u, arr.get_observers().size());
}

TEST(Observer, ArrangementDestructionDetachesInAttachmentOrderAfterRecordsAreGone) {
  Log log;
  Rec a("A", &log), b("B", &log);
  {
    Arr arr;
    a.attach(arr);
    b.attach(arr);
    arr.insert_in_face_interior(S(0, 0, 1, 1), arr.unbounded_face());
    log.clear();
  }
  EXPECT_EQ((Log{"A:before_detach", "A:after_detach", "B:before_detach", "B:after_detach"}), log);
  EXPECT_EQ(nullptr, a.arrangement());
  EXPECT_EQ(nullptr, b.arrangement());
}

TEST(Observer, ClearSendsPairWithTheNewUnboundedFace) {
  Arr arr;
  Rec a;
  a.attach(arr);
  a.reset();
  Fh old = arr.unbounded_face();
  (void)old;
  arr.clear();
  EXPECT_EQ((Log{"before_clear", "after_clear U"}), a.log());
  EXPECT_EQ(1u, arr.number_of_faces());
  EXPECT_TRUE(arr.is_empty());
  arr.insert_in_face_interior(S(0, 0, 1, 1), arr.unbounded_face());
  arr.insert_in_face_interior(P(3, 3), arr.unbounded_face());
  a.reset();
  arr.clear();
  EXPECT_EQ((Log{"before_clear", "after_clear U"}), a.log());
  EXPECT_EQ(1u, arr.number_of_faces());
  EXPECT_EQ(0u, arr.number_of_vertices() + arr.number_of_halfedges() + arr.number_of_holes() +
                    arr.number_of_isolated_vertices());
  EXPECT_EQ(&arr, a.arrangement());
  EXPECT_ARR_VALID(arr);
}

TEST(Observer, IsolatedVerticesMakeTheArrangementNonEmpty) {
  Arr arr;
  arr.insert_in_face_interior(P(0, 0), arr.unbounded_face());
  EXPECT_FALSE(arr.is_empty());
}

// No operation of the arrangement sends the assign pair: run a mixed script and check.
TEST(Observer, AssignNotificationsAreNeverSent) {
  Arr arr;
  Rec a;
  a.attach(arr);
  Hh e = arr.insert_in_face_interior(S(0, 0, 4, 0), arr.unbounded_face());
  Hh f = arr.insert_from_right_vertex(S(4, 0, 2, 3), e);
  arr.insert_at_vertices(S(2, 3, 0, 0), f, e->twin());
  arr.split_edge(e, S(0, 0, 2, 0), S(2, 0, 4, 0));
  arr.clear();
  for (const std::string& n : a.names()) {
    EXPECT_NE("before_assign", n);
    EXPECT_NE("after_assign", n);
  }
}

namespace {
// The notice a notification belongs to, or 0 for those that are always sent.
unsigned notice_of(const std::string& name) {
  using namespace Ruvex::detail;
  if (name == "before_create_vertex" || name == "after_create_vertex") return notice_create_vertex;
  if (name == "before_create_edge") return notice_before_create_edge;
  if (name == "before_add_hole" || name == "after_add_hole") return notice_add_hole;
  if (name == "before_add_isolated_vertex" || name == "after_add_isolated_vertex") return notice_add_isolated_vertex;
  return 0;
}

// The log without the entries each tag's observer declared ignored.
Log without_ignored(const Log& log, const std::vector<unsigned>& ignored) {
  Log r;
  for (const std::string& s : log) {
    const std::size_t colon = s.find(':');
    const unsigned mask = ignored[static_cast<std::size_t>(s[0] - 'A')];
    const std::string name = s.substr(colon + 1, s.find(' ') - colon - 1);
    if (!(notice_of(name) & mask)) r.push_back(s);
  }
  return r;
}

// Observers A..D with the given ignored notices come and go while edges, faces, holes and
// isolated vertices are made; returns the shared log and the arrangement's edit stamp. With a
// witness, an observer that wants everything is attached throughout, so nothing may be skipped.
std::pair<Log, std::size_t> run_script(const std::vector<unsigned>& ignored, bool witness = false) {
  Log log;
  Arr arr;
  Rec w;
  if (witness) w.attach(arr);
  w.reset();
  Rec a(Rec::Ignoring{ignored[0]}, "A", &log), b(Rec::Ignoring{ignored[1]}, "B", &log),
      c(Rec::Ignoring{ignored[2]}, "C", &log), d(Rec::Ignoring{ignored[3]}, "D", &log);
  // A locator that attaches no observer of its own, which would want every notification.
  const Ruvex::Arr_naive_point_location<Arr> pl(arr);
  auto insert = [&](const auto& x) {
    if constexpr (std::is_same<std::decay_t<decltype(x)>, Point>::value) Ruvex::insert_point(arr, x, pl);
    else Ruvex::insert_curve(arr, x, pl);
  };
  // The primitives that make an edge or vertex with no zone walk (whose grid listens to everything).
  long y = 100;
  auto loose = [&]() {
    y += 10;
    const Hh e = arr.insert_in_face_interior(S(0, y, 5, y), arr.unbounded_face());
    arr.insert_from_left_vertex(S(5, y, 9, y + 1), e->direction() ? e->target() : e->source());
    arr.insert_in_face_interior(P(20, y), arr.unbounded_face());
  };
  insert(S(-10, -10, -5, -10));  // nobody listens yet
  loose();
  a.attach(arr);
  insert(P(10, 10));
  loose();
  insert(S(0, 0, 4, 0));
  b.attach(arr);
  loose();
  insert(S(4, 0, 4, 4));
  insert(S(0, 0, 4, 4));  // closes a face
  insert(P(3, 1));        // inside it
  insert(S(1, -3, 1, 6));  // crosses two edges
  c.attach(arr);
  loose();
  insert(S(20, 20, 30, 30));
  insert(S(3, 1, 10, 10));  // joins two isolated vertices
  a.detach();
  loose();
  insert(S(2, -5, 2, 5));
  insert(P(25, 0));
  b.detach();
  loose();
  insert(S(40, 0, 50, 0));  // c alone
  c.detach();
  loose();
  insert(S(40, 5, 50, 5));  // nobody
  d.attach(arr);
  a.attach(arr);
  loose();
  insert(S(40, 10, 50, 10));
  insert(P(45, 20));
  insert(S(45, -20, 45, 20));
  EXPECT_EQ(witness ? 3u : 2u, arr.get_observers().size());
  // Each notification, heard or not, moves the stamp by one; the witness hears them all.
  if (witness) {
    EXPECT_EQ(arr.edit_stamp(), w.log().size());
  }
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr));
  return {log, arr.edit_stamp()};
}
}  // namespace

// An observer that declares notifications ignored spares the arrangement their loops when no
// attached observer wants them; everyone else hears exactly what it heard before, in the same order.
TEST(Observer, IgnoredNoticesChangeNothingThatAnyObserverWantsToHear) {
  using namespace Ruvex::detail;
  const std::vector<unsigned> none(4, 0u);
  const auto reference = run_script(none, true);
  ASSERT_GT(reference.first.size(), 100u);
  std::vector<std::vector<unsigned>> cases = {
      {notice_create_vertex | notice_add_hole, notice_before_create_edge | notice_add_isolated_vertex, notice_all, 0u},
      {notice_all, notice_all, notice_all, notice_all},
      {0u, notice_all, notice_create_vertex, notice_add_hole},
      {notice_add_isolated_vertex, notice_create_vertex | notice_before_create_edge, 0u, notice_all},
  };
  // A alone, and later with D, ignores each subset: a notification sent under the wrong notice shows.
  for (unsigned m = 0; m <= notice_all; ++m) cases.push_back({m, notice_all & ~m, notice_all, m ^ notice_create_vertex});
  for (const auto& ignored : cases) {
    SCOPED_TRACE(::testing::PrintToString(ignored));
    const auto got = run_script(ignored);
    EXPECT_EQ(without_ignored(reference.first, ignored), without_ignored(got.first, ignored));
    // The stamp counts notified changes whether or not anyone hears them.
    EXPECT_EQ(reference.second, got.second);
  }
}
