/*
 * Pins down the basic enumerations, the constant tables indexed by them and the comparison of
 * calculation options. The enumeration tests fix ordinals and counts, and the table tests then
 * look up rows by enumerator, partly by sample and partly over the whole range. For
 * SameCalcOptions, a sample record is built twice, one copy is changed in a single place, and the
 * two are compared in both directions. The last test looks at defaults and equality of small
 * report and project records.
 */
#include "meImpacts/BaseDatatypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// An enumerator inserted or moved shifts the ordinals of those after it, and the checks spread
// along each enumeration catch that. Anything that stores or indexes by ordinal depends on this
// order.
TEST(BaseDatatypesEnums, OrdinalsFollowDeclaredOrder)
{
    // The count is one more than the last ordinal: 22 norms end at cnPhotovoltaic with 21, as 27
    // report checks end at RepModOri with 26.
    EXPECT_EQ(EnumCount<TCalcNorm>(), 22);
    EXPECT_EQ(Ord(TCalcNorm::cnLuxJustificatif), 7);
    EXPECT_EQ(Ord(TCalcNorm::cnSwissLight), 10);
    EXPECT_EQ(Ord(TCalcNorm::cnSIA3821), 19);
    EXPECT_EQ(Ord(TCalcNorm::cnPhotovoltaic), 21);
    EXPECT_EQ(Ord(TAgainst_p::ag_fixed), 5);
    EXPECT_EQ(EnumCount<TReportCheck>(), 27);
    EXPECT_EQ(Ord(TReportCheck::RepEn2b), 9);
    EXPECT_EQ(Ord(TReportCheck::RepLCAReport), 23);
    EXPECT_EQ(Ord(TReportCheck::RepModOri), 26);
    EXPECT_EQ(Ord(TOrderParam::orName), 5);
    EXPECT_EQ(Ord(TParentEnveloppeType::evtp_wall), 3);
    EXPECT_EQ(Ord(TPirdAgainst::pag_others), 2);
    EXPECT_EQ(Ord(TPirdNorm::pirdnorm_SIA), 1);
    EXPECT_EQ(Ord(TPirdNormVersion::unVer2014), 1);
    EXPECT_EQ(Ord(TPirdTempType::pirdTT_varCustom), 2);
    EXPECT_EQ(Ord(TPirdHrType::pirdHT_Constant), 1);
    EXPECT_EQ(Ord(TPirdcalcOptOpt::pirdOOpt_lockMeteo), 6);
    EXPECT_EQ(Ord(TPirdcalcOptOpt::pirdOOpt_ExternalOverriden), 10);
}

TEST(BaseDatatypesTables, AgainstAndNormMappings)
{
    EXPECT_EQ(PirdAgainstOfAgainst[TAgainst_p::ag_ext], TPirdAgainst::pag_ext);
    EXPECT_EQ(PirdAgainstOfAgainst[TAgainst_p::ag_Earth], TPirdAgainst::pag_Earth);
    // These values share one target, so the mapping loses information and cannot be turned back
    // into a TAgainst_p.
    for (TAgainst_p a : EnumRange(TAgainst_p::ag_znh, TAgainst_p::ag_fixed))
        EXPECT_EQ(PirdAgainstOfAgainst[a], TPirdAgainst::pag_others) << Ord(a);

    // The eight norms expected to map to ISO. The loop below demands SIA for each norm outside the
    // set, so a new norm has to be entered here if it belongs to ISO.
    const TEnumSet<TCalcNorm> iso = {
        TCalcNorm::cnCENComparaison, TCalcNorm::cnCENTot, TCalcNorm::cnLuxJustificatif,
        TCalcNorm::cnUNIComparaison, TCalcNorm::cnSBEM,   TCalcNorm::cnCEN13791,
        TCalcNorm::cnRT2005,         TCalcNorm::cnRT2012};
    for (TCalcNorm n : EnumRange<TCalcNorm>())
        EXPECT_EQ(PirdNormOfCalcNorm[n], iso.contains(n) ? TPirdNorm::pirdnorm_ISO : TPirdNorm::pirdnorm_SIA)
            << Ord(n);
}

