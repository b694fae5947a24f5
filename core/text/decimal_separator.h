#pragma once

#include <string_view>

namespace brelune {

// The separator to use for the user's regional decimal symbol: that symbol when it is
// exactly one byte, "." when the setting is empty or longer.
char DecimalSeparatorFrom(std::string_view setting);

}  // namespace brelune
