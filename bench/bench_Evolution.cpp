// The yearly loop of the evolution window: a generated project of 100, 500
// and 1,000 elements (constructions of the shipped demonstration project)
// calculated for each year of a 60-year lifespan, on the shipped sample data
// set, without widgets.

#include "BenchGeneratedProject.h"
#include "BenchQtMain.h"

#include "results/Evolution.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_EvolutionYears(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    project->setBls(60);
    QList<TLCAOutput> tab;
    for (auto _ : state) {
        const bool done = CalcEvolution(*project, project->bls(), tab, [](int) { return true; });
        benchmark::DoNotOptimize(done);
    }
    state.counters["years"] = double(tab.size());
    state.counters["elements"] = double(project->LCABuilding.elements.size());
}
BENCHMARK(BM_EvolutionYears)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
