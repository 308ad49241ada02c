// The real window on a real X server (Xvfb): the program captures the whole
// screen with ImageMagick once its window is up; the test then looks at the
// pixels where the window says it is.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void windowShowsPictureAndCentredButton();
};

void TScreenshotTest::windowShowsPictureAndCentredButton()
{
    const QTemporaryDir directory;
    const QString shot = QDir(directory.path()).filePath(QStringLiteral("screen.png"));
    QProcess program;
    program.setWorkingDirectory(directory.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VANDRILO_SCREENSHOT"), shot);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"),
                   QStringLiteral("-screen 0 %1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                   QStringLiteral(VANDRILO_APP_PATH)});
    QVERIFY2(program.waitForFinished(50000), "the program did not end");
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(program.exitCode() == 0, qPrintable(output + QString::fromLocal8Bit(program.readAllStandardError())));

    const QRegularExpressionMatch client =
        QRegularExpression(QStringLiteral("client (-?\\d+) (-?\\d+) (\\d+) (\\d+)")).match(output);
    QVERIFY2(client.hasMatch(), qPrintable(output));
    const int left = client.captured(1).toInt();
    const int top = client.captured(2).toInt();
    QCOMPARE(QSize(client.captured(3).toInt(), client.captured(4).toInt()), QSize(902, 554));
    // Centred on the desktop.
    QVERIFY(std::abs(left - (kScreenWidth - 902) / 2) <= 1);
    QVERIFY(std::abs(top - (kScreenHeight - 554) / 2) <= 1);

    const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
    const QImage window = screen.copy(left, top, 902, 554);

    // The picture fills the top left of the window, pixel for pixel.
    const QImage picture = QImage(QStringLiteral(VANDRILO_IMAGE1_PATH)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(900, 509));
    int worst = 0;
    for (int y = 0; y < 509; y += 3)
        for (int x = 0; x < 900; x += 3) worst = std::max(worst, ChannelDistance(window.pixel(x, y), picture.pixel(x, y)));
    QVERIFY2(worst <= 8, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));

    // Below the picture lies the window's background with the button on it:
    // find the button as the pixels that differ from the background.
    const QRgb background = window.pixel(2, 515);
    QRect button;
    for (int y = 509; y < 554; ++y)
        for (int x = 0; x < 902; ++x)
            if (ChannelDistance(window.pixel(x, y), background) > 12) button |= QRect(x, y, 1, 1);
    QVERIFY2(!button.isEmpty(), "no button below the picture");
    // At 381,521, 140 x 25 (the style may leave a pixel of its frame out),
    // with equal margins left and right.
    QVERIFY2(std::abs(button.left() - 381) <= 1 && std::abs(button.top() - 521) <= 1
                 && std::abs(button.width() - 140) <= 2 && std::abs(button.height() - 25) <= 2,
             qPrintable(QStringLiteral("button found at %1,%2 %3 x %4")
                            .arg(button.left()).arg(button.top()).arg(button.width()).arg(button.height())));
    QVERIFY(std::abs(button.left() - (901 - button.right())) <= 1);
}

QTEST_GUILESS_MAIN(TScreenshotTest)
#include "screenshot_test.moc"
