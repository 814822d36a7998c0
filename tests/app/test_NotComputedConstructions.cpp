// Constructions the building physics cannot compute or check, beside the
// layer of λ 0 it takes: the sample's roof stored without sections shows no
// U value of 0 and no verdict, and says why on its page, its preview, its
// report and in the editor, and the opening message names it; with its wood
// fibre board of vapour resistance factor 0 its U value stays and its page
// draws no condensation verdict, saying why as the editor's condensation
// tab does; a layer the U value leaves out gives the figures of the roof
// without it; a board of λ 0 stops the roof's physics alone, never the
// building's LCA; and the board chosen into another of its layers is
// refused.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionSectionsOps.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Material.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ElementResults.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{

const QString kRoof = QStringLiteral("Toiture");
const QString kBoard = QStringLiteral("Panneau de fibres de bois isolant");
const QByteArray kBoardLayer = "40$0.06@5A1E1000-0000-4000-8000-000000000007(I0r0f0d0t0|M0);";

QString Plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The sample with building physics and LCA, opened in French, the roof's
// page shown; the roof.
TPirdItem *OpenTheRoof(TProgramEnvironment &env, QByteArray bytes)
{
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
    return OpenAndPick(env, QStringLiteral("maison-toiture.pird"), bytes, kRoof);
}

// The page's figures and verdict once the report preview it asked for is
// drawn.
struct TPhysicsShown {
    QString u, uDyn, capacity, verdict;
};

TPhysicsShown Shown(TScriptedMainForm &form)
{
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    EXPECT_TRUE(WaitUntil([&] { return !previewer.Timer().isActive(); }, 5000)) << "the preview never came";
    const TElementLCAPage &page = Results(form).ElementPage();
    return {page.laValUStatic->text(), page.laValUDynamic->text(), page.laCapTherm->text(),
            page.laGlaserEval->text()};
}

// The sample's bytes with the roof's wood fibre board's layer written
// otherwise, and its values.
QByteArray SampleWithBoardLayer(const QByteArray &layer, const QByteArray &values)
{
    QByteArray bytes = SampleWithWoodFibre(values);
    EXPECT_EQ(bytes.count(kBoardLayer), 1) << "the board's layer";
    return bytes.replace(kBoardLayer, layer);
}

const QByteArray kBoardLambdaZero = "<thermal lambda_value=\"0\" mu_min=\"5\" mu_max=\"5\" "
                                    "therm_capa=\"0.58\"/><physical density=\"160\"/>";
const QByteArray kBoardLambda = "<thermal lambda_value=\"0.045\" mu_min=\"5\" mu_max=\"5\" "
                                "therm_capa=\"0.58\"/><physical density=\"160\"/>";

// What the roof's page shows of its physics once its preview is drawn, its
// readiness message and the U value of its printed report.
struct TRoofPhysics {
    TPhysicsShown shown;
    QString message, printedU, printedUDyn, printedSectionUDyn;
};

TRoofPhysics RoofPhysics(TProgramEnvironment &env, const QByteArray &bytes)
{
    TScriptedMainForm &form = env.Form();
    TRoofPhysics result;
    if (!OpenTheRoof(env, bytes))
        return result;
    result.shown = Shown(form);
    const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
    result.message = message.isVisibleTo(&form) ? Plain(message.text()) : QString();
    // Printed with its dynamic values.
    const std::map<QString, QStringList> printed =
        PrintedTexts(PrintElementReport(*EditingPages(form).ElementPage, [] {
            auto *dynamic =
                QApplication::activeModalWidget()->findChild<QCheckBox *>(QStringLiteral("ck__JustUDyn"));
            ASSERT_NE(dynamic, nullptr);
            dynamic->setChecked(true);
        }));
    const auto text = [&printed](const char *view) {
        const auto it = printed.find(QString::fromLatin1(view));
        return it == printed.end() ? QString() : it->second.join(QLatin1Char(' ')).simplified();
    };
    result.printedU = text("meUValue");
    result.printedUDyn = text("MeUDynDyn");
    result.printedSectionUDyn = text("me2UDynDyn");
    return result;
}

} // namespace

