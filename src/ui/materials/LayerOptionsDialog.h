#pragma once

// The options of one layer of the construction being edited: integrated
// heating, air voids in the insulation, the heat losses through mechanical
// fasteners (computed, point or linear values), the LCA options (structure,
// not renewed, LCA only, own mass) and the rain correction of an inverted
// roof. Nothing reaches the layer before OK.

#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TNumericEdit;
class TSimplePageControl;
class TSimpleSheet;

class TfmEditConstructionLayerOptions : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmEditConstructionLayerOptions(QWidget *parent = nullptr);

    // Fills the dialog from the layer; the inverted-roof page is offered for
    // an insulation layer of a roof only.
    void Fill(const TMatLayer &layer, TParentEnveloppeType envType);
    // Writes the options back in their order; only the chosen fastener
    // kind's values.
    void WriteBack(TMatLayer &layer);
    // OK: refused while the product of the chosen fastener kind holds a
    // character the construction string cannot carry.
    void bb__OkClick();

    // The page of the inverted roof is offered.
    bool InvertedRoofOffered() const;

    QTabWidget *pcInfo;
    QWidget *ts__BaseOptions, *ts__MechFasteners, *ts__LCAOptions, *ts__InvertedRoof;
    // Base options
    QCheckBox *ck__IntegratedHeating;
    QGroupBox *rg__AirVoids;
    QRadioButton *rgAirVoids__AirVoids_items_0, *rgAirVoids__AirVoids_items_1, *rgAirVoids__AirVoids_items_2;
    // Fasteners
    QGroupBox *gb__FastenerLosses;
    QRadioButton *rb__FastCalc, *rbFastPsi, *rbFastChi;
    TSimplePageControl *pcFasteners;
    TSimpleSheet *tsFastCalc, *tsFastChi, *tsFastPsi;
    TNumericEdit *enFastLambda, *enFastNumCalc, *enFastArea, *enFastD1;
    QCheckBox *ck__FastTotallyPenetrates;
    TNumericEdit *enFastChi, *enFastNumChi;
    QLineEdit *edFastProductChi;
    TNumericEdit *enFastPsi, *enFastPsiLength;
    QLineEdit *edFastProductPsi;
    // LCA
    QGroupBox *gb__Structure;
    QRadioButton *rb__SupStruct, *rb__SupStructNonBearing;
    QCheckBox *ck__NotRenewed, *ck__NotInUValue;
    QWidget *paMassLCA;
    QCheckBox *ck__MassLCA;
    TNumericEdit *enMassLCA;
    QLabel *laMassUnit;
    // Inverted roof
    QGroupBox *gb__InvertedRoofCorrection;
    TNumericEdit *enAvgRain;
    QRadioButton *rb__InvRoofFixed, *rb__InvRoofOther;
    QWidget *paInvRoofFx;
    TNumericEdit *enDrainage, *enThermalLosses;
    QPushButton *bb__Ok, *bb__Cancel;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void ShowFastenerSheet();
    void UpdateMassState();
    void UpdateInvertedRoofState();
    bool FInvertedRoofOffered = false;
};

// Creates, fills and shows the dialog on the layer; true when it closed with
// OK and the layer was written.
bool EditLayerOptions(QWidget *parent, TMatLayer &layer, TParentEnveloppeType envType);

// The characters the construction string writes unescaped and cannot read
// back in a fastener's product text.
bool IsValidFastenerProduct(const QString &product);
