#include <gtest/gtest.h>

#include <ruvex/kernel/Cartesian.h>
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/detail/Large_regions.h>
#include <ruvex/numbers/detail/Small_pool.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <set>
#include <thread>
#include <vector>

using namespace Ruvex;
using detail::Small_pool;

// Every size up to the largest and past it: distinct writable blocks, aligned as any type
// of their size needs (16 for multiples of 16, else 8), that keep their bytes while
// other blocks are freed and taken again.
TEST(Small_pool, BlocksAreDistinctAlignedAndKeepTheirBytes) {
  struct Block {
    unsigned char* p;
    std::size_t n;
  };
  const auto take = [](std::size_t n) {
    Block b{static_cast<unsigned char*>(Small_pool::allocate(n)), n};
    std::memset(b.p, static_cast<int>(n & 0xff), n);
    return b;
  };
  std::vector<Block> blocks;
  for (int round = 0; round < 3; ++round)
    for (std::size_t n = 1; n <= Small_pool::max_size + 40; n += 3) blocks.push_back(take(n));
  for (std::size_t i = 1; i < blocks.size(); i += 2) Small_pool::deallocate(blocks[i].p, blocks[i].n);
  for (std::size_t i = 1; i < blocks.size(); i += 2) blocks[i] = take(blocks[i].n);
  std::set<unsigned char*> starts;
  for (const Block& b : blocks) {
    const std::size_t rounded = (b.n + 7) / 8 * 8;
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % (rounded % 16 == 0 ? 16 : 8), 0u) << b.n;
    ASSERT_TRUE(starts.insert(b.p).second) << b.n;
    for (std::size_t k = 0; k < b.n; ++k) ASSERT_EQ(b.p[k], static_cast<unsigned char>(b.n & 0xff)) << b.n;
  }
  for (const Block& b : blocks) Small_pool::deallocate(b.p, b.n);
}

// Numbers and points made in one thread and released in another (and the other way)
// keep their values; the freed blocks serve the next allocations.
TEST(Small_pool, RecordsCrossThreads) {
  typedef Cartesian<Gmpq>::Point_2 Point;
  std::vector<Point> made;
  std::thread maker([&] {
    for (int i = 0; i < 20000; ++i) made.emplace_back(Gmpq(i) / Gmpq(7), Gmpq(-i));
  });
  maker.join();
  std::thread user([&] {
    for (int i = 0; i < 20000; ++i) {
      ASSERT_EQ(made[i].x() * Gmpq(7), Gmpq(i));
      ASSERT_EQ(made[i].y(), Gmpq(-i));
    }
    made.clear();
    std::vector<Gmpq> again;
    for (int i = 0; i < 20000; ++i) again.push_back(Gmpq(i) / Gmpq(3));
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(again[i] * Gmpq(3), Gmpq(i));
  });
  user.join();
}

// Node containers over the pool behave as over the standard allocator; arrays take the
// global path.
TEST(Small_pool, AllocatorServesNodeContainersAndArrays) {
  std::list<int, detail::Small_pool_allocator<int>> l;
  std::vector<long, detail::Small_pool_allocator<long>> v;
  for (int i = 0; i < 5000; ++i) {
    l.push_back(i);
    v.push_back(i);
  }
  for (auto it = l.begin(); it != l.end();) it = (*it % 3 == 0) ? l.erase(it) : std::next(it);
  long sum = 0;
  for (int x : l) sum += x;
  long expected = 0;
  for (long x : v) expected += x % 3 == 0 ? 0 : x;
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(l.size(), 3333u);
}

