/*
 * Lays out one task's page, form on the left and results on the right, and runs the path from
 * typing to answer. An edit restarts a pause timer; when it fires, or on Enter, the form's fields
 * go to the search runner, and its answer fills the model that the table shows through a sorting
 * proxy. The fields of the last good answer are kept in shown_, so old rows can stay dimmed and
 * the copied command can match them. Row numbers come in two kinds, places in the sorted table and
 * rows of the source model: the table text and the pictures take source rows, so the helpers map
 * through the proxy first.
 */
#include "ui/atelier/task_page.h"

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/command_line.h"
#include "ui/atelier/picture_panel.h"
#include "ui/atelier/results_model.h"
#include "ui/atelier/stock_source.h"
#include "ui/atelier/table_text.h"
#include "ui/atelier/task_form.h"
#include "ui/atelier/task_search.h"
#include "ui/atelier/value_field.h"

namespace brelune::ui::atelier {
namespace {

// Cells with room on both sides of their text, so that columns of short values do not touch.
class RoomyCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Widens the base hint by two average characters and 8 pixels, leaving the height alone: with
  // 7-pixel characters a column gains 2 * 7 + 8 = 22 pixels.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width() + 2 * option.fontMetrics.averageCharWidth() + 8, size.height()};
  }
};

// Keeps one decimal below 10 and rounds to a whole number from there: 3.14 gives "3,1 ms" where
// the locale's decimal mark is a comma, and 12.6 gives "13 ms". QString::number writes a point
// whatever the locale, hence the replacement.
QString Milliseconds(double ms) {
  if (ms < 10) return QString::number(ms, 'f', 1).replace('.', QLocale().decimalPoint()) + " ms";
  return QString::number(qRound(ms)) + " ms";
}

// Answered words an empty table by itself, so a count of 0 does not reach this.
QString Answers(int count) {
  return count == 1 ? QStringLiteral("1 réponse") : QStringLiteral("%1 réponses").arg(count);
}

}  // namespace

