// The Luxembourg material rating report and the norm sheet of the LCA
// report module: the element table, the ratings of each row and total on
// the prepared page, the renovation and new-building blocks, the rating
// dates and the PDF of a small result.

#include "support/TestSupport.h"

#include "LuxEcoSample.h"
#include "ReportTestTexts.h"
#include "common/HostSlot.h"
#include "common/Translater.h"
#include "project/PirdProject.h"
#include "results/dmReportLCA.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// One printed row of a block: the element name, its index, whether the
// "-" of a missing reference shows and the dots as filled/empty marks.
struct TRow {
    QString name, index;
    bool noRef = false;
    QString dots;
};

// Walks the items in print order, so a row is only complete if its name is printed before its
// index, reference mark and dots. A Name view opens the row and the later views fill the last one
// opened; whatever comes before the first name is dropped. Totals stay out, because a view such as
// meEnvTotDot1 does not start with "meEnvDot".
std::vector<TRow> Rows(const TReportDocument &doc, const QString &prefix)
{
    std::vector<TRow> rows;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items) {
            const QString text = PrimitiveText(item, 1, doc.PageCount());
            if (item.ViewName == prefix + QStringLiteral("Name"))
                rows.push_back({text, {}, false, {}});
            else if (rows.empty())
                continue;
            else if (item.ViewName == prefix + QStringLiteral("Index"))
                rows.back().index = text;
            else if (item.ViewName == prefix + QStringLiteral("NoRef"))
                rows.back().noRef = true;
            else if (item.ViewName.startsWith(prefix + QStringLiteral("Dot")))
                rows.back().dots += text == QStringLiteral("\u25CF") ? QLatin1Char('x') : QLatin1Char('o');
        }
    return rows;
}

// The texts a view printed, in order.
class LuxEcoReportTest : public ::testing::Test
{
  protected:
    // The machine's locale is set to British on purpose: a date printed in that form would show
    // that the report follows the machine instead of the interface language. The default locale
    // belongs to the whole process, so the old one is kept for TearDown.
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        module = std::make_unique<TdmReportLCA>();
        // The project is looked up when the callback runs, not here. A test can therefore create
        // or change it between two reports, and until then the module gets a null project.
        module->LenozProject = [this]() -> const TPirdProject * { return project.get(); };
        res = LuxEcoSampleResult();
        opts = LuxEcoSampleOptions();
    }
    void TearDown() override
    {
        module.reset();
        QLocale::setDefault(saved);
    }

    // The reference comes from the module, so a test reads what it needs from one report before it
    // calls Show again. The area 150.125 lies halfway between two printed values and 400 is the
    // envelope area by which the element shares are divided.
    const TReportDocument &Show(bool isReno)
    {
        module->ShowLenozReport(res, 150.125, 400, isReno, opts);
        return module->frComposite();
    }
    QString Var(const char *name) const
    {
        return module->frLuxEco().Variables.Get(QLatin1String(name)).AsText();
    }

    QLocale saved;
    PreviewCounter preview;
    // Declared after the counter, so it is destroyed first and the host slot does not keep a
    // counter that is already gone.
    TScopedHost<IReportPreview> installed{preview};
    std::unique_ptr<TPirdProject> project;
    std::unique_ptr<TdmReportLCA> module;
    TLuxEcoResult res;
    TLCALuxOpts opts;
};

} // namespace

