// The LCA report module on the report documents of the sample project:
// the variables and table rows of the fill, the rules of the layout, the
// element report, and what showing a report leaves behind.

#include "ReportTestTexts.h"
#include "ReportXmlFixture.h"

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "meImpacts/LCANorms.h"
#include "results/GaugePainter.h"
#include "results/LCAElementXml.h"
#include "results/dmReportLCA.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// Drives TdmReportLCA with XML report documents and checks the result at three levels: the named
// variables, the rows of the memory tables and the items printed on the pages. A test connects
// reference data, edits the document's text to provoke a case, prepares or shows the report and
// then reads the module. The module keeps its state between reports, so several tests run one
// report after another to see what is replaced. The last two tests calculate the opened sample
// project and build the document from it. An unreadable data file gives an empty text, which fails
// in the later checks.
QString ReadText(const QString &rel)
{
    QFile f(TestDataPath(rel));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Replaces one text of the document, which must be there.
QString Edit(QString xml, const QString &from, const QString &to)
{
    // Without this check a fragment that has changed in the sample file would leave the document
    // unedited, and the test would go on with the wrong input. The replacement below reaches every
    // occurrence, so the fragment must be long enough to hit only what is meant.
    EXPECT_TRUE(xml.contains(from)) << qPrintable(from);
    return xml.replace(from, to);
}

// Takes the place of the preview window and copies what it needs while the document is being
// shown, since the module reuses its document for the next report. Shown counts up over all calls,
// whereas Pages and Texts describe the last report only.
class PreviewRecorder : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override
    {
        ++Shown;
        Pages = document.PageCount();
        Texts.clear();
        for (int i = 0; i < document.PageCount(); ++i)
            Texts << PageTexts(document, i);
    }
    int Shown = 0;
    int Pages = 0;
    QStringList Texts;
};

// The items a view printed, in order, over every page.
std::vector<TReportPrimitive> Printed(const TReportDocument &doc, const QString &view)
{
    // The result holds copies and stays valid after the next report. It is empty when the view
    // printed nothing, so callers check the size before they index it.
    std::vector<TReportPrimitive> out;
    for (const TReportPage &p : doc.Pages)
        for (const TReportPrimitive &item : p.Items)
            if (item.ViewName == view)
                out.push_back(item);
    return out;
}

// Owns the module under test and supplies the project versions it asks for. The helpers read the
// project report, frLCAMinergieECO; the element report has its own variables in frLCAPird.
class ReportLCATest : public ReportXmlFixture
{
  protected:
    // The base set-up comes first and its tear-down last, so the module lives entirely within the
    // environment of the base fixture.
    void SetUp() override
    {
        ReportXmlFixture::SetUp();
        module = std::make_unique<TdmReportLCA>();
        // The versions are read when the module asks, not now: a test changes the member before it
        // prepares a report, and that report sees the change.
        module->ProjectVersions = [this](const TLCACalcOptions &) { return versions; };
    }
    void TearDown() override
    {
        module.reset();
        ReportXmlFixture::TearDown();
    }

    // Connects the reference data the document was written with.
    void ConnectSample()
    {
        // The data version is the one Prepare passes as well. The two have to stay alike, or the
        // document would be read against other reference data.
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        Connect(TLCANorm::cnFreeCh, o);
    }

    // Fills and lays out the report without showing it; the printed pages come from Prepared().
    // Two equal positions ask for a report with one indicator. The norm is passed beside the
    // document, which carries its own calcNorm, so tests on another norm also edit that element
    // where the sample differs.
    void Prepare(const QString &xml, TIndPos ind1, TIndPos ind2, TLCANorm norm = TLCANorm::cnFreeCh,
                 TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2023, int unitType = 0)
    {
        TLCACalcOptions o;
        o.calcVersion = calcVersion;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        module->PrepareReport(xml, true, ind1, ind2, unitType, true, true, norm, o);
    }

    // A variable can exist with an empty text, so an empty result does not tell whether the name
    // was ever set. Use Has for that.
    QString Var(const char *name) const
    {
        return module->frLCAMinergieECO().Variables.Get(QLatin1String(name)).AsText();
    }
    bool Has(const char *name) const
    {
        return module->frLCAMinergieECO().Variables.Contains(QLatin1String(name));
    }
    // A name that matches no band fails the test here. Without that, EXPECT_FALSE(BandShows(...))
    // would pass for a band that was renamed or misspelt, because the result is false in that case
    // too.
    bool BandShows(const char *name) const
    {
        const TReportBand *b = module->frLCAMinergieECO().FindBand(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b && b->Visible;
    }
    // The same guard as for bands. It reads the view's own flag and does not ask whether the band
    // around it prints.
    bool ViewShows(const char *name) const
    {
        const TReportView *v = module->frLCAMinergieECO().FindView(QLatin1String(name));
        EXPECT_NE(v, nullptr) << name;
        return v && v->Visible;
    }

    // Handed to the module through the callback set in SetUp. It starts out with default values;
    // tests whose rules depend on a version set its fields first.
    TLCAReportProjectVersions versions;
    std::unique_ptr<TdmReportLCA> module;
};

} // namespace

