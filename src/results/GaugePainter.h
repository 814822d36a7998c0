#pragma once

// Paints a gauge (DrawGaugeChart, DrawTargetLimitChart) with QPainter: its
// title, the horizontal bar of the value and the vertical target and limit
// lines, with the marks the description shows. The same code paints the
// gauges of the result pages and the pictures of the reports; all texts use
// the font it is given.

#include "results/ChartSpec.h"

#include <QRectF>
#include <QStringList>

class QFont;
class QPainter;

// The title as a gauge of that width draws it: on one line where it fits,
// else broken between words on two, its figure and its unit (the text in
// brackets) each kept whole; where even two lines do not hold it, the
// second ends in an ellipsis and whole is false (the gauge's tooltip then
// gives the title).
struct TGaugeTitle {
    QStringList lines;
    bool whole = true;
};
TGaugeTitle GaugeTitleLines(const TChartSpec &spec, const QFont &font, double width);

// Where the bar and lines go when the gauge fills bounds: below the title's
// lines (when it has a title), inside a small margin.
QRectF GaugePlotRect(const QRectF &bounds, const TChartSpec &spec, const QFont &font);

// Nothing but the background for a gauge that is not visible.
void PaintGauge(QPainter &painter, const QRectF &bounds, const TChartSpec &spec, const QFont &font);
