#pragma once

// GMP rationals as the reference for the exact values: the values built from the same
// digits the tests give the program, and the texts the exact answers should read, worked
// out on mpq_t without any of the program's arithmetic.

#include <gmp.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune::exact_oracle {

class Q {
 public:
  Q() { mpq_init(q_); }
  explicit Q(long value) : Q() { mpq_set_si(q_, value, 1); }
  Q(const Q& other) : Q() { mpq_set(q_, other.q_); }
  Q& operator=(const Q& other) {
    mpq_set(q_, other.q_);
    return *this;
  }
  ~Q() { mpq_clear(q_); }
  mpq_ptr get() { return q_; }
  mpq_srcptr get() const { return q_; }

  friend Q operator+(const Q& a, const Q& b) {
    Q r;
    mpq_add(r.q_, a.q_, b.q_);
    return r;
  }
  friend Q operator-(const Q& a, const Q& b) {
    Q r;
    mpq_sub(r.q_, a.q_, b.q_);
    return r;
  }
  friend Q operator*(const Q& a, const Q& b) {
    Q r;
    mpq_mul(r.q_, a.q_, b.q_);
    return r;
  }
  friend Q operator/(const Q& a, const Q& b) {
    Q r;
    mpq_div(r.q_, a.q_, b.q_);
    return r;
  }
  int Sign() const { return mpq_sgn(q_); }
  Q Abs() const {
    Q r;
    mpq_abs(r.q_, q_);
    return r;
  }

 private:
  mpq_t q_;
};

inline int Cmp(const Q& a, const Q& b) { return mpq_cmp(a.get(), b.get()); }

inline int Sign(int x) { return (x > 0) - (x < 0); }

// 10^exponent.
inline Q Power(long exponent) {
  Q r;
  mpz_t p;
  mpz_init(p);
  mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  if (exponent >= 0) {
    mpq_set_z(r.get(), p);
  } else {
    mpq_set_ui(r.get(), 1, 1);
    mpz_set(mpq_denref(r.get()), p);
  }
  mpz_clear(p);
  return r;
}

// (-)digits x 10^exponent, digits a run of 0-9 (empty for 0).
inline Q Decimal(bool negative, std::string_view digits, long exponent) {
  Q r;
  const std::string text = digits.empty() ? "0" : std::string(digits);
  mpz_set_str(mpq_numref(r.get()), text.c_str(), 10);
  mpq_canonicalize(r.get());
  r = r * Power(exponent);
  if (negative) mpq_neg(r.get(), r.get());
  return r;
}

// round(|x|) with halves up, as decimal digits.
inline std::string RoundedDigits(const Q& x) {
  Q a = x.Abs();
  mpz_t twice, num;
  mpz_inits(twice, num, nullptr);
  // floor((2 p + q) / (2 q))
  mpz_mul_2exp(num, mpq_numref(a.get()), 1);
  mpz_add(num, num, mpq_denref(a.get()));
  mpz_mul_2exp(twice, mpq_denref(a.get()), 1);
  mpz_fdiv_q(num, num, twice);
  std::string out(mpz_sizeinbase(num, 10) + 2, '\0');
  mpz_get_str(out.data(), 10, num);
  out.resize(out.find('\0'));
  mpz_clears(twice, num, nullptr);
  return out;
}

// (r - v) / |v| in percent to two decimals, halves away from zero, its sign that of r - v;
// from 10^15 % on, d.ddE<n>.
inline std::string DeviationText(const Q& r, const Q& v, char separator) {
  if (v.Sign() == 0) return "-";
  const Q difference = r - v;
  const Q hundredths = difference / v.Abs() * Q(10000);
  std::string digits = RoundedDigits(hundredths);
  if (digits.size() > 17) {
    // 10^15 % or more: three significant digits and the power of ten, rounded once.
    long shift = static_cast<long>(digits.size()) - 3;
    std::string short_digits = RoundedDigits(hundredths * Power(-shift));
    if (short_digits.size() > 3) short_digits = RoundedDigits(hundredths * Power(-++shift));
    return std::string(difference.Sign() > 0 ? "+" : "-") + short_digits[0] + separator +
           short_digits.substr(1) + "E" + std::to_string(shift);
  }
  while (digits.size() < 3) digits.insert(0, "0");
  std::string text;
  if (difference.Sign() != 0) text += difference.Sign() > 0 ? '+' : '-';
  text += digits.substr(0, digits.size() - 2);
  text += separator;
  text += digits.substr(digits.size() - 2);
  return text;
}

