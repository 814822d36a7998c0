/*
 * Connects the focused tree node to the result pages that show it: a refresh is sent to the
 * routine for that node's kind, and the page state follows once the results are in. For the
 * building, the calculation runs first, then the comparison tables, the numeric grid, the target
 * gauges and the life-cycle charts are filled from the same stored output, each scaled by a
 * divisor read from check boxes. Two pairs of flags hold back drawing: one puts off the folder's
 * charts while its page is hidden, the other keeps a gauge drawing from starting itself again.
 */
#include "results/ui/ResultsPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"

#include "results/ChartUnits.h"
#include "results/ElementResults.h"
#include "results/GaugeChart.h"
#include "results/LCACharts.h"
#include "results/ProjectLCAResults.h"
#include "results/ResultsDivisors.h"
#include "results/TargetCharts.h"

#include "core/ui/AppStorage.h"
#include "core/ui/PageHost.h"
#include "core/ui/ProjectTree.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/SimplePageControl.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAPrefs.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Index into a norm's row of LCANormFlags, where QuickCalcOn reads whether the norm offers the
// quick calculation.
constexpr int NormFlagQuickCalc = 12;

// The quick calculation is on: an LCA mode, the option set and the norm
// offering it (the Luxembourg method never).
bool QuickCalcOn()
{
    // The mode is tested first, so outside an LCA mode neither the norm nor the options are read.
    IProjectHost &h = ProjectHost();
    if (!h.IsLCA())
        return false;
    const TLCANorm norm = h.LCAGetCalcNorm();
    return h.LCAGetCalcOptions().useQuickCalc && LCANormFlags[norm][NormFlagQuickCalc] &&
           norm != TLCANorm::cnLux;
}

// Draws one gauge into a copy of the widget's spec and hands the copy back through SetSpec. With
// panels null the gauge is drawn without a rating container.
void ApplyGauge(TGaugeChartWidget *widget, TRatingPanelsWidget *panels, const TGaugeInput &gauge,
                TLCAThreshold threshold)
{
    TChartSpec spec = widget->Spec();
    if (panels) {
        // The panels stand under the chart's plot, as wide as it: each
        // class lies under the stretch of the scale it marks, and the last
        // one ends where the plot ends, inside the container.
        TRatingContainer container = panels->Description();
        container.width = widget->Spec().plotWidth;
        // The container goes in by address and is applied to the panels afterwards, so its width
        // must be set before this call and Apply must come after it.
        DrawGaugeChart(&spec, gauge.title, gauge.value, gauge.target, gauge.limit, threshold, &container);
        panels->Apply(container);
    } else {
        DrawGaugeChart(&spec, gauge.title, gauge.value, gauge.target, gauge.limit, threshold, nullptr);
    }
    widget->SetSpec(spec);
}

} // namespace

// Returns a reference, not a copy: to the central data module's preferences when that module
// exists, else to the defaults.
const TLCAPrefs &ResultsDisplayPrefs()
{
    return dmTormeli ? dmTormeli->LCAprefs() : LCAPrefsDefault();
}

// The list follows the indicator positions, so entry 0 belongs to IndPosFirst.
TLCAIndicators CurrentIndicators()
{
    TLCAIndicators list;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        // The chart routines only read them.
        list << const_cast<TLCAIndicator *>(LCAIndicatorSource().indicatorAtPos(p));
    return list;
}

