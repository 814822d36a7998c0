#pragma once

// The hygrothermal calculation options dialog: climate station and building
// altitude, norm and version, envelope type, what the element stands
// against, and the interior and exterior temperature and humidity (constant,
// from the climate, or month by month), with the twelve months' values that
// the calculation will use. It edits a copy of the options and gives it back
// only on OK. Flags carried in the options hide or lock parts of it, so that
// a situation's options can be shown to an element with some choices left
// open.

#include "meImpacts/BaseDatatypes.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;
class TMeteo;
class TNumericEdit;
class TRadioGroup;

// Edits options in the dialog. With a title, an editable name is shown
// under it and given back. True on OK, the options (and name) then
// changed. Raises EAppError "Unable to find a climate file" when no climate
// station is loaded.
bool EditPirdCalcOptions(TPirdCalcOptions &options, const QString &title, QString &name,
                         QWidget *parent = nullptr);
bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options, QWidget *parent = nullptr);

class TfmPirdOptions : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmPirdOptions(QWidget *parent = nullptr);

    // Shows the name panel with the title and name (a title is required).
    void SetTitle(const QString &title, const QString &name);
    // Fills the controls from a copy of the options.
    void SetOptions(const TPirdCalcOptions &options);
    const TPirdCalcOptions &Options() const { return Foptions; }
    QString EditedName() const;

    // Enabling and visibility from the flags and choices, and the monthly
    // values again.
    void UpdateControls();
    // Shows the exterior's absolute humidity column.
    void ShowAbsoluteHumidity();

    // ---- controls ---------------------------------------------------------------------
    QWidget *paTopName;
    QLabel *laTitle;
    QLineEdit *edName;
    QComboBox *cbMeteoCountry, *cbStation;
    QLabel *laAltitude, *laReference, *la__Altitude, *laAltitudeU;
    TNumericEdit *enAltitude;
    QCheckBox *ck__ChangeMeteoFromAltitude;
    QGroupBox *gb__PirdNorm;
    QRadioButton *rbNormISO, *rbNormSIA;
    QComboBox *cb__PirdNormVersion;
    TRadioGroup *rgEnvType;
    QGroupBox *gb__PirdAgainst;
    QRadioButton *rg__against_0_Enveloppe, *rg__against_1_Enveloppe, *rg__against_others;
    TNumericEdit *enDepthEnv;
    QGroupBox *gbMInt, *gbMExt;
    QGroupBox *gbTi, *gbHri, *gbTe, *gbHre;
    QRadioButton *rgpirdOptTiConst, *rgpirdOptTiVarDelta, *rgpirdOptTiCust__CustomValues;
    QRadioButton *rgpirdOptHriExt__automatic, *rgpirdOptHriConst, *rgpirdOptHriCust__CustomValues;
    QRadioButton *rgpirdOptTeConst, *rgpirdOptTeVarDelta, *rgpirdOptTeCust__CustomValues;
    QRadioButton *rgpirdOptHreExt__automatic, *rgpirdOptHreConst, *rgpirdOptHreCust__CustomValues;
    TNumericEdit *enTIConst, *en__TiVarDelta, *enHRiConst, *enTeConst, *en__TeVarDelta, *enHReConst;
    // Columns: month number (hidden), month, Temp, HRel, TempCalc,
    // HRelCalc, and for the exterior HAbsCalc.
    QTableWidget *ta__Interior, *ta__Exterior;
    QPushButton *bbOk, *bbCancel;

    // Column indexes of the monthly tables.
    enum TMonthColumn { colM, colMonth, colTemp, colHRel, colTempCalc, colHRelCalc, colHAbsCalc };

  private:
    QGroupBox *MakeClimateGroup(QWidget *parent, bool interior);
    void FillStations(const QString &country);
    // The station of an item of cbStation; nullptr when none.
    TMeteo *StationAt(int index) const;
    void FillTables();
    void RefreshCalculated();
    void MonthEdited(bool interior, int row, int column);
    // Runs a change handler outside the fill, then updates the controls.
    template <class F> void Change(F &&change);

    TPirdCalcOptions Foptions;
    bool FUpdatingFromData = true;
    bool FShowAbsolute = false;
};
