/*
 * Runs the modal Qt file dialogs and hands local documents to the desktop. Callers go through
 * MatFileChooser(), which asks the slot for the current chooser. In both dialogs fileName is input
 * and output: it preselects a file and is overwritten only after an accepted choice, so a
 * cancelled dialog leaves the caller's name as it was.
 */
#include "ui/materials/MatFileChooser.h"

#include "common/widgets/GridExportWidgets.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace
{

class TDesktopFileChooser : public IMatFileChooser
{
  public:
    bool ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                        QString &fileName) override
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(FilterToNameFilters(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
        dialog.setDefaultSuffix(defaultSuffix);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        // The empty check must precede constFirst(), which needs a non-empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        fileName = dialog.selectedFiles().constFirst();
        return true;
    }
    bool ChooseOpenFile(QWidget *parent, const QString &filter, QString &fileName) override
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Unlike the save dialog's AnyFile, this accepts only a file that already exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(FilterToNameFilters(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        fileName = dialog.selectedFiles().constFirst();
        return true;
    }
    bool OpenDocument(const QString &fileName) override
    {
        // fromLocalFile keeps a drive letter such as "C:" from being parsed as a URL scheme.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    }
};

} // namespace

THostSlot<IMatFileChooser> &IMatFileChooser::Slot()
{
    return StaticHostSlot<IMatFileChooser, TDesktopFileChooser>();
}

IMatFileChooser &MatFileChooser()
{
    return IMatFileChooser::Slot().Get();
}
