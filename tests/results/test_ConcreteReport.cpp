// The concrete recipe report of the LCA report module: the unit impact
// texts of the inventory, its rows with their sub-entries, the impact
// figures per m³ and per kg, the recipe variables and the PDF of a small
// recipe.

#include "support/TestSupport.h"

#include "ReportTestTexts.h"
#include "common/HostSlot.h"
#include "common/Translater.h"
#include "results/dmReportLCA.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// The impact figures come in the order ced, nre, a third one these tests leave at 0, gwp, ubp and
// cbio, as the row checks show: {0.0123, 0.0101, 0, 0.00246, 12.34567, 0.0123} gives ced 0.012,
// gwp 0.00246 and ubp 12.346. The name is read as UTF-8 because of the accents, while the unit has
// to stay Latin-1.
TLCAEntry Entry(const char *name, double quantity, const char *unit, TLCAImpact data)
{
    TLCAEntry e;
    e.name = QString::fromUtf8(name);
    e.quantity = quantity;
    e.kbob_unit = QLatin1String(unit);
    e.kbob_data = data;
    return e;
}

// Two components with their transports, a steel entry and a transport
// that itself holds a sub-entry the report must not list.
TLCAInventory SmallInventory()
{
    TLCAInventory inv;
    // The brackets and braces are also the characters that the reference check strips from layout
    // references, so the name shows that such text in the data is printed as it stands and not
    // taken for a reference.
    inv.name = QStringLiteral("Béton [C25/30] {test}");
    TLCAEntry sand = Entry("Sable", 700, "kg", {0.0123, 0.0101, 0, 0.00246, 12.34567, 0.0123});
    // For a transport the quantity is the distance in km, although the unit says tkm. The report
    // works out the tonne-kilometres from the mass of the component above it.
    TLCAEntry lorry = Entry("Transport, camion", 20, "tkm", {0.85, 0.8, 0, 0.12, 150, 0});
    lorry.subdata << Entry("Deeper entry", 1, "kg", {1, 1, 0, 1, 1, 0});
    sand.subdata << lorry << Entry("Transport, train", 50, "tkm", {0.1, 0.09, 0, 0.01, 20, 0});
    TLCAEntry cement = Entry("Ciment CEM II/A", 300, "kg", {1.1, 1, 0, 0.7, 500, 0});
    inv.entries << sand << cement << Entry("Acier d'armature", 100, "kg", {0, 0.005, 0, 0, 0.009, -5});
    // The per kg figures divide the m³ impacts by this density. 1234.56 / 2400 = 0.5144, which the
    // report holds as 0.514.
    inv.density = 2400;
    // 300.125 and 987654.5 lie exactly on a rounding half and can be held exactly in binary, so
    // they show that halves go away from zero: 300.13 and 987655.
    inv.impact = {1234.56, 1000.04, 0, 300.125, 987654.5, 0};
    return inv;
}

// The values are texts, as the report receives them. Just sand and cement get a transport here, so
// names such as waterTL stay unset, and the last name is one the layout does not use.
QList<QPair<QString, QString>> Recipe(const QString &sand)
{
    return {{QStringLiteral("cementType"), QStringLiteral("CEM II/A")},
            {QStringLiteral("reinforcingSteel"), QStringLiteral("100")},
            {QStringLiteral("reinforcingSteelPercent"), QStringLiteral("1.27")},
            {QStringLiteral("sandQ"), sand},
            {QStringLiteral("sandTL"), QStringLiteral("20")},
            {QStringLiteral("sandTT"), QStringLiteral("50")},
            {QStringLiteral("cementTT"), QStringLiteral("15000")},
            {QStringLiteral("waterQ"), QStringLiteral("170")},
            {QStringLiteral("notInTheReport"), QStringLiteral("x")}};
}

