// vandrilo-cli as a script sees it: exit codes, messages and the files it
// writes or leaves alone.

#include "saved_book.h"
#include "unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrilo::testing;

namespace {

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TRun RunCompanion(const QString& directory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    // No display: the companion must not need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VANDRILO_CLI_PATH), arguments);
    TRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.ExitCode = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool WriteAll(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class TCompanionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void exitCodes_data();
    void exitCodes();
    void unopenablePicture();
    void writesDefaultOutputInCurrentDirectory();
    void placesPictureAtChosenCellOnNamedSheet();

private:
    std::unique_ptr<QTemporaryDir> FDirectory;
};

void TCompanionTest::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    const QDir directory(FDirectory->path());
    QVERIFY(QFile::copy(QStringLiteral(VANDRILO_IMAGE1_PATH), directory.filePath(QStringLiteral("Image1.jpg"))));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("picture.gif")), "GIF89a\x01\x00\x01\x00"));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("picture")), "GIF89a\x01\x00\x01\x00"));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("damaged.bmp")), "BM this is not a bitmap"));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("existing.xls")), "the previous file"));
    QVERIFY(directory.mkdir(QStringLiteral("folder")));
    QVERIFY(directory.mkdir(QStringLiteral("folder.jpg")));
    // Pictures whose name or size lies; the kind follows the content.
    QFile image1(QStringLiteral(VANDRILO_IMAGE1_PATH));
    QVERIFY(image1.open(QIODevice::ReadOnly));
    const QByteArray jpeg = image1.readAll();
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("jpeg.png")), jpeg));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("cut.jpg")), jpeg.left(200)));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("nine.png")), png.left(9)));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("png.xyz")), png));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("gif.png")), "GIF89a\x01"));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("icon.jpg")), QByteArray("\x00\x00\x01\x00\x01\x00", 6)));
}

void TCompanionTest::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on stderr, or on stdout for 0

    using L = QStringList;
    QTest::newRow("help") << L{"--help"} << 0 << "Exit codes:";
    QTest::newRow("help among others") << L{"Image1.jpg", "-h"} << 0 << "Usage: vandrilo-cli";
    QTest::newRow("success") << L{"Image1.jpg", "existing.xls"} << 0 << "Wrote existing.xls";
    QTest::newRow("no picture") << L{} << 2 << "no picture given";
    QTest::newRow("unknown option") << L{"--colour", "red", "Image1.jpg"} << 2 << "unknown option --colour";
    QTest::newRow("extra argument") << L{"Image1.jpg", "existing.xls", "more"} << 2 << "too many arguments: more";
    QTest::newRow("cell missing") << L{"Image1.jpg", "--cell"} << 2 << "--cell needs a cell";
    QTest::newRow("cell outside sheet") << L{"--cell", "IW1", "Image1.jpg", "existing.xls"} << 2 << "not a cell from A1 to IV65536: IW1";
    QTest::newRow("cell row 0") << L{"--cell=B0", "Image1.jpg", "existing.xls"} << 2 << "not a cell";
    QTest::newRow("empty sheet name") << L{"--sheet=", "Image1.jpg", "existing.xls"} << 2 << "sheet name";
    QTest::newRow("picture missing") << L{"missing.jpg", "existing.xls"} << 3 << "picture not found: missing.jpg";
    QTest::newRow("gif refused") << L{"picture.gif", "existing.xls"} << 4 << "cannot hold pictures of this kind: picture.gif";
    QTest::newRow("no extension") << L{"picture", "existing.xls"} << 4 << "cannot hold pictures of this kind: picture";
    QTest::newRow("sheet name with slash") << L{"--sheet", "a/b", "Image1.jpg", "existing.xls"} << 2 << "Invalid sheet name";
    QTest::newRow("sheet name of 32 characters") << L{"--sheet", QString(32, u'x'), "Image1.jpg", "existing.xls"} << 2 << "Invalid sheet name";
    QTest::newRow("damaged bmp") << L{"damaged.bmp", "existing.xls"} << 5 << "cannot read picture damaged.bmp: damaged";
    QTest::newRow("jpeg named png") << L{"jpeg.png", "existing.xls"} << 0 << "Wrote existing.xls";
    QTest::newRow("png under an unknown extension") << L{"png.xyz", "existing.xls"} << 0 << "Wrote existing.xls";
    QTest::newRow("first 200 bytes of a jpeg") << L{"cut.jpg", "existing.xls"} << 5 << "cannot read picture cut.jpg: damaged";
    QTest::newRow("9 bytes of a png") << L{"nine.png", "existing.xls"} << 5 << "cannot read picture nine.png: damaged";
    QTest::newRow("gif named png") << L{"gif.png", "existing.xls"} << 4 << "cannot hold pictures of this kind: gif.png";
    QTest::newRow("icon named jpg") << L{"icon.jpg", "existing.xls"} << 4 << "cannot hold pictures of this kind: icon.jpg";
    QTest::newRow("folder named as a picture") << L{"folder.jpg", "existing.xls"} << 5 << "cannot read picture folder.jpg: not a file";
    QTest::newRow("output is a folder") << L{"Image1.jpg", "folder"} << 6 << "could not save folder";
    QTest::newRow("output folder missing") << L{"Image1.jpg", "nowhere/out.xls"} << 6 << "could not save nowhere/out.xls";
}

