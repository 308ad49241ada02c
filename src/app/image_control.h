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

    // Shows the picture in the file, read as the kind its content is (see
    // ReadDisplayPicture). Answers false, keeping the shown picture and the
    // control's size, for something that is not a plain file and for a file
    // ReadDisplayPicture cannot show. A successful load signals Progress.
    bool LoadFromFile(const QString& fileName);

signals:
    void Click();
    // The picture has finished loading and the control has its new size.
    void Progress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vandrilo
