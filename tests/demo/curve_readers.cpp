// The curve-file readers on good and malformed files: a malformed file gives an error and no curves.
#include <Curve_readers.h>

#include <ruvex/history/Arrangement_with_history_2.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace Ruvex;

// Four fractions make a segment: source x and y, then target x and y. The second line here runs
// from (0, 1) to (1, 0), so both segments have the same unit box.
TEST(SegmentFile, TwoCrossingSegments) {
  std::istringstream in("2\n0/1 0/1 1/1 1/1\n0/1 1/1\n1/1 0/1\n");
  auto f = read_segment_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  ASSERT_EQ(f.curves.size(), 2u);
  EXPECT_EQ(f.curves[1].source(), Arr_segment_2::Point_2(Gmpq(0), Gmpq(1)));
  EXPECT_EQ(f.box, Bbox_2(0, 0, 1, 1));
}

TEST(SegmentFile, EmptyFileOfZeroSegments) {
  std::istringstream in("0\n");
  auto f = read_segment_file(in);
  EXPECT_TRUE(f.ok());
  EXPECT_TRUE(f.curves.empty());
}

// text is a whole input file and error_part a piece that the error message must contain; the
// segment and polyline tables share this type.
struct Bad_case {
  const char* text;
  const char* error_part;
};

class MalformedSegmentFile : public ::testing::TestWithParam<Bad_case> {};

TEST_P(MalformedSegmentFile, GivesErrorAndNoCurves) {
  std::istringstream in(GetParam().text);
  auto f = read_segment_file(in);
  EXPECT_FALSE(f.ok());
  EXPECT_TRUE(f.curves.empty());
  EXPECT_NE(f.error.find(GetParam().error_part), std::string::npos) << f.error;
}

// Errors count segments and coordinates from 1. Where 2 segments are announced, the second record
// has three numbers, so reading stops at its coordinate 4. A zero denominator is found by value:
// -3/00 is refused like 0/0.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedSegmentFile,
    ::testing::Values(Bad_case{"", "number of segments"}, Bad_case{"abc", "number of segments"},
                      Bad_case{"-1", "negative"},
                      // A huge count with two records: the reader stops at the end, allocating nothing ahead.
                      Bad_case{"1000000000000\n0/1 0/1 1/1 1/1\n", "segment 2 of 1000000000000"},
                      Bad_case{"1\n0 0 1 1\n", "coordinate 1"},         // integers are not fractions
                      Bad_case{"1\n0/1 0/1 1/0 1/1\n", "coordinate 3"},  // zero denominator
                      Bad_case{"1\n0/0 0/1 1/1 1/1\n", "coordinate 1 '0/0' has a zero denominator"},
                      Bad_case{"1\n0/1 0/1 -3/00 1/1\n", "coordinate 3 '-3/00' has a zero denominator"},
                      Bad_case{"2\n0/1 0/1 1/1 1/1\n0/1 1/1 1/1\n", "segment 2 of 2: cannot read coordinate 4"},
                      Bad_case{"1\n1.5/1 0/1 1/1 1/1\n", "coordinate 1"}));

TEST(PolylineFile, OnePolylineOfTwoSegments) {
  std::istringstream in("1\n3\n0 0 1 1 2 0\n");
  auto f = read_polyline_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  ASSERT_EQ(f.curves.size(), 1u);
  // size() counts segments, not points: three points give 2.
  EXPECT_EQ(f.curves[0].size(), 2u);
  EXPECT_EQ(f.box, Bbox_2(0, 0, 2, 1));
}

TEST(PolylineFile, BoxIsTheUnionOfAllPolylines) {
  // The second polyline, from (-5, 3) to (4, -2), sets all four sides, so a box kept from the
  // first one alone would be wrong. Line breaks are not needed between the numbers.
  std::istringstream in("2  2 0 0 1 1   2 -5 3 4 -2");
  auto f = read_polyline_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_EQ(f.box, Bbox_2(-5, -2, 4, 3));
}

class MalformedPolylineFile : public ::testing::TestWithParam<Bad_case> {};

TEST_P(MalformedPolylineFile, GivesErrorAndNoCurves) {
  std::istringstream in(GetParam().text);
  auto f = read_polyline_file(in);
  EXPECT_FALSE(f.ok());
  EXPECT_TRUE(f.curves.empty());
  EXPECT_NE(f.error.find(GetParam().error_part), std::string::npos) << f.error;
}

