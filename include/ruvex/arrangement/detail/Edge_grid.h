// Edge_grid: an arrangement's edges by the cells of a uniform grid their curves pass, kept while attached.
#ifndef RUVEX_ARRANGEMENT_DETAIL_EDGE_GRID_H
#define RUVEX_ARRANGEMENT_DETAIL_EDGE_GRID_H

#include <ruvex/arrangement/Arr_observer.h>
#include <ruvex/arrangement/detail/Hole_boxes.h>
#include <ruvex/kernel/Bbox_2.h>
#include <ruvex/numbers/detail/Prefetch.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Ruvex {

namespace detail {

// Lets a walk along a curve find the edges near it without reading whole boundary cycles. While
// attached, new edges and the new halves of split edges are added (a split edge keeps its old, wider
// cells); a removal, merge, clear or assignment, or an edge count it did not follow, leaves the grid
// dead (and empty), and its user goes back to reading cycles. Cells are found in doubles with
// margins, so an edge meeting a curve at a point is always in a cell the curve's part around that
// point is asked for.
template <class Arrangement>
class Edge_grid : public Arr_observer<Arrangement> {
public:
  typedef typename Arrangement::Halfedge Halfedge;
  typedef typename Arrangement::Halfedge_handle Halfedge_handle;
  typedef typename Arrangement::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Halfedge::Hole_record Hole_record;

  // About how many edges the grid's box is first taken from.
  static inline std::size_t sampled_edges = 4096;

  Edge_grid() = default;
  ~Edge_grid() override { this->detach(); }

  // Indexes arr's edges over about their joint box and `also`, then follows arr; false (and detached) when a
  // curve gives no box, or when the cells would hold more than per_edge entries per edge and `floor`.
  bool build(Arrangement& arr, const Bbox_2& also, std::size_t per_edge, std::size_t floor) {
    this->detach();
    _drop();
    fate = Fate::refused;
    entry_limit_per_edge = per_edge;
    entry_limit_floor = floor;
    // The holes whose boxes are not kept yet take them from the pass over the edges (a face's hole
    // index would read every hole's cycle for them).
    std::vector<Hole_record*> unboxed;
    for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f)
      for (auto h = f->holes_begin(); h != f->holes_end(); ++h)
        if (Hole_record* r = h.record(); !r->box_known) {
          r->box_edges = 0;
          unboxed.push_back(r);
        }
    // Each curve's box is read once (what the build costs is mostly fetching the curves' points) and
    // kept for shaping and filing. The grid's box comes from a sample of them; edges beyond it go to
    // the outer cells, and when many do, they are all filed again over the whole box.
    // The edges are listed first; their curves, and then the curves' points, are asked for some edges
    // ahead of reading each box: the points lie where the curves were made, far from each other.
    const std::size_t n = arr.number_of_edges();
    std::vector<Boxed> boxed;
    boxed.reserve(n);
    for (auto it = arr.edges_begin(); it != arr.edges_end(); ++it) boxed.push_back(Boxed{&*it, Float_box()});
    Bbox_2 all = also;
    const std::size_t m = boxed.size(), ahead = 8;
    for (std::size_t k = 0; k < m && k < 2 * ahead; ++k) prefetch_address(boxed[k].h->curve_ptr());
    for (std::size_t k = 0; k < m; ++k) {
      if (k + 2 * ahead < m) prefetch_address(boxed[k + 2 * ahead].h->curve_ptr());
      if (k + ahead < m) prefetch_curve_box(boxed[k + ahead].h->curve(), 0);
      Halfedge* h = boxed[k].h;
      Bbox_2 cb;
      if (!curve_bbox(h->curve(), cb)) {
        _drop();
        return false;
      }
      boxed[k].box = cb;
      all += cb;
      if (!unboxed.empty()) {
        _widen_unboxed(h, cb);
        _widen_unboxed(h->twin(), cb);
      }
    }
    for (Hole_record* r : unboxed) r->box_known = r->box_edges > 0;
    Bbox_2 sampled = also;
    {
      const std::size_t step = n / std::max<std::size_t>(sampled_edges, 1) + 1;
      for (std::size_t k = 0; k < n; k += step) sampled += boxed[k].box;
      if (n > 0) sampled += boxed[n - 1].box;
    }
    if (!_file_all(boxed, sampled)) return false;
    if (beyond > n / 32 + 64 && !_file_all(boxed, all)) return false;
    beyond = 0;
    marks.assign(n, 0u);
    const std::size_t ncells = std::size_t(cols) * rows;
    // Counted per cell by the filing; each cell's run then lists its edges in the edges' order.
    for (std::size_t c = 0; c < ncells; ++c) run_start[c + 1] += run_start[c];
    run_ids.resize(run_start[ncells]);
    {
      std::vector<std::uint32_t> at(run_start.begin(), run_start.end() - 1);
      const std::size_t counted_entries = entries;
      for (std::size_t id = 0; id < boxed.size(); ++id)
        _cells_again(boxed[id], [&](std::size_t cell) { run_ids[at[cell]++] = std::uint32_t(id); });
      entries = counted_entries;
    }
    later_ends.assign(ncells, Ends{none, none});
    live = true;
    fate = Fate::kept;
    built = counted = n;
    this->attach(arr);
    return true;
  }