// The order matters: the pages are created first, because UpdateLegendColors and AfterTranslate at
// the end reach into the element, window and folder pages. The sheet may be null, and the
// building's page then gets no parent and no layout.
TResultsPages::TResultsPages(IPageHost &host, QObject *parent) : QObject(parent), FHost(&host)
{
    FSheet = host.InfoSheet(QStringLiteral("tsProjectLCA"));
    FProjectPage = new TProjectLCAPage(FSheet);
    if (FSheet) {
        auto *layout = qobject_cast<QVBoxLayout *>(FSheet->layout());
        if (!layout) {
            layout = new QVBoxLayout(FSheet);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(FProjectPage);
    }
    // Registering the page lets SwitchChecked find its boxes by object name; the loop after it
    // registers the switches whose state is stored between runs.
    AddPageRoot(FProjectPage);
    for (QAbstractButton *b : FProjectPage->StoredSwitches())
        AddStoredSwitch(b);
    connect(FProjectPage, &TProjectLCAPage::targetGaugeGeometryChanged, this,
            &TResultsPages::TargetGaugeGeometryChanged);
    ConnectProjectSwitches();
    CreateElementPages(host);
    CreateReportPreview(host);
    CreateElementsFolderPage(host);
    CreateServicesPages(host);

    // A refill of the elements table redraws one comparison, a refill of the materials tables the
    // two others. Both pass through DrawFolderCharts, which may put the drawing off.
    FComparison.OnElementsRefilled = [this] { DrawFolderCharts(true, false); };
    FComparison.OnMaterialsRefilled = [this] { DrawFolderCharts(false, true); };
    // The filter waits for the folder page's Show event, which is when charts that were put off
    // get drawn.
    if (FFolderPage)
        FFolderPage->installEventFilter(this);
    UpdateLegendColors(host);
    AfterTranslate(host);
    CreateResultCommands();
}

// The handlers hang on clicked, which Qt emits for a user's click but not for setChecked.
// Restoring stored switches therefore starts no refresh from here.
void TResultsPages::ConnectProjectSwitches()
{
    TProjectLCAPage &page = *FProjectPage;
    // The divisors change the numbers, their headings and the targets; the
    // legend and the display options only the life-cycle charts.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.ckProj__ImpactsByM2SRE),
                               static_cast<QAbstractButton *>(page.ckProj__ImpactsByYear)})
        connect(b, &QAbstractButton::clicked, this, [this] {
            Guarded(FProjectPage, [this] {
                // With false nothing is calculated again: the stored output is only divided anew
                // and shown. The headings follow, so that units and numbers agree.
                RefreshProjectLCA(*FHost, false);
                UpdateProjectIndicatorLabels(*FHost);
            });
        });
    const auto redraw = [this] { Guarded(FProjectPage, [this] { DrawProjectLifeCycleCharts(*FHost); }); };
    for (QAbstractButton *b : page.ChartSwitches())
        connect(b, &QAbstractButton::clicked, this, redraw);
    for (QGroupBox *g : {page.gb__ConstrElements, page.gb__Technical, page.gb__EnergyName})
        connect(g, &QGroupBox::clicked, this, redraw);
}

// Puts drawing off only while FDeferFolderCharts is set and the folder page exists but is hidden;
// any other call draws at once. The stale flag doesn't record which half was asked for, so one
// put-off elements drawing later brings all three comparisons.
void TResultsPages::DrawFolderCharts(bool elements, bool materials)
{
    if (FDeferFolderCharts && FFolderPage && !FFolderPage->isVisible()) {
        FFolderChartsStale = true;
        return;
    }
    if (elements)
        DrawElementsComparison(*FHost);
    if (materials) {
        DrawMaterialsComparison(*FHost);
        DrawGroupedMaterialsComparison(*FHost);
    }
}

bool TResultsPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == FFolderPage && FFolderChartsStale) {
        // Cleared before drawing, so the next Show draws nothing unless another refresh has marked
        // the charts stale. The event is passed on and not consumed.
        FFolderChartsStale = false;
        Guarded(FFolderPage, [this] { DrawFolderCharts(true, true); });
    }
    return QObject::eventFilter(watched, event);
}

// The pages are held by QPointer, which turns null when its widget is destroyed. A page that
// already went with its sheet is thus not deleted twice, since deleting null does nothing.
TResultsPages::~TResultsPages()
{
    // The window keeps its sheets; the pages and their handlers go with us.
    delete FProjectPage.data();
    delete FElementPage.data();
    delete FReportPreviewPage.data();
    delete FWindowPage.data();
    delete FFolderPage.data();
    delete FTecFolderPage.data();
    delete FTecPage.data();
    delete FEnergyPage.data();
}

