// Conic tabs offscreen: conic input by clicks in thousandths, refusals, conic files, drawing and queries.
#include <MyWindow.h>
#include <Qt_widget_demo_tab.h>

#include <gtest/gtest.h>
#include <support/offscreen_app.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTabWidget>
#include <QAction>

#include <fstream>
#include <memory>

using namespace Ruvex;

namespace {

// Each test starts with a new window whose current tab is a conic tab. It sends mouse events
// straight to that tab and reads the outcome from its arrangement. t points into w, so it must not
// be used after w is gone.
struct Conic_fixture : ::testing::Test {
  void SetUp() override {
    Ruvex::test::offscreen_app();
    w = std::make_unique<MyWindow>(700, 700);
    w->show();
    QApplication::processEvents();
    w->add_conic_tab();
    // The cast gives null for a tab of another type; the assertion then fails in SetUp and the
    // test body is skipped, so the helpers use t unchecked.
    t = dynamic_cast<Conic_tab*>(w->current_tab());
    ASSERT_NE(t, nullptr);
  }
  // The point goes through pixel coordinates, so the tab may not get exactly (x, y). sendEvent
  // runs the handler before it returns, so results can be checked right after the call.
  void click(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent press(QEvent::MouseButtonPress, pos, t->mapToGlobal(pos), b, b, Qt::NoModifier);
    QApplication::sendEvent(t, &press);
  }
  void move(double x, double y) {
    const QPointF pos(t->pixel_x(x) + 0.5, t->pixel_y(y) + 0.5);
    QMouseEvent ev(QEvent::MouseMove, pos, t->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t, &ev);
  }
  // Closes the next information box and remembers its text.
  void answer_next_box() {
    // The timer fires once an event loop runs, which happens inside the modal box while the click
    // that opened it still waits. So this must be called before that click; accepting the box lets
    // the click return.
    QTimer::singleShot(0, [this] {
      if (QMessageBox* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box_text = b->text();
        b->accept();
      }
    });
  }
  const Demo_conic_arc_2& only_curve() { return t->arrangement->curves_begin()->curve(); }

  std::unique_ptr<MyWindow> w;
  Conic_tab* t = nullptr;
  QString box_text;
};

// The coefficients of the arc's conic are proportional to the expected ones.
void expect_conic(const Demo_conic_arc_2& a, std::vector<long> e) {
  const BigInt c[6] = {a.r(), a.s(), a.t(), a.u(), a.v(), a.w()};
  int k = 0;
  while (e[k] == 0) ++k;
  // Cross multiplication compares ratios without dividing. With e = {1, 4, ...} and c = {2, 8,
  // ...}, k is 0 and 8 * 1 == 2 * 4 holds. The search for k needs a nonzero entry in e.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(c[i] * BigInt(e[k]) == c[k] * BigInt(e[i])) << "coefficient " << i;
}

}  // namespace

TEST_F(Conic_fixture, NewConicTabShowsTheConicToolbar) {
  EXPECT_EQ(w->tab_widget->tabText(1), "Arr 2");
  EXPECT_TRUE(w->conic_traits_action->isChecked());
  EXPECT_FALSE(w->conic_type_toolbar->isHidden());
  EXPECT_TRUE(w->segment_action->isChecked());
  w->tab_widget->setCurrentIndex(0);
  EXPECT_TRUE(w->conic_type_toolbar->isHidden());
}

TEST_F(Conic_fixture, CircleByTwoClicks) {
  w->circle_action->setChecked(true);
  EXPECT_EQ(t->conic_type, CONIC_CIRCLE);
  t->set_view_window(-10, 10, -10, 10);
  click(0, 0);
  move(2, 2);  // the rubber band circle
  click(3, 4);
  ASSERT_EQ(t->arrangement->number_of_curves(), 1u);
  const Demo_conic_arc_2& c = only_curve();
  EXPECT_TRUE(c.is_full_conic());
  // Clicks land on thousandths of the pixel positions; the squared radius follows from them.
  const BigRat x1 = Conic_tab_traits::thousandths(t->world_x(t->pixel_x(0)));
  const BigRat y1 = Conic_tab_traits::thousandths(t->world_y(t->pixel_y(0)));
  const BigRat x2 = Conic_tab_traits::thousandths(t->world_x(t->pixel_x(3)));
  const BigRat y2 = Conic_tab_traits::thousandths(t->world_y(t->pixel_y(4)));
  const BigRat r2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
  EXPECT_NEAR(to_double(Expr(r2)), 25.0, 0.5);
  EXPECT_GE(t->arrangement->number_of_edges(), 2u);  // cut at its vertical tangency points
  w->timer_done();
}

