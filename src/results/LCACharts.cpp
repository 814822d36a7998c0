/*
 * Turns calculated impacts into chart descriptions, one chart for each indicator position. Callers
 * collect entries with AddImpactGraphique or AddImpactColour and hand them to one of three
 * four-chart drawings: DrawLCACharts for side, stacked or pie charts, DrawEvolutionCharts for
 * series over the years, DrawCompareCharts for stacked layers under labels. Each of these clears
 * the charts and then runs a one-chart step per position, in which the title comes from the
 * indicator and the values from the entries' impacts at that position. A null chart is skipped
 * throughout, so a page may show fewer than four.
 */
#include "results/LCACharts.h"

#include "results/ChartUnits.h"

#include "meImpacts/LCAFormat.h"

#include <algorithm>
#include <array>

namespace
{

// The index counts from 0. Outside the list the answer is nullptr, which SetChartTitle accepts, so
// a short list still gets its charts drawn.
const TLCAIndicator *IndicatorAt(const TLCAIndicators &indicators, int index)
{
    return index >= 0 && index < indicators.size() ? indicators.at(index) : nullptr;
}

// A horizontal line at height y. Both ends carry the same label, so it does not matter at which
// end a mark is shown.
TChartSeries LimitLine(const QColor &color, double x1, double x2, double y, const QString &label)
{
    TChartSeries s;
    s.kind = TSeriesKind::skLine;
    s.color = color;
    s.penWidth = 3;
    s.points = {TChartPoint{x1, y, label, color}, TChartPoint{x2, y, label, color}};
    return s;
}

using TOneChartStep = void (*)(TChartSpec *, const TLCAIndicator *, TIndPos, const TTabImpactGraphique &,
                               const TChartParams &);

void ForEachChart(const std::array<TChartSpec *, 4> &charts, const TLCAIndicators &indicators,
                  const TTabImpactGraphique &entries, const TChartParams &params, TOneChartStep step)
{
    // Positions count from 1, the arrays from 0, hence k - 1 for both. The impacts and limits are
    // indexed with k itself.
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        step(charts[std::size_t(k - 1)], IndicatorAt(indicators, k - 1), k, entries, params);
}

} // namespace

// ---- the entries --------------------------------------------------------------------

void AddImpactGraphique(TTabImpactGraphique &entries, const TLCAImpacts &impacts, int colour,
                        const QString &name, int id, bool selected, TBrushStyle brushStyle)
{
    TImpactGraphique e;
    e.impacts = impacts;
    e.couleur = colour;
    e.nom = name;
    e.id = id;
    // Entries made here start with element number 0, which is what EntryValueLabel prints for
    // showValues 2 unless the caller sets another one afterwards.
    e.idElem = 0;
    e.selected = selected;
    e.brushStyle = brushStyle;
    entries.append(e);
}

// For entries that need only values and a colour. Their id of 0 gives them the full bar width in
// AddBarSeries.
void AddImpactColour(TTabImpactGraphique &entries, const TLCAImpacts &impacts, int colour)
{
    AddImpactGraphique(entries, impacts, colour, QString(), 0, false, TBrushStyle::bsSolid);
}

// ---- clearing and titles --------------------------------------------------------------

void ClearChart(TChartSpec *chart)
{
    // Only the series go; title, axes and view settings remain until a drawing sets them again.
    if (chart)
        chart->series.clear();
}

void ClearCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4)
{
    ClearChart(chart1);
    ClearChart(chart2);
    ClearChart(chart3);
    ClearChart(chart4);
}

void SetChartTitle(TChartSpec *chart, const TLCAIndicator *indicator, const TChartParams &params)
{
    if (!chart)
        return;
    // Without an indicator both texts are empty and the title is reduced to its brackets, " []".
    const QString abr = indicator ? indicator->abr : QString();
    const QString unit = indicator ? indicator->unity : QString();
    // With both switches off the title reads like "GWP [kg]"; otherwise a slash and the divisor's
    // text follow the unit inside the brackets.
    if (!params.bym2 && !params.byYear)
        chart->title = abr + QStringLiteral(" [") + unit + QLatin1Char(']');
    else
        chart->title = abr + QStringLiteral(" [") + unit + QLatin1Char('/') +
                       UnitDivisorText(params.bym2, params.byYear, false) + QLatin1Char(']');
    chart->titleVisible = true;
}

