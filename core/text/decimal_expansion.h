#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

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

// The general way: exact big-integer division, for every finite nonzero value.
Expanded ExpandWithBigIntegers(long double value, int count);
// The fast way, without big integers, for the binades where every step fits fixed limbs;
// nothing elsewhere.
std::optional<Expanded> ExpandWithFixedLimbs(long double value, int count);

// For a finite, nonzero value; the writers call this on every value they write.
inline Expanded Expand(long double value, int count, Expansion way) {
  if (way == Expansion::kShipped) {
    if (const auto fast = ExpandWithFixedLimbs(value, count)) return *fast;
  }
  return ExpandWithBigIntegers(value, count);
}

// Whether the expansion of `value` to `digits` significant digits (1..21) takes the
// fixed-size way.
bool ExpandsWithFixedLimbs(long double value, int digits);

// The `count` digits of an expansion, most significant first, into out[0..count). Inline:
// most callers pass digits known to fit 64 bits, and the wide loop then drops out.
inline void WriteDigits(Wide digits, int count, char* out) {
  static constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  int pos = count;
  // Beyond 64 bits (21-digit expansions only), peel nine digits off first.
  while ((digits >> 64) != 0) {
    const Wide q = digits / 1000000000u;
    auto chunk = static_cast<std::uint64_t>(digits - q * 1000000000u);
    for (int i = 0; i < 9; ++i, chunk /= 10) out[--pos] = static_cast<char>('0' + chunk % 10);
    digits = q;
  }
  auto rest = static_cast<std::uint64_t>(digits);
  for (; pos >= 2; pos -= 2, rest /= 100) std::memcpy(out + pos - 2, &kPairs[2 * (rest % 100)], 2);
  if (pos == 1) out[0] = static_cast<char>('0' + rest);
}

}  // namespace brelune::detail
