// vandrilo-cli as a script sees it: exit codes, messages and the files it
// writes or leaves alone.

#include "saved_book.h"
#include "unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vandrilo::testing;

namespace {

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
    QByteArray OutBytes; // standard output as it came, for a workbook written there
};

// Runs vandrilo-cli in directory; inChild runs in the child process before
// the program starts (to give up root, say).
TRun RunCompanion(const QString& directory, const QStringList& arguments,
                  const std::function<void()>& inChild = {})
{
    QProcess process;
    process.setWorkingDirectory(directory);
    if (inChild)
        process.setChildProcessModifier(inChild);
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
    run.OutBytes = process.readAllStandardOutput();
    run.Out = QString::fromUtf8(run.OutBytes);
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool WriteAll(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

namespace fs = std::filesystem;

// Everything in a folder and its subfolders, by relative path: a link by
// what it names, a regular file by its mode and content, anything else by
// its type. Links to folders are not followed.
std::map<QString, QByteArray> Snapshot(const QString& directory)
{
    std::map<QString, QByteArray> entries;
    const fs::path root = directory.toStdString();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const QString name = QString::fromStdString(entry.path().lexically_relative(root).string());
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        QByteArray& value = entries[name];
        value = QByteArray::number(info.st_mode, 8) + ' ';
        if (S_ISLNK(info.st_mode))
            value += QByteArray::fromStdString(fs::read_symlink(entry.path()).string());
        if (!S_ISREG(info.st_mode))
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly))
            value += file.readAll();
    }
    return entries;
}

// A workbook vandrilo-cli wrote with Image1.jpg at B2 of its one sheet.
bool HoldsPictureWorkbook(const QString& fileName)
{
    const TSavedBook book = ReadSavedBook(fileName);
    QFile picture(QStringLiteral(VANDRILO_IMAGE1_PATH));
    return book.Valid && book.Sheets.size() == 1 && picture.open(QIODevice::ReadOnly) &&
           PictureAnchor(book.Sheets.at(0)) == std::optional<std::pair<int, int>>{{1, 1}} &&
           StoresBytes(book, picture.readAll());
}

