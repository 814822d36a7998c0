/*
 * Turns a value, its target and its limit into the description of a gauge: axis ranges, one
 * horizontal bar and up to two vertical lines, written into a TChartSpec the caller owns.
 * DrawGaugeChart settles visibility, then takes one of two ways, rating panels or traffic light,
 * which differ in scale and bar colour and meet again for the series. The panels are found by
 * name, and they are sized, reset, coloured and highlighted in that order. DrawTargetLimitChart
 * takes its numbers and labels from BuildTargetLimitChartData. Both set the left axis to 0 to 100,
 * which the helpers' fixed heights rely on.
 */
#include "results/GaugeChart.h"

#include "results/ChartUnits.h"
#include "results/LCACharts.h"

#include "common/LanguageLocale.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAStatus.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

// Indexed by class minus one: class 1 is element 0, class 6 element 5. ShowRating depends on this
// order.
const std::array<QColor, 6> RatingClassColors{QColor(255, 0, 0),    QColor(255, 140, 0), QColor(255, 255, 0),
                                              QColor(173, 255, 47), QColor(0, 128, 0),   QColor(0, 100, 0)};

namespace
{

// Pixel widths are rounded as the panels' layout always was: halves to the
// even neighbour.
int RoundPixels(double value)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The finite test comes first
    // because converting NaN or infinity to int is undefined.
    return std::isfinite(value) ? int(std::nearbyint(value)) : 0;
}

QString TwoDecimals(double value)
{
    // The separators come from Qt's default locale. Either may be an empty string, on which at(0)
    // is not allowed, hence the fallbacks to a point and a blank.
    const QLocale locale;
    const QString dot = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return FormatFloatPattern(QStringLiteral("0.##"), value, dot.isEmpty() ? QLatin1Char('.') : dot.at(0),
                              group.isEmpty() ? QLatin1Char(' ') : group.at(0));
}

// A vertical line at x over the whole height of the left axis (0 to 100).
TChartSeries VerticalLine(const QColor &color, double x, const QString &firstLabel,
                          const QString &secondLabel)
{
    TChartSeries s;
    s.kind = TSeriesKind::skLine;
    s.color = color;
    s.penWidth = 3;
    // The first label belongs to the lower end (y 0), the second to the upper end (y 100); a
    // caller that sets firstMarkOnly therefore shows the lower one.
    s.points = {TChartPoint{x, 0, firstLabel, color}, TChartPoint{x, 100, secondLabel, color}};
    return s;
}

TChartSeries HorizontalBar(double value, const QColor &color, const QString &label)
{
    TChartSeries s;
    s.kind = TSeriesKind::skHorizBar;
    s.color = color;
    s.barWidthPercent = 70;
    // The bar is centred at 50, the middle of a left axis from 0 to 100, so callers have to set
    // that axis range.
    s.points = {TChartPoint{value, 50, label, color}};
    return s;
}

} // namespace

// The list order is the layout order from left to right, while the lookups go by name. A container
// named "box" gets "box6" first and "box1" last, so renaming it afterwards without its panels
// would make FindRatingPanel miss them.
TRatingContainer MakeRatingContainer(const QString &name, int width)
{
    TRatingContainer c;
    c.name = name;
    c.width = width;
    for (int n = 6; n >= 1; --n) {
        TRatingPanel p;
        p.name = name + QString::number(n);
        p.caption = QString::number(n);
        c.panels.append(p);
    }
    return c;
}

