#pragma once

// The program's result pages as the main window reaches them
// (IResultsPages): the one dispatch from an edit to the results of the
// focused node, the reference divisors of each page, the building's LCA
// page with its target and life-cycle charts, and the memory tables of the
// elements folder's comparisons. The pages are built into the window's
// sheets through the page host; with a host that has none (tests) they
// stand on their own.
//
// The refreshes of the other nodes' pages, the comparison drawings and the
// indicator titles of those pages are members that do nothing here; the
// pages that need them fill them in.

#include "core/ui/UpperServices.h"

#include "results/ComparisonTables.h"

#include "meImpacts/LCATableViews.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QComboBox;
class QModelIndex;
class QTableView;
class TMemTable;
class QWidget;
class TElementLCAPage;
class TElementReportPreview;
class TElementReportPreviewer;
class TElementsFolderPage;
class TfmLayerLCA;
class TProjectLCAPage;
class TEnergyPage;
class TTechnicalFolderPage;
class TTechnicalPage;
class TWindowLCAPage;
struct TLCAPrefs;

class TResultsPages : public QObject, public IResultsPages
{
    Q_OBJECT
  public:
    explicit TResultsPages(IPageHost &host, QObject *parent = nullptr);
    ~TResultsPages() override;

    // ---- the dispatch
    void RefreshFocusedResults(IPageHost &host) override;
    void RefreshFocusedPageState(IPageHost &host) override;

    // ---- the building's LCA page
    void RefreshProjectLCA(IPageHost &host, bool recalculate) override;
    void DrawProjectLifeCycleCharts(IPageHost &host) override;
    // The target tab for the building's output and the project divisor.
    void DrawTargetCharts(IPageHost &host, const TLCAOutput &output, double divisor);

    // ---- divisors (1 without project)
    double GetProjectDivisor(IPageHost &host);
    double GetElementsFolderDivisor(IPageHost &host) override;
    double GetTechnicalFolderDivisor(IPageHost &host);
    double GetTechnicalDivisor(IPageHost &host) override;
    double GetElementDivisor(IPageHost &host, double area) override;
    double GetWindowDivisor(IPageHost &host, double area);

    // ---- the window's display routines
    void UpdateIndicatorLabels(IPageHost &host) override;
    void UpdateLegendColors(IPageHost &host) override;
    void AfterTranslate(IPageHost &host) override;
    void LoadStoredSwitches(TAppStorage &storage, const QString &path) override;
    void SaveStoredSwitches(TAppStorage &storage, const QString &path) override;

    // ---- an element, a window, one layer
    void RefreshElementPage(IPageHost &host, TPirdItem *item) override;
    void RefreshElementLCA(IPageHost &host, TPirdItem *item) override;
    void UpdateElementPhysics(IPageHost &host, TPirdItem *item) override;
    void DrawElementCharts(IPageHost &host, const TLCAElement &element) override;
    void FillElementMaterialsTable(IPageHost &host, const TLCAElement &element);
    void DrawElementMaterialsCharts(IPageHost &host) override;
    void WindowChanged(IPageHost &host, TPirdWindow *win) override;
    void CalcWindowValues(IPageHost &host, TPirdWindow *win);
    void RefreshWindowLCA(IPageHost &host, TPirdWindow *win) override;
    void ShowWindowLCAResults(IPageHost &host, const TLCAElement &element) override;
    void DrawWindowMaterialsCharts(IPageHost &host, const TLCAElement &element);
    void ShowLayerLCA(const TLCAMaterial &material) override;
    // The charts of another window's entries (ChartEntries.cpp).
    void DrawChartEntries(const QList<QWidget *> &chartSlots, const QList<TChartEntry> &entries,
                          const TChartEntriesParams &params) override;
    // The concrete calculator's report, on a report module of its own.
    void ShowConcreteReport(const TLCAInventory &inv, const TLCAImpact &impElim,
                            const QList<QPair<QString, QString>> &vars) override;

