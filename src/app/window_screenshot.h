#pragma once

#include <QString>

class QWidget;

namespace vandrilo {

// Lets a test check the real window on a real X server. Once the window is
// on the screen and has been painted, the whole screen is captured with
// ImageMagick's "import -window root" (what the X server shows, not a
// rendering of the widgets), the window's client rectangle in screen
// coordinates is printed on standard output as "client X Y WIDTH HEIGHT",
// and the program ends: exit code 0 when the capture was written, 1 if not
// (also when the window does not appear within 20 seconds).
void CaptureScreenThenQuit(QWidget& window, const QString& fileName);

} // namespace vandrilo
