#include "app/window_screenshot.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace vandrilo {

namespace {

// Time for the X server to map the window and for the first paint to land.
constexpr int kSettleMilliseconds = 1500;
constexpr int kCaptureTimeoutMilliseconds = 20000;

} // namespace

void CaptureScreenThenQuit(QWidget& window, const QString& fileName)
{
    QTimer::singleShot(kSettleMilliseconds, &window, [&window, fileName] {
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        std::printf("client %d %d %d %d\n", origin.x(), origin.y(), window.width(), window.height());
        std::fflush(stdout);

        QProcess capture;
        capture.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), fileName});
        const bool captured = capture.waitForFinished(kCaptureTimeoutMilliseconds)
            && capture.exitStatus() == QProcess::NormalExit && capture.exitCode() == 0
            && QFileInfo(fileName).size() > 0;
        if (!captured)
            std::fprintf(stderr, "screen capture failed: %s\n", qPrintable(capture.errorString()));
        QCoreApplication::exit(captured ? 0 : 1);
    });
}

} // namespace vandrilo
