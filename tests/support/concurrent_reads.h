// Two threads reading the coordinates of the same never-read points at once, for points whose
// numbers are made on the first read: both must see one record per coordinate, of the right value.
#ifndef RUVEX_TESTS_SUPPORT_CONCURRENT_READS_H
#define RUVEX_TESTS_SUPPORT_CONCURRENT_READS_H

#include <ruvex/numbers/Gmpq.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace Ruvex {
namespace testing {

// is_right(i, x, y) says whether x and y are the values of points[i].
template <class Point, class Is_right>
void expect_concurrent_first_reads_agree(const std::vector<Point>& points, Is_right is_right) {
  std::atomic<int> ready{0};
  std::vector<const void*> seen[2];
  std::vector<char> right[2];
  auto reader = [&](int t) {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
      // One thread starts with y, the other with x; no handle is copied.
      const Gmpq* x;
      const Gmpq* y;
      if (t) {
        y = &points[i].y();
        x = &points[i].x();
      } else {
        x = &points[i].x();
        y = &points[i].y();
      }
      seen[t].push_back(x->mpq());
      seen[t].push_back(y->mpq());
      right[t].push_back(is_right(i, *x, *y));
    }
  };
  std::thread other(reader, 1);
  reader(0);
  other.join();
  EXPECT_EQ(seen[0], seen[1]);
  for (int t = 0; t < 2; ++t)
    for (std::size_t i = 0; i < right[t].size(); ++i) ASSERT_TRUE(right[t][i]) << "thread " << t << " point " << i;
}

}  // namespace testing
}  // namespace Ruvex

#endif
