#pragma once

#include <QLabel>

namespace vandrilo {

// The picture control: shows one picture at its natural size (the control
// always takes the size of its picture) and reports clicks and finished
// loads. The background stays transparent, so the window's colour shows
// through a picture's transparent parts.
class TImage : public QLabel {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    // Shows the picture in the file, read as the kind its extension names
    // (see picture_formats.h). Answers false, keeping the shown picture and
    // the control's size, for an unknown extension, something that is not a
    // plain file, or a file that cannot be read or decoded. A successful load signals Progress.
    bool LoadFromFile(const QString& fileName);

signals:
    void Click();
    // The picture has finished loading and the control has its new size.
    void Progress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vandrilo
