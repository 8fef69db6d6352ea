// Gmpq and Gmpz: representation management, interval conversion and text forms.
#include <ruvex/numbers/Gmpq.h>
#include <ruvex/numbers/detail/Small_pool.h>
#include <ruvex/numbers/detail/Rounding.h>

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <istream>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ruvex {

// ---- Gmpz ----

Gmpz::Rep* Gmpz::new_rep() {
  Rep* r = new Rep;
  mpz_init(r->z);
  r->count = 1;
  return r;
}

// Drops one reference. After the last one goes, rep dangles, so the caller must overwrite it at
// once, as operator= does.
void Gmpz::release() {
  if (--rep->count == 0) {
    mpz_clear(rep->z);
    delete rep;
  }
}

Gmpz::Gmpz() : rep(new_rep()) {}
Gmpz::Gmpz(int i) : rep(new_rep()) { mpz_set_si(rep->z, i); }

Gmpz& Gmpz::operator=(const Gmpz& z) {
  // The new reference is taken before the old one is dropped, so assigning an object to itself
  // never brings the count to zero.
  ++z.rep->count;
  release();
  rep = z.rep;
  return *this;
}

// The digits are copied, so z may be a view into a Gmpq record that is freed later.
Gmpz Gmpz::from_mpz(mpz_srcptr z) {
  Rep* r = new_rep();
  mpz_set(r->z, z);
  return Gmpz(r);
}

bool operator==(const Gmpz& a, const Gmpz& b) { return mpz_cmp(a.mpz(), b.mpz()) == 0; }

namespace {

void write_mpz(std::ostream& os, mpz_srcptr z) {
  // Two extra bytes hold a minus sign and the terminator: -123 has 3 digits and needs 5 bytes. The
  // size estimate can be one too large, so the length written is measured from the text.
  std::vector<char> buf(mpz_sizeinbase(z, 10) + 2);
  mpz_get_str(buf.data(), 10, z);
  os.write(buf.data(), static_cast<std::streamsize>(std::char_traits<char>::length(buf.data())));
}

void fail(std::istream& is) {
  is.setstate(is.rdbuf() ? std::ios::failbit : (std::ios::failbit | std::ios::badbit));
}

bool is_space(int c) {
  return c != std::char_traits<char>::eof() &&
         std::isspace(static_cast<char>(c), std::locale::classic());
}

bool is_digit(int c) {
  return c != std::char_traits<char>::eof() &&
         std::isdigit(static_cast<char>(c), std::locale::classic());
}

void skip_space(std::istream& is) {
  while (is_space(is.peek())) is.get();
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Gmpz& z) {
  // write_mpz uses unformatted output, which neither applies nor resets a pending width.
  os.width(0);
  write_mpz(os, z.mpz());
  return os;
}

// Accepts an optional minus, white space after it, then decimal digits; a leading plus fails. z is
// assigned only on success.
std::istream& operator>>(std::istream& is, Gmpz& z) {
  if (is.fail()) return is;
  std::ios::fmtflags old_flags = is.flags();
  is.unsetf(std::ios::skipws);
  skip_space(is);
  bool negative = false;
  if (is.peek() == '-') {
    is.get();
    negative = true;
    skip_space(is);
  }
  int c = is.peek();
  if (!is_digit(c)) {
    fail(is);
    is.flags(old_flags);
    return is;
  }
  // Collect the digits and convert once: linear in their number.
  std::string digits;
  if (negative) digits.push_back('-');
  while (is_digit(is.peek())) digits.push_back(static_cast<char>(is.get()));
  is.flags(old_flags);
  // Meeting the end of input right after the digits sets only eofbit, so a number that ends the
  // text is still accepted.
  if (!is.fail() && !is.bad()) {
    mpz_t v;
    mpz_init_set_str(v, digits.c_str(), 10);
    z = Gmpz::from_mpz(v);
    mpz_clear(v);
  }
  return is;
}

// ---- Gmpq ----

namespace {
// The scratch rational that arithmetic computes into before the result gets its record.
struct Scratch {
  Scratch() { mpq_init(q); }
  ~Scratch() { mpq_clear(q); }
  mpq_t q;
};
// One rational per thread, reused so that its limbs need not be allocated for each operation. The
// next operation overwrites it, so the result must be copied out by rep_of first.
mpq_ptr scratch() {
  static thread_local Scratch s;
  return s.q;
}
}  // namespace

namespace {
// The denominator of every integer record.
const mp_limb_t unit_limb = 1;
// The bytes of a record of nl numerator and dl denominator limbs, and of a made record.
std::size_t record_bytes(std::size_t nl, std::size_t dl) { return sizeof(mpq_t) + (nl + dl) * sizeof(mp_limb_t); }
// No size is stored with a record, so it is worked out again when the record is freed and must
// match what rep_of allocated. A denominator pointing at unit_limb takes no space. With 8-byte
// limbs and a 32-byte mpq_t, 3/4 takes 48 bytes and 5 takes 40.
std::size_t record_bytes(mpq_srcptr q) {
  const std::size_t nn = mpz_size(mpq_numref(q));
  const std::size_t dl = mpq_denref(q)->_mp_d == &unit_limb ? 0 : mpz_size(mpq_denref(q));
  return record_bytes(nn == 0 ? 1 : nn, dl);
}
}  // namespace

// Builds one block: the header, the numerator limbs, then the denominator limbs unless the
// denominator is 1. v must be canonical. The limbs are copied even with steal, which only resets v
// to 0/1.
Gmpq::Rep* Gmpq::rep_of(mpq_ptr v, bool steal) {
  mpz_srcptr n = mpq_numref(v), d = mpq_denref(v);
  const std::size_t nn = mpz_size(n);
  const std::size_t dn = mpz_cmp_ui(d, 1) == 0 ? 0 : mpz_size(d);
  const std::size_t nl = nn == 0 ? 1 : nn;  // zero still reads one limb
  Rep* r = static_cast<Rep*>(detail::Small_pool::allocate(record_bytes(nl, dn)));
  mp_limb_t* limbs = reinterpret_cast<mp_limb_t*>(r + 1);
  if (nn == 0)
    limbs[0] = 0;
  else
    std::memcpy(limbs, mpz_limbs_read(n), nn * sizeof(mp_limb_t));
  if (dn != 0) std::memcpy(limbs + nl, mpz_limbs_read(d), dn * sizeof(mp_limb_t));
  const mp_size_t ns = static_cast<mp_size_t>(nn);
  // The sign is carried by the size: -5 is stored as the limb 5 with size -1. These are read-only
  // views that own nothing, so GMP must not write to or clear them.
  mpz_roinit_n(mpq_numref(r->q), limbs, mpz_sgn(n) < 0 ? -ns : ns);
  mpz_roinit_n(mpq_denref(r->q), dn == 0 ? &unit_limb : limbs + nl, dn == 0 ? 1 : static_cast<mp_size_t>(dn));
  count_of(r) = 1;
  if (steal) mpq_set_ui(v, 0, 1);
  return r;
}

Gmpq::Rep* Gmpq::rep_of_integer(long i) {
  Rep* r = static_cast<Rep*>(detail::Small_pool::allocate(record_bytes(1, 0)));
  mp_limb_t* limb = reinterpret_cast<mp_limb_t*>(r + 1);
  // The magnitude as an unsigned limb: also right for the most negative long.
  limb[0] = i < 0 ? mp_limb_t(0) - static_cast<mp_limb_t>(i) : static_cast<mp_limb_t>(i);
  mpz_roinit_n(mpq_numref(r->q), limb, i < 0 ? -1 : (i > 0 ? 1 : 0));
  mpz_roinit_n(mpq_denref(r->q), &unit_limb, 1);
  count_of(r) = 1;
  return r;
}

void Gmpq::release() {
  // No mpq_clear here: the limbs lie inside the block or are the shared unit_limb.
  if (--count_of(rep) == 0) detail::Small_pool::deallocate(rep, record_bytes(rep->q));
}

static_assert(sizeof(long) == sizeof(long long), "LP64 platform expected");
static_assert(sizeof(mp_limb_t) >= sizeof(long), "a long fits in a limb");
Gmpq::Gmpq() : rep(rep_of_integer(0)) {}
Gmpq::Gmpq(int i) : rep(rep_of_integer(i)) {}
Gmpq::Gmpq(long i) : rep(rep_of_integer(i)) {}
Gmpq::Gmpq(long long i) : rep(rep_of_integer(static_cast<long>(i))) {}

Gmpq::Gmpq(double d) {
  if (!std::isfinite(d)) throw std::domain_error("Gmpq: the double is not finite");
  mpq_ptr s = scratch();
  // The conversion is exact: 0.75 becomes 3/4, while 0.1 becomes
  // 3602879701896397/36028797018963968.
  mpq_set_d(s, d);
  rep = rep_of(s, false);
}

Gmpq::Gmpq(const Gmpz& n, const Gmpz& d) {
  if (d.sign() == 0) throw std::domain_error("Gmpq: zero denominator");
  mpq_ptr s = scratch();
  mpz_set(mpq_numref(s), n.mpz());
  mpz_set(mpq_denref(s), d.mpz());
  // Reduces the fraction and makes the denominator positive, as GMP's rational functions require:
  // 6/-4 becomes -3/2.
  mpq_canonicalize(s);
  rep = rep_of(s, false);
}

Gmpq& Gmpq::operator=(const Gmpq& q) {
  ++count_of(q.rep);
  release();
  rep = q.rep;
  return *this;
}

Gmpq Gmpq::take(mpq_ptr q) { return Gmpq(rep_of(q, true)); }

Gmpz Gmpq::numerator() const { return Gmpz::from_mpz(mpq_numref(rep->q)); }
Gmpz Gmpq::denominator() const { return Gmpz::from_mpz(mpq_denref(rep->q)); }

Gmpq Gmpq::operator-() const {
  mpq_ptr s = scratch();
  mpq_neg(s, rep->q);
  return Gmpq(rep_of(s, false));
}

// The sum goes to a new record, so other Gmpq objects sharing the old one keep their value, and q
// may be *this.
Gmpq& Gmpq::operator+=(const Gmpq& q) {
  mpq_ptr s = scratch();
  mpq_add(s, rep->q, q.rep->q);
  replace(rep_of(s, false));
  return *this;
}

Gmpq& Gmpq::operator-=(const Gmpq& q) {
  mpq_ptr s = scratch();
  mpq_sub(s, rep->q, q.rep->q);
  replace(rep_of(s, false));
  return *this;
}

Gmpq& Gmpq::operator*=(const Gmpq& q) {
  mpq_ptr s = scratch();
  mpq_mul(s, rep->q, q.rep->q);
  replace(rep_of(s, false));
  return *this;
}

Gmpq& Gmpq::operator/=(const Gmpq& q) {
  // Checked first because GMP would otherwise raise a divide-by-zero trap; *this is unchanged when
  // this throws.
  if (mpq_sgn(q.rep->q) == 0) throw std::domain_error("Gmpq: division by zero");
  mpq_ptr s = scratch();
  mpq_div(s, rep->q, q.rep->q);
  replace(rep_of(s, false));
  return *this;
}

// GMP's own conversion, which truncates toward zero: the nearest-neighbour points and the drawing
// code read coordinates through it.
double to_double(const Gmpq& q) { return mpq_get_d(q.mpq()); }

// Rounds down and up to 53 bits, the precision of a double, so 1/3 gives two neighbouring doubles
// and 1/2 gives equal ends. MPFR's exponent range is wider, so the second conversion rounds the
// same way again: a huge positive value gives the largest double and infinity.
std::pair<double, double> to_interval(const Gmpq& q) {
  mpfr_t m;
  mpfr_init2(m, 53);
  mpfr_set_q(m, q.mpq(), MPFR_RNDD);
  double lo = mpfr_get_d(m, MPFR_RNDD);
  mpfr_set_q(m, q.mpq(), MPFR_RNDU);
  double hi = mpfr_get_d(m, MPFR_RNDU);
  mpfr_clear(m);
  return std::make_pair(lo, hi);
}

std::ostream& operator<<(std::ostream& os, const Gmpq& q) {
  os.width(0);  // the text has no fill
  write_mpz(os, mpq_numref(q.mpq()));
  os.put('/');
  write_mpz(os, mpq_denref(q.mpq()));
  return os;
}

// The slash is required, so a lone 3 fails while 3/1, the form operator<< writes, is read. 6/-4 is
// accepted and becomes -3/2. On failure q keeps its value, but the characters read stay consumed.
std::istream& operator>>(std::istream& is, Gmpq& q) {
  Gmpz num, den;
  is >> num;
  if (is.fail()) return is;
  char c = 0;
  if (!(is >> c)) {  // ordinary extraction: skips white space when skipws is set
    fail(is);
    return is;
  }
  if (c != '/') {
    fail(is);
    return is;
  }
  is >> den;
  if (is.fail() || is.bad()) return is;
  if (den.sign() == 0) {  // not a rational: reject, keep the target
    fail(is);
    return is;
  }
  q = Gmpq(num, den);
  return is;
}

}  // namespace Ruvex
