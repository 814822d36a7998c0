#pragma once

// What a chart shows, as plain data: its title, axes, series of bars,
// lines, points or slices with their points, labels, colours and brushes,
// stack groups, 3-D flags and the state a chart control keeps between two
// drawings (axis settings, title, legend). The chart routines of the results
// fill it; the widget library renders it with Qt Charts, the gauge painter
// paints it with QPainter, and tests read it without any display.
//
// A chart that the caller does not have is a null pointer: every routine
// that takes a TChartSpec * skips it.

#include <QColor>
#include <QList>
#include <QString>

// Colours of the LCA preferences are stored blue byte first (0x00BBGGRR);
// each byte is taken as it stands and the high byte is dropped.
QColor ColorFromWin(int color);

// The brush of a bar.
enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};
Qt::BrushStyle ToQtBrushStyle(TBrushStyle style);

enum class TSeriesKind {
    skBar,      // vertical bars
    skHorizBar, // horizontal bars (gauges)
    skLine,
    skPoint,
    skPie,
};

// How the bars of several bar series share a place on the bottom axis.
enum class TMultiBar {
    mbNone,
    mbSide,
    mbStacked,
};

// What a value mark shows: the point's label, or its share of the pie.
enum class TMarksStyle {
    msLabel,
    msPercent,
};

struct TChartPoint {
    double x = 0;
    double y = 0;
    QString label;
    QColor color; // invalid: the series' colour
    bool operator==(const TChartPoint &) const = default;
};

struct TChartSeries {
    TSeriesKind kind = TSeriesKind::skBar;
    QString title;
    QColor color;
    QList<TChartPoint> points;
    TMultiBar multiBar = TMultiBar::mbNone;
    int stackGroup = 0;
    // Bar width in percent of the place a bar has.
    int barWidthPercent = 70;
    TBrushStyle brush = TBrushStyle::bsSolid;
    bool marksVisible = false;
    TMarksStyle marksStyle = TMarksStyle::msLabel;
    // Only the first point's mark shows (the gauges' lines).
    bool firstMarkOnly = false;
    int penWidth = 1;
    bool circled = false; // a pie drawn round whatever the chart's shape
    // A horizontal range of its own for the series (stacked bars).
    bool fixedXRange = false;
    double xMin = 0;
    double xMax = 0;
    bool operator==(const TChartSeries &) const = default;
};

struct TAxisItem {
    double value = 0;
    QString text;
    bool operator==(const TAxisItem &) const = default;
};

struct TChartAxis {
    bool visible = true;
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    // Where the axis starts and ends, in percent of the chart's plot size.
    double startPosition = 0;
    double endPosition = 100;
    double increment = 0; // 0: chosen by the renderer
    bool grid = false;
    bool dashedGrid = false;
    int labelsSize = 0;     // reserved room for the labels in pixels, 0: automatic
    QList<TAxisItem> items; // custom labels replacing the value labels
    QString title;          // shown under the axis when not empty
    bool operator==(const TChartAxis &) const = default;
};

struct TChartSpec {
    QString title;
    bool titleVisible = true;
    bool visible = true;
    bool view3D = false;
    int depth3D = 20; // percent
    bool legendVisible = false;
    QColor background; // invalid: the renderer's default
    TChartAxis bottom;
    TChartAxis left;
    QList<TChartSeries> series;
    // The control's geometry as last laid out, for the drawings that size
    // things by it (the rating panels of the gauges): pixels.
    int width = 0;
    int plotWidth = 0;
    bool operator==(const TChartSpec &) const = default;
};

// A chart as the result pages set it up before any drawing: legend hidden,
// 3-D off with a depth of 20 %, a bottom axis that is not automatic with an
// increment of 1 and no grid, a left axis that starts at 5 % with a dashed
// grid, and a placeholder title that every drawing replaces.
TChartSpec ResultChartSpec();
