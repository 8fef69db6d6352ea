// Reads rationals from arbitrary bytes; must never crash, hang or leak.
#include <ruvex/numbers/Gmpq.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
  Ruvex::Gmpq q(7);
  for (int i = 0; i < 64 && is; ++i) {
    is >> q;
    std::ostringstream os;
    os << q;
    if (q.denominator().sign() <= 0) std::abort();
  }
  return 0;
}
