// The main window: its built-in picture, the fit rule, the choose-picture
// command and the create command, on Qt's offscreen platform.

#include "app/form1.h"
#include "app/image_control.h"
#include "app/open_picture_dialog.h"
#include "imaging/metafile_builder.h"
#include "saved_book.h"
#include "unreadable_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

using namespace vandrilo;
using namespace vandrilo::testing;

namespace {

// Gives an empty array when the file can't be opened, so a caller that compares two results must
// first know that one of them has content.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    // Opening for writing empties an existing file. A short or failed write gives a count other
    // than the data's size and so false; the data reaches the disk when `file` is destroyed on
    // return.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An image of one colour, encoded in the given format.
QByteArray Encoded(QSize size, QImage::Format format, Qt::GlobalColor colour, const char* kind)
{
    QImage image(size, format);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open before the save, and the format has to be named because a buffer has
    // no file extension to take it from.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, kind);
    return bytes;
}

// The marker of the first start-of-frame segment of a JPEG (0xC0 for
// baseline, 0xC2 for progressive, ...) and the frame's size; marker 0 when
// none is found.
struct TJpegFrame {
    int Marker = 0;
    int Width = 0;
    int Height = 0;
};

// Walks the segments from the start-of-image bytes FF D8 until it meets a frame header, without
// decoding any picture data. Input that is too short, lacks those bytes or loses step with the
// markers gives a frame of zeros.
TJpegFrame FirstFrame(const QByteArray& jpeg)
{
    // The cast matters where `char` is signed: there the byte 0xFF would read as -1 and never
    // equal 0xFF.
    const auto byte = [&](qsizetype at) { return static_cast<uint8_t>(jpeg[at]); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return {};
    // The furthest byte read in a pass is at + 8, so the bound keeps every access inside the
    // array.
    for (qsizetype at = 2; at + 9 < jpeg.size();) {
        if (byte(at) != 0xFF) return {};
        const int marker = byte(at + 1);
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // C4, C8 and CC lie within the range of frame markers but are not frames: C4 holds Huffman
        // tables, CC arithmetic-coding conditions, and C8 is reserved. In a real frame the height
        // precedes the width, both high byte first: 03 84 is 3 * 256 + 132 = 900.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return {marker, byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6)};
        // The length counts its own two bytes but not the two of the marker. A segment at 2 with
        // length 16 therefore leads to 20. Even a length of 0 moves on by 2, so the loop ends on
        // damaged data too.
        at += 2 + length;
    }
    return {};
}

// Runs a test body with a temporary directory as the current directory.
class TCurrentDirectory {
public:
    // The old directory is stored in the initialiser list, before the body changes it.
    TCurrentDirectory() : FPrevious(QDir::currentPath()) { QDir::setCurrent(FDirectory.path()); }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary directory by the time QTemporaryDir removes it. Some systems refuse to remove a
    // current directory.
    ~TCurrentDirectory() { QDir::setCurrent(FPrevious); }
    QString FilePath(const QString& name) const { return FDirectory.filePath(name); }

private:
    QTemporaryDir FDirectory;
    QString FPrevious;
};

// A window whose dialog answers `chosen` and whose opener, error reporter
// and message box only record what they were asked; the opener answers
// `OpenSucceeds`.
struct TDrivenForm {
    TForm1 Form;
    QString Chosen;
    QString DialogStart;
    QStringList DialogFilters;
    QList<QUrl> Opened;
    bool OpenSucceeds = true;
    QStringList Errors;
    QStringList Messages;

    TDrivenForm()
    {
        // The handlers capture `this` and read `Chosen` and `OpenSucceeds` when called, so a test
        // can change the answers between clicks. An empty `Chosen` plays the part of a cancelled
        // dialog.
        Form.OpenPictureDialog1->Chooser = [this](QWidget*, const QString& start, const QStringList& filters) {
            DialogStart = start;
            DialogFilters = filters;
            return Chosen;
        };
        Form.OpenDocument = [this](const QUrl& url) {
            Opened << url;
            return OpenSucceeds;
        };
        Form.ShowError = [this](const QString& message) { Errors << message; };
        Form.ShowMessage = [this](const QString& message) { Messages << message; };
        Form.show();
    }

    // The point has to lie inside the picture shown at the time of the click. The smallest one
    // clicked here is 40 x 30, in the second click of choosePicture. The event is delivered before
    // the call returns, so results can be checked at once.
    void ClickPicture() { QTest::mouseClick(Form.Image1, Qt::LeftButton, {}, QPoint(10, 10)); }
    void ClickButton() { QTest::mouseClick(Form.Button1, Qt::LeftButton); }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void builtInPictureIsBaselineJpeg();
    void startsWithDesignedSettings();
    void fitsTheBuiltInPicture();
    void fitRule_data();
    void fitRule();
    void userResizeIsUndone();
    void dialogOffersTheShownKinds();
    void choosePicture_data();
    void choosePicture();
    void createWritesWorkbookAndOpensIt();
    void createWithoutPictureWritesEmptySheet_data();
    void createWithoutPictureWritesEmptySheet();
    void missingDefaultPictureGivesTheBuiltInOne();
    void openerFailingTellsWhereTheWorkbookIs();
    void misnamedPictureIsStoredAsWhatItIs();
    void unreadablePictureShowsErrorAndOpensNothing();
    void failedSaveShowsErrorAndOpensNothing();
};

void TForm1Test::builtInPictureIsBaselineJpeg()
{
    const QByteArray generated = ReadAll(QStringLiteral(VANDRILO_IMAGE1_PATH));
    const TJpegFrame frame = FirstFrame(generated);
    // A file that could not be read gives marker 0 and stops the test here, so the comparisons
    // below cannot succeed on two empty arrays.
    QCOMPARE(frame.Marker, 0xC0);
    QCOMPARE(frame.Width, 900);
    QCOMPARE(frame.Height, 509);
    // The window's start picture and the copy beside the program are the
    // same file.
    QCOMPARE(ReadAll(QStringLiteral(":/Image1.jpg")), generated);
    QCOMPARE(ReadAll(QStringLiteral(VANDRILO_APP_DIR "/Image1.jpg")), generated);
}

void TForm1Test::startsWithDesignedSettings()
{
    TForm1 form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Image within XLS: click the image to change picture"));
    // A font set in points would report -1 here, so this also checks that the size is given in
    // pixels.
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Button1->text(), QStringLiteral("Create graphic XLS file"));
    QCOMPARE(form.Button1->size(), QSize(140, 25));
    // `family` returns the requested name, so the check does not depend on the font being
    // installed.
    QCOMPARE(form.Button1->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form.Button1->font().pixelSize(), 11);
    // The name is relative, so which file it means depends on the current directory; the tests of
    // the create command make use of that.
    QCOMPARE(form.OpenPictureDialog1->FileName(), QStringLiteral("Image1.jpg"));
    QVERIFY(!form.Image1->pixmap().isNull());
}

void TForm1Test::fitsTheBuiltInPicture()
{
    TDrivenForm driven;
    const TForm1& form = driven.Form;
    // Waits until the window is on screen, so that the sizes are compared after the window system
    // has had its say.
    QVERIFY(QTest::qWaitForWindowExposed(&driven.Form));
    QCOMPARE(form.Image1->geometry(), QRect(0, 0, 900, 509));
    // The width is 900 + 2 and the height 509 + 25 + 20 = 554. The button, 140 wide, is centred at
    // (902 - 140) / 2 = 381.
    QCOMPARE(form.size(), QSize(902, 554));
    QCOMPARE(form.Button1->pos(), QPoint(381, 521));
}

void TForm1Test::fitRule_data()
{
    // In these rows the button's top is the client height less 33: 345 - 33 = 312 and 320 - 33 =
    // 287. It thus follows the window's bottom edge, not the picture's, once the fixed height
    // applies.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("button");
    // Height 300 and more: picture + button (25) + 20; below: always 320.
    QTest::newRow("300 high") << QSize(400, 300) << QSize(402, 345) << QPoint(131, 312);
    // One pixel below the limit: the sum would give 299 + 45 = 344, but the fixed height of 320 is
    // expected.
    QTest::newRow("299 high") << QSize(400, 299) << QSize(402, 320) << QPoint(131, 287);
    // (903 - 140) / 2 is 381.5, and the half pixel is dropped.
    QTest::newRow("1 high, odd width") << QSize(901, 1) << QSize(903, 320) << QPoint(381, 287);
    QTest::newRow("tall") << QSize(640, 700) << QSize(642, 745) << QPoint(251, 712);
}

void TForm1Test::fitRule()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, client);
    QFETCH(QPoint, button);
    // Declared before the form, so it is destroyed after it and the directory outlives the window.
    const TCurrentDirectory directory;
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(directory.FilePath(QStringLiteral("picture.png"))));

    TDrivenForm driven;
    driven.Chosen = directory.FilePath(QStringLiteral("picture.png"));
    driven.ClickPicture();
    QCOMPARE(driven.Form.Image1->geometry(), QRect(QPoint(0, 0), picture));
    QCOMPARE(driven.Form.size(), client);
    QCOMPARE(driven.Form.Button1->pos(), button);
}