TEST_F(LuxEcoReportTest, EachRowIsRatedAgainstItsReference)
{
    // The last two numbers are the element's value and its reference, and the printed index is
    // their quotient. The pairs are chosen around the limits: 1.08 occurs with the flag true and
    // with it false, because the flag selects the limits that apply. The reference 0 of "Dalle"
    // stands for a missing one.
    res.elems = {LuxElem("Fenêtre haute", 10, true, 1.08, 1), LuxElem("Mur nord", 50, false, 1.08, 1),
                 LuxElem("Dalle", 80, false, 3, 0),           LuxElem("Toit", 100, false, 0.5, 1),
                 LuxElem("Fenêtre basse", 10, true, 0.92, 1), LuxElem("Porte", 2, false, 1.3, 1)};
    const TReportDocument &doc = Show(false);
    ASSERT_EQ(preview.Shown, 1);
    EXPECT_TRUE(module->frLuxEco().UnknownReferences().isEmpty())
        << qPrintable(module->frLuxEco().UnknownReferences().join(' '));

    // The quotient 1.08 gives one dot when the flag is true and two when it is false. Without a
    // reference nothing is divided: "Dalle" prints 0.00, the "-" mark and no dots at all.
    struct {
        const char *name;
        const char *index;
        bool noRef;
        const char *dots; // x filled, o empty: xoo "extensif", xxo "moyenne", xxx "faible"
    } const expected[] = {
        {"Fenêtre haute", "1.08", false, "xoo"},
        {"Mur nord", "1.08", false, "xxo"},
        {"Dalle", "0.00", true, ""},
        {"Toit", "0.50", false, "xxx"},
        {"Fenêtre basse", "0.92", false, "xxx"},
        {"Porte", "1.30", false, "xoo"},
    };
    // Both blocks list the same elements in the same order with the same ratings, so one table
    // serves for both prefixes.
    for (const QString &prefix : {QStringLiteral("meEnv"), QStringLiteral("mePrim")}) {
        const std::vector<TRow> rows = Rows(doc, prefix);
        ASSERT_EQ(rows.size(), std::size(expected)) << qPrintable(prefix);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(rows[i].name, QString::fromUtf8(expected[i].name));
            EXPECT_EQ(rows[i].index, QLatin1String(expected[i].index));
            EXPECT_EQ(rows[i].noRef, expected[i].noRef);
            EXPECT_EQ(rows[i].dots, QLatin1String(expected[i].dots));
        }
    }

    // Totals: the building index 1.10 against 1.15 two dots; the primary
    // energy of the building 1.20 is over 1.15, its materials 1.20 under
    // 1.25, operation 1.30 over 1.25.
    const auto dots = [&](const QString &prefix) {
        // Collects the three dots of a total from left to right. A dot that was not printed adds
        // no mark, so a total without dots gives an empty string, not "ooo".
        QString s;
        for (int i = 1; i <= 3; ++i)
            for (const QString &t : PrintedTexts(doc, prefix + QStringLiteral("Dot%1").arg(i)))
                s += t == QStringLiteral("\u25CF") ? QLatin1Char('x') : QLatin1Char('o');
        return s;
    };
    EXPECT_EQ(dots(QStringLiteral("meEnvTot")), QStringLiteral("xxo"));
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meEnvTotIndex")), QStringList{QStringLiteral("1.10")});
    EXPECT_EQ(dots(QStringLiteral("mePrimMat")), QStringLiteral("xxo"));
    EXPECT_EQ(dots(QStringLiteral("mePrimQp")), QStringLiteral("xoo"));
    EXPECT_EQ(dots(QStringLiteral("mePrimTot")), QStringLiteral("xoo"));
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meEnvPts")), QStringList{QStringLiteral("31.3 / 40")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("mePrimPts")), QStringList{QStringLiteral("12.5 / 20")});
    // Only the new building's block.
    EXPECT_TRUE(PrintedTexts(doc, QStringLiteral("meIecoName")).isEmpty());
    // The headings are checked as well as the rows: an empty heading list shows that the whole
    // renovation block is gone and not just its element lines.
    EXPECT_TRUE(PrintedTexts(doc, QStringLiteral("meI__Lux_EnvHeading")).isEmpty());
}

TEST_F(LuxEcoReportTest, RenovationShowsTheIeco12BlockWithItsPoints)
{
    // Areas 100 and 20 on the envelope of 400 give the shares 0.25 and 0.05 expected below.
    res.elems = {LuxElem("Mur", 100, false, 1.0, 1.0), LuxElem("Fenêtre", 20, true, 1.08, 1.0)};
    const TReportDocument &doc = Show(true);
    EXPECT_TRUE(PrintedTexts(doc, QStringLiteral("meEnvName")).isEmpty());
    EXPECT_TRUE(PrintedTexts(doc, QStringLiteral("meE__Lux_EnvHeading")).isEmpty());
    const std::vector<TRow> rows = Rows(doc, QStringLiteral("meIeco"));
    ASSERT_EQ(rows.size(), 2u);
    // The second row is the element with the flag set and the quotient 1.08, which gets one dot
    // here as in the new building's block.
    EXPECT_EQ(rows[1].dots, QStringLiteral("xoo"));
    // Share of the envelope 400 m² and 40 points weighted by it.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meIecoShare")),
              (QStringList{QStringLiteral("0.25"), QStringLiteral("0.05")}));
    // The maximum of a row is 40 times its share: 40 * 0.25 = 10 and 40 * 0.05 = 2. The points in
    // front come from the sample result and are not cut at that maximum, hence 2.3 of 2.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meIecoPts")),
              (QStringList{QStringLiteral("2.3 / 10"), QStringLiteral("2.3 / 2")}));
    // The maximum of the total is the sum of the row maxima, 10 + 2 = 12, not the full 40, since
    // the two elements cover only 120 of the 400.
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meIecoPtsTot")), QStringList{QStringLiteral("18.8 / 12")});
    // The primary-energy block is always there.
    EXPECT_EQ(Rows(doc, QStringLiteral("mePrim")).size(), 2u);
    EXPECT_EQ(Var("isReno"), QStringLiteral("1"));
    EXPECT_EQ(Var("projectType"), QStringLiteral("Rénovation"));
    EXPECT_TRUE(module->frLuxEco().UnknownReferences().isEmpty());

    // The next report of a new building swaps the blocks back.
    const TReportDocument &again = Show(false);
    EXPECT_EQ(Rows(again, QStringLiteral("meEnv")).size(), 2u);
    EXPECT_TRUE(PrintedTexts(again, QStringLiteral("meIecoName")).isEmpty());
    EXPECT_EQ(Var("projectType"), QStringLiteral("Bâtiment Neuf"));
}

