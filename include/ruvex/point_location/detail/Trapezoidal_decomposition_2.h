// The randomized incremental trapezoidal decomposition: search, location, ray shooting and insertion.
#ifndef RUVEX_POINT_LOCATION_DETAIL_TRAPEZOIDAL_DECOMPOSITION_2_H
#define RUVEX_POINT_LOCATION_DETAIL_TRAPEZOIDAL_DECOMPOSITION_2_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <vector>

#include <ruvex/numbers/enum.h>
#include <ruvex/point_location/detail/Td_X_trapezoid.h>
#include <ruvex/point_location/detail/Td_dag.h>

namespace Ruvex {

// The random source of the decomposition: 15-bit draws (the rebuild test
// assumes 0..32767) and the shuffle built on them.
class Td_random {
public:
  typedef std::function<unsigned()> Source;

  // The runtime generator, never seeded, so runs repeat.
  static unsigned runtime_draw() { return static_cast<unsigned>(std::rand() >> 16) & 0x7fffu; }

  Td_random() : source(&Td_random::runtime_draw) {}
  explicit Td_random(Source s) : source(std::move(s)) {}

  // The mask keeps a custom source within 0..32767, which lets below() pack exactly 15 fresh bits
  // per draw.
  unsigned draw() const { return source() & 0x7fffu; }

  // Uniform in [0, n), from as many draws as n needs.
  std::size_t below(std::size_t n) const {
    // For n = 100000 the range grows from 1 to 32768 to 2^30, so two draws are combined before the
    // remainder is taken. n = 1 takes no draw, and n = 0 gives 0 instead of dividing by zero.
    std::uint64_t r = 0, range = 1;
    while (range < n) {
      r = (r << 15) | draw();
      range <<= 15;
    }
    return n ? static_cast<std::size_t>(r % n) : 0;
  }

  template <class Vector>
  void shuffle(Vector& v) const {
    // Works from the end: after the step for i, slot i - 1 is final and later steps touch lower
    // slots alone. A vector of zero or one element makes no draw, so it does not advance the
    // source.
    for (std::size_t i = v.size(); i > 1; --i) {
      std::size_t j = below(i);
      if (j != i - 1) std::swap(v[i - 1], v[j]);
    }
  }

private:
  Source source;
};

// A search DAG whose nodes hold the map's records: a point node sends smaller points left and
// larger ones right, a curve node sends points below left and points above right, and an active
// node of neither kind is a trapezoid of the map. lb, lt, rb and rt link a trapezoid to its
// neighbours at lower left, upper left, lower right and upper right. In a curve piece rb leads to
// the next piece of the same curve, while lb at the curve's left end and rt at its right end carry
// the ring around a vertex.
template <class Td_traits_>
class Trapezoidal_decomposition_2 {
public:
  typedef Td_traits_ Traits;
  typedef typename Traits::Point Point;
  typedef typename Traits::X_curve X_curve;
  typedef Td_X_trapezoid<Traits> X_trapezoid;
  typedef Td_dag<X_trapezoid> Search_structure;
  typedef typename Search_structure::node Dag_node;
  typedef unsigned Locate_type;

  // A curve's endpoint is met at its point node and reported as POINT, so CURVE means that the
  // point lies on a curve away from its ends.
  static constexpr Locate_type POINT = 0;
  static constexpr Locate_type CURVE = 1;
  static constexpr Locate_type TRAPEZOID = 2;
  static constexpr Locate_type UNBOUNDED_TRAPEZOID = 8;

  class Curve_walk;
  class Vertex_ring;

  Trapezoidal_decomposition_2()
      : dag_root(nullptr), auto_rebuild(true), number_of_curves(0), td_traits(nullptr),
        last_located(nullptr), previous_located(nullptr), depth_threshold(2.0), size_threshold(2.0) {}
  Trapezoidal_decomposition_2(const Trapezoidal_decomposition_2&) = delete;
  Trapezoidal_decomposition_2& operator=(const Trapezoidal_decomposition_2&) = delete;
  virtual ~Trapezoidal_decomposition_2() { delete dag_root; }

  // ---- set-up ----
  void set_traits(const Traits* t) { td_traits = t; }
  const Traits* traits() const { return td_traits; }
  void set_random(const Td_random& r) { random = r; }
  const Td_random& random_source() const { return random; }

  // Makes a fresh map; the caller has released the old root.
  void init() {
    // A default record stands for the whole plane, unbounded on its sides. insert() returns the
    // same kind of record to signal failure.
    X_trapezoid plane;
    dag_root = new Search_structure(plane);
    number_of_curves = 0;
    // Both pointers lead into the DAG's nodes, so they must not outlive the old root.
    last_located = previous_located = nullptr;
  }

  void clear() {
    delete dag_root;
    // The pointer is cleared before init() allocates, so a throwing allocation cannot leave the
    // destructor a root that is already deleted.
    dag_root = nullptr;
    init();
  }

  const Search_structure& root() const { return *dag_root; }
  std::uint32_t size_of_curves() const { return number_of_curves; }
  bool get_auto_rebuild() const { return auto_rebuild; }
  void set_auto_rebuild(bool b) { auto_rebuild = b; }
  double get_depth_threshold() const { return depth_threshold; }
  double get_size_threshold() const { return size_threshold; }
  void set_depth_threshold(double d) { depth_threshold = d; }
  void set_size_threshold(double s) { size_threshold = s; }
  const X_trapezoid* last_located_trapezoid() const { return last_located; }
  const X_trapezoid* previous_located_trapezoid() const { return previous_located; }
  // How many full DAG searches ran (lets tests see a cache hit).
  std::uint64_t number_of_searches() const { return searches; }

  // Needs a root, so init() must have run. The visited flags are reset first because an earlier
  // pass may have left them set.
  std::uint64_t depth() const {
    dag_root->clear_visited();
    return dag_root->depth();
  }
  std::uint64_t size() const {
    dag_root->clear_visited();
    return dag_root->size();
  }