void TForm1Test::userResizeIsUndone()
{
    TDrivenForm driven;
    // The native window must exist before `windowHandle` can be used, and its first fitting should
    // be over before the resize.
    QVERIFY(QTest::qWaitForWindowExposed(&driven.Form));
    // As the window system reports a border dragged by the user.
    driven.Form.windowHandle()->resize(QSize(500, 300));
    // The resize is answered through the event loop, so the size is polled; a plain comparison
    // could still see 500 x 300.
    QTRY_COMPARE(driven.Form.windowHandle()->size(), QSize(902, 554));
    // The widget keeps a size of its own, which must agree with that of the native window.
    QCOMPARE(driven.Form.size(), QSize(902, 554));
    QCOMPARE(driven.Form.Button1->pos(), QPoint(381, 521));
}

void TForm1Test::dialogOffersTheShownKinds()
{
    TDrivenForm driven;
    // `Chosen` is empty, so this click counts as a cancel; what matters is the arguments the
    // chooser received.
    driven.ClickPicture();
    QCOMPARE(driven.DialogStart, QStringLiteral("Image1.jpg"));
    // Exactly the kinds a workbook can hold: no icons, no GIF, but the
    // metafiles, which the window draws itself.
    QCOMPARE(driven.DialogFilters.value(0), QStringLiteral("All (*.jpg *.jpeg *.png *.bmp *.wmf *.emf)"));
    QCOMPARE(driven.DialogFilters.size(), 7);
    // Joining the filters lets one search cover the whole list.
    QVERIFY(!driven.DialogFilters.join(u';').contains(QStringLiteral("ico")));
    QVERIFY(!driven.DialogFilters.join(u';').contains(QStringLiteral("gif")));
}

