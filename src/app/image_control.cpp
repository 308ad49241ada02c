#include "app/image_control.h"

#include "app/picture_formats.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace vandrilo {

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool TImage::LoadFromFile(const QString& fileName)
{
    // Only plain files: opening a pipe would wait for a writer.
    if (!IsDisplayPictureFile(fileName) || !QFileInfo(fileName).isFile()) return false;
    // The extension decides the reader, as for the picture's kind everywhere
    // in the program: a PNG named .jpg is a damaged JPEG, not a PNG.
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    setPixmap(QPixmap::fromImage(image));
    resize(image.size());
    emit Progress();
    return true;
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit Click();
    QLabel::mousePressEvent(event);
}

} // namespace vandrilo
