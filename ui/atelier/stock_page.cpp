/*
 * Shows the user's parts as a two-column table, either the editable drawer or an opened stock
 * file. ShowSource loads the model from the StockSource; from then on an edit travels from the
 * model's edited signal to SetDrawerRows, and the problem label is refreshed. The model keeps an
 * empty last row for typing a new part and hides it when not editable. Loading rows does not emit
 * edited, so showing a source does not write it back. The source and the dialogs are held by
 * reference and must outlive the page.
 */
#include "ui/atelier/stock_page.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/stock_source.h"
#include "ui/atelier/value_field.h"

namespace brelune::ui::atelier {

DrawerModel::DrawerModel(char separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator) {
  KeepOneEmptyRow();
}

// Leaves exactly one empty row at the end: 4k7, empty, empty becomes 4k7, empty. It sends no row
// signals, so it may run only inside a model reset or before a view is attached.
void DrawerModel::KeepOneEmptyRow() {
  while (rows_.size() > 1 && rows_.back() == DrawerRow{} &&
         rows_[rows_.size() - 2] == DrawerRow{}) {
    rows_.pop_back();
  }
  if (rows_.empty() || !(rows_.back() == DrawerRow{})) rows_.push_back({});
}

void DrawerModel::SetRows(std::vector<DrawerRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  std::erase(rows_, DrawerRow{});
  KeepOneEmptyRow();
  endResetModel();
}

// Rows emptied in the middle of the table are left out too, so a position in this list may differ
// from the row number in the model.
std::vector<DrawerRow> DrawerModel::Rows() const {
  std::vector<DrawerRow> rows = rows_;
  std::erase(rows, DrawerRow{});
  return rows;
}

// Switching adds or hides the last row in rowCount, so the views need a reset and not just a
// repaint.
void DrawerModel::SetEditable(bool editable) {
  beginResetModel();
  editable_ = editable;
  endResetModel();
}

void DrawerModel::RemoveRows(std::vector<int> rows) {
  // Largest first, so that an erased row does not shift those still to go: for 1 and 3, row 3 goes
  // first and 1 still names the same part. The numbers must be distinct, since a repeated one
  // would also take the row that moved up.
  std::sort(rows.rbegin(), rows.rend());
  bool removed = false;
  for (const int r : rows) {
    // The last row is the empty one for typing and is never removed.
    if (r < 0 || r + 1 >= static_cast<int>(rows_.size())) continue;
    beginRemoveRows(QModelIndex(), r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
    removed = true;
  }
  if (removed) emit edited();
}

int DrawerModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // A file opened for reading has no row to add to.
  return static_cast<int>(rows_.size()) - (editable_ ? 0 : 1);
}

int DrawerModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DrawerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const DrawerRow& row = rows_[static_cast<std::size_t>(index.row())];
  const std::string& text = index.column() == 0 ? row.value : row.count;
  // The problem belongs to the whole row, so both of its cells get the colour and the tooltip.
  const auto problem = DrawerRowProblem(row, separator_);
  switch (role) {
    case Qt::DisplayRole:
      // Only the display shows this phrase; the edit role gives the empty text, so an editor opens
      // blank and the phrase cannot be saved as a count.
      if (index.column() == 1 && text.empty() && !row.value.empty()) {
        return QStringLiteral("autant qu'il faut");
      }
      return QString::fromStdString(text);
    case Qt::EditRole:
      return QString::fromStdString(text);
    case Qt::ForegroundRole:
      if (index.column() == 1 && text.empty()) {
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
      }
      return {};
    case Qt::BackgroundRole:
      if (problem) return ProblemBaseColour(QPalette());
      return {};
    case Qt::ToolTipRole:
      if (problem) return QString::fromStdString(*problem);
      return {};
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}

bool DrawerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !editable_) return false;
  DrawerRow& row = rows_[static_cast<std::size_t>(index.row())];
  std::string& text = index.column() == 0 ? row.value : row.count;
  const std::string typed = value.toString().trimmed().toStdString();
  // An editor closed without a change ends here, so nothing is saved for it.
  if (text == typed) return false;
  text = typed;
  // Both cells are announced whichever was typed in, because the count's placeholder and the
  // problem colour depend on the pair.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
  const int before = static_cast<int>(rows_.size());
  // Typing in the last row uses it up, so a new empty one follows: with three rows, filling row 2
  // inserts row 3. push_back may move the rows in memory, so row and text must not be used after
  // it. edited comes last, once the table is whole again.
  if (!(rows_.back() == DrawerRow{})) {
    beginInsertRows(QModelIndex(), before, before);
    rows_.push_back({});
    endInsertRows();
  }
  emit edited();
  return true;
}

Qt::ItemFlags DrawerModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant DrawerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return section == 0 ? QStringLiteral("Valeur") : QStringLiteral("Nombre");
}

