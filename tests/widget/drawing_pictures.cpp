// Pictures kept for many redraws: the grid finds every item that meets a window, and a picture draws what
// the batch of all its segments or points draws — pixel for pixel up to the budget and where no summary
// applies, and within a pixel's shift of ink where the summaries stand in for the short segments.
#include <ruvex/widget/Drawing_grid.h>
#include <ruvex/widget/Qt_widget.h>

#include <support/offscreen_app.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Ruvex::Drawing_box;
using Ruvex::Drawing_grid;
using Ruvex::Qt_widget;
typedef Qt_widget::Double_segment Seg;

Drawing_box box_of(const Seg& s) {
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
}

// Short, long, degenerate and infinite segments; every window finds, through its buckets, each segment
// whose box meets it, and the ids give back the order of the input.
TEST(Drawing_grid, BucketsInTheWindowHoldEverySegmentThatMeetsIt) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-100, 100), step(-2, 2);
  std::vector<Seg> v;
  for (int i = 0; i < 3000; ++i) {
    const double x = at(rng), y = at(rng);
    v.push_back({x, y, x + step(rng), y + step(rng)});
  }
  for (int i = 0; i < 20; ++i) v.push_back({at(rng), at(rng), at(rng), at(rng)});
  v.push_back({5, 5, 5, 5});
  v.push_back({0, 0, std::numeric_limits<double>::infinity(), 1});
  const std::vector<Seg> input = v;
  Drawing_grid<Seg> g;
  g.build(std::move(v), box_of, [](const Seg& s) { return std::fabs(s.x2 - s.x1); }, 8);
  ASSERT_EQ(g.size(), input.size());
  std::set<std::uint32_t> ids;
  for (std::size_t i = 0; i < g.size(); ++i) {
    ids.insert(g.id(i));
    EXPECT_EQ(g.items()[i].x1, input[g.id(i)].x1);
    EXPECT_EQ(g.items()[i].y2, input[g.id(i)].y2);
  }
  EXPECT_EQ(ids.size(), input.size());
  for (int q = 0; q < 200; ++q) {
    const double cx = at(rng), cy = at(rng), r = q % 4 == 0 ? 60 : std::fabs(step(rng)) * 3;
    std::vector<bool> found(input.size(), false);
    g.for_each_bucket(cx - r, cx + r, cy - r, cy + r, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) found[g.id(i)] = true;
    });
    for (std::size_t i = 0; i < input.size(); ++i) {
      const Drawing_box b = box_of(input[i]);
      if (b.xmax < cx - r || b.xmin > cx + r || b.ymax < cy - r || b.ymin > cy + r) continue;
      ASSERT_TRUE(found[i]) << "segment " << i << " in window " << q;
    }
  }
}

std::unique_ptr<Qt_widget> widget(double x0, double x1, double y0, double y1) {
  Ruvex::test::offscreen_app();
  std::unique_ptr<Qt_widget> w(new Qt_widget);
  w->resize(300, 300);
  w->show();
  Ruvex::test::process_events();
  w->set_view_window(x0, x1, y0, y1);
  w->set_pen_width(2);
  w->set_pen_color(QColor(0, 0, 255));
  return w;
}

QImage picture_of(Qt_widget& w, const std::function<void()>& draw) {
  w.clear_view();
  draw();
  return w.get_pixmap().toImage();
}

// Random short segments (and one in a thousand long) in a 100 by 100 box.
std::vector<Seg> field(int n, double piece) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> at(0, 100), step(-piece, piece);
  std::vector<Seg> v;
  for (int i = 0; i < n; ++i) {
    const double x = at(rng), y = at(rng);
    if (i % 1000 == 0)
      v.push_back({x, y, at(rng), at(rng)});
    else
      v.push_back({x, y, x + step(rng), y + step(rng)});
  }
  return v;
}

struct Zoom {
  double x0, x1;
  bool summarised;  // a summary's cell is at most a pixel there, and more than the budget shows
};

