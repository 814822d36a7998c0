/*
 * Decides which zone areas count under a norm and derives from them the reference area, the
 * internal wall area and the results per element class; replacement counts and starting masses are
 * worked out beside these. No function keeps state: each works from its arguments and, where the
 * norm matters, from LCANormFlags and LCANormDefaults. ComputeElemsOutput comes last in the flow,
 * since it reads the impacts already stored in building.output and in every element's output.
 * GetReferenceArea is the shared base of the area estimates, so a change to it moves all of them.
 */
#include "meImpacts/LCAZones.h"

#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/Luxembourg.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Zones

bool IsZoneCountedByCalcVersion(TLCAZone zone, TLCACalcVersion calcVersion)
{
    // The switch has no default, so a version without a case reaches the last return and counts
    // every zone. The zones need not be contiguous: under verMECO2016 zones 5 and 11 count, while
    // 6 to 10 and 12 do not.
    switch (calcVersion) {
    case TLCACalcVersion::verMECO2011:
    case TLCACalcVersion::verMECO2013:
        return zone >= 0 && zone <= 4;
    case TLCACalcVersion::verMECO2016:
        return (zone >= 0 && zone <= 5) || zone == 11;
    case TLCACalcVersion::verMECO2018:
    case TLCACalcVersion::verMECO2020:
    case TLCACalcVersion::verMECO2021:
    case TLCACalcVersion::verMECO2023:
        return (zone >= 0 && zone <= 9) || zone == 11;
    }
    return true;
}

bool IsZoneCountedByThreshold(TLCAZone zone, TLCAThreshold threshold)
{
    // Depends on the declaration order of TLCAThreshold: a new enumerator gets its rule from its
    // place before or after limSIA2040_2017. Zone 5 counts only from that threshold on.
    if (Ord(threshold) < Ord(TLCAThreshold::limSIA2040_2017))
        return zone >= 0 && zone <= 4;
    return zone >= 0 && zone <= 5;
}

bool IsZoneCounted(TLCAZone zone, TLCANorm norm, TLCACalcVersion calcVersion, TLCAThreshold threshold)
{
    switch (norm) {
    case TLCANorm::cnMinergieEco:
    case TLCANorm::cnSNBS:
        return IsZoneCountedByCalcVersion(zone, calcVersion);
    case TLCANorm::cn2000W:
        return IsZoneCountedByThreshold(zone, threshold);
    default:
        return true;
    }
}

bool HasUncountedZoneAreaByCalcVersion(const TCatFloorArea &areas, TLCACalcVersion calcVersion)
{
    // Zone 0 is counted by every version, so its area alone never makes this true. Under
    // verMECO2013 an area of 20 in zone 5 does.
    for (TLCAZone z = LCAZoneFirst; z <= LCAZoneLast; ++z)
        if (!IsZoneCountedByCalcVersion(z, calcVersion) && areas[size_t(z)] > 0)
            return true;
    return false;
}

bool HasUncountedZoneAreaByThreshold(const TCatFloorArea &areas, TLCAThreshold threshold)
{
    for (TLCAZone z = LCAZoneFirst; z <= LCAZoneLast; ++z)
        if (!IsZoneCountedByThreshold(z, threshold) && areas[size_t(z)] > 0)
            return true;
    return false;
}

