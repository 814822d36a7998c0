/*
 * Works out target and limit values for NRE and GWP, for new and for renovated buildings.
 * CalcLimitsNew and CalcLimitsRenov reset the output, choose a calculation by norm and threshold,
 * and hand the two results to StoreLimits, which puts them at the positions of the indicators. The
 * core calculations pick a table set with GetSNBSLimitSet, weight its rows by area, relate the sum
 * to the floor area A, and add solar and production supplements. ApplyGwpRule comes last because
 * it may derive GWP from the finished NRE. Options that a calculation does not cover leave its
 * results at their defaults.
 */
#include "meImpacts/LCALimits.h"

#include "common/StrUtils.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCALimitTables.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"

#include <QUuid>

#include <initializer_list>

namespace
{
using CV = TLCACalcVersion;
using DV = TLCADataVersion;
using TH = TLCAThreshold;

// Serves as both L1 and L2, so target and limit coincide wherever it applies.
constexpr double MinergieAFlatLimit = 180;

// Parses each text on every call. The texts must be well formed: QUuid::fromString turns an
// unreadable one into a null id, which would then match an input whose guid is null.
bool IsOneOf(const TGUID &guid, std::initializer_list<const char *> texts)
{
    for (const char *t : texts)
        if (guid == QUuid::fromString(QLatin1String(t)))
            return true;
    return false;
}

// Looks up the Minergie-ECO list whatever the norm of the caller, which is why the core
// calculations do not apply the result to the SNBS threshold.
bool DataVersionAllowedForCalcVersion(const TLCACalcOptions &o)
{
    return LCACalcVersionDataVersions[TLCANorm::cnMinergieEco][o.calcVersion].contains(o.dataVersion);
}

// Minergie-A style checks: every zone with area counts, or the user does not
// insist on counting all zones.
bool ZonesAllowLimits(const TLCABuilding &b, const TLCACalcOptions &o)
{
    return !HasUncountedZoneAreaByCalcVersion(b.input.catFloorArea, o.calcVersion) || !o.useAllZones;
}

// Small-building bound of the floor area.
double SmallBuildingBound(const TLCACalcOptions &o)
{
    // Before verMECO2023 the smallBuilding option has no effect on the bound. From that version
    // on, only small500 keeps 500, and every other choice gives 1000.
    if (o.calcVersion != CV::verMECO2023)
        return 500;
    return o.smallBuilding == TLCASmallBuilding::small500 ? 500 : 1000;
}

// Chooses column 1 instead of 0 in the production supplement tables. It is wider than the pe flag
// of CalcLimitsRenovCore, which leaves out limMinergieA.
bool UsesSupplementVariant(TLCAThreshold t)
{
    return t == TH::limMinergiePEco || t == TH::limMinergieA || t == TH::limMinergieAEco;
}

// Three outcomes: thresholds other than SNBS lose their GWP limits in sets 0 to 4, SNBS in sets 3
// to 5 gets GWP as NRE times the factor, and all remaining cases keep the GWP summed from the
// tables. NRE must be complete before the call.
void ApplyGwpRule(const TLCACalcOptions &o, int set, const TLCAIndLimit &nre, TLCAIndLimit &gwp,
                  double factor)
{
    if (o.threshold != TH::limSNBS && set < 5) {
        gwp = TLCAIndLimit{};
    } else if (o.threshold == TH::limSNBS && set >= 3 && set <= 5) {
        gwp.mat.L1 = RoundDigits(nre.mat.L1 * factor, 1);
        gwp.mat.L2 = RoundDigits(nre.mat.L2 * factor, 1);
        gwp.expl.L1 = RoundDigits(nre.expl.L1 * factor, 1);
        gwp.expl.L2 = RoundDigits(nre.expl.L2 * factor, 1);
    }
}

// Positions are looked up on each call because they depend on the indicator source. If an
// indicator is not displayed, its result is dropped and limits is left as it was.
void StoreLimits(const TLCAIndLimit &nre, const TLCAIndLimit &gwp, TLCALimits &limits)
{
    TIndPos p = 0;
    if (GetPosOfIndicator(QStringLiteral("NRE"), p))
        limits[p] = nre;
    if (GetPosOfIndicator(QStringLiteral("GWP"), p))
        limits[p] = gwp;
}

// Gives the table row of a zone before LimitRenovRowOffset is added. The bound is inclusive, so
// with maxSmall 500 an area of exactly 500 is small. Zones 1 and 2 share one small row, zone 4 has
// its own, and other zones use their own number at any size.
int RenovRow(TLCAZone zone, double comparedArea, double maxSmall)
{
    if (comparedArea <= maxSmall) {
        if (zone == 1 || zone == 2)
            return LimitRenovSmallZone12Row;
        if (zone == 4)
            return LimitRenovSmallZone4Row;
    }
    return zone;
}

const TLimitRenovElementRow &RenovElementRow(int set, int row)
{
    return LimitRenovElementTable[size_t(set)][size_t(row + LimitRenovRowOffset)];
}

// Returns the column group in the renovation element tables. Doors count with windows. Group 4 is
// never returned, because it is weighted by floor area rather than element area; -1 tells callers
// to leave the element out of groups 0 to 3.
int ElementGroup(TLCAElementType t)
{
    switch (t) {
    case TLCAElementType::LCAWall:
        return 0;
    case TLCAElementType::LCARoof:
        return 1;
    case TLCAElementType::LCAFloor:
        return 2;
    case TLCAElementType::LCAWindow:
    case TLCAElementType::LCADoor:
        return 3;
    default:
        return -1;
    }
}

// An empty guid list means no restriction: any renovated input of the group is enough.
bool AnyInputRenovated(const TLCAEquip &group, std::initializer_list<const char *> guids)
{
    for (const TLCAEquipInput &in : group.input)
        if (in.renovated && (guids.size() == 0 || IsOneOf(in.guid, guids)))
            return true;
    return false;
}
} // namespace