StockPage::StockPage(StockSource& source, AtelierDialogs& dialogs, char separator, QWidget* parent)
    : QWidget(parent), source_(source), dialogs_(dialogs), separator_(separator) {
  setObjectName(QStringLiteral("page-stock"));
  auto* heading = new QLabel(QStringLiteral("Mon stock"), this);
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() * 1.35);
  big.setBold(true);
  heading->setFont(big);
  auto* help = new QLabel(
      QStringLiteral("Les pièces de votre tiroir : une valeur par ligne (4k7, 4.7k, 100n, 2R2) et "
                     "combien vous en avez (vide : autant qu'il faut ; 0 : aucune). Choisissez "
                     "« mon stock » comme série dans une tâche pour ne chercher que parmi elles."),
      this);
  help->setWordWrap(true);
  where_ = new QLabel(this);
  where_->setWordWrap(true);
  where_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  model_ = new DrawerModel(separator, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("drawer"));
  view_->setModel(model_);
  view_->setAccessibleName(QStringLiteral("tiroir : valeurs et nombres"));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Typing into a cell edits it; moving through the table with the arrows does not.
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  view_->setColumnWidth(0, view_->fontMetrics().averageCharWidth() * 18);
  view_->setTabKeyNavigation(true);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 10);
  view_->setMaximumWidth(view_->fontMetrics().averageCharWidth() * 60);

  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  {
    QPalette p = problem_->palette();
    p.setColor(QPalette::WindowText, ProblemTextColour(palette()));
    problem_->setPalette(p);
  }

  remove_ = new QPushButton(QStringLiteral("&Supprimer la ligne"), this);
  auto* open = new QPushButton(QStringLiteral("&Ouvrir un fichier de stock…"), this);
  drawer_ = new QPushButton(QStringLiteral("Revenir au &tiroir"), this);
  help->setMaximumWidth(help->fontMetrics().averageCharWidth() * 60);
  where_->setMaximumWidth(help->maximumWidth());
  problem_->setMaximumWidth(help->maximumWidth());

  // The table at the left, what it is and what to do with it at its right.
  auto* side = new QVBoxLayout;
  side->addWidget(help);
  side->addWidget(where_);
  side->addSpacing(6);
  side->addWidget(problem_);
  // The stretch after each button keeps it at its natural width instead of the column's.
  for (QPushButton* button : {remove_, open, drawer_}) {
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    side->addLayout(row);
  }
  side->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(view_, 1);
  body->addSpacing(12);
  body->addLayout(side, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(body, 1);

  auto* remove_action = new QAction(QStringLiteral("Supprimer la ligne"), view_);
  remove_action->setShortcut(QKeySequence::Delete);
  // Limits the key to the table itself: while a cell editor has the focus, Delete still erases
  // characters in it.
  remove_action->setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(remove_action);
  connect(remove_action, &QAction::triggered, this, &StockPage::RemoveSelected);
  connect(remove_, &QPushButton::clicked, this, &StockPage::RemoveSelected);
  connect(open, &QPushButton::clicked, this, &StockPage::OpenFile);
  connect(drawer_, &QPushButton::clicked, this, &StockPage::UseDrawer);
  connect(model_, &DrawerModel::edited, this, [this] {
    QString problem;
    // A failed save only reports its problem; the typed rows stay in the table.
    if (!source_.SetDrawerRows(model_->Rows(), &problem)) emit status(problem);
    ShowRowProblem();
  });
  // setModel creates the selection model, so this has to come after it, and a later setModel would
  // need the connection made again.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &StockPage::ShowRowProblem);
  // An opened file changed on disk: show what it holds now.
  connect(&source_, &StockSource::changed, this, [this] {
    // With the drawer in use the table already holds the user's typing, and a reload would reset
    // it and lose the current cell.
    if (!source_.UsesDrawer()) ShowSource();
  });
  ShowSource();
}

void StockPage::ShowSource() {
  const bool drawer = source_.UsesDrawer();
  model_->SetEditable(drawer);
  if (drawer) {
    model_->SetRows(source_.DrawerRows());
    where_->setText(QStringLiteral("Enregistré à chaque modification dans %1 ; "
                                   "brelune-cli --stock lit ce fichier.")
                        .arg(QDir::toNativeSeparators(source_.Path())));
  } else {
    model_->SetRows(ReadDrawer(source_.Text()));
    where_->setText(QStringLiteral("Fichier ouvert, en lecture seule : %1")
                        .arg(QDir::toNativeSeparators(source_.Path())));
  }
  drawer_->setVisible(!drawer);
  remove_->setEnabled(drawer);
  // A model reset clears the current cell without a signal, so the label has to be refreshed here
  // by hand.
  ShowRowProblem();
}

void StockPage::ShowRowProblem() {
  QString text;
  const std::vector<DrawerRow> rows = model_->Rows();
  int bad = 0;
  for (const DrawerRow& row : rows) {
    if (const auto problem = DrawerRowProblem(row, separator_)) {
      // Only the first problem is spelled out and the others are counted: three bad rows give the
      // first one's message and "et 2 autres".
      if (bad++ == 0) text = QString::fromStdString(*problem);
    }
  }
  if (bad > 1) text += QStringLiteral(" (et %1 autres lignes à corriger)").arg(bad - 1);
  if (bad > 0) text = QStringLiteral("Ligne ignorée : ") + text;
  problem_->setText(text);
  problem_->setVisible(bad > 0);
}

void StockPage::OpenFile() {
  const QString path = dialogs_.OpenFileName(
      this, QStringLiteral("Ouvrir un fichier de stock"),
      QStringLiteral("Fichiers texte (*.txt *.stock);;Tous les fichiers (*)"));
  if (path.isEmpty()) return;
  QString problem;
  // On failure the page goes on showing what it showed before; ShowSource runs only once the file
  // is open.
  if (!source_.Open(path, &problem)) {
    dialogs_.ShowProblem(this, problem);
    return;
  }
  ShowSource();
  emit status(
      QStringLiteral("« mon stock » est maintenant %1.").arg(QDir::toNativeSeparators(path)));
}

void StockPage::UseDrawer() {
  source_.UseDrawer();
  ShowSource();
  emit status(QStringLiteral("« mon stock » est de nouveau le tiroir."));
}

void StockPage::RemoveSelected() {
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // With no whole row selected, the row of the current cell is taken. The view shows the model
  // directly, so its row numbers are the model's; a proxy between them would require mapping.
  if (rows.empty() && view_->currentIndex().isValid()) rows.push_back(view_->currentIndex().row());
  model_->RemoveRows(rows);
}

}  // namespace brelune::ui::atelier
