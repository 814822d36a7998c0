// Cost of the invariant number text that every file format goes through.

#include "common/StrUtils.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// Values as files hold them: integers, short decimals, full-precision
// results, tiny and huge magnitudes, negatives.
std::vector<double> spreadOfValues()
{
    // 0.1 + 0.2 is stored as 0.30000000000000004 and so needs all 17 digits, while 1e15 - 1 and
    // 1e15 lie on either side of a change in digit count.
    std::vector<double> values{0.0,       1.0,     -2.5,   123.45, 0.0001, 0.00001,  1e15,         1e15 - 1,
                               0.1 + 0.2, 1.0 / 3, 2400.0, 0.035,  1.5e20, -7.25e-8, 6.02214076e23};
    // The fixed seed repeats the same draws on every run, which keeps timings comparable.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int> sign(0, 1);
    while (values.size() < 256) {
        // The magnitudes run from 1e-12 to just under 1e13: mantissa 3.2 with exponent -5 gives
        // 3.2e-5.
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        values.push_back(sign(rng) ? -v : v);
    }
    return values;
}

// The texts come from the writing function, so the parsing benchmark reads what the program itself
// produces.
QStringList spreadOfTexts()
{
    QStringList texts;
    for (double v : spreadOfValues())
        texts << FloatToStrInv(v);
    return texts;
}

void BM_FloatToStrInv(benchmark::State &state)
{
    const std::vector<double> values = spreadOfValues();
    size_t i = 0;
    for (auto _ : state) {
        QString s = FloatToStrInv(values[i]);
        benchmark::DoNotOptimize(s);
        // Wraps round after the last value, so that one pass converts one value and the whole
        // spread is used in turn.
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToStrInv);

void BM_StrToFloatInv(benchmark::State &state)
{
    const QStringList texts = spreadOfTexts();
    qsizetype i = 0;
    for (auto _ : state) {
        double v = StrToFloatInv(texts[i]);
        benchmark::DoNotOptimize(v);
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloatInv);

void BM_StrToFloatDefInvBadText(benchmark::State &state)
{
    // A decimal comma, plain letters, an exponent without digits and a space after the sign: each
    // breaks the number form at a different place.
    const QStringList texts{QStringLiteral("12,5"), QStringLiteral("abc"), QStringLiteral("1e"),
                            QStringLiteral("- 5")};
    qsizetype i = 0;
    for (auto _ : state) {
        double v = StrToFloatDefInv(texts[i], 0.0);
        benchmark::DoNotOptimize(v);
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloatDefInvBadText);

// Twelve monthly values written and read back, as a project file does.
void BM_MonthlyArrayRoundTrip(benchmark::State &state)
{
    // Months count from 1, so slot 0 stays zero and the calls below pass 1 as the first index. The
    // values change sign between month 2 (-4.93364) and month 3 (10.77431).
    std::array<double, 13> months{};
    for (int m = 1; m <= 12; ++m)
        months[m] = 3.14159 * m * m - 17.5;
    std::array<double, 13> back{};
    for (auto _ : state) {
        const QString text = FloatArrayToStr(months, 1);
        StrToFloatArrayDef(text, 1, back, 0.0, true);
        benchmark::DoNotOptimize(back);
    }
    // One pass handles twelve values, so the rate is per month value, not per array.
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_MonthlyArrayRoundTrip);

} // namespace

BENCHMARK_MAIN();
