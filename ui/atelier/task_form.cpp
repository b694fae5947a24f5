/*
 * Builds the input form of one task and converts between its widgets and TaskFields. The
 * constructor lets a builder create the rows the task needs, then fills them through SetFields; a
 * widget the task lacks stays null, which is why the shared methods test pointers before use. When
 * a ValueField changes, the range checks and the dependent widgets are brought up to date before
 * the form emits changed(), so a listener that calls Valid or Fields sees the new state. Save and
 * Load pass through the same Fields and SetFields, with a single list of settings keys between
 * them.
 */
#include "ui/atelier/task_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>

#include "core/catalog/engineering_value.h"
#include "ui/atelier/design_pages.h"
#include "ui/atelier/value_field.h"

namespace brelune::ui::atelier {
namespace {

constexpr int kMaxCount = 1000;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Each field of TaskFields under its settings key, for saving and loading alike.
template <class Fields, class Visit>
void VisitFields(Fields& f, Visit&& visit) {
  // The keys are what stored settings are found by: renaming one makes Load fall back to the
  // default for that field. They don't name the task, so forms of different tasks need separate
  // settings groups or they overwrite each other's values. The task itself isn't listed; Load
  // takes it from the form.
  visit("wanted", f.wanted);
  visit("source", f.source);
  visit("circuit", f.circuit);
  visit("capacitors", f.capacitors);
  visit("series", f.series);
  visit("stock", f.stock);
  visit("range_a_low", f.range_a.low);
  visit("range_a_high", f.range_a.high);
  visit("range_b_low", f.range_b.low);
  visit("range_b_high", f.range_b.high);
  visit("tolerance", f.tolerance);
  visit("part_tolerance", f.part_tolerance);
  visit("source_tolerance", f.source_tolerance);
  visit("guaranteed", f.guaranteed);
  visit("total_low", f.total.low);
  visit("total_high", f.total.high);
  visit("count", f.count);
  visit("parts", f.parts);
  visit("exactly", f.exactly);
  visit("series_shapes", f.series_shapes);
  visit("parallel_shapes", f.parallel_shapes);
  visit("mixed_shapes", f.mixed_shapes);
  visit("c_series", f.c_series);
  visit("c_stock", f.c_stock);
  visit("duty_low", f.duty.low);
  visit("duty_high", f.duty.high);
  visit("supply", f.supply);
  visit("forward", f.forward);
  visit("current", f.current);
  visit("load", f.load);
  visit("max_current", f.max_current);
  visit("adjust", f.adjust);
  visit("adjust_current", f.adjust_current);
  visit("min_current", f.min_current);
  visit("power", f.power);
}

QVariant ToVariant(const std::string& v) { return Q(v); }
QVariant ToVariant(bool v) { return v; }
QVariant ToVariant(int v) { return v; }
// The circuit is stored as its number, so reordering PairCircuit would change the meaning of
// settings already saved. The same order fills the circuit combo box, whose index is cast straight
// back to the enum.
QVariant ToVariant(PairCircuit v) { return static_cast<int>(v); }

void FromVariant(const QVariant& v, std::string& out) { out = v.toString().toStdString(); }
// Settings kept as text give back "true" or "false", and toBool() reads both forms.
void FromVariant(const QVariant& v, bool& out) { out = v.toBool(); }
// Text that is no integer leaves `out` as it was, which in Load means the task's default. The
// range isn't tested here; the spin boxes clamp the number when SetFields sets it.
void FromVariant(const QVariant& v, int& out) {
  bool ok = false;
  const int n = v.toInt(&ok);
  if (ok) out = n;
}
// Only 0 to 4 are taken, the five circuits. A stored 5 or -1 keeps the default, since casting it
// would give a value that the switches on PairCircuit have no case for.
void FromVariant(const QVariant& v, PairCircuit& out) {
  bool ok = false;
  const int n = v.toInt(&ok);
  if (ok && n >= 0 && n < kPairCircuitCount) out = static_cast<PairCircuit>(n);
}

QString CircuitCaption(PairCircuit circuit) {
  switch (circuit) {
    case PairCircuit::Product:
      return QStringLiteral("A × B (constante de temps RC)");
    case PairCircuit::Parallel:
      return QStringLiteral("A et B en parallèle");
    case PairCircuit::Series:
      return QStringLiteral("A et B en série");
    case PairCircuit::Ratio:
      return QStringLiteral("Rapport d'un pont B / (A + B)");
    case PairCircuit::Gain:
      return QStringLiteral("Gain 1 + A / B");
  }
  return {};
}

// The formula the circuit computes with these parts.
QString Formula(PairCircuit circuit, bool capacitors) {
  // Resistors and capacitors swap the two formulas. In parallel, 10k and 30k resistors give 10k ×
  // 30k / 40k = 7.5k, while 100n and 47n capacitors simply add up to 147n; in series it is the
  // other way round.
  const QString product_over_sum = QStringLiteral("A × B / (A + B)");
  const QString sum = QStringLiteral("A + B");
  switch (circuit) {
    case PairCircuit::Product:
      return QStringLiteral("A × B");
    case PairCircuit::Parallel:
      return capacitors ? sum : product_over_sum;
    case PairCircuit::Series:
      return capacitors ? product_over_sum : sum;
    case PairCircuit::Ratio:
      return QStringLiteral("B / (A + B), A en haut, B en bas");
    case PairCircuit::Gain:
      return QStringLiteral("1 + A / B");
  }
  return {};
}

// The parts' ranges a form starts with, and the one capacitors take when chosen.
const RangeTexts kResistorRange{"1k", "1M"};
// The network form has its own resistor default. Code that swaps ranges there must compare with
// this one, because "1" doesn't match the "1k" of kResistorRange.
const RangeTexts kNetworkResistorRange{"1", "1M"};
const RangeTexts kCapacitorRange{"1n", "10u"};

// A range the user left at `from` becomes `to`; one the user typed stays.
void SwapDefaultRange(ValueField* low, ValueField* high, const RangeTexts& from,
                      const RangeTexts& to) {
  // The comparison is on the text, not the value, and both ends must match: a low end typed as
  // "1000" instead of "1k", or a range of 1k to 100k, counts as the user's own and is left alone.
  // A form without this range passes null fields and nothing happens.
  if (low == nullptr || high == nullptr) return;
  if (low->Text() != from.low || high->Text() != from.high) return;
  low->SetText(Q(to.low));
  high->SetText(Q(to.high));
}

QLabel* SectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setContentsMargins(0, 6, 0, 0);
  return label;
}

}  // namespace

