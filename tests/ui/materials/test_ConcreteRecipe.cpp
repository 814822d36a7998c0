// Concrete recipes without a window: recipe to inventory on the shipped
// reference rows, the values per kg handed on, the recipe files, the pie's
// slices.

#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "common/StrUtils.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "ui/materials/ConcreteRecipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Concrete;

namespace
{

// Checks the path from a recipe row to an inventory and on to the values per kg, the pie slices
// and the recipe files, with no window open. Each test starts from a fresh temporary folder, a
// reference database connected on it and an empty recipe table. A test usually adds a row with
// AddRecipe, builds the inventory from the table and mtUVEK, then calls Calc: quantities and ids
// can be read before Calc, but density and impacts are read only after it.
class ConcreteRecipeTest : public ::testing::Test
{
  protected:
    // The order matters: the folder is filled before Init is given its paths, and the database is
    // connected before a test reads mtUVEK. A fatal failure in here, also one inside
    // ConnectVersion, makes the test framework skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        LCATest::PackAppFolder(AppDataPath(), tmp.path());
        dm.Init(tmp.filePath("LCA") + "/", tmp.filePath("predim") + "/");
        ConnectVersion(TLCADataVersion::datKBOB2022v62);
        dmLCA = &dm;
        SetupRecipeTable(recipes);
    }
    // The global pointer refers to a member of this fixture, so it is cleared before the fixture
    // and its dm are destroyed.
    void TearDown() override { dmLCA = nullptr; }
    // Can be called again during a test to switch the reference data. SetUp leaves the 2022v62
    // data connected, and the calculation version and norm are the same for every data version.
    void ConnectVersion(TLCADataVersion v)
    {
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = v;
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0))
            << dm.LastError().toStdString();
    }
    // One recipe: 1000 kg round gravel, 700 sand, 300 CEM I, 180 water,
    // 20 km by lorry for the gravel; the changes given on top.
    void AddRecipe(const QList<QPair<const char *, QVariant>> &changes)
    {
        // The row is written between Append and Post. The components weigh 1000 + 700 + 300 + 180
        // = 2180 kg, the figure the density checks rely on; changing a default here means changing
        // those too.
        recipes.Append();
        recipes.FieldByName("id")->SetAsString("r");
        recipes.FieldByName("readonly")->SetAsBoolean(false);
        recipes.FieldByName("name_fr")->SetAsString(QString::fromUtf8("Béton"));
        recipes.FieldByName("use")->SetAsString("building");
        // Zeroed first, so that the defaults below and then the changes overwrite what they need.
        // Quantities that a test does not name thus count as 0.
        for (const char *f : {"gravelRound", "gravelCrushed", "sand", "cement", "water", "reduce", "otheradd",
                              "recC", "recM", "flyash", "steelKgM3", "steelPercentVol", "lorry_gravelRound"})
            recipes.FieldByName(f)->SetAsFloat(0);
        recipes.FieldByName("gravelRound")->SetAsFloat(1000);
        recipes.FieldByName("sand")->SetAsFloat(700);
        recipes.FieldByName("cement")->SetAsFloat(300);
        recipes.FieldByName("water")->SetAsFloat(180);
        recipes.FieldByName("lorry_gravelRound")->SetAsFloat(20);
        recipes.FieldByName("cementType")->SetAsString("CEM I");
        recipes.FieldByName("steelunit")->SetAsInteger(0);
        // Applied last, so a change wins over a default of the same field; an empty list gives the
        // plain recipe.
        for (const auto &c : changes)
            recipes.FieldByName(c.first)->SetValue(c.second);
        recipes.Post();
    }
    const TLCAEntry *Find(const TLCAInventory &inv, int pos)
    {
        for (const TLCAEntry &e : inv.entries)
            if (InventoryPosition(e) == pos)
                return &e;
        return nullptr;
    }

    // Declared before dm, hence destroyed after it: the folder outlives the database that was
    // connected on it.
    QTemporaryDir tmp;
    TdmLCA dm;
    TMemTable recipes;
};

} // namespace

