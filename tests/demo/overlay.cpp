// The overlay command's work: two tabs overlaid into a new tab or into one of themselves, with mean colours.
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QTabWidget>

#include <list>
#include <memory>

using namespace Ruvex;

namespace {

// Small segment arrangements are put straight into the tabs of a shown window, then make_overlay
// is run on a list of tab indexes and the result's counts, colours and boxes are compared with
// values worked out by hand. The last argument decides whether the result goes into a new tab or
// replaces the content of the current one, so tests of the second kind set the current tab first.
// Each input tab must exist before the helpers fill it.
struct Overlay_fixture : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
  }
  // Null when the index is out of range or the tab is not a segment tab.
  Segment_tab* tab(int i) { return dynamic_cast<Segment_tab*>(w->tab_widget->widget(i)); }
  static void add(Segment_tab* t, int x1, int y1, int x2, int y2) {
    typedef Arr_segment_2::Point_2 P;
    insert_curve(*t->arrangement, Arr_segment_2(P(x1, y1), P(x2, y2)));
    // Inserting directly into the arrangement is paired with setting the box by hand. The box is
    // replaced, not grown, so after several calls it covers only the last segment.
    t->bounding_box = Bbox_2(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  }
  static void square(Segment_tab* t, int x0, int y0, int s) {
    add(t, x0, y0, x0 + s, y0);
    add(t, x0 + s, y0, x0 + s, y0 + s);
    add(t, x0 + s, y0 + s, x0, y0 + s);
    add(t, x0, y0 + s, x0, y0);
    // The last add left the box of the left side alone, with no width; this restores the whole
    // square's.
    t->bounding_box = Bbox_2(x0, y0, x0 + s, y0 + s);
  }
  static Segment_tab::Face* bounded_face_at(Segment_tab* t, float x, float y) {
    // The tests pass points strictly inside a face, off every edge, so the location result is a
    // face and not an edge or vertex.
    return t->face_of_result(t->locate(Segment_tab_traits::exact_point(x, y)));
  }
  std::unique_ptr<MyWindow> w;
};

}  // namespace

TEST_F(Overlay_fixture, TwoCrossingSegmentsIntoANewTab) {
  add(tab(0), 0, 0, 2, 2);
  w->add_segment_tab();
  add(tab(1), 0, 2, 2, 0);
  ASSERT_TRUE(w->make_overlay({0, 1}, {1, 1}, SEGMENT_TRAITS, true));
  ASSERT_EQ(w->tab_widget->count(), 3);
  Segment_tab* g = tab(2);
  EXPECT_EQ(w->current_tab(), g);
  // Four end points and the crossing at (1, 1) make five vertices; each segment is cut in two
  // there, giving four edges from two curves.
  EXPECT_EQ(g->arrangement->number_of_vertices(), 5u);
  EXPECT_EQ(g->arrangement->number_of_edges(), 4u);
  EXPECT_EQ(g->arrangement->number_of_curves(), 2u);
  EXPECT_EQ(g->bounding_box, Bbox_2(0, 0, 2, 2));
  EXPECT_LE(g->x_min(), 0.0);
  EXPECT_GE(g->x_max(), 2.0);
  EXPECT_EQ(tab(0)->arrangement->number_of_edges(), 1u);
  EXPECT_EQ(tab(1)->arrangement->number_of_edges(), 1u);
  // Deleting a whole curve in the result works on the result's own curve records.
  auto e = g->arrangement->halfedges_begin();
  // An edge's data lists the curves that induced it; nothing overlaps here, so the first entry is
  // the only one.
  Segment_tab::Curve* c = *e->curve().data().begin();
  g->arrangement->_remove_curve(Segment_tab::Arrangement::_record_of(c));
  EXPECT_EQ(g->arrangement->number_of_edges(), 2u);  // the other curve stays split at the former crossing
  EXPECT_EQ(tab(0)->arrangement->number_of_curves(), 1u);
}

TEST_F(Overlay_fixture, FacesTakeTheMeanColour) {
  square(tab(0), 0, 0, 4);
  bounded_face_at(tab(0), 1, 1)->colour = QColor(200, 0, 100);
  w->add_segment_tab();
  square(tab(1), 2, 2, 4);
  bounded_face_at(tab(1), 3, 3)->colour = QColor(0, 100, 51);
  ASSERT_TRUE(w->make_overlay({0, 1}, {1, 1}, SEGMENT_TRAITS, true));
  Segment_tab* g = tab(2);
  // The mean is taken per channel and its fraction dropped: (200+0)/2 = 100, (0+100)/2 = 50,
  // (100+51)/2 = 75.5, kept as 75.
  EXPECT_EQ(bounded_face_at(g, 3, 3)->colour, QColor(100, 50, 75));      // both squares
  EXPECT_EQ(bounded_face_at(g, 1, 1)->colour, QColor(100, 0, 50));       // the first and black
  EXPECT_EQ(bounded_face_at(g, 5, 5)->colour, QColor(0, 50, 25));        // black and the second
  EXPECT_EQ(g->arrangement->unbounded_face()->colour, QColor(0, 0, 0));
}

TEST_F(Overlay_fixture, IntoAnInputGivesTheSameAsIntoANewTab) {
  add(tab(0), 0, 0, 2, 2);
  w->add_segment_tab();
  add(tab(1), 0, 2, 2, 0);
  w->tab_widget->setCurrentIndex(0);
  // Tab 0 is both an input and the target, so its old segment must still count in the result that
  // replaces it.
  ASSERT_TRUE(w->make_overlay({0, 1}, {1, 1}, SEGMENT_TRAITS, false));
  EXPECT_EQ(w->tab_widget->count(), 2);
  EXPECT_EQ(tab(0)->arrangement->number_of_vertices(), 5u);
  EXPECT_EQ(tab(0)->arrangement->number_of_edges(), 4u);
  EXPECT_EQ(tab(0)->arrangement->number_of_curves(), 2u);
  EXPECT_EQ(tab(1)->arrangement->number_of_edges(), 1u);
  w->timer_done();
}

TEST_F(Overlay_fixture, ThreeTabsAreFolded) {
  add(tab(0), 0, 0, 4, 0);
  w->add_segment_tab();
  add(tab(1), 1, -1, 1, 1);
  w->add_segment_tab();
  add(tab(2), 3, -1, 3, 1);
  w->tab_widget->setCurrentIndex(2);
  ASSERT_TRUE(w->make_overlay({0, 1, 2}, {1, 1, 1}, SEGMENT_TRAITS, false));
  Segment_tab* g = tab(2);
  EXPECT_EQ(g->arrangement->number_of_curves(), 3u);
  // The horizontal segment is cut at x = 1 and x = 3 into three edges, and each vertical one at y
  // = 0 into two: 3 + 2 + 2 = 7.
  EXPECT_EQ(g->arrangement->number_of_edges(), 7u);
  // The union of all three input boxes: x from the horizontal segment, y from the vertical ones.
  EXPECT_EQ(g->bounding_box, Bbox_2(0, -1, 4, 1));
}
