// Observers around a range insertion: exactly one global-change pair brackets every notification of either sweep.
#include <support/sweep_helpers.h>

#include <support/recording_observer.h>

#include <algorithm>
#include <string>

using namespace sweep_test;

namespace {

// Attaches two named recorders to one arrangement, inserts a range and checks the two ends and the
// length of what they wrote. The recorders are attached after the existing curves are in, so the
// log holds only the insertion under test. Both append to the same vector, so the order of its
// entries is the order in which the observers were told.
typedef Ruvex::testing::Recording_observer<Seg_arr::Base_arrangement_2> Recorder;

// Both observers' names, checked for one pair at the very ends in attachment order and its reverse.
void expect_one_pair(const std::vector<std::string>& log) {
  // The checks below index two entries from each end; on a shorter log ASSERT leaves here, before
  // log.size() - 2 can wrap around.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ("A:before_global_change", log[0].substr(0, log[0].find(' ')));
  EXPECT_EQ("B:before_global_change", log[1].substr(0, log[1].find(' ')));
  EXPECT_EQ("B:after_global_change", log[log.size() - 2].substr(0, log[log.size() - 2].find(' ')));
  EXPECT_EQ("A:after_global_change", log[log.size() - 1].substr(0, log[log.size() - 1].find(' ')));
  const auto count = [&](const std::string& name) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.find(name) != std::string::npos; });
  };
  // Two means one for each observer, since the search ignores the A: or B: in front.
  EXPECT_EQ(2, count("before_global_change"));
  EXPECT_EQ(2, count("after_global_change"));
}

struct Range_case {
  const char* name;
  std::vector<Segment> existing, added;
  bool expect_changes;
};

TEST(SweepNotifications, OneGlobalPairPerRange) {
  const std::vector<Range_case> cases = {
      {"construction", {}, {S(0, 0, 4, 4), S(0, 4, 4, 0), S(1, 0, 1, 0)}, true},
      {"addition", {S(0, 0, 4, 0)}, {S(2, -1, 2, 3), S(0, 0, 4, 0)}, true},
      {"empty range, empty arrangement", {}, {}, false},
      {"empty range, non-empty arrangement", {S(0, 0, 4, 0)}, {}, false},
      {"only isolated vertices before", {S(1, 1, 1, 1)}, {S(0, 0, 2, 2)}, true},
  };
  for (const Range_case& c : cases) {
    SCOPED_TRACE(c.name);
    Seg_arr arr;
    arr.insert(c.existing.begin(), c.existing.end());
    std::vector<std::string> log;
    Recorder a(arr, "A", &log), b(arr, "B", &log);
    arr.insert(c.added.begin(), c.added.end());
    expect_one_pair(log);
    // The two pairs alone make four entries, so a fifth shows a change in between.
    EXPECT_EQ(c.expect_changes, log.size() > 4u);
  }
}

}  // namespace
