#include "app/form1.h"

#include <vandrilo/picture_workbook.h>
#include <vandrilo/xls_error.h>
#include "app/image_control.h"
#include "app/open_picture_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <exception>
#include <filesystem>
#include <vector>

namespace vandrilo {

namespace {

const QString kOutputName = QStringLiteral("Vandrilo.xls");

QFont PixelFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

std::filesystem::path LocalPath(const QString& fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    return std::filesystem::path(encoded.begin(), encoded.end());
}

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

const QString kDefaultPicture = QStringLiteral("Image1.jpg");
const QString kBuiltInPicture = QStringLiteral(":/Image1.jpg");

std::vector<uint8_t> ReadBuiltInPicture()
{
    QFile file(kBuiltInPicture);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The picture the workbook gets: the chosen file, or, while the default
// "Image1.jpg" is chosen but not in the current directory, the built-in
// picture the window shows at start.
TPictureWorkbookOptions WorkbookOptions(const QString& chosen)
{
    TPictureWorkbookOptions options;
    options.Picture = LocalPath(chosen);
    options.Output = LocalPath(kOutputName);
    if (chosen == kDefaultPicture && !QFileInfo::exists(chosen)) options.PictureData = ReadBuiltInPicture();
    return options;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      Image1(new TImage(this)),
      Button1(new QPushButton(QStringLiteral("Create graphic XLS file"), this)),
      OpenPictureDialog1(new TOpenPictureDialog(this)),
      OpenDocument(OpenWithDesktop)
{
    ShowError = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };
    ShowMessage = [this](const QString& message) { QMessageBox::information(this, windowTitle(), message); };

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Image within XLS: click the image to change picture"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(928, 549);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(0, 0);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    Button1->setGeometry(760, 515, 140, 25);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));

    connect(Image1, &TImage::Progress, this, &TForm1::Image1Progress);
    connect(Image1, &TImage::Click, this, &TForm1::Image1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Image1->LoadFromFile(kBuiltInPicture);

    // Centred on the whole desktop, with the size the picture gave it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->virtualGeometry().center() - rect().center());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() { FitToPicture(); }

void TForm1::Image1Progress() { FitToPicture(); }

void TForm1::FitToPicture()
{
    const int clientHeight = Image1->height() < 300 ? 320 : Image1->height() + Button1->height() + 20;
    resize(Image1->width() + 2, clientHeight);
    // Read back: the window system may not have granted the size asked for.
    const int width = this->width();
    const int height = this->height();
    Button1->move(width / 2 - Button1->width() / 2, height - (Button1->height() + 8));
}

void TForm1::Image1Click()
{
    if (!OpenPictureDialog1->Execute()) return;
    // A file that cannot be shown is passed over without a word: the picture
    // and the window stay as they are, while FileName already names the new
    // file for the next workbook. A shown picture refits the window through
    // Image1Progress.
    Image1->LoadFromFile(OpenPictureDialog1->FileName());
}

void TForm1::Button1Click()
{
    if (!WriteWorkbook()) return;
    const QString written = QDir::current().absoluteFilePath(kOutputName);
    if (!OpenDocument(QUrl::fromLocalFile(written)))
        ShowMessage(tr("The workbook was written to %1, but no program could open it.")
                        .arg(QDir::toNativeSeparators(written)));
}

bool TForm1::WriteWorkbook()
{
    try {
        const TPictureWorkbookResult result = CreatePictureWorkbook(WorkbookOptions(OpenPictureDialog1->FileName()));
        if (result.SaveResult == xlsOK) return true;
        // Opening the name anyway would show an older file as if it were
        // the new one.
        ShowError(tr("%1 could not be saved (result code %2).").arg(kOutputName).arg(result.SaveResult));
    } catch (const std::exception& error) {
        // A picture that exists but cannot be read, or a file system error:
        // nothing was written.
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace vandrilo
