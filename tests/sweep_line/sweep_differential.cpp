// The construction sweep, the addition sweep after a random split and curve-by-curve insertion on random
// input that meets at common points on purpose: segments, polylines through shared bends, circles through shared points.
#include <support/sweep_helpers.h>

#include <ruvex/conic/Arr_conic_traits_2.h>
#include <support/conic_test_helpers.h>

#include <algorithm>
#include <random>

using namespace sweep_test;

namespace {

typedef Ruvex::Arrangement_with_history_2<Ruvex::Arr_conic_traits_2> Conic_arr;
typedef Ruvex::conic_test::Arc Arc;
typedef Ruvex::conic_test::Rpoint Rpoint;
using Ruvex::test::uniform_int;

template <class Arr, class Curve>
void expect_agree(std::mt19937& rng, const std::vector<Curve>& in) {
  const std::size_t split = std::size_t(uniform_int(rng, 1, int(in.size()) - 1));
  SCOPED_TRACE("split " + std::to_string(split));
  expect_sweeps_match_incremental<Arr>(in, split);
}

TEST(SweepDifferential, Segments) {
  std::mt19937 rng(2201);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const auto in = Ruvex::test::degenerate_segments(rng, uniform_int(rng, 2, 14));
    expect_agree<Seg_arr>(rng, in);
  }
}

// A few segments, each in a bundle of exact copies (some reversed) and of collinear copies shifted
// along it by halves of its length, with a few strays that cross the bundles.
std::vector<Segment> segment_bundles(std::mt19937& rng) {
  Ruvex::test::Degenerate_mix mix;
  mix.allow_points = false;
  const auto base = Ruvex::test::degenerate_segments(rng, uniform_int(rng, 1, 3), mix);
  std::vector<Segment> out;
  for (const Segment& s : base) {
    auto along = [&](int t) {
      const Ruvex::Gmpq f = Ruvex::Gmpq(t) / Ruvex::Gmpq(2);
      return Point(s.source().x() + f * (s.target().x() - s.source().x()),
                   s.source().y() + f * (s.target().y() - s.source().y()));
    };
    const int copies = uniform_int(rng, 2, 6);
    for (int k = 0; k < copies; ++k) {
      Point p = s.source(), q = s.target();
      if (uniform_int(rng, 0, 1)) {
        const int a = uniform_int(rng, -2, 3);
        p = along(a);
        q = along(a + uniform_int(rng, 1, 3));
      }
      if (uniform_int(rng, 0, 1)) std::swap(p, q);
      out.push_back(Segment(p, q));
    }
  }
  for (const Segment& s : Ruvex::test::degenerate_segments(rng, uniform_int(rng, 0, 3), mix)) out.push_back(s);
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(SweepDifferential, SegmentBundles) {
  std::mt19937 rng(2204);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    expect_agree<Seg_arr>(rng, segment_bundles(rng));
  }
}

// Polylines that run through a few common bend points in random order: they meet at a hub, part, and
// meet again at the next one, sometimes along a common stretch or doubling back.
std::vector<Ruvex::test::Gen_polyline> hub_polylines(std::mt19937& rng, int n) {
  std::vector<Point> hubs;
  for (int k = 0; k < 3; ++k) hubs.push_back(P(uniform_int(rng, 0, 6), uniform_int(rng, 0, 6)));
  std::vector<Ruvex::test::Gen_polyline> out;
  for (int i = 0; i < n; ++i) {
    std::vector<Point> pts;
    const int m = uniform_int(rng, 2, 6);
    for (int k = 0; k < m; ++k) {
      const Point p = uniform_int(rng, 0, 1) ? hubs[std::size_t(uniform_int(rng, 0, 2))]
                                             : P(uniform_int(rng, -1, 7), uniform_int(rng, -1, 7));
      if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    }
    if (pts.size() < 2) pts.push_back(P(uniform_int(rng, -1, 7), 8));
    out.push_back(Ruvex::test::Gen_polyline(pts.begin(), pts.end()));
  }
  return out;
}

// Copies of a few polylines and of runs of consecutive points cut from them, some reversed: bundles
// that share a run, part at a bend and meet again further on.
std::vector<Ruvex::test::Gen_polyline> polyline_bundles(std::mt19937& rng) {
  const auto base = hub_polylines(rng, uniform_int(rng, 1, 3));
  std::vector<Ruvex::test::Gen_polyline> out;
  for (const auto& b : base) {
    std::vector<Point> pts;
    for (auto it = b.begin(); it != b.end(); ++it) pts.push_back(*it);
    const int copies = uniform_int(rng, 2, 5);
    for (int k = 0; k < copies; ++k) {
      std::size_t first = 0, last = pts.size();
      if (pts.size() > 2 && uniform_int(rng, 0, 1)) {
        first = std::size_t(uniform_int(rng, 0, int(pts.size()) - 2));
        last = std::size_t(uniform_int(rng, int(first) + 2, int(pts.size())));
      }
      std::vector<Point> run(pts.begin() + long(first), pts.begin() + long(last));
      if (uniform_int(rng, 0, 1)) std::reverse(run.begin(), run.end());
      out.push_back(Ruvex::test::Gen_polyline(run.begin(), run.end()));
    }
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(SweepDifferential, PolylineBundles) {
  std::mt19937 rng(2205);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    expect_agree<Poly_arr>(rng, polyline_bundles(rng));
  }
}

TEST(SweepDifferential, PolylinesThroughCommonBends) {
  std::mt19937 rng(2202);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    expect_agree<Poly_arr>(rng, hub_polylines(rng, uniform_int(rng, 2, 6)));
  }
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    expect_agree<Poly_arr>(rng, Ruvex::test::degenerate_polylines(rng, uniform_int(rng, 2, 6)));
  }
}

// Circles through one or both of two common points (centres on the bisector meet both), with
// segments through them: curves that touch or cross at a point and meet again elsewhere.
std::vector<Arc> hub_circles(std::mt19937& rng, int n) {
  const long k = uniform_int(rng, 1, 3);  // the hubs (0, 0) and (2k, 0)
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const int kind = uniform_int(rng, 0, 3);
    if (kind == 3) {
      const long x = uniform_int(rng, -4, 4), y = uniform_int(rng, -4, 4);
      if (x == 0 && y == 0) continue;
      out.push_back(Arc(Ruvex::conic_test::Rsegment(Rpoint(-x, -y), Rpoint(x, y))));
      continue;
    }
    long cx, cy;
    if (kind == 0) {
      cx = k;
      cy = uniform_int(rng, -3, 3);
    } else {
      cx = uniform_int(rng, -3, 3);
      cy = uniform_int(rng, -3, 3);
      if (cx == 0 && cy == 0) cy = 1;
    }
    const long hx = kind == 2 ? 2 * k : 0;
    const long r2 = (cx - hx) * (cx - hx) + cy * cy;
    out.push_back(Arc(Ruvex::conic_test::Rcircle(Rpoint(cx, cy), Ruvex::BigRat(r2), Ruvex::COUNTERCLOCKWISE)));
  }
  while (out.size() < 2) out.push_back(Arc(Ruvex::conic_test::Rcircle(Rpoint(k, 1), Ruvex::BigRat(k * k + 1), Ruvex::COUNTERCLOCKWISE)));
  return out;
}

TEST(SweepDifferential, CirclesThroughCommonPoints) {
  std::mt19937 rng(2203);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    expect_agree<Conic_arr>(rng, hub_circles(rng, uniform_int(rng, 2, 5)));
  }
}

}  // namespace