  // Whether the grid holds every edge of arr.
  bool follows(const Arrangement& arr) const {
    return live && this->arrangement() == &arr && counted == arr.number_of_edges();
  }
  // Many edges came after the build (and may crowd cells), or enough of them beyond the grid's box
  // (filed in its outer cells, which then fill up) that building it afresh pays.
  bool outgrown() const { return edges.size() > 2 * built + 1024 || beyond > 64 + built / 16; }
  // Whether building it again at once is sound: it was never built, or the arrangement was cleared or
  // assigned since (not when it was refused, nor when edges were removed or merged, which may go on).
  bool may_build_at_once() const { return fate == Fate::unbuilt || fate == Fate::kept; }

  // Calls visit(h) once for each edge (by one of its halfedges) in the cells of the part of c from its
  // left end on, going right column by column, in narrower slabs where c is steep. After each slab,
  // done(t) is asked whether the search may stop, t bounding the x of the points whose edges have
  // all been visited.
  template <class Curve, class Visit, class Done>
  void along(const Curve& c, Visit&& visit, Done&& done) {
    Bbox_2 cb;
    if (!live || !curve_bbox(c, cb)) return;
    _new_stamp();
    const std::size_t c0 = _col(cb.xmin()), c1 = _col(cb.xmax());
    for (std::size_t k = c0; k <= c1; ++k) {
      const double lo = std::max(cb.xmin(), _lo(k)), hi = std::min(cb.xmax(), _hi(k));
      const double next_lo = k + 1 < cols ? _lo(k + 1) : std::numeric_limits<double>::infinity();
      if (_slab(c, k, lo, hi, next_lo, std::numeric_limits<std::size_t>::max(), visit, done)) return;
    }
  }

  // Calls visit(h) once for each edge in the cells of the column of the point box pb, from pb's row
  // up to ytop's: every edge whose curve passes above the point at its x, below ytop, is among them.
  // False, having visited nothing, when the grid is dead or pb spans two columns.
  template <class Visit>
  bool column_above(const Bbox_2& pb, double ytop, Visit&& visit) {
    return _column_rows(pb, pb.ymin(), ytop, visit);
  }

  // The same from ybottom's row up to pb's: every edge whose curve passes below the point at its x,
  // above ybottom, is among them.
  template <class Visit>
  bool column_below(const Bbox_2& pb, double ybottom, Visit&& visit) {
    return _column_rows(pb, ybottom, pb.ymax(), visit);
  }

  // Calls visit(h) once for each edge in the cells of the column of the box b, row by row from b's
  // row up to ytop's. After each row, bound() gives a y at or above the nearest answer so far (infinity
  // while there is none); the search stops once every edge still unread lies wholly above it within
  // the column. False, having visited nothing, when the grid is dead or b spans two columns.
  template <class Visit, class Bound>
  bool column_up(const Bbox_2& b, double ytop, Visit&& visit, Bound&& bound) {
    if (!live) return false;
    const std::size_t k = _col(b.xmin());
    if (_col(b.xmax()) != k) return false;
    _new_stamp();
    const std::size_t r0 = _row(b.ymin()), r1 = _row(ytop);
    for (std::size_t r = r0; r <= r1; ++r) {
      _visit_cell(_cell(r, k), visit);
      // An edge first filed above row r has its lowest y in the column above u (rows are monotone in y).
      const double u = bound();
      if (u == u && _row(u) <= r) break;
    }
    return true;
  }

private:
  static const std::uint32_t max_side = 2048;
  static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  struct Link {
    std::uint32_t id, next;
  };
  struct Ends {
    std::uint32_t first, second;
  };
  // What became of the grid: not built (or the arrangement was cleared or assigned since), built,
  // refused, or left dead by a removal or merge.
  enum class Fate : std::uint8_t { unbuilt, kept, refused, edited };