// A table of the roof's neighbours, each opened in a copy of the sample:
// a layer the U value leaves out gives the figures of the roof without it,
// on the page and in print; a construction or a section without a layer
// for the U value, or a layer of λ 0 it takes, gives no figure and says
// why. A board of λ 0 below an integrated heating leaves the U value of
// the same roof with a board of λ 0.045, and no dynamic value or
// condensation verdict, the page saying why for the latter. Never 0.000.
TEST(NotComputedConstructions, EveryNeighbourGivesTheFiguresWithoutItsLayerOrSaysWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const QByteArray &layerless = SampleWoodFibreLCAOnlyLayer;
    const QByteArray heated = "40$0.06@5A1E1000-0000-4000-8000-000000000007(OIH|I0r0f0d0t0|M0);";
    const QByteArray noThickness = "40$0@5A1E1000-0000-4000-8000-000000000007(I0r0f0d0t0|M0);";
    const QString noSection = QStringLiteral("La construction n'a aucune couche");
    const QString secondSection =
        QStringLiteral("La section 2 de la construction n'a aucune couche pour la valeur U");
    const QString zero = QString::fromUtf8("Le matériau \"%1\" a une conductivité de 0").arg(kBoard);
    QByteArray withoutBoard = SampleBytes();
    withoutBoard.replace(kBoardLayer, QByteArray());
    struct Case {
        const char *what;
        QByteArray bytes;
        QByteArray oracle; // empty: not computed, for reason
        QString reason = {};
        bool dynamic = true;
        bool checked = true;
    };
    const Case cases[] = {
        {"no section", SampleWithRoofWithoutSections(), {}, noSection},
        {"a second section with only a layer for the LCA alone",
         SampleWithRoofSection(layerless),
         {},
         secondSection},
        {"a second section with only a layer of no thickness",
         SampleWithRoofSection(noThickness),
         {},
         secondSection},
        {"the board of λ 0 at no thickness", SampleWithBoardLayer(noThickness, kBoardLambdaZero),
         withoutBoard},
        {"the board of λ 0 for the LCA alone", SampleWithBoardLayer(layerless, kBoardLambdaZero),
         withoutBoard},
        {"the board of λ 0 at the heating", SampleWithBoardLayer(heated, kBoardLambdaZero),
         SampleWithBoardLayer(heated, kBoardLambda), QString(), false, false},
        {"the board of λ 0 taken", SampleWithWoodFibreOfLambdaZero(), {}, zero},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TRoofPhysics got = RoofPhysics(env, c.bytes);
        for (const QString &text : {got.shown.u, got.shown.uDyn, got.shown.capacity, got.printedU,
                                    got.printedUDyn, got.printedSectionUDyn})
            EXPECT_FALSE(text.contains(QStringLiteral("0.000")) || text.startsWith(QStringLiteral("0.0 ")))
                << qPrintable(text);
        if (c.oracle.isEmpty()) {
            for (const QString &figure : {got.shown.u, got.shown.uDyn, got.shown.capacity})
                EXPECT_TRUE(figure.startsWith(QStringLiteral("---"))) << qPrintable(figure);
            EXPECT_EQ(got.shown.verdict.toStdString(), "");
            EXPECT_TRUE(got.message.contains(c.reason)) << qPrintable(got.message);
            EXPECT_EQ(got.printedU.toStdString(),
                      QString::fromUtf8("non calculé (%1)").arg(c.reason).toStdString());
            // No dynamic value is printed either.
            EXPECT_EQ(got.printedUDyn.toStdString(), "");
            EXPECT_EQ(got.printedSectionUDyn.toStdString(), "");
            continue;
        }
        const TRoofPhysics expected = RoofPhysics(env, c.oracle);
        EXPECT_FALSE(expected.shown.u.startsWith(QStringLiteral("---"))) << qPrintable(expected.shown.u);
        EXPECT_EQ(got.shown.u.toStdString(), expected.shown.u.toStdString());
        EXPECT_EQ(got.printedU.toStdString(), expected.printedU.toStdString());
        EXPECT_EQ(got.message.toStdString(), "");
        if (c.dynamic) {
            EXPECT_EQ(got.shown.uDyn.toStdString(), expected.shown.uDyn.toStdString());
            EXPECT_EQ(got.shown.capacity.toStdString(), expected.shown.capacity.toStdString());
            EXPECT_FALSE(expected.printedUDyn.isEmpty());
            EXPECT_EQ(got.printedUDyn.toStdString(), expected.printedUDyn.toStdString());
            EXPECT_EQ(got.printedSectionUDyn.toStdString(), expected.printedSectionUDyn.toStdString());
        } else {
            EXPECT_EQ(got.printedUDyn.toStdString(), "---");
            EXPECT_EQ(got.printedSectionUDyn.toStdString(), "");
            EXPECT_TRUE(got.shown.uDyn.startsWith(QStringLiteral("---"))) << qPrintable(got.shown.uDyn);
            EXPECT_TRUE(got.shown.capacity.startsWith(QStringLiteral("---")))
                << qPrintable(got.shown.capacity);
        }
        if (c.checked)
            EXPECT_EQ(got.shown.verdict.toStdString(), expected.shown.verdict.toStdString());
        else
            EXPECT_EQ(got.shown.verdict.toStdString(), CondensationImpossibleText().toStdString());
    }
    env.Form().Answers.clear();
    env.OpenSample();
}

