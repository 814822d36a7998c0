/*
 * Turns the settings of a building's technical systems into equipment rows for the LCA. Each Fill
 * function picks datasets from one table, works out the quantity that scales each of them and
 * appends the rows to the caller's list. The choice depends on the data version and, for several
 * systems, on how the areas divide into dwelling and other uses. Most rows go through addRow,
 * while photovoltaic and solar thermal rows are built and appended directly. The functions keep no
 * state and do not clear the list, so the rows of several systems can gather in it.
 */
#include "project/TechSystemsLCA.h"

#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCANorms.h"

namespace
{
// One table for every dataset, in the order of TTecDataset.
constexpr std::array<const char *, std::size_t(TTecDataset::tdsCount)> TecDatasetTable = {{
    // production
    "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", // tdsHeatProduction
    "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", // tdsBorehole
    "{2E1D8A40-9D72-4DC8-9437-9F8A09569BC0}", // tdsHeatPumpByMass
    "{D56A739D-0B27-4A9B-8780-23BA69EC6246}", // tdsHeatPumpByCount
    "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}", // tdsHeatPumpBHEOld
    "{4B44A230-A2A7-41AE-981A-6D54C10B2952}", // tdsHeatPumpBHEByMass
    "{E565BA02-C4B0-4524-A055-E4190B22270B}", // tdsHeatPumpBHEByCount
    // distribution
    "{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}", // tdsDistribDwelling
    "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}", // tdsDistribOther
    "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}", // tdsRadiatorOldArea
    "{046AC952-114A-4369-91FB-DF95A904C675}", // tdsRadiatorOldPower
    "{519A3C49-EFBE-4804-8336-7FBC318064EE}", // tdsRadiator
    "{B8A571D3-7BCD-428D-8C4F-EA60F95907C1}", // tdsFloorHeating
    "{BF1940B9-788C-4F43-B887-DCA81FA0D4AF}", // tdsAirHeating
    "{5843BD3D-B833-4126-80E3-7313145A824F}", // tdsCeilingHeating
    // sanitary
    "{C306397A-A612-4458-A912-5548B7494864}", // tdsSanitaryDwelling
    "{B6F3B94C-2068-4E49-9C23-65794897978A}", // tdsSanitaryOfficeSimple
    "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", // tdsSanitaryOfficeComplex
    "{A2322635-AD9F-4610-BA27-56A019308CE5}", // tdsBathroom0
    "{7E66AE0E-824A-4C2D-9C6F-B470E0C98F20}", // tdsBathroom1
    "{82703BC6-9E9D-4D29-9E04-FB3222FA941D}", // tdsBathroom2
    "{E7EF4D47-9135-4EDD-A210-D2D6BD89E68C}", // tdsBathroom3
    "{376415A3-3937-4F25-94C1-3A050D92B7EF}", // tdsBathroom4
    "{32C40B52-2C56-4494-8AE3-2D8780E789C3}", // tdsBathroom5
    // electrical
    "{16BABE8F-EE52-4E18-918F-992878383063}", // tdsElecDwelling
    "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}", // tdsElecOffice
    "{E2C09054-629C-427A-AD03-783CD0B4B0ED}", // tdsElecAverage
    // ventilation
    "{7221E345-E541-44DA-ACFA-0AFFF51078C8}", // tdsVentilEvac
    "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}", // tdsDuctSteel
    "{7614691A-66F0-4BB5-8888-52420564BA01}", // tdsDuctHDPE
    "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}", // tdsCanadianDwelling
    "{97BAECD9-31E4-4B67-A936-69C02217B4E6}", // tdsVentilUnitAn1
    "{7DCA353F-694D-426A-9864-E8F29A55AB60}", // tdsVentilUnitAn2
    "{C9406643-7F3B-446F-9437-78992E19B823}", // tdsVentilUnitAn4
    "{640EC027-98D0-45A4-8990-C10B68866FC3}", // tdsVentilUnitAn6
    "{5B53F7CF-FF5B-4620-BE43-3D1F2AA3BE2F}", // tdsVentilUnitAn8
    "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}", // tdsEarthTubeShort
    "{50831A85-CFFD-43B4-8553-A191028BF590}", // tdsEarthTubeLong
    "{9B5AA59A-BFAC-4650-A16B-025B72CD5C81}", // tdsVentilSingleRoom
    // photovoltaics
    "{DEDC14E8-51BD-4312-A1AB-390A712C5BDB}", // tdsPVSlantedGeneric
    "{11BFCB57-C662-45D7-A709-87EDF595669E}", // tdsPVSlantedMono
    "{B833386B-D841-47FA-A201-773218827017}", // tdsPVSlantedMulti
    "{7D49C45F-4C6F-4CDC-8A8A-FF6D76BC1567}", // tdsPVSlantedCdTe
    "{0E201389-8D05-4794-8197-D6E8F9633E49}", // tdsPVSlantedCIS
    "{E70CE884-3712-40FB-AE6A-1FF28A03E863}", // tdsPVFlatRoof
    "{A0BD8B29-3071-4CA4-8926-161E6A2D2D62}", // tdsPVFacade
    "{C7C556D8-F489-4D45-9C63-127453A26ECC}", // tdsPVUndefined
    // solar thermal
    "{C76BC41B-0C38-4C87-9763-094C24492E42}", // tdsSTCPVTregen
    "{AE61F436-618D-45ED-B2A3-2B09B2E8C35D}", // tdsSTCPVTstock
    "{EFE61E1A-A75F-4C93-855C-5C975CC48644}", // tdsSTCHotWaterLarge
    "{85F44327-A5BD-4EA0-BC4B-F57B22F422B2}", // tdsSTCHotWaterSmall
    "{892EDD40-AFFD-4A05-BAFD-B73E2E46EE7A}", // tdsSTCFlat
    "{0B85CB5F-94AB-4DEB-8502-5DD5A1D0A778}", // tdsSTCTube
}};

// Passes the factor on as it is, zero included. Callers that want no row for an empty quantity
// have to test it before the call.
void addRow(TLCAEquipInputs &inputs, TTecDataset ds, double factor, int ls, TTecCateg categ,
            const TTecLCAContext &ctx)
{
    AddEquipInput(inputs, TecDatasetGUID(ds), true, factor, ls, QString(), categ, ctx.calcVersion, false);
}

double TecAreasSum(const TTecAreas &a)
{
    double s = 0;
    for (double v : a)
        s += v;
    return s;
}

// Areas 1 and 2 count as dwelling. The distribution, sanitary, electrical and ventilation rows all
// take this sum out of the total to get the other uses, so a change here shifts all four.
double dwelling(const TTecAreas &a)
{
    return TecArea(a, 1) + TecArea(a, 2);
}
} // namespace