bool HasUncountedZoneArea(const TCatFloorArea &areas, TLCANorm norm, TLCACalcVersion calcVersion,
                          TLCAThreshold threshold)
{
    switch (norm) {
    case TLCANorm::cnMinergieEco:
    case TLCANorm::cnSNBS:
        return HasUncountedZoneAreaByCalcVersion(areas, calcVersion);
    case TLCANorm::cn2000W:
        return HasUncountedZoneAreaByThreshold(areas, threshold);
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Areas

double SumZoneAreas(const TLCABuildingInput &input)
{
    double sum = 0;
    // Starts at 1 to leave out zone 0, which GetReferenceArea adds back for cnDGNB.
    for (TLCAZone z = 1; z <= LCAZoneLast; ++z)
        sum += input.catFloorArea[size_t(z)];
    return sum;
}

double SumZoneAreas1to4(const TCatFloorArea &areas)
{
    return areas[1] + areas[2] + areas[3] + areas[4];
}

double GetZone0Area(const TLCABuildingInput &input)
{
    return input.catFloorArea[0];
}

double SumCountedZoneAreasE(const TCatFloorAreaE &areas, TLCACalcVersion calcVersion, int column)
{
    // Column 2 passes both tests below and adds both cells; a column outside 0 to 2 passes neither
    // and gives 0. A counted zone holding 100 and 40 adds 100, 40 or 140 for columns 0, 1 and 2.
    double sum = 0;
    for (TLCAZone z = 1; z <= LCAZoneLast; ++z) {
        if (!IsZoneCountedByCalcVersion(z, calcVersion))
            continue;
        const auto &row = areas[size_t(z)];
        if (column == 0 || column == 2)
            sum += row[0];
        if (column == 1 || column == 2)
            sum += row[1];
    }
    return sum;
}

double GetReferenceArea(const TLCABuilding &building, TLCANorm norm)
{
    // The result is 0 for a building without areas, which a caller has to handle before dividing
    // by it.
    double area = SumZoneAreas(building.input);
    if (norm == TLCANorm::cnDGNB)
        area += GetZone0Area(building.input);
    return area;
}

double GetInternalWallsArea(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options)
{
    // Example for the estimate: height 2.5, reference area 400 and degAvg give 2.5 x 400 x 0.4 =
    // 400. Both the norm flag and the option are needed; with either one off, the drawn elements
    // are summed instead.
    if (LCANormFlags[norm][12] && options.useQuickCalc) {
        // Stays 0 for a degree without a case, which makes the estimated area 0.
        double factor = 0;
        switch (options.quickParams.intWallDegree) {
        case TLCAIntWallDegree::degLow:
            factor = 0.25;
            break;
        case TLCAIntWallDegree::degAvg:
            factor = 0.4;
            break;
        case TLCAIntWallDegree::degHigh:
            factor = 0.5;
            break;
        }
        return options.quickParams.intWallAvgHeight * GetReferenceArea(building, norm) * factor;
    }
    double sum = 0;
    for (const TLCAElement &el : building.elements)
        if (el.input.typ == TLCAElementType::LCAIntWall)
            sum += el.input.area;
    return sum;
}

// ---------------------------------------------------------------------------
// Lifespans and replacements

int GetNormDefaultPeriod(TLCANorm norm)
{
    return LCANormDefaults[norm].period;
}

TLCANbReplType GetNormReplType(TLCANorm norm)
{
    return LCANormDefaults[norm].nbReplType;
}

void ApplyNormLifespan(int &lifespan, TLCANorm norm)
{
    // A lifespan of 0 stands for "not set". With flag 9 on, 50 stays 50 and 0 becomes the norm's
    // period; with it off, both become the period.
    if (!(LCANormFlags[norm][9] && lifespan != 0))
        lifespan = GetNormDefaultPeriod(norm);
}

namespace
{

// The 1 taken off is the first installation. A life of 40 years gives 60 / 40 - 1 = 0.5 at year
// 60, and 20 / 40 - 1 = -0.5 at year 20, when half of the life is still unused.
double fractionalCount(double Y, double L)
{
    return Y / L - 1;
}

// At the end of the period the first installation is taken off: 60 years at a life of 25 give 2.4,
// rounded to 2, less 1 = 1. At an earlier step the completed lives are counted as they are, so
// year 30 gives trunc(1.2) = 1. A life of at least twice the period gives -1 at the end.
double roundedCount(double Y, double P, double L)
{
    if (Y == P)
        return std::nearbyint(P / L) - 1; // ties to the even neighbour
    return std::trunc(Y / L);
}

// Unlike the two rules above, nothing is taken off, so the count does not fall below 0 for a
// positive year. A component that lasts exactly the period gets 0 at its end instead of trunc(1) =
// 1; a life of 40 in a period of 60 gives 1.
double truncatedCount(double Y, double P, double L)
{
    if (Y == P)
        return P == L ? 0 : std::trunc(P / L);
    return std::trunc(Y / L);
}

} // namespace

double GetReplacementCount(int lifespan, int period, int elementLifespan, const TLCACalcOptions &options,
                           TLCANorm norm, bool useElementLifespan)
{
    const double Y = options.year;
    const double P = period;
    // Both lives are divisors below, so the floor of 1 keeps a life of 0 from dividing by zero.
    const double L = std::max(lifespan, 1);
    const double E = std::max(elementLifespan, 1);
    switch (norm) {
    case TLCANorm::cnLux:
        return 0;
    case TLCANorm::cnMinergieEco:
        // The one branch that looks at useElementLifespan and E; every other rule uses the
        // component's own life L.
        if (options.calcVersion == TLCACalcVersion::verMECO2011)
            return roundedCount(Y, P, useElementLifespan ? E : L);
        return fractionalCount(Y, L);
    case TLCANorm::cn2000W:
    case TLCANorm::cnSNBS:
        return fractionalCount(Y, L);
    case TLCANorm::cnDGNB:
        return truncatedCount(Y, P, L);
    case TLCANorm::cnFreeCh:
        // Flag 13 decides whether options.nbReplType may choose the rule. Without it the choice is
        // ignored and the rounded count applies.
        if (!LCANormFlags[norm][13])
            return roundedCount(Y, P, L);
        switch (options.nbReplType) {
        case TLCANbReplType::nrRound:
            return roundedCount(Y, P, L);
        case TLCANbReplType::nrFrac:
            return fractionalCount(Y, L);
        case TLCANbReplType::nrRoundSup:
            return truncatedCount(Y, P, L);
        case TLCANbReplType::nrNone:
            return 0;
        }
        break;
    }
    // Reached by a norm without a case, and under cnFreeCh by a replacement type without one: no
    // replacements.
    return 0;
}

// ---------------------------------------------------------------------------
// Masses

double GetTransportLossFactor(const TIMat &info, int firstLeg)
{
    // Losses compound instead of adding up: legs losing 0.1 and 0.05 leave 0.9 x 0.95 = 0.855. The
    // signed index matters, because an empty list starts it at -1 and the loop is skipped.
    double factor = 1;
    for (qsizetype i = info.tr.size() - 1; i >= std::max(firstLeg, 0); --i)
        factor *= 1 - info.tr[i].loss;
    return factor;
}

std::optional<double> GetMassBeforeLosses(int firstLeg, const TIMat &info)
{
    // Each loss must leave something of the mass: a loss of 100 % (or more)
    // would divide by zero or turn the mass negative.
    if (!(info.assLoss < 1))
        return std::nullopt;
    // Each leg is tested alone because the product can hide bad legs: two losses of 1.5 give -0.5
    // x -0.5 = 0.25, which looks valid. Writing the test as !(loss < 1) also rejects NaN, which a
    // test for loss >= 1 would let through.
    for (qsizetype i = std::max(firstLeg, 0); i < info.tr.size(); ++i)
        if (!(info.tr[i].loss < 1))
            return std::nullopt;
    // Example: a finished mass of 85.5 with an assembly loss of 0.1 and one leg losing 0.05 needs
    // 85.5 / (0.9 x 0.95) = 100 at the start.
    const double mass = info.massFinish / ((1 - info.assLoss) * GetTransportLossFactor(info, firstLeg));
    // Catches what the loss tests cannot: a massFinish that is itself infinite or NaN, or a
    // quotient that overflows.
    if (!std::isfinite(mass))
        return std::nullopt;
    return mass;
}

std::optional<double> GetInitialMass(const TIMat &info)
{
    return GetMassBeforeLosses(0, info);
}

// ---------------------------------------------------------------------------
// Sources of impacts and renovation

bool MaterialUsesDBImpacts(const TLCAMaterial &layer, const TLCACalcOptions &options)
{
    // Each origin is paired with its own option, so a manufacturer layer gains nothing from
    // useDataUser, nor a user layer from useDataManuf.
    return (layer.input.isMatDBUser && options.useDataUser) ||
           (layer.input.isMatDBManuf && options.useDataManuf);
}

bool ElementUsesDBImpacts(const TLCAElement &element, const TLCACalcOptions &options)
{
    // With both options off no layer can qualify, so the walk through the sections is spared.
    if (!options.useDataManuf && !options.useDataUser)
        return false;
    for (const TLCASection &sec : element.sections)
        for (const TLCAMaterial &mat : sec.materials)
            if (MaterialUsesDBImpacts(mat, options))
                return true;
    return false;
}

bool ElementHasRenovatedLayer(const TLCAElement &element)
{
    // A renovated mark on a layer has no effect while the element lies outside a renovation zone.
    if (!element.input.isRenoZone)
        return false;
    for (const TLCASection &sec : element.sections)
        for (const TLCAMaterial &mat : sec.materials)
            if (mat.input.renovated)
                return true;
    return false;
}

// ---------------------------------------------------------------------------
// Element classes

namespace
{

// These values index out.imp and out.area directly, so their order is part of the result's layout
// and readers of TLCAElemsOutput depend on it.
constexpr int clsEnvWalls = 0;
constexpr int clsRoofs = 1;
constexpr int clsFloors = 2;
constexpr int clsWinDoors = 3;
constexpr int clsIntWalls = 4;
constexpr int clsIntFloors = 5;
constexpr int clsZnh = 6;

int elementClass(const TLCAElementInput &in)
{
    switch (in.typ) {
    case TLCAElementType::LCAWall:
    case TLCAElementType::LCABTK:
        return clsEnvWalls;
    case TLCAElementType::LCARoof:
        return clsRoofs;
    case TLCAElementType::LCAFloor:
        return clsFloors;
    case TLCAElementType::LCAWindow:
    case TLCAElementType::LCADoor:
        // An internal window or door goes with the internal walls, which keeps class 3 to the
        // envelope's openings.
        return in.internal ? clsIntWalls : clsWinDoors;
    case TLCAElementType::LCAIntWall:
        return clsIntWalls;
    case TLCAElementType::LCAIntFloor:
        return clsIntFloors;
    }
    return clsEnvWalls;
}

} // namespace

void ComputeElemsOutput(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                        TLCAElemsOutput &out)
{
    // Clears what an earlier run left, since the element loop adds to the classes. The estimates
    // are assigned before that loop; assigned after it, they would overwrite internal windows and
    // doors already added to the wall class.
    InitLCAElemsOutput(out);
    const double R = GetReferenceArea(building, norm);
    const TLCAOutput &o = building.output;
    if (LCANormFlags[norm][12]) {
        // Under cnLux each estimate has its own switch in LuxOpts, and useQuickCalc plays no part
        // in this branch.
        if (norm == TLCANorm::cnLux) {
            if (options.LuxOpts.autoIntWall) {
                out.imp[clsIntWalls] = o.impQuickInternalWalls.impTotal;
                out.area[clsIntWalls] = LuxAutoIntWallsArea(options.LuxOpts.avgFloorHeight, R);
            }
            if (options.LuxOpts.autoIntFloor) {
                out.imp[clsIntFloors] = o.impQuickInternalFloors.impTotal;
                out.area[clsIntFloors] = LuxAutoIntFloorsArea(options.LuxOpts.nbFloors, R);
            }
        } else if (options.useQuickCalc) {
            out.imp[clsIntWalls] = o.impQuickInternalWalls.impTotal;
            out.imp[clsIntFloors] = o.impQuickInternalFloors.impTotal;
            out.imp[clsZnh] = o.impQuickZnhElements.impTotal;
            // The flag and the option were both tested above, so this call returns the estimate
            // and not the sum of the drawn walls.
            const double intWalls = GetInternalWallsArea(building, norm, options);
            out.area[clsIntWalls] = intWalls;
            out.area[clsIntFloors] = R - options.quickParams.floorAreaAgainstNH;
            out.area[clsZnh] = intWalls;
        }
    }
    for (const TLCAElement &el : building.elements) {
        // An element not computed counts in no class, not even with its
        // area: the report names it under the classes instead.
        if (el.input.noImpactData)
            continue;
        // Without the quick calculation, the missing zone category outranks the type: a roof with
        // category 0 lands in class 6, not in class 1. In quick mode it stays with the roofs.
        if (!options.useQuickCalc && el.input.parentZoneCateg == 0) {
            // Every piece of a window type counts, as its impacts do.
            out.imp[clsZnh] = AddImpacts(out.imp[clsZnh], el.output.impTotal);
            out.area[clsZnh] += el.input.nb * el.input.area;
            continue;
        }
        // In quick mode the estimates stand for internal walls and floors, so adding drawn ones
        // would count them twice. Internal windows and doors are not skipped and still join class
        // 4.
        if (options.useQuickCalc &&
            (el.input.typ == TLCAElementType::LCAIntWall || el.input.typ == TLCAElementType::LCAIntFloor))
            continue;
        const int cls = elementClass(el.input);
        out.imp[size_t(cls)] = AddImpacts(out.imp[size_t(cls)], el.output.impTotal);
        out.area[size_t(cls)] += el.input.nb * el.input.area;
    }
}
