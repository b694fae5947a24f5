#pragma once

#include "ui/common/web_address.h"

// The program's fixed settings, each kept in this one place.
namespace brelune::ui {

// The application title: the taskbar entry and the caption of the error display.
inline constexpr char kApplicationTitle[] = "Brelune";

// The author's web address, shown by the link label and opened when it is clicked; set
// when building (BRELUNE_WEB_ADDRESS).
inline constexpr char kAuthorWebAddress[] = BRELUNE_WEB_ADDRESS;

// The small credit line under the tolerance box.
inline constexpr char kCreditLine[] = "Brelune, valeurs normalis\u00e9es";

// With this variable set to 1 the error display writes to standard error instead of
// opening a box, so a script can see why the program stopped without a display.
inline constexpr char kErrorToStderrVariable[] = "BRELUNE_ERROR_TO_STDERR";

}  // namespace brelune::ui
