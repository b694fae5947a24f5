/*
 * Runs the main window: it fills the series selectors, turns the state of the controls into a
 * search and passes the matches on. Choosing a series goes through ReloadSeries, which replaces
 * that side's candidate list in the shared workspace together with the items of its value
 * selectors. RunCalculation then addresses those lists by selector index, lets the search fill the
 * workspace's result store and gives that store to the results window. The constructor depends on
 * its order: controls, handlers, series names, then the two loads.
 */
#include "ui/classic/main_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>
#include <exception>

#include "core/catalog/engineering_value.h"
#include "core/catalog/wanted_value.h"
#include "core/circuits/operation.h"
#include "core/text/prefix.h"
#include "platform/platform.h"
#include "ui/classic/click_label.h"
#include "ui/classic/drop_down_list.h"
#include "ui/classic/results_window.h"
#include "ui/classic/run_button.h"
#include "ui/classic/selector_indexes.h"
#include "ui/classic/spin_edit.h"
#include "ui/common/dialogs.h"
#include "ui/common/look.h"
#include "ui/common/settings.h"

namespace brelune::ui {

// The value indexes count positions in `candidates`, so it must be the list the two value
// selectors were last filled from. The range keeps the list's address, so the list has to outlive
// it.
SideRange SideControls::Range(const CandidateList& candidates) const {
  return SideRange{unit_low->SelectedIndex(), unit_high->SelectedIndex(), value_low->currentIndex(),
                   value_high->currentIndex(), &candidates};
}

MainWindow::MainWindow(Workspace& workspace, const SeriesFolder& folder, Dialogs& dialogs,
                       QWidget* parent)
    : QWidget(parent), workspace_(workspace), folder_(folder), dialogs_(dialogs) {
  // Set before the sides are loaded, because LoadSerie is given this separator.
  workspace_.separator = platform::UserDecimalSeparator();
  CreateControls();
  // Until a frame is known, the client area stands for the whole window.
  Centre(QMargins());
  ConnectHandlers();

  // Start-up selections: the series listed first on both sides, "k" on the four unit
  // selectors, then both sides loaded. An error here leaves the constructor.
  series_names_ = DiscoverSeries(folder_);
  for (const std::string& name : series_names_) {
    const QString item = QString::fromStdString(name);
    side_a_.series->addItem(item);
    side_b_.series->addItem(item);
  }
  {
    const QSignalBlocker a(side_a_.series);
    const QSignalBlocker b(side_b_.series);
    // With no series the index is -1, which ReloadSeries checks for before it looks up a name.
    side_a_.series->setCurrentIndex(series_names_.empty() ? -1 : 0);
    side_b_.series->setCurrentIndex(series_names_.empty() ? -1 : 0);
  }
  constexpr int kKilo = PrefixIndex(Prefix::Kilo);
  side_a_.unit_low->Select(kKilo);
  side_b_.unit_low->Select(kKilo);
  side_a_.unit_high->Select(kKilo);
  side_b_.unit_high->Select(kKilo);
  // Called directly, since selecting an item from code does not raise `activated`.
  ReloadSeries(Side::A);
  ReloadSeries(Side::B);

  results_window_ = new ResultsWindow(workspace_, dialogs_, this);
}

// Example: a frame of 8 left, right and below and 31 above makes the 328 x 187 client area 344 x
// 226 outside. On an available area of 1920 x 1040 at the origin, the outer corner lands at (788,
// 407).
void MainWindow::Centre(const QMargins& frame) {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  QRect outer(QPoint(0, 0), size().grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  // A window's position is that of its frame's top-left corner.
  move(outer.topLeft());
}

template <typename Body>
void MainWindow::Guarded(Body&& body) {
  // Exceptions must not travel through Qt's event loop, so a handler that can throw has to stop
  // them here. Anything not derived from std::exception still passes.
  try {
    body();
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorDisplayText(error));
  }
}

void MainWindow::ConnectHandlers() {
  // Only the user's choices reach these handlers: `activated` is not raised when the
  // program selects an item.
  connect(side_a_.series, &QComboBox::activated, this,
          [this] { Guarded([this] { ReloadSeries(Side::A); }); });
  connect(side_b_.series, &QComboBox::activated, this,
          [this] { Guarded([this] { ReloadSeries(Side::B); }); });
  connect(operation_, &QComboBox::activated, this,
          [this](int index) { ShowOperationPicture(OperationAt(index)); });
  connect(run_button_, &RunButton::clicked, this,
          [this] { Guarded([this] { RunCalculation(); }); });
  connect(run_button_, &RunButton::hovered, this, &MainWindow::HighlightRunButton);
  connect(link_, &ClickLabel::clicked, this, [this] { Guarded([this] { OpenAuthorPage(); }); });
  connect(link_, &ClickLabel::pointerMoved, this, &MainWindow::HighlightLink);
  // The layout creates this link only if the credit line leaves room for it; the shortcut below
  // works either way.
  if (atelier_link_ != nullptr) {
    connect(atelier_link_, &ClickLabel::clicked, this, &MainWindow::atelierRequested);
  }
  auto* atelier = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  connect(atelier, &QShortcut::activated, this, &MainWindow::atelierRequested);
}

void MainWindow::RunCalculation() {
  ResultStore& store = workspace_.results;
  // A refused wanted value leaves no matches behind, as any other calculation would.
  store.ResultCount = 0;
  // The order the inputs are read in matters: the tolerance box rewrites a text that is
  // not an integer when it is read, so it is read only once the wanted value is accepted.
  const WantedValue wanted =
      ParseWantedValue(wanted_value_->text().toStdString(), workspace_.separator);
  if (wanted.rejected) {
    dialogs_.ShowMessage(this, QStringLiteral("       Erreur       "));
    return;
  }
  SearchRequest request;
  request.separator = workspace_.separator;
  request.tolerance = tolerance_->Value();
  request.operation = OperationAt(operation_->currentIndex());
  // Both ranges point into the workspace's lists, so these must stay unchanged until the search
  // returns.
  request.a = side_a_.Range(workspace_.candidatesA);
  request.b = side_b_.Range(workspace_.candidatesB);

  // Every outcome other than Found ends here with the same message, and the results window is not
  // opened.
  if (SearchPairs(wanted.value, request, store, workspace_.search) != SearchOutcome::Found) {
    dialogs_.ShowMessage(this, QStringLiteral("       Aucun r\u00e9sultat      "));
    return;
  }
  // The tooltip's deviation is exact, on the value as typed.
  results_window_->ShowMatches(
      store, wanted.value,
      ReadEngineeringValue(wanted_value_->text().toStdString(), workspace_.separator),
      request.operation);
}

void MainWindow::ReloadSeries(Side side) {
  const SideControls& controls = side == Side::A ? side_a_ : side_b_;
  CandidateList& candidates = side == Side::A ? workspace_.candidatesA : workspace_.candidatesB;

  // The blockers last until the function returns or throws, so listeners see none of the emptying
  // and refilling.
  const QSignalBlocker lower_blocker(controls.value_low);
  const QSignalBlocker upper_blocker(controls.value_high);
  controls.value_low->clear();
  controls.value_high->clear();
  // Emptied along with the selectors: if LoadSerie throws, the assignment never happens and list
  // and items are both empty.
  candidates.clear();
  const int index = controls.series->currentIndex();
  // The sign is tested before the cast, because -1 as std::size_t would be a huge number.
  const std::string name = index >= 0 && static_cast<std::size_t>(index) < series_names_.size()
                               ? series_names_[static_cast<std::size_t>(index)]
                               : std::string();
  candidates = LoadSerie(folder_, name, workspace_.separator).candidates;

  QStringList items;
  items.reserve(static_cast<qsizetype>(candidates.size()));
  for (const std::string& text : candidates) items << QString::fromStdString(text);
  controls.value_low->addItems(items);
  controls.value_high->addItems(items);
  if (!items.isEmpty()) {
    controls.value_low->setCurrentIndex(0);
    // The widest range is preselected: 12 candidates give the indexes 0 and 11.
    controls.value_high->setCurrentIndex(static_cast<int>(items.size()) - 1);
  }
}

void MainWindow::ShowOperationPicture(Operation operation) {
  // All three are set each time because the pictures share one place and the previous choice is
  // not remembered.
  product_picture_->setVisible(operation == Operation::Product);
  parallel_picture_->setVisible(operation == Operation::ProductOverSum);
  sum_picture_->setVisible(operation == Operation::Sum);
}

void MainWindow::HighlightRunButton() { run_button_->SetHighlighted(true); }

void MainWindow::HighlightLink() { look::SetBold(link_, true); }

void MainWindow::ClearPointerFeedback() {
  // Both are reset, as nothing records which one was highlighted.
  look::SetBold(link_, false);
  run_button_->SetHighlighted(false);
}

void MainWindow::OpenAuthorPage() {
  dialogs_.OpenAddress(QUrl(QString::fromUtf8(kAuthorWebAddress)));
}

// Qt passes a move that a child ignores up to its parent, so receiving the event does not prove
// that the pointer is over the background.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  // Only the bare background counts: movement over a control is the control's own.
  if (childAt(event->position().toPoint()) == nullptr) ClearPointerFeedback();
  QWidget::mouseMoveEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (const auto frame = frame_known_.FirstTime(*this)) Centre(*frame);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Centre moves the window and can so bring another move event; that one ends here once FirstTime
  // returns nothing.
  if (const auto frame = frame_known_.FirstTime(*this)) Centre(*frame);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // The next calculation and the results window's next writing of rows both read the separator
    // from the workspace, so neither needs telling.
    workspace_.separator = platform::UserDecimalSeparator();
  }
  QWidget::changeEvent(event);
}

}  // namespace brelune::ui