// Must stay the inverse of DistribFromListIndex: ceiling gives 2, and 2 gives ceiling again. A
// value outside the enum gives 0, the radiator.
int DistribListIndex(TDistribType type)
{
    switch (type) {
    case TDistribType::distribRadiator:
        return 0;
    case TDistribType::distribFloor:
        return 1;
    case TDistribType::distribCeiling:
        return 2;
    case TDistribType::distribAir:
        return 3;
    }
    return 0;
}

// An index outside 1 to 3, negative ones included, gives the radiator, so the result is a valid
// type for any input.
TDistribType DistribFromListIndex(int index)
{
    switch (index) {
    case 1:
        return TDistribType::distribFloor;
    case 2:
        return TDistribType::distribCeiling;
    case 3:
        return TDistribType::distribAir;
    default:
        return TDistribType::distribRadiator;
    }
}

// The enum value is the table index, so members and table rows have to keep the same order. The
// unsigned cast turns a negative value into a very large one, which lets the single comparison
// catch both ends; tdsCount and anything beyond it give an empty text.
QString TecDatasetGUID(TTecDataset ds)
{
    const auto i = std::size_t(ds);
    return i < TecDatasetTable.size() ? QString::fromLatin1(TecDatasetTable[i]) : QString();
}

// Compares by position in the enum, so a version placed after datKBOB2014 counts as new as well.
bool IsNewTecData(TLCADataVersion dv)
{
    return Ord(dv) >= Ord(TLCADataVersion::datKBOB2014);
}

// Direct table lookup, so both arguments have to be members of their enums. The version is the SIA
// 2032 one, which Ct2032VersionOf derives from a calculation version.
int TecDefaultLifespan(TTecCateg categ, TLCA2032Version v)
{
    return LCATecLifespans[categ][v];
}

