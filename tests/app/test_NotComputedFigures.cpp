// A figure the program cannot compute is never shown as a figure. The
// sample with its roof's wood fibre board stored with a conductivity of 0,
// the roof not computed for it: wherever the roof's construction shows a U
// value, a resistance, a temperature factor or a condensation verdict (the
// element page's report preview, the printed element report, the
// construction report, the construction editor and the constructions
// browser), it says in each language that it is not computed and why, in
// the words of the element page, and shows no U value of 0 and no risk.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"
#include "ui/materials/EditMaterials.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{

const QString kRoof = QStringLiteral("Toiture");
const QString kRoofConstruction = QStringLiteral("5A1EC000-0000-4000-8000-000000000002");

// What stands in the place of the roof's figures, in French, German,
// English and Italian: the element page's reason, marked not computed.
const std::array<QString, 4> kMarks = {
    QStringLiteral("non calculé (Le matériau \"Panneau de fibres de bois isolant\" a une conductivité de 0)"),
    QStringLiteral("nicht berechnet (Das Material \"Panneau de fibres de bois isolant\" hat eine "
                   "Wärmeleitfähigkeit von 0)"),
    QStringLiteral(
        "not computed (The material \"Panneau de fibres de bois isolant\" has a conductivity of 0)"),
    QStringLiteral(
        "non calcolato (Il materiale \"Panneau de fibres de bois isolant\" ha una conduttività di 0)")};

// The word of the risk verdicts drawn from a temperature factor, in each
// language.
const std::array<QString, 4> kRisk = {QStringLiteral("risque"), QStringLiteral("Risiko"),
                                      QStringLiteral("risk"), QStringLiteral("rischio")};

// The λ-0 sample with building physics and LCA, so that the print command
// offers the construction report; the roof picked.
TPirdItem *OpenTheRoofOfConductivityZero(TProgramEnvironment &env)
{
    QByteArray bytes = SampleWithWoodFibreOfLambdaZero();
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
    env.OpenProject(QStringLiteral("maison-lambda-0.pird"), bytes);
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), kRoof);
    EXPECT_NE(roof, nullptr);
    if (roof) {
        const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
        EXPECT_TRUE(why && why->kind == TLCANotComputed::lncZeroConductivity);
    }
    return roof;
}

QStringList Texts(const std::map<QString, QStringList> &texts, const QString &view)
{
    const auto it = texts.find(view);
    return it == texts.end() ? QStringList() : it->second;
}

// A construction report's temperature factor lines of the roof: each is the
// mark, with no risk after it.
void ExpectSectionsNotComputed(const std::map<QString, QStringList> &texts, int lang)
{
    const QString &mark = kMarks[std::size_t(lang)];
    const QStringList frsi = Texts(texts, QStringLiteral("meFrsi"));
    ASSERT_FALSE(frsi.isEmpty());
    for (const QString &line : frsi) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("frsi = ") + mark + QLatin1Char(','))) << qPrintable(line);
        EXPECT_FALSE(line.contains(kRisk[std::size_t(lang)], Qt::CaseInsensitive)) << qPrintable(line);
    }
}

// The document's texts once `done` holds for them.
[[nodiscard]] bool WaitForDocument(const TReportPagesView &view,
                                   const std::function<bool(const std::map<QString, QStringList> &)> &done,
                                   std::map<QString, QStringList> &texts)
{
    return WaitUntil(
        [&] {
            texts = PrintedLines(view.Document());
            return done(texts);
        },
        5000);
}

} // namespace

