// The program itself, started as a process from a folder of its own: a start-up error
// ends it at once without a window, with the message on the error display (sent to
// standard error here so that nothing waits for a click).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpErrorEndsTheProgram_data();
  void startUpErrorEndsTheProgram();
  void validSeriesKeepTheWindowOpen();

 private:
  // The program copied into `dir`, so it looks for its series in dir/liste.
  static QString CopyProgram(const QTemporaryDir& dir);
  static void Start(QProcess& process, const QString& program);
};

QString StartupTest::CopyProgram(const QTemporaryDir& dir) {
  const QString copy = dir.filePath("brelune");
  if (!QFile::copy(QStringLiteral(BRELUNE_PROGRAM), copy)) qFatal("cannot copy the program");
  QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);
  return copy;
}

void StartupTest::Start(QProcess& process, const QString& program) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("BRELUNE_ERROR_TO_STDERR", "1");
  process.setProcessEnvironment(environment);
  process.start(program, {});
  QVERIFY(process.waitForStarted());
}

void StartupTest::startUpErrorEndsTheProgram_data() {
  QTest::addColumn<bool>("make_liste");
  QTest::addColumn<QByteArray>("series");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty liste") << true << QByteArray() << "Impossible d'ouvrir le fichier %1/liste/.";
  QTest::newRow("no liste") << false << QByteArray() << "Impossible d'ouvrir le fichier %1/liste/.";
  QTest::newRow("bad line") << true << QByteArray("100\n1O0\n")
                            << "'1O0' n'est pas une valeur enti\u00e8re correcte.";
}

void StartupTest::startUpErrorEndsTheProgram() {
  QFETCH(bool, make_liste);
  QFETCH(QByteArray, series);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QString program = CopyProgram(dir);
  if (make_liste) QVERIFY(QDir(dir.path()).mkdir("liste"));
  if (!series.isEmpty()) {
    QFile file(dir.filePath("liste/E.lst"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(series);
  }
  QProcess process;
  Start(process, program);
  QVERIFY2(process.waitForFinished(30000), "the program kept running");
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);
  const QString expected = "Brelune: " + message.arg(QDir(dir.path()).canonicalPath()) + "\n";
  QCOMPARE(QString::fromUtf8(process.readAllStandardError()).right(expected.size()), expected);
}

void StartupTest::validSeriesKeepTheWindowOpen() {
  QTemporaryDir dir;
  const QString program = CopyProgram(dir);
  QVERIFY(QDir(dir.path()).mkdir("liste"));
  QFile file(dir.filePath("liste/E3.lst"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("100\n220\n470\n");
  file.close();
  QProcess process;
  Start(process, program);
  // Running its message loop with the window open, it does not end by itself.
  QVERIFY(!process.waitForFinished(2000));
  process.kill();
  QVERIFY(process.waitForFinished(10000));
  QVERIFY(!process.readAllStandardError().contains("Brelune:"));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
