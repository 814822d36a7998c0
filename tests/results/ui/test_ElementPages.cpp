// The result pages of one element, one window and one layer, and the
// elements folder's comparisons: what their grids, labels and charts show
// under their switches.

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/LayerLCAWindow.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"

#include "support/FakePageHost.h"
#include "support/FakeProjectHost.h"

#include "core/ui/AppStorage.h"
#include "core/ui/PrintBmpCtrl.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace
{

// Supplies four fixed indicators and is the installed ILCAIndicatorSource for as long as it lives.
// The expected column titles come from this data: position 1 with its unit gives "UBP [pt/m²]".
class Indicators : public ILCAIndicatorSource
{
  public:
    Indicators()
    {
        // The three arrays are read in step: entry i of each makes one indicator. Their order
        // decides which column or chart a test looks at: UBP first, then NRE, GWP and CED.
        const char *abr[] = {"UBP", "NRE", "GWP", "CED"};
        const char *unit[] = {"pt", "kWh", "kg CO2-eq", "MJ"};
        const int digits[] = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i) {
            m_ind[std::size_t(i)].abr = QString::fromLatin1(abr[i]);
            m_ind[std::size_t(i)].unity = QString::fromLatin1(unit[i]);
            m_ind[std::size_t(i)].digits = digits[i];
        }
        // The C locale writes a decimal point and no group separators, which the expected texts
        // such as "12.35", "0.84" and "1000" rely on.
        QLocale::setDefault(QLocale::c());
    }
    // Positions count from 1 and the array from 0, so position 3 gives m_ind[2], the GWP entry. A
    // valid position is 1 to 4.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &m_ind[std::size_t(pos - 1)]; }

  private:
    std::array<TLCAIndicator, 4> m_ind;
    // Declared after m_ind, so the array exists before the source is installed and outlives the
    // installation: members are destroyed in reverse order.
    TScopedHost<ILCAIndicatorSource> m_installed{*this};
};

// Takes the values in the order of the indicators above. TLCAImpacts is indexed by position, from
// 1, like indicatorAtPos().
TLCAImpacts Imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

// The total is written out, not computed, and equals the sum of the four phases: for the first
// indicator 10 + 1 + 5 + 2 = 18, for the fourth 40 + 4 + 8 + 2 = 54. Whoever changes a phase has
// to change the total with it, and the numbers the tests expect. The scale multiplies everything,
// so two layers can be told apart by their values.
TLCAMatOutput Output(double scale)
{
    TLCAMatOutput o;
    o.impManufacturing = Imp(10 * scale, 20 * scale, 30 * scale, 40 * scale);
    o.impTransport = Imp(1 * scale, 2 * scale, 3 * scale, 4 * scale);
    o.impReplacement = Imp(5 * scale, 6 * scale, 7 * scale, 8 * scale);
    o.impElimination = Imp(2 * scale, 2 * scale, 2 * scale, 2 * scale);
    o.impTotal = Imp(18 * scale, 30 * scale, 42 * scale, 54 * scale);
    return o;
}

// Sets a thickness and leaves the mass alone, which makes the layer one counted by thickness. A
// test that wants one counted by mass sets input.mass itself.
TLCAMaterial Layer(const QString &id, const QString &name, double scale)
{
    TLCAMaterial m;
    m.id = id;
    m.input.name = name;
    m.input.thickness = 0.1;
    m.output = Output(scale);
    return m;
}

// How many entries a chart shows: side-by-side bars and pies are points of
// one series, stacked bars a series each.
int Shown(const TLCAChartWidget *chart)
{
    // Summing the points over the series makes one count fit both layouts: four phases side by
    // side are 1 series with 4 points, stacked they are 4 series, and both give 4.
    int n = 0;
    for (const TChartSeries &s : chart->Spec().series)
        n += int(s.points.size());
    return n;
}