QString TaskTitle(Task task) {
  switch (task) {
    case Task::Pair:
      return QStringLiteral("Paire");
    case Task::Divider:
      return QStringLiteral("Pont diviseur");
    case Task::Feedback:
      return QStringLiteral("Régulateur");
    case Task::Network:
      return QStringLiteral("Réseau");
    case Task::Nearest:
      return QStringLiteral("Valeur normalisée");
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      return DesignTitle(task);
  }
  return {};
}

TaskFields DefaultFields(Task task) {
  TaskFields f;
  f.task = task;
  // Set before the switch so that Pair can copy it into range_b, while Network and Nearest replace
  // it.
  f.range_a = kResistorRange;
  switch (task) {
    case Task::Pair:
      f.circuit = PairCircuit::Parallel;
      f.wanted = "7k5";
      f.range_b = f.range_a;
      break;
    case Task::Divider:
      f.wanted = "3V3";
      f.source = "12";
      break;
    case Task::Feedback:
      f.wanted = "3V3";
      f.source = "0V8";
      f.series = "E96";
      f.part_tolerance = "1";
      f.source_tolerance = "1";
      break;
    case Task::Network:
      f.wanted = "3.14159k";
      f.range_a = kNetworkResistorRange;
      break;
    case Task::Nearest:
      f.wanted = "4k65";
      // The Nearest form has neither a series name nor a range to offer. Both are emptied to match
      // what Fields() returns for that form.
      f.series.clear();
      f.range_a = {};
      break;
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      // The design tasks take their whole set of defaults from here; what was put in f above is
      // dropped.
      return DefaultDesignFields(task);
  }
  return f;
}

TaskForm::TaskForm(Task task, const QStringList& series, char separator, QWidget* parent)
    : QWidget(parent), task_(task), separator_(separator) {
  // The layout must exist before any builder runs, as they all append rows to it. The order of the
  // calls below is therefore the order of the rows on screen.
  layout_ = new QFormLayout(this);
  layout_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  layout_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  switch (task) {
    case Task::Pair:
      BuildPair();
      break;
    case Task::Divider:
    case Task::Feedback:
      BuildDivider();
      break;
    case Task::Network:
      BuildNetwork();
      break;
    case Task::Nearest:
      BuildNearest();
      break;
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      BuildDesign(series);
      break;
  }
  // The other four tasks share these rows, placed after the ones their builder made. Nearest and
  // the design tasks are complete after their own builder. AddCircuitOptions relies on
  // BuildDivider having created formula_, which UpdateDependents rewrites as soon as adjust_ or
  // load_ exists.
  if (task != Task::Nearest && !IsDesignTask(task)) {
    AddSeries(series);
    if (task == Task::Pair) {
      AddRange(QStringLiteral("Valeurs de &A\u00a0:"), QStringLiteral("valeurs de A"), a_low_,
               a_high_, false);
      AddRange(QStringLiteral("Valeurs de &B\u00a0:"), QStringLiteral("valeurs de B"), b_low_,
               b_high_, false);
    } else {
      AddRange(task == Task::Network ? QStringLiteral("Valeu&rs\u00a0:")
                                     : QStringLiteral("&Résistances\u00a0:"),
               QStringLiteral("valeurs des composants"), a_low_, a_high_, false);
    }
    if (task == Task::Divider || task == Task::Feedback) {
      AddRange(QStringLiteral("R1 + R2 e&ntre\u00a0:"), QStringLiteral("R1 + R2"), total_low_,
               total_high_, true);
      AddCircuitOptions();
    }
    AddTolerances();
    AddCount();
  }
  // The defaults go in last, when all the widgets exist, because SetFields also runs the checks
  // that read several of them together.
  SetFields(DefaultFields(task));
  UpdateDependents();
}

// Adds a labelled row with one value field and registers it with Connect. With `combo` given, the
// field is built around that combo box, which then also gets the accessible name. Returns the
// field so that the caller can keep it and set its placeholder or tooltip.
ValueField* TaskForm::AddValue(const QString& label, FieldKind kind, bool optional,
                               const QString& accessible, QComboBox* combo) {
  auto* field = new ValueField(kind, optional, separator_, this, combo);
  field->edit()->setAccessibleName(accessible);
  if (combo != nullptr) combo->setAccessibleName(accessible);
  layout_->addRow(label, field);
  if (auto* caption = qobject_cast<QLabel*>(layout_->labelForField(field))) {
    // The row's widget is the composite ValueField, so the label's accelerator is pointed at the
    // part that takes typing: the combo box if there is one, otherwise the edit.
    caption->setBuddy(combo != nullptr ? static_cast<QWidget*>(combo) : field->edit());
  }
  Connect(field);
  return field;
}

// Registers a field for validation and wires its signals. The order of registration matters, since
// FirstProblemField returns the first invalid field in fields_.
void TaskForm::Connect(ValueField* field) {
  fields_.push_back(field);
  // The order is part of the contract: CheckRanges settles validity, UpdateDependents enables
  // widgets and rewrites the formula, and only then does changed() go out.
  connect(field, &ValueField::changed, this, [this] {
    CheckRanges();
    UpdateDependents();
    emit changed();
  });
  connect(field, &ValueField::submitted, this, &TaskForm::submitted);
}