// Up to the budget, and beyond it where no summary's cells are small enough, the picture is the batch's,
// pixel for pixel. Where the summaries draw, each pixel's blue is within a little of the batch's, and ink
// moves at most a pixel.
TEST(Segment_picture, DrawsWhatTheBatchDraws) {
  const std::vector<Seg> v = field(40000, 0.25);
  Qt_widget::Segment_picture picture;
  picture.build(v, 10000);
  for (const Zoom& z : {Zoom{40, 41, false}, Zoom{40, 45, false}, Zoom{-100, 200, true}, Zoom{0, 100, true},
                        Zoom{20, 30, false}, Zoom{10, 80, false}}) {
    SCOPED_TRACE(z.x1 - z.x0);
    auto w = widget(z.x0, z.x1, z.x0, z.x1);
    const QImage batch = picture_of(*w, [&] { w->draw_segments(v); });
    const QImage kept = picture_of(*w, [&] { w->draw_segments(picture); });
    int differ = 0, far = 0, lit = 0;
    double ink_batch = 0, ink_kept = 0;
    for (int y = 0; y < batch.height(); ++y)
      for (int x = 0; x < batch.width(); ++x) {
        const int a = qBlue(batch.pixel(x, y)) - qRed(batch.pixel(x, y));
        const int b = qBlue(kept.pixel(x, y)) - qRed(kept.pixel(x, y));
        ink_batch += a;
        ink_kept += b;
        if (a > 48) ++lit;
        if (a != b) ++differ;
        if (std::abs(a - b) <= 64) continue;
        // Ink that moved: the batch has as much within a pixel.
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int xx = std::clamp(x + dx, 0, batch.width() - 1), yy = std::clamp(y + dy, 0, batch.height() - 1);
            near = std::abs(qBlue(batch.pixel(xx, yy)) - qRed(batch.pixel(xx, yy)) - b) <= 64;
          }
        if (!near) ++far;
      }
    EXPECT_GT(lit, 100);
    if (z.summarised) {
      // As much ink in all, moved by at most a pixel.
      EXPECT_NEAR(ink_kept, ink_batch, 0.1 * ink_batch);
      EXPECT_LE(far, lit / 50);
    } else {
      EXPECT_EQ(differ, 0);
    }
  }
}

// Points: the same symbols as the batch, up to a pixel's shift where the summaries stand in for them.
TEST(Point_picture, DrawsWhatTheBatchDraws) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> at(0, 100);
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < 30000; ++i) v.emplace_back(at(rng), at(rng) * 0.2);
  Qt_widget::Point_picture picture;
  picture.build(v, 10000);
  for (const Zoom& z : {Zoom{10, 12, false}, Zoom{-300, 400, true}, Zoom{10, 30, false}}) {
    SCOPED_TRACE(z.x1 - z.x0);
    auto w = widget(z.x0, z.x1, z.x0, z.x1);
    w->set_point_style(Ruvex::disc);
    w->set_point_size(5);
    w->set_pen_width(1);
    const QImage batch = picture_of(*w, [&] { w->draw_points(v); });
    const QImage kept = picture_of(*w, [&] { w->draw_points(picture); });
    int differ = 0, far = 0, lit = 0;
    auto on = [](const QImage& img, int x, int y) {
      x = std::clamp(x, 0, img.width() - 1), y = std::clamp(y, 0, img.height() - 1);
      return qBlue(img.pixel(x, y)) > 128 && qRed(img.pixel(x, y)) < 128;
    };
    for (int y = 0; y < batch.height(); ++y)
      for (int x = 0; x < batch.width(); ++x) {
        if (on(batch, x, y)) ++lit;
        if (on(batch, x, y) == on(kept, x, y)) continue;
        ++differ;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near = near || on(batch, x + dx, y + dy) == on(kept, x, y);
        if (!near) ++far;
      }
    EXPECT_GT(lit, 20);
    if (z.summarised)
      EXPECT_EQ(far, 0);
    else
      EXPECT_EQ(differ, 0);
  }
}

}  // namespace
