#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vandrilo {

// The open-picture dialog: remembers the last file name chosen (the
// program's current picture) and asks the user for another one.
class TOpenPictureDialog : public QObject {
public:
    // Asks for a file, starting at fileName, offering the name filters;
    // answers the chosen path, or an empty text when the user cancels.
    using TChooser =
        std::function<QString(QWidget* parent, const QString& fileName, const QStringList& filters)>;

    explicit TOpenPictureDialog(QWidget* parent);

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

    // Runs the dialog. True when a file was chosen: FileName is then its
    // path, whatever the file holds. False when cancelled: nothing changes.
    bool Execute();

    // Shows the dialog; a QFileDialog unless replaced (tests drive it).
    TChooser Chooser;

private:
    QString FFileName;
};

} // namespace vandrilo
