// The constructions browser's rows, filter and stored filter text, without
// the window.

#include "ConsBrowserFixture.h"

#include "ui/materials/ConstructionsListModel.h"

#include "materials/MatDBEntries.h"

using namespace ConsIds;

namespace
{

// Checks what the constructions browser shows without opening it: rows are built from the
// fixture's libraries, filtered, and handed to the list model. A row is identified by name,
// country and variation number, because one catalogue entry gives a row for each country and
// variation that has a U value. The filter exists in three forms, the state of the controls, the
// filter derived from it that tests a row, and the stored text, and the tests cover the steps
// between them. Rows refer to entries of the loaded list, so they are built again after a reload.
QStringList Keys(const TConstructionRows &rows)
{
    QStringList keys;
    for (const TMatDBRec &r : rows.Rows)
        keys << r.name + QLatin1Char('/') + r.country + QLatin1Char('/') + QString::number(r.varId);
    return keys;
}

// Returns a pointer into the given rows, valid only as long as that object lives and is not
// assigned anew; null when no row matches name, country and variation together.
const TMatDBRec *Find(const TConstructionRows &rows, const QString &name, const QString &country = QString(),
                      int varId = 0)
{
    for (const TMatDBRec &r : rows.Rows)
        if (r.name == name && r.country == country && r.varId == varId)
            return &r;
    return nullptr;
}

} // namespace

using ConstructionRowsTest = ConsBrowserFixture;

TEST_F(ConstructionRowsTest, RowsPerModeSkipSimpleMaterialsAndCountriesWithoutUValue)
{
    // Variation 2 has no U value for DE: no row for it there.
    EXPECT_EQ(Keys(Rows()),
              QStringList({"Mur A//0", "Toit B//0", "Catalogue C/CH/0", "Catalogue C/CH/1",
                           "Catalogue C/CH/2", "Katalog C/DE/0", "Katalog C/DE/2", "Plancher D//0"}));
    EXPECT_EQ(Keys(Rows(TMatDBFormMode::fmFullSearchMode)).size(), 8);
    // This mode leaves the catalogue out, so the three layered constructions remain.
    EXPECT_EQ(Keys(Rows(TMatDBFormMode::fmSearchConstructionMode)),
              QStringList({"Mur A//0", "Toit B//0", "Plancher D//0"}));
    const TConstructionRows rows = Rows();
    // Each country and each reference is listed once and in order, however many rows carry it;
    // these lists feed the filter's choices.
    EXPECT_EQ(rows.Countries, QStringList({"CH", "DE"}));
    // The user's library marks its constructions "Custom".
    EXPECT_EQ(rows.References, QStringList({"ConsLib", "Custom", "RefA", "SrcB"}));
}

TEST_F(ConstructionRowsTest, ConstructionAndCatalogueRowValues)
{
    const TConstructionRows rows = Rows();
    const TMatDBRec *wall = Find(rows, "Mur A");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->reference, "RefA");
    // In millimetres: the 0.02 m and 0.1 m layers of the resistance sum below make 120.
    EXPECT_NEAR(wall->thick, 120, 1e-9);
    // 1 / (0.13 + 0.02/0.7 + 0.1/0.035 + 0.04)
    EXPECT_NEAR(wall->UValueWThBridge, 0.327, 0.001);
    // A layered construction has a single computed U value, which fills both fields. The catalogue
    // row further down has two separate ones, 0.3 and 0.28.
    EXPECT_EQ(wall->UValueWThBridge, wall->UValueWOThBridge);
    EXPECT_GT(wall->cm1, 0);
    EXPECT_GT(wall->cm2, 0);
    // The lock follows the library: this wall is in a delivered one, while "Plancher D", from the
    // user's own, is not locked.
    EXPECT_TRUE(wall->locked);
    EXPECT_TRUE(wall->kinds.wall);
    EXPECT_FALSE(wall->kinds.roof);
    // No consref: the source.
    EXPECT_EQ(Find(rows, "Toit B")->reference, "SrcB");
    EXPECT_FALSE(Find(rows, "Plancher D")->locked);

    const TMatDBRec *cat = Find(rows, "Catalogue C", "CH", 0);
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->reference, "ConsLib");
    EXPECT_DOUBLE_EQ(cat->thick, 250);
    EXPECT_DOUBLE_EQ(cat->UValueWThBridge, 0.3);
    EXPECT_DOUBLE_EQ(cat->UValueWOThBridge, 0.28);
    EXPECT_DOUBLE_EQ(cat->cm1, 40);
    EXPECT_DOUBLE_EQ(cat->cm2, 12);
    EXPECT_TRUE(cat->LCIAOk);
    EXPECT_FALSE(Find(rows, "Catalogue C", "CH", 1)->LCIAOk);
    // Country data are separate: the same variation 0 is 250 mm thick for CH and 260 mm for DE.
    EXPECT_DOUBLE_EQ(Find(rows, "Katalog C", "DE", 0)->thick, 260);

    // Each column has its own number of decimals: none for the thickness in mm, three for the U
    // value, one for the heat capacities.
    EXPECT_EQ(ConstructionCellText(*wall, ccThick), "120");
    EXPECT_EQ(ConstructionCellText(*cat, ccUValue), "0.300");
    EXPECT_EQ(ConstructionCellText(*cat, ccCM1), "40.0");
    // A copy is changed, so the row itself keeps its 250 mm. A thickness of 0 means none is known
    // and shows as an empty cell, not as "0".
    TMatDBRec thin = *cat;
    thin.thick = 0;
    EXPECT_EQ(ConstructionCellText(thin, ccThick), "");
}

