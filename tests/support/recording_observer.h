// Recording_observer: logs every arrangement notification with its arguments, for exact-sequence tests.
#ifndef RUVEX_TESTS_SUPPORT_RECORDING_OBSERVER_H
#define RUVEX_TESTS_SUPPORT_RECORDING_OBSERVER_H

#include <ruvex/arrangement/Arr_observer.h>

#include <sstream>
#include <string>
#include <vector>

namespace Ruvex {
namespace testing {

// Points print as (x,y) in doubles, halfedges and curves as [source>target], the unbounded face as U and
// other faces as F<position in the face list>.
template <class Arrangement>
class Recording_observer : public Arr_observer<Arrangement> {
public:
  typedef Arr_observer<Arrangement> Base;
  // Names from a base class that depends on a template parameter are not found by plain lookup, so
  // the ones used in the override signatures are declared again here.
  typedef typename Base::Point_2 Point_2;
  typedef typename Base::X_monotone_curve_2 X_monotone_curve_2;
  typedef typename Base::Vertex_handle Vertex_handle;
  typedef typename Base::Halfedge_handle Halfedge_handle;
  typedef typename Base::Face_handle Face_handle;
  typedef typename Base::Ccb_halfedge_circulator Ccb_halfedge_circulator;

  // A tag prefixed to each entry ("A:before_clear"), so that logs of several observers can share one vector.
  explicit Recording_observer(std::string tag = "", std::vector<std::string>* shared = nullptr)
      : tag(std::move(tag)), out(shared ? shared : &own) {}
  // One that declares the given detail::Observer_notice bits ignored, although it still logs them
  // when they come (because another observer wants them).
  struct Ignoring {
    // Passed unchanged to the base constructor; nothing in this class filters by these bits.
    unsigned notices;
  };
  Recording_observer(Ignoring ignoring, std::string tag, std::vector<std::string>* shared)
      : Base(ignoring.notices), tag(std::move(tag)), out(shared ? shared : &own) {}
  // Registered silently, as the constructor with an arrangement does.
  Recording_observer(Arrangement& arr, std::string tag = "", std::vector<std::string>* shared = nullptr)
      : Base(arr), tag(std::move(tag)), out(shared ? shared : &own), known(&arr) {}

  // With a shared vector this holds the entries of every observer that writes to it, in the order
  // of the calls.
  const std::vector<std::string>& log() const { return *out; }
  // The notification names only, without arguments.
  std::vector<std::string> names() const {
    std::vector<std::string> r;
    // Cuts at the first space. An entry without arguments has none, so find gives npos and substr
    // keeps it whole. A tag stays in front: "A:after_clear U" becomes "A:after_clear".
    for (const std::string& s : *out) r.push_back(s.substr(0, s.find(' ')));
    return r;
  }
  // Empties the vector in use, so with a shared one the entries of the other observers go too.
  void reset() { out->clear(); }

  // Conversion to double rounds and the stream prints six significant digits by default, so
  // distinct points that lie very close can print alike. Tests with small integer coordinates are
  // unaffected.
  static std::string point(const Point_2& p) {
    std::ostringstream os;
    os << "(" << to_double(p.x()) << "," << to_double(p.y()) << ")";
    return os.str();
  }
  std::string vertex(Vertex_handle v) const { return v ? point(v->point()) : "null"; }
  // Source and target give the direction, so the two halfedges of an edge print differently:
  // [(0,0)>(2,0)] and [(2,0)>(0,0)].
  std::string halfedge(Halfedge_handle h) const {
    return h ? "[" + point(h->source()->point()) + ">" + point(h->target()->point()) + "]" : "null";
  }
  // Names a boundary by the one halfedge the circulator stands on, not by the whole loop, so an
  // expected log must name the same starting halfedge as the arrangement passes.
  std::string ccb(Ccb_halfedge_circulator c) const { return halfedge(Halfedge_handle(c.ptr())); }
  // Runs from the smaller end to the larger one, whichever way the curve was drawn. A segment
  // given from (2,0) to (0,0) prints as [(0,0)>(2,0)], so the text can run against that of a
  // halfedge carrying the curve.
  std::string curve(const X_monotone_curve_2& cv) const {
    typename Arrangement::Traits_adaptor_2 tr;
    return "[" + point(tr.min_vertex(cv)) + ">" + point(tr.max_vertex(cv)) + "]";
  }
  // The number is the face's position at the moment of the call, found by walking the list. It is
  // no lasting name: once an earlier face leaves the list, the same face prints with a lower
  // number.
  std::string face(Face_handle f) const {
    // While the base reports no arrangement, the one remembered in known serves instead, so that
    // faces can still be named.
    Arrangement* arr = this->arrangement() ? this->arrangement() : known;
    if (!arr) return "?";
    if (f == arr->unbounded_face()) return "U";
    std::size_t i = 0;
    for (auto it = arr->faces_begin(); it != arr->faces_end(); ++it, ++i)
      if (it == f) return "F" + std::to_string(i);
    // Reached when the handle matches no face now in the list.
    return "F?";
  }