// The page must exist when this is called: the pointer is dereferenced without a test. The same
// precondition holds for the page accessors that follow.
TElementLCAPage &TResultsPages::ElementPage() const
{
    return *FElementPage;
}

TWindowLCAPage &TResultsPages::WindowPage() const
{
    return *FWindowPage;
}

TElementsFolderPage &TResultsPages::ElementsFolderPage() const
{
    return *FFolderPage;
}

TTechnicalFolderPage &TResultsPages::TechnicalFolderPage() const
{
    return *FTecFolderPage;
}

TTechnicalPage &TResultsPages::TechnicalPage() const
{
    return *FTecPage;
}

TEnergyPage &TResultsPages::EnergyPage() const
{
    return *FEnergyPage;
}

TProjectLCAPage &TResultsPages::ProjectLCAPage() const
{
    return *FProjectPage;
}

// The order of registration counts: the switch searches go through the roots in this order and
// stop at the first match.
void TResultsPages::AddPageRoot(QWidget *root)
{
    FPageRoots << root;
}

void TResultsPages::AddStoredSwitch(QAbstractButton *button)
{
    FStoredSwitches << button;
}

// The first button of that name under a living root decides. The fallback is returned only when no
// root has one; an unchecked box gives false even if the fallback is true.
bool TResultsPages::SwitchChecked(const QString &name, bool fallback) const
{
    for (const QPointer<QWidget> &root : FPageRoots)
        if (root)
            if (auto *b = root->findChild<QAbstractButton *>(name))
                return b->isChecked();
    return fallback;
}

// A box that is ticked but disabled counts as off, and so does one inside a disabled parent. The
// fallback stands for a missing box, not for a disabled one.
bool TResultsPages::SwitchCheckedAndEnabled(const QString &name, bool fallback) const
{
    for (const QPointer<QWidget> &root : FPageRoots)
        if (root)
            if (auto *b = root->findChild<QAbstractButton *>(name))
                return b->isChecked() && b->isEnabled();
    return fallback;
}

// ---- dispatch ------------------------------------------------------------------------------

void TResultsPages::RefreshFocusedResults(IPageHost &host)
{
    // The element's type picks the routine and the dynamic_cast then confirms the class; if the
    // two disagree, no results are refreshed for that element.
    switch (host.GetFocusedNodeKind()) {
    case pnkElement: {
        TPirdElem *elem = host.GetFocusedElement(false);
        // No element: not even the page state.
        if (!elem)
            return;
        switch (elem->elemtype()) {
        case TPirdElemType::eltPirdItem:
            if (auto *item = dynamic_cast<TPirdItem *>(elem))
                RefreshElementLCA(host, item);
            break;
        case TPirdElemType::eltPirdProject:
            // True asks for a full recalculation, unlike the divisor switches, which show the
            // stored output again.
            RefreshProjectLCA(host, true);
            break;
        case TPirdElemType::eltPirdTechnical:
            if (auto *tec = dynamic_cast<TPirdTechnical *>(elem))
                RefreshTechnicalLCA(host, tec);
            break;
        case TPirdElemType::eltPirdEnergy:
            if (auto *energy = dynamic_cast<TPirdEnergy *>(elem))
                RefreshEnergyLCA(host, energy);
            break;
        case TPirdElemType::eltPirdWindow:
            if (auto *win = dynamic_cast<TPirdWindow *>(elem))
                RefreshWindowLCA(host, win);
            break;
        default:
            break;
        }
        break;
    }
    case pnkTechnicalFolder:
        RefreshTechnicalFolder(host);
        break;
    case pnkElementsFolder:
        RefreshElementsFolder(host);
        break;
    default:
        break;
    }
    // Runs after the results, for folders and elements alike, so the page state is set on pages
    // that are already refilled.
    RefreshFocusedPageState(host);
}