    // ---- the construction report and the element's report preview
    void PrepareReportModels(IPageHost &host) override;
    void PrintProject(IPageHost &host) override;
    void PrintConstructionReport(IPageHost &host, const QString &name, const QString &construction, int count,
                                 int month, const TPirdCalcOptions &options,
                                 unsigned char usageFlags) override;
    void PrintElement(IPageHost &host, TPirdItem *item) override;
    void PrintMaterialDBReport(IPageHost &host, TBasicMaterialDB *entry, const QString &country,
                               int variationIndex, const TPirdCalcOptions &options) override;
    void DelayReportUpdate(IPageHost &host, TPirdItem *item) override;
    void ElementReportTabChanged(IPageHost &host) override;
    void ProjectReplaced(IPageHost &host) override;
    bool ElementReportWheel(IPageHost &host, int delta) override;
    TElementReportPreview &ElementReportPage() const;
    TElementReportPreviewer &ElementReportPreviewer() const;

    // ---- the building services
    void RefreshTechnicalFolder(IPageHost &host) override;
    void RefreshTechnicalLCA(IPageHost &host, TPirdTechnical *tec) override;
    void RefreshEnergyLCA(IPageHost &host, TPirdEnergy *energy) override;
    TTechnicalFolderPage &TechnicalFolderPage() const;
    TTechnicalPage &TechnicalPage() const;
    TEnergyPage &EnergyPage() const;

    // ---- the elements folder
    void RefreshElementsFolder(IPageHost &host) override;
    void DrawElementsComparison(IPageHost &host) override;
    // The element of a comparison table's row (0-based) focused in the
    // project tree; withPage also shows its page.
    void FocusElementOfRow(IPageHost &host, int row, bool withPage);
    // The layer of the layers grid's row (0-based) of the focused element
    // in its window; nothing while the window's pages are filled.
    void ShowLayerOfRow(IPageHost &host, int row);

    TProjectLCAPage &ProjectLCAPage() const;
    TElementLCAPage &ElementPage() const;
    TElementsFolderPage &ElementsFolderPage() const;
    TWindowLCAPage &WindowPage() const;
    bool ItemUpdating() const { return FisItemUpdating; }
    TComparisonTables &Comparison() { return FComparison; }

    // ---- the commands of the result pages and of the tools menu
    void ShowEvolution() override;
    void ShowCompare() override;
    bool EditPrefs() override;
    QString GetProjectCalcOptionsText(IPageHost &host) override;
    // The handlers on controls the editing pages own (the floor areas of
    // the zones, the systems' areas, the adverts), found by object name
    // under root; none for a control that is missing.
    void AttachEditingControls(QWidget *root);
    // The save chooser of the table exports; the program's save dialog by
    // default.
    void SetSaveFileChooser(TSaveFileChooser chooser) { FSaveChooser = std::move(chooser); }
    // The batch selections of a comparison table.
    enum class TBatchSelect { Highest25, Lowest25, All, None };
    void BatchSelect(TMemTable &table, QComboBox *selector, TBatchSelect what,
                     void (TResultsPages::*draw)(IPageHost &));
    // The order button of a table: sorts it on the selected indicator,
    // each press the other way.
    void OrderTable(TMemTable &table, QComboBox *selector, void (TResultsPages::*draw)(IPageHost &));
    // The floor areas typed into the zones grid taken into the project.
    void AffectationsEdited(QWidget *grid, const QString &text);
    // What a refill of the comparison tables needs of the program.
    TComparisonTables::TContext ComparisonContext(IPageHost &host);

  protected:
    // A check box of the result pages by its object name: checked, and
    // checked and enabled; fallback when no page has it.
    bool SwitchChecked(const QString &name, bool fallback) const;
    bool SwitchCheckedAndEnabled(const QString &name, bool fallback) const;
    // The pages' root widgets, searched for switches.
    void AddPageRoot(QWidget *root);
    // Switches kept from one run to the next, besides the project page's.
    void AddStoredSwitch(QAbstractButton *button);

    // The indicator titles of each page, in the window's order.
    virtual void UpdateProjectIndicatorLabels(IPageHost &host);
    virtual void UpdateTechnicalFolderIndicatorLabels(IPageHost &host);
    virtual void UpdateTechnicalIndicatorLabels(IPageHost &host);
    virtual void UpdateElementsFolderIndicatorLabels(IPageHost &host);
    virtual void UpdateEnergyIndicatorLabels(IPageHost &host);
    virtual void UpdateElementIndicatorLabels(IPageHost &host);
    virtual void UpdateWindowIndicatorLabels(IPageHost &host);