  // ---- queries ----
  Locate_type search_dag(Search_structure& curr, const Point& p, const X_curve* cv,
                         Comparison_result up) const {
    const Traits& tr = *td_traits;
    ++searches;
    // Plain node pointers on the way down (the DAG keeps every node alive); the handle is set once.
    Dag_node* n = curr.get_node();
    Locate_type found;
    // The approximation of p is computed once and handed to the filtered comparisons on the whole
    // way down; with no bits set they get a null pointer instead.
    double approx[2];
    const unsigned pbits = Traits::approximate(p, approx);
    const double* pa = pbits ? approx : nullptr;
    for (;;) {
      // The node's key decides most steps without reading the trapezoid's body.
      if (n->key_kind < 0) fill_key(n);
      const int kind = n->key_kind;
      const X_trapezoid& t = n->data;
      Dag_node* const left = n->left_child.get_node();
      Dag_node* const right = n->right_child.get_node();
      const double* const key = n->key_bits ? n->key : nullptr;
      if (kind == Traits::POINT_KIND) {
        const Comparison_result c = tr.compare_xy_filtered(p, pa, pbits, key, n->key_bits, t);
        if (c == SMALLER) {
          n = left;
        } else if (c == LARGER) {
          n = right;
        } else if (cv) {
          // p is an endpoint of cv here. If it is the left one, cv runs on to the right of this
          // vertex, otherwise it arrives from the left, so the search follows the side that cv
          // occupies.
          n = tr.equal(p, tr.min_vertex(*cv)) ? right : left;
        } else if (up == EQUAL) {
          if (t.is_active()) {
            found = POINT;
            break;
          }
          // A retired vertex no longer counts as a find. Its left part is searched instead, which
          // is why code that retires a vertex must leave a usable answer on that side.
          n = left;
        } else {
          // Points are ordered by x and then y, so a point just above p counts as larger and lies
          // in the right part, and one just below in the left part.
          n = up == LARGER ? right : left;
        }
      } else if (kind == Traits::CURVE_KIND) {
        const Comparison_result r = tr.compare_y_at_x_filtered(p, pa, key, t);
        if (r == SMALLER) {
          n = left;
        } else if (r == LARGER) {
          n = right;
        } else if (cv) {
          const X_curve& nc = t.top();
          // Both curves pass through p, so their heights cannot separate them and their clockwise
          // order around p decides. Curves that share their left endpoint are compared with the
          // flag true; otherwise the arguments are exchanged and the flag is false, so that
          // SMALLER means "cv is below" in both cases.
          const Comparison_result order = tr.equal(tr.min_vertex(nc), tr.min_vertex(*cv))
                                              ? tr.compare_cw_around_point(nc, *cv, p, true)
                                              : tr.compare_cw_around_point(*cv, nc, p, false);
          if (order == SMALLER) {
            n = left;
          } else if (order == LARGER) {
            // An EQUAL order means cv runs along this curve. Then up picks the side: SMALLER gives
            // the trapezoids below, LARGER those above, and EQUAL the curve's own pieces.
            n = right;
          } else if (up == SMALLER) {
            n = left;
          } else if (up == LARGER) {
            n = right;
          } else {
            if (t.is_active()) {
              found = CURVE;
              break;
            }
            n = left;
          }
        } else {
          // On a vertical curve, going up or down from p stays on the curve, so the curve itself
          // is the answer whatever up asks for.
          const bool vertical = !t.is_left_unbounded() && !t.is_right_unbounded() &&
                                tr.compare_x(t.left(), t.right()) == EQUAL;
          if (up == EQUAL || vertical) {
            if (t.is_active()) {
              found = CURVE;
              break;
            }
            n = left;
          } else {
            n = up == LARGER ? right : left;
          }
        }
      } else {
        if (t.is_active()) {
          found = t.is_unbounded() ? UNBOUNDED_TRAPEZOID : TRAPEZOID;
          break;
        }
        // retire() can hang a replacement under the left child, so following it leads from a
        // trapezoid that was merged or cut away to the one that now covers p.
        n = left;
      }
    }
    // The handle is reassigned just when the search has moved, which spares the work when the
    // start node is itself the answer.
    if (n != curr.get_node()) curr = Search_structure(n);
    return found;
  }

  // The returned reference points into the DAG and stays useful until the next update. The two
  // latest results are kept for locate_cached().
  X_trapezoid& locate(const Point& p, Locate_type& kind) {
    Search_structure curr(*dag_root);
    kind = search_dag(curr, p, nullptr, EQUAL);
    previous_located = last_located;
    last_located = &*curr;
    return *curr;
  }

  // When kind comes back as UNBOUNDED_TRAPEZOID no curve lies in that direction, so callers must
  // look at kind before they use the returned curve.
  const X_curve& vertical_ray_shoot(const Point& p, Locate_type& kind, bool up) {
    const Traits& tr = *td_traits;
    Search_structure curr(*dag_root);
    // Searching with LARGER or SMALLER instead of EQUAL steps off a vertex or curve that holds p,
    // so a ray starting on a curve reports the next one in its direction.
    kind = search_dag(curr, p, nullptr, up ? LARGER : SMALLER);
    X_trapezoid& t = *curr;
    const bool point_trapezoid = tr.is_degenerate_point(t);
    if (up && !t.is_right_unbounded() && !point_trapezoid && tr.compare_x(p, t.right()) == EQUAL) {
      // p lies on the right wall: the wall's point is straight above p.
      const Point wall = t.right();
      X_trapezoid& w = locate(wall, kind);
      return w.top();
    }
    if (!up && !t.is_left_unbounded() && !point_trapezoid && tr.compare_x(p, t.left()) == EQUAL) {
      const Point wall = t.left();
      X_trapezoid& w = locate(wall, kind);
      return w.bottom();
    }
    const bool unbounded = up ? t.is_top_unbounded() : t.is_bottom_unbounded();
    const X_curve& c = up ? t.top() : t.bottom();
    if (unbounded)
      kind = UNBOUNDED_TRAPEZOID;
    else if (tr.equal(p, tr.min_vertex(c)) || tr.equal(p, tr.max_vertex(c)))
      kind = POINT;
    else
      kind = CURVE;
    return c;
  }

  // ---- insertion ----
  X_trapezoid insert(const X_curve& cv) {
    // A rebuild deletes every node, so it has to come before any record is located.
    if (auto_rebuild && _rebuild_due()) rebuild();
    const Traits& tr = *td_traits;
    const Point p1 = tr.min_vertex(cv);
    const Point p2 = tr.max_vertex(cv);

    X_trapezoid* t1 = nullptr;
    Locate_type k1;
    locate_cached(p1, t1, k1);
    // An endpoint inside an existing curve is refused; that curve must be split there first. The
    // default record returned on failure is unbounded, while a successful insertion returns a
    // bounded curve piece, and merge_edge() tells them apart by that.
    if (k1 == CURVE) return X_trapezoid();
    X_trapezoid* e1;
    if (k1 == POINT) {
      e1 = update_vertex_curves(cv, p1, t1);
    } else {
      // The new vertex starts with cv as both its top and its bottom curve, since no other curve
      // meets it yet.
      Search_structure n1(t1->dag_node());
      e1 = &*cut_by_point(n1, p1, cv, cv);
    }

    X_trapezoid* t2 = nullptr;
    Locate_type k2;
    locate_cached(p2, t2, k2);
    // The cuts and merges below change what the cached records stand for, so later calls must
    // start from a fresh search.
    last_located = previous_located = nullptr;
    if (k2 == CURVE) return X_trapezoid();
    X_trapezoid* e2;
    if (k2 == POINT) {
      e2 = update_vertex_curves(cv, p2, t2);
    } else {
      Search_structure n2(t2->dag_node());
      e2 = &*cut_by_point(n2, p2, cv, cv);
    }

    // The handles hold the vertex nodes while the trapezoids around them are cut.
    const Search_structure hold1(e1->dag_node()), hold2(e2->dag_node());
    Curve_walk w = start_curve_walk(hold1, cv, LARGER);
    X_trapezoid *prev = nullptr, *prev_bottom = nullptr, *prev_top = nullptr;
    bool first = true;
    while (w.current()) {
      X_trapezoid* T = w.current();
      // The left neighbours and the next trapezoid are read before the cut, because cut_by_curve()
      // turns T's own record into a piece of cv. The earlier steps have already redirected a and b
      // to the surviving parts.
      X_trapezoid* a = T->lb();
      X_trapezoid* b = T->lt();
      ++w;
      // cv already in the map: the walk starts just above it, so its bottom tells.
      if (first && ((!T->is_top_unbounded() && tr.equal(T->top(), cv)) ||
                    (!T->is_bottom_unbounded() && tr.equal(T->bottom(), cv))))
        return X_trapezoid();
      // The node now holds the curve piece, with the lower part as left child and the upper part
      // as right child.
      Search_structure n(T->dag_node());
      cut_by_curve(n, prev, prev_bottom, prev_top, cv);
      if (first) link_curve_at_vertex(prev, e1);
      first = false;
      // A lower part with the same top and bottom as its left neighbour is one trapezoid with it.
      // If cv crosses two trapezoids over the same bottom curve, the second lower part is absorbed
      // by the first, and both curve nodes then share one child.
      if (try_merge(a, &*n.left_child())) {
        n.set_left_child(Search_structure(a->dag_node()));
        // The next cut links its lower part to prev_bottom, so this must name the record that
        // survived the merge.
        prev_bottom = a;
      }
      if (try_merge(b, &*n.right_child())) {
        n.set_right_child(Search_structure(b->dag_node()));
        prev_top = b;
      }
      // Search keys of what this step leaves, while its records are in cache: later searches
      // then pass these nodes without reading the trapezoids' bodies.
      fill_key(n.get_node());
      fill_key(n.left_child().get_node());
      fill_key(n.right_child().get_node());
    }
    // An empty walk has cut nothing, so there is no curve to link or to count.
    if (!prev) return X_trapezoid();
    // prev is now the last piece and closes the curve at its right endpoint. A curve inside a
    // single trapezoid has one piece, linked at both vertices.
    link_curve_at_vertex(prev, e2);
    // The counter stops at its maximum, as wrapping to 0 would make rebuild() drop the whole map.
    if (number_of_curves != std::numeric_limits<std::uint32_t>::max()) ++number_of_curves;
    return *prev;
  }

