#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brelune {

// Signed 32-bit integer: leading spaces, then either an optional sign and decimal digits
// up to the end, or a hexadecimal form ($, x, X, 0x, 0X and up to 32 bits, taken as the
// 32-bit pattern). Raises Error(msg::NotAnInteger(text)) for anything else.
std::int32_t ReadInteger(std::string_view text);

// Plain decimal digits, "-" first for a negative value.
std::string WriteInteger(std::int64_t value);

}  // namespace brelune
