// The text mode of a stream (ASCII, PRETTY, BINARY), kept in one word slot per stream.
#ifndef RUVEX_KERNEL_IO_MODE_H
#define RUVEX_KERNEL_IO_MODE_H

#include <ios>

namespace Ruvex {

class IO {
public:
  enum Mode { ASCII = 0, PRETTY = 1, BINARY = 2 };
  // The slot index, taken once from std::ios_base::xalloc before main.
  static const int mode;
};

IO::Mode get_mode(std::ios& ios);
IO::Mode set_ascii_mode(std::ios& ios);
IO::Mode set_mode(std::ios& ios, IO::Mode m);

inline bool is_ascii(std::ios& ios) { return get_mode(ios) == IO::ASCII; }
inline bool is_pretty(std::ios& ios) { return get_mode(ios) == IO::PRETTY; }
inline bool is_binary(std::ios& ios) { return get_mode(ios) == IO::BINARY; }

}  // namespace Ruvex

#endif
