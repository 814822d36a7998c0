// The sample's façades replaced, through the element page's command and the
// constructions browser, by the sample library's prefabricated wall: with
// manufacturer data the building counts the product's impacts per m² times
// the façades' area; without, the element says why it is not computed on
// its page, in the project tree and on the home tile, and the LCA report
// lists it with its area as not computed.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/HomeTab.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"

#include "results/ChartSpec.h"
#include "results/ProjectLCAResults.h"
#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/EvolutionWindow.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"

#include "common/widgets/NumericEdit.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBLayers.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ReportEngine.h"
#include "results/dmReportLCA.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace
{

const QString kProduct = QStringLiteral("7C3A1E52-5B0D-4F6A-9E21-3D8B6C4F1A01");
const QString kNoData = QStringLiteral(
    "Le produit de fabricant \"Mur à ossature bois préfabriqué Varnok\" ne déclare pas de données LCA");

// Manufacturer data given to one variation of the sample product for the
// length of a test; the library is the program's, shared by every test.
class TDeclaredVariation
{
  public:
    explicit TDeclaredVariation(TOMatdb_variation &variation) : FVariation(variation)
    {
        auto data = std::make_unique<TOMatdb_vlcia>(&variation);
        data->UBP = 96000;
        data->NRE = 310;
        data->GWP = 42;
        data->CED = 520;
        variation.lcia.push_back(std::move(data));
    }
    ~TDeclaredVariation() { FVariation.lcia.clear(); }
    TDeclaredVariation(const TDeclaredVariation &) = delete;
    TDeclaredVariation &operator=(const TDeclaredVariation &) = delete;

  private:
    TOMatdb_variation &FVariation;
};

// The element's construction replaced as the user does it: the element
// page's command opens the constructions browser, which gets the product's
// Swiss row of the variation and its OK.
void ReplaceByProduct(TScriptedMainForm &form, TPirdItem *item, int variation)
{
    ASSERT_TRUE(ReplaceThroughBrowser(form, item, [variation](const TMatDBRec &rec) {
        return rec.IsCatalogue() && rec.mat->id.compare(kProduct, Qt::CaseInsensitive) == 0 &&
               rec.varId == variation && rec.country == QLatin1String("CH");
    })) << "the browser did not offer the product's variation";
}

// A printed number read back whatever its separators.
double Number(const QString &text, QChar decimalPoint)
{
    return PlainNumber(text, decimalPoint).toDouble();
}

// The printed row of the envelope list with that name: its area, or -1.
double EnvelopeRowArea(const std::map<QString, QStringList> &texts, const QString &name, QChar point)
{
    const QStringList names =
        texts.count(QStringLiteral("baEnvs_name")) ? texts.at(QStringLiteral("baEnvs_name")) : QStringList();
    const QStringList areas =
        texts.count(QStringLiteral("baEnvs_area")) ? texts.at(QStringLiteral("baEnvs_area")) : QStringList();
    // A long name wraps in its column.
    qsizetype row = -1;
    for (qsizetype i = 0; i < names.size() && row < 0; ++i)
        if (names.at(i).simplified() == name)
            row = i;
    return row >= 0 && row < areas.size() ? Number(areas.at(row), point) : -1;
}

} // namespace