// The order matters in places: the proxy needs its source and the view its model before the
// selection signals are connected, because setModel is what gives the view its selection model.
TaskPage::TaskPage(Task task, const PageContext& context, QWidget* parent)
    : QWidget(parent), task_(task), context_(context) {
  setObjectName(QStringLiteral("page-%1").arg(static_cast<int>(task)));
  form_ = new TaskForm(task, context.series, context.separator, this);

  auto* heading = new QLabel(TaskTitle(task), this);
  QFont big = heading->font();
  // The heading scales with the user's font instead of using a fixed size: 10 points become 13.5.
  big.setPointSizeF(big.pointSizeF() * 1.35);
  big.setBold(true);
  heading->setFont(big);

  // The form scrolls on a small screen rather than cutting its fields.
  auto* scroll = new QScrollArea(this);
  // The scroll area takes the form over as its child here; the page was its parent only until now.
  scroll->setWidget(form_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The Tab key goes from field to field, not to the area around them.
  scroll->setFocusPolicy(Qt::NoFocus);
  // With no sideways scrolling, a form wider than the area would be cut off, so the minimum width
  // below must cover the form's own minimum plus the vertical bar. With a minimum of 300 and a bar
  // of 15, that is 315.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int bar = scroll->verticalScrollBar()->sizeHint().width();
  scroll->setMinimumWidth(form_->minimumSizeHint().width() + bar);
  // The form takes what its fields need; the results take the rest.
  scroll->setMaximumWidth(form_->sizeHint().width() + bar + 60);
  auto* left = new QWidget(this);
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 6, 0);
  left_layout->addWidget(heading);
  left_layout->addWidget(scroll, 1);

  model_ = new ResultsModel(this);
  sorted_ = new ResultsSortModel(this);
  sorted_->setSourceModel(model_);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("results"));
  view_->setModel(sorted_);
  view_->setItemDelegate(new RoomyCells(view_));
  // Turning sorting on sorts at once by the header's current section, so the indicator and the
  // proxy are reset after this call, not before.
  view_->setSortingEnabled(true);
  // The search's order, nearest first, until a header is pressed.
  view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Column -1 puts the proxy back in the source model's order.
  sorted_->sort(-1);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setAlternatingRowColors(true);
  view_->setWordWrap(false);
  view_->verticalHeader()->setVisible(false);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
  view_->horizontalHeader()->setHighlightSections(false);
  FitColumnsToWidth(view_);
  view_->setAccessibleName(QStringLiteral("résultats"));
  // Tab leaves the table for the next widget instead of walking through its cells.
  view_->setTabKeyNavigation(false);
  view_->setMinimumWidth(view_->fontMetrics().averageCharWidth() * 36);

  summary_ = new QLabel(this);
  // Reasons and errors come from the search as free text; plain format shows characters such as <
  // as they are instead of reading them as markup.
  summary_->setTextFormat(Qt::PlainText);
  problem_ = new QLabel(this);
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  problem_->setVisible(false);
  {
    QPalette p = problem_->palette();
    p.setColor(QPalette::WindowText, ProblemTextColour(palette()));
    problem_->setPalette(p);
  }
  progress_ = new QProgressBar(this);
  // A percentage: ShowRunning multiplies the runner's progress by 100 to match.
  progress_->setRange(0, 100);
  progress_->setAccessibleName(QStringLiteral("avancement de la recherche"));
  progress_->setVisible(false);
  stop_ = new QPushButton(QStringLiteral("Arrêter"), this);
  stop_->setToolTip(QStringLiteral("Arrête la recherche (Échap)"));
  stop_->setVisible(false);

  // Exporter and Copier la commande have their shortcuts (Ctrl+E, Ctrl+Maj+L): a letter of
  // their own would take one a form's field needs.
  auto* copy = new QPushButton(QStringLiteral("Cop&ier"), this);
  copy->setToolTip(QStringLiteral(
      "Copie les lignes choisies, ou toutes, pour un tableur (Ctrl+C dans le tableau)"));
  auto* export_button = new QPushButton(QStringLiteral("Exporter…"), this);
  export_button->setToolTip(QStringLiteral("Écrit les lignes dans un fichier CSV (Ctrl+E)"));
  auto* command = new QPushButton(QStringLiteral("Copier la commande"), this);
  command->setToolTip(
      QStringLiteral("Met la ligne de commande brelune-cli équivalente dans le "
                     "presse-papiers (Ctrl+Maj+L)"));
  connect(copy, &QPushButton::clicked, this, &TaskPage::CopyRows);
  connect(export_button, &QPushButton::clicked, this, &TaskPage::ExportRows);
  connect(command, &QPushButton::clicked, this, &TaskPage::CopyCommand);
  connect(stop_, &QPushButton::clicked, this, &TaskPage::StopSearch);

  auto* top = new QHBoxLayout;
  top->addWidget(summary_, 1);
  top->addWidget(progress_);
  top->addWidget(stop_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(export_button);
  buttons->addStretch(1);
  buttons->addWidget(command);
  auto* right = new QWidget(this);
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(6, 0, 0, 0);
  right_layout->addLayout(top);
  right_layout->addWidget(problem_);
  right_layout->addWidget(view_, 1);
  right_layout->addLayout(buttons);

  // The pictures below the results, the table keeping the larger share.
  QWidget* results = right;
  // The nearest value and design tasks have no pictures. pictures_ is then null, which is why the
  // code that uses it tests it first.
  if (task != Task::Nearest && !IsDesignTask(task)) {
    pictures_ = new PicturePanel(context.separator, this);
    auto* below = new QSplitter(Qt::Vertical, this);
    below->setObjectName(QStringLiteral("results-splitter"));
    below->addWidget(right);
    below->addWidget(pictures_);
    below->setStretchFactor(0, 3);
    below->setStretchFactor(1, 2);
    below->setChildrenCollapsible(false);
    // Only the proportion counts here, 55 to 45 of whatever height there is; the stretch factors
    // guide how later changes of height are shared.
    below->setSizes({550, 450});
    pictures_->setContentsMargins(6, 0, 0, 0);
    results = below;
  }

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  // Save and Load find the splitters by these object names and use the result without a null test,
  // so a name changed here must change there too.
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->addWidget(left);
  splitter->addWidget(results);
  // Extra width goes to the results; the form's side keeps its size when the window grows.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  // Ctrl+C on the table copies rows for a spreadsheet.
  auto* copy_action = new QAction(QStringLiteral("Copier"), view_);
  copy_action->setShortcut(QKeySequence::Copy);
  // The shortcut acts only while the table itself has the focus, so Ctrl+C in a form field still
  // copies that field's text.
  copy_action->setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(copy_action);
  connect(copy_action, &QAction::triggered, this, &TaskPage::CopyRows);

  if (pictures_ != nullptr) {
    // The pictures follow the selection, the sort and what the table shows.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TaskPage::UpdatePictures);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TaskPage::UpdatePictures);
    // Sorting moves rows without necessarily changing the selection, so the chart's rows must be
    // read again on this signal as well.
    connect(sorted_, &QAbstractItemModel::layoutChanged, this, &TaskPage::UpdatePictures);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TaskPage::UpdatePictures);
    connect(pictures_, &PicturePanel::chartRowClicked, this, &TaskPage::SelectChartRow);
    // The rows on screen change with the table's height too.
    view_->viewport()->installEventFilter(this);
  }

  // Single shot, and restarted by each valid edit: the search starts kTypingPauseMs after the last
  // change, not once per keystroke.
  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPauseMs);
  connect(&typing_, &QTimer::timeout, this, &TaskPage::SearchNow);
  // Repeats, unlike the typing timer: the runner is looked at every 50 ms, 20 times a second,
  // until ShowRunning or another handler stops it.
  running_.setInterval(50);
  connect(&running_, &QTimer::timeout, this, &TaskPage::ShowRunning);
  connect(form_, &TaskForm::changed, this, &TaskPage::FieldsChanged);
  connect(form_, &TaskForm::submitted, this, &TaskPage::SearchNow);
  connect(&runner_, &SearchRunner::answered, this, &TaskPage::Answered);
  connect(&runner_, &SearchRunner::idle, this, &TaskPage::ShowRunning);
  if (context_.stock != nullptr) {
    // A change to the stock matters only when the form draws its parts from it; it then counts as
    // an edit and goes through the same pause.
    connect(context_.stock, &StockSource::changed, this, [this] {
      if (form_->Fields().stock) FieldsChanged();
    });
  }
}

