#pragma once

// Stateless numeric routines shared by the building-physics code: linear
// interpolation, weighting of a climate value by orientation and tilt,
// saturation vapour pressure (Magnus formula over water and ice) and its
// inverse, interior and exterior humidity, vapour density, day-of-year
// helpers, complex numbers with the 2x2 complex heat transfer matrices of
// ISO 13786, the dynamic thermal characteristics drawn from such a matrix,
// and the frame fraction of a window from its sizes.
//
// Temperatures are in degC, pressures in Pa, orientation and tilt in degrees,
// phases in radians. Computations run in double: every figure these routines
// feed is shown with at most a handful of significant digits, far inside
// double precision.

#include <array>
#include <vector>

// A complex number.
struct TCplxNumber {
    double ireal = 0; // real part
    double iimag = 0; // imaginary part
    bool operator==(const TCplxNumber &) const = default;
};

// A 2x2 complex matrix stored row by row: [0] = (1,1), [1] = (1,2),
// [2] = (2,1), [3] = (2,2). It holds a heat transfer matrix Z of ISO 13786
// (Z11, Z12, Z21, Z22).
using TCplxNumberArray = std::array<TCplxNumber, 4>;
// One matrix per layer or per section; owned by its user.
using TCplxNumberArrays = std::vector<TCplxNumberArray>;

// Days of each month in a year of 365 days; index 0 is January.
inline constexpr std::array<int, 12> DaysPerMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Gas constant of water vapour, J/(kg.K).
inline constexpr double WaterVapourGasConstant = 461.64;
// 0 degC in kelvin.
inline constexpr double ZeroCelsiusKelvin = 273.15;
// Magnus factor, Pa (the saturation pressure at 0 degC).
inline constexpr double MagnusFactor = 610.5;
// 2 pi.
inline constexpr double TwoPi = 6.283185307179586477;
// Period of the dynamic thermal characteristics: one day, in seconds.
inline constexpr double DynamicPeriodSeconds = 86400.0;
// What DewPointFromPressure answers when there is no dew point.
inline constexpr double NoDewPoint = -1000000.0;

// The value at x on the line through (x1, y1) and (x2, y2), extended beyond
// the interval; the mean of y1 and y2 when x1 equals x2.
double InterpolateLinear(double x, double x1, double x2, double y1, double y2);

// The compass sector of an azimuth (0 north, 90 east, 180 south, 270 west):
// 1 north-east, 2 east, 3 south-east, 4 south, 5 south-west, 6 west,
// 7 north-west, 8 north. Sector borders round half to even (22.5 gives 8).
int OrientationSector(double azimuth);

// A climate value of a surface from the horizontal and the four cardinal
// values: the sector value (diagonals take the geometric mean of their two
// neighbours) weighted with the horizontal value by the tilt (0 horizontal,
// 90 vertical, beyond 90 extrapolated).
double InterpolateOrientation(double azimuth, double tilt, double horizontalValue, double westValue,
                              double southValue, double northValue, double eastValue);

// Saturation vapour pressure (Pa) over water (t >= 0) or ice (t < 0).
// firstSet = true: 17.269/237.3 and 21.875/265.5 (ISO 13788); false:
// 17.27/237.3 and 22.5/273.
double SaturationPressure(bool firstSet, double t);
// SaturationPressure with the first set.
double SaturationPressureWaterIce(double t);
// The temperature whose saturation pressure is p; NoDewPoint when p <= 0.
double DewPointFromPressure(bool firstSet, double p);
// Interior vapour pressure from the exterior conditions (Pa).
double InteriorVapourPressure(bool firstSet, double te, double ti, double pe);
// Interior relative humidity in percent from the exterior relative humidity
// (a fraction).
double InteriorRelativeHumidity(bool firstSet, double te, double ti, double phie);
// Exterior relative humidity (fraction) of a month (0 = the year, 1 to 12)
// at an altitude in metres; 0 for any other month.
double ExteriorHumidityOfMonth(int month, double altitude);
// Relative humidity (fraction) of air at t holding rho kg/m3 of vapour.
double RelativeHumidityFromVapourDensity(bool firstSet, double t, double rho);
// Vapour density (kg/m3) of air at t and relative humidity phi (fraction).
double VapourDensity(bool firstSet, double t, double phi);

