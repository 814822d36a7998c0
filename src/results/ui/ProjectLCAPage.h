#pragma once

// The building's LCA page ("Ecobilan du bâtiment", the sheet tsProjectLCA of
// the main window): the target tab with the gauges of the project's norm,
// the life-cycle charts with their legend and display options, and the
// numeric table by phase and group. The page holds the controls in their
// initial state; what fills them is TResultsPages (ResultsPages.h), their
// click handlers come with the editing pages and the result commands, which
// find them by their object names.

#include "results/ProjectLCAResults.h"

#include <QList>

#include <QWidget>
#include <array>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class TGaugeChartWidget;
class TLCAChartWidget;
class TRatingPanelsWidget;
class TSimplePageControl;
class TSimpleSheet;
class TThumbImage;
struct TLCAPrefs;

class TProjectLCAPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TProjectLCAPage(QWidget *parent = nullptr);

    // ---- divisors and tabs
    QCheckBox *ckProj__ImpactsByM2SRE, *ckProj__ImpactsByYear;
    QTabWidget *pcProjLifeCycle;
    QWidget *tsProjLCAHome, *tsProjLCACharts, *tsProjLCANum;
    // Under the charts and the table: the elements the building's totals
    // leave out because they are not computed; hidden when every element
    // counts, and on the target tab, which says it above its verdicts.
    QLabel *laProjLCANotComputed;

    // ---- target tab
    // Above the gauges and thumbs: what their totals leave out, as under the
    // other tabs.
    QLabel *laTargetsNotComputed;
    TSimplePageControl *pcProjectLimits;
    TSimpleSheet *tsProjectLimitsMECO, *tsProjectLimitsSIA2040;
    QLabel *laTotalNRE, *laTotalGWP, *laLimitNRE1, *laLimitNRE2, *laLimitGWP1, *laLimitGWP2;
    TGaugeChartWidget *tcMECO, *tcSNBCH;
    TRatingPanelsWidget *paSNBS_NRE, *paSNBS_GWP;
    QGroupBox *gbLimitsMECOGWP;
    TThumbImage *imThumbsNRE, *imThumbsGWP;
    TGaugeChartWidget *tc2040nreConst, *tc2040nreExpl, *tc2040nreTot, *tc2040gwpConst, *tc2040gwpExpl,
        *tc2024gwptot;
    QLabel *laLimit2040nreConst, *laLimit2040nreExpl, *laLimit2040nreTotal, *laLimit2040gwpConst,
        *laLimit2040gwpExpl, *laLimit2040gwpTotal;
    TThumbImage *imThumbs2040_NRE, *imThumbs2040_GWP;

    // ---- life-cycle charts: legend, display options, charts
    QGroupBox *gb__ConstrElements, *gb__Technical, *gb__EnergyName, *gb__Excavations;
    QCheckBox *ck__Manufacturing, *ck__Replacement, *ck__Elimination, *ck__Transport, *ck__TotalElements;
    QCheckBox *ck__tecProduction, *ck__tecDistribDiff, *ck__tecSanitary, *ck__tecElectrical,
        *ck__tecVentilation, *ck__tecPV, *ck__tecSTC, *ck__TotalTechnical;
    QCheckBox *ck__energyHeating, *ck__energyDHW, *ck__energyCooling, *ck__energyLighting,
        *ck__energyVentilation, *ck__energyEquipment, *ck__TotalEnergy;
    QCheckBox *ck__Excavations;
    QLabel *imManufacturing, *imReplacement, *imElimination, *imTransport, *imTotalElements;
    QLabel *imTecProduction, *imTecDistribution, *imTecSanitary, *imTecElectrical, *imTecVentilation,
        *imTecPV, *imTecSTC, *imTotalTechnical;
    QLabel *imEnergyHeating, *imEnergyDHW, *imEnergyCooling, *imEnergyLighting, *imEnergyVentilation,
        *imEnergyEquipment, *imTotalEnergy;
    QLabel *imExcavations;
    QGroupBox *grpMe__DisplayOptions;
    QCheckBox *ckProjPhases__ShowValues, *ckProjPhases__3D;
    QRadioButton *rbProjPhases__Separated, *rbProjPhases__Stacked, *rbProjPhases__Pie;
    QPushButton *bb__Print;
    TLCAChartWidget *tcBatPhases1, *tcBatPhases2, *tcBatPhases3, *tcBatPhases4;

    // ---- numeric table
    QTableView *gdProjLCANum;
    QStandardItemModel *gdProjLCANumModel;
    QPushButton *bbProjLCA__ExportTable;

    // The legend as its check boxes stand, and the boxes' enabled states and
    // swatches set from a drawn legend.
    TProjectLegend Legend() const;
    void ApplyLegend(const TProjectLegend &legend);
    TProjectChartOptions ChartOptions() const;
    // The legend swatches in the preferences' colours.
    void PaintSwatches(const TLCAPrefs &prefs);
    // The switches kept from one run to the next.
    QList<QAbstractButton *> StoredSwitches() const;
    // Every check box of the legend (components, totals, excavations) and
    // the display options: each redraws the life-cycle charts.
    QList<QAbstractButton *> ChartSwitches() const;

    // The tab captions after a translation.
    void RetranslateTabs();
    // The note of the elements the totals leave out (empty when every one
    // counts), where the current tab shows it.
    void ShowNotComputedNote(const QString &note);

  signals:
    // A gauge of the Minergie-ECO sheet was laid out again.
    void targetGaugeGeometryChanged();

  private:
    void PlaceNotComputedNote();
    QWidget *CreateTargetTab();
    QWidget *CreateChartsTab();
    QWidget *CreateNumericTab();
    // Component boxes of the legend with their swatches, by group.
    std::array<QList<QCheckBox *>, 3> FComponents;
    std::array<QCheckBox *, 3> FTotals{};
    std::array<QList<QLabel *>, 3> FComponentSwatches;
    std::array<QLabel *, 3> FTotalSwatches{};
};
