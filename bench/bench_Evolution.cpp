// The yearly loop of the evolution window: a generated project of 100, 500
// and 1,000 elements (constructions of the shipped demonstration project)
// calculated for each year of a 60-year lifespan, on the shipped sample data
// set, without widgets.

#include "BenchQtMain.h"

#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "results/Evolution.h"

#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include "BenchSampleData.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace
{
struct Fixture {
    QTemporaryDir tmp;
    TdmLCA dm;
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    QStringList constructionIds;
    std::map<int, std::unique_ptr<TPirdProject>> projects;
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
        auto sample = std::make_unique<TPirdProject>();
        host.project = sample.get();
        try {
            sample->LoadProject(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        for (TPirdElem *e : sample->ElementsList())
            if (auto *item = dynamic_cast<TPirdItem *>(e))
                constructionIds << item->ConsOrVariationId();
        host.project = nullptr;
    }
    ~Fixture()
    {
        host.project = nullptr;
        projects.clear();
        dmLCA = nullptr;
    }
    TPirdProject *Project(int elements)
    {
        auto &slot = projects[elements];
        if (!slot) {
            TPirdProjectGenOptions opts;
            opts.elements = elements;
            opts.mode = TPirdMode::modECO;
            opts.groups = 0;
            opts.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
            opts.constructionIds = constructionIds;
            slot = std::make_unique<TPirdProject>();
            host.project = slot.get();
            GeneratePirdProject(*slot, opts);
            slot->setBls(60);
            slot->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
            slot->LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
            if (!dm.Connect(tmp.filePath(QStringLiteral("LCA")), slot->LCACalcNorm, slot->LCACalcOpts,
                            tmp.filePath(QStringLiteral("user")), 0))
                error = QStringLiteral("the sample data set could not be connected");
        }
        host.project = slot.get();
        return slot.get();
    }
};

Fixture &TheFixture()
{
    static Fixture f;
    return f;
}

void BM_EvolutionYears(benchmark::State &state)
{
    Fixture &f = TheFixture();
    TPirdProject *project = f.error.isEmpty() ? f.Project(int(state.range(0))) : nullptr;
    if (!f.error.isEmpty() || !project) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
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
