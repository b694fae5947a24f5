#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>
#include <memory>

class QDialog;
class QUrl;
class QWidget;

namespace brelune::ui {

// Every modal box the program shows, and the hand-over of the web address to the desktop,
// go through here, so that tests see what would happen without a modal loop blocking them
// or a browser opening.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The message dialog for the conditions the calculation reports itself.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // The application error display; `text` already carries the full-stop rule.
  virtual void ShowError(const QString& text) = 0;
  // Shows the results window modally and returns once the user has closed it.
  virtual void ShowResults(QDialog& window) = 0;
  // Asks the desktop to open an address; whether it could is not reported.
  virtual void OpenAddress(const QUrl& url) = 0;
};

// The boxes as the user sees them.
class QtDialogs : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowError(const QString& text) override;
  void ShowResults(QDialog& window) override;
  void OpenAddress(const QUrl& url) override;
};

// The message dialog: caption "Erreur", error icon, the one default button "&Oui";
// Escape does nothing, the close button closes it. Centred on the screen.
std::unique_ptr<QMessageBox> MakeMessageDialog(QWidget* parent, const QString& text);

// The application error display: caption "Brelune", stop icon, one OK button.
std::unique_ptr<QMessageBox> MakeErrorDisplay(const QString& text);

// The text the error display shows for an error's message.
QString ErrorDisplayText(const char* message);
// The same for a caught exception: memory running out is said in French, as the command
// line says it ("Mémoire insuffisante."), never as std::bad_alloc's English name.
QString ErrorDisplayText(const std::exception& error);

}  // namespace brelune::ui
