#include "core/circuits/band_picture.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace brelune {
namespace {

// digits x 10^exponent as the nearest double; from_chars rounds correctly on every system.
double FromDigits(const std::string& digits, std::int64_t exponent, bool negative) {
  const std::string text = digits + "e" + std::to_string(exponent);
  double value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault == std::errc::result_out_of_range) {
    // The value's size is its digits' count plus the exponent.
    const auto size = static_cast<std::int64_t>(digits.size()) + exponent;
    value = size > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double ToDouble(const ExactDecimal& value) {
  if (value.IsZero()) return 0;
  return FromDigits(value.significand.ToDecimal(), value.exponent, value.negative);
}

double ToDouble(const ExactRational& value) {
  if (value.IsZero()) return 0;
  if (value.OverOne()) return ToDouble(value.numerator);
  // The denominator brought into [1, 10) and the numerator by the same power of ten, so
  // neither leaves the double range unless the value does.
  const std::string den = value.denominator.significand.ToDecimal();
  const auto shift = -(static_cast<std::int64_t>(den.size()) - 1);
  const double d = FromDigits(den, shift, value.denominator.negative);
  const double n = FromDigits(value.numerator.significand.ToDecimal(),
                              value.numerator.exponent - value.denominator.exponent + shift,
                              value.numerator.negative);
  return n / d;
}

WantedBand WantedBandOf(const ExactDecimal& wanted, const ExactDecimal& tolerance) {
  const ExactRational width =
      ExactRational(Abs(wanted)) * ExactRational(ScaledByPowerOfTen(tolerance, -2));
  return {ExactRational(wanted) - width, ExactRational(wanted) + width};
}

bool WithinWanted(const ToleranceBand& band, const WantedBand& wanted) {
  return band.lowest >= wanted.low && band.highest <= wanted.high;
}

BandPicture PictureOfBand(const ExactRational& nominal, const ToleranceBand& band,
                          const WantedBand& wanted) {
  return {ToDouble(nominal), ToDouble(band.lowest), ToDouble(band.highest),
          WithinWanted(band, wanted)};
}

}  // namespace brelune