// The board of λ 0 stops the roof's physics alone: in either mode the
// building's LCA total is the sample's and the roof's LCA is computed; with
// building physics its page names the physics' reason.
TEST(NotComputedConstructions, ABoardOfLambdaZeroLeavesTheBuildingsLCAWhole)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const auto total = [] {
        TPirdProject &project = *dmTormeli->project();
        EXPECT_TRUE(project.CalcLCA(-1)) << qPrintable(project.LCABuilding.output.lcaError);
        return project.LCABuilding.output.impTotal;
    };
    for (const bool physics : {false, true}) {
        SCOPED_TRACE(physics ? "building physics and LCA" : "LCA alone");
        QByteArray sample = SampleBytes();
        QByteArray lambdaZero = SampleWithWoodFibreOfLambdaZero();
        if (physics) {
            sample.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
            lambdaZero.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
        }
        env.OpenProject(QStringLiteral("maison.pird"), sample);
        const TLCAImpacts expected = total();
        env.OpenProject(QStringLiteral("maison-lambda-0.pird"), lambdaZero);
        ASSERT_TRUE(SwitchProgramLanguage(form, 0));
        TPirdItem *roof = ItemNamed(*dmTormeli->project(), kRoof);
        ASSERT_NE(roof, nullptr);
        EXPECT_FALSE(roof->NotComputed().has_value());
        const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
        ASSERT_TRUE(why.has_value());
        EXPECT_EQ(why->kind, TLCANotComputed::lncZeroConductivity);
        const TLCAImpacts got = total();
        for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
            EXPECT_DOUBLE_EQ(got[k], expected[k]) << int(k);
        if (physics) {
            ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
            const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
            const QString reason =
                QString::fromUtf8("Physique du bâtiment : Le matériau \"%1\" a une conductivité de 0")
                    .arg(kBoard);
            EXPECT_TRUE(
                WaitUntil([&] { return message.isVisible() && Plain(message.text()) == reason; }, 5000))
                << qPrintable(Plain(message.text()));
        }
    }
    env.OpenSample();
}

// The roof stored without sections: the opening message names it, as the
// file does, and says it has no section; no material is said missing.
TEST(NotComputedConstructions, AConstructionWithoutSectionsIsNamedWhenTheFileOpens)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.Messages.clear();
    env.OpenProject(QStringLiteral("maison-toiture.pird"), SampleWithRoofWithoutSections());
    const QString all = form.Messages.join(QLatin1Char('\n'));
    EXPECT_EQ(all.toStdString(),
              QString::fromUtf8("Les constructions suivantes n'ont aucune section :\n -Toiture "
                                "bois isolée (5A1EC000-0000-4000-8000-000000000002)")
                  .toStdString());
    form.Messages.clear();
    env.OpenSample();
}

// The roof without sections: not computed for the physics nor the LCA,
// with its reason; its page, preview, printed report and editor (its LCA
// tab too) show no figure of 0 and no verdict, and name the reason.
TEST(NotComputedConstructions, ARoofWithoutSectionsShowsNoFigureAndSaysWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenTheRoof(env, SampleWithRoofWithoutSections());
    ASSERT_NE(roof, nullptr);
    const QString reason = QStringLiteral("La construction n'a aucune couche");
    const QString mark = QString::fromUtf8("non calculé (%1)").arg(reason);
    const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncNoLayer);

    const TPhysicsShown shown = Shown(form);
    for (const QString &figure : {shown.u, shown.uDyn, shown.capacity})
        EXPECT_TRUE(figure.startsWith(QStringLiteral("---"))) << qPrintable(figure);
    EXPECT_EQ(shown.verdict.toStdString(), "");
    // "Physique du bâtiment": the construction report of the roof.
    TElementReportPreview &preview = Results(form).ElementReportPage();
    preview.pcItem->setCurrentWidget(preview.tsItem__PHB);
    QString previewU;
    EXPECT_TRUE(WaitUntil(
        [&] {
            previewU = ViewTexts(preview.frxPrevItem->Document(), QStringLiteral("meUValue"))
                           .join(QLatin1Char(' '))
                           .simplified();
            return previewU == mark;
        },
        5000))
        << qPrintable(previewU);
    preview.pcItem->setCurrentWidget(preview.tsItem__Summary);
    const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
    EXPECT_TRUE(
        WaitUntil([&] { return message.isVisible() && Plain(message.text()).contains(reason); }, 5000))
        << qPrintable(Plain(message.text()));

    const std::map<QString, QStringList> printed =
        PrintedTexts(PrintElementReport(*EditingPages(form).ElementPage));
    const auto it = printed.find(QStringLiteral("meUValue"));
    ASSERT_NE(it, printed.end());
    ASSERT_EQ(it->second.size(), 1);
    EXPECT_EQ(it->second.first().simplified().toStdString(), mark.toStdString());

    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        EXPECT_FALSE(f.enUValue->isVisibleTo(&f));
        EXPECT_EQ(f.laUValueNotComputed->text().toStdString(), mark.toStdString());
        // Its LCA tab: no figure of 0 either, the words of the results.
        EXPECT_EQ(f.laGreyEnergy->text().toStdString(), "non calculé (construction sans couche)");
        for (int phase = 1; phase <= 5; ++phase)
            EXPECT_EQ(f.gdItemLCANum->item(phase, 1)->text().toStdString(), "-") << phase;
    }));
    form.Answers.clear();
    env.OpenSample();
}

