// The edit → save → reopen fuzz target replayed over its kept corpus: every input runs its edits, saves,
// reopens and compares without a fault, and no landmark walk loses its way on these valid arrangements.
#include <edit_save_reopen.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(RUVEX_EDIT_SAVE_REOPEN_CORPUS))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(EditSaveReopenCorpus, EveryKeptInputRunsWithoutAFault) {
  fuzz::fault_handler() = [](const std::string& what) { throw Fault(what); };
  const std::vector<std::filesystem::path> files = corpus_files();
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing::internal::CaptureStdout();
    try {
      fuzz::edit_save_reopen(data.data(), data.size());
    } catch (const Fault& f) {
      ADD_FAILURE() << f.what();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* lost : {"ERROR 9", "ERROR 10", "ERROR 12"}) EXPECT_EQ(out.find(lost), std::string::npos) << out;
  }
}

}  // namespace
