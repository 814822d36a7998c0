// Cost of the ISO 13786 matrix chain of a construction: the dynamic values of
// every element of a project multiply one heat transfer matrix per layer.

#include "materials/Mathematique.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>

namespace
{

struct Layer {
    double d, lambda, rho, c; // m, W/(m.K), kg/m3, Wh/(kg.K)
};

// Ten layers of a heavy, insulated wall from the interior out.
constexpr std::array<Layer, 10> TenLayers = {{
    {0.015, 0.70, 1400, 0.28},
    {0.150, 0.44, 1100, 0.25},
    {0.180, 2.00, 2400, 0.25},
    {0.100, 0.035, 30, 0.40},
    {0.022, 0.13, 500, 0.45},
    {0.012, 0.25, 900, 0.29},
    {0.060, 0.04, 140, 0.28},
    {0.005, 0.20, 1100, 0.42},
    {0.050, 1.40, 2000, 0.30},
    {0.020, 0.87, 1800, 0.28},
}};

// The heat transfer matrix of one homogeneous layer over a one-day period.
TCplxNumberArray layerMatrix(const Layer &l)
{
    const double delta = std::sqrt(l.lambda * 86400.0 / (std::numbers::pi * l.c * 3600.0 * l.rho));
    const double xi = l.d / delta;
    const double ch = std::cosh(xi), sh = std::sinh(xi), co = std::cos(xi), si = std::sin(xi);
    const TCplxNumber z11{ch * co, sh * si};
    const double k12 = -delta / (2 * l.lambda);
    const double k21 = -l.lambda / delta;
    return {z11, TCplxNumber{k12 * (sh * co + ch * si), k12 * (ch * si - sh * co)},
            TCplxNumber{k21 * (sh * co - ch * si), k21 * (sh * co + ch * si)}, z11};
}

TCplxNumberArray resistance(double R)
{
    return {TCplxNumber{1, 0}, TCplxNumber{-R, 0}, TCplxNumber{0, 0}, TCplxNumber{1, 0}};
}

// The product of ten ready layer matrices.
void BM_LayerMatrixProduct10(benchmark::State &state)
{
    std::array<TCplxNumberArray, 10> layers;
    for (std::size_t i = 0; i < layers.size(); ++i)
        layers[i] = layerMatrix(TenLayers[i]);
    for (auto _ : state) {
        // The layers might have changed: no hoisting of the product.
        benchmark::DoNotOptimize(layers);
        TCplxNumberArray z = layers[0];
        for (std::size_t i = 1; i < layers.size(); ++i)
            z = CplxMatMul(z, layers[i]);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_LayerMatrixProduct10);

// What a construction does per section: build the ten layer matrices, chain
// them between the surface resistances and draw the dynamic values.
void BM_TenLayerWallDynamics(benchmark::State &state)
{
    TDynamicThermalCharacteristics out;
    for (auto _ : state) {
        TCplxNumberArray z = resistance(0.13);
        for (const Layer &l : TenLayers)
            z = CplxMatMul(z, layerMatrix(l));
        z = CplxMatMul(z, resistance(0.04));
        benchmark::DoNotOptimize(DynamicThermalCharacteristics(z, 0.2, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TenLayerWallDynamics);

} // namespace

BENCHMARK_MAIN();
