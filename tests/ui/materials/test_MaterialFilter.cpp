// The filter test of one material, in its twelve steps, over the fixture
// library; the captions, sort keys and row comparison of the list.

#include "BrowserFixture.h"

#include "ui/materials/MaterialFilter.h"

using namespace BrowserIds;

namespace
{

// Checks which materials the browser's filter lets through, how the state of the filter controls
// turns into that filter, and how the list captions and orders its rows. The first test runs a
// table of settings against materials looked up by layer id and country; each row starts from the
// base filter of Filter() and changes only what that row needs. The other tests call the
// conversion, caption and comparison functions directly on fixture materials, without opening a
// window.
class MaterialFilterTest : public BrowserFixture
{
  protected:
    TMaterialFilter Filter() const
    {
        // The base filter lets materials no longer sold through, so that OldRender can serve in
        // rows about other criteria; the rows of step 11 switch this off themselves. The LCA
        // lookup reaches the fixture's host through the captured this, so a filter must not
        // outlive its test.
        TMaterialFilter f;
        f.ShowNotForSale = true;
        f.LCAImpacts = [this](const QString &code) { return host.LCAMaterialImpacts(code); };
        return f;
    }
};

} // namespace

TEST_F(MaterialFilterTest, TheTwelveTestsInOrder)
{
    // This layer has one material per country, so its rows below must name CH or DE. Both are
    // checked first, because the country rows would prove nothing if one were absent.
    ASSERT_NE(Mat(BrickLayer1, QStringLiteral("CH")), nullptr);
    ASSERT_NE(Mat(BrickLayer1, QStringLiteral("DE")), nullptr);
    const QString ch = QStringLiteral("CH");
    const QString de = QStringLiteral("DE");
    // Each row names a change to the base filter, the material to try and the expected answer.
    // Limits are tried at the exact value: 0.4 m as minimum keeps the 400 mm panel and 0.02 m as
    // maximum keeps a 20 mm one, so both bounds are inclusive, whereas a mu of 50 or a
    // conductivity of 0.04 equal to the box is dropped.
    const struct {
        const char *name;
        std::function<void(TMaterialFilter &)> set;
        QString layer;
        QString country;
        bool passes;
    } rows[] = {
        // 1. the caller's material passes whatever the rest says
        {"kept material",
         [this](TMaterialFilter &f) {
             // On its own this reference would drop a material without one, as a later row shows,
             // so passing here can only come from Keep.
             f.References = {QStringLiteral("Other")};
             f.Keep = Mat(NoReference);
         },
         NoReference,
         {},
         true},
        // 2. references
        {"checked reference",
         [](TMaterialFilter &f) { f.References = {QStringLiteral("Fixture & Co")}; },
         Wool,
         {},
         true},
        {"empty reference with some checked",
         [](TMaterialFilter &f) { f.References = {QStringLiteral("Fixture & Co")}; },
         NoReference,
         {},
         false},
        {"empty reference with none checked", [](TMaterialFilter &) {}, NoReference, {}, true},
        // 3. fire resistance, combustibility, smoke, reaction
        {"resistance code", [](TMaterialFilter &f) { f.FireRes.Codes = {QStringLiteral("a1")}; }, BrickLayer1,
         ch, true},
        {"resistance outside the tables",
         [](TMaterialFilter &f) { f.FireRes.Codes = {QStringLiteral("A1")}; },
         Wool,
         {},
         false},
        {"resistance without record",
         [](TMaterialFilter &f) { f.FireRes.Codes = {QStringLiteral("A1")}; },
         OldRender,
         {},
         false},
        {"only undefined: no record",
         [](TMaterialFilter &f) { f.FireRes.Undefined = true; },
         OldRender,
         {},
         true},
        {"only undefined: value outside the tables",
         [](TMaterialFilter &f) { f.FireRes.Undefined = true; },
         Wool,
         {},
         false},
        {"only undefined: a code", [](TMaterialFilter &f) { f.FireRes.Undefined = true; }, BrickLayer1, ch,
         false},
        {"combustibility code",
         [](TMaterialFilter &f) { f.FireComb.Codes = {QStringLiteral("5_200C")}; },
         Thick400,
         {},
         true},
        {"combustibility other code",
         [](TMaterialFilter &f) { f.FireComb.Codes = {QStringLiteral("5_200C")}; }, BrickLayer1, ch, false},
        {"smoke undefined, empty property", [](TMaterialFilter &f) { f.FireSmoke.Undefined = true; },
         BrickLayer1, ch, true},
        {"reaction code",
         [](TMaterialFilter &f) { f.FireReact.Codes = {QStringLiteral("RF1")}; },
         Film,
         {},
         true},
        {"reaction, empty property", [](TMaterialFilter &f) { f.FireReact.Codes = {QStringLiteral("RF1")}; },
         BrickLayer1, ch, false},
        // 4. thickness ("Plus de 400 mm": 400 to none, "Jusqu'à 20 mm": none to 20)
        {"400 mm and above keeps 400 mm",
         [](TMaterialFilter &f) { f.MinThickness = 0.4; },
         Thick400,
         {},
         true},
        {"400 mm and above drops 12 mm",
         [](TMaterialFilter &f) { f.MinThickness = 0.4; },
         Panel12,
         {},
         false},
        {"up to 20 mm keeps 20 mm", [](TMaterialFilter &f) { f.MaxThickness = 0.02; }, OldRender, {}, true},
        {"up to 20 mm drops 150 mm", [](TMaterialFilter &f) { f.MaxThickness = 0.02; }, BrickLayer1, ch,
         false},
        {"up to 20 mm keeps no fixed thickness",
         [](TMaterialFilter &f) { f.MaxThickness = 0.02; },
         Wool,
         {},
         true},
        {"above 400 mm keeps no fixed thickness",
         [](TMaterialFilter &f) { f.MinThickness = 0.4; },
         Wool,
         {},
         true},
        // 5. group
        {"group",
         [](TMaterialFilter &f) { f.Group = TMaterialsDBGroupKind::mdbGrpInsulation; },
         Wool,
         {},
         true},
        {"other group", [](TMaterialFilter &f) { f.Group = TMaterialsDBGroupKind::mdbGrpInsulation; },
         BrickLayer1, ch, false},
        // 6. country, ignoring case; a material without country passes
        {"country", [](TMaterialFilter &f) { f.Country = QStringLiteral("ch"); }, BrickLayer1, ch, true},
        {"other country", [](TMaterialFilter &f) { f.Country = QStringLiteral("ch"); }, BrickLayer1, de,
         false},
        {"no country", [](TMaterialFilter &f) { f.Country = QStringLiteral("ch"); }, Wool, {}, true},
        // 7. text in the name, else the entry id, else the layer id
        {"text in name", [](TMaterialFilter &f) { f.Text = QStringLiteral("LAINE"); }, Wool, {}, true},
        {"text in entry id",
         [](TMaterialFilter &f) { f.Text = QStringLiteral("-000000000002"); },
         Wool,
         {},
         true},
        {"text in layer id",
         [](TMaterialFilter &f) { f.Text = QStringLiteral("2A000000"); },
         NoReference,
         {},
         true},
        {"text nowhere", [](TMaterialFilter &f) { f.Text = QStringLiteral("LAINE"); }, BrickLayer1, ch,
         false},
        // 8. mean mu above the box
        {"mu above", [](TMaterialFilter &f) { f.MuAbove = 50; }, ZeroConcrete, {}, true},
        {"mu equal", [](TMaterialFilter &f) { f.MuAbove = 50; }, Thick400, {}, false},
        // 9. conductivity below the box
        {"lambda below", [](TMaterialFilter &f) { f.LambdaBelow = 0.04; }, Wool, {}, true},
        {"lambda equal", [](TMaterialFilter &f) { f.LambdaBelow = 0.04; }, NoReference, {}, false},
        // 10. usage, or no usage at all
        {"usage", [](TMaterialFilter &f) { f.Usage = TUsageChoice::Roof; }, Wool, {}, true},
        {"other usage", [](TMaterialFilter &f) { f.Usage = TUsageChoice::Roof; }, BrickLayer1, ch, false},
        {"no usage", [](TMaterialFilter &f) { f.Usage = TUsageChoice::Roof; }, Film, {}, true},
        // 11. no longer sold
        {"sold until a past date",
         [](TMaterialFilter &f) { f.ShowNotForSale = false; },
         OldRender,
         {},
         false},
        {"sold until a past date, shown", [](TMaterialFilter &) {}, OldRender, {}, true},
        {"still sold", [](TMaterialFilter &f) { f.ShowNotForSale = false; }, BrickLayer1, de, true},
        // 12. LCA data that are not all zero
        {"LCA data", [](TMaterialFilter &f) { f.LCAOnly = true; }, Wool, {}, true},
        {"LCA data all zero", [](TMaterialFilter &f) { f.LCAOnly = true; }, ZeroConcrete, {}, false},
        {"no LCA code", [](TMaterialFilter &f) { f.LCAOnly = true; }, BrickLayer1, ch, false},
    };
    // Undefined in the fire rows means no record or an empty property. A value outside the tables,
    // as Wool has for resistance, matches neither a code nor Undefined and is dropped both ways.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const TMaterial *mat = Mat(r.layer, r.country);
        ASSERT_NE(mat, nullptr);
        // A fresh filter for each row keeps one row's settings from leaking into the next.
        TMaterialFilter f = Filter();
        r.set(f);
        EXPECT_EQ(MaterialPassesFilter(*mat, f), r.passes);
    }
}

