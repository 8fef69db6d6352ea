// The arrangement text format: exact writer output, the reader's leniencies, and clean failure on malformed files.
#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/history/Arrangement_with_history_2.h>
#include <ruvex/kernel/Arr_polyline_traits_2.h>
#include <ruvex/kernel/Arr_segment_traits_2.h>

#include <support/history_helpers.h>
#include <support/arrangement_validity.h>
#include <support/recording_observer.h>

#include "text_format_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ruvex;
using namespace hist;

// Tests the arrangement text format by writing arrangements and comparing the text, and by reading
// edited texts and checking either the rewritten result or the failure. Nearly all of it rests on
// this one text, a single edge from (0,0) to (1,0) induced by one input curve. The edit helpers
// address its lines by fixed 1-based numbers (vertices at 9 and 10, the edge at 13, the hole's
// cycle at 22 and 23, the curve's induced edges at 35 and 36), so adding or dropping a line here
// shifts the target of every numbered edit below. Polylines repeat the checks with curves of
// varying length.
const char* const worked_example =
    "# BEGIN ARRANGEMENT\n"
    "# number_of_vertices\n"
    "2\n"
    "# number_of_edges\n"
    "1\n"
    "# number_of_faces\n"
    "1\n"
    "# BEGIN VERTICES\n"
    "0/1 0/1\n"
    "1/1 0/1\n"
    "# END VERTICES\n"
    "# BEGIN EDGES\n"
    "1 0 1 0/1 0/1 1/1 0/1\n"
    "# END EDGES\n"
    "# BEGIN FACES\n"
    "# BEGIN FACE\n"
    "# halfedges_on_outer_CCB\n"
    "0\n"
    "# number_of_holes\n"
    "1\n"
    "# halfedges_on_inner_CCB\n"
    "2\n"
    "1 0 \n"
    "# number_of_isolated_vertices\n"
    "0\n"
    "\n"
    "# END FACE\n"
    "# END FACES\n"
    "# END ARRANGEMENT\n"
    "# BEGIN CURVES\n"
    "# number_of_curves\n"
    "1\n"
    "0/1 0/1 1/1 0/1\n"
    "# induced_edges\n"
    "1\n"
    "1 \n"
    "# END CURVES\n";

using text_format::join;
using text_format::lines_of;
using text_format::read;
using text_format::write;

// The curve record is made first so that the edge's piece can name it. That link is what puts
// index 1 under induced_edges in the expected text.
TEST(TextFormat, WorkedExampleIsWrittenByteForByte) {
  Arr arr;
  Ch c = arr._new_curve_record(S(0, 0, 1, 0));
  arr.insert_in_face_interior(piece(S(0, 0, 1, 0), {c}), arr.unbounded_face());
  EXPECT_EQ(worked_example, write(arr));
}

// Even with nothing inserted there is one face, the unbounded one. With no holes the
// halfedges_on_inner_CCB label is left out, but the index line of the isolated vertices is still
// written, blank, after its count of 0.
TEST(TextFormat, EmptyArrangement) {
  Arr arr;
  EXPECT_EQ(
      "# BEGIN ARRANGEMENT\n# number_of_vertices\n0\n# number_of_edges\n0\n# number_of_faces\n1\n"
      "# BEGIN VERTICES\n# END VERTICES\n# BEGIN EDGES\n# END EDGES\n# BEGIN FACES\n# BEGIN FACE\n"
      "# halfedges_on_outer_CCB\n0\n# number_of_holes\n0\n# number_of_isolated_vertices\n0\n\n# END FACE\n"
      "# END FACES\n# END ARRANGEMENT\n# BEGIN CURVES\n# number_of_curves\n0\n# END CURVES\n",
      write(arr));
  Arr back;
  ASSERT_TRUE(read(write(arr), back));
  EXPECT_EQ(write(arr), write(back));
}

