/*
 * Converts export filters for Qt's file dialog, runs that dialog, paints legend swatches and grabs
 * widgets as images. The functions share no state. The dialog's filter index counts positions in
 * the converted list, so the conversion must keep the order of the filters.
 */
#include "common/widgets/GridExportWidgets.h"

#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace
{

QColor WindowsColor(int color)
{
    // Red sits in the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

QString FilterToNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs, so "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") +
                   QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

bool ExecSaveFileDialog(QWidget *parent, const QString &filter, QString &fileName, int &filterIndex)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = FilterToNameFilters(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    // A filter not found gives -1 + 1 = 0, which is raised to 1 below. On cancel neither fileName
    // nor filterIndex has been touched.
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1)
        filterIndex = 1;
    return true;
}

void DrawColorSwatch(QLabel *image, int color, Qt::BrushStyle style)
{
    if (image == nullptr)
        return;
    QPixmap pixmap = image->pixmap();
    if (pixmap.isNull()) {
        pixmap = QPixmap(image->size().expandedTo(QSize(12, 12)));
        pixmap.fill(Qt::white);
    }
    {
        // The painter must be gone before the pixmap is handed to the label, hence the inner
        // block.
        QPainter painter(&pixmap);
        const QColor c = WindowsColor(color);
        painter.setPen(c);
        painter.setBrush(QBrush(c, style));
        painter.drawRect(0, 0, 11, 11);
    }
    image->setPixmap(pixmap);
}

void CaptureControlBitmap(QWidget *control, QImage &bitmap)
{
    if (control == nullptr) {
        bitmap = QImage();
        return;
    }
    bitmap = control->grab(control->rect()).toImage().convertToFormat(QImage::Format_RGB888);
}