TEST_F(ConcreteRecipeTest, RecipeToInventoryTable)
{
    // Steel given in kg/m³ is turned into a volume share by dividing by 7850: 100 kg gives f =
    // 0.01274. With unit 1 the percentage counts and the kg are ignored: 2 % gives f = 0.02 and
    // 0.02 × 7850 = 157 kg. An unknown use falls back to the row of "building".
    const struct {
        const char *what;
        QList<QPair<const char *, QVariant>> changes;
        double f;       // steel volume fraction
        double steelKg; // 0: no steel entry
        const char *base;
    } rows[] = {
        {"no steel", {}, 0, 0, "{D12E74A0-9DDD-4E06-B091-4F52B94869D5}"},
        {"100 kg/m3", {{"steelKgM3", 100}}, 100.0 / 7850, 100, "{D12E74A0-9DDD-4E06-B091-4F52B94869D5}"},
        {"percent, unit kg/m3 ignores it",
         {{"steelPercentVol", 2}},
         0,
         0,
         "{D12E74A0-9DDD-4E06-B091-4F52B94869D5}"},
        {"2 % of volume",
         {{"steelunit", 1}, {"steelPercentVol", 2}, {"steelKgM3", 100}},
         0.02,
         157,
         "{D12E74A0-9DDD-4E06-B091-4F52B94869D5}"},
        {"civil", {{"use", "civil"}}, 0, 0, "{31E126A4-D09C-4763-9D02-594F02884D51}"},
        {"piles", {{"use", "piles"}}, 0, 0, "{AD47AA7F-BA98-4FBC-9D78-880B61B3A139}"},
        {"lean", {{"use", "lean"}}, 0, 0, "{C0979536-1165-45EC-938D-ECA463F67A5C}"},
        {"unknown use", {{"use", "bridge"}}, 0, 0, "{D12E74A0-9DDD-4E06-B091-4F52B94869D5}"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        recipes.EmptyTable();
        AddRecipe(r.changes);
        TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
        // The share of the volume left to the concrete. Everything except the steel and the
        // distances is scaled by it.
        const double k = 1 - r.f;
        // Ten components, the base and two corrections make 13; steel is appended as a 14th entry
        // only when there is some, so the first 13 indexes never shift.
        ASSERT_EQ(inv.entries.size(), r.steelKg > 0 ? 14 : 13);
        EXPECT_EQ(inv.name, QString::fromUtf8("Béton"));
        // Components in order, cement on its cementID's row.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(inv.entries[i].name, QString::fromLatin1(kComponents[i].field));
        EXPECT_EQ(inv.entries[5].id, "{173BE879-BA05-BEB5-19DF-D3FDF5328E7C}");
        EXPECT_DOUBLE_EQ(inv.entries[0].quantity, 1000 * k);
        // Transports: the gravel's lorry only, none at 0 km. The distance
        // stays: the tkm follow the (scaled) gravel.
        ASSERT_EQ(inv.entries[0].subdata.size(), 1);
        EXPECT_EQ(inv.entries[0].subdata[0].id, kTransportLorry);
        EXPECT_DOUBLE_EQ(inv.entries[0].subdata[0].quantity, 20);
        EXPECT_TRUE(inv.entries[2].subdata.isEmpty());
        EXPECT_EQ(inv.entries[10].id, QString::fromLatin1(r.base));
        EXPECT_DOUBLE_EQ(inv.entries[10].quantity, k);
        // The base is a quantity of concrete, not a mass of its own. Counted in the density, it
        // would add k to the 2180 × k kg of the components.
        EXPECT_FALSE(inv.entries[10].forDensity);
        // Negative entries for the gravel and the sand, following the scaled masses: at 2 % steel
        // they are -882 and -617.4.
        EXPECT_DOUBLE_EQ(inv.entries[11].quantity, -0.9 * 1000 * k);
        EXPECT_DOUBLE_EQ(inv.entries[12].quantity, -0.9 * 700 * k);
        if (r.steelKg > 0) {
            EXPECT_EQ(inv.entries[13].id, kSteel);
            EXPECT_NEAR(inv.entries[13].quantity, r.steelKg, 1e-9);
        }
        inv.Calc();
        // Neither base nor corrections weigh anything here. At 2 % steel: 2180 × 0.98 + 157 =
        // 2293.4 kg/m³.
        EXPECT_NEAR(inv.density, 2180 * k + r.steelKg, 1e-9);
    }
}

TEST_F(ConcreteRecipeTest, TrainDistancesAndFieldCaseAndImpacts)
{
    // The file's mixed-case names ("train_FlyAsh", "lorry_RecC") reach the
    // components "flyash" and "recC".
    AddRecipe({{"flyash", 20}, {"train_FlyAsh", 300}, {"recC", 100}, {"lorry_RecC", 15}});
    TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
    // One transport each: a distance by train alone brings no lorry entry, and the reverse holds
    // for recC below.
    ASSERT_EQ(inv.entries[6].subdata.size(), 1);
    EXPECT_EQ(inv.entries[6].subdata[0].id, kTransportTrain);
    ASSERT_EQ(inv.entries[3].subdata.size(), 1);
    EXPECT_EQ(inv.entries[3].subdata[0].id, kTransportLorry);
    inv.Calc();
    // The gravel with its lorry: 1000 kg × 0.0025 + 1000 / 1000 × 20 tkm × 0.2.
    EXPECT_NEAR(inv.entries[0].impact.GWP, 2.5 + 4, 1e-9);
    // The corrections take away 0.9 of the resources.
    EXPECT_NEAR(inv.entries[11].impact.UBP, -0.9 * 1000 * 2, 1e-9);
}

TEST_F(ConcreteRecipeTest, EmptyTableAndUnknownCement)
{
    // Built with no row in the table at all. The components drop out, while the base and the
    // corrections remain.
    TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
    ASSERT_EQ(inv.entries.size(), 3); // base and the two corrections
    // The position identifies the kind of entry and is not its index: the base comes first in this
    // list and still has position 10.
    EXPECT_EQ(InventoryPosition(inv.entries[0]), 10);
    inv.Calc();
    EXPECT_EQ(inv.density, 0);
    // The values per kg are divided by the density, so at density 0 both functions give back
    // nothing instead of infinite numbers.
    EXPECT_FALSE(PerKgForCodesEditor(inv).has_value());
    EXPECT_TRUE(ManufValuesForMaterial(inv, CalcEliminationEntry(1).impact).isEmpty());

    AddRecipe({{"cementType", "CEM X"}});
    inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
    // The cement entry stays in place without a reference row: it has no impact, but its 300 kg
    // still count in the density.
    EXPECT_TRUE(inv.entries[5].id.isEmpty());
    inv.Calc();
    EXPECT_EQ(inv.entries[5].impact.GWP, 0); // the cement's lorry-free mass counts for nothing
    EXPECT_NEAR(inv.density, 2180, 1e-9);
}

TEST_F(ConcreteRecipeTest, ValuesPerKg)
{
    AddRecipe({{"steelKgM3", 100}});
    TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
    inv.Calc();
    inv.impact.Cbio = -0.5; // never read from the reference data; set to see it carried
    const double d = inv.density;
    const TLCAImpact e = CalcEliminationEntry(1).impact;
    EXPECT_NEAR(e.GWP, 0.006, 1e-12);

    // The codes editor's button: manufacture only, energy in MJ, not rounded.
    const auto perKg = PerKgForCodesEditor(inv);
    ASSERT_TRUE(perKg.has_value());
    // The inventory holds energy in kWh, hence the factor 3.6 to MJ. GWP, UBP and Cbio are only
    // divided by the density.
    EXPECT_DOUBLE_EQ(perKg->CEDnre, inv.impact.CEDnre / d * 3.6);
    EXPECT_DOUBLE_EQ(perKg->CEDtot, inv.impact.CEDtot / d * 3.6);
    EXPECT_DOUBLE_EQ(perKg->GWP, inv.impact.GWP / d);
    EXPECT_DOUBLE_EQ(perKg->UBP, inv.impact.UBP / d);
    EXPECT_DOUBLE_EQ(perKg->Cbio, -0.5 / d);

    // "Créer matériau": with the elimination of 1 kg, rounded.
    const QStringList values = ManufValuesForMaterial(inv, e);
    // The sum and the change of unit come before the rounding; rounding the parts first could move
    // the last digit. The order of the lines is compared too.
    const QStringList expected = {
        "NRE=" + FloatToStrInv(RoundDigits((inv.impact.CEDnre / d + e.CEDnre) * 3.6, 2)),
        "CED=" + FloatToStrInv(RoundDigits((inv.impact.CEDtot / d + e.CEDtot) * 3.6, 2)),
        "GWP=" + FloatToStrInv(RoundDigits(inv.impact.GWP / d + e.GWP, 3)),
        "UBP=" + FloatToStrInv(RoundDigits(inv.impact.UBP / d + e.UBP, 0)),
        "CBIO=" + FloatToStrInv(RoundDigits(-0.5 / d + e.Cbio, 3)),
    };
    EXPECT_EQ(values, expected);
    // The numbers are written with a decimal point whatever the locale.
    for (const QString &v : values)
        EXPECT_FALSE(v.contains(',')) << v.toStdString();
}

TEST_F(ConcreteRecipeTest, PieLeavesOutCorrectionsAndEmptyEntries)
{
    AddRecipe({{"steelKgM3", 100}});
    TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
    inv.Calc();
    // Puts the position into the red channel, so that each slice tells which entry it came from.
    const auto colour = [](int pos) { return QColor::fromRgb(pos, 0, 0); };
    const QList<TPieSlice> gwp = PieSlices(inv, "GWP", colour);
    // gravelRound, sand, cement, water, base, steel.
    ASSERT_EQ(gwp.size(), 6);
    // Positions 11 and 12, the negative corrections, are missing, and so are the components with
    // quantity 0, such as 1 and 3.
    const int positions[] = {0, 2, 5, 7, 10, 13};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gwp[i].colour.red(), positions[i]);
    EXPECT_DOUBLE_EQ(gwp[2].value, inv.entries[5].impact.GWP);
    const QList<TPieSlice> ubp = PieSlices(inv, "UBP", colour);
    EXPECT_DOUBLE_EQ(ubp[5].value, inv.entries[13].impact.UBP);
    EXPECT_DOUBLE_EQ(PieSlices(inv, "NRE", colour)[0].value, inv.entries[0].impact.CEDnre);
    EXPECT_DOUBLE_EQ(PieSlices(inv, "CED", colour)[0].value, inv.entries[0].impact.CEDtot);
}