QString EntryValueLabel(const TImpactGraphique &entry, TIndPos k, int showValues)
{
    // The value 2 asks for the element's number; any other value, 0 included, gives the formatted
    // impact. Whether the label shows at all is decided by the series' marksVisible.
    if (showValues == 2)
        return QString::number(entry.idElem);
    QString text;
    FormatIndicatorValue(k, false, text, entry.impacts[k]);
    return text;
}

// ---- the one-chart steps ----------------------------------------------------------------

void AddLimitLines(TChartSpec &chart, const TChartParams &params, const TLCAIndLimit &limit, double x1,
                   double x2)
{
    if (!params.showLimits)
        return;
    // The mobility share is never drawn.
    const double s1 = limit.mat.L1 + limit.expl.L1;
    const double s2 = limit.mat.L2 + limit.expl.L2;
    // Both lines are left out only when both sums are 0. With sums of 8 and 0 the second line is
    // still drawn, at height 0.
    if (s1 == 0 && s2 == 0)
        return;
    // Green for the first level, orange for the second, each the sum of its mat and expl shares.
    // The ends x1 and x2 are in units of the caller's bottom axis.
    chart.series.append(LimitLine(QColor(0, 128, 0), x1, x2, s1, QStringLiteral("1")));
    chart.series.append(LimitLine(QColor(255, 128, 0), x1, x2, s2, QStringLiteral("2")));
}

// Makes one series with a single point for each entry, so that every entry has its own colour,
// brush and stack group.
void AddBarSeries(TChartSpec &chart, TIndPos k, const TImpactGraphique &entry, TMultiBar mode, int showValues)
{
    TChartSeries s;
    s.kind = TSeriesKind::skBar;
    s.multiBar = mode;
    // Entries with the same id share a group, those with different ids are kept apart.
    s.stackGroup = entry.id;
    s.color = ColorFromWin(entry.couleur);
    s.fixedXRange = true;
    s.xMin = 0;
    s.xMax = 100;
    const QString label = EntryValueLabel(entry, k, showValues);
    // Stacked bars all stand at 50, the middle of the fixed range from 0 to 100. In the other
    // modes x is 0, since the new series has no points yet.
    const double x = mode == TMultiBar::mbStacked ? 50 : double(s.points.size());
    s.points.append(TChartPoint{x, entry.impacts[k], label, s.color});
    // Entries with id 0 take the full width. For other ids a patterned bar takes 100 percent and a
    // solid one 50.
    if (entry.id == 0)
        s.barWidthPercent = 100;
    else
        s.barWidthPercent = entry.brushStyle != TBrushStyle::bsSolid ? 100 : 50;
    s.marksVisible = showValues > 0;
    s.brush = entry.brushStyle;
    chart.series.append(s);
}

// Draws one bar per entry in a single series, at x = 1, 2, 3 and so on. It appends to what the
// chart holds, so DrawLCACharts clears the chart beforehand.
void DrawSideChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                   const TTabImpactGraphique &entries, const TChartParams &params)
{
    if (!chart)
        return;
    chart->bottom.visible = params.axis;
    // Set before the test for entries, so that an empty chart still says which indicator it stands
    // for.
    SetChartTitle(chart, indicator, params);
    if (entries.isEmpty())
        return;
    chart->view3D = params.d3;
    TChartSeries s;
    s.kind = TSeriesKind::skBar;
    s.barWidthPercent = 99;
    s.marksVisible = params.showValues > 0;
    chart->bottom.automatic = false;
    const int n = int(entries.size());
    // Leaves room for the outer bars, whose centres lie on the ends of the axis. With 4 entries
    // the axis from 1 to 4 covers 20 to 80 percent of the width, 20 percent for each step.
    chart->bottom.startPosition = 100.0 / (n + 1);
    if (n > 1)
        chart->bottom.endPosition = 100.0 - 100.0 / (n + 1);
    chart->bottom.maximum = n;
    chart->bottom.minimum = 1;
    s.points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TImpactGraphique &e = entries.at(i);
        s.points.append(TChartPoint{double(i + 1), e.impacts[k], EntryValueLabel(e, k, params.showValues),
                                    ColorFromWin(e.couleur)});
    }
    chart->series.append(std::move(s));
    // From 0 to n + 1 the limit lines go one step past the outer bars. With 4 entries that is from
    // 0 to 100 percent, the whole width.
    AddLimitLines(*chart, params, params.limits[k], 0, chart->bottom.maximum + 1);
}

void DrawStackedChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                      const TTabImpactGraphique &entries, const TChartParams &params)
{
    if (!chart)
        return;
    chart->bottom.visible = false;
    SetChartTitle(chart, indicator, params);
    if (entries.isEmpty())
        return;
    // Runs only when there are entries; without them the chart keeps the series it had.
    ClearChart(chart);
    chart->view3D = params.d3;
    chart->depth3D = params.slope;
    chart->bottom.automatic = true;
    chart->bottom.startPosition = 0;
    chart->bottom.endPosition = 100;
    // Two more than the entries, for the limit lines.
    chart->series.reserve(entries.size() + 2);
    for (const TImpactGraphique &e : entries)
        AddBarSeries(*chart, k, e, TMultiBar::mbStacked, params.showValues);
    // The axis positions serve as x values here: they were just set to 0 and 100, which is also
    // the fixed x range of the bar series.
    AddLimitLines(*chart, params, params.limits[k], chart->bottom.startPosition, chart->bottom.endPosition);
}

// One slice per entry, without limit lines. Unlike the other steps of DrawLCACharts it appends its
// series even when there are no entries.
void DrawPieChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                  const TTabImpactGraphique &entries, const TChartParams &params)
{
    if (!chart)
        return;
    chart->bottom.visible = false;
    SetChartTitle(chart, indicator, params);
    TChartSeries s;
    s.kind = TSeriesKind::skPie;
    s.circled = true;
    s.marksVisible = params.showValues > 0;
    // The marks use the percent style, although each point also carries its value label.
    s.marksStyle = TMarksStyle::msPercent;
    s.title = QStringLiteral("0");
    if (!entries.isEmpty()) {
        chart->view3D = params.d3;
        chart->legendVisible = false;
        s.points.reserve(entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            const TImpactGraphique &e = entries.at(i);
            s.points.append(TChartPoint{double(i), e.impacts[k], EntryValueLabel(e, k, params.showValues),
                                        ColorFromWin(e.couleur)});
        }
    }
    chart->series.append(std::move(s));
}

// Appends one series per list with the year, counted from 1, as x. The chart has to be cleared
// beforehand, as DrawEvolutionCharts does.
void DrawEvolutionChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                        const TTabTabImpactGraphique &seriesList, const TChartParams &params)
{
    if (!chart)
        return;
    chart->bottom.visible = true;
    SetChartTitle(chart, indicator, params);
    for (const TTabImpactGraphique &list : seriesList) {
        // A lifespan of 0 gives series without entries: nothing to show.
        if (list.isEmpty())
            continue;
        chart->view3D = params.d3;
        chart->bottom.grid = true;
        TChartSeries s;
        // Side gives bars and points gives points; any other type, stacked and pie included, ends
        // as lines.
        switch (params.chartType) {
        case TChartTypes::side:
            s.kind = TSeriesKind::skBar;
            break;
        case TChartTypes::points:
            s.kind = TSeriesKind::skPoint;
            break;
        default:
            s.kind = TSeriesKind::skLine;
            break;
        }
        s.marksVisible = params.showValues > 0;
        // Name and colour of a series come from its first entry, which the test for an empty list
        // above makes sure exists.
        s.title = list.first().nom;
        s.penWidth = 2;
        s.color = ColorFromWin(list.first().couleur);
        s.points.reserve(list.size());
        for (int j = 0; j < list.size(); ++j) {
            const TImpactGraphique &e = list.at(j);
            s.points.append(TChartPoint{double(j + 1), e.impacts[k], EntryValueLabel(e, k, params.showValues),
                                        ColorFromWin(e.couleur)});
        }
        chart->series.append(std::move(s));
    }
    chart->bottom.automatic = false;
    if (!seriesList.isEmpty()) {
        chart->bottom.minimum = 1;
        // The first list sets the axis for all, so the lists are expected to be equally long: 50
        // entries give 1 to 50. The lower bound of 1 keeps the maximum from falling below the
        // minimum when the first list is empty.
        chart->bottom.maximum = std::max<double>(1, double(seriesList.first().size()));
    }
}

