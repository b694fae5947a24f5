/*
 * Draws three pictures of a result table side by side, with a hint in place of each one that has
 * nothing to draw. Show stores what to draw and raises waiting_; Refresh does the work, at once on
 * a visible panel, otherwise from the next showEvent. Draw fills the schematic and the chart, then
 * calls DrawYield, which also runs alone when the spread changes. The table is kept by address and
 * not copied, so it has to live until another Show replaces it.
 */
#include "ui/atelier/picture_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "core/numbers/error.h"
#include "ui/atelier/answer_pictures.h"
#include "ui/pictures/schematic_view.h"
#include "ui/pictures/tolerance_chart.h"
#include "ui/pictures/yield_histogram.h"

namespace brelune::ui::atelier {
namespace {

QLabel* Hint(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Hints can carry error messages, and plain text keeps a "<" in one from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(8);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

// A pane's fixed least size: the pictures' own hints follow what they draw, and would move
// the splitter as the rows change.
constexpr QSize kLeastPicture(96, 90);

}  // namespace

PicturePanel::PicturePanel(char separator, QWidget* parent)
    : QWidget(parent), separator_(separator) {
  setObjectName(QStringLiteral("pictures"));
  schematic_ = new pictures::SchematicView(this);
  chart_ = new pictures::ToleranceChart(this);
  // Before the histogram, for Tab to reach the choice before what it changes.
  spread_ = new QComboBox(this);
  histogram_ = new pictures::YieldHistogram(this);
  for (QWidget* picture : {static_cast<QWidget*>(schematic_), static_cast<QWidget*>(chart_),
                           static_cast<QWidget*>(histogram_)}) {
    picture->setMinimumSize(kLeastPicture);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }
  schematic_->setObjectName(QStringLiteral("schematic"));
  chart_->setObjectName(QStringLiteral("tolerance-chart"));
  histogram_->setObjectName(QStringLiteral("yield-histogram"));
  schematic_hint_ = Hint(this);
  chart_hint_ = Hint(this);
  yield_hint_ = Hint(this);

  const auto pane = [this](QWidget* picture, QLabel* hint) {
    auto* stack = new QStackedWidget(this);
    stack->addWidget(picture);
    stack->addWidget(hint);
    // A pane starts on its hint, since its picture has no data before the first Draw.
    stack->setCurrentWidget(hint);
    stack->setMinimumSize(kLeastPicture);
    return stack;
  };
  schematic_pane_ = pane(schematic_, schematic_hint_);
  chart_pane_ = pane(chart_, chart_hint_);
  yield_pane_ = pane(histogram_, yield_hint_);

  // The order is a rule: Spread and SetSpread take index 1 for the normal law. The items are added
  // before the signal is connected, so filling the box emits no spreadChanged.
  spread_->addItems({QStringLiteral("loi uniforme"), QStringLiteral("loi normale")});
  spread_->setAccessibleName(QStringLiteral("loi des tirages"));
  spread_->setToolTip(QStringLiteral(
      "Comment chaque pièce se répartit dans sa tolérance pour les 20 000 tirages du "
      "rendement : uniformément, ou selon une loi normale (\u03C3 = tolérance / 3)"));
  auto* yield = new QWidget(this);
  auto* yield_layout = new QVBoxLayout(yield);
  yield_layout->setContentsMargins(0, 0, 0, 0);
  auto* yield_top = new QHBoxLayout;
  yield_top->addWidget(spread_);
  // The histogram writes the share within the band itself.
  yield_top->addStretch(1);
  yield->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  yield_layout->addLayout(yield_top);
  yield_layout->addWidget(yield_pane_, 1);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("pictures-splitter"));
  splitter_->addWidget(schematic_pane_);
  splitter_->addWidget(chart_pane_);
  splitter_->addWidget(yield);
  splitter_->setChildrenCollapsible(false);
  for (int i = 0; i < 3; ++i) splitter_->setStretchFactor(i, 1);
  // Three equal panes until the user moves them.
  splitter_->setSizes({1000, 1000, 1000});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);

  connect(chart_, &pictures::ToleranceChart::RowClicked, this, &PicturePanel::chartRowClicked);
  // On a hidden panel the whole Draw is put off, not only the yield. The signal goes out in both
  // cases.
  connect(spread_, &QComboBox::currentIndexChanged, this, [this] {
    if (isVisible()) {
      DrawYield();
    } else {
      waiting_ = true;
    }
    emit spreadChanged();
  });
}

YieldSpread PicturePanel::Spread() const {
  return spread_->currentIndex() == 1 ? YieldSpread::Normal : YieldSpread::Uniform;
}

// Goes through the box, so a change of law redraws the yield and emits spreadChanged as a user's
// choice does; setting the law already chosen does nothing.
void PicturePanel::SetSpread(YieldSpread spread) {
  spread_->setCurrentIndex(spread == YieldSpread::Normal ? 1 : 0);
}

