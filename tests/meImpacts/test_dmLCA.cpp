// The LCA reference data module: start-up, connection per norm and
// database, the loaders of each database, and the shipped sample set.

#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "common/MemTable.h"
#include "common/UserPrompts.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmECCCbat.h"
#include "meImpacts/dmLCA.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace LCATest;

namespace
{
// The keys are written in upper case with braces because the tables keep them as text and the
// lookup compares them exactly after normalising the argument.
const QString kPlaster = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
const QString kConcrete = QStringLiteral("{11111111-0000-0000-0000-000000000002}");
const QString kEPS = QStringLiteral("{11111111-0000-0000-0000-000000000003}");
// Found in uData.dat but not in meData.dat, so it shows that user rows are appended.
const QString kNew = QStringLiteral("{11111111-0000-0000-0000-000000000004}");
const QString kLorry = QStringLiteral("{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}");
// Used by a transport leg but absent from vehicle.dat, which makes it the unknown vehicle of the
// transport tests.
const QString kTrain = QStringLiteral("{22222222-0000-0000-0000-000000000002}");

// Row lists its values in this same order, 22 of them. A column added or moved here has to be
// added or moved there too, or the values shift under the wrong headings.
const QStringList kEntry = {"uqid",        "ref",      "coffrage", "eval",     "hide",     "obsolete",
                            "isManufData", "type",     "category", "elim_id",  "lifespan", "density",
                            "areaDensity", "assloss",  "name_fr",  "name_eng", "name_de",  "name_it",
                            "desc_fr",     "desc_eng", "desc_de",  "desc_it"};

// The extra columns go after the common ones, in the order in which the values are handed to Row.
QStringList Cols(QStringList extra)
{
    return kEntry + extra;
}

// An entry row: the entry columns, then the given values.
QStringList Row(const QString &uqid, const QString &category, const QString &name, QStringList values,
                const QString &hide = QStringLiteral("0"), const QString &obsolete = QStringLiteral("0"))
{
    // Lifespan 30 and density 1000 are the same for each entry, which later mass checks rely on.
    // The language suffixes on the name let a test see which name column was read.
    return QStringList{uqid,
                       "0",
                       "0",
                       "True",
                       hide,
                       obsolete,
                       "0",
                       "",
                       category,
                       "",
                       "30",
                       "1000",
                       "0",
                       "0",
                       name,
                       name + " (en)",
                       name + " (de)",
                       name + " (it)",
                       "",
                       "",
                       "",
                       ""} +
           values;
}

// NRE and CED appear twice, in MJ under 681 and 682 and in kWh under 781 and 782, with the same
// abbreviations. Which pair a connection picked can therefore be seen from the id, not from the
// name.
QByteArray Indicators()
{
    const QStringList cols = {"id",       "dbcolumn", "abr",       "class",    "name_fr", "name_de",
                              "name_eng", "name_it",  "desc",      "fullname", "unity",   "digits",
                              "short_fr", "short_de", "short_eng", "short_it", "test"};
    // Names are built from the abbreviation. Just the French short name is filled; the other short
    // names, the class and the descriptions stay empty.
    const auto ind = [](const char *id, const char *col, const char *abr, const char *unit,
                        const char *digits) {
        return QStringList{id,
                           col,
                           abr,
                           "",
                           QString("%1 fr").arg(abr),
                           QString("%1 de").arg(abr),
                           QString("%1 en").arg(abr),
                           QString("%1 it").arg(abr),
                           "",
                           "",
                           unit,
                           digits,
                           QString("%1 court").arg(abr),
                           "",
                           "",
                           "",
                           ""};
    };
    return Csv(cols,
               {ind("680", "ubp", "UBP", "pt", "0"),       ind("681", "cedmj", "CED", "MJ", "1"),
                ind("682", "nremj", "NRE", "MJ", "1"),     ind("781", "ced", "CED", "kWh", "1"),
                ind("782", "nre", "NRE", "kWh", "1"),      ind("683", "gwp", "GWP", "kg CO2-eq", "2"),
                ind("783", "bio", "BIO", "kg C", "2"),     ind("99990", "pert", "PERT", "MJ", "1"),
                ind("99991", "penrt", "PENRT", "MJ", "1"), ind("99992", "gwp", "GWP", "kg", "2"),
                ind("99993", "ap", "AP", "kg", "4"),       ind("99994", "pocp", "POCP", "kg", "5"),
                ind("99995", "ep", "EP", "kg", "5"),       ind("99996", "odp", "ODP", "kg", "9"),
                ind("99997", "adpe", "ADPE", "kg", "7"),   ind("99998", "adpf", "ADPF", "MJ", "1"),
                ind("99988", "Ienv", "Ienv", "pt", "2"),   ind("99989", "Iprim", "Iprim", "kWh", "2"),
                ind("99987", "Ieco", "Ieco", "pt", "2"),   ind("99986", "Ieco12", "Ieco12", "pt", "2")});
}

// Manufacturing, elimination and total for three indicators. There is no UBP column, so materials
// built on these columns carry no UBP figure.
const QStringList kTriple = {"nre_manuf", "nre_elim",  "nre_tot",  "ced_manuf", "ced_elim",
                             "ced_tot",   "gwp_manuf", "gwp_elim", "gwp_tot"};

// A KBOB folder of one data version: the hand-checkable materials of the
// one-wall example (total = manufacturing + elimination), a user-data row
// that replaces the EPS and one that adds a material, one vehicle.
void WriteKBOB(const QString &lca, const QString &code)
{
    // The data version is part of the folder name, so a test can place several versions side by
    // side and see which one a connection reads.
    const QString d = QDir(lca).filePath("KBOB" + code);
    WriteDat(d + "/meData.dat",
             Csv(Cols(QStringList{"KBOB_ID"} + kTriple),
                 {Row(kPlaster, "2", "Plâtre",
                      {"02.001", "2", "0.5", "2.5", "3", "0", "3", "0.1", "0.02", "0.12"}),
                  Row(kConcrete, "0", "Béton",
                      {"01.001", "0.5", "0.1", "0.6", "0", "0", "0", "0.1", "0.01", "0.11"}),
                  Row(kEPS, "5", "EPS", {"05.001", "25", "1", "26", "0", "0", "0", "4", "0.5", "4.5"}),
                  Row("{11111111-0000-0000-0000-000000000009}", "5", "Caché", {"05.009"}, "1"),
                  Row("{11111111-0000-0000-0000-000000000008}", "5", "Ancien", {"05.008"}, "0", "1"),
                  Row("{11111111-0000-0000-0000-000000000007}", "99", "Générique", {"99.001"})}));
    // The EPS row repeats a key of meData.dat with other figures, 20 instead of 25 for the first
    // one, so a reader can tell which row was kept.
    WriteDat(
        d + "/uData.dat",
        Csv(Cols(QStringList{"KBOB_ID"} + kTriple),
            {Row(kEPS, "5", "EPS fabricant", {"05.001", "20", "1", "21", "0", "0", "0", "3", "0.5", "3.5"}),
             Row(kNew, "5", "Nouveau", {"05.100", "1", "0", "1", "0", "0", "0", "1", "0", "1"})}));
    // Energy has one figure per indicator instead of a manufacturing, elimination and total
    // triple, plus a short name in each of the four languages.
    WriteDat(d + "/energy.dat",
             Csv(Cols({"short_fr", "short_eng", "short_de", "short_it", "nre", "ced", "gwp", "ubp"}),
                 {Row("{33333333-0000-0000-0000-000000000001}", "E1", "Gaz",
                      {"Gaz c", "Gas s", "Gas k", "Gas b", "1.2", "1.3", "0.25", "80"})}));
    // A header without rows: the table exists but has no entries.
    WriteDat(d + "/equipment.dat", Csv(Cols(kTriple), {}));
    // Operation, vehicle and infrastructure add up to the total (0.2 + 0.1 + 0.1 = 0.4 and 0.1 +
    // 0.05 + 0.05 = 0.2), so scaling by total over sum leaves these figures as they are.
    WriteDat(d + "/vehicle.dat",
             Csv(Cols({"nre_exploit", "nre_vehicle", "nre_infra", "nre_tot", "gwp_exploit", "gwp_vehicle",
                       "gwp_infra", "gwp_tot"}),
                 {Row(kLorry, "V", "Camion", {"0.2", "0.1", "0.1", "0.4", "0.1", "0.05", "0.05", "0.2"})}));
    // The order column disagrees with the row order: insulation is written first with order 2,
    // plasters second with order 1. A list that comes out plasters first was sorted by that
    // column. No row has id 0, the category of the concrete, so that material has no heading.
    WriteDat(d + "/meCategs.dat",
             Csv({"id", "order", "type", "name_fr", "name_eng", "name_it", "name_de", "abr_de", "abr_it",
                  "abr_eng", "abr_fr", "level", "parentId", "kbob_id"},
                 {{"5", "2", "materials", "Isolants", "Insulation", "Isolanti", "Dämmstoffe", "", "", "", "",
                   "0", "", "05"},
                  {"2", "1", "materials", "Enduits", "Plasters", "Intonaci", "Putze", "", "", "", "", "0", "",
                   "02"},
                  {"99", "3", "materials", "Génériques", "Generic", "Generici", "Generisch", "", "", "", "",
                   "0", "", "99"},
                  {"E1", "10", "energy", "Combustibles", "Fuels", "Combustibili", "Brennstoffe", "", "", "",
                   "", "0", "", ""}}));
    WriteDat(d + "/components.dat", Csv(Cols(kTriple), {}));
}

// Writes the main table, an additional table that repeats one id, and the category tree. The rows
// differ mainly in their c1 and c2 codes, which decide the kind of entry each becomes.
void WriteOko(const QString &lca)
{
    // Seven fixed columns, then three phases for nine indicators, then the category codes. The row
    // lambda below walks the same nine stems in the same order, so both lists must change
    // together.
    QStringList cols = {"id", "name", "ref", "uni", "density", "factor", "surfDensity"};
    for (const char *s : {"pert", "penrt", "gwp", "ap", "pocp", "ep", "odp", "adpe", "adpf"})
        for (const char *x : {"_manuf", "_elim", "_recycl"})
            cols << QString(s) + x;
    cols << "c1"
         << "c2"
         << "c3";
    // gwp, odp, pocp, ap, ep of manufacturing vary by row; the rest 0.
    const auto row = [](const char *id, const char *c1, const char *c2, const char *c3, double gwp) {
        // Density 100, factor 1 and unit kg keep the figures per kilogram, so the values read can
        // be compared directly with those written.
        QStringList r = {id, QString("Oko %1").arg(id), "0", "kg", "100", "1", "0"};
        for (const char *s : {"pert", "penrt", "gwp", "ap", "pocp", "ep", "odp", "adpe", "adpf"}) {
            const QString stem(s);
            // With gwp 11.209 these figures give the terms 0.54, 0.9, 1.2, 0.9 and 16 of the
            // derived Ienv, 19.54 in all, and penrt 36 divided by 3.6 gives 10.
            const double m = stem == "gwp"     ? gwp
                             : stem == "penrt" ? 36
                             : stem == "ap"    ? 0.51
                             : stem == "ep"    ? 0.075
                             : stem == "pocp"  ? 0.6
                             : stem == "odp"   ? 0.000146
                                               : 1;
            // Elimination is a tenth of manufacturing, so a total is 1.1 times the manufacturing
            // value. The recycling figure of -99 would spoil that total visibly if it were added
            // in.
            r << QString::number(m) << QString::number(m / 10) << "-99";
        }
        return r << c1 << c2 << c3;
    };
    // One row per classification case: 1/1.4 and the row without codes become materials, 9/9.3 a
    // vehicle, 9/9.2 an energy entry, while 8/8.7 and 12 are left out.
    WriteDat(lca + "/Oko/okobaudat2016.dat",
             Csv(cols, {row("{44444444-0000-0000-0000-000000000001}", "1", "1.4", "1.4.01", 11.209),
                        row("{44444444-0000-0000-0000-000000000002}", "9", "9.3", "", 1),
                        row("{44444444-0000-0000-0000-000000000003}", "8", "8.7", "", 1),
                        row("{44444444-0000-0000-0000-000000000004}", "", "", "", 1),
                        row("{44444444-0000-0000-0000-000000000005}", "12", "12.1", "", 1),
                        row("{44444444-0000-0000-0000-000000000006}", "9", "9.2", "", 1)}));
    // Same id as the first row above but with gwp 99, so a lookup shows which of the two tables
    // wins.
    WriteDat(lca + "/Oko/okobaunew2016.dat",
             Csv(cols, {row("{44444444-0000-0000-0000-000000000001}", "1", "1.4", "", 99)}));
    // The tree is four levels deep although three are read; the innermost element must not turn
    // into a category.
    WriteFile(lca + "/Oko/okoCateg.xml",
              "<?xml version=\"1.0\"?><root><categories>"
              "<a id=\"1\" name=\"Mineral\"><b id=\"1.4\" name=\"Beton\"><c id=\"1.4.01\" name=\"C25\">"
              "<d id=\"deep\" name=\"ignored\"/></c></b></a></categories></root>");
}

// Three rows in three reference units, m2, m3 and kg, with one impact figure per indicator and no
// elimination columns.
void WriteLux(const QString &lca)
{
    // The indicator columns do not follow the order of the okobaudat table, so the values below
    // have to be read against this list.
    const QStringList cols = {"id",      "name", "c1",    "c2",   "c3",      "penrt",          "ep",
                              "odp",     "pocp", "gwp",   "ap",   "density", "surfaceDensity", "unitval",
                              "unitref", "Ienv", "Iprim", "Ieco", "Ieco12",  "okoid"};
    // The first row has 0 for Ienv, which makes the reader compute it, and 7 for Ieco12, which
    // must be ignored. The second gives Ienv as 5, which must be kept, for 2 m3 at density 500.
    // The third writes its unit in capitals and refers to 4 kg.
    WriteDat(lca + "/Lux/lux2016.dat", Csv(cols, {{"{55555555-0000-0000-0000-000000000001}",
                                                   "m2 row",
                                                   "2",
                                                   "2.1",
                                                   "",
                                                   "36",
                                                   "0.075",
                                                   "0.000146",
                                                   "0.6",
                                                   "11.209",
                                                   "0.51",
                                                   "0",
                                                   "0",
                                                   "1",
                                                   "m2",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   "7",
                                                   ""},
                                                  {"{55555555-0000-0000-0000-000000000002}",
                                                   "m3 row",
                                                   "2",
                                                   "2.2",
                                                   "2.2.1",
                                                   "3600",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   "1000",
                                                   "0",
                                                   "500",
                                                   "0",
                                                   "2",
                                                   "m3",
                                                   "5",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   ""},
                                                  {"{55555555-0000-0000-0000-000000000003}",
                                                   "kg row",
                                                   "1",
                                                   "",
                                                   "",
                                                   "36",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   "4",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   "4",
                                                   "KG",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   "0",
                                                   ""}}));
}

// Gives each test its own temporary folder with one KBOB version, a dictionary, indicators, a
// conversion row and transport legs, and a module that is initialised but not yet connected. Tests
// add folders or damage files before they connect. The global dmLCA points at the fixture's module
// while a test runs.
class dmLCATest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on a folder that does not
        // exist.
        ASSERT_TRUE(tmp.isValid());
        lca = tmp.filePath("LCA");
        user = tmp.filePath("user");
        QDir().mkpath(user);
        // A dictionary with headings and no entries. It has to be there before Init, which reports
        // a missing one to the user.
        WriteFile(lca + "/meDico.dat", "ident;txt0;txt1;txt2;txt3;isRTF;maj;createInfo;\r\n");
        WriteDat(lca + "/indicators.dat", Indicators());
        // The old id stands for the concrete in data versions 6 to 8. The converted names differ
        // from those in meData.dat, so a test can tell when the row was applied.
        WriteDat(lca + "/kbob_convert.dat",
                 Csv({"newId", "oldId", "fromDataVersion", "toDataVersion", "name_fr", "name_de", "name_eng",
                      "name_it", "doTranslate"},
                     {{kConcrete, "{99999999-0000-0000-0000-000000000001}", "6", "8", "Béton converti",
                       "Beton K", "Concrete C", "Cls C", "1"}}));
        // Two legs for the plaster: 50 with a loss of 12 percent by the known lorry, and 100
        // without loss by a vehicle that has no entry.
        WriteFile(lca + "/transports.dat", Csv({"id_mat", "name_fr", "id_vehicle", "No", "Distance", "Loss"},
                                               {{kPlaster, "Plâtre", kLorry, "1", "50", "12"},
                                                {kPlaster, "Plâtre", kTrain, "2", "100", "0"}}));
        WriteKBOB(lca, "2022v62");
        // The phrase is set before Init so that it is in place before the first table is read.
        dm.SetPassPhrase(kPhrase);
        dm.Init(lca + "/", tmp.filePath("predim") + "/");
        // Code that reaches the module through the global, such as the free conversion functions,
        // needs this pointer as well as the member.
        dmLCA = &dm;
    }
    // The module is destroyed with the fixture, so the global must not keep pointing at it.
    void TearDown() override { dmLCA = nullptr; }

    TLCACalcOptions Opts(TLCADataVersion v, TLCACalcVersion cv = TLCACalcVersion::verMECO2023)
    {
        TLCACalcOptions o;
        o.calcVersion = cv;
        o.dataVersion = v;
        return o;
    }
    // An empty indStr asks for the default indicator positions. The result is returned unchecked
    // because some tests expect the connection to fail.
    bool ConnectKBOB(TLCADataVersion v = TLCADataVersion::datKBOB2022v62, const QString &indStr = QString())
    {
        TLCACalcOptions o = Opts(v);
        o.indStr = indStr;
        return dm.Connect(lca, TLCANorm::cnMinergieEco, o, user, 0);
    }
    // A lookup that fails is reported with its key but does not end the test; the caller then goes
    // on with whatever the record holds.
    TIMat Infos(const QString &guid, TLCAObjectType obj = TLCAObjectType::LCAmat,
                TLCATransportType tr = TLCATransportType::LCATransportNone)
    {
        TIMat m;
        EXPECT_TRUE(dm.GetInfos(StrToGUIDLoose(guid), obj, m, tr)) << qPrintable(guid);
        return m;
    }

    // Members are destroyed in reverse order, so the module goes before the folder its tables came
    // from is deleted.
    QTemporaryDir tmp;
    QString lca, user;
    TdmLCA dm;
};