// Threads that each take far more than their first slabs, at once and in several sizes, so their
// slabs are cut from regions of their own: every block keeps what its thread wrote into it.
TEST(Small_pool, SlabsCutFromRegionsDoNotOverlap) {
  const std::size_t sizes[] = {8, 24, 48, 56, 112, 128};
  const int threads = 4, per_size = 40000;  // about 8 MB a thread: the first 2 MB are heap slabs
  std::vector<std::vector<std::uint64_t*>> taken(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < per_size; ++i)
        for (std::size_t n : sizes) {
          std::uint64_t* p = static_cast<std::uint64_t*>(Small_pool::allocate(n));
          for (std::size_t w = 0; w < n / 8; ++w) p[w] = (std::uint64_t(t) << 56) ^ (std::uint64_t(i) << 8) ^ (n + w);
          taken[t].push_back(p);
        }
    });
  for (std::thread& w : workers) w.join();
  std::set<std::uint64_t*> starts;
  for (int t = 0; t < threads; ++t) {
    std::size_t k = 0;
    for (int i = 0; i < per_size; ++i)
      for (std::size_t n : sizes) {
        std::uint64_t* p = taken[t][k++];
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % (n % 16 == 0 ? 16 : 8), 0u);
        ASSERT_TRUE(starts.insert(p).second);
        for (std::size_t w = 0; w < n / 8; ++w)
          ASSERT_EQ(p[w], (std::uint64_t(t) << 56) ^ (std::uint64_t(i) << 8) ^ (n + w)) << t << " " << i << " " << n;
      }
  }
  std::size_t k = 0;
  for (int t = 0; t < threads; ++t, k = 0)
    for (int i = 0; i < per_size; ++i)
      for (std::size_t n : sizes) Small_pool::deallocate(taken[t][k++], n);
}

// Arrays below, at and past the size that takes regions of their own, grown, copied and dropped:
// every element stays writable and keeps its value, and the mapped ones lie on 2 MB boundaries.
TEST(Large_array_allocator, ArraysAroundTheRegionSizeKeepTheirElements) {
  typedef std::vector<std::uint64_t, detail::Large_array_allocator<std::uint64_t>> Array;
  const std::size_t words = detail::large_region_bytes / sizeof(std::uint64_t);
  for (std::size_t n : {std::size_t(1000), words - 1, words, words + 1, 3 * words + 7}) {
    Array a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(i * 2654435761u);  // grows through every size below n
    Array b(a);
    b.resize(n + words / 2, 7);  // past the next region boundary
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(b[i], i * 2654435761u) << n;
    for (std::size_t i = n; i < b.size(); ++i) ASSERT_EQ(b[i], 7u) << n;
    if (detail::large_regions_mapped && b.capacity() >= words) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % detail::large_region_bytes, 0u) << n;
    }
    Array().swap(a);
    EXPECT_EQ(b[n - 1], (n - 1) * 2654435761u);
  }
}

// Regions given back are handed out again, singly, from several threads at once: no region is ever
// held twice, whether it came back alone or as a piece of a longer one, and each keeps what its
// holder wrote.
TEST(Large_regions, RegionsGivenBackAreHeldByOneHolderAtATime) {
  if (!detail::large_regions_mapped) GTEST_SKIP() << "no regions of their own here";
  const std::size_t region = detail::large_region_bytes, words = region / sizeof(std::uint64_t);
  const int threads = 4, rounds = 40;
  std::vector<std::thread> workers;
  std::vector<int> faults(threads, 0);
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int r = 0; r < rounds; ++r) {
        std::vector<std::uint64_t*> held;
        // A span of three, later given back in one piece, and single regions around it.
        std::uint64_t* span = static_cast<std::uint64_t*>(detail::map_large(3 * region - 100));
        for (int k = 0; k < 5; ++k) held.push_back(static_cast<std::uint64_t*>(detail::map_large_region()));
        const auto stamp = [&](std::size_t k) { return (std::uint64_t(t) << 48) ^ (std::uint64_t(r) << 24) ^ k; };
        // A word on every small page: a region held twice shows another holder's stamp.
        for (std::size_t k = 0; k < held.size(); ++k)
          for (std::size_t w = 0; w < words; w += 512) held[k][w] = stamp(k);
        for (std::size_t w = 0; w < 3 * words; w += 512) span[w] = stamp(99);
        std::this_thread::yield();
        for (std::size_t k = 0; k < held.size(); ++k)
          for (std::size_t w = 0; w < words; w += 512) faults[t] += held[k][w] != stamp(k);
        for (std::size_t w = 0; w < 3 * words; w += 512) faults[t] += span[w] != stamp(99);
        detail::unmap_large(span, 3 * region - 100);
        for (std::uint64_t* p : held) detail::unmap_large_region(p);
      }
    });
  for (std::thread& w : workers) w.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}
