/*
 * Decides whether typed text reads as an engineering value or a percentage, and shows the verdict
 * in the input itself. Each text change runs Check(), which asks FieldProblem() first and falls
 * back on a problem set from outside. ShowState() then turns the result into a tinted base, a
 * message and an accessible description. Listeners of changed() are told last, so they can query a
 * verdict that matches the new text.
 */
#include "ui/atelier/value_field.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/catalog/engineering_value.h"
#include "core/text/exact_number.h"

namespace brelune::ui::atelier {
namespace {

QString Quoted(const QString& text) { return QStringLiteral("« %1 »").arg(text); }

// The point is tried first, then the comma, whatever separator the field was given; a space inside
// the text refuses it before either reading.
std::optional<ExactDecimal> ReadPercent(const std::string& text) {
  if (text.find(' ') != std::string::npos) return std::nullopt;
  if (auto value = ReadExactNumber(text, '.')) return value;
  return ReadExactNumber(text, ',');
}

// A blend of two colours, `share` of the second.
QColor Blend(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                          static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                          static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

bool Dark(const QPalette& palette) { return palette.color(QPalette::Base).lightnessF() < 0.5; }

}  // namespace

QColor ProblemTextColour(const QPalette& palette) {
  return Dark(palette) ? QColor(255, 128, 118) : QColor(176, 0, 32);
}

// The base is only tinted, more strongly on a dark palette: white becomes about (249, 221, 221) at
// 0.16, black (66, 12, 12) at 0.30.
QColor ProblemBaseColour(const QPalette& palette) {
  return Blend(palette.color(QPalette::Base), QColor(220, 40, 40), Dark(palette) ? 0.30 : 0.16);
}

// Trimming comes first, so blanks alone count as empty. An empty result means the text is
// accepted.
std::optional<QString> FieldProblem(const QString& typed, FieldKind kind, bool optional,
                                    char separator) {
  const QString text = typed.trimmed();
  const bool value = kind == FieldKind::Value || kind == FieldKind::PositiveValue;
  if (text.isEmpty()) {
    if (optional) return std::nullopt;
    return value ? QStringLiteral("Une valeur est attendue, par exemple 4k7, 100n ou 3V3.")
                 : QStringLiteral("Un pourcentage est attendu, par exemple 5 ou 0.5.");
  }
  const std::string utf8 = text.toStdString();
  if (value) {
    const auto read = ReadEngineeringValue(utf8, separator);
    if (!read) {
      return Quoted(text) +
             QStringLiteral(
                 " n'est pas une valeur : écrivez par exemple 4k7, 4.7k, 100n, 2R2 ou 3V3.");
    }
    // Plain Value lets zero and negative readings through; just PositiveValue refuses them.
    if (kind == FieldKind::PositiveValue && read->Sign() <= 0) {
      return QStringLiteral("La valeur doit être au-dessus de 0, par exemple 3V3 ou 10k.");
    }
    return std::nullopt;
  }
  const auto percent = ReadPercent(utf8);
  if (!percent || percent->Sign() < 0) {
    return Quoted(text) +
           QStringLiteral(
               " n'est pas un pourcentage : écrivez un nombre de 0 ou plus, par exemple 5 ou 0.5.");
  }
  // Only a part's tolerance has an upper bound: 99.9 passes and 100 is refused, while a plain
  // Percent accepts 150.
  if (kind == FieldKind::PartPercent && !(*percent < ExactDecimal::FromInteger(100))) {
    return QStringLiteral(
        "Une tolérance de composant va de 0 à moins de 100 %, par exemple 1 ou 5.");
  }
  return std::nullopt;
}

ValueField::ValueField(FieldKind kind, bool optional, char separator, QWidget* parent,
                       QComboBox* combo)
    : QWidget(parent), kind_(kind), optional_(optional), separator_(separator) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  if (combo != nullptr) {
    combo->setParent(this);
    // Must come before lineEdit() is read below, which is null for a combo box that is not
    // editable.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Completing "0" into "0V6" would change the value under the user's fingers.
    combo->setCompleter(nullptr);
    edit_ = combo->lineEdit();
    layout->addWidget(combo);
  } else {
    edit_ = new QLineEdit(this);
    layout->addWidget(edit_);
  }
  edit_->setClearButtonEnabled(false);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);
  message_->setVisible(false);
  layout->addWidget(message_);
  // Giving focus to this widget puts it in the input.
  setFocusProxy(combo != nullptr ? static_cast<QWidget*>(combo) : edit_);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    Check();
    emit changed();
  });
  connect(edit_, &QLineEdit::returnPressed, this, &ValueField::submitted);
  // Sets the state before any typing, so a required field that starts empty is marked at once.
  Check();
}

void ValueField::SetText(const QString& text) {
  // Setting the same text again would still move the cursor to the end and drop the undo history.
  if (edit_->text() == text) return;
  edit_->setText(text);
}

void ValueField::SetExtraProblem(const QString& problem) {
  // No changed() is emitted from here, so a listener of that signal can call this without looping.
  if (extra_ == problem) return;
  extra_ = problem;
  Check();
}

void ValueField::Check() {
  problem_ = FieldProblem(edit_->text(), kind_, optional_, separator_);
  // The field's own problem wins. The outside one is kept through edits and shows again once the
  // text reads, until it is set to empty.
  if (!problem_ && !extra_.isEmpty()) problem_ = extra_;
  ShowState();
}

void ValueField::ShowState() {
  // The tint starts from the parent's colours because the edit's own base may already be tinted,
  // and blending again would deepen it at each check.
  QPalette palette = parentWidget() != nullptr ? parentWidget()->palette() : this->palette();
  if (problem_) {
    QPalette marked = edit_->palette();
    marked.setColor(QPalette::Base, ProblemBaseColour(palette));
    edit_->setPalette(marked);
    QPalette text = message_->palette();
    text.setColor(QPalette::WindowText, ProblemTextColour(palette));
    message_->setPalette(text);
    message_->setText(*problem_);
    edit_->setAccessibleDescription(*problem_);
  } else {
    // A default palette sets no roles, so the edit goes back to the colours it inherits.
    edit_->setPalette(QPalette());
    edit_->setAccessibleDescription(QString());
  }
  message_->setVisible(problem_.has_value());
}

}  // namespace brelune::ui::atelier