TEST_F(ReportLCATest, SampleDocumentGivesItsVariablesAndRows)
{
    ConnectSample();
    // The indicator positions count from 1 in the sample's reference data: 1 is NRE and 3 is GWP,
    // which is why the report's fields are imp1 and imp3.
    Prepare(ReadText("results/lcareport_sample_full.xml"), 1, 3);
    // The expected values are texts, as the fill has already formatted them. Switches read "0" or
    // "1", the first indicator has one decimal (120.2) and the second two (4.47). A limit given as
    // "-" in the document reads "Non disponible".
    const struct {
        const char *name;
        const char *value;
    } rows[] = {
        {"isFull", "1"},
        {"indicator", "1"},
        {"ind1", "NRE"},
        {"ind3", "GWP"},
        {"nbIndicators", "2"},
        {"INDfield1", "imp1"},
        {"INDfield2", "imp3"},
        {"projectname", "Maison individuelle Exemple"},
        {"author", "Bureau d'études Exemple"},
        {"ApplicationName", "Varnok"},
        {"variantName", ""},
        {"kbobVersion", "2022.62"},
        {"shuttering", "coffrage"}, // the default while no dictionary is installed
        {"version", "KBOB 2009/1:2022 ver 6.2"},
        {"quickCalc", "0"},
        {"renovation", "0"},
        {"buildingLifespan", "60"},
        {"refFloorArea", "160"},
        {"isLux", "0"},
        {"isMECOSNBS", "0"},
        {"showTechnical", "1"},
        {"showExcav", "1"},
        {"showEnergy", "1"},
        {"limitsUnknown", "0"},
        {"showLimits1", "0"}, // cnFreeCh has no limits
        {"showLimitsMinergie", "0"},
        {"imptotal_1", "120.2"},
        {"imp_total", "120.2"},
        {"imp_mat", "74.8"},
        {"imp_expl_ind2", "4.47"},
        {"limit1", "Non disponible"},
        {"limitMat2_ind2", "Non disponible"},
        {"excArea", "108"},
        {"tot_env", "12.8"},
        {"tot_prepwork_ind2", "0.32"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Var(row.name), QString::fromUtf8(row.value)) << row.name;
    // With two indicators the heading takes two lines, parted by CR and LF, and each name ends
    // with its short form in brackets. The units get sub tags so that the 2 of CO2 prints lowered.
    EXPECT_TRUE(Var("indname").contains(QStringLiteral(")\r\n"))) << qPrintable(Var("indname"));
    EXPECT_TRUE(Var("INDunit2").contains(QStringLiteral("CO<sub>2</sub>"))) << qPrintable(Var("INDunit2"));
    EXPECT_TRUE(Var("INDunit_3").contains(QStringLiteral("CO<sub>2</sub>"))) << qPrintable(Var("INDunit_3"));
    EXPECT_TRUE(Var("MaterialFromLCADB").endsWith(QStringLiteral(" KBOB")));

    // Rows: one floor area (the zero ones skipped, the unheated zone "-").
    TMemTable &aff = module->kbmAffectations();
    ASSERT_EQ(aff.RecordCount(), 2);
    EXPECT_EQ(aff.RecordAt(0).AsString("id"), QStringLiteral("1"));
    EXPECT_EQ(aff.RecordAt(1).AsString("id"), QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(aff.RecordAt(1).AsFloat("area"), 75);
    TMemTable &envs = module->kbmEnvs();
    // Asserted, not only expected: the rows are indexed right below.
    ASSERT_EQ(envs.RecordCount(), 5);
    EXPECT_EQ(envs.RecordAt(0).AsString("typ"), QStringLiteral("Mur"));
    EXPECT_EQ(envs.RecordAt(0).AsString("against"), QStringLiteral("Extérieur"));
    EXPECT_DOUBLE_EQ(envs.RecordAt(0).AsFloat("imp3"), 1.13);
    EXPECT_EQ(module->kbmInternalWalls().RecordCount(), 1);
    EXPECT_EQ(module->kbmInternalWalls().RecordAt(0).AsString("typ"), QString()); // no model
    EXPECT_EQ(module->kbmNhElements().RecordCount(), 1);
    EXPECT_GT(module->kbmTechnical().RecordCount(), 0);
    EXPECT_GT(module->kbmPrepWork().RecordCount(), 0);
    EXPECT_EQ(module->kbmEnergy().RecordCount(), 6);
    TMemTable &tot = module->kbmElemRes();
    ASSERT_EQ(tot.RecordCount(), 10);
    EXPECT_EQ(tot.RecordAt(0).AsString("name"), QStringLiteral("Travaux préparatoires"));
    // The area of this table is a text field, as a row without an area has to print a dash.
    EXPECT_EQ(tot.RecordAt(8).AsString("area"), QStringLiteral("-"));

    // The printed report: every page prints, the unknown references are none.
    const TReportDocument &doc = module->Prepared();
    EXPECT_GE(doc.PageCount(), 4);
    // A name used in the report that the fill does not supply would be listed here; the message
    // prints the names.
    EXPECT_TRUE(module->frLCAMinergieECO().UnknownReferences().isEmpty())
        << qPrintable(module->frLCAMinergieECO().UnknownReferences().join(", "));
    // The indicator columns print the values of the positions chosen.
    const auto envValues = Printed(doc, QStringLiteral("baEnvs_v1"));
    // One printed item for each of the five rows of kbmEnvs.
    ASSERT_EQ(envValues.size(), 5u);
    EXPECT_EQ(PrimitiveText(envValues[0], 1, 1), QStringLiteral("5"));
    EXPECT_TRUE(
        PrimitiveText(Printed(doc, QStringLiteral("baEnvs_v2"))[0], 1, 1).endsWith(QStringLiteral("13")));
    // The title and the project name are compared as whole items of the first page, not as parts
    // of a longer text.
    const QStringList first = PageTexts(doc, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("Rapport écobilan")));
    EXPECT_TRUE(first.contains(QStringLiteral("Maison individuelle Exemple")));
}

TEST_F(ReportLCATest, OneIndicatorWhenBothPositionsAreEqual)
{
    ConnectSample();
    // Position 3 twice asks for GWP alone. The norm has room for two indicators, so it is the
    // equal positions that bring the count down to 1.
    Prepare(ReadText("results/lcareport_sample_full.xml"), 3, 3, TLCANorm::cn2000W);
    EXPECT_EQ(Var("nbIndicators"), QStringLiteral("1"));
    EXPECT_FALSE(Var("indname").contains(QLatin1Char('\n')));
    EXPECT_TRUE(Var("indname").endsWith(QStringLiteral("(GWP)")));
    // The variables of the second indicator are not set at all, rather than set to an empty text,
    // so nothing in the report may rely on them without looking at nbIndicators.
    EXPECT_FALSE(Has("limit1_ind2"));
    EXPECT_EQ(Var("showLimits2"), QStringLiteral("0"));
    // The second indicator's columns hide, the first takes both widths (its
    // gutter on the left kept).
    const TReportView *v1 = module->frLCAMinergieECO().FindView(QStringLiteral("baEnvs_v1"));
    // Both views are still found by name: hiding a column only switches its Visible flag, and its
    // place stays readable for the comparison of the right edges.
    const TReportView *v2 = module->frLCAMinergieECO().FindView(QStringLiteral("baEnvs_v2"));
    ASSERT_TRUE(v1 && v2);
    EXPECT_FALSE(v2->Visible);
    EXPECT_DOUBLE_EQ(v1->Rect.width(), 49);
    EXPECT_DOUBLE_EQ(v1->Rect.right(), v2->Rect.right());
    // The first column's expression is rewritten for the position asked for: it names imp3,
    // although the view is the first column.
    EXPECT_EQ(v1->Text, QStringLiteral("[dfLCAEnvs.\"imp3\"]"));
}

// Limits, norms and versions, on the Minergie-ECO quick document whose
// results carry limits.
TEST_F(ReportLCATest, LimitSwitchesFollowNormVersionAndIndicators)
{
    ConnectSample();
    const QString quick = ReadText("results/lcareport_quick.xml");
    // Each row gives the two positions and the version, then the expected number of indicators and
    // the switches for the first limit, the second limit and the Minergie gauge.
    const struct {
        TIndPos ind1, ind2;
        TLCACalcVersion version;
        const char *nb, *lim1, *lim2, *limMinergie;
    } rows[] = {
        // 2018: one indicator; the first limit only for NRE.
        {1, 3, TLCACalcVersion::verMECO2018, "1", "1", "0", "0"},
        {3, 1, TLCACalcVersion::verMECO2018, "1", "0", "0", "0"},
        // 2023: two indicators, both limits, the Minergie gauge with GWP.
        {1, 3, TLCACalcVersion::verMECO2023, "2", "1", "1", "1"},
        {1, 2, TLCACalcVersion::verMECO2023, "2", "1", "0", "0"},
        {3, 3, TLCACalcVersion::verMECO2023, "1", "1", "0", "1"},
    };
    for (const auto &row : rows) {
        // The version reaches the module in two ways, through the callback and through the options
        // of Prepare. Both are set alike, so that a row does not depend on which of them a rule
        // reads.
        versions.calcVersion = row.version;
        versions.optionsCalcVersion = row.version;
        Prepare(quick, row.ind1, row.ind2, TLCANorm::cnMinergieEco, row.version);
        const std::string at = std::to_string(row.ind1) + "/" + std::to_string(row.ind2) + " v" +
                               std::to_string(int(row.version));
        EXPECT_EQ(Var("nbIndicators"), QLatin1String(row.nb)) << at;
        EXPECT_EQ(Var("showLimits1"), QLatin1String(row.lim1)) << at;
        EXPECT_EQ(Var("showLimits2"), QLatin1String(row.lim2)) << at;
        EXPECT_EQ(Var("showLimitsMinergie"), QLatin1String(row.limMinergie)) << at;
        // Drawing and showing are different things. The gauge is drawn whenever GWP is one of the
        // two positions, even for the 2018 rows, where showLimitsMinergie is "0" and the report
        // leaves it out.
        EXPECT_EQ(module->ChartMinergieDrawn(), row.ind1 == 3 || row.ind2 == 3) << at;
        EXPECT_EQ(Var("isMECOSNBS"), QStringLiteral("1"));
        EXPECT_EQ(Var("norm"), QStringLiteral("Minergie ECO")) << qPrintable(Var("norm"));
    }
    // Minergie-ECO puts the calculation version before the data version.
    EXPECT_EQ(Var("version"), QStringLiteral("Minergie ECO 2023 / KBOB 2009/1:2022 ver 6.2"));
    // Limits rounded: 1 decimal for the first indicator, 2 for the second.
    Prepare(quick, 1, 3, TLCANorm::cnMinergieEco);
    EXPECT_EQ(Var("limitMat1"), QStringLiteral("36.1"));
    EXPECT_EQ(Var("limit1_ind2"), QStringLiteral("10.39"));

    // The gauge: green, yellow or red against target and limit; the Minergie
    // gauge red above its limit.
    EXPECT_EQ(module->Chart1().series.value(0).kind, TSeriesKind::skHorizBar);
    // The 9 goes in front of the existing digits, so 3.5 would become 93.5. That lifts the values
    // above their limits without the test having to know them.
    const QString moreGwp = Edit(quick, QStringLiteral("<GWP>"), QStringLiteral("<GWP>9"));
    Prepare(moreGwp, 1, 3, TLCANorm::cnMinergieEco);
    EXPECT_EQ(module->Chart2().series.value(0).color, QColor(255, 0, 0));
    EXPECT_EQ(module->ChartMinergie().series.value(0).color, QColor(255, 0, 0));
    // Without GWP the Minergie gauge keeps its earlier drawing.
    Prepare(quick, 1, 2, TLCANorm::cnMinergieEco);
    // The flag speaks of the last report only, while the chart still holds the red bar of the
    // report with the raised GWP. Whoever uses the chart has to ask the flag first.
    EXPECT_FALSE(module->ChartMinergieDrawn());
    EXPECT_EQ(module->ChartMinergie().series.value(0).color, QColor(255, 0, 0));
}

TEST_F(ReportLCATest, SNBSGaugeTakesTheRatingClassColours)
{
    ConnectSample();
    // The norm is written in the document and also passed to Prepare; both are changed together
    // here so that they do not contradict each other.
    QString doc = Edit(ReadText("results/lcareport_quick.xml"), QStringLiteral("<calcNorm>0</calcNorm>"),
                       QStringLiteral("<calcNorm>4</calcNorm>"));
    // Target 10, limit 20 for NRE: each value falls into one class.
    const QRegularExpression nre(QStringLiteral("<NRE>[^<]*</NRE>"));
    const QRegularExpression t(QStringLiteral("<limitMat1_NRE>[^<]*</limitMat1_NRE>"));
    const QRegularExpression l(QStringLiteral("<limitMat2_NRE>[^<]*</limitMat2_NRE>"));
    doc.replace(t, QStringLiteral("<limitMat1_NRE>10</limitMat1_NRE>"));
    doc.replace(l, QStringLiteral("<limitMat2_NRE>20</limitMat2_NRE>"));
    // The values run from above the limit (31, 25, 21) through the range between target and limit
    // (16, 11) to below the target (9) and meet all six colours. "x" is no number: it takes the
    // worst colour, red, and does not end the report.
    const struct {
        const char *value;
        QColor color;
    } rows[] = {{"31", QColor(255, 0, 0)},   {"25", QColor(235, 105, 11)}, {"21", QColor(255, 237, 0)},
                {"16", QColor(201, 210, 0)}, {"11", QColor(87, 171, 39)},  {"9", QColor(0, 144, 54)},
                {"x", QColor(255, 0, 0)}};
    for (const auto &row : rows) {
        // Each round starts from the prepared document again, so the values do not build on one
        // another.
        QString d = doc;
        d.replace(nre, QStringLiteral("<NRE>%1</NRE>").arg(QLatin1String(row.value)));
        Prepare(d, 1, 3, TLCANorm::cnSNBS);
        EXPECT_EQ(module->Chart1().series.value(0).color, row.color) << row.value;
    }
    EXPECT_EQ(Var("isMECOSNBS"), QStringLiteral("1"));
}

TEST_F(ReportLCATest, LuxembourgQuickDocument)
{
    // Luxembourg needs its own reference data, so the sample's connection is not used here. The
    // options given to Connect are passed to PrepareReport unchanged.
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2021;
    o.dataVersion = TLCADataVersion::datLux2016;
    Connect(TLCANorm::cnLux, o);
    // The callback has to name the same data version as the options.
    versions.dataVersion = TLCADataVersion::datLux2016;
    module->PrepareReport(ReadText("results/lcareport_lux_quick.xml"), true, 1, 2, 0, true, true,
                          TLCANorm::cnLux, o);
    const struct {
        const char *name;
        const char *value;
    } rows[] = {{"LuxQuickIntWallAuto", "1"},
                {"LuxQuickIntFloorAuto", "1"},
                {"LuxQuickIntWall", "Mur en brique avec enduit plâtre"},
                {"LuxAvgFloorHeight", "2.7"},
                {"LuxNbFloors", "3"},
                {"isLux", "1"},
                {"showTechnical", "0"},
                {"showExcav", "0"},
                {"showEnergy", "0"},
                {"kbobVersion", "2016"},
                {"MaterialFromLCADB", "Matériau LENOZ"}};
    for (const auto &row : rows)
        EXPECT_EQ(Var(row.name), QString::fromUtf8(row.value)) << row.name;
    EXPECT_TRUE(Var("LuxQuickIntFloor").startsWith(QStringLiteral("Dalle en béton")));
    // A block that does not apply can leave its variables out altogether, while its switch is
    // still set: showExcav reads "0" above, but excArea does not exist.
    EXPECT_FALSE(Has("quickZNhAreaFloor"));
    EXPECT_FALSE(Has("excArea"));
    EXPECT_EQ(module->kbmTechnical().RecordCount(), 0);
    // Layout: the Luxembourg parameters, both quick blocks, no grand total.
    EXPECT_TRUE(BandShows("baLuxQuick"));
    // The Luxembourg parameters take the place of the general ones for a quick project, so just
    // one of the two bands may show.
    EXPECT_FALSE(BandShows("baParamsNewQuick"));
    EXPECT_TRUE(BandShows("baQuickIntWalls"));
    EXPECT_TRUE(BandShows("baQuickIntFloors"));
    EXPECT_FALSE(BandShows("baQuickZNh"));
    EXPECT_FALSE(BandShows("baGrandTotal"));
    EXPECT_FALSE(BandShows("baEnergy"));
    // The tick is the letter X in an ordinary text view.
    EXPECT_EQ(module->frLCAMinergieECO().FindView(QStringLiteral("ckLuxWall"))->Text, QStringLiteral("X"));
}

TEST_F(ReportLCATest, FloorAreasOldVersionAndLimits)
{
    ConnectSample();
    QString doc = ReadText("results/lcareport_sample_full.xml");
    // With "0.0" in place of "0" the row is no longer skipped, and the table grows from 2 rows to
    // 3. The skip goes by the text of the attribute and not by its numeric value.
    doc = Edit(doc, QStringLiteral("Écoles\" area=\"0\""), QStringLiteral("Écoles\" area=\"0.0\""));
    // The lower-case "kbob" and the capitals in "OLD" show that the search for the old-version
    // mark does not depend on case.
    doc = Edit(doc, QStringLiteral("<dataVersion>KBOB 2009/1:2022 ver 6.2"),
               QStringLiteral("<dataVersion>kbob 2009/1:2022 (OLD version)"));
    // 0.25 and 0.125 are exact in binary and therefore true halves. They go away from zero: 0.25
    // becomes 0.3 and -0.25 becomes -0.3 with one decimal, 0.125 becomes 0.13 with two. Rounding
    // to even would give 0.2 and 0.12.
    doc = Edit(doc, QStringLiteral("<limit1_NRE>-</limit1_NRE>"),
               QStringLiteral("<limit1_NRE>0.25</limit1_NRE>"));
    doc = Edit(doc, QStringLiteral("<limit2_NRE>-</limit2_NRE>"),
               QStringLiteral("<limit2_NRE>-0.25</limit2_NRE>"));
    // A limit of zero counts as missing and reads like one given as "-".
    doc = Edit(doc, QStringLiteral("<limitMat1_NRE>-</limitMat1_NRE>"),
               QStringLiteral("<limitMat1_NRE>0</limitMat1_NRE>"));
    doc = Edit(doc, QStringLiteral("<limit1_GWP>-</limit1_GWP>"),
               QStringLiteral("<limit1_GWP>0.125</limit1_GWP>"));
    doc = Edit(doc, QStringLiteral("<limit2_GWP>-</limit2_GWP>"),
               QStringLiteral("<limit2_GWP>12.345</limit2_GWP>"));
    Prepare(doc, 1, 3);
    TMemTable &aff = module->kbmAffectations();
    ASSERT_EQ(aff.RecordCount(), 3);
    // The row that was let in stands between the two others, in the place it has in the document.
    // The unheated zone stays last.
    EXPECT_EQ(aff.RecordAt(1).AsString("id"), QStringLiteral("4"));
    EXPECT_EQ(aff.RecordAt(2).AsString("id"), QStringLiteral("-"));
    EXPECT_EQ(Var("limitsUnknown"), QStringLiteral("1"));
    EXPECT_EQ(Var("limit1"), QStringLiteral("0.3"));
    EXPECT_EQ(Var("limit2"), QStringLiteral("-0.3"));
    EXPECT_EQ(Var("limitMat1"), QStringLiteral("Non disponible"));
    EXPECT_EQ(Var("limit1_ind2"), QStringLiteral("0.13"));
    EXPECT_EQ(Var("limit2_ind2"), QStringLiteral("12.35"));
    // "ver 3.0" is no old version.
    Prepare(Edit(doc, QStringLiteral("kbob 2009/1:2022 (OLD version)"),
                 QStringLiteral("KBOB 2009/1:2022 ver 3.0")),
            1, 3);
    EXPECT_EQ(Var("limitsUnknown"), QStringLiteral("0"));
}

TEST_F(ReportLCATest, ASecondReportStartsFromEmptyTablesAndAMalformedNumberEndsTheFill)
{
    ConnectSample();
    // The recorder is declared before the scoped host, so it is destroyed after it and the slot
    // never points at a dead object.
    PreviewRecorder preview;
    const TScopedHost<IReportPreview> installed(preview);
    const QString doc = ReadText("results/lcareport_sample_full.xml");
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    // The same report twice: if the tables were not emptied in between, kbmEnvs would hold 10 rows
    // instead of 5.
    module->ShowReport(doc, true, 1, 3, 0, true, true, TLCANorm::cnFreeCh, o);
    module->ShowReport(doc, true, 1, 3, 0, true, true, TLCANorm::cnFreeCh, o);
    EXPECT_EQ(preview.Shown, 2);
    EXPECT_EQ(module->kbmEnvs().RecordCount(), 5);
    EXPECT_EQ(module->kbmTechnical().RecordCount(), 7); // one row per installation
    // The composite keeps the document that was shown, so its page count is the one the recorder
    // saw.
    EXPECT_EQ(module->frComposite().PageCount(), preview.Pages);
    // The clipboard holds the document.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), doc);
    EXPECT_TRUE(preview.Texts.contains(QStringLiteral("Env_0")));

    // Both strings are fragments of the sample. Only one of the nested replacements applies to
    // each: the first becomes area="1,85" and the second conso="abc". A comma before the decimals
    // is refused just as letters are.
    for (const char *bad : {"area=\"185\" idModel=\"Env_0\"", "conso=\"69.9\""}) {
        QString b = doc;
        const QString from = QLatin1String(bad);
        b.replace(from, QString(from)
                            .replace(QStringLiteral("185"), QStringLiteral("1,85"))
                            .replace(QStringLiteral("69.9"), QStringLiteral("abc")));
        // The error has to leave ShowReport so that the caller can report it, after the module has
        // cleared what it had filled so far.
        EXPECT_THROW(module->ShowReport(b, true, 1, 3, 0, true, true, TLCANorm::cnFreeCh, o), EAppError)
            << bad;
        // Nothing of the failed report stays.
        EXPECT_EQ(module->kbmEnvs().RecordCount(), 0) << bad;
        EXPECT_EQ(module->frComposite().PageCount(), 0) << bad;
    }
    // Still the two good reports: a fill that fails ends before the preview is called.
    EXPECT_EQ(preview.Shown, 2);
}

TEST_F(ReportLCATest, LogosCustomerPictureAndGauges)
{
    ConnectSample();
    // The logos are numbered 1 to 4. FindView gives null for a name it does not know, as the check
    // on appLogo0 below shows.
    for (int i = 1; i <= 4; ++i) {
        const TReportView *logo = module->frLCAMinergieECO().FindView(QStringLiteral("appLogo%1").arg(i));
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->Picture.isNull()) << i;
    }
    EXPECT_EQ(module->frLCAMinergieECO().FindView(QStringLiteral("appLogo0")), nullptr);

    // No customer picture file anywhere: the report still shows.
    int reads = 0;
    // The loader fails as it would with a missing file. Counting the calls tells a report that
    // never asks for the picture from one that swallows the error.
    SetCustomerPictureLoader([&reads]() -> QImage {
        ++reads;
        throw EFileError(QStringLiteral("no customer picture"));
    });
    PreviewRecorder preview;
    const TScopedHost<IReportPreview> installed(preview);
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    const QString quick = ReadText("results/lcareport_quick.xml");
    module->ShowReport(quick, true, 1, 3, 0, true, true, TLCANorm::cnMinergieEco, o);
    // The loader is kept outside the test and refers to a local variable, so it has to be taken
    // out before the test returns. The assertions that can end the test early come after this
    // line.
    SetCustomerPictureLoader(nullptr);
    EXPECT_EQ(preview.Shown, 1);
    EXPECT_EQ(reads, 0); // the project report has no customer view

    // The gauges print as charts at their views' size and fill them.
    const auto charts = Printed(module->frComposite(), QStringLiteral("piChart1"));
    // Asserted, since the chart is taken from the first item; the pointer is checked next, before
    // it is used.
    ASSERT_EQ(charts.size(), 1u);
    ASSERT_TRUE(charts[0].Chart);
    // A size and about half of it: the chart has to follow the rectangle it is given instead of
    // painting at one fixed size.
    for (const QSize size : {QSize(680, 113), QSize(340, 60)}) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // From here on the painter works in millimetres. The rectangle below is therefore the
        // pixel size divided by the report units per millimetre; passing pixels would give the
        // chart the wrong size.
        ScalePainterToMm(p);
        charts[0].Chart->PaintChart(
            p, QRectF(0, 0, size.width() / kReportUnitsPerMm, size.height() / kReportUnitsPerMm),
            ReportQFont(TReportFont{}));
        // The painter has to be finished before the pixels of its image are read.
        p.end();
        // Something is painted in the right quarter and in the left quarter.
        const auto painted = [&img](int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (img.pixel(x, y) != qRgb(255, 255, 255))
                        return true;
            return false;
        };
        // For a width of 680 the columns 0 to 169 and 510 to 679 are searched. A chart that stays
        // small or sits on one side leaves one of the two quarters white.
        EXPECT_TRUE(painted(0, size.width() / 4)) << size.width();
        EXPECT_TRUE(painted(size.width() * 3 / 4, size.width())) << size.width();
    }
}