void TForm1Test::choosePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QSize>("shown");         // the picture's size afterwards

    const QByteArray png = Encoded(QSize(320, 310), QImage::Format_RGB32, Qt::blue, "PNG");
    const QByteArray gif = Encoded(QSize(30, 20), QImage::Format_RGB32, Qt::red, "GIF");
    // QByteArray copies the bytes, so the builder's temporary vector may go away afterwards.
    const auto bytes = [](const std::vector<uint8_t>& v) {
        return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
    };
    // 96 x 48 pixels at 1440 units per inch, and 40 x 30 pixels.
    const QByteArray wmf = bytes(metafile_test::TWmfBuilder().Rectangle(0, 0, 720, 360).Build(0, 0, 1440, 720, 1440));
    const QByteArray emf = bytes(metafile_test::TEmfBuilder().Rectangle(0, 0, 20, 20).Build(1058, 794, 39, 29));
    // The kind follows the content, as for the workbook.
    QTest::newRow("png is shown") << "picture.png" << png << QSize(320, 310);
    QTest::newRow("png under upper-case extension") << "picture.PNG" << png << QSize(320, 310);
    QTest::newRow("png content under an unknown extension") << "picture.xyz" << png << QSize(320, 310);
    QTest::newRow("png content named gif") << "picture.gif" << png << QSize(320, 310);
    QTest::newRow("png content named jpg") << "picture.jpg" << png << QSize(320, 310);
    // 1440 units at 1440 per inch make one inch, shown as 96 pixels; 720 units make 48.
    QTest::newRow("wmf is drawn") << "drawing.wmf" << wmf << QSize(96, 48);
    QTest::newRow("emf is drawn") << "drawing.emf" << emf << QSize(40, 30);
    // From here on the expected size is that of the built-in picture: a file that can't be shown
    // leaves the current picture in place.
    QTest::newRow("gif content is not a shown kind") << "picture.gif" << gif << QSize(900, 509);
    QTest::newRow("gif content named png") << "picture.png" << gif << QSize(900, 509);
    // The eight signature bytes are right and what follows is not, so recognising the kind is not
    // enough to show the picture.
    QTest::newRow("damaged png") << "damaged.png" << QByteArray("\x89PNG\r\n\x1a\n garbage") << QSize(900, 509);
    // The closing IEND chunk takes 12 bytes: length, type and checksum of 4 each. Cutting it
    // leaves the pixel data whole, yet the file must still be refused.
    QTest::newRow("png cut before its end") << "cut.png" << png.left(png.size() - 12) << QSize(900, 509);
    QTest::newRow("missing file") << "missing.jpg" << QByteArray() << QSize(900, 509);
}

