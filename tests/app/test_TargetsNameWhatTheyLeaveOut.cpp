// A verdict on the building's targets whose totals leave elements out
// names them beside it, in the words of the tables: the sample under the
// 2000-watt targets with the KBOB 2016 data, which its materials are not
// linked to, and under Minergie-ECO with its roof stored without sections.
// The target sheet keeps its gauges and thumbs as computed and says above
// them which elements they leave out; so does every page of the printed LCA
// report that prints a total of the building or its evaluation (its first
// page as the PDF reads), and the document it is printed from. The sample
// with every element computed says nothing of the kind anywhere.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "results/TargetCharts.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"

#include "common/widgets/SimplePageControl.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

void Choose(QComboBox *combo, int data)
{
    const int i = combo->findData(data);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << " does not offer " << data;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

struct TVerdictCase {
    const char *name;
    QByteArray bytes;
    TLCANorm norm;
    TLCACalcVersion version;
    TLCADataVersion data;
    QStringList left; // the elements the totals leave out
};

} // namespace

TEST(TargetsNameWhatTheyLeaveOut, TheTargetSheetThePrintedReportAndItsDocumentNameTheElementsLeftOut)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    TProjectLCAPage &page = dynamic_cast<TResultsPages &>(form.Results()).ProjectLCAPage();
    const TKeptReportOptions kept;
    QTemporaryDir dir;
    using CV = TLCACalcVersion;
    using DV = TLCADataVersion;
    const TVerdictCase cases[] = {
        {"2000 watts, the KBOB 2016 data",
         SampleBytes(),
         TLCANorm::cn2000W,
         CV::verMECO2018,
         DV::datKBOB2016,
         {QStringLiteral("Façades"), QStringLiteral("Murs du sous-sol"), QStringLiteral("Dalle sur sous-sol"),
          QStringLiteral("Toiture"), QStringLiteral("Cloisons intérieures")}},
        {"Minergie-ECO, the roof without sections",
         SampleWithRoofWithoutSections(),
         TLCANorm::cnMinergieEco,
         CV::verMECO2023,
         DV::datKBOB2022v62,
         {QStringLiteral("Toiture")}},
        {"2000 watts, every element computed",
         SampleBytes(),
         TLCANorm::cn2000W,
         CV::verMECO2023,
         DV::datKBOB2022v62,
         {}},
    };
    for (const TVerdictCase &c : cases) {
        SCOPED_TRACE(c.name);
        env.OpenProject(QStringLiteral("maison-cibles.pird"), c.bytes);
        TPirdProject *prj = dmTormeli->project();
        ASSERT_NE(prj, nullptr);
        form.me__NormChangeClick(int(c.norm));
        ASSERT_EQ(prj->LCACalcNorm, c.norm);
        TEditingPages &pages = EditingPages(form);
        ASSERT_TRUE(form.SelectTreeNode(prj, pnkElement));
        pages.pcProject->setCurrentWidget(pages.LCATab);
        Choose(pages.LCATab->cbCalcVersion, Ord(c.version));
        Choose(pages.LCATab->cbDataVersion, Ord(c.data));
        if (c.norm == TLCANorm::cn2000W)
            Choose(pages.LCATab->cbLimits__1, Ord(TLCAThreshold::limSIA2040_2011));
        ASSERT_EQ(dmTormeli->LCAGetDataVersion(), c.data);
        // Named in the order of the project's elements.
        QStringList left;
        for (TPirdElem *e : prj->ElementsList())
            if (c.left.contains(e->caption()))
                left << e->caption();
        ASSERT_EQ(left.size(), c.left.size());
        const QString note = left.isEmpty() ? QString()
                                            : QStringLiteral("Sans les éléments non calculés : ") +
                                                  left.join(QStringLiteral(", "));

        // "Valeurs cibles": the norm's sheet, its thumbs as computed, the
        // note above them, in sight.
        form.findChild<QAction *>(QStringLiteral("ac__PirdProjectLCA"))->trigger();
        page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCAHome);
        WaitUntilDrawn(form);
        const bool sia = c.norm == TLCANorm::cn2000W;
        EXPECT_EQ(page.pcProjectLimits->ActivePage(),
                  sia ? page.tsProjectLimitsSIA2040 : page.tsProjectLimitsMECO);
        for (const TThumbImage *thumbs :
             sia ? std::vector<TThumbImage *>{page.imThumbs2040_NRE, page.imThumbs2040_GWP}
                 : std::vector<TThumbImage *>{page.imThumbsNRE, page.imThumbsGWP})
            EXPECT_TRUE(thumbs->isVisible()) << thumbs->objectName().toStdString();
        const QLabel &said = *page.laTargetsNotComputed;
        EXPECT_TRUE(
            WaitUntil([&] { return said.text() == note && said.isVisible() == !note.isEmpty(); }, 5000))
            << qPrintable(said.text());
        if (!note.isEmpty()) {
            EXPECT_FALSE(said.visibleRegion().isEmpty()) << "the note is out of sight";
        }
        EXPECT_FALSE(page.laProjLCANotComputed->isVisible()) << "the note said twice";

        // The LCA report of NRE and GWP per m² and year.
        const TReportDocument doc =
            PrintLCAReportPerM2AndYear(env, {QStringLiteral("NRE"), QStringLiteral("GWP")});
        ASSERT_GT(doc.PageCount(), 0);
        // Every page with a total or the evaluation, the first one with the
        // evaluation among them.
        const std::map<int, QStringList> totals = TotalPagesNotes(doc);
        EXPECT_EQ(totals.count(1), 1u) << "the first page evaluates nothing";
        for (const auto &[number, notes] : totals)
            EXPECT_EQ(notes.join(QLatin1Char('|')).toStdString(), note.toStdString()) << "page " << number;
        // As a reader of the PDF finds the first page.
        const QString pdf = dir.filePath(QStringLiteral("cibles.pdf"));
        ExportReportPdf(doc, pdf);
        const QString first = RunTool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                       QStringLiteral("1"), pdf, QStringLiteral("-")})
                                  .simplified();
        if (note.isEmpty())
            EXPECT_FALSE(first.contains(QStringLiteral("non calculés"))) << qPrintable(first);
        else
            EXPECT_TRUE(first.contains(note)) << qPrintable(first);
        // The document it is printed from, beside its targets.
        const QRegularExpressionMatch inDocument = QRegularExpression(QStringLiteral("<notComputed>([^<]*)<"))
                                                       .match(QGuiApplication::clipboard()->text());
        EXPECT_EQ(inDocument.captured(1).toStdString(), note.toStdString());
    }
    env.OpenSample();
}