TEST(CatalogueProductLCA, AProductCountsWhatItDeclaresAndOneWithoutDataSaysSo)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TElementPage &page = *pages.ElementPage;
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    ASSERT_TRUE(dmTormeli->IsLCA());
    TPirdItem *facade = ItemNamed(*prj, QStringLiteral("Façades"));
    ASSERT_NE(facade, nullptr);
    ASSERT_DOUBLE_EQ(facade->area, 185);
    int listId = -1;
    auto *product =
        dynamic_cast<TBTKMaterialDB *>(dmTormeli->MaterialList()->FindMaterialDB(kProduct, listId, false));
    ASSERT_NE(product, nullptr);
    ASSERT_GE(product->VariationCount(), 2);
    ASSERT_EQ(product->GetVariation(0)->GetLCIAInfo(), nullptr) << "the sample product declares nothing";
    const TDeclaredVariation declared(*product->GetVariation(1));
    const TOMatdb_lcia &data = *product->GetVariation(1)->GetLCIAInfo();

    // The building with its own façades.
    ASSERT_TRUE(prj->CalcLCA(-1));
    const TLCAImpacts before = prj->LCABuilding.output.impTotal;
    const TLCAElement *own = RecordOf(prj->LCABuilding, facade->GUId());
    ASSERT_NE(own, nullptr);
    const TLCAImpacts ownFacade = own->output.impTotal;
    ASSERT_GT(ownFacade[IndPosFirst], 0);

    TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
    opts.unitType = 3; // the whole life, the figures of the engine
    opts.indicator1 = IndPosFirst;
    dmTormeli->ReportServices().SetReportOpts(opts);
    const QString wallsTotal = dmLCA->Translate(QStringLiteral("ElemenvWalls"), QString());
    const QChar point = dmReportLCA->frLCAMinergieECO().Locale.decimalPoint().at(0);

    // ---- a variation without manufacturer data
    ReplaceByProduct(form, facade, 0);
    ASSERT_TRUE(facade->ConsOrVariationId().startsWith(product->GetVariation(0)->id, Qt::CaseInsensitive));
    const QString name = facade->caption();
    {
        SCOPED_TRACE("without data");
        // Its page keeps its area and LCA tab and says why it is not
        // computed.
        ASSERT_TRUE(WaitUntil([&] { return page.edItemArea->isVisible(); }, 5000));
        EXPECT_TRUE(page.la__ItemArea->isVisible());
        EXPECT_TRUE(page.pcItem->isTabVisible(page.pcItem->indexOf(page.tsItem__Ecobilan)));
        EXPECT_TRUE(page.laItemCalcMessage->isVisible());
        // Markup: the product's name is text in it.
        EXPECT_EQ(page.laItemCalcMessage->text(), kNoData.toHtmlEscaped());
        // A text of the program: it follows the language, the product's
        // name too.
        form.meOptionsLangAnyClick(1);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return page.laItemCalcMessage->text() ==
                       QStringLiteral(
                           "Das Herstellerprodukt \"Vorgefertigte Holzrahmenwand Varnok\" gibt keine "
                           "Ökobilanzdaten an")
                           .toHtmlEscaped();
            },
            5000))
            << qPrintable(page.laItemCalcMessage->text());
        form.meOptionsLangAnyClick(0);
        EXPECT_TRUE(
            WaitUntil([&] { return page.laItemCalcMessage->text() == kNoData.toHtmlEscaped(); }, 5000))
            << qPrintable(page.laItemCalcMessage->text());

        // The tree marks it and its readiness panel gives the message.
        TProjectTreeModel &tree = *form.vtProject->Model();
        const QModelIndex node = form.vtProject->FindTreeNode(facade, pnkElement);
        ASSERT_TRUE(node.isValid());
        EXPECT_EQ(tree.data(node, TProjectTreeModel::StateImageIndexRole).toInt(), 1);
        PickNode(form, facade);
        EXPECT_FALSE(form.htmlError->isHidden());
        EXPECT_TRUE(form.htmlError->toPlainText().contains(kNoData))
            << qPrintable(form.htmlError->toPlainText());

        // The envelope's tile is no longer green.
        form.SelectTreeNode(prj, pnkElement);
        EXPECT_EQ(pages.HomeTab->ThermalEnvelope.Panel->palette().color(QPalette::Window),
                  TileColor(TPirdStatus::staKO));

        // The totals leave the façades out, and the calculation says so.
        ASSERT_TRUE(prj->CalcLCA(-1));
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            EXPECT_NEAR(prj->LCABuilding.output.impTotal[p], before[p] - ownFacade[p],
                        1e-6 * std::max(1.0, std::abs(before[p])));
        EXPECT_TRUE(prj->LCABuilding.output.lcaError.contains(name + QStringLiteral(": ") + kNoData))
            << qPrintable(prj->LCABuilding.output.lcaError);

        // The report lists it with its area, as not computed; the walls'
        // total leaves out the area it does not count.
        const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
        EXPECT_DOUBLE_EQ(
            EnvelopeRowArea(texts, name + QStringLiteral(" – non calculé (pas de données LCA)"), point), 185);
        const QStringList totals = texts.count(QStringLiteral("meGlobName"))
                                       ? texts.at(QStringLiteral("meGlobName"))
                                       : QStringList();
        const qsizetype walls = totals.indexOf(wallsTotal);
        ASSERT_GE(walls, 0) << qPrintable(totals.join(QLatin1Char('|')));
        EXPECT_DOUBLE_EQ(Number(texts.at(QStringLiteral("meGlobArea")).at(walls), point), 0);
    }

    // ---- a variation whose manufacturer declares its impacts
    ReplaceByProduct(form, facade, 1);
    ASSERT_TRUE(facade->ConsOrVariationId().startsWith(product->GetVariation(1)->id, Qt::CaseInsensitive));
    {
        SCOPED_TRACE("with data");
        form.SelectTreeNode(facade, pnkElement);
        ASSERT_TRUE(WaitUntil([&] { return page.edItemArea->isVisible(); }, 5000));
        EXPECT_TRUE(page.pcItem->isTabVisible(page.pcItem->indexOf(page.tsItem__Ecobilan)));
        EXPECT_FALSE(page.laItemCalcMessage->isVisible());
        TProjectTreeModel &tree = *form.vtProject->Model();
        EXPECT_EQ(tree.data(form.vtProject->FindTreeNode(facade, pnkElement),
                            TProjectTreeModel::StateImageIndexRole)
                      .toInt(),
                  -1);
        form.SelectTreeNode(prj, pnkElement);
        EXPECT_EQ(pages.HomeTab->ThermalEnvelope.Panel->palette().color(QPalette::Window),
                  TileColor(TPirdStatus::staOk));

        // The declared values per m² times the façades' 185 m² take the
        // place of the construction's impacts.
        ASSERT_TRUE(prj->CalcLCA(-1));
        EXPECT_TRUE(prj->LCABuilding.output.lcaError.isEmpty())
            << qPrintable(prj->LCABuilding.output.lcaError);
        TLCAImpacts product185;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
            ASSERT_NE(ind, nullptr);
            product185[p] = 185 * data.GetManufacturerData(ind->abr);
            EXPECT_NEAR(prj->LCABuilding.output.impTotal[p], before[p] - ownFacade[p] + product185[p],
                        1e-6 * std::max(1.0, std::abs(before[p])))
                << qPrintable(ind->abr);
        }
        EXPECT_GT(product185[IndPosFirst], 0);

        // The element alone, as its LCA tab shows it.
        TLCAElement alone;
        ASSERT_TRUE(facade->CalcLCA(alone));
        EXPECT_EQ(facade->Impacts.impTotal, product185);

        // The report's row and the walls' total carry the product.
        const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
        EXPECT_DOUBLE_EQ(EnvelopeRowArea(texts, facade->caption(), point), 185);
        const QStringList totals = texts.count(QStringLiteral("meGlobName"))
                                       ? texts.at(QStringLiteral("meGlobName"))
                                       : QStringList();
        const qsizetype walls = totals.indexOf(wallsTotal);
        ASSERT_GE(walls, 0);
        EXPECT_DOUBLE_EQ(Number(texts.at(QStringLiteral("meGlobArea")).at(walls), point), 185);
        EXPECT_NEAR(Number(texts.at(QStringLiteral("meGlobImp1")).at(walls), point), product185[IndPosFirst],
                    0.5 + 1e-3 * product185[IndPosFirst]);
    }
    env.OpenSample();
}

