#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

#include "core/circuits/yield.h"
#include "ui/atelier/result_table.h"

class QComboBox;
class QLabel;
class QSplitter;
class QStackedWidget;

namespace brelune::ui::pictures {
class SchematicView;
class ToleranceChart;
class YieldHistogram;
}  // namespace brelune::ui::pictures

namespace brelune::ui::atelier {

// The pictures of a page's answers side by side: the schematic of the pictured row, the
// tolerance chart of the rows on screen and the yield of the pictured row; a short hint in
// place of a picture that has nothing to draw. Each pane keeps its size whatever it shows,
// so that nothing moves while the rows change. Only a panel on screen works its pictures;
// a hidden one does so when it shows.
class PicturePanel : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePanel(char separator, QWidget* parent = nullptr);

  // What to draw: `row` the model row pictured (-1 for none), `chart_rows` the model rows
  // the chart shows in the table's order, `chart_selected` the selected one's place in it.
  void Show(const ResultTable& table, int row, std::vector<std::size_t> chart_rows,
            int chart_selected);
  // Works the pictures now if they wait for it.
  void Refresh();

  YieldSpread Spread() const;
  void SetSpread(YieldSpread spread);

  pictures::SchematicView* schematic() const { return schematic_; }
  pictures::ToleranceChart* chart() const { return chart_; }
  pictures::YieldHistogram* histogram() const { return histogram_; }
  QLabel* schematic_hint() const { return schematic_hint_; }
  QLabel* chart_hint() const { return chart_hint_; }
  QLabel* yield_hint() const { return yield_hint_; }
  QComboBox* spread_box() const { return spread_; }
  QSplitter* splitter() const { return splitter_; }

 signals:
  // A chart's row was clicked: its place in `chart_rows`.
  void chartRowClicked(int place);
  void spreadChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Draw();
  void DrawYield();
  // The panel's first split: the schematic as wide as its drawing asks, within limits.
  void ShareOutWidth();

  char separator_;
  const ResultTable* table_ = nullptr;
  int row_ = -1;
  std::vector<std::size_t> chart_rows_;
  int chart_selected_ = -1;
  bool waiting_ = false;
  bool split_ = false;
  QSplitter* splitter_ = nullptr;
  QStackedWidget* schematic_pane_ = nullptr;
  QStackedWidget* chart_pane_ = nullptr;
  QStackedWidget* yield_pane_ = nullptr;
  pictures::SchematicView* schematic_ = nullptr;
  pictures::ToleranceChart* chart_ = nullptr;
  pictures::YieldHistogram* histogram_ = nullptr;
  QLabel* schematic_hint_ = nullptr;
  QLabel* chart_hint_ = nullptr;
  QLabel* yield_hint_ = nullptr;
  QComboBox* spread_ = nullptr;
};

}  // namespace brelune::ui::atelier