// The record of (5,5)-(6,6) makes the target non-empty before the read. Finding just one curve
// afterwards shows that the old content is replaced, not added to.
TEST(TextFormat, ReadingRebuildsRecordsAndSetsAndIsHeardAsClearThenAssignment) {
  Arr arr;
  arr._new_curve_record(S(5, 5, 6, 6));
  Ruvex::testing::Recording_observer<Arr::Base_arrangement_2> rec(arr);
  ASSERT_TRUE(read(worked_example, arr));
  EXPECT_EQ((std::vector<std::string>{"before_clear", "after_clear U", "before_assign", "after_assign"}), rec.log());
  EXPECT_ARR_VALID(arr);
  ASSERT_EQ(1u, arr.number_of_curves());
  Ch c = arr.curves_begin();
  EXPECT_EQ(S(0, 0, 1, 0).source(), c->curve().source());
  ASSERT_EQ(1u, c->number_of_induced_edges());
  Hh h = *c->induced_edges_begin();
  // Indices in the file count halfedges from zero, so the induced index 1 is the second halfedge
  // in iteration order.
  EXPECT_EQ(Hh(++arr.halfedges_begin()), h);
  EXPECT_TRUE(h->direction());
  ASSERT_EQ(1u, h->curve().data().size());
  // An edge refers to its input curve by the address of the segment part of the record, so this
  // checks that the reader links the edge to the new record itself and not to an equal copy.
  EXPECT_EQ(static_cast<Segment*>(c.ptr()), h->curve().data().front());
  EXPECT_EQ(worked_example, write(arr));
  // The history works on what was read.
  EXPECT_EQ(1, arr._remove_curve(c));
  // Removing the curve takes its only edge along, which needs the links in both directions, record
  // to edge and edge to record, to be right after the read.
  EXPECT_EQ(0u, arr.number_of_edges());
}

// The caller's mode must come back after a write, after a good read and after a failed one, so
// each path starts from a mode other than ASCII and checks it at the end.
TEST(TextFormat, StreamModeIsAsciiForTheArrangementPartAndRestored) {
  Arr arr;
  std::ostringstream os;
  set_mode(os, IO::BINARY);
  os << arr;
  EXPECT_EQ(IO::BINARY, get_mode(os));
  std::istringstream is(worked_example);
  set_mode(is, IO::BINARY);
  is >> arr;
  EXPECT_FALSE(is.fail());
  EXPECT_EQ(IO::BINARY, get_mode(is));
  // The text ends after the vertex count, so the read stops early and the mode has to be restored
  // on the error path.
  std::istringstream bad("# x\n2\n");
  set_mode(bad, IO::PRETTY);
  bad >> arr;
  EXPECT_TRUE(bad.fail());
  EXPECT_EQ(IO::PRETTY, get_mode(bad));
}

// Lines of the worked example by number (1-based), for edits.
std::string with_line(int no, const std::string& text) {
  // Splits the text anew on each call, so edits never add up across calls. The number must lie
  // within the text, since the index is not checked.
  std::vector<std::string> l = lines_of(worked_example);
  l[no - 1] = text;
  return join(l);
}
// Lines are replaced, never inserted, so all the numbers refer to the unedited text and the order
// of the edits matters only if one line is named twice.
std::string with_lines(std::vector<std::pair<int, std::string>> edits) {
  std::vector<std::string> l = lines_of(worked_example);
  for (const auto& e : edits) l[e.first - 1] = e.second;
  return join(l);
}
// The new line takes the given number and pushes that line and all after it down by one.
std::string with_inserted(int before_no, const std::string& text) {
  std::vector<std::string> l = lines_of(worked_example);
  l.insert(l.begin() + (before_no - 1), text);
  return join(l);
}

TEST(TextFormat, CommentsAreAcceptedOnlyWhereTheReaderSkipsThem) {
  // Before each count and between sections.
  for (int before : {1, 3, 5, 7, 9, 13, 16, 18, 20, 22, 25, 28, 30, 32, 35, 37}) {
    SCOPED_TRACE(before);
    Arr arr;
    EXPECT_TRUE(read(with_inserted(before, "# a remark"), arr));
    // Writing the example back unchanged shows that the remark is skipped and leaves no trace in
    // the arrangement.
    EXPECT_EQ(worked_example, write(arr));
  }
  // Between two vertex lines, after the edge line (here: before the point), between a cycle's count
  // and its index line, between the isolated count and its (empty) index line.
  for (int before : {10, 23, 36}) {
    // By the example's numbering, 10 falls between the two vertex lines, 23 between the cycle
    // count 2 and its indices, and 36 between the induced count 1 and its index. In each place the
    // reader expects data next, so the remark fails the read.
    SCOPED_TRACE(before);
    Arr arr;
    EXPECT_FALSE(read(with_inserted(before, "# a remark"), arr));
    EXPECT_EQ(0u, arr.number_of_vertices());
  }
}