  // A grid of about one cell per edge, its cells about as wide as high.
  void _shape(const Bbox_2& all, std::size_t n) {
    x0 = all.xmin();
    y0 = all.ymin();
    const double wx = all.xmax() - all.xmin(), wy = all.ymax() - all.ymin();
    const double target = double(std::max<std::size_t>(n, 1));
    cols = rows = 1;
    if (std::isfinite(wx) && std::isfinite(wy) && wx > 0 && wy > 0) {
      const double c = std::sqrt(target * wx / wy);
      cols = std::uint32_t(std::min<double>(max_side, std::max(1.0, std::round(c))));
      rows = std::uint32_t(std::min<double>(max_side, std::max(1.0, std::round(target / cols))));
    } else if (std::isfinite(wx) && wx > 0) {
      cols = std::uint32_t(std::min<double>(max_side, target));
    } else if (std::isfinite(wy) && wy > 0) {
      rows = std::uint32_t(std::min<double>(max_side, target));
    }
    cw = cols > 1 ? wx / cols : 1.0;
    ch = rows > 1 ? wy / rows : 1.0;
    // Products instead of quotients: monotone all the same, and off by far less than the margins.
    icw = 1.0 / cw;
    ich = 1.0 / ch;
    // Wider than any rounding of the cell arithmetic at these coordinates.
    const double scale = std::max(std::abs(all.xmin()), std::abs(all.xmax()));
    const double yscale = std::max(std::abs(all.ymin()), std::abs(all.ymax()));
    mx = cw * 1e-3 + scale * 1e-12;
    my = ch * 1e-3 + yscale * 1e-12;
  }

  // Monotone in x and y (so boxes that meet have cell ranges that meet); the outer cells reach infinity.
  std::size_t _col(double x) const {
    const double t = (x - x0) * icw;
    if (!(t > 0)) return 0;
    if (t >= double(cols - 1)) return cols - 1;
    return std::size_t(t);
  }
  std::size_t _row(double y) const {
    const double t = (y - y0) * ich;
    if (!(t > 0)) return 0;
    if (t >= double(rows - 1)) return rows - 1;
    return std::size_t(t);
  }
  // Cells by columns: a column's cells lie together, as do those of edges made one after another by
  // a sweep, which go left to right.
  std::size_t _cell(std::size_t r, std::size_t k) const { return k * rows + r; }
  // Column k's x-range, widened so that every x the column is found for lies in it.
  double _lo(std::size_t k) const { return k == 0 ? -std::numeric_limits<double>::infinity() : x0 + double(k) * cw - mx; }
  double _hi(std::size_t k) const {
    return k + 1 >= cols ? std::numeric_limits<double>::infinity() : x0 + double(k + 1) * cw + mx;
  }

  void _drop() {
    live = false;
    entries = 0;
    beyond = 0;
    std::vector<Halfedge*>().swap(edges);
    std::vector<std::uint32_t>().swap(marks);
    std::vector<std::uint32_t>().swap(run_start);
    std::vector<std::uint32_t>().swap(run_ids);
    std::vector<Ends>().swap(later_ends);
    std::vector<Link>().swap(later);
  }
  void _drop(Fate why) {
    _drop();
    fate = why;
  }

  // The edges filed in a cell: its run from the build, then those added since, in the order they came.
  template <class Visit>
  void _visit_cell(std::size_t cell, Visit& visit) {
    for (std::uint32_t j = run_start[cell], e = run_start[cell + 1]; j < e; ++j) _visit_id(run_ids[j], visit);
    for (std::uint32_t j = later_ends[cell].first; j != none; j = later[j].next) _visit_id(later[j].id, visit);
  }
  template <class Visit>
  void _visit_id(std::uint32_t id, Visit& visit) {
    if (marks[id] == stamp) return;
    marks[id] = stamp;
    visit(edges[id]);
  }