TEST(BaseDatatypesTables, CalcNormTextRows)
{
    // A selection of rows, not the whole table. In these rows the SIA norms have menu group 0, the
    // CEN ones 1 and France 2, while -1 appears for Luxembourg, Italy and photovoltaics.
    const struct {
        TCalcNorm n;
        const char *ident, *norm, *perf;
        int group;
    } rows[] = {
        {TCalcNorm::cnSIAComparaison, "SIAComp", "SIA", "380/1 Comparaison", 0},
        {TCalcNorm::cnSIAMinergieA, "SIAMinA", "SIA", "380/1 Minergie A", 0},
        {TCalcNorm::cnCENTot, "CENHourly", "CEN (EN 13790)", "Horaire", 1},
        {TCalcNorm::cnLuxJustificatif, "LuxComp", "Luxembourg", "Annuel", -1},
        {TCalcNorm::cnUNIComparaison, "DGLSComp", "DLGs 192 (Italie)", "", -1},
        {TCalcNorm::cnSwissLight, "SIA2031Light", "SIA", "380/4 Lumière", 0},
        {TCalcNorm::cnSwissHeatLightVent, "SIA2031HeatLightVent", "SIA", "2031 + lumière + Ventilation", 0},
        {TCalcNorm::cnCEN13791, "CEN13791", "CEN (EN 13791)", "SIA2044 et SIA380/4", 1},
        {TCalcNorm::cnRT2012, "RT2012", "France", "RT2012", 2},
        {TCalcNorm::cnSIA3821, "SIA3821", "SIA", "382/1", 0},
        {TCalcNorm::cnPhotovoltaic, "Photovoltaic", "Photovoltaic", "", -1},
    };
    for (const auto &r : rows) {
        const TNormText &t = CalcNormTexts[r.n];
        // Converted to std::string so that gtest prints readable text when a comparison fails.
        EXPECT_EQ(t.ident.toStdString(), r.ident);
        EXPECT_EQ(t.norm.toStdString(), r.norm);
        EXPECT_EQ(t.perf.toStdString(), r.perf);
        EXPECT_EQ(t.MenuGroup, r.group) << r.ident;
    }
    // Unlike the samples above, this covers each row: the table carries only the ident, norm,
    // performance text and group, and the menu captions and item pointers must start out empty.
    for (const TNormText &t : CalcNormTexts) {
        EXPECT_TRUE(t.fulltext.isEmpty());
        EXPECT_TRUE(t.MenuCaption.isEmpty());
        EXPECT_EQ(t.MenuItem, nullptr);
        EXPECT_EQ(t.SubMenuItem, nullptr);
    }
}

TEST(BaseDatatypesTables, ReportCheckIdents)
{
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepBase], "Base");
    // The ident does not follow from the enumerator's name: RepEn2b is "E1" and RepEn1a is "C". It
    // has to be looked up in the table.
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepEn2b], "E1");
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepEn1a], "C");
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepEnFKTB], "EnfkTB");
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepMinergieEcoQuest], "RepMinergieEcoQuest");
    // Two idents carry spaces; they are stored as they stand.
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepLCAReport], "LCA report");
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepLCALenoz], "LCA Lenoz report");
    EXPECT_EQ(ReportCheckIdents[TReportCheck::RepModOri], "RepModOri");
}

// ---------------------------------------------------------------------------
// SameCalcOptions

// The climate station class belongs to the project side and stays
// incomplete here; options only compare its address, so two distinct
// addresses stand in for two stations.
alignas(16) char stationStorage[2][16];
// Only the address is meaningful. No TMeteo object lives in this storage, so neither pointer may
// be dereferenced; the two array rows guarantee that the addresses differ.
TMeteo *const stationA = reinterpret_cast<TMeteo *>(stationStorage[0]);
TMeteo *const stationB = reinterpret_cast<TMeteo *>(stationStorage[1]);

