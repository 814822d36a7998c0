#pragma once

// The elements folder's page (sheet tsElementsFolder): the table of the
// building's elements with their physics (tsElementsFolder__PHB) and the
// LCA tab (tsElementsFolder__Ecobilan) with three comparisons — elements,
// material layers and materials grouped — each a selection grid with check
// boxes and swatches, a numeric grid, four charts, display options, a share
// label and the choice of its indicator. The grids show the comparison
// tables (results/ComparisonTables.h); TResultsPages draws the charts.

#include "results/ui/ElementLCAPages.h"

#include <QList>
#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTableView;
class TComparisonTables;
class TSelectionGridModel;

// One comparison's controls.
struct TComparisonControls {
    QTableView *selectGrid = nullptr, *numGrid = nullptr;
    TSelectionGridModel *selectModel = nullptr, *numModel = nullptr;
    TChartSet charts;
    QLabel *shareLabel = nullptr;
    QComboBox *highLow = nullptr;
    QRadioButton *freeSelection = nullptr, *highest25 = nullptr, *lowest25 = nullptr, *selectAll = nullptr,
                 *selectNone = nullptr;
};

class TElementsFolderPage : public QWidget
{
    Q_OBJECT
  public:
    TElementsFolderPage(TComparisonTables &tables, QWidget *parent = nullptr);

    QCheckBox *ckElemsFolder__ImpactsByM2SRE, *ckElemsFolder__ImpactsByYear;
    QWidget *tsElementsFolder__PHB, *tsElementsFolder__Ecobilan;
    QTableView *dgElementsFolderPHB;
    TSelectionGridModel *dgElementsFolderPHBModel;
    QCheckBox *ckElemsFolder__Manufacturing, *ckElemsFolder__Replacement, *ckElemsFolder__Elimination,
        *ckElemsFolder__Transport, *ckElemsFolder__Total2;
    TComparisonControls elements, materials, grouped;
    QLabel *grdFooterElemsCalculate;

    // The switches kept from one run to the next.
    QList<QAbstractButton *> StoredSwitches() const;
    // The combo boxes whose item index is kept.
    QList<QComboBox *> StoredSelectors() const;
};
