// The result pages as the window reaches them: the one dispatch after an
// edit, the building's LCA page filled from a calculation, its targets, its
// legend, and the switches kept from one run to the next.

#include "results/GaugeChart.h"
#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"

#include "support/FakePageHost.h"
#include "support/FakeProjectHost.h"
#include "support/ShownTooltip.h"

#include "core/ui/AppStorage.h"
#include "core/ui/ProjectTree.h"

#include "common/widgets/SimplePageControl.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

// UBP, NRE, GWP, CED at positions 1 to 4.
class Indicators : public ILCAIndicatorSource
{
  public:
    Indicators()
    {
        // The three arrays are parallel: entry i of each describes the indicator at position i +
        // 1. The digits matter to the tests, since NRE with one digit turns 1.333 into "1.3".
        const char *abr[] = {"UBP", "NRE", "GWP", "CED"};
        const char *unit[] = {"pt", "MJ", "kg CO2-eq", "MJ"};
        const int digits[] = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i) {
            m_ind[std::size_t(i)].abr = QString::fromLatin1(abr[i]);
            m_ind[std::size_t(i)].unity = QString::fromLatin1(unit[i]);
            m_ind[std::size_t(i)].digits = digits[i];
        }
        // Texts such as "13000[MJ]" and "1.3" are compared literally, so the default locale is
        // fixed to C. The setting holds for the whole process and is not put back when the object
        // goes.
        QLocale::setDefault(QLocale::c());
    }
    // Positions count from 1, so position 3 reads m_ind[2], GWP. There is no range check: callers
    // must stay within 1 to 4.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &m_ind[std::size_t(pos - 1)]; }

  private:
    std::array<TLCAIndicator, 4> m_ind;
    // Declared last, so it is built after m_ind and destroyed before it; the array exists for as
    // long as this member does.
    TScopedHost<ILCAIndicatorSource> m_installed{*this};
};

// Builds an impact set in the indicator order UBP, NRE, GWP, CED. The set is indexed by position,
// hence 1 to 4 and not 0 to 3.
TLCAImpacts Imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

// The engine of the project's calculation, counting its runs and writing a
// known output.
int engineRuns = 0;
// Ignores the norm and the options and writes the same figures on each run, so a number that
// changes on a page between two refreshes comes from the page's switches and not from the
// calculation. The run counter tells a recalculation from a plain redraw.
bool RecordingEngine(TLCABuilding &building, TLCANorm, TLCACalcOptions, QString &)
{
    ++engineRuns;
    TLCAOutput &o = building.output;
    // Manufacturing is half of the elements' total. A chart showing 6000 for NRE therefore draws
    // the component, and one showing 12000 draws the group total.
    o.impPhases.impManufacturing = Imp(100, 6000, 300, 8000);
    o.impPhases.impTotal = Imp(200, 12000, 600, 16000);
    o.impEquipment.impProduction = Imp(10, 1000, 50, 2000);
    o.impEquipment.impTotal = Imp(10, 1000, 50, 2000);
    o.impEnergy.impHeating = Imp(20, 3000, 100, 4000);
    o.impEnergy.impTotal = Imp(20, 3000, 100, 4000);
    // The sum of the three group totals, indicator by indicator: for NRE 12000 + 1000 + 3000 =
    // 16000. Keep it in step when one of the groups above changes.
    o.impTotal = Imp(230, 16000, 750, 22000);
    // Limits are indexed by indicator position, here NRE and GWP, and are given per m² and year.
    // With 200 m² and 60 years, the first NRE value of 2 appears on the page as 2 x 12000 = 24000
    // MJ.
    o.limits[2].mat = {2, 3};
    o.limits[3].mat = {0.1, 0.2};
    return true;
}