// The error boxes shown to the user.
class RecordingSink : public IUserPrompts
{
  public:
    // Just errors are recorded. Each message is answered with OK at once, so no test waits for a
    // user.
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons) override
    {
        if (type == mtError)
            texts << text;
        return mrOk;
    }
    QStringList texts;
};
} // namespace

TEST_F(dmLCATest, ConnectKBOBLoadsFiveIndicatorsWithDefaultPositions)
{
    ASSERT_TRUE(ConnectKBOB());
    EXPECT_EQ(dm.IndicatorsCount(), 5);
    EXPECT_EQ(dm.database(), TLCADataBase::dbKBOB);
    EXPECT_EQ(dm.dataVersion(), TLCADataVersion::datKBOB2022v62);
    // Positions 1..4 = NRE, CED, GWP, UBP with the kWh ids under verMECO2023.
    const QStringList ids = {"782", "781", "683", "680"};
    // Positions count from 1 while the list of ids counts from 0.
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(dm.GetIndicatorAtPos(p)->id, ids[p - 1]) << p;
    EXPECT_EQ(dm.GetIndicatorName(1), "NRE");
    EXPECT_EQ(dm.GetIndicatorDigits(3), 2);
    // The main and second indicators are given as positions, not ids: here NRE at 1 and GWP at 3.
    EXPECT_EQ(dm.mainIndicatorPos(), 1);
    EXPECT_EQ(dm.secondIndicatorPos(), 3);
    // Older calculation versions read the MJ ids; 2020 allows KBOB 2014 and
    // 2016 only, so the stored 2022 is adjusted to 2016 and its folder loaded.
    EXPECT_FALSE(dm.Connect(lca, TLCANorm::cnMinergieEco,
                            Opts(TLCADataVersion::datKBOB2022, TLCACalcVersion::verMECO2020), user, 0));
    // The attempt above fails because the 2016 folder does not exist yet. Writing that folder
    // alone makes the same call succeed, which shows that the adjusted version chooses the folder.
    WriteKBOB(lca, "2016");
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnMinergieEco,
                           Opts(TLCADataVersion::datKBOB2022, TLCACalcVersion::verMECO2020), user, 0));
    EXPECT_EQ(dm.dataVersion(), TLCADataVersion::datKBOB2016);
    EXPECT_EQ(dm.GetIndicatorAtPos(1)->id, "682");
    EXPECT_EQ(dm.GetIndicatorAtPos(2)->id, "681");
    // FreeCh takes the kWh ids from KBOB 2016 on, whatever the calculation version.
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnFreeCh,
                           Opts(TLCADataVersion::datKBOB2016, TLCACalcVersion::verMECO2011), user, 0));
    EXPECT_EQ(dm.GetIndicatorAtPos(1)->id, "782");
}

