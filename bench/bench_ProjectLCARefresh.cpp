// What a user feels after one edit on the building's LCA page: the whole
// refresh of the focused project node (RefreshFocusedResults) on a generated
// project of 500 elements: the building recalculated, the comparison tables
// refilled, the numeric table, the target gauges and the four life-cycle
// charts drawn and rendered offscreen. Its parts are measured beside it.

#include "BenchGeneratedProject.h"
#include "BenchWidgetsMain.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"

#include "support/FakePageHost.h"

#include <QCheckBox>

#include <benchmark/benchmark.h>

namespace
{

struct TPage {
    FakePageHost host;
    TResultsPages results{host};

    explicit TPage(TPirdProject *project)
    {
        host.Project = project;
        host.Focused = project;
        host.FocusedKind = pnkElement;
        host.ResultsService = &results;
        TProjectLCAPage &page = results.ProjectLCAPage();
        page.resize(1200, 800);
        // The charts tab with the components of every group.
        page.ck__TotalElements->setChecked(false);
        page.ck__TotalTechnical->setChecked(false);
        page.ck__TotalEnergy->setChecked(false);
    }
    void RenderCharts()
    {
        TProjectLCAPage &page = results.ProjectLCAPage();
        for (TLCAChartWidget *c :
             {page.tcBatPhases1, page.tcBatPhases2, page.tcBatPhases3, page.tcBatPhases4}) {
            const QImage image = c->RenderToImage(QSize(450, 320));
            benchmark::DoNotOptimize(image.constBits());
        }
        // What the event loop deletes after each drawing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TPirdProject *Project(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(500);
    if (!project)
        state.SkipWithError(p.error.toUtf8().constData());
    return project;
}

void BM_RefreshFocusedResultsProject500(benchmark::State &state)
{
    TPirdProject *project = Project(state);
    if (!project)
        return;
    TPage page(project);
    for (auto _ : state) {
        page.results.RefreshFocusedResults(page.host);
        page.RenderCharts();
    }
}
BENCHMARK(BM_RefreshFocusedResultsProject500)->Unit(benchmark::kMillisecond)->MinTime(2);

// The parts: the calculation alone, the page without it.
void BM_ProjectCalcLCA500(benchmark::State &state)
{
    TPirdProject *project = Project(state);
    if (!project)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(project->CalcLCA(-1));
}
BENCHMARK(BM_ProjectCalcLCA500)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RefreshProjectPageWithoutCalculation500(benchmark::State &state)
{
    TPirdProject *project = Project(state);
    if (!project)
        return;
    TPage page(project);
    for (auto _ : state) {
        page.results.RefreshProjectLCA(page.host, false);
        page.RenderCharts();
    }
}
BENCHMARK(BM_RefreshProjectPageWithoutCalculation500)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DrawProjectLifeCycleCharts500(benchmark::State &state)
{
    TPirdProject *project = Project(state);
    if (!project)
        return;
    TPage page(project);
    for (auto _ : state) {
        page.results.DrawProjectLifeCycleCharts(page.host);
        page.RenderCharts();
    }
}
BENCHMARK(BM_DrawProjectLifeCycleCharts500)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
