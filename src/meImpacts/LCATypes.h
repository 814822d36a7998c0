#pragma once

// The records every LCA-aware part of the program exchanges: the project
// fills a TLCABuilding (or a single TLCAElement), the engine writes its
// results back into the same records, and result pages, charts, reports and
// exports read them.
//
// Enumeration ordinals are stored in files and compared by order, so the
// members keep their declared order and explicit values: never reorder them.
//
// Records own their texts (QString) and their lists (QList), so copying a
// record copies everything and the Free routines are plain resets.

#include "common/GuidUtils.h"
#include "meImpacts/LCAEnum.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// ---------------------------------------------------------------------------
// Enumerations

enum class TTecCateg {
    tecProd = 0,
    tecBHE = 1,
    tecDistrib = 2,
    tecDiffusion = 3,
    tecSanitary = 4,
    tecElec = 5,
    tecVMC = 6,
    tecEvac = 7,
    tecVPI = 8,
    tecCanadian = 9,
    tecSTC = 10,
    tecPV = 11,
};
VARNOK_LCA_ENUM_COUNT(TTecCateg, 12);

// How replacement counts are rounded.
enum class TLCANbReplType {
    nrRound = 0,
    nrFrac = 1,
    nrRoundSup = 2,
    nrNone = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCANbReplType, 4);

enum class TLCANorm {
    cnMinergieEco = 0,
    cnFreeCh = 1,
    cn2000W = 2,
    cnDGNB = 3,
    cnSNBS = 4,
    cnLux = 5,
};
VARNOK_LCA_ENUM_COUNT(TLCANorm, 6);

enum class TLCADataBase {
    dbKBOB = 0,
    dbOkobauDat = 1,
    dbLux = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCADataBase, 3);

// The order is interleaved (Oko2016 and Lux2016 sit among the KBOB versions);
// "KBOB 2016 or later" style tests are ordinal comparisons and include them.
enum class TLCADataVersion {
    datKBOB2011 = 0,
    datKBOB2012 = 1,
    datKBOB2014 = 2,
    datOko2016 = 3,
    datKBOB2016 = 4,
    datLux2016 = 5,
    datKBOB2022 = 6,
    datKBOB2022v3 = 7,
    datKBOB2022v4 = 8,
    datKBOB2022v5 = 9,
    datKBOB2022v6 = 10,
    datKBOB2022v62 = 11,
};
VARNOK_LCA_ENUM_COUNT(TLCADataVersion, 12);

enum class TLCA2032Version {
    ct2032_Old = 0,
    ct2032_2020 = 1,
};
VARNOK_LCA_ENUM_COUNT(TLCA2032Version, 2);

enum class TLCACalcVersion {
    verMECO2011 = 0,
    verMECO2013 = 1,
    verMECO2016 = 2,
    verMECO2018 = 3,
    verMECO2020 = 4,
    verMECO2021 = 5,
    verMECO2023 = 6,
};
VARNOK_LCA_ENUM_COUNT(TLCACalcVersion, 7);

enum class TLCAThreshold {
    limNone = 0,
    limMinergieEco = 1,
    limMinergiePEco = 2,
    limMinergieA = 3,
    limMinergieAEco = 4,
    limSIA2040_2011 = 5,
    limSNBS = 6,
    limSIA2040_2017 = 7,
};
VARNOK_LCA_ENUM_COUNT(TLCAThreshold, 8);

// What an element stands against: outside, non-heated zone, ground, inside.
enum class TLCAAgainst {
    LCAagExt = 0,
    LCAagZnh = 1,
    LCAagGrd = 2,
    LCAagInt = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCAAgainst, 4);

enum class TLCAConsumer {
    enHeating = 0,
    enDHW = 1,
    enCooling = 2,
    enVentilation = 3,
    enLighting = 4,
    enEquipment = 5,
    enELectricity = 6,
};
VARNOK_LCA_ENUM_COUNT(TLCAConsumer, 7);

enum class TLCAObjectType {
    LCAmat = 0,
    LCAequip = 1,
    LCAenergy = 2,
    LCATransport = 3,
    LCAcomp = 4,
    LCAundefined = 5,
};
VARNOK_LCA_ENUM_COUNT(TLCAObjectType, 6);

enum class TLCAEnergyUnity {
    enMJ_y = 0,
    enMJ_ym2 = 1,
    enKwh_y = 2,
    enKwh_ym2 = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCAEnergyUnity, 4);

// LCABTK: an element whose impacts are given whole.
enum class TLCAElementType {
    LCAWall = 0,
    LCARoof = 1,
    LCAFloor = 2,
    LCAWindow = 3,
    LCADoor = 4,
    LCAIntWall = 5,
    LCAIntFloor = 6,
    LCABTK = 7,
};
VARNOK_LCA_ENUM_COUNT(TLCAElementType, 8);

