// Expr: the expression graph, ball evaluation at rising precision, zeros from the terms of sums
// and from a separation bound, and the exact fallback within degree limits.
#include "Expr_node.h"

#include <flint/fmpq.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// The first ball precision; it doubles while the value is not decided, up to a limit that keeps
// one evaluation of the graph within a fixed number of bits of balls (about 32 MB), but never
// below 512 bits nor above 2^20 bits.
const slong first_prec = 64;
const slong least_prec_limit = 512;
const slong most_prec_limit = slong(1) << 20;
const double ball_bits_budget = double(1 << 28);
// Exact algebraic arithmetic is tried only up to this degree bound of the value, and each of its
// steps only while the product of its operands' degrees (the degree of the resultant that the
// step forms) stays within the step limit; past that it would take minutes and gigabytes.
const double exact_degree_bits = 7;  // degree 128
const slong exact_step_degree = 256;
// The terms of a sum are collected only for graphs up to this size, products of up to so many
// factors.
const std::size_t max_linear_nodes = std::size_t(1) << 20;
const int max_factors = 64;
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
    case Expr_node::DIV:
      // Likewise a divisor whose ball holds zero: a zero is reported, so that once a graph is
      // evaluated every quotient in it is defined.
      if (arb_contains_zero(n->b->ball) && sign_of(n->b) == 0) division_by_zero();
      arb_div(n->ball, n->a->ball, n->b->ball, prec);
      break;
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

// -1 or 1 when n's ball separates it from zero, else 0.
int ball_sign(Expr_node* n) {
  if (!arb_is_finite(n->ball) || arb_contains_zero(n->ball)) return 0;
  return arb_is_positive(n->ball) ? 1 : -1;
}

// ---- shapes: construction hashes and conjugate bounds ----

