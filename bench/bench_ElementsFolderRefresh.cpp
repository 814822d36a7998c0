// The elements folder after an edit: RefreshElementsFolder on generated
// projects of 100, 500 and 1,000 elements — the building recalculated, the
// three comparison tables refilled and their three chart sets drawn and
// rendered offscreen.

#include "BenchGeneratedProject.h"
#include "BenchWidgetsMain.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"

#include "support/FakePageHost.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_RefreshElementsFolder(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    FakePageHost host;
    host.Project = project;
    host.FocusedKind = pnkElementsFolder;
    TResultsPages results(host);
    host.ResultsService = &results;
    TElementsFolderPage &page = results.ElementsFolderPage();
    page.resize(1200, 800);
    for (auto _ : state) {
        results.RefreshElementsFolder(host);
        for (const TComparisonControls *c : {&page.elements, &page.materials, &page.grouped})
            for (TLCAChartWidget *chart : c->charts.charts) {
                const QImage image = chart->RenderToImage(QSize(450, 320));
                benchmark::DoNotOptimize(image.constBits());
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RefreshElementsFolder)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