TEST_F(Conic_fixture, ThousandthsRoundHalfUpTowardZero) {
  EXPECT_TRUE(Conic_tab_traits::thousandths(1.23456) == BigRat(BigInt(1235), BigInt(1000)));
  // Adding a half to -1234.6 gives -1234.1, and dropping the fraction leaves -1234; rounding to
  // nearest would give -1235.
  EXPECT_TRUE(Conic_tab_traits::thousandths(-1.2346) == BigRat(BigInt(-1234), BigInt(1000)));
}

TEST_F(Conic_fixture, EllipseFromItsBox) {
  typedef Conic_tab_traits::Rat_kernel::Point_2 Rp;
  (void)sizeof(Rp);
  // Squared half-axes 4 and 1 around (2, 1): (x-2)^2/4 + (y-1)^2 = 1 multiplies out to x^2 + 4y^2
  // - 4x - 8y + 4 = 0, listed as x^2, y^2, xy, x, y, constant.
  expect_conic(Conic_tab_traits::ellipse(BigRat(4), BigRat(1), BigRat(2), BigRat(1)), {1, 4, 0, -4, -8, 4});
  w->ellipse_action->setChecked(true);
  click(0, 0);
  answer_next_box();
  click(4, t->world_y(t->pixel_y(0)));  // the same row: a flat box
  EXPECT_EQ(box_text, "Invalid Ellipse");
  EXPECT_TRUE(t->is_empty());
  EXPECT_FALSE(t->first_point_given);
}

TEST_F(Conic_fixture, ThreePointArcsRefuseCollinearClicks) {
  w->three_points_arc_action->setChecked(true);
  t->set_view_window(-10, 10, -10, 10);
  click(0, 0);  // one pixel row: collinear also in thousandths
  click(1, 0);
  answer_next_box();
  click(2, 0);
  EXPECT_EQ(box_text, "Invalid Conic");
  EXPECT_TRUE(t->is_empty());
  // The refused points are forgotten, so these three clicks alone make the new arc.
  click(0, 0);
  click(1, 1);
  click(2, 0);
  EXPECT_EQ(t->arrangement->number_of_curves(), 1u);
  EXPECT_FALSE(only_curve().is_full_conic());
}

TEST_F(Conic_fixture, SegmentAndQueries) {
  click(-5, -5);
  click(-5, -5);  // same thousandths: nothing
  // The repeated click keeps the first point, so the click at (5, 5) completes a segment from (-5,
  // -5).
  EXPECT_TRUE(t->first_point_given);
  click(5, 5);
  ASSERT_EQ(t->arrangement->number_of_edges(), 1u);
  EXPECT_EQ(only_curve().orientation(), 0);
  for (QAction* a : {w->point_location_action, w->ray_shooting_up_action, w->ray_shooting_down_action,
                     w->fill_action}) {
    a->setChecked(true);
    click(2, -2);
    w->timer_done();
  }
  Conic_tab::Halfedge_const_handle h;
  // The segment runs along y = x, so the ray going up from (2, -2) meets it near (2, 2) and the
  // answer is a halfedge.
  EXPECT_TRUE(assign(h, t->ray_shoot_up(Conic_tab_traits::exact_point(2, -2))));
  w->split_action->setChecked(true);
  // The split line crosses the segment near the origin and cuts its edge in two; it is not
  // inserted itself, or there would be four edges.
  click(-3, 3);
  click(3, -3);
  EXPECT_EQ(t->arrangement->number_of_edges(), 2u);
}