// Keeps the arguments of the last print and counts the calls, so a test can tell one print from
// several. Nothing is drawn, and the last widget argument is not recorded.
class RecordingPrinter : public IControlPrinter
{
  public:
    int Calls = 0;
    QWidget *Control = nullptr, *Hidden1 = nullptr, *Hidden2 = nullptr;
    QString Title, Subtitle;
    void PrintBmpCtrl(QWidget *control, const QString &title, const QString &subtitle, QWidget *hidden1,
                      QWidget *hidden2, QWidget *) override
    {
        ++Calls;
        Control = control;
        Title = title;
        Subtitle = subtitle;
        Hidden1 = hidden1;
        Hidden2 = hidden2;
    }
};

// The layer window shown: recorded instead of run modally.
class LayerRecordingResults : public TResultsPages
{
  public:
    using TResultsPages::TResultsPages;
    // Holds copies of the layers, so a test can look at them after the call has returned. As the
    // override does not run the window, no test blocks in a modal loop.
    QList<TLCAMaterial> Shown;
    void ExecLayerWindow(TfmLayerLCA &, const TLCAMaterial &material) override { Shown << material; }
};

// The project's lifespan as a test sets it.
class LifespanHost : public FakeProjectHost
{
  public:
    // A plain field: changing it notifies nobody, so a test that changes it has to ask for a
    // redraw itself.
    int Lifespan = 50;
    int LCAGetLifespan() override { return Lifespan; }
};

// Gives the tests one project seen through both hosts, with the indicators installed first. The
// members are built from top to bottom, so the indicator source is in place before the project and
// the page host exist.
class ElementPagesTest : public ::testing::Test
{
  protected:
    Indicators indicators;
    LifespanHost projectHost;
    TPirdProject project;
    FakePageHost host;

    void SetUp() override
    {
        // Both hosts have to point to the same project, as the code under test may reach it
        // through either. The 50 given to the project equals the default of LifespanHost.
        projectHost.project = &project;
        project.setBls(50);
        host.Project = &project;
    }
    // The project is declared after projectHost and so is destroyed before it. Clearing the
    // pointer first keeps the host from holding a dead project in between.
    void TearDown() override { projectHost.project = nullptr; }
};

} // namespace

// ---- one layer ---------------------------------------------------------------------------------