// Valid fields only restart the pause; a search already under way is not stopped here. Fields that
// cannot be read cancel the pending search and the running one, and hide the progress widgets
// directly, since the timer that would update them is stopped too.
void TaskPage::FieldsChanged() {
  if (!form_->Valid()) {
    // The last good rows stay, dimmed, until every field can be read again.
    typing_.stop();
    runner_.Stop();
    running_.stop();
    progress_->setVisible(false);
    stop_->setVisible(false);
    // There is something to dim only once an answer has been shown.
    SetDimmed(shown_.has_value());
    summary_->setText(shown_ ? QStringLiteral("Résultats précédents : un champ est à corriger.")
                             : QStringLiteral("Un champ est à corriger."));
    return;
  }
  typing_.start();
}

// Reached from the pause timer and from Enter. Stopping the timer first keeps Enter from being
// followed by a second search for the same edit. The invalid case borrows FieldsChanged for its
// display, which cannot loop: that branch returns without starting the timer.
void TaskPage::SearchNow() {
  typing_.stop();
  if (!form_->Valid()) {
    FieldsChanged();
    return;
  }
  SearchSetting setting;
  setting.folder = context_.folder;
  setting.separator = context_.separator;
  const TaskFields fields = form_->Fields();
  // The stock's text and path are filled in only for a form that uses the stock, and only when the
  // page was given a source.
  if (fields.stock && context_.stock != nullptr) {
    setting.stock_text = context_.stock->Text();
    setting.stock_name = context_.stock->Path().toStdString();
  }
  runner_.Start(fields, std::move(setting));
  // Starting an active timer would begin its 50 ms again, so searches in quick succession could
  // keep putting off the tick.
  if (!running_.isActive()) running_.start();
}

