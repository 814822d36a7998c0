#pragma once

// The building-physics options tab of the project page: the calculation
// norm and its version, the climate station with the building's altitude,
// and the project's situations (the groups of elements sharing an interior
// and exterior climate), each edited in the calculation options dialog.

#include "meImpacts/BaseDatatypes.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextBrowser;
class TEditingPages;
class TMeteo;
class TNumericEdit;
class TPirdGroup;
class TPirdProject;
class TRadioGroup;
struct TProjectState;

// The three calculated texts of a situation row.
struct TSituationTexts {
    QString Situation;
    QString Interior;
    QString Exterior;
};
TSituationTexts SituationTexts(const TPirdCalcOptions &options);

// The station names of a country as the lists show them: a Swiss station
// ("CH") with its humidity reference in parentheses.
QStringList StationListNames(const QString &country, const QList<TMeteo *> &stations);

class TPhysicsOptionsTab : public QWidget
{
    Q_OBJECT

  public:
    TPhysicsOptionsTab(TEditingPages &pages, QWidget *parent);

    // The norm and climate controls from the project (the caller holds the
    // guard). A project without station shows the first station of the
    // list, which it does not store.
    void ShowClimate(const TPirdProject &project);
    // The rules of the project page for this tab.
    void ApplyState(const TProjectState &s);
    // The situations (column titles, rows and summary) in the active
    // language.
    void AfterTranslate();

    // After the stations dialog closed: the lists of countries and
    // stations again from the station list, the project's station chosen.
    void StationsChanged();
    // The station of an item of cbStation; nullptr when none or when the
    // station list no longer holds it.
    TMeteo *StationAt(int index) const;

    // The situations table, one row per situation in project order.
    void FillGroupsTable();
    // The summary of the current row's situation.
    void ShowGroupOptions();
    // The situation of the current row; nullptr when none.
    TPirdGroup *CurrentGroup() const;

    // ---- handlers -------------------------------------------------------------------
    void rg__PirdNormClick(int index);
    void cb__PirdNormVersionChange(int index);
    void cbMeteoCountryChange();
    void cbStationChange();
    void enAltitudeChange();
    void ck__ChangeMeteoFromAltitudeClick();
    void bbSitu__AddClick();
    void bbSitu__EditClick();
    void bbSitu__DeleteClick();

    // ---- controls ---------------------------------------------------------------------
    TRadioGroup *rg__PirdNorm;
    QComboBox *cb__PirdNormVersion, *cbMeteoCountry, *cbStation;
    TNumericEdit *enAltitude;
    QLabel *la__Altitude, *laAltitudeU, *laAltitude, *laReference;
    QCheckBox *ck__ChangeMeteoFromAltitude;
    QWidget *gb__GlobalPArams;
    QTableWidget *dgGroups;
    QPushButton *bbSitu__Add, *bbSitu__Edit, *bbSitu__Delete;
    QTextBrowser *htmlGroup;

  private:
    // The stations of the country in cbStation.
    void FillStations(const QString &country);
    void SetGroupRow(int row, const TPirdGroup &group);
    // The texts of a row but its name: what the language and the options
    // give.
    void SetGroupTexts(int row, const TPirdGroup &group);
    // After a norm or climate change: marked, summary and page state.
    void ClimateChanged(TPirdProject &project, bool pageState = true);
    void GroupNameEdited(int row, int column);

    TEditingPages &FPages;
};
