#include "materials/Mathematique.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{

using cplx = std::complex<double>;
constexpr double Pi = std::numbers::pi;

cplx toStd(const TCplxNumber &z)
{
    return {z.ireal, z.iimag};
}

TCplxNumber fromStd(const cplx &z)
{
    return {z.real(), z.imag()};
}

void expectNear(const TCplxNumber &actual, const cplx &expected, double tol)
{
    EXPECT_NEAR(actual.ireal, expected.real(), tol);
    EXPECT_NEAR(actual.iimag, expected.imag(), tol);
}

// The ISO 13786 heat transfer matrix of a homogeneous layer written out in
// real arithmetic (as the material builds it): thickness d (m), conductivity
// lambda (W/(m.K)), density rho (kg/m3), heat capacity c (Wh/(kg.K)).
TCplxNumberArray layerMatrix(double d, double lambda, double rho, double c)
{
    const double delta = std::sqrt(lambda * 86400.0 / (Pi * c * 3600.0 * rho));
    const double xi = d / delta;
    const double ch = std::cosh(xi), sh = std::sinh(xi), co = std::cos(xi), si = std::sin(xi);
    const TCplxNumber z11{ch * co, sh * si};
    const double k12 = -delta / (2 * lambda);
    const TCplxNumber z12{k12 * (sh * co + ch * si), k12 * (ch * si - sh * co)};
    const double k21 = -lambda / delta;
    const TCplxNumber z21{k21 * (sh * co - ch * si), k21 * (sh * co + ch * si)};
    return {z11, z12, z21, z11};
}

// The same matrix in its closed complex form: with k = (1 + i)/delta,
// Z11 = Z22 = cosh(k d), Z12 = -sinh(k d)/(lambda k), Z21 = -lambda k sinh(k d).
std::array<cplx, 4> closedFormLayer(double d, double lambda, double rho, double c)
{
    const double delta = std::sqrt(lambda * 86400.0 / (Pi * c * 3600.0 * rho));
    const cplx k = cplx(1, 1) / delta;
    return {std::cosh(k * d), -std::sinh(k * d) / (lambda * k), -lambda * k * std::sinh(k * d),
            std::cosh(k * d)};
}

// A surface (or any purely resistive) layer.
TCplxNumberArray resistance(double R)
{
    return {TCplxNumber{1, 0}, TCplxNumber{-R, 0}, TCplxNumber{0, 0}, TCplxNumber{1, 0}};
}

cplx det(const TCplxNumberArray &m)
{
    return toStd(m[0]) * toStd(m[3]) - toStd(m[1]) * toStd(m[2]);
}

struct Layer {
    double d, lambda, rho, c;
};

