// The program-wide stream slot of the text mode.
#include <ruvex/kernel/Io_mode.h>

namespace Ruvex {

const int IO::mode = std::ios_base::xalloc();

IO::Mode get_mode(std::ios& ios) { return static_cast<IO::Mode>(ios.iword(IO::mode)); }

IO::Mode set_ascii_mode(std::ios& ios) { return set_mode(ios, IO::ASCII); }

IO::Mode set_mode(std::ios& ios, IO::Mode m) {
  IO::Mode old = get_mode(ios);
  ios.iword(IO::mode) = m;
  return old;
}

}  // namespace Ruvex
