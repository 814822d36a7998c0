// Whether each element is computed, as the views of the main window ask it
// on generated projects of 100, 500 and 1,000 elements: the project tree
// (the state image of every node, as painting the nodes asks it), the
// readiness panel about the project node and the home tab's three tiles of
// element families. Once with nothing changed since the last pass, once
// right after an element was marked modified (what an edit does), beside
// the building's calculation, which each refresh of the building runs.

#include "BenchGeneratedProject.h"
#include "BenchWidgetsMain.h"

#include "core/ui/ProjectTree.h"
#include "project/PirdProject.h"

#include <QTextBrowser>

#include <benchmark/benchmark.h>

namespace
{

class TBenchTreeHost : public IProjectTreeHost
{
  public:
    TPirdProject *project = nullptr;
    TPirdProject *CurrentProject() override { return project; }
    bool IsLCA() override { return ProjectHost().IsLCA(); }
    bool LCAIsQuickCalc() override { return false; }
    bool IsLCAEnergy() override { return false; }
    bool IsLCATechnical() override { return false; }
};

// Every node below parent.
int AskTree(const TProjectTreeModel &model, const QModelIndex &parent)
{
    int notReady = 0;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex node = model.index(r, 0, parent);
        notReady += model.data(node, TProjectTreeModel::StateImageIndexRole).toInt() == 1;
        notReady += AskTree(model, node);
    }
    return notReady;
}

struct TViews {
    TBenchTreeHost host;
    TProjectTree tree{host};
    QTextBrowser panel;

    explicit TViews(TPirdProject *project)
    {
        host.project = project;
        tree.SetErrorViewer(&panel);
        tree.updateInspector();
    }

    void Refresh(TPirdProject &project)
    {
        benchmark::DoNotOptimize(AskTree(*tree.Model(), QModelIndex()));
        tree.RefreshReadinessMessage();
        benchmark::DoNotOptimize(project.StatusElemsEnv());
        benchmark::DoNotOptimize(project.StatusElemsZNH());
        benchmark::DoNotOptimize(project.StatusElemsInt());
    }
};

TPirdProject *ProjectOf(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    TPirdProject *project = p.Project(int(state.range(0)));
    if (!project)
        state.SkipWithError(p.error.toUtf8().constData());
    return project;
}

void BM_ReadinessViewsUnchanged(benchmark::State &state)
{
    TPirdProject *project = ProjectOf(state);
    if (!project)
        return;
    TViews views(project);
    views.Refresh(*project);
    for (auto _ : state)
        views.Refresh(*project);
}
BENCHMARK(BM_ReadinessViewsUnchanged)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_ReadinessViewsAfterAnEdit(benchmark::State &state)
{
    TPirdProject *project = ProjectOf(state);
    if (!project)
        return;
    TViews views(project);
    TPirdElem *edited = project->ElementsList().first();
    for (auto _ : state) {
        edited->SetModified();
        views.Refresh(*project);
    }
}
BENCHMARK(BM_ReadinessViewsAfterAnEdit)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_BuildingCalculationAfterAnEdit(benchmark::State &state)
{
    TPirdProject *project = ProjectOf(state);
    if (!project)
        return;
    TPirdElem *edited = project->ElementsList().first();
    for (auto _ : state) {
        edited->SetModified();
        benchmark::DoNotOptimize(project->CalcLCA(-1));
    }
}
BENCHMARK(BM_BuildingCalculationAfterAnEdit)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