// Root passes every permission check; the programs that must meet one run
// as nobody instead.
void GiveUpRoot()
{
    if (::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(99);
}

// What outputKinds writes to: links, a 0600 and a 0444 file, the picture
// under other names, a device node when the test may make one (answers
// whether it could).
bool PrepareOutputs(const QDir& directory)
{
    const auto at = [&directory](const char* name) {
        return QFile::encodeName(directory.filePath(QString::fromUtf8(name)));
    };
    QFile::link(QStringLiteral("existing.xls"), directory.filePath(QStringLiteral("link.xls")));
    QFile::link(QStringLiteral("folder"), directory.filePath(QStringLiteral("alias")));
    QFile::link(QStringLiteral("folder/new.xls"),
                directory.filePath(QStringLiteral("dangling.xls")));
    QFile::link(QStringLiteral("Image1.jpg"), directory.filePath(QStringLiteral("photo.xls")));
    ::link(at("Image1.jpg").constData(), at("hardlink.jpg").constData());
    for (const auto& [name, mode] :
         {std::pair<const char*, mode_t>{"private.xls", 0600}, {"readonly.xls", 0444}}) {
        WriteAll(directory.filePath(QString::fromUtf8(name)), "the previous file");
        ::chmod(at(name).constData(), mode);
    }
    QFile::link(QStringLiteral("readonly.xls"),
                directory.filePath(QStringLiteral("readonly-link.xls")));
    return ::mknod(at("null.xls").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The names whose entries differ between two snapshots.
QStringList Differences(const std::map<QString, QByteArray>& a,
                        const std::map<QString, QByteArray>& b)
{
    QStringList names;
    for (const auto& [name, value] : a)
        if (!b.contains(name) || b.at(name) != value)
            names << name;
    for (const auto& [name, value] : b)
        if (!a.contains(name))
            names << name;
    return names;
}

QByteArray ModeOf(const QByteArray& entry)
{
    return entry.left(entry.indexOf(' '));
}

} // namespace

class TCompanionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void exitCodes_data();
    void exitCodes();
    void unopenablePicture();
    void pictureBehindFolderWithoutSearchPermission();
    void version();
    void outputKinds_data();
    void outputKinds();
    void fifoOutput();
    void standardOutput_data();
    void standardOutput();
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
    QTest::newRow("output folder missing")
        << L{"Image1.jpg", "nowhere/out.xls"} << 6
        << "could not save nowhere/out.xls: No such file or directory";
    QTest::newRow("picture folder missing")
        << L{"gone/Image1.jpg", "existing.xls"} << 3 << "picture not found: gone/Image1.jpg";
    QTest::newRow("picture path through a file")
        << L{"Image1.jpg/x.jpg", "existing.xls"} << 3 << "picture not found: Image1.jpg/x.jpg";
    QTest::newRow("help lists version") << L{"--help"} << 0 << "--version ";
    QTest::newRow("help lists standard output")
        << L{"--help"} << 0 << "OUTPUT \"-\" is standard output";
    QTest::newRow("output is the picture")
        << L{"Image1.jpg", "Image1.jpg"} << 2 << "OUTPUT is the picture itself: Image1.jpg";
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
    const QStringList leftovers =
        QDir(FDirectory->path())
            .entryList({QStringLiteral(".*"), QStringLiteral("*.part-*")},
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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

// Regression: a folder on the way that cannot be searched made the picture
// "not found" (exit 3) although it is there.
void TCompanionTest::pictureBehindFolderWithoutSearchPermission()
{
    const QDir directory(FDirectory->path());
    QVERIFY(directory.mkdir(QStringLiteral("locked")));
    QVERIFY(QFile::copy(QStringLiteral(VANDRILO_IMAGE1_PATH),
                        directory.filePath(QStringLiteral("locked/Image1.jpg"))));
    const QByteArray locked = QFile::encodeName(directory.filePath(QStringLiteral("locked")));
    // Open to nobody, who runs the program when the test runs as root.
    QCOMPARE(::chmod(QFile::encodeName(directory.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(locked.constData(), ::geteuid() == 0 ? 0700 : 0000), 0);
    const TRun run =
        RunCompanion(directory.path(),
                     {QStringLiteral("locked/Image1.jpg"), QStringLiteral("out.xls")}, GiveUpRoot);
    QCOMPARE(::chmod(locked.constData(), 0700), 0);
    if (run.ExitCode == 99)
        QSKIP("cannot run the program as nobody here");
    QCOMPARE(run.ExitCode, 5);
    QVERIFY2(run.Err.contains(
                 QStringLiteral("cannot read picture locked/Image1.jpg: Permission denied")),
             qPrintable(run.Err));
    QVERIFY(!QFile::exists(directory.filePath(QStringLiteral("out.xls"))));
}

void TCompanionTest::version()
{
    const TRun run = RunCompanion(FDirectory->path(), {QStringLiteral("--version")});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^vandrilo-cli \\d+\\.\\d+\\.\\d+\\n$"))
                 .match(run.Out)
                 .hasMatch(),
             qPrintable(run.Out));
    QVERIFY(run.Err.isEmpty());
}

void TCompanionTest::outputKinds_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on stderr, or on stdout for 0
    QTest::addColumn<QString>("written"); // the file that gets the workbook, if any

    const QString longName = QString(246, u'n') + QStringLiteral(".xls"); // 250 bytes
    QTest::newRow("new file") << "out.xls" << 0 << "Wrote out.xls"
                              << "out.xls";
    QTest::newRow("regular file") << "existing.xls" << 0 << "Wrote existing.xls"
                                  << "existing.xls";
    QTest::newRow("symlink to a file") << "link.xls" << 0 << "Wrote link.xls"
                                       << "existing.xls";
    QTest::newRow("symlink in the directory path") << "alias/out.xls" << 0 << "Wrote alias/out.xls"
                                                   << "folder/out.xls";
    QTest::newRow("dangling symlink") << "dangling.xls" << 0 << "Wrote dangling.xls"
                                      << "folder/new.xls";
    QTest::newRow("0600 file") << "private.xls" << 0 << "Wrote private.xls"
                               << "private.xls";
    QTest::newRow("250-byte name") << longName << 0 << "Wrote " + longName << longName;
    QTest::newRow("character device") << "null.xls" << 0 << "Wrote null.xls"
                                      << "";
    QTest::newRow("directory") << "folder" << 6 << "could not save folder: it is a folder"
                               << "";
    QTest::newRow("symlink to a directory")
        << "alias" << 6 << "could not save alias: it is a folder"
        << "";
    QTest::newRow("0444 file") << "readonly.xls" << 6
                               << "could not save readonly.xls: the file is read-only"
                               << "";
    QTest::newRow("symlink to a 0444 file") << "readonly-link.xls" << 6 << "the file is read-only"
                                            << "";
    QTest::newRow("the picture itself")
        << "Image1.jpg" << 2 << "OUTPUT is the picture itself: Image1.jpg"
        << "";
    QTest::newRow("the picture by another path")
        << "folder/../Image1.jpg" << 2 << "OUTPUT is the picture itself"
        << "";
    QTest::newRow("symlink to the picture")
        << "photo.xls" << 2 << "OUTPUT is the picture itself: photo.xls"
        << "";
    QTest::newRow("hard link to the picture")
        << "hardlink.jpg" << 2 << "OUTPUT is the picture itself"
        << "";
}

// Only the file named in `written` changes (a replaced file keeps its
// mode); links, devices, the picture and everything else stay as they were,
// and nothing is left beside them.
void TCompanionTest::outputKinds()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, written);
    const QDir directory(FDirectory->path());
    if (!PrepareOutputs(directory) && output == QStringLiteral("null.xls"))
        QSKIP("cannot make a device node here");
    std::map<QString, QByteArray> before = Snapshot(directory.path());

    const TRun run = RunCompanion(directory.path(), {QStringLiteral("Image1.jpg"), output});
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2((exitCode == 0 ? run.Out : run.Err).contains(message), qPrintable(run.Out + run.Err));

    std::map<QString, QByteArray> after = Snapshot(directory.path());
    if (!written.isEmpty()) {
        QVERIFY(HoldsPictureWorkbook(directory.filePath(written)));
        if (before.contains(written))
            QCOMPARE(ModeOf(after[written]), ModeOf(before[written]));
        before.erase(written);
        after.erase(written);
    }
    const QStringList changed = Differences(before, after);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

// Regression: a FIFO was replaced by a regular file. It is written as a
// stream, here to a reader in another process.
void TCompanionTest::fifoOutput()
{
    const QDir directory(FDirectory->path());
    const QString fifo = directory.filePath(QStringLiteral("pipe.xls"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.setStandardOutputFile(directory.filePath(QStringLiteral("received.xls")));
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    const TRun run =
        RunCompanion(directory.path(), {QStringLiteral("Image1.jpg"), QStringLiteral("pipe.xls")});
    if (!reader.waitForFinished(10000))
        reader.kill(); // nobody ever wrote to the FIFO
    reader.waitForFinished();

    QCOMPARE(run.ExitCode, 0);
    QVERIFY(HoldsPictureWorkbook(directory.filePath(QStringLiteral("received.xls"))));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

// OUTPUT "-", or standard output by another name: the whole workbook on
// standard output, the report on standard error, and no file written.
void TCompanionTest::standardOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("-") << "-";
    // Regression: the report went into the workbook's stream.
    QTest::newRow("/dev/stdout") << "/dev/stdout";
}

void TCompanionTest::standardOutput()
{
    QFETCH(QString, output);
    const QDir directory(FDirectory->path());
    const std::map<QString, QByteArray> before = Snapshot(directory.path());
    const TRun run = RunCompanion(directory.path(), {QStringLiteral("Image1.jpg"), output});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QStringLiteral(
                          "Wrote to standard output: sheet \"Sheet with image\", picture at B2\n"));
    const QStringList changed = Differences(before, Snapshot(directory.path()));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
    QVERIFY(WriteAll(directory.filePath(QStringLiteral("received.xls")), run.OutBytes));
    QVERIFY(HoldsPictureWorkbook(directory.filePath(QStringLiteral("received.xls"))));
}

QTEST_GUILESS_MAIN(TCompanionTest)
#include "companion_test.moc"
