#pragma once

// The LCA options tab of the project page: the calculation settings
// (engine and data versions, losses, transport, replacement rounding,
// targets, formwork, lifespans, small buildings, zones), the building
// settings (reference period, project type, photovoltaics), the choice of
// the quick calculation, the materials' LCA data, the floor areas by zone
// category, and the sheets of the excavation and preparatory works, of the
// quick calculation and of the Luxembourg certificate.

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TEditingPages;
class TLCAQuickSheet;
class TLCAStdSheet;
class TNumericEdit;
class TPirdProject;
class TRadioGroup;
struct TProjectState;

class TLCAOptionsTab : public QWidget
{
    Q_OBJECT

  public:
    TLCAOptionsTab(TEditingPages &pages, QWidget *parent);

    // The whole tab from the project, under the guard (saved and
    // restored). Preparatory-work entries whose quantity is no number are
    // left out with one warning.
    void UpdateLCAOptionsPage();
    // The rules of the project page for this tab.
    void ApplyState(const TProjectState &s);
    // The fixed texts of the area grid and the list entries replaced in the
    // active language.
    void AfterTranslate();

    // ---- handlers ---------------------------------------------------------------------
    // The nine fields of the calculation settings written from their
    // controls, whatever control changed; a target list first brings the
    // other one in step.
    void LCAParamsChange(QObject *sender);
    void cbCalcVersionChange();
    void cbDataVersionChange();
    void rg__QuickCalcClick(int index);
    void me__UseLossClick();
    void me__TransportNoneClick();

    // ---- controls ---------------------------------------------------------------------
    QGroupBox *gb__Calculation, *gb__Building, *gb__LCAMatData, *gb__BuildingAffectationsList;
    QComboBox *cbCalcVersion, *cbDataVersion, *cb__UseTransport, *cbLimits__1, *cbLCACoffrage,
        *cbLCALifespanMode, *cbLCASmallBuilding;
    QCheckBox *ck__UseLoss, *ck__UseAllZones, *ck__IsHabitPrescripOccup, *ck__IsFoodShop, *ck__LCAIsManuf,
        *ck__LCAisUser;
    QLabel *la__Transport, *la__NbRepl, *la__LimitTargetValues, *laBLS, *la__PVAutoConso, *laPVAutoConsoUnit,
        *la__PVAutoConsoMode, *laSRECalc, *laBldMecoZones, *imInfoArea;
    QToolButton *bbTransportEditor;
    QRadioButton *rb__NbReplInt, *rb__NbReplFrac, *rb__NbReplIntSup;
    TNumericEdit *edBLS, *enPVAutoConso;
    QComboBox *cb__ProjectType, *cb__PVAutoConsoMode, *cb__PVEfficiencyData;
    TRadioGroup *rg__QuickCalc;
    QTableWidget *gdAffectations;
    QStackedWidget *pcOptionsLCA;
    TLCAStdSheet *tsLCAStd;
    TLCAQuickSheet *tsLCAQuick;
    QWidget *tsLenoz;
    QDateEdit *edDateLenoz, *edDateLenozValid;
    QLineEdit *edLuxPassNummer;
    QCheckBox *ckLuxIntWallAuto, *ckLuxIntFloorAuto;
    QComboBox *cbLuxIntWall, *cbLuxIntFloor, *cb__LuxIEco12Method;

  private:
    QWidget *BuildCalculation(QWidget *owner);
    QWidget *BuildBuilding(QWidget *owner);
    QWidget *BuildAreas(QWidget *owner);
    QWidget *BuildLenoz(QWidget *owner);
    // The area grid as wide as its texts.
    void FitAreaGrid();
    // The target list of the building LCA page, when it exists.
    QComboBox *cbLimits() const;
    // One project field written by a control of the building settings.
    template <class F> void Write(F &&write);

    TEditingPages &FPages;
};
