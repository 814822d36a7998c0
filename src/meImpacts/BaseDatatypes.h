#pragma once

// How the building physics of a construction is calculated (norm, climate,
// interior and exterior conditions per month, envelope situation), the
// report options and parts, the address and comment blocks of a project and
// the calculation norms of the energy calculations with their texts.
// The text form of the calculation options is written and read by the
// materials side, not here.

#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCATypes.h"

#include <QString>

#include <array>

// The climate station; it belongs to the project side and is only pointed
// to (compared by identity) here.
class TMeteo;
class QAction;

// Monthly values: months are indexes 1 to 12, index 0 is an extra value.
using TAExtended12 = std::array<double, 13>;
// Values per orientation.
using TOri16 = std::array<double, 16>;

// ---------------------------------------------------------------------------
// Enumerations

enum class TCalcNorm {
    cnSIAComparaison = 0,
    cnSIAJustificatif = 1,
    cnSIAMinergie = 2,
    cnSIAMinergieP = 3,
    cnSIAMinergieA = 4,
    cnCENComparaison = 5,
    cnCENTot = 6,
    cnLuxJustificatif = 7,
    cnUNIComparaison = 8,
    cnSBEM = 9,
    cnSwissLight = 10,
    cnSwissVent = 11,
    cnSwissHeatLight = 12,
    cnSwissHeatLightVent = 13,
    cnSwissTot = 14,
    cnSIA2044 = 15,
    cnCEN13791 = 16,
    cnRT2005 = 17,
    cnRT2012 = 18,
    cnSIA3821 = 19,
    cnPolysun = 20,
    cnPhotovoltaic = 21,
};
VARNOK_LCA_ENUM_COUNT(TCalcNorm, 22);

enum class TAgainst_p {
    ag_ext = 0,
    ag_Earth = 1,
    ag_znh = 2,
    ag_z = 3,
    ag_build = 4,
    ag_fixed = 5,
};
VARNOK_LCA_ENUM_COUNT(TAgainst_p, 6);

enum class TReportCheck {
    RepBase = 0,
    RepComment = 1,
    RepConstr = 2,
    RepHum = 3,
    RepModUDyn = 4,
    RepModDeph = 5,
    RepModLCA = 6,
    RepPIRDFirst = 7,
    RepPIRDComments = 8,
    RepEn2b = 9,
    RepE2 = 10,
    RepAnnA = 11,
    RepEn1a = 12,
    RepG = 13,
    RepCheck = 14,
    RepEco = 15,
    RepKWH = 16,
    RepLabel = 17,
    RepUBat = 18,
    RepRTInput = 19,
    RepMinergieEcoQuest = 20,
    RepEnFKTB = 21,
    RepJustRes = 22,
    RepLCAReport = 23,
    RepLCALenoz = 24,
    RepLuxElemsGrouped = 25,
    RepModOri = 26,
};
VARNOK_LCA_ENUM_COUNT(TReportCheck, 27);
using TReportChecks = TEnumSet<TReportCheck>;

enum class TOrderParam {
    orNone = 0,
    orType = 1,
    orModel = 2,
    orParent = 3,
    orOri = 4,
    orName = 5,
};
VARNOK_LCA_ENUM_COUNT(TOrderParam, 6);
// Sort keys in order of precedence.
using TOrderParamArray = std::array<TOrderParam, 4>;

enum class TParentEnveloppeType {
    evpt_none = 0,
    evtp_roof = 1,
    evtp_floor = 2,
    evtp_wall = 3,
};
VARNOK_LCA_ENUM_COUNT(TParentEnveloppeType, 4);

enum class TPirdAgainst {
    pag_ext = 0,
    pag_Earth = 1,
    pag_others = 2,
};
VARNOK_LCA_ENUM_COUNT(TPirdAgainst, 3);

enum class TPirdNorm {
    pirdnorm_ISO = 0,
    pirdnorm_SIA = 1,
};
VARNOK_LCA_ENUM_COUNT(TPirdNorm, 2);

