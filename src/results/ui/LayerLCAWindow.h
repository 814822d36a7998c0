#pragma once

// The modal window "Ecobilan du matériau": the life-cycle impacts of one
// material layer of an element as a table of the four indicators per phase
// and four phase charts. The caller calculates the element, picks the
// layer's record, calls ShowLCA and frees the window afterwards.

#include "meImpacts/LCATypes.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QWidget;
class TLCAChartWidget;

class TfmLayerLCA : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmLayerLCA(QWidget *parent = nullptr);

    // Copies the record, draws it and shows the window modally.
    void ShowLCA(const TLCAMaterial &material);
    // Copies the record and draws it, without showing the window (the
    // window's own use is ShowLCA).
    void SetLCA(const TLCAMaterial &material);

    void AfterTranslate();
    void UpdateLayerGridTitles();
    void DrawLayerLCA();

    // ---- printable panel
    QWidget *paToPrint;
    QTableView *gdItemLCANum;
    QStandardItemModel *gdItemLCANumModel;
    TLCAChartWidget *tcItemPhases1, *tcItemPhases2, *tcItemPhases3, *tcItemPhases4;
    // ---- options
    QGroupBox *gbItem__ChartDisplayOptions, *gbItem__Phases;
    QCheckBox *rbItemPhases__ShowValues, *rbItemPhases__3D;
    QRadioButton *rbItemPhases__Separated, *rbItemPhases__Stacked, *rbItemPhases__Pie;
    QCheckBox *ckItem__Manufacturing, *ckItem__Transport, *ckItem__Elimination, *ckItem__Replacement,
        *ckItem__Total;
    QLabel *imItemManufacturing, *imItemTransport, *imItemElimination, *imItemReplacement, *imItemTotal;
    // ---- bottom
    QPushButton *bbItemPhases__Export, *bb__Print, *bb__Close;
    QCheckBox *ckItem__ImpactsByYear;

  private:
    void SwitchClicked(QAbstractButton *sender);
    void ExportClicked();
    void PrintClicked();
    TLCAMaterial FLCAMat;
};
