#include "ui/atelier/results_model.h"

#include <cmath>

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
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(table_.columns[static_cast<std::size_t>(section)].title);
}

ResultsSortModel::ResultsSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(ResultsModel::kSortRole);
  setSortLocaleAware(true);
  setDynamicSortFilter(false);
}

bool ResultsSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant l = left.data(sortRole());
  const QVariant r = right.data(sortRole());
  if (l != r) return QSortFilterProxyModel::lessThan(left, right);
  // The search's order settles equal keys, whichever way the column sorts.
  return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

}  // namespace brelune::ui::atelier