// Adds a row with two fields for a "from ... to ..." range. `low` and `high` are references to the
// form's members: they receive the new fields, and the address of `low` tells which range is being
// built. Only the duty range refuses an empty field by itself, unless `optional` is set. For part
// ranges each field accepts being empty, and CheckRanges reports the case where both are.
QWidget* TaskForm::AddRange(const QString& label, const QString& accessible, ValueField*& low,
                            ValueField*& high, bool optional) {
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  // A range of parts may leave one field empty: the other value alone (CheckRanges).
  const bool each_optional = optional || &low != &duty_low_;
  // Both members are assigned before Connect is called below, so a change signal never meets a
  // range with only one field set.
  low = new ValueField(FieldKind::PositiveValue, each_optional, separator_, row);
  high = new ValueField(FieldKind::PositiveValue, each_optional, separator_, row);
  low->edit()->setAccessibleName(accessible + QStringLiteral(", de"));
  high->edit()->setAccessibleName(accessible + QStringLiteral(", à"));
  if (optional) {
    low->edit()->setPlaceholderText(QStringLiteral("sans limite"));
    high->edit()->setPlaceholderText(QStringLiteral("sans limite"));
  }
  // A range's two values side by side, each as wide as a value needs.
  for (ValueField* field : {low, high}) {
    field->edit()->setMinimumWidth(field->edit()->fontMetrics().averageCharWidth() * 9);
    field->setMaximumWidth(field->edit()->fontMetrics().averageCharWidth() * 16);
  }
  auto* to = new QLabel(QStringLiteral("à"), row);
  h->addWidget(low, 0, Qt::AlignTop);
  h->addWidget(to, 0, Qt::AlignTop);
  h->addWidget(high, 0, Qt::AlignTop);
  h->addStretch(1);
  // "à" stands level with the fields' text, above their messages.
  to->setMinimumHeight(low->edit()->sizeHint().height());
  layout_->addRow(label, row);
  if (auto* caption = qobject_cast<QLabel*>(layout_->labelForField(row))) {
    caption->setBuddy(low->edit());
  }
  Connect(low);
  Connect(high);
  return row;
}

// Adds the series combo box: the names given, a separator, then the stock item. The separator
// counts as an item, so an empty list still gives a count of 2; SetFields relies on this when it
// looks for a fallback.
void TaskForm::AddSeries(const QStringList& series) {
  layout_->addRow(SectionTitle(QStringLiteral("Composants"), this));
  series_ = new QComboBox(this);
  series_->addItems(series);
  series_->insertSeparator(series_->count());
  series_->addItem(QString::fromUtf8(kStockItem));
  series_->setAccessibleName(QStringLiteral("série"));
  layout_->addRow(QStringLiteral("&Série\u00a0:"), series_);
  qobject_cast<QLabel*>(layout_->labelForField(series_))->setBuddy(series_);
  // Connected after the items are in, because adding the first item to an empty combo box already
  // moves its current index from -1 to 0.
  connect(series_, &QComboBox::currentIndexChanged, this, &TaskForm::changed);
}

void TaskForm::AddTolerances() {
  layout_->addRow(SectionTitle(QStringLiteral("Tolérances (%)"), this));
  tolerance_ = AddValue(QStringLiteral("É&cart permis\u00a0:"), FieldKind::Percent, true,
                        QStringLiteral("écart permis en pour cent"));
  tolerance_->edit()->setPlaceholderText(QStringLiteral("sans limite"));
  // The label depends on the task for its accelerator too: in the divider and regulator forms P
  // already belongs to the power check box, so D is used there. A new label needs a letter its
  // form doesn't use yet.
  part_tolerance_ = AddValue(task_ == Task::Network || task_ == Task::Pair || IsDesignTask(task_)
                                 ? QStringLiteral("Des &pièces\u00a0:")
                                 : QStringLiteral("&Des résistances\u00a0:"),
                             FieldKind::PartPercent, true,
                             QStringLiteral("tolérance des composants en pour cent"));
  part_tolerance_->edit()->setPlaceholderText(QStringLiteral("aucune"));
  part_tolerance_->edit()->setToolTip(
      QStringLiteral("La tolérance de chaque pièce, en pour cent : en général 5 pour E24, 1 "
                     "pour E96, 0.5 pour E192. Chaque réponse gagne alors Min et Max."));
  tolerance_->edit()->setToolTip(
      QStringLiteral("Seules les réponses à moins de ce pourcentage de la valeur voulue."));
  if (task_ == Task::Feedback) {
    source_tolerance_ =
        AddValue(QStringLiteral("De &la référence\u00a0:"), FieldKind::PartPercent, true,
                 QStringLiteral("tolérance de la tension de référence en pour cent"));
    source_tolerance_->edit()->setPlaceholderText(QStringLiteral("aucune"));
  }
  if (task_ == Task::Divider) {
    source_tolerance_ =
        AddValue(QStringLiteral("De l&a tension d'entrée\u00a0:"), FieldKind::PartPercent, true,
                 QStringLiteral("tolérance de la tension d'entrée en pour cent"));
    source_tolerance_->edit()->setPlaceholderText(QStringLiteral("aucune"));
  }
  // Created after the tolerance fields: UpdateDependents takes a non-null guaranteed_ as the sign
  // that tolerance_ and part_tolerance_ exist as well.
  guaranteed_ = new QCheckBox(QStringLiteral("&garanti : toute la plage dans l'écart"), this);
  guaranteed_->setAccessibleName(QStringLiteral("garanti"));
  layout_->addRow(QString(), guaranteed_);
  connect(guaranteed_, &QCheckBox::toggled, this, &TaskForm::changed);
}