namespace
{

const QString kNoDataMark = QStringLiteral("non calculé (pas de données LCA)");

// How many elements the comparison's charts show: the bars of each of its
// four charts (the total of each element, as the page opens).
QList<int> ComparisonChartBars(TScriptedMainForm &form)
{
    QList<int> bars;
    for (TLCAChartWidget *chart : Results(form).ElementsFolderPage().elements.charts.charts) {
        int n = 0;
        for (const TChartSeries &series : chart->Spec().series)
            n += int(series.points.size());
        bars << n;
    }
    return bars;
}

// How many rows of the comparison's table give figures.
int RowsWithFigures(TScriptedMainForm &form)
{
    const TSelectionGridModel &model = *Results(form).ElementsFolderPage().elements.numModel;
    int n = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        n += model.data(model.index(r, 3)).toString() != QLatin1String("-");
    return n;
}

// A printed figure read back with either decimal separator.
double PrintedFigure(QString text)
{
    text.remove(QLatin1Char('\''));
    text.remove(QChar(0x2019));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : std::nan("");
}

// An id of another library, short enough to print unbroken.
const QString kMissingEntry = QStringLiteral("0BADC0DE");

// The sample as a file made with other libraries names it: its façades'
// construction is the library entry kMissingEntry, found nowhere. Opened by
// dropping the file on the window; whether it came.
[[nodiscard]] bool OpenWithMissingEntry(TProgramEnvironment &env)
{
    QByteArray bytes = SampleBytes();
    const QByteArray own = "BTKId              = 5A1EC000-0000-4000-8000-000000000001";
    EXPECT_EQ(bytes.count(own), 1);
    bytes.replace(own, "BTKId              = " + kMissingEntry.toLatin1());
    const QString file = env.UserFile(QStringLiteral("maison-autre-bibliotheque.pird"));
    WriteFile(file, bytes);
    env.Form().DragDropDrop({file});
    return WaitUntil([&] { return dmTormeli->project() && dmTormeli->GetCurrentFileName() == file; }, 5000);
}

} // namespace