TEST_F(LuxEcoReportTest, ElementTableTakesRoundedNumbersAndCyclingColours)
{
    // 1.125 has an exact binary form, so it is a true half. Rounding half to even would give 1.12,
    // rounding away from zero gives the 1.13 expected below.
    for (int i = 0; i < 7; ++i)
        res.elems << LuxElem("E", 1, false, 1.125, 2.5);
    // A negative half tells rounding away from zero (-2.3) from rounding upwards (-2.2).
    res.elems[2].Ieco12Pts = -2.25;
    Show(false);
    TMemTable &t = module->taLuxElems();
    ASSERT_EQ(t.RecordCount(), 7);
    // There are six colours and seven elements, so the seventh starts again with the first.
    const int colours[] = {0x376092, 0x4F81BD, 0x95B3D7, 0x1EF078, 0xE46C0A, 0xC00000, 0x376092};
    for (int i = 0; i < 7; ++i) {
        const TMemRecordRef row = t.RecordAt(i);
        EXPECT_EQ(row.AsInteger(QStringLiteral("color")), colours[i]) << i;
    }
    // Half away from zero, as numbers.
    const TMemRecordRef first = t.RecordAt(0);
    EXPECT_DOUBLE_EQ(first.AsFloat(QStringLiteral("Ienv")), 1.13);
    EXPECT_DOUBLE_EQ(first.AsFloat(QStringLiteral("Ieco12_pts")), 2.3);
    EXPECT_DOUBLE_EQ(t.RecordAt(2).AsFloat(QStringLiteral("Ieco12_pts")), -2.3);
    // The column stays null although the elements carry the reference 2.5.
    EXPECT_TRUE(first.Value(QStringLiteral("Ieco_ref")).isNull());

    // A second report starts from an empty table.
    res.elems.resize(2);
    // The table reference taken above is used again after this report, so the count of 2 also
    // shows that the module refills the same table instead of adding to the seven old rows.
    Show(false);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(module->frComposite().PageCount(), 1);
}

TEST_F(LuxEcoReportTest, RatingDatesAndExpertOfTheProject)
{
    // With a null project the report must still be shown, with the project's variables empty and
    // the numbers of the result filled in; 150.125 is printed as 150.13.
    Show(false); // no open project
    EXPECT_EQ(Var("LenozDate"), QString());
    EXPECT_EQ(Var("LenozDateValid"), QString());
    EXPECT_EQ(Var("NoExpert"), QString());
    EXPECT_EQ(preview.Shown, 1);
    EXPECT_EQ(Var("An"), QStringLiteral("150.13"));
    EXPECT_EQ(Var("hr"), QStringLiteral("2.63"));
    EXPECT_EQ(Var("nGe"), QStringLiteral("3"));

    project = std::make_unique<TPirdProject>();
    // The expert does not depend on the rating date: with the date unset, both dates stay empty
    // and the number is printed.
    project->LenozExpertNr = QStringLiteral("EX-12");
    Show(false); // no rating date
    EXPECT_EQ(Var("LenozDate"), QString());
    EXPECT_EQ(Var("LenozDateValid"), QString());
    EXPECT_EQ(Var("NoExpert"), QStringLiteral("EX-12"));

    project->LenozDate = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    const TReportDocument &doc = Show(false);
    // In the forms of the interface language (French), not the machine's
    // (British).
    EXPECT_EQ(Var("LenozDate"), QStringLiteral("01.03.24"));
    // The end of validity is 3650 days after the rating, not ten calendar years. The leap days of
    // 2028 and 2032 move it from 1 March to 27 February 2034.
    EXPECT_EQ(Var("LenozDateValid"), QStringLiteral("27.02.34"));
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meLenozDateValid")), QStringList{QStringLiteral("27.02.34")});
}

