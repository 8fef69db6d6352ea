// A canonical text of an arrangement with history, independent of record addresses and list orders, for comparing two arrangements.
#ifndef RUVEX_TESTS_SUPPORT_ARRANGEMENT_CANONICAL_H
#define RUVEX_TESTS_SUPPORT_ARRANGEMENT_CANONICAL_H

#include <ruvex/numbers/enum.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Ruvex {
namespace testing {

// Every part is a sorted list of strings, so two arrangements that differ only in the order of
// their records and lists compare equal.
struct Arrangement_canonical {
  std::size_t vertices = 0, edges = 0, faces = 0, curves = 0;
  std::vector<std::string> vertex_list;  // point, and "iso" for an isolated vertex
  std::vector<std::string> edge_list;    // end points, curve, and the input curves that induced it
  std::vector<std::string> face_list;    // outer cycle, holes and isolated vertices
  std::vector<std::string> curve_list;   // input curve and the edges of its set

  bool operator==(const Arrangement_canonical& o) const {
    return vertices == o.vertices && edges == o.edges && faces == o.faces && curves == o.curves &&
           vertex_list == o.vertex_list && edge_list == o.edge_list && face_list == o.face_list &&
           curve_list == o.curve_list;
  }
  bool operator!=(const Arrangement_canonical& o) const { return !(*this == o); }

  std::string text() const {
    std::ostringstream os;
    os << "V " << vertices << " E " << edges << " F " << faces << " R " << curves << "\n";
    for (const auto* part : {&vertex_list, &edge_list, &face_list, &curve_list})
      for (const std::string& s : *part) os << s << "\n";
    return os.str();
  }
};

namespace canonical_detail {

template <class T>
std::string str(const T& t) {
  std::ostringstream os;
  os << t;
  return os.str();
}

inline std::string sorted_join(std::vector<std::string> v, const char* sep) {
  std::sort(v.begin(), v.end());
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) r += (i ? sep : "") + v[i];
  return r;
}

// A cycle as its vertex points, rotated to start at the smallest text.
template <class Halfedge>
std::string cycle(const Halfedge* first) {
  std::vector<std::string> pts;
  const Halfedge* h = first;
  do {
    pts.push_back(str(h->target()->point()));
    h = h->next();
  } while (h != first);
  std::size_t best = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    std::vector<std::string> a(pts.begin() + i, pts.end()), b(pts.begin() + best, pts.end());
    a.insert(a.end(), pts.begin(), pts.begin() + i);
    b.insert(b.end(), pts.begin(), pts.begin() + best);
    if (a < b) best = i;
  }
  std::string r = "(";
  for (std::size_t i = 0; i < pts.size(); ++i) r += (i ? " > " : "") + pts[(best + i) % pts.size()];
  return r + ")";
}

template <class Halfedge>
std::string edge_ends(const Halfedge* h) {
  std::string a = str(h->source()->point()), b = str(h->target()->point());
  if (!h->direction()) std::swap(a, b);
  return "[" + a + " | " + b + "]";
}

}  // namespace canonical_detail

template <class Arr>
Arrangement_canonical canonical_form(const Arr& arr) {
  using namespace canonical_detail;
  typedef typename Arr::Base_curve_2 Curve;
  Arrangement_canonical c;
  c.vertices = arr.number_of_vertices();
  c.edges = arr.number_of_edges();
  c.faces = arr.number_of_faces();
  c.curves = arr.number_of_curves();
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    c.vertex_list.push_back("v " + str(v->point()) + (v->is_isolated() ? " iso" : ""));
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    std::vector<std::string> origins;
    for (const Curve* o : e->curve().data()) origins.push_back(str(*o));
    c.edge_list.push_back("e " + edge_ends(e.ptr()) + " by {" + sorted_join(origins, "; ") + "}");
  }
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::vector<std::string> holes, iso;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) holes.push_back(cycle(*h));
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v) iso.push_back(str((*v)->point()));
    c.face_list.push_back(std::string("f ") + (f->is_unbounded() ? "unbounded" : cycle(f->outer_ccb())) +
                          " holes {" + sorted_join(holes, " ") + "} iso {" + sorted_join(iso, " ") + "}");
  }
  for (auto r = arr.curves_begin(); r != arr.curves_end(); ++r) {
    std::vector<std::string> induced;
    for (auto h = r->induced_edges_begin(); h != r->induced_edges_end(); ++h) induced.push_back(edge_ends(h->ptr()));
    c.curve_list.push_back("c " + str(r->curve()) + " induced {" + sorted_join(induced, " ") + "}");
  }
  std::sort(c.vertex_list.begin(), c.vertex_list.end());
  std::sort(c.edge_list.begin(), c.edge_list.end());
  std::sort(c.face_list.begin(), c.face_list.end());
  std::sort(c.curve_list.begin(), c.curve_list.end());
  return c;
}