// Each layer becomes one stacked series, and entry j of every layer stands at x = j + 1. Layers
// and labels therefore have to list the compared items in the same order.
void PrepareIndicatorChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                           const TChartParams &params, const TTabLabels &labels,
                           const TTabTabImpactGraphique &layers)
{
    if (!chart)
        return;
    SetChartTitle(chart, indicator, params);
    ClearChart(chart);
    chart->bottom.visible = params.axis;
    chart->bottom.automatic = true;
    // The labels are appended below, so those of an earlier drawing would otherwise stay beside
    // the new ones.
    chart->bottom.items.clear();
    chart->view3D = params.d3;
    chart->depth3D = params.slope;
    for (const TTabImpactGraphique &layer : layers) {
        TChartSeries s;
        s.kind = TSeriesKind::skBar;
        s.marksVisible = params.showValues > 0;
        s.multiBar = TMultiBar::mbStacked;
        // An empty layer still gives a series, without title or colour, so that series and layers
        // keep the same numbering.
        if (!layer.isEmpty()) {
            s.title = layer.first().nom;
            s.color = ColorFromWin(layer.first().couleur);
        }
        s.points.reserve(layer.size());
        for (int j = 0; j < layer.size(); ++j) {
            const TImpactGraphique &e = layer.at(j);
            s.points.append(TChartPoint{double(j + 1), e.impacts[k], QString(), ColorFromWin(e.couleur)});
        }
        chart->series.append(std::move(s));
    }
    // Uses the same x = i + 1 as the points, which puts each label under its own stack.
    for (int i = 0; i < labels.size(); ++i)
        chart->bottom.items.append(TAxisItem{double(i + 1), labels.at(i)});
    chart->bottom.automatic = true;
    chart->bottom.startPosition = 0;
    chart->bottom.endPosition = 100;
}

// ---- the four-chart drawings -----------------------------------------------------------

void DrawLCACharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                   const TLCAIndicators &indicators, const TTabImpactGraphique &entries,
                   const TChartParams &params)
{
    const std::array<TChartSpec *, 4> charts{chart1, chart2, chart3, chart4};
    // Set on all four charts, whatever type is drawn, so that their left labels get equal room.
    for (TChartSpec *c : charts)
        if (c)
            c->left.labelsSize = 60;
    ClearCharts(chart1, chart2, chart3, chart4);
    switch (params.chartType) {
    case TChartTypes::side:
        ForEachChart(charts, indicators, entries, params, &DrawSideChart);
        break;
    case TChartTypes::stacked:
        ForEachChart(charts, indicators, entries, params, &DrawStackedChart);
        break;
    case TChartTypes::pie:
        ForEachChart(charts, indicators, entries, params, &DrawPieChart);
        break;
    // These two types belong to DrawEvolutionCharts; here the charts are left cleared.
    case TChartTypes::line:
    case TChartTypes::points:
        break;
    }
}

void DrawEvolutionCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                         const TLCAIndicators &indicators, const TTabTabImpactGraphique &seriesList,
                         const TChartParams &params)
{
    // Needed here because DrawEvolutionChart only appends; without it a second drawing would add
    // its series to the first.
    ClearCharts(chart1, chart2, chart3, chart4);
    const std::array<TChartSpec *, 4> charts{chart1, chart2, chart3, chart4};
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        DrawEvolutionChart(charts[std::size_t(k - 1)], IndicatorAt(indicators, k - 1), k, seriesList, params);
}

void DrawCompareCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                       const TTabTabImpactGraphique &layers, const TTabLabels &labels,
                       const TChartParams &params, const TLCAIndicators &indicators)
{
    ClearCharts(chart1, chart2, chart3, chart4);
    const std::array<TChartSpec *, 4> charts{chart1, chart2, chart3, chart4};
    // Every chart gets the same layers and labels; only the position k, and with it the impact
    // that is read, changes.
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        PrepareIndicatorChart(charts[std::size_t(k - 1)], IndicatorAt(indicators, k - 1), k, params, labels,
                              layers);
}