// Page states and results recorded in the order they are asked for.
class RecordingPages : public IEditingPages
{
  public:
    // Borrowed, not owned, and must be set before the first update call. The dispatch test points
    // it at the list of RecordingResults, so results and page states land in one sequence and
    // their relative order can be compared.
    QStringList *Calls = nullptr;
    void UpdateElementPageState(IPageHost &, TPirdItem *) override { *Calls << "state:item"; }
    void UpdateProjectPage(IPageHost &) override { *Calls << "state:project"; }
    void UpdateTechnicalPageState(IPageHost &, TPirdTechnical *) override { *Calls << "state:technical"; }
    void UpdateEnergyPageState(IPageHost &) override { *Calls << "state:energy"; }
    void UpdateWindowPageState(IPageHost &, TPirdWindow *) override { *Calls << "state:window"; }
    void UpdateFolderPagesState(IPageHost &) override { *Calls << "state:folders"; }
};

// Replaces each refresh by a note in Calls but leaves RefreshFocusedResults to the base class, so
// the choice of refresh is the real one while no page is filled.
class RecordingResults : public TResultsPages
{
  public:
    using TResultsPages::TResultsPages;
    QStringList Calls;
    void RefreshElementLCA(IPageHost &, TPirdItem *) override { Calls << "item"; }
    void RefreshWindowLCA(IPageHost &, TPirdWindow *) override { Calls << "window"; }
    void RefreshTechnicalLCA(IPageHost &, TPirdTechnical *) override { Calls << "technical"; }
    void RefreshEnergyLCA(IPageHost &, TPirdEnergy *) override { Calls << "energy"; }
    void RefreshTechnicalFolder(IPageHost &) override { Calls << "technicalFolder"; }
    void RefreshElementsFolder(IPageHost &) override { Calls << "elementsFolder"; }
    void RefreshProjectLCA(IPageHost &, bool recalculate) override
    {
        // The flag goes into the recorded text, so a dispatch that refreshes the project without
        // recalculating would fail the comparison.
        Calls << (recalculate ? "project(recalc)" : "project");
    }
};

// A host whose window has the building's LCA sheet, shown or not.
class SheetHost : public FakePageHost
{
  public:
    QWidget Sheet;
    bool Shown = true;
    SheetHost() { Sheet.setObjectName(QStringLiteral("tsProjectLCA")); }
    // Answers to the sheet's object name alone and gives null for any other name. The SNBS test
    // checks that the project page becomes a child of this sheet.
    QWidget *InfoSheet(const QString &name) override { return name == Sheet.objectName() ? &Sheet : nullptr; }
    // Shown only decides what the host reports as active; the widget itself stays as it is. A test
    // can so play a hidden page while the sheet still receives its resize events.
    QWidget *ActiveInfoSheet() override { return Shown ? &Sheet : nullptr; }
};

class ResultsPagesTest : public ::testing::Test
{
  protected:
    Indicators indicators;
    FakeProjectHost projectHost;
    TPirdProject project;

    // Floor area 200 m² and a life of 60 years give the divisor 200 x 60 = 12000 on which the
    // expected values per m² and year rest.
    void SetUp() override
    {
        projectHost.project = &project;
        project.LCACalcOpts.useAllZones = true;
        project.setCatFloorArea(1, 200);
        project.LCACalcNorm = TLCANorm::cnMinergieEco;
        project.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        project.setBls(60);
        // The counter is global and would otherwise carry the runs of the previous test into this
        // one.
        engineRuns = 0;
        // The engine is set through a static call, not on this project, so it outlasts the fixture
        // unless TearDown takes it out again.
        TPirdProject::SetBuildingLCAEngine(&RecordingEngine);
    }
    void TearDown() override
    {
        TPirdProject::SetBuildingLCAEngine(nullptr);
        projectHost.project = nullptr;
    }
};

