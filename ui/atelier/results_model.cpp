/*
 * Serves one search's rows to Qt views, orders them on request and shares a view's width among its
 * columns. SetTable swaps the whole table inside a model reset; views then pull cells through
 * data(), and the sort proxy compares what data() gives for kSortRole. The same reset, passed on
 * by the proxy, makes the column fitter measure again. Only the row and column numbers are
 * checked, so each row must hold as many cells as there are columns.
 */
#include "ui/atelier/results_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <vector>

namespace brelune::ui::atelier {

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsModel::SetTable(ResultTable table) {
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const ResultCell& cell =
      table_.rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  const CellKind kind = table_.columns[static_cast<std::size_t>(index.column())].kind;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(cell.text);
    case Qt::TextAlignmentRole:
      return kind == CellKind::Text ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case kNumberRole:
      return cell.number;
    // A deviation is ordered by its size: -0.5 gives 0.5 and comes before +0.83. NaN must not
    // reach the comparison: it is neither less nor greater than a number, which would leave the
    // sort without a consistent order.
    case kSortRole:
      if (kind == CellKind::Text) return QString::fromStdString(cell.text);
      // An empty cell sorts after every number.
      if (std::isnan(cell.number)) return HUGE_VAL;
      return kind == CellKind::Deviation ? std::fabs(cell.number) : cell.number;
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // A sort proxy asks for the header of the source row, so a sorted view still shows each row's
  // rank in the search's order.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(table_.columns[static_cast<std::size_t>(section)].title);
}

ResultsSortModel::ResultsSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(ResultsModel::kSortRole);
  setSortLocaleAware(true);
  setDynamicSortFilter(false);
}

// Both indexes are the source model's, so row() is the place in the search's order. For a
// descending sort Qt swaps the pair, hence the reversed test: with equal keys in rows 2 and 5 it
// asks lessThan(5, 2), and 5 > 2 puts row 2 first.
bool ResultsSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant l = left.data(sortRole());
  const QVariant r = right.data(sortRole());
  if (l != r) return QSortFilterProxyModel::lessThan(left, right);
  // The search's order settles equal keys, whichever way the column sorts.
  return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

namespace {

class ColumnFitter : public QObject {
 public:
  // Connects to the model the view has now, so the model must be set before and not replaced
  // afterwards. The view, as parent, deletes the fitter.
  explicit ColumnFitter(QTableView* view) : QObject(view), view_(view) {
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::Fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::Fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::Fit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFitter::Fit);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == view_->viewport()) Fit();
    return false;
  }

 private:
  const ResultsModel* Source() const {
    const QAbstractItemModel* model = view_->model();
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
      model = proxy->sourceModel();
    }
    return qobject_cast<const ResultsModel*>(model);
  }

  void Fit() {
    QHeaderView* header = view_->horizontalHeader();
    const int count = header->count();
    if (count == 0) return;
    const ResultsModel* source = Source();
    std::vector<int> widths(static_cast<std::size_t>(count));
    std::vector<int> growing;
    int total = 0;
    for (int c = 0; c < count; ++c) {
      // QTableView makes sizeHintForColumn protected while its base class has it public, hence the
      // cast.
      const int width = std::max(static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(c),
                                 header->sectionSizeHint(c));
      widths[static_cast<std::size_t>(c)] = width;
      total += width;
      if (source != nullptr && static_cast<std::size_t>(c) < source->Table().columns.size() &&
          source->Table().columns[static_cast<std::size_t>(c)].kind == CellKind::Text) {
        growing.push_back(c);
      }
    }
    if (growing.empty()) {
      for (int c = 0; c < count; ++c) growing.push_back(c);
    }
    // Dividing what is left by the columns still to serve loses no pixel to rounding: 101 over two
    // columns gives 50, then 51.
    int left = std::max(0, view_->viewport()->width() - total);
    for (std::size_t i = 0; i < growing.size(); ++i) {
      const int share = left / static_cast<int>(growing.size() - i);
      widths[static_cast<std::size_t>(growing[i])] += share;
      left -= share;
    }
    for (int c = 0; c < count; ++c) header->resizeSection(c, widths[static_cast<std::size_t>(c)]);
  }

  QTableView* view_;
};

}  // namespace

void FitColumnsToWidth(QTableView* view) { new ColumnFitter(view); }

}  // namespace brelune::ui::atelier