// Builds a new record on each call, so a change made to one copy cannot reach the other. The
// values differ from those the rows below put in. DefaultAltitude and CorrectMeteoWithAlt keep
// their defaults, which have to be false for their rows to make a difference.
TPirdCalcOptions SampleOptions()
{
    TPirdCalcOptions o;
    o.options = {TPirdcalcOptOpt::pirdOOpt_lockNorm};
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    o.EnableCondensationCalc = true;
    o.meteo = stationA;
    o.Humref = "H2";
    o.StationAltitude = 550;
    o.BldAltitude = 600;
    o.DepthEnv = 1.5;
    o.TiType = TPirdTempType::pirdTT_varDelta;
    o.TeType = TPirdTempType::pirdTT_varCustom;
    o.TeMin = -10;
    o.HReMin = 0.8;
    o.TeAvr = 9.1;
    // The monthly tables have 13 places: 1 to 12 are the months and place 0 is extra. Filling
    // place 0 as well lets the rows below change it and see whether it counts.
    for (int m = 0; m <= 12; ++m) {
        o.TeMetoMth[m] = m - 2.5;
        // Month 5 holds 5.1, where a double still resolves 1e-13. The row with that step therefore
        // does change the stored value, and only the tolerance of 1e-12 makes the records the
        // same.
        o.TeCustMth[m] = m + 0.1;
        o.TiCustMth[m] = 20 + m * 0.01;
        o.HreMth[m] = 0.7 + m * 0.01;
        o.HreCust[m] = 0.6;
        o.HriCust[m] = 0.5;
    }
    o.TeConst = -5;
    o.TeVarDelta = 1;
    o.TiConst = 20;
    o.TiVarDelta = 2;
    o.HriType = TPirdHrType::pirdHT_Constant;
    o.HreType = TPirdHrType::pirdHT_varCustom;
    o.HriConst = 0.5;
    o.HreConst = 0.8;
    o.isUserResistances = true;
    o.userRsi = 0.13;
    // Neighbouring doubles near 0.04 lie about 7e-18 apart, so the step of 1e-15 used below is a
    // real change and shows that this value is compared without tolerance.
    o.userRse = 0.04;
    return o;
}