TEST_F(MaterialFilterTest, ControlStateBecomesTheFilter)
{
    // The state holds what the controls show: raw text, millimetres, list positions and check
    // marks. The conversion yields what the filter compares with: trimmed upper-case text, metres,
    // enum values and only the checked entries.
    TMaterialFilterState s;
    s.SearchText = QStringLiteral(" \tlaine\t ");
    // Millimetres are divided by a thousand, so 20 and 100 become 0.02 m and 0.1 m.
    s.ThickMinMM = 20;
    s.ThickMaxMM = 100;
    s.UsageIndex = 2;
    s.GroupKind = 5;
    // Only A is checked, so B must not reach the filter's reference list.
    s.References = {{QStringLiteral("A"), true}, {QStringLiteral("B"), false}};
    // The first flag is the check mark, the second marks the undefined entry. The checked
    // undefined entry sets Undefined and adds no code, A1 is left out as unchecked, and B becomes
    // the only code.
    s.FireRes = {{QStringLiteral("u"), true, true, QString()},
                 {QStringLiteral("A1"), false, false, QStringLiteral("A1")},
                 {QStringLiteral("B"), true, false, QStringLiteral("B")}};
    const TMaterialFilter f = MaterialFilterOf(s);
    EXPECT_EQ(f.Text, QStringLiteral("LAINE"));
    EXPECT_DOUBLE_EQ(f.MinThickness, 0.02);
    EXPECT_DOUBLE_EQ(f.MaxThickness, 0.1);
    EXPECT_EQ(f.Usage, TUsageChoice::Roof);
    EXPECT_EQ(f.Group, TMaterialsDBGroupKind::mdbGrpInsulation);
    EXPECT_EQ(f.References, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(f.FireRes.Undefined);
    EXPECT_EQ(f.FireRes.Codes, QStringList{QStringLiteral("B")});
    // A fire list without any checked entry leaves its criterion inactive, so it drops nothing.
    EXPECT_FALSE(f.FireComb.Active());
    // In an untouched state the group is absent rather than some default kind, which is how the
    // filter tells "all groups" from a chosen one.
    EXPECT_FALSE(MaterialFilterOf(TMaterialFilterState()).Group.has_value());
}

TEST_F(MaterialFilterTest, CaptionsAndSortKeysCarryTheFixedThickness)
{
    // The stored thickness is in metres and the caption shows millimetres with two decimals, so
    // 0.009 m reads 9.00 mm. A material without fixed thickness, such as Wool, gets its bare name.
    EXPECT_EQ(MaterialCaptionWithThickness(*Mat(Panel9)), QStringLiteral("Panneau (9.00 mm)"));
    // The sort key pads the millimetres to six whole digits, so comparing text gives the order of
    // the numbers: 000,009.00 comes before 000,012.00, and 0.2 mm becomes 000,000.20.
    EXPECT_EQ(MaterialSortKey(*Mat(Panel9)), QStringLiteral("Panneau (000,009.00 mm)"));
    EXPECT_EQ(MaterialCaptionWithThickness(*Mat(Thick400)), QStringLiteral("Panneau épais (400.00 mm)"));
    EXPECT_EQ(MaterialCaptionWithThickness(*Mat(Wool)), QStringLiteral("Laine minérale"));
    EXPECT_EQ(MaterialSortKey(*Mat(Film)), QStringLiteral("Film (000,000.20 mm)"));
}

TEST_F(MaterialFilterTest, RowComparisonByColumn)
{
    // 9 mm before 12 mm of the same name, though "12" sorts before "9" as text.
    EXPECT_LT(CompareMaterials(Mat(Panel9), Mat(Panel12), mcName), 0);
    // The counter-check: the plain captions compare the other way round, so the name column cannot
    // be sorting by them.
    EXPECT_LT(MaterialCaptionWithThickness(*Mat(Panel12)).compare(MaterialCaptionWithThickness(*Mat(Panel9))),
              0);
    EXPECT_LT(CompareMaterials(Mat(Panel9), Mat(Panel12), mcThickness), 0);
    EXPECT_GT(CompareMaterials(Mat(ZeroConcrete), Mat(Wool), mcConductivity), 0);
    EXPECT_LT(CompareMaterials(Mat(Wool), Mat(ZeroConcrete), mcMuMean), 0);
    // Equal values in this column give 0, although the two captions differ; no second criterion
    // steps in.
    EXPECT_EQ(CompareMaterials(Mat(Wool), Mat(NoReference), mcKBOBID), 0);
    // Materials without an LCA code come first, then by caption.
    EXPECT_LT(CompareMaterials(Mat(Film), Mat(Wool), mcLCA), 0);
    EXPECT_LT(CompareMaterials(Mat(ZeroConcrete), Mat(Wool), mcLCA), 0);
    // The display column: group colour (stored value), then caption.
    EXPECT_NE(CompareMaterials(Mat(Wool), Mat(Film), mcDisplay), 0);
    // Both panels tie on group colour, and the caption then decides as plain text, where "12"
    // precedes "9". This is the reverse of the name column.
    EXPECT_GT(CompareMaterials(Mat(Panel9), Mat(Panel12), mcDisplay), 0);
    // A null row compares as equal instead of being read.
    EXPECT_EQ(CompareMaterials(nullptr, Mat(Wool), mcName), 0);
    // An empty reference sorts before a filled one.
    EXPECT_LT(CompareMaterials(Mat(NoReference), Mat(Wool), mcReference), 0);
}