bool GetPosOfIndicator(const QString &abr, TIndPos &position)
{
    const ILCAIndicatorSource &src = LCAIndicatorSource();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = src.indicatorAtPos(p);
        // A position may hold no indicator, hence the null check. The first match wins, and
        // position is written only on success, so callers must test the result.
        if (ind && ind->abr.compare(abr, Qt::CaseInsensitive) == 0) {
            position = p;
            return true;
        }
    }
    return false;
}

// The order of the tests matters. Versions 2023 and 2021 decide on their own, then SNBS goes by
// data version, and the rest go by calculation version. With verMECO2016 and datKBOB2012, SNBS
// gets set 2 while a Minergie threshold gets set 3.
int GetSNBSLimitSet(const TLCACalcOptions &o)
{
    // Relies on the declaration order of the data versions: those before datKBOB2022v3 give set 0,
    // that one and later ones set 7.
    if (o.calcVersion == CV::verMECO2023)
        return Ord(o.dataVersion) < Ord(DV::datKBOB2022v3) ? 0 : 7;
    if (o.calcVersion == CV::verMECO2021)
        return 6;
    if (o.threshold == TH::limSNBS) {
        switch (o.dataVersion) {
        case DV::datKBOB2011:
            return 1;
        case DV::datKBOB2012:
            return 2;
        case DV::datKBOB2014:
            return 3;
        // Every data version other than the three above shares set 4.
        default:
            return 4;
        }
    }
    switch (o.calcVersion) {
    case CV::verMECO2011:
        return 1;
    case CV::verMECO2013:
        return 2;
    case CV::verMECO2016:
        return 3;
    case CV::verMECO2018:
        return 4;
    case CV::verMECO2020:
        return 5;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// New buildings

void CalcLimitsNew(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                   double &limitMinergie, TLCALimits &limits)
{
    // Reset first, since StoreLimits writes only the NRE and GWP positions and the others must not
    // keep values of an earlier calculation.
    InitLCALimits(limits);
    limitMinergie = 0;
    TLCAIndLimit nre, gwp;
    switch (norm) {
    case TLCANorm::cn2000W:
        CalcLimits2000W(building, options, nre, gwp);
        break;
    case TLCANorm::cnSNBS:
        CalcLimitsNewCore(building, options, nre, limitMinergie, gwp);
        break;
    case TLCANorm::cnMinergieEco:
        // Only limMinergieA and limMinergieAEco leave the common path. CalcLimitsMinergieA takes
        // gwp before nre, unlike the other functions; both have the same type, so the compiler
        // would not notice a swap.
        if (options.threshold == TH::limMinergieA)
            CalcLimitsOld(building, options, nre);
        else if (options.threshold == TH::limMinergieAEco)
            CalcLimitsMinergieA(building, options, false, limitMinergie, gwp, nre);
        else
            CalcLimitsNewCore(building, options, nre, limitMinergie, gwp);
        break;
    default:
        break;
    }
    StoreLimits(nre, gwp, limits);
}

// No area weighting takes place: the flat value is set when zones, data version and calculation
// version all qualify, otherwise nre stays empty. GWP is not a parameter, so the caller's value
// remains.
void CalcLimitsOld(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre)
{
    nre = TLCAIndLimit{};
    if (ZonesAllowLimits(building, options) && DataVersionAllowedForCalcVersion(options) &&
        (options.calcVersion == CV::verMECO2011 || options.calcVersion == CV::verMECO2013))
        nre.mat = {MinergieAFlatLimit, MinergieAFlatLimit};
}

// Splits by calculation version: up to verMECO2013 the flat value applies, later versions use the
// core calculation for new or renovated buildings. limitMinergie is written only on the path for
// new buildings, so callers must initialise it.
void CalcLimitsMinergieA(const TLCABuilding &building, const TLCACalcOptions &options, bool renovation,
                         double &limitMinergie, TLCAIndLimit &gwp, TLCAIndLimit &nre)
{
    nre = TLCAIndLimit{};
    gwp = TLCAIndLimit{};
    if (!ZonesAllowLimits(building, options) || !DataVersionAllowedForCalcVersion(options))
        return;
    if (Ord(options.calcVersion) <= Ord(CV::verMECO2013))
        CalcLimitsOld(building, options, nre);
    else if (renovation)
        CalcLimitsRenovCore(building, options, nre, gwp);
    else
        CalcLimitsNewCore(building, options, nre, limitMinergie, gwp);
}

void CalcLimits2000W(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                     TLCAIndLimit &gwp)
{
    nre = TLCAIndLimit{};
    gwp = TLCAIndLimit{};
    const TLCABuildingInput &in = building.input;
    const double A = SumZoneAreas1to4(in.catFloorArea);
    // A is the divisor at the end, so a building without area in these zones has to leave here
    // with empty limits.
    if (A == 0 || HasUncountedZoneAreaByThreshold(in.catFloorArea, options.threshold))
        return;
    // Index of the table edition: 0 for thresholds declared before limSIA2040_2017, 1 from there
    // on.
    const size_t v = Ord(options.threshold) >= Ord(TH::limSIA2040_2017) ? 1 : 0;
    // NRE is compared in the unit the results are reckoned in.
    const double F = LCANewCalcVersions.contains(options.calcVersion) ? Limit2040Factor[v] / Limit2040MJPerKWh
                                                                      : Limit2040Factor[v];
    for (TLCAZone i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
        int category = 0;
        switch (i) {
        case 1:
        case 2:
            // Categories are table rows, not zone numbers: the occupancy option moves zones 1 and
            // 2 from row 1 to row 2, and the food shop option moves zone 5 from row 5 to row 6.
            category = options.is2040OccupPrecrip ? 2 : 1;
            break;
        case 3:
            category = 3;
            break;
        case 4:
            category = 4;
            break;
        case 5:
            category = options.is2040FoodShop ? 6 : 5;
            break;
        default:
            category = 0;
            break;
        }
        // The second index separates new area (0) from renovated area (1). Table columns follow
        // the same pairing: 0 and 1 for construction, 2 and 3 for operation.
        const double aNew = in.catFloorAreaE[size_t(i)][0];
        const double aReno = in.catFloorAreaE[size_t(i)][1];
        const TLimit2040Row &N = Limit2040NRE[v][size_t(category)];
        const TLimit2040Row &G = Limit2040GWP[v][size_t(category)];
        // Sums area times value, divided by A after the loop. With 300 m² new and 100 m² renovated
        // in one zone and A of 400, the result is F * (0.75 * N[0] + 0.25 * N[1]).
        nre.mat.L1 += aNew * F * N[0] + aReno * F * N[1];
        nre.expl.L1 += aNew * F * N[2] + aReno * F * N[3];
        gwp.mat.L1 += aNew * G[0] + aReno * G[1];
        gwp.expl.L1 += aNew * G[2] + aReno * G[3];
    }
    nre.mat.L1 /= A;
    nre.expl.L1 /= A;
    gwp.mat.L1 /= A;
    gwp.expl.L1 /= A;
}

// Builds area-weighted totals first and divides them by A afterwards. All three outputs are
// cleared at the start, so each early return means that no limits apply.
void CalcLimitsNewCore(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                       double &limitMinergie, TLCAIndLimit &gwp)
{
    nre = TLCAIndLimit{};
    gwp = TLCAIndLimit{};
    limitMinergie = 0;
    const TLCABuildingInput &in = building.input;
    if (LCALimitDataVersions.contains(options.dataVersion))
        return;
    const double M = SmallBuildingBound(options);
    if (HasUncountedZoneAreaByCalcVersion(in.catFloorArea, options.calcVersion) && options.useAllZones)
        return;
    // SNBS is exempt because the list of allowed data versions belongs to Minergie-ECO.
    if (!DataVersionAllowedForCalcVersion(options) && options.threshold != TH::limSNBS)
        return;
    const int set = GetSNBSLimitSet(options);
    const auto &table = LimitNewZoneTable[size_t(set)];
    const double A = SumCountedZoneAreasE(in.catFloorAreaE, options.calcVersion, 0);
    // Guards the divisions below; without counted new area the limits stay at zero.
    if (A > 0) {
        const double stc = GetSolarCollectorArea(building, options);
        const double pv = GetPhotovoltaicArea(building, options);
        // Columns 0 and 1 hold L1 and L2 of NRE, 2 and 3 those of GWP, and 4 the separate Minergie
        // value. The sums are totals until they are divided by A.
        auto addRow = [&](double a, const TLimitNewRow &r) {
            nre.mat.L1 += a * r[0];
            nre.mat.L2 += a * r[1];
            gwp.mat.L1 += a * r[2];
            gwp.mat.L2 += a * r[3];
            limitMinergie += a * r[4];
        };
        for (TLCAZone i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
            double a = in.catFloorArea[size_t(i)];
            // With small1000tot the whole area A decides for all zones at once, otherwise each
            // zone decides for itself. For two zones of 600 m², A of 1200 and a bound of 1000, the
            // total gives normal rows, while the zones' own areas give small rows.
            const bool small = (options.smallBuilding == TLCASmallBuilding::small1000tot ? A : a) <= M;
            int row = LimitNewFirstZoneRow + i;
            if (small && (i == 1 || i == 2))
                row = LimitNewSmallZone12Row;
            else if (small && i == 4)
                row = LimitNewSmallZone4Row;
            // The museum part gets its own row after the loop and must leave zone 3 here, or it
            // would count twice. Of 1000 m² with 200 m² of museum, 800 stay on the zone row.
            if (i == 3 && set == 7 && in.museumArea > 0)
                a -= in.museumArea;
            addRow(a, table[size_t(row)]);
        }
        if (set == 7 && in.museumArea > 0)
            addRow(in.museumArea, table[LimitNewMuseumRow]);
        const TLimitSupplementRow &sol = LimitSolarTable[size_t(set)];
        const TLimitSupplementRow &col = LimitSTCTable[size_t(set)];
        // Solar values are per m² of installation, so they join the totals before the division: 50
        // m² of photovoltaics on A of 200 adds a quarter of sol[0]. L1 and L2 rise by the same
        // amount.
        nre.mat.L1 = (nre.mat.L1 + pv * sol[0] + stc * col[0]) / A;
        nre.mat.L2 = (nre.mat.L2 + pv * sol[0] + stc * col[0]) / A;
        gwp.mat.L1 = (gwp.mat.L1 + pv * sol[1] + stc * col[1]) / A;
        gwp.mat.L2 = (gwp.mat.L2 + pv * sol[1] + stc * col[1]) / A;
        limitMinergie = (limitMinergie + pv * sol[2] + stc * col[2]) / A;
        // This supplement already refers to the floor area, so it is added after the division by
        // A. Passing false lets heat productions count without being marked as renovated.
        if (UsesProductionSupplement(building.equipment.production, options, false)) {
            const TLimitSupplementRow &s =
                LimitProductionSupplementNew[size_t(set)][UsesSupplementVariant(options.threshold) ? 1 : 0];
            nre.mat.L1 += s[0];
            nre.mat.L2 += s[0];
            gwp.mat.L1 += s[1];
            gwp.mat.L2 += s[1];
            limitMinergie += s[2];
        }
    }
    // Has to stay last, because for SNBS it may replace GWP by a share of NRE with all supplements
    // included.
    ApplyGwpRule(options, set, nre, gwp, LimitSNBSGwpFactorNew);
}

// In a new building every input counts; in other work types only the renovated ones do. The quick
// calculation bypasses the inputs and returns its own area.
double GetSolarCollectorArea(const TLCABuilding &building, const TLCACalcOptions &options)
{
    if (options.useQuickCalc)
        return options.quickParams.stcArea;
    const bool isNew = building.input.workType == TLCAWorkType::wtNew;
    double sum = 0;
    for (const TLCAEquipInput &in : building.equipment.stc.input)
        if (in.renovated || isNew)
            sum += in.factor;
    return sum;
}

double GetPhotovoltaicArea(const TLCABuilding &building, const TLCACalcOptions &options)
{
    // Square metres assumed per kWp of installed power: 10 kWp count as 50 m² under verMECO2023
    // and as 70 m² under the other versions.
    const double perKWp = options.calcVersion == CV::verMECO2023 ? 5 : 7;
    const TQuickParams &q = options.quickParams;
    // A power above zero takes precedence over the entered area, which is used only when no power
    // is given.
    if (options.useQuickCalc)
        return q.pvPower > 0 ? q.pvPower * perKWp : q.pvArea;
    const bool isNew = building.input.workType == TLCAWorkType::wtNew;
    double kWp = 0;
    for (const TLCAEquipInput &in : building.equipment.pv.input)
        if (in.renovated || isNew)
            kWp += in.factor;
    return kWp * perKWp;
}

bool UsesProductionSupplement(const TLCAEquip &production, const TLCACalcOptions &options, bool renovatedOnly)
{
    // The quick calculation has a single flag for this, so renovatedOnly plays no part in it.
    if (options.useQuickCalc)
        return options.quickParams.useBHE;
    for (const TLCAEquipInput &in : production.input) {
        if (renovatedOnly && !in.renovated)
            continue;
        // One matching input settles the answer; the supplement is granted once, however many such
        // inputs there are.
        if (IsOneOf(in.guid,
                    {"{F92F7BAB-3A5A-4F2E-95EA-90C124A5887E}", "{3043A021-B8EA-4721-989D-13D02D462F06}",
                     "{0AC91501-0CC5-4D56-9FF9-B6BA1587224E}", "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}",
                     "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}"}))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Renovated buildings

void CalcLimitsRenov(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                     TLCALimits &limits)
{
    InitLCALimits(limits);
    TLCAIndLimit nre, gwp;
    // Needed only as an argument of CalcLimitsMinergieA, which does not write it for renovations;
    // this function has no Minergie value to return.
    double limitMinergie = 0;
    switch (norm) {
    case TLCANorm::cnMinergieEco:
        if (options.threshold == TH::limMinergieA)
            CalcLimitsOld(building, options, nre);
        else if (options.threshold == TH::limMinergieAEco)
            CalcLimitsMinergieA(building, options, true, limitMinergie, gwp, nre);
        else
            CalcLimitsRenovCore(building, options, nre, gwp);
        break;
    case TLCANorm::cn2000W:
        CalcLimits2000W(building, options, nre, gwp);
        break;
    case TLCANorm::cnSNBS:
        CalcLimitsRenovCore(building, options, nre, gwp);
        break;
    default:
        break;
    }
    StoreLimits(nre, gwp, limits);
}

// Adds to nre and gwp rather than setting them, so the caller clears them first, and A must not be
// zero. For each group it forms the mean table value over the zones, then weights it by the
// element area of the whole building.
void CalcRenovElementShares(const TLCABuilding &building, const TLCACalcOptions &options, int set, bool pe,
                            double maxSmall, double A, TLCAIndLimit &nre, TLCAIndLimit &gwp)
{
    const TLCABuildingInput &in = building.input;
    std::array<double, LimitRenovGroupCount> share{};
    for (const TLCAElement &el : building.elements) {
        const int z = el.input.parentZoneCateg;
        if (z == 0 || !IsZoneCountedByCalcVersion(z, options.calcVersion))
            continue;
        const int g = ElementGroup(el.input.typ);
        if (g >= 0)
            share[size_t(g)] += el.input.nb * el.input.area;
    }
    for (int g = 0; g < LimitRenovGroupCount; ++g) {
        const double factor = pe ? LimitRenovGroupFactor[size_t(g)] : 1;
        std::array<double, 4> part{};
        for (TLCAZone i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
            const double a = in.catFloorArea[size_t(i)];
            const double compared = options.smallBuilding == TLCASmallBuilding::small1000tot ? A : a;
            const TLimitRenovElementRow &r = RenovElementRow(set, RenovRow(i, compared, maxSmall));
            // Each group has an L1 and L2 pair, with NRE from column 0 and GWP from column 10.
            // Group 3 thus reads columns 6 and 7 for NRE, 16 and 17 for GWP.
            part[0] += a * r[size_t(2 * g)] * factor / A;
            part[1] += a * r[size_t(2 * g + 1)] * factor / A;
            part[2] += a * r[size_t(10 + 2 * g)] * factor / A;
            part[3] += a * r[size_t(10 + 2 * g + 1)] * factor / A;
        }
        // Group 4 collects no element area and counts in full. The others count by element area
        // per floor area: 300 m² of walls on A of 600 gives a weight of 0.5.
        const double weight = g == 4 ? 1 : share[size_t(g)] / A;
        nre.mat.L1 += part[0] * weight;
        nre.mat.L2 += part[1] * weight;
        gwp.mat.L1 += part[2] * weight;
        gwp.mat.L2 += part[3] * weight;
    }
}

// Adds up an element, a technical and a solar part, each already divided by A, then the production
// supplement. The early returns before the Minergie-A case leave both results empty.
void CalcLimitsRenovCore(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                         TLCAIndLimit &gwp)
{
    nre = TLCAIndLimit{};
    gwp = TLCAIndLimit{};
    const TLCABuildingInput &in = building.input;
    if (options.dataVersion == DV::datKBOB2022)
        return;
    const double M = SmallBuildingBound(options);
    if (HasUncountedZoneAreaByCalcVersion(in.catFloorArea, options.calcVersion) && options.useAllZones)
        return;
    if (!DataVersionAllowedForCalcVersion(options) && options.threshold != TH::limSNBS)
        return;
    const int set = GetSNBSLimitSet(options);
    // Index 1 selects the renovated areas. The zero test below protects every later division by A.
    const double A = SumCountedZoneAreasE(in.catFloorAreaE, options.calcVersion, 1);
    if (A == 0)
        return;
    // The flat value replaces the whole calculation, so neither supplements nor the GWP rule are
    // applied to it.
    if (options.threshold == TH::limMinergieA) {
        nre.mat = {MinergieAFlatLimit, MinergieAFlatLimit};
        return;
    }
    const bool pe = options.threshold == TH::limMinergiePEco || options.threshold == TH::limMinergieAEco;
    const bool totalCompared = options.smallBuilding == TLCASmallBuilding::small1000tot;

    // Element part.
    if (!options.isCorrLimitRenov) {
        CalcRenovElementShares(building, options, set, pe, M, A, nre, gwp);
    } else {
        // Keeps element areas per zone, so that each zone's elements meet that zone's table row
        // instead of a building-wide mean.
        std::array<std::array<double, LimitRenovGroupCount>, LCAZoneCount> areas{};
        for (const TLCAElement &el : building.elements) {
            const int z = el.input.parentZoneCateg;
            // The zone number indexes areas below, so both ends of its range must be checked.
            // Elements without a renovated layer do not count in this mode.
            if (z <= 0 || z > LCAZoneLast || !IsZoneCountedByCalcVersion(z, options.calcVersion) ||
                !ElementHasRenovatedLayer(el))
                continue;
            const int g = ElementGroup(el.input.typ);
            if (g >= 0)
                areas[size_t(z)][size_t(g)] += el.input.nb * el.input.area;
            else if (el.input.typ == TLCAElementType::LCAIntWall ||
                     el.input.typ == TLCAElementType::LCAIntFloor)
                areas[size_t(z)][4] = in.catFloorArea[size_t(z)];
        }
        for (int g = 0; g < LimitRenovGroupCount; ++g) {
            const double factor = pe ? LimitRenovGroupFactor[size_t(g)] : 1;
            for (TLCAZone i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
                const double compared = totalCompared ? A : in.catFloorArea[size_t(i)];
                const TLimitRenovElementRow &r = RenovElementRow(set, RenovRow(i, compared, M));
                const double a = areas[size_t(i)][size_t(g)];
                nre.mat.L1 += a * r[size_t(2 * g)] * factor / A;
                nre.mat.L2 += a * r[size_t(2 * g + 1)] * factor / A;
                gwp.mat.L1 += a * r[size_t(10 + 2 * g)] * factor / A;
                gwp.mat.L2 += a * r[size_t(10 + 2 * g + 1)] * factor / A;
            }
        }
    }

    // Technical part: rows chosen on each zone's own area.
    std::array<bool, LimitRenovTechSystemCount> renewed{};
    // The flags do not depend on the zone, so the inputs are searched once, before the zone loop.
    for (int s = 0; s < LimitRenovTechSystemCount; ++s)
        renewed[size_t(s)] = GetRenovTechnicalFlags(building, s, options);
    for (TLCAZone i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
        const double a = in.catFloorArea[size_t(i)];
        // Under small1000tot this can differ from the element part: two zones of 600 m² with A of
        // 1200 and a bound of 1000 use normal rows there and small rows here.
        const int row = RenovRow(i, a, M);
        const TLimitRenovTechRow &r =
            LimitRenovTechTable[size_t(set)][pe ? 1 : 0][size_t(row + LimitRenovRowOffset)];
        double tNRE = 0, tGWP = 0;
        for (int s = 0; s < LimitRenovTechSystemCount; ++s) {
            if (!renewed[size_t(s)])
                continue;
            // A row lists the NRE values of all systems first, followed by the GWP values in the
            // same order. The one sum serves both L1 and L2.
            tNRE += r[size_t(s)];
            tGWP += r[size_t(s + LimitRenovTechSystemCount)];
        }
        nre.mat.L1 += a * tNRE / A;
        nre.mat.L2 += a * tNRE / A;
        gwp.mat.L1 += a * tGWP / A;
        gwp.mat.L2 += a * tGWP / A;
    }

    // Solar part.
    const double pv = GetPhotovoltaicArea(building, options);
    const double stc = GetSolarCollectorArea(building, options);
    const TLimitSupplementRow &sol = LimitSolarTable[size_t(set)];
    const TLimitSupplementRow &col = LimitSTCTable[size_t(set)];
    // The earlier parts are already divided by A, so the solar total is divided separately before
    // it is added.
    const double solNRE = (pv * sol[0] + stc * col[0]) / A;
    const double solGWP = (pv * sol[1] + stc * col[1]) / A;
    nre.mat.L1 += solNRE;
    nre.mat.L2 += solNRE;
    gwp.mat.L1 += solGWP;
    gwp.mat.L2 += solGWP;

    // Passing true restricts this to renovated heat productions, unlike the calculation for new
    // buildings, unless the quick calculation decides.
    if (UsesProductionSupplement(building.equipment.production, options, true)) {
        const TLimitSupplementRow &s =
            LimitProductionSupplementRenov[size_t(set)][UsesSupplementVariant(options.threshold) ? 1 : 0];
        nre.mat.L1 += s[0];
        nre.mat.L2 += s[0];
        gwp.mat.L1 += s[1];
        gwp.mat.L2 += s[1];
    }
    ApplyGwpRule(options, set, nre, gwp, LimitSNBSGwpFactorRenov);
}

// The system number is also the column in the technical tables, so the cases must keep that order.
// The quick calculation reads ready flags; otherwise the guids of renovated inputs decide. Unknown
// numbers give false.
bool GetRenovTechnicalFlags(const TLCABuilding &building, int system, const TLCACalcOptions &options)
{
    if (options.useQuickCalc) {
        const TLCAQuickRenovTechnical &r = options.quickParams.renovTechnical;
        switch (system) {
        case 0:
            return r.renovHeatProd;
        case 1:
            return r.renovHeatDist;
        case 2:
            return r.renovHeatDiff;
        case 3:
            return r.renovSanitary;
        case 4:
            return r.renovElectrical;
        case 5:
            return r.renovVentilStd;
        case 6:
            return r.renovVentilCanadian;
        case 7:
            return r.renovVentilEvac;
        default:
            return false;
        }
    }
    const TLCAEquipments &e = building.equipment;
    const bool v2016 = options.calcVersion == CV::verMECO2016;
    switch (system) {
    case 0:
        return AnyInputRenovated(e.production, {"{5C3E6325-6E2C-4EEA-BD2E-F2F5E8E828D0}",
                                                "{9D8060ED-EAB8-4B5B-B40D-FA14D4960E3D}",
                                                "{96C810B2-32F1-4D20-A715-E572F4EB59AD}",
                                                "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}"});
    case 1:
        return AnyInputRenovated(e.distribution, {"{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}",
                                                  "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}"});
    case 2:
        // Systems 1 and 2 search the same equipment group and are told apart only by guid.
        return AnyInputRenovated(
            e.distribution,
            {"{519A3C49-EFBE-4804-8336-7FBC318064EE}", "{B8A571D3-7BCD-428D-8C4F-EA60F95907C1}",
             "{5843BD3D-B833-4126-80E3-7313145A824F}", "{BF1940B9-788C-4F43-B887-DCA81FA0D4AF}",
             "{7AEBA9FB-5858-48C7-8F74-04C2C9054F6D}", "{31796EA9-2583-4495-AE28-105C62463BAC}",
             "{11C086C6-AB09-4F82-BDF9-68B840BA8D45}", "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}",
             "{046AC952-114A-4369-91FB-DF95A904C675}"});
    case 3:
        return AnyInputRenovated(e.sanitary, {});
    case 4:
        return AnyInputRenovated(e.electrical, {});
    case 5:
        if (AnyInputRenovated(
                e.ventilation,
                {"{97BAECD9-31E4-4B67-A936-69C02217B4E6}", "{7DCA353F-694D-426A-9864-E8F29A55AB60}",
                 "{C9406643-7F3B-446F-9437-78992E19B823}", "{640EC027-98D0-45A4-8990-C10B68866FC3}",
                 "{5B53F7CF-FF5B-4620-BE43-3D1F2AA3BE2F}", "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}",
                 "{7614691A-66F0-4BB5-8888-52420564BA01}", "{C6CACBDE-F441-4C37-9592-4B60332735C7}"}))
            return true;
        // From verMECO2016 on, these inputs count as system 5 too. Four of them also appear under
        // systems 6 and 7: verMECO2016 counts them only here, later versions in both places, and
        // earlier versions only there.
        return Ord(options.calcVersion) >= Ord(CV::verMECO2016) &&
               AnyInputRenovated(e.ventilation, {"{7221E345-E541-44DA-ACFA-0AFFF51078C8}",
                                                 "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}",
                                                 "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}",
                                                 "{50831A85-CFFD-43B4-8553-A191028BF590}",
                                                 "{9B5AA59A-BFAC-4650-A16B-025B72CD5C81}"});
    case 6:
        return !v2016 && AnyInputRenovated(e.ventilation, {"{CCDED6DA-49E0-40C7-97BA-98CCE039469E}",
                                                           "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}",
                                                           "{50831A85-CFFD-43B4-8553-A191028BF590}"});
    case 7:
        return !v2016 && AnyInputRenovated(e.ventilation, {"{7221E345-E541-44DA-ACFA-0AFFF51078C8}"});
    default:
        return false;
    }
}
