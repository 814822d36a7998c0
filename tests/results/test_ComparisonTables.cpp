// The memory tables of the elements folder's comparisons: which elements
// are listed, the values of a row, the check marks kept by pird_id, and the
// grouped materials summed over their layers.

#include "ResultsFakes.h"

#include "results/ComparisonTables.h"

#include "support/FakeProjectHost.h"

#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QLocale>
#include <QUuid>

#include <gtest/gtest.h>

namespace
{

// Fills TComparisonTables from a small hand-made building and reads the rows back by field name.
// Layer and Element build the records, SetUp joins them into three elements with five layers, and
// each test changes the building or the context before it calls a refresh. The context carries the
// mode, the divisor, the colours and the project, so a change to it takes effect at the next
// refresh. Check marks live in the tables themselves, which is why several tests refresh, untick a
// row and refresh again. Two callbacks count how often the drawings are asked for.
TLCAMaterial Layer(const QString &id, const QString &name, const QString &guid, double mass, double gwp)
{
    TLCAMaterial m;
    m.id = id;
    m.input.name = name;
    m.input.guid = QUuid::fromString(guid);
    m.info.massStart = mass;
    m.output.impTotal = Imp(1, 2, gwp, 4);
    return m;
}

// Each life stage gets its own numbers, so a value written to the wrong column shows up as a wrong
// figure. A zone of 0 stands for an element without zone, which the quick calculation leaves out.
TLCAElement Element(const QString &id, const QString &name, TLCAElementType type, int zone = 1)
{
    TLCAElement e;
    e.id = id;
    e.input.name = name;
    e.input.typ = type;
    e.input.parentZoneCateg = zone;
    e.input.area = 12.6;
    e.input.nb = 2;
    e.output.impTotal = Imp(10, 20, 30, 40);
    e.output.impManufacturing = Imp(1, 2, 3, 4);
    e.output.impTransport = Imp(5, 6, 7, 8);
    e.output.impReplacement = Imp(9, 10, 11, 12);
    e.output.impElimination = Imp(13, 14, 15, 16);
    return e;
}

// Written with braces, as the uqid field holds them, so that Locate can find a grouped row by this
// text.
const QString Concrete = QStringLiteral("{11111111-0000-0000-0000-000000000002}");
const QString Plaster = QStringLiteral("{11111111-0000-0000-0000-000000000001}");

// Members are destroyed in reverse order, so the indicators, declared first, stay installed until
// the tables and the project are gone. They also set the C locale that the expected number texts
// rely on.
class ComparisonTablesTest : public ::testing::Test
{
  protected:
    ResultsIndicators indicators;
    FakeProjectHost host;
    TPirdProject project;
    TComparisonTables tables;
    TComparisonTables::TContext context;
    TLCABuilding building;
    int elementDrawings = 0, materialDrawings = 0;

    void SetUp() override
    {
        host.project = &project;
        context.project = &project;
        // The colour gives away the index it was asked for: 1002 means index 2.
        context.color = [](int i) { return 1000 + i; };
        // The callback runs while the refill is still under way, so Updating() has to be true in
        // here; it is false again once the refresh has returned.
        tables.OnElementsRefilled = [this] {
            EXPECT_TRUE(tables.Updating());
            ++elementDrawings;
        };
        tables.OnMaterialsRefilled = [this] { ++materialDrawings; };

        // Concrete lies in both sections of the wall and in the floor, plaster in the wall and the
        // inner wall. Five layers thus make two grouped rows, and each material spans more than
        // one element.
        TLCAElement wall = Element("W", "Mur extérieur en béton armé isolé", TLCAElementType::LCAWall);
        wall.sections.resize(2);
        wall.sections[0].materials = {Layer("m1", "Béton", Concrete, 100.004, 3),
                                      Layer("m2", "Crépi", Plaster, 2.5, 1)};
        wall.sections[1].materials = {Layer("m3", "Béton", Concrete, 50.003, 5)};
        TLCAElement inner = Element("I", "Paroi intérieure", TLCAElementType::LCAIntWall);
        inner.sections.resize(1);
        inner.sections[0].materials = {Layer("m4", "Crépi", Plaster, 1, 1)};
        TLCAElement floor = Element("F", "Dalle", TLCAElementType::LCAFloor, 0);
        floor.sections.resize(1);
        floor.sections[0].materials = {Layer("m5", "Béton", Concrete, 10, 2)};
        building.elements = {wall, inner, floor};
    }
    // The project is destroyed before the host, so the host's pointer is cleared first and does
    // not outlive it.
    void TearDown() override { host.project = nullptr; }

