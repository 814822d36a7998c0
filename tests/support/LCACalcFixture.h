/*
 * Turns short lists of values into table text, packs it into files and gives the folder to a
 * TdmLCA. An Entry becomes a line in EntryRow, the lines become a table in EntryTable, and
 * WriteDataSet lays the tables out as the folder to be read. A test built on EngineTest calls
 * Prepare first and Connect afterwards with the norm and options it wants. Between Prepare and
 * TearDown the fixture's own TdmLCA is also the program-wide dmLCA.
 */
#pragma once

// A small KBOB 2022 v6.2 data set for the engine tests: the materials of the
// one-wall example (plaster, concrete, EPS), the formwork row, one energy
// vector, one technical entry, the earth lorry and a few components of the
// quick estimates. Written into a temporary LCA folder and connected.

#include "support/LCATestTables.h"

#include "meImpacts/dmLCA.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LCACalcTest
{
using namespace LCATest;

// WriteDataSet puts these same constants into the uqid column, so a test that uses them names a
// row exactly as it was written, braces included.
inline const QString kPlaster = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
inline const QString kConcrete = QStringLiteral("{11111111-0000-0000-0000-000000000002}");
inline const QString kEPS = QStringLiteral("{11111111-0000-0000-0000-000000000003}");
inline const QString kFormwork = QStringLiteral("{4F2E91D3-033E-4738-8882-EAF93B70E0ED}");
inline const QString kLorry = QStringLiteral("{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}");
inline const QString kGas = QStringLiteral("{33333333-0000-0000-0000-000000000001}");
inline const QString kCollector = QStringLiteral("{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}");
inline const QString kWallLight = QStringLiteral("{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}");
inline const QString kFloorOld = QStringLiteral("{614D081D-E819-47CD-8949-C89D29878ED3}");

// The 22 columns that start every table made by EntryTable. EntryRow fills them by position, not
// by name, so a column added or moved here needs the same change there, or the later values slide
// under the wrong heading.
inline const QStringList kEntry = {"uqid",        "ref",      "coffrage", "eval",     "hide",     "obsolete",
                                   "isManufData", "type",     "category", "elim_id",  "lifespan", "density",
                                   "areaDensity", "assloss",  "name_fr",  "name_eng", "name_de",  "name_it",
                                   "desc_fr",     "desc_eng", "desc_de",  "desc_it"};
// Three figures per indicator: manuf, elim, tot. The totals are typed in, not summed: plaster has
// 2 + 0.5 = 2.5 for nre and 0.1 + 0.02 = 0.12 for gwp, so a changed part needs its total changed
// by hand.
inline const QStringList kTriple = {"nre_manuf", "nre_elim",  "nre_tot",  "ced_manuf", "ced_elim",
                                    "ced_tot",   "gwp_manuf", "gwp_elim", "gwp_tot"};

// Filled by brace lists in member order; assloss and coffrage stand last so that rows can leave
// them out and get "0". The values must match the extra columns given to EntryTable in number and
// order, which nothing here checks.
struct Entry {
    QString uqid;
    QString ref;
    QString category;
    QString density;
    QString name;
    QStringList values; // after the entry columns
    QString assloss = QStringLiteral("0");
    QString coffrage = QStringLiteral("0");
};

inline QStringList EntryRow(const Entry &e)
{
    // The fixed cells set eval to True, lifespan to 30, and hide, obsolete, isManufData and
    // areaDensity to 0. One name serves all four languages.
    return QStringList{e.uqid,    e.ref, e.coffrage, "True", "0",    "0",    "0",    "", e.category, "", "30",
                       e.density, "0",   e.assloss,  e.name, e.name, e.name, e.name, "", "",         "", ""} +
           e.values;
}

inline QByteArray EntryTable(const QStringList &extra, const QList<Entry> &entries)
{
    // The header ends with ";" and CR LF like the rows. Without entries the result is this line
    // alone, as for uData.dat.
    QByteArray out = (kEntry + extra).join(QLatin1Char(';')).toLatin1() + ";\r\n";
    for (const Entry &e : entries)
        out += EntryRow(e).join(QLatin1Char(';')).toUtf8() + ";\r\n";
    return out;
}

// CED and NRE come twice, in MJ from cedmj and nremj and in kWh from ced and nre. The abbreviation
// does not tell such a pair apart; id and dbcolumn do.
inline QByteArray Indicators()
{
    const QStringList cols = {"id",       "dbcolumn", "abr",       "class",    "name_fr", "name_de",
                              "name_eng", "name_it",  "desc",      "fullname", "unity",   "digits",
                              "short_fr", "short_de", "short_eng", "short_it", "test"};
    const auto ind = [](const char *id, const char *col, const char *abr, const char *unit,
                        const char *digits) {
        // 17 cells for the 17 columns; the abbreviation also fills the four names and short_fr.
        return QStringList{id, col, abr, "", abr, abr, abr, abr, "", "", unit, digits, abr, "", "", "", ""};
    };
    return Csv(cols, {ind("680", "ubp", "UBP", "pt", "0"), ind("681", "cedmj", "CED", "MJ", "1"),
                      ind("682", "nremj", "NRE", "MJ", "1"), ind("781", "ced", "CED", "kWh", "1"),
                      ind("782", "nre", "NRE", "kWh", "1"), ind("683", "gwp", "GWP", "kg CO2-eq", "2"),
                      ind("783", "bio", "BIO", "kg C", "2")});
}

// Writes the folder; `transports` are the plain standard legs, `extra`
// materials beside those of the wall.
inline void WriteDataSet(const QString &lca, bool withFormwork, const QByteArray &transports = {},
                         const QList<Entry> &extra = {})
{
    // Written as plain text, like transports.dat; the other tables go through WriteDat and are
    // enciphered with its default phrase.
    WriteFile(lca + "/meDico.dat", "ident;txt0;txt1;txt2;txt3;isRTF;maj;createInfo;\r\n");
    WriteDat(lca + "/indicators.dat", Indicators());
    WriteDat(lca + "/kbob_convert.dat", Csv({"newId", "oldId", "fromDataVersion", "toDataVersion", "name_fr",
                                             "name_de", "name_eng", "name_it", "doTranslate"},
                                            {}));
    // Without transports the file still exists, with a header and no legs. Bytes from the caller
    // are written unchanged and must bring their own header.
    WriteFile(lca + "/transports.dat",
              transports.isEmpty() ? Csv({"id_mat", "name_fr", "id_vehicle", "No", "Distance", "Loss"}, {})
                                   : transports);
    const QString d = lca + "/KBOB2022v62";
    // nre m, e, t; ced m, e, t; gwp m, e, t
    QList<Entry> mats = {
        {kPlaster,
         "0",
         "2",
         "1000",
         "Plâtre",
         {"02.001", "2", "0.5", "2.5", "3", "0", "3", "0.1", "0.02", "0.12"}},
        {kConcrete,
         "0",
         "0",
         "2400",
         "Béton",
         {"01.001", "0.5", "0.1", "0.6", "0", "0", "0", "0.1", "0.01", "0.11"}},
        {kEPS, "0", "5", "20", "EPS", {"05.001", "25", "1", "26", "0", "0", "0", "4", "0.5", "4.5"}},
        // Screed of the quick estimates.
        {"{76D9CFC6-6174-4644-829E-1020C95D5322}",
         "0",
         "3",
         "2000",
         "Chape",
         {"03.001", "1", "0.1", "1.1", "0", "0", "0", "0.1", "0", "0.1"}},
    };
    mats << extra;
    if (withFormwork)
        mats.append({kFormwork,
                     "1",
                     "40",
                     "0",
                     "Coffrage",
                     {"40.001", "10", "1", "11", "0", "0", "0", "1", "0", "1"}});
    WriteDat(d + "/meData.dat", EntryTable(QStringList{"KBOB_ID"} + kTriple, mats));
    WriteDat(d + "/uData.dat", EntryTable(QStringList{"KBOB_ID"} + kTriple, {}));
    // Energy in MJ (ref 3).
    WriteDat(d + "/energy.dat",
             EntryTable(
                 {"short_fr", "short_eng", "short_de", "short_it", "nre", "ced", "gwp", "ubp"},
                 {{kGas, "3", "E1", "0", "Gaz", {"Gaz", "Gas", "Gas", "Gas", "1.2", "1.3", "0.25", "80"}}}));
    // No KBOB_ID column here, so the values start at nre_manuf: nine cells instead of the ten of a
    // material.
    WriteDat(
        d + "/equipment.dat",
        EntryTable(
            kTriple,
            {{kCollector, "8", "T1", "0", "Capteur", {"100", "10", "110", "0", "0", "0", "5", "1", "6"}}}));
    // The total is the sum of three parts: 0.2 + 0.1 + 0.1 = 0.4 for nre, 0.1 + 0.05 + 0.05 = 0.2
    // for gwp.
    WriteDat(
        d + "/vehicle.dat",
        EntryTable(
            {"nre_exploit", "nre_vehicle", "nre_infra", "nre_tot", "gwp_exploit", "gwp_vehicle", "gwp_infra",
             "gwp_tot"},
            {{kLorry, "5", "V", "0", "Camion", {"0.2", "0.1", "0.1", "0.4", "0.1", "0.05", "0.05", "0.2"}}}));
    WriteDat(d + "/meCategs.dat",
             Csv({"id", "order", "type", "name_fr", "name_eng", "name_it", "name_de", "abr_de", "abr_it",
                  "abr_eng", "abr_fr", "level", "parentId", "kbob_id"},
                 {}));
    WriteDat(
        d + "/components.dat",
        EntryTable(
            kTriple,
            {{kWallLight, "1", "C", "0", "Paroi légère", {"3", "1", "4", "0", "0", "0", "0.2", "0.1", "0.3"}},
             {kFloorOld, "1", "C", "0", "Dalle", {"30", "0", "30", "0", "0", "0", "2", "0", "2"}}}));
}

class EngineTest : public ::testing::Test
{
  protected:
    void Prepare(bool withFormwork, const QByteArray &transports = {})
    {
        // A failed assertion returns from Prepare only; the test body goes on unless it checks for
        // the failure itself.
        ASSERT_TRUE(tmp.isValid());
        lca = tmp.filePath("LCA");
        user = tmp.filePath("user");
        QDir().mkpath(user);
        WriteDataSet(lca, withFormwork, transports);
        // Has to be the phrase WriteDat packed the tables with.
        dm.SetPassPhrase(kPhrase);
        dm.Init(lca + "/", tmp.filePath("predim") + "/");
        dm.Install();
        dmLCA = &dm;
    }
    // dm dies with the fixture after this, so the global pointer must be cleared first or it would
    // dangle.
    void TearDown() override { dmLCA = nullptr; }

    // Needs Prepare before it: lca and user are empty until then.
    bool Connect(TLCANorm norm, const TLCACalcOptions &o) { return dm.Connect(lca, norm, o, user, 0); }

    // Declared before dm and so destroyed after it: the folder is removed only once dm is gone.
    QTemporaryDir tmp;
    QString lca, user;
    TdmLCA dm;
};
} // namespace LCACalcTest