void TaskPage::StopSearch() {
  runner_.Stop();
  running_.stop();
  progress_->setVisible(false);
  stop_->setVisible(false);
  // A long search dims the old rows while it runs. Once it is stopped they return to full colour
  // if the form is valid, and stay dimmed if a field still needs correcting.
  SetDimmed(!form_->Valid() && shown_.has_value());
  summary_->setText(QStringLiteral("Recherche arrêtée."));
}

// Called on each tick and when the runner goes idle. Until a search has lasted progress_delay_
// nothing appears, so a quick one does not make the bar and the button flash. It can dim the rows
// but not restore them: that is left to Answered and StopSearch.
void TaskPage::ShowRunning() {
  const bool long_search = runner_.Running() && runner_.RunningFor() >= progress_delay_;
  if (long_search) {
    progress_->setValue(static_cast<int>(runner_.Progress() * 100));
    summary_->setText(QStringLiteral("Recherche en cours…"));
  }
  progress_->setVisible(long_search);
  stop_->setVisible(long_search);
  if (long_search) SetDimmed(shown_.has_value());
  // The timer ends itself once nothing is running.
  if (!runner_.Running()) running_.stop();
}

void TaskPage::Answered(const SearchAnswer& answer) {
  running_.stop();
  progress_->setVisible(false);
  stop_->setVisible(false);
  // An error returns before shown_, the model and answers_ are touched, so the table, the pictures
  // and the copied command still describe the last good answer.
  if (!answer.error.isEmpty()) {
    // A fault (a series or a stock file that cannot be read): the last rows stay, dimmed.
    problem_->setText(answer.error);
    problem_->setVisible(true);
    SetDimmed(shown_.has_value());
    summary_->setText(QStringLiteral("La recherche n'a pas pu se faire."));
    emit status(answer.error);
    return;
  }
  problem_->setVisible(false);
  // Taken from the answer and not from the form, which may have been edited since the search
  // began.
  shown_ = answer.fields;
  // The rows come nearest first; the sort the user chose stays chosen.
  const int column = view_->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder order = view_->horizontalHeader()->sortIndicatorOrder();
  // The header's sort column and order are read before the table is replaced, then applied again
  // to the new rows.
  model_->SetTable(answer.table);
  // Part of what UpdatePictures compares: without a new number, an answer with the same row
  // positions would look already drawn and the old pictures would stay.
  ++answers_;
  // Tests only that the column number still exists. Sorting on column 5 when the new table has 4
  // columns falls back to the search's order, and the header's arrow is cleared to agree.
  const bool same_columns = column >= 0 && column < model_->columnCount();
  sorted_->sort(same_columns ? column : -1, order);
  if (!same_columns) view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  SetDimmed(false);
  // Must come after the sort, because the pictured row and the chart's rows are read from the
  // table's order.
  UpdatePictures();
  const int rows = model_->rowCount();
  if (rows == 0) {
    summary_->setText(QString::fromStdString(answer.table.empty_reason.empty()
                                                 ? std::string("Aucun résultat")
                                                 : answer.table.empty_reason));
  } else {
    const QString counted =
        task_ == Task::Nearest
            ? (rows == 1 ? QStringLiteral("1 série") : QStringLiteral("%1 séries").arg(rows))
            : Answers(rows);
    summary_->setText(counted + QStringLiteral(" · ") + Milliseconds(answer.milliseconds));
  }
}