unsigned long long mix(unsigned long long h, unsigned long long v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

// log2(2^x + 2^y), rounded up a little.
double log2_sum(double x, double y) {
  const double m = std::max(x, y), d = std::min(x, y) - m;
  return m + std::log2(1 + std::exp2(d)) * (1 + 1e-12) + 1e-12;
}

// n's shape from its operands' shapes. For value = U / L: a rational p/q has U = p, L = q; a
// root of a_d x^d + ... + a_0 has U = a_d x (an algebraic integer, its conjugates within
// |a_d| + max |a_i| by Cauchy's bound), L = a_d; sums, products and quotients combine U and L
// as fractions do; sqrt(U1 / L1) = sqrt(U1 L1) / L1.
void compute_shape(Expr_node* n) {
  unsigned long long h = mix(0, n->kind);
  switch (n->kind) {
    case Expr_node::RATIONAL: {
      h = mix(mix(h, mpz_get_ui(n->q.get_num_mpz_t())), mpz_get_ui(n->q.get_den_mpz_t()));
      h = mix(h, static_cast<unsigned long long>(mpz_sgn(n->q.get_num_mpz_t()) + 1));
      h = mix(h, mpz_size(n->q.get_num_mpz_t()));
      n->u_bits = mpz_sgn(n->q.get_num_mpz_t()) ? double(mpz_sizeinbase(n->q.get_num_mpz_t(), 2)) : 0;
      n->l_bits = double(mpz_sizeinbase(n->q.get_den_mpz_t(), 2));
      break;
    }
    case Expr_node::ROOT: {
      h = mix(h, qqbar_hash(n->exact));
      const slong d = qqbar_degree(n->exact);
      slong most = 0;
      for (slong i = 0; i < d; ++i) most = std::max(most, slong(fmpz_bits(QQBAR_COEFFS(n->exact) + i)));
      const slong lead = fmpz_bits(QQBAR_COEFFS(n->exact) + d);
      n->u_bits = double(std::max(most, lead) + 1);
      n->l_bits = double(lead);
      break;
    }
    default: {
      Expr_node *x = n->a, *y = n->b;
      h = mix(h, x->shape);
      if (y) h = mix(h, y->shape);
      switch (n->kind) {
        case Expr_node::NEG: n->u_bits = x->u_bits, n->l_bits = x->l_bits; break;
        case Expr_node::SQRT: n->u_bits = (x->u_bits + x->l_bits) / 2, n->l_bits = x->l_bits; break;
        case Expr_node::ADD:
        case Expr_node::SUB:
          n->u_bits = log2_sum(x->u_bits + y->l_bits, y->u_bits + x->l_bits);
          n->l_bits = x->l_bits + y->l_bits;
          break;
        case Expr_node::MUL: n->u_bits = x->u_bits + y->u_bits, n->l_bits = x->l_bits + y->l_bits; break;
        default: n->u_bits = x->u_bits + y->l_bits, n->l_bits = x->l_bits + y->u_bits; break;  // DIV
      }
    }
  }
  n->shape = h;
  n->has_shape = true;
}

// Shapes for root and everything below it, operands first, with an explicit stack.
void ensure_shape(Expr_node* root) {
  std::vector<Expr_node*> todo;
  if (!root->has_shape) todo.push_back(root);
  while (!todo.empty()) {
    Expr_node* n = todo.back();
    if (n->has_shape) {
      todo.pop_back();
      continue;
    }
    bool ready = true;
    for (Expr_node* c : {n->a, n->b})
      if (c && !c->has_shape) {
        todo.push_back(c);
        ready = false;
      }
    if (!ready) continue;
    todo.pop_back();
    compute_shape(n);
  }
}

struct Pair_hash {
  std::size_t operator()(const std::pair<Expr_node*, Expr_node*>& p) const {
    return std::hash<Expr_node*>()(p.first) * 31 + std::hash<Expr_node*>()(p.second);
  }
};

// Whether x and y are built alike: the same operations over the same (or equal rational) leaves.
// Values built twice by the same construction are then equal without any field arithmetic.
// Pairs are compared once each, so that shared subgraphs are not walked again.
bool built_alike(Expr_node* x, Expr_node* y) {
  std::vector<std::pair<Expr_node*, Expr_node*>> todo{{x, y}};
  std::unordered_set<std::pair<Expr_node*, Expr_node*>, Pair_hash> seen;  // used past small graphs
  int steps = 0;
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    if (a == b) continue;
    if (a->kind != b->kind) return false;
    if (a->has_shape && b->has_shape && a->shape != b->shape) return false;
    switch (a->kind) {
      case Expr_node::RATIONAL:
        if (a->q != b->q) return false;
        continue;
      case Expr_node::ROOT:
        if (!qqbar_equal(a->exact, b->exact)) return false;
        continue;
      default:
        if (++steps > 64 && !seen.insert({a, b}).second) continue;
        todo.emplace_back(a->a, b->a);
        if (a->b) todo.emplace_back(a->b, b->b);
    }
  }
  return true;
}

// Nodes told apart by construction: one representative per shape class.
class Shape_classes {
public:
  // The class of n (shape computed), a new one when no earlier node is built alike.
  int of(Expr_node* n) {
    std::vector<std::pair<Expr_node*, int>>& bucket = reps[n->shape];
    for (auto& r : bucket)
      if (built_alike(r.first, n)) return r.second;
    bucket.emplace_back(n, count);
    return count++;
  }
  int size() const { return count; }

private:
  std::unordered_map<unsigned long long, std::vector<std::pair<Expr_node*, int>>> reps;
  int count = 0;
};

// ---- zeros shown by the terms of a sum ----

bool is_rational(const Expr_node* n) { return n->kind == Expr_node::RATIONAL; }

// A node through which a sum's coefficients pass: sums, differences, negations, products with
// and quotients by a rational.
bool is_linear(const Expr_node* n) {
  switch (n->kind) {
    case Expr_node::ADD:
    case Expr_node::SUB:
    case Expr_node::NEG: return true;
    case Expr_node::MUL: return is_rational(n->a) || is_rational(n->b);
    case Expr_node::DIV: return is_rational(n->b);
    default: return false;
  }
}

