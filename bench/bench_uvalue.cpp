// Cost of the U value of a construction: the project recomputes it for every
// element whenever a layer, an option or the surface resistances change.

#include "materials/Material.h"
#include "materials/UValue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

struct Mat {
    const char *id;
    double lambda, rho, c;
    TMaterialsDBGroupKind group;
};

std::unique_ptr<TMaterial> makeMaterial(const Mat &m)
{
    return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, QString(), QStringList(), m.group,
                                       TMaterialsDBKindUsages(), 0, 0, QDateTime(), TLCADataVersionLCACode(),
                                       QString(), 0, 0, false, 0, m.lambda, 0.9, 10, 10, m.rho, m.c,
                                       QString(), QString::fromLatin1(m.id));
}

using G = TMaterialsDBGroupKind;
// A timber-frame wall with an installation gap and a ventilated cladding:
// three sections (insulation between studs, studs, a steel-fixed corner) of
// eight layers each, from the interior out.
const Mat Mats[] = {
    {"plaster", 0.70, 1400, 0.28, G::mdbGrpPlaster},
    {"osb", 0.13, 600, 0.47, G::mdbGrpWood_Timberproducts},
    {"air", 0.025, 1.2, 0.28, G::mdbGrpAir},
    {"wool", 0.035, 30, 0.28, G::mdbGrpInsulation},
    {"timber", 0.13, 500, 0.45, G::mdbGrpWood_Timberproducts},
    {"fibre", 0.046, 180, 0.58, G::mdbGrpInsulation},
    {"membrane", 0.2, 1100, 0.42, G::mdbGrpWater_Proof},
    {"cladding", 0.13, 500, 0.45, G::mdbGrpWood_Timberproducts},
};

struct Fixture {
    std::vector<std::unique_ptr<TMaterial>> owned;
    TMatSections sections;

    explicit Fixture(TMatLayerAirOption outerGap)
    {
        for (const Mat &m : Mats)
            owned.push_back(makeMaterial(m));
        auto L = [this](int mat, double t) {
            TMatLayer l;
            l.material = owned[size_t(mat)].get();
            l.Thickness = t;
            return l;
        };
        const int middle[3] = {3, 4, 3};
        const double proportions[3] = {0.8, 0.15, 0.05};
        for (int s = 0; s < 3; ++s) {
            TMatSection sec;
            sec.relativeProportion = proportions[s];
            sec.layers = {L(0, 0.0125), L(1, 0.015),  L(2, 0.04), L(middle[s], 0.2),
                          L(5, 0.06),   L(6, 0.0005), L(2, 0.03), L(7, 0.024)};
            sec.layers[6].AirOption = outerGap;
            if (s == 2) {
                TMatLayerMechFastener &f = sec.layers[3].MechFastener;
                f.MeFaLambda = 50;
                f.MeFaNumPerM2 = 4;
                f.MeFaArea = 1.9635e-5;
            }
            sections.append(sec);
        }
    }
};

void runUValue(benchmark::State &state, TMatLayerAirOption outerGap)
{
    Fixture f(outerGap);
    TLambdaConstruction lc;
    for (auto _ : state) {
        GetLambdaSections(f.sections, false, TParentEnveloppeType::evtp_wall, lc, 0.04, 0.13);
        // Through the address: GCC may mangle a double handed over directly.
        benchmark::DoNotOptimize(&lc);
        benchmark::ClobberMemory();
    }
    state.counters["U"] = benchmark::Counter(lc.U);
}

void BM_UValue3Sections8Layers(benchmark::State &state)
{
    runUValue(state, TMatLayerAirOption::airStatic);
}
BENCHMARK(BM_UValue3Sections8Layers);

void BM_UValue3Sections8LayersSlightlyVentilated(benchmark::State &state)
{
    runUValue(state, TMatLayerAirOption::airLow1000VentilExt);
}
BENCHMARK(BM_UValue3Sections8LayersSlightlyVentilated);

} // namespace

BENCHMARK_MAIN();
