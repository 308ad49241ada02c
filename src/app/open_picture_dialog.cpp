#include "app/open_picture_dialog.h"

#include "app/picture_formats.h"

#include <QFileDialog>

namespace vandrilo {

namespace {

QString RunFileDialog(QWidget* parent, const QString& fileName, const QStringList& filters)
{
    QFileDialog dialog(parent, QObject::tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name is taken, also one of a file that does not exist yet: the
    // window then keeps its picture and the name is still remembered.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent)
    : QObject(parent), Chooser(RunFileDialog), FFileName(QStringLiteral("Image1.jpg"))
{
}

bool TOpenPictureDialog::Execute()
{
    const QString chosen = Chooser(qobject_cast<QWidget*>(parent()), FFileName, PictureDialogFilters());
    if (chosen.isEmpty()) return false;
    FFileName = chosen;
    return true;
}

} // namespace vandrilo