TEST_F(ElementPagesTest, TheLayerWindowShowsItsPhasesUnderItsSwitches)
{
    // The grid has its titles in row 0, the phases in rows 1 to 4 and the total in row 5. Column 0
    // holds the names and columns 1 to 4 the indicators. Cell (1, 2) is thus manufacturing under
    // NRE, 20, and cell (5, 4) the total under CED, 54.
    TfmLayerLCA window;
    window.SetLCA(Layer(QStringLiteral("L1"), QStringLiteral("Béton"), 1));
    QStandardItemModel &grid = *window.gdItemLCANumModel;
    EXPECT_EQ(grid.index(0, 0).data().toString(), "Phases");
    EXPECT_EQ(grid.index(2, 0).data().toString(), "transport");
    EXPECT_EQ(grid.index(4, 0).data().toString(), "Elimination");
    EXPECT_EQ(grid.index(0, 1).data().toString(), "UBP [pt/m²]");
    EXPECT_EQ(grid.index(1, 2).data().toString(), "20");
    EXPECT_EQ(grid.index(2, 1).data().toString(), "1");
    EXPECT_EQ(grid.index(3, 1).data().toString(), "5");
    EXPECT_EQ(grid.index(5, 4).data().toString(), "54");
    // Four phases side by side; the total only when asked.
    EXPECT_EQ(Shown(window.tcItemPhases1), 4);
    // click() acts like the user's click, and the window redraws by itself: no draw call follows.
    // The window is not shown in this test, so visibility is asked relative to it with
    // isVisibleTo(); isVisible() would be false for all its children.
    window.ckItem__Total->click();
    EXPECT_TRUE(window.imItemTotal->isVisibleTo(&window));
    EXPECT_EQ(Shown(window.tcItemPhases1), 5);
    window.rbItemPhases__Stacked->click();
    // The total gets a stack of its own beside the phases. In the same stack it would double the
    // height: 18 of phases plus 18 of total for UBP.
    ASSERT_EQ(window.tcItemPhases1->Spec().series.size(), 5);
    EXPECT_EQ(window.tcItemPhases1->Spec().series.last().stackGroup, 1);
    EXPECT_EQ(window.tcItemPhases1->Spec().series.first().stackGroup, 0);
    // A pie has no total, the grid keeps it.
    window.rbItemPhases__Pie->click();
    EXPECT_EQ(Shown(window.tcItemPhases1), 4);
    EXPECT_EQ(grid.index(5, 1).data().toString(), "18");
    // Stacked: never value marks.
    window.rbItemPhases__ShowValues->click();
    // Values were switched on just before, so their absence here comes from the stacked layout.
    // The switch itself keeps its state: going back to separated bars brings the marks back
    // without another click on it.
    window.rbItemPhases__Stacked->click();
    for (const TChartSeries &s : window.tcItemPhases2->Spec().series)
        EXPECT_FALSE(s.marksVisible);
    window.rbItemPhases__Separated->click();
    EXPECT_TRUE(window.tcItemPhases2->Spec().series.first().marksVisible);
    // No phase: titles only.
    for (QCheckBox *b : {window.ckItem__Manufacturing, window.ckItem__Transport, window.ckItem__Replacement,
                         window.ckItem__Elimination, window.ckItem__Total})
        b->click();
    // One click each has unticked all five boxes: the four phases were ticked from the start, and
    // the total since its click above.
    EXPECT_FALSE(window.imItemManufacturing->isVisibleTo(&window));
    EXPECT_EQ(Shown(window.tcItemPhases3), 0);
    EXPECT_FALSE(window.tcItemPhases3->Spec().title.isEmpty());
}

TEST_F(ElementPagesTest, TheLayerWindowDividesByTheLifespanPerYearAndNeverByLessThanOne)
{
    // With a scale of 100, manufacturing under UBP is 10 * 100 = 1000, large enough to give a
    // whole number once divided by the lifespan.
    TfmLayerLCA window;
    window.SetLCA(Layer(QStringLiteral("L1"), QStringLiteral("Béton"), 100));
    window.ckItem__ImpactsByYear->click();
    EXPECT_EQ(window.gdItemLCANumModel->index(1, 1).data().toString(), "20"); // 1000 / 50
    EXPECT_EQ(window.gdItemLCANumModel->index(0, 1).data().toString(), "UBP [pt/m²an]");
    // A lifespan of 0 would divide by zero, so the divisor is held at 1 or more: 1000 / 1 = 1000.
    // The window does not learn of the change, hence the explicit redraw.
    projectHost.Lifespan = 0;
    window.DrawLayerLCA();
    EXPECT_EQ(window.gdItemLCANumModel->index(1, 1).data().toString(), "1000");
}

TEST_F(ElementPagesTest, TheLayerPrintHandsThePanelTitleAndOptionsToThePrinter)
{
    RecordingPrinter printer;
    TScopedHost<IControlPrinter> installed(printer);
    TfmLayerLCA window;
    // The button is hidden while the window has no layer. The click comes after SetLCA(), so there
    // is something to print.
    EXPECT_FALSE(window.bb__Print->isVisibleTo(&window));
    window.SetLCA(Layer(QStringLiteral("L1"), QStringLiteral("Béton"), 1));
    window.bb__Print->click();
    ASSERT_EQ(printer.Calls, 1);
    EXPECT_EQ(printer.Control, window.paToPrint);
    EXPECT_EQ(printer.Title, QStringLiteral("Ecobilan du matériau"));
    // The chart options are handed over as the widget to hide, so the print shows the panel
    // without its switches. The second such place stays empty here.
    EXPECT_EQ(printer.Hidden1, window.gbItem__ChartDisplayOptions);
    EXPECT_EQ(printer.Hidden2, nullptr);
    // Without reference data the entry has no name.
    EXPECT_TRUE(printer.Subtitle.isEmpty());
}

