// The chart layer as the comparison pages use it: n entries drawn into the
// four charts and rendered offscreen, side by side, and stacked with the
// four phases of each element hatched in its colour.

#include "BenchWidgetsMain.h"

#include "results/LCACharts.h"
#include "results/ui/ChartRenderer.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{

// Stands in for the indicator source with four fixed indicators, installed through the scoped host
// member for as long as the object lives. The list holds pointers into the object's own array, so
// the object must outlive every drawing that uses it.
class Indicators : public ILCAIndicatorSource
{
  public:
    Indicators()
    {
        const char *abr[] = {"UBP", "NRE", "GWP", "CED"};
        for (int i = 0; i < 4; ++i) {
            FInd[std::size_t(i)].abr = QString::fromLatin1(abr[i]);
            FInd[std::size_t(i)].unity = QStringLiteral("u");
            FInd[std::size_t(i)].digits = 2;
        }
    }
    // Positions count from 1: position 1 gives FInd[0] and position 4 gives FInd[3]. The index is
    // not checked, so callers must stay within 1 to 4.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &FInd[std::size_t(pos - 1)]; }
    TLCAIndicators List() { return {&FInd[0], &FInd[1], &FInd[2], &FInd[3]}; }

  private:
    std::array<TLCAIndicator, 4> FInd;
    // Declared after FInd, so it is constructed once the array exists and destroyed before the
    // array goes.
    TScopedHost<ILCAIndicatorSource> FInstalled{*this};
};

// Repeatable values from 100 to 349 that differ between neighbouring entries, so runs draw the
// same charts. For i = 7 and p = 1 the sum 259 + 11 = 270 leaves 20, which gives 120.
TLCAImpacts Impacts(int i)
{
    TLCAImpacts imp;
    for (TIndPos p = 1; p <= 4; ++p)
        imp[p] = 100.0 + (i * 37 + p * 11) % 250;
    return imp;
}

// The entries and widgets are built once, outside the timed loop; a pass measures drawing,
// rendering and the deferred deletions.
void Run(benchmark::State &state, bool stacked)
{
    Indicators indicators;
    const int n = int(state.range(0));
    const TLCAPrefs &prefs = LCAPrefsDefault();
    TTabImpactGraphique entries;
    const TBrushStyle phases[] = {TBrushStyle::bsBDiagonal, TBrushStyle::bsHorizontal,
                                  TBrushStyle::bsVertical, TBrushStyle::bsFDiagonal};
    // Stacked, each element makes four calls with the same impacts, colour and number i + 1, and
    // only the brush differs, so n = 100 makes 400 calls against 100 side by side.
    for (int i = 0; i < n; ++i) {
        // The colours repeat after 24 elements: element 24 takes the colour of element 0 again.
        const int colour = prefs.colors[std::size_t(i % 24)];
        if (stacked)
            for (TBrushStyle b : phases)
                AddImpactGraphique(entries, Impacts(i), colour, QString(), i + 1, false, b);
        else
            AddImpactGraphique(entries, Impacts(i), colour, QStringLiteral("e%1").arg(i), 0, false,
                               TBrushStyle::bsSolid);
    }
    TChartParams params;
    params.chartType = stacked ? TChartTypes::stacked : TChartTypes::side;
    params.showValues = 1;
    std::array<std::unique_ptr<TLCAChartWidget>, 4> charts;
    for (int k = 0; k < 4; ++k)
        charts[std::size_t(k)] = std::make_unique<TLCAChartWidget>(QStringLiteral("tc%1").arg(k));
    const QSize size(600, 400);
    for (auto _ : state) {
        DrawLCACharts(&charts[0]->Spec(), &charts[1]->Spec(), &charts[2]->Spec(), &charts[3]->Spec(),
                      indicators.List(), entries, params);
        for (auto &c : charts) {
            c->Render();
            const QImage image = c->RenderToImage(size);
            benchmark::DoNotOptimize(image.constBits());
        }
        // What the event loop deletes after each drawing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["entries"] = double(entries.size());
}

void BM_DrawLCAChartsSide(benchmark::State &state)
{
    Run(state, false);
}
BENCHMARK(BM_DrawLCAChartsSide)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DrawLCAChartsStackedPhases(benchmark::State &state)
{
    Run(state, true);
}
BENCHMARK(BM_DrawLCAChartsStackedPhases)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