// d mod 7 with the sign of d.
int WeekdayOfDay(int day);
// Month 1 to 12 of a day of the year; days up to 31 (also 0 and negative)
// give 1, days beyond 365 give 12.
int MonthOfDay(int day);

double CplxAbs(const TCplxNumber &z);
// 1/z; 0 for z = 0.
TCplxNumber CplxInv(const TCplxNumber &z);
TCplxNumber CplxAdd(const TCplxNumber &a, const TCplxNumber &b);
TCplxNumber CplxMinusOne(const TCplxNumber &z);
TCplxNumber CplxMul(const TCplxNumber &a, const TCplxNumber &b);
// a/b; 0 for b = 0.
TCplxNumber CplxDiv(const TCplxNumber &a, const TCplxNumber &b);
// Phase in (-2 pi, 0] for a time shift that counts backwards: arg(z) - 2 pi
// when im > 0, arg(z) when im < 0, -pi for a negative real, 0 for a positive
// real (no shift) and for 0.
double CplxArg(const TCplxNumber &z);
// The same phase within (0, 2 pi]: CplxArg(z) + 2 pi, so a positive real
// gives 2 pi; 0 for z = 0.
double CplxArgPositive(const TCplxNumber &z);
// The matrix product a.b; a chain of layers is multiplied from the inside out.
TCplxNumberArray CplxMatMul(const TCplxNumberArray &a, const TCplxNumberArray &b);

// What DynamicThermalCharacteristics draws from a heat transfer matrix.
// Time shifts are in hours, areal heat capacities in kJ/(m2.K).
struct TDynamicThermalCharacteristics {
    double Z11 = 0;  // |Z11|
    double Z12 = 0;  // |Z12|
    double Z21 = 0;  // |Z21|
    double Z22 = 0;  // |Z22|
    double dZ11 = 0; // time shifts of Z11 .. Z22 within (0, 24]
    double dZ12 = 0;
    double dZ21 = 0;
    double dZ22 = 0;
    double k1 = 0;   // areal heat capacity, side 1: |(Z11 - 1)/Z12|
    double k2 = 0;   // areal heat capacity, side 2: |(Z22 - 1)/Z12|
    double f = 0;    // decrement factor |Y12|/U; 0 when U is 0
    double df = 0;   // time shift of Z12 within (-24, 0]
    double Y11 = 0;  // |Y11| = |Z11/Z12|
    double Y22 = 0;  // |Y22| = |Z22/Z12|
    double dY11 = 0; // time shifts of Y11 and Y22 within (0, 24]
    double dY22 = 0;
    double dUDyn = 0;    // time shift of Y12 within (-24, 0]
    double dUDynCor = 0; // time shift of Y12 within (0, 24]
    double Z12x1 = 0;    // real part of 1/Z12
    double Z12x2 = 0;    // imaginary part of 1/Z12
};

// The ISO 13786 characteristics of a heat transfer matrix Z for a period of
// one day, with the steady-state U value; answers |Y12| = |1/Z12| in
// W/(m2.K), the periodic thermal transmittance.
double DynamicThermalCharacteristics(const TCplxNumberArray &Z, double U,
                                     TDynamicThermalCharacteristics &out);

// Sizes of a window with bars: area, frame fraction and glass edge length.
struct TWindowFrameFraction {
    double Area = 0;            // C1 x (D1 + B1)
    double FrameFraction = 0;   // frame area / Area; 0 when Area is 0
    double GlassEdgeLength = 0; // length of the glass edges (spacers)
};

// N1 horizontal bars (transoms), N2 vertical bars (mullions); C1 height and
// D1 width of the window; B1 an additional width counted as frame over the
// whole height; B2 and B4 the side frame widths, B3 the width of a mullion;
// A1 and A3 the top and bottom frame widths, A2 the width of a transom. All
// lengths in one unit (the callers use cm).
TWindowFrameFraction CalcWindowFrameFraction(int N1, int N2, double C1, double D1, double B1, double B2,
                                             double B3, double B4, double A1, double A2, double A3);
