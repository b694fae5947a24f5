#include <QApplication>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/platform.h"
#include "ui/classic/main_window.h"
#include "ui/common/app_icon.h"
#include "ui/common/dialogs.h"
#include "ui/common/settings.h"
#include "ui/common/translations.h"

int main(int argc, char* argv[]) {
  using namespace brelune;
  platform::UseExtendedPrecision();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ui::kApplicationTitle));
  QApplication::setWindowIcon(ui::AppIcon());
  ui::InstallQtFrench(application);
  ui::QtDialogs dialogs;
  try {
    // The store and the tables are large; they live on the heap for the whole run.
    auto workspace = std::make_unique<ui::Workspace>();
    const platform::DiskSeriesFolder folder(platform::DefaultSeriesFolder());
    ui::MainWindow main_window(*workspace, folder, dialogs);
    main_window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    // The window never opened, or the loop ended on an error: say so, and end as a
    // failure so that whoever started the program can tell.
    dialogs.ShowError(ui::ErrorDisplayText(error.what()));
    return EXIT_FAILURE;
  }
}