// Reference unit of a reference entry.
enum class TLCARef {
    kg = 0,
    m2 = 1,
    m3 = 2,
    mj = 3,
    kwh = 4,
    tkm = 5,
    pkm = 6,
    m2sre = 7,
    m2col = 8,
    kwp = 9,
    m2y = 10,
    kw = 11,
    stk = 12,
    m = 13,
    kgkm = 14,
    a = 15,
    km = 16,
};
VARNOK_LCA_ENUM_COUNT(TLCARef, 17);

enum class TLCAStatus {
    LCAgreen = 0,
    LCAyellow = 1,
    LCAred = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAStatus, 3);

enum class TLCATypeStructure {
    structNone = 0,
    structNotBearing = 1,
    structBearing = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCATypeStructure, 3);

enum class TLCATypeRenovation {
    renov_a = 0,
    renov_b = 1,
    renov_c = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCATypeRenovation, 3);

enum class TLCAIntWallType {
    iwLeichtbau = 0,
    iwMassivbau = 1,
    iwGlasbau = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAIntWallType, 3);

enum class TLCAIntFloorType {
    ifBetondecke = 0,
    ifBrettstapeldecke = 1,
    ifHolzhohlkastendecke = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAIntFloorType, 3);

enum class TLCAIntFloorThickness {
    ifT1 = 0,
    ifT2 = 1,
    ifT3 = 2,
    ifT4 = 3,
    ifT5 = 4,
    ifT6 = 5,
    ifT7 = 6,
    ifT8 = 7,
    ifT9 = 8,
    ifT10 = 9,
};
VARNOK_LCA_ENUM_COUNT(TLCAIntFloorThickness, 10);

enum class TLCANoiseProtect {
    npAvg = 0,
    npHigh = 1,
};
VARNOK_LCA_ENUM_COUNT(TLCANoiseProtect, 2);

enum class TLCAIntWallDegree {
    degLow = 0,
    degAvg = 1,
    degHigh = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAIntWallDegree, 3);

enum class TLCAWorkType {
    wtNew = 0,
    wtRenov = 1,
    wtMixed = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAWorkType, 3);

enum class TLCAReturn {
    lca_ok = 0,
    lca_matNotExists = 1,
    lca_noStruct = 2,
    lca_undefinedError = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCAReturn, 4);

enum class TLCATransportType {
    LCATransportNone = 0,
    LCATRansportStd = 1,
    LCATransportUser = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCATransportType, 3);

enum class TLuxIEco12Method {
    luxIEco12MethodTab12Only = 0,
    luxIEco12MethodCalcLambda = 1,
    luxIEco12MethodCalcLambdaDensity = 2,
    luxIEco12MethodTab12orCalc1 = 3,
    luxIEco12MethodTab12orCalc2 = 4,
};
VARNOK_LCA_ENUM_COUNT(TLuxIEco12Method, 5);

// Formwork of concrete layers.
enum class TLCACoffrage {
    cofNone = 0,
    cofReinforcedConcrete = 1,
    cofAllConcrete = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCACoffrage, 3);

enum class TLCASmallBuilding {
    small1000tot = 0,
    small1000 = 1,
    small500 = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCASmallBuilding, 3);

enum class TLCALifespanMode {
    lcaLifespanModeOld = 0,
    lcaLifespanModeEccc = 1,
};
VARNOK_LCA_ENUM_COUNT(TLCALifespanMode, 2);

enum class TLCAExcavMachine {
    lcaExcavMachineAvg = 0,
    lcaExcavMachineFAP = 1,
    lcaExcavMachinenoFAP = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAExcavMachine, 3);

enum class TLCAExcavVehicle {
    lcaExcavVehicle75 = 0,
    lcaExcavVehicle160 = 1,
    lcaExcavVehicle320 = 2,
    lcaExcavVehicle400 = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCAExcavVehicle, 4);

enum class TLCAShutter {
    lcaShutterNone = 0,
    lcaShutterAustellStorenMotor = 1,
    lcaShutterLamellenStorenMotor = 2,
    lcaRolladenStorenMotor = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCAShutter, 4);

enum class TLCAElectrical {
    lcaElecDwelling = 0,
    lcaElecOffice = 1,
    lcaElecAverage = 2,
};
VARNOK_LCA_ENUM_COUNT(TLCAElectrical, 3);

enum class TLCASanitary {
    lcaSanitaryDwelling = 0,
    lcaSanitaryOfficeSimple = 1,
    lcaSanitaryOfficeComplex = 2,
    lcaSanitaryAverageDwellingOfficeComplex = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCASanitary, 4);