TEST_F(ConstructionRowsTest, ConstructionsOfAMaterialNoLongerSoldAreMarked)
{
    TConstructionRows rows = Rows();
    EXPECT_FALSE(Find(rows, "Mur A")->notForSale);
    EXPECT_FALSE(Find(rows, "Toit B")->notForSale);

    // The plaster both use was sold until 1909 only.
    const QString file = Main() + QStringLiteral("/conslib.cel");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    const QByteArray names = "<names><name lang=\"fr\">Pl\xC3\xA2tre</name></names>";
    // If the library no longer held this exact text, the replacement below would change nothing,
    // and the test would fail further on for no visible reason.
    ASSERT_TRUE(xml.contains(names));
    // The countries element is put right after the plaster's names; both constructions use this
    // one material, so a single change marks them both.
    xml.replace(names, names + "<countries><country name=\"CH\" sellinguntil=\"3650\"/></countries>");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    f.close();
    // The edit is in the file only; the list has to read it again, and the rows have to be built
    // anew from the reloaded entries.
    Reload();

    rows = Rows();
    EXPECT_TRUE(Find(rows, "Mur A")->notForSale);
    EXPECT_TRUE(Find(rows, "Toit B")->notForSale);
    // A catalogue row has no layers to judge.
    EXPECT_FALSE(Find(rows, "Catalogue C", "CH", 0)->notForSale);
}

TEST_F(ConstructionRowsTest, PreselectionAndConfirmedIds)
{
    // "GUID.CC": the row of that variation and country.
    TConstructionRows rows = Rows(TMatDBFormMode::fmFullSearchMode, Var3 + ".de");
    // The index is used on the next line, so a preselection that found nothing must stop the test
    // here.
    ASSERT_GE(rows.Preselected, 0);
    EXPECT_EQ(Keys(rows)[rows.Preselected], "Katalog C/DE/2");
    EXPECT_EQ(rows.SelMatDB, Entry(Catalogue));

    // The id is recognised in lower case and within braces, and without a country it leads to a
    // layered construction's only row.
    rows = Rows(TMatDBFormMode::fmFullSearchMode, "{" + WallA.toLower() + "}");
    ASSERT_GE(rows.Preselected, 0);
    EXPECT_EQ(Keys(rows)[rows.Preselected], "Mur A//0");
    EXPECT_EQ(rows.SelMatDB, Entry(WallA));

    // An id that no entry has leaves no row preselected and no entry selected.
    rows = Rows(TMatDBFormMode::fmFullSearchMode, "99999999-0000-0000-0000-000000000000");
    EXPECT_EQ(rows.Preselected, -1);
    EXPECT_EQ(rows.SelMatDB, nullptr);

    rows = Rows();
    // Starts as true so that the first call, which must give false, shows that the flag is written
    // each time and not only when it is set.
    bool metal = true;
    EXPECT_EQ(ConfirmedId(*Find(rows, "Mur A"), metal), WallA);
    EXPECT_FALSE(metal);
    // For a catalogue row the confirmed id is that of the variation, not of the catalogue entry,
    // followed by the country: variation 0 of CH gives Var1 and ".CH".
    EXPECT_EQ(ConfirmedId(*Find(rows, "Catalogue C", "CH", 0), metal), Var1 + ".CH");
    EXPECT_TRUE(metal);
    EXPECT_EQ(ConfirmedId(*Find(rows, "Katalog C", "DE", 0), metal), Var1 + ".DE");
    EXPECT_FALSE(metal);
    // Variation 1 without a country gives the bare id of Var2, with no trailing dot.
    TMatDBRec noCountry = *Find(rows, "Catalogue C", "CH", 1);
    noCountry.country.clear();
    EXPECT_EQ(ConfirmedId(noCountry, metal), Var2);
}