// The string has to hold four entries, separated by commas with optional spaces. With three or
// five entries the whole default {2, 1, 3, 0} is used. In "3,2,x,0" the unreadable third entry
// alone falls back to its default, 3.
TEST_F(dmLCATest, IndicatorPositionsFromIndStr)
{
    struct Case {
        const char *indStr;
        // Indices into the loaded indicators, counted from 0: with the default, position 4 takes
        // the first indicator loaded.
        std::array<int, 4> pos;
    } cases[] = {
        {"3,2,x,0", {3, 2, 3, 0}}, {"0,1,2", {2, 1, 3, 0}},     {"0,1,2,3,4", {2, 1, 3, 0}},
        {"", {2, 1, 3, 0}},        {"4, 3 ,2,1", {4, 3, 2, 1}},
    };
    for (const Case &c : cases) {
        // The positions are worked out on connecting, so each string needs a new connection.
        ASSERT_TRUE(ConnectKBOB(TLCADataVersion::datKBOB2022v62, c.indStr));
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(dm.IndicatorPositions()[p], c.pos[size_t(p - 1)]) << c.indStr << " pos " << p;
    }
}

TEST_F(dmLCATest, UserDataReplacesAndAppendsMaterials)
{
    ASSERT_TRUE(ConnectKBOB());
    const TIMat eps = Infos(kEPS);
    EXPECT_EQ(eps.name_fr, "EPS fabricant");
    // 20 is the user's figure; the shipped row has 25.
    EXPECT_DOUBLE_EQ(eps.me_manuf[1], 20);
    EXPECT_EQ(Infos(kNew).name_fr, "Nouveau");
    // Six rows in meData.dat plus two in uData.dat, less the EPS that is replaced in place, gives
    // 7. Hidden and obsolete rows are counted too.
    EXPECT_EQ(dm.mtMaterials()->RecordCount(), 7);
}