enum class TAirStatus {
    asNoAir = 0,
    asAirVenNot = 1,
    asAirVenLow = 2,
    asAirVenAvg = 3,
    asAirVenHigh = 4,
};
VARNOK_LCA_ENUM_COUNT(TAirStatus, 5);

// Internal wall and floor types of the Luxembourg method. They are declared
// here because the calculation options (TLCALuxOpts) hold them; the tables
// and routines of that method are in their own unit.
enum class TLuxIntWall {
    LuxMurIntBlocPierrePonceEnduitPlatre = 0,
    LuxMurIntOssatureBoisLaineMineralePlaqueCartonPlatre = 1,
    LuxMurIntBriqueArgileEnduitArgile = 2,
    LuxMurIntBlocBetonEnduitPlatre = 3,
    LuxMurIntBriqueGresCalcaireEnduitPlatre = 4,
    LuxMurIntBlocArgileExpanseeEnduitPlatre = 5,
    LuxMurIntBriqueEnduitPlatre = 6,
    LuxMurIntBoisMassifPlaqueCartonPlatre = 7,
    LuxMurIntOssatureMetalliqueLianeMineralePlaqueCartonPlatre = 8,
};
VARNOK_LCA_ENUM_COUNT(TLuxIntWall, 9);

enum class TLuxIntFloor {
    luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment = 0,
    luxDalleIntPoutresBoisLamellesCollesIsolationAcoustiqueChapeCiment = 1,
    luxDalleIntPoutresTjiIsolationAcoustiqueChapeCiment = 2,
    luxDalleIntMassiveBoisIsolationAcoustiqueChapeCiment = 3,
    luxDalleIntMassiveBoisLamelleColleIsolationAcoustiqueChapeCiment = 4,
    luxDalleIntElementsBetonPrefabriquesIsolationAcoustiqueChapeCiment = 5,
    luxDalleIntBetonCouleeSurPlaceIsolationAcoustiqueChapeCiment = 6,
    luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeGranulesBetonCellulaire = 7,
    luxDalleIntPoutresBoisLamellesCollesIsolationAcoustiqueChapeGranulesBetonCellulaire = 8,
    luxDalleIntPoutresTjiIsolationAcoustiqueChapeGranulesBetonCellulaire = 9,
    luxDalleIntMassiveBoisIsolationAcoustiqueChapeGranulesBetonCellulaire = 10,
    luxDalleIntMassiveBoisLamelleColleIsolationAcoustiqueChapeGranulesBetonCellulaire = 11,
    luxDalleIntElémentsBetonPrefabriquesIsolationAcoustiqueChapeGranulesBetonCellulaire = 12,
    luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire = 13,
};
VARNOK_LCA_ENUM_COUNT(TLuxIntFloor, 14);

// ---------------------------------------------------------------------------
// Text tables of enumerations (stored as they stand, not translated)

extern const TEnumArray<TLCAObjectType, QString> LCAObjectTypeTexts; // "material", "technical", ...
extern const TEnumArray<TLCARef, QString> LCARefTexts;               // "kg", "m²", ...
extern const TEnumArray<TLCACoffrage, QString> LCACoffrageTexts;     // "none", "armed", "all"

// ---------------------------------------------------------------------------
// Simple types

// Display position of an indicator: 1 to 4, never 0.
using TIndPos = int;
inline constexpr TIndPos IndPosFirst = 1;
inline constexpr TIndPos IndPosLast = 4;
inline constexpr int IndPosCount = 4;

// One value per indicator display position, indexed 1..4 (never 0).
template <typename T> struct TIndArray {
    // Raw storage, 0-based: callers go through operator[] with a position.
    std::array<T, IndPosCount> items{};

    T &operator[](TIndPos pos) noexcept
    {
        Q_ASSERT(pos >= IndPosFirst && pos <= IndPosLast);
        return items[static_cast<std::size_t>(pos - IndPosFirst)];
    }
    const T &operator[](TIndPos pos) const noexcept
    {
        Q_ASSERT(pos >= IndPosFirst && pos <= IndPosLast);
        return items[static_cast<std::size_t>(pos - IndPosFirst)];
    }
    bool operator==(const TIndArray &) const = default;
};

// The values of the four indicators the reference data has in positions 1..4.
using TLCAImpacts = TIndArray<double>;

// Building category of a floor area; 0 is the non-heated zone.
using TLCAZone = int;
inline constexpr TLCAZone LCAZoneFirst = 0;
inline constexpr TLCAZone LCAZoneLast = 12;
inline constexpr int LCAZoneCount = 13;
using TCatFloorArea = std::array<double, LCAZoneCount>;
using TCatFloorAreaE = std::array<std::array<double, 2>, LCAZoneCount>;

// The LCA code of one material per data version: a GUID text, "-" for none,
// or empty.
using TLCADataVersionLCACode = TEnumArray<TLCADataVersion, QString>;

