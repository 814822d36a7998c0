#pragma once

// What each kind of technical system emits for the LCA engine: equipment
// rows naming fixed datasets of the technical reference data. The rows
// depend only on the system's own parameters, the areas it serves as they
// count for the calculation, and a few settings of the calculation; the
// project classes gather those settings and call these routines, so the
// rules can be checked without a project.

#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QString>

#include <array>

// Address served areas by zone category 1..12.
inline double TecArea(const TTecAreas &a, int category)
{
    return (category >= 1 && category <= 12) ? a[std::size_t(category - 1)] : 0.0;
}
inline void SetTecArea(TTecAreas &a, int category, double value)
{
    if (category >= 1 && category <= 12)
        a[std::size_t(category - 1)] = value;
}

// ---------------------------------------------------------------------------
// System parameter enumerations (their ordinals are stored in project files)

enum class TProdType { prodStd = 0, prodPAC = 1, prodBHE = 2 };
enum class TDistribType { distribRadiator = 0, distribFloor = 1, distribAir = 2, distribCeiling = 3 };
// The pages list the distribution kinds in the order radiators, floor,
// ceiling, warm air, while files keep the ordinals above: the position in
// that list of a kind, and the kind at a position (radiators outside it).
int DistribListIndex(TDistribType type);
TDistribType DistribFromListIndex(int index);
enum class TSanitaryDegree { sanOfficeLow = 0, sanOfficeHigh = 1 };
enum class TVentilAirNeeds { an1 = 0, an2 = 1, an4 = 2, an6 = 3, an8 = 4 };
enum class TVentilChannels { chanSteel = 0, chanHDPE = 1 };
enum class TVentilCanadianLength { clShort = 0, clLong = 1 };
enum class TPVMontage { pvMontSlantedRoof = 0, pvMontFlatRoof = 1, pvMontFacade = 2, pvMontUndefined = 3 };
enum class TPVTechno { pvTechnoMono = 0, pvTechnoMulti = 1, pvTechnoCdTe = 2, pvTechnoCIS = 3 };
enum class TSTCUsage { stcECS = 0, stcEcsHeat = 1 };
enum class TSTCTechno { stcTecnoFlat = 0, stcTechnoTube = 1, stcTechnoPVTregen = 2, stcTechnoPVTstock = 3 };

inline constexpr int SanitaryBathroomKinds = 6;

// ---------------------------------------------------------------------------
// Every fixed dataset a technical system can name.

enum class TTecDataset {
    // production
    tdsHeatProduction,
    tdsBorehole,
    tdsHeatPumpByMass,
    tdsHeatPumpByCount,
    tdsHeatPumpBHEOld,
    tdsHeatPumpBHEByMass,
    tdsHeatPumpBHEByCount,
    // distribution
    tdsDistribDwelling,
    tdsDistribOther,
    tdsRadiatorOldArea,
    tdsRadiatorOldPower,
    tdsRadiator,
    tdsFloorHeating,
    tdsAirHeating,
    tdsCeilingHeating,
    // sanitary
    tdsSanitaryDwelling,
    tdsSanitaryOfficeSimple,
    tdsSanitaryOfficeComplex,
    tdsBathroom0,
    tdsBathroom1,
    tdsBathroom2,
    tdsBathroom3,
    tdsBathroom4,
    tdsBathroom5,
    // electrical
    tdsElecDwelling,
    tdsElecOffice,
    tdsElecAverage,
    // ventilation
    tdsVentilEvac,
    tdsDuctSteel,
    tdsDuctHDPE,
    tdsCanadianDwelling,
    tdsVentilUnitAn1,
    tdsVentilUnitAn2,
    tdsVentilUnitAn4,
    tdsVentilUnitAn6,
    tdsVentilUnitAn8,
    tdsEarthTubeShort,
    tdsEarthTubeLong,
    tdsVentilSingleRoom,
    // photovoltaics
    tdsPVSlantedGeneric,
    tdsPVSlantedMono,
    tdsPVSlantedMulti,
    tdsPVSlantedCdTe,
    tdsPVSlantedCIS,
    tdsPVFlatRoof,
    tdsPVFacade,
    tdsPVUndefined,
    // solar thermal
    tdsSTCPVTregen,
    tdsSTCPVTstock,
    tdsSTCHotWaterLarge,
    tdsSTCHotWaterSmall,
    tdsSTCFlat,
    tdsSTCTube,
    tdsCount
};

// Dataset GUID with braces, upper case.
QString TecDatasetGUID(TTecDataset ds);

// ---------------------------------------------------------------------------
// Settings of the calculation the rows depend on.

