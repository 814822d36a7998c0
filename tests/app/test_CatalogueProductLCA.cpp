// The sample's façades replaced, through the element page's command and the
// constructions browser, by the sample library's prefabricated wall: with
// manufacturer data the building counts the product's impacts per m² times
// the façades' area; without, the element says why it is not computed on
// its page, in the project tree and on the home tile, and the LCA report
// lists it with its area as not computed.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/HomeTab.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"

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
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

const QString kProduct = QStringLiteral("7C3A1E52-5B0D-4F6A-9E21-3D8B6C4F1A01");
const QString kNoData = QStringLiteral("La construction ne contient pas de données LCA");

TEditingPages &Pages(TScriptedMainForm &form)
{
    return dynamic_cast<TEditingPages &>(form.Pages());
}

TPirdItem *ItemNamed(TPirdProject &project, const QString &name)
{
    for (TPirdElem *e : project.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e); item && item->caption() == name)
            return item;
    return nullptr;
}

const TLCAElement *RecordOf(const TLCABuilding &building, const QString &id)
{
    for (const TLCAElement &e : building.elements)
        if (e.id == id)
            return &e;
    return nullptr;
}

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
    form.SelectTreeNode(item, pnkElement);
    bool chosen = false;
    QTimer::singleShot(0, [&chosen, variation] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount() && !chosen; ++r) {
            const TMatDBRec *rec = model.RecAt(r);
            if (rec->IsCatalogue() && rec->mat->id.compare(kProduct, Qt::CaseInsensitive) == 0 &&
                rec->varId == variation && rec->country == QLatin1String("CH")) {
                browser->FocusRow(r);
                chosen = true;
            }
        }
        if (chosen)
            browser->findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
        if (browser->isVisible())
            browser->reject();
    });
    Pages(form).ElementPage->bbItemChange->click();
    ASSERT_TRUE(chosen) << "the browser did not offer the product's variation";
}

// The LCA report through the print command: the selection dialog, its OK.
TReportDocument PrintLCAReport(TProgramEnvironment &env)
{
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    EXPECT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
    EXPECT_EQ(shown.Documents.size(), 1u) << qPrintable(env.Form().Messages.join(QLatin1Char('|')));
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

// The texts a view printed, in order over the pages.
std::map<QString, QStringList> Texts(const TReportDocument &doc)
{
    std::map<QString, QStringList> out;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            out[item.ViewName] << PrimitiveText(item, 1, doc.PageCount()).trimmed();
    return out;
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
    TEditingPages &pages = Pages(form);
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
        EXPECT_EQ(page.laItemCalcMessage->text(), kNoData);
        // A text of the program: it follows the language.
        form.meOptionsLangAnyClick(1);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return page.laItemCalcMessage->text() ==
                       QStringLiteral("Die Konstruktion enthält keine Ökobilanzdaten");
            },
            5000))
            << qPrintable(page.laItemCalcMessage->text());
        form.meOptionsLangAnyClick(0);
        EXPECT_TRUE(WaitUntil([&] { return page.laItemCalcMessage->text() == kNoData; }, 5000))
            << qPrintable(page.laItemCalcMessage->text());

        // The tree marks it and its readiness panel gives the message.
        TProjectTreeModel &tree = *form.vtProject->Model();
        const QModelIndex node = form.vtProject->FindTreeNode(facade, pnkElement);
        ASSERT_TRUE(node.isValid());
        EXPECT_EQ(tree.data(node, TProjectTreeModel::StateImageIndexRole).toInt(), 1);
        form.vtProject->vtProjectHotChange(node);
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
        // total keeps the area.
        const std::map<QString, QStringList> texts = Texts(PrintLCAReport(env));
        EXPECT_DOUBLE_EQ(
            EnvelopeRowArea(texts, name + QStringLiteral(" – non calculé (pas de données LCA)"), point), 185);
        const QStringList totals = texts.count(QStringLiteral("meGlobName"))
                                       ? texts.at(QStringLiteral("meGlobName"))
                                       : QStringList();
        const qsizetype walls = totals.indexOf(wallsTotal);
        ASSERT_GE(walls, 0) << qPrintable(totals.join(QLatin1Char('|')));
        EXPECT_DOUBLE_EQ(Number(texts.at(QStringLiteral("meGlobArea")).at(walls), point), 185);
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
        const std::map<QString, QStringList> texts = Texts(PrintLCAReport(env));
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