  // Calls file(cell) for each cell of the part of h's curve (boxed by b) in each column it spans. A
  // box of few cells (no more than twice what a diagonal across it passes) is filed whole: the parts'
  // boxes would spare few cells, and each reads the curve again.
  template <class File>
  void _cells_of(Halfedge* h, const Bbox_2& b, File&& file) {
    const std::size_t c0 = _col(b.xmin()), c1 = _col(b.xmax());
    const std::size_t w = c1 - c0 + 1, t = _row(b.ymax()) - _row(b.ymin()) + 1;
    const bool by_parts = w > 1 && w * t > 2 * (w + t);
    for (std::size_t k = c0; k <= c1; ++k) {
      Bbox_2 part = b;
      if (by_parts) x_range_bbox(h->curve(), std::max(b.xmin(), _lo(k)), std::min(b.xmax(), _hi(k)), part);
      const std::size_t r0 = _row(std::max(part.ymin(), b.ymin())), r1 = _row(std::min(part.ymax(), b.ymax()));
      for (std::size_t r = r0; r <= r1; ++r) file(_cell(r, k));
      entries += r1 - r0 + 1;
    }
  }

  void _add(Halfedge* h) {
    Bbox_2 b;
    if (!live) return;
    if (!curve_bbox(h->curve(), b)) {
      _drop();
      return;
    }
    _add(h, b);
  }
  // An edge and its curve's box (in floats, rounded outward: filing by a wider box only adds cells),
  // and the cells it was counted in when they are the box's whole rectangle, so that listing it in
  // them does not find them again.
  struct Boxed {
    Halfedge* h;
    Float_box box;
    std::uint16_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    bool by_parts = true;
  };
  // _cells_of for a listed edge, keeping its rectangle of cells when it is filed whole.
  template <class File>
  void _cells_first(Boxed& e, const Bbox_2& b, File&& file) {
    const std::size_t c0 = _col(b.xmin()), c1 = _col(b.xmax());
    const std::size_t r0 = _row(b.ymin()), r1 = _row(b.ymax());
    const std::size_t w = c1 - c0 + 1, t = r1 - r0 + 1;
    e.by_parts = w > 1 && w * t > 2 * (w + t);
    if (e.by_parts) {
      _cells_of(e.h, b, file);
      return;
    }
    e.c0 = std::uint16_t(c0);
    e.c1 = std::uint16_t(c1);
    e.r0 = std::uint16_t(r0);
    e.r1 = std::uint16_t(r1);
    for (std::size_t k = c0; k <= c1; ++k)
      for (std::size_t r = r0; r <= r1; ++r) file(_cell(r, k));
    entries += w * t;
  }
  // The same cells again, in the same order, after _cells_first on the same grid.
  template <class File>
  void _cells_again(const Boxed& e, File&& file) {
    if (e.by_parts) {
      _cells_of(e.h, e.box, file);
      return;
    }
    for (std::size_t k = e.c0; k <= e.c1; ++k)
      for (std::size_t r = e.r0; r <= e.r1; ++r) file(_cell(r, k));
  }
  // Shapes the grid over b and counts the edges filed in each cell (in run_start[cell + 1]); beyond
  // counts the edges that leave b. False (dropped) when the cells would be too full.
  bool _file_all(std::vector<Boxed>& boxed, const Bbox_2& b) {
    const std::size_t n = boxed.size();
    _drop();
    _shape(b, n);
    box = b;
    edges.reserve(n + n / 4);
    run_start.assign(std::size_t(cols) * rows + 1, 0u);
    for (Boxed& e : boxed) {
      const Bbox_2 cb = e.box;
      if (!encloses(b, cb)) ++beyond;
      edges.push_back(e.h);
      _cells_first(e, cb, [&](std::size_t cell) { ++run_start[cell + 1]; });
      if (entries > entry_limit_per_edge * edges.size() + entry_limit_floor) {
        _drop();
        return false;
      }
    }
    return true;
  }

  // A fresh mark for one visit: an edge filed in several cells is visited once.
  void _new_stamp() {
    if (++stamp == 0) {
      std::fill(marks.begin(), marks.end(), 0u);
      stamp = 1;
    }
  }
  // The cells of pb's column from ylo's row up to yhi's; false when the grid is dead or pb spans two
  // columns.
  template <class Visit>
  bool _column_rows(const Bbox_2& pb, double ylo, double yhi, Visit& visit) {
    if (!live) return false;
    const std::size_t k = _col(pb.xmin());
    if (_col(pb.xmax()) != k) return false;
    _new_stamp();
    const std::size_t r0 = _row(ylo), r1 = _row(yhi);
    for (std::size_t r = r0; r <= r1 && r0 <= r1; ++r) _visit_cell(_cell(r, k), visit);
    return true;
  }

