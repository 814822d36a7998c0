#pragma once

// Monthly Glaser check of one section: steady-state temperature and vapour
// pressure profiles for each month, condensation where the vapour pressure
// would exceed saturation, and accumulation / drying carried from month to
// month from the first month of the condensation period.
//
// Temperatures in degC, pressures in Pa, humidities as fractions, lengths and
// sd in m, water in kg/m2 (TGlaserProblem: g/m2). Monthly arrays are indexed
// 1..12 (index 0 unused).

#include "materials/MatSections.h"
#include "materials/UValue.h"
#include "meImpacts/BaseDatatypes.h"

#include <QList>
#include <QString>

#include <array>

class TMaterial;

enum class TGlaserRisk { glarisk_never = 0, glarisk_ok, glarisk_ko };

enum class TCondensationLoc { condensationInLayer = 0, condensationInInterface };
struct TCondensationLocs {
    unsigned bits = 0;
    bool contains(TCondensationLoc l) const { return bits & (1u << int(l)); }
    void include(TCondensationLoc l) { bits |= (1u << int(l)); }
    bool isEmpty() const { return bits == 0; }
    static TCondensationLocs of(TCondensationLoc l)
    {
        TCondensationLocs s;
        s.include(l);
        return s;
    }
};

// Largest thermal resistance of a slice, m2.K/W.
inline constexpr double GlaserMaxSliceR = 0.1;
// sd of an air layer, m.
inline constexpr double GlaserAirLayerSd = 0.01;
// Vapour permeability of still air, kg/(m.s.Pa).
inline constexpr double GlaserDelta0 = 2e-10;
// Smallest monthly condensation kept, kg/m2.
inline constexpr double GlaserMinGc = 1e-4;
// Threshold of a condensation zone, kg/m2.
inline constexpr double GlaserZoneThreshold = 0.001;
// Month where the search for the condensation period starts.
inline constexpr int GlaserStartMonth = 10;

struct TGlaserSectionResult {
    double TInt = 0, TExt = 0, HRInt = 0, HRExt = 0, TSupInt = 0, TSupExt = 0;
    double PSatInt = 0, PSatExt = 0, PSatSupInt = 0, PInt = 0, PExt = 0;
    bool NoDirectCondensation = false;
};
using TGlaserSectionResults = std::array<TGlaserSectionResult, 13>;

struct TGlaserLayerResult {
    double LayerGc = 0, LayerMa = 0, InterGc = 0, InterMa = 0;
};
using TGlaserLayerResults = std::array<TGlaserLayerResult, 13>;

struct TGlaserLayer {
    double Thickness = 0;
    double lambda = 0;
    double muMean = 0;
    TMaterial *mat = nullptr;
    double R = 0;
    double drawIWidth = 0, drawIX = 0, drawWidth = 0, drawScale = 0; // set by the diagram
    TCondensationLocs HaveCondensation;
    TGlaserLayerResults months{};
    double MaxMa = 0;
    int MaxMaMonth = 0;
};
using TGlaserLayers = QList<TGlaserLayer>;

struct TGlaserResult {
    double T = 0, Psat = 0, PBase = 0, Pc = 0, a1 = 0, Gc = 0, Ma = 0;
};
using TGlaserResults = std::array<TGlaserResult, 13>;

struct TGlaserSubLayer {
    int iL = 0;
    double Wx = 0, X = 0, Ws = 0, Xs = 0, R = 0;
    TGlaserResults glasers{};
};
using TGlaserSubLayers = QList<TGlaserSubLayer>;

struct TGlaserSection {
    double RSi = 0, RSe = 0, U = 0;
    TNormalizeMatWarnings NormalizeWarning;
    TGlaserRisk risk = TGlaserRisk::glarisk_never;
    double TotalAirThickEq = 0;
    int FirstMonth = 0;
    int FirstDryMonth = 0;
    TGlaserSectionResults months{};
    TGlaserLayers layers;
    TGlaserSubLayers sublayers;
};

struct TGlaserProblem {
    int idSection = 0;
    int idLayer = 0;
    QString zoneName;
    bool AsInterface = false;
    std::array<double, 13> Ma{}; // g/m2, 1..12
    int FirstDryMonth = -1;
    int lowestMaMonth = 1;
};
using TGlaserProblems = QList<TGlaserProblem>;

// Days of month 1..12.
int GlaserMonthDays(int month);

void ClearGlaserSection(TGlaserSection &gs);
void BuildGlaserLayers(const TMatSection &section, TParentEnveloppeType envType, TGlaserSection &gs,
                       double maxSliceR, double RSe, double RSi);
bool CalcGlaserMonth(int month, TGlaserSection &gs, double ti, double te, double hri, double hre);
int FindGlaserFirstMonth(TGlaserSection &gs, int startMonth);
bool CalcGlaserMonthBalance(int month, TGlaserSection &gs);
bool GlaserLayerHasCondensation(const TGlaserLayer &layer, TCondensationLocs locs);
bool GlaserSectionHasCondensation(const TGlaserSection &gs, TCondensationLocs locs);
// True when the warnings stop the check of a section.
bool GlaserSectionNotCheckable(const TNormalizeMatWarnings &w);
void DumpGlaserSection(const TGlaserSection &gs, int digits, QString &text);
// The worse of two verdicts (ko > ok > never).
TGlaserRisk WorstGlaserRisk(TGlaserRisk a, TGlaserRisk b);
