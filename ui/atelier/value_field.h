#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

class QComboBox;
class QLabel;

namespace brelune::ui::atelier {

// What a field holds and how it is read.
enum class FieldKind {
  Value,          // a value as engineers write it (4k7, 100nF, 3V3), read as the command line does
  PositiveValue,  // the same, above 0 (a voltage, a part's value)
  Percent,        // a percentage, 0 or more ("5", "0.5" or "0,5")
  PartPercent,    // a part's tolerance: 0 to below 100
};

// Why a text cannot be read as `kind`, in French with an example; nothing when it can. An
// empty text is fine when the field is optional.
std::optional<QString> FieldProblem(const QString& text, FieldKind kind, bool optional,
                                    char separator);

// A line edit that says at once whether it can be read: one that cannot is marked and a
// message under it says why, with an example. No box pops up for a typing mistake.
class ValueField : public QWidget {
  Q_OBJECT

 public:
  // With `combo` (an editable combo box, offering usual values) the field reads its text;
  // else the field makes its own line edit.
  ValueField(FieldKind kind, bool optional, char separator, QWidget* parent = nullptr,
             QComboBox* combo = nullptr);

  QLineEdit* edit() const { return edit_; }
  QString text() const { return edit_->text(); }
  std::string Text() const { return edit_->text().trimmed().toStdString(); }
  void SetText(const QString& text);
  bool Valid() const { return !problem_.has_value(); }
  // Shows a problem found beyond the field itself (a range turned round); empty clears it.
  void SetExtraProblem(const QString& problem);
  QString Problem() const { return problem_.value_or(QString()); }
  QLabel* message() const { return message_; }

 signals:
  // The text changed (typed or set), after the field has checked it.
  void changed();
  // Enter in the field.
  void submitted();

 private:
  void Check();
  void ShowState();

  FieldKind kind_;
  bool optional_;
  char separator_;
  QLineEdit* edit_;
  QLabel* message_;
  std::optional<QString> problem_;
  QString extra_;
};

// The colours of a field that cannot be read, for the palette in use (light or dark).
QColor ProblemTextColour(const QPalette& palette);
QColor ProblemBaseColour(const QPalette& palette);

}  // namespace brelune::ui::atelier
