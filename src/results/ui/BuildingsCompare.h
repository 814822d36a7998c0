#pragma once

// The window "Comparaison de bâtiments": the open project beside saved
// project files, each read into a temporary project, calculated for its
// lifespan and kept as its building record (results/BuildingsComparison.h);
// a table of the buildings and four indicator charts of the checked ones,
// as totals or split into elements, installations, excavations and energy.
// The caller creates it, calls ShowCompare and frees it.

#include "results/BuildingsComparison.h"

#include "meImpacts/LCATableViews.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TLCAChartWidget;
class TSelectionGridModel;

class TfmBuildingsCompare : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmBuildingsCompare(QWidget *parent = nullptr);
    ~TfmBuildingsCompare() override;

    // Translates the window and shows it modally.
    void ShowCompare();
    // The files read, calculated and listed in order. A file that fails is
    // named with the reason (no project, gone, a folder, a failed
    // calculation); one cut short is listed with a warning that names it,
    // and its row stays marked.
    void AddFiles(const QStringList &files);
    void RefreshComparison();
    void DrawComparison();
    void UpdateCompareButtons();
    void RebuildBuildingsTree();
    void AfterTranslate();

    TBuildingsComparison &Data() { return FData; }
    // The save chooser of the table export; the save dialog by default.
    TSaveFileChooser SaveChooser;

    QTabWidget *pcCompare;
    QWidget *tab__Buildings, *tab__Comparison;
    QTableView *gdBuildings;
    TSelectionGridModel *gdBuildingsModel;
    QPushButton *bbUp, *bb__Delete, *bb__Add, *bbDown, *bbItemMat__ExportTable;
    TLCAChartWidget *Chart0, *Chart1, *Chart2, *Chart3;
    QTreeWidget *tv;
    QGroupBox *gb__MaterialsAndEnergy, *gbDisplayOptions;
    QCheckBox *ck__ElementsFolder, *ck__Technical, *ck__Excavations, *ck__Energie;
    QLabel *imgElementsFolder, *imgTechnical, *imgExcavations, *imgEnergie;
    QCheckBox *ck__ShowValues, *ck__3D;
    QRadioButton *rb__Totals, *rb__MaterialsAndEnergy;
    QCheckBox *ck__ImpactsByM2SRE, *ck__ImpactsByYear;
    QPushButton *cmd__Close;

  protected:
    // The files chosen to add; tests script them.
    virtual QStringList ChooseFiles();
    // The modal loop; tests look at the window instead.
    virtual void ExecWindow();
    void showEvent(QShowEvent *event) override;

  private:
    void SetIndicatorTitles();
    void NodeChanged(QTreeWidgetItem *item);
    void OptionClicked();
    TBuildingsComparison FData;
    bool FRebuilding = false;
};