// A product of powers of factors (sorted by class) with a rational coefficient.
struct Monomial {
  mpq_class coefficient;
  std::vector<std::pair<int, long>> powers;
};

// t as coefficient times a product of powers of factors that are not products themselves, with
// sqrt(y)^2 = y (the argument is non-negative: the graph has been evaluated). False when it has
// more factors than a term is allowed.
bool monomial_of(Expr_node* t, Shape_classes& classes, Monomial& m) {
  m.coefficient = 1;
  std::vector<std::pair<Expr_node*, long>> todo{{t, 1}};
  std::map<int, std::pair<Expr_node*, long>> by_class;
  int budget = 4 * max_factors;
  while (!todo.empty()) {
    while (!todo.empty()) {
      auto [n, e] = todo.back();
      todo.pop_back();
      if (--budget < 0 || std::labs(e) > (1L << 16)) return false;
      switch (n->kind) {
        case Expr_node::RATIONAL: {
          mpz_class num, den;
          const unsigned long k = static_cast<unsigned long>(std::labs(e));
          mpz_pow_ui(num.get_mpz_t(), n->q.get_num_mpz_t(), k);
          mpz_pow_ui(den.get_mpz_t(), n->q.get_den_mpz_t(), k);
          if (e < 0) std::swap(num, den);
          if (sgn(den) == 0) return false;
          mpq_class p(num, den);
          p.canonicalize();
          m.coefficient *= p;
          break;
        }
        case Expr_node::NEG:
          if (e % 2) m.coefficient = -m.coefficient;
          todo.emplace_back(n->a, e);
          break;
        case Expr_node::MUL:
          todo.emplace_back(n->a, e);
          todo.emplace_back(n->b, e);
          break;
        case Expr_node::DIV:
          todo.emplace_back(n->a, e);
          todo.emplace_back(n->b, -e);
          break;
        default: {
          ensure_shape(n);
          auto& slot = by_class[classes.of(n)];
          slot.first = n;
          slot.second += e;
        }
      }
    }
    if (by_class.size() > static_cast<std::size_t>(max_factors)) return false;
    // sqrt(y)^e = y^k sqrt(y)^r with e = 2k + r, r in {0, 1}.
    for (auto& c : by_class) {
      Expr_node* n = c.second.first;
      const long e = c.second.second;
      if (n->kind != Expr_node::SQRT || e == 0 || e == 1) continue;
      const long r = ((e % 2) + 2) % 2;
      c.second.second = r;
      todo.emplace_back(n->a, (e - r) / 2);
    }
  }
  m.powers.clear();
  for (auto& c : by_class)
    if (c.second.second != 0) m.powers.emplace_back(c.first, c.second.second);
  return true;
}

// Whether the terms of the sum root cancel: its value written as a rational combination of
// monomials, equal monomials (by construction) collected, has only zero coefficients. Sums
// inside products stay whole factors; nothing is expanded. The graph must have been evaluated,
// so that every root and quotient in it is defined.
bool terms_cancel(Expr_node* root) {
  // The linear part in an order with every node before its operands.
  std::vector<Expr_node*> order;
  std::unordered_map<Expr_node*, mpq_class> weight;
  {
    std::unordered_set<Expr_node*> seen{root};
    std::vector<std::pair<Expr_node*, bool>> todo{{root, false}};
    while (!todo.empty()) {
      auto [n, done] = todo.back();
      todo.pop_back();
      if (done) {
        order.push_back(n);
        continue;
      }
      if (seen.size() > max_linear_nodes) return false;
      todo.emplace_back(n, true);
      if (!is_linear(n)) continue;
      for (Expr_node* c : {n->a, n->b})
        if (c && seen.insert(c).second) todo.emplace_back(c, false);
    }
  }
  std::reverse(order.begin(), order.end());
  weight[root] = 1;
  mpq_class constant = 0;
  std::vector<std::pair<Expr_node*, mpq_class>> terms;
  for (Expr_node* n : order) {
    auto it = weight.find(n);
    if (it == weight.end() || sgn(it->second) == 0) continue;
    const mpq_class w = it->second;
    if (!is_linear(n)) {
      if (is_rational(n))
        constant += w * n->q;
      else
        terms.emplace_back(n, w);
      continue;
    }
    switch (n->kind) {
      case Expr_node::ADD: weight[n->a] += w, weight[n->b] += w; break;
      case Expr_node::SUB: weight[n->a] += w, weight[n->b] -= w; break;
      case Expr_node::NEG: weight[n->a] -= w; break;
      case Expr_node::MUL:
        if (is_rational(n->a))
          weight[n->b] += w * n->a->q;
        else
          weight[n->a] += w * n->b->q;
        break;
      default: weight[n->a] += w / n->b->q; break;  // DIV by a nonzero rational
    }
  }
  Shape_classes classes;
  std::map<std::vector<std::pair<int, long>>, mpq_class> sum;
  for (auto& t : terms) {
    Monomial m;
    if (!monomial_of(t.first, classes, m)) {
      ensure_shape(t.first);
      m.coefficient = 1;
      m.powers = {{classes.of(t.first), 1}};
    }
    if (m.powers.empty())
      constant += t.second * m.coefficient;
    else
      sum[m.powers] += t.second * m.coefficient;
  }
  if (sgn(constant) != 0) return false;
  for (auto& s : sum)
    if (sgn(s.second) != 0) return false;
  return true;
}