// The rules of the layout on sets of variables.
TEST_F(ReportLCATest, LayoutRulesFollowTheVariables)
{
    // All the cases below run on one module. Each Prepare has to work out the visibility anew, so
    // a band hidden by one report must come back in the next that needs it.
    ConnectSample();
    const QString full = ReadText("results/lcareport_sample_full.xml");
    const QString quick = ReadText("results/lcareport_quick.xml");
    const QString reno = ReadText("results/lcareport_renovation.xml");

    // Free norm, detailed new building: tables and energy page, no limits.
    Prepare(full, 1, 3);
    EXPECT_TRUE(BandShows("baParamsNewDetailed"));
    EXPECT_FALSE(BandShows("baParamsNewQuick"));
    // There are two limit blocks, baLimits with the table and baLimitsMECO with the gauges. A norm
    // without limits shows neither of them.
    EXPECT_FALSE(BandShows("baLimits"));
    EXPECT_FALSE(BandShows("baLimitsMECO"));
    EXPECT_TRUE(BandShows("baTechnical"));
    EXPECT_TRUE(BandShows("baGrandTotal"));
    EXPECT_TRUE(BandShows("baEnergy"));
    EXPECT_TRUE(BandShows("baInternal"));
    EXPECT_FALSE(BandShows("baQuickIntWalls"));
    EXPECT_FALSE(ViewShows("me__LCArep_R__Tech"));
    EXPECT_FALSE(ViewShows("me__LCAWarnManufData"));
    EXPECT_TRUE(ViewShows("me__LCArep_Detailed"));
    EXPECT_FALSE(ViewShows("me__LCArep_Quick"));
    EXPECT_EQ(module->frLCAMinergieECO().FindView(QStringLiteral("me__LCArep_MatGUI__Env"))->Text,
              QStringLiteral("Matériau GUI Varnok"));

    // Renovation: the R columns.
    Prepare(reno, 1, 3);
    EXPECT_TRUE(BandShows("baParamsRenoDetailed"));
    // The first report of this test hid this view, so this also shows that hiding is undone.
    EXPECT_TRUE(ViewShows("me__LCArep_R__Tech"));
    EXPECT_TRUE(ViewShows("baModEnvL_ren"));

    // Minergie-ECO 2023, quick: gauges instead of the table.
    Prepare(quick, 1, 3, TLCANorm::cnMinergieEco);
    EXPECT_TRUE(BandShows("baParamsNewQuick"));
    EXPECT_TRUE(BandShows("baQuickIntNew"));
    EXPECT_TRUE(BandShows("baQuickTechnical"));
    EXPECT_FALSE(BandShows("baQuickRenovInst"));
    EXPECT_FALSE(BandShows("baInternal"));
    EXPECT_TRUE(BandShows("baQuickZNh"));
    EXPECT_FALSE(BandShows("baLimits"));
    EXPECT_TRUE(BandShows("baLimitsMECO"));
    EXPECT_TRUE(ViewShows("piChart1"));
    EXPECT_TRUE(ViewShows("piChart2"));
    EXPECT_TRUE(BandShows("baLimitsMinergie"));
    EXPECT_EQ(module->frLCAMinergieECO().FindView(QStringLiteral("meEvalMECO"))->Text,
              QStringLiteral("Evaluation Minergie ECO"));
    EXPECT_FALSE(BandShows("baEnergy")); // Minergie-ECO counts no operating energy here

    // Minergie-ECO with one indicator: piChart1 only.
    Prepare(quick, 1, 1, TLCANorm::cnMinergieEco);
    EXPECT_TRUE(BandShows("baLimitsMECO"));
    EXPECT_TRUE(ViewShows("piChart1"));
    EXPECT_FALSE(ViewShows("piChart2"));

    // Old version data: no gauge picture, the warning instead.
    Prepare(Edit(quick, QStringLiteral("<dataVersion>KBOB 2009/1:2022 ver 6.2"),
                 QStringLiteral("<dataVersion>KBOB 2009/1:2022 (old version)")),
            1, 3, TLCANorm::cnMinergieEco);
    // Without gauges no chart of the last report may be left on the page, and the Minergie band
    // goes with them, although norm, version and indicators would call for it.
    EXPECT_FALSE(ViewShows("piChart1"));
    EXPECT_FALSE(ViewShows("piChart2"));
    EXPECT_FALSE(BandShows("baLimitsMinergie"));
    EXPECT_TRUE(ViewShows("me__LCArep_LimitsUnknown"));

    // A 2000-watt project with limits: the table, not the gauges; a
    // manufacturer warning shows.
    Prepare(
        Edit(Edit(full, QStringLiteral("<calcNorm>1</calcNorm>"), QStringLiteral("<calcNorm>2</calcNorm>")),
             QStringLiteral("<hasManufDataWarning>0"), QStringLiteral("<hasManufDataWarning>1")),
        1, 3, TLCANorm::cn2000W);
    // The second table belongs to the second indicator, so it takes two different positions as
    // well as a norm with limits.
    EXPECT_TRUE(BandShows("baLimits"));
    EXPECT_TRUE(BandShows("baLimits2"));
    EXPECT_FALSE(BandShows("baLimitsMECO"));
    EXPECT_TRUE(ViewShows("me__LCAWarnManufData"));

    // A detailed Luxembourg project: no technical, preparatory-works or
    // energy page.
    Prepare(Edit(full, QStringLiteral("<calcNorm>1</calcNorm>"), QStringLiteral("<calcNorm>5</calcNorm>")), 1,
            3, TLCANorm::cnLux);
    EXPECT_FALSE(BandShows("baTechnical"));
    EXPECT_FALSE(BandShows("baPrepWork"));
    EXPECT_FALSE(BandShows("baEnergy"));
    EXPECT_FALSE(BandShows("baPageEnergy"));
    EXPECT_FALSE(BandShows("baGrandTotal"));
}

