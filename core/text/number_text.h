#pragma once

// The one set of rules for turning numbers into text and back, one subject per header. The
// decimal separator is always passed in; nothing here reads the C locale.
#include "core/text/decimal_expansion.h"  // the exact decimal expansion (detail)
#include "core/text/decimal_separator.h"  // the separator from the user's regional setting
#include "core/text/integer_text.h"       // whole numbers read and written
#include "core/text/number_layout.h"      // the general format and the exact form
#include "core/text/read_number.h"        // number texts read into extended values
#include "core/text/two_decimals.h"       // the displays' two-decimal rounding
