// The desktop program: one window that puts a picture into "Vandrilo.xls".

#include "app/form1.h"
#include "app/window_screenshot.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    vandrilo::TForm1 form;
    form.show();
    // Set by the screenshot test only.
    const QString screenshot = qEnvironmentVariable("VANDRILO_SCREENSHOT");
    if (!screenshot.isEmpty()) vandrilo::CaptureScreenThenQuit(form, screenshot);
    return application.exec();
}