void TForm1Test::choosePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, shown);
    const TCurrentDirectory directory;
    const QString path = directory.FilePath(name);
    if (!content.isEmpty()) QVERIFY(WriteAll(path, content));

    TDrivenForm driven;
    driven.Chosen = path;
    driven.ClickPicture();
    // The dialog's FileName names the chosen file whether or not it shows.
    QCOMPARE(driven.Form.OpenPictureDialog1->FileName(), path);
    QCOMPARE(driven.Form.Image1->size(), shown);
    QCOMPARE(driven.Form.size().width(), shown.width() + 2);
    // A file that is missing or can't be shown is not reported when it is chosen.
    QVERIFY(driven.Errors.isEmpty());

    // Cancelling afterwards changes nothing.
    driven.Chosen.clear();
    driven.ClickPicture();
    QCOMPARE(driven.Form.OpenPictureDialog1->FileName(), path);
    QCOMPARE(driven.Form.Image1->size(), shown);
}

void TForm1Test::createWritesWorkbookAndOpensIt()
{
    const TCurrentDirectory directory;
    const QByteArray picture = ReadAll(QStringLiteral(VANDRILO_IMAGE1_PATH));
    // Puts the picture where the dialog's relative default name finds it, so the create command
    // works without a choice being made first.
    QVERIFY(WriteAll(directory.FilePath(QStringLiteral("Image1.jpg")), picture));
    const QString output = directory.FilePath(QStringLiteral("Vandrilo.xls"));

    TDrivenForm driven;
    driven.ClickButton();
    QVERIFY(driven.Errors.isEmpty());
    // The opener must get the full path, though the workbook goes to the current directory.
    QCOMPARE(driven.Opened, QList<QUrl>{QUrl::fromLocalFile(output)});
    const TSavedBook book = ReadSavedBook(output);
    QVERIFY(book.Valid);
    QCOMPARE(SheetNames(book), std::vector<std::u16string>{u"Sheet with image"});
    QCOMPARE(book.Sheets.size(), size_t{1});
    QCOMPARE(SelectedCell(book.Sheets[0]), (std::optional<std::pair<int, int>>{{1, 1}}));
    QCOMPARE(PictureAnchor(book.Sheets[0]), (std::optional<std::pair<int, int>>{{1, 1}}));
    // The comparison is with the bytes of the JPEG file itself, so a picture that was decoded and
    // encoded again would not do.
    QVERIFY(StoresBytes(book, picture));
    const QByteArray first = ReadAll(output);
    // An .xls file is a compound file made of 512-byte sectors, so its size is a whole number of
    // them.
    QCOMPARE(first.size() % 512, 0);

    // The second click writes the file again, replacing whatever is there.
    QVERIFY(WriteAll(output, "not a workbook"));
    driven.ClickButton();
    QCOMPARE(driven.Opened.size(), 2);
    // Equal bytes mean the output depends on nothing that changes between two clicks, such as the
    // time.
    QCOMPARE(ReadAll(output), first);
}

