#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QUrl;

namespace vandrilo {

class TImage;
class TOpenPictureDialog;

// The main window. It shows the current picture at its natural size (click
// it to choose another) and the button "Create graphic XLS file", which puts
// the picture into a new workbook "Vandrilo.xls" in the current directory and
// asks the desktop to open it. The window always fits itself around the
// picture; a size the user drags is undone at once.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    TImage* const Image1;
    QPushButton* const Button1;
    // Its FileName is the current picture file: "Image1.jpg" (relative to
    // the current directory) until the user chooses another.
    TOpenPictureDialog* const OpenPictureDialog1;

    // Hands the written workbook to the desktop's opener: false when no
    // program could open it. QDesktopServices::openUrl unless replaced.
    std::function<bool(const QUrl&)> OpenDocument;
    // Tells the user why the create command wrote nothing; a message box
    // unless replaced.
    std::function<void(const QString&)> ShowError;
    // Tells the user where the workbook was written when no program could
    // open it; a message box unless replaced.
    std::function<void(const QString&)> ShowMessage;

    void FormResize();
    void Image1Progress();
    void Image1Click();
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitToPicture();
    // Writes the workbook; false, with the user told why, when nothing was
    // written.
    bool WriteWorkbook();
};

} // namespace vandrilo
