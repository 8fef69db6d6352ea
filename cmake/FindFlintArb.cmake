# FLINT, Arb and Calcium as one imported target FlintArb::FlintArb.
find_path(FLINT_INCLUDE_DIR flint/flint.h)
find_path(ARB_INCLUDE_DIR arb.h PATH_SUFFIXES flint arb)
find_path(CALCIUM_INCLUDE_DIR qqbar.h PATH_SUFFIXES calcium flint)
find_library(FLINT_LIBRARY flint)
find_library(ARB_LIBRARY NAMES flint-arb arb)
find_library(CALCIUM_LIBRARY calcium)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FlintArb REQUIRED_VARS FLINT_LIBRARY ARB_LIBRARY
  CALCIUM_LIBRARY FLINT_INCLUDE_DIR ARB_INCLUDE_DIR CALCIUM_INCLUDE_DIR)
if(FlintArb_FOUND AND NOT TARGET FlintArb::FlintArb)
  add_library(FlintArb::FlintArb INTERFACE IMPORTED)
  set_target_properties(FlintArb::FlintArb PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${FLINT_INCLUDE_DIR};${FLINT_INCLUDE_DIR}/flint;${ARB_INCLUDE_DIR};${CALCIUM_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${CALCIUM_LIBRARY};${ARB_LIBRARY};${FLINT_LIBRARY}")
endif()
