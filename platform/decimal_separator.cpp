#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "core/text/number_text.h"
#include "platform/platform.h"

namespace brelune::platform {
namespace {

// The locale name that governs numbers, as POSIX resolves it.
std::string NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

char UserDecimalSeparator() {
  const std::string name = NumericLocaleName();
  // A locale object of our own leaves the process's C locale as it is.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  const char separator = DecimalSeparatorFrom(radix != nullptr ? radix : "");
  freelocale(numeric);
  return separator;
}

}  // namespace brelune::platform