// Can also be called alone, as it calculates nothing itself. Node kinds other than the elements
// folder and an element are left as they are, so a technical folder gets no state update here.
void TResultsPages::RefreshFocusedPageState(IPageHost &host)
{
    const int kind = host.GetFocusedNodeKind();
    if (kind == pnkElementsFolder) {
        host.Pages().UpdateFolderPagesState(host);
        return;
    }
    if (kind != pnkElement)
        return;
    TPirdElem *elem = host.GetFocusedElement(false);
    if (!elem)
        return;
    IEditingPages &pages = host.Pages();
    switch (elem->elemtype()) {
    case TPirdElemType::eltPirdItem:
        pages.UpdateElementPageState(host, dynamic_cast<TPirdItem *>(elem));
        break;
    case TPirdElemType::eltPirdProject:
        pages.UpdateProjectPage(host);
        break;
    case TPirdElemType::eltPirdTechnical:
        pages.UpdateTechnicalPageState(host, dynamic_cast<TPirdTechnical *>(elem));
        break;
    case TPirdElemType::eltPirdEnergy:
        pages.UpdateEnergyPageState(host);
        break;
    case TPirdElemType::eltPirdWindow:
        pages.UpdateWindowPageState(host, dynamic_cast<TPirdWindow *>(elem));
        break;
    default:
        break;
    }
}

// ---- divisors -------------------------------------------------------------------------------

double TResultsPages::GetProjectDivisor(IPageHost &host)
{
    return ProjectDivisor(host.CurrentProject(), FProjectPage->ckProj__ImpactsByM2SRE->isChecked(),
                          FProjectPage->ckProj__ImpactsByYear->isChecked());
}

// The folder's own boxes are read, not the building page's, so the two pages can show the same
// output under different divisors. A missing box counts as checked, here and in the two technical
// divisors below.
double TResultsPages::GetElementsFolderDivisor(IPageHost &host)
{
    return ProjectDivisor(host.CurrentProject(),
                          SwitchChecked(QStringLiteral("ckElemsFolder__ImpactsByM2SRE"), true),
                          SwitchChecked(QStringLiteral("ckElemsFolder__ImpactsByYear"), true));
}

double TResultsPages::GetTechnicalFolderDivisor(IPageHost &host)
{
    return ProjectDivisor(host.CurrentProject(),
                          SwitchChecked(QStringLiteral("ckTecFolder__ImpactsByM2SRE"), true),
                          SwitchChecked(QStringLiteral("ckTecFolder__ImpactsByYear"), true));
}

double TResultsPages::GetTechnicalDivisor(IPageHost &host)
{
    return ProjectDivisor(host.CurrentProject(), SwitchChecked(QStringLiteral("ckTec__ImpactsByM2SRE"), true),
                          SwitchChecked(QStringLiteral("ckTec__ImpactsByYear"), true));
}

// The two boxes for square metres count only while enabled, the box for years by its tick alone. A
// missing box counts as unchecked, the opposite of the folder and technical divisors.
double TResultsPages::GetElementDivisor(IPageHost &host, double area)
{
    return ElementDivisor(
        host.CurrentProject(), area, SwitchCheckedAndEnabled(QStringLiteral("ck__ImpactsByM2Item"), false),
        ProjectHost().IsBLD(), SwitchCheckedAndEnabled(QStringLiteral("ckItem__ImpactsByM2SRE"), false),
        SwitchChecked(QStringLiteral("ckItem__ImpactsByYear"), false));
}

double TResultsPages::GetWindowDivisor(IPageHost &host, double area)
{
    return ElementDivisor(
        host.CurrentProject(), area, SwitchCheckedAndEnabled(QStringLiteral("ck__ImpactsByM2Win"), false),
        ProjectHost().IsBLD(), SwitchCheckedAndEnabled(QStringLiteral("ckWin__ImpactsByM2SRE"), false),
        SwitchChecked(QStringLiteral("ckWin__ImpactsByYear"), false));
}

