// Writing and reading arrangements with history through the text format in tests, and the check that a
// rejected file leaves the stream failed and the arrangement valid and empty.
#ifndef RUVEX_TESTS_ARRANGEMENT_TEXT_FORMAT_HELPERS_H
#define RUVEX_TESTS_ARRANGEMENT_TEXT_FORMAT_HELPERS_H

#include <ruvex/history/Arrangement_2_reader.h>
#include <ruvex/history/Arrangement_2_writer.h>
#include <ruvex/kernel/Io_mode.h>

#include <support/arrangement_validity.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace text_format {

template <class Arr>
std::string write(const Arr& arr) {
  std::ostringstream os;
  os << arr;
  return os.str();
}

// Reads text into arr; the stream's good state after the read is returned.
template <class Arr>
bool read(const std::string& text, Arr& arr) {
  std::istringstream is(text);
  is >> arr;
  return !is.fail();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) r.push_back(line);
  return r;
}

inline std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Stream failed in its caller mode, arrangement valid and empty, no curve record (one was there before).
template <class Arr>
void expect_rejected(const std::string& text) {
  Arr arr;
  arr._new_curve_record(typename Arr::Curve_2());
  std::istringstream is(text);
  is >> arr;
  EXPECT_TRUE(is.fail());
  EXPECT_EQ(0u, arr.number_of_vertices());
  EXPECT_EQ(0u, arr.number_of_edges());
  EXPECT_EQ(1u, arr.number_of_faces());
  EXPECT_EQ(0u, arr.number_of_curves());
  EXPECT_EQ(Ruvex::IO::ASCII, Ruvex::get_mode(is));
  EXPECT_EQ("", Ruvex::testing::arrangement_validity_error(arr, Ruvex::testing::Validity_options{false}));
}

}  // namespace text_format

#endif
