// Whether each element is computed, as the views of the main window ask it
// on generated projects of 100, 500 and 1,000 elements: the project tree
// (the state image of every node, as painting the nodes asks it), the
// readiness panel about the project node and the home tab's three tiles of
// element families. Once with nothing changed since the last pass, once
// right after an element was marked modified (what an edit does), beside
// the building's calculation, which each refresh of the building runs.
// Then the sample project's own elements asked again and again, as shipped
// and with the roof's wood fibre board found in no library: a construction
// read with a stand-in for its missing material must cost no more.

#include "BenchGeneratedProject.h"
#include "BenchWidgetsMain.h"

#include "core/ui/ProjectTree.h"
#include "materials/MaterialsRelease.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QFile>
#include <QTemporaryDir>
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

// The sample project as shipped (0) or with the roof's wood fibre board
// taken out of its file and of every library (1), loaded into the shared
// data set's libraries.
std::unique_ptr<TPirdProject> SampleProject(bool missingMaterial, QString &error)
{
    QFile in(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the sample project cannot be read");
        return nullptr;
    }
    QByteArray bytes = in.readAll();
    if (missingMaterial) {
        const QByteArray entry = "5A1E0000-0000-4000-8000-000000000007";
        const QByteArray layer = "5A1E1000-0000-4000-8000-000000000007";
        const qsizetype block = bytes.indexOf("  BEGIN " + entry);
        if (block < 0 || !bytes.contains("@" + layer + "(")) {
            error = QStringLiteral("the sample project no longer holds the wood fibre board");
            return nullptr;
        }
        bytes.remove(block, bytes.indexOf("  END\r\n", block) + 7 - block);
        bytes.replace("@" + layer + "(", "@5A1E1000-0000-4000-8000-0000000FFFFF(");
    }
    static QTemporaryDir folder;
    const QString path =
        folder.filePath(missingMaterial ? QStringLiteral("missing.pird") : QStringLiteral("shipped.pird"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        error = QStringLiteral("the sample project cannot be written");
        return nullptr;
    }
    out.close();
    auto project = std::make_unique<TPirdProject>();
    TBenchProjects::Instance().host.project = project.get();
    try {
        project->LoadProject(path);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return nullptr;
    }
    return project;
}

// Each pass: an element marked modified (what an edit does to the answers
// kept), then every element of the sample asked whether it is computed.
void BM_SampleReadinessAfterAnEdit(benchmark::State &state)
{
    TBenchProjects &p = TBenchProjects::Instance();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    QString error;
    const std::unique_ptr<TPirdProject> project = SampleProject(state.range(0) == 1, error);
    if (!project) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QList<TPirdElem *> elements = project->ElementsList();
    int notComputed = 0;
    for (TPirdElem *e : elements)
        if (const std::optional<TPirdNotComputed> why = e->NotComputed())
            notComputed += why->kind == TLCANotComputed::lncMissingMaterial;
    if (notComputed != int(state.range(0))) {
        state.SkipWithError("the sample's elements are not computed as expected");
        return;
    }
    const quint64 released = MaterialsReleaseCount();
    for (auto _ : state) {
        elements.first()->SetModified();
        for (TPirdElem *e : elements) {
            benchmark::DoNotOptimize(e->NotComputedFor(TPirdCalc::pcLCA));
            benchmark::DoNotOptimize(e->NotComputedFor(TPirdCalc::pcPhysics));
        }
    }
    state.counters["releases"] = double(MaterialsReleaseCount() - released);
    state.counters["elements"] = double(elements.size());
    p.host.project = nullptr;
}
BENCHMARK(BM_SampleReadinessAfterAnEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