// A divider's load and input current, a regulator's ADJ form and least current, and the
// current and power columns.
void TaskForm::AddCircuitOptions() {
  // Called for the divider and the regulator only, so the else branch is the regulator.
  if (task_ == Task::Divider) {
    // A load changes the lower half of the divider. With 12 V in and 10k for R1, R2 and the load,
    // R2 // RL is 5k, so the output is 12 × 5k / 15k = 4 V instead of 6 V.
    load_ = AddValue(QStringLiteral("C&harge sur R2\u00a0:"), FieldKind::PositiveValue, true,
                     QStringLiteral("charge aux bornes de R2"));
    load_->edit()->setPlaceholderText(QStringLiteral("aucune"));
    load_->edit()->setToolTip(
        QStringLiteral("Une résistance aux bornes de R2, l'entrée qui lit Vout : "
                       "Vout = Vin × (R2 // RL) / (R1 + R2 // RL)."));
    // The limit is on the current drawn from the input, the load included: in the same 12 V
    // example, 12 / 15k = 0.8 mA, against 0.6 mA without the load.
    max_current_ = AddValue(QStringLiteral("Courant a&u plus\u00a0:"), FieldKind::PositiveValue,
                            true, QStringLiteral("courant d'entrée au plus"));
    max_current_->edit()->setPlaceholderText(QStringLiteral("sans limite"));
    max_current_->edit()->setToolTip(
        QStringLiteral("Seules les paires qui tirent au plus ce courant de l'entrée : "
                       "Vin / (R1 + R2), ou Vin / (R1 + R2 // RL) avec une charge."));
  } else {
    adjust_ = new QCheckBox(QStringLiteral("broche &ADJ (référence sur R1)"), this);
    adjust_->setAccessibleName(QStringLiteral("broche ADJ"));
    adjust_->setToolTip(
        QStringLiteral("Un régulateur réglable à broche ADJ : la référence aux bornes de R1, "
                       "de la sortie à ADJ ; R2 de ADJ à la masse."));
    layout_->addRow(QString(), adjust_);
    // Goes through UpdateDependents first, as the ADJ form enables the current field below and
    // changes the formula shown.
    connect(adjust_, &QCheckBox::toggled, this, [this] {
      UpdateDependents();
      emit changed();
    });
    // The pin's current adds its drop across R2 to the output. With a 1.25 V reference, R1 = 240,
    // R2 = 720 and 50u, the output is 1.25 × (1 + 3) + 0.036 = 5.036 V.
    adjust_current_ = AddValue(QStringLiteral("Courant de la broche AD&J\u00a0:"), FieldKind::Value,
                               true, QStringLiteral("courant de la broche ADJ"));
    adjust_current_->edit()->setPlaceholderText(QStringLiteral("0"));
    adjust_current_->edit()->setToolTip(
        QStringLiteral("Le courant de la broche ADJ, qui passe dans R2 (50u pour un LM317)."));
    // The resistor that sets this current is the one across the reference: 0.8 V on an R2 of 10k
    // gives 80u, and with the ADJ form R1 takes its place.
    min_current_ = AddValue(QStringLiteral("Courant a&u moins\u00a0:"), FieldKind::PositiveValue,
                            true, QStringLiteral("courant du pont au moins"));
    min_current_->edit()->setPlaceholderText(QStringLiteral("sans limite"));
    min_current_->edit()->setToolTip(
        QStringLiteral("Seules les paires où passe au moins ce courant : Vref / R2, ou Vref / R1 "
                       "avec la broche ADJ (la résistance aux bornes de laquelle est la "
                       "référence)."));
  }
  power_ = new QCheckBox(QStringLiteral("courant et &puissance de chaque résistance"), this);
  power_->setAccessibleName(QStringLiteral("courant et puissances"));
  layout_->addRow(QString(), power_);
  // No other widget depends on this box, so its signal goes straight to changed().
  connect(power_, &QCheckBox::toggled, this, &TaskForm::changed);
}

void TaskForm::AddCount() {
  count_ = new QSpinBox(this);
  // The spin box also clamps what SetFields gives it: a saved count of 5000 becomes 1000, and 0
  // becomes 1.
  count_->setRange(1, kMaxCount);
  count_->setAccessibleName(QStringLiteral("nombre de réponses"));
  layout_->addRow(QStringLiteral("Rép&onses\u00a0:"), count_);
  qobject_cast<QLabel*>(layout_->labelForField(count_))->setBuddy(count_);
  connect(count_, &QSpinBox::valueChanged, this, &TaskForm::changed);
}

