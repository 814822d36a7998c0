#pragma once

// The gauges: one horizontal bar of a building's result against its target
// and limit. On the result pages (DrawGaugeChart) the bar is either set
// against six rating classes shown as coloured panels under the chart (the
// SNBS threshold), or coloured by a three-step traffic light with the target
// and limit as vertical lines. In the reports (DrawTargetLimitChart) the bar
// has its value label and the lines their labels.
//
// The rating panels are described here as data too: the widget library
// shows a container of six panels as the description says.

#include "results/ChartSpec.h"

#include "meImpacts/LCATypes.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

struct TRatingPanel {
    QString name;
    QString caption;
    int width = 0;
    QColor color;
    // The highlight of the class the value falls in; 0: the container's font.
    int fontSize = 0;
    bool bold = false;
    bool underline = false;
    bool operator==(const TRatingPanel &) const = default;
};

// A panel holding the rating panels, placed left to right 6, 5, 4, 3, 2, 1,
// aligned to the bottom of its chart.
struct TRatingContainer {
    QString name;
    bool visible = true;
    int width = 0; // pixels, as laid out
    int leftMargin = 0;
    int rightMargin = 0;
    QList<TRatingPanel> panels; // in the container's child order
    bool operator==(const TRatingContainer &) const = default;
};

// The container the pages make: six panels named after it with the digits
// 1 to 6 and the captions "1" to "6", in the order 6, 5, 4, 3, 2, 1.
TRatingContainer MakeRatingContainer(const QString &name, int width = 0);

// Class 1 (worst) to 6 (best): red, orange, yellow, yellow-green, green,
// dark green.
extern const std::array<QColor, 6> RatingClassColors;

// The first panel named the container's name followed by the digits of n,
// letter case ignored; nullptr when there is none.
TRatingPanel *FindRatingPanel(TRatingContainer *container, int n);
void SetRatingPanelWidth(TRatingContainer *container, int n, int width);
// Size 12, bold and underlined; the panel's colour (invalid for nullptr).
QColor HighlightRatingPanel(TRatingPanel *panel);
// Every panel back to the container's font.
void ResetRatingPanels(TRatingContainer *container);
// Colours the six panels, highlights the one of the value's class (a value
// that is not a number is class 1) and answers its colour (invalid when the
// container has no such panel).
QColor ShowRating(TRatingContainer *container, double limit, double target, double value);

// The gauge of a result page: shown when limit + target > 0. With limSNBS
// the scale runs from target - 1.5 (limit - target) to 1.8 limit, the
// container's panels are sized from its width (the chart's margins from
// spec.width and spec.plotWidth) and the bar takes the colour of the value's
// class (black without container); with any other threshold the scale
// starts at 0, the bar is green, yellow or red against target and limit, and
// target and limit are drawn as lines. The container may be nullptr.
void DrawGaugeChart(TChartSpec *chart, const QString &title, double value, double target, double limit,
                    TLCAThreshold threshold, TRatingContainer *container);

// The gauge of the reports: nothing when the chart is missing or target and
// limit are both 0; else titled with the indicator's abbreviation and unit,
// the value's bar labelled with one digit fewer than the indicator has, and
// the target and limit lines with their labels, in the number forms of the
// interface language the report prints in. Values in the order limit,
// target, value, as BuildTargetLimitChartData takes them.
void DrawTargetLimitChart(TChartSpec *chart, TIndPos position, const QColor &barColor, bool perM2,
                          bool perYear, TLCAThreshold threshold, bool view3D, bool marksVisible,
                          const QColor &background, double limit, double target, double value);