// The sample afresh, its façades and the sample product, whose variation 1
// declares impacts for the length of a test.
class CatalogueProductPages : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        prj = dmTormeli->project();
        ASSERT_NE(prj, nullptr);
        facade = ItemNamed(*prj, QStringLiteral("Façades"));
        ASSERT_NE(facade, nullptr);
        int listId = -1;
        product = dynamic_cast<TBTKMaterialDB *>(
            dmTormeli->MaterialList()->FindMaterialDB(kProduct, listId, false));
        ASSERT_NE(product, nullptr);
        ASSERT_GE(product->VariationCount(), 2);
        declared.emplace(*product->GetVariation(1));
    }
    void TearDown() override
    {
        env.OpenSample();
        declared.reset();
    }

    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TElementPage &page = *EditingPages(form).ElementPage;
    TPirdProject *prj = nullptr;
    TPirdItem *facade = nullptr;
    TBTKMaterialDB *product = nullptr;
    std::optional<TDeclaredVariation> declared;
};

// The elements comparison and the element report show a catalogue product
// with the figures its maker declares, and one without them with the mark
// that says why: never as zeros.
TEST_F(CatalogueProductPages, TheComparisonAndTheElementReportShowTheFiguresOrWhyNot)
{
    const TOMatdb_lcia &data = *product->GetVariation(1)->GetLCIAInfo();
    const QLabel &footer = *Results(form).ElementsFolderPage().grdFooterElemsCalculate;

    {
        SCOPED_TRACE("without data");
        ReplaceByProduct(form, facade, 0);
        const QString marked = QStringLiteral("Façades – ") + kNoDataMark;
        const QStringList row = ComparisonRow(form, QStringLiteral("Façades"));
        ASSERT_EQ(row.size(), 7) << qPrintable(row.join(QLatin1Char('|')));
        EXPECT_EQ(row[0], marked);
        EXPECT_EQ(row[1], QStringLiteral("185"));
        EXPECT_EQ(row.mid(3), (QStringList{"-", "-", "-", "-"}));
        // The charts leave it out rather than draw it as 0.
        const int withFigures = RowsWithFigures(form);
        EXPECT_EQ(withFigures, Results(form).ElementsFolderPage().elements.numModel->rowCount() - 1);
        EXPECT_EQ(ComparisonChartBars(form), QList<int>(4, withFigures));
        // The building's total leaves the façades out, and says so.
        EXPECT_TRUE(footer.text().endsWith(QStringLiteral("\nSans les éléments non calculés : Façades")))
            << qPrintable(footer.text());

        // Its own page shows no figure either.
        form.SelectTreeNode(facade, pnkElement);
        const QLabel &headline = *Results(form).ElementPage().laItem[0];
        EXPECT_TRUE(WaitUntil([&] { return headline.text().startsWith(QStringLiteral("- ")); }, 5000))
            << qPrintable(headline.text());
        const TReportDocument report = PrintElementReport(page);
        EXPECT_EQ(ViewTexts(report, QStringLiteral("meBTKLCANotComputed")), QStringList{kNoDataMark});
        EXPECT_TRUE(ViewTexts(report, QStringLiteral("meBTKLCAmanuf1")).isEmpty());
    }
    {
        SCOPED_TRACE("with data");
        ReplaceByProduct(form, facade, 1);
        const QStringList row = ComparisonRow(form, QStringLiteral("Façades"));
        ASSERT_EQ(row.size(), 7) << qPrintable(row.join(QLatin1Char('|')));
        EXPECT_EQ(row[0], QStringLiteral("Façades"));
        // The engine's figure of the element, as the folder divides it.
        const TLCAElement *record = RecordOf(prj->LCABuilding, facade->GUId());
        ASSERT_NE(record, nullptr);
        EXPECT_GT(record->output.impTotal[IndPosFirst], 0);
        EXPECT_NE(row[3], QStringLiteral("-"));
        EXPECT_NE(row[3], QStringLiteral("0"));
        EXPECT_EQ(ComparisonChartBars(form),
                  QList<int>(4, Results(form).ElementsFolderPage().elements.numModel->rowCount()));
        EXPECT_FALSE(footer.text().contains(QLatin1Char('\n'))) << qPrintable(footer.text());

        form.SelectTreeNode(facade, pnkElement);
        const QLabel &headline = *Results(form).ElementPage().laItem[0];
        EXPECT_TRUE(WaitUntil([&] { return !headline.text().startsWith(QStringLiteral("- ")); }, 5000))
            << qPrintable(headline.text());
        const TReportDocument report = PrintElementReport(page);
        EXPECT_TRUE(ViewTexts(report, QStringLiteral("meBTKLCANotComputed")).isEmpty());
        const QStringList figures = ViewTexts(report, QStringLiteral("meBTKLCAmanuf1"));
        ASSERT_EQ(figures.size(), 1);
        // Per m² and year of the building's life.
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(IndPosFirst);
        ASSERT_NE(ind, nullptr);
        const double expected = data.GetManufacturerData(ind->abr) / prj->bls();
        EXPECT_NEAR(PrintedFigure(figures[0]), expected, 0.5 * std::pow(10.0, -ind->digits))
            << qPrintable(figures[0]);
    }
}

