#include "app/window_screenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace vandrilo {

namespace {

constexpr int kPollMilliseconds = 100;
// How long the window may take to appear on the screen at all.
constexpr qint64 kExposeTimeoutMilliseconds = 20000;
// After the window is exposed: time for its first paint to reach the server.
constexpr int kSettleMilliseconds = 500;
constexpr int kCaptureTimeoutMilliseconds = 20000;

void Capture(const QWidget& window, const QString& fileName)
{
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    std::printf("client %d %d %d %d\n", origin.x(), origin.y(), window.width(), window.height());
    std::fflush(stdout);

    QProcess capture;
    capture.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), fileName});
    const bool captured = capture.waitForFinished(kCaptureTimeoutMilliseconds)
        && capture.exitStatus() == QProcess::NormalExit && capture.exitCode() == 0
        && QFileInfo(fileName).size() > 0;
    if (!captured)
        std::fprintf(stderr, "screen capture with ImageMagick's import failed: %s\n",
                     qPrintable(capture.errorString()));
    QCoreApplication::exit(captured ? 0 : 1);
}

} // namespace

void CaptureScreenThenQuit(QWidget& window, const QString& fileName)
{
    auto* poll = new QTimer(&window);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll, &QTimer::timeout, &window, [&window, fileName, poll, clock] {
        const bool exposed = window.windowHandle() && window.windowHandle()->isExposed();
        if (!exposed && clock.elapsed() < kExposeTimeoutMilliseconds) return;
        poll->stop();
        if (!exposed) {
            std::fprintf(stderr, "the window never appeared on the screen\n");
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(kSettleMilliseconds, &window, [&window, fileName] { Capture(window, fileName); });
    });
    poll->start(kPollMilliseconds);
}

} // namespace vandrilo
