/*
 * Pins the constant tables that tie norms, databases, data versions, calculation versions and
 * thresholds together. They are indexed by enum member, so most tests compare whole rows or sets
 * and name the member by its ordinal when one fails. Some hold two tables against each other, such
 * as the data versions of a norm against those of a database. The GUID tables get an extra check
 * on form and uniqueness, because their texts are saved in project files and have to lead back to
 * one member.
 */
#include "meImpacts/LCANorms.h"

#include "common/GuidUtils.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{

using DV = TLCADataVersion;
using CV = TLCACalcVersion;
using N = TLCANorm;

// Turns a norm's flags into text, flag 0 first, so a failure prints both rows and the differing
// position is the flag number. For cnLux "0000000010001010" means that flags 8, 12 and 14 are set.
QString FlagRow(TLCANorm norm)
{
    QString s;
    for (bool f : LCANormFlags[norm])
        s += f ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

TEST(LCANorms, FlagTableRows)
{
    // cnMinergieEco and cnSNBS have identical rows. A flag changed for one of them has to be
    // considered for the other too.
    const struct {
        TLCANorm norm;
        const char *flags; // flag 0 .. flag 15
    } rows[] = {
        {N::cnMinergieEco, "0001011110111011"}, {N::cnFreeCh, "1111110111110111"},
        {N::cn2000W, "0011111110110011"},       {N::cnDGNB, "0011010110110011"},
        {N::cnSNBS, "0001011110111011"},        {N::cnLux, "0000000010001010"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FlagRow(r.norm).toStdString(), r.flags) << Ord(r.norm);
}

TEST(LCANorms, FlagTraps)
{
    // These two rules repeat positions 14 and 9 of the rows above, but as rules over the whole
    // enum: a norm added later is tested here even if nobody gives it a row in FlagTableRows.
    for (TLCANorm n : EnumRange<TLCANorm>()) {
        // The report's manufacturer-data warning never shows.
        EXPECT_TRUE(LCANormFlags[n][14]) << Ord(n);
        // Only the free norm lets the user set the building's life span.
        EXPECT_EQ(LCANormFlags[n][9], n == N::cnFreeCh) << Ord(n);
    }
}

TEST(LCANorms, DefaultsPerNorm)
{
    const struct {
        TLCANorm norm;
        int period;
        int areaRefKind;
        TLCANbReplType repl;
        TLCATransportType transport;
    } rows[] = {
        {N::cnMinergieEco, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},
        {N::cnFreeCh, 0, 0, TLCANbReplType::nrRound, TLCATransportType::LCATransportUser},
        {N::cn2000W, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},
        {N::cnDGNB, 50, 1, TLCANbReplType::nrRoundSup, TLCATransportType::LCATransportUser},
        {N::cnSNBS, 60, 0, TLCANbReplType::nrFrac, TLCATransportType::LCATransportNone},
        {N::cnLux, 30, 0, TLCANbReplType::nrNone, TLCATransportType::LCATransportNone},
    };
    for (const auto &r : rows) {
        const TLCANormDefault &d = LCANormDefaults[r.norm];
        EXPECT_TRUE(d.enabled) << Ord(r.norm);
        EXPECT_EQ(d.period, r.period) << Ord(r.norm);
        EXPECT_EQ(d.areaRefKind, r.areaRefKind) << Ord(r.norm);
        EXPECT_EQ(d.nbReplType, r.repl) << Ord(r.norm);
        EXPECT_EQ(d.transport, r.transport) << Ord(r.norm);
    }
}

TEST(LCANorms, LayerPhasesPerNorm)
{
    const int manuf = LCAPhaseManufacturing, tr = LCAPhaseTransport, repl = LCAPhaseReplacement,
              elim = LCAPhaseElimination;
    // Together the four phases fill the bits 1, 2, 4 and 8, so the table can store a norm's phases
    // as one number.
    EXPECT_EQ(manuf | tr | repl | elim, 15);
    EXPECT_EQ(LCANormPhases[N::cnFreeCh], manuf | tr | repl | elim);
    EXPECT_EQ(LCANormPhases[N::cnLux], manuf);
    for (TLCANorm n : {N::cnMinergieEco, N::cn2000W, N::cnDGNB, N::cnSNBS}) {
        // 13 is 15 without bit 2, the transport bit. Norms with this mask count manufacturing,
        // replacement and elimination, and the next check confirms that transport is left out.
        EXPECT_EQ(LCANormPhases[n], 13) << Ord(n);
        EXPECT_EQ(LCANormPhases[n] & tr, 0) << Ord(n);
    }
}

TEST(LCANorms, DataBaseTables)
{
    EXPECT_EQ(LCADataBaseNames[TLCADataBase::dbOkobauDat], QString::fromUtf8("ÖkobauDat"));
    EXPECT_EQ(LCADataBaseNames[TLCADataBase::dbLux], QString::fromUtf8("Materialdatenbank für LENOZ"));
    EXPECT_EQ(LCADataBaseShortNames[TLCADataBase::dbLux], "LENOZ");

    // With the ten KBOB versions and one each for the other two databases, the total is twelve.
    // The union below can then only equal All() if no version is missing.
    EXPECT_EQ(LCADataBaseDataVersions[TLCADataBase::dbKBOB].size(), 10);
    EXPECT_FALSE(LCADataBaseDataVersions[TLCADataBase::dbKBOB].contains(DV::datOko2016));
    EXPECT_FALSE(LCADataBaseDataVersions[TLCADataBase::dbKBOB].contains(DV::datLux2016));
    EXPECT_EQ(LCADataBaseDataVersions[TLCADataBase::dbOkobauDat], TLCADataVersions{DV::datOko2016});
    EXPECT_EQ(LCADataBaseDataVersions[TLCADataBase::dbLux], TLCADataVersions{DV::datLux2016});
    // The three databases share out the twelve versions.
    TLCADataVersions all;
    for (TLCADataBase db : EnumRange<TLCADataBase>())
        all = all + LCADataBaseDataVersions[db];
    EXPECT_EQ(all, TLCADataVersions::All());

    EXPECT_EQ(LCADataBaseDefaultNorm[TLCADataBase::dbKBOB], N::cnMinergieEco);
    EXPECT_EQ(LCADataBaseDefaultNorm[TLCADataBase::dbOkobauDat], N::cnLux);

    // The databases a norm may use and those it shows are kept apart. The free norm uses KBOB and
    // ÖkobauDat but shows all three; for every other norm the two tables must agree.
    EXPECT_EQ(LCANormDataBases[N::cnFreeCh],
              (TLCADataBases{TLCADataBase::dbKBOB, TLCADataBase::dbOkobauDat}));
    EXPECT_EQ(LCANormDataBases[N::cnLux], (TLCADataBases{TLCADataBase::dbOkobauDat, TLCADataBase::dbLux}));
    EXPECT_EQ(LCANormDataBasesShown[N::cnFreeCh], TLCADataBases::All());
    for (TLCANorm n : EnumRange<TLCANorm>()) {
        if (n != N::cnFreeCh) {
            EXPECT_EQ(LCANormDataBasesShown[n], LCANormDataBases[n]) << Ord(n);
        }
    }
}

TEST(LCANorms, DataVersionRows)
{
    // The code is no unique key: the ÖkobauDat, KBOB and Lenoz versions of 2016 all have "2016"
    // and the value 2016. Only the enum member or the full name tells them apart, and their
    // calculation versions differ as well.
    const struct {
        TLCADataVersion v;
        const char *name;
        const char *code;
        const char *text;
        double value;
        TLCACalcVersion calc;
    } rows[] = {
        {DV::datKBOB2011, "KBOB 2009/1:2011", "2011", "2011", 2011, CV::verMECO2011},
        {DV::datKBOB2012, "KBOB 2009/1:2012", "2012", "2012", 2012, CV::verMECO2013},
        {DV::datKBOB2014, "KBOB 2009/1:2014", "2014", "2014", 2014, CV::verMECO2016},
        {DV::datOko2016, "ÖkobauDat 2016", "2016", "2016", 2016, CV::verMECO2016},
        {DV::datKBOB2016, "KBOB 2009/1:2016", "2016", "2016", 2016, CV::verMECO2021},
        {DV::datLux2016, "Materialdatenbank Lenoz 2016", "2016", "2016", 2016, CV::verMECO2021},
        {DV::datKBOB2022, "KBOB 2009/1:2022 (old version)", "2022", "2022", 2022, CV::verMECO2021},
        {DV::datKBOB2022v3, "KBOB 2009/1:2022 ver 3.0", "2022v3", "2022 v3", 2022.3, CV::verMECO2023},
        {DV::datKBOB2022v5, "KBOB 2009/1:2022 ver 5.0", "2022v5", "2022 v5", 2022.5, CV::verMECO2023},
        {DV::datKBOB2022v62, "KBOB 2009/1:2022 ver 6.2", "2022v62", "2022 v6.2", 2022.62, CV::verMECO2023},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(LCADataVersionNames[r.v], QString::fromUtf8(r.name)) << Ord(r.v);
        EXPECT_EQ(LCADataVersionCodes[r.v], QString::fromUtf8(r.code)) << Ord(r.v);
        EXPECT_EQ(LCADataVersionTexts[r.v], QString::fromUtf8(r.text)) << Ord(r.v);
        EXPECT_DOUBLE_EQ(LCADataVersionValues[r.v], r.value) << Ord(r.v);
        EXPECT_EQ(LCADataVersionCalcVersion[r.v], r.calc) << Ord(r.v);
    }
}

TEST(LCANorms, DataVersionsAllowedPerNorm)
{
    const TLCADataVersions kbob = LCADataBaseDataVersions[TLCADataBase::dbKBOB];
    EXPECT_EQ(LCANormDataVersions[N::cnMinergieEco], kbob);
    EXPECT_EQ(LCANormDataVersions[N::cn2000W], kbob);
    EXPECT_EQ(LCANormDataVersions[N::cnSNBS], kbob);
    EXPECT_EQ(LCANormDataVersions[N::cnFreeCh], TLCADataVersions::All());
    // DGNB takes all KBOB versions plus ÖkobauDat, while the Lenoz version stays with the free and
    // Luxembourg norms.
    EXPECT_EQ(LCANormDataVersions[N::cnDGNB], kbob + TLCADataVersions{DV::datOko2016});
    EXPECT_EQ(LCANormDataVersions[N::cnLux], (TLCADataVersions{DV::datOko2016, DV::datLux2016}));

    for (TLCANorm n : EnumRange<TLCANorm>())
        EXPECT_EQ(LCANormDefaultDataVersion[n], n == N::cnLux ? DV::datLux2016 : DV::datKBOB2022v62)
            << Ord(n);
}

TEST(LCANorms, DataVersionsPerNormAndCalcVersion)
{
    // The 2023 calculation works with the revised 2022 data only, so this set is shared by several
    // rows. The first 2022 version is left out and goes with the 2021 calculation.
    const TLCADataVersions revisions = {DV::datKBOB2022v3, DV::datKBOB2022v4, DV::datKBOB2022v5,
                                        DV::datKBOB2022v6, DV::datKBOB2022v62};
    const struct {
        TLCANorm norm;
        TLCACalcVersion calc;
        TLCADataVersions expected;
    } rows[] = {
        {N::cnMinergieEco, CV::verMECO2011, {DV::datKBOB2011, DV::datKBOB2012}},
        {N::cnMinergieEco, CV::verMECO2016, {DV::datKBOB2014}},
        {N::cnMinergieEco, CV::verMECO2020, {DV::datKBOB2014, DV::datKBOB2016}},
        {N::cnMinergieEco, CV::verMECO2021, {DV::datKBOB2016, DV::datKBOB2022}},
        {N::cnMinergieEco, CV::verMECO2023, revisions},
        {N::cn2000W, CV::verMECO2013, {DV::datKBOB2011, DV::datKBOB2012}},
        {N::cn2000W, CV::verMECO2021, {DV::datKBOB2014, DV::datKBOB2016, DV::datKBOB2022}},
        {N::cnSNBS, CV::verMECO2018, {DV::datKBOB2014, DV::datKBOB2016}},
        {N::cnSNBS, CV::verMECO2023, revisions},
        {N::cnDGNB, CV::verMECO2011, {}},
        {N::cnDGNB, CV::verMECO2013, {}},
        {N::cnDGNB, CV::verMECO2016, {DV::datKBOB2014}},
        {N::cnDGNB, CV::verMECO2021, {DV::datKBOB2014, DV::datKBOB2016, DV::datKBOB2022}},
        {N::cnDGNB, CV::verMECO2023, revisions},
    };
    for (const auto &r : rows)
        EXPECT_EQ(LCACalcVersionDataVersions[r.norm][r.calc], r.expected)
            << Ord(r.norm) << "/" << Ord(r.calc);
    // No restriction by calculation version for the free and Luxembourg norms.
    for (TLCACalcVersion cv : EnumRange<TLCACalcVersion>()) {
        EXPECT_TRUE(LCACalcVersionDataVersions[N::cnFreeCh][cv].isEmpty()) << Ord(cv);
        EXPECT_TRUE(LCACalcVersionDataVersions[N::cnLux][cv].isEmpty()) << Ord(cv);
    }
}

TEST(LCANorms, CalcVersionTables)
{
    EXPECT_EQ(LCACalcVersionNames[CV::verMECO2011], "Minergie ECO 2011");
    EXPECT_EQ(LCACalcVersionNames[CV::verMECO2023], "Minergie ECO 2023");
    EXPECT_EQ(LCACalcVersionTexts[CV::verMECO2013], "2013");
    EXPECT_EQ(LCACalcVersionTexts[CV::verMECO2021], "2021");
    // These texts identify the calculation version in saved projects. A changed one would no
    // longer match what existing project files contain, so the literals are repeated here.
    EXPECT_EQ(LCACalcVersionGUIDs[CV::verMECO2011], "07F1BA2D-6FC2-478A-B440-20A31795AC2E");
    EXPECT_EQ(LCACalcVersionGUIDs[CV::verMECO2018], "CB64ED2D-D062-480E-B898-859D56A7DB54");
    EXPECT_EQ(LCACalcVersionGUIDs[CV::verMECO2023], "7364DC41-E707-47CC-A442-D2D56BDDEC0E");

    EXPECT_EQ(LCANormCalcVersions[N::cnFreeCh], TLCACalcVersions::All());
    EXPECT_EQ(LCANormCalcVersions[N::cnDGNB],
              (TLCACalcVersions{CV::verMECO2016, CV::verMECO2018, CV::verMECO2020, CV::verMECO2021,
                                CV::verMECO2023}));
    EXPECT_FALSE(LCANormCalcVersions[N::cnDGNB].contains(CV::verMECO2013));
    // An empty set, in contrast to the free norm's full one: for the Luxembourg norm there is no
    // calculation version to choose.
    EXPECT_TRUE(LCANormCalcVersions[N::cnLux].isEmpty());

    // Minergie-ECO is the one norm that starts with the 2023 calculation; all the others start
    // with 2021.
    EXPECT_EQ(LCANormDefaultCalcVersion[N::cnMinergieEco], CV::verMECO2023);
    for (TLCANorm n : {N::cnFreeCh, N::cn2000W, N::cnDGNB, N::cnSNBS, N::cnLux})
        EXPECT_EQ(LCANormDefaultCalcVersion[n], CV::verMECO2021) << Ord(n);

    // The two sets are not the same: the 2020 calculation counts for the report but is not among
    // the new ones.
    EXPECT_EQ(LCANewCalcVersions, (TLCACalcVersions{CV::verMECO2021, CV::verMECO2023}));
    EXPECT_EQ(LCAReportCalcVersions, (TLCACalcVersions{CV::verMECO2020, CV::verMECO2021, CV::verMECO2023}));
    EXPECT_EQ(LCA2032VersionTexts[TLCA2032Version::ct2032_Old], "2013");
    EXPECT_EQ(LCA2032VersionTexts[TLCA2032Version::ct2032_2020], "2020");
}

TEST(LCANorms, Thresholds)
{
    EXPECT_EQ(LCAThresholdNames[TLCAThreshold::limNone], "Aucune limite");
    EXPECT_EQ(LCAThresholdNames[TLCAThreshold::limMinergiePEco], "Minergie-P ECO");
    EXPECT_EQ(LCAThresholdNames[TLCAThreshold::limSIA2040_2017], "SIA2040:2017");
    EXPECT_EQ(LCAThresholdGUIDs[TLCAThreshold::limNone], "CCE66E23-02C1-469B-A310-01032DF4BCB1");
    EXPECT_EQ(LCAThresholdGUIDs[TLCAThreshold::limSNBS], "48FC3096-307E-4250-96D1-4983C9E65AF7");
    EXPECT_EQ(LCAThresholdGUIDs[TLCAThreshold::limSIA2040_2017], "88763673-C31D-45D4-AECC-CA293C4F93CB");

    EXPECT_EQ(LCANormThresholds[N::cnMinergieEco],
              (TLCAThresholds{TLCAThreshold::limMinergieEco, TLCAThreshold::limMinergiePEco,
                              TLCAThreshold::limMinergieA, TLCAThreshold::limMinergieAEco}));
    EXPECT_EQ(LCANormThresholds[N::cn2000W],
              (TLCAThresholds{TLCAThreshold::limSIA2040_2011, TLCAThreshold::limSIA2040_2017}));
    EXPECT_EQ(LCANormThresholds[N::cnSNBS], TLCAThresholds{TLCAThreshold::limSNBS});
    // Norms without targets hold limNone as their single member, not an empty set, so there is
    // still a valid threshold to select.
    for (TLCANorm n : {N::cnFreeCh, N::cnDGNB, N::cnLux})
        EXPECT_EQ(LCANormThresholds[n], TLCAThresholds{TLCAThreshold::limNone}) << Ord(n);

    EXPECT_EQ(LCANormIndicatorsText[N::cnFreeCh], "CED, NRE, GWP, UBP");
    EXPECT_EQ(LCANormIndicatorsText[N::cnDGNB], "CED, NRE, GWP");
    EXPECT_EQ(LCANormIndicatorsText[N::cnLux], "Ienv, Iprim, Ieco12");
}

TEST(LCANorms, OptionGUIDTables)
{
    EXPECT_EQ(LCAExcavMachineNames[TLCAExcavMachine::lcaExcavMachineFAP],
              QString::fromUtf8("Avec filtre à particuleFAP"));
    // The literals are compared directly because the general GUID test further down would accept
    // any well-formed text, even one assigned to the wrong member.
    EXPECT_EQ(LCAExcavMachineGUIDs[TLCAExcavMachine::lcaExcavMachineAvg],
              "99999999-9999-9999-9999-999999999999");
    EXPECT_EQ(LCAExcavMachineGUIDs[TLCAExcavMachine::lcaExcavMachinenoFAP],
              "ED15BCC8-D5D3-4BB1-A1D0-2874A3D25168");
    EXPECT_EQ(LCAExcavVehicleNames[TLCAExcavVehicle::lcaExcavVehicle75], "Camion 3.5-7.5t");
    EXPECT_EQ(LCAExcavVehicleNames[TLCAExcavVehicle::lcaExcavVehicle400], "Camion 32-40t");
    EXPECT_EQ(LCAExcavVehicleGUIDs[TLCAExcavVehicle::lcaExcavVehicle160],
              "36072CC1-2920-4D0D-95AD-7D34993A70DB");
    // Having no shutter is a member with a GUID of its own, so it can be stored and read back like
    // the other choices.
    EXPECT_EQ(LCAShutterGUIDs[TLCAShutter::lcaShutterNone], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(LCAShutterGUIDs[TLCAShutter::lcaRolladenStorenMotor], "D69BFDA2-373D-4794-BF31-42FAD621E4FB");
    EXPECT_EQ(LCACoffrageGUIDs[TLCACoffrage::cofNone], "0C0429D4-D4AB-4BE9-BBEB-6538A6FF8C2F");
    EXPECT_EQ(LCACoffrageGUIDs[TLCACoffrage::cofAllConcrete], "49FDE5E2-1AA6-4AF4-8D4B-93D7FA0DB07C");
    EXPECT_EQ(LCASmallBuildingGUIDs[TLCASmallBuilding::small1000], "5B44590F-45F2-41DB-ADBD-7B9504029B5D");
    EXPECT_EQ(LCALifespanModeGUIDs[TLCALifespanMode::lcaLifespanModeEccc],
              "8BCDD0CF-3FDB-4C24-961E-B4072FE5C87D");
}

// Every GUID stored in project files is a bare 36-character GUID and no two
// members of one table share one (a reader maps the text back to a member).
template <typename E> void ExpectDistinctBareGUIDs(const TEnumArray<E, QString> &table, const char *name)
{
    // The set is new for each call, so uniqueness is required inside one table; the same GUID in
    // two tables is no error.
    QSet<QString> seen;
    for (const QString &g : table) {
        // 36 characters are 32 hexadecimal digits and 4 hyphens. The form with braces would have
        // 38 and fail.
        EXPECT_EQ(g.size(), 36) << name << " " << g.toStdString();
        EXPECT_TRUE(IsValidGUIDString(g, true)) << name << " " << g.toStdString();
        // Upper case is required as well, so that the duplicate check, which compares text
        // exactly, cannot miss two GUIDs that differ only in case.
        EXPECT_EQ(g, g.toUpper()) << name;
        EXPECT_FALSE(seen.contains(g)) << name << " " << g.toStdString();
        seen.insert(g);
    }
}

TEST(LCANorms, GUIDTablesAreWellFormedAndDistinct)
{
    // A new GUID table has to be added to this list by hand; nothing finds it automatically.
    ExpectDistinctBareGUIDs(LCACalcVersionGUIDs, "calc versions");
    ExpectDistinctBareGUIDs(LCAThresholdGUIDs, "thresholds");
    ExpectDistinctBareGUIDs(LCAExcavMachineGUIDs, "machines");
    ExpectDistinctBareGUIDs(LCAExcavVehicleGUIDs, "vehicles");
    ExpectDistinctBareGUIDs(LCAShutterGUIDs, "shutters");
    ExpectDistinctBareGUIDs(LCACoffrageGUIDs, "shuttering");
    ExpectDistinctBareGUIDs(LCASmallBuildingGUIDs, "smallbuilding");
    ExpectDistinctBareGUIDs(LCALifespanModeGUIDs, "lifespanmode");
}

TEST(LCANorms, SingleFeatureDataVersionSets)
{
    // This is the version for which the new building tests in test_LCALimits.cpp expect empty
    // limits.
    EXPECT_EQ(LCALimitDataVersions, TLCADataVersions{DV::datKBOB2022});
    // The newer formwork rule: KBOB 2016 and every 2022 version, but not the
    // ÖkobauDat and Lenoz versions that sit between them.
    EXPECT_EQ(LCAFormworkDataVersions, TLCADataVersions::Range(DV::datKBOB2022, DV::datKBOB2022v62) +
                                           TLCADataVersions{DV::datKBOB2016});
    EXPECT_FALSE(LCAFormworkDataVersions.contains(DV::datLux2016));
    // The set is empty at present, which is checked member by member so that a failure names the
    // version.
    for (TLCADataVersion v : EnumRange<TLCADataVersion>())
        EXPECT_FALSE(LCAShutterDataVersions.contains(v)) << Ord(v);
}

TEST(LCANorms, TechnicalLifespans)
{
    // The life span depends on the category and on the SIA 2032 edition. Solar thermal is the one
    // category here that changes, from 20 to 30 years; the other rows expect the same number twice
    // and guard against an edit in just one column.
    const struct {
        TTecCateg c;
        int old, y2020;
    } rows[] = {
        {TTecCateg::tecProd, 20, 20}, {TTecCateg::tecBHE, 40, 40},      {TTecCateg::tecDistrib, 30, 30},
        {TTecCateg::tecVMC, 30, 30},  {TTecCateg::tecCanadian, 30, 30}, {TTecCateg::tecSTC, 20, 30},
        {TTecCateg::tecPV, 30, 30},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(LCATecLifespans[r.c][TLCA2032Version::ct2032_Old], r.old) << Ord(r.c);
        EXPECT_EQ(LCATecLifespans[r.c][TLCA2032Version::ct2032_2020], r.y2020) << Ord(r.c);
    }
}

} // namespace
