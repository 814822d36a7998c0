#pragma once

// The new climate station: on the first page the user picks a city of the
// list (or types the place), completes its description and site type; Next
// generates the station's climate through the climate generator; the
// second page shows the result, and Finish adds the station to the user's
// stations (custom.CLM).

#include "ui/editing/MeteoCities.h"

#include <QWizard>

#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTreeView;
class TMeteo;
class TMeteoDetailsPanel;
class TMeteoHourlyModel;
class TMeteoMonthlyModel;
class TNumericEdit;
class TCitiesModel;

class TfmMeteoNew : public QWizard
{
    Q_OBJECT
  public:
    explicit TfmMeteoNew(QWidget *parent = nullptr);
    ~TfmMeteoNew() override;

    // The station the wizard made: the one added on Finish, the one being
    // made before; nullptr after Cancel or when none was made.
    TMeteo *GetSelectedMeteo() const;

    Q_INVOKABLE void AfterTranslate(int ActiveLang);
    void UpdateCityFilter();
    // The city of a row of the shown list into the description boxes.
    void vtCitiesFocusChanged(int row);
    // Next on the first page; true when the wizard must stay there.
    bool pa__NewMeteopageNextButtonClick();
    void WizardFinishButtonClick();
    void WizardCancelButtonClick();

    const QStringList &Countries() const { return FCities.Countries; }
    // The cities shown, in their order.
    const std::vector<const TVTCity *> &DisplayList() const { return FDisplayList; }
    QString ErrM() const { return FErrM; }
    int HourlyRowCount() const;
    int MonthlyRowCount() const;

    QWizardPage *pa__NewMeteopage;
    QWizardPage *paResult;
    QLineEdit *edCountry;
    QLineEdit *edCity;
    QLineEdit *edState;
    QLineEdit *edClimRegion;
    QLineEdit *edSituation;
    TNumericEdit *enLatitude;
    TNumericEdit *enLongitude;
    TNumericEdit *enAltitude;
    QComboBox *cb__CliSiteDefinition;
    QLabel *laErrM;
    QLabel *laErrH;
    QGroupBox *gb__Filter;
    QComboBox *cbFltCountry;
    QLineEdit *edFltCity;
    QTreeView *vtCities;
    TMeteoDetailsPanel *paDetails;
    QTableView *vtMonthly;
    QTableView *vtHourly;

    // Finish adds the station, Cancel drops it.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void BuildFirstPage();
    void BuildResultPage();
    void SortCities(int column, Qt::SortOrder order);
    // What the label says when no climate was generated: the generator's
    // error code, else why it could not run, in words.
    QString GenerationFailureText(int errM) const;

    std::unique_ptr<TMeteo> FMeteo;
    TMeteo *FAdded = nullptr;
    TMeteoCityList FCities;
    std::vector<const TVTCity *> FDisplayList;
    QString FErrM;
    QString FErrH;
    TCitiesModel *FCitiesModel;
    TMeteoMonthlyModel *FMonthly;
    TMeteoHourlyModel *FHourly;
    int FSortColumn = 0;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