TComparisonTables::TContext TResultsPages::ComparisonContext(IPageHost &host)
{
    TComparisonTables::TContext c;
    c.project = host.CurrentProject();
    c.isLCA = ProjectHost().IsLCA();
    c.quickCalc = QuickCalcOn();
    c.divisor = GetElementsFolderDivisor(host);
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    // The function keeps a reference to the preferences, so a context must not be used after they
    // are gone.
    c.color = [&prefs](int i) {
        // The palette's first 24 colours, in turn.
        constexpr int used = 24;
        // The double remainder keeps the index within 0 to 23 even for a negative i: 24 gives 0,
        // and -1 gives (-1 + 24) % 24 = 23.
        return prefs.colors[std::size_t(((i % used) + used) % used)];
    };
    return c;
}

// ---- the building's LCA page -------------------------------------------------------------------

void TResultsPages::RefreshProjectLCA(IPageHost &host, bool recalculate)
{
    // Without a project the page keeps what it shows.
    TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return;
    host.UpdateZoneWarnings();
    {
        // The calculation and the elements' thermal values read the same
        // constructions: each is parsed once for both.
        const TConstructionParseScope parses;
        // Must come before the tables, the grid and the charts, which all read the LCABuilding
        // that this call brings up to date.
        if (recalculate)
            prj->CalcLCA(-1);
        const TComparisonTables::TContext context = ComparisonContext(host);
        // Set just for the two table refills, whose callbacks look at it in DrawFolderCharts. The
        // rollback restores the former value on leaving the block, by an exception too.
        const QScopedValueRollback<bool> defer(FDeferFolderCharts, true);
        FComparison.RefreshElementsTable(prj->LCABuilding, context);
        FComparison.RefreshMaterialsTables(prj->LCABuilding, recalculate, context);
    }
    // Taken from the building page's boxes and used for the grid and the targets; the tables above
    // were given the elements folder's divisor through their context.
    const double divisor = GetProjectDivisor(host);
    FProjectPage->ShowNotComputedNote(NotComputedNote(prj->LCABuilding));
    FillProjectLCAGrid(*FProjectPage->gdProjLCANumModel, prj->LCABuilding, divisor);
    DrawTargetCharts(host, prj->LCABuilding.output, divisor);
    DrawProjectLifeCycleCharts(host);
}

// Draws from the stored output without calculating, so a click on a legend or display switch can
// call it directly.
void TResultsPages::DrawProjectLifeCycleCharts(IPageHost &host)
{
    TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return;
    TProjectLCAPage &page = *FProjectPage;
    TProjectLegend legend = page.Legend();
    const TTabImpactGraphique entries = BuildProjectLifeCycleEntries(
        legend, prj->LCABuilding, ResultsDisplayPrefs(), GetProjectDivisor(host));
    // The legend read from the page goes through the entry builder and is then put back, so the
    // page shows the legend as the builder left it.
    page.ApplyLegend(legend);
    TChartParams params = ProjectLifeCycleChartParams(page.ChartOptions());
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    TLCAChartWidget *charts[] = {page.tcBatPhases1, page.tcBatPhases2, page.tcBatPhases3, page.tcBatPhases4};
    // The four specs are drawn in place through their addresses, whereas ApplyGauge works on a
    // copy. Each widget therefore needs the Render call below to show the result.
    DrawLCACharts(&charts[0]->Spec(), &charts[1]->Spec(), &charts[2]->Spec(), &charts[3]->Spec(),
                  CurrentIndicators(), entries, params);
    for (TLCAChartWidget *c : charts)
        c->Render();
}