void TForm1Test::createWithoutPictureWritesEmptySheet_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all

    const QByteArray icon = Encoded(QSize(16, 16), QImage::Format_ARGB32, Qt::red, "ICO");
    // A workbook cannot hold icons (and the window does not show them).
    QTest::newRow("icon") << "picture.ico" << icon;
    QTest::newRow("icon named jpg") << "picture.jpg" << icon;
    QTest::newRow("damaged bmp") << "damaged.bmp" << QByteArray("BM this is not a bitmap");
    // A chosen file that is missing gives an empty sheet, whereas a missing default picture gives
    // the built-in one; see missingDefaultPictureGivesTheBuiltInOne.
    QTest::newRow("chosen file missing") << "missing.jpg" << QByteArray();
}

void TForm1Test::createWithoutPictureWritesEmptySheet()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    const TCurrentDirectory directory;
    const QString output = directory.FilePath(QStringLiteral("Vandrilo.xls"));

    TDrivenForm driven;
    if (!content.isEmpty()) QVERIFY(WriteAll(directory.FilePath(chosen), content));
    driven.Chosen = directory.FilePath(chosen);
    // The window goes on showing the built-in picture, but the dialog now names the chosen file,
    // and the create command goes by that name.
    driven.ClickPicture();
    driven.ClickButton();
    QVERIFY(driven.Errors.isEmpty());
    QCOMPARE(driven.Opened, QList<QUrl>{QUrl::fromLocalFile(output)});
    const TSavedBook book = ReadSavedBook(output);
    QVERIFY(book.Valid);
    QCOMPARE(SheetNames(book), std::vector<std::u16string>{u"Sheet with image"});
    QCOMPARE(SelectedCell(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{1, 1}}));
    QCOMPARE(CountRecords(book.Sheets.at(0), 0x00EC), 0); // no MSODRAWING
    QCOMPARE(CountRecords(book.Sheets.at(0), 0x005D), 0); // no OBJ
}

// Started away from the program's folder, the window shows its built-in
// picture: the workbook gets that picture, not an empty sheet.
void TForm1Test::missingDefaultPictureGivesTheBuiltInOne()
{
    const TCurrentDirectory directory;
    const QString output = directory.FilePath(QStringLiteral("Vandrilo.xls"));
    // The fresh directory holds no Image1.jpg and nothing is chosen, so the default name leads to
    // no file.
    TDrivenForm driven;
    driven.ClickButton();
    QVERIFY(driven.Errors.isEmpty());
    QCOMPARE(driven.Opened, QList<QUrl>{QUrl::fromLocalFile(output)});
    const TSavedBook book = ReadSavedBook(output);
    QVERIFY(book.Valid);
    QCOMPARE(PictureAnchor(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{1, 1}}));
    QVERIFY(StoresBytes(book, ReadAll(QStringLiteral(":/Image1.jpg"))));
    // Nothing is left behind in the folder but the workbook.
    QCOMPARE(QDir(directory.FilePath({})).entryList(QDir::Files), QStringList{QStringLiteral("Vandrilo.xls")});
}