  // ---- building blocks ----
  void locate_cached(const Point& p, X_trapezoid*& t, Locate_type& kind) {
    // The newer entry is tried first, and a hit on it leaves the two entries exchanged. Otherwise
    // they are put back before the older one is tried, so that a miss lets locate() shift them in
    // their original order.
    X_trapezoid* c1 = last_located;
    last_located = previous_located;
    previous_located = c1;
    X_trapezoid* hit = nullptr;
    if (cache_accepts(c1, p)) {
      hit = c1;
    } else {
      X_trapezoid* c2 = last_located;
      std::swap(last_located, previous_located);
      if (cache_accepts(c2, p)) hit = c2;
    }
    if (!hit) {
      t = &locate(p, kind);
      return;
    }
    t = hit;
    // Curve pieces are never accepted from the cache, so CURVE cannot arise here.
    kind = td_traits->is_degenerate_point(*hit) ? POINT : (hit->is_unbounded() ? UNBOUNDED_TRAPEZOID : TRAPEZOID);
  }

  // Cuts the trapezoid of n with a vertical wall through p. The node and its record stay at the
  // same address but now hold the vertex, so pointers to the old trapezoid become pointers to the
  // vertex. bottom and top become the vertex's curves, not the borders of the two parts.
  Search_structure& cut_by_point(Search_structure& n, const Point& p, const X_curve& bottom,
                                 const X_curve& top) {
    const X_trapezoid T = *n;  // keeps the old body while the node takes the new one
    X_trapezoid P(&p, &p, &bottom, &top);
    Search_structure ln(X_trapezoid(T.left_or_null(), &p, T.bottom_or_null(), T.top_or_null()));
    Search_structure rn(X_trapezoid(&p, T.right_or_null(), T.bottom_or_null(), T.top_or_null()));
    X_trapezoid* L = &*ln;
    X_trapezoid* R = &*rn;
    L->set_lb(T.lb());
    L->set_lt(T.lt());
    L->set_rb(R);
    L->set_rt(R);
    R->set_lb(L);
    R->set_lt(L);
    R->set_rb(T.rb());
    R->set_rt(T.rt());
    // The outer neighbours still point at the record that has become a vertex, so each link back
    // is moved to the part on its side.
    if (T.lb()) T.lb()->set_rb(L);
    if (T.lt()) T.lt()->set_rt(L);
    if (T.rb()) T.rb()->set_lb(R);
    if (T.rt()) T.rt()->set_lt(R);
    n.replace_data(P);
    n.set_left_child(ln);
    n.set_right_child(rn);
    // the vertex and the part left of it stay as they are (the part right of it is what a new
    // curve cuts next)
    fill_key(n.get_node());
    fill_key(ln.get_node());
    return n;
  }

  // Cuts the trapezoid of n along cv. prev, prev_bottom and prev_top carry the curve piece and the
  // two parts of the previous step; they are null on the first call and must be passed on from
  // left to right.
  Search_structure& cut_by_curve(Search_structure& n, X_trapezoid*& prev, X_trapezoid*& prev_bottom,
                                 X_trapezoid*& prev_top, const X_curve& cv) {
    const Traits& tr = *td_traits;
    const X_trapezoid T = *n;
    const Point l = tr.min_vertex(cv), r = tr.max_vertex(cv);
    // A record whose top and bottom are the same curve is a piece of that curve. It carries cv's
    // full endpoints and not the walls of the trapezoid it cut.
    X_trapezoid X(&l, &r, &cv, &cv);
    Search_structure un(X_trapezoid(T.left_or_null(), T.right_or_null(), &cv, T.top_or_null()));
    Search_structure dn(X_trapezoid(T.left_or_null(), T.right_or_null(), T.bottom_or_null(), &cv));
    X_trapezoid* U = &*un;
    X_trapezoid* D = &*dn;
    // The parts meet their left neighbours across the old wall: the upper part touches the
    // previous upper part along cv and T's upper left neighbour at the top, and the lower part
    // mirrors this. The links at cv on the right stay null until the next step sets them.
    U->set_lb(prev_top);
    U->set_lt(T.lt());
    U->set_rb(nullptr);
    U->set_rt(T.rt());
    D->set_lb(T.lb());
    D->set_lt(prev_bottom);
    D->set_rb(T.rb());
    D->set_rt(nullptr);
    if (prev_bottom) prev_bottom->set_rt(D);
    if (prev_top) prev_top->set_rb(U);
    if (T.lb()) T.lb()->set_rb(D);
    if (T.lt()) T.lt()->set_rt(U);
    if (T.rb()) T.rb()->set_lb(D);
    if (T.rt()) T.rt()->set_lt(U);
    n.replace_data(X);
    n.set_left_child(dn);
    n.set_right_child(un);
    X_trapezoid* sep = &*n;
    // Chains the pieces through rb. The last piece keeps a null rb, and collect_curves() depends
    // on that to pick one piece per curve.
    if (prev) prev->set_rb(sep);
    prev_bottom = D;
    prev_top = U;
    prev = sep;
    return n;
  }

  // Merges b into a when they have the same top and bottom and a's right wall is b's left wall. b
  // itself is not retired: the caller must drop it from its parent or retire it towards a, or
  // searches would still end in b.
  bool try_merge(X_trapezoid* a, X_trapezoid* b) {
    // retired records are never merged: that would bring them back to life
    if (!a || !b || a == b || !a->is_active() || !b->is_active()) return false;
    const Traits& tr = *td_traits;
    if (!tr.same_top(*a, *b) || !tr.same_bottom(*a, *b)) return false;
    if (a->is_right_unbounded() != b->is_left_unbounded()) return false;
    if (!a->is_right_unbounded() && !tr.equal(a->right(), b->left())) return false;
    absorb(*a, *b);
    return true;
  }

  // a takes in b, its right neighbour.
  void absorb(X_trapezoid& a, const X_trapezoid& b) {
    // The left wall and left neighbours come from a, the right ones from b. The record of a stays
    // in place, so pointers to it remain valid.
    X_trapezoid merged(a.left_or_null(), b.right_or_null(), a.bottom_or_null(), a.top_or_null(), a.lb(),
                       a.lt(), b.rb(), b.rt());
    a.share_body(merged);
    if (b.rb()) b.rb()->set_lb(&a);
    if (b.rt()) b.rt()->set_lt(&a);
  }

  // Starts in the part right of the left endpoint's vertex. SMALLER begins the walk in the
  // trapezoids just below cv, LARGER just above it and EQUAL on its own pieces. n must be the node
  // of that vertex, and cv has to outlive the walk, which keeps its address.
  Curve_walk start_curve_walk(const Search_structure& n, const X_curve& cv, Comparison_result up) const {
    Search_structure copy(n.right_child());
    search_dag(copy, td_traits->min_vertex(cv), &cv, up);
    return Curve_walk(td_traits, &*copy, &cv);
  }

  X_trapezoid* update_vertex_curves(const X_curve& cv, const Point& p, X_trapezoid* t) {
    const Traits& tr = *td_traits;
    // A vertex remembers two of its curves: top comes first in clockwise order with the flag true,
    // bottom with the flag false. A new curve replaces one of them if it comes earlier.
    if (tr.compare_cw_around_point(cv, t->top(), p, true) == SMALLER) t->set_top(cv);
    if (tr.compare_cw_around_point(cv, t->bottom(), p, false) == SMALLER) t->set_bottom(cv);
    return t;
  }

