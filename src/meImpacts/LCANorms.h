#pragma once

// What a norm, a calculation version, a data version and a target threshold
// mean to the program: read-only tables indexed by the LCA enumerations.
// Texts are stored as they stand (not translated). GUID texts are the form
// the project file stores (36 characters, no braces).

#include "meImpacts/LCATypes.h"

#include <QString>

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------
// Per-norm feature flags (flag 0 to 15)

inline constexpr int LCANormFlagCount = 16;
using TLCANormFlags = std::array<bool, LCANormFlagCount>;

// Flag meanings:
//  0 transport counts in a layer's total
//  1 losses may be switched by the user
//  2 operating energy is computed and counted
//  3 technical systems are computed and counted
//  4 plays no part in any result
//  5 preparatory works and excavation are computed and counted
//  6 target limits and a status per indicator are computed
//  7 read nowhere
//  8 the data version may be chosen on the project page
//  9 the building life span may be set by the user (else the norm's period)
// 10 user life spans of layers are honoured
// 11 user life spans of technical systems are honoured
// 12 quick estimates are available
// 13 the user's replacement rounding is honoured
// 14 manufacturer data is accepted without a warning in the report
// 15 elements without a zone category are computed
// clang-format off
inline constexpr TEnumArray<TLCANorm, TLCANormFlags> LCANormFlags = {{
    // 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15
    {{0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1}}, // cnMinergieEco
    {{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1}}, // cnFreeCh
    {{0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1}}, // cn2000W
    {{0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1}}, // cnDGNB
    {{0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1}}, // cnSNBS
    {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}}, // cnLux
}};
// clang-format on

// ---------------------------------------------------------------------------
// Per-norm defaults

struct TLCANormDefault {
    bool enabled;                // offered in the norm menu
    int period;                  // default calculation period, years
    std::uint8_t areaRefKind;    // reference-area text is "lcaAreaRef_" + this number
    TLCANbReplType nbReplType;   // default replacement rounding
    TLCATransportType transport; // transport mode the settings description shows
};

inline constexpr TEnumArray<TLCANorm, TLCANormDefault> LCANormDefaults = {{
    {true, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},     // cnMinergieEco
    {true, 0, 0, TLCANbReplType::nrRound, TLCATransportType::LCATransportUser},     // cnFreeCh
    {true, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},     // cn2000W
    {true, 50, 1, TLCANbReplType::nrRoundSup, TLCATransportType::LCATransportUser}, // cnDGNB
    {true, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},     // cnSNBS
    {true, 30, 0, TLCANbReplType::nrNone, TLCATransportType::LCATransportNone},     // cnLux
}};

// ---------------------------------------------------------------------------
// Phases of a layer computed under a norm: a bit set over the four layer phases.

inline constexpr std::uint8_t LCAPhaseManufacturing = 1; // bit 0
inline constexpr std::uint8_t LCAPhaseTransport = 2;     // bit 1
inline constexpr std::uint8_t LCAPhaseReplacement = 4;   // bit 2
inline constexpr std::uint8_t LCAPhaseElimination = 8;   // bit 3

inline constexpr TEnumArray<TLCANorm, std::uint8_t> LCANormPhases = {{13, 15, 13, 13, 13, 1}};

// ---------------------------------------------------------------------------
// Databases and data versions

using TLCADataVersions = TEnumSet<TLCADataVersion>;
using TLCADataBases = TEnumSet<TLCADataBase>;
using TLCACalcVersions = TEnumSet<TLCACalcVersion>;
using TLCAThresholds = TEnumSet<TLCAThreshold>;

extern const TEnumArray<TLCADataBase, QString> LCADataBaseNames;
extern const TEnumArray<TLCADataBase, QString> LCADataBaseShortNames;