void TaskForm::BuildPair() {
  layout_->addRow(SectionTitle(QStringLiteral("Ce que vous cherchez"), this));
  circuit_ = new QComboBox(this);
  // Items are added in enum order, so the combo box index is the PairCircuit value; Fields,
  // SetFields and UpdateDependents all cast between the two.
  for (int i = 0; i < kPairCircuitCount; ++i) {
    circuit_->addItem(CircuitCaption(static_cast<PairCircuit>(i)));
  }
  circuit_->setAccessibleName(QStringLiteral("montage"));
  layout_->addRow(QStringLiteral("&Montage\u00a0:"), circuit_);
  qobject_cast<QLabel*>(layout_->labelForField(circuit_))->setBuddy(circuit_);
  components_ = new QComboBox(this);
  components_->addItems({QStringLiteral("des résistances"), QStringLiteral("des condensateurs")});
  components_->setAccessibleName(QStringLiteral("nature des composants"));
  layout_->addRow(QStringLiteral("A et B so&nt\u00a0:"), components_);
  qobject_cast<QLabel*>(layout_->labelForField(components_))->setBuddy(components_);
  formula_ = new QLabel(this);
  formula_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout_->addRow(QStringLiteral("Formule\u00a0:"), formula_);
  wanted_ = AddValue(QStringLiteral("&Valeur voulue\u00a0:"), FieldKind::Value, false,
                     QStringLiteral("valeur voulue"));
  wanted_->edit()->setPlaceholderText(QStringLiteral("par exemple 7k5, 1m, 100n"));
  // Shared by both combo boxes, and connected only once formula_ exists, because UpdateDependents
  // uses circuit_, components_ and formula_ together.
  const auto update = [this] {
    UpdateDependents();
    emit changed();
  };
  connect(circuit_, &QComboBox::currentIndexChanged, this, update);
  connect(components_, &QComboBox::currentIndexChanged, this, update);
  // Only the user's choices move the ranges, and only ranges still at a default.
  connect(circuit_, &QComboBox::activated, this, [this] {
    // The product is a time constant, so B becomes a capacitor: 10k × 100n = 1m. Only B's range
    // moves, from 1k-1M to 1n-10u. The range fields are created after this builder returns, which
    // is why the handler reads the members when it runs instead of capturing them now.
    if (static_cast<PairCircuit>(circuit_->currentIndex()) == PairCircuit::Product) {
      SwapDefaultRange(b_low_, b_high_, kResistorRange, kCapacitorRange);
    }
  });
  // activated() comes from the user's choice and not from setCurrentIndex, so ranges loaded by
  // SetFields aren't replaced. A and B are treated separately: with A typed as 2k-5k and B still
  // at 1k-1M, choosing capacitors changes B alone. Choosing the same item again finds no range to
  // swap.
  connect(components_, &QComboBox::activated, this, [this](int index) {
    const bool capacitors = index == 1;
    for (auto [low, high] : {std::pair{a_low_, a_high_}, std::pair{b_low_, b_high_}}) {
      SwapDefaultRange(low, high, capacitors ? kResistorRange : kCapacitorRange,
                       capacitors ? kCapacitorRange : kResistorRange);
    }
  });
}

// Builds the top of both the divider and the regulator form; the two differ in the second voltage,
// which is the input for one and the reference for the other. Both keep it in source_.
void TaskForm::BuildDivider() {
  const bool divider = task_ == Task::Divider;
  layout_->addRow(SectionTitle(QStringLiteral("Ce que vous cherchez"), this));
  wanted_ = AddValue(QStringLiteral("&Tension de sortie\u00a0:"), FieldKind::PositiveValue, false,
                     QStringLiteral("tension de sortie voulue"));
  wanted_->edit()->setPlaceholderText(QStringLiteral("par exemple 3V3"));
  // The presets are handed to the value field as its combo box, and the starting value comes later
  // from SetFields.
  auto* presets = new QComboBox(this);
  if (divider) {
    presets->addItems({QStringLiteral("24"), QStringLiteral("12"), QStringLiteral("9"),
                       QStringLiteral("5"), QStringLiteral("3V3")});
  } else {
    // References of common regulators.
    presets->addItems({QStringLiteral("0V6"), QStringLiteral("0V8"), QStringLiteral("1V"),
                       QStringLiteral("1V2"), QStringLiteral("1V23"), QStringLiteral("1V25")});
  }
  source_ = AddValue(
      divider ? QStringLiteral("Tension d'&entrée\u00a0:")
              : QStringLiteral("Tension de ré&férence\u00a0:"),
      FieldKind::PositiveValue, false,
      divider ? QStringLiteral("tension d'entrée") : QStringLiteral("tension de référence"),
      presets);
  // A first text only: once the form is complete, UpdateDependents sets the formula again from the
  // load or the ADJ box. A change of wording has to be made there too.
  formula_ = new QLabel(divider ? QStringLiteral("Vout = Vin × R2 / (R1 + R2), R1 en haut")
                                : QStringLiteral("Vout = Vref × (1 + R1 / R2), R1 de la sortie "
                                                 "à la broche de contre-réaction"),
                        this);
  formula_->setWordWrap(true);
  layout_->addRow(QStringLiteral("Formule\u00a0:"), formula_);
}

void TaskForm::BuildNetwork() {
  layout_->addRow(SectionTitle(QStringLiteral("Ce que vous cherchez"), this));
  wanted_ = AddValue(QStringLiteral("&Valeur voulue\u00a0:"), FieldKind::PositiveValue, false,
                     QStringLiteral("valeur voulue"));
  components_ = new QComboBox(this);
  components_->addItems({QStringLiteral("des résistances"), QStringLiteral("des condensateurs")});
  components_->setAccessibleName(QStringLiteral("nature des composants"));
  layout_->addRow(QStringLiteral("Les pièces so&nt\u00a0:"), components_);
  qobject_cast<QLabel*>(layout_->labelForField(components_))->setBuddy(components_);
  connect(components_, &QComboBox::currentIndexChanged, this, &TaskForm::changed);
  // Works like the pair's handler but on one range, and with the network's own resistor default:
  // 1-1M becomes 1n-10u and back.
  connect(components_, &QComboBox::activated, this, [this](int index) {
    const bool capacitors = index == 1;
    SwapDefaultRange(a_low_, a_high_, capacitors ? kNetworkResistorRange : kCapacitorRange,
                     capacitors ? kCapacitorRange : kNetworkResistorRange);
  });

  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  parts_ = new QSpinBox(row);
  // These limits also clamp a saved number of parts: 7 becomes 4, and 1 becomes 2.
  parts_->setRange(2, 4);
  parts_->setAccessibleName(QStringLiteral("nombre de pièces au plus"));
  exactly_ = new QCheckBox(QStringLiteral("e&xactement"), row);
  h->addWidget(parts_);
  h->addWidget(exactly_);
  h->addStretch(1);
  layout_->addRow(QStringLiteral("Pièces, au p&lus\u00a0:"), row);
  qobject_cast<QLabel*>(layout_->labelForField(row))->setBuddy(parts_);
  connect(parts_, &QSpinBox::valueChanged, this, &TaskForm::changed);
  connect(exactly_, &QCheckBox::toggled, this, &TaskForm::changed);

  auto* shapes = new QWidget(this);
  auto* s = new QHBoxLayout(shapes);
  s->setContentsMargins(0, 0, 0, 0);
  series_shapes_ = new QCheckBox(QStringLiteral("série"), shapes);
  parallel_shapes_ = new QCheckBox(QStringLiteral("parallèle"), shapes);
  mixed_shapes_ = new QCheckBox(QStringLiteral("mixte"), shapes);
  for (QCheckBox* box : {series_shapes_, parallel_shapes_, mixed_shapes_}) {
    box->setAccessibleName(QStringLiteral("formes ") + box->text());
    s->addWidget(box);
    // Each box can change whether the others may be unticked, so UpdateDependents runs before the
    // change is announced.
    connect(box, &QCheckBox::toggled, this, [this] {
      UpdateDependents();
      emit changed();
    });
  }
  s->addStretch(1);
  layout_->addRow(QStringLiteral("&Formes\u00a0:"), shapes);
  qobject_cast<QLabel*>(layout_->labelForField(shapes))->setBuddy(series_shapes_);
}