  // The curve pieces at a vertex form a ring in clockwise order. The vertex's rt names the piece
  // before the first one that leaves to the right, and lb the piece before the first one that
  // leaves to the left; either is null when no piece runs that way.
  void link_curve_at_vertex(X_trapezoid* sep, X_trapezoid* P) {
    const Traits& tr = *td_traits;
    const Point& v = P->left();
    const X_curve& cv = sep->top();
    X_trapezoid* r = P->rt();
    X_trapezoid* l = P->lb();
    const bool leaves_right = sep->is_right_unbounded() || !tr.equal(sep->right(), v);
    // A lone piece is its own successor, stored in lb if it leaves to the right and in rt if it
    // arrives from the left, as Vertex_ring expects.
    if (!r && !l) {
      if (leaves_right) {
        P->set_rt(sep);
        sep->set_lb(sep);
      } else {
        P->set_lb(sep);
        sep->set_rt(sep);
      }
      return;
    }
    X_trapezoid* start = leaves_right ? (r ? r : l) : (l ? l : r);
    Vertex_ring k(td_traits, start, &v);
    // Moves on while the next piece still precedes cv clockwise. Stopping back at the start
    // prevents an endless loop when cv belongs after all of them.
    for (;;) {
      X_trapezoid* nx = k.next();
      if (!nx || tr.compare_cw_around_point(nx->top(), cv, v, leaves_right) != SMALLER) break;
      ++k;
      if (k.current() == start) break;
    }
    k.insert_after(sep);
    if (leaves_right) {
      // Suppose A leaves to the right alone, so that rt = A, and B is added on the left. B goes in
      // after A, lb becomes A because B follows it, and rt becomes B because A now follows B. The
      // branch for a piece leaving right does the same with the sides exchanged.
      if (l) {
        if (!r) P->set_rt(l);
        if (Vertex_ring(td_traits, l, &v).next() == sep) P->set_lb(sep);
      } else if (tr.compare_cw_around_point(r->top(), cv, v, false) == SMALLER) {
        P->set_rt(sep);
      }
    } else {
      if (r) {
        if (!l) P->set_lb(r);
        if (Vertex_ring(td_traits, r, &v).next() == sep) P->set_rt(sep);
      } else if (tr.compare_cw_around_point(l->top(), cv, v, true) == SMALLER) {
        P->set_lb(sep);
      }
    }
  }

  // ---- edge split and merge ----
  // True when cv was in the map and is split.
  bool split_edge(const X_curve& cv, const X_curve& cv1, const X_curve& cv2) {
    // Comes before the locate calls because a rebuild would free the records they return.
    if (td_traits && auto_rebuild && _rebuild_due()) rebuild();
    last_located = previous_located = nullptr;
    if (!td_traits) return false;
    const Traits& tr = *td_traits;
    if (!tr.are_mergeable(cv1, cv2)) return false;
    const Point p = tr.equal(tr.max_vertex(cv1), tr.min_vertex(cv2)) ? tr.max_vertex(cv1) : tr.max_vertex(cv2);
    // lp is the piece left of p and rp the one right of it, whichever order the caller gave.
    const X_curve& lp = tr.equal(tr.min_vertex(cv2), p) ? cv1 : cv2;
    const X_curve& rp = &lp == &cv1 ? cv2 : cv1;

    Locate_type kl, kr, kp;
    X_trapezoid* tl = &locate(tr.min_vertex(cv), kl);
    X_trapezoid* tr_ = &locate(tr.max_vertex(cv), kr);
    X_trapezoid* tp = &locate(p, kp);
    // Leave a map that does not hold cv, or has p as a vertex, as it is.
    last_located = previous_located = nullptr;
    if (kl != POINT || kr != POINT || kp != CURVE || !tr.equal(tp->top(), cv)) return false;
    // Handles and walks are taken while the map still describes cv as one curve; the relabelling
    // below changes what a search for it would find.
    const Search_structure tl_node(tl->dag_node()), tr_node(tr_->dag_node()), tp_node(tp->dag_node());
    Curve_walk below = start_curve_walk(tl_node, cv, SMALLER);
    Curve_walk on = start_curve_walk(tl_node, cv, EQUAL);
    Curve_walk above = start_curve_walk(tl_node, cv, LARGER);

    // The depth rule of the three new nodes waits for tp's retirement, which links Pn below tp's
    // node and so rewrites every depth field under Pn: the sub-DAG under tp is walked once, not four
    // times. Nothing in between reads a depth field.
    typedef typename Search_structure::Depth_later Depth_later;
    const Point tp_left = tp->left(), tp_right = tp->right();
    // Both halves reuse the children of tp, so a search that passes the new vertex reaches the
    // same trapezoids below and above as before.
    Search_structure Ln(X_trapezoid(&tp_left, &p, &lp, &lp), tp_node.left_child(), tp_node.right_child(),
                        Depth_later());
    Search_structure Rn(X_trapezoid(&p, &tp_right, &rp, &rp), tp_node.left_child(), tp_node.right_child(),
                        Depth_later());
    Search_structure Pn(X_trapezoid(&p, &p, &lp, &rp), Ln, Rn, Depth_later());
    X_trapezoid* L = &*Ln;
    X_trapezoid* R = &*Rn;
    X_trapezoid* P = &*Pn;

    // Finds the trapezoids directly above and below p, skipping those whose right wall comes
    // before p. The next trapezoid along cv is reached by rb above the curve and by rt below it.
    X_trapezoid* x = above.current();
    while (x && tr.compare_xy(x->right(), p) == SMALLER) x = x->rb();
    X_trapezoid* y = below.current();
    while (y && tr.compare_xy(y->right(), p) == SMALLER) y = y->rt();
    if (!x || !y) {
      // no retirement follows: the fields under tp get what the new nodes' rule leaves
      Ln.raise_depth();
      Rn.raise_depth();
      Pn.raise_depth();
      return false;
    }
    const Search_structure x_node(x->dag_node()), y_node(y->dag_node());

    replace_vertex_curve(cv, lp, tl);
    replace_vertex_curve(cv, rp, tr_);

    // The new vertex has two pieces, L to the left and R to the right. Each is the other's
    // successor, so rt is L, the piece before the right one, and lb is R.
    P->set_rt(L);
    P->set_lb(R);
    L->set_rt(R);
    R->set_lb(L);
    // A link to itself means tp was the sole piece at that endpoint. Its replacement must link to
    // itself as well, not to the piece about to be retired.
    L->set_lb(tp->lb() == tp ? L : tp->lb());
    R->set_rt(tp->rt() == tp ? R : tp->rt());

    X_trapezoid* last_left = nullptr;
    while (on.current() && on.current() != tp) {
      X_trapezoid* T = on.current();
      T->set_top(lp);
      T->set_bottom(lp);
      T->set_right(p);
      last_left = T;
      ++on;
    }
    bool held = true;
    // With pieces to the left, L just continues their chain. Without any, tp was the piece in the
    // ring of the left endpoint, and L has to take its place there.
    if (last_left) last_left->set_rb(L);
    else held = relink_curve_at_vertex(L, tl, true);
    if (tl->rt() == tp) tl->set_rt(L);
    if (tl->lb() == tp) tl->set_lb(L);

    // Steps past tp while its links are still readable, since tp is retired at the end.
    ++on;
    R->set_rb(on.current());
    bool any_right = false;
    while (on.current()) {
      X_trapezoid* T = on.current();
      T->set_top(rp);
      T->set_bottom(rp);
      T->set_left(p);
      any_right = true;
      ++on;
    }
    if (any_right) R->set_rb(tp->rb());
    else held = relink_curve_at_vertex(R, tr_, false) && held;
    if (tr_->rt() == tp) tr_->set_rt(R);
    if (tr_->lb() == tp) tr_->set_lb(R);

    while (below.current() && below.current() != y) {
      below->set_top(lp);
      ++below;
    }
    {
      Search_structure n(y_node);
      // The walk moves on first, because the cut turns y's record into a vertex.
      ++below;
      cut_by_point(n, p, lp, rp);
      // The nodes of x and y share one body with the new vertex, so p is the same vertex whether a
      // search reaches it from above, from below or along the curve.
      n->share_body(*P);
      X_trapezoid& left = *n.left_child();
      X_trapezoid& right = *n.right_child();
      left.set_top(lp);
      // p sits on the top curve, so the two parts touch along the wall below p and have no
      // neighbour at that upper corner. Above the curve the same holds for the lower corner.
      left.set_rt(nullptr);
      right.set_top(rp);
      right.set_lt(nullptr);
    }
    while (below.current()) {
      below->set_top(rp);
      ++below;
    }

    while (above.current() && above.current() != x) {
      above->set_bottom(lp);
      ++above;
    }
    {
      Search_structure n(x_node);
      ++above;
      cut_by_point(n, p, lp, rp);
      n->share_body(*P);
      X_trapezoid& left = *n.left_child();
      X_trapezoid& right = *n.right_child();
      left.set_bottom(lp);
      left.set_rb(nullptr);
      right.set_bottom(rp);
      right.set_lb(nullptr);
    }
    while (above.current()) {
      above->set_bottom(rp);
      ++above;
    }

    // Searches that still reach tp's node now go on to the new vertex and its two halves.
    tp->retire(Pn);
    if (number_of_curves != std::numeric_limits<std::uint32_t>::max()) ++number_of_curves;
    return held;
  }