// Share of the photovoltaic system that is counted, with autoConso as a fraction from 0 to 1. The
// mixed formula counts the self-consumed part fully and the rest at 0.4: for 0.3 it gives 0.7 *
// 0.4 + 0.3 = 0.58.
double PVSelfConsumptionWeight(TLCANorm norm, int autoConsoMode, double autoConso,
                               TLCACalcVersion storedCalcVersion)
{
    const double r = autoConso;
    // These three norms let the mode decide: with a fraction of 0.3, mode 0 gives 0.58, mode 1
    // gives 1 and any other mode gives 0.3.
    if (norm == TLCANorm::cnFreeCh || norm == TLCANorm::cn2000W || norm == TLCANorm::cnDGNB) {
        if (autoConsoMode == 0)
            return (1 - r) * 0.4 + r;
        if (autoConsoMode == 1)
            return 1;
        return r;
    }
    // The remaining norms ignore the mode. Only the stored version verMECO2023 applies the mixed
    // formula; with any other the system counts in full.
    if (storedCalcVersion == TLCACalcVersion::verMECO2023)
        return (1 - r) * 0.4 + r;
    return 1;
}

// Peak power per area used when the user gives none. Only the mono and multi values depend on the
// calculation version; CdTe and CIS stay at 60.
double PVDefaultWpM2(TPVTechno techno, TLCACalcVersion calcVersion)
{
    const bool v2023 = Ord(calcVersion) >= Ord(TLCACalcVersion::verMECO2023);
    switch (techno) {
    case TPVTechno::pvTechnoMono:
        return v2023 ? 215 : 100;
    case TPVTechno::pvTechnoMulti:
        return v2023 ? 190 : 90;
    case TPVTechno::pvTechnoCdTe:
    case TPVTechno::pvTechnoCIS:
        return 60;
    }
    // Reached only by a value outside the enum; the automatic power in FillPVRows then becomes
    // zero.
    return 0;
}

// The heat quantity is total area times specific power, divided by 1000: an area of 200 with a
// power of 30 gives 6. Older data scales heat pumps by this quantity, newer data by mass or by
// number of units.
void FillProdRows(const TSysProdData &d, const TTecAreas &areas, int ls, int lsBHE, const TTecLCAContext &ctx,
                  TLCAEquipInputs &inputs)
{
    const double A = TecAreasSum(areas);
    const bool newData = IsNewTecData(ctx.dataVersion);
    const double kW = A * d.Power / 1000;
    auto heat = [&] { addRow(inputs, TTecDataset::tdsHeatProduction, kW, ls, TTecCateg::tecProd, ctx); };
    // The borehole is scaled by probe length and has its own lifespan and category, so it can be
    // renewed at another interval than the heat production.
    auto borehole = [&] {
        addRow(inputs, TTecDataset::tdsBorehole, d.LenProbe, lsBHE, TTecCateg::tecBHE, ctx);
    };
    switch (d.ProdType) {
    case TProdType::prodStd:
        // Here the borehole is optional, so a length of zero adds no row for it.
        heat();
        if (d.LenProbe > 0)
            borehole();
        break;
    case TProdType::prodPAC:
        if (!newData)
            heat();
        else if (d.IsMass)
            addRow(inputs, TTecDataset::tdsHeatPumpByMass, d.mass, ls, TTecCateg::tecProd, ctx);
        else
            addRow(inputs, TTecDataset::tdsHeatPumpByCount, d.nb, ls, TTecCateg::tecProd, ctx);
        break;
    case TProdType::prodBHE:
        // Older data describes the system by two rows with the same quantity and takes no borehole
        // row. Newer data takes one pump row and a borehole row, whose length is passed on without
        // a test.
        if (!newData) {
            heat();
            addRow(inputs, TTecDataset::tdsHeatPumpBHEOld, kW, ls, TTecCateg::tecProd, ctx);
        } else {
            if (d.IsMass)
                addRow(inputs, TTecDataset::tdsHeatPumpBHEByMass, d.mass, ls, TTecCateg::tecProd, ctx);
            else
                addRow(inputs, TTecDataset::tdsHeatPumpBHEByCount, d.nb, ls, TTecCateg::tecProd, ctx);
            borehole();
        }
        break;
    }
}