// Without a program for .xls files the workbook is still written, and the
// user learns where it is.
void TForm1Test::openerFailingTellsWhereTheWorkbookIs()
{
    const TCurrentDirectory directory;
    const QString output = directory.FilePath(QStringLiteral("Vandrilo.xls"));
    TDrivenForm driven;
    driven.OpenSucceeds = false;
    driven.ClickButton();
    // A workbook that was saved but not opened is told through the message box, not the error
    // reporter.
    QVERIFY(driven.Errors.isEmpty());
    QCOMPARE(driven.Opened.size(), 1);
    QCOMPARE(driven.Messages.size(), 1);
    QVERIFY2(driven.Messages[0].contains(QDir::toNativeSeparators(output)), qPrintable(driven.Messages[0]));
    QVERIFY2(driven.Messages[0].contains(QStringLiteral("no program could open it")), qPrintable(driven.Messages[0]));
    QVERIFY(ReadSavedBook(output).Valid);

    driven.OpenSucceeds = true;
    driven.ClickButton();
    // The list keeps the message of the first click, so a count of 1 shows that the successful
    // second click added none.
    QCOMPARE(driven.Messages.size(), 1);
}

// A JPEG named .png is shown and stored as the JPEG it is.
void TForm1Test::misnamedPictureIsStoredAsWhatItIs()
{
    const TCurrentDirectory directory;
    QByteArray jpeg;
    {
        // The block ends the buffer's life before `jpeg` is used elsewhere.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPEG"));
    }
    QVERIFY(WriteAll(directory.FilePath(QStringLiteral("photo.png")), jpeg));
    TDrivenForm driven;
    driven.Chosen = directory.FilePath(QStringLiteral("photo.png"));
    driven.ClickPicture();
    // The size differs from the built-in 900 x 509, which proves that the picture was replaced.
    QCOMPARE(driven.Form.Image1->size(), QSize(200, 100));
    driven.ClickButton();
    const TSavedBook book = ReadSavedBook(directory.FilePath(QStringLiteral("Vandrilo.xls")));
    QVERIFY(book.Valid);
    QVERIFY(StoresBytes(book, jpeg));
    QCOMPARE(PictureAnchor(book.Sheets.at(0)), (std::optional<std::pair<int, int>>{{1, 1}}));
}

void TForm1Test::unreadablePictureShowsErrorAndOpensNothing()
{
    const TCurrentDirectory directory;
    const QString picture = UnreadableFile(directory.FilePath({}));
    // An empty name means no such file could be had on this system, so the test is skipped instead
    // of failing.
    if (picture.isEmpty()) QSKIP("no file here that exists but cannot be opened");

    TDrivenForm driven;
    driven.Chosen = picture;
    driven.ClickPicture();
    driven.ClickButton();
    // One error for the two clicks together. Unlike a missing file, one that exists but can't be
    // opened stops the create command, and no workbook is written.
    QCOMPARE(driven.Errors.size(), 1);
    QVERIFY2(driven.Errors[0].contains(picture), qPrintable(driven.Errors[0]));
    QVERIFY(driven.Opened.isEmpty());
    QVERIFY(!QFile::exists(directory.FilePath(QStringLiteral("Vandrilo.xls"))));
}

void TForm1Test::failedSaveShowsErrorAndOpensNothing()
{
    const TCurrentDirectory directory;
    // A folder where the file should go: the save cannot create the file.
    QVERIFY(QDir(directory.FilePath({})).mkdir(QStringLiteral("Vandrilo.xls")));

    TDrivenForm driven;
    // With no choice made and no default file present, the built-in picture is used, so the save
    // is the step that fails.
    driven.ClickButton();
    QCOMPARE(driven.Errors.size(), 1);
    QVERIFY2(driven.Errors[0].contains(QStringLiteral("Vandrilo.xls")), qPrintable(driven.Errors[0]));
    QVERIFY(driven.Opened.isEmpty());
}

// Supplies `main` with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TForm1Test)
#include "form1_test.moc"