// A polyline needs two points, so counts of 1 and -2 get the same message. With a huge count the
// reader goes on until the text ends: two points are read and the error names point 3.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedPolylineFile,
    ::testing::Values(Bad_case{"", "number of polylines"}, Bad_case{"-3", "negative"},
                      Bad_case{"1\n", "number of points"}, Bad_case{"1\n-2 0 0 1 1", "fewer than two"},
                      Bad_case{"1\n1 0 0", "fewer than two"},
                      Bad_case{"1\n999999999999 0 0 1 1", "point 3"},  // huge point count, file ends
                      Bad_case{"1\n2 0 0 1 x", "point 2"},
                      Bad_case{"1\n2 0 0 1 99999999999", "point 2"},  // out of int range
                      Bad_case{"2\n2 0 0 1 1\n", "polyline 2 of 2"}));

TEST(ConicFile, CircleAndSegmentAfterComment) {
  std::istringstream in("2 curves follow\n# a comment\nC 0 0 1\ns 0 0 1 1\n");
  auto f = read_conic_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  ASSERT_EQ(f.curves.size(), 2u);
  EXPECT_EQ(f.curves[0].type, 'C');
  EXPECT_EQ(f.curves[0].rationals, (std::vector<Gmpq>{Gmpq(0), Gmpq(0), Gmpq(1)}));
  EXPECT_EQ(f.curves[1].type, 'S');
  EXPECT_EQ(f.curves[1].rationals.size(), 4u);
}

TEST(ConicFile, UnknownLetterGivesNoCurveButCounts) {
  // The X line takes the one announced place, so reading stops before the circle: no curves, one
  // warning, and still no error.
  std::istringstream in("1\nX 1 2 3\nC 0 0 1\n");
  auto f = read_conic_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_TRUE(f.curves.empty());
  ASSERT_EQ(f.warnings.size(), 1u);
  EXPECT_EQ(f.warnings[0], "Illegal conic type specification: X.");
}

TEST(ConicFile, LettersAreCaseInsensitive) {
  Conic_curve_record a, b;
  std::string err;
  ASSERT_TRUE(parse_conic_line("e 2 1 0 0", a, err));
  ASSERT_TRUE(parse_conic_line("E 2 1 0 0", b, err));
  EXPECT_EQ(a.type, 'E');
  EXPECT_EQ(a.integers, b.integers);
}

TEST(ConicFile, ArcLineKeepsDecimalEndpointsAsText) {
  Conic_curve_record r;
  std::string err;
  ASSERT_TRUE(parse_conic_line("A 1 1 0 0 0 -1 -1 1 0 -0.6 0.8", r, err)) << err;
  // The line is split by role: six conic coefficients go to rationals, the orientation -1 to
  // integers, and the two end points to decimals as written, so -0.6 is not rounded when parsed.
  EXPECT_EQ(r.rationals.size(), 6u);
  EXPECT_EQ(r.integers, std::vector<long>{-1});
  EXPECT_EQ(r.decimals, (std::vector<std::string>{"1", "0", "-0.6", "0.8"}));
}

class MalformedConicLine : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedConicLine, FailsTheWholeFile) {
  // A good circle comes first, so the empty result shows that one bad line also discards the
  // curves already read.
  std::istringstream in(std::string("2\nC 0 0 1\n") + GetParam() + "\n");
  auto f = read_conic_file(in);
  EXPECT_FALSE(f.ok());
  EXPECT_TRUE(f.curves.empty());
}

// Some rows are short of numbers: T needs six and Q ten. E 100000 1 0 0 has the right count but
// too large a value, and 1e3 fails because exponents are not accepted.
INSTANTIATE_TEST_SUITE_P(Table, MalformedConicLine,
                         ::testing::Values("C 0 0", "C 0 0 1/0", "S 1 2 3 x", "T 1 2 3 4 5", "E 1 2 3",
                                           "E 100000 1 0 0", "A 1 1 0 0 0 -1 1 0 0 1e3 1",
                                           "Q 1 2 3 4 5 6 7 8 9", "F 1 2 3 4 5 6/-"));

TEST(ConicFile, MissingLinesAndBadCounts) {
  // Comment lines do not count as curves, so the last text still lacks the one it announces.
  for (const char* text : {"", "x\n", "-1\n", "3\nC 0 0 1\n", "1\n# only comments\n"}) {
    std::istringstream in(text);
    auto f = read_conic_file(in);
    EXPECT_FALSE(f.ok()) << text;
    EXPECT_TRUE(f.curves.empty()) << text;
  }
}

TEST(ConicFile, OverlongLineIsRefused) {
  // The line has the three numbers a circle needs; its length is what gets it refused.
  std::istringstream in("1\nC 0 0 " + std::string(200, '1') + "\n");
  auto f = read_conic_file(in);
  EXPECT_FALSE(f.ok());
}