// The unit of the evaluation table names the unit its results and limits
// are in, whatever unit the report was asked in.
TEST_F(ReportLCATest, TheEvaluationTableNamesTheUnitOfItsValues)
{
    ConnectSample();
    // The norm is changed to the 2000-watt one because the evaluation table shows for it; the free
    // norm of the sample has no limits and would hide it.
    const QString doc =
        Edit(ReadText("results/lcareport_sample_full.xml"), QStringLiteral("<calcNorm>1</calcNorm>"),
             QStringLiteral("<calcNorm>2</calcNorm>"));
    // The unit types are 0 per m² and year, 1 per year, 2 per m² and 3 for the whole building. The
    // year reads "an" next to the square metre and "a" without it, so one text cannot be made by
    // cutting another.
    const struct {
        int unitType;
        const char *nre, *gwp;
    } cases[] = {{0, "[kWh/m²an]", "[kg CO2-eq/m²an]"},
                 {1, "[kWh/a]", "[kg CO2-eq/a]"},
                 {2, "[kWh/m²]", "[kg CO2-eq/m²]"},
                 {3, "[kWh]", "[kg CO2-eq]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unitType);
        Prepare(doc, 1, 3, TLCANorm::cn2000W, TLCACalcVersion::verMECO2023, c.unitType);
        const TReportDocument &printed = module->Prepared();
        // Asserted because a hidden view prints nothing: Printed would then be empty and the [0]
        // below would read past its end.
        ASSERT_TRUE(BandShows("baLimits2"));
        EXPECT_EQ(PrimitiveText(Printed(printed, QStringLiteral("meUnitLimit"))[0], 1, 1),
                  QString::fromUtf8(c.nre));
        EXPECT_EQ(PrimitiveText(Printed(printed, QStringLiteral("meUnitLimit_ind2"))[0], 1, 1),
                  QString::fromUtf8(c.gwp));
    }
}

// What a reader of the sample's report noticed: the technical name takes
// the room of a hidden R column, the energy page heads its columns
// "Résultat", hidden lines leave no blank rows, the window fraction keeps
// its distance to the material, and the total of the global results is
// grouped as its rows are.
TEST_F(ReportLCATest, SmallThingsAReaderSees)
{
    ConnectSample();
    // US English groups thousands with commas, so the total expected below does not depend on the
    // machine's locale.
    module->frLCAMinergieECO().Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const QString full = ReadText("results/lcareport_sample_full.xml");
    // Asks for the prepared document at each call and so follows the latest Prepare. For a view
    // that printed nothing it gives a default item, where front() on an empty vector would be
    // undefined.
    const auto first = [this](const char *view) {
        const auto items = Printed(module->Prepared(), QLatin1String(view));
        return items.empty() ? TReportPrimitive() : items.front();
    };

    // The number comes in scientific notation and must be read as 6570000, then printed grouped
    // and without decimals.
    Prepare(Edit(full, QStringLiteral("<UBP>41523</UBP>"), QStringLiteral("<UBP>6.57E+06</UBP>")), 1, 3);
    // The name column starts at 10 and is 62 wide; the hidden R column beside it gives up its 14.
    // The name is then 76 wide, and the factor column starts at 10 + 76 = 86, its heading with it.
    EXPECT_DOUBLE_EQ(first("baTechnical_name").Rect.width(), 62 + 14);
    EXPECT_DOUBLE_EQ(first("baTechnical_factor").Rect.left(), 10 + 62 + 14);
    EXPECT_DOUBLE_EQ(first("me__LCArep_Factor__baTechnical").Rect.left(), 10 + 62 + 14);
    // The comparison with a list of one text also shows that the heading prints once.
    EXPECT_EQ(PrintedTexts(module->Prepared(), QStringLiteral("me__LCArep_Result__E1")),
              QStringList{QStringLiteral("Résultat")});
    EXPECT_EQ(PrintedTexts(module->Prepared(), QStringLiteral("me__LCArep_Result__E2")),
              QStringList{QStringLiteral("Résultat")});
    // UBP has no decimals: nor has its total.
    EXPECT_EQ(PrimitiveText(first("meGlobTot4"), 1, 1), QStringLiteral("6,570,000"));
    const TReportPrimitive pct = first("baModWindowFrame_pct");
    // An item that is not printed would come back as a default one and could pass the distance
    // check below without showing anything.
    ASSERT_FALSE(PrimitiveText(pct, 1, 1).isEmpty());
    EXPECT_LE(pct.Rect.right() + 1, first("baModWindowFrame_gui").Rect.left());

    // A renovation shows the R column, so the name goes back to 62 and the factor to 10 + 62 = 72.
    // The widening of the report before must not stay in the layout.
    Prepare(ReadText("results/lcareport_renovation.xml"), 1, 3);
    EXPECT_DOUBLE_EQ(first("baTechnical_name").Rect.width(), 62);
    EXPECT_DOUBLE_EQ(first("baTechnical_factor").Rect.left(), 10 + 62);

    // A quick renovation with recent data: the lines on exhaust air and on
    // the earth-air heat exchanger are hidden, the others close up.
    Prepare(Edit(ReadText("results/lcareport_quick.xml"), QStringLiteral("<workType>0</workType>"),
                 QStringLiteral("<workType>1</workType>")),
            1, 3, TLCANorm::cnMinergieEco);
    ASSERT_TRUE(BandShows("baQuickRenovInst"));
    EXPECT_TRUE(PrintedTexts(module->Prepared(), QStringLiteral("me__LCArep_RenEvac")).isEmpty());
    EXPECT_TRUE(PrintedTexts(module->Prepared(), QStringLiteral("me__LCArep_RenCanad")).isEmpty());
    // The lines that stay, from top to bottom; the loop below relies on this order.
    const char *const shown[] = {"me__LCArep_RenElec", "me__LCArep_RenHeat", "me__LCArep_RenDist",
                                 "me__LCArep_RenSan",  "me__LCArep_RenVent", "me__LCArep_RenDiff"};
    // Starts at 1, as each line is compared with the one before it. The lines are 5 apart; where a
    // hidden line kept its room, the step would be 10.
    for (std::size_t i = 1; i < std::size(shown); ++i)
        EXPECT_DOUBLE_EQ(first(shown[i]).Rect.top(), first(shown[i - 1]).Rect.top() + 5) << shown[i];
}

TEST_F(ReportLCATest, MaterialRowColours)
{
    ConnectSample();
    QString doc = ReadText("results/lcareport_sample_full.xml");
    // The plaster of Env_0 gets lifespan 0; the brick a mass of its own.
    doc = Edit(doc,
               QStringLiteral("mass=\"0\" thickness=\"1.5\" density=\"1000\" structure=\"\" lifespan=\"30\""),
               QStringLiteral("mass=\"0\" thickness=\"1.5\" density=\"1000\" structure=\"\" lifespan=\"0\""));
    // With a mass of its own the brick no longer goes by its thickness, although the 17.5 stays in
    // the document.
    doc = Edit(doc, QStringLiteral("mass=\"0\" thickness=\"17.5\""),
               QStringLiteral("mass=\"120\" thickness=\"17.5\""));
    Prepare(doc, 1, 3);
    // Row 0 is the plaster and row 1 the brick. A lifespan of 0 turns the material's name red and
    // bold, while the brick's mass leaves its name black.
    const auto guis = Printed(module->Prepared(), QStringLiteral("baModEnvL_gui"));
    ASSERT_GE(guis.size(), 2u);
    EXPECT_EQ(guis[0].Font.Color, QColor(Qt::red));
    EXPECT_TRUE(guis[0].Font.Bold);
    EXPECT_EQ(guis[1].Font.Color, QColor(Qt::black));
    const auto thick = Printed(module->Prepared(), QStringLiteral("baModEnvL_th"));
    ASSERT_GE(thick.size(), 2u);
    // The brick prints a dash for the thickness, as its mass counts instead, and that mass is set
    // in blue bold below. The plaster has no mass of its own and keeps its thickness.
    EXPECT_EQ(PrimitiveText(thick[1], 1, 1), QStringLiteral("-"));
    EXPECT_NE(PrimitiveText(thick[0], 1, 1), QStringLiteral("-"));
    const auto mass = Printed(module->Prepared(), QStringLiteral("baModEnvL_mass"));
    EXPECT_EQ(mass[1].Font.Color, QColor(Qt::blue));
    EXPECT_TRUE(mass[1].Font.Bold);
    // The plaster's lifespan is marked (mLS): blue bold.
    const auto life = Printed(module->Prepared(), QStringLiteral("baModEnvL_life"));
    EXPECT_EQ(life[0].Font.Color, QColor(Qt::blue));
    EXPECT_EQ(life[2].Font.Color, QColor(Qt::black)); // the EPS: no mark
}

TEST_F(ReportLCATest, ElementReport)
{
    ConnectSample();
    PreviewRecorder preview;
    const TScopedHost<IReportPreview> installed(preview);
    // The element report reads a document of its own kind and takes no indicator positions, norm
    // or options.
    module->ShowPirdReport(ReadText("results/lcareportelement_wall.xml"));
    EXPECT_EQ(preview.Shown, 1);
    // The lifespan carries its unit once; the values are per m² and year,
    // in the units of the data (kWh here, not MJ).
    EXPECT_TRUE(preview.Texts.contains(QStringLiteral("60 ans"))) << preview.Texts.join('|').toStdString();
    // The list compares whole texts, so this counts the two items that hold the unit alone, and
    // not the headings that have the indicator's name before it.
    EXPECT_EQ(preview.Texts.count(QStringLiteral("[kWh/m²a]")), 2) << preview.Texts.join('|').toStdString();
    EXPECT_TRUE(preview.Texts.contains(QStringLiteral("NRE\n[kWh/m²a]")));
    // Joined into one text, so that the unit is also found inside longer items.
    EXPECT_FALSE(preview.Texts.join('|').contains(QStringLiteral("MJ")));
    // A reference, not a copy: after each of the reports below it shows the variables of that
    // report.
    const TReportVariables &vars = module->frLCAPird().Variables;
    // These names have to exist even when they have no value, because the report refers to them by
    // name.
    for (const char *name :
         {"renovation", "projectType", "bls", "name", "typ", "slope", "against", "lifespan", "nre_kbob",
          "ced_kbob", "gwp_kbob", "ubp_kbob", "nre_manuf", "ced_manuf", "gwp_manuf", "ubp_manuf"})
        EXPECT_TRUE(vars.Contains(QLatin1String(name))) << name;
    // A report never prints "undefined": a missing value is empty.
    EXPECT_EQ(vars.Get(QStringLiteral("lifespan")).AsText(), QString());
    EXPECT_FALSE(vars.Get(QStringLiteral("nre_kbob")).AsText().isEmpty());
    EXPECT_EQ(vars.Get(QStringLiteral("renovation")).AsText(), QStringLiteral("0"));
    // Looks for an item that is exactly "R", the mark of the renovation column; words containing
    // the letter do not count.
    EXPECT_FALSE(preview.Texts.contains(QStringLiteral("R")));
    // The layer row shows the reference name under the program's name.
    EXPECT_TRUE(preview.Texts.join('\n').contains(QStringLiteral("Brique")));

    module->ShowPirdReport(ReadText("results/lcareportelement_wall_renovation.xml"));
    // The same module and the same variables, now filled from the renovation document: "0" has to
    // give way to "1", and the R column has to appear.
    EXPECT_EQ(vars.Get(QStringLiteral("renovation")).AsText(), QStringLiteral("1"));
    EXPECT_TRUE(preview.Texts.contains(QStringLiteral("R")));

    // A document without attributes: nothing printed for them, and an
    // element without a situation stands against the interior.
    module->ShowPirdReport(QStringLiteral("<LCAreportElement/>"));
    EXPECT_EQ(vars.Get(QStringLiteral("name")).AsText(), QString());
    // Without the attribute the variable is empty and not "0". The R column has to hide for that
    // value too, right after a renovation report that showed it.
    EXPECT_EQ(vars.Get(QStringLiteral("renovation")).AsText(), QString());
    EXPECT_EQ(vars.Get(QStringLiteral("against")).AsText(), QStringLiteral("Intérieur"));
    EXPECT_FALSE(preview.Texts.contains(QStringLiteral("R")));
    EXPECT_FALSE(preview.Texts.join('\n').contains(QStringLiteral("undefined")));
}

TEST(ReportLCAStatics, UseTwoIndicatorsAndCoffrageNames)
{
    using V = TLCACalcVersion;
    // Two indicators need two different positions, and for Minergie-ECO a recent enough version:
    // 2018 gives one, 2021 two. SNBS has them even with 2011, while the positions 2 and 2 give one
    // whatever the version.
    EXPECT_FALSE(TdmReportLCA::UseTwoIndicators(TLCANorm::cnMinergieEco, V::verMECO2018, 1, 3));
    EXPECT_TRUE(TdmReportLCA::UseTwoIndicators(TLCANorm::cnMinergieEco, V::verMECO2021, 1, 3));
    EXPECT_TRUE(TdmReportLCA::UseTwoIndicators(TLCANorm::cnSNBS, V::verMECO2011, 1, 3));
    EXPECT_FALSE(TdmReportLCA::UseTwoIndicators(TLCANorm::cnSNBS, V::verMECO2023, 2, 2));
    // The name is the enumerator's own identifier as text, so renaming the enumerator and changing
    // this result go together.
    EXPECT_EQ(TdmReportLCA::CoffrageName(TLCACoffrage::cofAllConcrete), QStringLiteral("cofAllConcrete"));
}

namespace
{

} // namespace

// The sample project's report as the print command makes it, exported to
// PDF; its name holds every character the report syntax uses.
TEST_F(ReportLCATest, SampleProjectReportToPdf)
{
    TPirdProject &p = OpenSample();
    // The name is set before the document is written, so it passes through the XML as well as the
    // report. The angle brackets have to be escaped in the one, and the square brackets must not
    // be taken for an expression in the other.
    p.ProjectAddr.company = QStringLiteral("L'atelier [A] {B} <C>");
    // The calculation fills the building's results, so it has to succeed before Write turns them
    // into the document.
    ASSERT_TRUE(p.CalcLCA(-1)) << qPrintable(p.LCABuilding.output.lcaError);
    const QString xml = Write(p.LCABuilding, p.LCACalcNorm, p.LCACalcOpts);
    // The callback has to give the data version the project was calculated with, not the fixture's
    // default.
    versions.dataVersion = p.LCACalcOpts.dataVersion;
    module->PrepareReport(xml, true, 1, 3, 0, true, true, p.LCACalcNorm, p.LCACalcOpts);
    const TReportDocument &doc = module->Prepared();
    ASSERT_GE(doc.PageCount(), 4);

    // The directory and the PDF in it are deleted when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lca.pdf"));
    ExportReportPdf(doc, pdf);
    // pdfinfo and pdftotext are command-line tools of Poppler. They read the file without any of
    // the code that wrote it.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // The line end after the number belongs to the pattern: without it an expected 4 would also
    // match 40.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.PageCount()))))
        << info.toStdString();
    // A4 measures 595.28 x 841.89 points. The pattern takes the height as 841 with decimals or
    // rounded to 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[\\d.]* x 84[12][\\d.]*"))))
        << info.toStdString();
    // The option -layout keeps the texts where they stand on the page, and the last "-" sends the
    // result to standard output.
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The page line includes the number of pages, which is known only when the whole report has
    // been laid out, so it has to be filled in afterwards.
    for (const QString &expected :
         {QStringLiteral("Rapport écobilan"), QStringLiteral("L'atelier [A] {B} <C>"),
          QStringLiteral("page 1 de %1").arg(doc.PageCount()), QStringLiteral("Env_0")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The variable holds a path where a copy of the PDF is kept for looking at. QFile::copy does
    // not overwrite, so an older copy has to be removed first.
    if (qEnvironmentVariableIsSet("VARNOK_REPORT_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARNOK_REPORT_PDF"));
}

// Every text the report documents and the report fill look up through the
// LCA dictionary has its row there: a lookup that misses adds a row with
// the French text only, which the German pass finds.
TEST_F(ReportLCATest, LCADictionaryHasEveryReportText)
{
    TPirdProject &p = OpenSample();
    ASSERT_TRUE(p.CalcLCA(-1)) << qPrintable(p.LCABuilding.output.lcaError);
    TMemTable *dico = dm.kbmDico();
    ASSERT_NE(dico, nullptr);
    // Counted before the German pass, because each text that is missing adds a row to the same
    // table.
    const int shipped = dico->TotalRecordCount();
    ASSERT_GT(shipped, 0);
    const int german = 1;
    // The language has to be set before the documents are written, as part of the texts is looked
    // up during the writing and not only in the report.
    dm.SetDicoLang(german);
    // The unit texts differ with the unit type, so all four are run. What the reports contain is
    // not looked at: they are made for the lookups they cause.
    for (int unitType = 0; unitType < 4; ++unitType) {
        const QString xml = LCABuildingToReportXML(p.LCABuilding, p.LCACalcNorm, p.LCACalcOpts, 1, german,
                                                   true, unitType, Context());
        module->PrepareReport(xml, true, 1, 3, unitType, true, true, p.LCACalcNorm, p.LCACalcOpts);
    }
    // The element documents look up texts too. Their result is dropped for the same reason.
    for (const TLCAElement &e : p.LCABuilding.elements)
        LCAElementToXML(e, 60, TLCAWorkType::wtNew, p.LCACalcNorm, p.LCACalcOpts, german);

    QStringList missing;
    for (int r = 0; r < dico->TotalRecordCount(); ++r) {
        const TMemRecordRef row = dico->PhysicalRecord(r);
        bool complete = true;
        // The fields txt0 to txt3 hold the four languages, and a row is complete only when all of
        // them have a text. A row added by a lookup that missed has only the French one and is
        // listed with its ident.
        for (int lang = 0; lang <= 3; ++lang)
            complete = complete && !row.AsString(QStringLiteral("txt%1").arg(lang)).isEmpty();
        if (!complete)
            missing << row.AsString(QStringLiteral("ident")) + QStringLiteral(" = ") +
                           row.AsString(QStringLiteral("txt0"));
    }
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join('\n'));
    // A count that has grown means a lookup missed; the list above names the text.
    EXPECT_EQ(dico->TotalRecordCount(), shipped);
}