void TResultsPages::DrawTargetCharts(IPageHost &host, const TLCAOutput &output, double divisor)
{
    // A drawing can change the gauges' geometry, whose signal leads back to this page's drawing; a
    // nested call ends here.
    if (FDrawingTargets)
        return;
    TPirdProject *prj = host.CurrentProject();
    IProjectHost &ph = ProjectHost();
    const TLCANorm norm = ph.LCAGetCalcNorm();
    const TTargetSheet sheet = TargetSheetOfNorm(norm);
    if (sheet == TTargetSheet::tsNone || !prj)
        return;
    // Raised after the early returns, so none of them can leave it set and block later drawings.
    FDrawingTargets = true;
    TProjectLCAPage &page = *FProjectPage;
    // The inputs carry the state of both boxes besides the divisor, and they must agree: a caller
    // passes the divisor made from these same boxes.
    TTargetInputs in;
    in.norm = norm;
    in.calcVersion = ph.LCAGetCalcVersion();
    in.threshold = ph.LCAGetCalcOptions().threshold;
    in.referenceArea = prj->sRef();
    in.lifespan = prj->bls();
    in.perM2 = page.ckProj__ImpactsByM2SRE->isChecked();
    in.perYear = page.ckProj__ImpactsByYear->isChecked();

    if (sheet == TTargetSheet::tsMECO) {
        const TMECOSheet s = ComputeMECOSheet(output, divisor, in);
        page.pcProjectLimits->SetActivePage(page.tsProjectLimitsMECO);
        // The group's visibility is set even when the sheet isn't filled; texts and gauges then
        // keep their previous content.
        page.gbLimitsMECOGWP->setVisible(s.gwpGroupVisible);
        if (s.filled) {
            page.laTotalNRE->setText(s.totalNRE);
            page.laTotalGWP->setText(s.totalGWP);
            page.laLimitNRE1->setText(s.limitNRE1);
            page.laLimitNRE2->setText(s.limitNRE2);
            page.laLimitGWP1->setText(s.limitGWP1);
            page.laLimitGWP2->setText(s.limitGWP2);
            ApplyGauge(page.tcMECO, page.paSNBS_NRE, s.gaugeNRE, in.threshold);
            ApplyGauge(page.tcSNBCH, page.paSNBS_GWP, s.gaugeGWP, in.threshold);
            page.imThumbsNRE->setVisible(s.thumbsVisible);
            page.imThumbsGWP->setVisible(s.thumbsVisible);
            // The thumbs' states are set only when they are shown, so hidden ones keep an old
            // state.
            if (s.thumbsVisible) {
                page.imThumbsNRE->SetState(s.thumbNRE);
                page.imThumbsGWP->SetState(s.thumbGWP);
            }
        }
    } else {
        const TSIA2040Sheet s = ComputeSIA2040Sheet(output, divisor, in);
        page.pcProjectLimits->SetActivePage(page.tsProjectLimitsSIA2040);
        if (s.filled) {
            // One row per indicator. Position i ties together a label, its gauge widget and the
            // computed values, so the three lists must keep the same order. The rows refer to the
            // sheet s and are valid only as long as it is.
            struct TRow {
                const TSIA2040Indicator &values;
                TGaugeChartWidget *gauges[3];
                QLabel *labels[3];
                TThumbImage *thumbs;
            } rows[] = {
                {s.nre,
                 {page.tc2040nreConst, page.tc2040nreExpl, page.tc2040nreTot},
                 {page.laLimit2040nreConst, page.laLimit2040nreExpl, page.laLimit2040nreTotal},
                 page.imThumbs2040_NRE},
                {s.gwp,
                 {page.tc2040gwpConst, page.tc2040gwpExpl, page.tc2024gwptot},
                 {page.laLimit2040gwpConst, page.laLimit2040gwpExpl, page.laLimit2040gwpTotal},
                 page.imThumbs2040_GWP},
            };
            for (const TRow &row : rows) {
                // An indicator without values is passed over alone; its widgets stay as they were
                // and the other row is still drawn.
                if (!row.values.filled)
                    continue;
                for (int i = 0; i < 3; ++i) {
                    row.labels[i]->setText(row.values.labels[std::size_t(i)]);
                    ApplyGauge(row.gauges[i], nullptr, row.values.gauges[std::size_t(i)], in.threshold);
                }
                row.thumbs->SetState(row.values.thumb);
            }
        }
    }
    FDrawingTargets = false;
    // Laid out again by this very drawing: once more, after it.
    if (FGeometryChangedWhileDrawing) {
        FGeometryChangedWhileDrawing = false;
        // Queued, so the redraw starts from the event loop after this call has returned. However
        // many geometry signals came during the drawing, the single flag leads to one more pass,
        // and if that pass moves nothing the chain ends.
        QMetaObject::invokeMethod(this, &TResultsPages::TargetGaugeGeometryChanged, Qt::QueuedConnection);
    }
}

