// libFuzzer target: edits, save, reopen, compare (fuzz/edit_save_reopen.h).
#include "edit_save_reopen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::edit_save_reopen(data, size);
  return 0;
}