    // Goes by record index instead of stepping the current row. Values come back as text, so a
    // check mark reads "true" or "false".
    QStringList Column(TMemTable &t, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < t.TotalRecordCount(); ++r)
            out << t.PhysicalRecord(r).Value(field).toString();
        return out;
    }
    // Locate makes the row current, and Edit and Post then act on that row. A failed ASSERT leaves
    // just this helper; the calling test goes on.
    void SetChecked(TMemTable &t, const QString &id, bool checked)
    {
        ASSERT_TRUE(t.Locate(QStringLiteral("pird_id"), id));
        t.Edit();
        t.FieldByName(QStringLiteral("checked"))->SetAsBoolean(checked);
        t.Post();
    }
};

TEST_F(ComparisonTablesTest, ListedElementsFollowTheModeAndTheQuickCalculation)
{
    struct Case {
        const char *name;
        bool lca, quick;
        QStringList ids;
    } cases[] = {
        {"LCA", true, false, {"W", "I", "F"}},
        {"building physics: no internal element", false, false, {"W", "F"}},
        {"quick calculation: no internal element, no element without zone", true, true, {"W"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.isLCA = c.lca;
        context.quickCalc = c.quick;
        tables.RefreshElementsTable(building, context);
        EXPECT_EQ(Column(tables.kbmElements, "pird_id"), c.ids);
        tables.RefreshMaterialsTables(building, true, context);
        // The layers follow the listed elements: five for all three, four without the inner wall's
        // m4, and three when the wall alone is left.
        EXPECT_EQ(tables.kbmMaterials.RecordCount(), c.quick ? 3 : (c.lca ? 5 : 4));
    }
    EXPECT_FALSE(tables.Updating());
    EXPECT_EQ(elementDrawings, 3);
    EXPECT_EQ(materialDrawings, 3);
}

TEST_F(ComparisonTablesTest, AnElementRowCarriesItsValuesDividedByTheFolderDivisor)
{
    context.divisor = 10;
    tables.RefreshElementsTable(building, context);
    TMemTable &t = tables.kbmElements;
    ASSERT_TRUE(t.Locate(QStringLiteral("pird_id"), "F"));
    // Reads from the current row, so the Locate above decides which element is checked.
    const auto f = [&](const char *name) { return t.FieldByName(QString::fromLatin1(name))->Value(); };
    EXPECT_EQ(f("name").toString(), "Dalle");
    // The area with its decimals (small windows are not whole square metres).
    EXPECT_DOUBLE_EQ(f("factor").toDouble(), 12.6);
    // Area and number are taken as they are; the impacts below are divided by 10, such as 30 to 3
    // for imp3 and 15 to 1.5 for elim3.
    EXPECT_EQ(f("nb").toInt(), 2);
    EXPECT_EQ(f("color").toInt(), 1002); // index 2 in the building record
    EXPECT_EQ(f("type").toInt(), int(TLCAElementType::LCAFloor));
    EXPECT_DOUBLE_EQ(f("num_imp3").toDouble(), 3);
    EXPECT_EQ(f("imp3").toString(), "3");
    EXPECT_DOUBLE_EQ(f("manuf4").toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(f("trans1").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(f("rempl2").toDouble(), 1);
    EXPECT_DOUBLE_EQ(f("elim3").toDouble(), 1.5);
    EXPECT_TRUE(f("checked").toBool());
    // No model element of that id: no U value.
    EXPECT_EQ(f("valU").toDouble(), 0);
    // A divisor below 1 counts as 1.
    context.divisor = 0.5;
    // Dividing by 0.5 would give 20 for the wall's first impact; 10 shows that the divisor was
    // raised to 1.
    tables.RefreshElementsTable(building, context);
    ASSERT_TRUE(t.Locate(QStringLiteral("pird_id"), "W"));
    EXPECT_DOUBLE_EQ(t.FieldByName("num_imp1")->AsFloat(), 10);
}

TEST_F(ComparisonTablesTest, AWindowRowTakesTheWindowsUValueAndNoDynamicValues)
{
    auto *win = static_cast<TPirdWindow *>(project.AddWindow(false));
    ASSERT_NE(win, nullptr);
    win->Area = 2.5;
    // The record carries the window's own id, which is how the row finds the model element and its
    // U value.
    TLCAElement record = Element(win->GUId(), "Fenêtre", TLCAElementType::LCAWindow);
    building.elements = {record};
    TMemTable &t = tables.kbmElements;
    // Without glazing it has no U, as the tree shows it.
    tables.RefreshElementsTable(building, context);
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("valU")->AsFloat(), 0);
    win->WinGlazingCheck = true; // its glazing values given, as the page reports it
    // The flag above is a plain field, so the window has to be told of the change before its U
    // value is read again.
    win->SetModified();
    tables.RefreshElementsTable(building, context);
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    // Without this check the comparison below would also pass with 0 on both sides.
    ASSERT_GT(win->uValueCalc(), 0);
    EXPECT_DOUBLE_EQ(t.FieldByName("valU")->AsFloat(), win->uValueCalc());
    EXPECT_EQ(t.FieldByName("udyn")->AsFloat(), 0);
    EXPECT_EQ(t.FieldByName("capatherm")->AsFloat(), 0);
    // What the grids show for them.
    EXPECT_EQ(t.FieldByName("udyn_str")->AsString(), "-");
    EXPECT_EQ(t.FieldByName("capatherm_str")->AsString(), "-");
    EXPECT_EQ(t.FieldByName("typeName")->AsString(), "Fenêtre");
}

TEST_F(ComparisonTablesTest, AnOpaqueElementShowsItsTypeAndItsDynamicValuesWithThreeDecimals)
{
    // A default-constructed QLocale holds the current default, which is put back at the end after
    // the switch to German.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Without construction the element has no thermal values, as the tree
    // shows it.
    auto *item = static_cast<TPirdItem *>(project.AddItem(false));
    ASSERT_NE(item, nullptr);
    const struct {
        TLCAElementType type;
        const char *name;
    } rows[] = {{TLCAElementType::LCAWall, "Mur"},
                {TLCAElementType::LCARoof, "Toiture"},
                {TLCAElementType::LCAIntFloor, "Plancher intérieur"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The item stays the same and only the record's type changes, so the type name must come
        // from the record.
        building.elements = {Element(item->GUId(), "Elément", r.type)};
        tables.RefreshElementsTable(building, context);
        TMemTable &t = tables.kbmElements;
        ASSERT_EQ(t.RecordCount(), 1);
        t.First();
        EXPECT_EQ(t.FieldByName("typeName")->AsString(), QString::fromUtf8(r.name));
        EXPECT_EQ(t.FieldByName("udyn_str")->AsString(), "-");
        EXPECT_EQ(t.FieldByName("capatherm_str")->AsString(), "-");
    }
    // Rounded to three decimals, then trailing zeros are dropped: 1.9999 becomes 2.000 and shows
    // as "2". A small negative such as -0.0004 rounds to zero and must not keep its minus sign.
    const struct {
        double value;
        const char *text;
    } texts[] = {{0.12345, "0.123"}, {12, "12"}, {1.9999, "2"}, {100.25, "100.25"}, {-0.0004, "0"}};
    for (const auto &t : texts)
        EXPECT_EQ(ThreeDecimalsText(t.value), QString::fromLatin1(t.text)) << t.value;
    QLocale::setDefault(QLocale::German);
    EXPECT_EQ(ThreeDecimalsText(0.5), "0,5");
    QLocale::setDefault(saved);
}

TEST_F(ComparisonTablesTest, ChecksSurviveARefillByPirdIdAndNewRowsComeInChecked)
{
    tables.RefreshElementsTable(building, context);
    tables.RefreshMaterialsTables(building, true, context);
    SetChecked(tables.kbmElements, "W", false);
    SetChecked(tables.kbmMaterials, "m2", false);

    // A recalculation: an element more, the unticked ones still there.
    TLCAElement roof = Element("R", "Toit", TLCAElementType::LCARoof);
    roof.sections.resize(1);
    roof.sections[0].materials = {Layer("m6", "Tuiles", "{11111111-0000-0000-0000-000000000009}", 30, 1)};
    // Put in front, the roof moves every other row down by one. Checks kept by position would then
    // land on the wrong rows: W was the first row and is now the second.
    building.elements.prepend(roof);
    tables.RefreshElementsTable(building, context);
    tables.RefreshMaterialsTables(building, true, context);
    EXPECT_EQ(Column(tables.kbmElements, "pird_id"), (QStringList{"R", "W", "I", "F"}));
    EXPECT_EQ(Column(tables.kbmElements, "checked"), (QStringList{"true", "false", "true", "true"}));
    EXPECT_EQ(Column(tables.kbmMaterials, "pird_id"), (QStringList{"m6", "m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(Column(tables.kbmMaterials, "checked"),
              (QStringList{"true", "true", "false", "true", "true", "true"}));
    // The colour follows the running layer number.
    EXPECT_EQ(Column(tables.kbmMaterials, "color"),
              (QStringList{"1000", "1001", "1002", "1003", "1004", "1005"}));
}

TEST_F(ComparisonTablesTest, AMaterialOfSeveralLayersIsOneGroupedRowWithSummedMassAndImpacts)
{
    tables.RefreshMaterialsTables(building, true, context);
    TMemTable &g = tables.kbmMaterialsG;
    EXPECT_EQ(g.RecordCount(), 2);
    ASSERT_TRUE(g.Locate(QStringLiteral("uqid"), Concrete));
    // Each addition is rounded to two decimals: 100.00 + 50.00 + 10.
    EXPECT_DOUBLE_EQ(g.FieldByName("mass")->AsFloat(), 160);
    EXPECT_DOUBLE_EQ(g.FieldByName("num_imp3")->AsFloat(), 3 + 5 + 2);
    EXPECT_EQ(g.FieldByName("imp3")->AsString(), "10");
    // Each of the three concrete layers brings 1 for the first impact.
    EXPECT_DOUBLE_EQ(g.FieldByName("num_imp1")->AsFloat(), 3);
    // The row tells the last layer's element and section.
    EXPECT_EQ(g.FieldByName("element")->AsString(), "Dalle");
    EXPECT_EQ(g.FieldByName("pird_id")->AsString(), "m5");

    TMemTable &m = tables.kbmMaterials;
    ASSERT_TRUE(m.Locate(QStringLiteral("pird_id"), "m3"));
    EXPECT_DOUBLE_EQ(m.FieldByName("mass")->AsFloat(), 50);
    // Section numbers in the table start at 1: m3 lies in sections[1], so it shows 2.
    EXPECT_EQ(m.FieldByName("sectionID")->AsInteger(), 2);
    // The element's name cut to 20 characters.
    EXPECT_EQ(m.FieldByName("element")->AsString(), "Mur extérieur en bét");
    EXPECT_EQ(m.FieldByName("uqid")->AsString(), Concrete);

    // The grouped check is kept by the row's pird_id too.
    SetChecked(g, "m5", false);
    tables.RefreshMaterialsTables(building, true, context);
    ASSERT_TRUE(g.Locate(QStringLiteral("uqid"), Concrete));
    EXPECT_FALSE(g.FieldByName("checked")->AsBoolean());
    ASSERT_TRUE(g.Locate(QStringLiteral("uqid"), Plaster));
    EXPECT_TRUE(g.FieldByName("checked")->AsBoolean());
}

// The grouped table holds what adding each layer in turn to the row of its
// GUID gives, field by field: sums, texts, and the last layer's details.
TEST_F(ComparisonTablesTest, TheGroupedTableIsTheLayerByLayerSum)
{
    const QString guids[] = {Concrete, Plaster, QStringLiteral("{11111111-0000-0000-0000-000000000003}")};
    building.elements.clear();
    // Elements have one or two sections in turn, with three layers each, so there are 27 layers in
    // all. The GUID rotates with e + n, so each section holds all three materials once, and the
    // uneven masses make the rounding at each addition count.
    for (int e = 0; e < 6; ++e) {
        TLCAElement el = Element(QStringLiteral("E%1").arg(e), QStringLiteral("Elément numéro %1").arg(e),
                                 e == 3 ? TLCAElementType::LCAIntWall : TLCAElementType::LCAWall);
        el.sections.resize(1 + e % 2);
        int n = 0;
        for (TLCASection &sec : el.sections)
            for (int l = 0; l < 3; ++l, ++n)
                sec.materials.append(Layer(QStringLiteral("m%1_%2").arg(e).arg(n),
                                           QStringLiteral("Mat %1").arg(l), guids[(e + n) % 3],
                                           10.0 / 3 + e * 1.005 + n, 0.1 * (e + 1) + n / 7.0));
        building.elements.append(el);
    }
    // Dividing by 7 leaves long fractions, so the exact comparison below also depends on adding in
    // the same order.
    context.divisor = 7;
    tables.RefreshMaterialsTables(building, true, context);

    // A second, empty set of tables lends its grouped table for the sum built by hand.
    TComparisonTables other;
    TMemTable &ref = other.kbmMaterialsG;
    const int uqid = ref.FieldIndex(QStringLiteral("uqid"));
    // The running layer number goes on across elements and sections, and layers of elements that
    // are not listed do not advance it.
    int s = 0;
    for (const TLCAElement &el : building.elements) {
        if (!TComparisonTables::IsListedElement(el, context.isLCA, context.quickCalc))
            continue;
        for (int sec = 0; sec < el.sections.size(); ++sec)
            for (const TLCAMaterial &m : el.sections.at(sec).materials) {
                const QString guid = m.input.guid.toString(QUuid::WithBraces).toUpper();
                // A GUID seen before has its row edited, so the layer is added to it; a new one
                // starts a row. The row stays open until Post.
                if (ref.Locate(uqid, guid))
                    ref.Edit();
                else
                    ref.Append();
                other.FillMaterialsTable(ref, m, s++, true, sec, el.input.name, context);
                ref.Post();
            }
    }
    TMemTable &g = tables.kbmMaterialsG;
    // Both row counts have to agree before the loop reads the same index in both tables.
    ASSERT_EQ(g.TotalRecordCount(), 3);
    ASSERT_EQ(g.TotalRecordCount(), ref.TotalRecordCount());
    for (int r = 0; r < g.TotalRecordCount(); ++r)
        for (int f = 0; f < g.FieldCount(); ++f)
            EXPECT_EQ(g.PhysicalRecord(r).Value(f), ref.PhysicalRecord(r).Value(f))
                << "row " << r << " field " << qPrintable(g.Field(f)->FieldName());
}

// A refresh of the project page without recalculation keeps both materials
// tables as they are, checks included, and redraws them.
TEST_F(ComparisonTablesTest, ARefreshWithoutRebuildKeepsRowsAndChecks)
{
    tables.RefreshMaterialsTables(building, true, context);
    SetChecked(tables.kbmMaterials, "m1", false);
    // m4 is the last plaster layer, so the grouped plaster row goes by that id.
    SetChecked(tables.kbmMaterialsG, "m4", false);
    const int drawingsBefore = materialDrawings;
    // With the building emptied, a rebuild would leave no rows; the five and two rows below can
    // only be the earlier ones.
    building.elements.clear();
    tables.RefreshMaterialsTables(building, false, context);
    EXPECT_EQ(materialDrawings, drawingsBefore + 1);
    EXPECT_EQ(tables.kbmMaterials.RecordCount(), 5);
    EXPECT_EQ(tables.kbmMaterialsG.RecordCount(), 2);
    ASSERT_TRUE(tables.kbmMaterials.Locate(QStringLiteral("pird_id"), "m1"));
    EXPECT_FALSE(tables.kbmMaterials.FieldByName("checked")->AsBoolean());
    ASSERT_TRUE(tables.kbmMaterialsG.Locate(QStringLiteral("pird_id"), "m4"));
    EXPECT_FALSE(tables.kbmMaterialsG.FieldByName("checked")->AsBoolean());
}

TEST_F(ComparisonTablesTest, WithoutProjectNoElementIsListed)
{
    // The building still has its three elements, so the missing project alone empties the table.
    // The drawing is asked for all the same.
    context.project = nullptr;
    tables.RefreshElementsTable(building, context);
    EXPECT_EQ(tables.kbmElements.RecordCount(), 0);
    EXPECT_EQ(elementDrawings, 1);
}

} // namespace