// Writes two kinds of rows: distribution, split by use and present only with newer data, and
// diffusion, which covers the total area with either data. With a total of 500 and 300 of
// dwelling, newer data gives distribution rows of 300 and 200 and a diffusion row of 500.
void FillDistribRows(const TSysDistribData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                     TLCAEquipInputs &inputs)
{
    const double A = TecAreasSum(areas);
    const double dw = dwelling(areas);
    const bool newData = IsNewTecData(ctx.dataVersion);
    if (newData) {
        if (dw > 0)
            addRow(inputs, TTecDataset::tdsDistribDwelling, dw, ls, TTecCateg::tecDistrib, ctx);
        if (A - dw > 0)
            addRow(inputs, TTecDataset::tdsDistribOther, A - dw, ls, TTecCateg::tecDistrib, ctx);
    }
    const auto cat = TTecCateg::tecDiffusion;
    switch (d.Distrib) {
    case TDistribType::distribRadiator:
        // Newer data needs one radiator row by area. Older data needs two that belong together,
        // one by area and one by power: an area of 500 with a power of 30 gives 500 and 15.
        if (newData) {
            addRow(inputs, TTecDataset::tdsRadiator, A, ls, cat, ctx);
        } else {
            addRow(inputs, TTecDataset::tdsRadiatorOldArea, A, ls, cat, ctx);
            addRow(inputs, TTecDataset::tdsRadiatorOldPower, A * d.Power / 1000, ls, cat, ctx);
        }
        break;
    case TDistribType::distribFloor:
        addRow(inputs, TTecDataset::tdsFloorHeating, A, ls, cat, ctx);
        break;
    case TDistribType::distribAir:
        addRow(inputs, TTecDataset::tdsAirHeating, A, ls, cat, ctx);
        break;
    case TDistribType::distribCeiling:
        addRow(inputs, TTecDataset::tdsCeilingHeating, A, ls, cat, ctx);
        break;
    }
}

// In automatic mode the total is divided into dwelling, office (areas 3 and 6) and a rest, each
// with its own row if positive. In manual mode the whole area goes to the one chosen dataset,
// whatever the uses are.
void FillSanitaryRows(const TSysSanitaryData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                      TLCAEquipInputs &inputs)
{
    const auto cat = TTecCateg::tecSanitary;
    const double A = TecAreasSum(areas);
    if (d.sanitaryAuto) {
        const double dw = dwelling(areas);
        const double office = TecArea(areas, 3) + TecArea(areas, 6);
        if (dw > 0) {
            // Bathrooms are counted one by one only with datKBOB2012 data and when isHomeAuto is
            // off; otherwise the dwelling area is the quantity.
            if (d.isHomeAuto || ctx.dataVersion != TLCADataVersion::datKBOB2012) {
                addRow(inputs, TTecDataset::tdsSanitaryDwelling, dw, ls, cat, ctx);
            } else {
                // The kind is added to tdsBathroom0, so the bathroom members have to stay
                // consecutive and in order: kind 2 takes tdsBathroom2. The factor is a number of
                // bathrooms, not an area.
                for (int k = 0; k < SanitaryBathroomKinds; ++k)
                    if (d.nbBathroom[std::size_t(k)] > 0)
                        addRow(inputs, TTecDataset(int(TTecDataset::tdsBathroom0) + k),
                               d.nbBathroom[std::size_t(k)], ls, cat, ctx);
            }
        }
        if (office > 0) {
            addRow(inputs,
                   d.Degree == TSanitaryDegree::sanOfficeHigh ? TTecDataset::tdsSanitaryOfficeComplex
                                                              : TTecDataset::tdsSanitaryOfficeSimple,
                   office, ls, cat, ctx);
        }
        // Areas that are neither dwelling nor office take the dwelling dataset too: a total of 450
        // with 300 of dwelling and 100 of office leaves 50 here. This row is by area even when the
        // bathrooms were counted.
        const double rest = A - dw - office;
        if (rest > 0)
            addRow(inputs, TTecDataset::tdsSanitaryDwelling, rest, ls, cat, ctx);
        return;
    }
    switch (d.sanitaryTyp) {
    case TLCASanitary::lcaSanitaryDwelling:
        addRow(inputs, TTecDataset::tdsSanitaryDwelling, A, ls, cat, ctx);
        break;
    case TLCASanitary::lcaSanitaryOfficeSimple:
        addRow(inputs, TTecDataset::tdsSanitaryOfficeSimple, A, ls, cat, ctx);
        break;
    case TLCASanitary::lcaSanitaryOfficeComplex:
        addRow(inputs, TTecDataset::tdsSanitaryOfficeComplex, A, ls, cat, ctx);
        break;
    case TLCASanitary::lcaSanitaryAverageDwellingOfficeComplex:
        // no dataset exists for this mix
        break;
    }
}

