#pragma once

// An exact reference for the number texts, built on MPFR: the extended value nearest to a
// decimal, and the correctly rounded decimal digits of an extended value. Shared by the
// unit tests and the fuzz targets.

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelune::oracle {

// MPFR numbers are 0.1b... x 2^e; the extended format's smallest subnormal 2^-16445 has
// e = -16444 and its largest finite value lies below 2^16384, so e <= 16384.
inline constexpr mpfr_exp_t kExtendedEmin = -16444;
inline constexpr mpfr_exp_t kExtendedEmax = 16384;
inline constexpr mpfr_prec_t kExtendedPrecision = 64;

// Narrows MPFR's exponent range to the extended format's while alive.
class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(kExtendedEmin);
    mpfr_set_emax(kExtendedEmax);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(x_, precision); }
  ~Mpfr() { mpfr_clear(x_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return x_; }

 private:
  mpfr_t x_;
};

// A decimal in canonical parts: (-)digits x 10^exponent, digits a plain run of 0-9.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
};

struct Nearest {
  bool overflow = false;
  long double value = 0;
};

// The extended value nearest to the decimal, ties to even, subnormals rounded as the
// hardware rounds them. Texts without a decimal point keep MPFR clear of the C locale.
inline Nearest NearestExtended(const Decimal& d) {
  std::string text = d.negative ? "-" : "";
  text += d.digits.empty() ? "0" : d.digits;
  text += "e" + std::to_string(d.exponent);
  ExtendedRange range;
  Mpfr x(kExtendedPrecision);
  char* end = nullptr;
  int ternary = mpfr_strtofr(x.get(), text.c_str(), &end, 10, MPFR_RNDN);
  ternary = mpfr_check_range(x.get(), ternary, MPFR_RNDN);
  mpfr_subnormalize(x.get(), ternary, MPFR_RNDN);
  if (mpfr_inf_p(x.get())) return {true, 0};
  return {false, mpfr_get_ld(x.get(), MPFR_RNDN)};
}

// The first `count` significant digits of |value| (finite, nonzero), correctly rounded
// with ties to even, and E such that |value| ~ 0.d1d2... x 10^E.
struct Digits {
  std::string digits;
  long exponent = 0;
};

inline Digits RoundedDigits(long double value, int count) {
  Mpfr x(kExtendedPrecision);
  mpfr_set_ld(x.get(), value < 0 ? -value : value, MPFR_RNDN);
  mpfr_exp_t e = 0;
  char* s = mpfr_get_str(nullptr, &e, 10, static_cast<std::size_t>(count), x.get(), MPFR_RNDN);
  Digits out{s, static_cast<long>(e)};
  mpfr_free_str(s);
  return out;
}

// The exact decimal halfway between the positive finite `value` and the next extended
// value above it (for the largest finite value: the overflow threshold), as digits and an
// exponent, trailing zeros removed.
inline Decimal MidpointAbove(long double value) {
  Mpfr x(128);
  mpfr_set_ld(x.get(), value, MPFR_RNDN);
  // The unit in the last place: 2^(e - 64) in MPFR's exponent convention, never finer
  // than the smallest subnormal.
  mpfr_exp_t unit = mpfr_get_exp(x.get()) - kExtendedPrecision;
  if (unit < kExtendedEmin - 1) unit = kExtendedEmin - 1;
  Mpfr half(8);
  mpfr_set_ui_2exp(half.get(), 1, unit - 1, MPFR_RNDN);
  mpfr_add(x.get(), x.get(), half.get(), MPFR_RNDN);  // exact at 128 bits
  // A dyadic fraction with k binary places has k decimal places, so this many digits
  // always suffice for the exact expansion.
  const long integer_digits =
      mpfr_get_exp(x.get()) > 0 ? mpfr_get_exp(x.get()) * 30103 / 100000 + 2 : 1;
  const long places = unit - 1 < 0 ? -(unit - 1) : 0;
  mpfr_exp_t e = 0;
  char* s = mpfr_get_str(nullptr, &e, 10, static_cast<std::size_t>(integer_digits + places),
                         x.get(), MPFR_RNDN);
  std::string digits = s;
  mpfr_free_str(s);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return {false, digits, static_cast<std::int64_t>(e) - static_cast<std::int64_t>(digits.size())};
}

// The number grammar, spelled out independently of the program's reader: the canonical
// parts of an accepted text, nothing for a rejected one. The text ends at its first NUL.
inline std::optional<Decimal> ParseNumberText(std::string_view text, char separator) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  Decimal d;
  auto take_digits = [&text] {
    std::string run;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
      run += text.front();
      text.remove_prefix(1);
    }
    return run;
  };
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    d.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  d.digits = take_digits();
  bool mantissa = !d.digits.empty();
  if (!text.empty() && text.front() == separator) {
    text.remove_prefix(1);
    const std::string fraction = take_digits();
    d.digits += fraction;
    d.exponent -= static_cast<std::int64_t>(fraction.size());
    mantissa = true;
  }
  if (!mantissa) return std::nullopt;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    int sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      sign = text.front() == '-' ? -1 : 1;
      text.remove_prefix(1);
    }
    std::int64_t e = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
      if (e >= 500) return std::nullopt;  // a digit the reader leaves unread
      e = e * 10 + (text.front() - '0');
      text.remove_prefix(1);
    }
    d.exponent += sign * e;
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty()) return std::nullopt;
  return d;
}

}  // namespace brelune::oracle