// The roof's report preview on its page, both tabs, and its printed element
// report: the U value and the temperature factors are the mark, the
// sections have no resistance and no risk; the construction report of the
// project prints the roof so, beside the figures of the other elements.
TEST(NotComputedFigures, TheRoofsPreviewAndReportsSayWhyInsteadOfAFigure)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenTheRoofOfConductivityZero(env);
    ASSERT_NE(roof, nullptr);
    TElementPage &page = *EditingPages(form).ElementPage;
    TElementReportPreview &preview = Results(form).ElementReportPage();
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        const QString &mark = kMarks[std::size_t(lang)];
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));

        // "Résumé": the layer legend with its temperature factors.
        preview.pcItem->setCurrentWidget(preview.tsItem__Summary);
        std::map<QString, QStringList> texts;
        EXPECT_TRUE(WaitForDocument(
            *preview.frxPreviewItem,
            [&](const auto &t) { return Texts(t, QStringLiteral("meFrsi")).value(0).contains(mark); }, texts))
            << qPrintable(Texts(texts, QStringLiteral("meFrsi")).join(QLatin1Char('|')));
        ExpectSectionsNotComputed(texts, lang);

        // "Physique du bâtiment": the construction report of the roof.
        preview.pcItem->setCurrentWidget(preview.tsItem__PHB);
        EXPECT_TRUE(WaitForDocument(
            *preview.frxPrevItem,
            [&](const auto &t) { return Texts(t, QStringLiteral("meUValue")) == QStringList{mark}; }, texts))
            << qPrintable(Texts(texts, QStringLiteral("meUValue")).join(QLatin1Char('|')));
        ExpectSectionsNotComputed(texts, lang);
        for (const QString &rt : Texts(texts, QStringLiteral("meSecRT")))
            EXPECT_EQ(rt.toStdString(), "---");
        preview.pcItem->setCurrentWidget(preview.tsItem__Summary);

        // The element report, as its page's print button gives it.
        texts = PrintedLines(PrintElementReport(page));
        EXPECT_EQ(Texts(texts, QStringLiteral("meUValue")), QStringList{mark});
        ExpectSectionsNotComputed(texts, lang);
        for (const QString &rt : Texts(texts, QStringLiteral("meSecRT")))
            EXPECT_EQ(rt.toStdString(), "---");
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));

    // The construction report of every element: the roof's U value alone is
    // the mark, the others have theirs.
    const TKeptReportOptions kept;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    ASSERT_TRUE(PrintChoosing(env, kConstructionReportType));
    ASSERT_EQ(shown.Documents.size(), 1u);
    const std::map<QString, QStringList> texts = PrintedLines(shown.Documents.back());
    const QStringList uValues = Texts(texts, QStringLiteral("meUValue"));
    EXPECT_GT(uValues.size(), 1);
    EXPECT_EQ(uValues.count(kMarks[0]), 1) << qPrintable(uValues.join(QLatin1Char('|')));
    for (const QString &u : uValues) {
        if (u != kMarks[0]) {
            EXPECT_TRUE(u.endsWith(QStringLiteral(" [W/m²K]")) && !u.startsWith(QStringLiteral("0.000")))
                << qPrintable(u);
        }
    }
    env.OpenSample();
}

// The roof's construction in the construction editor and in the
// constructions browser: no U value, the mark in its place, in each
// language; the editor's condensation study says why it is not made, its
// print says why as the element's does, and its IFC gives no U value.
TEST(NotComputedFigures, TheEditorAndTheBrowserSayWhyTheRoofHasNoUValue)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenTheRoofOfConductivityZero(env);
    ASSERT_NE(roof, nullptr);
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        const QString &mark = kMarks[std::size_t(lang)];
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));

        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            EXPECT_FALSE(f.enUValue->isVisibleTo(&f));
            EXPECT_TRUE(f.laUValueNotComputed->isVisibleTo(&f));
            EXPECT_EQ(f.laUValueNotComputed->text().toStdString(), mark.toStdString());
            f.pcInfo->setCurrentWidget(f.ts__CondensationAnalyse);
            EXPECT_TRUE(WaitUntil(
                [&] {
                    return f.pcCondensation->currentWidget() == f.ts__CondImpossible &&
                           f.laCondNotComputed->text() == mark;
                },
                5000))
                << qPrintable(f.laCondNotComputed->text());
            EXPECT_FALSE(f.laCondInfo->text().contains(kRisk[std::size_t(lang)], Qt::CaseInsensitive));
            // Its IFC carries neither a U value nor the board's conductivity
            // of 0; its impacts, which no conductivity takes part in, it
            // carries as its element counts them.
            f.bb__IFCgen->click();
            const QString ifc = f.meIFC->toPlainText();
            EXPECT_TRUE(ifc.contains(QStringLiteral("'Pset_RoofCommon'"))) << qPrintable(ifc.left(400));
            EXPECT_FALSE(ifc.contains(QStringLiteral("ThermalTransmittance")));
            EXPECT_FALSE(ifc.contains(QStringLiteral("IFCTHERMALCONDUCTIVITYMEASURE(0.)")));
            EXPECT_FALSE(roof->NotComputed());
            EXPECT_TRUE(ifc.contains(QStringLiteral("Pset_EnvironmentalImpactIndicators")));
            // Its print, the construction report of the construction alone.
            const TKeptReportOptions kept;
            TRecordingPreview shown;
            const TScopedHost<IReportPreview> installed(shown);
            EXPECT_TRUE(PrintChoosing([&f] { f.bb__Print->click(); }, nullptr));
            ASSERT_EQ(shown.Documents.size(), 1u);
            const std::map<QString, QStringList> texts = PrintedLines(shown.Documents.back());
            EXPECT_EQ(Texts(texts, QStringLiteral("meUValue")), QStringList{mark});
            ExpectSectionsNotComputed(texts, lang);
        }));
        form.Answers.clear();

        // The browser the page's "change" opens: the roof's row.
        const TBrowserRowTexts row = BrowserRowOf(form, kRoofConstruction);
        ASSERT_FALSE(row.texts.isEmpty()) << "no row of the roof's construction";
        const QString shownU = row.texts.value(ccUValue), tip = row.tips.value(ccUValue);
        EXPECT_EQ(shownU.toStdString(), mark.toStdString());
        EXPECT_EQ(tip.toStdString(), mark.toStdString());
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
}