void TaskForm::BuildNearest() {
  wanted_ =
      AddValue(QStringLiteral("&Valeur\u00a0:"), FieldKind::Value, false, QStringLiteral("valeur"));
  wanted_->edit()->setPlaceholderText(QStringLiteral("par exemple 4k65"));
  series_ = new QComboBox(this);
  // The order counts: SetFields selects index 0 for a search through the series and looks the
  // stock item up by its text. There is no separator here, unlike in AddSeries.
  series_->addItems({QString::fromUtf8(kEverySeriesItem), QString::fromUtf8(kStockItem)});
  series_->setAccessibleName(QStringLiteral("où chercher"));
  layout_->addRow(QStringLiteral("&Dans\u00a0:"), series_);
  qobject_cast<QLabel*>(layout_->labelForField(series_))->setBuddy(series_);
  connect(series_, &QComboBox::currentIndexChanged, this, &TaskForm::changed);
  auto* note = new QLabel(
      QStringLiteral("Les valeurs normalisées juste en dessous et juste au-dessus, de 1p à "
                     "820M, dans chaque série."),
      this);
  note->setWordWrap(true);
  layout_->addRow(QString(), note);
}

void TaskForm::CheckRanges() {
  // Checks one low/high pair and puts the message on the high field. A range the form doesn't have
  // is null and is passed over, so the four calls below suit any task.
  const auto check = [this](ValueField* low, ValueField* high) {
    if (low == nullptr || high == nullptr) return;
    QString problem;
    const auto l = ReadEngineeringValue(low->Text(), separator_);
    const auto h = ReadEngineeringValue(high->Text(), separator_);
    // Compared only when both texts can be read, and as numbers: 10k to 1k is refused, 1000 to 1k
    // is accepted because equal ends are allowed.
    if (l && h && *h < *l) {
      problem = QStringLiteral("La borne haute est sous la borne basse : par exemple de 1k à 1M.");
    }
    // A single value is refused only for the R1 + R2 limit. In a part range it is accepted and
    // means that value alone. `low` isn't null here, so on a form without this limit the
    // comparison with a null total_low_ is simply false.
    const bool one_only = (low->Text().empty()) != (high->Text().empty());
    if (low == total_low_ && one_only) {
      problem = QStringLiteral("Donnez les deux bornes, ou aucune : par exemple de 10k à 100k.");
    }
    // A part range needs at least one value. The R1 + R2 limit may be empty as a whole, and the
    // duty fields are left out because they are not created as optional.
    if (low != total_low_ && low != duty_low_ && low->Text().empty() && high->Text().empty()) {
      problem = QStringLiteral("Une valeur est attendue, par exemple 4k7, 100n ou 3V3.");
    }
    // Keeps a signal from `high` from coming back here through the handler made in Connect. The
    // call is made even when the problem is empty, so that a message from an earlier check doesn't
    // outlast its cause.
    const QSignalBlocker blocker(high);
    high->SetExtraProblem(problem);
  };
  check(a_low_, a_high_);
  check(b_low_, b_high_);
  check(total_low_, total_high_);
  check(duty_low_, duty_high_);
}

