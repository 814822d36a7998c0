/*
 * Decides whether two sets of calculation options are equal, and defines the constant texts of the
 * calculation norms and the idents of the report parts. Both tables are indexed by enum value, so
 * an entry's place alone ties it to its enumerator. Adding, removing or moving an enumerator in
 * the header means doing the same here.
 */
#include "meImpacts/BaseDatatypes.h"

#include "common/StrUtils.h"

namespace
{

// Absorbs rounding in computed monthly values: 0.1 + 0.2 and 0.3 count as equal in a monthly
// table, while as single values they differ.
constexpr double MonthlyEps = 1e-12;

// Monthly tables are compared on the months (places 1 to 12) unless the
// first place is given.
bool SameMonths(const TAExtended12 &A, const TAExtended12 &B, int First = 1)
{
    return SameFloatArray(A, B, First, 12, MonthlyEps);
}

// Sets only these four fields; the full text and menu caption stay empty and the two actions null.
TNormText NormText(const char16_t *ident, const char16_t *norm, const char16_t *perf, int group)
{
    TNormText t;
    t.ident = QString::fromUtf16(ident);
    t.norm = QString::fromUtf16(norm);
    t.perf = QString::fromUtf16(perf);
    t.MenuGroup = group;
    return t;
}

} // namespace

// Every listed field counts, even one the chosen types do not use: a different TiConst makes the
// records differ although TiType may be custom. TeMetoMth is the one table also compared at index
// 0. Two null stations are equal, while a NaN in a single value makes a record differ even from
// itself. A field added to the struct is ignored until it is added here too.
bool SameCalcOptions(const TPirdCalcOptions &A, const TPirdCalcOptions &B)
{
    // Stops at the first difference. Single values compare exactly, monthly
    // tables within MonthlyEps; the station by identity.
    return A.options == B.options && A.NormForCalc == B.NormForCalc &&
           A.OwnerEnvAgainst == B.OwnerEnvAgainst && A.OwnerEnvType == B.OwnerEnvType &&
           A.EnableCondensationCalc == B.EnableCondensationCalc && A.meteo == B.meteo &&
           A.StationAltitude == B.StationAltitude && A.BldAltitude == B.BldAltitude &&
           A.DefaultAltitude == B.DefaultAltitude && A.CorrectMeteoWithAlt == B.CorrectMeteoWithAlt &&
           A.Humref == B.Humref && A.DepthEnv == B.DepthEnv && A.TiType == B.TiType && A.TeType == B.TeType &&
           A.TeMin == B.TeMin && A.HReMin == B.HReMin && A.TeAvr == B.TeAvr &&
           SameMonths(A.TeMetoMth, B.TeMetoMth, 0) && A.TeConst == B.TeConst &&
           A.TeVarDelta == B.TeVarDelta && A.TiConst == B.TiConst && A.TiVarDelta == B.TiVarDelta &&
           A.HriType == B.HriType && A.HreType == B.HreType && A.HriConst == B.HriConst &&
           A.HreConst == B.HreConst && SameMonths(A.TeCustMth, B.TeCustMth) &&
           SameMonths(A.TiCustMth, B.TiCustMth) && SameMonths(A.HreMth, B.HreMth) &&
           SameMonths(A.HreCust, B.HreCust) && SameMonths(A.HriCust, B.HriCust) &&
           A.isUserResistances == B.isUserResistances && A.userRsi == B.userRsi && A.userRse == B.userRse;
}

// The idents often differ from the enumerator names, so check by position: cnCENTot is 6 and takes
// the seventh entry, "CENHourly". The entries are built at program start by NormText, so
// initialisers of globals in other source files must not read them.
const TEnumArray<TCalcNorm, TNormText> CalcNormTexts = {{
    NormText(u"SIAComp", u"SIA", u"380/1 Comparaison", 0),
    NormText(u"SIAJust", u"SIA", u"380/1 Justificatif", 0),
    NormText(u"SIAMin", u"SIA", u"380/1 Minergie", 0),
    NormText(u"SIAMinP", u"SIA", u"380/1 Minergie P", 0),
    NormText(u"SIAMinA", u"SIA", u"380/1 Minergie A", 0),
    NormText(u"CENComp", u"CEN (EN 13790)", u"Annuel", 1),
    NormText(u"CENHourly", u"CEN (EN 13790)", u"Horaire", 1),
    NormText(u"LuxComp", u"Luxembourg", u"Annuel", -1),
    NormText(u"DGLSComp", u"DLGs 192 (Italie)", u"", -1),
    NormText(u"SBEMComp", u"UK SBEM", u"", -1),
    NormText(u"SIA2031Light", u"SIA", u"380/4 Lumière", 0),
    NormText(u"SIA2031Vent", u"SIA", u"380/4 Ventilation", 0),
    NormText(u"SIA2031HeatLight", u"SIA", u"2031 + lumière", 0),
    NormText(u"SIA2031HeatLightVent", u"SIA", u"2031 + lumière + Ventilation", 0),
    NormText(u"SIA2031Tot", u"SIA", u"2031 Climatisation", 0),
    NormText(u"SIA2044", u"SIA", u"2044 Climatisation", 0),
    NormText(u"CEN13791", u"CEN (EN 13791)", u"SIA2044 et SIA380/4", 1),
    NormText(u"RT2005", u"France", u"RT2005", 2),
    NormText(u"RT2012", u"France", u"RT2012", 2),
    NormText(u"SIA3821", u"SIA", u"382/1", 0),
    NormText(u"Polysun", u"Polysun", u"", -1),
    NormText(u"Photovoltaic", u"Photovoltaic", u"", -1),
}};

// Position matters more than resemblance here: RepEn2b is 9 and has the ident "E1", RepEn1a is 12
// and has "C". Some idents contain spaces, such as "LCA report", so a list of them cannot be split
// at spaces.
const TEnumArray<TReportCheck, QString> ReportCheckIdents = {{
    QStringLiteral("Base"),
    QStringLiteral("Comment"),
    QStringLiteral("Constr"),
    QStringLiteral("Hum"),
    QStringLiteral("ModUDyn"),
    QStringLiteral("ModDeph"),
    QStringLiteral("ModLCA"),
    QStringLiteral("PIRDFirst"),
    QStringLiteral("PIRDComments"),
    QStringLiteral("E1"),
    QStringLiteral("E2"),
    QStringLiteral("AnnA"),
    QStringLiteral("C"),
    QStringLiteral("G"),
    QStringLiteral("Check"),
    QStringLiteral("Eco"),
    QStringLiteral("KWH"),
    QStringLiteral("Label"),
    QStringLiteral("UBat"),
    QStringLiteral("RTInput"),
    QStringLiteral("RepMinergieEcoQuest"),
    QStringLiteral("EnfkTB"),
    QStringLiteral("JustRes"),
    QStringLiteral("LCA report"),
    QStringLiteral("LCA Lenoz report"),
    QStringLiteral("RepLuxElemsGrouped"),
    QStringLiteral("RepModOri"),
}};
