// The program itself, started as a process from a folder of its own: a start-up error
// ends it at once without a window, with the message on the error display (sent to
// standard error here so that nothing waits for a click) and exit status 1.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpErrorEndsTheProgram_data();
  void startUpErrorEndsTheProgram();
  void validSeriesKeepTheWindowOpen();
  void theFrameClockEndsTheAtelierAtItsFirstFrame();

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
  QTest::addColumn<QString>("first");  // the series listed first; a name ending in / is a folder
  QTest::addColumn<QByteArray>("piece");
  QTest::addColumn<int>("repeat");       // times `piece` is written
  QTest::addColumn<QString>("message");  // %1: the program's folder
  QTest::newRow("empty liste") << true << QString() << QByteArray() << 0
                               << "Impossible d'ouvrir le fichier %1/liste/.";
  QTest::newRow("no liste") << false << QString() << QByteArray() << 0
                            << "Impossible d'ouvrir le fichier %1/liste/.";
  QTest::newRow("bad line") << true << "E.lst" << QByteArray("100\n1O0\n") << 1
                            << "'1O0' n'est pas une valeur enti\u00e8re correcte.";
  QTest::newRow("binary")
      << true << "E.lst" << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) << 1
      << "'\u00ff\u00d8\u00ff\u00e0' n'est pas une valeur enti\u00e8re correcte.";
  QTest::newRow("1001 lines") << true << "E.lst" << QByteArray("100\n") << 1001
                              << "Le fichier %1/liste/E.lst contient plus de 1000 lignes.";
  QTest::newRow("20 MB") << true << "E.lst" << QByteArray("100\r\n") << 4 * 1024 * 1024
                         << "Le fichier %1/liste/E.lst contient plus de 1000 lignes.";
  QTest::newRow("folder x.lst") << true << "x.lst/" << QByteArray() << 0
                                << "Impossible d'ouvrir le fichier %1/liste/x.lst.";
}

void StartupTest::startUpErrorEndsTheProgram() {
  QFETCH(bool, make_liste);
  QFETCH(QString, first);
  QFETCH(QByteArray, piece);
  QFETCH(int, repeat);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QString program = CopyProgram(dir);
  if (make_liste) QVERIFY(QDir(dir.path()).mkdir("liste"));
  if (first.endsWith('/')) {
    QVERIFY(QDir(dir.filePath("liste")).mkdir(first.chopped(1)));
  } else if (!first.isEmpty()) {
    QFile file(dir.filePath("liste/" + first));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const int per_block = std::max<int>(1, (1 << 16) / static_cast<int>(piece.size()));
    for (int left = repeat; left > 0; left -= per_block)
      file.write(piece.repeated(std::min(left, per_block)));
  }
  // A good series listed after the bad one is never reached.
  if (!first.isEmpty()) {
    QFile later(dir.filePath("liste/Z.lst"));
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.write("100\n");
  }
  QProcess process;
  Start(process, program);
  QVERIFY2(process.waitForFinished(30000), "the program kept running");
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  // A failure, for a script or a launcher to see.
  QCOMPARE(process.exitCode(), 1);
  if (message.contains("%1")) message = message.arg(QDir(dir.path()).canonicalPath());
  const QString expected = "Brelune: " + message + "\n";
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

// What bench/atelier/first_window.sh reads: the clock at the atelier's first frame, and the end.
void StartupTest::theFrameClockEndsTheAtelierAtItsFirstFrame() {
  QTemporaryDir dir;
  const QString program = CopyProgram(dir);
  QVERIFY(QDir(dir.path()).mkdir("liste"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_DATA_HOME", dir.filePath("data"));
  environment.insert("BRELUNE_FIRST_FRAME_CLOCK", "1");
  QProcess process;
  process.setProcessEnvironment(environment);
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  process.start(program, {"--atelier"});
  QVERIFY2(process.waitForFinished(30000), "the atelier kept running");
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);
  bool read = false;
  const qint64 clock = process.readAllStandardOutput().trimmed().toLongLong(&read);
  QVERIFY(read);
  // Nanoseconds since 1970, and none before the start.
  QVERIFY(clock / 1000000 >= started);
  QVERIFY(clock / 1000000 <= QDateTime::currentMSecsSinceEpoch());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