// The readiness panel under the tree follows the element it is about at
// each change: a replacement by a product without data, by one with data,
// an area taken away and given back.
TEST_F(CatalogueProductPages, TheReadinessPanelFollowsEachChangeOfItsElement)
{
    QTextBrowser &panel = *form.htmlError;

    // The user picks the façades, which are ready.
    PickNode(form, facade);
    EXPECT_TRUE(panel.isHidden());

    ReplaceByProduct(form, facade, 0);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Façades\n") + kNoData);

    // The other way, from the message on screen.
    PickNode(form, facade);
    ASSERT_FALSE(panel.isHidden());
    ReplaceByProduct(form, facade, 1);
    EXPECT_TRUE(panel.isHidden()) << qPrintable(panel.toPlainText());
    // Nor does it come back on another page.
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    EXPECT_TRUE(panel.isHidden());

    // Another change of the element: its area.
    form.SelectTreeNode(facade, pnkElement);
    ASSERT_TRUE(WaitUntil([&] { return page.edItemArea->isVisible(); }, 5000));
    const auto typeArea = [this](const char *text) {
        page.edItemArea->selectAll();
        QTest::keyClicks(page.edItemArea, QString::fromLatin1(text));
        QTest::keyClick(page.edItemArea, Qt::Key_Return);
    };
    typeArea("0");
    ASSERT_DOUBLE_EQ(facade->area, 0);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Façades\nLa surface doit être supérieure à 0"));
    typeArea("185");
    EXPECT_TRUE(panel.isHidden()) << qPrintable(panel.toPlainText());
}

