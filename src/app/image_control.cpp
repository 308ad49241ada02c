#include "app/image_control.h"

#include "app/picture_formats.h"

#include <QFileInfo>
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
    if (!QFileInfo(fileName).isFile()) return false;
    const QImage image = ReadDisplayPicture(fileName);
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
