// A rational from its decimal text ("-7/3", "12345678901234567890"), for tests that need numbers past long.
#ifndef RUVEX_TESTS_SUPPORT_RATIONAL_TEXT_H
#define RUVEX_TESTS_SUPPORT_RATIONAL_TEXT_H

#include <ruvex/numbers/Gmpq.h>

#include <gmp.h>

namespace test_support {

inline Ruvex::Gmpq rational_of(const char* text) {
  mpq_t q;
  mpq_init(q);
  mpq_set_str(q, text, 10);
  mpq_canonicalize(q);
  const Ruvex::Gmpq r = Ruvex::Gmpq::take(q);
  mpq_clear(q);
  return r;
}

}  // namespace test_support

#endif
