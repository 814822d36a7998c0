/*
 * Paints a stored gauge into a report rectangle by moving and scaling the painter to report units,
 * and restores the painter afterwards.
 */
#include "results/ReportChart.h"

#include "results/GaugePainter.h"
#include "results/ReportEngine.h"

#include <QPainter>

#include <cmath>

void TGaugeReportChart::PaintChart(QPainter &painter, const QRectF &rect, const QFont &font) const
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(1 / kReportUnitsPerMm, 1 / kReportUnitsPerMm);
    // The report font is sized in 0.01 mm; the gauge measures in units.
    QFont unitsFont = font;
    // Goes through millimetres: at 96 units per inch, size 400 is 4 mm, or about 15 units. The
    // floor of 1 keeps the size valid for Qt.
    unitsFont.setPixelSize(
        std::max(1, int(std::lround(font.pixelSize() / kReportFontUnitsPerMm * kReportUnitsPerMm))));
    PaintGauge(painter, QRectF(0, 0, rect.width() * kReportUnitsPerMm, rect.height() * kReportUnitsPerMm),
               FSpec, unitsFont);
    painter.restore();
}