  // True when both pieces were in the map and are merged.
  bool merge_edge(const X_curve& cv1, const X_curve& cv2, const X_curve& cv) {
    if (td_traits && auto_rebuild && _rebuild_due()) rebuild();
    last_located = previous_located = nullptr;
    if (!td_traits) return false;
    const Traits& tr = *td_traits;
    if (!tr.are_mergeable(cv1, cv2)) return false;
    Point p;
    // The pieces may run in either order or direction, so the four ways in which they can share an
    // endpoint are tried in turn.
    if (tr.equal(tr.max_vertex(cv1), tr.min_vertex(cv2))) p = tr.max_vertex(cv1);
    else if (tr.equal(tr.min_vertex(cv1), tr.max_vertex(cv2))) p = tr.min_vertex(cv1);
    else if (tr.equal(tr.min_vertex(cv1), tr.min_vertex(cv2))) p = tr.min_vertex(cv1);
    else p = tr.max_vertex(cv1);
    const X_curve& lp = tr.equal(tr.min_vertex(cv2), p) ? cv1 : cv2;
    const X_curve& rp = &lp == &cv1 ? cv2 : cv1;

    Locate_type kl, kr, kp;
    X_trapezoid* tl = &locate(tr.min_vertex(cv), kl);
    X_trapezoid* tr_ = &locate(tr.max_vertex(cv), kr);
    X_trapezoid* tp = &locate(p, kp);
    last_located = previous_located = nullptr;
    // The shared point must still be a vertex of its own; otherwise there are no two pieces to
    // join.
    if (kl != POINT || kr != POINT || kp != POINT) return false;
    const Search_structure tl_node(tl->dag_node()), tr_node(tr_->dag_node()), tp_node(tp->dag_node());
    // The six walks cover the trapezoids below and above each piece and the pieces themselves.
    // They are set up before any curve is relabelled.
    Curve_walk below_l = start_curve_walk(tl_node, lp, SMALLER);
    Curve_walk on_l = start_curve_walk(tl_node, lp, EQUAL);
    Curve_walk above_l = start_curve_walk(tl_node, lp, LARGER);
    Curve_walk below_r = start_curve_walk(tp_node, rp, SMALLER);
    Curve_walk on_r = start_curve_walk(tp_node, rp, EQUAL);
    Curve_walk above_r = start_curve_walk(tp_node, rp, LARGER);
    X_trapezoid* g = on_r.current();
    X_trapezoid* first_on_left = on_l.current();
    X_trapezoid* first_above_right = above_r.current();
    X_trapezoid* first_below_right = below_r.current();
    // Both pieces must be in the map, else nothing changes.
    if (!g || !first_on_left || !first_above_right || !first_below_right || !below_l.current() ||
        !above_l.current() || !tr.is_degenerate_curve(*g) || !tr.equal(g->top(), rp) ||
        !tr.is_degenerate_curve(*first_on_left) || !tr.equal(first_on_left->top(), lp))
      return false;

    X_trapezoid *last_on_left, *last_on_right, *last_above_left, *last_below_left, *unused;
    // Relabelling comes before the merges below, as try_merge() compares tops and bottoms and
    // needs cv on both sides of p.
    replace_curve_along(on_l, lp, cv, last_on_left);
    replace_curve_along(on_r, rp, cv, last_on_right);
    replace_curve_along(above_l, lp, cv, last_above_left);
    replace_curve_along(above_r, rp, cv, unused);
    replace_curve_along(below_l, lp, cv, last_below_left);
    replace_curve_along(below_r, rp, cv, unused);

    // Once p's wall is gone, the trapezoids on its two sides join if their other curve is the same
    // too. Older DAG paths still lead to the right one, so it is retired towards the left one.
    if (try_merge(last_above_left, first_above_right))
      first_above_right->retire(Search_structure(last_above_left->dag_node()));
    if (try_merge(last_below_left, first_below_right))
      first_below_right->retire(Search_structure(last_below_left->dag_node()));
    tp->retire();

    // Joins the two chains of pieces at p. rt of the left piece and lb of the right one were their
    // links in p's ring, which no longer exists.
    last_on_left->set_rb(g);
    last_on_left->set_right(g->right());
    g->set_left(last_on_left->left());
    last_on_left->set_rt(nullptr);
    g->set_lb(nullptr);

    replace_vertex_curve(lp, cv, tl);
    replace_vertex_curve(rp, cv, tr_);
    // Both ends are relinked, whatever the first gives.
    const bool left_relinked = relink_curve_at_vertex(first_on_left, tl, true);
    const bool right_relinked = relink_curve_at_vertex(last_on_right, tr_, false);
    const bool relinked = left_relinked && right_relinked;
    if (number_of_curves) --number_of_curves;

    // The retired vertex sends p to its left part, which need not hold the
    // curve (when p's vertex was cut into a trapezoid of zero width); p then
    // lands beside cv. Re-inserting cv there routes p through cv's own nodes.
    Locate_type k;
    locate(p, k);
    last_located = previous_located = nullptr;
    if (k != CURVE) {
      // With automatic rebuilds off, neither call below can rebuild the map halfway through. The
      // removal and the insertion leave the curve count as it was.
      const bool keep = auto_rebuild;
      auto_rebuild = false;
      const bool held = remove(cv) && !insert(cv).is_unbounded();
      auto_rebuild = keep;
      return relinked && held;
    }
    return relinked;
  }

  // The edge of old_cv now carries new_cv, which covers the same points between the same endpoints
  // (a polyline may list other vertices). The map is relabelled in place; true when old_cv was in it.
  bool modify_edge(const X_curve& old_cv, const X_curve& new_cv) {
    // Relabels without cutting or merging, and without a rebuild, so the shape of the DAG stays
    // the same.
    last_located = previous_located = nullptr;
    if (!td_traits) return false;
    const Traits& tr = *td_traits;
    Locate_type kl, kr;
    X_trapezoid* tl = &locate(tr.min_vertex(old_cv), kl);
    X_trapezoid* tr_ = &locate(tr.max_vertex(old_cv), kr);
    last_located = previous_located = nullptr;
    if (kl != POINT || kr != POINT) return false;
    const Search_structure tl_node(tl->dag_node());
    Curve_walk on = start_curve_walk(tl_node, old_cv, EQUAL);
    // Checked before the first change, so a false result leaves the map as it was.
    if (!on.current() || !tr.is_degenerate_curve(*on) || !tr.equal(on->top(), old_cv)) return false;
    Curve_walk below = start_curve_walk(tl_node, old_cv, SMALLER);
    Curve_walk above = start_curve_walk(tl_node, old_cv, LARGER);
    X_trapezoid* last;
    replace_curve_along(on, old_cv, new_cv, last);
    replace_curve_along(below, old_cv, new_cv, last);
    replace_curve_along(above, old_cv, new_cv, last);
    replace_vertex_curve(old_cv, new_cv, tl);
    replace_vertex_curve(old_cv, new_cv, tr_);
    return true;
  }