// ---- the separation bound ----

// What bounds a search for the sign of root: the nodes below it and the degree of the field of
// its value (log2 of the product of the degrees of its distinct square roots and root leaves),
// and the separation bound: a nonzero value is at least 2^-bits from zero, infinite bits when
// the degree is too high for a bound to help.
struct Bound {
  std::size_t nodes = 0;
  double degree_bits = 0;
  double bits = std::numeric_limits<double>::infinity();
};

// For value = U / L with algebraic integers U != 0 and L in a field of degree D, the norm of U is
// a nonzero integer, so |U| >= 1 / u^(D-1) when every conjugate of U is at most u (and u >= 1):
// |value| >= 1 / (u^(D-1) l). Nodes built alike are one element of the field.
Bound bound_of(Expr_node* root) {
  ensure_shape(root);
  Bound b;
  Shape_classes radicals;
  std::unordered_set<Expr_node*> seen{root};
  std::vector<Expr_node*> todo{root};
  while (!todo.empty()) {
    Expr_node* n = todo.back();
    todo.pop_back();
    ++b.nodes;
    if (n->kind == Expr_node::SQRT || n->kind == Expr_node::ROOT) {
      const int before = radicals.size();
      if (radicals.of(n) == before)
        b.degree_bits += n->kind == Expr_node::SQRT ? 1.0 : std::log2(double(qqbar_degree(n->exact)));
    }
    for (Expr_node* c : {n->a, n->b})
      if (c && seen.insert(c).second) todo.push_back(c);
  }
  b.degree_bits = b.degree_bits * (1 + 1e-12);
  if (b.degree_bits < 60) {
    const double d = std::exp2(b.degree_bits);
    const double bits = (d - 1) * std::max(root->u_bits, 0.0) + std::max(root->l_bits, 0.0);
    b.bits = bits * (1 + 1e-9) + 8;
  }
  return b;
}

// The highest ball precision for a graph of so many nodes.
slong precision_limit(std::size_t nodes) {
  slong p = least_prec_limit;
  while (p < most_prec_limit && double(2 * p) * double(nodes) <= ball_bits_budget) p *= 2;
  return p;
}

// ---- exact algebraic numbers, within the degree limits ----

