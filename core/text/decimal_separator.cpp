/*
 * Reduces the setting to one char; multi-byte UTF-8 symbols become '.'.
 */
#include "core/text/decimal_separator.h"

namespace brelune {

char DecimalSeparatorFrom(std::string_view setting) {
  return setting.size() == 1 ? setting[0] : '.';
}

}  // namespace brelune
