#pragma once

#include <string_view>

namespace brelune {

// The extended value nearest to the text (ties to even, subnormals included). Grammar:
// spaces, sign, digits, separator and fraction digits (at least one digit or the
// separator), optional exponent whose growth stops at 500, trailing spaces; the text ends
// at its end or at the first NUL. Raises Error(msg::NotANumber(text)) for a text outside
// the grammar and for a value beyond the extended range; a value below the smallest
// subnormal is 0. The separator is passed in; nothing here reads the C locale.
long double ReadNumber(std::string_view text, char separator);

}  // namespace brelune