// With s the sum of manufacturing and elimination and t the stored total, NRE has s = 5 and t =
// 10, and CED has s = 0 and t = 8. The three data versions reconcile the two figures differently.
TEST_F(dmLCATest, ImpactReadingPerDataVersion)
{
    // Positions 1 and 2 are NRE and CED: (manuf, elim, tot) = (4, 1, 10) and (0, 0, 8).
    for (const char *code : {"2022v3", "2022", "2016"}) {
        const QString d = lca + "/KBOB" + code;
        // The full folder is written first and its material table then overwritten with a single
        // row; in the other order the special row would be lost.
        WriteKBOB(lca, code);
        WriteDat(d + "/meData.dat", Csv(Cols(QStringList{"KBOB_ID"} + kTriple),
                                        {Row(kPlaster, "2", "P", {"1", "4", "1", "10", "0", "0", "8"})}));
    }
    // For NRE the revisions use f = 10/5 = 2, giving 8, 2 and 10. The first 2022 tables use f =
    // 5/10 = 0.5, giving 2 and 0.5 while the total stays 10. KBOB 2016 ignores the stored total
    // and gives 4 + 1 = 5. CED has nothing to scale, so 2022 puts the 8 into manufacturing and
    // 2016 leaves 0.
    struct Case {
        TLCADataVersion v;
        TLCACalcVersion cv;
        double m1, e1, t1, m2, e2, t2;
    } cases[] = {
        // Revisions: f = t/s.
        {TLCADataVersion::datKBOB2022v3, TLCACalcVersion::verMECO2023, 8, 2, 10, 8, 0, 8},
        // First 2022 tables: f = s/t; a zero sum takes the total as manufacturing.
        {TLCADataVersion::datKBOB2022, TLCACalcVersion::verMECO2021, 2, 0.5, 10, 8, 0, 8},
        // Before 2022: the total is manufacturing + elimination.
        {TLCADataVersion::datKBOB2016, TLCACalcVersion::verMECO2021, 4, 1, 5, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnMinergieEco, Opts(c.v, c.cv), user, 0)) << Ord(c.v);
        const TIMat m = Infos(kPlaster);
        EXPECT_DOUBLE_EQ(m.me_manuf[1], c.m1) << Ord(c.v);
        EXPECT_DOUBLE_EQ(m.me_elim[1], c.e1) << Ord(c.v);
        EXPECT_DOUBLE_EQ(m.me_total[1], c.t1) << Ord(c.v);
        EXPECT_DOUBLE_EQ(m.me_manuf[2], c.m2) << Ord(c.v);
        EXPECT_DOUBLE_EQ(m.me_elim[2], c.e2) << Ord(c.v);
        EXPECT_DOUBLE_EQ(m.me_total[2], c.t2) << Ord(c.v);
        const TLCAPhasesOutput out = dm.GetImpacts(kPlaster, TLCAObjectType::LCAmat);
        // The total is manufacturing plus elimination, not the stored total: for the first 2022
        // tables it is 2.5 although me_total holds 10.
        EXPECT_DOUBLE_EQ(out.impTotal[1], c.m1 + c.e1);
        // A bare lookup has no layer or building behind it, so transport and replacement
        // contribute nothing.
        EXPECT_EQ(out.impTransport, TLCAImpacts{});
        EXPECT_EQ(out.impReplacement, TLCAImpacts{});
    }
}

TEST_F(dmLCATest, LookupsByGuidAreExactAndKnowEveryKind)
{
    ASSERT_TRUE(ConnectKBOB());
    EXPECT_TRUE(dm.Exists(kPlaster, TLCAObjectType::LCAmat));
    EXPECT_TRUE(dm.Exists(kPlaster.toLower(), TLCAObjectType::LCAmat)); // the argument is normalised
    // A key without braces is accepted too, since it is brought to the stored form before the
    // search.
    EXPECT_TRUE(dm.Exists("11111111-0000-0000-0000-000000000001", TLCAObjectType::LCAmat));
    // The kind selects the table to search: a material's key does not exist as equipment.
    EXPECT_FALSE(dm.Exists(kPlaster, TLCAObjectType::LCAequip));
    EXPECT_FALSE(dm.Exists("not a guid", TLCAObjectType::LCAmat));
    // Language 2 reads the English name and the last flag appends the KBOB id in brackets. In the
    // energy lookup below the first flag asks for the short name instead.
    EXPECT_EQ(dm.GetName(kPlaster, TLCAObjectType::LCAmat, 2, false, true), "Plâtre (en) (02.001)");
    EXPECT_EQ(dm.GetName(kNew, TLCAObjectType::LCAmat, 0, false, false), "Nouveau");
    EXPECT_EQ(dm.GetName("{33333333-0000-0000-0000-000000000001}", TLCAObjectType::LCAenergy, 0, true, false),
              "Gaz c");
    EXPECT_EQ(dm.GetID(kEPS, TLCAObjectType::LCAmat), "05.001");
    EXPECT_EQ(dm.GetCategory(kEPS, TLCAObjectType::LCAmat, 1), "Dämmstoffe");
    // A key that is not found gives the kilogram as reference unit, not an error.
    EXPECT_EQ(dm.GetRef("{00000000-0000-0000-0000-00000000ABCD}", TLCAObjectType::LCAmat), TLCARef::kg);
    const TIMat gas = Infos("{33333333-0000-0000-0000-000000000001}", TLCAObjectType::LCAenergy);
    // The one figure per indicator serves both as manufacturing and as total. UBP at position 4 is
    // filled here because the energy table has that column.
    EXPECT_DOUBLE_EQ(gas.me_manuf[1], 1.2);
    EXPECT_DOUBLE_EQ(gas.me_total[3], 0.25);
    EXPECT_DOUBLE_EQ(gas.me_manuf[4], 80);
    // Vehicle under 2022+: scaled by s/t (here 1).
    const TIMat lorry = Infos(kLorry, TLCAObjectType::LCATransport);
    EXPECT_DOUBLE_EQ(lorry.me_exploit[1], 0.2);
    EXPECT_DOUBLE_EQ(lorry.me_total[3], 0.2);

    // The table stores the key as written: a lower-case uqid is never found.
    TMemTable *t = dm.mtMaterials();
    t->Append();
    t->FieldByName("uqid")->SetAsString("{abcdef00-0000-0000-0000-000000000001}");
    t->Post();
    EXPECT_FALSE(dm.Exists("{ABCDEF00-0000-0000-0000-000000000001}", TLCAObjectType::LCAmat));
}

