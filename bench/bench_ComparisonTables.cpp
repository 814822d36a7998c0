// The three comparison tables of the elements folder refilled from a
// calculated building of n generated elements: the elements table (with
// each element's U and dynamic values) and the two materials tables (every
// layer, and the materials grouped by their GUID).

#include "BenchGeneratedProject.h"
#include "BenchQtMain.h"

#include "results/ComparisonTables.h"

#include "meImpacts/LCAPrefs.h"

#include <benchmark/benchmark.h>

namespace
{

TComparisonTables::TContext Context(TPirdProject *project)
{
    TComparisonTables::TContext c;
    c.project = project;
    c.divisor = project->sRef() * project->bls();
    c.color = [](int i) { return LCAPrefsDefault().colors[std::size_t(i % 24)]; };
    return c;
}

void BM_RefreshElementsTable(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    TComparisonTables tables;
    const TComparisonTables::TContext context = Context(project);
    for (auto _ : state)
        tables.RefreshElementsTable(project->LCABuilding, context);
    state.counters["rows"] = tables.kbmElements.RecordCount();
}
BENCHMARK(BM_RefreshElementsTable)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RefreshMaterialsTables(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    TComparisonTables tables;
    const TComparisonTables::TContext context = Context(project);
    for (auto _ : state)
        tables.RefreshMaterialsTables(project->LCABuilding, true, context);
    state.counters["layers"] = tables.kbmMaterials.RecordCount();
    state.counters["grouped"] = tables.kbmMaterialsG.RecordCount();
}
BENCHMARK(BM_RefreshMaterialsTables)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