void TResultsPages::TargetGaugeGeometryChanged()
{
    // The rating panels follow the gauges' plot areas: drawn again when the
    // page is shown and rates by classes.
    if (FDrawingTargets) {
        // The request is noted rather than lost: DrawTargetCharts looks at this flag when it has
        // finished.
        FGeometryChangedWhileDrawing = true;
        return;
    }
    TPirdProject *prj = FHost->CurrentProject();
    if (!prj)
        return;
    if (ProjectHost().LCAGetCalcOptions().threshold != TLCAThreshold::limSNBS)
        return;
    // Without a sheet, or with another one in front, nothing is drawn.
    if (!FSheet || FHost->ActiveInfoSheet() != FSheet)
        return;
    // Uses the stored output: a change of size alters the layout of the panels, not the results.
    DrawTargetCharts(*FHost, prj->LCABuilding.output, GetProjectDivisor(*FHost));
}

// ---- the window's display routines ---------------------------------------------------------------

void TResultsPages::UpdateIndicatorLabels(IPageHost &host)
{
    UpdateProjectIndicatorLabels(host);
    UpdateTechnicalFolderIndicatorLabels(host);
    UpdateTechnicalIndicatorLabels(host);
    UpdateElementsFolderIndicatorLabels(host);
    UpdateEnergyIndicatorLabels(host);
    UpdateElementIndicatorLabels(host);
    UpdateWindowIndicatorLabels(host);
}

void TResultsPages::UpdateProjectIndicatorLabels(IPageHost &)
{
    // The numeric table's heading follows the switches that divide its
    // numbers.
    TProjectLCAPage &page = *FProjectPage;
    const bool perM2 = page.ckProj__ImpactsByM2SRE->isChecked();
    const bool perYear = page.ckProj__ImpactsByYear->isChecked();
    QStandardItemModel &grid = *page.gdProjLCANumModel;
    // Row 0 is the heading, and the position p serves as the column. Column 0 is left to the row
    // titles that AfterTranslate writes.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        grid.setData(grid.index(0, p), IndicatorNameAndUnit(p, perM2, perYear, false));
}

void TResultsPages::UpdateElementsFolderIndicatorLabels(IPageHost &)
{
    if (!FFolderPage)
        return;
    const bool perYear = FFolderPage->ckElemsFolder__ImpactsByYear->isChecked();
    const bool perM2 = FFolderPage->ckElemsFolder__ImpactsByM2SRE->isChecked();
    // The comparisons' indicator choices and their grids' impact titles.
    QStringList abbreviations;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
        // A missing indicator still adds an empty entry, so that the index in the selector keeps
        // matching the indicator's position.
        abbreviations << (ind ? ind->abr : QString());
    }
    for (TComparisonControls *c : {&FFolderPage->elements, &FFolderPage->materials, &FFolderPage->grouped}) {
        const int index = c->highLow->currentIndex();
        // Clearing and refilling would change the current index and set off the selector's
        // handlers. The blocker lasts to the end of this pass, and the former choice is put back
        // under it; with no former choice the first entry is taken.
        const QSignalBlocker block(c->highLow);
        c->highLow->clear();
        c->highLow->addItems(abbreviations);
        c->highLow->setCurrentIndex(index >= 0 ? index : 0);
        // The impact columns are the table's last four. With 9 columns, first is 5, so position 1
        // titles column 5 and position 4 titles column 8.
        const int first = c->numModel->columnCount() - 4;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            c->numModel->SetTitle(first + p - 1, IndicatorNameAndUnit(p, perM2, perYear, false));
    }
}

// Needs the building, element, folder and window pages to exist, as none is tested. The selection
// grids are only asked to repaint, on the viewport because that is where a Qt item view paints its
// cells.
void TResultsPages::UpdateLegendColors(IPageHost &)
{
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    FProjectPage->PaintSwatches(prefs);
    FElementPage->phases.PaintSwatches(prefs);
    FFolderPage->elements.selectGrid->viewport()->update();
    FFolderPage->materials.selectGrid->viewport()->update();
    FFolderPage->grouped.selectGrid->viewport()->update();
    FWindowPage->phases.PaintSwatches(prefs);
    PaintServicesSwatches(prefs);
}

