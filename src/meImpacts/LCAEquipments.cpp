/*
 * Computes the impacts of the technical systems over the building's life. CalcTechnicalLCA takes
 * either the recorded equipment or a set estimated from floor areas by EstimateQuickEquipments,
 * and hands it to CalcEquipmentsLCA, which adds up records into groups and groups into a total.
 * Estimated records are built through AddEquipInput and FillEquipInput, which also read impacts
 * entered by the user. One usesUserData flag is passed down through the calculation and raised by
 * a record that uses such impacts. Each record needs its entry in dmLCA.
 */
#include "meImpacts/LCAEquipments.h"

#include "common/StrUtils.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/dmLCA.h"

namespace
{
constexpr int FlagUserTecLifespans = 11;
constexpr int FlagQuick = 12;
constexpr double KWhToMJ = 3.6;
} // namespace

// ---------------------------------------------------------------------------
// Inputs

void ParseUserImpacts(const QString &text, TLCACalcVersion calcVersion, bool &hasUserData,
                      TLCAImpacts &impacts)
{
    // The text reads as a flag, '#', then name=value pairs separated by spaces, such as
    // "1#NRE=36". A flag other than "1" means no user data and clears the impacts.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString first = hash < 0 ? text : text.left(hash);
    hasUserData = first == QLatin1String("1");
    if (!hasUserData) {
        InitLCAImpacts(impacts);
        return;
    }
    const ILCAIndicatorSource &src = LCAIndicatorSource();
    const QStringList items = text.mid(hash + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString abr = eq < 0 ? item : item.left(eq);
        double value = 0;
        // A missing or unreadable number becomes 0 and is still stored under its indicator.
        if (eq < 0 || !TryStrToFloatInv(item.mid(eq + 1), value))
            value = 0;
        // Under the new calculation versions these two energy indicators are turned from MJ into
        // kWh: 36 is stored as 10.
        if ((abr.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
             abr.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0) &&
            LCANewCalcVersions.contains(calcVersion))
            value /= KWhToMJ;
        // Names are matched without regard to case, and the first position that fits takes the
        // value. A name no indicator bears is dropped silently. Indicators the text does not name
        // are not written here.
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            const TLCAIndicator *ind = src.indicatorAtPos(p);
            if (ind && ind->abr.compare(abr, Qt::CaseInsensitive) == 0) {
                impacts[p] = value;
                break;
            }
        }
    }
}

void FillEquipInput(TLCAEquipInput &input, const QString &guid, bool renovated, double factor, int lifespan,
                    const QString &userImpacts, TTecCateg categ, TLCACalcVersion calcVersion,
                    bool useUserData)
{
    if (useUserData) {
        ParseUserImpacts(userImpacts, calcVersion, input.bUserData, input.UserData);
        // CalcEquipInputLCA uses UserData without applying the factor, so for photovoltaics it is
        // applied here: a value of 5 with factor 10 is stored as 50. Other categories keep the
        // values as entered.
        if (categ == TTecCateg::tecPV)
            input.UserData = ScaleImpacts(input.UserData, factor);
    } else {
        InitLCAImpacts(input.UserData);
        input.bUserData = false;
    }
    input.guid = StrToGUIDLoose(guid);
    input.factor = factor;
    input.renovated = renovated;
    input.lifespan = lifespan;
    input.categ = categ;
}

void AddEquipInput(TLCAEquipInputs &list, const QString &guid, bool renovated, double factor, int lifespan,
                   const QString &userImpacts, TTecCateg categ, TLCACalcVersion calcVersion, bool useUserData)
{
    // Appended empty and then filled in place, so the new record must remain the last one until
    // FillEquipInput returns.
    list.append(TLCAEquipInput{});
    FillEquipInput(list.last(), guid, renovated, factor, lifespan, userImpacts, categ, calcVersion,
                   useUserData);
}