// The early return matters because ShowRunning asks for this on each tick of a long search; the
// palettes are rebuilt only when the state changes.
void TaskPage::SetDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  // The rows' text blends into the ground; the palette's own roles keep light and dark
  // themes alike.
  if (!dimmed) {
    // Back to the window's palette, following it again.
    view_->setPalette(QPalette());
    view_->horizontalHeader()->setPalette(QPalette());
    return;
  }
  // Starts from the page's palette and not the table's, so the blend is made from full-strength
  // colours.
  QPalette palette = this->palette();
  {
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
      const QColor text = palette.color(QPalette::Active, role);
      const QColor base = palette.color(QPalette::Active, QPalette::Base);
      // Four tenths text and six tenths background: black on white becomes a grey at 0.6, white on
      // black a grey at 0.4.
      const QColor faint =
          QColor::fromRgbF(static_cast<float>(text.redF() * 0.4 + base.redF() * 0.6),
                           static_cast<float>(text.greenF() * 0.4 + base.greenF() * 0.6),
                           static_cast<float>(text.blueF() * 0.4 + base.blueF() * 0.6));
      palette.setColor(QPalette::Active, role, faint);
      // The inactive group is set as well, or the rows would regain full strength when the window
      // loses the focus.
      palette.setColor(QPalette::Inactive, role, faint);
    }
  }
  view_->setPalette(palette);
  view_->horizontalHeader()->setPalette(palette);
}

// Gives source model rows in the order the table shows them: the selected ones, or the whole table
// when no row is selected. An empty table gives an empty list.
std::vector<std::size_t> TaskPage::RowsToCopy() const {
  std::vector<std::size_t> rows;
  const QModelIndexList selected = view_->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    for (int r = 0; r < sorted_->rowCount(); ++r) {
      rows.push_back(static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(r, 0)).row()));
    }
    return rows;
  }
  // In the order the table shows them.
  std::vector<int> shown;
  for (const QModelIndex& index : selected) shown.push_back(index.row());
  // The selection need not come in table order: rows picked as 7 then 2 are copied as 2 then 7.
  // Sorting must happen on the table's places, before they are mapped to source rows.
  std::sort(shown.begin(), shown.end());
  for (const int r : shown) {
    rows.push_back(static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(r, 0)).row()));
  }
  return rows;
}

// Returns a source model row, or -1 when the table is empty. The current row counts only if it is
// selected: with the current row at 4 unselected and rows 6 and 2 selected, the answer is table
// row 2. With no selection the first row stands in.
int TaskPage::PicturedRow() const {
  // While a click moves the selection, the selection changes before the current row: the
  // topmost selected row stands for it until then.
  const QItemSelectionModel* selection = view_->selectionModel();
  const QModelIndex current = selection->currentIndex();
  int shown = -1;
  if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex())) {
    shown = current.row();
  } else {
    for (const QModelIndex& index : selection->selectedRows()) {
      if (shown < 0 || index.row() < shown) shown = index.row();
    }
  }
  if (shown < 0 && sorted_->rowCount() > 0) shown = 0;
  if (shown < 0) return -1;
  return sorted_->mapToSource(sorted_->index(shown, 0)).row();
}

// Gives the source rows visible on screen, from top to bottom, at most kMostChartRows of them. A
// place in this list is what the chart reports when clicked.
std::vector<std::size_t> TaskPage::ChartRows() const {
  std::vector<std::size_t> rows;
  const int count = sorted_->rowCount();
  if (count == 0) return rows;
  int first = std::max(view_->rowAt(0), 0);
  int last = view_->rowAt(view_->viewport()->height() - 1);
  // rowAt gives -1 below the last row, which happens when the rows do not fill the viewport: with
  // 5 rows and room for 20, last becomes 4.
  if (last < 0) last = count - 1;
  // The cap counts from the first visible row: starting at row 10, the last is at most 10 +
  // kMostChartRows - 1.
  last = std::min({last, count - 1, first + kMostChartRows - 1});
  for (int r = first; r <= last; ++r) {
    rows.push_back(static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(r, 0)).row()));
  }
  return rows;
}