// digits x 10^exponent in the general format with 15 significant digits.
inline std::string General15(std::string digits, long exponent, char separator) {
  if (digits == "0") return "0";
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  const long count = static_cast<long>(digits.size());
  const long e = count + exponent;
  if (e > 15 || e < -3) {
    std::string t(1, digits[0]);
    if (count > 1) t += separator + digits.substr(1);
    return t + "E" + std::to_string(e - 1);
  }
  if (e <= 0) return "0" + std::string(1, separator) + std::string(-e, '0') + digits;
  if (count <= e) return digits + std::string(e - count, '0');
  return digits.substr(0, e) + separator + digits.substr(e);
}

inline const char* const kPrefixes[7] = {"p", "n", "\u00B5", "m", "", "k", "M"};

// The display: the prefix by the value (zero and negatives under p), rounded once to two
// decimals, or to 15 significant digits where that is coarser, and one prefix up when the
// rounding reaches 1000.
inline std::string DisplayText(const Q& x, char separator) {
  int prefix = 0;
  if (x.Sign() > 0) {
    while (prefix < 6 && Cmp(x, Power(3 * (prefix + 1 - 4))) >= 0) ++prefix;
  }
  for (;;) {
    const Q hundredths = x * Power(2 - 3 * (prefix - 4));
    std::string digits = RoundedDigits(hundredths);
    long dropped = 0;
    if (digits != "0" && digits.size() > 15) {
      dropped = static_cast<long>(digits.size()) - 15;
      digits = RoundedDigits(hundredths * Power(-dropped));
    }
    if (x.Sign() > 0 && prefix < 6 && dropped == 0 && digits.size() >= 6) {
      ++prefix;  // 1000.00 or more after rounding
      continue;
    }
    std::string text = x.Sign() < 0 && digits != "0" ? "-" : "";
    return text + General15(digits, dropped - 2, separator) + kPrefixes[prefix];
  }
}

}  // namespace brelune::exact_oracle

// Between the program's exact values and the reference: reading the representation only
// (sign, significand limbs, exponent), no arithmetic of the program.
namespace brelune::exact_oracle {

inline Q ToQ(const ExactDecimal& d) {
  Q r;
  std::vector<std::uint64_t> limbs;
  for (std::size_t i = 0; i < d.significand.LimbCount(); ++i)
    limbs.push_back(d.significand.Limb(i));
  mpz_import(mpq_numref(r.get()), limbs.size(), -1, sizeof(std::uint64_t), 0, 0, limbs.data());
  r = r * Power(static_cast<long>(d.exponent));
  if (d.negative) mpq_neg(r.get(), r.get());
  return r;
}

inline Q ToQ(const ExactRational& x) { return ToQ(x.numerator) / ToQ(x.denominator); }

inline std::string IntegerText(mpz_srcptr z) {
  std::string out(mpz_sizeinbase(z, 10) + 3, '\0');
  mpz_get_str(out.data(), 10, z);
  out.resize(out.find('\0'));
  return out;
}

// A program value equal to q, built from its numerator's and denominator's digits.
inline ExactRational FromQ(const Q& q) {
  auto integer = [](mpz_srcptr z) {
    std::string text = IntegerText(z);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    ExactNatural n;
    for (const char c : text) n.MultiplyAdd(10, static_cast<std::uint64_t>(c - '0'));
    return ExactDecimal(negative, n, 0);
  };
  return *ExactRational::Quotient(integer(mpq_numref(q.get())), integer(mpq_denref(q.get())));
}

inline std::string Text(const Q& q) {
  std::string out(
      mpz_sizeinbase(mpq_numref(q.get()), 10) + mpz_sizeinbase(mpq_denref(q.get()), 10) + 3, '\0');
  mpq_get_str(out.data(), 10, q.get());
  out.resize(out.find('\0'));
  return out;
}

}  // namespace brelune::exact_oracle
