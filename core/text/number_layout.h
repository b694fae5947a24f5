#pragma once

#include <string>

#include "core/text/decimal_expansion.h"

// How a value is laid out as text once its digits are known: the general format the
// displays use and the exact form written for machines.
namespace brelune {

// General format with `precision` significant digits (3 for candidate texts, 15 for
// results): the exact value's expansion to 18 significant digits, correctly rounded, then
// rounded to `precision` digits with halves away from zero. No trailing zeros, no
// thousands separators; scientific "dE-n" form when the exponent is out of range.
std::string WriteGeneral(long double value, int precision, char separator);

// Enough significant digits (21, "d.ddd…E±n" with ".") for ReadNumber to give back the
// very same extended value. Used where exact values are written out for machines.
std::string WriteExact(long double value);

namespace detail {
// WriteGeneral with the expansion taken one given way.
std::string WriteGeneral(long double value, int precision, char separator, Expansion expansion);
}  // namespace detail

}  // namespace brelune