// A façade that names a construction found neither in the file nor in the
// libraries (a file made with other libraries) is not computed and says
// which entry is missing: on its page, in the tree, on the envelope's tile,
// in the readiness panel, in the elements comparison and in the LCA report.
TEST(CatalogueProductLCA, AnElementWhoseLibraryEntryIsMissingSaysSoEverywhere)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    ASSERT_TRUE(OpenWithMissingEntry(env));
    const QString missing = kMissingEntry;
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    TPirdItem *facade = ItemNamed(*prj, QStringLiteral("Façades"));
    ASSERT_NE(facade, nullptr);
    const QString reason =
        QStringLiteral(
            "La construction ou le produit de l'élément est introuvable (entrée de bibliothèque \"") +
        missing + QStringLiteral("\")");

    // Its page.
    form.SelectTreeNode(facade, pnkElement);
    TElementPage &page = *pages.ElementPage;
    ASSERT_TRUE(WaitUntil([&] { return page.laItemCalcMessage->isVisible(); }, 5000));
    QTextDocument shown;
    shown.setHtml(page.laItemCalcMessage->text());
    EXPECT_EQ(shown.toPlainText(), reason);
    // The tree and its readiness panel.
    const QModelIndex node = form.vtProject->FindTreeNode(facade, pnkElement);
    EXPECT_EQ(form.vtProject->Model()->data(node, TProjectTreeModel::StateImageIndexRole).toInt(), 1);
    PickNode(form, facade);
    EXPECT_FALSE(form.htmlError->isHidden());
    EXPECT_EQ(form.htmlError->toPlainText(), QStringLiteral("Façades\n") + reason);
    // The envelope's tile.
    form.SelectTreeNode(prj, pnkElement);
    EXPECT_EQ(pages.HomeTab->ThermalEnvelope.Panel->palette().color(QPalette::Window),
              TileColor(TPirdStatus::staKO));

    // The results: not computed, with the entry named, never as zeros.
    const QString mark =
        QStringLiteral("non calculé (construction ou produit introuvable, entrée de bibliothèque ") +
        missing + QLatin1Char(')');
    const QStringList row = ComparisonRow(form, QStringLiteral("Façades"));
    ASSERT_EQ(row.size(), 7) << qPrintable(row.join(QLatin1Char('|')));
    EXPECT_EQ(row[0], QStringLiteral("Façades – ") + mark);
    EXPECT_EQ(row.mid(3), (QStringList{"-", "-", "-", "-"}));
    EXPECT_TRUE(prj->LCABuilding.output.lcaError.contains(QStringLiteral("Façades: ") + reason))
        << qPrintable(prj->LCABuilding.output.lcaError);

    const TKeptReportOptions kept;
    TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
    opts.unitType = 3;
    opts.indicator1 = IndPosFirst;
    dmTormeli->ReportServices().SetReportOpts(opts);
    const QChar point = dmReportLCA->frLCAMinergieECO().Locale.decimalPoint().at(0);
    const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
    EXPECT_DOUBLE_EQ(EnvelopeRowArea(texts, QStringLiteral("Façades – ") + mark, point), 185)
        << qPrintable(texts.count(QStringLiteral("baEnvs_name"))
                          ? texts.at(QStringLiteral("baEnvs_name")).join(QLatin1Char('|'))
                          : QString());
    env.OpenSample();
}