  // The source arrangement is left out of the entry; only the name is logged.
  void before_assign(const Arrangement&) override { put("before_assign"); }
  void after_assign() override { put("after_assign"); }
  void before_clear() override { put("before_clear"); }
  void after_clear(Face_handle f) override { put("after_clear " + face(f)); }
  void before_global_change() override { put("before_global_change"); }
  void after_global_change() override { put("after_global_change"); }
  void before_attach(const Arrangement& a) override {
    // Remembered before anything is logged. The cast is there because face() compares with
    // non-const handles and iterators; nothing is changed through the pointer.
    known = const_cast<Arrangement*>(&a);
    put("before_attach");
  }
  void after_attach() override { put("after_attach"); }
  void before_detach() override { put("before_detach"); }
  // known is left as it is, so it still points at the arrangement after detaching, and that
  // arrangement must exist whenever a face is named.
  void after_detach() override { put("after_detach"); }
  void before_create_vertex(const Point_2& p) override { put("before_create_vertex " + point(p)); }
  void after_create_vertex(Vertex_handle v) override { put("after_create_vertex " + vertex(v)); }
  // The vertices print in the order received, which need not follow the curve's smaller-to-larger
  // text; a missing one shows as "null", as in "before_create_edge [(0,0)>(2,0)] null (2,0)".
  void before_create_edge(const X_monotone_curve_2& c, Vertex_handle v1, Vertex_handle v2) override {
    put("before_create_edge " + curve(c) + " " + vertex(v1) + " " + vertex(v2));
  }
  void after_create_edge(Halfedge_handle e) override { put("after_create_edge " + halfedge(e)); }
  // The first point is the one the vertex holds during this call, the second the one it is to get.
  void before_modify_vertex(Vertex_handle v, const Point_2& p) override {
    put("before_modify_vertex " + vertex(v) + " " + point(p));
  }
  void after_modify_vertex(Vertex_handle v) override { put("after_modify_vertex " + vertex(v)); }
  // The halfedge prints by its end vertices and the new curve by its own ends, so the two texts
  // can differ.
  void before_modify_edge(Halfedge_handle e, const X_monotone_curve_2& c) override {
    put("before_modify_edge " + halfedge(e) + " " + curve(c));
  }
  void after_modify_edge(Halfedge_handle e) override { put("after_modify_edge " + halfedge(e)); }
  void before_split_edge(Halfedge_handle e, Vertex_handle v, const X_monotone_curve_2& c1,
                         const X_monotone_curve_2& c2) override {
    put("before_split_edge " + halfedge(e) + " " + vertex(v) + " " + curve(c1) + " " + curve(c2));
  }
  void after_split_edge(Halfedge_handle e1, Halfedge_handle e2) override {
    put("after_split_edge " + halfedge(e1) + " " + halfedge(e2));
  }
  void before_split_face(Face_handle f, Halfedge_handle e) override {
    put("before_split_face " + face(f) + " " + halfedge(e));
  }
  // The last word tells the two cases apart: "hole" when is_hole is set, "outer" otherwise.
  void after_split_face(Face_handle f, Face_handle nf, bool is_hole) override {
    put("after_split_face " + face(f) + " " + face(nf) + (is_hole ? " hole" : " outer"));
  }
  void before_split_hole(Face_handle f, Ccb_halfedge_circulator h, Halfedge_handle e) override {
    put("before_split_hole " + face(f) + " " + ccb(h) + " " + halfedge(e));
  }
  void after_split_hole(Face_handle f, Ccb_halfedge_circulator h1, Ccb_halfedge_circulator h2) override {
    put("after_split_hole " + face(f) + " " + ccb(h1) + " " + ccb(h2));
  }
  void before_add_hole(Face_handle f, Halfedge_handle e) override {
    put("before_add_hole " + face(f) + " " + halfedge(e));
  }
  void after_add_hole(Ccb_halfedge_circulator h) override { put("after_add_hole " + ccb(h)); }
  void before_add_isolated_vertex(Face_handle f, Vertex_handle v) override {
    put("before_add_isolated_vertex " + face(f) + " " + vertex(v));
  }
  void after_add_isolated_vertex(Vertex_handle v) override { put("after_add_isolated_vertex " + vertex(v)); }
  void before_merge_edge(Halfedge_handle e1, Halfedge_handle e2, const X_monotone_curve_2& c) override {
    put("before_merge_edge " + halfedge(e1) + " " + halfedge(e2) + " " + curve(c));
  }
  void after_merge_edge(Halfedge_handle e) override { put("after_merge_edge " + halfedge(e)); }
  // Both faces are numbered against the list as it stands during this call; the number that
  // after_merge_face logs is looked up afresh and may differ from both.
  void before_merge_face(Face_handle f1, Face_handle f2, Halfedge_handle e) override {
    put("before_merge_face " + face(f1) + " " + face(f2) + " " + halfedge(e));
  }
  void after_merge_face(Face_handle f) override { put("after_merge_face " + face(f)); }
  void before_merge_hole(Face_handle f, Ccb_halfedge_circulator h1, Ccb_halfedge_circulator h2,
                         Halfedge_handle e) override {
    put("before_merge_hole " + face(f) + " " + ccb(h1) + " " + ccb(h2) + " " + halfedge(e));
  }
  void after_merge_hole(Face_handle f, Ccb_halfedge_circulator h) override {
    put("after_merge_hole " + face(f) + " " + ccb(h));
  }
  void before_move_hole(Face_handle from, Face_handle to, Ccb_halfedge_circulator h) override {
    put("before_move_hole " + face(from) + " " + face(to) + " " + ccb(h));
  }
  void after_move_hole(Ccb_halfedge_circulator h) override { put("after_move_hole " + ccb(h)); }
  void before_move_isolated_vertex(Face_handle from, Face_handle to, Vertex_handle v) override {
    put("before_move_isolated_vertex " + face(from) + " " + face(to) + " " + vertex(v));
  }
  void after_move_isolated_vertex(Vertex_handle v) override { put("after_move_isolated_vertex " + vertex(v)); }
  void before_remove_vertex(Vertex_handle v) override { put("before_remove_vertex " + vertex(v)); }
  // No handle comes with this call, so the entry is the bare name; the vertex can be identified
  // from the before_remove_vertex entry.
  void after_remove_vertex() override { put("after_remove_vertex"); }
  void before_remove_edge(Halfedge_handle e) override { put("before_remove_edge " + halfedge(e)); }
  void after_remove_edge() override { put("after_remove_edge"); }
  void before_remove_hole(Face_handle f, Ccb_halfedge_circulator h) override {
    put("before_remove_hole " + face(f) + " " + ccb(h));
  }
  void after_remove_hole(Face_handle f) override { put("after_remove_hole " + face(f)); }

private:
  // All entries pass through here as finished text, so later changes to the arrangement cannot
  // alter what was logged. An empty tag adds no colon.
  void put(const std::string& s) { out->push_back(tag.empty() ? s : tag + ":" + s); }

  std::string tag;
  std::vector<std::string> own;
  // Points at own or at the caller's vector, which this class does not own and which must outlive
  // the observer's last call.
  std::vector<std::string>* out;
  // Stays null in the constructors that take no arrangement until before_attach sets it; until
  // then face() may answer "?".
  Arrangement* known = nullptr;
};

}  // namespace testing
}  // namespace Ruvex

#endif