TEST_F(ConcreteRecipeTest, EveryShippedRecipeFindsItsReferenceRows)
{
    // Reads the recipes from the folder that SetUp filled.
    ASSERT_TRUE(LoadRecipes(recipes, GenericRecipesFile(tmp.path())));
    ASSERT_GE(recipes.RecordCount(), 5);
    QStringList uses;
    for (TLCADataVersion v :
         {TLCADataVersion::datKBOB2016, TLCADataVersion::datKBOB2022, TLCADataVersion::datKBOB2022v62}) {
        // Only the reference data change; the recipes stay loaded and are walked again from the
        // first row for each version.
        ConnectVersion(v);
        for (recipes.First(); !recipes.Eof(); recipes.Next()) {
            const QString name = recipes.FieldByName("name_fr")->AsString();
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(recipes.FieldByName("readonly")->AsBoolean());
            for (const char *f : {"name_de", "name_en", "name_it"})
                EXPECT_FALSE(recipes.FieldByName(f)->AsString().isEmpty());
            uses << recipes.FieldByName("use")->AsString();
            const double cement = recipes.FieldByName("cement")->AsFloat();
            EXPECT_TRUE(cement >= 250 && cement <= 350) << cement;
            TLCAInventory inv = BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
            // A std::function because the lambda calls itself: transports sit in subdata and need
            // a reference row as well.
            std::function<void(const TLCAEntry &)> check = [&](const TLCAEntry &e) {
                EXPECT_TRUE(dm.mtUVEK()->Locate("guid", e.id, loCaseInsensitive)) << e.name.toStdString();
                for (const TLCAEntry &s : e.subdata)
                    check(s);
            };
            for (const TLCAEntry &e : inv.entries)
                check(e);
            check(CalcEliminationEntry(1));
            inv.Calc();
            EXPECT_TRUE(inv.density > 2000 && inv.density < 2600) << inv.density;
            EXPECT_GT(inv.impact.GWP, 150);
            EXPECT_LT(inv.impact.GWP, 450);
        }
    }
    // Checked after the loop, since the uses are gathered over all recipes; each kind of base must
    // be needed by at least one.
    for (const char *u : {"building", "civil", "piles", "lean"})
        EXPECT_TRUE(uses.contains(u)) << u;
    // The cement rows are in the units of the rest: kWh and kg CO2-eq per kg.
    ASSERT_TRUE(dm.mtUVEK()->Locate("cementID", "CEM I"));
    // Looks at the version connected last by the loop. Energy left in MJ would be 3.6 times too
    // large, and values per tonne 1000 times.
    EXPECT_LT(dm.mtUVEK()->FieldByName("CEDnre")->AsFloat(), 2);
    EXPECT_LT(dm.mtUVEK()->FieldByName("GWP")->AsFloat(), 1.2);
}