TEST_F(LuxEcoReportTest, NormSheetVariablesAreEmptied)
{
    // A value left over from before makes the check meaningful, since a variable that was empty
    // from the start would pass without being emptied.
    module->frLCAnorm().Variables.SetText(QStringLiteral("info_norm"), QStringLiteral("old"));
    module->SetReportNorm(TLCANorm::cnLux);
    const char *const names[] = {"info_norm",    "info_materials", "info_transport", "info_energy",
                                 "info_data",    "info_indicator", "info_lifespan",  "info_replacement",
                                 "info_arearef", "info_quickcalc"};
    for (const char *name : names) {
        // Checked apart from the text, so that a variable that was never set cannot pass as an
        // emptied one.
        EXPECT_TRUE(module->frLCAnorm().Variables.Contains(QLatin1String(name))) << name;
        EXPECT_EQ(module->frLCAnorm().Variables.Get(QLatin1String(name)).AsText(), QString()) << name;
    }
    const TReportDocument doc = PrepareReport(module->frLCAnorm());
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_TRUE(module->frLCAnorm().UnknownReferences().isEmpty());
    EXPECT_TRUE(PageTexts(doc, 0).contains(QStringLiteral("Remplacement des matériaux")));
}

TEST_F(LuxEcoReportTest, PdfOfASmallResult)
{
    project = std::make_unique<TPirdProject>();
    // Brackets, braces, angle brackets, quotes and the ampersand could be taken for expressions or
    // markup on the way to the page. They have to reach the PDF as plain characters, here and in
    // the element name below.
    project->LenozExpertNr = QStringLiteral("L'expert [7] {a} <b> & c");
    res.elems = {LuxElem("Mur 'sud' [A] {B} <C> & D", 40, false, 2, 2.5),
                 LuxElem("Fenêtre F1", 8, true, 1, 1)};
    const TReportDocument &doc = Show(false);
    ASSERT_EQ(doc.PageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lux.pdf"));
    ExportReportPdf(doc, pdf);
    // The last argument "-" makes pdftotext write to its standard output, so no text file is
    // needed.
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Among the texts, 0.80 is the index of the first element, 2 / 2.5.
    for (const char *expected :
         {"LENOZ", "Baumaterialbewertung", "Influence environnementale - évaluation des matériaux",
          "Besoin en énergie primaire - Chaleur, ventilation, ECS & matériaux", "Mur 'sud' [A] {B} <C> & D",
          "Fenêtre F1", "L'expert [7] {a} <b> & c", "Nombre de points LENOZ :", "31.3 / 40", "12.5 / 20",
          "extensif =", "Total matériaux", "Exploitation", "0.80"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Points Lenoz")));
    // Keeps the PDF for a look by eye, as the temporary folder is deleted at the end of the test.
    // QFile::copy does not replace an existing file, so an older copy has to be removed first.
    if (qEnvironmentVariableIsSet("VARNOK_LUX_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARNOK_LUX_PDF"));
}

// Every caption of both reports that the translator looks up has its row in
// the program's dictionary, with the report's French text.
TEST_F(LuxEcoReportTest, EveryCaptionHasItsDictionaryRow)
{
    const QHash<QString, QString> french = DictionaryFrenchTexts();
    ASSERT_FALSE(french.isEmpty());
    int checked = 0;
    for (TReport *report : {&module->frLuxEco(), &module->frLCAnorm()})
        for (int i = 0; i < report->TranslatableObjectCount(); ++i) {
            const ITranslatableReport::TTranslatableObject obj = report->TranslatableObject(i);
            const QString ident = ExtractTranslateIdent(obj.Name);
            // Pictures, lines and memos whose name holds no identifier are not looked up by the
            // translator and need no row.
            if (!obj.IsMemo || ident.isEmpty())
                continue;
            ++checked;
            const QString key = QStringLiteral("RPT_") + ident;
            EXPECT_TRUE(french.contains(key)) << qPrintable(key);
            EXPECT_EQ(french.value(key), obj.Text) << qPrintable(key);
        }
    // Without this count the test would also pass if no caption were recognised and the loop
    // checked nothing.
    EXPECT_GT(checked, 0);
    // The two project types are filled in through a variable and not a caption, so their keys have
    // no RPT_ prefix and the loop above does not reach them.
    EXPECT_EQ(french.value(QStringLiteral("batTran")), QStringLiteral("Rénovation"));
    EXPECT_EQ(french.value(QStringLiteral("batNew")), QStringLiteral("Bâtiment Neuf"));
}