// The texts a view printed, in order.
class ConcreteReportTest : public ::testing::Test
{
  protected:
    // The default locale belongs to the whole process, so it is read before it is replaced and put
    // back in TearDown; otherwise a test that switches to German would change the number texts of
    // later tests.
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        module = std::make_unique<TdmReportLCA>();
        // Elimination per kg, in the same order as the entry impacts. 25.25 is again an exact half
        // and becomes 25.3; 0.00556 becomes 0.0056.
        elim = {0.03, 0.025, 0, 0.00556, 25.25, 0};
    }
    void TearDown() override
    {
        // The module goes while the preview host is still installed and the test's locale is still
        // set. References obtained from Show end here too.
        module.reset();
        QLocale::setDefault(saved);
    }

    // Returns the module's own document, not a copy, so a later Show can change what the reference
    // reads. A null sl hands over no recipe and leaves the variables of an earlier report in
    // place.
    const TReportDocument &Show(const TLCAInventory &inv, const QList<QPair<QString, QString>> *sl)
    {
        module->ShowConcreteReport(inv, elim, sl);
        return module->frComposite();
    }
    // Reads the variable itself rather than its printed text, so a test can tell a number from a
    // text and check the rounding apart from the formatting.
    TReportValue Var(const char *name) const
    {
        return module->frConcrete().Variables.Get(QLatin1String(name));
    }

    QLocale saved;
    PreviewCounter preview;
    // Declared after the counter it refers to. Members are destroyed in reverse order, so the host
    // is taken out before the counter disappears.
    TScopedHost<IReportPreview> installed{preview};
    std::unique_ptr<TdmReportLCA> module;
    TLCAImpact elim;
};

} // namespace

TEST_F(ConcreteReportTest, UnitImpactTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row gives a value with its two texts. From 0.01 upwards the plain text keeps at most
    // three decimals without trailing zeros (12.34567 gives 12.346); cbio has a fixed form of two
    // decimals and an exponent without padding. Negative zero loses its sign, and NaN gives NAN in
    // both.
    const struct {
        double x;
        const char *text, *cbio;
    } cases[] = {
        // Under 0.01: three significant digits, written out.
        {0, "0", "0.00E+0"},
        {-0.0, "0", "0.00E+0"},
        {0.00123, "0.00123", "1.23E-3"},
        {0.0012345, "0.00123", "1.23E-3"},
        {0.0005, "0.0005", "5.00E-4"},
        {-0.005, "-0.005", "-5.00E-3"},
        {0.0099999, "0.01", "1.00E-2"}, // rounds up to the next power
        {1.5e-9, "0.0000000015", "1.50E-9"},
        {0.01, "0.01", "1.00E-2"},
        {12.34567, "12.346", "1.23E+1"},
        {-12.5, "-12.5", "-1.25E+1"},
        {2, "2", "2.00E+0"},
        {16000, "16'000", "1.60E+4"},
        {123456.78, "123'456.78", "1.23E+5"}, // grouped in thousands
        {nan, "NAN", "NAN"},
    };
    // The report's numbers take the forms of the interface language, not
    // the machine's: a German machine changes nothing.
    for (const QLocale &l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        // Set inside the loop so that the same table runs under a locale with a decimal point and
        // one with a decimal comma. The German one is still set at the end, and TearDown restores
        // the saved one.
        QLocale::setDefault(l);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(TdmReportLCA::FormatInventoryValue(c.x), QLatin1String(c.text));
            EXPECT_EQ(TdmReportLCA::FormatCbioValue(c.x), QLatin1String(c.cbio));
        }
    }
}

TEST_F(ConcreteReportTest, InventoryRowsListOneLevelOfSubEntries)
{
    Show(SmallInventory(), nullptr);
    // A reference to the module's table, kept over the second report below, so the last count
    // reads the refilled table.
    TMemTable &t = module->kbmReportInventory();
    const char *const names[] = {"Sable", "Transport, camion", "Transport, train", "Ciment CEM II/A",
                                 "Acier d'armature"};
    // Stops the test on a wrong count, because the loop below indexes names with the record number
    // and would otherwise read past its end.
    ASSERT_EQ(t.RecordCount(), int(std::size(names)));
    for (int i = 0; i < t.RecordCount(); ++i)
        EXPECT_EQ(t.RecordAt(i).AsString(QStringLiteral("name")), QString::fromUtf8(names[i]));

    const TMemRecordRef sand = t.RecordAt(0);
    EXPECT_DOUBLE_EQ(sand.AsFloat(QStringLiteral("quantity")), 700);
    EXPECT_EQ(sand.AsString(QStringLiteral("unit")), QStringLiteral("kg"));
    EXPECT_EQ(sand.AsString(QStringLiteral("ubp")), QStringLiteral("12.346"));
    // 0.0123 is not under 0.01, so it is cut to three decimals and not to three significant
    // digits. The gwp of 0.00246 is under that limit and keeps its five decimals.
    EXPECT_EQ(sand.AsString(QStringLiteral("ced")), QStringLiteral("0.012"));
    EXPECT_EQ(sand.AsString(QStringLiteral("nre")), QStringLiteral("0.01"));
    EXPECT_EQ(sand.AsString(QStringLiteral("gwp")), QStringLiteral("0.00246"));
    EXPECT_EQ(sand.AsString(QStringLiteral("cbio")), QStringLiteral("1.23E-2"));
    const TMemRecordRef lorry = t.RecordAt(1);
    // 700 kg are 0.7 t, and 0.7 × 20 = 14. The stored distance of 20 does not appear in the row.
    EXPECT_DOUBLE_EQ(lorry.AsFloat(QStringLiteral("quantity")), 14); // 700 kg over 20 km
    EXPECT_EQ(lorry.AsString(QStringLiteral("unit")), QStringLiteral("tkm"));
    EXPECT_EQ(lorry.AsString(QStringLiteral("gwp")), QStringLiteral("0.12"));
    EXPECT_EQ(t.RecordAt(4).AsString(QStringLiteral("cbio")), QStringLiteral("-5.00E+0"));

    // The printed rows follow the table; a second report starts empty.
    const TReportDocument &doc = module->frComposite();
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meInvName")).size(), 5);
    // value(0) yields an empty string when nothing was printed, so a missing view fails the
    // comparison instead of breaking off the program.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meInv_gwp")).value(0), QStringLiteral("0.00246"));
    TLCAInventory one = SmallInventory();
    // Leaves sand alone and then takes its transports away, so exactly one row is due. Rows left
    // over from the first report would raise the count above 1.
    one.entries.resize(1);
    one.entries[0].subdata.clear();
    Show(one, nullptr);
    EXPECT_EQ(t.RecordCount(), 1);
    // Each of the two Show calls opened the preview once.
    EXPECT_EQ(preview.Shown, 2);
}