// "Imprimer" on the page of an element whose library entry is missing has
// no construction to report: it says so, naming the entry, in the
// program's language, rather than doing nothing.
TEST(CatalogueProductLCA, PrintingAnElementWithoutItsEntrySaysWhyNot)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TElementPage &page = *EditingPages(form).ElementPage;
    ASSERT_TRUE(OpenWithMissingEntry(env));
    TPirdItem *facade = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
    ASSERT_NE(facade, nullptr);
    form.SelectTreeNode(facade, pnkElement);
    ASSERT_TRUE(WaitUntil([&] { return page.bbItemPrint->isVisible(); }, 5000));
    const struct {
        int lang;
        const char *message;
    } cases[] = {
        {0,
         "Le rapport de l'élément \"Façades\" ne peut pas être imprimé.\n"
         "La construction ou le produit de l'élément est introuvable (entrée de bibliothèque \"0BADC0DE\")"},
        {1, "Der Bericht des Bauteils \"Façades\" kann nicht gedruckt werden.\n"
            "Die Konstruktion oder das Produkt des Bauteils ist nicht auffindbar (Bibliothekseintrag "
            "\"0BADC0DE\")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, c.lang));
        form.Messages.clear();
        page.bbItemPrint->click();
        EXPECT_EQ(form.Messages, QStringList{QString::fromUtf8(c.message)});
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
}

namespace
{

// What a place that shows a total over the building's elements says of
// the elements it leaves out ("" when it says nothing).
struct TTotalPlace {
    const char *name;
    std::function<QString(TProgramEnvironment &)> said;
};

const TTotalPlace kTotalPlaces[] = {
    {"the building's LCA page, on each of its tabs",
     [](TProgramEnvironment &env) {
         TScriptedMainForm &form = env.Form();
         form.ac__PirdProjectLCA->trigger();
         TProjectLCAPage &page = Results(form).ProjectLCAPage();
         QStringList said;
         for (int t = 0; t < page.pcProjLifeCycle->count(); ++t) {
             page.pcProjLifeCycle->setCurrentIndex(t);
             // Once on each tab: the target tab says it above its verdicts.
             QStringList shown;
             for (const QLabel *note : {page.laTargetsNotComputed, page.laProjLCANotComputed})
                 if (note->isVisible())
                     shown << note->text();
             said << shown.join(QLatin1Char('+'));
         }
         said.removeDuplicates();
         return said.join(QLatin1Char('|'));
     }},
    {"the building's table exported",
     [](TProgramEnvironment &env) {
         TScriptedMainForm &form = env.Form();
         form.ac__PirdProjectLCA->trigger();
         const QString file = env.UserFile(QStringLiteral("tableau-batiment.csv"));
         QFile::remove(file);
         Results(form).SetSaveFileChooser([&file](const QString &, QString &name, int &) {
             name = file;
             return true;
         });
         Results(form).ProjectLCAPage().bbProjLCA__ExportTable->click();
         QFile csv(file);
         EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
         const QStringList lines =
             QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
         EXPECT_GE(lines.size(), ProjectLCAGridRows);
         // The lines after the grid's, their first cell.
         QStringList said;
         for (const QString &line : lines.mid(ProjectLCAGridRows))
             said << line.section(QLatin1Char(';'), 0, 0);
         return said.join(QLatin1Char('|'));
     }},
    {"the evolution window",
     [](TProgramEnvironment &env) {
         QString said;
         bool shown = false;
         QTimer poll;
         poll.setInterval(10);
         QObject::connect(&poll, &QTimer::timeout, [&] {
             if (auto *window = qobject_cast<TfmEvolution *>(QApplication::activeModalWidget())) {
                 shown = true;
                 said = window->laNotComputed->isVisible() ? window->laNotComputed->text() : QString();
                 window->close();
             }
         });
         poll.start();
         env.Form().ac__Evolution->trigger();
         poll.stop();
         EXPECT_TRUE(shown) << "the evolution window did not come";
         return said;
     }},
    {"the LCA report, under its global results",
     [](TProgramEnvironment &env) {
         const TKeptReportOptions kept;
         return ViewTexts(PrintLCAReport(env), QStringLiteral("meGlobNotComputed")).join(QLatin1Char('|'));
     }},
    {"the elements folder",
     [](TProgramEnvironment &env) {
         TScriptedMainForm &form = env.Form();
         form.SelectTreeNode(nullptr, pnkElementsFolder);
         const QLabel &footer = *Results(form).ElementsFolderPage().grdFooterElemsCalculate;
         EXPECT_TRUE(WaitUntil([&] { return !footer.text().isEmpty(); }, 5000));
         return footer.text().section(QLatin1Char('\n'), 1);
     }},
};

} // namespace

// Every place that shows a total over the building's elements names the
// elements it leaves out because they are not computed, for a catalogue
// product without data and for an element whose library entry is missing,
// and says nothing while every element counts.
TEST_F(CatalogueProductPages, TotalsOverTheElementsNameTheElementsTheyLeaveOut)
{
    const QString note = QStringLiteral("Sans les éléments non calculés : Façades");
    const struct {
        const char *name;
        std::function<void()> make;
        QString said;
    } cases[] = {
        {"every element computed", [] {}, QString()},
        {"a product without LCA data", [this] { ReplaceByProduct(form, facade, 0); }, note},
        {"a library entry missing",
         [this] {
             env.OpenSample();
             ASSERT_TRUE(OpenWithMissingEntry(env));
         },
         note},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_FALSE(HasFatalFailure());
        for (const TTotalPlace &place : kTotalPlaces) {
            SCOPED_TRACE(place.name);
            EXPECT_EQ(place.said(env), c.said);
        }
    }
}
