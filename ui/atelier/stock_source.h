#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <vector>

#include "ui/atelier/stock_drawer.h"

namespace brelune::ui::atelier {

// What "mon stock" stands for: the drawer the atelier keeps in the user's data folder, or a
// stock file the user opened. Either way a file `brelune-cli --stock` reads, whose text the
// searches read too.
class StockSource : public QObject {
  Q_OBJECT

 public:
  // `drawer_path`: where the drawer is kept; read now when it exists.
  StockSource(QString drawer_path, char separator, QObject* parent = nullptr);

  // The file "mon stock" stands for, and its text as the searches read it.
  QString Path() const;
  std::string Text() const { return text_; }
  // Whether that file is the drawer (edited in the window) or a file the user opened.
  bool UsesDrawer() const { return opened_.isEmpty(); }
  QString DrawerPath() const { return drawer_path_; }

  // The drawer's rows.
  const std::vector<DrawerRow>& DrawerRows() const { return rows_; }
  // Replaces the drawer's rows and saves them; false (and the message) when the file could
  // not be written, the rows then kept in the window only.
  bool SetDrawerRows(std::vector<DrawerRow> rows, QString* problem = nullptr);

  // Makes "mon stock" the file at `path`, read now; false (and the message) when it cannot
  // be read, nothing then changed.
  bool Open(const QString& path, QString* problem = nullptr);
  // Back to the drawer.
  void UseDrawer();
  // Reads the opened file again; done by itself whenever the file changes on disk.
  void Reload();

 signals:
  // The stock's text or its file changed: searches on it are to run again.
  void changed();

 private:
  QString drawer_path_;
  char separator_;
  QString opened_;  // the file opened, empty for the drawer
  std::vector<DrawerRow> rows_;
  std::string text_;
  QFileSystemWatcher watcher_;
};

}  // namespace brelune::ui::atelier
