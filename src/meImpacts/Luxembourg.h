#pragma once

// The Luxembourg LCA method (norm cnLux, data datLux2016): three indicators
// Ienv, Iprim and Ieco12 (plus Ieco derived from them), reference tables of
// internal wall and floor types and of insulation materials, and the
// automatic estimate of internal walls and floors from the reference area
// when the user does not describe them. The wall and floor enumerations
// live with the calculation options in LCATypes.h.

#include "meImpacts/LCATypes.h"

#include <QColor>
#include <QString>

#include <array>

struct TLuxI {
    double Ienv = 0;
    double Iprim = 0;
    double Ieco12 = 0;
    bool operator==(const TLuxI &) const = default;
};

// One element of the Luxembourg report: the building's and the reference
// values.
struct TLuxElemResult {
    QString Id;
    QString Name;
    double Area = 0;
    bool IsWindow = false;
    TLuxI IBat;
    TLuxI IRef;
    double Ieco12Pts = 0;
};

struct TLuxEcoResult {
    QList<TLuxElemResult> elems;
    TLuxI IElem_tot;
    TLuxI IElemRef_tot;
    double Qp = 0;
    double QpRef = 0;
    TLuxI IBat_tot;
    TLuxI IRef_tot;
    TLuxI IPts;
    double autoIntWallsArea = 0;
    TLuxIntWall autoIntWalls = TLuxIntWall::LuxMurIntBlocPierrePonceEnduitPlatre;
    double autoIntFloorsArea = 0;
    TLuxIntFloor autoIntFloors = TLuxIntFloor::luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment;
    QString errMsg;
};

extern const TEnumArray<TLuxIntWall, QString> LuxIntWallNames;
extern const TEnumArray<TLuxIntFloor, QString> LuxIntFloorNames;
// Ienv, Iprim, Ieco12 per m² of wall / floor.
extern const TEnumArray<TLuxIntWall, TLuxI> LuxIntWallValues;
extern const TEnumArray<TLuxIntFloor, TLuxI> LuxIntFloorValues;

// Insulation materials, indexed 0..24 in four parallel tables.
inline constexpr int LuxInsulCount = 25;
extern const std::array<QString, LuxInsulCount> LuxInsulNames;
extern const std::array<QString, LuxInsulCount> LuxInsulGUIDs; // without braces
extern const std::array<double, LuxInsulCount> LuxInsulIeco12; // per m² at the reference thickness
extern const std::array<double, LuxInsulCount> LuxInsulLambda; // reference lambda, W/(m.K)

// Colours the Luxembourg report uses in turn.
extern const std::array<QColor, 6> LuxReportColors;

// refArea x (avgFloorHeight x 0.25).
double LuxAutoIntWallsArea(double avgFloorHeight, double refArea);
// refArea for one storey, else refArea / nbFloors x (nbFloors - 1).
double LuxAutoIntFloorsArea(int nbFloors, double refArea);
// The first index whose GUID equals `code` ignoring letter case (no braces
// expected); false when none.
bool LuxFindInsulation(const QString &code, int &index);

// The automatic internal walls / floors as a manufacturing phase (and total)
// on the current indicators Ienv, Iprim, Ieco12 and Ieco; zero when the
// options do not ask for the estimate.
void CalcLuxIntWalls(const TLCALuxOpts &LuxOpts, TLCAPhasesOutput &result, double refArea);
void CalcLuxIntFloors(const TLCALuxOpts &LuxOpts, TLCAPhasesOutput &result, double refArea);
