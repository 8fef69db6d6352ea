// Drawing_grid: items with boxes sorted into a uniform grid of buckets, so that a window finds what may meet it
// by visiting only the buckets it overlaps.
#ifndef RUVEX_WIDGET_DRAWING_GRID_H
#define RUVEX_WIDGET_DRAWING_GRID_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Ruvex {

struct Drawing_box {
  double xmin, ymin, xmax, ymax;
};

template <class Item>
class Drawing_grid {
public:
  // Takes the items. Each goes into the bucket of its box's centre and widens that bucket's box; inside a
  // bucket the items run from the largest `rank` down, so that a size threshold cuts a prefix.
  template <class Box, class Rank>
  void build(std::vector<Item> v, Box box, Rank rank, std::size_t per_bucket = 32) {
    clear();
    items_ = std::move(v);
    const std::size_t n = items_.size();
    if (n == 0) return;
    const double inf = std::numeric_limits<double>::infinity();
    extent_ = {inf, inf, -inf, -inf};
    for (const Item& it : items_) {
      const Drawing_box b = box(it);
      widen(extent_, b);
      reach_x = std::max(reach_x, finite_or_zero((b.xmax - b.xmin) / 2));
      reach_y = std::max(reach_y, finite_or_zero((b.ymax - b.ymin) / 2));
    }
    const double w = finite_or_zero(extent_.xmax - extent_.xmin), h = finite_or_zero(extent_.ymax - extent_.ymin);
    x0 = std::isfinite(extent_.xmin) ? extent_.xmin : 0;
    y0 = std::isfinite(extent_.ymin) ? extent_.ymin : 0;
    const double buckets = double(std::clamp<std::size_t>(n / per_bucket, 1, std::size_t(1) << 20));
    cell = std::max(std::sqrt(w * h / buckets), std::max(w, h) / buckets);
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    nx = int(std::clamp(std::ceil(w / cell), 1.0, buckets));
    ny = int(std::clamp(std::ceil(h / cell), 1.0, buckets));
    const std::size_t nb = std::size_t(nx) * std::size_t(ny);
    // A counting sort by bucket; the items are then gathered in their new order, which costs one more copy
    // of them for a moment but no chains of dependent cache misses.
    std::vector<std::uint32_t> dest(n);
    start_.assign(nb + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const Drawing_box b = box(items_[i]);
      dest[i] = std::uint32_t(bucket(column((b.xmin + b.xmax) / 2), row((b.ymin + b.ymax) / 2)));
      ++start_[dest[i] + 1];
    }
    for (std::size_t k = 0; k < nb; ++k) start_[k + 1] += start_[k];
    {
      std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
      for (std::size_t i = 0; i < n; ++i) dest[i] = next[dest[i]]++;
    }
    ids_.resize(n);
    for (std::size_t i = 0; i < n; ++i) ids_[dest[i]] = std::uint32_t(i);
    dest = std::vector<std::uint32_t>();
    {
      std::vector<Item> sorted;
      sorted.reserve(n);
      for (std::size_t p = 0; p < n; ++p) sorted.push_back(items_[ids_[p]]);
      items_.swap(sorted);
    }
    boxes_.assign(nb, {inf, inf, -inf, -inf});
    std::vector<std::pair<double, std::uint32_t>> order;
    std::vector<Item> tmp_items;
    std::vector<std::uint32_t> tmp_ids;
    for (std::size_t k = 0; k < nb; ++k) {
      const std::uint32_t b = start_[k], e = start_[k + 1];
      for (std::uint32_t i = b; i < e; ++i) widen(boxes_[k], box(items_[i]));
      if (e - b < 2) continue;
      order.clear();
      for (std::uint32_t i = b; i < e; ++i) order.emplace_back(-rank(items_[i]), i);
      std::sort(order.begin(), order.end());  // the places break ties, so that equal ranks keep their order
      tmp_items.clear();
      tmp_ids.clear();
      for (const auto& o : order) tmp_items.push_back(items_[o.second]), tmp_ids.push_back(ids_[o.second]);
      std::copy(tmp_items.begin(), tmp_items.end(), items_.begin() + b);
      std::copy(tmp_ids.begin(), tmp_ids.end(), ids_.begin() + b);
    }
  }

  void clear() {
    items_.clear();
    ids_.clear();
    start_.clear();
    boxes_.clear();
    nx = ny = 0;
    reach_x = reach_y = 0;
  }

  std::size_t size() const { return items_.size(); }
  const std::vector<Item>& items() const { return items_; }
  // The place, in the vector given to build, of the item now at place i.
  std::uint32_t id(std::size_t i) const { return ids_[i]; }
  // The box of all items; empty (min above max) without items.
  const Drawing_box& extent() const { return extent_; }

  // f(begin, end) for the places of the items of every bucket whose box meets [l, r] x [b, t].
  template <class F>
  void for_each_bucket(double l, double r, double b, double t, F f) const {
    if (items_.empty() || !(l <= r) || !(b <= t)) return;
    const int c0 = column(l - reach_x), c1 = column(r + reach_x), r0 = row(b - reach_y), r1 = row(t + reach_y);
    for (int y = r0; y <= r1; ++y)
      for (int x = c0; x <= c1; ++x) {
        const std::size_t k = bucket(x, y);
        if (start_[k] == start_[k + 1]) continue;
        const Drawing_box& q = boxes_[k];
        if (q.xmax < l || q.xmin > r || q.ymax < b || q.ymin > t) continue;
        f(std::size_t(start_[k]), std::size_t(start_[k + 1]));
      }
  }

  // The number of items in the buckets that for_each_bucket visits.
  std::size_t count(double l, double r, double b, double t) const {
    std::size_t n = 0;
    for_each_bucket(l, r, b, t, [&n](std::size_t s, std::size_t e) { n += e - s; });
    return n;
  }

  std::size_t bytes() const {
    return items_.capacity() * sizeof(Item) + ids_.capacity() * 4 + start_.capacity() * 4 +
           boxes_.capacity() * sizeof(Drawing_box);
  }

private:
  static double finite_or_zero(double v) { return std::isfinite(v) ? v : 0; }
  static void widen(Drawing_box& a, const Drawing_box& b) {
    a.xmin = std::min(a.xmin, b.xmin);
    a.ymin = std::min(a.ymin, b.ymin);
    a.xmax = std::max(a.xmax, b.xmax);
    a.ymax = std::max(a.ymax, b.ymax);
  }
  static int clamp_index(double t, int n) {
    if (!(t >= 0)) return 0;  // also NaN
    if (t >= n) return n - 1;
    return int(t);
  }
  int column(double x) const { return clamp_index((x - x0) / cell, nx); }
  int row(double y) const { return clamp_index((y - y0) / cell, ny); }
  std::size_t bucket(int x, int y) const { return std::size_t(y) * std::size_t(nx) + std::size_t(x); }

  std::vector<Item> items_;
  std::vector<std::uint32_t> ids_;
  std::vector<std::uint32_t> start_;
  std::vector<Drawing_box> boxes_;
  Drawing_box extent_{0, 0, -1, -1};
  double x0 = 0, y0 = 0, cell = 1, reach_x = 0, reach_y = 0;
  int nx = 0, ny = 0;
};

}  // namespace Ruvex

#endif