  // A hole whose box is being gathered (its record not yet known to have one) takes in h's curve's box b.
  static void _widen_unboxed(const Halfedge* h, const Bbox_2& b) {
    Hole_record* r = h->hole();
    if (!r || r->box_known) return;
    if (r->box_edges == 0)
      r->box = b;
    else if (const Bbox_2 kept = r->box.bbox(); !encloses(kept, b))  // rounding to floats costs more than the test
      r->box = kept + b;
    ++r->box_edges;
  }

  // b is h's curve's box.
  void _add(Halfedge* h, const Bbox_2& b) {
    const std::uint32_t id = std::uint32_t(edges.size());
    edges.push_back(h);
    marks.push_back(0);
    if (!encloses(box, b)) ++beyond;
    _cells_of(h, b, [&](std::size_t cell) {
      const std::uint32_t j = std::uint32_t(later.size());
      later.push_back(Link{id, none});
      Ends& ends = later_ends[cell];
      if (ends.first == none)
        ends.first = j;
      else
        later[ends.second].next = j;
      ends.second = j;
    });
    // Many long edges side by side would fill a cell per column each: such a grid is not kept.
    if (entries > entry_limit_per_edge * edges.size() + entry_limit_floor) _drop(Fate::refused);
  }

  // Visits the cells of column k that c's part over [lo, hi] passes, halving the slab while it spans
  // many rows; true once done() allows stopping (only where no later column can hold a nearer edge).
  template <class Curve, class Visit, class Done>
  bool _slab(const Curve& c, std::size_t k, double lo, double hi, double next_lo, std::size_t above, Visit& visit,
             Done& done) {
    Bbox_2 part;
    if (!x_range_bbox(c, lo, hi, part)) return false;
    const std::size_t r0 = _row(part.ymin()), r1 = _row(part.ymax());
    const double mid = lo + (hi - lo) / 2;
    // Halved while that narrows the rows (a curve whose parts keep the whole box, as a nearly
    // vertical one, is read at once).
    if (r1 > r0 + 2 && r1 - r0 < above && lo < mid && mid < hi) {
      if (_slab(c, k, lo, mid, next_lo, r1 - r0, visit, done)) return true;
      return _slab(c, k, mid, hi, next_lo, r1 - r0, visit, done);
    }
    for (std::size_t r = r0; r <= r1; ++r) _visit_cell(_cell(r, k), visit);
    return done(std::min(hi, next_lo));
  }

  void before_assign(const Arrangement&) override { _drop(Fate::unbuilt); }
  void before_clear() override { _drop(Fate::unbuilt); }
  void after_create_edge(Halfedge_handle e) override {
    ++counted;
    if (live) _add(e.ptr());
  }
  void after_modify_edge(Halfedge_handle e) override {
    if (live) _add(e.ptr());
  }
  void after_split_edge(Halfedge_handle, Halfedge_handle e2) override {
    ++counted;
    if (live) _add(e2.ptr());
  }
  void before_merge_edge(Halfedge_handle, Halfedge_handle, const X_monotone_curve_2&) override {
    _drop(Fate::edited);
  }
  void before_remove_edge(Halfedge_handle) override { _drop(Fate::edited); }
  void before_detach() override { _drop(Fate::edited); }

  std::vector<Halfedge*> edges;
  // Cell c's edges from the build are run_ids[run_start[c] .. run_start[c + 1]); those added since are
  // a list through `later`, from later_ends[c].first to later_ends[c].second.
  std::vector<std::uint32_t> run_start, run_ids;
  std::vector<Ends> later_ends;
  std::vector<Link> later;
  std::vector<std::uint32_t> marks;
  Fate fate = Fate::unbuilt;
  std::uint32_t stamp = 0;
  bool live = false;
  std::size_t entries = 0;  // cell entries, over all cells
  std::size_t beyond = 0;   // edges added since the build whose boxes leave the grid's box
  Bbox_2 box;
  std::size_t entry_limit_per_edge = 0, entry_limit_floor = 0;
  std::size_t built = 0, counted = 0;  // edges at the build; edges the arrangement should have now
  std::uint32_t cols = 1, rows = 1;
  double x0 = 0, y0 = 0, cw = 1, ch = 1, icw = 1, ich = 1, mx = 0, my = 0;
};

}  // namespace detail

}  // namespace Ruvex

#endif