// n's exact value from its operands' exact values, which are ready; false when the step would
// pass the degree limit.
bool compute_exact(Expr_node* n) {
  auto degree = [](Expr_node* c) { return qqbar_degree(c->exact); };
  switch (n->kind) {
    case Expr_node::ROOT: return true;  // has its value from birth
    case Expr_node::SQRT:
      if (2 * degree(n->a) > exact_step_degree) return false;
      break;
    case Expr_node::ADD:
    case Expr_node::SUB:
    case Expr_node::MUL:
    case Expr_node::DIV:
      if (degree(n->a) * degree(n->b) > exact_step_degree) return false;
      break;
    default: break;
  }
  Qqbar r;
  switch (n->kind) {
    case Expr_node::RATIONAL: {
      Fmpq t(n->q);
      qqbar_set_fmpq(r.v, t.v);
      break;
    }
    case Expr_node::NEG: qqbar_neg(r.v, n->a->exact); break;
    case Expr_node::SQRT:
      if (sign_of(n->a) < 0) negative_root();
      qqbar_sqrt(r.v, n->a->exact);
      break;
    case Expr_node::ADD: qqbar_add(r.v, n->a->exact, n->b->exact); break;
    case Expr_node::SUB: qqbar_sub(r.v, n->a->exact, n->b->exact); break;
    case Expr_node::MUL: qqbar_mul(r.v, n->a->exact, n->b->exact); break;
    default:  // DIV
      if (sign_of(n->b) == 0) division_by_zero();
      qqbar_div(r.v, n->a->exact, n->b->exact);
      break;
  }
  n->exact = new qqbar_struct;
  qqbar_init(n->exact);
  qqbar_swap(n->exact, r.v);
  return true;
}

// The exact value of root, computed once and kept on every node on the way, operands first with
// an explicit stack; null when a step would pass the degree limit.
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
    if (!compute_exact(n)) return nullptr;
  }
  return root->exact;
}

[[noreturn]] void undecided(const Bound& b, slong prec) {
  std::ostringstream os;
  os << "Expr: cannot decide the sign: at " << prec << " bits (the precision limit for " << b.nodes
     << " nodes) the value's ball still holds zero, ";
  if (std::isfinite(b.bits))
    os << "short of the separation bound of " << std::ceil(b.bits) << " bits, ";
  else
    os << "no separation bound applies, ";
  os << "and its degree bound 2^" << std::ceil(b.degree_bits - 1e-6) << " is beyond exact arithmetic";
  throw Undecided_sign(os.str());
}

// The sign of a sum or difference whose ball at the first precision held zero, or of any value
// whose sign the balls must decide.
int sign_by_escalation(Expr_node* n) {
  evaluate(n, first_prec);  // also reports an undefined root or quotient below
  if (int s = ball_sign(n)) return s;
  // Most values that are not zero show their sign within the usual filter precisions; the
  // structural and bound work below is for the rest (values far from the origin need these).
  for (slong p = 2 * first_prec; p <= 512; p *= 2) {
    evaluate(n, p);
    if (int s = ball_sign(n)) return s;
  }
  if (terms_cancel(n)) return 0;
  const Bound b = bound_of(n);
  const slong limit = precision_limit(b.nodes);
  Arf tiny;
  bool exact_tried = false;
  auto exactly = [&](int& s) {
    exact_tried = true;
    if (b.degree_bits > exact_degree_bits) return false;
    const qqbar_struct* e = exact_of(n);
    if (!e) return false;
    s = qqbar_sgn_re(e);
    return true;
  };
  for (slong p = first_prec;; p *= 2) {
    if (p > first_prec) evaluate(n, p);
    if (int s = ball_sign(n)) return s;
    if (std::isfinite(b.bits) && arb_is_finite(n->ball)) {
      mag_t m;
      mag_init(m);
      arb_get_mag(m, n->ball);
      const bool zero = mag_cmp_2exp_si(m, -static_cast<slong>(std::ceil(b.bits))) < 0;
      mag_clear(m);
      if (zero) return 0;
    }
    // Low degrees go exact once the usual filter precisions are spent and the bound is not in
    // reach of the next ball: that is usually quicker.
    int s;
    if (p == 512 && b.degree_bits <= 4 && !(b.bits <= 1024) && exactly(s)) return s;
    if (2 * p > limit) break;
  }
  int s;
  if (!exact_tried && exactly(s)) return s;
  undecided(b, limit);
}

