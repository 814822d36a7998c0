/*
 * Estimates the impacts of internal walls, internal floors and elements against non-heated zones
 * by deriving a quantity from floor areas and a few parameters and scaling database entries with
 * it. Component scales what dmLCA returns for an entry, while EntryPhases and QuickMaterialImpacts
 * build manufacturing and elimination from the entry's own data. The calculation version picks
 * between the 2011 formulas and the later ones, and the data version picks the screed and covering
 * densities. Reference and wall areas are requested with the MinergieEco norm throughout. Without
 * dmLCA the estimates come out as empty records.
 */
#include "meImpacts/LCAQuick.h"

#include "meImpacts/LCAResults.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/dmLCA.h"

#include <QUuid>

#include <cmath>

namespace
{
using TR = TLCATypeRenovation;

const char *const GuidScreed = "{76D9CFC6-6174-4644-829E-1020C95D5322}";
const char *const GuidPlaster = "{01F3810B-0D6E-4F58-A703-A563CC3DE216}";
const char *const GuidCovering = "{10ACA0B7-B75D-4F51-A3AB-976B923ACA8A}";
const char *const GuidRenewal = "{98E46D96-6615-4F5B-9F20-77D15F14B36A}";

TGUID Guid(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

TLCAPhasesOutput Component(const char *guid, TLCAObjectType kind, double x)
{
    if (!dmLCA)
        return {};
    return ScalePhasesOutput(dmLCA->GetImpacts(QLatin1String(guid), kind), x);
}

TLCAPhasesOutput Add(const TLCAPhasesOutput &a, const TLCAPhasesOutput &b)
{
    return AddPhasesOutputs(a, b);
}

// Manufacturing and elimination (total their sum, or the entry's own total)
// of an entry for `quantity`; 0 when the entry is missing.
TLCAPhasesOutput EntryPhases(const char *guid, TLCAObjectType kind, double quantity, bool ownTotal)
{
    TLCAPhasesOutput r;
    TIMat info;
    if (!dmLCA || !dmLCA->GetInfos(Guid(guid), kind, info, TLCATransportType::LCATransportNone))
        return r;
    r.impManufacturing = ScaleImpacts(info.me_manuf, quantity);
    r.impElimination = ScaleImpacts(info.me_elim, quantity);
    r.impTotal =
        ownTotal ? ScaleImpacts(info.me_total, quantity) : AddImpacts(r.impManufacturing, r.impElimination);
    return r;
}

bool IsOld(const TLCACalcOptions &o)
{
    return o.calcVersion == TLCACalcVersion::verMECO2011;
}

bool AfterKBOB2014(const TLCACalcOptions &o)
{
    // Compares positions in the enumeration, so the order of the data versions matters: one placed
    // after datKBOB2014 takes its densities from the reference data.
    return Ord(o.dataVersion) > Ord(TLCADataVersion::datKBOB2014);
}

// Density of the screed and mass per area of the floor covering: from the
// reference data after KBOB 2014, fixed before.
double ScreedDensity(const TLCACalcOptions &o)
{
    if (!AfterKBOB2014(o))
        return 1200;
    TIMat info;
    if (dmLCA)
        dmLCA->GetInfos(Guid(GuidScreed), TLCAObjectType::LCAmat, info, TLCATransportType::LCATransportNone);
    return info.densityDef;
}

double CoveringAreaDensity(const TLCACalcOptions &o)
{
    // CalcQuickIntFloorsRenov multiplies the area by the same 0.3, so with older data the two
    // cancel and the covering quantity is the area itself.
    if (!AfterKBOB2014(o))
        return 0.3;
    TIMat info;
    if (dmLCA)
        dmLCA->GetInfos(Guid(GuidCovering), TLCAObjectType::LCAmat, info,
                        TLCATransportType::LCATransportNone);
    return info.areaDensity;
}

// A covering entry without a mass per area would divide by zero: it then
// adds nothing rather than an infinite or NaN impact.
double PerCoveringMass(double value, double d)
{
    return d > 0 ? value / d : 0;
}
} // namespace

// clang-format off
const std::array<std::array<TEnumArray<TLCATypeRenovation, double>, 7>, 2> QuickRenovFactors = {{
    {{
        {{0.05, 0.05, 0.1}},
        {{0.05, 0.05, 0.1}},
        {{0, 0.1, 0.27}},
        {{0, 0.05, 0.13}},
        {{0, 0.5, 0.5}},
        {{0.05, 0.05, 0.05}},
        {{1, 1, 1}},
    }},
    {{
        {{0.05, 0.05, 0.1}},
        {{0.05, 0.05, 0.1}},
        {{1e-07, 0.1, 0.27}},
        {{1e-07, 0.05, 0.13}},
        {{1e-07, 0.05, 0.14}},
        {{0.05, 0.05, 0.05}},
        {{1, 1, 1}},
    }},
}};
// clang-format on
const TEnumArray<TLCATypeRenovation, double> QuickRenovFloorScreed = {{0.1, 0.1, 0.1}};
// The covering is renewed in full whatever the renovation type, while the screed counts for a
// tenth.
const TEnumArray<TLCATypeRenovation, double> QuickRenovFloorCovering = {{1, 1, 1}};

// The factor times the reference area acts as a wall length, and times the wall height as a wall
// area: 0.4 × 200 m² × 2.5 m = 200 m² for the average degree.
double QuickWallDegreeFactor(TLCAIntWallDegree degree)
{
    switch (degree) {
    case TLCAIntWallDegree::degLow:
        return 0.25;
    case TLCAIntWallDegree::degAvg:
        return 0.4;
    case TLCAIntWallDegree::degHigh:
        return 0.5;
    }
    return 0;
}

TLCAPhasesOutput QuickMaterialImpacts(const QString &guid, double a, double b)
{
    TLCAPhasesOutput r;
    TIMat info;
    if (!dmLCA || !dmLCA->GetInfos(StrToGUIDLoose(guid), TLCAObjectType::LCAmat, info,
                                   TLCATransportType::LCATransportNone))
        return r;
    // A volume b of 0.045 m³ at 1200 kg/m³ gives 54 kg. The fixed mass wins whenever it is not 0,
    // so callers pass 0 for the argument they do not use.
    const double m = a != 0 ? a : b * info.densityDef;
    r.impManufacturing = ScaleImpacts(info.me_manuf, m);
    r.impElimination = ScaleImpacts(info.me_elim, m);
    r.impTotal = AddImpacts(r.impManufacturing, r.impElimination);
    return r;
}

TLCAPhasesOutput QuickComponentImpacts(int years, double x)
{
    if (years == 0)
        return {};
    // 60.0 keeps the division in floating point. A renewal every 60 years leaves x as it is, one
    // every 30 years doubles it, and one every 45 years gives 1.33 × x.
    return Component(GuidRenewal, TLCAObjectType::LCAcomp, 60.0 / years * x);
}

// Adds up seven parts, one per factor row, and multiplies the sum by the lifespan only at the end,
// so what is added before that stands for one year. The divisions by 30 spread a quantity over 30
// years. Parts that divide by the wall height are skipped when it is 0.
TLCAPhasesOutput CalcQuickIntWallsRenov(const TLCABuilding &building, const TLCACalcOptions &options)
{
    const TQuickParams &q = options.quickParams;
    const double X = GetInternalWallsArea(building, TLCANorm::cnMinergieEco, options);
    const double Y = GetReferenceArea(building, TLCANorm::cnMinergieEco);
    const double h = q.intWallAvgHeight;
    const double k = QuickWallDegreeFactor(q.intWallDegree);
    const bool old = IsOld(options);
    const auto &factors = QuickRenovFactors[old ? 0 : 1];
    auto T = [&](int p) { return factors[size_t(p)][q.renovationType]; };
    auto QMI = [](const char *g, double a, double b) { return QuickMaterialImpacts(QLatin1String(g), a, b); };
    const TLCAObjectType comp = TLCAObjectType::LCAcomp;
    TLCAPhasesOutput sum;

    // Renovation factor row 0.
    const double x0 = X * T(0);
    if (!old) {
        sum = Add(sum, Component("{B0813DDB-CFA8-4537-BDD2-9DF2B05B4DE0}", comp, x0));
    } else if (x0 > 0) {
        TLCAPhasesOutput inner = QMI(GuidScreed, 0, 0.753 * 0.01);
        inner = Add(inner, QMI(GuidPlaster, 0, (0.753 + 0.02) * 0.02));
        inner = Add(inner, QMI("{42081EC1-4421-4C06-9332-3EFC5DDB6B31}", 0, 0.045));
        inner = Add(inner, QMI("{1F33844F-91D2-4363-B328-904E15110A1C}", 4.725, 0));
        // The layers in inner are divided by 1.85 before they join the entry taken once per unit,
        // and the whole is then scaled by x0 / 30. With X = 200 and a factor of 0.05, x0 is 10 and
        // that scale is 0.333.
        TLCAPhasesOutput part =
            Add(QMI("{767D89CB-9927-4BDD-ACD3-FCC79C32B97E}", 1, 0), ScalePhasesOutput(inner, 1 / 1.85));
        sum = Add(sum, ScalePhasesOutput(part, x0 / 30));
    }
    // Renovation factor row 1.
    sum = Add(sum, QuickComponentImpacts(60, X * T(1)));
    // Renovation factor row 2.
    const double v = X * T(2);
    if (!old) {
        sum = Add(sum, Component("{1005F758-88B8-4687-B343-520BE327E647}", comp, k * Y * T(2) + h));
    } else if (h > 0 && v > 0) {
        // v / h is the length of the wall concerned, so the bracket is the perimeter of a wall v /
        // h long and h high, and s is a strip 0.15 wide along it. With v = 20 and h = 2.5 the
        // length is 8 and s = 0.15 × (5 + 16) = 3.15.
        const double s = 0.15 * (2 * h + 2 * v / h);
        sum = Add(sum, ScalePhasesOutput(Add(QMI(GuidScreed, 0, 0.01 * s), QMI(GuidPlaster, 0, 0.02 * s)),
                                         1.0 / 30));
    }
    // Renovation factor row 3.
    const double g = X * T(3);
    if (!old) {
        // The height is a divisor below. The later table holds 1e-07 rather than 0 for the first
        // renovation type, so with any wall area g is tiny but not 0, and the terms in h still
        // count.
        if (g != 0 && h != 0) {
            sum = Add(sum, Component("{F40950F9-1FFD-483C-8BB3-E0D4B0A4D524}", comp, h + T(3) * k * Y));
            sum = Add(sum, Component("{27F6DB3E-9E4E-4131-BDDA-B0837E069BEC}", comp, g / h));
            sum = Add(sum, QuickComponentImpacts(60, h));
        }
    } else if (h > 0 && g > 0) {
        const double s = 0.15 * (2 * g / h + 2 * h);
        TLCAPhasesOutput part = Add(QMI(GuidScreed, 0, 0.01 * s), QMI(GuidPlaster, 0, 0.02 * s));
        // The 30 cancels with the 1 / 30 applied to the whole part, so this entry counts g / h per
        // year: with g = 10 and h = 2.5, 120 becomes 4.
        part = Add(part, QMI("{4DC70979-B6CA-4DA5-A291-6F1A082EE475}", 30 * g / h, 0));
        sum = Add(sum, ScalePhasesOutput(part, 1.0 / 30));
        // Half the height renewed every 30 years gives 60 / 30 × 0.5 × h = h, the same amount as
        // the later version's 60-year renewal of h.
        sum = Add(sum, QuickComponentImpacts(30, 0.5 * h));
    }
    // Renovation factor row 4.
    const char *wallGuid = nullptr;
    switch (q.intWallType) {
    case TLCAIntWallType::iwLeichtbau:
        wallGuid = "{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}";
        break;
    case TLCAIntWallType::iwMassivbau:
        wallGuid = "{871C4A29-EDA7-49C2-9995-CDD481C1777C}";
        break;
    case TLCAIntWallType::iwGlasbau:
        wallGuid = "{F989D6E1-C495-46C7-AA66-8704E3074C3F}";
        break;
    }
    // In the 2011 table row 4 is a share of row 2, hence the product: 0.5 × 0.27 = 0.135, close to
    // the 0.14 that the later table holds directly. A wall type outside the three has no entry and
    // adds nothing.
    if (wallGuid)
        sum = Add(sum, Component(wallGuid, comp, old ? X * T(4) * T(2) : X * T(4)));
    // Renovation factor row 5.
    const double x5 = X * T(5);
    // A layer 0.02 m thick turned into a mass: 10 m² × 0.02 × 1200 kg/m³ = 240 kg, or 8 kg a year
    // over 30 years.
    sum = Add(sum, Component(GuidScreed, TLCAObjectType::LCAmat, x5 * 0.02 * ScreedDensity(options) / 30));
    // Renovation factor row 6.
    const double x6 = X * T(6);
    if (!old) {
        // 0.78 is the sum of the 2 × 0.3 and 0.6 × 0.3 that the 2011 branch gives to two separate
        // entries. For x6 = 10 and 0.3 per area, the yearly quantity is 7.8 / 0.3 / 30 = 0.867.
        sum = Add(sum, Component(GuidCovering, TLCAObjectType::LCAmat,
                                 PerCoveringMass(x6 * 0.78, CoveringAreaDensity(options)) / 30));
    } else if (x6 > 0) {
        TLCAPhasesOutput part = Add(QMI("{1B09CAF3-BE03-49C6-B014-9CC4B99F2E57}", x6 * 2 * 0.3, 0),
                                    QMI("{86EA5252-1410-479C-A5C9-7856B8D218E1}", x6 * 0.6 * 0.3, 0));
        sum = Add(sum, ScalePhasesOutput(part, 1.0 / 30));
    }
    return ScalePhasesOutput(sum, building.input.lifeSpan);
}

TLCAPhasesOutput CalcQuickIntFloorsRenov(const TLCABuilding &building, const TLCACalcOptions &options)
{
    const TQuickParams &q = options.quickParams;
    const double A = GetReferenceArea(building, TLCANorm::cnMinergieEco) - q.floorAreaAgainstNH;
    if (IsOld(options))
        return Component("{614D081D-E819-47CD-8949-C89D29878ED3}", TLCAObjectType::LCAcomp, A / 30);
    // With A = 300, a tenth of a 0.01 m layer is 0.3 m³, which is 360 kg at 1200 kg/m³ and 12 kg a
    // year.
    const TLCAPhasesOutput screed =
        Component(GuidScreed, TLCAObjectType::LCAmat,
                  QuickRenovFloorScreed[q.renovationType] * A * 0.01 * ScreedDensity(options) / 30);
    const TLCAPhasesOutput covering = Component(
        GuidCovering, TLCAObjectType::LCAmat,
        PerCoveringMass(QuickRenovFloorCovering[q.renovationType] * A * 0.3, CoveringAreaDensity(options)) /
            30);
    return ScalePhasesOutput(Add(screed, covering), building.input.lifeSpan);
}

TLCAPhasesOutput CalcQuickIntWallsNew(const TLCABuilding &building, const TLCACalcOptions &options)
{
    if (!options.useQuickCalc)
        return {};
    const TQuickParams &q = options.quickParams;
    // High noise protection selects another entry for two of the wall types, while iwGlasbau has
    // one entry for both levels. The ordinary entries are the ones CalcQuickIntWallsRenov uses
    // too, so replacing a GUID concerns both methods.
    const bool high = q.intWallNoiseProtect == TLCANoiseProtect::npHigh;
    const char *guid = nullptr;
    switch (q.intWallType) {
    case TLCAIntWallType::iwLeichtbau:
        guid = high ? "{A21E5BD7-7B06-4251-8B82-6D24553C16B5}" : "{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}";
        break;
    case TLCAIntWallType::iwMassivbau:
        guid = high ? "{1EDC7178-4C0B-4300-83E7-3034172EF86A}" : "{871C4A29-EDA7-49C2-9995-CDD481C1777C}";
        break;
    case TLCAIntWallType::iwGlasbau:
        guid = "{F989D6E1-C495-46C7-AA66-8704E3074C3F}";
        break;
    }
    if (!guid)
        return {};
    const double quantity = building.input.lifeSpan * q.intWallAvgHeight *
                            GetReferenceArea(building, TLCANorm::cnMinergieEco) *
                            QuickWallDegreeFactor(q.intWallDegree);
    return EntryPhases(guid, TLCAObjectType::LCAcomp, quantity, false);
}

TLCAPhasesOutput CalcQuickIntFloorsNew(const TLCABuilding &building, const TLCACalcOptions &options)
{
    if (!options.useQuickCalc)
        return {};
    const TQuickParams &q = options.quickParams;
    using FT = TLCAIntFloorThickness;
    // Stays null for a type and thickness without an entry, such as ifBetondecke with ifT6. The
    // estimate is then empty rather than borrowed from a neighbouring thickness.
    const char *guid = nullptr;
    switch (q.intFloorType) {
    case TLCAIntFloorType::ifBetondecke:
        switch (q.intFloorThickness) {
        case FT::ifT3:
            guid = "{66B184CE-51CC-4178-9D7F-36E81AC73454}";
            break;
        case FT::ifT4:
            guid = "{8A65D17A-828A-4FF3-A237-10DA055D1972}";
            break;
        case FT::ifT5:
            guid = "{C60F4168-A8B4-4D3E-A825-D1C524E2F77E}";
            break;
        case FT::ifT7:
            guid = "{639FBA85-2D04-4116-A2D5-A140A43A8FD4}";
            break;
        case FT::ifT8:
            guid = "{BC3A8E5D-5737-4CBA-8EE7-DA449902FB47}";
            break;
        case FT::ifT9:
            guid = "{DBFEE0A0-89B9-4E27-9C7E-C9488FEC937B}";
            break;
        case FT::ifT10:
            guid = "{4EA1B0C8-F7FD-4288-9D64-EDB975A5495A}";
            break;
        default:
            break;
        }
        break;
    case TLCAIntFloorType::ifBrettstapeldecke:
        switch (q.intFloorThickness) {
        case FT::ifT1:
            guid = "{B9C03F2F-4CE6-4C40-A977-B67855ADD6D3}";
            break;
        case FT::ifT3:
            guid = "{A3E272F3-B730-495B-BED0-FD60FB8F18A6}";
            break;
        case FT::ifT4:
            guid = "{BCADEAA8-5302-4747-AD61-C20FECB22159}";
            break;
        case FT::ifT5:
            guid = "{EEE6683C-49C1-42BE-882E-C9BF31EC8D40}";
            break;
        case FT::ifT6:
            guid = "{7B78BF56-E5B4-4A3A-B95C-8181C5BE34A5}";
            break;
        default:
            break;
        }
        break;
    case TLCAIntFloorType::ifHolzhohlkastendecke:
        switch (q.intFloorThickness) {
        case FT::ifT3:
            guid = "{7903320F-5E16-48B2-81B2-B1EC0564CBD1}";
            break;
        case FT::ifT4:
            guid = "{C3C3098F-D1E1-4258-B24C-2ECA794626BC}";
            break;
        case FT::ifT5:
            guid = "{8E5324FA-D5DC-4627-ACB0-AC8D9134AD86}";
            break;
        case FT::ifT6:
            guid = "{4BC79EFB-C4FA-468D-B39B-696844914E1D}";
            break;
        case FT::ifT7:
            guid = "{438EFDB9-7865-4877-B229-05BCEE87CEBD}";
            break;
        default:
            break;
        }
        break;
    }
    if (!guid)
        return {};
    const double quantity = (GetReferenceArea(building, TLCANorm::cnMinergieEco) - q.floorAreaAgainstNH) *
                            building.input.lifeSpan;
    return EntryPhases(guid, TLCAObjectType::LCAcomp, quantity, false);
}

TLCAPhasesOutput CalcQuickZnhByArea(const TLCABuilding &building, double &area,
                                    const TLCACalcOptions &options)
{
    // Cleared first, so that an early return does not leave an old value in the caller's variable.
    area = 0;
    if (!dmLCA || !options.useQuickCalc)
        return {};
    const TLCABuildingInput &in = building.input;
    const TQuickParams &q = options.quickParams;
    const double zone0 = in.catFloorArea[0];
    // The 2011 version takes the zone area alone and goes on for renovations too, whereas the
    // later one gives nothing unless the work is new.
    if (IsOld(options)) {
        area = zone0;
        if (!(area > 0))
            return {};
        TIMat info;
        if (!dmLCA->GetInfos(Guid("{95281C17-4FFF-4040-8E0B-8DD75B0B1820}"), TLCAObjectType::LCAmat, info,
                             TLCATransportType::LCATransportNone))
            return {};
        // Mass of a layer 0.34 m thick: 50 m² make 17 m³, multiplied by the entry's density.
        const double quantity = info.densityDef * 0.34 * area;
        TLCAPhasesOutput r;
        r.impManufacturing = ScaleImpacts(info.me_manuf, quantity);
        r.impElimination = ScaleImpacts(info.me_elim, quantity);
        r.impTotal = ScaleImpacts(info.me_total, quantity);
        if (in.workType != TLCAWorkType::wtNew)
            r = DividePhasesOutput(r, in.lifeSpan);
        return r;
    }
    if (in.workType != TLCAWorkType::wtNew)
        return {};
    area = zone0;
    // Area of one underground storey, less q.floorAreaAgainstNH, plus the zone area: 200 / 2 − 30
    // + 20 = 90. Without underground storeys the division is avoided and the zone area stands
    // alone.
    if (q.ugFloorNb > 0)
        area = q.ugFloorArea / q.ugFloorNb - q.floorAreaAgainstNH + zone0;
    // The subtracted area can exceed the rest, and a negative area would turn into negative
    // impacts.
    if (area < 0)
        area = 0;
    return EntryPhases("{20AFE5C4-B2DC-4063-9AF4-EEEDFD9C3603}", TLCAObjectType::LCAcomp, in.lifeSpan * area,
                       true);
}

TLCAPhasesOutput CalcQuickZnhByHeight(const TLCABuilding &building, double &length,
                                      const TLCACalcOptions &options)
{
    length = 0;
    const TLCABuildingInput &in = building.input;
    const TQuickParams &q = options.quickParams;
    const double zone0 = in.catFloorArea[0];
    if (!dmLCA || in.workType != TLCAWorkType::wtNew || !options.useQuickCalc || zone0 == 0 ||
        q.nhFloorNb == 0 || q.intWallAvgHeight == 0)
        return {};
    // Side of a square storey times the storeys, the height and 6: 72 m² on 2 storeys of 2.5 m
    // have a side of 6 and give 6 × 2 × 2.5 × 6 = 180. It is set before the lookup, so the caller
    // gets it even when the entry is missing.
    length = std::sqrt(zone0 / q.nhFloorNb) * q.nhFloorNb * q.intWallAvgHeight * 6;
    return EntryPhases("{C89CD809-A771-4007-90BB-303A605473D7}", TLCAObjectType::LCAcomp,
                       in.lifeSpan * length, true);
}

TLCAPhasesOutput CalcQuickZnhElements(const TLCABuilding &building, double &length, double &area,
                                      const TLCACalcOptions &options)
{
    // Each call writes only its own out parameter, so it does not matter that C++ leaves the order
    // of the two calls open.
    return Add(CalcQuickZnhByHeight(building, length, options), CalcQuickZnhByArea(building, area, options));
}