enum class TPirdNormVersion {
    unVerOld = 0,
    unVer2014 = 1,
};
VARNOK_LCA_ENUM_COUNT(TPirdNormVersion, 2);

enum class TPirdTempType {
    pirdTT_Constant = 0,
    pirdTT_varDelta = 1,
    pirdTT_varCustom = 2,
};
VARNOK_LCA_ENUM_COUNT(TPirdTempType, 3);

enum class TPirdHrType {
    pirdHT_Ext = 0,
    pirdHT_Constant = 1,
    pirdHT_varCustom = 2,
};
VARNOK_LCA_ENUM_COUNT(TPirdHrType, 3);

// Which parts of the options the user may see or change and which inherited
// values are overridden.
enum class TPirdcalcOptOpt {
    pirdOOpt_readonly = 0,
    pirdOOpt_hideEnvType = 1,
    pirdOOpt_hideEnvAgainst = 2,
    pirdOOpt_lockEnvType = 3,
    pirdOOpt_lockEnvAgainst = 4,
    pirdOOpt_lockNorm = 5,
    pirdOOpt_lockMeteo = 6,
    pirdOOpt_InternalOverridable = 7,
    pirdOOpt_ExternalOverridable = 8,
    pirdOOpt_InternalOverriden = 9,
    pirdOOpt_ExternalOverriden = 10,
};
VARNOK_LCA_ENUM_COUNT(TPirdcalcOptOpt, 11);
using TPirdcalcOptOpts = TEnumSet<TPirdcalcOptOpt>;

// ---------------------------------------------------------------------------
// Hygrothermal calculation options of a construction, a project group or
// the application.

struct TPirdCalcOptions {
    TPirdcalcOptOpts options;
    TPirdNorm NormForCalc = TPirdNorm::pirdnorm_ISO;
    TPirdNormVersion NormVersion = TPirdNormVersion::unVerOld;
    TPirdAgainst OwnerEnvAgainst = TPirdAgainst::pag_ext;
    TParentEnveloppeType OwnerEnvType = TParentEnveloppeType::evpt_none;
    bool EnableCondensationCalc = false; // the Glaser condensation calculation is done
    TMeteo *meteo = nullptr;             // the climate station; not owned
    QString Humref;                      // reference of the humidity class
    double StationAltitude = 0;          // m
    double BldAltitude = 0;              // m
    bool DefaultAltitude = false;        // the building lies at the station's altitude
    bool CorrectMeteoWithAlt = false;    // correct the station's temperatures for the altitude difference
    double DepthEnv = 0;                 // depth of the element in the ground
    TPirdTempType TiType = TPirdTempType::pirdTT_Constant;
    TPirdTempType TeType = TPirdTempType::pirdTT_Constant;
    double TeMin = 0;
    double HReMin = 0;
    double TeAvr = 0;
    TAExtended12 TeMetoMth{}; // from the station
    TAExtended12 TeCustMth{}; // as entered
    double TeConst = 0;
    double TeVarDelta = 0;
    TAExtended12 TiCustMth{};
    double TiConst = 0;
    double TiVarDelta = 0;
    TPirdHrType HriType = TPirdHrType::pirdHT_Ext;
    TPirdHrType HreType = TPirdHrType::pirdHT_Ext;
    double HriConst = 0;
    double HreConst = 0;
    TAExtended12 HreMth{};
    TAExtended12 HreCust{};
    TAExtended12 HriCust{};
    bool IsDoor = false;
    bool IsInternal = false;
    double Slope = 0;               // degrees
    bool LCAUserData = false;       // user LCA data of the materials database may be used
    bool LCAManufData = false;      // manufacturer LCA data may be used
    bool isRenoZone = false;        // the element belongs to a renovated zone
    bool isUserResistances = false; // surface resistances given by the user
    double userRsi = 0;
    double userRse = 0;
};

