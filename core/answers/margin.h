#pragma once

// The one error margin of the exact answers' estimates: what a floating-point estimate of a
// combination may miss its exact value by, so that every decision taken on estimates farther
// apart than the margin is the exact one, and only the others are settled on exact values.
//
// Proof. An estimate starts from parts, the wanted value, a scale and tolerance factors, each
// read from its exact decimal by ToLongDouble (within 2^-62 relatively, a few units in the
// last place of extended, for values in extended's normal range) and then rounded to Real
// once more (unit u: 2^-53 for double, 2^-64 for long double). It is then combined by +, x
// and / on positive values only: a pair's row takes at most three operations, a network of
// four parts three joins of at most three, a scale or a band's corner factor one more each.
// Each operation gives the exact result of its rounded inputs times (1 + d), |d| <= u, and
// for positive inputs a sum's relative error is at most the larger of its terms', a
// product's or a quotient's the sum of theirs to first order. With at most 16 leaves and
// operations, the estimate lies within (1 + e)^16 - 1 < 17 e of the exact value relatively,
// e = max(u, 2^-62): below 2^-48.9 in double, 2^-57.9 in long double. A distance |f - r| adds
// one rounding and the errors of both f and r: within 18 e (|f| + |r|), below 2^-48.8 in
// double and 2^-57.8 in long double. kRelative lies more than six times above that in either
// type; kRounding widens a bound worked from estimates by far more than the few roundings of
// working it.
//
// The safe ranges keep every intermediate value normal: in double, parts within
// [kDoubleLow, kDoubleHigh] make products of four parts and of two pairs stay within 1e-240
// to 1e240; long double takes parts within [kTameLow, kTameHigh] (products of two within
// extended's range), and a network divides first where two pairs meet. A value outside is
// settled on exact values only.

#include <cmath>

namespace brelune {

template <class Real>
struct Margin;

template <>
struct Margin<double> {
  static constexpr double kRelative = 0x1p-46;
  static constexpr double kRounding = 0x1p-50;
};

template <>
struct Margin<long double> {
  static constexpr long double kRelative = 0x1p-55L;
  static constexpr long double kRounding = 0x1p-60L;
};

// Parts, scales and wanted values double holds with room (see above).
inline constexpr double kDoubleLow = 1e-60;
inline constexpr double kDoubleHigh = 1e60;
// Parts long double holds with room for a pair's product.
inline constexpr long double kTameLow = 1e-2000L;
inline constexpr long double kTameHigh = 1e2000L;

// Whether a part's estimate is within double's safe range (0 aside).
inline bool FitsDouble(long double x) {
  return x == 0 || (std::fabs(x) >= kDoubleLow && std::fabs(x) <= kDoubleHigh);
}
// Whether a part's estimate is within long double's tame range (0 aside).
inline bool Tame(long double x) {
  return x == 0 || (std::fabs(x) >= kTameLow && std::fabs(x) <= kTameHigh);
}

}  // namespace brelune
