// Expr: the expression graph, ball evaluation at rising precision and the exact fallback.
#include "Expr_node.h"

#include <flint/fmpq.h>
#include <mpfr.h>

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ruvex {
namespace detail {

Expr_node::Expr_node(Kind k, Expr_node* x, Expr_node* y) : kind(k), a(x), b(y) { arb_init(ball); }
Expr_node::Expr_node(mpq_class v) : kind(RATIONAL), q(std::move(v)) { arb_init(ball); }
Expr_node::~Expr_node() {
  arb_clear(ball);
  if (exact) {
    qqbar_clear(exact);
    delete exact;
  }
}

namespace {

// Balls that still hold zero at the last of these precisions go to the exact computation.
const slong filter_precisions[] = {64, 128, 256, 512};
const slong exact_prec = ARF_PREC_EXACT;

Expr_node* share(Expr_node* n) {
  ++n->count;
  return n;
}

// Iterative, so that long chains of nodes do not exhaust the stack when they die; the
// nodes waiting to be freed are threaded through next_dead.
void release(Expr_node* n) {
  if (!n || --n->count != 0) return;
  n->next_dead = nullptr;
  while (n) {
    Expr_node* d = n;
    n = d->next_dead;
    for (Expr_node* c : {d->a, d->b})
      if (c && --c->count == 0) {
        c->next_dead = n;
        n = c;
      }
    delete d;
  }
}

// A FLINT-style variable that lives for one scope.
template <class T, void (*init)(T*), void (*clear)(T*)>
struct Scoped {
  Scoped() { init(v); }
  ~Scoped() { clear(v); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  T v[1];
};
using Qqbar = Scoped<qqbar_struct, qqbar_init, qqbar_clear>;
using Arf = Scoped<arf_struct, arf_init, arf_clear>;
struct Fmpq : Scoped<fmpq, fmpq_init, fmpq_clear> {
  Fmpq() = default;
  explicit Fmpq(const mpq_class& q) { fmpq_set_mpq(v, q.get_mpq_t()); }
};

int sign_of(Expr_node* n);

[[noreturn]] void division_by_zero() { throw std::domain_error("Expr: division by zero"); }
[[noreturn]] void negative_root() {
  throw std::domain_error("Expr: square root of a negative number");
}

// n's ball at working precision prec from its operands' balls, which are ready.
void compute_ball(Expr_node* n, slong prec) {
  switch (n->kind) {
    case Expr_node::RATIONAL: {
      Fmpq t(n->q);
      arb_set_fmpq(n->ball, t.v, prec);
      n->ball_prec = arb_is_exact(n->ball) ? exact_prec : prec;
      return;
    }
    case Expr_node::ROOT: qqbar_get_arb(n->ball, n->exact, prec); break;
    case Expr_node::NEG: arb_neg(n->ball, n->a->ball); break;
    case Expr_node::SQRT:
      // A ball reaching below zero leaves the argument's sign open: decide it, so that a
      // negative argument is reported rather than read as zero.
      if (!arb_is_nonnegative(n->a->ball) && sign_of(n->a) < 0) negative_root();
      arb_sqrtpos(n->ball, n->a->ball, prec);
      break;
    case Expr_node::ADD: arb_add(n->ball, n->a->ball, n->b->ball, prec); break;
    case Expr_node::SUB: arb_sub(n->ball, n->a->ball, n->b->ball, prec); break;
    case Expr_node::MUL: arb_mul(n->ball, n->a->ball, n->b->ball, prec); break;
    case Expr_node::DIV: arb_div(n->ball, n->a->ball, n->b->ball, prec); break;
  }
  n->ball_prec = prec;
}

// Encloses n's value in a ball computed at working precision prec (cached on every node).
// Operands first, with an explicit stack, so that deep graphs do not exhaust the call stack.
void evaluate(Expr_node* root, slong prec) {
  if (root->ball_prec >= prec) return;
  // One stack for all calls; a call nested through a square root's sign works above its
  // caller's part, and the outermost call starts it afresh (also after an exception).
  thread_local std::vector<Expr_node*> todo;
  thread_local int depth = 0;
  struct Depth {
    Depth() {
      if (depth++ == 0) todo.clear();
    }
    ~Depth() { --depth; }
  } level;
  const std::size_t base = todo.size();
  todo.push_back(root);
  while (todo.size() > base) {
    Expr_node* n = todo.back();
    if (n->ball_prec >= prec) {
      todo.pop_back();
      continue;
    }
    bool ready = true;
    for (Expr_node* c : {n->a, n->b})
      if (c && c->ball_prec < prec) {
        todo.push_back(c);
        ready = false;
      }
    if (!ready) continue;
    todo.pop_back();
    compute_ball(n, prec);
  }
}

// n's exact value from its operands' exact values, which are ready.
void compute_exact(Expr_node* n) {
  Qqbar r;
  switch (n->kind) {
    case Expr_node::RATIONAL: {
      Fmpq t(n->q);
      qqbar_set_fmpq(r.v, t.v);
      break;
    }
    case Expr_node::ROOT:  // has its value from birth
      return;
    case Expr_node::NEG:
      qqbar_neg(r.v, n->a->exact);
      break;
    case Expr_node::SQRT:
      if (sign_of(n->a) < 0) negative_root();
      qqbar_sqrt(r.v, n->a->exact);
      break;
    case Expr_node::ADD:
      qqbar_add(r.v, n->a->exact, n->b->exact);
      break;
    case Expr_node::SUB:
      qqbar_sub(r.v, n->a->exact, n->b->exact);
      break;
    case Expr_node::MUL:
      qqbar_mul(r.v, n->a->exact, n->b->exact);
      break;
    case Expr_node::DIV:
      if (sign_of(n->b) == 0) division_by_zero();
      qqbar_div(r.v, n->a->exact, n->b->exact);
      break;
  }
  n->exact = new qqbar_struct;
  qqbar_init(n->exact);
  qqbar_swap(n->exact, r.v);
}

// The exact value of root, computed once and kept on every node on the way; operands
// first, with an explicit stack.
const qqbar_struct* exact_of(Expr_node* root) {
  std::vector<Expr_node*> todo;  // local: the sign tests above may come back here
  if (!root->exact) todo.push_back(root);
  while (!todo.empty()) {
    Expr_node* n = todo.back();
    if (n->exact) {
      todo.pop_back();
      continue;
    }
    bool ready = true;
    for (Expr_node* c : {n->a, n->b})
      if (c && !c->exact) {
        todo.push_back(c);
        ready = false;
      }
    if (!ready) continue;
    todo.pop_back();
    compute_exact(n);
  }
  return root->exact;
}

// Whether x and y are built alike: the same operations over the same (or equal rational) leaves.
// Values built twice by the same construction are then equal without any field arithmetic.
bool built_alike(Expr_node* x, Expr_node* y) {
  std::vector<std::pair<Expr_node*, Expr_node*>> todo{{x, y}};
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    if (a == b) continue;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
      case Expr_node::RATIONAL:
        if (a->q != b->q) return false;
        continue;
      case Expr_node::ROOT:
        if (!qqbar_equal(a->exact, b->exact)) return false;
        continue;
      default:
        todo.emplace_back(a->a, b->a);
        if (a->b) todo.emplace_back(a->b, b->b);
    }
  }
  return true;
}

// -1, 0 or 1 when the balls of x and y at some filter precision separate them (or, given
// whole, separate its value from zero); 2 when they never do. Indeterminate balls (from a
// divisor not yet told from zero) decide nothing.
// n's first ball widened to doubles, kept on the node: most comparisons of two values are
// settled by two such intervals without touching the balls again.
bool interval_of(Expr_node* n) {
  if (n->lo <= n->hi) return true;
  evaluate(n, filter_precisions[0]);
  if (!arb_is_finite(n->ball)) return false;
  Arf lo, hi;
  arb_get_lbound_arf(lo.v, n->ball, 64);
  arb_get_ubound_arf(hi.v, n->ball, 64);
  n->lo = arf_get_d(lo.v, ARF_RND_FLOOR);
  n->hi = arf_get_d(hi.v, ARF_RND_CEIL);
  return true;
}

int filtered_compare(Expr_node* x, Expr_node* y, Expr_node* whole) {
  if (!whole && interval_of(x) && interval_of(y)) {
    if (x->hi < y->lo) return -1;
    if (x->lo > y->hi) return 1;
  }
  for (slong p : filter_precisions) {
    if (whole) {
      evaluate(whole, p);
      if (arb_is_finite(whole->ball) && !arb_contains_zero(whole->ball))
        return arb_is_positive(whole->ball) ? 1 : -1;
    } else {
      evaluate(x, p);
      evaluate(y, p);
      if (arb_is_finite(x->ball) && arb_is_finite(y->ball) && !arb_overlaps(x->ball, y->ball))
        return arf_cmp(arb_midref(x->ball), arb_midref(y->ball)) < 0 ? -1 : 1;
      if (x->ball_prec == exact_prec && y->ball_prec == exact_prec) return 0;
    }
  }
  return 2;
}

int compare_nodes(Expr_node* x, Expr_node* y) {
  if (x == y) return 0;
  if (x->kind == Expr_node::RATIONAL && y->kind == Expr_node::RATIONAL) {
    int c = cmp(x->q, y->q);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Against zero the sign rules of the graph apply, and the answer is kept on the node.
  if (y->kind == Expr_node::RATIONAL && sgn(y->q) == 0) return sign_of(x);
  if (x->kind == Expr_node::RATIONAL && sgn(x->q) == 0) return -sign_of(y);
  int c = filtered_compare(x, y, nullptr);
  if (c != 2) return c;
  // Finite balls: a quotient by a zero is still reported by the exact way.
  if (arb_is_finite(x->ball) && arb_is_finite(y->ball) && built_alike(x, y)) return 0;
  c = qqbar_cmp_re(exact_of(x), exact_of(y));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The sign of an ADD or SUB node, or of any node whose sign needs no operand's sign;
// UNKNOWN_SIGN for a product-like node whose own ball does not settle it.
int direct_sign(Expr_node* n) {
  if (n->exact) return qqbar_sgn_re(n->exact);
  switch (n->kind) {
    case Expr_node::RATIONAL: return sgn(n->q) < 0 ? -1 : (sgn(n->q) > 0 ? 1 : 0);
    case Expr_node::ROOT: return qqbar_sgn_re(n->exact);
    case Expr_node::ADD:
    case Expr_node::SUB: {
      if (n->kind == Expr_node::SUB && n->a == n->b) return 0;
      int s = filtered_compare(nullptr, nullptr, n);
      if (s != 2) return s;
      if (n->kind == Expr_node::SUB && arb_is_finite(n->ball) && built_alike(n->a, n->b)) return 0;
      if (n->kind == Expr_node::SUB) {
        s = qqbar_cmp_re(exact_of(n->a), exact_of(n->b));
      } else {
        Qqbar minus_b;
        qqbar_neg(minus_b.v, exact_of(n->b));
        s = qqbar_cmp_re(exact_of(n->a), minus_b.v);
      }
      return s < 0 ? -1 : (s > 0 ? 1 : 0);
    }
    default:
      // The node's own ball first: it settles most signs without walking down the graph.
      evaluate(n, filter_precisions[0]);
      if (arb_is_finite(n->ball) && !arb_contains_zero(n->ball)) return arb_is_positive(n->ball) ? 1 : -1;
      return Expr_node::UNKNOWN_SIGN;
  }
}

// Iterative over chains of products, negations, quotients and roots, whose signs follow from
// their operands': a long such chain over a zero must not exhaust the call stack.
int sign_of(Expr_node* root) {
  if (root->sign_memo != Expr_node::UNKNOWN_SIGN) return root->sign_memo;
  constexpr signed char U = Expr_node::UNKNOWN_SIGN;
  std::vector<Expr_node*> todo;  // local: the sign tests of a square root may come back here
  todo.push_back(root);
  while (!todo.empty()) {
    Expr_node* n = todo.back();
    if (n->sign_memo != U) {
      todo.pop_back();
      continue;
    }
    // An operand's sign still missing: work it out first and come back.
    auto need = [&](Expr_node* c) {
      if (c->sign_memo != U) return false;
      todo.push_back(c);
      return true;
    };
    // The balls are kept on the nodes, so trying again on a revisit costs nothing.
    int s = direct_sign(n);
    if (s == U) {
      switch (n->kind) {
        case Expr_node::NEG:
          if (need(n->a)) continue;
          s = -n->a->sign_memo;
          break;
        case Expr_node::SQRT:
          if (need(n->a)) continue;
          s = n->a->sign_memo;
          if (s < 0) negative_root();
          break;
        case Expr_node::MUL:
          if (need(n->a)) continue;
          s = n->a->sign_memo;
          if (s != 0) {
            if (need(n->b)) continue;
            s *= n->b->sign_memo;
          }
          break;
        default: {  // DIV
          if (need(n->b)) continue;
          const int sb = n->b->sign_memo;
          if (sb == 0) division_by_zero();
          if (need(n->a)) continue;
          s = n->a->sign_memo * sb;
          break;
        }
      }
    }
    n->sign_memo = static_cast<signed char>(s);
    todo.pop_back();
  }
  return root->sign_memo;
}

Expr_node* rational_node(mpq_class q) { return new Expr_node(std::move(q)); }

// Binary operation: at once on two rational leaves, otherwise a new node.
Expr_node* combine(Expr_node::Kind k, Expr_node* x, Expr_node* y) {
  if (x->kind == Expr_node::RATIONAL && y->kind == Expr_node::RATIONAL) {
    switch (k) {
      case Expr_node::ADD: return rational_node(x->q + y->q);
      case Expr_node::SUB: return rational_node(x->q - y->q);
      case Expr_node::MUL: return rational_node(x->q * y->q);
      default:
        if (sgn(y->q) == 0) division_by_zero();
        return rational_node(x->q / y->q);
    }
  }
  if (k == Expr_node::DIV && y->kind == Expr_node::RATIONAL && sgn(y->q) == 0) division_by_zero();
  return new Expr_node(k, share(x), share(y));
}

// Correct rounding of n to a double: balls at rising precision until both ends round alike;
// a value that turns out rational (ties are rational) is rounded from its exact form.
template <class T, class Round, class Exact>
T round_value(Expr_node* n, Round round, Exact exact) {
  for (slong p = 64;; p *= 2) {
    evaluate(n, p);
    if (arb_is_finite(n->ball)) {
      auto r = round(n->ball);
      if (r.first) return r.second;
    }
    if (p == 1024) {
      const qqbar_struct* e = exact_of(n);
      if (qqbar_is_rational(e)) {
        Fmpq t;
        qqbar_get_fmpq(t.v, e);
        mpq_class q;
        fmpq_get_mpq(q.get_mpq_t(), t.v);
        return exact(q);
      }
    }
  }
}

}  // namespace

}  // namespace detail

using detail::Expr_node;

namespace detail {
namespace {
// The small integers that constants, coefficients and default values use all the time share
// one leaf each, made on first use and kept for the program's life.
constexpr long small_lo = -16, small_hi = 64;
Expr_node* integer_node(long i) {
  if (i < small_lo || i > small_hi) return new Expr_node(mpq_class(i));
  static Expr_node* table[small_hi - small_lo + 1] = {};
  Expr_node*& n = table[i - small_lo];
  if (!n) n = new Expr_node(mpq_class(i));
  return share(n);
}
Expr_node* integer_node(const mpz_class& z) {
  if (mpz_cmp_si(z.get_mpz_t(), small_lo) >= 0 && mpz_cmp_si(z.get_mpz_t(), small_hi) <= 0)
    return integer_node(z.get_si());
  return new Expr_node(mpq_class(z));
}
}  // namespace
}  // namespace detail

Expr::Expr() : n(detail::integer_node(0L)) {}
Expr::Expr(int i) : n(detail::integer_node(static_cast<long>(i))) {}
Expr::Expr(long i) : n(detail::integer_node(i)) {}
Expr::Expr(long long i) : n(detail::integer_node(static_cast<long>(i))) {}
Expr::Expr(unsigned int i) : n(detail::integer_node(static_cast<long>(i))) {}
Expr::Expr(unsigned long i) : n(i <= 64 ? detail::integer_node(static_cast<long>(i)) : new Expr_node(mpq_class(i))) {}
Expr::Expr(double d) : n(new Expr_node(BigRat(d).mpq())) {}
Expr::Expr(const BigInt& i) : n(detail::integer_node(i.mpz())) {}
Expr::Expr(const BigRat& q) : n(new Expr_node(q.mpq())) {}
Expr::Expr(const std::string& text) : n(new Expr_node(BigRat(text).mpq())) {}
Expr::Expr(const Expr& e) : n(detail::share(e.n)) {}
Expr& Expr::operator=(const Expr& e) {
  detail::share(e.n);
  detail::release(n);
  n = e.n;
  return *this;
}
Expr::~Expr() { detail::release(n); }

unsigned int Expr::refs() const { return n->count; }

Expr Expr::operator-() const {
  if (n->kind == Expr_node::RATIONAL) return Expr(detail::rational_node(-n->q));
  if (n->kind == Expr_node::NEG) return Expr(detail::share(n->a));
  return Expr(new Expr_node(Expr_node::NEG, detail::share(n)));
}

Expr& Expr::operator+=(const Expr& e) { return *this = *this + e; }
Expr& Expr::operator-=(const Expr& e) { return *this = *this - e; }
Expr& Expr::operator*=(const Expr& e) { return *this = *this * e; }
Expr& Expr::operator/=(const Expr& e) { return *this = *this / e; }

Expr operator+(const Expr& a, const Expr& b) {
  return Expr(detail::combine(Expr_node::ADD, a.node(), b.node()));
}
Expr operator-(const Expr& a, const Expr& b) {
  return Expr(detail::combine(Expr_node::SUB, a.node(), b.node()));
}
Expr operator*(const Expr& a, const Expr& b) {
  return Expr(detail::combine(Expr_node::MUL, a.node(), b.node()));
}
Expr operator/(const Expr& a, const Expr& b) {
  return Expr(detail::combine(Expr_node::DIV, a.node(), b.node()));
}

Expr sqrt(const Expr& a) {
  Expr_node* x = a.node();
  if (x->kind == Expr_node::RATIONAL) {
    if (sgn(x->q) < 0) detail::negative_root();
    // A perfect square stays rational.
    if (mpz_perfect_square_p(x->q.get_num_mpz_t()) && mpz_perfect_square_p(x->q.get_den_mpz_t())) {
      mpq_class r;
      mpz_sqrt(r.get_num_mpz_t(), x->q.get_num_mpz_t());
      mpz_sqrt(r.get_den_mpz_t(), x->q.get_den_mpz_t());
      return Expr(detail::rational_node(std::move(r)));
    }
  }
  return Expr(new Expr_node(Expr_node::SQRT, detail::share(x)));
}

Sign Expr::sign() const { return static_cast<Sign>(detail::sign_of(n)); }
bool Expr::is_rational() const { return n->kind == Expr_node::RATIONAL; }
BigRat Expr::rational() const { return BigRat(n->q); }

Comparison_result compare(const Expr& a, const Expr& b) {
  return static_cast<Comparison_result>(detail::compare_nodes(a.node(), b.node()));
}

double to_double(const Expr& a) {
  Expr_node* x = a.node();
  if (x->kind == Expr_node::RATIONAL) return detail::mpq_to_double(x->q.get_mpq_t());
  detail::Arf lo, hi;
  return detail::round_value<double>(
      x,
      [&](const arb_t ball) {
        arb_get_lbound_arf(lo.v, ball, 128);
        arb_get_ubound_arf(hi.v, ball, 128);
        double l = arf_get_d(lo.v, ARF_RND_NEAR), h = arf_get_d(hi.v, ARF_RND_NEAR);
        return std::make_pair(l == h, l);
      },
      [](const mpq_class& q) { return detail::mpq_to_double(q.get_mpq_t()); });
}

BigFloat Expr::approx(long rel, long) const {
  mpfr_prec_t prec = rel < MPFR_PREC_MIN ? MPFR_PREC_MIN : static_cast<mpfr_prec_t>(rel);
  auto from_rational = [prec](const mpq_class& q) {
    mpfr_t f;
    mpfr_init2(f, prec);
    mpfr_set_q(f, q.get_mpq_t(), MPFR_RNDN);
    BigFloat r(f);
    mpfr_clear(f);
    return r;
  };
  if (n->kind == Expr_node::RATIONAL) return from_rational(n->q);
  detail::Arf lo, hi;
  return detail::round_value<BigFloat>(
      n,
      [&](const arb_t ball) {
        arb_get_lbound_arf(lo.v, ball, 2 * prec + 64);
        arb_get_ubound_arf(hi.v, ball, 2 * prec + 64);
        arf_set_round(lo.v, lo.v, prec, ARF_RND_NEAR);
        arf_set_round(hi.v, hi.v, prec, ARF_RND_NEAR);
        bool same = arf_equal(lo.v, hi.v) != 0;
        mpfr_t f;
        mpfr_init2(f, prec);
        arf_get_mpfr(f, lo.v, MPFR_RNDN);
        BigFloat r(f);
        mpfr_clear(f);
        return std::make_pair(same, r);
      },
      from_rational);
}

std::pair<double, double> to_interval(const Expr& a) {
  Expr_node* x = a.node();
  for (slong p : detail::filter_precisions) {
    detail::evaluate(x, p);
    if (arb_is_finite(x->ball)) break;
  }
  detail::Arf lo, hi;
  if (!arb_is_finite(x->ball)) {  // only a division by an unresolved zero gets here
    arb_t b;
    arb_init(b);
    qqbar_get_arb(b, detail::exact_of(x), 64);
    arb_get_lbound_arf(lo.v, b, 64);
    arb_get_ubound_arf(hi.v, b, 64);
    arb_clear(b);
  } else {
    arb_get_lbound_arf(lo.v, x->ball, 64);
    arb_get_ubound_arf(hi.v, x->ball, 64);
  }
  return {arf_get_d(lo.v, ARF_RND_FLOOR), arf_get_d(hi.v, ARF_RND_CEIL)};
}

std::ostream& operator<<(std::ostream& os, const Expr& a) { return os << to_double(a); }

std::istream& operator>>(std::istream& is, Expr& a) {
  std::string token;
  if (!(is >> token)) return is;
  mpq_class q;
  if (!parse_rational(token, q)) {
    is.setstate(std::ios::failbit);
    return is;
  }
  a = Expr(BigRat(std::move(q)));
  return is;
}

namespace detail {

Expr make_root_leaf(qqbar_t r) {
  Expr_node* n = new Expr_node(Expr_node::ROOT);
  n->exact = new qqbar_struct;
  qqbar_init(n->exact);
  qqbar_swap(n->exact, r);
  return Expr(n);
}

}  // namespace detail
}  // namespace Ruvex
