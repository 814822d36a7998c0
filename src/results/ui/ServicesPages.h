#pragma once

// The result parts of the building services' pages: the technical folder
// (sheet tsTechnicalFolder: the seven installations side by side, their
// legend and the add menu pmAddTec), one technical installation (sheet
// tsTechnical: impacts per system, per affectation and per component) and
// the operating energy (sheet tsEnergy: six uses with their delivered
// energy and input status). TResultsPages fills them.

#include "results/ui/ElementLCAPages.h"

#include <QList>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Four side-by-side charts without options.
struct TPlainCharts {
    std::array<TLCAChartWidget *, 4> charts{};
    void Render();
};

class TTechnicalFolderPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TTechnicalFolderPage(QWidget *parent = nullptr);
    QCheckBox *ckTecFolder__ImpactsByM2SRE, *ckTecFolder__ImpactsByYear, *ckTecFolder__ShowValues;
    // In the installations' order: production, distribution, sanitary,
    // electrical, ventilation, PV, STC.
    std::array<QCheckBox *, 7> legend{};
    std::array<QLabel *, 7> swatches{};
    QTableView *gdImpactsTecFolder;
    QStandardItemModel *gdImpactsTecFolderModel;
    TPlainCharts charts;
    QPushButton *bbAddTec;
    QMenu *pmAddTec;
    std::array<QAction *, 7> addEntries{};
    QList<QAbstractButton *> StoredSwitches() const;
};

class TTechnicalPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TTechnicalPage(QWidget *parent = nullptr);
    QCheckBox *ckTec__ImpactsByM2SRE, *ckTec__ImpactsByYear;
    TPlainCharts systems, affectations, components;
    QTableView *gdImpactsSysAffect;
    QStandardItemModel *gdImpactsSysAffectModel;
    QList<QAbstractButton *> StoredSwitches() const;
};

class TEnergyPage : public QWidget
{
    Q_OBJECT
  public:
    explicit TEnergyPage(QWidget *parent = nullptr);
    QCheckBox *ckEnergy__ImpactsByM2SRE, *ckEnergy__ImpactsByYear, *ckEnergy__ShowValues;
    QComboBox *cb__ConsoUnit;
    QTableView *gdImpactsEnergy;
    QStandardItemModel *gdImpactsEnergyModel;
    // heating, hot water, cooling, lighting, ventilation, equipment
    std::array<QLabel *, 6> status{};
    QLabel *laCategHeating, *laCategDHW, *laCategCooling, *laCategElectricity;
    TPlainCharts charts;
    QList<QAbstractButton *> StoredSwitches() const;
};