// Brings enabled states, tooltips and the formula in line with the current inputs. It emits
// nothing itself, so callers send changed() afterwards. Each block tests one widget and assumes
// that those created with it exist.
void TaskForm::UpdateDependents() {
  if (circuit_ != nullptr) {
    const auto circuit = static_cast<PairCircuit>(circuit_->currentIndex());
    const bool wiring = circuit == PairCircuit::Parallel || circuit == PairCircuit::Series;
    // The kind of part alters the formula only for a parallel or a series pair, so the choice is
    // greyed out for the other three circuits.
    components_->setEnabled(wiring);
    formula_->setText(Formula(circuit, wiring && components_->currentIndex() == 1));
  }
  if (guaranteed_ != nullptr) {
    // A guarantee needs a band and a limit to hold it against. The band may come from the parts or
    // from the source, but the allowed deviation must be given as well: the regulator form starts
    // with 1 for both tolerances and no allowed deviation, so its box starts disabled.
    const bool band = !part_tolerance_->Text().empty() ||
                      (source_tolerance_ != nullptr && !source_tolerance_->Text().empty());
    const bool possible = band && !tolerance_->Text().empty();
    guaranteed_->setEnabled(possible);
    guaranteed_->setToolTip(possible ? QString()
                                     : QStringLiteral("Donnez l'écart permis et la tolérance "
                                                      "des pièces."));
  }
  if (adjust_ != nullptr) {
    // Disabling the field doesn't clear it, so a pin current typed earlier is back when the box is
    // ticked again.
    adjust_current_->setEnabled(adjust_->isChecked());
    formula_->setText(adjust_->isChecked()
                          ? QStringLiteral("Vout = Vref × (1 + R2 / R1) + Iadj × R2, la référence "
                                           "aux bornes de R1 (de la sortie à ADJ), R2 de ADJ à "
                                           "la masse")
                          : QStringLiteral("Vout = Vref × (1 + R1 / R2), R1 de la sortie "
                                           "à la broche de contre-réaction"));
  }
  if (load_ != nullptr) {
    formula_->setText(load_->Text().empty()
                          ? QStringLiteral("Vout = Vin × R2 / (R1 + R2), R1 en haut")
                          : QStringLiteral("Vout = Vin × (R2 // RL) / (R1 + R2 // RL), R1 en "
                                           "haut, la charge RL aux bornes de R2"));
  }
  if (series_shapes_ != nullptr) {
    // At least one family stays chosen.
    const int on =
        series_shapes_->isChecked() + parallel_shapes_->isChecked() + mixed_shapes_->isChecked();
    // With one box ticked, that box is disabled and can't be cleared; ticking a second one frees
    // it. With series and mixed ticked, `on` is 2 and all three stay enabled.
    for (QCheckBox* box : {series_shapes_, parallel_shapes_, mixed_shapes_}) {
      box->setEnabled(!(on == 1 && box->isChecked()));
    }
  }
}

// Reads the widgets into a fresh TaskFields, with texts exactly as the fields hold them and no
// test of validity. Except for the series name, a field without a widget keeps the struct's
// default, such as a count of 10 on the Nearest form.
TaskFields TaskForm::Fields() const {
  TaskFields f;
  f.task = task_;
  // The struct starts with "E24". Cleared here, the name stays empty for the stock, for Nearest
  // and for a form without a series box, so a series is named only when one is really chosen.
  f.series.clear();
  if (wanted_ != nullptr) f.wanted = wanted_->Text();
  if (source_ != nullptr) f.source = source_->Text();
  if (circuit_ != nullptr) f.circuit = static_cast<PairCircuit>(circuit_->currentIndex());
  if (components_ != nullptr) f.capacitors = components_->currentIndex() == 1;
  if (series_ != nullptr) {
    const QString item = series_->currentText();
    f.stock = item == QString::fromUtf8(kStockItem);
    // On the Nearest form the first item is a choice to search the series and not the name of one,
    // so it isn't copied.
    if (!f.stock && task_ != Task::Nearest) f.series = item.toStdString();
  }
  if (a_low_ != nullptr) f.range_a = {a_low_->Text(), a_high_->Text()};
  if (b_low_ != nullptr) f.range_b = {b_low_->Text(), b_high_->Text()};
  if (total_low_ != nullptr) f.total = {total_low_->Text(), total_high_->Text()};
  if (tolerance_ != nullptr) f.tolerance = tolerance_->Text();
  if (part_tolerance_ != nullptr) f.part_tolerance = part_tolerance_->Text();
  if (source_tolerance_ != nullptr) f.source_tolerance = source_tolerance_->Text();
  // A tick on a disabled box doesn't count. It remains in the widget, and works again once both
  // tolerances are filled in.
  if (guaranteed_ != nullptr) f.guaranteed = guaranteed_->isEnabled() && guaranteed_->isChecked();
  if (load_ != nullptr) f.load = load_->Text();
  if (max_current_ != nullptr) f.max_current = max_current_->Text();
  if (adjust_ != nullptr) f.adjust = adjust_->isChecked();
  if (adjust_current_ != nullptr) f.adjust_current = adjust_current_->Text();
  if (min_current_ != nullptr) f.min_current = min_current_->Text();
  if (power_ != nullptr) f.power = power_->isChecked();
  if (count_ != nullptr) f.count = count_->value();
  if (parts_ != nullptr) f.parts = parts_->value();
  if (exactly_ != nullptr) f.exactly = exactly_->isChecked();
  if (series_shapes_ != nullptr) {
    f.series_shapes = series_shapes_->isChecked();
    f.parallel_shapes = parallel_shapes_->isChecked();
    f.mixed_shapes = mixed_shapes_->isChecked();
  }
  if (c_series_ != nullptr) {
    const QString item = c_series_->currentText();
    f.c_stock = item == QString::fromUtf8(kStockItem);
    // Unlike the main series, the default here is "E12", so the stock has to empty it explicitly.
    f.c_series = f.c_stock ? std::string() : item.toStdString();
  }
  if (duty_low_ != nullptr) f.duty = {duty_low_->Text(), duty_high_->Text()};
  if (supply_ != nullptr) f.supply = supply_->Text();
  if (forward_ != nullptr) f.forward = forward_->Text();
  if (current_ != nullptr) f.current = current_->Text();
  return f;
}

