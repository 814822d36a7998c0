// A construction the building physics cannot compute keeps what does not
// come from it. The sample's roof given a second section that holds only a
// layer kept for the LCA, and the roof stored without sections: where the
// physics stops, the construction editor still shows the roof's thickness
// and its layers' conductivities, the element page's preview and its
// printed report (with the LCA) list its layers and its LCA, and neither
// they nor the constructions browser show a heat capacity, the browser
// saying why in its place. With the LCA alone, the roof's page says why the
// tree shows dashes for its U value.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionSectionsOps.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "support/LoopbackServers.h"

#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <map>

namespace
{

const QString kRoof = QStringLiteral("Toiture");
const QString kRoofConstruction = QStringLiteral("5A1EC000-0000-4000-8000-000000000002");
const QString kBoard = QStringLiteral("Panneau de fibres de bois isolant");

QString Plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

QStringList Texts(const std::map<QString, QStringList> &texts, const char *view)
{
    const auto it = texts.find(QString::fromLatin1(view));
    return it == texts.end() ? QStringList() : it->second;
}

// A list as one text, to compare and to read when it differs.
std::string Joined(const QStringList &texts)
{
    return texts.join(QLatin1Char('|')).toStdString();
}

// The sample's bytes with building physics and LCA.
QByteArray WithPhysics(QByteArray bytes)
{
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    return bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
}

// Opens the bytes, in French, the roof's page shown; the roof.
TPirdItem *OpenTheRoof(TProgramEnvironment &env, const QByteArray &bytes)
{
    return OpenAndPick(env, QStringLiteral("maison-toiture.pird"), bytes, kRoof);
}

// What the user sees of the roof's construction wherever it is shown.
struct TRoofShown {
    // The construction editor: the total thickness, the conductivities and
    // resistances of the first section's layers and its resistance.
    QString thickness;
    QStringList lambdas, resistances;
    QString sectionRT;
    // The page's "Résumé" preview: its layers and their conductivities.
    QStringList previewLayers, previewLambdas;
    // The printed element report with its LCA: the layers of the building
    // physics and their conductivities, the construction's information, the
    // layers of the LCA and its head figure.
    QStringList printedLayers, printedLambdas, lcaLayers, lcaHead;
    QString printedInfo;
    // The constructions browser's row of the roof's construction: the
    // thickness and capacity columns, and their tips; the tick of complete
    // LCA data.
    QString browserThick, cm1, cm2, cm1Tip, cm2Tip;
    bool browserLCA = false;
    // The physics tab of the elements folder: the roof's U value, dynamic
    // U value and capacity, and their tips.
    QStringList folder, folderTips;
};

// previewLayers: the layers its preview lists once drawn.
TRoofShown RoofShown(TProgramEnvironment &env, const QByteArray &bytes, int previewLayers)
{
    TScriptedMainForm &form = env.Form();
    TRoofShown shown;
    if (!OpenTheRoof(env, bytes))
        return shown;

    EXPECT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        shown.thickness = f.enTotalThickness->text();
        const TMatSections &sections = f.Sections();
        if (sections.isEmpty())
            return;
        const TSectionsTreeModel &model = *f.SectionsModel;
        for (int layer = 0; layer < sections[0].layers.size(); ++layer) {
            shown.lambdas << model.data(model.IndexOf({0, layer}, colConductivity)).toString();
            shown.resistances << model.data(model.IndexOf({0, layer}, colResistance)).toString();
        }
        shown.sectionRT = model.data(model.IndexOf({0, -1}, colResistance)).toString();
    }));
    form.Answers.clear();

    // "Résumé": the layer legend, once it holds every layer.
    TElementReportPreview &preview = Results(form).ElementReportPage();
    preview.pcItem->setCurrentWidget(preview.tsItem__Summary);
    if (previewLayers > 0) {
        std::map<QString, QStringList> texts;
        EXPECT_TRUE(WaitUntil(
            [&] {
                texts = PrintedLines(preview.frxPreviewItem->Document());
                return Texts(texts, "meCompanyMatName").size() == previewLayers;
            },
            5000))
            << Joined(Texts(texts, "meCompanyMatName"));
        shown.previewLayers = Texts(texts, "meCompanyMatName");
        shown.previewLambdas = Texts(texts, "meLambda0");
    }

    const std::map<QString, QStringList> printed =
        PrintedLines(PrintElementReport(*EditingPages(form).ElementPage));
    shown.printedLayers = Texts(printed, "meCompanyMatName");
    shown.printedLambdas = Texts(printed, "meLambda0");
    shown.lcaLayers = Texts(printed, "meLCAMatName");
    shown.lcaHead = Texts(printed, "meLCAkbob1");
    shown.printedInfo = Texts(printed, "meOtherInfos").join(QLatin1Char(' '));

    // The browser the page's "change" opens.
    const TBrowserRowTexts row = BrowserRowOf(form, kRoofConstruction);
    EXPECT_FALSE(row.texts.isEmpty()) << "no row of the roof's construction";
    shown.browserThick = row.texts.value(ccThick);
    shown.cm1 = row.texts.value(ccCM1);
    shown.cm2 = row.texts.value(ccCM2);
    shown.cm1Tip = row.tips.value(ccCM1);
    shown.cm2Tip = row.tips.value(ccCM2);
    shown.browserLCA = row.lcaTick;

    const TSelectionGridModel &phb = *Results(form).ElementsFolderPage().dgElementsFolderPHBModel;
    const QStringList cells = FolderGridRow(form, phb, kRoof);
    const QStringList tips = FolderGridRow(form, phb, kRoof, Qt::ToolTipRole);
    for (int column = 0; column < phb.columnCount(); ++column)
        if (phb.FieldOfColumn(column) == QLatin1String("valU") ||
            phb.FieldOfColumn(column) == QLatin1String("udyn_str") ||
            phb.FieldOfColumn(column) == QLatin1String("capatherm_str")) {
            shown.folder << cells.value(column);
            shown.folderTips << tips.value(column);
        }
    return shown;
}

