#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "ui/atelier/task_fields.h"
#include "ui/atelier/value_field.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QSettings;
class QSpinBox;

namespace brelune::ui::atelier {

// "mon stock": the series selector's last item, the user's own parts.
inline constexpr char kStockItem[] = "mon stock";
// The nearest value task's first item: every series at once.
inline constexpr char kEverySeriesItem[] = "toutes les séries";

// The task's title in the task list and the page's heading.
QString TaskTitle(Task task);

// One task's form: the values it needs, where the parts come from, their range, the
// tolerances and how many answers; nothing else. Every field checks itself as it is typed.
class TaskForm : public QWidget {
  Q_OBJECT

 public:
  // `series`: the series names to offer ("E24"), in order.
  TaskForm(Task task, const QStringList& series, char separator, QWidget* parent = nullptr);

  Task task() const { return task_; }
  // What the form asks, as typed.
  TaskFields Fields() const;
  void SetFields(const TaskFields& fields);
  // Whether every field can be read.
  bool Valid() const;
  // The first field that cannot be read, for the keyboard to go to; null when none.
  QWidget* FirstProblemField() const;

  // Every field in the settings' current group, and back.
  void Save(QSettings& settings) const;
  void Load(QSettings& settings);

  // The first field to type into.
  QWidget* FirstField() const;

 signals:
  // A field changed: the results should follow.
  void changed();
  // Enter in a field: search at once.
  void submitted();

 private:
  ValueField* AddValue(const QString& label, FieldKind kind, bool optional,
                       const QString& accessible, QComboBox* combo = nullptr);
  QWidget* AddRange(const QString& label, const QString& accessible, ValueField*& low,
                    ValueField*& high, bool optional);
  void AddSeries(const QStringList& series);
  void AddTolerances();
  void AddCount();
  void AddCircuitOptions();
  void BuildPair();
  void BuildDivider();
  void BuildNetwork();
  void BuildNearest();
  // The design tasks' forms, in design_pages.cpp.
  void BuildDesign(const QStringList& series);
  void Connect(ValueField* field);
  void CheckRanges();
  void UpdateDependents();

  Task task_;
  char separator_;
  QFormLayout* layout_ = nullptr;
  QComboBox* circuit_ = nullptr;
  QComboBox* components_ = nullptr;
  QLabel* formula_ = nullptr;
  ValueField* wanted_ = nullptr;
  ValueField* source_ = nullptr;
  QComboBox* series_ = nullptr;
  ValueField* a_low_ = nullptr;
  ValueField* a_high_ = nullptr;
  ValueField* b_low_ = nullptr;
  ValueField* b_high_ = nullptr;
  ValueField* total_low_ = nullptr;
  ValueField* total_high_ = nullptr;
  ValueField* tolerance_ = nullptr;
  ValueField* part_tolerance_ = nullptr;
  ValueField* source_tolerance_ = nullptr;
  QCheckBox* guaranteed_ = nullptr;
  ValueField* load_ = nullptr;         // divider
  ValueField* max_current_ = nullptr;  // divider
  QCheckBox* adjust_ = nullptr;        // regulator
  ValueField* adjust_current_ = nullptr;
  ValueField* min_current_ = nullptr;
  QCheckBox* power_ = nullptr;  // divider and regulator
  QSpinBox* count_ = nullptr;
  QSpinBox* parts_ = nullptr;
  QCheckBox* exactly_ = nullptr;
  QCheckBox* series_shapes_ = nullptr;
  QCheckBox* parallel_shapes_ = nullptr;
  QCheckBox* mixed_shapes_ = nullptr;
  QComboBox* c_series_ = nullptr;
  ValueField* duty_low_ = nullptr;
  ValueField* duty_high_ = nullptr;
  ValueField* supply_ = nullptr;
  ValueField* forward_ = nullptr;
  ValueField* current_ = nullptr;
  std::vector<ValueField*> fields_;
};

// What a task's form shows at the very first start.
TaskFields DefaultFields(Task task);

}  // namespace brelune::ui::atelier