// n's first ball widened to doubles, kept on the node: most comparisons of two values are
// settled by two such intervals without touching the balls again.
bool interval_of(Expr_node* n) {
  if (n->lo <= n->hi) return true;
  evaluate(n, first_prec);
  if (!arb_is_finite(n->ball)) return false;
  Arf lo, hi;
  arb_get_lbound_arf(lo.v, n->ball, 64);
  arb_get_ubound_arf(hi.v, n->ball, 64);
  n->lo = arf_get_d(lo.v, ARF_RND_FLOOR);
  n->hi = arf_get_d(hi.v, ARF_RND_CEIL);
  return true;
}

// The sign of x - y, through a difference node that lives for this call.
int sign_of_difference(Expr_node* x, Expr_node* y) {
  if (x == y) return 0;
  Expr_node d(Expr_node::SUB, x, y);  // holds no references: nothing keeps it past this call
  if (built_alike(x, y)) {
    evaluate(&d, first_prec);  // reports an undefined quotient or root
    return 0;
  }
  return sign_by_escalation(&d);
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
  if (interval_of(x) && interval_of(y)) {
    if (x->hi < y->lo) return -1;
    if (x->lo > y->hi) return 1;
  }
  evaluate(x, first_prec);
  evaluate(y, first_prec);
  if (arb_is_finite(x->ball) && arb_is_finite(y->ball)) {
    if (!arb_overlaps(x->ball, y->ball)) return arf_cmp(arb_midref(x->ball), arb_midref(y->ball)) < 0 ? -1 : 1;
    if (x->ball_prec == exact_prec && y->ball_prec == exact_prec) return 0;
  }
  return sign_of_difference(x, y);
}