// ---------------------------------------------------------------------------
// Limits and status

// Target value and limit value of one indicator.
struct TLCALimit {
    double L1 = 0;
    double L2 = 0;
    bool operator==(const TLCALimit &) const = default;
};

// Construction (grey), operation and mobility parts.
struct TLCAIndLimit {
    TLCALimit mat;
    TLCALimit expl;
    TLCALimit mob;
    bool operator==(const TLCAIndLimit &) const = default;
};
using TLCALimits = TIndArray<TLCAIndLimit>;

struct TLCAIndStatus {
    TLCAStatus mat = TLCAStatus::LCAred;
    TLCAStatus expl = TLCAStatus::LCAred;
    TLCAStatus global = TLCAStatus::LCAred;
    bool operator==(const TLCAIndStatus &) const = default;
};
using TLCAStatusRec = TIndArray<TLCAIndStatus>;

// ---------------------------------------------------------------------------
// Output records

struct TLCAPhasesOutput {
    TLCAImpacts impManufacturing;
    TLCAImpacts impTransport;
    TLCAImpacts impReplacement;
    TLCAImpacts impElimination;
    TLCAImpacts impTotal;
    bool operator==(const TLCAPhasesOutput &) const = default;
};

// Result of a layer, a section or an element.
struct TLCAMatOutput {
    TLCAReturn returnCode = TLCAReturn::lca_ok;
    TLCAImpacts impManufacturing;
    TLCAImpacts impTransport;
    TLCAImpacts impReplacement;
    TLCAImpacts impElimination;
    TLCAImpacts impTotal;
    bool operator==(const TLCAMatOutput &) const = default;
};

// Impacts a materials-database entry brings itself (manufacturer or user data).
struct TLCAManufacturerImpacts {
    TLCAImpacts impManufacturing;
    TLCAImpacts impElimination;
    TLCAImpacts impTotal;
    bool operator==(const TLCAManufacturerImpacts &) const = default;
};

// Totals and areas of the seven element groups (0..6).
inline constexpr int LCAElemGroupCount = 7;
struct TLCAElemsOutput {
    std::array<TLCAImpacts, LCAElemGroupCount> imp{};
    std::array<double, LCAElemGroupCount> area{};
    bool operator==(const TLCAElemsOutput &) const = default;
};

struct TLCAEnergyOutput {
    TLCAImpacts impHeating;
    TLCAImpacts impDHW;
    TLCAImpacts impCooling;
    TLCAImpacts impLighting;
    TLCAImpacts impVentilation;
    TLCAImpacts impEquipment;
    TLCAImpacts impTotal;
    bool operator==(const TLCAEnergyOutput &) const = default;
};

struct TLCAEquipmentOutput {
    TLCAImpacts impProduction;
    TLCAImpacts impSTC;
    TLCAImpacts impPV;
    TLCAImpacts impDistribution;
    TLCAImpacts impVentilation;
    TLCAImpacts impSanitary;
    TLCAImpacts impElectrical;
    TLCAImpacts impTotal;
    bool operator==(const TLCAEquipmentOutput &) const = default;
};

struct TLCAPrepWorkOutput {
    TLCAImpacts impExcavation;
    TLCAImpacts impShoring;
    TLCAImpacts impPiles;
    TLCAImpacts impWaterPumping;
    TLCAImpacts impTotal;
    bool operator==(const TLCAPrepWorkOutput &) const = default;
};

// The result of a building.
struct TLCAOutput {
    TLCAElemsOutput impElements;
    TLCAPhasesOutput impPhases; // sum over the computed elements
    TLCAPhasesOutput impQuickInternalWalls;
    TLCAPhasesOutput impQuickInternalFloors;
    TLCAPhasesOutput impQuickZnhElements;
    TLCAEnergyOutput impEnergy;
    TLCAEquipmentOutput impEquipment;
    TLCAPrepWorkOutput impPrepWork;
    TLCAImpacts impTotal;
    TLCALimits limits;
    double limitMinergie = 0;
    TLCAStatusRec status;      // every status LCAred until a calculation with limits succeeds
    bool hasManufData = false; // some layer or equipment used manufacturer or user data
    QString lcaError;
    bool operator==(const TLCAOutput &) const = default;
};

// ---------------------------------------------------------------------------
// Reference-data view of one entry

// One transport leg.
struct TITr {
    TGUID uqid;      // the vehicle entry
    TLCAImpacts imp; // per tkm
    QString name;
    int no = 0;
    int distance = 0; // km
    double loss = 0;
    double mass = 0; // kg
    bool operator==(const TITr &) const = default;
};
using TtabItr = QList<TITr>;

