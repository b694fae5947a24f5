#pragma once

#include <cstdint>

// The exact decimal expansion of an extended value: its leading significant digits,
// correctly rounded, which every writer of numbers starts from.
namespace brelune::detail {

// Two ways to the same digits: fixed-size integers on the stack for the binades they reach
// exactly (about 1e-38 to 1e45 for 18 digits), big integers for every value. The writers
// take the first wherever it applies; the tests and the benchmark ask for each way.
enum class Expansion { kShipped, kBigIntegers };

__extension__ using Wide = unsigned __int128;
inline constexpr int kMaxExpansionDigits = 21;  // 10^21 < 2^70

// |value| rounded to `count` significant digits (1..21), ties to even, as the integer
// `digits` (10^(count-1) <= digits < 10^count) with |value| ~ 0.d1d2... x 10^exponent.
struct Expanded {
  Wide digits = 0;
  int exponent = 0;
};

// For a finite, nonzero value.
Expanded Expand(long double value, int count, Expansion way);

// Whether the expansion of `value` to `digits` significant digits (1..21) takes the
// fixed-size way.
bool ExpandsWithFixedLimbs(long double value, int digits);

// The `count` digits of an expansion, most significant first, into out[0..count).
void WriteDigits(Wide digits, int count, char* out);

}  // namespace brelune::detail