// UpdatePictures does nothing while the page is hidden, so answers that arrived meanwhile are
// drawn now.
void TaskPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdatePictures();
}

bool TaskPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == view_->viewport()) UpdatePictures();
  // The event is only observed: passing on the base result lets the viewport handle its own
  // resize.
  return QWidget::eventFilter(watched, event);
}

void TaskPage::UpdatePictures() {
  // A hidden page's table has no rows on screen: its pictures wait until it shows. Before
  // the first answer they have nothing to draw, nor anything to say yet.
  if (pictures_ == nullptr || !isVisible() || answers_ == 0) return;
  PicturesShown now;
  now.answer = answers_;
  now.row = PicturedRow();
  now.rows = ChartRows();
  // PicturedRow falls back to the first row when nothing is selected; this test keeps that row
  // from being marked as selected in the chart.
  if (!view_->selectionModel()->selectedRows().isEmpty()) {
    // The mark is a place in now.rows, not a table row: with rows 12, 3, 8 and pictured row 8 it
    // is 2. A selected row scrolled out of view is not found and gets no mark.
    const auto at = std::find(now.rows.begin(), now.rows.end(), static_cast<std::size_t>(now.row));
    if (at != now.rows.end()) now.selected = static_cast<int>(at - now.rows.begin());
  }
  // The selection and the current row change one after the other: one drawing for both.
  if (now == pictured_) return;
  // Remembered before drawing, so that the next signal describing the same state returns above.
  pictured_ = now;
  pictures_->Show(model_->Table(), now.row, now.rows, now.selected);
}

// Turns a place in the chart back into a table row by rebuilding the visible list, so it relies on
// the same order that UpdatePictures drew from. A place outside the list is ignored. Selecting the
// row then redraws the pictures through the selection signals.
void TaskPage::SelectChartRow(int place) {
  const std::vector<std::size_t> rows = ChartRows();
  if (place < 0 || place >= static_cast<int>(rows.size())) return;
  const QModelIndex index =
      sorted_->mapFromSource(model_->index(static_cast<int>(rows[static_cast<std::size_t>(place)]), 0));
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TaskPage::CopyText() const {
  return QString::fromStdString(
      TableText(model_->Table(), RowsToCopy(), context_.separator, TextFormat::Tsv));
}

void TaskPage::CopyRows() {
  // With no rows the clipboard keeps what it held.
  if (model_->rowCount() == 0) return;
  QApplication::clipboard()->setText(CopyText());
  const int rows = static_cast<int>(RowsToCopy().size());
  emit status(rows == 1 ? QStringLiteral("1 ligne copiée.")
                        : QStringLiteral("%1 lignes copiées.").arg(rows));
}

// Writes the whole table in its shown order, whatever is selected, unlike CopyRows.
void TaskPage::ExportRows() {
  if (model_->rowCount() == 0 || context_.dialogs == nullptr) return;
  // Lower case with hyphens for spaces: a title "Mon Titre" would suggest "mon-titre.csv".
  const QString suggested = TaskTitle(task_).toLower().replace(' ', '-') + QStringLiteral(".csv");
  const QString path =
      context_.dialogs->SaveFileName(this, QStringLiteral("Exporter les résultats"), suggested,
                                     QStringLiteral("Fichiers CSV (*.csv);;Tous les fichiers (*)"));
  // An empty path ends the export with no message.
  if (path.isEmpty()) return;
  std::vector<std::size_t> every;
  for (int r = 0; r < sorted_->rowCount(); ++r) {
    every.push_back(static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(r, 0)).row()));
  }
  const std::string text = TableText(model_->Table(), every, context_.separator, TextFormat::Csv);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
  // export leaves an existing file as it was.
  QSaveFile file(path);
  bool written = false;
  if (file.open(QIODevice::WriteOnly)) {
    file.write(text.data(), static_cast<qint64>(text.size()));
    // commit also returns false if an earlier write failed, so the result of write needs no test
    // of its own.
    written = file.commit();
  }
  if (!written) {
    context_.dialogs->ShowProblem(this,
                                  QStringLiteral("Impossible d'écrire le fichier %1.").arg(path));
    return;
  }
  emit status(QStringLiteral("Résultats écrits dans %1.").arg(path));
}

