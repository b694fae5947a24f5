/*
 * Builds the program's modal boxes and sends error texts and web addresses where they belong. The
 * Make functions only construct a box, so it can be examined without being run; the QtDialogs
 * methods run it and block until it closes. ErrorDisplayText() prepares the wording beforehand,
 * and ShowError() shows what it is given unchanged.
 */
#include "ui/common/dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/numbers/error.h"
#include "platform/platform.h"
#include "ui/common/app_icon.h"
#include "ui/common/settings.h"

namespace brelune::ui {
namespace {

class MessageDialog : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // The one button would otherwise answer Escape as well.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    // The base class goes first because it settles the box's size, which the centring needs. The
    // frame is centred, title bar included, as move() places the frame's corner.
    QMessageBox::showEvent(event);
    if (const QScreen* screen = this->screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
};

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageDialog(QWidget* parent, const QString& text) {
  auto box = std::make_unique<MessageDialog>(parent);
  box->setObjectName(QStringLiteral("MessageDialog"));
  box->setWindowTitle(QStringLiteral("Erreur"));
  box->setIcon(QMessageBox::Critical);
  box->setText(text);
  // Plain text keeps a message containing < or & from being read as markup.
  box->setTextFormat(Qt::PlainText);
  QPushButton* yes = box->addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
  box->setDefaultButton(yes);
  return box;
}

std::unique_ptr<QMessageBox> MakeErrorDisplay(const QString& text) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
  box->setObjectName(QStringLiteral("ErrorDisplay"));
  box->setTextFormat(Qt::PlainText);
  box->setWindowIcon(AppIcon());
  return box;
}

QString ErrorDisplayText(const char* message) {
  return QString::fromStdString(WithFullStop(message));
}

QString ErrorDisplayText(const std::exception& error) {
  // Looks at the error's actual type, so classes derived from std::bad_alloc get the same message.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return QString::fromStdString(WithFullStop(std::string(msg::kOutOfMemory)));
  }
  return ErrorDisplayText(error.what());
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
  // The temporary owner lives to the end of the statement, so the box outlasts exec() and is
  // destroyed right after it.
  MakeMessageDialog(parent, text)->exec();
}

void QtDialogs::ShowError(const QString& text) {
  const char* to_stderr = std::getenv(kErrorToStderrVariable);
  // Just the exact value "1" diverts the error to stderr; unset, empty or any other value opens
  // the box.
  if (to_stderr != nullptr && std::strcmp(to_stderr, "1") == 0) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toUtf8().constData());
    return;
  }
  MakeErrorDisplay(text)->exec();
}

void QtDialogs::ShowResults(QDialog& window) { window.exec(); }

void QtDialogs::OpenAddress(const QUrl& url) {
  // Qt's own opener is the fallback, tried when the platform call reports failure.
  if (!platform::OpenWebAddress(url.toString().toStdString())) QDesktopServices::openUrl(url);
}

}  // namespace brelune::ui