// Each text differs from the example in form only, so all of them must read as the same
// arrangement and be written back in the exact standard form.
TEST(TextFormat, ReaderLeniencies) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"direction digit 2 reads as 1", with_line(13, "1 0 2 0/1 0/1 1/1 0/1")},
      {"text after a count", with_line(3, "2 vertices follow")},
      {"blanks after the last index", with_line(23, "1 0 \t  ")},
      {"line ends with a carriage return", [] {
         std::string s;
         for (const std::string& l : lines_of(worked_example)) s += l + "\r\n";
         return s;
       }()},
      {"labels are not compared", with_line(2, "# anything at all")},
      {"no label lines at all", [] {
         std::string s;
         // The blank line is kept on purpose: it is the index line belonging to the isolated count
         // 0, not a label.
         for (const std::string& l : lines_of(worked_example))
           if (l.empty() || l[0] != '#') s += l + "\n";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arr arr;
    ASSERT_TRUE(read(c.text, arr));
    EXPECT_EQ(worked_example, write(arr));
  }
}

// The header announces two faces, but a block whose outer count is 0 describes the unbounded face,
// so both blocks land in the same one. The first adds nothing; the second adds the hole with cycle
// 1 0 and isolated vertex 2 at (5,5). The result has one face.
TEST(TextFormat, SecondBlockWithOuterCountZeroAddsToTheUnboundedFace) {
  // The worked example's hole moves to a second block, with an isolated vertex.
  const std::string text =
      "# BEGIN ARRANGEMENT\n3\n1\n2\n"
      "0/1 0/1\n1/1 0/1\n5/1 5/1\n"
      "1 0 1 0/1 0/1 1/1 0/1\n"
      "# BEGIN FACES\n"
      "0\n0\n0\n\n"
      "0\n1\n2\n1 0 \n1\n2 \n"
      "# END ARRANGEMENT\n0\n";
  Arr arr;
  ASSERT_TRUE(read(text, arr));
  EXPECT_ARR_VALID(arr);
  EXPECT_EQ(1u, arr.number_of_faces());
  EXPECT_EQ(1u, arr.unbounded_face()->number_of_holes());
  EXPECT_EQ(1u, arr.unbounded_face()->number_of_isolated_vertices());
}

// Every malformed file fails cleanly: stream failed, arrangement valid and empty, no curve record.
void expect_rejected(const std::string& text) { text_format::expect_rejected<Arr>(text); }

TEST(TextFormat, TruncationAtEveryLineFails) {
  const std::vector<std::string> l = lines_of(worked_example);
  // Only the closing label may be missing.
  for (std::size_t n = 0; n + 1 < l.size(); ++n) {
    // Here n is the number of lines kept. The loop stops before the text that lacks just the
    // closing label, so the longest one tried also lacks the last index line.
    SCOPED_TRACE(n);
    expect_rejected(join(std::vector<std::string>(l.begin(), l.begin() + n)));
  }
  // Cut inside a line.
  const std::string full = worked_example;
  // The cuts leave one vertex where two are announced, one index of a cycle of two, and an induced
  // count of 1 with no index after it.
  for (std::size_t cut : {full.find("1/1 0/1\n"), full.find("1 0 \n") + 1, full.find("1 \n# END C")})
    expect_rejected(full.substr(0, cut));
}