// The line of the construction's thickness in its printed information.
QString ThicknessLine(const QString &info)
{
    const qsizetype at = info.indexOf(QStringLiteral("Epaisseur"));
    return at < 0 ? QString() : info.mid(at);
}

} // namespace

// The roof as shipped gives what the others must show of their layers: the
// roof with a second section for the LCA alone shows the same thickness,
// conductivities and layers everywhere, its LCA layers with the added one,
// and no resistance of a section or heat capacity; the roof without
// sections shows no capacity, and the elements folder lists it with no
// thermal value. Where the browser or the folder shows none, its tip says
// why.
TEST(LayersWithoutPhysics, TheRoofKeepsItsLayersAndThicknessWhereItsPhysicsStops)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const TRoofShown sample = RoofShown(env, WithPhysics(SampleBytes()), 4);
    // What the sample's roof shows, for the others to be compared with.
    ASSERT_EQ(sample.lambdas.size(), 4);
    for (const QString &lambda : sample.lambdas)
        EXPECT_NE(lambda.toStdString(), "---");
    EXPECT_NE(sample.sectionRT.toStdString(), "---");
    ASSERT_EQ(sample.previewLayers.size(), 4);
    ASSERT_EQ(sample.printedLayers.size(), 4);
    ASSERT_EQ(sample.lcaLayers.size(), 4);
    ASSERT_EQ(sample.lcaHead.size(), 1);
    EXPECT_TRUE(sample.printedInfo.contains(QStringLiteral("Cm "))) << qPrintable(sample.printedInfo);
    ASSERT_FALSE(ThicknessLine(sample.printedInfo).isEmpty()) << qPrintable(sample.printedInfo);
    EXPECT_NE(sample.cm1.toStdString(), "---");
    EXPECT_TRUE(sample.browserLCA);
    EXPECT_EQ(sample.cm1Tip.toStdString(), "");
    ASSERT_EQ(sample.folder.size(), 3);
    EXPECT_NE(sample.folder[0].toStdString(), "---");
    EXPECT_EQ(Joined(sample.folderTips), "||");

    {
        SCOPED_TRACE("a second section for the LCA alone");
        const QString mark = QString::fromUtf8(
            "non calculé (La section 2 de la construction n'a aucune couche pour la valeur U)");
        const TRoofShown got =
            RoofShown(env, WithPhysics(SampleWithRoofSection(SampleWoodFibreLCAOnlyLayer)), 5);
        EXPECT_EQ(got.thickness.toStdString(), sample.thickness.toStdString());
        EXPECT_EQ(Joined(got.lambdas), Joined(sample.lambdas));
        EXPECT_EQ(Joined(got.resistances), Joined(sample.resistances));
        EXPECT_EQ(got.sectionRT.toStdString(), "---");
        // The preview: the sample's layers, then the board of the second
        // section, whose conductivity the U value does not take.
        EXPECT_EQ(Joined(got.previewLayers.mid(0, 4)), Joined(sample.previewLayers));
        EXPECT_TRUE(got.previewLayers.value(4).contains(kBoard)) << qPrintable(got.previewLayers.value(4));
        EXPECT_EQ(Joined(got.previewLambdas.mid(0, 4)), Joined(sample.previewLambdas));
        // The print: the layers of the building physics as the sample's,
        // the LCA with the board besides, the thickness and no capacity.
        EXPECT_EQ(Joined(got.printedLayers), Joined(sample.printedLayers));
        EXPECT_EQ(Joined(got.printedLambdas), Joined(sample.printedLambdas));
        EXPECT_EQ(got.lcaLayers.size(), 5) << Joined(got.lcaLayers);
        EXPECT_EQ(Joined(got.lcaLayers.mid(0, 4)), Joined(sample.lcaLayers));
        ASSERT_EQ(got.lcaHead.size(), 1);
        EXPECT_NE(got.lcaHead[0].toStdString(), "-");
        EXPECT_EQ(ThicknessLine(got.printedInfo).toStdString(),
                  ThicknessLine(sample.printedInfo).toStdString());
        EXPECT_FALSE(got.printedInfo.contains(QStringLiteral("Cm "))) << qPrintable(got.printedInfo);
        // The browser: the thickness, and the reason for the capacities.
        EXPECT_EQ(got.browserThick.toStdString(), sample.browserThick.toStdString());
        for (const QString &text : {got.cm1, got.cm2})
            EXPECT_EQ(text.toStdString(), "---");
        for (const QString &text : {got.cm1Tip, got.cm2Tip})
            EXPECT_EQ(text.toStdString(), mark.toStdString());
        // The elements folder: no thermal value, and why.
        EXPECT_EQ(Joined(got.folder), "---|-|-");
        EXPECT_EQ(Joined(got.folderTips), Joined({mark, mark, mark}));
    }
    {
        SCOPED_TRACE("no section");
        const QString mark = QString::fromUtf8("non calculé (La construction n'a aucune couche)");
        const TRoofShown got = RoofShown(env, WithPhysics(SampleWithRoofWithoutSections()), 0);
        // Nothing to measure, nothing of 0.
        EXPECT_EQ(got.thickness.toStdString(), "---");
        EXPECT_TRUE(got.lambdas.isEmpty());
        EXPECT_TRUE(got.printedLayers.isEmpty());
        // The elements folder lists it, with no thermal value, and why.
        EXPECT_EQ(Joined(got.folder), "---|-|-");
        EXPECT_EQ(Joined(got.folderTips), Joined({mark, mark, mark}));
        EXPECT_FALSE(got.printedInfo.contains(QStringLiteral("Cm "))) << qPrintable(got.printedInfo);
        EXPECT_EQ(got.browserThick.toStdString(), "");
        // Nothing to count: no tick of complete LCA data.
        EXPECT_FALSE(got.browserLCA);
        for (const QString &text : {got.cm1, got.cm2})
            EXPECT_EQ(text.toStdString(), "---");
        for (const QString &text : {got.cm1Tip, got.cm2Tip})
            EXPECT_EQ(text.toStdString(), mark.toStdString());
    }
    env.OpenSample();
}