TEST_F(ConstructionRowsTest, RowPassesFilterTable)
{
    const TConstructionRows rows = Rows();
    // The rows are copied, so that the two variants below can be changed without touching these.
    const TMatDBRec wall = *Find(rows, "Mur A");               // 120 mm, wall, RefA
    const TMatDBRec roof = *Find(rows, "Toit B");              // 300 mm, roof, SrcB
    const TMatDBRec cat = *Find(rows, "Catalogue C", "CH", 0); // 250 mm, wall+roof
    const TMatDBRec catDE = *Find(rows, "Katalog C", "DE", 0); // DE
    const TMatDBRec floor = *Find(rows, "Plancher D");         // 60 mm, floor, "Custom"
    // The thickness limits are inclusive; a row of exactly 100 mm is needed to show it.
    TMatDBRec exact100 = wall;
    exact100.thick = 100;
    TMatDBRec noRef = wall;
    noRef.reference.clear();

    // The neutral state each case starts from: every reference is checked and the country index is
    // 0, the "no filter" entry, so 1 stands for CH and 2 for DE.
    auto base = [&] {
        TConstructionFilterState s;
        s.Countries = QStringList({"(pas de filtre)", "CH", "DE"});
        for (const QString &r : rows.References)
            s.References << TCheckEntry{r, true};
        return s;
    };
    // The base state with only the named references checked; an empty list leaves none checked,
    // which filters nothing, just as all checked does.
    auto refs = [&](std::initializer_list<const char *> checked) {
        TConstructionFilterState s = base();
        for (TCheckEntry &e : s.References) {
            e.Checked = false;
            for (const char *c : checked)
                e.Checked = e.Checked || e.Text == QLatin1String(c);
        }
        return s;
    };
    // The base state after one change, so that a case fails for the reason its name gives.
    auto with = [&](auto change) {
        TConstructionFilterState s = base();
        change(s);
        return s;
    };

    struct Case {
        const char *what;
        TConstructionFilterState state;
        const TMatDBRec *row;
        bool passes;
        // An entry whose rows pass whatever the filter says; null for the cases that have none.
        const TBasicMaterialDB *keep = nullptr;
    };
    // Rows without a country pass any country choice, but a row without a reference fails as soon
    // as only some references are checked. With both types unchecked the type is not tested at
    // all, like the references.
    const std::vector<Case> cases = {
        {"no filter", base(), &cat, true},
        {"country CH keeps CH", with([](auto &s) { s.CountryIndex = 1; }), &cat, true},
        {"country CH hides DE", with([](auto &s) { s.CountryIndex = 1; }), &catDE, false},
        {"country keeps rows without country", with([](auto &s) { s.CountryIndex = 2; }), &wall, true},
        {"no reference checked filters nothing", refs({}), &roof, true},
        {"some references: checked one passes", refs({"RefA"}), &wall, true},
        {"some references: other one fails", refs({"RefA"}), &roof, false},
        {"some references: the user's one", refs({"Custom"}), &floor, true},
        {"all references: empty reference passes", base(), &noRef, true},
        {"some references: empty reference fails", refs({"RefA"}), &noRef, false},
        {"up to 100 keeps exactly 100", with([](auto &s) { s.ThickMax = 100; }), &exact100, true},
        {"up to 100 hides 120", with([](auto &s) { s.ThickMax = 100; }), &wall, false},
        {"300 and more keeps exactly 300", with([](auto &s) { s.ThickMin = 300; }), &roof, true},
        {"300 and more hides 250", with([](auto &s) { s.ThickMin = 300; }), &cat, false},
        {"100 to 200 keeps 120", with([](auto &s) { s.ThickMin = 100, s.ThickMax = 200; }), &wall, true},
        {"name with blanks, any case, anywhere", with([](auto &s) { s.Name = "  ur a\t"; }), &wall, true},
        {"name not found", with([](auto &s) { s.Name = "toit"; }), &wall, false},
        {"Ty 1 hides catalogues", with([](auto &s) { s.TypeCatalogues = false; }), &cat, false},
        {"Ty 1 keeps constructions", with([](auto &s) { s.TypeCatalogues = false; }), &wall, true},
        {"Ty 2 hides constructions", with([](auto &s) { s.TypeConstructions = false; }), &wall, false},
        {"Ty 2 keeps catalogues", with([](auto &s) { s.TypeConstructions = false; }), &cat, true},
        {"Ty 0 admits everything", with([](auto &s) { s.TypeConstructions = s.TypeCatalogues = false; }),
         &cat, true},
        {"kind roofs keeps roof", with([](auto &s) { s.KindIndex = 1; }), &roof, true},
        {"kind roofs hides wall", with([](auto &s) { s.KindIndex = 1; }), &wall, false},
        {"kind walls keeps wall+roof catalogue", with([](auto &s) { s.KindIndex = 2; }), &cat, true},
        {"kind floors", with([](auto &s) { s.KindIndex = 3; }), &floor, true},
        {"kind doors hides floor", with([](auto &s) { s.KindIndex = 4; }), &floor, false},
        {"preselected entry passes whatever", with([](auto &s) {
             // Both the name and the type would hide this catalogue row; it passes only because
             // its own entry is given as the one to keep.
             s.Name = "zzz";
             s.TypeCatalogues = false;
         }),
         &cat, true, cat.mat},
    };
    for (const Case &c : cases) {
        // The last argument says that the types box is offered; the check after the loop passes
        // false.
        const TConstructionFilter f = ConstructionFilterOf(c.state, c.keep, true);
        EXPECT_EQ(RowPassesFilter(*c.row, f), c.passes) << c.what;
    }
    // Where the types box is not offered, its checks are not tested.
    TConstructionFilterState consOnly = base();
    consOnly.TypeConstructions = false;
    EXPECT_TRUE(RowPassesFilter(wall, ConstructionFilterOf(consOnly, nullptr, false)));
}