namespace LCANormsDetail
{
using DV = TLCADataVersion;
inline constexpr TLCADataVersions KBOBVersions = {
    DV::datKBOB2011,   DV::datKBOB2012,   DV::datKBOB2014,   DV::datKBOB2016,   DV::datKBOB2022,
    DV::datKBOB2022v3, DV::datKBOB2022v4, DV::datKBOB2022v5, DV::datKBOB2022v6, DV::datKBOB2022v62,
};
inline constexpr TLCADataVersions KBOB2022Revisions = {
    DV::datKBOB2022v3, DV::datKBOB2022v4, DV::datKBOB2022v5, DV::datKBOB2022v6, DV::datKBOB2022v62,
};
} // namespace LCANormsDetail

inline constexpr TEnumArray<TLCADataBase, TLCADataVersions> LCADataBaseDataVersions = {{
    LCANormsDetail::KBOBVersions,
    {TLCADataVersion::datOko2016},
    {TLCADataVersion::datLux2016},
}};

inline constexpr TEnumArray<TLCADataBase, TLCANorm> LCADataBaseDefaultNorm = {{
    TLCANorm::cnMinergieEco,
    TLCANorm::cnLux,
    TLCANorm::cnLux,
}};

// Databases the calculation allows for a norm.
inline constexpr TEnumArray<TLCANorm, TLCADataBases> LCANormDataBases = {{
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbKBOB, TLCADataBase::dbOkobauDat},
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbKBOB, TLCADataBase::dbOkobauDat},
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbOkobauDat, TLCADataBase::dbLux},
}};

// Databases listed in the settings description of the project page.
inline constexpr TEnumArray<TLCANorm, TLCADataBases> LCANormDataBasesShown = {{
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbKBOB, TLCADataBase::dbOkobauDat, TLCADataBase::dbLux},
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbKBOB, TLCADataBase::dbOkobauDat},
    {TLCADataBase::dbKBOB},
    {TLCADataBase::dbOkobauDat, TLCADataBase::dbLux},
}};

extern const TEnumArray<TLCADataVersion, QString> LCADataVersionNames;
// Folder code: the KBOB tables of a version lie in "KBOB" + this code.
extern const TEnumArray<TLCADataVersion, QString> LCADataVersionCodes;
// Short display texts.
extern const TEnumArray<TLCADataVersion, QString> LCADataVersionTexts;

// Values for the report.
inline constexpr TEnumArray<TLCADataVersion, double> LCADataVersionValues = {
    {2011, 2012, 2014, 2016, 2016, 2016, 2022, 2022.3, 2022.4, 2022.5, 2022.6, 2022.62}};

// Calculation version used to connect the reference data of one data version
// in the LCA-codes editor.
inline constexpr TEnumArray<TLCADataVersion, TLCACalcVersion> LCADataVersionCalcVersion = {{
    TLCACalcVersion::verMECO2011, // datKBOB2011
    TLCACalcVersion::verMECO2013, // datKBOB2012
    TLCACalcVersion::verMECO2016, // datKBOB2014
    TLCACalcVersion::verMECO2016, // datOko2016
    TLCACalcVersion::verMECO2021, // datKBOB2016
    TLCACalcVersion::verMECO2021, // datLux2016
    TLCACalcVersion::verMECO2021, // datKBOB2022
    TLCACalcVersion::verMECO2023, // datKBOB2022v3
    TLCACalcVersion::verMECO2023, // datKBOB2022v4
    TLCACalcVersion::verMECO2023, // datKBOB2022v5
    TLCACalcVersion::verMECO2023, // datKBOB2022v6
    TLCACalcVersion::verMECO2023, // datKBOB2022v62
}};

// Data versions allowed for a norm.
inline constexpr TEnumArray<TLCANorm, TLCADataVersions> LCANormDataVersions = {{
    LCANormsDetail::KBOBVersions,                                                 // cnMinergieEco
    TLCADataVersions::All(),                                                      // cnFreeCh
    LCANormsDetail::KBOBVersions,                                                 // cn2000W
    LCANormsDetail::KBOBVersions + TLCADataVersions{TLCADataVersion::datOko2016}, // cnDGNB
    LCANormsDetail::KBOBVersions,                                                 // cnSNBS
    {TLCADataVersion::datOko2016, TLCADataVersion::datLux2016},                   // cnLux
}};