// Fills the widgets from `f`; f.task is ignored, as the form keeps the task it was built for.
// Fields without a widget are skipped.
void TaskForm::SetFields(const TaskFields& f) {
  // Silences the form's own signals only. The child widgets still signal and their handlers still
  // run, but no changed() reaches a listener, so a caller that needs a refresh has to start it.
  const QSignalBlocker blocker(this);
  if (wanted_ != nullptr) wanted_->SetText(Q(f.wanted));
  if (source_ != nullptr) source_->SetText(Q(f.source));
  if (circuit_ != nullptr) circuit_->setCurrentIndex(static_cast<int>(f.circuit));
  if (components_ != nullptr) components_->setCurrentIndex(f.capacitors ? 1 : 0);
  if (series_ != nullptr) {
    int index = -1;
    if (f.stock) {
      index = series_->findText(QString::fromUtf8(kStockItem));
    } else if (task_ == Task::Nearest) {
      index = 0;
    } else {
      index = series_->findText(Q(f.series));
      // An unknown name falls back step by step. If "E96" was saved and the list has E12 and E24,
      // E24 is taken; if it has E12 alone, the count is 3 and index 0 is taken; with an empty list
      // the count is 2 and index 1 is the stock, index 0 being the separator.
      if (index < 0) index = series_->findText(QStringLiteral("E24"));
      // With no series listed, only the stock is left.
      if (index < 0) index = series_->count() > 2 ? 0 : series_->count() - 1;
    }
    series_->setCurrentIndex(index);
  }
  if (a_low_ != nullptr) {
    a_low_->SetText(Q(f.range_a.low));
    a_high_->SetText(Q(f.range_a.high));
  }
  if (b_low_ != nullptr) {
    b_low_->SetText(Q(f.range_b.low));
    b_high_->SetText(Q(f.range_b.high));
  }
  if (total_low_ != nullptr) {
    total_low_->SetText(Q(f.total.low));
    total_high_->SetText(Q(f.total.high));
  }
  if (tolerance_ != nullptr) tolerance_->SetText(Q(f.tolerance));
  if (part_tolerance_ != nullptr) part_tolerance_->SetText(Q(f.part_tolerance));
  if (source_tolerance_ != nullptr) source_tolerance_->SetText(Q(f.source_tolerance));
  if (load_ != nullptr) load_->SetText(Q(f.load));
  if (max_current_ != nullptr) max_current_->SetText(Q(f.max_current));
  if (adjust_ != nullptr) adjust_->setChecked(f.adjust);
  if (adjust_current_ != nullptr) adjust_current_->SetText(Q(f.adjust_current));
  if (min_current_ != nullptr) min_current_->SetText(Q(f.min_current));
  if (power_ != nullptr) power_->setChecked(f.power);
  if (count_ != nullptr) count_->setValue(f.count);
  if (parts_ != nullptr) parts_->setValue(f.parts);
  if (exactly_ != nullptr) exactly_->setChecked(f.exactly);
  if (series_shapes_ != nullptr) {
    // If no family is chosen, all three get ticked. Otherwise the form would show none, a state
    // the user can't reach because UpdateDependents locks the last ticked box.
    const bool any = f.series_shapes || f.parallel_shapes || f.mixed_shapes;
    series_shapes_->setChecked(f.series_shapes || !any);
    parallel_shapes_->setChecked(f.parallel_shapes || !any);
    mixed_shapes_->setChecked(f.mixed_shapes || !any);
  }
  if (c_series_ != nullptr) {
    int index = f.c_stock ? c_series_->findText(QString::fromUtf8(kStockItem))
                          : c_series_->findText(Q(f.c_series));
    // The same fallback as for the main series, starting from E12. It also serves when the stock
    // is asked for but isn't in the list.
    if (index < 0) index = c_series_->findText(QStringLiteral("E12"));
    if (index < 0) index = c_series_->count() > 2 ? 0 : c_series_->count() - 1;
    c_series_->setCurrentIndex(index);
  }
  if (duty_low_ != nullptr) {
    duty_low_->SetText(Q(f.duty.low));
    duty_high_->SetText(Q(f.duty.high));
  }
  if (supply_ != nullptr) supply_->SetText(Q(f.supply));
  if (forward_ != nullptr) forward_->SetText(Q(f.forward));
  if (current_ != nullptr) current_->SetText(Q(f.current));
  // Run here explicitly, since a widget given the value it already has may send no signal, and the
  // checks must hold for the complete set of values.
  CheckRanges();
  UpdateDependents();
  // Set once the tolerances it depends on are known.
  if (guaranteed_ != nullptr) guaranteed_->setChecked(f.guaranteed);
}

bool TaskForm::Valid() const { return FirstProblemField() == nullptr; }

// Returns the inner edit and not the ValueField, so that the caller can give it the focus
// directly. Fields are tried in the order they were created, and null means that all are valid.
// Range problems are included, as CheckRanges puts them on the high field.
QWidget* TaskForm::FirstProblemField() const {
  for (ValueField* field : fields_) {
    if (!field->Valid()) return field->edit();
  }
  return nullptr;
}

// The field to start typing in. A form without a wanted value falls back to the supply voltage,
// and the result is null if it has neither.
QWidget* TaskForm::FirstField() const {
  if (wanted_ != nullptr) return wanted_->edit();
  return supply_ != nullptr ? supply_->edit() : nullptr;
}

void TaskForm::Save(QSettings& settings) const {
  // Fields() drops the guarantee while its box is disabled, so the box is read again below.
  // Without that, saving with an empty tolerance would lose the user's tick.
  TaskFields f = Fields();
  // The check box as the user left it, even while it cannot serve.
  if (guaranteed_ != nullptr) f.guaranteed = guaranteed_->isChecked();
  VisitFields(f, [&](const char* key, const auto& value) {
    settings.setValue(QString::fromLatin1(key), ToVariant(value));
  });
}

void TaskForm::Load(QSettings& settings) {
  // Starting from the defaults lets settings that lack some keys load: a missing key gives an
  // invalid QVariant and the default stays. A key stored with an empty text is valid and does
  // replace the default, so a limit the user cleared stays cleared.
  TaskFields f = DefaultFields(task_);
  VisitFields(f, [&](const char* key, auto& value) {
    const QVariant stored = settings.value(QString::fromLatin1(key));
    if (stored.isValid()) FromVariant(stored, value);
  });
  f.task = task_;
  // SetFields makes the last corrections, such as clamping the counts and replacing a series that
  // is no longer listed. As it silences the form, loading emits no changed().
  SetFields(f);
}

}  // namespace brelune::ui::atelier