struct TIMat {
    QString category; // category code of the reference table, e.g. "0", "16", "37"
    QString name_fr;
    QString name_en;
    QString name_de;
    QString name_it;
    QString desc_fr;
    QString desc_en;
    QString desc_de;
    QString desc_it;
    double area = 0;       // m² of the layer
    double densityDef = 0; // density of the reference entry
    double areaDensity = 0;
    int autoLifespan = 0; // the life span the rules give
    int lifeSpan = 0;     // the life span used
    // Under the lifespans of the eCCC-Bât codes, the layer has no code (the
    // rules give it none) and its lifespan is the other method's.
    bool otherMethodLifespan = false;
    double assLoss = 0; // assembly loss fraction
    TLCARef ref = TLCARef::kg;
    bool coff = false; // needs formwork
    bool isManufData = false;
    TLCAImpacts me_manuf;
    TLCAImpacts me_elim;
    TLCAImpacts me_total;
    TLCAImpacts me_infra; // the last three for vehicles
    TLCAImpacts me_vehicle;
    TLCAImpacts me_exploit;
    double nbRepl = 0; // replacements over the period
    double density = 0;
    double massStart = 0;  // kg at delivery
    double massFinish = 0; // kg built in
    double massElim = 0;   // kg disposed
    double trLoss = 0;
    double totalLoss = 0;
    TtabItr tr;
    int index = 0;
    bool operator==(const TIMat &) const = default;
};

// Positions of the first and last structural and bearing layers of a
// section; -1 when none.
struct TISec {
    int index = -1;
    int min_struct = -1;
    int max_Struct = -1;
    int min_bearing_struct = -1;
    int max_bearing_struct = -1;
    bool operator==(const TISec &) const = default;
};

struct TIEl {
    int index = -1;
    int min_dv = 0; // life span of the building used for the element
    bool operator==(const TIEl &) const = default;
};

// ---------------------------------------------------------------------------
// Building input records

struct TMeta {
    QString project;
    QString author;
    QString collab;
    QString softwareName;
    QString softwareVersion;
    bool operator==(const TMeta &) const = default;
};

struct TLCAQuickRenovTechnical {
    bool renovHeatProd = false;
    bool renovHeatDist = false;
    bool renovHeatDiff = false;
    bool renovVentilEvac = false;
    bool renovVentilStd = false;
    bool renovVentilCanadian = false;
    bool renovSanitary = false;
    bool renovElectrical = false;
    bool operator==(const TLCAQuickRenovTechnical &) const = default;
};

// Parameters of the quick calculation.
struct TQuickParams {
    TLCAIntWallType intWallType = TLCAIntWallType::iwLeichtbau;
    TLCAIntWallDegree intWallDegree = TLCAIntWallDegree::degLow;
    TLCANoiseProtect intWallNoiseProtect = TLCANoiseProtect::npAvg;
    double intWallAvgHeight = 0; // average storey height, m
    TLCAIntFloorType intFloorType = TLCAIntFloorType::ifBetondecke;
    TLCAIntFloorThickness intFloorThickness = TLCAIntFloorThickness::ifT1;
    double floorAreaAgainstNH = 0; // floor area against non-heated spaces, m²
    int nhFloorNb = 0;             // heated storeys
    double ugFloorArea = 0;        // underground floor area, m²
    int ugFloorNb = 0;             // underground storeys
    bool useBHE = false;           // borehole heat exchanger
    double pvArea = 0;
    double pvPower = 0;
    double stcArea = 0;
    TLCATypeRenovation renovationType = TLCATypeRenovation::renov_a;
    TLCAQuickRenovTechnical renovTechnical;
    bool operator==(const TQuickParams &) const = default;
};

struct TLCALuxOpts {
    double avgFloorHeight = 0;
    int nbFloors = 0;
    bool autoIntWall = false;  // estimate internal walls automatically
    bool autoIntFloor = false; // estimate internal floors automatically
    TLuxIntWall intWall = TLuxIntWall::LuxMurIntBlocPierrePonceEnduitPlatre;
    TLuxIntFloor intFloor = TLuxIntFloor::luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment;
    TLuxIEco12Method iEco12Method = TLuxIEco12Method::luxIEco12MethodTab12Only;
    bool operator==(const TLCALuxOpts &) const = default;
};