// The board of vapour resistance factor 0: the U value stays as computed,
// and where the check cannot run the page says so in the editor's words
// instead of a verdict.
TEST(NotComputedConstructions, ABoardOfMuZeroGivesNoCondensationVerdictOnThePageOrInPrint)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenTheRoof(env, SampleWithWoodFibre("<thermal lambda_value=\"0.045\" mu_min=\"0\" "
                                                           "mu_max=\"0\" therm_capa=\"0.58\"/><physical "
                                                           "density=\"160\"/>"));
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->NotComputedFor(TPirdCalc::pcPhysics).has_value());
    const TPhysicsShown shown = Shown(form);
    EXPECT_EQ(shown.u.toStdString(), "0.119 [W/m²K]");
    EXPECT_EQ(shown.verdict.toStdString(), CondensationImpossibleText().toStdString());
    EXPECT_EQ(shown.verdict.toStdString(),
              "L'analyse de condensation est impossible avec les conditions d'utilisation de cette paroi.");
    EXPECT_FALSE(Results(form).ElementPage().imGlaserWarning->isVisibleTo(&form));
    // Its printed report says so where the study of its section would be.
    const std::map<QString, QStringList> printed =
        PrintedTexts(PrintElementReport(*EditingPages(form).ElementPage, [] {
            auto *humidity =
                QApplication::activeModalWidget()->findChild<QCheckBox *>(QStringLiteral("ck__JustHumid"));
            ASSERT_NE(humidity, nullptr);
            humidity->setChecked(true);
        }));
    const auto it = printed.find(QStringLiteral("meGlaserImpossible"));
    ASSERT_NE(it, printed.end()) << "no line for the condensation";
    EXPECT_EQ(it->second.join(QLatin1Char(' ')).simplified().toStdString(),
              CondensationImpossibleText().toStdString());
    env.OpenSample();
}

// The board of λ 0 in a layer kept for the LCA alone: the roof is computed
// for both, its U value as without the board; the board chosen in place of
// the bitumen membrane is refused at OK.
TEST(NotComputedConstructions, ABoardOfLambdaZeroKeptForTheLCAStopsNothing)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    QByteArray withoutBoard = SampleBytes();
    ASSERT_EQ(withoutBoard.count(kBoardLayer), 1);
    withoutBoard.replace(kBoardLayer, QByteArray());
    TPirdItem *roof = OpenTheRoof(env, withoutBoard);
    ASSERT_NE(roof, nullptr);
    const double uWithoutBoard = roof->GetUValue();
    ASSERT_GT(uWithoutBoard, 0);

    QByteArray bytes = SampleWithWoodFibreOfLambdaZero();
    bytes.replace(kBoardLayer, SampleWoodFibreLCAOnlyLayer);
    roof = OpenTheRoof(env, bytes);
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->NotComputedFor(TPirdCalc::pcPhysics).has_value());
    EXPECT_FALSE(roof->NotComputed().has_value());
    EXPECT_DOUBLE_EQ(roof->GetUValue(), uWithoutBoard);
    const TPhysicsShown shown = Shown(form);
    EXPECT_FALSE(shown.u.startsWith(QStringLiteral("---"))) << qPrintable(shown.u);
    EXPECT_FALSE(shown.verdict.isEmpty());

    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        EXPECT_TRUE(f.enUValue->isVisibleTo(&f));
        EXPECT_FALSE(f.laUValueNotComputed->isVisibleTo(&f));
        // The board chosen into the membrane's layer, as the material
        // choice leaves it.
        TMatSections sections = CopySections(f.Sections());
        ASSERT_EQ(sections.size(), 1);
        ASSERT_EQ(sections[0].layers.size(), 4);
        ApplyMaterialChoice(sections[0].layers[3], sections[0].layers[2].material,
                            sections[0].layers[3].Thickness);
        const TMatSections stored = SectionsOf(*roof);
        QString warnings;
        EXPECT_FALSE(ValidateSections(sections, warnings, false, &stored));
        EXPECT_EQ(warnings.toStdString(), "-couche avec Lambda nulle");
        // The stored construction as it stands is taken.
        EXPECT_TRUE(ValidateSections(f.Sections(), warnings, false, &stored)) << qPrintable(warnings);
    }));
    form.Answers.clear();
    env.OpenSample();
}