// Ten layers from the interior out: plaster, brick, concrete, insulation,
// timber and so on, with heat capacities in Wh/(kg.K).
const std::array<Layer, 10> TenLayers = {{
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

} // namespace

TEST(Mathematique, InterpolateLinear)
{
    struct Row {
        double x, x1, x2, y1, y2, expected;
    };
    const Row rows[] = {
        {7, 5, 5, 1, 3, 2}, // equal abscissae: the mean, for every x
        {-100, 5, 5, 1, 3, 2},     {5, 0, 10, 0, 100, 50},   {0, 0, 10, 20, 100, 20},
        {10, 0, 10, 20, 100, 100}, {15, 0, 10, 0, 100, 150}, // beyond the interval the line goes on
        {-5, 0, 10, 0, 100, -50},  {2, 10, 0, 100, 0, 20},   // abscissae given in falling order
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(InterpolateLinear(r.x, r.x1, r.x2, r.y1, r.y2), r.expected) << r.x << " " << r.x1;
}

TEST(Mathematique, OrientationSectorRoundsBordersHalfToEven)
{
    const std::pair<double, int> rows[] = {
        {0, 8},
        {22.5, 8},
        {22.6, 1},
        {45, 1},
        {67.5, 2},
        {90, 2},
        {112.5, 2},
        {135, 3},
        {157.5, 4},
        {180, 4},
        {225, 5},
        {270, 6},
        {315, 7},
        {337.5, 8},
        {359, 8},
        {360, 8},
        {405, 1},
        {720, 8},
        {1e-9, 8},
        // A negative azimuth is the same direction turned back.
        {-90, 6},
        {-45, 7},
        {-22.5, 8},
        {-360, 8},
        {-405, 7},
        {-1e-12, 8},
    };
    for (const auto &[azimuth, sector] : rows)
        EXPECT_EQ(OrientationSector(azimuth), sector) << azimuth;
    EXPECT_EQ(OrientationSector(std::nan("")), 8);
}

TEST(Mathematique, InterpolateOrientation)
{
    const double H = 100, W = 40, S = 90, N = 10, E = 50;
    for (double az : {0.0, 45.0, 135.0, 200.0, 300.0, -60.0})
        EXPECT_DOUBLE_EQ(InterpolateOrientation(az, 0, H, W, S, N, E), H) << az;

    struct Row {
        double azimuth, expected;
    };
    const Row vertical[] = {
        {0, N},   {45, std::sqrt(N * E)},  {90, E},  {135, std::sqrt(E * S)},
        {180, S}, {225, std::sqrt(S * W)}, {270, W}, {315, std::sqrt(W * N)},
    };
    for (const Row &r : vertical)
        EXPECT_DOUBLE_EQ(InterpolateOrientation(r.azimuth, 90, H, W, S, N, E), r.expected) << r.azimuth;

    EXPECT_DOUBLE_EQ(InterpolateOrientation(180, 45, H, W, S, N, E), (H + S) / 2);
    // A tilt beyond the vertical extrapolates.
    EXPECT_DOUBLE_EQ(InterpolateOrientation(180, 135, H, W, S, N, E), S + (S - H) / 2);
}

TEST(Mathematique, SaturationPressureReferenceFigures)
{
    struct Row {
        bool firstSet;
        double t, expected;
    };
    const Row rows[] = {
        {true, 20, 2336.95}, {true, 10, 1227.31},  {true, 0, 610.5},     {true, -5, 401.18},
        {true, -10, 259.33}, {false, 20, 2337.13}, {false, -10, 259.50},
    };
    for (const Row &r : rows)
        EXPECT_NEAR(SaturationPressure(r.firstSet, r.t), r.expected, 0.006) << r.firstSet << " " << r.t;

    EXPECT_EQ(SaturationPressure(true, 0), 610.5);
    EXPECT_EQ(SaturationPressure(false, 0), 610.5);
    EXPECT_EQ(SaturationPressureWaterIce(12.5), SaturationPressure(true, 12.5));
    // Just below 0 the ice branch is used.
    EXPECT_DOUBLE_EQ(SaturationPressure(true, -0.0001),
                     610.5 * std::exp(21.875 * -0.0001 / (-0.0001 + 265.5)));
    EXPECT_DOUBLE_EQ(SaturationPressure(false, -0.0001), 610.5 * std::exp(22.5 * -0.0001 / (-0.0001 + 273)));
    // Over water the second set differs only by 17.27 for 17.269.
    EXPECT_DOUBLE_EQ(SaturationPressure(false, 15), 610.5 * std::exp(17.27 * 15 / (15 + 237.3)));
}

TEST(Mathematique, DewPoint)
{
    EXPECT_NEAR(DewPointFromPressure(true, 1168.48), 9.269, 5e-4);
    EXPECT_NEAR(DewPointFromPressure(true, 0.5 * SaturationPressure(true, 20)), 9.269, 5e-4);
    for (bool firstSet : {true, false}) {
        EXPECT_EQ(DewPointFromPressure(firstSet, 610.5), 0);
        EXPECT_EQ(DewPointFromPressure(firstSet, 0), NoDewPoint);
        EXPECT_EQ(DewPointFromPressure(firstSet, -12), NoDewPoint);
        // The dew point is the inverse of the saturation pressure, over
        // water and over ice.
        for (double t = -30; t <= 40; t += 0.25)
            EXPECT_NEAR(DewPointFromPressure(firstSet, SaturationPressure(firstSet, t)), t, 1e-9)
                << firstSet << " " << t;
    }
}

TEST(Mathematique, InteriorHumidity)
{
    EXPECT_NEAR(InteriorRelativeHumidity(true, -5, 20, 0.8), 45.80, 0.005);

    // Interior and exterior at the same temperature: the interior pressure
    // moves 80 % of the way towards 80 % of saturation.
    const double ps = SaturationPressure(true, 18);
    EXPECT_DOUBLE_EQ(InteriorVapourPressure(true, 18, 18, 0.5 * ps), 0.5 * ps + 0.8 * (0.8 * ps - 0.5 * ps));
    EXPECT_NEAR(InteriorRelativeHumidity(true, 18, 18, 0.5), 74.0, 1e-9);
}

TEST(Mathematique, VapourDensity)
{
    EXPECT_NEAR(VapourDensity(true, 20, 0.5), 8.634e-3, 5e-7);
    for (bool firstSet : {true, false})
        for (double t : {-15.0, 0.0, 23.0})
            EXPECT_NEAR(RelativeHumidityFromVapourDensity(firstSet, t, VapourDensity(firstSet, t, 0.65)),
                        0.65, 1e-12);
    // Saturated air at 20 degC holds about 17.3 g/m3.
    EXPECT_NEAR(VapourDensity(true, 20, 1.0), 0.01727, 1e-5);
}

TEST(Mathematique, ExteriorHumidityOfMonth)
{
    struct Row {
        int month;
        double altitude, expected;
    };
    const Row rows[] = {
        {1, 2300, 0.6265}, // at the threshold the low row still applies
        {1, 2301, 0.62},   {0, 500, 0.800175}, {0, 0, 0.7987}, {7, 0, 0.672},
        {4, 3000, 0.778}, // high row with a slope
        {9, 2200, 0.76},   {12, 1000, 0.758},  {13, 500, 0},   {-1, 500, 0},
    };
    for (const Row &r : rows)
        EXPECT_NEAR(ExteriorHumidityOfMonth(r.month, r.altitude), r.expected, 1e-12)
            << r.month << " " << r.altitude;
}

TEST(Mathematique, DayHelpers)
{
    const std::pair<int, int> months[] = {{-5, 1},   {0, 1},    {1, 1},   {31, 1}, {32, 2},
                                          {59, 2},   {60, 3},   {90, 3},  {91, 4}, {334, 11},
                                          {335, 12}, {365, 12}, {400, 12}};
    for (const auto &[day, month] : months)
        EXPECT_EQ(MonthOfDay(day), month) << day;

    const std::pair<int, int> weekdays[] = {{0, 0}, {6, 6}, {7, 0}, {15, 1}, {-1, -1}, {-7, 0}, {-8, -1}};
    for (const auto &[day, weekday] : weekdays)
        EXPECT_EQ(WeekdayOfDay(day), weekday) << day;
}

TEST(Mathematique, ComplexArithmeticAgreesWithStdComplex)
{
    const cplx values[] = {{3, 4}, {-1.5, 0.25}, {0, -2}, {7, 0}, {-0.001, -1e3}, {1e-8, 2e-8}};
    for (const cplx &a : values) {
        const TCplxNumber ca = fromStd(a);
        EXPECT_DOUBLE_EQ(CplxAbs(ca), std::abs(a));
        expectNear(CplxInv(ca), 1.0 / a, 1e-14 * std::abs(1.0 / a));
        expectNear(CplxMinusOne(ca), a - 1.0, 0);
        for (const cplx &b : values) {
            const TCplxNumber cb = fromStd(b);
            const double scale = std::abs(a) * std::abs(b);
            expectNear(CplxAdd(ca, cb), a + b, 0);
            expectNear(CplxMul(ca, cb), a * b, 1e-14 * scale);
            expectNear(CplxDiv(ca, cb), a / b, 1e-14 * std::abs(a / b) + 1e-300);
        }
    }
    // Division by zero answers 0 rather than infinities.
    EXPECT_EQ(CplxInv(TCplxNumber{}), TCplxNumber{});
    EXPECT_EQ(CplxDiv(TCplxNumber{3, 4}, TCplxNumber{}), TCplxNumber{});
}

TEST(Mathematique, PhaseConventions)
{
    // The figures named for the two conventions.
    EXPECT_DOUBLE_EQ(CplxArgPositive({1, 0}), 2 * Pi);
    EXPECT_DOUBLE_EQ(CplxArgPositive({-1, 0}), Pi);
    EXPECT_DOUBLE_EQ(CplxArg({1, -1}), -Pi / 4);
    EXPECT_DOUBLE_EQ(CplxArg({1, 1}), -7 * Pi / 4);

    // Where a part is 0: a positive real has no shift (0, or 2 pi within the
    // positive range); CplxArg follows its neighbours otherwise, while
    // CplxArgPositive gives 0 whenever the real part is 0.
    struct Row {
        TCplxNumber z;
        double arg, argPositive;
    };
    const Row rows[] = {
        {{2, 0}, 0, 2 * Pi},   {{-2, 0}, -Pi, Pi}, {{0, 3}, -3 * Pi / 2, 0},
        {{0, -3}, -Pi / 2, 0}, {{0, 0}, 0, 0},     {{-2, -0.0}, -Pi, Pi},
    };
    for (const Row &r : rows) {
        EXPECT_DOUBLE_EQ(CplxArg(r.z), r.arg) << r.z.ireal << " " << r.z.iimag;
        EXPECT_DOUBLE_EQ(CplxArgPositive(r.z), r.argPositive) << r.z.ireal << " " << r.z.iimag;
    }

    // Around the circle, both against std::arg: CplxArg in (-2 pi, 0],
    // CplxArgPositive in (0, 2 pi], always 2 pi apart.
    for (int deg = 0; deg < 360; deg += 5) {
        const cplx z = std::polar(2.5, deg * Pi / 180);
        const TCplxNumber c = fromStd(z);
        const double a = std::arg(z);
        const double expectedArg = c.iimag > 0 ? a - 2 * Pi : (c.iimag < 0 ? a : CplxArg(c));
        EXPECT_NEAR(CplxArg(c), expectedArg, 1e-12) << deg;
        EXPECT_GT(CplxArg(c), -2 * Pi) << deg;
        EXPECT_LE(CplxArg(c), 0) << deg;
        EXPECT_GT(CplxArgPositive(c), 0) << deg;
        EXPECT_LE(CplxArgPositive(c), 2 * Pi) << deg;
        EXPECT_NEAR(CplxArgPositive(c) - CplxArg(c), 2 * Pi, 1e-12) << deg;
    }
}

TEST(Mathematique, LayerMatrixMatchesClosedForm)
{
    for (const Layer &l : TenLayers) {
        const TCplxNumberArray m = layerMatrix(l.d, l.lambda, l.rho, l.c);
        const std::array<cplx, 4> e = closedFormLayer(l.d, l.lambda, l.rho, l.c);
        for (std::size_t i = 0; i < 4; ++i)
            expectNear(m[i], e[i], 1e-12 * (1 + std::abs(e[i])));
        // A homogeneous layer is symmetric and its determinant is 1.
        EXPECT_EQ(m[0], m[3]);
        const cplx dt = det(m);
        EXPECT_NEAR(dt.real(), 1, 1e-12);
        EXPECT_NEAR(dt.imag(), 0, 1e-12);
    }
}

TEST(Mathematique, MatrixProductOfTenLayers)
{
    TCplxNumberArray product = resistance(0.13);
    std::array<cplx, 4> expected = {1, -0.13, 0, 1};
    for (const Layer &l : TenLayers) {
        product = CplxMatMul(product, layerMatrix(l.d, l.lambda, l.rho, l.c));
        const std::array<cplx, 4> e = closedFormLayer(l.d, l.lambda, l.rho, l.c);
        expected = {expected[0] * e[0] + expected[1] * e[2], expected[0] * e[1] + expected[1] * e[3],
                    expected[2] * e[0] + expected[3] * e[2], expected[2] * e[1] + expected[3] * e[3]};
    }
    product = CplxMatMul(product, resistance(0.04));
    expected = {expected[0], expected[0] * -0.04 + expected[1], expected[2],
                expected[2] * -0.04 + expected[3]};

    for (std::size_t i = 0; i < 4; ++i)
        expectNear(product[i], expected[i], 1e-9 * (1 + std::abs(expected[i])));
    // The determinant of a product of unit-determinant matrices stays 1.
    // The terms of the determinant are large; it is exact up to their rounding.
    const cplx dt = det(product);
    const double detTol =
        1e-13 * (CplxAbs(product[0]) * CplxAbs(product[3]) + CplxAbs(product[1]) * CplxAbs(product[2]));
    EXPECT_NEAR(dt.real(), 1, detTol);
    EXPECT_NEAR(dt.imag(), 0, detTol);
    EXPECT_LT(detTol, 1e-6);

    // Taken in the reverse order, a chain of symmetric layers swaps Z11 and
    // Z22 and keeps Z12 and Z21: the order of the factors matters.
    TCplxNumberArray reversed = resistance(0.04);
    for (auto it = TenLayers.rbegin(); it != TenLayers.rend(); ++it)
        reversed = CplxMatMul(reversed, layerMatrix(it->d, it->lambda, it->rho, it->c));
    reversed = CplxMatMul(reversed, resistance(0.13));
    const double tol = 1e-9 * CplxAbs(product[1]);
    expectNear(reversed[0], toStd(product[3]), tol);
    expectNear(reversed[3], toStd(product[0]), tol);
    expectNear(reversed[1], toStd(product[1]), tol);
    expectNear(reversed[2], toStd(product[2]), tol);
    EXPECT_GT(CplxAbs(CplxAdd(product[0], TCplxNumber{-product[3].ireal, -product[3].iimag})), 1e-3);
}

TEST(Mathematique, DynamicCharacteristicsOfResistiveLayer)
{
    const double R = 2.5;
    TDynamicThermalCharacteristics out;
    const double y = DynamicThermalCharacteristics(resistance(R), 1 / R, out);
    EXPECT_DOUBLE_EQ(y, 1 / R);
    EXPECT_EQ(out.k1, 0);
    EXPECT_EQ(out.k2, 0);
    EXPECT_DOUBLE_EQ(out.f, 1);
    EXPECT_DOUBLE_EQ(out.Z11, 1);
    EXPECT_DOUBLE_EQ(out.Z12, R);
    EXPECT_EQ(out.Z21, 0);
    EXPECT_DOUBLE_EQ(out.Z22, 1);
    EXPECT_DOUBLE_EQ(out.dZ11, 24); // a positive real within (0, 24]
    EXPECT_DOUBLE_EQ(out.dZ12, 12);
    EXPECT_EQ(out.dZ21, 0); // 0 has no phase
    EXPECT_DOUBLE_EQ(out.df, -12);
    EXPECT_DOUBLE_EQ(out.Y11, 1 / R);
    EXPECT_DOUBLE_EQ(out.Y22, 1 / R);
    EXPECT_DOUBLE_EQ(out.dY11, 24);
    EXPECT_EQ(out.dUDyn, 0); // no time shift through a pure resistance
    EXPECT_DOUBLE_EQ(out.dUDynCor, 24);
    EXPECT_DOUBLE_EQ(out.Z12x1, -1 / R);
    EXPECT_EQ(out.Z12x2, 0);

    // Without a U value the decrement factor is 0.
    DynamicThermalCharacteristics(resistance(R), 0, out);
    EXPECT_EQ(out.f, 0);
}

TEST(Mathematique, DynamicCharacteristicsOfHeavyWall)
{
    // 200 mm of concrete between the surface resistances.
    const double Rsi = 0.13, Rse = 0.04, d = 0.2, lambda = 2.0, rho = 2400, c = 0.25;
    const TCplxNumberArray Z =
        CplxMatMul(CplxMatMul(resistance(Rsi), layerMatrix(d, lambda, rho, c)), resistance(Rse));
    const double U = 1 / (Rsi + d / lambda + Rse);

    const std::array<cplx, 4> e = closedFormLayer(d, lambda, rho, c);
    const cplx z11 = e[0] - Rsi * e[2];
    const cplx z12 = -Rse * z11 + e[1] - Rsi * e[3];
    const cplx z22 = -Rse * e[2] + e[3];
    const double hoursPerRadian = 24 / (2 * Pi);
    const double kJ = 86400 / (2 * Pi) / 1000;

    TDynamicThermalCharacteristics out;
    const double y = DynamicThermalCharacteristics(Z, U, out);
    const cplx y12 = -1.0 / z12;
    EXPECT_NEAR(y, std::abs(y12), 1e-12);
    EXPECT_NEAR(out.f, std::abs(y12) / U, 1e-12);
    EXPECT_NEAR(out.k1, kJ * std::abs((z11 - 1.0) / z12), 1e-9);
    EXPECT_NEAR(out.k2, kJ * std::abs((z22 - 1.0) / z12), 1e-9);
    EXPECT_NEAR(out.Y11, std::abs(z11 / z12), 1e-12);
    EXPECT_NEAR(out.Y22, std::abs(z22 / z12), 1e-12);
    EXPECT_NEAR(out.Z12x1, (1.0 / z12).real(), 1e-12);
    EXPECT_NEAR(out.Z12x2, (1.0 / z12).imag(), 1e-12);
    // The two forms of the time shift of Y12 lie 24 h apart.
    const double a = std::arg(y12);
    EXPECT_NEAR(out.dUDyn, (y12.imag() > 0 ? a - 2 * Pi : a) * hoursPerRadian, 1e-9);
    EXPECT_NEAR(out.dUDynCor - out.dUDyn, 24, 1e-9);
    EXPECT_NEAR(out.dY11, (std::arg(-z11 / z12) + (std::arg(-z11 / z12) < 0 ? 2 * Pi : 0)) * hoursPerRadian,
                1e-9);

    // Figures of this wall worked out by hand from the closed forms: the
    // wave comes through 5.12 h late and damped to |Y12| = 2.110.
    EXPECT_NEAR(y, 2.11032, 1e-5);
    EXPECT_NEAR(out.dUDyn, -5.1236, 1e-4);
    EXPECT_NEAR(out.dUDynCor, 24 - 5.1236, 1e-4);
    // Side 1 is the right-hand end of the chain (here the exterior, with the
    // small surface resistance), and it has the larger heat capacity.
    EXPECT_NEAR(out.k1, 169.727, 1e-3);
    EXPECT_NEAR(out.k2, 83.662, 1e-3);
}

TEST(Mathematique, DynamicCharacteristicsOfZeroMatrixStayFinite)
{
    TDynamicThermalCharacteristics out;
    EXPECT_EQ(DynamicThermalCharacteristics(TCplxNumberArray{}, 0.5, out), 0);
    for (double v :
         {out.Z11, out.k1, out.k2, out.f, out.df, out.Y11, out.dY11, out.dUDyn, out.dUDynCor, out.Z12x1})
        EXPECT_EQ(v, 0);
}

TEST(Mathematique, WindowFrameFraction)
{
    struct Row {
        const char *name;
        int N1, N2;
        double C1, D1, B1, B2, B3, B4, A1, A2, A3;
        double area, fraction, edge;
    };
    const Row rows[] = {
        // 100 high, 150 wide, 10 cm frame all round: 4600 of 15000 cm2.
        {"plain", 0, 0, 100, 150, 0, 10, 0, 10, 10, 0, 10, 15000, 4600.0 / 15000, 130 * 2 + 80 * 2},
        // 150 high, 100 wide with one 8 cm mullion: two panes of 36 x 130.
        {"mullion", 0, 1, 150, 100, 0, 10, 8, 10, 10, 0, 10, 15000, (2000 + 130 * 28.0) / 15000,
         72 * 2 + 130 * 4},
        {"no frame", 0, 0, 120, 80, 0, 0, 0, 0, 0, 0, 0, 9600, 0, 2 * 80 + 2 * 120},
        {"zero height", 0, 0, 0, 100, 0, 10, 0, 10, 10, 0, 10, 0, 0, 80 * 2 + -20 * 2},
    };
    for (const Row &r : rows) {
        const TWindowFrameFraction w =
            CalcWindowFrameFraction(r.N1, r.N2, r.C1, r.D1, r.B1, r.B2, r.B3, r.B4, r.A1, r.A2, r.A3);
        EXPECT_DOUBLE_EQ(w.Area, r.area) << r.name;
        EXPECT_NEAR(w.FrameFraction, r.fraction, 1e-12) << r.name;
        EXPECT_DOUBLE_EQ(w.GlassEdgeLength, r.edge) << r.name;
    }
}

TEST(Mathematique, WindowFrameAndGlassFillTheWindow)
{
    // Whatever the bars and the extra strip, frame and glass together make
    // up the window: the frame fraction is 1 - glass area / window area.
    struct Row {
        int N1, N2;
        double C1, D1, B1, B2, B3, B4, A1, A2, A3;
    };
    const Row rows[] = {
        {1, 0, 150, 100, 12, 10, 0, 10, 10, 8, 10},
        {2, 3, 220, 180, 20, 9, 6, 9, 11, 7, 12},
        {0, 2, 150, 100, 15, 10, 8, 10, 10, 0, 10},
        {3, 0, 150, 100, 0, 10, 0, 10, 10, 8, 10},
    };
    for (const Row &r : rows) {
        const TWindowFrameFraction w =
            CalcWindowFrameFraction(r.N1, r.N2, r.C1, r.D1, r.B1, r.B2, r.B3, r.B4, r.A1, r.A2, r.A3);
        const double glassHeight = r.C1 - r.A1 - r.N1 * r.A2 - r.A3;
        const double glassWidth = r.D1 - r.B2 - r.N2 * r.B3 - r.B4;
        EXPECT_NEAR(w.FrameFraction, 1 - glassHeight * glassWidth / w.Area, 1e-12)
            << r.N1 << " " << r.N2 << " " << r.B1;
    }
    // A window that is all frame has a fraction of exactly 1, never more.
    const TWindowFrameFraction full = CalcWindowFrameFraction(1, 0, 30, 100, 10, 10, 0, 10, 10, 10, 10);
    EXPECT_NEAR(full.FrameFraction, 1, 1e-12);
}