// The "tkm" column of a transport prints tonne-kilometres: the mass of
// its component over its distance, as its impacts count them.
TEST_F(ConcreteReportTest, TransportRowsPrintTonneKilometres)
{
    // Mass times distance over 1000: 495 × 20 / 1000 = 9.9 and 2.5 × 60 / 1000 = 0.15. A mass of 0
    // prints 0, not an empty cell.
    const struct {
        double kg, km;
        const char *kgPrinted, *printed;
    } cases[] = {
        {495, 20, "495", "9.9"},  {1100, 20, "1'100", "22"}, {300, 150, "300", "45"},
        {2.5, 60, "2.5", "0.15"}, {0, 80, "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed);
        TLCAInventory inv;
        TLCAEntry component = Entry("Gravier", c.kg, "kg", {});
        component.subdata << Entry("Transport, camion", c.km, "tkm", {});
        inv.entries << component;
        inv.density = 2400;
        const TReportDocument &doc = Show(inv, nullptr);
        // The component's own row keeps its kilograms; the conversion applies to the transport row
        // below it. The list comparison also fixes the order of the two and that no further row is
        // printed.
        EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meInvQuantity")),
                  (QStringList{QLatin1String(c.kgPrinted), QLatin1String(c.printed)}));
        EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meInvUnit")).value(1), QStringLiteral("tkm"));
    }
}