void TResultsPages::AfterTranslate(IPageHost &)
{
    QStandardItemModel &grid = *FProjectPage->gdProjLCANumModel;
    for (int r = 0; r < int(ProjectLCAGridRowTexts.size()); ++r) {
        const TGridRowText &t = ProjectLCAGridRowTexts[std::size_t(r)];
        // Row texts start below the heading: text 0 goes to row 1. The French text is passed along
        // as the default for its ident.
        grid.setData(grid.index(r + 1, 0),
                     AppTexts().Translate(QString::fromLatin1(t.ident), QString::fromUtf8(t.french)));
    }
    FProjectPage->RetranslateTabs();
    // The headings are set again here as well, because their names and units also depend on the
    // language.
    UpdateProjectIndicatorLabels(*FHost);
    AfterTranslateElementPages();
    AfterTranslateFolderAndServices();
    // Result controls live in the window's sheets, some taken into editing
    // pages: the whole window is searched.
    if (QWidget *window = FSheet ? FSheet->window() : nullptr) {
        TranslateResultTabs(window);
        RetranslateCaptions(window);
    }
}

// A value that was never stored leaves its control as it was built. Controls that have been
// destroyed are skipped.
void TResultsPages::LoadStoredSwitches(TAppStorage &storage, const QString &path)
{
    for (const QPointer<QAbstractButton> &b : FStoredSwitches) {
        if (!b)
            continue;
        // The object name is part of the key: path "P/" and a box named "ckTec__ImpactsByYear"
        // give "P/ckTec__ImpactsByYear.Checked". Renaming a control therefore loses its stored
        // state.
        const QString key = path + b->objectName() + QStringLiteral(".Checked");
        if (storage.ValueExists(key))
            b->setChecked(storage.ReadBoolean(key, b->isChecked()));
    }
    for (const QPointer<QComboBox> &c : FStoredSelectors) {
        if (!c)
            continue;
        const QString key = path + c->objectName() + QStringLiteral(".ItemIndex");
        if (storage.ValueExists(key)) {
            const int index = storage.ReadInteger(key, c->currentIndex());
            // The stored index may not fit the present list: 5 in a list of 4 entries is ignored
            // and the current choice stays.
            if (index >= 0 && index < c->count())
                c->setCurrentIndex(index);
        }
    }
    // Of the element's materials view only Separated and Pie are kept; a
    // group of radio buttons always has one checked: Stacked when both were
    // stored unchecked.
    if (FElementPage) {
        // Comes after the loop above because Qt doesn't let setChecked(false) clear the checked
        // button of an exclusive group; checking Stacked is what releases the other. Both keys
        // must exist and both be false, so a first run keeps the default view.
        TChartSet &mats = FElementPage->matCharts;
        const QString separated = path + mats.separated->objectName() + QStringLiteral(".Checked");
        const QString pie = path + mats.pie->objectName() + QStringLiteral(".Checked");
        if (storage.ValueExists(separated) && storage.ValueExists(pie) &&
            !storage.ReadBoolean(separated, true) && !storage.ReadBoolean(pie, true))
            mats.stacked->setChecked(true);
    }
}

// Writes the keys that LoadStoredSwitches reads, so the suffixes and the path must stay the same
// in both. The value of a destroyed control is not written, which leaves its earlier entry
// untouched.
void TResultsPages::SaveStoredSwitches(TAppStorage &storage, const QString &path)
{
    for (const QPointer<QAbstractButton> &b : FStoredSwitches)
        if (b)
            storage.WriteBoolean(path + b->objectName() + QStringLiteral(".Checked"), b->isChecked());
    for (const QPointer<QComboBox> &c : FStoredSelectors)
        if (c)
            storage.WriteInteger(path + c->objectName() + QStringLiteral(".ItemIndex"), c->currentIndex());
}