void EstimateQuickEquipments(const TLCABuilding &B, const TLCACalcOptions &O, TLCAEquipments &E)
{
    InitLCAEquipments(E);
    for (TLCAEquip *g :
         {&E.production, &E.stc, &E.pv, &E.distribution, &E.ventilation, &E.sanitary, &E.electrical})
        g->input.clear();

    using TH = TLCAThreshold;
    // P is multiplied by the area below. For an area of 500, P * A / 1000 gives 10 with the value
    // 20 and 6 with the value 12.
    const double P = (O.threshold == TH::limMinergiePEco || O.threshold == TH::limMinergieA ||
                      O.threshold == TH::limMinergieAEco)
                         ? 12
                         : 20;
    double A = SumCountedZoneAreasE(B.input.catFloorAreaE, O.calcVersion, 2);
    // Amounts to replacing A by the whole reference area: 400 with a reference of 500 becomes 400
    // + 100 = 500.
    if (O.useAllZones)
        A = A + (GetReferenceArea(B, TLCANorm::cnMinergieEco) - A);
    const TCatFloorArea &z = B.input.catFloorArea;
    // These areas come from catFloorArea while A comes from catFloorAreaE or the reference area,
    // so a remainder such as A - A12 - A3 can be zero or negative. The tests for > 0 below keep
    // such records out.
    const double A12 = z[1] + z[2];
    const double A3 = z[3];
    const double A4 = z[4];
    const bool isNew = B.input.workType == TLCAWorkType::wtNew;
    const bool recent = Ord(O.calcVersion) >= Ord(TLCACalcVersion::verMECO2016);
    const TQuickParams &q = O.quickParams;
    const TLCAQuickRenovTechnical &r = q.renovTechnical;

    // Lifespan 0 lets CalcEquipInputLCA take the table lifespan, and the empty impact text means
    // that an estimate carries no user data even with doUserData on.
    auto add = [&O](TLCAEquip &group, const char *guid, TTecCateg categ, double factor,
                    bool renovated = true) {
        AddEquipInput(group.input, QLatin1String(guid), renovated, factor, 0, QString(), categ, O.calcVersion,
                      O.doUserData);
    };
    using TC = TTecCateg;

    if (isNew || r.renovHeatProd)
        add(E.production, "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", TC::tecProd, P * A / 1000);
    // Depends on useBHE alone, not on the work type. With P = 20 and A = 700 the factor is 14000 /
    // 35 = 400 here, against 14 in the older form below.
    if (q.useBHE && recent)
        add(E.production, "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", TC::tecBHE, P * A / 35);
    if (q.useBHE && !recent)
        add(E.production, "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}", TC::tecBHE, P * A / 1000);
    if (recent) {
        // These records are added in every case and carry the renovation choice in their flag.
        // CalcEquipInputLCA gives zero for one not renovated when the work is not new.
        add(E.distribution, "{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}", TC::tecDistrib, A,
            isNew || r.renovHeatDist);
        add(E.distribution, "{519A3C49-EFBE-4804-8336-7FBC318064EE}", TC::tecDistrib, A,
            isNew || r.renovHeatDiff);
    } else {
        add(E.distribution, "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}", TC::tecDiffusion, A,
            isNew || r.renovHeatDiff);
        add(E.distribution, "{046AC952-114A-4369-91FB-DF95A904C675}", TC::tecDiffusion, P * A / 1000,
            isNew || r.renovHeatDiff);
    }
    // A given power takes precedence over the area. Otherwise an area of 70 gives 14 under
    // verMECO2023 and 10 under the other calculation versions.
    if (q.pvPower > 0)
        add(E.pv, "{C7C556D8-F489-4D45-9C63-127453A26ECC}", TC::tecPV, q.pvPower);
    else if (q.pvArea > 0)
        add(E.pv, "{C7C556D8-F489-4D45-9C63-127453A26ECC}", TC::tecPV,
            O.calcVersion == TLCACalcVersion::verMECO2023 ? q.pvArea * 0.2 : q.pvArea / 7);
    if (q.stcArea > 0)
        add(E.stc, "{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}", TC::tecSTC, q.stcArea);

    // Each system splits A in its own way. With A = 1000, A12 = 600, A3 = 200 and A4 = 100,
    // sanitary gets 600, 200 and 200, electrical 700, 200 and 100, and ventilation 600 and 400.
    if (isNew && recent) {
        if (A12 > 0)
            add(E.sanitary, "{C306397A-A612-4458-A912-5548B7494864}", TC::tecSanitary, A12);
        if (A3 > 0)
            add(E.sanitary, "{B6F3B94C-2068-4E49-9C23-65794897978A}", TC::tecSanitary, A3);
        if (A - A12 - A3 > 0)
            add(E.sanitary, "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", TC::tecSanitary, A - A12 - A3);
        if (A12 + A4 > 0)
            add(E.electrical, "{16BABE8F-EE52-4E18-918F-992878383063}", TC::tecElec, A12 + A4);
        if (A3 > 0)
            add(E.electrical, "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}", TC::tecElec, A3);
        if (A - A12 - A3 - A4 > 0)
            add(E.electrical, "{E2C09054-629C-427A-AD03-783CD0B4B0ED}", TC::tecElec, A - A12 - A3 - A4);
        if (A12 > 0)
            add(E.ventilation, "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}", TC::tecEvac, A12);
        if (A - A12 > 0)
            add(E.ventilation, "{C9406643-7F3B-446F-9437-78992E19B823}", TC::tecVMC, A - A12);
    } else if (isNew) {
        // The older calculation versions do not split by category: one record per system covers
        // the whole area.
        add(E.ventilation, "{C6CACBDE-F441-4C37-9592-4B60332735C7}", TC::tecVMC, A);
        add(E.sanitary, "{9C1E6F26-EEA5-4F7B-ADAF-E914D93E5030}", TC::tecSanitary, A);
        add(E.electrical, "{316F4B0B-B7EB-4F15-A62F-20E790C58FF0}", TC::tecElec, A);
    } else {
        // In a renovation each option adds its own records, independently of the others, so
        // several ventilation options can add up.
        if (r.renovVentilStd) {
            if (A12 > 0)
                add(E.ventilation, "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}", TC::tecEvac, A12);
            if (A - A12 > 0)
                add(E.ventilation, "{C9406643-7F3B-446F-9437-78992E19B823}", TC::tecVMC, A - A12);
        }
        if (r.renovVentilEvac && !recent)
            add(E.ventilation, "{7221E345-E541-44DA-ACFA-0AFFF51078C8}", TC::tecVMC, A12);
        if (r.renovVentilCanadian && !recent) {
            if (A12 > 0)
                add(E.ventilation, "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}", TC::tecCanadian, A12);
            if (A - A12 > 0) {
                // The area outside A12 is shared equally between two entries: 400 gives 200 each,
                // so no area counts twice.
                add(E.ventilation, "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}", TC::tecCanadian, (A - A12) / 2);
                add(E.ventilation, "{50831A85-CFFD-43B4-8553-A191028BF590}", TC::tecCanadian, (A - A12) / 2);
            }
        }
        if (r.renovSanitary) {
            if (A12 > 0)
                add(E.sanitary, "{C306397A-A612-4458-A912-5548B7494864}", TC::tecSanitary, A12);
            if (A3 > 0)
                add(E.sanitary, "{B6F3B94C-2068-4E49-9C23-65794897978A}", TC::tecSanitary, A3);
            // Category 4 and the remainder use the same entry but are tested apart, so the area of
            // category 4 still counts in full when the remainder is not positive.
            if (A4 > 0)
                add(E.sanitary, "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", TC::tecSanitary, A4);
            if (A - A12 - A3 - A4 > 0)
                add(E.sanitary, "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", TC::tecSanitary, A - A12 - A3 - A4);
        }
        if (r.renovElectrical) {
            if (A12 + A4 > 0)
                add(E.electrical, "{16BABE8F-EE52-4E18-918F-992878383063}", TC::tecElec, A12 + A4);
            if (A3 > 0)
                add(E.electrical, "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}", TC::tecElec, A3);
            if (A - A12 - A3 - A4 > 0)
                add(E.electrical, "{E2C09054-629C-427A-AD03-783CD0B4B0ED}", TC::tecElec, A - A12 - A3 - A4);
        }
    }
}