// With the LCA alone, the page of a roof the physics does not compute says
// why the tree shows dashes for its U value, though its LCA counts; the
// sample's roof shows its U value and no message.
TEST(LayersWithoutPhysics, WithTheLCAAloneTheRoofsPageSaysWhyItsUValueIsDashes)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason; // empty for the sample's roof
    } cases[] = {
        {"as shipped", SampleBytes(), QString()},
        {"a board of λ 0", SampleWithWoodFibreOfLambdaZero(),
         QString::fromUtf8("Le matériau \"%1\" a une conductivité de 0").arg(kBoard)},
        {"a second section for the LCA alone", SampleWithRoofSection(SampleWoodFibreLCAOnlyLayer),
         QStringLiteral("La section 2 de la construction n'a aucune couche pour la valeur U")},
    };
    const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPirdItem *roof = OpenTheRoof(env, c.bytes);
        ASSERT_NE(roof, nullptr);
        ASSERT_FALSE(dmTormeli->project()->IsPHB());
        EXPECT_FALSE(roof->NotComputed().has_value());
        const QString u = form.vtProject->Model()
                              ->data(form.vtProject->FindTreeNode(roof, pnkElement).siblingAtColumn(1))
                              .toString();
        if (c.reason.isEmpty()) {
            EXPECT_NE(u.toStdString(), "---");
            EXPECT_TRUE(WaitUntil([&] { return message.isHidden(); }, 5000)) << qPrintable(message.text());
            continue;
        }
        EXPECT_EQ(u.toStdString(), "---");
        const QString said = QString::fromUtf8("Physique du bâtiment : ") + c.reason;
        EXPECT_TRUE(WaitUntil([&] { return message.isVisible() && Plain(message.text()) == said; }, 5000))
            << qPrintable(Plain(message.text()));
    }
    env.OpenSample();
}