TEST_F(ConcreteReportTest, ImpactFiguresAreRoundedNumbersInTheLanguagesFormat)
{
    // Replaces the locale from SetUp before the report is built, so a number formatted with the
    // machine's settings would show up as 987.655 instead of 987'655.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Kept in a variable because Show takes a pointer to the list, which has to exist for the
    // whole call.
    const auto recipe = Recipe(QStringLiteral("12,5"));
    const TReportDocument &doc = Show(SmallInventory(), &recipe);
    ASSERT_EQ(preview.Shown, 1);

    // Per m³, per kg (÷ 2400), elimination and total per kg, half away
    // from zero.
    const struct {
        // The totals are summed from unrounded parts and rounded once. For GWP 300.125 / 2400 +
        // 0.00556 = 0.13061 gives 0.1306, whereas adding the rounded 0.1251 and 0.0056 would give
        // 0.1307.
        const char *name;
        double value;
    } numbers[] = {
        {"UBP_manuf_M3", 987655}, {"CED_manuf_M3", 1234.6}, {"NRE_manuf_M3", 1000},  {"GWP_manuf_M3", 300.13},
        {"UBP_manuf_Kg", 411.5},  {"CED_manuf_Kg", 0.514},  {"NRE_manuf_Kg", 0.417}, {"GWP_manuf_Kg", 0.1251},
        {"UBP_elim_Kg", 25.3},    {"CED_elim_Kg", 0.03},    {"NRE_elim_Kg", 0.025},  {"GWP_elim_Kg", 0.0056},
        {"UBP_tot_Kg", 436.8},    {"CED_tot_Kg", 0.544},    {"NRE_tot_Kg", 0.442},   {"GWP_tot_Kg", 0.1306},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.name);
        const TReportValue v = Var(n.name);
        EXPECT_EQ(v.Kind, TReportValue::TKind::Number);
        // The tolerance is far smaller than the rounding steps, so an unrounded figure fails:
        // 987654.5 / 2400 = 411.5227 is not accepted for 411.5.
        EXPECT_NEAR(v.Number, n.value, 1e-9);
    }
    // Printed grouped in thousands, with the separators of the interface
    // language, not the German machine's.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_UBP_manuf_m3")),
              QStringList{QStringLiteral("987'655")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_CED_manuf_m3")),
              QStringList{QStringLiteral("1'234.6")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_GWP_manuf_m3")), QStringList{QStringLiteral("300.13")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_GWP_tot_KG")), QStringList{QStringLiteral("0.1306")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meDensity")), QStringList{QStringLiteral("2'400")});

    // The recipe as handed over, a decimal comma included; a name the
    // report does not use is set and ignored.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meRecipe_sandQ")), QStringList{QStringLiteral("12,5")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meRecipe_sandTL")), QStringList{QStringLiteral("20")});
    // The recipe holds no waterTL, and with a recipe handed over the missing figure prints as 0.
    // The cement transport below, given as 15000, is printed with its thousands grouped.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meRecipe_waterTL")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meRecipe_cementTT")), QStringList{QStringLiteral("15'000")});
    // The parentheses here and the percent sign below are added by the layout; the variables hold
    // just the bare values.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meCementType")), QStringList{QStringLiteral("(CEM II/A)")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meSteelPercent")), QStringList{QStringLiteral("(1.27%)")});
    EXPECT_EQ(Var("notInTheReport").AsText(), QStringLiteral("x"));
    // Every reference of the layout names a variable or a field, whatever
    // the letter case ("GWP_tot_KG").
    const QStringList unknown = module->frConcrete().UnknownReferences();
    EXPECT_FALSE(unknown.contains(QStringLiteral("GWP_tot_KG"), Qt::CaseInsensitive))
        << qPrintable(unknown.join(' '));
    // Taken by value because the brackets are stripped from it. What may stay unresolved are
    // quantities and transports that the recipe left out, recognised by their endings Q, TL and
    // TT; another ending means a misspelt reference.
    for (QString ref : unknown) {
        // The closing bracket stands first in the character class and so counts as a plain
        // character. The class matches the four characters ] [ { and }.
        ref.remove(QRegularExpression(QStringLiteral("[][{}]")));
        EXPECT_TRUE(ref.endsWith(QLatin1String("Q")) || ref.endsWith(QLatin1String("TL")) ||
                    ref.endsWith(QLatin1String("TT")))
            << qPrintable(ref);
    }
}