TEST_F(ConstructionRowsTest, StoredFilterTextRoundTrip)
{
    TConstructionFilterState s;
    s.Countries = QStringList({"(pas de filtre)", "CH", "DE"});
    // The first text holds a comma, a blank and a bar, the characters the stored form needs for
    // itself.
    s.References = {{"A, b|c", true}, {"Ref A", true}, {"X", false}};
    s.Name = " mur ";
    s.ThickMin = 100.5;
    s.ThickMax = 200;
    s.KindIndex = 2;
    s.CountryIndex = 2;
    s.TypeCatalogues = false;
    const QString text = FilterToText(s);
    // Commas part the fields and bars the references, so within a reference they become %x2C and
    // %x7C and a blank %x20. The name is quoted instead, which keeps its outer blanks. Ty adds 1
    // for constructions and 2 for catalogues, so constructions alone give 1. The country is stored
    // by its text, not by its index.
    EXPECT_EQ(text.toStdString(),
              "\"Na= mur \",Tmi=100.5,Tma=200,Ty=1,Ki=2,ref=A%x2C%x20b%x7Cc|Ref%x20A,cy=DE");

    TConstructionFilterState back;
    back.Countries = s.Countries;
    // Each check starts opposite to the stored one, so that reading the text has to change all
    // three.
    back.References = {{"A, b|c", false}, {"Ref A", false}, {"X", true}};
    FilterFromText(text, back);
    EXPECT_EQ(back.Name, s.Name);
    EXPECT_EQ(back.ThickMin, 100.5);
    EXPECT_EQ(back.ThickMax, 200);
    EXPECT_EQ(back.KindIndex, 2);
    EXPECT_EQ(back.CountryIndex, 2);
    EXPECT_TRUE(back.TypeConstructions);
    EXPECT_FALSE(back.TypeCatalogues);
    EXPECT_TRUE(back.References[0].Checked);
    EXPECT_TRUE(back.References[1].Checked);
    EXPECT_FALSE(back.References[2].Checked);

    // Nothing or everything checked stores no "ref"; Ty always written.
    s.References = {{"A", false}, {"B", false}};
    s.Name.clear();
    s.ThickMin = s.ThickMax = 0;
    s.KindIndex = 0;
    s.CountryIndex = 0;
    s.TypeConstructions = s.TypeCatalogues = true;
    // Fields at their neutral value are left out, and both types checked give 1 + 2 = 3.
    EXPECT_EQ(FilterToText(s), "Ty=3");

    struct Case {
        const char *text;
        int ki;
        int country;
        bool cons, cats;
    };
    // A kind outside the list or not a number falls back to 0, as does an unknown country. A Ty
    // outside 0 to 3 or not a number checks both types, while a valid 0 unchecks both.
    const Case cases[] = {
        {"Ki=7", 0, 0, true, true},  {"Ki=-1", 0, 0, true, true},  {"Ki=x", 0, 0, true, true},
        {"cy=FR", 0, 0, true, true}, {"", 0, 0, true, true},       {"Ty=5", 0, 0, true, true},
        {"Ty=a", 0, 0, true, true},  {"Ty=0", 0, 0, false, false}, {"Ty=2,Ki=4,cy=CH", 4, 1, false, true},
    };
    for (const Case &c : cases) {
        TConstructionFilterState r;
        r.Countries = QStringList({"(pas de filtre)", "CH", "DE"});
        r.References = {{"A", false}, {"B", false}};
        // The state starts with other values, so the results show that a field absent from the
        // text is reset and does not keep its former choice.
        r.KindIndex = 3;
        r.CountryIndex = 2;
        r.Name = "old";
        FilterFromText(QString::fromLatin1(c.text), r);
        EXPECT_EQ(r.KindIndex, c.ki) << c.text;
        EXPECT_EQ(r.CountryIndex, c.country) << c.text;
        EXPECT_EQ(r.TypeConstructions, c.cons) << c.text;
        EXPECT_EQ(r.TypeCatalogues, c.cats) << c.text;
        EXPECT_TRUE(r.Name.isEmpty()) << c.text;
        // Without "ref" every reference is checked.
        EXPECT_TRUE(r.References[0].Checked && r.References[1].Checked) << c.text;
    }
}