// ---------------------------------------------------------------------------
// Impacts

void CalcEquipInputLCA(TLCAEquipInput &input, int lifeSpan, TLCAWorkType workType, TLCAPhasesOutput &result,
                       bool &usesUserData, const TLCACalcOptions &options, TLCANorm norm)
{
    InitLCAPhasesOutput(result);
    // Skipped records leave with the zeros set above, so they add nothing to their group. In new
    // work the renovated flag is not looked at.
    if (workType != TLCAWorkType::wtNew && !input.renovated)
        return;
    // The entry is required even when the user supplied the impacts; without it the record counts
    // as zero.
    if (!dmLCA || !dmLCA->GetInfos(input.guid, TLCAObjectType::LCAequip, input.iEq,
                                   TLCATransportType::LCATransportNone))
        return;
    const int tableLifespan = LCATecLifespans[input.categ][options.ct2032version];
    // The record's own lifespan counts only if the norm allows it and it is not 0; otherwise the
    // table value for the category applies.
    const int L =
        (LCANormFlags[norm][FlagUserTecLifespans] && input.lifespan != 0) ? input.lifespan : tableLifespan;
    input.iEq.autoLifespan = tableLifespan;
    input.iEq.lifeSpan = L;
    // The replacements plus the first installation, so cycles is the number of times the equipment
    // is installed: one replacement gives 2.
    const double cycles =
        GetReplacementCount(L, lifeSpan, L, options, norm, workType != TLCAWorkType::wtNew) + 1;
    if (input.bUserData) {
        // Taken as entered, with the factor already applied where FillEquipInput does so. There is
        // no separate elimination, but replacements below still multiply the entered value.
        result.impManufacturing = input.UserData;
        InitLCAImpacts(result.impElimination);
        usesUserData = true;
    } else {
        result.impManufacturing = ScaleImpacts(input.iEq.me_manuf, input.factor);
        // Elimination covers all cycles at once, while manufacturing covers the first installation
        // and replacement the rest. With unit impacts 100 and 10, factor 2 and 3 cycles:
        // manufacturing 200, elimination 60, replacement 400, total 660.
        result.impElimination = ScaleImpacts(input.iEq.me_elim, cycles * input.factor);
    }
    InitLCAImpacts(result.impTransport);
    result.impReplacement = ScaleImpacts(result.impManufacturing, cycles - 1);
    result.impTotal = AddImpacts4(result.impManufacturing, result.impReplacement, result.impTransport,
                                  result.impElimination);
}

