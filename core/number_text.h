#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one set of rules for turning numbers into text and back. The decimal separator is
// always passed in; nothing here reads the C locale.
namespace brelune {

// The separator to use for the user's regional decimal symbol: that symbol when it is
// exactly one byte, "." when the setting is empty or longer.
char DecimalSeparatorFrom(std::string_view setting);

// Signed 32-bit integer: leading spaces, then either an optional sign and decimal digits
// up to the end, or a hexadecimal form ($, x, X, 0x, 0X and up to 32 bits, taken as the
// 32-bit pattern). Raises Error(msg::NotAnInteger(text)) for anything else.
std::int32_t ReadInteger(std::string_view text);

// The extended value nearest to the text (ties to even, subnormals included). Grammar:
// spaces, sign, digits, separator and fraction digits (at least one digit or the
// separator), optional exponent whose growth stops at 500, trailing spaces; the text ends
// at its end or at the first NUL. Raises Error(msg::NotANumber(text)) for a text outside
// the grammar and for a value beyond the extended range; a value below the smallest
// subnormal is 0.
long double ReadNumber(std::string_view text, char separator);

// General format with `precision` significant digits (3 for candidate texts, 15 for
// results): the exact value's expansion to 18 significant digits, correctly rounded, then
// rounded to `precision` digits with halves away from zero. No trailing zeros, no
// thousands separators; scientific "dE-n" form when the exponent is out of range.
std::string WriteGeneral(long double value, int precision, char separator);

// Plain decimal digits, "-" first for a negative value.
std::string WriteInteger(std::int64_t value);

// Rounds to two decimals the way the display does: through double, dividing by and
// multiplying with the double nearest to 0.01, so an exact half can go down.
// Raises Error for a value whose scaled form leaves the 64-bit integer range.
double RoundTwoDecimals(long double value);

// Enough significant digits (21, "d.ddd…E±n" with ".") for ReadNumber to give back the
// very same extended value. Used where exact values are written out for machines.
std::string WriteExact(long double value);

namespace detail {

// The exact expansion has two ways: fixed-size integers on the stack for the binades they
// reach exactly (about 1e-38 to 1e45 for 18 digits), big integers for every value. The
// writers above take the first wherever it applies; both give the same digits, which the
// tests and the benchmark check by asking for each way.
enum class Expansion { kShipped, kBigIntegers };
std::string WriteGeneral(long double value, int precision, char separator, Expansion expansion);

// WriteGeneral(RoundTwoDecimals(value), 15, separator), as displays show values. The
// shipped way writes the rounded hundredths straight as decimals wherever that gives the
// same digits (fewer than 1e15 of them); the other way always expands.
std::string WriteTwoDecimals(long double value, char separator, Expansion expansion);

// Whether the expansion of `value` to `digits` significant digits (1..21) takes the
// fixed-size way.
bool ExpandsWithFixedLimbs(long double value, int digits);

}  // namespace detail
}  // namespace brelune