inline constexpr TEnumArray<TLCANorm, TLCADataVersion> LCANormDefaultDataVersion = {{
    TLCADataVersion::datKBOB2022v62,
    TLCADataVersion::datKBOB2022v62,
    TLCADataVersion::datKBOB2022v62,
    TLCADataVersion::datKBOB2022v62,
    TLCADataVersion::datKBOB2022v62,
    TLCADataVersion::datLux2016,
}};

namespace LCANormsDetail
{
using CV = TLCACalcVersion;
// Rows of the calculation-version restriction, per calculation version.
inline constexpr TEnumArray<TLCACalcVersion, TLCADataVersions> MinergieEcoByCalc = {{
    {DV::datKBOB2011, DV::datKBOB2012},
    {DV::datKBOB2011, DV::datKBOB2012},
    {DV::datKBOB2014},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2016, DV::datKBOB2022},
    KBOB2022Revisions,
}};
inline constexpr TEnumArray<TLCACalcVersion, TLCADataVersions> SIA2040ByCalc = {{
    {DV::datKBOB2011, DV::datKBOB2012},
    {DV::datKBOB2011, DV::datKBOB2012},
    {DV::datKBOB2014},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2014, DV::datKBOB2016, DV::datKBOB2022},
    KBOB2022Revisions,
}};
inline constexpr TEnumArray<TLCACalcVersion, TLCADataVersions> DGNBByCalc = {{
    {},
    {},
    {DV::datKBOB2014},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2014, DV::datKBOB2016},
    {DV::datKBOB2014, DV::datKBOB2016, DV::datKBOB2022},
    KBOB2022Revisions,
}};
inline constexpr TEnumArray<TLCACalcVersion, TLCADataVersions> NoRestriction = {};
} // namespace LCANormsDetail

// Data versions allowed for a norm and calculation version; an empty set
// means no restriction by calculation version.
inline constexpr TEnumArray<TLCANorm, TEnumArray<TLCACalcVersion, TLCADataVersions>>
    LCACalcVersionDataVersions = {{
        LCANormsDetail::MinergieEcoByCalc, // cnMinergieEco
        LCANormsDetail::NoRestriction,     // cnFreeCh
        LCANormsDetail::SIA2040ByCalc,     // cn2000W
        LCANormsDetail::DGNBByCalc,        // cnDGNB
        LCANormsDetail::SIA2040ByCalc,     // cnSNBS
        LCANormsDetail::NoRestriction,     // cnLux
    }};

// Data versions for which the target-limit tables use their KBOB 2022 variant.
inline constexpr TLCADataVersions LCALimitDataVersions = {TLCADataVersion::datKBOB2022};

// Data versions under which the newer formwork rule applies.
inline constexpr TLCADataVersions LCAFormworkDataVersions = {
    TLCADataVersion::datKBOB2016,    TLCADataVersion::datKBOB2022,   TLCADataVersion::datKBOB2022v3,
    TLCADataVersion::datKBOB2022v4,  TLCADataVersion::datKBOB2022v5, TLCADataVersion::datKBOB2022v6,
    TLCADataVersion::datKBOB2022v62,
};

// Data versions whose windows carry shutters: none, so every shutter test
// answers false.
inline constexpr TLCADataVersions LCAShutterDataVersions = {};

// ---------------------------------------------------------------------------
// Calculation versions

extern const TEnumArray<TLCACalcVersion, QString> LCACalcVersionNames;
extern const TEnumArray<TLCACalcVersion, QString> LCACalcVersionTexts;
// Identify the version in the project file.
extern const TEnumArray<TLCACalcVersion, QString> LCACalcVersionGUIDs;