// Automatic mode gives each group of areas its own row, and the data version decides the dataset
// for area 4 and for areas 5 and 11. Manual mode puts the whole area on the chosen dataset.
void FillElectricalRows(const TSysElectricalData &d, const TTecAreas &areas, int ls,
                        const TTecLCAContext &ctx, TLCAEquipInputs &inputs)
{
    const auto cat = TTecCateg::tecElec;
    const double A = TecAreasSum(areas);
    if (d.elecAuto) {
        const bool newData = IsNewTecData(ctx.dataVersion);
        // Drops empty groups, and also a slightly negative remainder that floating-point
        // subtraction can leave in the last call.
        auto add = [&](TTecDataset ds, double f) {
            if (f > 0)
                addRow(inputs, ds, f, ls, cat, ctx);
        };
        const double dw = dwelling(areas);
        const double a3 = TecArea(areas, 3), a4 = TecArea(areas, 4);
        const double a5_11 = TecArea(areas, 5) + TecArea(areas, 11);
        add(TTecDataset::tdsElecDwelling, dw);
        add(newData ? TTecDataset::tdsElecDwelling : TTecDataset::tdsElecOffice, a4);
        add(TTecDataset::tdsElecOffice, a3);
        add(newData ? TTecDataset::tdsElecAverage : TTecDataset::tdsElecOffice, a5_11);
        // Whatever the groups above did not take counts as office, so the rows add up to the
        // total. With 1000 in all, 600 of dwelling, 200 in area 3, 50 in area 4 and 100 in areas 5
        // and 11, the remainder is 50.
        add(TTecDataset::tdsElecOffice, A - (dw + a3 + a4 + a5_11));
        return;
    }
    switch (d.elecTyp) {
    case TLCAElectrical::lcaElecDwelling:
        addRow(inputs, TTecDataset::tdsElecDwelling, A, ls, cat, ctx);
        break;
    case TLCAElectrical::lcaElecOffice:
        addRow(inputs, TTecDataset::tdsElecOffice, A, ls, cat, ctx);
        break;
    case TLCAElectrical::lcaElecAverage:
        addRow(inputs, TTecDataset::tdsElecAverage, A, ls, cat, ctx);
        break;
    }
}

// Exhaust air, mechanical ventilation and single-room units are tested independently, so one
// system can add rows for all three. Earth tubes depend on mechanical ventilation and are skipped
// without it.
void FillVentilRows(const TSysVentilData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                    TLCAEquipInputs &inputs)
{
    const double A = TecAreasSum(areas);
    const double dw = dwelling(areas);
    if (d.IsEvac)
        addRow(inputs, TTecDataset::tdsVentilEvac, A, ls, TTecCateg::tecEvac, ctx);
    if (d.IsVMC) {
        // Dwellings are told apart by duct material and have a single earth-tube dataset; the
        // other uses below are told apart by air needs and tube length.
        if (dw > 0) {
            addRow(inputs,
                   d.Channels == TVentilChannels::chanHDPE ? TTecDataset::tdsDuctHDPE
                                                           : TTecDataset::tdsDuctSteel,
                   dw, ls, TTecCateg::tecVMC, ctx);
            if (d.IsCanadian)
                addRow(inputs, TTecDataset::tdsCanadianDwelling, dw, ls, TTecCateg::tecCanadian, ctx);
        }
        if (A - dw > 0) {
            // The air need is an offset from tdsVentilUnitAn1, so its enum has to follow the order
            // of the dataset members: value 2 takes tdsVentilUnitAn4.
            addRow(inputs, TTecDataset(int(TTecDataset::tdsVentilUnitAn1) + int(d.AirNeeds)), A - dw, ls,
                   TTecCateg::tecVMC, ctx);
            if (d.IsCanadian)
                addRow(inputs,
                       d.CanadianLength == TVentilCanadianLength::clLong ? TTecDataset::tdsEarthTubeLong
                                                                         : TTecDataset::tdsEarthTubeShort,
                       A - dw, ls, TTecCateg::tecCanadian, ctx);
        }
    }
    // Scaled by IndivRoom rather than by area, and left out with older data.
    if (d.IndivRoom > 0 && IsNewTecData(ctx.dataVersion))
        addRow(inputs, TTecDataset::tdsVentilSingleRoom, d.IndivRoom, ls, TTecCateg::tecVPI, ctx);
}

