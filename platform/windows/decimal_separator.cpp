#include "core/text/decimal_separator.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace brelune::platform {

// The decimal symbol of the user's regional settings, which the user may have changed
// apart from the language.
char UserDecimalSeparator() {
  wchar_t symbol[16] = {};
  const int got = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 16);
  if (got <= 1) return '.';
  return DecimalSeparatorFrom(
      windows::Utf8(std::wstring_view(symbol, static_cast<std::size_t>(got - 1))));
}

}  // namespace brelune::platform