struct TLCACalcOptions {
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2011;
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2011;
    TLCA2032Version ct2032version = TLCA2032Version::ct2032_Old;
    TLCAThreshold threshold = TLCAThreshold::limNone;
    bool useQuickCalc = false;
    TQuickParams quickParams;
    int year = 0; // years of operating energy
    bool useLoss = false;
    TLCATransportType useTransport = TLCATransportType::LCATransportNone;
    bool useFixedLifespans = false;
    TLCANbReplType nbReplType = TLCANbReplType::nrRound;
    bool useAllZones = false;
    bool useDataManuf = false;
    bool useDataUser = false;
    TLCALuxOpts LuxOpts;
    bool is2040OccupPrecrip = false;
    bool is2040FoodShop = false;
    bool doUserData = false;
    QString indStr; // the chosen indicators
    TLCACoffrage coffrage = TLCACoffrage::cofNone;
    TLCALifespanMode lifespanMode = TLCALifespanMode::lcaLifespanModeOld;
    TLCASmallBuilding smallBuilding = TLCASmallBuilding::small1000tot;
    bool isCorrLimitRenov = false;
    bool operator==(const TLCACalcOptions &) const = default;
};

// One line per failed layer: 0-based indexes.
struct TLCALineReturn {
    int element = 0;
    int section = 0;
    int material = 0;
    TLCAReturn return_ = TLCAReturn::lca_ok; // `return` is a C++ keyword
    bool operator==(const TLCALineReturn &) const = default;
};
using TLCATabLineReturn = QList<TLCALineReturn>;

// ---------------------------------------------------------------------------
// Layer, section, element

struct TAirInput {
    TAirStatus status = TAirStatus::asNoAir;
    bool operator==(const TAirInput &) const = default;
};

struct TLCAMaterialInput {
    QString name;
    TGUID guid; // LCA code of the layer's material for the data version
    double mass = 0;
    double thickness = 0; // m
    double density = 0;
    double lambda = 0;
    TLCATypeStructure structure = TLCATypeStructure::structNone;
    int position = -1;
    bool renovated = false;    // built by the work; a layer not renovated gets no impacts
    int lifespan = 0;          // user life span
    bool isMatDBManuf = false; // the materials database brings manufacturer impacts
    bool isMatDBUser = false;  // ... or user impacts
    TLCAManufacturerImpacts impMatDB;
    QString replRef;
    TAirInput air;
    bool isHeated = false;
    QString luxInsul; // Luxembourg insulation code
    bool isInsulation = false;
    int originalLayerID = 0;
    QString ecccbat; // cost-element code
    bool operator==(const TLCAMaterialInput &) const = default;
};

struct TLCAMaterial {
    QString id;
    TLCAMaterialInput input;
    TIMat info;
    TLCAMatOutput output;
    bool operator==(const TLCAMaterial &) const = default;
};
using TLCAMaterials = QList<TLCAMaterial>;

struct TLCASectionInput {
    double areaPercent = 0; // share of the element area the section covers, as a factor
    double dec = 0;
    bool operator==(const TLCASectionInput &) const = default;
};

struct TLCASection {
    TLCASectionInput input;
    TLCAMaterials materials;
    TISec info;
    TLCAMatOutput output;
    bool operator==(const TLCASection &) const = default;
};
using TLCASections = QList<TLCASection>;

// Why an element of a building counts as nothing (see `noImpactData`).
enum class TLCANotComputed {
    lncNoData = 0,            // a catalogue product whose maker declares no impacts
    lncMissingEntry = 1,      // the library entry it names is found nowhere
    lncNoEntry = 2,           // no construction is chosen: its library id is empty
    lncOtherKind = 3,         // its entry is neither a construction nor a product
    lncProductUnfinished = 4, // a window whose maker's product is not chosen whole
    lncNoArea = 5,            // an area of 0 or less
    lncNoGlazing = 6,         // a window whose glazing is neither chosen nor given
    // A layer the engine cannot compute (the detail names it):
    lncUnknownDataset = 7, // its LCA dataset is not in the connected data
    lncNoLCALink = 8,      // its material is bound to no LCA dataset
    lncNoLifespan = 9,     // its eCCC-Bât code gives no lifespan
    // No situation is chosen: a reason of the building physics alone, which
    // never marks a record.
    lncNoSituation = 10,
    // A layer's material is stored with a conductivity of 0 where it needs
    // one (the detail names it): neither calculation takes it.
    lncZeroConductivity = 11,
    // A layer of its construction names a material that no library holds
    // (the detail names the layer's id).
    lncMissingMaterial = 12,
    // Its construction has no section, or a section without a layer the U
    // value takes: a reason of the building physics alone, which never
    // marks a record.
    lncNoUValueLayer = 13,
    // Its construction has no section, or a section without any layer (the
    // detail numbers it from 1): the LCA has nothing to count there.
    lncNoLayer = 14,
};
VARNOK_LCA_ENUM_COUNT(TLCANotComputed, 15);

// What a layer's reason is about: the material of a construction's layer,
// or the part of a window its layer stands for. A user acts on the part,
// which the dataset's id alone does not tell.
enum class TLCANotComputedPart {
    lnpLayer = 0,
    lnpWindowFrame = 1,
    lnpWindowGlazing = 2,
    lnpWindowShutter = 3,
};
VARNOK_LCA_ENUM_COUNT(TLCANotComputedPart, 4);

