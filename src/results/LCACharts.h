#pragma once

// The indicator charts of every results page, of the evolution and project
// comparison windows and of the construction editor's LCA tab. A caller
// gathers what it shows into a list of entries (one bar, slice or point
// each, already divided by whatever the page divides by), sets the chart
// parameters from its page's switches and hands both, with up to four
// charts and the four current indicators, to one call. Chart k always shows
// the indicator at position k. Nothing is kept between calls: each call
// clears the series of the charts it is given and builds them again.
//
// A chart the caller does not have is nullptr and skipped, with its
// indicator.

#include "results/ChartSpec.h"

#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTranslater;

struct TImpactGraphique {
    TLCAImpacts impacts; // chart k reads position k
    QString nom;         // series title of the evolution and comparison drawings
    int couleur = 0;     // 0x00BBGGRR
    int id = 0;          // stack group of the stacked drawing
    int idElem = 0;      // the value label when showValues is 2
    bool selected = false;
    TBrushStyle brushStyle = TBrushStyle::bsSolid;
};
using TTabImpactGraphique = QList<TImpactGraphique>;
using TTabTabImpactGraphique = QList<TTabImpactGraphique>;
using TTabLabels = QStringList;

enum class TChartTypes {
    side = 0,
    stacked = 1,
    pie = 2,
    line = 3,
    points = 4,
};

struct TChartParams {
    QString title; // for the caller; each chart's title is built here
    TChartTypes chartType = TChartTypes::side;
    bool d3 = false;
    int slope = 0;      // 3-D depth of the stacked and comparison drawings
    int showValues = 0; // 0 no marks, 1 the values, 2 the element numbers
    bool showLimits = false;
    TLCALimits limits;
    bool phases = false; // for the caller
    bool axis = false;   // bottom axis of the side-by-side and comparison drawings
    double divisor = 0;  // for the caller: values arrive divided
    bool bym2 = false;
    bool byYear = false;
    TTranslater *dico = nullptr; // for the caller
};

// ---- the entries ----------------------------------------------------------------

void AddImpactGraphique(TTabImpactGraphique &entries, const TLCAImpacts &impacts, int colour,
                        const QString &name, int id, bool selected, TBrushStyle brushStyle);
// Only impacts and colour: no name, id 0, not selected, solid.
void AddImpactColour(TTabImpactGraphique &entries, const TLCAImpacts &impacts, int colour);

// ---- the drawings ----------------------------------------------------------------

// Side-by-side bars, stacked bars or pies by params.chartType; line and
// point types leave the charts empty (only the evolution draws them).
void DrawLCACharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                   const TLCAIndicators &indicators, const TTabImpactGraphique &entries,
                   const TChartParams &params);
// One series per list; entry j of a series is the point at x = j + 1. A
// series without entries adds nothing.
void DrawEvolutionCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                         const TLCAIndicators &indicators, const TTabTabImpactGraphique &seriesList,
                         const TChartParams &params);
// One stacked layer per list, entry j belonging to column j + 1, captioned
// by labels[j].
void DrawCompareCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4,
                       const TTabTabImpactGraphique &layers, const TTabLabels &labels,
                       const TChartParams &params, const TLCAIndicators &indicators);

void ClearCharts(TChartSpec *chart1, TChartSpec *chart2, TChartSpec *chart3, TChartSpec *chart4);
// Removes every series; nullptr is ignored.
void ClearChart(TChartSpec *chart);

// "abr [unit]", or "abr [unit/divisor]" when the values are per m² and/or
// per year.
void SetChartTitle(TChartSpec *chart, const TLCAIndicator *indicator, const TChartParams &params);

// ---- the steps, for one chart and the indicator at position k -------------------

// The value label of an entry: its element number when showValues is 2,
// else its value formatted with the indicator's digits.
QString EntryValueLabel(const TImpactGraphique &entry, TIndPos k, int showValues);

void DrawSideChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                   const TTabImpactGraphique &entries, const TChartParams &params);
void DrawStackedChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                      const TTabImpactGraphique &entries, const TChartParams &params);
void DrawPieChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                  const TTabImpactGraphique &entries, const TChartParams &params);
void DrawEvolutionChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                        const TTabTabImpactGraphique &seriesList, const TChartParams &params);
void PrepareIndicatorChart(TChartSpec *chart, const TLCAIndicator *indicator, TIndPos k,
                           const TChartParams &params, const TTabLabels &labels,
                           const TTabTabImpactGraphique &layers);
// One bar series of one entry; in the stacked mode the bar stands at x = 50
// on a horizontal range fixed from 0 to 100.
void AddBarSeries(TChartSpec &chart, TIndPos k, const TImpactGraphique &entry, TMultiBar mode,
                  int showValues);
// The target (green, at mat.L1 + expl.L1) and limit (orange, at mat.L2 +
// expl.L2) lines from x1 to x2, both as soon as one sum is not 0, when the
// parameters show limits.
void AddLimitLines(TChartSpec &chart, const TChartParams &params, const TLCAIndLimit &limit, double x1,
                   double x2);