TEST_F(ResultsPagesTest, TheDispatchRefreshesTheFocusedNodeThenItsPageState)
{
    FakePageHost host;
    host.Project = &project;
    RecordingPages pages;
    RecordingResults results(host);
    pages.Calls = &results.Calls;
    host.PagesService = &pages;
    host.ResultsService = &results;
    TPirdElem *item = project.AddItem(false);
    TPirdElem *window = project.AddWindow(false);
    TPirdGroup *group = project.AddGroup(false);
    // Each case gives a node kind, the focused element and the exact sequence expected. For
    // pnkElement the type of the element decides; for the folders the kind alone does, which is
    // why their element is null.
    struct Case {
        const char *name;
        int kind;
        TPirdElem *focused;
        QStringList calls;
    } cases[] = {
        {"element", pnkElement, item, {"item", "state:item"}},
        {"window", pnkElement, window, {"window", "state:window"}},
        {"project", pnkElement, &project, {"project(recalc)", "state:project"}},
        {"technical", pnkElement, project.TecProd(), {"technical", "state:technical"}},
        {"energy", pnkElement, project.energy(), {"energy", "state:energy"}},
        {"a situation: nothing", pnkElement, group, {}},
        {"no element: not even the page state", pnkElement, nullptr, {}},
        {"technical folder: no page state", pnkTechnicalFolder, nullptr, {"technicalFolder"}},
        {"elements folder", pnkElementsFolder, nullptr, {"elementsFolder", "state:folders"}},
        {"an unknown kind", 7, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list grows with every refresh, so it is emptied for each case; otherwise the calls
        // of earlier nodes would be compared too.
        results.Calls.clear();
        host.FocusedKind = c.kind;
        host.Focused = c.focused;
        results.RefreshFocusedResults(host);
        EXPECT_EQ(results.Calls, c.calls);
    }
}

// Follows one page through several redraws. The steps build on each other: the boxes and switches
// set in one step are still set in the next, and engineRuns is cumulative.
TEST_F(ResultsPagesTest, TheProjectPageIsFilledFromOneCalculationAndRedrawnWithoutOne)
{
    FakePageHost host;
    host.Project = &project;
    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    // The totals start checked: only the three group totals are drawn.
    results.RefreshProjectLCA(host, true);
    EXPECT_EQ(engineRuns, 1);
    EXPECT_EQ(host.Calls, QStringList{"zoneWarnings"});
    ASSERT_EQ(page.tcBatPhases2->Spec().series.size(), 1);
    // Point 0 is the elements' group total for NRE, 12000, and not the 6000 of manufacturing,
    // because the total box is still checked.
    EXPECT_EQ(page.tcBatPhases2->Spec().series[0].points[0].y, 12000);
    // A component box cannot be used while the total of its group is checked.
    EXPECT_FALSE(page.ck__Manufacturing->isEnabled());
    // With the three totals off, the next refresh draws single components and enables those that
    // have impacts.
    page.ck__TotalElements->setChecked(false);
    page.ck__TotalTechnical->setChecked(false);
    page.ck__TotalEnergy->setChecked(false);
    results.RefreshProjectLCA(host, true);
    EXPECT_EQ(engineRuns, 2);
    // The reference is kept over later refreshes, so a refresh has to refill this model and must
    // not replace it.
    QStandardItemModel &grid = *page.gdProjLCANumModel;
    // Row 22 is the overall total and the column equals the indicator position, so this cell is
    // the NRE total. Row 1, column 3 below is the GWP of manufacturing.
    EXPECT_EQ(grid.index(22, 2).data().toString(), "16000");
    EXPECT_EQ(grid.index(1, 3).data().toString(), "300");
    // The life-cycle charts: materials, technical and energy components.
    const TChartSpec &chart = page.tcBatPhases2->Spec();
    EXPECT_EQ(chart.title, "NRE [MJ]");
    ASSERT_EQ(chart.series.size(), 1);
    // One point for each of the three components the engine filled outside the totals:
    // manufacturing, equipment production and heating.
    EXPECT_EQ(chart.series[0].points.size(), 3);
    EXPECT_EQ(chart.series[0].points[0].y, 6000);
    // Components without impacts are disabled, the excavations too.
    EXPECT_TRUE(page.ck__Manufacturing->isEnabled());
    EXPECT_FALSE(page.ck__Transport->isEnabled());
    EXPECT_FALSE(page.ck__tecPV->isEnabled());
    EXPECT_FALSE(page.ck__Excavations->isEnabled());
    EXPECT_FALSE(page.imManufacturing->isHidden());
    EXPECT_TRUE(page.imTransport->isHidden());

    // Per m² and year without recalculation: the last building record,
    // divided by 200 m² x 60 years.
    page.ckProj__ImpactsByM2SRE->setChecked(true);
    page.ckProj__ImpactsByYear->setChecked(true);
    // 200 m² x 60 years, as both switches are on.
    EXPECT_DOUBLE_EQ(results.GetProjectDivisor(host), 12000);
    // Passing false redraws from the output the project already holds; the run count must stay at
    // 2.
    results.RefreshProjectLCA(host, false);
    EXPECT_EQ(engineRuns, 2);
    // 16000 / 12000 = 1.333, shown with the one digit of NRE.
    EXPECT_EQ(grid.index(22, 2).data().toString(), "1.3");
    EXPECT_EQ(page.tcBatPhases2->Spec().title, "NRE [MJ/m²an]");
    // The chart takes the divided value unrounded: 6000 / 12000 = 0.5.
    EXPECT_DOUBLE_EQ(page.tcBatPhases2->Spec().series[0].points[0].y, 0.5);

    // A total box replaces its group's components.
    page.ck__TotalElements->setChecked(true);
    // Redraws the charts alone, without touching the grid or the engine. The switches are still
    // on, so the elements' total is 12000 / 12000 = 1.
    results.DrawProjectLifeCycleCharts(host);
    EXPECT_FALSE(page.ck__Manufacturing->isEnabled());
    EXPECT_EQ(page.tcBatPhases2->Spec().series[0].points[0].y, 1);
    // No box at all: titles without bars.
    page.gb__ConstrElements->setChecked(false);
    page.gb__Technical->setChecked(false);
    page.gb__EnergyName->setChecked(false);
    results.DrawProjectLifeCycleCharts(host);
    EXPECT_TRUE(page.tcBatPhases1->Spec().series.isEmpty());
    EXPECT_EQ(page.tcBatPhases1->Spec().title, "UBP [pt/m²an]");
    // Nothing without project.
    host.Project = nullptr;
    // Recalculation is asked for here, yet with a null project the engine must not run.
    results.RefreshProjectLCA(host, true);
    EXPECT_EQ(engineRuns, 2);
}

TEST_F(ResultsPagesTest, TheTargetsOfMinergieEcoShowValuesGaugesAndThumbs)
{
    FakePageHost host;
    host.Project = &project;
    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    results.RefreshProjectLCA(host, true);
    EXPECT_EQ(page.pcProjectLimits->ActivePage(), page.tsProjectLimitsMECO);
    // Embodied NRE 13000 MJ on 60 x 200: 1.08 per m² and year, below 2.
    EXPECT_EQ(page.laTotalNRE->text(), "13000[MJ]");
    EXPECT_EQ(page.laLimitNRE1->text(), "24000 [MJ]");
    EXPECT_TRUE(page.tcMECO->Spec().visible);
    EXPECT_EQ(page.tcMECO->Spec().title, "Energie non renouvalable [MJ]");
    // Both values lie below the first of their two limits: NRE 13000 / 12000 = 1.08 against 2, GWP
    // (600 + 50) / 12000 = 0.054 against 0.1.
    EXPECT_EQ(page.imThumbsNRE->State(), 2);
    EXPECT_EQ(page.imThumbsGWP->State(), 2);
    // isVisibleTo asks whether the panel would show if the page did; the page itself is never put
    // on screen in this test.
    EXPECT_FALSE(page.paSNBS_NRE->isVisibleTo(&page));

    // Under 2000 watts the other sheet shows.
    project.LCACalcNorm = TLCANorm::cn2000W;
    // The norm is read again on a redraw, so the sheet changes without a new calculation. The
    // limit is still the engine's: 2 x 12000 = 24000.
    results.RefreshProjectLCA(host, false);
    EXPECT_EQ(page.pcProjectLimits->ActivePage(), page.tsProjectLimitsSIA2040);
    EXPECT_EQ(page.laLimit2040nreConst->text(), "24000 [MJ]");
    // DGNB leaves the tab as it was.
    project.LCACalcNorm = TLCANorm::cnDGNB;
    results.RefreshProjectLCA(host, false);
    EXPECT_EQ(page.pcProjectLimits->ActivePage(), page.tsProjectLimitsSIA2040);
}

// Needs a real window: the panel widths come from the gauge's plot, which has a size only once the
// layout has run. The waits let the event loop deliver the resizes, and the same conditions are
// then checked again so that a timeout shows which one failed.
TEST_F(ResultsPagesTest, SNBSRatingPanelsFollowTheGaugesSizeWhileThePageIsShown)
{
    SheetHost host;
    host.Project = &project;
    project.LCACalcNorm = TLCANorm::cnSNBS;
    project.LCACalcOpts.threshold = TLCAThreshold::limSNBS;
    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    // The rest of the test resizes the sheet, which reaches the gauge only if the page was placed
    // inside it.
    ASSERT_EQ(page.parentWidget(), &host.Sheet);
    host.Sheet.resize(900, 600);
    host.Sheet.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host.Sheet));
    results.RefreshProjectLCA(host, true);

    // The panels lie under the gauge's plot, as wide as it, the last one
    // ending inside their container.
    const auto panelSum = [&] {
        int sum = 0;
        for (const TRatingPanel &p : page.paSNBS_NRE->Description().panels)
            sum += p.width;
        return sum;
    };
    const auto underThePlot = [&] {
        // The plot must be wider than 0; before the first drawing, no panels and no plot would
        // give 0 == 0 and end the wait too early.
        const int plot = page.tcMECO->Spec().plotWidth;
        return plot > 0 && panelSum() == plot &&
               page.paSNBS_NRE->Description().leftMargin + plot <= page.paSNBS_NRE->width();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.paSNBS_NRE->isVisible() && underThePlot(); }, 5000));
    EXPECT_TRUE(page.paSNBS_NRE->isVisible());
    // Under this norm the rating panels take the place of the thumbs.
    EXPECT_FALSE(page.imThumbsNRE->isVisible());
    EXPECT_EQ(panelSum(), page.tcMECO->Spec().plotWidth);
    // The container holds panels numbered 1 to 6, found by object name. Each has to lie inside the
    // container's own rectangle, so that the last one is not cut off.
    for (int n = 1; n <= 6; ++n) {
        const QLabel *panel = page.paSNBS_NRE->findChild<QLabel *>(QStringLiteral("paSNBS_NRE%1").arg(n));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(page.paSNBS_NRE->rect().contains(panel->geometry())) << n;
    }

    // The window grows: panels sized again from the new layout.
    host.Sheet.resize(1300, 600);
    // underThePlot alone may still hold for the old layout and would end the wait at once.
    // Comparing the drawn width with the widget's width makes it wait for the redraw at the new
    // size.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return underThePlot() && page.tcMECO->Spec().width == page.tcMECO->width(); }, 5000));
    EXPECT_TRUE(underThePlot());
    EXPECT_EQ(page.tcMECO->Spec().width, page.tcMECO->width());

    // Hidden page: nothing is drawn again.
    host.Shown = false;
    // Taken before the resize, as the state that must survive it.
    const int widthBefore = page.paSNBS_NRE->Description().panels[0].width;
    const int gaugeBefore = page.tcMECO->width();
    host.Sheet.resize(700, 600);
    // The gauge took its new size, which is when a shown page redraws.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.tcMECO->width() != gaugeBefore; }, 10000));
    EXPECT_EQ(page.paSNBS_NRE->Description().panels[0].width, widthBefore);
}

