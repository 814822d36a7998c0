#pragma once

// Paints a gauge (DrawGaugeChart, DrawTargetLimitChart) with QPainter: its
// title, the horizontal bar of the value and the vertical target and limit
// lines, with the marks the description shows. The same code paints the
// gauges of the result pages and the pictures of the reports; all texts use
// the font it is given.

#include "results/ChartSpec.h"

#include <QRectF>

class QFont;
class QPainter;

// Where the bar and lines go when the gauge fills bounds: below the title
// (when it has one), inside a small margin.
QRectF GaugePlotRect(const QRectF &bounds, const TChartSpec &spec, const QFont &font);

// Nothing but the background for a gauge that is not visible.
void PaintGauge(QPainter &painter, const QRectF &bounds, const TChartSpec &spec, const QFont &font);