inline constexpr TEnumArray<TLCANorm, TLCACalcVersions> LCANormCalcVersions = {{
    TLCACalcVersions::All(),
    TLCACalcVersions::All(),
    TLCACalcVersions::All(),
    TLCACalcVersions::Range(TLCACalcVersion::verMECO2016, TLCACalcVersion::verMECO2023),
    TLCACalcVersions::All(),
    {},
}};

inline constexpr TEnumArray<TLCANorm, TLCACalcVersion> LCANormDefaultCalcVersion = {{
    TLCACalcVersion::verMECO2023,
    TLCACalcVersion::verMECO2021,
    TLCACalcVersion::verMECO2021,
    TLCACalcVersion::verMECO2021,
    TLCACalcVersion::verMECO2021,
    TLCACalcVersion::verMECO2021,
}};

// Versions whose rules changed (life spans, indicator ids, energy units).
inline constexpr TLCACalcVersions LCANewCalcVersions = {TLCACalcVersion::verMECO2021,
                                                        TLCACalcVersion::verMECO2023};
inline constexpr TLCACalcVersions LCAReportCalcVersions = {
    TLCACalcVersion::verMECO2020, TLCACalcVersion::verMECO2021, TLCACalcVersion::verMECO2023};

extern const TEnumArray<TLCA2032Version, QString> LCA2032VersionTexts;

// ---------------------------------------------------------------------------
// Thresholds

extern const TEnumArray<TLCAThreshold, QString> LCAThresholdNames;
extern const TEnumArray<TLCAThreshold, QString> LCAThresholdGUIDs;

// Thresholds offered for a norm (listed in ordinal order).
inline constexpr TEnumArray<TLCANorm, TLCAThresholds> LCANormThresholds = {{
    {TLCAThreshold::limMinergieEco, TLCAThreshold::limMinergiePEco, TLCAThreshold::limMinergieA,
     TLCAThreshold::limMinergieAEco},
    {TLCAThreshold::limNone},
    {TLCAThreshold::limSIA2040_2011, TLCAThreshold::limSIA2040_2017},
    {TLCAThreshold::limNone},
    {TLCAThreshold::limSNBS},
    {TLCAThreshold::limNone},
}};

// Indicators named in the settings description.
extern const TEnumArray<TLCANorm, QString> LCANormIndicatorsText;

// ---------------------------------------------------------------------------
// Preparatory works and options stored by GUID

extern const TEnumArray<TLCAExcavMachine, QString> LCAExcavMachineNames;
extern const TEnumArray<TLCAExcavMachine, QString> LCAExcavMachineGUIDs;
extern const TEnumArray<TLCAExcavVehicle, QString> LCAExcavVehicleNames;
extern const TEnumArray<TLCAExcavVehicle, QString> LCAExcavVehicleGUIDs;
extern const TEnumArray<TLCAShutter, QString> LCAShutterGUIDs;
extern const TEnumArray<TLCACoffrage, QString> LCACoffrageGUIDs;           // project key "shuttering"
extern const TEnumArray<TLCASmallBuilding, QString> LCASmallBuildingGUIDs; // project key "smallbuilding"
extern const TEnumArray<TLCALifespanMode, QString> LCALifespanModeGUIDs;   // project key "lifespanmode"

// ---------------------------------------------------------------------------
// Default technical-system life spans (years) per SIA 2032 version.

inline constexpr TEnumArray<TTecCateg, TEnumArray<TLCA2032Version, int>> LCATecLifespans = {{
    {{20, 20}}, // tecProd
    {{40, 40}}, // tecBHE
    {{30, 30}}, // tecDistrib
    {{30, 30}}, // tecDiffusion
    {{30, 30}}, // tecSanitary
    {{30, 30}}, // tecElec
    {{30, 30}}, // tecVMC
    {{30, 30}}, // tecEvac
    {{30, 30}}, // tecVPI
    {{30, 30}}, // tecCanadian
    {{20, 30}}, // tecSTC
    {{30, 30}}, // tecPV
}};