  // Does nothing when the vertex stores neither a top nor a bottom equal to old_cv, so it may be
  // called for any endpoint.
  void replace_vertex_curve(const X_curve& old_cv, const X_curve& new_cv, X_trapezoid* P) const {
    const Traits& tr = *td_traits;
    if (!P->is_top_unbounded() && tr.equal(P->top(), old_cv)) P->set_top(new_cv);
    if (!P->is_bottom_unbounded() && tr.equal(P->bottom(), old_cv)) P->set_bottom(new_cv);
  }

  // False, with the ring unchanged, when no member runs the way x does (after one turn).
  bool relink_curve_at_vertex(X_trapezoid* x, X_trapezoid* P, bool from_right_top) const {
    // Walks the ring until the next piece runs along x's curve at this vertex, then puts x in its
    // place. from_right_top picks the entry: rt for pieces that leave to the right, lb for those
    // that arrive from the left.
    const Traits& tr = *td_traits;
    const Point v = P->left();
    X_trapezoid* start = from_right_top ? P->rt() : P->lb();
    Vertex_ring k(td_traits, start, &v);
    if (!k.next()) return false;
    for (;;) {
      X_trapezoid* nx = k.next();
      if (!nx) return false;
      const X_curve& t = from_right_top ? nx->top() : nx->bottom();
      if (tr.compare_cw_around_point(t, x->top(), v, from_right_top) == EQUAL) break;
      ++k;
      if (k.current() == start) return false;
    }
    k.replace_next(x);
    return true;
  }

  // Uses up the walk and gives back its last record, or null when the walk was already at its end.
  void replace_curve_along(Curve_walk& walk, const X_curve& old_cv, const X_curve& new_cv, X_trapezoid*& last) const {
    const Traits& tr = *td_traits;
    last = nullptr;
    while (walk.current()) {
      X_trapezoid* T = walk.current();
      if (!T->is_top_unbounded() && tr.equal(T->top(), old_cv)) T->set_top(new_cv);
      if (!T->is_bottom_unbounded() && tr.equal(T->bottom(), old_cv)) T->set_bottom(new_cv);
      last = T;
      ++walk;
    }
  }

  // ---- removal ----
  // True when cv was in the map and is removed.
  bool remove(const X_curve& cv) {
    // Puts new trapezoids in place of those on both sides of cv. The two sides are swept together
    // from left to right, and each old trapezoid is retired towards a small search tree over the
    // new ones that cover it.
    if (auto_rebuild && _rebuild_due()) rebuild();
    last_located = previous_located = nullptr;
    const Traits& tr = *td_traits;
    const Point p = tr.min_vertex(cv), q = tr.max_vertex(cv);
    Locate_type kp, kq;
    X_trapezoid* tp = &locate(p, kp);
    X_trapezoid* tq = &locate(q, kq);
    last_located = previous_located = nullptr;
    if (kp != POINT || kq != POINT) return false;
    const Search_structure tp_node(tp->dag_node()), tq_node(tq->dag_node());
    Curve_walk below = start_curve_walk(tp_node, cv, SMALLER);
    Curve_walk on = start_curve_walk(tp_node, cv, EQUAL);
    Curve_walk above = start_curve_walk(tp_node, cv, LARGER);
    // A curve that is not in the map leaves it untouched.
    if (!on.current() || !tr.is_degenerate_curve(*on) || !tr.equal(on->top(), cv) || !below.current() ||
        !above.current())
      return false;

    // This is the last step that can refuse, and it changes nothing when it does. From here on the
    // map is being altered.
    if (!unlink_curve_at_vertex(on.current(), tp)) return false;

    // New trapezoids are numbered from left to right. first_below and first_above hold the number
    // of the first new one under the current old trapezoid on each side.
    std::map<int, Search_structure> made;
    Point H = below->left();
    bool H_at_infinity = below->is_left_unbounded();
    X_trapezoid* K = nullptr;
    int count = 0, first_below = 0, first_above = 0;
    bool below_last = false;
    for (;;) {
      X_trapezoid* B = below.current();
      X_trapezoid* A = above.current();
      // The side whose trapezoid ends first sets the next right wall. With x positions, take below
      // as [0,4],[4,10] and above as [0,6],[6,10]: the new ones are [0,4], [4,6] and [6,10]. The
      // first above is then retired onto numbers 0 to 1, and the second below onto 1 to 2.
      const bool adv_below = tr.compare_xy(B->right(), A->right()) == SMALLER;
      X_trapezoid* P = adv_below ? B : A;
      Search_structure& slot = made[count];
      slot = Search_structure(X_trapezoid(H_at_infinity ? nullptr : &H, P->right_or_null(), B->bottom_or_null(),
                                          A->top_or_null()));
      X_trapezoid* X = &*slot;
      ++count;
      X->set_lb(B->lb());
      X->set_lt(A->lt());
      // Where the top or bottom curve continues from the previous new trapezoid, that one is the
      // left neighbour on that side, in place of the links taken from the old record.
      if (K) {
        if (tr.same_top(*K, *X)) X->set_lt(K);
        if (tr.same_bottom(*K, *X)) X->set_lb(K);
      }
      if (X->lb()) X->lb()->set_rb(X);
      if (X->lt()) X->lt()->set_rt(X);
      H = P->right();
      H_at_infinity = P->is_right_unbounded();
      // Read before P is retired, because retiring hides its links.
      X_trapezoid* const P_rb = P->rb();
      X_trapezoid* const P_rt = P->rt();
      if (adv_below) ++below; else ++above;
      const bool ended = !below.current() || !above.current();
      // If the same bottom goes on, the next new trapezoid is the lower right neighbour and sets
      // the link itself. If not, P's old neighbour is taken over. The top is handled alike.
      if (!below.current() || (adv_below && !tr.same_bottom(*below, *P))) {
        X->set_rb(P_rb);
        if (P_rb) P_rb->set_lb(X);
      }
      if (!above.current() || (!adv_below && !tr.same_top(*above, *P))) {
        X->set_rt(P_rt);
        if (P_rt) P_rt->set_lt(X);
      }
      int& first = adv_below ? first_below : first_above;
      P->retire(build_search_tree(made, first, count - 1));
      first = count;
      below_last = adv_below;
      K = X;
      if (ended) break;
    }
    // The loop ends when one side runs out, which can leave the last trapezoid of the other side
    // unretired.
    X_trapezoid* Q = below_last ? above.current() : below.current();
    if (Q) {
      // read Q's right links before retiring it hides them
      X_trapezoid* const Q_rb = Q->rb();
      X_trapezoid* const Q_rt = Q->rt();
      Q->retire(build_search_tree(made, below_last ? first_above : first_below, count - 1));
      if (Q_rb) {
        K->set_rb(Q_rb);
        Q_rb->set_lb(K);
      }
      if (Q_rt) {
        K->set_rt(Q_rt);
        Q_rt->set_lt(K);
      }
    }

    bool held = true;
    for (;;) {
      X_trapezoid* piece = on.current();
      if (!piece) break;
      // The walk moves on before the piece is retired, and an empty walk then marks the last
      // piece, the one linked at the right endpoint.
      ++on;
      if (!on.current()) held = unlink_curve_at_vertex(piece, tq);
      piece->retire();
    }
    // A vertex without ring entries has no curves left, so its wall goes too.
    if (!tp->rt() && !tp->lb()) remove_point(tp_node, p);
    if (!tq->rt() && !tq->lb()) remove_point(tq_node, q);
    if (number_of_curves) --number_of_curves;
    return held;
  }