void TCompanionTest::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString existing = QDir(FDirectory->path()).filePath(QStringLiteral("existing.xls"));

    const TRun run = RunCompanion(FDirectory->path(), arguments);
    QCOMPARE(run.ExitCode, exitCode);
    const QString& text = exitCode == 0 ? run.Out : run.Err;
    QVERIFY2(text.contains(message), qPrintable(text));
    if (exitCode != 0) QVERIFY(run.Out.isEmpty());

    // A refused run leaves the output as it was, and no leftovers; only a
    // successful one replaces it.
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const bool replaced = file.readAll() != "the previous file";
    QCOMPARE(replaced, exitCode == 0 && arguments.contains(QStringLiteral("existing.xls")));
    QVERIFY(!QFile::exists(QDir(FDirectory->path()).filePath(QStringLiteral("Vandrilo.xls"))));
    const QStringList leftovers = QDir(FDirectory->path()).entryList({QStringLiteral("*.part-*")});
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
}

void TCompanionTest::unopenablePicture()
{
    const QString picture = UnreadableFile(FDirectory->path());
    if (picture.isEmpty()) QSKIP("no file here that exists but cannot be opened");
    const TRun run = RunCompanion(FDirectory->path(), {picture, QStringLiteral("out.xls")});
    QCOMPARE(run.ExitCode, 5);
    QVERIFY2(run.Err.contains(QStringLiteral("cannot read picture ") + picture), qPrintable(run.Err));
    QVERIFY(!QFile::exists(QDir(FDirectory->path()).filePath(QStringLiteral("out.xls"))));
}

void TCompanionTest::writesDefaultOutputInCurrentDirectory()
{
    const TRun run = RunCompanion(FDirectory->path(), {QStringLiteral("Image1.jpg")});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, QStringLiteral("Wrote Vandrilo.xls: sheet \"Sheet with image\", picture at B2\n"));
    const TSavedBook book = ReadSavedBook(QDir(FDirectory->path()).filePath(QStringLiteral("Vandrilo.xls")));
    QVERIFY(book.Valid);
    QCOMPARE(SheetNames(book), std::vector<std::u16string>{u"Sheet with image"});
    QCOMPARE(PictureAnchor(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{1, 1}}));
    QFile picture(QStringLiteral(VANDRILO_IMAGE1_PATH));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QVERIFY(StoresBytes(book, picture.readAll()));
}

void TCompanionTest::placesPictureAtChosenCellOnNamedSheet()
{
    const TRun run = RunCompanion(FDirectory->path(), {QStringLiteral("--sheet"), QStringLiteral("Bilder \u00fcber C5"),
                                                       QStringLiteral("--cell=c5"), QStringLiteral("--"),
                                                       QStringLiteral("Image1.jpg"), QStringLiteral("out.xls")});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, QStringLiteral("Wrote out.xls: sheet \"Bilder \u00fcber C5\", picture at C5\n"));
    const TSavedBook book = ReadSavedBook(QDir(FDirectory->path()).filePath(QStringLiteral("out.xls")));
    QVERIFY(book.Valid);
    QCOMPARE(SheetNames(book), std::vector<std::u16string>{u"Bilder \u00fcber C5"});
    QCOMPARE(SelectedCell(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{4, 2}}));
    QCOMPARE(PictureAnchor(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{4, 2}}));
}

QTEST_GUILESS_MAIN(TCompanionTest)
#include "companion_test.moc"