TRatingPanel *FindRatingPanel(TRatingContainer *container, int n)
{
    if (!container)
        return nullptr;
    // The pointer returned below leads into the container's own list and holds only until that
    // list is changed.
    const QString wanted = container->name + QString::number(n);
    for (TRatingPanel &p : container->panels)
        if (p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void SetRatingPanelWidth(TRatingContainer *container, int n, int width)
{
    if (TRatingPanel *p = FindRatingPanel(container, n))
        p->width = width;
}

QColor HighlightRatingPanel(TRatingPanel *panel)
{
    if (!panel)
        return QColor();
    // Only this panel is touched; a highlight left on another one has to be removed first with
    // ResetRatingPanels.
    panel->fontSize = 12;
    panel->bold = true;
    panel->underline = true;
    return panel->color;
}

void ResetRatingPanels(TRatingContainer *container)
{
    if (!container)
        return;
    // Widths and colours stay as they are, so this may run after the panels have been sized.
    for (TRatingPanel &p : container->panels) {
        p.fontSize = 0;
        p.bold = false;
        p.underline = false;
    }
}

QColor ShowRating(TRatingContainer *container, double limit, double target, double value)
{
    // Colours go in before the highlight, because HighlightRatingPanel answers the colour the
    // panel holds at that moment.
    for (int n = 1; n <= 6; ++n)
        if (TRatingPanel *p = FindRatingPanel(container, n))
            p->color = RatingClassColors[std::size_t(n - 1)];
    // The reports class the value the same way, a value that is not a number
    // included.
    return HighlightRatingPanel(FindRatingPanel(container, RatingClass(value, target, limit)));
}

void DrawGaugeChart(TChartSpec *chart, const QString &title, double value, double target, double limit,
                    TLCAThreshold threshold, TRatingContainer *container)
{
    const bool shown = limit + target > 0;
    if (chart)
        chart->visible = shown;
    if (container)
        container->visible = shown;
    // With target and limit both 0 only the visible flags have changed; title, axes and series
    // keep what they had.
    if (limit + target == 0 || !chart)
        return;

    chart->view3D = false;
    chart->bottom.automatic = false;
    double minimum = 0;
    double maximum = 0;
    QColor barColor;
    if (threshold == TLCAThreshold::limSNBS) {
        chart->title.clear();
        // With target 60 and limit 100 the scale runs from 60 - 1.5 * 40 = 0 to 180.
        minimum = target - 1.5 * (limit - target);
        maximum = 1.8 * limit;
        if (container) {
            container->visible = true;
            const int margin = RoundPixels((chart->width - chart->plotWidth) / 2.0);
            container->leftMargin = margin;
            container->rightMargin = margin;
            const double w = container->width;
            const double span = maximum - minimum;
            const auto part = [&](double length) { return span != 0 ? RoundPixels(length / span * w) : 0; };
            // Going right, the panels end at the target (6), halfway to the limit (5), the limit
            // (4), 1.2 times the limit (3) and 1.5 times the limit (2). With target 60, limit 100
            // and a width of 360 pixels they take 120, 40, 40, 40 and 60.
            const int w6 = part(target - minimum);
            const int w5 = part((limit - target) / 2);
            const int w4 = w5;
            const int w3 = part(1.2 * limit - limit);
            const int w2 = part(1.5 * limit - 1.2 * limit);
            // Class 1 takes what is left, 60 pixels in that example, so that the six widths add up
            // to the container's width whatever the rounding did.
            const int w1 = container->width - (w6 + w5 + w4 + w3 + w2);
            SetRatingPanelWidth(container, 6, w6);
            SetRatingPanelWidth(container, 5, w5);
            SetRatingPanelWidth(container, 4, w4);
            SetRatingPanelWidth(container, 3, w3);
            SetRatingPanelWidth(container, 2, w2);
            SetRatingPanelWidth(container, 1, w1);
            // A panel highlighted by an earlier drawing would stay bold.
            ResetRatingPanels(container);
            barColor = ShowRating(container, limit, target, value);
        }
        // The colour is still invalid when there is no container or it lacks the panel of the
        // value's class.
        if (!barColor.isValid())
            barColor = Qt::black;
    } else {
        chart->title = title;
        if (container)
            container->visible = false;
        minimum = 0;
        // With both set, their sum leaves room for both lines; with one missing, doubling the
        // other puts its line mid-scale. The factor 1.1 keeps a long bar inside: target 60, limit
        // 100 and value 200 give max(160, 220) = 220.
        if (target > 0 && limit > 0)
            maximum = std::max(limit + target, 1.1 * value);
        else
            maximum = std::max(2 * (target + limit), 1.1 * value);
        // A value equal to the target is still green, and one equal to the limit still yellow.
        if (value <= target)
            barColor = ColorFromHex(QStringLiteral("CCFFB2"));
        else if (value <= limit)
            barColor = ColorFromHex(QStringLiteral("FFE0A3"));
        else
            barColor = ColorFromHex(QStringLiteral("FF9999"));
    }

    chart->bottom.maximum = maximum;
    chart->bottom.minimum = minimum;
    chart->left.visible = false;
    chart->left.automatic = false;
    chart->left.startPosition = 0;
    chart->left.endPosition = 100;

    // The series of the previous drawing have to go first, since everything below appends.
    ClearChart(chart);
    chart->legendVisible = false;
    TChartSeries bar = HorizontalBar(value, barColor, QString());
    bar.marksVisible = false;
    chart->series.append(bar);
    // A target or limit of 0 counts as not set and gets no line. This holds for both kinds of
    // gauge.
    if (target > 0) {
        TChartSeries line = VerticalLine(QColor(0, 128, 0), target, TwoDecimals(target), QString());
        line.marksVisible = false;
        chart->series.append(line);
    }
    if (limit > 0) {
        TChartSeries line = VerticalLine(QColor(255, 128, 0), limit, TwoDecimals(limit), QString());
        line.marksVisible = false;
        chart->series.append(line);
    }
    chart->left.minimum = 0;
    chart->left.maximum = 100;
}

void DrawTargetLimitChart(TChartSpec *chart, TIndPos position, const QColor &barColor, bool perM2,
                          bool perYear, TLCAThreshold threshold, bool view3D, bool marksVisible,
                          const QColor &background, double limit, double target, double value)
{
    if (!chart)
        return;
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position);
    // A position without an indicator falls back to the default number of digits instead of
    // failing.
    const int digits = ind ? ind->digits : LCADefaultIndicatorDigits;
    // The labels print in the language the report is printed in.
    const TTargetLimitChartData data =
        BuildTargetLimitChartData(threshold, digits, limit, target, value, ProgramNumberSeparators());
    // Nothing has been written to the chart yet, so it keeps its earlier content when there is
    // nothing to show.
    if (!data.visible)
        return;
    chart->bottom.automatic = false;
    chart->bottom.minimum = data.axisMin;
    chart->bottom.maximum = data.axisMax;
    chart->title = IndicatorNameAndUnit(position, perM2, perYear, false);
    chart->titleVisible = true;
    chart->view3D = view3D;
    chart->bottom.visible = false;
    chart->background = background;
    chart->left.automatic = false;
    chart->left.minimum = 0;
    chart->left.maximum = 100;
    chart->left.visible = false;
    chart->series.clear();
    chart->legendVisible = false;

    TChartSeries bar = HorizontalBar(data.value, barColor, data.valueLabel);
    bar.marksVisible = marksVisible;
    chart->series.append(bar);
    if (data.hasTarget) {
        TChartSeries line =
            VerticalLine(data.targetColor, data.target, data.targetLabel, QStringLiteral("1"));
        // Replaces the width of 3 that VerticalLine sets.
        line.penWidth = data.lineWidth;
        line.marksVisible = marksVisible;
        // Only the label at the line's lower end shows; the "1" given to the upper end stays
        // hidden.
        line.firstMarkOnly = true;
        chart->series.append(line);
    }
    if (data.hasLimit) {
        TChartSeries line = VerticalLine(data.limitColor, data.limit, data.limitLabel, QStringLiteral("1"));
        line.penWidth = data.lineWidth;
        line.marksVisible = marksVisible;
        line.firstMarkOnly = true;
        chart->series.append(line);
    }
}