  // Builds a balanced tree over made[lo..hi], keyed on the right walls: for 0 to 2 the root uses
  // the wall of number 1, with 0 and 1 on the left and 2 on the right. The leaves are shared
  // handles, so several retired trapezoids can lead to the same new one.
  Search_structure build_search_tree(std::map<int, Search_structure>& made, int lo, int hi) const {
    if (lo < hi) {
      const int mid = static_cast<int>(std::floor((lo + hi) * 0.5));
      const Point key = made[mid]->right();
      Search_structure right = build_search_tree(made, mid + 1, hi);
      Search_structure left = build_search_tree(made, lo, mid);
      X_trapezoid sep(&key, &key, nullptr, nullptr);
      Search_structure n(sep, left, right);
      // The separators guide searches but are not vertices of the map; retired, they can never be
      // reported as POINT.
      n->retire();
      return n;
    }
    return made[lo];
  }

  // False, with nothing changed, when the piece is not in the vertex's ring.
  bool unlink_curve_at_vertex(X_trapezoid* piece, X_trapezoid* vertex) {
    // Finds the piece before this one in the ring, gives the vertex new top and bottom curves
    // where it stored this one, takes the piece out and repairs the two ring entries.
    const Traits& tr = *td_traits;
    const Point v = vertex->left();
    const X_curve cv = piece->top();
    X_trapezoid* const rt = vertex->rt();
    X_trapezoid* const lb = vertex->lb();
    if (!rt && !lb) return false;
    // Starts on the side of the vertex where the piece runs, or at the other entry if that side
    // has none.
    X_trapezoid* start = tr.compare_xy(v, piece->right()) == SMALLER ? rt : lb;
    if (!start) start = rt ? rt : lb;
    Vertex_ring k(td_traits, start, &v);
    // one turn at most
    bool found = k.next() == piece;
    while (!found) {
      ++k;
      if (!k.current() || k.current() == start) break;
      found = k.next() == piece;
    }
    if (!found) return false;
    if (!vertex->is_bottom_unbounded() && tr.equal(vertex->bottom(), cv)) {
      // lb is the piece before the first one on the left, so one step ahead is the curve being
      // removed and two steps ahead is its successor. This has to happen before the ring is
      // changed.
      X_trapezoid* m = Vertex_ring(td_traits, lb ? lb : rt, &v).ahead(2);
      if (!m || m->is_bottom_unbounded()) vertex->set_bottom_unbounded();
      else vertex->set_bottom(m->bottom());
    }
    if (!vertex->is_top_unbounded() && tr.equal(vertex->top(), cv)) {
      X_trapezoid* m = Vertex_ring(td_traits, rt ? rt : lb, &v).ahead(2);
      if (!m || m->is_top_unbounded()) vertex->set_top_unbounded();
      else vertex->set_top(m->top());
    }
    k.erase_next();
    if (!k.current()) {
      vertex->set_rt(nullptr);
      vertex->set_lb(nullptr);
      return true;
    }
    X_trapezoid* u = k.current();
    // An entry that named the removed piece moves back to the piece before it, which keeps its
    // meaning of "the one before the first on that side".
    if (rt == piece) vertex->set_rt(u);
    if (lb == piece) vertex->set_lb(u);
    // rt is kept only if the piece after it leaves to the right, and lb only if the piece after it
    // lies on the left. Otherwise the side is empty and its entry becomes null.
    if (vertex->rt()) {
      X_trapezoid* s = Vertex_ring(td_traits, vertex->rt(), &v).next();
      if (!s || k.ends_at_right(s)) vertex->set_rt(nullptr);
    }
    if (vertex->lb()) {
      X_trapezoid* s = Vertex_ring(td_traits, vertex->lb(), &v).next();
      if (!s || !k.ends_at_right(s)) vertex->set_lb(nullptr);
    }
    return true;
  }

  void remove_point(const Search_structure& node, const Point& p) {
    const Traits& tr = *td_traits;
    X_trapezoid& P = *node;
    // Does nothing if the node no longer holds the active vertex p.
    if (!P.is_active() || !tr.is_degenerate_point(P) || !tr.equal(P.left(), p)) return;
    // A vertex made by an edge split sits in several nodes: the searches pass its other nodes
    // by going just left and just right of p, and end beside p's wall.
    Search_structure l(node.left_child()), r(node.right_child());
    search_dag(l, p, nullptr, SMALLER);
    search_dag(r, p, nullptr, LARGER);
    // The two trapezoids beside the wall join if they agree in top and bottom; searches that reach
    // the right one are then sent to the left one.
    if (try_merge(&*l, &*r)) r->retire(l);
    P.retire();
  }

  // ---- rebuild policy ----
  bool needs_update() {
    const std::uint32_t n = number_of_curves;
    const unsigned r = random.draw();
    // Lets the costly checks run for about one call in n + 1. With n = 99 the limit is 327, so 328
    // of the 32768 draws go on. The wide type keeps n + 1 from overflowing.
    if (r > 0x7fffu / (static_cast<unsigned long long>(n) + 1)) return false;
    const double n1 = static_cast<double>(n) + 1.0;
    // With n = 99 and a threshold of 2.0 the depth bound is about 9.2, so a depth of 10 asks for a
    // rebuild; the size bound is 200 nodes.
    if (depth_threshold * std::log(n1) < static_cast<double>(depth())) return true;
    return size_threshold * n1 < static_cast<double>(size());
  }

  // The policy as an update applies it, where a true answer rebuilds at once: a few walks down one
  // path each come first, and a path with more nodes than the depth bound answers as the whole
  // DAG's depth would, without a pass over the DAG (which grows with the map). Same draw, same
  // answer; only the visited flags of the DAG that the rebuild drops are left otherwise.
  bool _rebuild_due() {
    const std::uint32_t n = number_of_curves;
    const unsigned r = random.draw();
    if (r > 0x7fffu / (static_cast<unsigned long long>(n) + 1)) return false;
    const double n1 = static_cast<double>(n) + 1.0;
    const double bound = depth_threshold * std::log(n1);
    // depth() can be no smaller than this walk, so exceeding the bound here already settles the
    // answer.
    if (bound < static_cast<double>(_longest_walk_down())) return true;
    if (bound < static_cast<double>(depth())) return true;
    return size_threshold * n1 < static_cast<double>(size());
  }

  // The most nodes on any of four walks from the root (right children first, left first, and the
  // two alternations; a node with one child goes there): a lower bound of depth().
  std::uint64_t _longest_walk_down() const {
    std::uint64_t longest = 0;
    for (int way = 0; way < 4; ++way) {
      std::uint64_t nodes = 0;
      // Bit 0 of way chooses the first preference, and ways 2 and 3 switch it after each node.
      bool right = (way & 1) != 0;
      for (const Dag_node* v = dag_root->get_node(); v; ++nodes) {
        const Dag_node* l = v->left_child.get_node();
        const Dag_node* r = v->right_child.get_node();
        v = (right && r) || !l ? r : l;
        if (way >= 2) right = !right;
      }
      longest = std::max(longest, nodes);
    }
    return longest;
  }

  // Fills out with one copy of each curve, in random order, and returns the curve count. Random
  // insertion order is what keeps the expected search depth logarithmic.
  template <class Vector>
  std::uint32_t collect_curves(Vector& out, const Search_structure& from) const {
    const std::uint32_t count = number_of_curves;
    from.clear_visited();
    std::list<X_trapezoid> pieces;
    const Traits& tr = *td_traits;
    from.collect_matching(pieces, [&tr](const X_trapezoid& t) {
      // A curve cut into several pieces has one with a null rb, its last, so this condition lists
      // the curve once.
      return t.is_active() && tr.is_degenerate_curve(t) && t.rb() == nullptr;
    });
    if (count != 0)
      for (const X_trapezoid& t : pieces) out.push_back(t.top());
    if (!out.empty()) random.shuffle(out);
    return count;
  }

