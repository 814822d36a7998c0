#pragma once

// The LCA parts of the element page (sheet tsItem) and of the window page
// (sheet tsWindow): the phase table and charts with their boxes and view
// options, the layers (or components) with their charts, the divisor boxes,
// and on the element page the headline per m² and the building-physics
// figures. The pages hold the controls in their initial state; what fills
// them is TResultsPages. The editing pages arrange them by object name.

#include "common/MemTable.h"

#include <QList>
#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class TLCAChartWidget;
class TSelectionGridModel;

// Four indicator charts with their display options.
struct TChartSet {
    QCheckBox *showValues = nullptr, *d3 = nullptr;
    QRadioButton *separated = nullptr, *stacked = nullptr, *pie = nullptr;
    std::array<TLCAChartWidget *, 4> charts{};
    void Render();
};

// The phase boxes: manufacturing, replacement, elimination, transport, total.
struct TPhaseBoxes {
    QCheckBox *manufacturing = nullptr, *replacement = nullptr, *elimination = nullptr, *transport = nullptr,
              *total = nullptr;
    // Their swatches, in the same order.
    std::array<QLabel *, 5> swatches{};
    // The boxes' swatches painted in the preferences' colours.
    void PaintSwatches(const struct TLCAPrefs &prefs);
};

class TElementLCAPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TElementLCAPage(QWidget *parent = nullptr);

    QCheckBox *ck__ImpactsByM2Item, *ckItem__ImpactsByM2SRE, *ckItem__ImpactsByYear;
    // Under the lifespans of the eCCC-Bât codes: the layers that the rules
    // leave without a code, which take the lifespan of the other method.
    QLabel *laItemLifespanNote;
    std::array<QLabel *, 4> laItem{};
    QTableView *gdItemLCANum;
    QStandardItemModel *gdItemLCANumModel;
    TPhaseBoxes phases;
    TChartSet phaseCharts;

    TMemTable kbmItemMaterials;
    QTableView *dgItemMaterials, *dgItemMaterialsSelect;
    TSelectionGridModel *dgItemMaterialsModel, *dgItemMaterialsSelectModel;
    TChartSet matCharts;
    QLabel *laItemMatsFooter;

    QLabel *laValUStatic, *laValUDynamic, *laCapTherm, *laGlaserEval, *imGlaserWarning;
    QComboBox *cbGlaserWantedMonth;

    // The switches kept from one run to the next.
    QList<QAbstractButton *> StoredSwitches() const;
};

class TWindowLCAPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TWindowLCAPage(QWidget *parent = nullptr);

    QCheckBox *ck__ImpactsByM2Win, *ckWin__ImpactsByM2SRE, *ckWin__ImpactsByYear;
    // Under the lifespans of the eCCC-Bât codes: that the window's parts,
    // which have none, take those of the other method.
    QLabel *laWinLifespanNote;
    std::array<QLabel *, 4> laUserLCAIndicator{};
    QTableView *gdWinLCANum, *gdWinMatsNum;
    QStandardItemModel *gdWinLCANumModel, *gdWinMatsNumModel;
    TPhaseBoxes phases;
    TChartSet phaseCharts;
    TChartSet matCharts;

    QList<QAbstractButton *> StoredSwitches() const;
};

// The fields of the element's layers table.
void DefineLayersTable(TMemTable &table);
