// Full LCA of a synthetic building on the shipped sample data: 500 (and
// 5,000) elements of 3 sections of 5 layers, six energy uses and 20
// technical systems, computed after every edit in the program.

#include "BenchQtMain.h"

#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"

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
// The first column of the data rows of a sample table.
QStringList Guids(const QString &table, int count)
{
    // May hold fewer than count entries when the table is short, and none when it cannot be
    // opened; SyntheticBuilding allows for both.
    QStringList out;
    QFile f(QDir(SampleFolder()).filePath(table));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The first line holds the column titles.
    f.readLine();
    while (!f.atEnd() && out.size() < count) {
        const QByteArray line = f.readLine();
        const QString guid = QString::fromLatin1(line.left(line.indexOf(';')));
        // Rows whose first column does not open with a brace are passed over and do not count
        // towards count.
        if (guid.startsWith(QLatin1Char('{')))
            out << guid;
    }
    return out;
}

struct Fixture {
    // Declared before dm, so the folder is removed only after dm has been destroyed.
    QTemporaryDir tmp;
    TdmLCA dm;
    TLCACalcOptions options;
    // Stays false when packing fails or Connect does; the benchmark checks it before it
    // calculates.
    bool ok = false;

    Fixture()
    {
        if (!tmp.isValid() || !PackSampleFolder(SampleFolder(), tmp.path()))
            return;
        const QString lca = tmp.filePath(QStringLiteral("LCA"));
        QDir().mkpath(tmp.filePath(QStringLiteral("user")));
        // Init and Install come before Connect, which opens the tables. Here too Init takes its
        // folders with a closing slash and Connect takes them without.
        dm.Init(lca + QLatin1Char('/'), tmp.filePath(QStringLiteral("predim")) + QLatin1Char('/'));
        dm.Install();
        // CalcBuildingLCA is given no TdmLCA, so the global pointer has to be set before the first
        // calculation.
        dmLCA = &dm;
        options.calcVersion = TLCACalcVersion::verMECO2023;
        options.dataVersion = TLCADataVersion::datKBOB2022v62;
        options.threshold = TLCAThreshold::limSIA2040_2017;
        options.year = 60;
        options.coffrage = TLCACoffrage::cofReinforcedConcrete;
        // The same options go to CalcBuildingLCA later, so the data connected and the data asked
        // for are of one version.
        ok = dm.Connect(lca, TLCANorm::cn2000W, options, tmp.filePath(QStringLiteral("user")), 0);
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while dm
    // still exists.
    ~Fixture() { dmLCA = nullptr; }
};

Fixture &TheFixture()
{
    // Made on the first call and then shared: the library calls a benchmark function several
    // times, and the folder is packed and connected just once.
    static Fixture f;
    return f;
}

struct SampleEntries {
    QStringList mats = Guids(QStringLiteral("LCA/KBOB2022v62/meData.csv"), 15);
    QStringList equips = Guids(QStringLiteral("LCA/KBOB2022v62/equipment.csv"), 20);
    QStringList vectors = Guids(QStringLiteral("LCA/KBOB2022v62/energy.csv"), 6);
};

// Built whole for every calculation: the project fills a fresh record, whose
// lists share nothing with an earlier one.
TLCABuilding SyntheticBuilding(int elementCount, const SampleEntries &entries)
{
    const QStringList &mats = entries.mats;
    const QStringList &equips = entries.equips;
    const QStringList &vectors = entries.vectors;
    TLCABuilding b;
    // The same 60 years as options.year in the fixture.
    b.input.lifeSpan = 60;
    b.input.workType = TLCAWorkType::wtNew;
    // Index 1 is the category that every element names below as its parentZoneCateg, so the
    // elements and the floor area belong together.
    b.input.catFloorArea[1] = 2000;
    b.input.catFloorAreaE[1] = {2000, 0};
    b.input.lengthExc = 40;
    b.input.widthExc = 25;
    b.input.heightExc = 3;
    const TLCAElementType types[] = {TLCAElementType::LCAWall, TLCAElementType::LCARoof,
                                     TLCAElementType::LCAFloor, TLCAElementType::LCAIntWall,
                                     TLCAElementType::LCAIntFloor};
    for (int e = 0; e < elementCount; ++e) {
        TLCAElement el;
        el.input.name = QStringLiteral("Element %1").arg(e);
        // The five types take turns, 100 of each among 500 elements. Areas run from 10 to 16; as 5
        // and 7 share no factor, a pair of type and area comes back only after 35 elements.
        el.input.typ = types[e % 5];
        el.input.area = 10 + e % 7;
        el.input.parentZoneCateg = 1;
        for (int s = 0; s < 3; ++s) {
            TLCASection sec;
            // A fraction despite the name: the three sections add up to 1.
            sec.input.areaPercent = 1.0 / 3;
            for (int l = 0; l < 5; ++l) {
                TLCAMaterial m;
                m.input.name = QStringLiteral("Layer %1").arg(l);
                // Neighbouring sections overlap: for element 0 and 15 guids, section 0 takes
                // entries 0 to 4 and section 1 entries 1 to 5. With an empty list qMax prevents a
                // division by zero, and value() gives an empty text instead of reading out of
                // range.
                m.input.guid = StrToGUIDLoose(mats.value((e + s + l) % qMax(1, int(mats.size()))));
                m.input.position = l;
                m.input.structure = l == 2 ? TLCATypeStructure::structBearing : TLCATypeStructure::structNone;
                // Layers of 0.02, 0.03, 0.04, 0.05 and 0.06 m, 0.2 m in all; only the middle one
                // is bearing.
                m.input.thickness = 0.02 + 0.01 * l;
                m.input.renovated = true;
                sec.materials.append(m);
            }
            el.sections.append(sec);
        }
        b.elements.append(el);
    }
    // Pointers into b itself, so the loop fills the building directly. The loop's bound of 6 must
    // match this array.
    TLCAEnergy *uses[] = {&b.energies.heating,  &b.energies.dhw,         &b.energies.cooling,
                          &b.energies.lighting, &b.energies.ventilation, &b.energies.equipment};
    for (int u = 0; u < 6; ++u) {
        TLCAEnergyVector v;
        v.input.guid = StrToGUIDLoose(vectors.value(u % qMax(1, int(vectors.size()))));
        // One vector covers the whole use.
        v.input.cover = 1;
        v.input.efficiency = 0.9;
        uses[u]->vectors.append(v);
        uses[u]->consumption = 20;
        uses[u]->unity = TLCAEnergyUnity::enKwh_ym2;
    }
    TLCAEquip *groups[] = {&b.equipment.production, &b.equipment.distribution, &b.equipment.ventilation,
                           &b.equipment.sanitary, &b.equipment.electrical};
    for (int i = 0; i < 20; ++i) {
        TLCAEquipInput in;
        in.guid = StrToGUIDLoose(equips.value(i % qMax(1, int(equips.size()))));
        in.factor = 10;
        in.renovated = true;
        in.categ = TTecCateg::tecDistrib;
        // Each of the five groups receives four of the twenty systems. All carry the same categ,
        // whichever group they are in.
        groups[i % 5]->input.append(in);
    }
    return b;
}

void BM_CalcBuildingLCA(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.ok) {
        state.SkipWithError("the sample data set could not be connected");
        return;
    }
    // Reads the three tables once per call, outside the timed loop.
    const SampleEntries entries;
    QString errorText;
    for (auto _ : state) {
        // The calculation writes its results into b, so each iteration needs a new building;
        // making it is kept off the clock.
        state.PauseTiming();
        TLCABuilding b = SyntheticBuilding(int(state.range(0)), entries);
        state.ResumeTiming();
        const bool ok = CalcBuildingLCA(b, TLCANorm::cn2000W, f.options, errorText);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(b.output.impTotal);
    }
    state.SetComplexityN(state.range(0));
}
// Nine repetitions of each size, of which only the summary figures, such as mean and median, are
// reported.
BENCHMARK(BM_CalcBuildingLCA)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