// As canonical_form, but blind to the vertices that removals leave behind: every vertex of degree 2
// whose two edges carry the same input curves is dropped, and each chain of edges through such
// vertices counts as one edge from its first to its last vertex. A closed chain keeps its xy-smallest
// vertex. Two arrangements that differ only in where such edges are split compare equal.
template <class Arr>
Arrangement_canonical canonical_form_up_to_splits(const Arr& arr) {
  using namespace canonical_detail;
  typedef typename Arr::Base_curve_2 Curve;
  typedef typename Arr::Vertex Vertex;
  typedef typename Arr::Halfedge Halfedge;
  const auto& tr = *arr.get_traits();
  auto origins_of = [](const Halfedge* h) {
    std::vector<const Curve*> o(h->curve().data().begin(), h->curve().data().end());
    std::sort(o.begin(), o.end());
    o.erase(std::unique(o.begin(), o.end()), o.end());
    return o;
  };
  // The vertices to drop.
  std::set<const Vertex*> dropped;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    if (v->is_isolated() || v->degree() != 2) continue;
    const Halfedge* h1 = v->halfedge();
    const Halfedge* h2 = h1->next()->twin();
    if (origins_of(h1) == origins_of(h2)) dropped.insert(v.ptr());
  }
  // Each edge's chain, walked from the halfedge given to its end and back; a closed chain is opened
  // at its xy-smallest vertex.
  std::map<const Halfedge*, std::string> chain_of;  // by the halfedge of lower address
  auto key = [](const Halfedge* h) { return std::min<const Halfedge*>(h, h->twin(), std::less<const Halfedge*>()); };
  // Forward from h through dropped vertices; false when the chain closes back on h.
  auto walk = [&](const Halfedge* h, std::vector<const Halfedge*>& out) {
    for (const Halfedge* g = h;;) {
      out.push_back(g);
      const Vertex* t = g->target();
      if (!dropped.count(t)) return true;
      const Halfedge* a = t->halfedge();  // the two halfedges into t are a and this one
      const Halfedge* b = a->next()->twin();
      g = (a == g ? b : a)->twin();
      if (g == h) return false;
    }
  };
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    const Halfedge* h = e.ptr();
    if (chain_of.count(key(h))) continue;
    std::vector<const Halfedge*> fwd, back;
    if (!walk(h, fwd)) {
      const Vertex* lo = nullptr;
      for (const Halfedge* g : fwd)
        if (!lo || tr.compare_xy(g->target()->point(), lo->point()) == SMALLER) lo = g->target();
      dropped.erase(lo);
      fwd.clear();
      walk(h, fwd);
    }
    walk(h->twin(), back);
    const Vertex* a = back.back()->target();
    const Vertex* b = fwd.back()->target();
    if (tr.compare_xy(b->point(), a->point()) == SMALLER) std::swap(a, b);
    std::vector<std::string> origins;
    for (const Curve* o : origins_of(h)) origins.push_back(str(*o));
    const std::string text = "[" + str(a->point()) + " | " + str(b->point()) + "] by {" + sorted_join(origins, "; ") + "}";
    for (const auto* part : {&fwd, &back})
      for (const Halfedge* g : *part) chain_of[key(g)] = text;
  }
  Arrangement_canonical c;
  c.faces = arr.number_of_faces();
  c.curves = arr.number_of_curves();
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
    if (!dropped.count(v.ptr())) c.vertex_list.push_back("v " + str(v->point()) + (v->is_isolated() ? " iso" : ""));
  c.vertices = c.vertex_list.size();
  std::set<std::string> chains;
  for (const auto& kv : chain_of) chains.insert(kv.second);
  c.edges = chains.size();
  for (const std::string& t : chains) c.edge_list.push_back("e " + t);
  auto cycle_up_to_splits = [&](const Halfedge* first) {
    std::vector<std::string> pts;
    const Halfedge* h = first;
    do {
      if (!dropped.count(h->target())) pts.push_back(str(h->target()->point()));
      h = h->next();
    } while (h != first);
    std::size_t best = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      std::vector<std::string> x(pts.begin() + i, pts.end()), y(pts.begin() + best, pts.end());
      x.insert(x.end(), pts.begin(), pts.begin() + i);
      y.insert(y.end(), pts.begin(), pts.begin() + best);
      if (x < y) best = i;
    }
    std::string r = "(";
    for (std::size_t i = 0; i < pts.size(); ++i) r += (i ? " > " : "") + pts[(best + i) % pts.size()];
    return r + ")";
  };
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    std::vector<std::string> holes, iso;
    for (auto h = f->holes_begin(); h != f->holes_end(); ++h) holes.push_back(cycle_up_to_splits(*h));
    for (auto v = f->isolated_vertices_begin(); v != f->isolated_vertices_end(); ++v) iso.push_back(str((*v)->point()));
    c.face_list.push_back(std::string("f ") + (f->is_unbounded() ? "unbounded" : cycle_up_to_splits(f->outer_ccb())) +
                          " holes {" + sorted_join(holes, " ") + "} iso {" + sorted_join(iso, " ") + "}");
  }
  for (auto r = arr.curves_begin(); r != arr.curves_end(); ++r) {
    std::set<std::string> induced;
    for (auto h = r->induced_edges_begin(); h != r->induced_edges_end(); ++h) induced.insert(chain_of.at(key(h->ptr())));
    c.curve_list.push_back("c " + str(r->curve()) + " induced {" +
                           sorted_join(std::vector<std::string>(induced.begin(), induced.end()), " ") + "}");
  }
  std::sort(c.vertex_list.begin(), c.vertex_list.end());
  std::sort(c.face_list.begin(), c.face_list.end());
  std::sort(c.curve_list.begin(), c.curve_list.end());
  return c;
}

}  // namespace testing
}  // namespace Ruvex

#endif