// The sign of an ADD or SUB node, or of any node whose sign needs no operand's sign;
// UNKNOWN_SIGN for a product-like node whose own ball does not settle it.
int direct_sign(Expr_node* n) {
  if (n->exact) return qqbar_sgn_re(n->exact);
  switch (n->kind) {
    case Expr_node::RATIONAL: return sgn(n->q) < 0 ? -1 : (sgn(n->q) > 0 ? 1 : 0);
    case Expr_node::ROOT: return qqbar_sgn_re(n->exact);
    case Expr_node::ADD:
    case Expr_node::SUB:
      if (n->kind == Expr_node::SUB && n->a == n->b) return 0;
      return sign_by_escalation(n);
    default:
      // The node's own ball first: it settles most signs without walking down the graph.
      evaluate(n, first_prec);
      if (int s = ball_sign(n)) return s;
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


// The sign of n - t, for a rational t.
int sign_against(Expr_node* n, const mpq_class& t) {
  Expr_node leaf(t);
  return sign_of_difference(n, &leaf);
}

[[noreturn]] void unrounded(slong prec) {
  std::ostringstream os;
  os << "Expr: cannot round the value: its balls at " << prec
     << " bits (the precision limit) still hold zero or a rounding boundary";
  throw Undecided_sign(os.str());
}

// Ball precisions for rounding n: doubling, with the limit worked out when first needed.
struct Rounding_precisions {
  explicit Rounding_precisions(Expr_node* node) : n(node) {}
  bool past_limit(slong p) {
    if (p < least_prec_limit) return false;
    if (!limit) limit = precision_limit(bound_of(n).nodes);
    return p > limit;
  }
  Expr_node* n;
  slong limit = 0;
};

// Whether n's ball at p is near zero: true with the sign in s (0 for a zero) when it holds zero.
bool near_zero(Expr_node* n, int& s) {
  if (!arb_contains_zero(n->ball)) return false;
  s = sign_of(n);
  return true;
}

mpq_class to_mpq(const arf_t x) {
  Fmpq t;
  arf_get_fmpq(t.v, x);
  mpq_class q;
  fmpq_get_mpq(q.get_mpq_t(), t.v);
  return q;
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
  detail::Rounding_precisions precisions(x);
  detail::Arf lo, hi;
  for (slong p = detail::first_prec;; p *= 2) {
    if (precisions.past_limit(p)) detail::unrounded(p / 2);
    detail::evaluate(x, p);
    if (!arb_is_finite(x->ball)) continue;
    // Rounding is monotone: both ends rounding alike settle the value's rounding.
    arb_get_lbound_arf(lo.v, x->ball, 128);
    arb_get_ubound_arf(hi.v, x->ball, 128);
    const double l = arf_get_d(lo.v, ARF_RND_NEAR), h = arf_get_d(hi.v, ARF_RND_NEAR);
    if (l == h) return l == 0 && arf_sgn(lo.v) >= 0 ? 0.0 : l;
    if (p < 256) continue;
    int s;
    if (detail::near_zero(x, s)) {
      if (s == 0) return 0.0;
      // Below half the least subnormal a nonzero value rounds to a signed zero.
      mag_t m;
      mag_init(m);
      arb_get_mag(m, x->ball);
      const bool underflows = mag_cmp_2exp_si(m, -1076) < 0;
      mag_clear(m);
      if (underflows) return s > 0 ? 0.0 : -0.0;
    } else if (std::isfinite(l) && std::isfinite(h) && std::nextafter(l, h) == h) {
      // Neighbours: the one tie between them decides, exactly.
      mpq_class t = (mpq_class(l) + mpq_class(h)) / 2;
      s = detail::sign_against(x, t);
      return s == 0 ? detail::mpq_to_double(t.get_mpq_t()) : (s < 0 ? l : h);
    }
  }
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
  auto from_arf = [prec](const arf_t x) {
    mpfr_t f;
    mpfr_init2(f, prec);
    arf_get_mpfr(f, x, MPFR_RNDN);
    BigFloat r(f);
    mpfr_clear(f);
    return r;
  };
  if (n->kind == Expr_node::RATIONAL) return from_rational(n->q);
  detail::Rounding_precisions precisions(n);
  detail::Arf lo, hi, mid, down, up;
  const slong bound_prec = 2 * static_cast<slong>(prec) + 64;
  for (slong p = detail::first_prec;; p *= 2) {
    if (p > bound_prec && precisions.past_limit(p)) detail::unrounded(p / 2);
    detail::evaluate(n, p);
    if (!arb_is_finite(n->ball)) continue;
    arb_get_lbound_arf(lo.v, n->ball, bound_prec);
    arb_get_ubound_arf(hi.v, n->ball, bound_prec);
    arf_set_round(lo.v, lo.v, prec, ARF_RND_NEAR);
    arf_set_round(hi.v, hi.v, prec, ARF_RND_NEAR);
    if (arf_equal(lo.v, hi.v)) return from_arf(lo.v);
    if (p < bound_prec) continue;
    int s;
    if (detail::near_zero(n, s)) {
      if (s == 0) return from_rational(mpq_class(0));
      continue;  // a tiny nonzero value: the balls get there, or the limit stops them
    }
    // Neighbours at prec bits: the midpoint rounds down to one and up to the other.
    arf_add(mid.v, lo.v, hi.v, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_mul_2exp_si(mid.v, mid.v, -1);
    arf_set_round(down.v, mid.v, prec, ARF_RND_FLOOR);
    arf_set_round(up.v, mid.v, prec, ARF_RND_CEIL);
    if (arf_equal(down.v, lo.v) && arf_equal(up.v, hi.v) && !arf_equal(down.v, up.v)) {
      const mpq_class t = detail::to_mpq(mid.v);
      s = detail::sign_against(n, t);
      return s == 0 ? from_rational(t) : from_arf(s < 0 ? lo.v : hi.v);
    }
  }
}

std::pair<double, double> to_interval(const Expr& a) {
  Expr_node* x = a.node();
  detail::Rounding_precisions precisions(x);
  for (slong p = detail::first_prec;; p *= 2) {
    if (precisions.past_limit(p)) detail::unrounded(p / 2);
    detail::evaluate(x, p);  // reports an undefined quotient or root
    if (arb_is_finite(x->ball)) break;
  }
  detail::Arf lo, hi;
  arb_get_lbound_arf(lo.v, x->ball, 64);
  arb_get_ubound_arf(hi.v, x->ball, 64);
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