struct TTecLCAContext {
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62; // effective data version
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2023;    // effective calculation version
    TLCA2032Version ct2032version = TLCA2032Version::ct2032_2020;  // project's SIA 2032 version
    double pvWeight = 1.0;                                         // photovoltaic self-consumption weight
    double projectSre = 0;                                         // project's energy reference area
    double projectArea1 = 0;                                       // project's floor area of category 1
    double projectArea2 = 0;                                       // project's floor area of category 2
};

// "New data": KBOB 2014 or any later data version.
bool IsNewTecData(TLCADataVersion dv);

int TecDefaultLifespan(TTecCateg categ, TLCA2032Version v);

// Self-consumption weight of photovoltaics. Under cnFreeCh, cn2000W and
// cnDGNB by the mode (0: 40 % of the exported share counts, 1: all, other:
// the self-consumed share only); under the other norms the 40 % rule holds
// only with the 2023 calculation version.
double PVSelfConsumptionWeight(TLCANorm norm, int autoConsoMode, double autoConso,
                               TLCACalcVersion storedCalcVersion);
// Wp per m² of modules for a technology under a calculation version.
double PVDefaultWpM2(TPVTechno techno, TLCACalcVersion calcVersion);

// ---------------------------------------------------------------------------
// Parameters of each system kind, with their creation values.

struct TSysProdData {
    double Power = 0; // W per m² of served area
    TProdType ProdType = TProdType::prodStd;
    bool IsMass = false;
    double mass = 0;
    int nb = 0;
    double LenProbe = 0; // m
    int LifespanBHE = 0;
    bool lifespanBHEAuto = false;
};

struct TSysDistribData {
    double Power = 0; // W/m²
    TDistribType Distrib = TDistribType::distribRadiator;
};

struct TSysSanitaryData {
    TSanitaryDegree Degree = TSanitaryDegree::sanOfficeLow;
    std::array<int, SanitaryBathroomKinds> nbBathroom{};
    bool isHomeAuto = false;
    bool sanitaryAuto = true;
    TLCASanitary sanitaryTyp = TLCASanitary::lcaSanitaryDwelling;
};

struct TSysElectricalData {
    bool elecAuto = true;
    TLCAElectrical elecTyp = TLCAElectrical::lcaElecDwelling;
};

struct TSysVentilData {
    bool IsEvac = false;
    bool IsVMC = false;
    bool IsCanadian = false;
    TVentilAirNeeds AirNeeds = TVentilAirNeeds::an1;
    TVentilChannels Channels = TVentilChannels::chanSteel;
    TVentilCanadianLength CanadianLength = TVentilCanadianLength::clShort;
    int IndivRoom = 0;
};

struct TSysPVData {
    double area = 0; // m² of modules
    TPVMontage montage = TPVMontage::pvMontSlantedRoof;
    TPVTechno techno = TPVTechno::pvTechnoMono;
    double power = 0; // kWp
    bool powerAuto = false;
    int dataType = 0;
    double FactorWpM2 = 0;
    bool FactorWpM2Auto = false;
};

struct TSysSTCData {
    double area = 0; // m² of collectors
    TSTCUsage usage = TSTCUsage::stcECS;
    TSTCTechno techno = TSTCTechno::stcTecnoFlat;
};

// ---------------------------------------------------------------------------
// Rows. `areas` are the served areas as they count for this calculation,
// `sysAreas` (solar thermal) the system's own served areas, `ls` the
// system's effective lifespan, `lsBHE` the effective borehole lifespan.

void FillProdRows(const TSysProdData &d, const TTecAreas &areas, int ls, int lsBHE, const TTecLCAContext &ctx,
                  TLCAEquipInputs &inputs);
void FillDistribRows(const TSysDistribData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                     TLCAEquipInputs &inputs);
void FillSanitaryRows(const TSysSanitaryData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                      TLCAEquipInputs &inputs);
void FillElectricalRows(const TSysElectricalData &d, const TTecAreas &areas, int ls,
                        const TTecLCAContext &ctx, TLCAEquipInputs &inputs);
void FillVentilRows(const TSysVentilData &d, const TTecAreas &areas, int ls, const TTecLCAContext &ctx,
                    TLCAEquipInputs &inputs);
void FillPVRows(const TSysPVData &d, int ls, const TTecLCAContext &ctx, TLCAEquipInputs &inputs);
void FillSTCRows(const TSysSTCData &d, const TTecAreas &sysAreas, int ls, const TTecLCAContext &ctx,
                 TLCAEquipInputs &inputs);