// A gauge too narrow for its title even on two lines gives the title whole
// in its tooltip, where the pointer rests on it on its page; a title it
// draws whole, on one line or two, needs none.
TEST(GaugeWidgets, AGaugeThatCutsItsTitleGivesItInItsTooltip)
{
    QWidget sheet;
    // Owned by the sheet through its parent, so it is not deleted here.
    auto *gauge = new TGaugeChartWidget(QStringLiteral("tcGauge"), &sheet);
    const QString title = QStringLiteral("GWP = 21.56 [kg CO2-eq/m²anno]");
    // The spec is copied, drawn into and handed back; the gauge sees the new title only with
    // SetSpec.
    TChartSpec spec = gauge->Spec();
    DrawGaugeChart(&spec, title, 20, 15, 25, TLCAThreshold::limMinergieEco, nullptr);
    gauge->SetSpec(spec);
    sheet.resize(500, 100);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The widths are measured with the gauge's own font, so the three cases hold whichever font
    // the machine provides.
    const QFontMetricsF fm(gauge->font());
    const struct {
        const char *what;
        double width;
        bool tip;
    } cases[] = {
        {"one line", fm.horizontalAdvance(title) + 2, false},
        {"two lines", fm.horizontalAdvance(QStringLiteral("[kg CO2-eq/m²anno]")) + 2, false},
        {"cut", fm.horizontalAdvance(QStringLiteral("[kg CO2")), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Rounded up, since cutting off a fraction of a pixel could make a title that just fits
        // too wide.
        gauge->setGeometry(10, 5, int(std::ceil(c.width)), 90);
        const QPoint at = gauge->geometry().center();
        // What the pointer rests on is the gauge, not the page under it.
        ASSERT_EQ(sheet.childAt(at), gauge);
        // The point is in sheet coordinates and has to be mapped into the gauge before the tooltip
        // is asked for. No tooltip counts as an empty text.
        EXPECT_EQ(TooltipShownAt(*gauge, gauge->mapFrom(&sheet, at)).toStdString(),
                  c.tip ? title.toStdString() : std::string());
    }
}

TEST_F(ResultsPagesTest, IndicatorTitlesGridTextsAndSwatchesFollowTheWindow)
{
    FakePageHost host;
    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    QStandardItemModel &grid = *page.gdProjLCANumModel;
    // The row captions are there as soon as the page exists, before any refresh and without a
    // project.
    EXPECT_EQ(grid.index(1, 0).data().toString(), "Fabrication");
    EXPECT_EQ(grid.index(22, 0).data().toString(), "Total");
    results.UpdateIndicatorLabels(host);
    // The page's own switches, which divide the numbers below, both off at
    // start: whole-building totals.
    EXPECT_EQ(grid.index(0, 1).data().toString(), "UBP [pt]");
    EXPECT_EQ(grid.index(0, 3).data().toString(), "GWP [kg CO2-eq]");
    // Whatever the elements folder's switches say.
    results.ElementsFolderPage().ckElemsFolder__ImpactsByYear->setChecked(false);
    results.UpdateIndicatorLabels(host);
    EXPECT_EQ(grid.index(0, 3).data().toString(), "GWP [kg CO2-eq]");
    // The page's own year switch adds "/a" to the unit, which shows that the titles follow this
    // page and not the folder.
    page.ckProj__ImpactsByYear->setChecked(true);
    results.UpdateIndicatorLabels(host);
    EXPECT_EQ(grid.index(0, 3).data().toString(), "GWP [kg CO2-eq/a]");
    page.ckProj__ImpactsByYear->setChecked(false);
    // Back on, since the folder divisor of 12000 expected below contains the 60 years.
    results.ElementsFolderPage().ckElemsFolder__ImpactsByYear->setChecked(true);
    ASSERT_FALSE(page.imTecPV->pixmap().isNull());
    // A pixel inside the swatch, away from its edge, gives its fill colour.
    EXPECT_EQ(page.imExcavations->pixmap().toImage().pixelColor(5, 5), QColor(0x80, 0x80, 0));
    // Divisors of pages that do not exist yet: their initial switches.
    host.Project = &project;
    EXPECT_DOUBLE_EQ(results.GetElementsFolderDivisor(host), 12000);
    EXPECT_DOUBLE_EQ(results.GetTechnicalDivisor(host), 12000);
    // With the element page's initial switches the area of 25 passed in is not applied, so the
    // divisor stays 1.
    EXPECT_DOUBLE_EQ(results.GetElementDivisor(host, 25), 1);
}

TEST_F(ResultsPagesTest, DisplaySwitchesAreWrittenAndReadBack)
{
    // Declared before the storage, so the directory is removed only after the storage object is
    // gone.
    QTemporaryDir dir;
    TAppStorage storage(dir.filePath(QStringLiteral("settings.xml")));
    const QString path = QStringLiteral("forms\\TfmMain\\");
    FakePageHost host;
    {
        // The first set of pages lives in its own block. The second set below starts fresh and can
        // know the choices only through the storage.
        TResultsPages results(host);
        TProjectLCAPage &page = results.ProjectLCAPage();
        page.ckProj__ImpactsByM2SRE->setChecked(true);
        // Radio buttons of one group exclude each other, so this also turns Separated off, and
        // both states are expected in the storage.
        page.rbProjPhases__Pie->setChecked(true);
        page.ckProjPhases__ShowValues->setChecked(true);
        // Legend boxes are not kept.
        page.ck__Manufacturing->setChecked(false);
        results.SaveStoredSwitches(storage, path);
    }
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_TRUE(storage.ReadBoolean(path + "rbProjPhases__Pie.Checked", false));
    EXPECT_FALSE(storage.ReadBoolean(path + "rbProjPhases__Separated.Checked", true));
    EXPECT_FALSE(storage.ValueExists(path + "ck__Manufacturing.Checked"));

    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    // Checked before loading, to show that it is LoadStoredSwitches that moves the choice to Pie.
    EXPECT_TRUE(page.rbProjPhases__Separated->isChecked());
    results.LoadStoredSwitches(storage, path);
    EXPECT_TRUE(page.ckProj__ImpactsByM2SRE->isChecked());
    EXPECT_FALSE(page.ckProj__ImpactsByYear->isChecked());
    EXPECT_TRUE(page.rbProjPhases__Pie->isChecked());
    EXPECT_FALSE(page.rbProjPhases__Separated->isChecked());
    EXPECT_TRUE(page.ckProjPhases__ShowValues->isChecked());
    EXPECT_FALSE(page.ckProjPhases__3D->isChecked());
    // It was unchecked in the first set of pages; being absent from the storage, it keeps its
    // initial state here.
    EXPECT_TRUE(page.ck__Manufacturing->isChecked());
}

TEST(ResultsPagesStart, ThePageStartsInItsInitialState)
{
    FakePageHost host;
    TResultsPages results(host);
    TProjectLCAPage &page = results.ProjectLCAPage();
    for (QCheckBox *box : page.findChildren<QCheckBox *>()) {
        // The prefix with its double underscore selects the legend boxes and leaves out the
        // display switches such as ckProj__ImpactsByYear, which start unchecked.
        if (box->objectName().startsWith("ck__")) {
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        }
    }
    // Checked like the others by the loop above, but not available to the user.
    EXPECT_FALSE(page.ck__Excavations->isEnabled());
    EXPECT_TRUE(page.rbProjPhases__Separated->isChecked());
    EXPECT_FALSE(page.ckProjPhases__ShowValues->isChecked());
    EXPECT_FALSE(page.ckProjPhases__3D->isChecked());
    EXPECT_FALSE(page.ckProj__ImpactsByM2SRE->isChecked());
    EXPECT_FALSE(page.ckProj__ImpactsByYear->isChecked());
    // What the result commands find by name.
    for (const char *name : {"bbProjLCA__ExportTable", "bb__Print", "grpMe__DisplayOptions", "gdProjLCANum",
                             "pcProjectLimits", "paSNBS_NRE1", "paSNBS_GWP6", "tc2024gwptot"})
        EXPECT_NE(page.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // Without a project every divisor is 1.
    EXPECT_EQ(results.GetProjectDivisor(host), 1);
    EXPECT_EQ(results.GetElementsFolderDivisor(host), 1);
}

} // namespace