// Most rows break a single rule of the example. Some are well formed line by line and fail only
// when the parts are put together: cycle "1 " has the right number of indices, but halfedge 1
// alone runs between two different vertices and so cannot close.
TEST(TextFormat, MalformedFilesFailCleanly) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"vertex index out of range", with_line(13, "2 0 1 0/1 0/1 1/1 0/1")},
      {"huge vertex index", with_line(13, "99999999999 0 1 0/1 0/1 1/1 0/1")},
      {"halfedge index out of range", with_line(23, "1 2 ")},
      {"isolated vertex index out of range", with_lines({{25, "1"}, {26, "7 "}})},
      {"induced edge out of range", with_line(36, "2 ")},
      {"both halfedges of one edge in one record", with_lines({{35, "2"}, {36, "1 0 "}})},
      {"huge vertex count", with_line(3, "4000000000")},
      {"huge edge count", with_line(5, "4000000000")},
      {"huge face count", with_line(7, "4000000000")},
      {"huge hole count", with_line(20, "4000000000")},
      {"huge cycle count", with_line(22, "4000000000")},
      {"huge curve count", with_line(32, "4000000000")},
      {"count beyond 64 bits", with_line(3, "99999999999999999999999")},
      {"negative count", with_line(3, "-2")},
      {"zero denominator in a vertex", with_line(9, "0/0 0/1")},
      {"zero denominator in an edge curve", with_line(13, "1 0 1 0/1 0/0 1/1 0/1")},
      {"zero denominator in an input curve", with_line(33, "0/1 0/1 1/0 0/1")},
      {"integer without denominator", with_line(9, "0 0")},
      {"garbage", "\x01\x02 garbage \xff\n#\n"},
      {"empty input", ""},
      {"halfedge on two cycles", with_line(23, "1 1 ")},
      {"empty hole", with_line(22, "0")},
      {"cycle not closed by its vertices", with_lines({{22, "1"}, {23, "1 "}})},
      {"direction flag against the geometry", with_line(13, "1 0 0 0/1 0/1 1/1 0/1")},
      {"curve ends differ from the vertices", with_line(13, "1 0 1 0/1 0/1 2/1 0/1")},
      {"degenerate edge curve", with_line(13, "1 0 1 0/1 0/1 0/1 0/1")},
      {"edge from a vertex to itself", with_line(13, "0 0 1 0/1 0/1 1/1 0/1")},
      {"two vertices at one point", with_line(10, "0/1 0/1")},
      {"vertex on no edge and in no face", [] {
         std::vector<std::string> l = lines_of(with_line(3, "3"));
         // Offset 10 puts the extra point right after the two vertices, matching the raised count
         // of 3. Vertex 2 is then read properly, but no edge and no isolated list mentions it.
         l.insert(l.begin() + 10, "7/1 7/1");
         return join(l);
       }()},
      {"isolated vertex with edges", with_lines({{25, "1"}, {26, "0 "}})},
      {"comment inside an index line", with_line(23, "1 # 0 ")},
      {"a face that the edges do not make",
       "# BEGIN ARRANGEMENT\n2\n1\n2\n0/1 0/1\n1/1 0/1\n1 0 1 0/1 0/1 1/1 0/1\n"
       "# BEGIN FACES\n0\n0\n0\n\n2\n1 0 \n0\n0\n\n# END ARRANGEMENT\n0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_rejected(c.text);
  }
}

// A line holds exactly what its count or its kind says: an index line as many indices as the count
// before it, a point, edge or curve line nothing after its last item.
TEST(TextFormat, ALineThatHoldsMoreOrLessThanItsCountFails) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"induced count 1, two indices", with_line(36, "1 1 ")},
      {"induced count 0, one index", with_lines({{35, "0"}, {36, "1 "}})},
      {"induced count 2, one index", with_lines({{35, "2"}, {36, "1 "}})},
      {"cycle count 2, three indices", with_line(23, "1 0 1 ")},
      {"cycle count 2, one index", with_line(23, "1 ")},
      {"isolated count 0, one index", with_line(26, "0 ")},
      {"text after the last index", with_line(23, "1 0 and more")},
      {"a token after a vertex", with_line(9, "0/1 0/1 5")},
      {"a token after an edge curve", with_line(13, "1 0 1 0/1 0/1 1/1 0/1 7/1")},
      {"an edge line that ends early", with_lines({{13, "1 0"}, {14, "1 0/1 0/1 1/1 0/1"}})},
      {"a token after an input curve", with_line(33, "0/1 0/1 1/1 0/1 9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_rejected(c.text);
  }
  // Four of a record's five edges listed: the fifth index is not dropped, it fails the read.
  Arr arr;
  // The four vertical segments cross the horizontal one at x = 2, 4, 6 and 8 and cut it into five
  // edges, so its record lists five indices.
  insert_curve(arr, S(0, 0, 10, 0));
  for (long x : {2, 4, 6, 8}) insert_curve(arr, S(x, -1, x, 1));
  std::vector<std::string> l = lines_of(write(arr));
  const std::size_t at = std::find(l.begin(), l.end(), "# induced_edges") - l.begin();
  // The first induced_edges label must belong to the horizontal curve; this stops the test if the
  // layout differs, before the wrong count is edited.
  ASSERT_EQ("5", l.at(at + 1));
  // Only the count changes. The index line still holds five entries, one more than announced.
  l[at + 1] = "4";
  expect_rejected(join(l));
}

