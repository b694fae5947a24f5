#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "ui/atelier/stock_drawer.h"

class QLabel;
class QPushButton;
class QTableView;

namespace brelune::ui::atelier {

class AtelierDialogs;
class StockSource;

// The drawer as an editable table: a value and a count a row, and always one empty row at
// the end to type a new part into. A row that cannot be read is marked and says why.
class DrawerModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  DrawerModel(char separator, QObject* parent = nullptr);

  void SetRows(std::vector<DrawerRow> rows);
  // The rows, without the empty one at the end.
  std::vector<DrawerRow> Rows() const;
  void SetEditable(bool editable);
  // Removes the given rows (the empty last one stays).
  void RemoveRows(std::vector<int> rows);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  // The user changed the rows.
  void edited();

 private:
  void KeepOneEmptyRow();

  char separator_;
  bool editable_ = true;
  std::vector<DrawerRow> rows_;  // the last one is empty
};

// "Mon stock": the drawer, edited in place and saved at once in the user's data folder in
// the format brelune-cli --stock reads, or a stock file opened instead.
class StockPage : public QWidget {
  Q_OBJECT

 public:
  StockPage(StockSource& source, AtelierDialogs& dialogs, char separator,
            QWidget* parent = nullptr);

  QTableView* view() const { return view_; }
  DrawerModel* model() const { return model_; }
  // Chooses a stock file for "mon stock".
  void OpenFile();
  void UseDrawer();
  void RemoveSelected();

 signals:
  void status(const QString& text);

 private:
  void ShowSource();
  void ShowRowProblem();

  StockSource& source_;
  AtelierDialogs& dialogs_;
  char separator_;
  DrawerModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QLabel* where_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* drawer_ = nullptr;
};

}  // namespace brelune::ui::atelier
