// The overlay of arrangements with history into one of its inputs against the same overlay into a fresh one.
#include "overlay_destination.h"

using namespace overlay_test;

namespace {

TEST(Overlay, IntoOneOfItsInputsWithHistory) {
  typedef Tagged_history::Base_arrangement_2 Base_arr;
  const auto member = [](const Tagged_history& r, const Tagged_history& b, Tagged_history& out, Tagging_functor& f) {
    out.overlay(r, b, f);
  };
  const auto free_form = [](const Tagged_history& r, const Tagged_history& b, Tagged_history& out,
                            Tagging_functor& f) { Ruvex::overlay_with_history(r, b, out, f); };
  for (const Destination_row& row : destination_rows())
    for (const auto& d : destinations)
      for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(std::string(row.name) + ", destination " + d.second + (form ? ", free form" : ", member"));
        // The same overlay into a fresh destination from inputs of their own.
        Tagged_history ref_red, ref_blue, reference;
        Tagging_functor rf;
        insert_segments(ref_red, row.red);
        insert_segments(ref_blue, d.first == BOTH ? row.red : row.blue);
        reference.overlay(ref_red, ref_blue, rf);

        Tagged_history red, blue, fresh;
        Tagged_history* dest = nullptr;
        Tagging_functor f;
        Attached_locators<Base_arr> locators(d.first == FRESH ? fresh : d.first == BLUE ? blue : red);
        std::vector<Segment> all = form ? overlay_into(d.first, row, red, blue, fresh, dest, f, free_form)
                                        : overlay_into(d.first, row, red, blue, fresh, dest, f, member);
        expect_same_as_incremental(*dest, all);
        EXPECT_EQ(Ruvex::testing::canonical_form(reference).text(), Ruvex::testing::canonical_form(*dest).text());
        EXPECT_EQ(face_summary(reference), face_summary(*dest));
        EXPECT_EQ(int(dest->number_of_faces()), f.calls);
        EXPECT_EQ(&dest->_history_observer(), dest->get_observers().back());
        locators.expect_agree();
        // The records moved with the edges: removing curves through them leaves what the others build,
        // split where the removed ones met them.
        for (int k = 0; k < 2; ++k) {
          dest->_remove_curve(dest->curves_begin());
          all.erase(all.begin());
          expect_incremental_up_to_splits(*dest, all);
          locators.expect_agree();
        }
      }
}

}  // namespace
