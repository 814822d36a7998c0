#include "materials/Mathematique.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;

// Magnus coefficients: a over water (b = 237.3 for both sets), a and b over ice.
constexpr double WaterB = 237.3;
double waterA(bool firstSet)
{
    return firstSet ? 17.269 : 17.27;
}
double iceA(bool firstSet)
{
    return firstSet ? 21.875 : 22.5;
}
double iceB(bool firstSet)
{
    return firstSet ? 265.5 : 273.0;
}

// Exterior relative humidity by month (0 = the year): below or at the
// altitude threshold the low row applies, above it the high row. Each row
// is an intercept in percent and a slope in percent per km.
struct HumidityColumn {
    double thresholdKm;
    double lowIntercept;
    double lowSlope;
    double highIntercept;
    double highSlope;
};

constexpr std::array<HumidityColumn, 13> ExteriorHumidityTable = {{
    {10.0, 79.87, 0.295, 79.87, 0.295},
    {2.3, 84.5, -9.5, 62.0, 0.0},
    {2.4, 79.6, -4.9, 68.0, 0.0},
    {2.5, 72.0, 0.0, 74.0, 0.0},
    {2.6, 67.7, 4.5, 88.9, -3.7},
    {2.8, 68.1, 4.7, 87.1, -2.2},
    {2.9, 68.4, 4.8, 82.0, 0.0},
    {2.6, 67.2, 3.5, 76.0, 0.0},
    {2.5, 69.5, 2.6, 86.5, -4.1},
    {2.2, 76.0, 0.0, 86.7, -5.1},
    {2.5, 83.2, -6.0, 68.0, 0.0},
    {2.4, 85.8, -8.9, 64.0, 0.0},
    {2.4, 86.8, -11.0, 60.0, 0.0},
}};

// A phase (radians) as a time shift in hours over the one-day period.
double phaseHours(double phase)
{
    return phase * (DynamicPeriodSeconds / TwoPi) / 3600.0;
}

// A modulus (W/(m2.K)) as an areal heat capacity in kJ/(m2.K).
double modulusKJ(double modulus)
{
    return modulus * (DynamicPeriodSeconds / TwoPi) / 1000.0;
}

TCplxNumber negated(const TCplxNumber &z)
{
    return {-z.ireal, -z.iimag};
}

} // namespace

