/*
 * Holds the stock text that searches read, taken from the drawer's rows or from an opened file. An
 * empty opened_ means the drawer, and the other methods branch on it. After construction, a new
 * text or source is stored first and changed() emitted last, so listeners read the new state.
 */
#include "ui/atelier/stock_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace brelune::ui::atelier {
namespace {

std::optional<std::string> ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return bytes.toStdString();
}

}  // namespace

StockSource::StockSource(QString drawer_path, char separator, QObject* parent)
    : QObject(parent), drawer_path_(std::move(drawer_path)), separator_(separator) {
  if (const auto text = ReadWhole(drawer_path_)) {
    rows_ = ReadDrawer(*text);
  }
  // The text is written anew from the parsed rows, so it can differ from the file's own bytes.
  text_ = WriteDrawer(rows_, separator_);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    Reload();
    // An editor that saves by replacing the file ends the watch on the old one.
    if (!opened_.isEmpty() && !watcher_.files().contains(opened_)) watcher_.addPath(opened_);
  });
}

QString StockSource::Path() const { return opened_.isEmpty() ? drawer_path_ : opened_; }

bool StockSource::SetDrawerRows(std::vector<DrawerRow> rows, QString* problem) {
  rows_ = std::move(rows);
  const std::string text = WriteDrawer(rows_, separator_);
  bool written = false;
  QDir().mkpath(QFileInfo(drawer_path_).absolutePath());
  QSaveFile file(drawer_path_);
  if (file.open(QIODevice::WriteOnly)) {
    // A failed write needs no test here: QSaveFile remembers it, and commit() then returns false
    // and leaves the old file alone.
    file.write(text.data(), static_cast<qint64>(text.size()));
    written = file.commit();
  }
  if (!written && problem != nullptr) {
    *problem = QStringLiteral("Impossible d'écrire le tiroir dans %1.").arg(drawer_path_);
  }
  // While a file is open, rows_ is still replaced and saved, but text_ stays; UseDrawer rebuilds
  // it from rows_.
  if (UsesDrawer() && text != text_) {
    text_ = text;
    emit changed();
  }
  return written;
}

bool StockSource::Open(const QString& path, QString* problem) {
  const auto text = ReadWhole(path);
  if (!text) {
    if (problem != nullptr)
      *problem = QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(path);
    return false;
  }
  if (!opened_.isEmpty()) watcher_.removePath(opened_);
  opened_ = path;
  watcher_.addPath(opened_);
  text_ = *text;
  emit changed();
  return true;
}

void StockSource::UseDrawer() {
  if (opened_.isEmpty()) return;
  watcher_.removePath(opened_);
  opened_.clear();
  text_ = WriteDrawer(rows_, separator_);
  emit changed();
}

void StockSource::Reload() {
  if (opened_.isEmpty()) return;
  const auto text = ReadWhole(opened_);
  // An unreadable file keeps the last text.
  if (text && *text != text_) {
    text_ = *text;
    emit changed();
  }
}

}  // namespace brelune::ui::atelier
