#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/platform.h"
#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/atelier_window.h"
#include "ui/atelier/first_frame_clock.h"
#include "ui/classic/main_window.h"
#include "ui/common/app_icon.h"
#include "ui/common/dialogs.h"
#include "ui/common/look.h"
#include "ui/common/settings.h"
#include "ui/common/translations.h"

namespace {

// The atelier, kept and brought back to the front when asked again.
class Atelier {
 public:
  explicit Atelier(const brelune::SeriesFolder& folder)
      : folder_(folder),
        settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brelune"),
                  QStringLiteral("atelier")) {}

  void Show() {
    using namespace brelune::ui::atelier;
    if (!window_) {
      AtelierSetup setup;
      setup.folder = &folder_;
      setup.settings = &settings_;
      setup.drawer_path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath(QStringLiteral("tiroir.txt"));
      setup.dialogs = &dialogs_;
      setup.separator = brelune::platform::UserDecimalSeparator();
      window_ = std::make_unique<AtelierWindow>(setup);
      // For bench/atelier/first_window.sh: the clock at the first frame, then the end.
      if (FirstFrameClockAsked()) new FirstFrameClock(window_.get());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
  }

  bool Shown() const { return window_ != nullptr; }

 private:
  const brelune::SeriesFolder& folder_;
  QSettings settings_;
  brelune::ui::atelier::QtAtelierDialogs dialogs_;
  std::unique_ptr<brelune::ui::atelier::AtelierWindow> window_;
};

}  // namespace

int main(int argc, char* argv[]) {
  using namespace brelune;
  platform::UseExtendedPrecision();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ui::kApplicationTitle));
  QApplication::setWindowIcon(ui::AppIcon());
  ui::InstallQtFrench(application);
  ui::look::UseDarkPaletteIfAsked();
  ui::QtDialogs dialogs;
  const platform::DiskSeriesFolder folder(platform::DefaultSeriesFolder());
  Atelier atelier(folder);
  // "brelune --atelier" opens the atelier alone.
  if (QApplication::arguments().contains(QStringLiteral("--atelier"))) {
    try {
      atelier.Show();
      return QApplication::exec();
    } catch (const std::exception& error) {
      dialogs.ShowError(ui::ErrorDisplayText(error));
      return EXIT_FAILURE;
    }
  }
  try {
    // The store and the tables are large; they live on the heap for the whole run.
    auto workspace = std::make_unique<ui::Workspace>();
    ui::MainWindow main_window(*workspace, folder, dialogs);
    QObject::connect(&main_window, &ui::MainWindow::atelierRequested, &main_window,
                     [&atelier] { atelier.Show(); });
    main_window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    // The window never opened, or the loop ended on an error: say so, and end as a
    // failure so that whoever started the program can tell.
    dialogs.ShowError(ui::ErrorDisplayText(error));
    return EXIT_FAILURE;
  }
}
