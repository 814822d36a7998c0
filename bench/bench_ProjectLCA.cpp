// The LCA of a whole project as the results pages run it on every refresh of
// the building node: the building record refilled from the model (each
// element's construction parsed again) and computed, on the shipped sample
// data set, for a generated project of 500 elements whose opaque elements
// use the constructions of the shipped demonstration project.

#include "BenchQtMain.h"

#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "materials/MaterialList.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include "BenchSampleData.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace
{
struct Fixture {
    QTemporaryDir tmp;
    TdmLCA dm;
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TPirdProject> project;
    QString error;

    Fixture()
    {
        if (!tmp.isValid() || !PackSampleFolder(SampleFolder(), tmp.path())) {
            error = QStringLiteral("the sample data set could not be packed");
            return;
        }
        const QString lca = tmp.filePath(QStringLiteral("LCA"));
        QDir().mkpath(tmp.filePath(QStringLiteral("user")));
        dm.Init(lca + QLatin1Char('/'), tmp.filePath(QStringLiteral("predim")) + QLatin1Char('/'));
        dm.Install();
        dmLCA = &dm;
        host.lcaData = &dm;
        materials = std::make_unique<TMaterialList>(
            tmp.path(), [](const QString &, const QString &text) { return text; }, tmp.filePath("user"));
        host.materialList = materials.get();

        // The demonstration project brings its constructions into the list.
        auto sample = std::make_unique<TPirdProject>();
        host.project = sample.get();
        try {
            sample->LoadProject(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            host.project = nullptr;
            return;
        }
        TPirdProjectGenOptions opts;
        opts.elements = 500;
        opts.mode = TPirdMode::modECO;
        opts.groups = 0;
        opts.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
        for (TPirdElem *e : sample->ElementsList())
            if (auto *item = dynamic_cast<TPirdItem *>(e))
                opts.constructionIds << item->ConsOrVariationId();
        host.project = nullptr;
        sample.reset();

        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        GeneratePirdProject(*project, opts);
        project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        project->LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
        if (!dm.Connect(lca, project->LCACalcNorm, project->LCACalcOpts, tmp.filePath(QStringLiteral("user")),
                        0))
            error = QStringLiteral("the sample data set could not be connected");
    }
    ~Fixture()
    {
        host.project = nullptr;
        project.reset();
        dmLCA = nullptr;
    }
};

Fixture &TheFixture()
{
    static Fixture f;
    return f;
}

void BM_ProjectCalcLCA(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        const bool ok = f.project->CalcLCA(-1);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["elements"] = double(f.project->LCABuilding.elements.size());
}
BENCHMARK(BM_ProjectCalcLCA)->Unit(benchmark::kMillisecond);

// The refill alone: what CalcLCA spends before the engine starts.
void BM_ProjectFillLCA(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    TLCABuilding building;
    for (auto _ : state) {
        f.project->FillLCA(building);
        benchmark::DoNotOptimize(building.elements.size());
    }
}
BENCHMARK(BM_ProjectFillLCA)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