std::vector<std::vector<std::string>> TaskPage::CommandArguments() const {
  // After an answer the command describes the rows on screen, even if the form has been edited
  // since; before the first one it follows the form.
  const TaskFields fields = shown_ ? *shown_ : form_->Fields();
  std::vector<std::string> series;
  for (const QString& name : context_.series) series.push_back(name.toStdString());
  const std::string stock = context_.stock != nullptr ? context_.stock->Path().toStdString() : "";
  // The namespace is needed: the bare name would find this member function, which hides the free
  // one.
  return atelier::CommandArguments(fields, series, stock, context_.separator);
}

// Writes one command per argument list, separated by line breaks with none at the end; each
// argument is quoted for the shell of the platform.
QString TaskPage::CommandText() const {
  QString text;
  for (const auto& arguments : CommandArguments()) {
    if (!text.isEmpty()) text += '\n';
    text += QStringLiteral("brelune-cli");
    for (const std::string& argument : arguments) {
      text += ' ' + QString::fromStdString(QuotedArgument(argument, NativeShell()));
    }
  }
  return text;
}

void TaskPage::CopyCommand() {
  QApplication::clipboard()->setText(CommandText());
  // The status shows just the first command, though the clipboard holds them all.
  emit status(QStringLiteral("Commande copiée : ") + CommandText().section('\n', 0, 0));
}

// The keys are plain names written in the settings' current group, so the caller must open a
// separate group for each page or they would overwrite one another.
void TaskPage::Save(QSettings& settings) const {
  form_->Save(settings);
  settings.setValue(QStringLiteral("splitter"),
                    findChild<QSplitter*>(QStringLiteral("splitter"))->saveState());
  if (pictures_ != nullptr) {
    settings.setValue(QStringLiteral("loi"), pictures_->Spread() == YieldSpread::Normal
                                                 ? QStringLiteral("normale")
                                                 : QStringLiteral("uniforme"));
    settings.setValue(QStringLiteral("results-splitter"),
                      findChild<QSplitter*>(QStringLiteral("results-splitter"))->saveState());
    settings.setValue(QStringLiteral("pictures-splitter"), pictures_->splitter()->saveState());
  }
}

void TaskPage::Load(QSettings& settings) {
  form_->Load(settings);
  // A key not yet saved gives an empty array, and the splitter keeps the sizes set by the
  // constructor.
  const QByteArray state = settings.value(QStringLiteral("splitter")).toByteArray();
  if (!state.isEmpty()) findChild<QSplitter*>(QStringLiteral("splitter"))->restoreState(state);
  if (pictures_ != nullptr) {
    // Anything other than the word Save writes for the normal spread, a missing key included,
    // selects the uniform one.
    pictures_->SetSpread(settings.value(QStringLiteral("loi")).toString() == "normale"
                             ? YieldSpread::Normal
                             : YieldSpread::Uniform);
    const QByteArray below = settings.value(QStringLiteral("results-splitter")).toByteArray();
    if (!below.isEmpty()) {
      findChild<QSplitter*>(QStringLiteral("results-splitter"))->restoreState(below);
    }
    const QByteArray row = settings.value(QStringLiteral("pictures-splitter")).toByteArray();
    if (!row.isEmpty()) pictures_->splitter()->restoreState(row);
  }
}

}  // namespace brelune::ui::atelier
