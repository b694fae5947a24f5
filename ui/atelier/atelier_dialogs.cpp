/*
 * Answers the atelier's requests for a file name or a warning with Qt's static modal boxes, so
 * each call returns only once the user has closed the box.
 */
#include "ui/atelier/atelier_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace brelune::ui::atelier {

QString QtAtelierDialogs::SaveFileName(QWidget* parent, const QString& caption,
                                       const QString& suggested, const QString& filter) {
  // Qt returns a null string on cancel, which also counts as empty.
  return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString QtAtelierDialogs::OpenFileName(QWidget* parent, const QString& caption,
                                       const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void QtAtelierDialogs::ShowProblem(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, QStringLiteral("Brelune — atelier"), text);
}

}  // namespace brelune::ui::atelier