TEST_F(ConcreteReportTest, DensityZeroHasNoFiguresPerKg)
{
    TLCAInventory inv = SmallInventory();
    inv.entries.clear();
    inv.density = 0;
    // Zero impact over zero density would be 0 / 0, which is NaN; an impact other than zero would
    // give infinity. The report must print a dash in both the manufacturing and the total figures.
    inv.impact = {};
    const TReportDocument &doc = Show(inv, nullptr);
    for (const char *name : {"UBP_manuf_Kg", "CED_manuf_Kg", "NRE_manuf_Kg", "GWP_manuf_Kg", "UBP_tot_Kg",
                             "CED_tot_Kg", "NRE_tot_Kg", "GWP_tot_Kg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Var(name).Kind, TReportValue::TKind::Text);
        EXPECT_EQ(Var(name).AsText(), QStringLiteral("-"));
    }
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_UBP_tot_KG")), QStringList{QStringLiteral("-")});
    // The elimination figure is already given per kg and needs no division, so it stays when the
    // density is 0.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meImp_GWP_elim_kg")), QStringList{QStringLiteral("0.0056")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meDensity")), QStringList{QStringLiteral("0")});
    const QString text = PageTexts(doc, 0).join(QLatin1Char('\n'));
    // The search ignores case because NaN is written as NAN by the number formatting. It covers
    // the whole first page, so a caption containing these letters would fail it as well.
    EXPECT_FALSE(text.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_EQ(module->kbmReportInventory().RecordCount(), 0);
}

TEST_F(ConcreteReportTest, WithoutVariablesTheRecipeKeepsWhatTheReportHolds)
{
    Show(SmallInventory(), nullptr);
    // A fresh module has no recipe variables, and a null list does not create them. The view then
    // prints an empty text or nothing, which value(0) treats alike.
    EXPECT_FALSE(module->frConcrete().Variables.Contains(QStringLiteral("sandQ")));
    EXPECT_TRUE(PrintedTexts(module->frComposite(), QStringLiteral("meRecipe_sandQ")).value(0).isEmpty());

    const auto recipe = Recipe(QStringLiteral("640"));
    Show(SmallInventory(), &recipe);
    // The second call brings no list, so the 640 of the call before must still be there. Clearing
    // the variables on a null list would break this.
    Show(SmallInventory(), nullptr);
    EXPECT_EQ(PrintedTexts(module->frComposite(), QStringLiteral("meRecipe_sandQ")),
              QStringList{QStringLiteral("640")});
}

TEST_F(ConcreteReportTest, PdfOfASmallRecipe)
{
    const auto recipe = Recipe(QStringLiteral("640"));
    const TReportDocument &doc = Show(SmallInventory(), &recipe);
    ASSERT_GE(doc.PageCount(), 1);
    // The directory and the PDF in it are deleted when the test ends, which is why the optional
    // copy is made inside the test.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("concrete.pdf"));
    ExportReportPdf(doc, pdf);
    // The final dash sends the text to standard output. With -layout the columns of a row stay on
    // one line, which the row patterns further down need.
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *expected :
         {"Béton [C25/30] {test}", "Recette de béton", "Masse volumique globale :", "(1.27%)",
          "Gravier naturel, concassé", "Adjuvants reducteurs d'eau, superplastifiants",
          "Aggregats recyclés, mixtes", "(CEM II/A)", "Inventaire pour 1 m³", "Transport, camion",
          "Ciment CEM II/A", "0.00246", "12.346", "987'655", "0.1306", "[kgCO2-eq / unité]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The elimination line as it stands (two blanks, a trailing one that
    // does not print); pdftotext reads the two blanks back as one.
    EXPECT_EQ(module->frConcrete().FindView(QStringLiteral("me__Conc_ElimEntry"))->Text.toStdString(),
              "KBOB #91.061 -  Élimination, béton ");
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("me__Conc_ElimEntry")).join(QLatin1Char('|')).toStdString(),
              "KBOB #91.061 -  Élimination, béton");
    // The pattern takes one or more blanks after the hyphen, so it holds whether pdftotext keeps
    // both or joins them.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("KBOB #91\\.061 - +Élimination, béton"))))
        << text.toStdString();
    // Recipe rows (water without transports) and inventory rows, as lines.
    for (const char *line :
         {"Sable +640 +20 +50", "Eau +170 +0 +0", "Sable +700 kg +0.00246 +0.01 +0.012 +12.346",
          "Transport, camion +14 tkm +0.12 +0.8 +0.85 +150",
          "Fabrication, par m³ +300.13 +1'000 +1'234.6 +987'655",
          "Total, par kg +0.1306 +0.442 +0.544 +436.8"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n"
                                                                                << text.toStdString();
    // The entry sits two levels below sand. It is in the inventory, but the report goes down one
    // level.
    EXPECT_FALSE(text.contains(QStringLiteral("Deeper entry")));
    EXPECT_FALSE(text.contains(QStringLiteral("1.23E-2"))); // cbio is not printed
    // When the variable is set, the PDF is kept at the path it holds, for looking at by eye.
    // QFile::copy does not overwrite an existing file.
    if (qEnvironmentVariableIsSet("VARNOK_CONCRETE_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARNOK_CONCRETE_PDF"));
}

// Every caption the translator looks up has its row in the program's
// dictionary, with the report's French text.
TEST_F(ConcreteReportTest, EveryCaptionHasItsDictionaryRow)
{
    const QHash<QString, QString> french = DictionaryFrenchTexts();
    // Without this stop, an unreadable dictionary would be reported once for each caption.
    ASSERT_FALSE(french.isEmpty());
    TReport &report = module->frConcrete();
    int checked = 0;
    for (int i = 0; i < report.TranslatableObjectCount(); ++i) {
        const ITranslatableReport::TTranslatableObject obj = report.TranslatableObject(i);
        const QString ident = ExtractTranslateIdent(obj.Name);
        // Objects that are not memos, or whose name carries no translation ident, are not looked
        // up and need no row.
        if (!obj.IsMemo || ident.isEmpty())
            continue;
        ++checked;
        const QString key = QStringLiteral("RPT_") + ident;
        EXPECT_TRUE(french.contains(key)) << qPrintable(key);
        // For a missing key value() returns an empty string, so this line then fails too and shows
        // the French text that the row should hold.
        EXPECT_EQ(french.value(key), obj.Text) << qPrintable(key);
    }
    // Guards against a loop that passes because it skipped everything, for instance after a change
    // in how the idents are read from the names.
    EXPECT_GT(checked, 20);
}