// The quantity is peak power, weighted by pvWeight in both modes. For an area of 50, a weight of
// 0.58 and the default of 215, the automatic power is 50 * 0.58 * 215 / 1000 = 6.235; an entered
// power of 10 gives 5.8.
void FillPVRows(const TSysPVData &d, int ls, const TTecLCAContext &ctx, TLCAEquipInputs &inputs)
{
    double factor;
    if (d.powerAuto) {
        const double wpm2 = d.FactorWpM2Auto ? PVDefaultWpM2(d.techno, ctx.calcVersion) : d.FactorWpM2;
        factor = d.area * ctx.pvWeight * wpm2 / 1000;
    } else {
        factor = d.power * ctx.pvWeight;
    }
    // Set beforehand so that a mounting value outside the enum still has a dataset.
    TTecDataset ds = TTecDataset::tdsPVUndefined;
    switch (d.montage) {
    case TPVMontage::pvMontSlantedRoof:
        // Only slanted roofs distinguish the cell technology, and only when dataType is not 0. The
        // technology is an offset from tdsPVSlantedMono, so both enums have to keep the same
        // order.
        ds = d.dataType == 0 ? TTecDataset::tdsPVSlantedGeneric
                             : TTecDataset(int(TTecDataset::tdsPVSlantedMono) + int(d.techno));
        break;
    case TPVMontage::pvMontFlatRoof:
        ds = TTecDataset::tdsPVFlatRoof;
        break;
    case TPVMontage::pvMontFacade:
        ds = TTecDataset::tdsPVFacade;
        break;
    case TPVMontage::pvMontUndefined:
        ds = TTecDataset::tdsPVUndefined;
        break;
    }
    TLCAEquipInput in;
    in.guid = StrToGUIDLoose(TecDatasetGUID(ds));
    in.factor = factor;
    in.renovated = true;
    in.lifespan = ls;
    in.categ = TTecCateg::tecPV;
    inputs.append(in);
}

// The factor is the collector area; the system areas only help to choose between the two hot-water
// datasets.
void FillSTCRows(const TSysSTCData &d, const TTecAreas &sysAreas, int ls, const TTecLCAContext &ctx,
                 TLCAEquipInputs &inputs)
{
    // The two PVT technologies are tested first and ignore the usage. For hot water, area 2 of the
    // system is compared with the project's reference area outside areas 1 and 2, plus area 1 of
    // the system. With a project of 1000, of which 200 and 600 are areas 1 and 2, and a system
    // area 1 of 100, the limit is 300: an area 2 above it takes the large dataset, exactly 300 the
    // small one.
    TTecDataset ds;
    if (d.techno == TSTCTechno::stcTechnoPVTregen)
        ds = TTecDataset::tdsSTCPVTregen;
    else if (d.techno == TSTCTechno::stcTechnoPVTstock)
        ds = TTecDataset::tdsSTCPVTstock;
    else if (d.usage == TSTCUsage::stcECS)
        ds = TecArea(sysAreas, 2) >
                     (ctx.projectSre - ctx.projectArea1 - ctx.projectArea2) + TecArea(sysAreas, 1)
                 ? TTecDataset::tdsSTCHotWaterLarge
                 : TTecDataset::tdsSTCHotWaterSmall;
    else
        ds = d.techno == TSTCTechno::stcTechnoTube ? TTecDataset::tdsSTCTube : TTecDataset::tdsSTCFlat;
    TLCAEquipInput in;
    in.guid = StrToGUIDLoose(TecDatasetGUID(ds));
    in.factor = d.area;
    in.renovated = true;
    in.lifespan = ls;
    in.categ = TTecCateg::tecSTC;
    inputs.append(in);
}