// A transport type given to GetInfos also fills the legs of the material, each with the impacts of
// its vehicle.
TEST_F(dmLCATest, TransportLegsFromStandardAndUserTables)
{
    ASSERT_TRUE(ConnectKBOB());
    const TIMat m = Infos(kPlaster, TLCAObjectType::LCAmat, TLCATransportType::LCATRansportStd);
    // The legs are indexed below, so the count has to stop the test when it is wrong.
    ASSERT_EQ(m.tr.size(), 2);
    EXPECT_EQ(m.tr[0].no, 1);
    EXPECT_EQ(m.tr[0].distance, 50);
    // The file holds a percentage and the record a fraction: 12 becomes 0.12.
    EXPECT_DOUBLE_EQ(m.tr[0].loss, 0.12);
    EXPECT_DOUBLE_EQ(m.tr[0].imp[1], 0.4); // the lorry's total
    // A leg whose vehicle has no entry is kept, with its distance but with zero impacts.
    EXPECT_EQ(m.tr[1].imp, TLCAImpacts{}); // unknown vehicle
    // Without a user file the user legs start as the standard ones.
    EXPECT_EQ(Infos(kPlaster, TLCAObjectType::LCAmat, TLCATransportType::LCATransportUser).tr.size(), 2);
    // With the default type, none, the legs stay empty although the material has two in the table.
    EXPECT_TRUE(Infos(kPlaster).tr.isEmpty());
}

// Covers the defaults and rounding of the XML reader, then the path through the user's file, then
// malformed input. The module is not connected at first: parsing a string needs no reference data.
TEST_F(dmLCATest, UserTransportsXml)
{
    // The second element has another name and lacks its ids and number, yet it still becomes a
    // row, with the null GUID and number 1.
    dm.LoadUserTransportsFromStr(
        "<userTransports><transport id_mat=\"{A}\" id_vehicle=\"{B}\" no=\"2\" distance=\"2.5\"/>"
        "<leg distance=\"3.5\" loss=\"12.5\"/></userTransports>");
    TMemTable *t = dm.mtUTransports();
    ASSERT_EQ(t->RecordCount(), 2);
    t->First();
    EXPECT_EQ(t->FieldByName("No")->AsInteger(), 2);
    // Halves go to the even neighbour, so 2.5 becomes 2 and, in the second row, 3.5 becomes 4 and
    // a loss of 12.5 becomes 12.
    EXPECT_EQ(t->FieldByName("Distance")->AsInteger(), 2); // halves to even
    EXPECT_EQ(t->FieldByName("Loss")->AsInteger(), 0);     // missing loss
    t->Next();
    EXPECT_EQ(t->FieldByName("id_mat")->AsString(), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(t->FieldByName("No")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("Distance")->AsInteger(), 4);
    EXPECT_EQ(t->FieldByName("Loss")->AsInteger(), 12);

    // Written and read back through the user's file; a later KBOB connection keeps them.
    ASSERT_TRUE(ConnectKBOB());
    // Saving comes after a connection, which is what hands over the user's folder. The table is
    // then emptied from a string, so the two rows found afterwards must have come from the file.
    dm.SaveUserTransports();
    dm.LoadUserTransportsFromStr("<userTransports/>");
    dm.LoadUserTransports();
    EXPECT_EQ(dm.mtUTransports()->RecordCount(), 2);
    ASSERT_TRUE(ConnectKBOB());
    EXPECT_EQ(dm.mtUTransports()->RecordCount(), 2);
    // A distance that is not a number raises, and the two rows already in the table survive the
    // failed load.
    EXPECT_THROW(dm.LoadUserTransportsFromStr("<userTransports><transport distance=\"x\"/></userTransports>"),
                 std::exception);
    EXPECT_EQ(dm.mtUTransports()->RecordCount(), 2);

    // A fresh module meets a malformed user file at its first KBOB connection.
    WriteFile(user + "/transportsUser.dat", "<userTransports><transport");
    // A new module is needed because dm already holds user legs and a later connection would keep
    // them without meeting the broken file.
    TdmLCA fresh;
    fresh.SetPassPhrase(kPhrase);
    fresh.Init(lca + "/", QString());
    TLCACalcOptions o = Opts(TLCADataVersion::datKBOB2022v62);
    // A malformed user file comes out as an exception, unlike a damaged reference table, for which
    // Connect returns false.
    EXPECT_THROW(fresh.Connect(lca, TLCANorm::cnMinergieEco, o, user, 0), std::exception);
}

// Connect can fail after it has begun reading. The rows, indicators and database of the last good
// connection must still be usable then.
TEST_F(dmLCATest, FailedConnectKeepsThePreviousConnection)
{
    ASSERT_TRUE(ConnectKBOB());
    // A table cut to a length that is not whole cipher blocks.
    const QString meData = lca + "/KBOB2022v62/meData.dat";
    QFile f(meData);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting 5 bytes leaves the file present and readable but impossible to decrypt as whole
    // blocks.
    ASSERT_TRUE(f.resize(f.size() - 5));
    f.close();
    EXPECT_FALSE(ConnectKBOB());
    EXPECT_TRUE(dm.LastError().contains("meData.dat")) << qPrintable(dm.LastError());
    // The same 7 materials as before the failed attempt: neither emptied nor partly replaced.
    EXPECT_EQ(dm.mtMaterials()->RecordCount(), 7);
    EXPECT_TRUE(dm.Exists(kPlaster, TLCAObjectType::LCAmat));

    // A missing indicator table fails before anything else.
    QFile::remove(lca + "/indicators.dat");
    EXPECT_FALSE(ConnectKBOB());
    // The material table is still damaged at this point, so an error that names indicators.dat
    // shows that the indicators are read first.
    EXPECT_TRUE(dm.LastError().contains("indicators.dat"));
    EXPECT_EQ(dm.IndicatorsCount(), 5);
}

// Matters on case-sensitive file systems, where the exact folder and file names would not be
// found.
TEST_F(dmLCATest, FoldersAndFilesCopiedInOtherCaseAreFound)
{
    ASSERT_TRUE(QDir(lca).rename("KBOB2022v62", "kbob2022V62"));
    ASSERT_TRUE(QFile::rename(lca + "/kbob2022V62/meData.dat", lca + "/kbob2022V62/MEDATA.DAT"));
    ASSERT_TRUE(ConnectKBOB());
    EXPECT_TRUE(dm.Exists(kPlaster, TLCAObjectType::LCAmat));
}

TEST_F(dmLCATest, AdjustedVersionIsTheOneLoaded)
{
    WriteLux(lca);
    WriteOko(lca);
    // Connecting to KBOB first puts rows into the material, energy and vehicle tables, so the
    // counts below can show that they were removed.
    ASSERT_TRUE(ConnectKBOB());
    // A Luxembourg project that still carries a KBOB version connects to the
    // Luxembourg tables it reports, and leaves no KBOB rows behind.
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnLux, Opts(TLCADataVersion::datKBOB2022v62), user, 0));
    EXPECT_EQ(dm.dataVersion(), TLCADataVersion::datLux2016);
    EXPECT_EQ(dm.database(), TLCADataBase::dbLux);
    EXPECT_EQ(dm.IndicatorsCount(), 10);
    // Exactly the three rows of the Luxembourg table, with none left from the seven KBOB
    // materials.
    EXPECT_EQ(dm.mtMaterials()->RecordCount(), 3);
    EXPECT_EQ(dm.mtEnergy()->RecordCount(), 0);
    EXPECT_EQ(dm.mtVehicle()->RecordCount(), 0);
    EXPECT_FALSE(dm.Exists(kPlaster, TLCAObjectType::LCAmat));
    // Without its table the connection fails instead of succeeding empty.
    QFile::remove(lca + "/Lux/lux2016.dat");
    EXPECT_FALSE(dm.Connect(lca, TLCANorm::cnLux, Opts(TLCADataVersion::datKBOB2022v62), user, 0));
    EXPECT_TRUE(dm.LastError().contains("lux2016.dat"));
    // Still the database of the connection that succeeded before the table was removed.
    EXPECT_EQ(dm.database(), TLCADataBase::dbLux);
}

