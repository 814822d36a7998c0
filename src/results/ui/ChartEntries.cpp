// The charts another window asks for (the construction editor's LCA page):
// its entries drawn by the chart layer into plain widgets of the caller.

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultsPages.h"

#include "results/LCACharts.h"

#include "core/dmTormeli.h"

#include <QVBoxLayout>

// Draws the caller's entries into up to four slot widgets, each holding one chart widget that is
// created on the first call and found again on later ones. The entries become an impact list, the
// chart layer works on the charts' specs, and rendering comes last.
void TResultsPages::DrawChartEntries(const QList<QWidget *> &chartSlots, const QList<TChartEntry> &entries,
                                     const TChartEntriesParams &params)
{
    // Indexed by slot position: with slot 1 null, specs[1] stays null and slot 2 still uses
    // specs[2].
    TChartSpec *specs[4] = {};
    QList<TLCAChartWidget *> charts;
    for (int k = 0; k < 4 && k < chartSlots.size(); ++k) {
        QWidget *slot = chartSlots.at(k);
        if (!slot)
            continue;
        auto *chart = slot->findChild<TLCAChartWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!chart) {
            auto *lay = qobject_cast<QVBoxLayout *>(slot->layout());
            if (!lay) {
                lay = new QVBoxLayout(slot);
                lay->setContentsMargins(0, 0, 0, 0);
            }
            chart = new TLCAChartWidget(slot->objectName() + QStringLiteral("Chart"), slot);
            lay->addWidget(chart);
        }
        // Points into the widget itself, so changes made through it are what Render later reads.
        specs[k] = &chart->Spec();
        charts << chart;
    }
    TTabImpactGraphique list;
    for (const TChartEntry &e : entries) {
        TLCAImpacts impacts;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            impacts[p] = e.Impacts[std::size_t(p - IndPosFirst)];
        // Impacts counts from zero, so IndPosFirst reads element 0.
        AddImpactGraphique(list, impacts, e.Colour, e.Name, e.Id, false, TBrushStyle::bsSolid);
    }
    TChartParams p;
    // Any type other than 1 or 2 gives side-by-side bars.
    p.chartType = params.Type == 1   ? TChartTypes::stacked
                  : params.Type == 2 ? TChartTypes::pie
                                     : TChartTypes::side;
    p.d3 = params.ThreeD;
    p.slope = params.Slope;
    p.showValues = params.ShowValues ? 1 : 0;
    p.divisor = params.Divisor;
    p.bym2 = params.PerM2;
    p.byYear = params.PerYear;
    p.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    DrawLCACharts(specs[0], specs[1], specs[2], specs[3], CurrentIndicators(), list, p);
    // A given title replaces the title on every chart; an empty one leaves them alone.
    if (!params.Title.isEmpty())
        for (TChartSpec *spec : specs)
            if (spec)
                spec->title = params.Title;
    for (TLCAChartWidget *c : charts)
        c->Render();
}