// ---- the element -------------------------------------------------------------------------------

TEST_F(ElementPagesTest, TheElementPageShowsPhasesLayersAndTheirCharts)
{
    LayerRecordingResults results(host);
    TElementLCAPage &page = results.ElementPage();
    TLCAElement element;
    // An area of 10 and a scale of 10 keep the two kinds of value apart: the grid shows the whole
    // element, 100 for manufacturing under UBP, while the headline is divided by area and
    // lifespan.
    element.input.area = 10;
    element.output = Output(10);
    TLCASection section;
    section.materials << Layer(QStringLiteral("a"), QStringLiteral("Plâtre"), 2)
                      << Layer(QStringLiteral("b"), QStringLiteral("Laine"), 3);
    section.materials[1].input.mass = 5; // counted by mass
    element.sections << section;

    // The switches below are set with setChecked(), which does not emit clicked(), so the test
    // asks for a draw after each change. laItem and charts count from 0, the indicators from 1:
    // laItem[2] is GWP, with its total of 42 * 10 = 420.
    results.DrawElementCharts(host, element);
    // Headline per m² of element and per year: 420 / (50 * 10).
    EXPECT_TRUE(page.laItem[2]->text().startsWith(QStringLiteral("0.84 ")));
    EXPECT_TRUE(page.laItem[0]->text().endsWith(QStringLiteral("[pt/m²an]")));
    EXPECT_EQ(page.gdItemLCANumModel->index(1, 1).data().toString(), "100");
    EXPECT_EQ(Shown(page.phaseCharts.charts[0]), 4);
    page.phases.total->setChecked(true);
    results.DrawElementCharts(host, element);
    EXPECT_EQ(Shown(page.phaseCharts.charts[0]), 5);
    page.phaseCharts.stacked->setChecked(true);
    results.DrawElementCharts(host, element);
    ASSERT_EQ(page.phaseCharts.charts[0]->Spec().series.size(), 5);
    // The total stands in stack 2 here, where the layer window uses 1.
    EXPECT_EQ(page.phaseCharts.charts[0]->Spec().series.last().stackGroup, 2);
    page.phaseCharts.pie->setChecked(true);
    results.DrawElementCharts(host, element);
    // The total is still ticked, yet the pie leaves it out: as a fifth slice it would take half of
    // the circle.
    EXPECT_EQ(Shown(page.phaseCharts.charts[0]), 4);

    // The table comes first: the chart call is given no element and draws from the rows the fill
    // has left. Each ticked row gives one entry.
    results.FillElementMaterialsTable(host, element);
    results.DrawElementMaterialsCharts(host);
    EXPECT_EQ(page.kbmItemMaterials.RecordCount(), 2);
    EXPECT_EQ(Shown(page.matCharts.charts[0]), 2);
    // Layers by thickness stand out, layers by mass do not.
    EXPECT_EQ(page.dgItemMaterialsModel->index(0, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    EXPECT_FALSE(page.dgItemMaterialsModel->index(1, 2).data(Qt::ForegroundRole).isValid());
    // An unticked layer leaves the charts at once.
    TSelectionGridModel &select = *page.dgItemMaterialsSelectModel;
    // Changing the tick through the model is what a click in the grid does, and the charts follow
    // without a draw call. The layer left is the second one, at scale 3: 18 * 3 = 54 under UBP.
    ASSERT_TRUE(select.setData(select.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_EQ(Shown(page.matCharts.charts[0]), 1);
    EXPECT_DOUBLE_EQ(page.matCharts.charts[0]->Spec().series.first().points.first().y, 54);
    // A refill keeps the tick by layer id.
    results.FillElementMaterialsTable(host, element);
    // The fill builds the rows anew from the element, so without the carry-over by id the first
    // layer would come back ticked.
    EXPECT_FALSE(page.kbmItemMaterials.RecordAt(0).Value(QStringLiteral("checked")).toBool());
}

TEST_F(ElementPagesTest, ADoubleClickedLayerOpensItsWindowUnlessThePagesAreFilled)
{
    // The table is filled from a local element while the focused item comes straight from the
    // project, so the table has a row that the item's own results do not know. Row 5 lies beyond
    // the single row of the table and has to be harmless too.
    LayerRecordingResults results(host);
    TPirdElem *item = project.AddItem(false);
    host.Focused = item;
    TLCAElement element;
    TLCASection section;
    section.materials << Layer(QStringLiteral("a"), QStringLiteral("Plâtre"), 1);
    element.sections << section;
    results.FillElementMaterialsTable(host, element);
    // The item as calculated has no such layer: nothing opens.
    results.ShowLayerOfRow(host, 0);
    results.ShowLayerOfRow(host, 5);
    EXPECT_TRUE(results.Shown.isEmpty());
    host.Updating = true;
    results.ShowLayerOfRow(host, 0);
    EXPECT_TRUE(results.Shown.isEmpty());
}

// ---- the window --------------------------------------------------------------------------------

TEST_F(ElementPagesTest, WindowSectionsBeyondThePaletteTakeItsColoursAgain)
{
    TResultsPages results(host);
    TLCAElement window;
    window.input.nb = 2;
    window.input.area = 1.5;
    // 26 sections are one more than the colours available, so the last one shows how the palette
    // starts over.
    for (int i = 0; i < 26; ++i) {
        TLCASection s;
        s.materials << Layer(QStringLiteral("m%1").arg(i), QStringLiteral("Part %1").arg(i), 1);
        s.materials[0].info.massFinish = 12.346;
        s.output = Output(1);
        window.sections << s;
    }
    results.ShowWindowLCAResults(host, window);
    QStandardItemModel &mats = *results.WindowPage().gdWinMatsNumModel;
    // One row for the titles and one per section. The mass is rounded to two decimals, 12.346 to
    // 12.35. The 18 in the last row is the total as entered: neither the count of 2 nor the area
    // of 1.5 changes it.
    EXPECT_EQ(mats.rowCount(), 27);
    EXPECT_EQ(mats.index(1, 0).data().toString(), "Part 0");
    EXPECT_EQ(mats.index(1, 1).data().toString(), "12.35");
    EXPECT_EQ(mats.index(26, 2).data().toString(), "18");
    results.DrawWindowMaterialsCharts(host, window);
    const TChartSpec &chart = results.WindowPage().matCharts.charts[0]->Spec();
    ASSERT_EQ(chart.series.size(), 1);
    const QList<TChartPoint> &bars = chart.series[0].points;
    ASSERT_EQ(bars.size(), 26);
    // The colour index wraps round: entry 25 has the colour of entry 0, while entry 24 still has a
    // different one, so the repeat starts no earlier.
    EXPECT_EQ(bars[25].color, bars[0].color);
    EXPECT_NE(bars[24].color, bars[0].color);
}

// ---- the elements folder -------------------------------------------------------------------------

TEST_F(ElementPagesTest, TheElementsComparisonStacksHatchedPhasesOrShowsPlainTotals)
{
    TResultsPages results(host);
    TElementsFolderPage &page = results.ElementsFolderPage();
    TLCABuilding building;
    for (const char *id : {"A", "B"}) {
        TLCAElement e;
        e.id = QString::fromLatin1(id);
        e.input.name = e.id;
        e.input.area = 10;
        e.output = Output(1);
        building.elements << e;
    }
    // Four times the total of one element, for each indicator. The two elements together make 2 *
    // 18 = 36 of 72 under UBP, and the share would be 50% under the others as well.
    building.output.impPhases.impTotal = Imp(72, 120, 168, 216);
    project.LCABuilding = building;
    // With both divisors off, the charts work on the plain impacts. The indicator list is filled
    // by hand, as the index set next needs an entry to select.
    page.ckElemsFolder__ImpactsByM2SRE->setChecked(false);
    page.ckElemsFolder__ImpactsByYear->setChecked(false);
    page.elements.highLow->addItems({"UBP", "NRE", "GWP", "CED"});
    page.elements.highLow->setCurrentIndex(0);
    results.Comparison().RefreshElementsTable(building, results.ComparisonContext(host));

    // Total mode at start: one plain bar per element; 36 of 72.
    const TChartSpec &chart = page.elements.charts.charts[0]->Spec();
    // chart refers to the widget's own spec, so it shows the state after each later redraw without
    // being fetched again.
    ASSERT_EQ(chart.series.size(), 1);
    EXPECT_EQ(chart.series[0].points.size(), 2);
    EXPECT_EQ(chart.series[0].brush, TBrushStyle::bsSolid);
    EXPECT_EQ(page.elements.shareLabel->text(), "50%");
    // Separated without the total: one hatched stack per element.
    page.ckElemsFolder__Total2->click();
    // Two elements with four phases each give 8 series. The hatching tells the phases apart, and
    // the stack id keeps an element's phases together: the second element has 4 entries before it,
    // so its stack is 4 + 1 = 5.
    ASSERT_EQ(chart.series.size(), 8);
    EXPECT_EQ(chart.series[0].brush, TBrushStyle::bsBDiagonal);
    EXPECT_EQ(chart.series[1].brush, TBrushStyle::bsHorizontal);
    EXPECT_EQ(chart.series[2].brush, TBrushStyle::bsVertical);
    EXPECT_EQ(chart.series[3].brush, TBrushStyle::bsFDiagonal);
    // Stack ids: the number of entries before the element's, plus one.
    EXPECT_EQ(chart.series[0].stackGroup, 1);
    EXPECT_EQ(chart.series[3].stackGroup, 1);
    EXPECT_EQ(chart.series[4].stackGroup, 5);
    // No ticked row: "0%" and titles only.
    TSelectionGridModel &select = *page.elements.selectModel;
    // Starts from an automatic choice on purpose: the first tick changed by hand has to move the
    // mode to the free selection, or the choice would no longer match the rows.
    page.elements.highest25->setChecked(true);
    select.setData(select.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(page.elements.freeSelection->isChecked());
    select.setData(select.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(page.elements.shareLabel->text(), "0%");
    EXPECT_TRUE(chart.series.isEmpty());
    // Checks kept across a refill.
    results.Comparison().RefreshElementsTable(building, results.ComparisonContext(host));
    EXPECT_TRUE(chart.series.isEmpty());
}

// The building page's refresh refills the comparison tables; the folder's
// charts follow once the folder is shown, and at once while it is.
TEST_F(ElementPagesTest, TheBuildingRefreshDrawsTheFolderChartsWhenTheFolderIsShown)
{
    // The refresh does its work in two steps: the tables are filled at once, and the charts of a
    // hidden folder wait until it is shown.
    TResultsPages results(host);
    TElementsFolderPage &page = results.ElementsFolderPage();
    TLCABuilding building;
    for (const char *id : {"A", "B"}) {
        TLCAElement e;
        e.id = QString::fromLatin1(id);
        e.input.name = e.id;
        e.input.area = 10;
        e.output = Output(1);
        building.elements << e;
    }
    project.LCABuilding = building;
    const TChartSpec &chart = page.elements.charts.charts[0]->Spec();

    results.RefreshProjectLCA(host, false);
    EXPECT_EQ(results.Comparison().kbmElements.RecordCount(), 2);
    EXPECT_TRUE(chart.series.isEmpty());
    page.show();
    ASSERT_EQ(chart.series.size(), 1);
    EXPECT_EQ(chart.series[0].points.size(), 2);

    // The project holds its own copy of the building, so the local one keeps both elements and can
    // be put back further down. The folder is visible now, and the refresh draws without waiting.
    project.LCABuilding.elements.removeLast();
    results.RefreshProjectLCA(host, false);
    ASSERT_EQ(chart.series.size(), 1);
    EXPECT_EQ(chart.series[0].points.size(), 1);

    // The folder's own refresh draws even while it is hidden.
    page.hide();
    project.LCABuilding = building;
    results.Comparison().RefreshElementsTable(building, results.ComparisonContext(host));
    EXPECT_EQ(chart.series[0].points.size(), 2);
}

TEST_F(ElementPagesTest, StoredSwitchesOfTheNewPagesAreReadBack)
{
    QTemporaryDir dir;
    TAppStorage storage(dir.filePath(QStringLiteral("settings.xml")));
    const QString path = QStringLiteral("forms\\TfmMain\\");
    {
        // The first pages live in a block of their own and are gone before the second ones are
        // built, so what is read back can come from the storage alone.
        TResultsPages results(host);
        results.ElementPage().matCharts.stacked->setChecked(true);
        results.ElementPage().phases.total->setChecked(true); // not kept
        results.WindowPage().phases.total->setChecked(true);
        results.ElementsFolderPage().elements.highLow->addItems({"a", "b", "c"});
        results.ElementsFolderPage().elements.highLow->setCurrentIndex(2);
        results.SaveStoredSwitches(storage, path);
    }
    // The stacked button is not written itself. On loading it is the answer when none of the
    // stored buttons of its group is checked.
    EXPECT_FALSE(storage.ValueExists(path + "rbItemMats__Stacked.Checked"));
    TResultsPages results(host);
    // The entries have to be there before the load: a combo box without them could not take index
    // 2.
    results.ElementsFolderPage().elements.highLow->addItems({"a", "b", "c"});
    results.LoadStoredSwitches(storage, path);
    // Neither stored button checked: Stacked.
    EXPECT_TRUE(results.ElementPage().matCharts.stacked->isChecked());
    EXPECT_FALSE(results.ElementPage().phases.total->isChecked());
    EXPECT_TRUE(results.WindowPage().phases.total->isChecked());
    EXPECT_EQ(results.ElementsFolderPage().elements.highLow->currentIndex(), 2);
}

// ---- the building services ----------------------------------------------------------------------

namespace
{

class AddingHost : public FakePageHost
{
  public:
    // Records the kinds asked for instead of adding an installation.
    QList<int> Added;
    void AddTechnical(int kind) override { Added << kind; }
};

} // namespace

TEST_F(ElementPagesTest, ATickedMissingInstallationTakesAnEmptyPlaceAndCanBeAdded)
{
    AddingHost adding;
    adding.Project = &project;
    TResultsPages results(adding);
    TTechnicalFolderPage &page = results.TechnicalFolderPage();
    for (TPirdTechnical *tec : {project.TecProd(), project.TecDistrib(), project.TecSanitary(),
                                project.TecElectrical(), project.TecVentil()})
        tec->setIsValid(true);
    // Five installations are present and these two are missing. They have the places 5 and 6 in
    // the legend and in the add menu.
    project.TecPV()->setIsValid(false);
    project.TecSTC()->setIsValid(false);
    page.legend[6]->setChecked(false);
    results.RefreshTechnicalFolder(adding);
    // Seven boxes, the last unticked: six entries, the PV one with no swatch.
    EXPECT_EQ(Shown(page.charts.charts[0]), 6);
    // The missing installation keeps its place in the chart, so the others do not shift, but its
    // box cannot be changed.
    EXPECT_FALSE(page.legend[5]->isEnabled());
    EXPECT_FALSE(page.swatches[5]->isVisibleTo(&page));
    EXPECT_TRUE(page.swatches[0]->isVisibleTo(&page));
    // Row 8 follows the titles and the seven installations, column 5 the name and the four
    // indicators. The cell holds the colour of the total as a decimal number in text form.
    EXPECT_EQ(page.gdImpactsTecFolderModel->index(8, 5).data().toString(),
              QString::number(LCAPrefsDefault().colTotal));
    // The add menu offers the missing installations only.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page.addEntries[std::size_t(i)]->isEnabled(), i >= 5) << i;
    page.addEntries[5]->trigger();
    // The menu entry passes its own index on as the kind: entry 5 asks for kind 5.
    EXPECT_EQ(adding.Added, QList<int>{5});
}

TEST_F(ElementPagesTest, AffectationsAreSummedOverTheSystemsThatServeThem)
{
    TResultsPages results(host);
    TTechnicalPage &page = results.TechnicalPage();
    TPirdTechnical *tec = project.TecProd();
    QStandardItemModel &grid = *page.gdImpactsSysAffectModel;
    // No system: no affectation chart and the header row only.
    results.RefreshTechnicalLCA(host, tec);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(Shown(page.affectations.charts[0]), 0);

    TPirdSys *a = tec->AddSys(TPirdTecType::itProd);
    TPirdSys *b = tec->AddSys(TPirdTecType::itProd);
    // Systems that serve no affectation: still the header row only.
    results.RefreshTechnicalLCA(host, tec);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(Shown(page.systems.charts[0]), 2);
    // The first argument is the number of the affectation. Number 3 is served by both systems and
    // still gets a single row, number 5 by one, so the grid has the titles and 2 rows.
    a->SetArea(3, 100);
    b->SetArea(3, 50);
    b->SetArea(5, 20);
    results.RefreshTechnicalLCA(host, tec);
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.index(1, 0).data().toString(), "Affectation3");
    EXPECT_EQ(grid.index(2, 0).data().toString(), "Affectation5");
    EXPECT_EQ(Shown(page.affectations.charts[0]), 2);
    // Back to nothing: the rows go.
    a->SetArea(3, 0);
    b->SetArea(3, 0);
    b->SetArea(5, 0);
    // An area of 0 counts as not served, so the grid returns to the state it had before any area
    // was set.
    results.RefreshTechnicalLCA(host, tec);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(ElementPagesTest, TheEnergyPageShowsSixUsesTheirStatusAndDeliveredEnergy)
{
    TResultsPages results(host);
    TEnergyPage &page = results.EnergyPage();
    // Delivered energy needs the reference area.
    project.LCACalcOpts.useAllZones = true;
    project.setCatFloorArea(1, 200);
    TPirdEnergy *energy = project.energy();
    energy->input.heating.consumption = 36;
    energy->input.heating.unity = TLCAEnergyUnity::enKwh_y;
    TLCAEnergyVector v;
    // With efficiency and cover at 1 the delivered energy equals the consumption. Entry and
    // display both use kWh per year, so the 36 comes back unchanged although a floor area is set.
    v.input.guid = TGUID(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
    v.input.efficiency = 1;
    v.input.cover = 1;
    energy->input.heating.vectors << v;
    energy->input.dhw.consumption = 10;
    energy->input.dhw.unity = TLCAEnergyUnity::enKwh_y;
    page.cb__ConsoUnit->setCurrentIndex(2); // [kWh/an]
    results.RefreshEnergyLCA(host, energy);
    EXPECT_EQ(Shown(page.charts.charts[0]), 6);
    // The three uses differ in their data: heating has a consumption and a vector, dhw a
    // consumption without a vector, and the third neither. Each case has its own status picture.
    EXPECT_EQ(page.status[0]->property("imageIndex").toInt(), 4);
    EXPECT_EQ(page.status[1]->property("imageIndex").toInt(), 6);
    EXPECT_EQ(page.status[2]->property("imageIndex").toInt(), 5);
    QStandardItemModel &grid = *page.gdImpactsEnergyModel;
    EXPECT_EQ(grid.index(1, 1).data().toString(), "36");
    EXPECT_EQ(grid.index(3, 1).data().toString(), "0");
    // The dhw use has no vector: no delivered energy; the sum is the column's.
    EXPECT_EQ(grid.index(7, 1).data().toString(),
              QString::number(grid.index(1, 1).data().toString().toDouble() +
                              grid.index(2, 1).data().toString().toDouble()));
}
