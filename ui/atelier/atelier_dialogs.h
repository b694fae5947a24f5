#pragma once

#include <QString>

class QWidget;

namespace brelune::ui::atelier {

// The few boxes the atelier opens (choosing a file, a file that could not be written), in
// one place, so that tests answer them without a modal loop.
class AtelierDialogs {
 public:
  virtual ~AtelierDialogs() = default;
  // A file to write; empty when the user gave up.
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                               const QString& filter) = 0;
  // A file to read; empty when the user gave up.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
  // Something the user asked for could not be done (a file not written).
  virtual void ShowProblem(QWidget* parent, const QString& text) = 0;
};

// The boxes as the user sees them.
class QtAtelierDialogs : public AtelierDialogs {
 public:
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) override;
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
  void ShowProblem(QWidget* parent, const QString& text) override;
};

}  // namespace brelune::ui::atelier
