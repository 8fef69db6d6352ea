// Reads BigRat and Expr texts from arbitrary bytes; must never crash, hang or leak.
#include <ruvex/numbers/BigRat.h>
#include <ruvex/numbers/Expr.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream is(text);
    Ruvex::BigRat r(5);
    for (int i = 0; i < 32 && is; ++i) is >> r;
  }
  {
    std::istringstream is(text);
    Ruvex::Expr e(3);
    for (int i = 0; i < 32 && is; ++i) {
      is >> e;
      // Exact decisions on whatever was read must terminate.
      (void)Ruvex::sign(e);
      (void)Ruvex::to_double(e);
    }
  }
  return 0;
}