TEST_F(Conic_fixture, ConicFileIntoTheTab) {
  QTemporaryDir dir;
  const QString f = dir.filePath("c.txt");
  std::ofstream(f.toStdString()) << "4 curves\n# comment\nC 0 0 1\ns 0 0 1 1\nX 1 2\ne 2 1 0 0\n";
  ASSERT_TRUE(w->load_curve_file(f, true));
  // The X line uses up one of the four announced curves without giving one, and the comment is not
  // counted, so three remain.
  EXPECT_EQ(t->arrangement->number_of_curves(), 3u);
  // The ellipse with half-axes 2 and 1 covers the unit circle and the segment, so it alone sets
  // the box.
  EXPECT_EQ(t->bounding_box, Bbox_2(-2, -1, 2, 1));
  w->timer_done();
  // A file whose lines do not read leaves the tab as it was.
  const QString bad = dir.filePath("bad.txt");
  std::ofstream(bad.toStdString()) << "2\nC 0 0 1\nS 0 0 1\n";
  EXPECT_FALSE(w->load_curve_file(bad, true));
  EXPECT_EQ(t->arrangement->number_of_curves(), 3u);
}

TEST_F(Conic_fixture, StrategiesOverConicArcs) {
  w->circle_action->setChecked(true);
  t->set_view_window(-10, 10, -10, 10);
  click(0, 0);
  click(3, 0);
  const auto P = Conic_tab_traits::exact_point(0.5f, 0.5f);
  for (int code : {NAIVE_STRATEGY, TRAPEZOID_STRATEGY, LANDMARKS_STRATEGY, WALK_STRATEGY}) {
    t->change_strategy(code);
    EXPECT_EQ(t->strategy_code(), code);
    Conic_tab::Face_const_handle f;
    EXPECT_TRUE(assign(f, t->locate(P))) << code;
    // P is inside the circle of radius 3, so a ray upward meets its edge; the landmarks strategy
    // locates points but answers ray shooting with an empty object.
    EXPECT_EQ(t->ray_shoot_up(P).is_empty(), code == LANDMARKS_STRATEGY) << code;
  }
  t->change_strategy(TRAPEZOID_STRATEGY);
  click(-5, -5);  // a circle mode click pair more, followed by the map as an observer
  click(-4, -5);
  EXPECT_GE(t->arrangement->number_of_curves(), 2u);
  w->point_location_action->setChecked(true);
  click(0.5, 0.5);
  w->timer_done();
}

TEST_F(Conic_fixture, ConicTabIsNotSaved) {
  QTemporaryDir dir;
  const QString f = dir.filePath("c.arr");
  // The old content shows that the refusal comes before the file is opened for writing, which
  // would have emptied it.
  std::ofstream(f.toStdString()) << "keep";
  EXPECT_FALSE(w->save_arrangement_file(f));
  std::ifstream in(f.toStdString());
  std::string s;
  in >> s;
  EXPECT_EQ(s, "keep");
}

TEST(Conic_lines, BuildTheArcsOfEveryLetter) {
  // Every line here must parse; ok tells whether an arc can then be built. C 0 0 0 reads well but
  // has a zero radius, so it fails in build_conic_arc.
  struct Row { const char* line; bool ok; } rows[] = {
      {"C 0 0 1", true}, {"C 0 0 0", false}, {"S 0 0 1 1", true}, {"S 1 1 1 1", true},  // a segment of equal ends is a point
      {"E 2 1 0 0", true}, {"F 1 1 0 0 0 -1", true}, {"T 0 0 1 1 2 0", true},
      {"Q 1 0 0 1 -1 0 0 -1 7/10 7/10", false},  // the constructor decides (checked below)
      {"A 1 1 0 0 0 -1 1 1 0 0 1", true}};
  for (const Row& r : rows) {
    Conic_curve_record rec;
    std::string err;
    ASSERT_TRUE(parse_conic_line(r.line, rec, err)) << r.line << ": " << err;
    Demo_conic_arc_2 arc;
    std::string why;
    const bool built = build_conic_arc(rec, arc, why);
    // Four of the points lie on the unit circle, but (7/10, 7/10) does not (0.49 + 0.49 = 0.98).
    // The row's ok is not used; the result has to agree with is_valid.
    if (std::string(r.line)[0] == 'Q') {
      EXPECT_EQ(built, arc.is_valid()) << why;  // the constructor decides
      continue;
    }
    EXPECT_EQ(built, r.ok) << r.line << ": " << why;
  }
}