  void rebuild() {
    // The curves are copied out first, as they live in the DAG about to be deleted. Pointers to
    // trapezoids held from before this call are dead afterwards.
    std::vector<X_curve> curves;
    const std::uint32_t count = collect_curves(curves, *dag_root);
    delete dag_root;
    dag_root = nullptr;
    init();
    if (count != 0) {
      const bool keep = auto_rebuild;
      // Without this, an insertion in the loop could start a rebuild of its own from a map that is
      // only partly filled.
      auto_rebuild = false;
      for (const X_curve& c : curves) insert(c);
      auto_rebuild = keep;
    }
  }

private:
  // The search key of a node from its trapezoid's body.
  void fill_key(Dag_node* n) const {
    // Must run again after a node's record changes kind or walls, as search_dag() trusts a filled
    // key without looking at the body.
    const X_trapezoid& t = n->data;
    const int k = td_traits->kind(t);
    const double* a = t.approximation();
    n->key_bits = static_cast<unsigned char>(a ? t.approximation_bits() : 0);
    if (a)
      for (int i = 0; i < 4; ++i) n->key[i] = a[i];
    n->key_kind = static_cast<signed char>(k);
  }

  // A cached vertex is accepted for exactly its own point, and a trapezoid for points strictly
  // inside it. A point on its border may belong to a curve or vertex, which takes a real search to
  // tell.
  bool cache_accepts(const X_trapezoid* c, const Point& p) const {
    if (!c || !c->is_active()) return false;
    const Traits& tr = *td_traits;
    if (tr.is_degenerate_point(*c)) return tr.equal(c->left(), p);
    return !tr.is_degenerate(*c) && tr.is_strictly_inside(*c, p);
  }

  // Owned: the destructor, clear() and rebuild() delete it. The traits pointer below is borrowed
  // and must outlive the map.
  Search_structure* dag_root;
  bool auto_rebuild;
  std::uint32_t number_of_curves;
  const Traits* td_traits;
  X_trapezoid* last_located;
  X_trapezoid* previous_located;
  double depth_threshold;
  double size_threshold;
  Td_random random;
  mutable std::uint64_t searches = 0;

};

// Cursor over the trapezoids along a curve, left to right.
template <class T>
class Trapezoidal_decomposition_2<T>::Curve_walk {
public:
  Curve_walk() : tr(nullptr), curr(nullptr), cv(nullptr) {}
  Curve_walk(const Traits* t, X_trapezoid* c, const X_curve* curve) : tr(t), curr(c), cv(curve) {}

  X_trapezoid* current() const { return curr; }
  X_trapezoid& operator*() const { return *curr; }
  X_trapezoid* operator->() const { return curr; }
  bool operator==(const Curve_walk& w) const { return curr == w.curr; }
  bool operator!=(const Curve_walk& w) const { return curr != w.curr; }

  Curve_walk& operator++() {
    if (!curr) return *this;
    // On a curve piece the walk follows rb. If that record has since been cut by a point, its node
    // holds a vertex, and the part nearest on the right is found down the left children.
    if (tr->is_degenerate(*curr)) {
      X_trapezoid* nx = curr->rb();
      while (nx && tr->is_degenerate_point(*nx)) nx = &*nx->dag_node()->left_child;
      curr = nx;
      return *this;
    }
    // A left wall at infinity lies left of everything; a right one ends the walk.
    const bool before_end = curr->is_left_unbounded() || tr->compare_xy(curr->left(), tr->max_vertex(*cv)) == SMALLER;
    if (!before_end || curr->is_right_unbounded()) {
      curr = nullptr;
      return *this;
    }
    // The point on the right wall decides where cv goes on: if it is above cv, cv passes below it
    // into the lower right neighbour, and if below, into the upper right one. A wall point on cv
    // itself ends the walk.
    switch (tr->compare_y_at_x(curr->right(), *cv)) {
      case LARGER: curr = curr->rb(); break;
      case SMALLER: curr = curr->rt(); break;
      default: curr = nullptr; break;
    }
    return *this;
  }
  Curve_walk operator++(int) {
    Curve_walk old(*this);
    ++*this;
    return old;
  }

private:
  const Traits* tr;
  X_trapezoid* curr;
  const X_curve* cv;
};

// Cursor on the circular list of curve pieces that end at one vertex.
template <class T>
class Trapezoidal_decomposition_2<T>::Vertex_ring {
public:
  Vertex_ring() : tr(nullptr), curr(nullptr), v(nullptr) {}
  Vertex_ring(const Traits* t, X_trapezoid* c, const Point* vertex) : tr(t), curr(c), v(vertex) {}

  X_trapezoid* current() const { return curr; }
  bool operator==(const Vertex_ring& r) const { return curr == r.curr; }
  bool operator!=(const Vertex_ring& r) const { return curr != r.curr; }

  bool at_right_end() const { return ends_at_right(curr); }

  // A link may lead to a record that a cut has turned into a vertex. The loop then goes down
  // towards v, right from a vertex smaller than v and left otherwise, until it meets a record that
  // is not a point.
  X_trapezoid* next() const {
    if (!curr) return nullptr;
    X_trapezoid* t = link_of(curr);
    if (!t || tr->is_degenerate_curve(*t)) return t;
    while (t && tr->is_degenerate_point(*t)) {
      Dag_node* n = t->dag_node();
      t = tr->compare_xy(t->left(), *v) == SMALLER ? &*n->right_child : &*n->left_child;
    }
    return t;
  }

  Vertex_ring& operator++() {
    if (curr) curr = next();
    return *this;
  }
  Vertex_ring operator++(int) {
    Vertex_ring old(*this);
    ++*this;
    return old;
  }

  void insert_after(X_trapezoid* x) {
    // The new piece takes over the successor before curr is redirected; the other order would lose
    // the rest of the ring.
    set_link(x, next());
    set_link(curr, x);
  }

  void replace_next(X_trapezoid* x) {
    X_trapezoid* s1 = next();
    // In a ring of one there is no other piece to link to, so x becomes its own successor and the
    // cursor moves to it.
    if (s1 == curr) {
      curr = x;
      set_link(x, x);
      return;
    }
    Vertex_ring after(tr, s1, v);
    set_link(x, after.next());
    set_link(curr, x);
  }

  X_trapezoid* ahead(int n) const {
    Vertex_ring k(*this);
    for (int i = 0; i < n && k.curr; ++i) ++k;
    return k.curr;
  }

  // Takes out the piece after the cursor. Removing the last one leaves the cursor null, which
  // unlink_curve_at_vertex() reads as an empty ring. In a ring of two the remaining piece ends up
  // linked to itself.
  void erase_next() {
    if (!curr) return;
    X_trapezoid* first = next();
    if (!first) return;
    X_trapezoid* second = Vertex_ring(tr, first, v).next();
    if (second == curr) {
      if (first == curr) {
        set_link(curr, nullptr);
        curr = nullptr;
        return;
      }
      second = curr;
    }
    set_link(curr, second);
    set_link(first, nullptr);
  }

  // Tells which end of a piece touches the vertex, and so which link belongs to this ring: rt for
  // the right end, lb for the left. A piece spanning two vertices can thus sit in both rings at
  // once.
  bool ends_at_right(const X_trapezoid* x) const { return !x->is_right_unbounded() && tr->equal(x->right(), *v); }
  X_trapezoid* link_of(const X_trapezoid* x) const { return ends_at_right(x) ? x->rt() : x->lb(); }
  void set_link(X_trapezoid* x, X_trapezoid* to) const {
    if (ends_at_right(x))
      x->set_rt(to);
    else
      x->set_lb(to);
  }

private:
  const Traits* tr;
  X_trapezoid* curr;
  const Point* v;
};

}  // namespace Ruvex

#endif