TEST_F(dmLCATest, OkobaudatClassificationAndDerivedIndicators)
{
    WriteOko(lca);
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnFreeCh, Opts(TLCADataVersion::datOko2016), user, 0));
    EXPECT_EQ(dm.IndicatorsCount(), 13);
    EXPECT_EQ(dm.database(), TLCADataBase::dbOkobauDat);
    // Here PENRT takes the main position and the second indicator is at 2, not at 3 as with KBOB.
    EXPECT_EQ(dm.GetIndicatorName(1), "PENRT");
    EXPECT_EQ(dm.secondIndicatorPos(), 2);
    // c1 1 and empty: materials (the okobaunew row repeats id 1 and comes last);
    // 9/9.3 vehicle; 9/9.2 energy; 8/8.7 and 12 skipped.
    EXPECT_EQ(dm.mtMaterials()->RecordCount(), 3);
    EXPECT_EQ(dm.mtVehicle()->RecordCount(), 1);
    EXPECT_EQ(dm.mtEnergy()->RecordCount(), 1);
    EXPECT_TRUE(dm.Exists("{44444444-0000-0000-0000-000000000002}", TLCAObjectType::LCATransport));
    EXPECT_FALSE(dm.Exists("{44444444-0000-0000-0000-000000000003}", TLCAObjectType::LCAmat));
    EXPECT_FALSE(dm.Exists("{44444444-0000-0000-0000-000000000005}", TLCAObjectType::LCAmat));
    const TIMat m = Infos("{44444444-0000-0000-0000-000000000001}");
    // The most detailed category code that is filled becomes the category: c3 here, ahead of 1 and
    // 1.4.
    EXPECT_EQ(m.category, "1.4.01");
    // The first row wins over the appended one: gwp 11.209, not 99.
    EXPECT_DOUBLE_EQ(m.me_manuf[3], 11.209);
    // Manufacturing plus a tenth of it for elimination. The -99 of the recycling column is not
    // part of the total.
    EXPECT_DOUBLE_EQ(m.me_total[3], 11.209 * 1.1);
    TIndPositions pos{{9, 10, 11, 12}};
    // Changes which indicators the next lookups read, without reconnecting. Indices 9 to 12 are
    // the last four of the thirteen: Ienv, Iprim, Ieco and Ieco12.
    dm.SetIndicatorPositions(pos);
    const TIMat d = Infos("{44444444-0000-0000-0000-000000000001}");
    // Ienv: GWP 0.54 + ODP 0.9 + POCP 1.2 + AP 0.9 + EP 16.
    const double ienv = 19.54;
    EXPECT_NEAR(d.me_manuf[1], ienv, 1e-9);
    EXPECT_NEAR(d.me_manuf[2], 10, 1e-9); // penrt 36 / 3.6
    // Ieco is the mean of ten times Ienv and Iprim: (195.4 + 10) / 2 = 102.7.
    EXPECT_NEAR(d.me_manuf[3], (10 * ienv + 10) / 2, 1e-9);
    EXPECT_EQ(d.me_manuf[4], 0);
    // The elimination figure of penrt is 3.6, and 3.6 / 3.6 = 1.
    EXPECT_NEAR(d.me_elim[2], 1, 1e-9); // the elimination columns derive alike
    // Categories come from the XML tree, three levels.
    EXPECT_EQ(dm.mtCateg()->RecordCount(), 3);
}

// A derived indicator is computed when its column holds 0 and taken from the file otherwise. The
// result is then divided by the quantity the row refers to, so that it applies to one reference
// unit.
TEST_F(dmLCATest, LuxembourgUnitsAndDerivedIndicators)
{
    WriteLux(lca);
    WriteOko(lca);
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnLux, Opts(TLCADataVersion::datLux2016), user, 0));
    // Positions 1..4: Ienv, Iprim, Ieco, Ieco12.
    const TIMat m2 = Infos("{55555555-0000-0000-0000-000000000001}");
    // Square metres remain the reference unit, whereas the cubic metres of the next row are turned
    // into kilograms through the density.
    EXPECT_EQ(m2.ref, TLCARef::m2);
    EXPECT_NEAR(m2.me_manuf[1], 19.54, 1e-9); // computed from the five columns
    EXPECT_NEAR(m2.me_manuf[2], 10, 1e-9);
    EXPECT_NEAR(m2.me_manuf[3], 102.7, 1e-9);
    EXPECT_EQ(m2.me_manuf[4], 0); // Ieco12 is always 0
    // The table has no elimination columns, so that phase stays 0.
    EXPECT_EQ(m2.me_elim[1], 0);
    const TIMat m3 = Infos("{55555555-0000-0000-0000-000000000002}");
    EXPECT_EQ(m3.ref, TLCARef::kg);
    EXPECT_EQ(m3.category, "2.2.1");
    EXPECT_NEAR(m3.me_manuf[1], 5.0 / 1000, 1e-12); // file value 5 kept, divided by 2 x 500
    // penrt 3600 / 3.6 = 1000, divided by the 2 x 500 = 1000 kg of the row, gives 1.
    EXPECT_NEAR(m3.me_manuf[2], 1000.0 / 1000, 1e-12);
    // The unit "KG" is recognised in capitals. penrt 36 / 3.6 = 10 for 4 kg gives 2.5 per
    // kilogram.
    const TIMat kg = Infos("{55555555-0000-0000-0000-000000000003}");
    EXPECT_NEAR(kg.me_manuf[2], 10.0 / 4, 1e-12);
}

TEST_F(dmLCATest, MissingDictionaryGoesToTheErrorSink)
{
    // The fixture's own module has already read the dictionary, so the file is removed afterwards
    // and a second module is initialised.
    QFile::remove(lca + "/meDico.dat");
    RecordingSink sink;
    // The sink has to be installed before Init, because that is where the message is raised.
    const TScopedHost<IUserPrompts> installed(sink);
    TdmLCA other;
    other.SetPassPhrase(kPhrase);
    other.Init(lca + "/", QString());
    EXPECT_EQ(sink.texts, QStringList{"File missing"});
    // Without a dictionary, Translate gives back the text passed as second argument.
    EXPECT_EQ(other.Translate("None", "Aucun"), "Aucun");
}

TEST_F(dmLCATest, UnitTextsAndIndicatorSearch)
{
    ASSERT_TRUE(ConnectKBOB());
    // The first flag adds the square metre, the second the year, and the third chooses "an" over
    // "a". With neither area nor year the text is empty, whatever the third flag says.
    EXPECT_EQ(dm.GetUnitDivisor(false, true, true), "an");
    EXPECT_EQ(dm.GetUnitDivisor(false, true, false), "a");
    EXPECT_EQ(dm.GetUnitDivisor(true, true, true), "m²a");
    EXPECT_EQ(dm.GetUnitDivisor(false, false, true), "");
    // The divisor is joined to the indicator's own unit with a slash, and the whole put in square
    // brackets.
    EXPECT_EQ(dm.GetIndicatorUnit(1, true, true, false, false), "[kWh/m²an]");
    EXPECT_EQ(dm.GetIndicatorNameAndUnit(3, false, false, false), "GWP [kg CO2-eq]");
    TIndPos pos = 0;
    // The abbreviation is found whatever its case. BIO has a row in the indicator file but takes
    // none of the four positions, so the search for it returns false.
    EXPECT_TRUE(dm.GetPosOfInd("gwp", pos));
    EXPECT_EQ(pos, 3);
    EXPECT_FALSE(dm.GetPosOfInd("BIO", pos));
    // An unknown abbreviation falls back to 2 digits.
    EXPECT_EQ(dm.GetIndicatorDigitsFromAbr("nosuch"), 2);
    EXPECT_EQ(dm.GetIndicatorUnitFromAbr("ubp"), "pt");
    // The thousands separator follows the dictionary language: a comma for 2, an apostrophe for 1.
    dm.SetDicoLang(2);
    EXPECT_EQ(dm.thousandSeparator(), QChar(','));
    dm.SetDicoLang(1);
    EXPECT_EQ(dm.thousandSeparator(), QChar('\''));
}