double InterpolateLinear(double x, double x1, double x2, double y1, double y2)
{
    if (x1 == x2)
        return (y1 + y2) / 2;
    return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

int OrientationSector(double azimuth)
{
    if (!std::isfinite(azimuth))
        return 8;
    // A negative azimuth is the same direction turned back: -90 is west.
    double a = std::fmod(azimuth, 360.0);
    if (a < 0)
        a += 360.0;
    // nearbyint follows the default rounding mode, halves to even, so a
    // border between two sectors (22.5, 67.5, ...) always goes the same way.
    const int k = static_cast<int>(std::nearbyint(a / 45.0));
    if (k <= 0 || k > 8)
        return 8;
    return k;
}

double InterpolateOrientation(double azimuth, double tilt, double horizontalValue, double westValue,
                              double southValue, double northValue, double eastValue)
{
    double sectorValue = 0;
    switch (OrientationSector(azimuth)) {
    case 1:
        sectorValue = std::sqrt(northValue * eastValue);
        break;
    case 2:
        sectorValue = eastValue;
        break;
    case 3:
        sectorValue = std::sqrt(eastValue * southValue);
        break;
    case 4:
        sectorValue = southValue;
        break;
    case 5:
        sectorValue = std::sqrt(southValue * westValue);
        break;
    case 6:
        sectorValue = westValue;
        break;
    case 7:
        sectorValue = std::sqrt(westValue * northValue);
        break;
    default:
        sectorValue = northValue;
        break;
    }
    return InterpolateLinear(tilt, 0, 90, horizontalValue, sectorValue);
}

double SaturationPressure(bool firstSet, double t)
{
    if (t >= 0)
        return MagnusFactor * std::exp(waterA(firstSet) * t / (t + WaterB));
    return MagnusFactor * std::exp(iceA(firstSet) * t / (t + iceB(firstSet)));
}

double SaturationPressureWaterIce(double t)
{
    return SaturationPressure(true, t);
}

double DewPointFromPressure(bool firstSet, double p)
{
    if (p <= 0)
        return NoDewPoint;
    const double y = std::log(p / MagnusFactor);
    if (y >= 0)
        return WaterB * y / (waterA(firstSet) - y);
    return iceB(firstSet) * y / (iceA(firstSet) - y);
}

double InteriorVapourPressure(bool firstSet, double te, double ti, double pe)
{
    return pe + 0.8 * (0.8 * SaturationPressure(firstSet, te + 0.75 * (ti - te)) - pe);
}

double InteriorRelativeHumidity(bool firstSet, double te, double ti, double phie)
{
    const double pe = phie * SaturationPressure(firstSet, te);
    const double pi = InteriorVapourPressure(firstSet, te, ti, pe);
    return 100.0 * pi / SaturationPressure(firstSet, ti);
}

double ExteriorHumidityOfMonth(int month, double altitude)
{
    if (month < 0 || month > 12)
        return 0;
    const HumidityColumn &c = ExteriorHumidityTable[static_cast<std::size_t>(month)];
    const double h = altitude / 1000.0;
    if (h > c.thresholdKm)
        return (h * c.highSlope + c.highIntercept) / 100.0;
    return (h * c.lowSlope + c.lowIntercept) / 100.0;
}

double RelativeHumidityFromVapourDensity(bool firstSet, double t, double rho)
{
    const double ps = SaturationPressure(firstSet, t);
    if (ps == 0)
        return 0;
    return rho * WaterVapourGasConstant * (t + ZeroCelsiusKelvin) / ps;
}

double VapourDensity(bool firstSet, double t, double phi)
{
    return phi * SaturationPressure(firstSet, t) / WaterVapourGasConstant / (t + ZeroCelsiusKelvin);
}

int WeekdayOfDay(int day)
{
    return day % 7;
}

int MonthOfDay(int day)
{
    int sum = 0;
    for (int m = 0; m < 12; ++m) {
        sum += DaysPerMonth[static_cast<std::size_t>(m)];
        if (sum >= day)
            return m + 1;
    }
    return 12;
}

double CplxAbs(const TCplxNumber &z)
{
    return std::sqrt(z.ireal * z.ireal + z.iimag * z.iimag);
}

TCplxNumber CplxInv(const TCplxNumber &z)
{
    const double d = z.ireal * z.ireal + z.iimag * z.iimag;
    if (d == 0)
        return {};
    return {z.ireal / d, -z.iimag / d};
}

TCplxNumber CplxAdd(const TCplxNumber &a, const TCplxNumber &b)
{
    return {a.ireal + b.ireal, a.iimag + b.iimag};
}

TCplxNumber CplxMinusOne(const TCplxNumber &z)
{
    return {z.ireal - 1, z.iimag};
}

TCplxNumber CplxMul(const TCplxNumber &a, const TCplxNumber &b)
{
    return {a.ireal * b.ireal - a.iimag * b.iimag, a.ireal * b.iimag + a.iimag * b.ireal};
}

TCplxNumber CplxDiv(const TCplxNumber &a, const TCplxNumber &b)
{
    const double d = b.ireal * b.ireal + b.iimag * b.iimag;
    if (d == 0)
        return {};
    return {(b.ireal * a.ireal + b.iimag * a.iimag) / d, (b.ireal * a.iimag - b.iimag * a.ireal) / d};
}

// CplxArg follows atan2 continuously also where a part is 0 (a negative real
// gets -pi, a purely imaginary number -pi/2 or -3pi/2); only a positive real
// sits on the cut. CplxArgPositive keeps the stored rule: a zero real part has
// no shift at all.
double CplxArg(const TCplxNumber &z)
{
    if (z.iimag == 0)
        return z.ireal < 0 ? -Pi : 0.0;
    const double a = std::atan2(z.iimag, z.ireal);
    return z.iimag > 0 ? a - TwoPi : a;
}

double CplxArgPositive(const TCplxNumber &z)
{
    if (z.ireal == 0)
        return 0;
    if (z.iimag == 0)
        return z.ireal < 0 ? Pi : TwoPi;
    const double a = std::atan2(z.iimag, z.ireal);
    return z.iimag > 0 ? a : a + TwoPi;
}

TCplxNumberArray CplxMatMul(const TCplxNumberArray &a, const TCplxNumberArray &b)
{
    return {
        CplxAdd(CplxMul(a[0], b[0]), CplxMul(a[1], b[2])),
        CplxAdd(CplxMul(a[0], b[1]), CplxMul(a[1], b[3])),
        CplxAdd(CplxMul(a[2], b[0]), CplxMul(a[3], b[2])),
        CplxAdd(CplxMul(a[2], b[1]), CplxMul(a[3], b[3])),
    };
}

double DynamicThermalCharacteristics(const TCplxNumberArray &Z, double U, TDynamicThermalCharacteristics &out)
{
    const TCplxNumber &z11 = Z[0];
    const TCplxNumber &z12 = Z[1];
    const TCplxNumber &z21 = Z[2];
    const TCplxNumber &z22 = Z[3];

    const TCplxNumber invZ12 = CplxInv(z12);
    const TCplxNumber y11 = negated(CplxDiv(z11, z12));
    const TCplxNumber y22 = negated(CplxDiv(z22, z12));
    const TCplxNumber y12 = negated(invZ12);
    const double absY12 = CplxAbs(invZ12);

    out.Z11 = CplxAbs(z11);
    out.Z12 = CplxAbs(z12);
    out.Z21 = CplxAbs(z21);
    out.Z22 = CplxAbs(z22);
    out.dZ11 = phaseHours(CplxArgPositive(z11));
    out.dZ12 = phaseHours(CplxArgPositive(z12));
    out.dZ21 = phaseHours(CplxArgPositive(z21));
    out.dZ22 = phaseHours(CplxArgPositive(z22));

    const TCplxNumber c1 = CplxDiv(CplxMinusOne(z11), z12);
    if (c1.iimag == 0) {
        out.k1 = 0;
        out.k2 = 0;
    } else {
        out.k1 = modulusKJ(CplxAbs(c1));
        out.k2 = modulusKJ(CplxAbs(CplxDiv(CplxMinusOne(z22), z12)));
    }

    out.f = U == 0 ? 0.0 : absY12 / U;
    out.df = phaseHours(CplxArg(z12));
    out.Y11 = CplxAbs(y11);
    out.Y22 = CplxAbs(y22);
    out.dY11 = phaseHours(CplxArgPositive(y11));
    out.dY22 = phaseHours(CplxArgPositive(y22));
    out.dUDyn = phaseHours(CplxArg(y12));
    out.dUDynCor = phaseHours(CplxArgPositive(y12));
    out.Z12x1 = invZ12.ireal;
    out.Z12x2 = invZ12.iimag;
    return absY12;
}

TWindowFrameFraction CalcWindowFrameFraction(int N1, int N2, double C1, double D1, double B1, double B2,
                                             double B3, double B4, double A1, double A2, double A3)
{
    TWindowFrameFraction r;
    r.Area = C1 * (D1 + B1);
    const double glassHeight = C1 - A1 - N1 * A2 - A3;
    const double glassWidth = D1 - B2 - N2 * B3 - B4;
    if (r.Area != 0) {
        // The strip B1 already covers the whole height, so the transoms are
        // counted over the width D1 only; counting them over D1 + B1 as
        // well would take their crossing with the strip twice.
        const double frameArea =
            A1 * D1 + B1 * C1 + A3 * D1 + N1 * A2 * D1 + glassHeight * (B2 + N2 * B3 + B4);
        r.FrameFraction = frameArea / r.Area;
    }
    r.GlassEdgeLength = glassWidth * (2 * N1 + 2) + glassHeight * (2 * N2 + 2);
    return r;
}