// Several calls on a hidden panel cost one drawing: each replaces the last, and only the latest is
// drawn when the panel shows.
void PicturePanel::Show(const ResultTable& table, int row, std::vector<std::size_t> chart_rows,
                        int chart_selected) {
  table_ = &table;
  row_ = row;
  chart_rows_ = std::move(chart_rows);
  chart_selected_ = chart_selected;
  waiting_ = true;
  if (isVisible()) Refresh();
}

void PicturePanel::Refresh() {
  // Without a table the flag stays up, so the wait is not lost.
  if (!waiting_ || table_ == nullptr) return;
  waiting_ = false;
  Draw();
}

void PicturePanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void PicturePanel::ShareOutWidth() {
  // Only the first split of its own, never one the user made or one kept from last time.
  const QList<int> sizes = splitter_->sizes();
  // Equal panes can differ by a pixel from rounding, 1000 giving 333, 333 and 334. A gap above two
  // pixels is taken for a split someone chose, and is left alone.
  if (sizes.size() != 3 || std::abs(sizes[0] - sizes[1]) > 2 || std::abs(sizes[1] - sizes[2]) > 2) {
    return;
  }
  const SchematicBox& bounds = schematic_->data().bounds;
  const int total = sizes[0] + sizes[1] + sizes[2];
  if (bounds.width <= 0 || bounds.height <= 0 || total <= 0) return;
  // The schematic as wide as its drawing wants at the panel's height, from a third of the
  // width to two fifths; the chart and the yield share the rest.
  const double wanted = schematic_pane_->height() * bounds.width / bounds.height;
  // For a total of 900 and a height of 300, a drawing in 4 to 3 wants 400; the limits are 300 and
  // 360, so it gets 360 and the others 270 each. The last pane takes the remainder, so an odd
  // pixel is not lost.
  const int first = static_cast<int>(std::clamp(wanted, total / 3.0, total * 0.4));
  splitter_->setSizes({first, (total - first) / 2, total - first - (total - first) / 2});
}

void PicturePanel::Draw() {
  const ResultTable& table = *table_;
  // With no row, -1 becomes a huge index here, so it may be used only behind the test on row_.
  // DrawYield follows the same rule.
  const auto row = static_cast<std::size_t>(row_);
  std::optional<Schematic> schematic;
  if (row_ >= 0) schematic = SchematicOfRow(table, row, separator_);
  if (schematic) {
    schematic_->SetData(std::move(*schematic));
    schematic_pane_->setCurrentWidget(schematic_);
    // The split is shared out once, at the first schematic drawn. The timer runs when the event
    // loop is back, and with the panel as its context it is dropped if the panel is destroyed
    // first.
    if (!split_) {
      split_ = true;
      // Once the window's layout has given the panel its size.
      QTimer::singleShot(0, this, &PicturePanel::ShareOutWidth);
    }
  } else {
    const std::string hint = SchematicHint(table);
    schematic_hint_->setText(hint.empty() ? QStringLiteral("Choisissez une ligne du tableau.")
                                          : QString::fromStdString(hint));
    schematic_pane_->setCurrentWidget(schematic_hint_);
  }

  auto chart = ChartOfRows(table, chart_rows_, chart_selected_, separator_);
  // A chart without rows counts as no chart, and the hint shows instead.
  if (chart && !chart->rows.empty()) {
    chart_->SetData(std::move(*chart));
    chart_pane_->setCurrentWidget(chart_);
  } else {
    const std::string hint = ChartHint(table);
    chart_hint_->setText(hint.empty() ? QStringLiteral("Aucune réponse à dessiner.")
                                      : QString::fromStdString(hint));
    chart_pane_->setCurrentWidget(chart_hint_);
  }
  DrawYield();
}

// The draws run on the calling thread, so the interface waits for them. Success returns from
// within the try; what follows it serves only the hint.
void PicturePanel::DrawYield() {
  if (table_ == nullptr) return;
  const ResultTable& table = *table_;
  const auto row = static_cast<std::size_t>(row_);
  std::optional<YieldRequest> request;
  if (row_ >= 0) request = YieldRequestOfRow(table, row, Spread());
  QString problem;
  if (request) {
    try {
      const YieldResult result = RunYield(*request);
      histogram_->SetData(HistogramOf(table, row, *request, result, separator_));
      yield_pane_->setCurrentWidget(histogram_);
      return;
    } catch (const Error& error) {
      problem = QString::fromStdString(error.what());
    } catch (const std::bad_alloc&) {
      // Running out of memory costs only this picture: the message takes its place and the other
      // two stay.
      problem = QString::fromStdString(WithFullStop(std::string(msg::kOutOfMemory)));
    }
  }
  const std::string hint = YieldHint(table);
  // A failure of this run comes before the table's own hint, and the request to choose a row is
  // the last resort.
  yield_hint_->setText(!problem.isEmpty() ? problem
                       : hint.empty()     ? QStringLiteral("Choisissez une ligne du tableau.")
                                          : QString::fromStdString(hint));
  yield_pane_->setCurrentWidget(yield_hint_);
}

}  // namespace brelune::ui::atelier
