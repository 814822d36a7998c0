// Cost of the yearly condensation check and of the periodic (ISO 13786)
// values of a construction: the element page reruns both on every change of
// a layer or of the climate options.

#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/PirdClimate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

// Filled by position in Fixture, so the order of these fields must match the columns of the list
// there.
struct Mat {
    const char *id;
    double lambda, rho, c, mu;
};

std::unique_ptr<TMaterial> makeMaterial(const Mat &m)
{
    // The arguments go by position. The single mu fills two neighbouring parameters, so these
    // materials have no spread between them; 0.9 is the same for all six.
    return std::make_unique<TMaterial>(
        nullptr, nullptr, nullptr, QString(), QStringList(), TMaterialsDBGroupKind::mdbGrpOthers,
        TMaterialsDBKindUsages(), 0, 0, QDateTime(), TLCADataVersionLCACode(), QString(), 0, 0, false, 0,
        m.lambda, 0.9, m.mu, m.mu, m.rho, m.c, QString(), QString::fromLatin1(m.id));
}

// A climate with fixed answers, so the benchmark needs no weather station: every station query
// returns null or an empty text, and FillPirdOptions leaves the caller's options as they are.
class YearClimate : public IPirdClimate
{
  public:
    // Thirteen slots for twelve listed values: te[12] is zero by aggregate initialisation, so
    // indexes 0 to 12 are all in range.
    std::array<double, 13> te{-1, -1, 1, 5, 10, 14, 17, 16, 13, 8, 3, 0};
    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return {}; }
    QString DisplayNameWithCountry(const TMeteo *) const override { return {}; }
    QString HumReferenceText(const TMeteo *) const override { return {}; }
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int M, bool) const override
    {
        // Shifts the whole table 6 degrees down: -1 becomes -7 and 17 becomes 11. The other three
        // values below do not depend on the month.
        return te[M] - 6;
    }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int) const override { return 20; }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.8; }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.55; }
};

// Two sections (insulation between studs, and studs) of eight layers each.
struct Fixture {
    // Owns the materials that the layers point to. The vector may grow while it is filled, since
    // that moves the pointers and not the materials themselves.
    std::vector<std::unique_ptr<TMaterial>> mats;
    TMatSections sections;
    Fixture()
    {
        const Mat list[] = {{"gypsum", 0.25, 900, 0.28, 8},     {"osb", 0.13, 600, 0.47, 200},
                            {"wool", 0.035, 30, 0.28, 1},       {"wood", 0.13, 450, 0.44, 50},
                            {"fibreboard", 0.05, 250, 0.58, 5}, {"render", 0.7, 1400, 0.28, 25}};
        for (const Mat &m : list)
            mats.push_back(makeMaterial(m));
        // Index into the list above (0 gypsum to 5 render) and thickness in metres, so 0.0125 is a
        // 12.5 mm board.
        auto L = [this](int i, double d) {
            TMatLayer l;
            l.material = mats[size_t(i)].get();
            l.Thickness = d;
            return l;
        };
        TMatSection a;
        a.relativeProportion = 0.85;
        a.layers = {L(0, 0.0125), L(0, 0.0125), L(1, 0.015), L(2, 0.06),
                    L(2, 0.2),    L(1, 0.015),  L(4, 0.06),  L(5, 0.01)};
        TMatSection b = a;
        b.relativeProportion = 0.15;
        // Only the 200 mm wool layer becomes wood of the same thickness. Both sections therefore
        // stay 0.385 m thick, and their shares, 0.85 and 0.15, add up to 1.
        b.layers[4] = L(3, 0.2);
        sections = {a, b};
    }
};

void BM_GlaserYear(benchmark::State &state)
{
    Fixture f;
    YearClimate climate;
    // Declared after climate, so it is destroyed first and the host never refers to a climate that
    // is gone.
    const TScopedHost<IPirdClimate> installed(climate);
    TConstruction c(nullptr, f.sections);
    TPirdCalcOptions opts;
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TGlaserProblems problems;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.CalcGlaser(opts, problems));
}
BENCHMARK(BM_GlaserYear)->Unit(benchmark::kMicrosecond);

void BM_DynamicValues(benchmark::State &state)
{
    Fixture f;
    TConstruction c(nullptr, f.sections);
    TPirdCalcOptions opts;
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TLambdaConstruction lc;
    QString norm;
    for (auto _ : state) {
        // The results come back through lc and norm, which are reused from one iteration to the
        // next.
        c.GetDynamicValues(lc, opts, norm);
        benchmark::DoNotOptimize(lc.UDynAvg);
    }
}
BENCHMARK(BM_DynamicValues)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