TEST(SameCalcOptions, Cases)
{
    // Each row changes one thing in a copy of the sample and says whether the result still counts
    // as the same. A field added to the options needs a row here, on the side where it belongs.
    const struct {
        const char *name;
        std::function<void(TPirdCalcOptions &)> change;
        bool same;
    } rows[] = {
        {"unchanged", [](TPirdCalcOptions &) {}, true},
        // Fields that take no part.
        {"NormVersion", [](TPirdCalcOptions &o) { o.NormVersion = TPirdNormVersion::unVer2014; }, true},
        {"IsDoor", [](TPirdCalcOptions &o) { o.IsDoor = true; }, true},
        {"IsInternal", [](TPirdCalcOptions &o) { o.IsInternal = true; }, true},
        {"Slope", [](TPirdCalcOptions &o) { o.Slope = 45; }, true},
        {"LCAUserData", [](TPirdCalcOptions &o) { o.LCAUserData = true; }, true},
        {"LCAManufData", [](TPirdCalcOptions &o) { o.LCAManufData = true; }, true},
        {"isRenoZone", [](TPirdCalcOptions &o) { o.isRenoZone = true; }, true},
        // Monthly tables within 1e-12.
        {"TeCustMth month 5 by 1e-13", [](TPirdCalcOptions &o) { o.TeCustMth[5] += 1e-13; }, true},
        {"TeCustMth month 5 by 1e-9", [](TPirdCalcOptions &o) { o.TeCustMth[5] += 1e-9; }, false},
        {"TeCustMth place 0", [](TPirdCalcOptions &o) { o.TeCustMth[0] = 99; }, true},
        {"TiCustMth month 12", [](TPirdCalcOptions &o) { o.TiCustMth[12] = 99; }, false},
        {"HreMth place 0", [](TPirdCalcOptions &o) { o.HreMth[0] = 99; }, true},
        {"HreMth month 1", [](TPirdCalcOptions &o) { o.HreMth[1] = 99; }, false},
        {"HreCust month 6", [](TPirdCalcOptions &o) { o.HreCust[6] = 0.1; }, false},
        {"HriCust month 7", [](TPirdCalcOptions &o) { o.HriCust[7] = 0.1; }, false},
        // The station's table counts on all 13 places.
        {"TeMetoMth place 0", [](TPirdCalcOptions &o) { o.TeMetoMth[0] = 99; }, false},
        {"TeMetoMth month 3 by 1e-13", [](TPirdCalcOptions &o) { o.TeMetoMth[3] -= 1e-13; }, true},
        // Single values exactly.
        {"TeConst by 1e-13", [](TPirdCalcOptions &o) { o.TeConst += 1e-13; }, false},
        {"userRse by 1e-15", [](TPirdCalcOptions &o) { o.userRse += 1e-15; }, false},
        {"options", [](TPirdCalcOptions &o) { o.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly); }, false},
        {"NormForCalc", [](TPirdCalcOptions &o) { o.NormForCalc = TPirdNorm::pirdnorm_ISO; }, false},
        {"OwnerEnvAgainst", [](TPirdCalcOptions &o) { o.OwnerEnvAgainst = TPirdAgainst::pag_ext; }, false},
        {"OwnerEnvType", [](TPirdCalcOptions &o) { o.OwnerEnvType = TParentEnveloppeType::evtp_roof; },
         false},
        {"EnableCondensationCalc", [](TPirdCalcOptions &o) { o.EnableCondensationCalc = false; }, false},
        {"StationAltitude", [](TPirdCalcOptions &o) { o.StationAltitude = 551; }, false},
        {"BldAltitude", [](TPirdCalcOptions &o) { o.BldAltitude = 601; }, false},
        {"DefaultAltitude", [](TPirdCalcOptions &o) { o.DefaultAltitude = true; }, false},
        {"CorrectMeteoWithAlt", [](TPirdCalcOptions &o) { o.CorrectMeteoWithAlt = true; }, false},
        {"Humref", [](TPirdCalcOptions &o) { o.Humref = "H3"; }, false},
        {"DepthEnv", [](TPirdCalcOptions &o) { o.DepthEnv = 0; }, false},
        {"TiType", [](TPirdCalcOptions &o) { o.TiType = TPirdTempType::pirdTT_Constant; }, false},
        {"TeType", [](TPirdCalcOptions &o) { o.TeType = TPirdTempType::pirdTT_Constant; }, false},
        {"TeMin", [](TPirdCalcOptions &o) { o.TeMin = -11; }, false},
        {"HReMin", [](TPirdCalcOptions &o) { o.HReMin = 0.7; }, false},
        {"TeAvr", [](TPirdCalcOptions &o) { o.TeAvr = 9; }, false},
        {"TeVarDelta", [](TPirdCalcOptions &o) { o.TeVarDelta = 0; }, false},
        {"TiConst", [](TPirdCalcOptions &o) { o.TiConst = 21; }, false},
        {"TiVarDelta", [](TPirdCalcOptions &o) { o.TiVarDelta = 0; }, false},
        {"HriType", [](TPirdCalcOptions &o) { o.HriType = TPirdHrType::pirdHT_Ext; }, false},
        {"HreType", [](TPirdCalcOptions &o) { o.HreType = TPirdHrType::pirdHT_Ext; }, false},
        {"HriConst", [](TPirdCalcOptions &o) { o.HriConst = 0.4; }, false},
        {"HreConst", [](TPirdCalcOptions &o) { o.HreConst = 0.7; }, false},
        {"isUserResistances", [](TPirdCalcOptions &o) { o.isUserResistances = false; }, false},
        {"userRsi", [](TPirdCalcOptions &o) { o.userRsi = 0.25; }, false},
        // The station by identity, even with the same monthly values.
        {"other station", [](TPirdCalcOptions &o) { o.meteo = stationB; }, false},
        {"no station", [](TPirdCalcOptions &o) { o.meteo = nullptr; }, false},
    };
    const TPirdCalcOptions base = SampleOptions();
    for (const auto &r : rows) {
        // A fresh copy per row keeps the changes from adding up, so a failure points to the one
        // field named in the row.
        TPirdCalcOptions other = SampleOptions();
        r.change(other);
        EXPECT_EQ(SameCalcOptions(base, other), r.same) << r.name;
        // The comparison must not depend on which record comes first.
        EXPECT_EQ(SameCalcOptions(other, base), r.same) << r.name << " (swapped)";
    }
}

TEST(SameCalcOptions, DefaultsAreTheSameWithoutStation)
{
    // Neither side has been given a station, so equality must not require one.
    EXPECT_TRUE(SameCalcOptions(TPirdCalcOptions{}, TPirdCalcOptions{}));
}

TEST(BaseDatatypesRecords, ReportAndProjectBlocks)
{
    TReportOpts r;
    // The first default indicator may not lie before IndPosFirst, nor the second after IndPosLast.
    EXPECT_GE(r.indicator1, IndPosFirst);
    EXPECT_LE(r.indicator2, IndPosLast);

    // The nine texts are assigned by position, so a change in the order of the members changes
    // which one receives which text.
    TAdresseBlock a{"Co", "Jean Dupont", "1", "2", "j@x.ch", "Rue 1", "Lausanne", "1000", "LUX-1"};
    TAdresseBlock b = a;
    EXPECT_EQ(a, b);
    // Clearing the last member alone must break equality, which shows that the comparison reaches
    // to the end of the record.
    b.LuxPassNummer.clear();
    EXPECT_FALSE(a == b);

    const TCommentBlock c{"Titre", "Texte"};
    EXPECT_EQ(c.Title, "Titre");
    EXPECT_EQ(c.Comment, "Texte");
}

} // namespace