struct TLCAElementInput {
    QString name;
    QString category;
    int nb = 1; // count
    TLCAElementType typ = TLCAElementType::LCAWall;
    double area = 0;
    double slope = 0;
    TLCAAgainst against = TLCAAgainst::LCAagExt;
    TLCAPhasesOutput impactsBTK; // given impacts of an LCABTK element
    bool isRenoZone = false;
    int parentZoneCateg = 0; // zone category of the element; 0 when none
    bool internal = false;
    // An element without impacts to count (for the reason below): it has
    // no layers and counts as nothing, and what shows it says that it is
    // not computed, and why.
    bool noImpactData = false;
    TLCANotComputed notComputed = TLCANotComputed::lncNoData;
    // What the reason names: the library id not found, the name of the
    // entry of another kind, the part of a window's product still to choose
    // (the readiness name of it), the layer that cannot be computed; empty
    // otherwise.
    QString notComputedDetail;
    // For a layer's reason: the part the detail names.
    TLCANotComputedPart notComputedPart = TLCANotComputedPart::lnpLayer;
    bool operator==(const TLCAElementInput &) const = default;
};

struct TLCAElement {
    QString id;
    TLCAElementInput input;
    TLCASections sections;
    TIEl info;
    TLCAMatOutput output;
    double Uvalue = 0;
    bool operator==(const TLCAElement &) const = default;
};
using TLCAElements = QList<TLCAElement>;

// ---------------------------------------------------------------------------
// Energy, equipment, preparatory works

struct TLCAEnergyVectorInput {
    TGUID guid;
    double efficiency = 0;
    double cover = 0;
    bool renovated = false;
    bool operator==(const TLCAEnergyVectorInput &) const = default;
};

struct TLCAEnergyVector {
    TLCAEnergyVectorInput input;
    TIMat info;
    TLCAImpacts output;
    bool operator==(const TLCAEnergyVector &) const = default;
};

struct TLCAEnergy {
    QList<TLCAEnergyVector> vectors;
    double consumption = 0;
    TLCAEnergyUnity unity = TLCAEnergyUnity::enMJ_y;
    TLCAImpacts output;
    bool operator==(const TLCAEnergy &) const = default;
};
using pLCAEnergy = TLCAEnergy *;

struct TLCAEnergies {
    TLCAEnergy heating;
    TLCAEnergy dhw;
    TLCAEnergy cooling;
    TLCAEnergy lighting;
    TLCAEnergy ventilation;
    TLCAEnergy equipment;
    bool operator==(const TLCAEnergies &) const = default;
};

struct TLCAEquipInput {
    double factor = 0; // quantity
    bool renovated = false;
    TGUID guid;
    int lifespan = 0; // user life span
    TIMat iEq;
    bool bUserData = false;
    TLCAImpacts UserData; // user impacts per unit
    TTecCateg categ = TTecCateg::tecProd;
    bool operator==(const TLCAEquipInput &) const = default;
};
using TLCAEquipInputs = QList<TLCAEquipInput>;

struct TLCAEquip {
    TLCAEquipInputs input;
    TtabItr tr;
    TLCAPhasesOutput output;
    bool operator==(const TLCAEquip &) const = default;
};

struct TLCAEquipments {
    TLCAEquip production;
    TLCAEquip stc;
    TLCAEquip pv;
    TLCAEquip distribution;
    TLCAEquip ventilation;
    TLCAEquip sanitary;
    TLCAEquip electrical;
    bool operator==(const TLCAEquipments &) const = default;
};

struct TLCAPrepWorkInput {
    QString guid; // GUID text of a material or vehicle entry
    QString name;
    double factor = 0; // quantity
    bool operator==(const TLCAPrepWorkInput &) const = default;
};

struct TLCAPrepWork {
    TLCAPrepWorkInput input;
    TIMat info;
    TLCAImpacts output;
    bool operator==(const TLCAPrepWork &) const = default;
};
using TLCAPrepWorks = QList<TLCAPrepWork>;

// ---------------------------------------------------------------------------
// The building

struct TLCABuildingInput {
    TMeta meta;
    int lifeSpan = 0;             // calculation period, years
    TCatFloorArea catFloorArea{}; // floor area per zone, m²
    TCatFloorAreaE catFloorAreaE{};
    double museumArea = 0;
    double lengthExc = 0; // excavation pit, m
    double widthExc = 0;
    double heightExc = 0;
    int excavMode = 0;        // 0 dimensions given, 1 volumes given
    QString excavMachine;     // machine GUID text
    double excavdistance = 0; // km
    double excavDensity = 0;  // kg/m³
    QString excavVehicle;     // vehicle GUID text
    double excavVolume = 0;   // m³
    double excavBackfill = 0; // m³
    TLCAWorkType workType = TLCAWorkType::wtNew;
    TLCAPrepWorks prepworks;
    bool operator==(const TLCABuildingInput &) const = default;
};

