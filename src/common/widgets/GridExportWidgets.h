#pragma once

// The widget side of the grid exports and printing: the save dialog the
// export routines ask for, the legend swatch of a chart, and the capture of
// a control's pixels.

#include <QString>
#include <Qt>

class QImage;
class QLabel;
class QWidget;

// Qt's name filters (";;"-separated "Name (mask)") of a filter written
// "Name|mask|Name|mask...". A trailing name without mask is dropped.
QString FilterToNameFilters(const QString &filter);

// A modal save dialog over the filter. False when cancelled; else the chosen
// file name and the 1-based index of the chosen filter. fileName gives the
// initial name. Fits the exports' save-file chooser:
//   [parent](const QString &f, QString &n, int &i) { return ExecSaveFileDialog(parent, f, n, i); }
bool ExecSaveFileDialog(QWidget *parent, const QString &filter, QString &fileName, int &filterIndex);

// Paints a 12 x 12 pixel square at the top left corner of the label's
// picture with the brush style and the colour (Windows 0x00BBGGRR), outlined
// in the same colour, and shows the picture again. A label without picture
// gets one of its own size, white.
void DrawColorSwatch(QLabel *image, int color, Qt::BrushStyle style);

// The pixels of the control's area as a 24-bit image (RGB888), the size of
// the control.
void CaptureControlBitmap(QWidget *control, QImage &bitmap);
