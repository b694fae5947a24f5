/*
 * Runs ExactNatural and GMP on the same random operands and compares the results as text. Both
 * sides are built from one hex string and written back as lower-case hex without leading zeros, so
 * equal values give equal strings.
 */
#include "core/numbers/exact_natural.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace brelune {
namespace {

// Owns one mpz_t from construction to destruction. Copying is deleted because two objects sharing
// the handle would both clear the same memory.
class Z {
 public:
  explicit Z(const std::string& hex) { mpz_init_set_str(z_, hex.c_str(), 16); }
  Z() { mpz_init(z_); }
  ~Z() { mpz_clear(z_); }
  Z(const Z&) = delete;
  Z& operator=(const Z&) = delete;
  mpz_ptr get() { return z_; }
  std::string Hex() const {
    // The two extra characters leave room for a sign and the NUL that mpz_get_str writes.
    std::string out(mpz_sizeinbase(z_, 16) + 2, '\0');
    mpz_get_str(out.data(), 16, z_);
    out.resize(out.find('\0'));
    return out;
  }
  std::string Dec() const {
    // In base 10 the size may come out one too large, so the length is taken from the NUL.
    std::string out(mpz_sizeinbase(z_, 10) + 2, '\0');
    mpz_get_str(out.data(), 10, z_);
    out.resize(out.find('\0'));
    return out;
  }

 private:
  mpz_t z_;
};

// Each digit multiplies what is there by 16 and adds itself: "1f" goes from 1 to 31. Letters must
// be lower case.
ExactNatural FromHex(const std::string& hex) {
  ExactNatural n;
  for (const char c : hex)
    n.MultiplyAdd(16, static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10));
  return n;
}

// Limbs are read from the highest down, 16 digits each. Zeros inside lower limbs matter, so
// leading ones are stripped only at the end, and a zero value yields "0" as GMP writes it.
std::string Hex(const ExactNatural& n) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = n.LimbCount(); i-- > 0;)
    for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(n.Limb(i) >> shift) & 15];
  const auto first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}

// Hex digits with long runs of f and 0, where the division's estimate needs its corrections.
std::string RandomHex(std::mt19937_64& rng, int max_digits) {
  const int length = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_digits));
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    const int run = 1 + static_cast<int>(rng() % 20);
    const int kind = static_cast<int>(rng() % 4);
    for (int i = 0; i < run; ++i)
      out += kind == 0 ? 'f' : kind == 1 ? '0' : "0123456789abcdef"[rng() % 16];
  }
  out.resize(static_cast<std::size_t>(length));
  // Keeps the drawn length and rules out zero, so the value can serve as a divisor.
  if (out[0] == '0') out[0] = '1';
  return out;
}

TEST(ExactNatural, ArithmeticMatchesGmp) {
  std::mt19937_64 rng(17);
  for (int round = 0; round < 3000; ++round) {
    // Up to 12 limbs: the inline ones, the move to the heap and beyond.
    const std::string ha = RandomHex(rng, 1 + static_cast<int>(rng() % 192));
    const std::string hb = RandomHex(rng, 1 + static_cast<int>(rng() % 96));
    const ExactNatural a = FromHex(ha);
    const ExactNatural b = FromHex(hb);
    Z za(ha), zb(hb), r;
    SCOPED_TRACE(ha + " " + hb);

    mpz_add(r.get(), za.get(), zb.get());
    EXPECT_EQ(Hex(a + b), r.Hex());
    mpz_mul(r.get(), za.get(), zb.get());
    EXPECT_EQ(Hex(a * b), r.Hex());
    const int order = mpz_cmp(za.get(), zb.get());
    EXPECT_EQ((a <=> b) < 0, order < 0);
    EXPECT_EQ(a == b, order == 0);
    // A natural has no negative values, so the difference is compared only when a is at least b.
    if (order >= 0) {
      mpz_sub(r.get(), za.get(), zb.get());
      EXPECT_EQ(Hex(a - b), r.Hex());
    }
    ExactNatural q, rem;
    ExactNatural::DivMod(a, b, q, rem);
    Z zq, zr;
    mpz_tdiv_qr(zq.get(), zr.get(), za.get(), zb.get());
    EXPECT_EQ(Hex(q), zq.Hex());
    EXPECT_EQ(Hex(rem), zr.Hex());
    mpz_gcd(r.get(), za.get(), zb.get());
    EXPECT_EQ(Hex(ExactNatural::Gcd(a, b)), r.Hex());
    EXPECT_EQ(a.ToDecimal(), za.Dec());

    const unsigned k = static_cast<unsigned>(rng() % 90);
    // The scaling, the shifts and DivideSmall change their object, so they work on copies and a
    // stays equal to za.
    ExactNatural scaled = a;
    scaled.MultiplyByPowerOfTen(k);
    mpz_ui_pow_ui(r.get(), 10, k);
    mpz_mul(r.get(), r.get(), za.get());
    EXPECT_EQ(Hex(scaled), r.Hex());

    const unsigned bits = static_cast<unsigned>(rng() % 300);
    ExactNatural left = a;
    left.ShiftLeft(bits);
    mpz_mul_2exp(r.get(), za.get(), bits);
    EXPECT_EQ(Hex(left), r.Hex());
    ExactNatural right = a;
    // The shift can pass the top bit of a short a, where GMP gives 0.
    right.ShiftRight(bits);
    mpz_fdiv_q_2exp(r.get(), za.get(), bits);
    EXPECT_EQ(Hex(right), r.Hex());

    // Setting the low bit keeps the divisor from being zero when b's lowest limb is.
    const std::uint64_t divisor = b.Limb(0) | 1;
    ExactNatural small = a;
    const std::uint64_t remainder = small.DivideSmall(divisor);
    EXPECT_EQ(remainder, mpz_fdiv_q_ui(r.get(), za.get(), divisor));
    EXPECT_EQ(Hex(small), r.Hex());
  }
}

}  // namespace
}  // namespace brelune