TEST_F(dmLCATest, MaterialPickLists)
{
    ASSERT_TRUE(ConnectKBOB());
    QList<TLCAMatInfo *> list;
    // Asks for the list grouped under headings and with the obsolete section. Its first entry
    // stands for no material. The concrete is missing because its category 0 has no row in
    // meCategs.dat.
    dm.FillListofMaterials(list, 0, true, true, QString());
    QStringList names;
    for (const TLCAMatInfo *i : list)
        names << (i->isMat ? "" : "#") + i->name;
    // Headings by order; hidden never, obsolete only under their heading,
    // category 99 never under a heading.
    EXPECT_EQ(names, (QStringList{"Aucun", "#Enduits", "Plâtre", "#Isolants", "EPS fabricant", "Nouveau",
                                  "#Génériques", "#Matériaux obsolètes (à ne plus utiliser)", "Ancien"}));
    // The entries belong to the caller, who deletes them before the list is filled again.
    qDeleteAll(list);
    // Without headings the filter on category 99 does return its material, next to the entry for
    // none. The size of 2 also shows that filling replaces the old contents.
    dm.FillListofMaterials(list, 0, false, false, "99");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->name, "Générique");
    EXPECT_EQ(list[1]->unitRef, "kg");
    qDeleteAll(list);
    // Language 2 with short names, so the gas appears as "Gas s" and not under its full English
    // name.
    dm.FillListOfEnergyVectors(list, 2, true, false);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->name, "Gas s");
    EXPECT_DOUBLE_EQ(list[1]->impacts[1], 0); // energy has no _tot columns
    qDeleteAll(list);

    // The caller creates the id and name fields; the module then fills the dataset with the rows
    // of category 5.
    TMemTable ds;
    ds.AddField("id", TFieldType::ftString, 50);
    ds.AddField("name", TFieldType::ftString, 255);
    dm.FillMaterialDataset(&ds, "5", 2);
    // The four rows are the replaced EPS, the hidden one, the obsolete one and the material added
    // by the user table.
    ASSERT_EQ(ds.RecordCount(), 4); // hidden and obsolete rows too
    ds.First();
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "EPS fabricant (en)");

    dm.SetDicoLang(1);
    // The type is matched without regard to case, since the table holds "materials". The fuels
    // category has another type and is left out.
    const QString xml = dm.GetCategoriesXML("MATERIALS");
    EXPECT_EQ(xml.count("<category "), 3);
    EXPECT_TRUE(xml.contains("name=\"Dämmstoffe\"")) << qPrintable(xml);
    EXPECT_FALSE(xml.contains("Brennstoffe"));
}

// A conversion row applies to a range of data versions. Within it, the row supplies the name of
// the new material and maps the old id to the new one; outside it, neither happens.
TEST_F(dmLCATest, ConvertedNamesAndCodes)
{
    WriteKBOB(lca, "2022v4");
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnMinergieEco, Opts(TLCADataVersion::datKBOB2022v4), user, 0));
    EXPECT_EQ(Infos(kConcrete).name_fr, "Béton converti");
    // The converted name is returned without the KBOB id although the flag asks for it.
    EXPECT_EQ(dm.GetName(kConcrete, TLCAObjectType::LCAmat, 2, false, true), "Concrete C");
    ASSERT_TRUE(ConnectKBOB()); // version 11 lies outside the row's 6..8
    EXPECT_EQ(Infos(kConcrete).name_fr, "Béton");

    QString code;
    // Version 2022v62 lies outside the row's range, so the old id comes back unchanged. For 2022v3
    // below it becomes the id of the concrete.
    ConvertOldMaterialId("{99999999-0000-0000-0000-000000000001}", TLCADataVersion::datKBOB2022v62, code);
    EXPECT_EQ(code, "{99999999-0000-0000-0000-000000000001}");
    ConvertOldMaterialId("{99999999-0000-0000-0000-000000000001}", TLCADataVersion::datKBOB2022v3, code);
    EXPECT_EQ(code, kConcrete);

    TLCADataVersionLCACode codes;
    // Just the 2016 slot holds a code. For another KBOB version without a code of its own, this
    // one is taken and converted.
    codes[TLCADataVersion::datKBOB2016] = "{99999999-0000-0000-0000-000000000001}";
    GetLCACodeForDataVersion(codes, TLCADataVersion::datKBOB2022v4, false, code);
    EXPECT_EQ(code, kConcrete);
    // The third argument asks that the code exist in the connected data; an old id that was not
    // converted fails that test and comes back empty.
    GetLCACodeForDataVersion(codes, TLCADataVersion::datKBOB2022v62, true, code);
    EXPECT_EQ(code, ""); // not converted for v62, and no such material
    // A KBOB code is not carried over to the okobaudat database.
    GetLCACodeForDataVersion(codes, TLCADataVersion::datOko2016, false, code);
    EXPECT_EQ(code, "");
    // A dash says that this version has no code on purpose, so the result is empty and the 2016
    // code is not used in its place.
    codes[TLCADataVersion::datKBOB2022v4] = "-";
    GetLCACodeForDataVersion(codes, TLCADataVersion::datKBOB2022v4, false, code);
    EXPECT_EQ(code, "");
}