void CalcEquipLCA(TLCAEquip &equip, int lifeSpan, TLCAWorkType workType, TLCAImpacts &total,
                  bool &usesUserData, const TLCACalcOptions &options, TLCANorm norm)
{
    // Cleared before summing, so a repeated calculation does not pile up and a group without
    // records ends at zero.
    InitLCAPhasesOutput(equip.output);
    for (TLCAEquipInput &in : equip.input) {
        TLCAPhasesOutput r;
        CalcEquipInputLCA(in, lifeSpan, workType, r, usesUserData, options, norm);
        equip.output = AddPhasesOutputs(equip.output, r);
    }
    total = equip.output.impTotal;
}

void CalcEquipmentsLCA(TLCAEquipments &e, int lifeSpan, TLCAWorkType workType, TLCAEquipmentOutput &result,
                       bool &usesUserData, const TLCACalcOptions &options, TLCANorm norm)
{
    // Reset once here because the calls below only ever raise the flag; resetting it per group
    // would lose what an earlier group reported.
    usesUserData = false;
    InitLCAEquipmentOutput(result);
    CalcEquipLCA(e.production, lifeSpan, workType, result.impProduction, usesUserData, options, norm);
    CalcEquipLCA(e.stc, lifeSpan, workType, result.impSTC, usesUserData, options, norm);
    CalcEquipLCA(e.pv, lifeSpan, workType, result.impPV, usesUserData, options, norm);
    CalcEquipLCA(e.distribution, lifeSpan, workType, result.impDistribution, usesUserData, options, norm);
    CalcEquipLCA(e.ventilation, lifeSpan, workType, result.impVentilation, usesUserData, options, norm);
    CalcEquipLCA(e.sanitary, lifeSpan, workType, result.impSanitary, usesUserData, options, norm);
    CalcEquipLCA(e.electrical, lifeSpan, workType, result.impElectrical, usesUserData, options, norm);
    // Seven groups are summed in two steps, the first four being carried into the second sum by t.
    TLCAImpacts t = AddImpacts4(result.impProduction, result.impSTC, result.impPV, result.impDistribution);
    result.impTotal = AddImpacts4(t, result.impVentilation, result.impSanitary, result.impElectrical);
}

void CalcTechnicalLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options)
{
    // Must come first, as both branches read building.input.lifeSpan afterwards.
    ApplyNormLifespan(building.input.lifeSpan, norm);
    bool usesUserData = false;
    TLCAEquipmentOutput result;
    // The estimate needs both the norm's flag and the option. It lives in a local record, so
    // building.equipment stays as it was and only the output shows the estimated values.
    if (LCANormFlags[norm][FlagQuick] && options.useQuickCalc) {
        TLCAEquipments quick;
        EstimateQuickEquipments(building, options, quick);
        CalcEquipmentsLCA(quick, building.input.lifeSpan, building.input.workType, result, usesUserData,
                          options, norm);
    } else {
        CalcEquipmentsLCA(building.equipment, building.input.lifeSpan, building.input.workType, result,
                          usesUserData, options, norm);
    }
    building.output.impEquipment = result;
    // Combined with the earlier value, so a flag already raised on the building is not lost when
    // no equipment uses user data.
    building.output.hasManufData = building.output.hasManufData || usesUserData;
}
