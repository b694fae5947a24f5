#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brelune {

// A number text's pieces, as the grammar below reads them: the sign, the integer and
// fraction digits (views into the text) and the exponent.
struct NumberPieces {
  bool negative = false;
  std::string_view integer;
  std::string_view fraction;
  int exponent = 0;
};

// A text of digits with at most one separator between them and 19 digits at most, the way
// a list's values read: its digits as one integer, and how many of them follow the
// separator. Nothing for any other text (which the grammar below may still take).
struct PlainDecimal {
  std::uint64_t digits = 0;
  int fraction = 0;
};
std::optional<PlainDecimal> SplitPlainDecimal(std::string_view text, char separator);

// The pieces of a text within the grammar of ReadNumber; none for a text outside it. Both
// the extended and the exact readings take their digits from here.
std::optional<NumberPieces> SplitNumber(std::string_view text, char separator);

// The extended value nearest to the text (ties to even, subnormals included). Grammar:
// spaces, sign, digits, separator and fraction digits (at least one digit or the
// separator), optional exponent whose growth stops at 500, trailing spaces; the text ends
// at its end or at the first NUL. Raises Error(msg::NotANumber(text)) for a text outside
// the grammar and for a value beyond the extended range; a value below the smallest
// subnormal is 0. The separator is passed in; nothing here reads the C locale.
long double ReadNumber(std::string_view text, char separator);

}  // namespace brelune
