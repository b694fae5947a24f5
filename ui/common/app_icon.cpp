#include "ui/common/app_icon.h"

namespace brelune::ui {

// The same picture the launcher installs, from the library's resources.
QIcon AppIcon() { return QIcon(QStringLiteral(":/brelune-32.png")); }

}  // namespace brelune::ui
