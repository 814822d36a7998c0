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

#include "meImpacts/LCATypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;
class TProjectLCAPage;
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

    TProjectLCAPage &ProjectLCAPage() const;
    TComparisonTables &Comparison() { return FComparison; }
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
    virtual void UpdateProjectIndicatorLabels(IPageHost &) {}
    virtual void UpdateTechnicalFolderIndicatorLabels(IPageHost &) {}
    virtual void UpdateTechnicalIndicatorLabels(IPageHost &) {}
    virtual void UpdateElementsFolderIndicatorLabels(IPageHost &host);
    virtual void UpdateEnergyIndicatorLabels(IPageHost &) {}
    virtual void UpdateElementIndicatorLabels(IPageHost &) {}
    virtual void UpdateWindowIndicatorLabels(IPageHost &) {}

    // The two materials comparisons, drawn after a refill of their tables.
    virtual void DrawMaterialsComparison(IPageHost &) {}
    virtual void DrawGroupedMaterialsComparison(IPageHost &) {}

  private:
    void TargetGaugeGeometryChanged();

    IPageHost *FHost;
    TComparisonTables FComparison;
    QPointer<QWidget> FSheet;
    QPointer<TProjectLCAPage> FProjectPage;
    QList<QPointer<QWidget>> FPageRoots;
    QList<QPointer<QAbstractButton>> FStoredSwitches;
    bool FDrawingTargets = false;
    bool FGeometryChangedWhileDrawing = false;
};

// The chart colours and legend swatches of the program (the central data
// module's preferences, the defaults without it).
const TLCAPrefs &ResultsDisplayPrefs();
// The four current indicators, for the chart routines.
TLCAIndicators CurrentIndicators();