// Numbers are bounded in the demo's files (a handful of huge ones would keep the program busy for minutes);
// the bound is on the numerator and the denominator in lowest terms.
TEST(SegmentFile, NumbersBeyondTheDigitBoundAreRefused) {
  const std::string at_bound(max_number_digits, '9'), beyond = "1" + std::string(max_number_digits, '0');
  struct Case {
    std::string coordinate;
    bool ok;
  };
  // The sign is not a digit, so the negative number at the bound passes. beyond/3 cannot be
  // reduced, as a power of ten is not divisible by 3, and stays too long.
  for (const Case& c : {Case{at_bound + "/1", true}, Case{"1/" + at_bound, true}, Case{"-" + at_bound + "/7", true},
                        Case{beyond + "/1", false}, Case{"1/" + beyond, false}, Case{"-" + beyond + "/3", false},
                        Case{beyond + "/" + beyond, true}}) {  // equal to 1/1
    std::istringstream in("2\n0/1 0/1 1/1 1/1\n0/1 " + c.coordinate + " 1/1 0/1\n");
    auto f = read_segment_file(in);
    EXPECT_EQ(f.ok(), c.ok) << c.coordinate.size() << " characters: " << f.error;
    if (c.ok) continue;
    EXPECT_TRUE(f.curves.empty());
    // The bound is spelled out as 10000 here, so a change of max_number_digits needs this text
    // changed too.
    EXPECT_EQ(f.error, "segment 2 of 2: coordinate 2 has more than 10000 digits");
  }
}

TEST(ConicFile, BlankLinesAreSkippedAndNotCounted) {
  // A line of spaces, or of a tab and a carriage return, is as blank as an empty one; the count of
  // 2 is for curve lines alone.
  std::istringstream in("2\n\nC 0 0 1\n   \n\t\r\n# comment\n\nS -2 0 2 0\n");
  auto f = read_conic_file(in);
  ASSERT_TRUE(f.ok()) << f.error;
  ASSERT_EQ(f.curves.size(), 2u);
  EXPECT_EQ(f.curves[0].type, 'C');
  EXPECT_EQ(f.curves[1].type, 'S');
}

TEST(ConicFile, ArcsAreBuiltAndUnusableOnesSkippedWithAWarning) {
  std::istringstream in("4\nC 0 0 1\nC 0 0 -1\nS 1 1 1 1\nS -2 0 2 0\n");
  // Reading and building are separate steps: C 0 0 -1 reads well and fails as an arc, which costs
  // a warning and not the file. A read error, as in the second text, passes through
  // build_conic_arcs and leaves no curves.
  auto f = build_conic_arcs(read_conic_file(in));
  ASSERT_TRUE(f.ok()) << f.error;
  ASSERT_EQ(f.curves.size(), 3u);  // the segment of equal ends is a point
  EXPECT_EQ(f.box, f.curves[0].bbox() + f.curves[1].bbox() + f.curves[2].bbox());
  EXPECT_EQ(f.warnings, (std::vector<std::string>{"Skipped conic curve: a circle needs a positive squared radius"}));
  std::istringstream bad("2\nC 0 0 1\nC 0 0\n");
  auto g = build_conic_arcs(read_conic_file(bad));
  EXPECT_FALSE(g.ok());
  EXPECT_TRUE(g.curves.empty());
}

// A segment line whose two ends are equal is a degenerate arc, a point: it is built and inserted with
// the others, as an isolated vertex or as a vertex on the curve through it.
TEST(ConicFile, SegmentOfEqualEndsIsInsertedAsAPoint) {
  // In the third file the point (2, 0) lies on the segment and cuts it into 2 edges with 3
  // vertices, none isolated. In the fourth the two equal points share one vertex, which with the
  // circle's two makes 3, while all 3 arcs still count as curves.
  struct Case {
    const char* file;
    std::size_t arcs, vertices, isolated, edges;
  } cases[] = {
      {"1\nS 1 1 1 1\n", 1, 1, 1, 0},
      {"2\ns -2/3 5 -2/3 5\nS 0 0 4 0\n", 2, 3, 1, 1},
      {"2\nS 2 0 2 0\nS 0 0 4 0\n", 2, 3, 0, 2},
      {"3\nS 3 3 3 3\nS 3 3 3 3\nC 0 0 1\n", 3, 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::istringstream in(c.file);
    auto f = build_conic_arcs(read_conic_file(in));
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_TRUE(f.warnings.empty());
    ASSERT_EQ(c.arcs, f.curves.size());
    Arrangement_with_history_2<Demo_conic_traits> arr;
    arr.insert(f.curves.begin(), f.curves.end());
    EXPECT_EQ(c.arcs, arr.number_of_curves());
    EXPECT_EQ(c.vertices, arr.number_of_vertices());
    EXPECT_EQ(c.isolated, arr.number_of_isolated_vertices());
    EXPECT_EQ(c.edges, arr.number_of_edges());
  }
}
