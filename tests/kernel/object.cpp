/*
 * Checks two reference-counted holders: Object, which keeps a value and gives it back only as its
 * exact type, and Handle, which shares a body derived from Rep. Wrapper addresses and counts are
 * read directly, so sharing can be told from copying. For Handle, a body that counts its own
 * destructions shows that the last owner frees it once.
 */
#include <gtest/gtest.h>

#include <ruvex/kernel/Object.h>

#include <string>
#include <utility>

using namespace Ruvex;

namespace {
// Both structs have the same layout, so only the type itself can tell them apart.
struct Point_a { int x = 0; };
struct Point_b { int x = 0; };
}  // namespace

TEST(Object, DefaultIsEmptyAndMadeObjectIsNot) {
  Object o;
  EXPECT_TRUE(o.is_empty());
  EXPECT_TRUE(object_cast<Object::empty>(&o) != nullptr);
  EXPECT_EQ(object_cast<int>(&o), nullptr);
  EXPECT_EQ(object_cast<Point_a>(&o), nullptr);
  Object p = make_object(3);
  EXPECT_FALSE(p.is_empty());
  // Every default Object owns its own empty wrapper.
  Object o2;
  EXPECT_NE(o.body(), o2.body());
}

TEST(Object, CopiesShareOneWrapper) {
  Object a = make_object(std::string("held"));
  Object b = a;
  EXPECT_EQ(a.body(), b.body());
  EXPECT_EQ(a.body()->count, 2u);
  // b leaves the shared wrapper for a new one; the string stays alive through a, whose count drops
  // to 1.
  b = make_object(7);
  EXPECT_EQ(a.body()->count, 1u);
  EXPECT_EQ(object_cast<std::string>(a), "held");
  EXPECT_EQ(object_cast<int>(b), 7);
}

TEST(Object, SelfAssignmentKeepsWrapperAlive) {
  Object a = make_object(std::string("x"));
  // Remembered so that the check below can tell the kept wrapper from a fresh copy with equal
  // contents.
  const Ref_counted_virtual* body = a.body();
  Object& ref = a;
  a = ref;
  EXPECT_EQ(a.body(), body);
  EXPECT_EQ(a.body()->count, 1u);
  EXPECT_EQ(object_cast<std::string>(a), "x");
}

TEST(Object, AssigningEmptyMakesEmpty) {
  Object a = make_object(5);
  a = Object();
  EXPECT_TRUE(a.is_empty());
}

TEST(Object, ReadsBackOnlyTheExactType) {
  Object o = make_object(Point_a{4});
  Point_b b{9};
  EXPECT_FALSE(assign(b, o));
  // A refused assign leaves its target at 9.
  EXPECT_EQ(b.x, 9);
  Point_a a;
  EXPECT_TRUE(assign(a, o));
  EXPECT_EQ(a.x, 4);
  // A pair is not readable as its first member.
  Object pr = make_object(std::make_pair(Point_a{1}, 2u));
  EXPECT_EQ(object_cast<Point_a>(&pr), nullptr);
  EXPECT_NE((object_cast<std::pair<Point_a, unsigned>>(&pr)), nullptr);
  // The pointer form reads in place.
  EXPECT_EQ(object_cast<Point_a>(&o), object_cast<Point_a>(&o));
}

TEST(Object, ThrowingCastCarriesTheMessage) {
  Object o = make_object(1.5);
  try {
    (void)object_cast<int>(o);
    FAIL() << "no exception";
  } catch (const Bad_object_cast& e) {
    EXPECT_STREQ(e.what(), "Ruvex::bad_object_cast: failed conversion using Ruvex::object_cast");
  }
  // An empty Object throws too, and the exception can be caught through the standard base class.
  EXPECT_THROW((void)object_cast<double>(Object()), std::bad_cast);
}

namespace {
// The int belongs to the test and must outlive the body, because the destructor writes to it.
struct Counted_body : Rep {
  explicit Counted_body(int* deaths) : deaths(deaths) {}
  ~Counted_body() override { ++*deaths; }
  int* deaths;
};
struct Counted_handle : Handle {
  Counted_handle() = default;
  // The new body starts with this handle as its one owner; a copy brings the count to 2.
  explicit Counted_handle(int* deaths) : Handle(new Counted_body(deaths)) {}
};
}  // namespace

TEST(Handle, CountsAndFreesOnce) {
  int deaths = 0;
  {
    Counted_handle null_handle;  // released without effect
    EXPECT_TRUE(null_handle.is_null());
    Counted_handle a(&deaths);
    Counted_handle b = a;
    EXPECT_EQ(a.refs(), 2u);
    b = b;
    EXPECT_EQ(a.refs(), 2u);
    Counted_handle c(&deaths);
    // b moves from the first body to the second, so their counts become 1 and 2.
    b = c;
    EXPECT_EQ(a.refs(), 1u);
    EXPECT_EQ(c.refs(), 2u);
  }
  // Three handles held two bodies when the scope closed, so two destructions are expected and the
  // null handle adds none.
  EXPECT_EQ(deaths, 2);
}