    // The two materials comparisons, drawn after a refill of their tables.
    virtual void DrawMaterialsComparison(IPageHost &host);
    virtual void DrawGroupedMaterialsComparison(IPageHost &host);

    // The layer window shown modally; tests look at it instead.
    virtual void ExecLayerWindow(TfmLayerLCA &window, const TLCAMaterial &material);

  private:
    void ConnectProjectSwitches();
    void CreateResultCommands();
    void FillItemIndicatorSelector();
    void TargetGaugeGeometryChanged();
    QWidget *PlaceInSheet(IPageHost &host, const QString &sheetName, QWidget *page);
    void CreateElementPages(IPageHost &host);
    // The element and window pages' switches: the phase boxes and phase
    // view options, the materials view options, the divisors.
    void ElementPhaseSwitchClicked();
    void ElementMaterialsOptionClicked();
    void ElementDivisorClicked(QAbstractButton *box);
    void WindowPhaseSwitchClicked();
    void WindowMaterialsOptionClicked();
    void WindowDivisorClicked(QAbstractButton *box);
    void CreateReportPreview(IPageHost &host);
    void AfterTranslateElementPages();
    void AfterTranslateFolderAndServices();
    void CreateElementsFolderPage(IPageHost &host);
    void CreateServicesPages(IPageHost &host);
    void PaintServicesSwatches(const TLCAPrefs &prefs);
    // One materials comparison of the folder page: its table and controls.
    void DrawMaterialsOf(IPageHost &host, TMemTable &table, struct TComparisonControls &controls);
    // The share of the building's impacts the checked rows make.
    void SetShareLabel(IPageHost &host, struct TComparisonControls &controls, const TLCAImpacts &selected);

    IPageHost *FHost;
    TComparisonTables FComparison;
    QPointer<QWidget> FSheet;
    QPointer<TProjectLCAPage> FProjectPage;
    QPointer<TElementLCAPage> FElementPage;
    QPointer<TElementReportPreview> FReportPreviewPage;
    TElementReportPreviewer *FReportPreviewer = nullptr;
    QPointer<TWindowLCAPage> FWindowPage;
    QPointer<TElementsFolderPage> FFolderPage;
    QPointer<TTechnicalFolderPage> FTecFolderPage;
    QPointer<TTechnicalPage> FTecPage;
    QPointer<TEnergyPage> FEnergyPage;
    QList<QPointer<QComboBox>> FStoredSelectors;
    // Set while a layers or comparison table is refilled or walked: the
    // tables' change handlers then draw nothing.
    bool FisItemUpdating = false;
    QList<QPointer<QWidget>> FPageRoots;
    QList<QPointer<QAbstractButton>> FStoredSwitches;
    bool FDrawingTargets = false;
    bool FGeometryChangedWhileDrawing = false;
    // The building page's refresh refills the comparison tables too, but
    // their charts live on the elements folder: while that page is hidden
    // they are drawn when it is shown again, not on every edit.
    bool FDeferFolderCharts = false;
    bool FFolderChartsStale = false;
    void DrawFolderCharts(bool elements, bool materials);
    bool eventFilter(QObject *watched, QEvent *event) override;
    TSaveFileChooser FSaveChooser;
};

// The chart colours and legend swatches of the program (the central data
// module's preferences, the defaults without it).
const TLCAPrefs &ResultsDisplayPrefs();
// The four current indicators, for the chart routines.
TLCAIndicators CurrentIndicators();
// The column widths of a numeric grid of the result pages at a width (the
// client width for dgImpactsTecComponent); empty for another grid.
QList<int> ResultColumnWidths(const QString &grid, int width);
// Keeps the figures of a table of the result pages whole (the widths above
// as its layout, its names column giving way); nothing for another view.
void KeepResultFiguresWhole(QTableView *view);
// A cell of the systems' areas grid drawn red: its column's field (header
// user data, else header text) is "srest" and its value is below 0.
bool SysAreaIsNegative(const QModelIndex &index);
