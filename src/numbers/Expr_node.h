// Expr_node: the nodes of the expression graph behind Expr, with their cached enclosures.
#ifndef RUVEX_SRC_NUMBERS_EXPR_NODE_H
#define RUVEX_SRC_NUMBERS_EXPR_NODE_H

#include <gmpxx.h>

#include "Qqbar.h"

#include <ruvex/numbers/detail/Rounding.h>
#include <ruvex/numbers/Expr.h>

namespace Ruvex {
namespace detail {

struct Expr_node {
  enum Kind : unsigned char { RATIONAL, ROOT, NEG, ADD, SUB, MUL, DIV, SQRT };
  static constexpr signed char UNKNOWN_SIGN = 2;

  explicit Expr_node(Kind k, Expr_node* x = nullptr, Expr_node* y = nullptr);
  explicit Expr_node(mpq_class v);
  Expr_node(const Expr_node&) = delete;
  Expr_node& operator=(const Expr_node&) = delete;
  ~Expr_node();

  Kind kind;
  signed char sign_memo = UNKNOWN_SIGN;
  unsigned int count = 1;
  Expr_node* a = nullptr;  // operands, each holding one reference
  Expr_node* b = nullptr;
  mpq_class q;             // the value of a RATIONAL leaf
  arb_t ball;              // enclosure of the value, valid when ball_prec > 0
  slong ball_prec = 0;
  qqbar_struct* exact = nullptr;  // the exact value once needed; a ROOT leaf has it from birth
  Expr_node* next_dead = nullptr;  // links nodes being freed
  double lo = 1, hi = 0;            // lo <= value <= hi once lo <= hi: the first ball in doubles
  // Once has_shape: a hash of the construction (equal for nodes built alike) and log2 bounds on
  // every conjugate of U and of L in value = U / L with algebraic integers U, L.
  bool has_shape = false;
  unsigned long long shape = 0;
  double u_bits = 0, l_bits = 0;
};

// A ROOT leaf taking over the (real) algebraic number r, which is cleared.
Expr make_root_leaf(qqbar_t r);

}  // namespace detail
}  // namespace Ruvex

#endif
