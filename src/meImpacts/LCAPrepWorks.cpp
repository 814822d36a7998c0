/*
 * Turns the dimensions of a building pit, or volumes typed in, into the impacts of digging,
 * backfilling and hauling earth away. CalcPrepWorksLCA gets both volumes from
 * CalcExcavationVolumes and appends them as items to the input list, so that they go through the
 * same lookup and scaling as the works already there. Items found through dmLCA are sorted by
 * category into four sums, which make the total. Running it twice on the same list would count the
 * earthwork twice.
 */
#include "meImpacts/LCAPrepWorks.h"

#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/dmLCA.h"

#include <QUuid>

#include <cmath>

namespace
{
// ComputeOutputTotal tests the same flag before adding impPrepWork to the building total, so the
// two must agree.
constexpr int FlagPrepWorks = 5;
// 0.8 m of working space on each side of the building.
constexpr double WorkingSpace = 1.6;

QString TranslatedNM(const char *ident, const char *frenchDefault)
{
    const QString def = QString::fromUtf8(frenchDefault);
    return dmLCA ? dmLCA->TranslateNM(QLatin1String(ident), def) : def;
}
} // namespace

void CalcExcavationVolumes(const TLCABuilding &building, double &excavation, double &backfill,
                           const TLCACalcOptions &options, TLCANorm norm)
{
    // Every path below sets both, except an unknown excavation mode: that
    // must not leave the caller with values it never set.
    excavation = 0;
    backfill = 0;
    if (!LCANormFlags[norm][FlagPrepWorks])
        return;
    const TLCABuildingInput &in = building.input;
    const bool quickNorm = norm == TLCANorm::cnMinergieEco || norm == TLCANorm::cnSNBS;
    if (quickNorm && options.useQuickCalc) {
        if (in.workType == TLCAWorkType::wtRenov)
            return;
        // A square pit under one underground storey, sloped walls whose
        // horizontal run is 2/3 of the depth.
        const TQuickParams &q = options.quickParams;
        const int n = q.ugFloorNb;
        const double H = n * q.intWallAvgHeight;
        const double A = n > 0 ? q.ugFloorArea / n : 0;
        const double s = std::sqrt(A) + WorkingSpace;
        // Box, four side wedges of s × H × (2/3 H) / 2 and four corner pyramids of (2/3 H)² × H /
        // 3. One storey of 100 m² and 3 m gives s = 11.6 and 403.68 + 139.2 + 16 = 558.88 m³.
        excavation = s * s * H + 4 * s * H * H / 3 + 4 * (4.0 / 27.0) * H * H * H;
        return;
    }
    const double L = in.lengthExc;
    const double W = in.widthExc;
    const double H = in.heightExc;
    switch (in.excavMode) {
    case 0:
        // Sloped walls with a fixed horizontal run of 1.5 m.
        excavation = (L + WorkingSpace) * (W + WorkingSpace) * H + (L + WorkingSpace) * 1.5 * H +
                     (W + WorkingSpace) * 1.5 * H + 9 * H / 3;
        // This equals the excavation less the building's own L × W × H: for 10 × 8 × 3 m, 438.48 −
        // 240 = 198.48 m³. The two quick norms keep 0, so all their earth counts as carried away.
        if (!quickNorm)
            backfill = (L + WorkingSpace) * WorkingSpace * H + WorkingSpace * W * H +
                       (L + WorkingSpace) * 1.5 * H + (W + WorkingSpace) * 1.5 * H + 9 * H / 3;
        break;
    case 1:
        excavation = in.excavVolume;
        backfill = in.excavBackfill;
        break;
    default:
        break;
    }
}

void CalcPrepWorksLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options)
{
    TLCAOutput &out = building.output;
    InitLCAPrepWorkOutput(out.impPrepWork);
    double vExc = 0, vBack = 0;
    CalcExcavationVolumes(building, vExc, vBack, options, norm);

    TLCABuildingInput &in = building.input;
    auto append = [&in](const QString &guid, const QString &name, double factor) {
        TLCAPrepWork item;
        item.input.guid = guid;
        item.input.name = name;
        item.input.factor = factor;
        in.prepworks.append(item);
    };
    append(in.excavMachine, TranslatedNM("Excavation", "Excavation"), vExc);
    if (!(vBack <= 0))
        append(in.excavMachine, TranslatedNM("Backfill", "Remblai"), vBack);
    double distance = LCAExcavDefaultDistance;
    double density = LCAExcavDefaultDensity;
    QString vehicle = QString::fromLatin1(LCAExcavDefaultVehicle);
    if (in.excavMode != 0) {
        distance = in.excavdistance;
        density = in.excavDensity;
        vehicle = in.excavVehicle;
    }
    // Only earth that is not put back travels, in tonne-kilometres: 20 km × 1400 kg/m³ / 1000 ×
    // 240 m³ = 6720.
    append(vehicle, TranslatedNM("ExcTransport", "Transport"), distance * density / 1000 * (vExc - vBack));

    // The items are appended before this test, so the list holds them even when nothing can be
    // looked up.
    if (!dmLCA)
        return;
    TLCAPrepWorkOutput &pw = out.impPrepWork;
    for (TLCAPrepWork &item : in.prepworks) {
        const TGUID guid = StrToGUIDLoose(item.input.guid);
        // The second lookup, as a transport, is tried only when no material matches. An item found
        // by neither adds nothing to the sums.
        if (!dmLCA->GetInfos(guid, TLCAObjectType::LCAmat, item.info, TLCATransportType::LCATransportNone) &&
            !dmLCA->GetInfos(guid, TLCAObjectType::LCATransport, item.info,
                             TLCATransportType::LCATransportNone))
            continue;
        item.output = ScaleImpacts(item.info.me_total, item.input.factor);
        const QString &c = item.info.category;
        if (c == QLatin1String("37"))
            pw.impShoring = AddImpacts(pw.impShoring, item.output);
        else if (c == QLatin1String("38"))
            pw.impPiles = AddImpacts(pw.impPiles, item.output);
        else if (c == QLatin1String("39"))
            pw.impWaterPumping = AddImpacts(pw.impWaterPumping, item.output);
        else
            pw.impExcavation = AddImpacts(pw.impExcavation, item.output);
    }
    pw.impTotal = AddImpacts4(pw.impExcavation, pw.impShoring, pw.impPiles, pw.impWaterPumping);
}