struct TLCABuildingInfo {
    double va = 0;
    double vf = 0;
    bool operator==(const TLCABuildingInfo &) const = default;
};

struct TLCABuilding {
    TLCABuildingInput input;
    TLCABuildingInfo info;
    TLCAElements elements;
    TLCAEnergies energies;
    TLCAEquipments equipment;
    TLCAOutput output;
    // The installations and energy uses that the fill leaves out because
    // they are not ready, by name: they count nothing, and what shows the
    // totals names them with the elements not computed.
    QStringList notComputedParts;
    bool operator==(const TLCABuilding &) const = default;
};

// ---------------------------------------------------------------------------
// Plain data classes

// One indicator of the connected reference data; created and owned by the
// reference data module.
class TLCAIndicator
{
  public:
    QString id;
    QString dbcolumn;
    QString abr;
    QString classe;
    QString name_fr;
    QString name_de;
    QString name_eng;
    QString name_it;
    QString short_fr;
    QString short_de;
    QString short_eng;
    QString short_it;
    QString desc;
    QString fullname;
    QString unity;
    int digits = 0;
};
// Non-owning: the reference data module owns the indicators.
using TLCAIndicators = QList<TLCAIndicator *>;

// One reference entry in pick lists (isMat false for a category heading).
class TLCAMatInfo
{
  public:
    bool isMat = false;
    bool isOld = false;
    QString guid;
    QString kbob_id;
    QString name;
    QString categ;
    QString desc;
    QString unitRef;
    TLCAImpacts impacts;
    QString categID;
};

// Parameters of the pre-dimensioning calculator.
struct TPredimParams {
    int norm = 0;
    int meteo = 0;
    double factForm = 0;
};

// ---------------------------------------------------------------------------
// Reset routines: each sets the record to the state its comment gives.

void InitLCAImpacts(TLCAImpacts &imp);
void InitLCAMatOutput(TLCAMatOutput &out);
void InitLCAPhasesOutput(TLCAPhasesOutput &out);
void InitLCAPrepWorkOutput(TLCAPrepWorkOutput &out);
void InitLCAElemsOutput(TLCAElemsOutput &out);
void InitLCAManufacturerImpacts(TLCAManufacturerImpacts &imp);
void InitLCAEnergyOutput(TLCAEnergyOutput &out);
void InitLCAEquipmentOutput(TLCAEquipmentOutput &out);
void InitLCAIndStatus(TLCAIndStatus &status); // all LCAred
void InitLCAStatusRec(TLCAStatusRec &status);
void InitLCAIndLimit(TLCAIndLimit &limit);
void InitLCALimits(TLCALimits &limits);
// Every impact group and limit 0, every status LCAred, no manufacturer data,
// no error.
void InitLCAOutput(TLCAOutput &out);
// densityDef, autoLifespan, isManufData, massElim and index keep their values.
void InitIMat(TIMat &mat);
void InitISec(TISec &sec);
void InitIEl(TIEl &el);
// isInsulation, originalLayerID and ecccbat keep their values.
void InitLCAMaterial(TLCAMaterial &mat);
// dec keeps its value.
void InitLCASection(TLCASection &sec);
// nb 1; isRenoZone and internal keep their values.
void InitLCAElement(TLCAElement &el);
void InitLCAEquip(TLCAEquip &eq);
void InitLCAEquipments(TLCAEquipments &eqs);
void InitLCAEnergy(TLCAEnergy &en);
void InitLCAEnergies(TLCAEnergies &ens);
// museumArea, the excavation inputs other than the pit dimensions, workType
// and prepworks keep their values.
void InitLCABuilding(TLCABuilding &bld);

// Release routines. Records own their texts and lists, so releasing is a
// reset by the matching Init routine (on every nested record).
void FreeLCAMaterial(TLCAMaterial &mat);
void FreeLCASection(TLCASection &sec);
void FreeLCAElement(TLCAElement &el);
void FreeLCABuilding(TLCABuilding &bld);
void FreeLCAEquip(TLCAEquip &eq);
void FreeLCAEquipments(TLCAEquipments &eqs);
void FreeLCAEnergy(TLCAEnergy &en);

// Deep copies; a copy has no id (its id is set empty).
void CopyLCAElement(const TLCAElement &source, TLCAElement &destination);
void CopyLCASection(const TLCASection &source, TLCASection &destination);
void CopyLCAMaterial(const TLCAMaterial &source, TLCAMaterial &destination);