TEST_F(ConstructionRowsTest, ModelSetsAsideAndBringsBackRows)
{
    TConstructionsListModel model;
    TConstructionRows rows = Rows();
    model.SetRows(rows.Rows);
    EXPECT_EQ(model.RowCount(), 8);
    TConstructionFilterState s;
    s.TypeCatalogues = false;
    const int wallRow = model.IndexOf(*Find(rows, "Mur A"));
    int catRow = -1;
    for (int i = 0; i < model.RowCount(); ++i)
        if (model.RecAt(i)->IsCatalogue())
            catRow = i;
    // The second argument names a row to ask about; the result is true when the filter sets that
    // row aside. The wall stays, hence false.
    EXPECT_FALSE(model.ApplyFilter(ConstructionFilterOf(s, nullptr, true), wallRow));
    EXPECT_EQ(model.RowCount(), 3);
    // Rows set aside are kept, not dropped: 3 shown and 5 hidden make the 8 the model was given.
    EXPECT_EQ(model.HiddenNodes().size(), 5u);
    // Run again on the full list to ask about a catalogue row.
    s.TypeCatalogues = true;
    // With -1 no row is asked about; the hidden rows return because the types are both checked
    // again.
    model.ApplyFilter(ConstructionFilterOf(s, nullptr, true), -1);
    EXPECT_EQ(model.RowCount(), 8);
    EXPECT_TRUE(model.HiddenNodes().empty());
    // Sorted by name again.
    EXPECT_EQ(model.RecAt(0)->name, "Catalogue C");
    // After the sort a catalogue row is first, so asking about row 0 must now give true.
    catRow = 0;
    s.TypeCatalogues = false;
    EXPECT_TRUE(model.ApplyFilter(ConstructionFilterOf(s, nullptr, true), catRow));
    // Removing an entry drops its rows from the hidden list too.
    model.RemoveEntry(Entry(Catalogue));
    EXPECT_TRUE(model.HiddenNodes().empty());
}
