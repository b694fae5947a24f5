#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

class QTableView;

#include "ui/atelier/result_table.h"

namespace brelune::ui::atelier {

// A search's rows as a Qt item model: each cell's text for display, its number for sorting
// (the size of a deviation, so that nearest sorts first) and its text for copying.
class ResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The number behind a cell: the value or the deviation in percent, NaN for text.
  static constexpr int kNumberRole = Qt::UserRole;
  // What a column sorts by: the number, its size for a deviation, the text otherwise.
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit ResultsModel(QObject* parent = nullptr);

  // Shows another search's rows.
  void SetTable(ResultTable table);
  const ResultTable& Table() const { return table_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  ResultTable table_;
};

// Sorts by any column, on the sort role; equal keys keep the search's order, and before any
// header press the rows stand in the search's order, nearest first.
class ResultsSortModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit ResultsSortModel(QObject* parent = nullptr);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// Keeps the columns of a view of a ResultsModel (or of a proxy over one) filling its width
// as the rows and the width change: each column at least as wide as its texts, and what
// is left to the text columns (the network, the series), or shared by all when none.
// Narrower than the texts, the view scrolls.
void FitColumnsToWidth(QTableView* view);

}  // namespace brelune::ui::atelier
