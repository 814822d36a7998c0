// Constructions the building physics cannot compute or check, beside the
// layer of λ 0 it takes: the sample's roof stored without sections shows no
// U value of 0 and no verdict, and says why on its page, its preview, its
// report and in the editor; with its wood fibre board of vapour resistance
// factor 0 its U value stays and its page draws no condensation verdict,
// saying why as the editor's condensation tab does; with its board of λ 0
// kept for the LCA alone it is computed, for the LCA as for its U value,
// and the board chosen into another of its layers is refused.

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

// The sample's bytes with the roof's construction stored without sections,
// as the program writes one.
QByteArray SampleWithRoofWithoutSections()
{
    QByteArray bytes = SampleBytes();
    const QByteArray head = "DesignUsage=\"consDesignForRoof\">002";
    const qsizetype at = bytes.indexOf(head);
    const qsizetype end = at < 0 ? -1 : bytes.indexOf("</construction>", at);
    EXPECT_GE(end, 0) << "the roof's construction";
    if (end >= 0)
        bytes.remove(at + head.size(), end - at - head.size());
    return bytes;
}

// The sample with building physics and LCA, opened in French, the roof's
// page shown; the roof.
TPirdItem *OpenTheRoof(TProgramEnvironment &env, QByteArray bytes)
{
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
    env.OpenProject(QStringLiteral("maison-toiture.pird"), bytes);
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), kRoof);
    EXPECT_NE(roof, nullptr);
    if (roof) {
        EXPECT_TRUE(env.Form().SelectTreeNode(roof, pnkElement));
    }
    return roof;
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

} // namespace

// The roof without sections: not computed for the physics, with its
// reason; its page, preview, printed report and editor show no figure of
// 0 and no verdict, and name the reason.
TEST(NotComputedConstructions, ARoofWithoutSectionsShowsNoFigureAndSaysWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenTheRoof(env, SampleWithRoofWithoutSections());
    ASSERT_NE(roof, nullptr);
    const QString reason = QStringLiteral("La construction n'a aucune couche pour la valeur U");
    const QString mark = QString::fromUtf8("non calculé (%1)").arg(reason);
    const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncNoUValueLayer);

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
    bytes.replace(kBoardLayer, "40$0.06@5A1E1000-0000-4000-8000-000000000007(ONU|I0r0f0d0t0|M0);");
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