// Follows a layer from its cost-element code to its lifespan, then to the number of replacements
// and its masses.
TEST_F(dmLCATest, LayerLifespansAndMassChain)
{
    ASSERT_TRUE(ConnectKBOB());
    WriteFile(
        tmp.filePath("ecccbat2020.ecc"),
        Csv({"code", "L1", "L2", "name_fr", "name_de", "name_en", "name_it", "code_0", "code_1", "code_2",
             "type", "lifespan2020", "mass", "volume", "area", "ind1", "ind2", "ind3", "ind4"},
            {{"C02.01", "", "", "", "", "", "", "", "", "", "", "60", "", "", "", "", "", "", ""},
             {"G03.02", "", "", "", "", "", "", "", "", "", "", "30", "", "", "", "", "", "", ""}}));
    TdmECCCbat eccc;
    eccc.LoadFromFile(tmp.filePath("ecccbat2020.ecc"));
    // The global now points at a local object and has to be cleared before the test ends. The
    // checks up to there are EXPECTs, because a fatal one would return early and leave the pointer
    // dangling.
    dmECCCbat = &eccc;

    // A wall of 10 m² with plaster 0.01 m and EPS 0.16 m, densities from the data.
    TLCAElement el;
    el.input.area = 10;
    el.input.nb = 1;
    TLCASection sec;
    // A fraction, so 1 is the whole area of the element.
    sec.input.areaPercent = 1;
    // The plaster has a code from the table above. "X99" has no row there and stands for an
    // unknown code.
    for (const auto &[guid, thick, code] :
         {std::tuple{kPlaster, 0.01, "G03.02"}, std::tuple{kEPS, 0.16, "X99"}}) {
        TLCAMaterial m;
        m.input.guid = StrToGUIDLoose(guid);
        m.input.thickness = thick;
        m.input.renovated = true;
        m.input.ecccbat = code;
        sec.materials << m;
    }
    el.sections << sec;
    TLCACalcOptions o = Opts(TLCADataVersion::datKBOB2022v62);
    // Lifespans come from the cost-element table unless a layer has its own, and replacements are
    // counted as fractions over 60 years.
    o.lifespanMode = TLCALifespanMode::lcaLifespanModeEccc;
    o.nbReplType = TLCANbReplType::nrFrac;
    o.year = 60;

    TLCAMaterial plaster = el.sections[0].materials[0];
    // GetMoreInfos builds on the data of the material, its density included, so the record has to
    // be read first.
    plaster.info = Infos(kPlaster);
    dm.GetMoreInfos(plaster, el, 0, 0, 60, 60, true, TLCANorm::cnMinergieEco, o);
    // 30 is the lifespan of G03.02 in the table written above.
    EXPECT_EQ(plaster.info.lifeSpan, 30);
    EXPECT_DOUBLE_EQ(plaster.info.area, 10);
    // Area times thickness times density: 10 x 0.01 x 1000 = 100 kg.
    EXPECT_DOUBLE_EQ(plaster.info.massFinish, 100);
    EXPECT_DOUBLE_EQ(plaster.info.massStart, 100);
    // Each replacement discards one more full mass, and the last one goes at the end of the
    // building's life.
    EXPECT_DOUBLE_EQ(plaster.info.massElim, (plaster.info.nbRepl + 1) * 100);

    // An unknown cost-element code gives lifespan 0 and no replacement.
    TLCAMaterial eps = el.sections[0].materials[1];
    eps.info = Infos(kEPS);
    dm.GetMoreInfos(eps, el, 0, 1, 60, 60, true, TLCANorm::cnMinergieEco, o);
    EXPECT_EQ(eps.info.lifeSpan, 0);
    // A lifespan of 0 has to be caught before the years are divided by it.
    EXPECT_EQ(eps.info.nbRepl, 0);
    EXPECT_DOUBLE_EQ(eps.info.massFinish, 10 * 0.16 * 1000); // uData row keeps density 1000

    // The user's layer lifespan wins where the norm honours it; the
    // Luxembourg method fixes 30 years for every layer.
    eps.input.lifespan = 25;
    dm.GetMatLifespan(eps, el, 0, 1, 60, TLCANorm::cnMinergieEco, o);
    EXPECT_EQ(eps.info.lifeSpan, 25);
    // The automatic value is still that of the unknown code, so the 25 is seen to come from the
    // layer itself.
    EXPECT_EQ(eps.info.autoLifespan, 0);
    dm.GetMatLifespan(eps, el, 0, 1, 60, TLCANorm::cnLux, o);
    // The 25 is still set on the layer, but this norm does not use it.
    EXPECT_EQ(eps.info.lifeSpan, 30);
    EXPECT_EQ(eps.info.autoLifespan, 30);
    dmECCCbat = nullptr;
}

// The shipped sample set, packed as the build packs it.
class dmLCASampleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The packed copy goes into a temporary folder, so the shipped files are read but not
        // changed. No phrase is set here, so Init runs with the one the module starts with.
        PackAppFolder(AppDataPath(), tmp.path());
        dm.Init(tmp.filePath("LCA") + "/", tmp.filePath("predim") + "/");
        dmLCA = &dm;
    }
    void TearDown() override { dmLCA = nullptr; }
    QTemporaryDir tmp;
    TdmLCA dm;
};

// One module connects to each norm in turn, so a norm also has to cope with what the previous one
// left loaded.
TEST_F(dmLCASampleTest, EveryNormConnectsWithItsDefaults)
{
    struct Case {
        TLCANorm norm;
        int indicators;
        // Expected indices for positions 1 to 4, counted from 0. Luxembourg loads ten indicators
        // and shows the last four, 6 to 9.
        std::array<int, 4> pos;
    } cases[] = {
        {TLCANorm::cnMinergieEco, 5, {2, 1, 3, 0}}, {TLCANorm::cnFreeCh, 5, {2, 1, 3, 0}},
        {TLCANorm::cn2000W, 5, {2, 1, 3, 0}},       {TLCANorm::cnDGNB, 5, {2, 1, 3, 0}},
        {TLCANorm::cnSNBS, 5, {2, 1, 3, 0}},        {TLCANorm::cnLux, 10, {6, 7, 8, 9}},
    };
    for (const Case &c : cases) {
        TLCACalcOptions o;
        // Both default tables are indexed by the norm, so a norm whose two defaults do not fit
        // together fails to connect here.
        o.calcVersion = LCANormDefaultCalcVersion[c.norm];
        o.dataVersion = LCANormDefaultDataVersion[c.norm];
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), c.norm, o, tmp.filePath("user"), 0)) << Ord(c.norm);
        EXPECT_EQ(dm.IndicatorsCount(), c.indicators) << Ord(c.norm);
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(dm.IndicatorPositions()[p], c.pos[size_t(p - 1)]) << Ord(c.norm);
            // An index that points to no proper indicator would give an empty abbreviation.
            EXPECT_FALSE(dm.GetIndicatorAtPos(p)->abr.isEmpty()) << Ord(c.norm) << " pos " << p;
        }
        EXPECT_GT(dm.mtMaterials()->RecordCount(), 10) << Ord(c.norm);
    }
    // The other databases and versions of the set.
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2021;
    o.dataVersion = TLCADataVersion::datOko2016;
    ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnFreeCh, o, QString(), 0));
    EXPECT_EQ(dm.IndicatorsCount(), 13);
    o.dataVersion = TLCADataVersion::datKBOB2016;
    ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0));
    // The 2021 calculation accepts KBOB 2016, so the version asked for is the one reported,
    // without adjustment.
    EXPECT_EQ(dm.dataVersion(), TLCADataVersion::datKBOB2016);
}

// These keys are written into the program, so the sample data has to contain them under the kind
// the program looks them up with.
TEST_F(dmLCASampleTest, FixedEntriesOfTheProgramExist)
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0));
    EXPECT_TRUE(dm.Exists("{4F2E91D3-033E-4738-8882-EAF93B70E0ED}", TLCAObjectType::LCAmat)); // formwork
    // The vehicles are stored as transports, while the machines in the next loop are stored as
    // materials.
    for (const QString &g : LCAExcavVehicleGUIDs)
        EXPECT_TRUE(dm.Exists(g, TLCAObjectType::LCATransport)) << qPrintable(g);
    for (const QString &g : LCAExcavMachineGUIDs)
        EXPECT_TRUE(dm.Exists(g, TLCAObjectType::LCAmat)) << qPrintable(g);
    EXPECT_TRUE(dm.Exists("{98E46D96-6615-4F5B-9F20-77D15F14B36A}", TLCAObjectType::LCAcomp));
    EXPECT_GT(dm.mtEnergy()->RecordCount(), 3);
    EXPECT_GT(dm.mtTransports()->RecordCount(), 0);
    EXPECT_GT(dm.mtPremises()->RecordCount(), 0);
    // A field is read from the current row, so the cursor is placed on the first one.
    dm.mtPremises()->First();
    EXPECT_FALSE(dm.mtPremises()->FieldByName("name_fr")->AsString().isEmpty());
    EXPECT_EQ(dm.mtOuvrages()->RecordCount(), 12); // id 0 hidden

    // Save and load back through the module's own tables.
    dm.predimParams().meteo = 2;
    const QString xml = dm.SavePredim();
    // The value is reset between saving and loading, so the 2 found afterwards can only have come
    // from the XML.
    dm.predimParams().meteo = 0;
    EXPECT_TRUE(dm.LoadPredim(xml));
    EXPECT_EQ(dm.predimParams().meteo, 2);
}
