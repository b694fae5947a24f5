// Bad series picked by the user after a good start: the error display says why, only that
// side's value lists go empty, and the window stays usable.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "core/text/prefix.h"
#include "window_fixture.h"

using namespace brelune;
using namespace brelune::ui;
using namespace brelune::ui::test;

namespace {

constexpr qsizetype kLargeFileBytes = 20 * 1024 * 1024;

// `piece` written `repeat` times, or a folder when `repeat` is 0.
void MakeEntry(const QString& path, const QByteArray& piece, qsizetype repeat) {
  if (repeat == 0) {
    if (!QDir().mkdir(path)) qFatal("cannot make a fixture folder");
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a fixture series file");
  // Written in blocks so a large file never sits whole in memory.
  const QByteArray block = piece.repeated(std::max<qsizetype>(1, (1 << 16) / piece.size()));
  const qsizetype per_block = block.size() / piece.size();
  for (qsizetype left = repeat; left > 0; left -= per_block) {
    if (left >= per_block) {
      file.write(block);
    } else {
      file.write(piece.repeated(left));
    }
  }
}

}  // namespace

class BadSeriesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }
  void badSeriesEmptiesOnlyItsSide_data();
  void badSeriesEmptiesOnlyItsSide();
};

void BadSeriesTest::badSeriesEmptiesOnlyItsSide_data() {
  QTest::addColumn<bool>("side_a");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("piece");
  QTest::addColumn<qsizetype>("repeat");
  QTest::addColumn<QString>("message");  // %1: the series folder
  const struct {
    const char* tag;
    const char* name;
    QByteArray piece;
    qsizetype repeat;
    QString message;
  } kinds[] = {
      // The first line ends at the CR; 0x89 is read as Windows-1252.
      {"binary", "Z.lst", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), 1,
       QString::fromUtf8("'\u2030PNG' n'est pas une valeur enti\u00e8re correcte.")},
      {"1001 lines", "Z.lst", "100\n", 1001, "Le fichier %1/Z.lst contient plus de 1000 lignes."},
      {"trailing blank", "Z.lst", "100\n220 \n470\n", 1,
       QString::fromUtf8("'220 ' n'est pas une valeur enti\u00e8re correcte.")},
      {"folder x.lst", "x.lst", {}, 0, "Impossible d'ouvrir le fichier %1/x.lst."},
      {"20 MB of lines", "Z.lst", "100\n", kLargeFileBytes / 4,
       "Le fichier %1/Z.lst contient plus de 1000 lignes."},
      // Read to its end for a line break; the one line is cut to 4096 bytes.
      {"20 MB in one line", "Z.lst", "7", kLargeFileBytes,
       "'" + QString(4096, '7') +
           QString::fromUtf8("' n'est pas une valeur enti\u00e8re correcte.")},
  };
  for (const bool side_a : {true, false}) {
    for (const auto& kind : kinds) {
      QTest::addRow("side %s, %s", side_a ? "A" : "B", kind.tag)
          << side_a << QString(kind.name) << kind.piece << kind.repeat << kind.message;
    }
  }
}

void BadSeriesTest::badSeriesEmptiesOnlyItsSide() {
  QFETCH(bool, side_a);
  QFETCH(QString, name);
  QFETCH(QByteArray, piece);
  QFETCH(qsizetype, repeat);
  QFETCH(QString, message);
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  dir.Write("E12.lst", kE12);
  MakeEntry(QDir(dir.Path()).filePath(name), piece, repeat);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  QCOMPARE(Items(c.ComboBoxSerieA), QStringList({"A.lst", "E12.lst", name}));

  DropDownList* const serie = side_a ? c.ComboBoxSerieA : c.ComboBoxSerieB;
  DropDownList* const lower = side_a ? c.ComboBoxValAmin : c.ComboBoxValBmin;
  DropDownList* const upper = side_a ? c.ComboBoxValAmax : c.ComboBoxValBmax;
  // Everything away from its start-up state, so that a reset would show.
  Pick(side_a ? c.ComboBoxSerieB : c.ComboBoxSerieA, 1);
  Pick(c.ComboBoxValAmin, 2);
  Pick(c.ComboBoxValAmax, 7);
  Pick(c.ComboBoxValBmin, 1);
  Pick(c.ComboBoxValBmax, 6);
  Pick(c.ComboBoxUniteMinA, PrefixIndex(Prefix::Milli));
  Pick(c.ComboBoxUniteMaxB, PrefixIndex(Prefix::Mega));
  Pick(c.ComboBoxTypeCalcul, 1);
  TypeInto(c.EditVal, "4.7k");
  TypeInto(c.CSpinEditTolerance, "20");
  QVERIFY(w.dialogs.shown.isEmpty());
  QMap<QString, QString> others = ControlStates(f);
  for (const QComboBox* box : {serie, lower, upper}) others.remove(box->objectName());
  const CandidateList other_side = side_a ? w.workspace.candidatesB : w.workspace.candidatesA;

  Pick(serie, 2);

  if (message.contains("%1")) message = message.arg(dir.Path());
  QCOMPARE(w.dialogs.shown, QStringList({"error:" + message}));
  QCOMPARE(serie->currentIndex(), 2);
  for (const QComboBox* box : {lower, upper}) {
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentIndex(), -1);
  }
  QMap<QString, QString> after = ControlStates(f);
  for (const QComboBox* box : {serie, lower, upper}) after.remove(box->objectName());
  QCOMPARE(after, others);
  const CandidateList& emptied = side_a ? w.workspace.candidatesA : w.workspace.candidatesB;
  QVERIFY(emptied.empty());
  QVERIFY((side_a ? w.workspace.candidatesB : w.workspace.candidatesA) == other_side);
  QVERIFY(f.isVisible());

  // A reaches the empty side at once, B once A has its first value: either way the empty
  // candidate text stops the calculation.
  w.dialogs.shown.clear();
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));
  QCOMPARE(w.dialogs.shown,
           QStringList({"error:'' n'est pas une valeur en virgule flottante correcte."}));
  QVERIFY(!c.FormResultat->isVisible());
  after = ControlStates(f);
  for (const QComboBox* box : {serie, lower, upper}) after.remove(box->objectName());
  QCOMPARE(after, others);
  QCOMPARE(lower->count(), 0);
}

QTEST_MAIN(BadSeriesTest)
#include "bad_series_test.moc"
