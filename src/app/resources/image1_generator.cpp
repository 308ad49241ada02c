// Draws the program's built-in picture, a 900 x 509 seascape (sky, sun and
// sea) with the word "Vandrilo", and saves it as a baseline JPEG. The build
// runs it once; the window shows the result at start and the program's folder
// holds a copy named Image1.jpg for the create command.

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <cstdio>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 509;
constexpr int kHorizon = 330;

void DrawSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(28, 52, 110));
    sky.setColorAt(0.55, QColor(92, 128, 190));
    sky.setColorAt(0.85, QColor(240, 170, 120));
    sky.setColorAt(1.0, QColor(255, 214, 150));
    painter.fillRect(0, 0, kWidth, kHorizon, sky);
}

void DrawSun(QPainter& painter)
{
    const QPointF centre(640, kHorizon - 40);
    QRadialGradient glow(centre, 170);
    glow.setColorAt(0.0, QColor(255, 240, 190, 220));
    glow.setColorAt(0.35, QColor(255, 200, 130, 90));
    glow.setColorAt(1.0, QColor(255, 180, 120, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRect(QRectF(0, 0, kWidth, kHorizon));
    painter.setBrush(QColor(255, 246, 214));
    painter.drawEllipse(centre, 46, 46);
}

void DrawSea(QPainter& painter)
{
    QLinearGradient sea(0, kHorizon, 0, kHeight);
    sea.setColorAt(0.0, QColor(60, 120, 150));
    sea.setColorAt(1.0, QColor(10, 40, 70));
    painter.fillRect(0, kHorizon, kWidth, kHeight - kHorizon, sea);

    // Gentle swell: faint light lines across the water, closer together
    // towards the horizon.
    painter.setBrush(Qt::NoBrush);
    for (int k = 1; k < 16; ++k) {
        const double y = kHorizon + k * k * 0.72;
        painter.setPen(QPen(QColor(190, 225, 240, 40), 1.0));
        QPainterPath wave(QPointF(0, y));
        for (int x = 0; x <= kWidth; x += 60)
            wave.quadTo(x + 30, y + ((x / 60 + k) % 2 ? 1.0 : -1.0) * (0.5 + k * 0.1), x + 60, y);
        painter.drawPath(wave);
    }

    // The sun's reflection: broken light strokes that widen and scatter
    // towards the viewer.
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < 22; ++k) {
        const double y = kHorizon + 4 + k * k * 0.36;
        const double halfWidth = 14 + k * 3.2 + (k * 7 % 5) * 2.0;
        const double shift = ((k * 37) % 13 - 6) * (0.4 + k * 0.12);
        painter.setBrush(QColor(255, 228, 172, 200 - k * 7));
        painter.drawRoundedRect(QRectF(640 + shift - halfWidth, y, 2 * halfWidth, 2 + k * 0.18), 1.5, 1.5);
    }
}

void DrawTitle(QPainter& painter)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(96);
    font.setBold(true);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Vandrilo"));
    const QRectF bounds = text.boundingRect();
    text.translate(60 - bounds.left(), 80 - bounds.top());

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 80));
    painter.drawPath(text.translated(4, 4));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
        return 2;
    }
    // Drawing text needs a font database, which the offscreen platform gives
    // without a display (the build machine may have none).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSky(painter);
    DrawSun(painter);
    DrawSea(painter);
    DrawTitle(painter);
    painter.end();

    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false); // baseline (SOF0), which every reader takes
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
