#pragma once

#include <string>
#include <string_view>

// UTF-8 and UTF-16 texts for the Windows API. Invalid sequences become U+FFFD rather than
// failing: a name we cannot read exactly still shows.
namespace brelune::platform::windows {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace brelune::platform::windows
