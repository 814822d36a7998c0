// Opening the LCA codes editor: one temporary reference module per data
// version (LoadReferenceLists) on the packed sample folder, against one
// Init and Connect of the default version. The sample set holds five of
// the twelve versions, so the ratio should stay near five. Run from the
// build folder: the sample folder is found relative to it.

#include "BenchSampleData.h"
#include "BenchWidgetsMain.h"

#include "meImpacts/dmLCA.h"
#include "ui/materials/LCACodesForm.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

struct TPackedSample {
    QTemporaryDir dir;
    bool ok = PackSampleFolder(SampleFolder(), dir.path());
    QString lca() const { return dir.filePath(QStringLiteral("LCA")) + QLatin1Char('/'); }
    QString predim() const { return dir.filePath(QStringLiteral("predim")) + QLatin1Char('/'); }
};

TLCACalcOptions DefaultOptions()
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    return o;
}

void BM_InitConnectDefaultVersion(benchmark::State &state)
{
    TPackedSample sample;
    if (!sample.ok) {
        state.SkipWithError("sample folder not packed");
        return;
    }
    for (auto _ : state) {
        TdmLCA dm;
        dm.Init(sample.lca(), sample.predim());
        benchmark::DoNotOptimize(
            dm.Connect(sample.lca(), TLCANorm::cnMinergieEco, DefaultOptions(), QString(), 0));
    }
}
BENCHMARK(BM_InitConnectDefaultVersion)->Unit(benchmark::kMillisecond);

// Init alone: the editor makes one module per version, twelve in all,
// whether the version's tables are there or not.
void BM_InitOnly(benchmark::State &state)
{
    TPackedSample sample;
    if (!sample.ok) {
        state.SkipWithError("sample folder not packed");
        return;
    }
    for (auto _ : state) {
        TdmLCA dm;
        dm.Init(sample.lca(), sample.predim());
    }
}
BENCHMARK(BM_InitOnly)->Unit(benchmark::kMillisecond);

void BM_LoadReferenceLists(benchmark::State &state)
{
    TPackedSample sample;
    if (!sample.ok) {
        state.SkipWithError("sample folder not packed");
        return;
    }
    TLCACodesEnvironment env;
    env.lcaFolder = sample.lca();
    env.predimFolder = sample.predim();
    env.calcOptions = DefaultOptions();
    env.isLCA = true;
    TfmLCACodes form(nullptr, env);
    for (auto _ : state)
        form.LoadReferenceLists();
}
BENCHMARK(BM_LoadReferenceLists)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