TEST_F(ConcreteRecipeTest, RecipeFileRoundTripAndMissingFiles)
{
    // The name holds both characters that need escaping. The separator ";" becomes "%d" and "%"
    // becomes "%%"; without the second, a name containing "%d" would come back with a semicolon.
    AddRecipe({{"name_fr", "a;b%c"}, {"readonly", true}, {"steelKgM3", 12.5}});
    const QString file = UserRecipesFile(tmp.filePath("user"));
    SaveRecipes(recipes, file); // the folder is created
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("id;readonly;name_fr;"));
    EXPECT_TRUE(bytes.contains(";1;a%db%%c;"));
    EXPECT_TRUE(bytes.contains(";12.5;"));
    // Each row ends with a separator before the line break, the last one included.
    EXPECT_TRUE(bytes.endsWith(";\r\n"));

    TMemTable back;
    ASSERT_TRUE(LoadRecipes(back, file));
    ASSERT_EQ(back.RecordCount(), 1);
    EXPECT_EQ(back.FieldByName("name_fr")->AsString(), "a;b%c");
    EXPECT_TRUE(back.FieldByName("readonly")->AsBoolean());
    EXPECT_DOUBLE_EQ(back.FieldByName("steelKgM3")->AsFloat(), 12.5);

    // A filtered table still saves every row.
    recipes.SetFilter([](const TMemRecordRef &) { return false; });
    recipes.SetFiltered(true);
    SaveRecipes(recipes, file);
    ASSERT_TRUE(LoadRecipes(back, file));
    EXPECT_EQ(back.RecordCount(), 1);

    // The table still holds the row loaded before, so this also shows that a failed load empties
    // it.
    EXPECT_FALSE(LoadRecipes(back, tmp.filePath("none.dat")));
    EXPECT_TRUE(back.IsEmpty());
    // A file that cannot be read (a folder of that name) gives no rows either.
    ASSERT_TRUE(QDir(tmp.path()).mkpath("folder.dat"));
    AddRecipe({});
    // Fills the table again, otherwise the emptiness checked after the next failure would prove
    // nothing.
    ASSERT_TRUE(LoadRecipes(back, file));
    EXPECT_FALSE(LoadRecipes(back, tmp.filePath("folder.dat")));
    EXPECT_TRUE(back.IsEmpty());
}
