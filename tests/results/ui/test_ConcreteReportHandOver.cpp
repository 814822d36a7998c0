// The calculator's "Rapport" reaches the concrete report through the
// result pages: the report is filled and previewed on a module of its own.

#include "results/ui/ResultsPages.h"

#include "results/ui/ChartRenderer.h"

#include "support/FakePageHost.h"

#include "common/HostSlot.h"
#include "meImpacts/LCAInventory.h"
#include "results/ReportEngine.h"
#include "results/dmReportLCA.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

class KeptPreview : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override
    {
        ++Shown;
        Texts.clear();
        for (int i = 0; i < document.PageCount(); ++i)
            Texts << PageTexts(document, i);
    }
    int Shown = 0;
    QStringList Texts;
};

} // namespace

TEST(ConcreteReportHandOver, TheResultPagesPreviewTheRecipeReport)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    KeptPreview preview;
    TScopedHost<IReportPreview> installed{preview};
    FakePageHost host;
    TResultsPages pages(host);
    IResultsPages &results = pages;

    TLCAInventory inv;
    inv.name = QStringLiteral("Béton maigre");
    TLCAEntry cement;
    cement.name = QStringLiteral("Ciment CEM I");
    cement.quantity = 150;
    cement.kbob_unit = QStringLiteral("kg");
    inv.entries << cement;
    inv.density = 2000;
    inv.impact.GWP = 250;
    results.ShowConcreteReport(inv, TLCAImpact(), {{QStringLiteral("cementQ"), QStringLiteral("150")}});

    ASSERT_EQ(preview.Shown, 1);
    for (const char *text : {"Béton maigre", "Ciment CEM I", "Recette de béton", "250", "0.125"})
        EXPECT_TRUE(preview.Texts.contains(QString::fromUtf8(text))) << text;
    // The program's module (the project report's) is not touched.
    EXPECT_EQ(dmReportLCA, nullptr);
    QLocale::setDefault(saved);
}

// The calculator's pie: its title is the caller's, not the indicator's of
// position 1; without one the indicator's title stays.
TEST(ConcreteReportHandOver, ChartEntriesTakeTheCallersTitle)
{
    FakePageHost host;
    TResultsPages pages(host);
    QWidget slot;
    slot.setObjectName(QStringLiteral("chPie"));
    TChartEntry e;
    e.Name = QStringLiteral("Ciment");
    e.Impacts = {5, 5, 5, 5};
    TChartEntriesParams p;
    p.Type = 2;
    p.PerM2 = false;
    p.Title = QStringLiteral("UBP [UBP/m³]");
    pages.DrawChartEntries({&slot}, {e}, p);
    auto *chart = slot.findChild<TLCAChartWidget *>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Spec().title, QStringLiteral("UBP [UBP/m³]"));
    p.Title.clear();
    pages.DrawChartEntries({&slot}, {e}, p);
    EXPECT_NE(chart->Spec().title, QStringLiteral("UBP [UBP/m³]"));
}