// Naming the same halfedge twice is accepted and counts once, on the record's side and in the
// edge's own list. Naming both halfedges of an edge, as "1 0 ", is rejected in the malformed
// cases.
TEST(TextFormat, TheReaderFillsTheSetOnceForARepeatedHalfedge) {
  const std::string text = with_lines({{35, "2"}, {36, "1 1 "}});
  Arr arr;
  ASSERT_TRUE(read(text, arr));
  EXPECT_EQ(1u, arr.curves_begin()->number_of_induced_edges());
  EXPECT_EQ(1u, (++arr.halfedges_begin())->curve().data().size());
}

// ---- Polylines ----

typedef Arr_polyline_traits_2<Arr_segment_traits_2> Poly_traits;
typedef Arrangement_with_history_2<Poly_traits> Poly_arr;
typedef Poly_arr::Curve_2 Polyline;
typedef Poly_traits::X_monotone_curve_2 X_polyline;

TEST(TextFormat, PolylineEdgesAreWrittenAsPointCountAndPoints) {
  Poly_arr arr;
  std::vector<Point> pts = {P(0, 0), P(1, 1), P(2, 0)};
  Poly_arr::Curve_handle c = arr._new_curve_record(Polyline(pts.begin(), pts.end()));
  Poly_arr::X_monotone_curve_2 x(X_polyline(pts.begin(), pts.end()));
  // The edge must hold the address of the polyline part of the record made above, as with
  // segments, so that the writer finds the edge under its curve.
  x.data().push_back(static_cast<Polyline*>(c.ptr()));
  arr.insert_in_face_interior(x, arr.unbounded_face());
  std::ostringstream os;
  os << arr;
  const std::vector<std::string> l = lines_of(os.str());
  EXPECT_EQ("1 0 1 3  0/1 0/1  1/1 1/1  2/1 0/1", l[12]);
  EXPECT_EQ("3  0/1 0/1  1/1 1/1  2/1 0/1", l[32]);

  Poly_arr back;
  std::istringstream is(os.str());
  is >> back;
  ASSERT_FALSE(is.fail());
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(back, Ruvex::testing::Validity_options{false}));
  std::ostringstream again;
  again << back;
  EXPECT_EQ(os.str(), again.str());

  // A point count that says fewer points than the line holds.
  for (std::size_t k : {std::size_t(12), std::size_t(32)}) {
    SCOPED_TRACE(k);
    std::vector<std::string> bad = l;
    // The line still announces 3 points but now holds 4.
    bad[k] += "  5/1 5/1";
    text_format::expect_rejected<Poly_arr>(join(bad));
  }

  // An edge polyline of one point, or one that turns back, is no x-monotone curve.
  for (const char* edge : {"1 0 1 1  0/1 0/1", "1 0 1 3  0/1 0/1  1/1 1/1  1/2 0/1", "1 0 1 0"}) {
    // The second polyline has x going 0, 1, 1/2, so it is not x-monotone; the others announce one
    // point and none, too few to make an edge.
    SCOPED_TRACE(edge);
    std::vector<std::string> bad = l;
    bad[12] = edge;
    Poly_arr r;
    std::istringstream bis(join(bad));
    bis >> r;
    EXPECT_TRUE(bis.fail());
    EXPECT_EQ(0u, r.number_of_vertices());
  }
}

}  // namespace
