// The overlay of plain arrangements into one of its inputs against the same overlay into a fresh arrangement.
#include "overlay_destination.h"

using namespace overlay_test;

namespace {

// Each row runs with all four destinations; the reference is built from separate inputs, so
// overwriting an input in the tested call cannot alter what it is compared with.
TEST(Overlay, IntoOneOfItsInputsPlain) {
  for (const Destination_row& row : destination_rows())
    for (const auto& d : destinations) {
      SCOPED_TRACE(std::string(row.name) + ", destination " + d.second);
      // The same overlay into a fresh destination from inputs of their own.
      Tagged_plain ref_red, ref_blue, expected;
      Tagging_functor rf;
      insert_segments(ref_red, row.red);
      // For BOTH the tested call passes red twice, so the reference's second input gets red's
      // segments too; tags are then 0 or 3.
      insert_segments(ref_blue, d.first == BOTH ? row.red : row.blue);
      Ruvex::overlay(ref_red, ref_blue, expected, rf);

      const auto call = [](const Tagged_plain& r, const Tagged_plain& b, Tagged_plain& out, Tagging_functor& f) {
        Ruvex::overlay(r, b, out, f);
      };
      Tagged_plain red, blue, fresh;
      Tagged_plain* dest = nullptr;
      Tagging_functor f;
      // Attached while the arrangement is still empty, so the locators must follow the insertions
      // as well as the overlay; the choice must match the one in overlay_into, where BOTH also
      // means red.
      Attached_locators<Tagged_plain> locators(d.first == FRESH ? fresh : d.first == BLUE ? blue : red);
      overlay_into(d.first, row, red, blue, fresh, dest, f, call);
      EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(*dest));
      EXPECT_EQ(expected.number_of_vertices(), dest->number_of_vertices());
      EXPECT_EQ(expected.number_of_edges(), dest->number_of_edges());
      EXPECT_EQ(expected.number_of_faces(), dest->number_of_faces());
      EXPECT_EQ(expected.number_of_isolated_vertices(), dest->number_of_isolated_vertices());
      EXPECT_EQ(vertex_points(expected), vertex_points(*dest));
      EXPECT_EQ(face_summary(expected), face_summary(*dest));
      // One functor call per resulting face, the unbounded one included.
      EXPECT_EQ(int(dest->number_of_faces()), f.calls);
      locators.expect_agree();
    }
}

}  // namespace