// Whether two option records give the same calculation. The norm version,
// door, internal, slope, LCA data and renovation flags take no part; single
// values compare exactly, monthly tables within 1e-12; the climate station
// must be the same object.
bool SameCalcOptions(const TPirdCalcOptions &A, const TPirdCalcOptions &B);

// ---------------------------------------------------------------------------
// Mapping tables

inline constexpr TEnumArray<TAgainst_p, TPirdAgainst> PirdAgainstOfAgainst = {{
    TPirdAgainst::pag_ext,
    TPirdAgainst::pag_Earth,
    TPirdAgainst::pag_others,
    TPirdAgainst::pag_others,
    TPirdAgainst::pag_others,
    TPirdAgainst::pag_others,
}};

inline constexpr TEnumArray<TCalcNorm, TPirdNorm> PirdNormOfCalcNorm = {{
    TPirdNorm::pirdnorm_SIA, // cnSIAComparaison
    TPirdNorm::pirdnorm_SIA, // cnSIAJustificatif
    TPirdNorm::pirdnorm_SIA, // cnSIAMinergie
    TPirdNorm::pirdnorm_SIA, // cnSIAMinergieP
    TPirdNorm::pirdnorm_SIA, // cnSIAMinergieA
    TPirdNorm::pirdnorm_ISO, // cnCENComparaison
    TPirdNorm::pirdnorm_ISO, // cnCENTot
    TPirdNorm::pirdnorm_ISO, // cnLuxJustificatif
    TPirdNorm::pirdnorm_ISO, // cnUNIComparaison
    TPirdNorm::pirdnorm_ISO, // cnSBEM
    TPirdNorm::pirdnorm_SIA, // cnSwissLight
    TPirdNorm::pirdnorm_SIA, // cnSwissVent
    TPirdNorm::pirdnorm_SIA, // cnSwissHeatLight
    TPirdNorm::pirdnorm_SIA, // cnSwissHeatLightVent
    TPirdNorm::pirdnorm_SIA, // cnSwissTot
    TPirdNorm::pirdnorm_SIA, // cnSIA2044
    TPirdNorm::pirdnorm_ISO, // cnCEN13791
    TPirdNorm::pirdnorm_ISO, // cnRT2005
    TPirdNorm::pirdnorm_ISO, // cnRT2012
    TPirdNorm::pirdnorm_SIA, // cnSIA3821
    TPirdNorm::pirdnorm_SIA, // cnPolysun
    TPirdNorm::pirdnorm_SIA, // cnPhotovoltaic
}};

// ---------------------------------------------------------------------------
// Norm texts

struct TNormText {
    QString ident;
    QString norm;
    QString perf;
    QString fulltext;
    QString MenuCaption;
    QAction *MenuItem = nullptr;    // not owned
    QAction *SubMenuItem = nullptr; // not owned
    int MenuGroup = 0;
};

// ident, norm, perf and group per norm; the other fields are empty.
extern const TEnumArray<TCalcNorm, TNormText> CalcNormTexts;

// ---------------------------------------------------------------------------
// Report options

struct TReportOpts {
    TIndPos indicator1 = IndPosFirst; // the two indicators a report shows
    TIndPos indicator2 = IndPosFirst;
    int unitType = 0;
    int glaserDrawOpt = 0;
    bool operator==(const TReportOpts &) const = default;
};

// The ident of each report part in the options.
extern const TEnumArray<TReportCheck, QString> ReportCheckIdents;

// ---------------------------------------------------------------------------
// Project blocks

struct TAdresseBlock {
    QString company;
    QString firstlastname;
    QString tel;
    QString fax;
    QString EMail;
    QString anAdresse;
    QString city;
    QString PostalCode;
    QString LuxPassNummer;
    bool operator==(const TAdresseBlock &) const = default;
};

struct TCommentBlock {
    QString Title;
    QString Comment;
    bool operator==(const TCommentBlock &) const = default;
};
