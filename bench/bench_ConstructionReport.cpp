// The construction report as the project print makes it, without the PDF:
// the models of every element and window of a generated project of 20 and
// 200 elements (constructions of the shipped demonstration project), then
// the layout of frModels to the display list.

#include "BenchGeneratedProject.h"

#include "project/PirdItem.h"
#include "project/PirdWindow.h"
#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>

namespace
{

// What the project print adds per element; the count of models added.
int AddModels(TdmReportModels &module, TPirdProject &project)
{
    int added = 0;
    for (TPirdElem *e : project.ElementsList()) {
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            if (!item->PresentInReport || !item->LoadMatDB(true))
                continue;
            QString country, entryName;
            int variation = 0;
            if (TBasicMaterialDB *entry = item->getMatDBInfos(country, entryName, variation)) {
                module.MatModels().AddMatDB(entry, country, variation, item->Getcalcoptions(),
                                            item->caption(), item->GlaserWantedMonth, item->GlaserDrawOpt);
                ++added;
            }
        } else if (auto *win = dynamic_cast<TPirdWindow *>(e)) {
            if (win->PresentInReport) {
                module.AddWindowsModel(*win);
                ++added;
            }
        }
    }
    return added;
}

void BM_ConstructionReport(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    const TReportChecks checks = {TReportCheck::RepHum, TReportCheck::RepModUDyn, TReportCheck::RepModDeph,
                                  TReportCheck::RepModLCA};
    int models = 0, pages = 0;
    for (auto _ : state) {
        TdmReportModels &module = PrepareReportModels(true);
        module.SetProject(project);
        models = AddModels(module, *project);
        module.FillReportVariables(checks);
        TReportDocument doc;
        PrepareReport(module.frModels(), doc, true);
        pages = doc.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    ReleaseReportModels();
    state.counters["models"] = models;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ConstructionReport)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
